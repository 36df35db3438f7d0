// The text properties panel: what ApplyToOptions writes (and when it writes nothing), the
// fields written at once by clicks, the font size's range, the picture of the frame
// selected in the strip (with stale strip values), colours put in without a change event,
// the default face, the background page and the language.
#include "GuiFixture.h"

#include "app/Ulistviewhelpers.h"
#include "editors/text/Fr_textproperties.h"
#include "platform/Ufonts.h"
#include "widgets/Fr_imagechooser.h"
#include "widgets/Uclickablelabel.h"
#include "widgets/Ufontlist.h"
#include "widgets/Ulevelcolorbox.h"
#include "widgets/Upictureview.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

using namespace vx5test;

namespace {

// The panel is built, bound to Options and translated under "fTextProperties". OnChange is set
// last, so nothing done during setup lands in Changes; from then on Changes holds each announced
// sender, in order.
class TextProperties : public TGuiFixture
{
protected:
    void SetUp() override
    {
        TGuiFixture::SetUp();
        Panel = std::make_unique<TfTextProperties>();
        Panel->InitControls();
        Panel->SetOptions(&Options);
        DM->LanguageChanger.Apply(Panel.get(), QStringLiteral("fTextProperties"));
        Panel->TranslateImageChooser();
        Panel->OnChange = [this](QObject *sender) { Changes.push_back(sender); };
    }
    void TearDown() override
    {
        // The panel is destroyed before the base tear-down runs.
        Panel.reset();
        TGuiFixture::TearDown();
    }

    QString Picture(const QString &name)
    {
        // A 16 x 8 white PNG is saved under DocumentsHome. The EXPECT reports a failed save, but
        // the path is still returned.
        QImage image(16, 8, QImage::Format_RGB32);
        image.fill(Qt::white);
        const QString path = DocumentsHome() + QLatin1Char('/') + name;
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // A composition of w x h pixels with one spot of `frames` frames, frame i all level i + 1.
    void Composition(int modulesAcross, int frames)
    {
        // One module down, so with 16 pixels a module the picture is 16 high and modulesAcross x
        // 16 wide.
        ASSERT_TRUE(UseDisplaySize(modulesAcross, 1));
        std::vector<TFrm> list;
        const int pixels = static_cast<int>(Dm().Composition.Size.PixelCount());
        for (int i = 0; i < frames; ++i)
            list.emplace_back(pixels, 100).Pixels.assign(static_cast<size_t>(pixels), static_cast<TPixelLevel>(i + 1));
        ASSERT_EQ(Dm().Document.AppendFrames(0, list), ecOK);
    }

    TEffectTextOptions Options;
    std::unique_ptr<TfTextProperties> Panel;
    std::vector<QObject *> Changes;
};

} // namespace

TEST_F(TextProperties, ApplyWritesEveryFieldByTheBackgroundKind)
{
    const QString picture = Picture(QStringLiteral("bkg.png"));
    Panel->ImageChooser->SetValues(LevelColors[7], idmTile, picture);
    // Every input is set once; the loop below changes only the background radio, so any difference
    // between cases comes from the kind.
    Panel->mText->setPlainText(QStringLiteral("Hello\nworld"));
    Panel->cbTextColor->setCurrentIndex(12);
    Panel->cbShadowColor->setCurrentIndex(2);
    Panel->cbColor1->setCurrentIndex(3);
    Panel->cbColor2->setCurrentIndex(9);
    Panel->cbColor3->setCurrentIndex(5);
    Panel->chb3D->setChecked(false);
    Panel->edTextFontSize->setText(QStringLiteral("24"));
    Panel->acGradient->setChecked(false);
    Panel->rbTextAlignH->setChecked(true);

    // Color1 depends on the kind: the gradient takes cbColor1 (3), a solid colour takes cbColor3
    // (5), and the picture and selected frame take the chooser's fill colour (7). Color2 is always
    // cbColor2 (9).
    const struct
    {
        QRadioButton *radio;
        uint8_t kind;
        int colour1Level;
    } cases[] = {
        {Panel->rbGradient, bkGradient, 3},
        {Panel->rbColor, bkSolid, 5},
        {Panel->rbPicture, bkPicture, 7},
        {Panel->rbSelectedFrame, bkBitmap, 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.radio->objectName().toStdString());
        c.radio->setChecked(true);
        ASSERT_EQ(Panel->ApplyToOptions(), ecOK);
        EXPECT_EQ(Options.Background.Kind, c.kind);
        EXPECT_EQ(Options.Background.Color1, LevelColors[static_cast<size_t>(c.colour1Level)]);
        EXPECT_EQ(Options.Background.Color2, LevelColors[9]);
        // Line breaks are written as CR LF: "Hello\nworld" becomes "Hello\r\nworld".
        EXPECT_EQ(Options.Text, QStringLiteral("Hello\r\nworld"));
        EXPECT_EQ(Options.TextColor, LevelColors[12]);
        EXPECT_EQ(Options.ShadowColor, LevelColors[2]);
        // With chb3D unchecked, no shadow is written.
        EXPECT_FALSE(Options.Shadow);
        EXPECT_EQ(Options.FontName, Panel->cbTextFont->FaceName());
        EXPECT_FALSE(Options.FontName.isEmpty());
        EXPECT_EQ(Options.FontSize, 24);
        EXPECT_EQ(Options.SizeMode, 2);
        // With acGradient unchecked, the direction written is 0.
        EXPECT_EQ(Options.Background.GradientDirection, 0);
        // The image path, display mode and fill colour are written whatever the background kind.
        EXPECT_EQ(Options.Background.Image.Path, picture);
        EXPECT_EQ(Options.Background.Image.DisplayMode, idmTile);
        EXPECT_EQ(Options.Background.Image.FillColor, LevelColors[7]);
    }
    const struct
    {
        QRadioButton *radio;
        uint8_t mode;
    } modes[] = {{Panel->rbTextAlignAuto, 0}, {Panel->rbTextAlignW, 1}, {Panel->rbTextAlignH, 2}, {Panel->rbTextAlignGivenSize, 3}};
    for (const auto &m : modes) {
        m.radio->setChecked(true);
        ASSERT_EQ(Panel->ApplyToOptions(), ecOK);
        EXPECT_EQ(Options.SizeMode, m.mode);
    }
}

TEST_F(TextProperties, MissingInputsWriteNothing)
{
    // The stale path and the file made and removed in the loop are the same path,
    // DocumentsHome()/gone.png.
    const QString stale = DocumentsHome() + QStringLiteral("/gone.png");
    const QString existing = Picture(QStringLiteral("here.png"));
    const struct
    {
        const char *what;
        QString size;
        QRadioButton *kind;
        QString path; // put into the chooser before the file goes
        bool removeFile;
        eErrorCode result;
    } cases[] = {
        {"empty size", QString(), Panel->rbColor, QString(), false, ecMissingInput},
        {"picture without a file", QStringLiteral("12"), Panel->rbPicture, QString(), false, ecMissingInput},
        {"picture whose file went", QStringLiteral("12"), Panel->rbPicture, stale, true, ecMissingInput},
        {"a stale path does not matter for a colour", QStringLiteral("12"), Panel->rbColor, stale, true, ecOK},
        {"nor for the selected frame", QStringLiteral("12"), Panel->rbSelectedFrame, stale, true, ecOK},
        {"a picture that is there", QStringLiteral("12"), Panel->rbPicture, existing, false, ecOK},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Sentinel values show whether ApplyToOptions wrote anything: a failed apply must leave
        // both untouched, not only the field at fault.
        Options.Text = QStringLiteral("untouched");
        Options.FontSize = 99;
        if (!c.path.isEmpty()) {
            if (c.removeFile) {
                // The picture is created first, so the chooser takes a path that existed, and then
                // removed, so the apply has to notice the file is gone.
                const QString made = Picture(QStringLiteral("gone.png"));
                Panel->ImageChooser->SetValues(LevelColors[0], idmStretch, made);
                QFile::remove(made);
            } else {
                Panel->ImageChooser->SetValues(LevelColors[0], idmStretch, c.path);
            }
        } else {
            Panel->ImageChooser->SetValues(LevelColors[0], idmStretch, QString());
        }
        Panel->edTextFontSize->setText(c.size);
        c.kind->setChecked(true);
        Panel->mText->setPlainText(QStringLiteral("new"));
        EXPECT_EQ(Panel->ApplyToOptions(), c.result);
        if (c.result != ecOK) {
            EXPECT_EQ(Options.Text, QStringLiteral("untouched"));
            EXPECT_EQ(Options.FontSize, 99);
        } else {
            EXPECT_EQ(Options.Text, QStringLiteral("new"));
            EXPECT_EQ(Options.FontSize, 12);
        }
    }
    // A size that is no number (pasted past the digits-only edit) is written as 8.
    Panel->rbColor->setChecked(true);
    Panel->edTextFontSize->setText(QStringLiteral("1x"));
    EXPECT_EQ(Panel->ApplyToOptions(), ecOK);
    EXPECT_EQ(Options.FontSize, 8);
    // Without a bound record nothing can be written.
    TfTextProperties unbound;
    EXPECT_EQ(unbound.ApplyToOptions(), ecInputDataError);
}

TEST_F(TextProperties, ClicksWriteAtOnce)
{
    Panel->show();
    // Style bits follow the actions.
    const struct
    {
        QAction *action;
        uint8_t style;
    } styles[] = {{Panel->acBold, 1}, {Panel->acItalic, 3}, {Panel->acUnderline, 7}, {Panel->acStrikeOut, 15}};
    for (const auto &s : styles) {
        s.action->trigger();
        EXPECT_EQ(Options.FontStyle, s.style) << s.action->objectName().toStdString();
    }
    // Triggering italic again clears its bit: 15 - 2 = 13.
    Panel->acItalic->trigger();
    EXPECT_EQ(Options.FontStyle, 13);

    // Placement: the cell's tag, the clicked cell sky blue, the others the button face.
    for (int i = 0; i < 9; ++i) {
        QFrame *cell = Panel->AlignPanels.at(i);
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_EQ(Options.Placement, i) << cell->objectName().toStdString();
        for (QFrame *other : Panel->AlignPanels)
            EXPECT_EQ(other->palette().color(QPalette::Window), other == cell ? QColor(166, 202, 240) : QColor(240, 240, 240));
    }
    // The last cell of the grid keeps its object name pTextRectAlignRB.
    EXPECT_EQ(Panel->pTextRectAlignRB->objectName(), QStringLiteral("pTextRectAlignRB"));

    // Shadow direction by the corner pictures.
    const struct
    {
        QLabel *picture;
        QFrame *panel;
        uint8_t direction;
    } shadows[] = {{Panel->Image2, Panel->pText3DShadowTL, 0}, {Panel->Image1, Panel->pText3DShadowTR, 1},
                   {Panel->Image3, Panel->pText3DShadowBL, 2}, {Panel->Image4, Panel->pText3DShadowBR, 3}};
    // The colour page is made current before the corner pictures are clicked.
    Panel->pcTextAdvanced->setCurrentWidget(Panel->tbTextColor);
    for (const auto &s : shadows) {
        QTest::mouseClick(s.picture, Qt::LeftButton, {}, QPoint(4, 4));
        EXPECT_EQ(Options.ShadowDirection, s.direction);
        for (QFrame *panel : Panel->ShadowPanels)
            EXPECT_EQ(panel->palette().color(QPalette::Window), panel == s.panel ? QColor(128, 128, 128) : QColor(192, 192, 192));
    }

    // Shift.
    for (int i = 0; i < 4; ++i)
        Panel->acTextLeft->trigger();
    // Each shift action moves the offset by one: four lefts give (-4, 0), and revert returns it to
    // (0, 0).
    EXPECT_EQ(Options.Offset, QPoint(-4, 0));
    Panel->acTextRevert->trigger();
    EXPECT_EQ(Options.Offset, QPoint(0, 0));
    Panel->acTextLeft->trigger();
    Panel->acTextUp->trigger();
    EXPECT_EQ(Options.Offset, QPoint(-1, -1));
    Panel->acTextRight->trigger();
    Panel->acTextDown->trigger();
    Panel->acTextDown->trigger();
    // From (-1, -1), one right and two downs give (0, 1).
    EXPECT_EQ(Options.Offset, QPoint(0, 1));

    // Background kind at once.
    Panel->pcTextAdvanced->setCurrentWidget(Panel->tbImgBackground);
    // Clicking a background radio writes Kind at once and shows that kind's page in pcBkg.
    QTest::mouseClick(Panel->rbGradient, Qt::LeftButton);
    EXPECT_EQ(Options.Background.Kind, bkGradient);
    EXPECT_EQ(Panel->pcBkg->currentWidget(), Panel->tbGradient);

    // Every click was announced once, by the control that changed.
    EXPECT_EQ(Changes.size(), 5u + 9u + 4u + 10u + 1u);
    EXPECT_EQ(Changes.back(), Panel->rbGradient);
}

TEST_F(TextProperties, FontSizeWithinSixToHundredTwentyEight)
{
    const struct
    {
        const char *text;
        bool announced;
    } typed[] = {{"5", false}, {"6", true}, {"128", true}, {"129", false}, {"", false}, {"64", true}};
    for (const auto &t : typed) {
        SCOPED_TRACE(t.text);
        Changes.clear();
        Panel->edTextFontSize->setText(QString::fromLatin1(t.text));
        EXPECT_EQ(Changes.size(), t.announced ? 1u : 0u);
    }
    const struct
    {
        const char *start;
        QAction *action;
        const char *after;
    } steps[] = {
        {"6", Panel->acFontSizeMinus, "6"},     {"128", Panel->acFontSizePlus, "128"},
        {"10", Panel->acFontSizeMinus, "9"},    {"10", Panel->acFontSizePlus, "11"},
        {"abc", Panel->acFontSizePlus, "abc"},  {"7", Panel->acFontSizeMinus, "6"},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(std::string(s.start) + " " + s.action->objectName().toStdString());
        Panel->edTextFontSize->setText(QString::fromLatin1(s.start));
        Changes.clear();
        s.action->trigger();
        EXPECT_EQ(Panel->edTextFontSize->text(), QString::fromLatin1(s.after));
        EXPECT_EQ(Changes.size(), QString::fromLatin1(s.start) == QString::fromLatin1(s.after) ? 0u : 1u);
    }
}

TEST_F(TextProperties, SelectedFrameIsThePictureOfTheStripsAnchor)
{
    Composition(4, 3); // 64 x 16, frames of levels 1, 2, 3
    const int pixels = 64 * 16;
    struct Case
    {
        const char *what;
        int stripSpot;
        int anchor;
        int level; // every pixel; 0 black
    };
    const Case cases[] = {
        {"no spot in the strip", -1, 0, 0},
        {"the anchor's frame", 0, 2, 3},
        {"the first frame", 0, 0, 1},
        {"a spot that is gone", 5, 0, 0},
        {"an anchor past the frames", 0, 7, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // StripSpotIndex picks the spot and Anchor picks its frame. No spot (-1), spot 5 of a
        // one-spot composition and anchor 7 of three frames all fall back to a black 64 x 16
        // picture.
        Dm().Composition.StripSpotIndex = c.stripSpot;
        Dm().Composition.Spots[0].Anchor = static_cast<uint32_t>(c.anchor);
        Panel->rbSelectedFrame->setChecked(true);
        // The click handler is called directly with the radio as sender; it switches to the
        // selected-frame page and writes Kind and the bitmap.
        Panel->rbGradientClick(Panel->rbSelectedFrame);
        EXPECT_EQ(Panel->pcBkg->currentWidget(), Panel->tbSelFrame);
        EXPECT_EQ(Options.Background.Kind, bkBitmap);
        ASSERT_EQ(Options.Bitmap.Width(), 64);
        ASSERT_EQ(Options.Bitmap.Height(), 16);
        const std::vector<uint8_t> want(static_cast<size_t>(pixels), static_cast<uint8_t>(c.level));
        EXPECT_TRUE(std::equal(want.begin(), want.end(), Options.Bitmap.Bits()));
        // The preview in imSelFrame has the bitmap's size as well.
        EXPECT_EQ(Panel->imSelFrame->Picture().size(), QSize(64, 16));
    }
    // A frame of another size than the composition's gives black, never a read past it.
    Dm().Composition.StripSpotIndex = 0;
    Dm().Composition.Spots[0].Anchor = 0;
    // Frame 0 is cut to 10 pixels, fewer than the 1024 of a 64 x 16 composition.
    Dm().Composition.Spots[0].Frames[0].Pixels.resize(10);
    const TLevelBitmap odd = SelectedFrameBitmap(Dm().Composition);
    EXPECT_EQ(odd.Width(), 64);
    EXPECT_EQ(odd.Pixel(5, 5), 0);
}

TEST_F(TextProperties, ColoursPutInWithoutAChangeEvent)
{
    TEffectTextOptions record;
    record.TextColor = LevelColors[11];
    record.ShadowColor = LevelColors[4];
    record.Background.Color1 = LevelColors[8];
    record.Background.Color2 = LevelColors[1];
    // Binding a record puts its colours into the boxes. cbColor3 also shows Color1 (8), as a solid
    // colour and the gradient's first colour both live in Color1, and none of this is announced.
    Panel->SetOptions(&record);
    EXPECT_EQ(Panel->Options(), &record);
    EXPECT_EQ(Panel->cbTextColor->currentIndex(), 11);
    EXPECT_EQ(Panel->cbShadowColor->currentIndex(), 4);
    EXPECT_EQ(Panel->cbColor1->currentIndex(), 8);
    EXPECT_EQ(Panel->cbColor3->currentIndex(), 8);
    EXPECT_EQ(Panel->cbColor2->currentIndex(), 1);
    EXPECT_TRUE(Changes.empty());
    // A colour the user picks afterwards is announced.
    Panel->cbTextColor->setCurrentIndex(3);
    // A colour picked after binding is announced once, with the box as sender.
    EXPECT_EQ(Changes, std::vector<QObject *>{Panel->cbTextColor});
}

TEST_F(TextProperties, FlipSwapsTheGradientColours)
{
    Panel->cbColor1->setCurrentIndex(2);
    Panel->cbColor2->setCurrentIndex(14);
    // Changes is cleared so only what the flip itself announces is counted.
    Changes.clear();
    Panel->acFlip->trigger();
    EXPECT_EQ(Panel->cbColor1->currentIndex(), 14);
    EXPECT_EQ(Panel->cbColor2->currentIndex(), 2);
    // One change for the one action, not one per colour box besides.
    EXPECT_EQ(Changes, std::vector<QObject *>{Panel->acFlip});
}

TEST_F(TextProperties, StartStateDefaultFaceAndPages)
{
    const bool verdana = QFontDatabase::families().contains(QStringLiteral("Verdana"));
    // If Verdana is installed the face is Verdana; otherwise it is whatever ResolveFontFamily
    // gives for it.
    EXPECT_EQ(Panel->cbTextFont->FaceName(), verdana ? QStringLiteral("Verdana") : ResolveFontFamily(QStringLiteral("Verdana")));
    EXPECT_EQ(Panel->edTextFontSize->text(), QStringLiteral("16")) << "the language section sets it";
    EXPECT_TRUE(Panel->rbColor->isChecked());
    EXPECT_EQ(Panel->pcBkg->currentWidget(), Panel->tbColor);
    EXPECT_TRUE(Panel->acGradient->isChecked());
    EXPECT_TRUE(Panel->chb3D->isChecked());
    EXPECT_TRUE(Panel->rbTextAlignAuto->isChecked());
    // The start state has the bottom-left shadow panel selected (direction 2) and the centre
    // placement cell lit sky blue.
    EXPECT_EQ(Panel->pText3DShadowBL->palette().color(QPalette::Window), QColor(128, 128, 128));
    EXPECT_EQ(Panel->pTextRectAlignCC->palette().color(QPalette::Window), QColor(166, 202, 240));
    EXPECT_EQ(Panel->pcTextAdvanced->currentWidget(), Panel->tbTextColor);
    // The effect settings tab and Label6 start hidden.
    EXPECT_FALSE(Panel->pcTextAdvanced->isTabVisible(Panel->pcTextAdvanced->indexOf(Panel->tbEffectSettings)));
    EXPECT_FALSE(Panel->Label6->isVisibleTo(Panel.get()));

    Panel->pcTextAdvanced->setCurrentWidget(Panel->tbTextPosition);
    // Hiding the image background tab while the position tab is current leaves the first tab
    // current.
    Panel->ShowImageBackgroundTab(false);
    EXPECT_FALSE(Panel->pcTextAdvanced->isTabVisible(Panel->pcTextAdvanced->indexOf(Panel->tbImgBackground)));
    EXPECT_EQ(Panel->pcTextAdvanced->currentIndex(), 0);
    Panel->ShowImageBackgroundTab(true);
    EXPECT_TRUE(Panel->pcTextAdvanced->isTabVisible(Panel->pcTextAdvanced->indexOf(Panel->tbImgBackground)));
    Panel->SetEffectSettingsTabVisible(true);
    EXPECT_TRUE(Panel->pcTextAdvanced->isTabVisible(Panel->pcTextAdvanced->indexOf(Panel->tbEffectSettings)));
    // The effect settings tab shown on demand already has a layout to take content.
    ASSERT_NE(Panel->tbEffectSettings->layout(), nullptr);
}

TEST_F(TextProperties, ThePictureChooserAnnouncesThroughThePanel)
{
    const QString picture = Picture(QStringLiteral("p.png"));
    // The open-file dialog is answered in advance with the saved picture's path.
    Script().AnswerOpenFile(picture);
    Panel->ImageChooser->lbPictPthClick();
    // Choosing a picture through the chooser is announced once, with the chooser as sender.
    EXPECT_EQ(Changes, std::vector<QObject *>{Panel->ImageChooser});
}

TEST_F(TextProperties, LanguageChangeKeepsTheChosenPicture)
{
    const QString picture = Picture(QStringLiteral("chosen.png"));
    Panel->ImageChooser->SetValues(LevelColors[0], idmStretch, picture);
    // The language is switched, and the panel and its chooser are translated again, as the
    // fixture's setup did.
    UseLanguage(QStringLiteral("PL"));
    DM->LanguageChanger.Apply(Panel.get(), QStringLiteral("fTextProperties"));
    Panel->TranslateImageChooser();
    EXPECT_EQ(Panel->ImageChooser->PlaceholderText, QStringLiteral("<Kliknij, aby dodać obraz>"));
    Panel->rbPicture->setChecked(true);
    // The path chosen before the switch is still written after it.
    EXPECT_EQ(Panel->ApplyToOptions(), ecOK);
    EXPECT_EQ(Options.Background.Image.Path, picture);
    EXPECT_EQ(Panel->pcTextAdvanced->tabText(Panel->pcTextAdvanced->indexOf(Panel->tbImgBackground)), QStringLiteral("Tło"));
}
