// The editor page of the main window: the inputs each effect offers, the shared text panel's
// site and the input area's height, the creation settings filled from the inputs, the
// generation off the user-interface thread (same frames as GenerateEffect, progress, Cancel,
// the inputs off meanwhile, a change or a language change handled afterwards), OK and
// Cancel with the frame limit, the picture, Flash and video inputs, and a user's way from a
// tile to frames in the spot.
#include "EditorStandIn.h"
#include "GuiFixture.h"

#include "app/Ugenerationcut.h"
#include "common/MovieFixtures.h"
#include "editors/explorers/Fr_imageexplorer.h"
#include "editors/explorers/Fr_movieexplorer.h"
#include "editors/explorers/Fr_swfexplorer.h"
#include "editors/explorers/Uexplorerlistview.h"
#include "editors/panels/Fr_effectsettings.h"
#include "editors/text/Fr_textproperties.h"
#include "platform/swf/Uswfheader.h"
#include "mainwin/editor/Usidetabbar.h"
#include "mainwin/tiles/Ueffecttilelayout.h"
#include "widgets/Fr_imagechooser.h"
#include "widgets/Fr_preview.h"
#include "widgets/Uactionbutton.h"
#include "swf/SwfSamples.h"

#include <QAction>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace vx5test;

namespace {

// Each test gets a fresh TEditorStandIn window whose editor page is reached through `page`. That
// pointer points into `window`, so every helper that rebuilds the window (UseOneModule,
// OkPastTheFrameLimitSaysSoAndKeepsTheFrames) must also reassign `page` straight after.
class EditorPage : public TGuiFixture
{
protected:
    // The base fixture is set up first, so the data module and display exist before anything
    // touches them. The display size is chosen before the window is made, the same order
    // UseOneModule keeps. The test body waits until the window is actually exposed, since mouse
    // clicks and visibility checks need a shown window.
    void SetUp() override
    {
        TGuiFixture::SetUp();
        UseDisplay(6, 2); // 96 x 32
        window = std::make_unique<TEditorStandIn>();
        page = window->Editor;
        page->tmProgressDelay->setInterval(0); // the tests need not wait for the progress line
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // The window is destroyed before the base fixture is torn down. Any run still going is then
    // stopped while the shared generator and composition still exist.
    void TearDown() override
    {
        window.reset();
        TGuiFixture::TearDown();
    }

    // ASSERT_TRUE in a void helper only returns from the helper, so a failed display size stops
    // this call but not the caller's following lines.
    void UseDisplay(int across, int down)
    {
        ASSERT_TRUE(UseDisplaySize(across, down));
    }

    // Frames already in spot 0, each of one level (copies of one frame: they share its pixels).
    void FillSpot(int frames)
    {
        // Each frame is built with the composition's current pixel count, so FillSpot must follow
        // any change of display size. The frames are appended after whatever spot 0 already holds:
        // ARunStopsAtTheRoomLeftInTheSpotAndAFullSpotIsToldAtOnce tops 65000 frames up to 65535 by
        // calling it with 535.
        std::vector<TFrm> list(size_t(frames), TFrm(int(Dm().Composition.Size.PixelCount()), 100u));
        ASSERT_EQ(Dm().Document.AppendFrames(0, list), ecOK);
        // The change flags are cleared so later checks of spot.Modified and Document.IsModified
        // see only what OK did, not the filling itself.
        Dm().Document.ClearChangeFlags();
        Dm().Composition.Spots[0].ClearModified();
    }

    // This is the index of the effect's entry in the generator. Tile names and Generator.Effects[]
    // are both addressed by it.
    int Entry(eEffectType id) const { return DM->Generator.EntryOf(id); }

    // A new window on a display of one module (16 x 16): a spot of 65535 frames stays small.
    void UseOneModule()
    {
        // The old window is dropped before the display changes, and `page` is reassigned because
        // the old pointer went with the window. Unlike SetUp, this helper does not wait for the
        // window to be exposed.
        window.reset();
        UseDisplay(1, 1);
        window = std::make_unique<TEditorStandIn>();
        page = window->Editor;
        page->tmProgressDelay->setInterval(0);
        window->show();
    }

    // A white picture wider than a spot holds frames, centred in the picture explorer: Move
    // passes it in more frames than that.
    void ChooseWidePicture()
    {
        QImage wide(MaxFramesPerSpot + 100, 16, QImage::Format_RGB32);
        wide.fill(Qt::white);
        const QString widePath = folder.filePath(QStringLiteral("wide.png"));
        // If the file is already in the folder it is not written again. Several cases in one test
        // call this helper with the same folder.
        ASSERT_TRUE(QFileInfo::exists(widePath) || wide.save(widePath));
        page->rbImage->click();
        TfImageExplorer &explorer = *page->ImageExplorer;
        // The folder is listed and the file must appear before it can be made current. After that,
        // the wait on PreviewPending lets the explorer finish with the picture before the Centre
        // placement is chosen.
        ASSERT_TRUE(ListFolder(explorer, folder.path(), {widePath}));
        explorer.LV->SetCurrent(explorer.ListIndexOf(widePath));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !explorer.PreviewPending(); }, 5000));
        explorer.acImageCenter->trigger();
    }

    // Clicks the effect's first tile on the main page: its editor page opens.
    void Open(eEffectType id)
    {
        // The helper returns to the main page first, so the tile can be clicked even when a
        // previous step left the editor open. Index 0 is the effect's first tile.
        window->ShowEditorPage(false);
        auto *tile = window->Tiles->Content()->findChild<TfrmEffect *>(EffectTileName(Entry(id), 0));
        ASSERT_NE(tile, nullptr);
        tile->FrameClick();
        ASSERT_TRUE(window->EditorShown());
    }

    TfrmEffect *Preset(int j) const
    {
        // This returns null when the page holds no preset tile j. Generate asserts on that before
        // clicking.
        return page->sbEditorEffects->Content()->findChild<TfrmEffect *>(PresetTileName(j));
    }

    // The text is set directly rather than typed key by key. The panel's change handling still
    // follows: in AChangeOrALanguageDuringARunIsHandledAfterIt it drops the pending frames at
    // once.
    void TypeText(const QString &text) { page->TextPanel1->mText->setPlainText(text); }

    // Clicks a preset tile and waits for the generation's end.
    void Generate(int preset)
    {
        ASSERT_NE(Preset(preset), nullptr);
        Preset(preset)->FrameClick();
        // If the click refuses to start a run (a full spot, a missing input), IsGenerating is
        // already false and the wait ends at once. The message box answer must therefore be queued
        // before calling this helper.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page->IsGenerating(); }, 30000));
        // Events posted as the run ends are handled before the caller's checks. These include a
        // language change or input change held back during the run.
        QCoreApplication::processEvents();
    }

    // A text long enough that Passing runs for thousands of frames.
    static QString LongText() { return QStringLiteral("A long text passing by on the display. ").repeated(120); }

    // Pixels are copied into plain vectors so frames from the pending spot, the generator and the
    // composition compare by content with ==. The copies also stay valid after the frames are
    // moved or cleared.
    std::vector<std::vector<TPixelLevel>> PixelsOf(const std::vector<TFrm> &frames) const
    {
        std::vector<std::vector<TPixelLevel>> pixels;
        for (const TFrm &frame : frames)
            pixels.emplace_back(frame.Pixels.begin(), frame.Pixels.end());
        return pixels;
    }

    QString WritePicture(const QString &name, QColor colour)
    {
        // The picture is 40 x 20, smaller than the 96 x 32 display, which
        // PicturesEffectGeneratesFromEveryFileSelected relies on for its middle pixel. EXPECT
        // rather than ASSERT means a failed save is reported and the path still returned.
        QImage image(40, 20, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = folder.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // A video of 12 frames of 48 x 32 pixels in the test's folder; "" when it could not be
    // written.
    QString WriteClip()
    {
        TMovieShape clip;
        clip.width = 48;
        clip.height = 32;
        clip.frames = 12;
        const QString video = folder.filePath(QStringLiteral("clip.avi"));
        // An empty result is the signal that the video could not be written; every caller asserts
        // on it before going on.
        return WriteMovieFile(video, clip) ? video : QString();
    }

    // This fails at once if the explorer refuses the folder. Otherwise it polls up to five seconds
    // until every listed file has a valid index in the list; with an empty list it succeeds as
    // soon as the folder is set.
    static bool ListFolder(TfSimpleExplorer &explorer, const QString &path, const QStringList &files)
    {
        if (!explorer.SetFolder(path))
            return false;
        return QTest::qWaitFor(
            [&] {
                for (const QString &file : files)
                    if (!explorer.ListIndexOf(file).isValid())
                        return false;
                return true;
            },
            5000);
    }

    std::unique_ptr<TEditorStandIn> window;
    TEditorPage *page = nullptr;
    // Each test gets its own temporary folder, removed with the fixture, so files written by one
    // test never reach another.
    QTemporaryDir folder;
};

} // namespace

// ---- the rules without a window ------------------------------------------------------------

TEST(EditorRules, VisibleInputsAndTheChoiceOnOpening)
{
    // mask is the content kinds an effect offers and settings says whether it has settings. noted
    // is the input remembered from before, check is the input ChooseEditor picks, and height is
    // EditorsHeight for a settings panel of 500. In the second case check is nullopt because the
    // noted picture is kept rather than chosen.
    struct Case
    {
        const char *what;
        uint8_t mask;
        bool settings;
        std::optional<eContentInput> noted;
        std::optional<eContentInput> check;
        int height;
        bool choiceShown;
        bool settingsOnText;
    };
    using I = eContentInput;
    const Case cases[] = {
        {"text only", ckText, false, I::Image, I::Text, 200, false, false},
        {"text and picture keeps the picture", ckText | ckImage, false, I::Image, std::nullopt, 200, true, false},
        {"text and picture after text", ckText | ckImage, true, I::Text, I::Text, 200, true, true},
        {"text and picture at first", ckText | ckImage, false, std::nullopt, I::Text, 200, true, false},
        {"pictures only", ckImage, false, I::Text, I::Image, 184, false, false},
        {"Flash", ckFlash, false, I::Text, I::Flash, 184, false, false},
        {"video", ckMovie, false, I::Image, I::Movie, 184, false, false},
        {"two texts", ckTwoTexts, false, I::Text, I::TwoTexts, 184, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The heights show the rule: 200 whenever text is one of the offered kinds, 184 otherwise.
        // The settings panel's 500 plays no part in any of these cases.
        const TEditorChoice choice = ChooseEditor(c.mask, c.settings, c.noted);
        EXPECT_EQ(choice.check, c.check);
        EXPECT_EQ(EditorsHeight(choice, 500), c.height);
        EXPECT_EQ(choice.inputChoiceVisible, c.choiceShown);
        EXPECT_EQ(choice.settingsOnText, c.settingsOnText);
    }
    // Two pictures with settings: the settings panel's own height + 15.
    const TEditorChoice two = ChooseEditor(ckTwoPictures, true, I::Text);
    EXPECT_EQ(two.check, I::TwoPictures);
    EXPECT_TRUE(two.settingsOnTwoPictures);
    EXPECT_EQ(EditorsHeight(two, 120), 135);
    EXPECT_EQ(EditorsHeight(ChooseEditor(ckTwoPictures, false, I::Text), 120), 184);

    const std::array<bool, ContentInputCount> visible = VisibleInputs(ckText | ckImage | ckTwoLines | ckMovie);
    // The seven flags follow eContentInput's order. The two-lines input is shown for ckTwoLines,
    // yet ContentKindOf gives it no kind (0), which is why FillCreationHelper later answers
    // ecNoContentKind for it.
    EXPECT_EQ(visible, (std::array<bool, ContentInputCount>{true, true, true, false, false, true, false}));
    EXPECT_EQ(ContentKindOf(I::TwoLines), 0);
    EXPECT_EQ(ContentKindOf(I::TwoTexts), ckTwoTexts);
}

TEST(EditorRules, FileInputStatuses)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.png"));
    // The file holds one byte. Only its existence as a file is looked at, not whether it is a real
    // picture; `missing` is never created.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    const QString missing = dir.filePath(QStringLiteral("gone.png"));
    struct Case
    {
        const char *what;
        TFileInputs inputs;
        eErrorCode status;
    };
    // Each TFileInputs holds the kind, the selected files, the two choosers as (filled with
    // colour, path) pairs, and the single Flash or video file. A chooser filled with colour needs
    // no path, while an empty or missing path on a chooser without colour is ecMissingInput.
    const Case cases[] = {
        {"no kind", {0, {}, {}, {}}, ecNoContentKind},
        {"text", {ckText, {}, {}, {}}, ecOK},
        {"no picture selected", {ckImage, {}, {}, {}}, ecMissingInput},
        {"a picture", {ckImage, {file}, {}, {}}, ecOK},
        {"two pictures", {ckTwoPictures, {}, {{{false, file}, {false, file}}}, {}}, ecOK},
        {"colour and picture", {ckTwoPictures, {}, {{{true, QString()}, {false, file}}}, {}}, ecOK},
        {"second picture missing", {ckTwoPictures, {}, {{{true, QString()}, {false, missing}}}, {}}, ecMissingInput},
        {"first picture empty", {ckTwoPictures, {}, {{{false, QString()}, {true, QString()}}}, {}}, ecMissingInput},
        {"Flash file", {ckFlash, {}, {}, file}, ecOK},
        {"no Flash file", {ckFlash, {}, {}, QString()}, ecMissingInput},
        {"video gone", {ckMovie, {}, {}, missing}, ecMissingInput},
        {"a folder as video", {ckMovie, {}, {}, dir.path()}, ecMissingInput},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FileInputsStatus(c.inputs), c.status);
    }
}

TEST(EditorRules, StripeChoicesOnceForTheStripeEffectsOnly)
{
    TEffect stripes;
    stripes.Id = eefStripes;
    stripes.Settings["StripesH"].Caption = 231;
    stripes.Settings["StripesV"].Caption = 230;
    // After the first call both stripe settings get their choices: {10, 5, 4, 2, 1, 0} and {1, 0}
    // for these arguments.
    SetStripesChoices(stripes, 100, 8);
    EXPECT_EQ(stripes.Settings["StripesH"].Choices.toList(), (QVariantList{10, 5, 4, 2, 1, 0}));
    EXPECT_EQ(stripes.Settings["StripesV"].Choices.toList(), (QVariantList{1, 0}));
    SetStripesChoices(stripes, 96, 7); // kept until the generator forgets them
    EXPECT_EQ(stripes.Settings["StripesH"].Choices.toList(), (QVariantList{10, 5, 4, 2, 1, 0}));
    // Only the emptied setting is filled again by the next call. StripesH keeps its earlier list,
    // while StripesV now gets {0} for 96 and 7.
    stripes.Settings["StripesV"].Choices = QVariant();
    SetStripesChoices(stripes, 96, 7);
    EXPECT_EQ(stripes.Settings["StripesV"].Choices.toList(), (QVariantList{0}));

    TEffect other;
    other.Id = eefMove;
    other.Settings["StripesH"].Caption = 231;
    // An effect other than the stripes effects gets no choices, even with the same setting and
    // caption.
    SetStripesChoices(other, 96, 32);
    EXPECT_TRUE(other.Settings["StripesH"].Choices.isNull());
}

// ---- inputs --------------------------------------------------------------------------------

TEST_F(EditorPage, InputsEachEffectOffersAndWhereTheTextPanelGoes)
{
    // Each step opens an effect and may act on it, then checks the visible radio buttons and the
    // checked input. It also checks the editor page shown, where the shared text panel sits, the
    // editor area's height, and whether the settings and picture-background tabs of the text panel
    // are visible.
    struct Step
    {
        const char *what;
        eEffectType effect;
        std::function<void()> then; // the user's action after opening
        QStringList radios;         // visible radio buttons
        const char *checked;
        const char *page;
        std::function<QWidget *()> site;
        int height;
        bool settingsTab;
        bool backgroundTab;
    };
    // The lambdas capture the page pointer by value; the fixture's `page` member is not reached
    // through `this`.
    TEditorPage *p = page;
    const auto text = [p] { return p->tbText; };
    const auto imageSettings = [p] { return p->ImageExplorer->tbSettings; };
    // The steps depend on their order. "another text-or-picture effect keeps the picture" passes
    // only because the step before it chose the picture.
    const Step steps[] = {
        {"text only", eefStatic, nullptr, {"rbText"}, "rbText", "tbText", text, 200, false, true},
        {"text or picture", eefMove, nullptr, {"rbText", "rbImage"}, "rbText", "tbText", text, 200, false, true},
        {"the picture chosen", eefMove, [p] { p->rbImage->click(); }, {"rbText", "rbImage"}, "rbImage",
         "tbImageExplorer", imageSettings, 200, false, false},
        {"another text-or-picture effect keeps the picture", eefZoom, nullptr, {"rbText", "rbImage"}, "rbImage",
         "tbImageExplorer", imageSettings, 200, false, false},
        {"plasma hides the picture background", eefPlasma, nullptr, {"rbText"}, "rbText", "tbText", text, 200, false,
         false},
        {"settings on the text panel", eefStripes2, nullptr, {"rbText"}, "rbText", "tbText", text, 200, true, true},
        {"pictures only", eefPictures, nullptr, {"rbImage"}, "rbImage", "tbImageExplorer", imageSettings, 184, false,
         false},
        {"Flash", eefPicturesFromFlash, nullptr, {"rbSWF"}, "rbSWF", "tbSWFExplorer",
         [p] { return p->SWFExplorer->tbSettings; }, 184, false, false},
        {"video", eefPicturesFromMovie, nullptr, {"rbMovie"}, "rbMovie", "tbMovieExplorer",
         [p] { return p->MovieExplorer->tbSettings; }, 184, false, false},
        {"back to text", eefStatic, nullptr, {"rbText"}, "rbText", "tbText", text, 200, false, true},
    };
    // The radio buttons are gathered once, and their order from findChildren is the order the
    // expected lists are written in.
    const QList<QRadioButton *> radios = page->pEffectInputChoice->findChildren<QRadioButton *>();
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        Open(s.effect);
        if (s.then)
            s.then();
        QCoreApplication::processEvents();
        QStringList visible;
        for (QRadioButton *radio : radios)
            if (!radio->isHidden())
                visible << radio->objectName();
        EXPECT_EQ(visible, s.radios);
        // The choice panel is shown only when there is more than one radio button to choose from.
        EXPECT_EQ(page->pEffectInputChoice->isVisible(), s.radios.size() > 1);
        ASSERT_NE(page->CheckedInput(), std::nullopt);
        EXPECT_EQ(QString::fromLatin1(ContentInputRow(*page->CheckedInput()).radio), QString::fromLatin1(s.checked));
        EXPECT_EQ(page->pcEditors->currentWidget()->objectName(), QString::fromLatin1(s.page));
        EXPECT_EQ(page->TextPanelSite(), s.site());
        EXPECT_EQ(page->pEditors->height(), s.height);
        const int settingsIndex = page->TextPanel1->pcTextAdvanced->indexOf(page->TextPanel1->tbEffectSettings);
        EXPECT_EQ(page->TextPanel1->pcTextAdvanced->isTabVisible(settingsIndex), s.settingsTab);
        if (s.settingsTab) {
            EXPECT_EQ(page->SettingsPanel->parentWidget(), page->TextPanel1->tbEffectSettings);
        }
        const int backgroundIndex = page->TextPanel1->pcTextAdvanced->indexOf(page->TextPanel1->tbImgBackground);
        EXPECT_EQ(page->TextPanel1->pcTextAdvanced->isTabVisible(backgroundIndex), s.backgroundTab);
        if (page->ImageExplorer) {
            // Multiple selection in the picture list is on only for eefPictures, which generates
            // from every selected file.
            EXPECT_EQ(page->ImageExplorer->LV->MultiSelect(), s.effect == eefPictures);
        }
        // Cancel closes the editor page, so the next step's Open starts again from the main page.
        page->acInsertFramesCancel->trigger();
    }
}

TEST_F(EditorPage, CreationSettingsFromTheInputs)
{
    Open(eefMove);
    TEffectCreationHelper &helper = *Dm().Generator.CreationHelper;
    const int move = Entry(eefMove);
    // Text: the panel's own check decides.
    TypeText(QStringLiteral("Hello"));
    // Preset index 2 selects that preset's options. The settings are referenced in place from the
    // generator's effect entry, not copied.
    EXPECT_EQ(page->FillCreationHelper(move, 2), ecOK);
    EXPECT_EQ(helper.Text1.Text, QStringLiteral("Hello"));
    EXPECT_EQ(helper.Options, Dm().Generator.Effects[size_t(move)].Presets[2].Options);
    EXPECT_EQ(helper.Settings, &Dm().Generator.Effects[size_t(move)].Settings);
    EXPECT_EQ(helper.PresetIndex, 2);
    EXPECT_EQ(helper.ContentKind, ckText);
    EXPECT_EQ(helper.EffectType, eefMove) << "set by the effect tile only";
    // Entry 0 with preset 0 still succeeds and leaves EffectType as the tile set it.
    EXPECT_EQ(page->FillCreationHelper(0, 0), ecOK);
    EXPECT_EQ(helper.EffectType, eefMove);
    page->TextPanel1->edTextFontSize->clear();
    // An empty font size makes the text input incomplete. The size is put back to 12 because the
    // steps below reuse this panel.
    EXPECT_EQ(page->FillCreationHelper(move, 0), ecMissingInput);
    page->TextPanel1->edTextFontSize->setText(QStringLiteral("12"));

    // Two lines yields no content kind.
    page->rbTwoLInes->setChecked(true);
    EXPECT_EQ(page->CurrentContentKind(), 0);
    EXPECT_EQ(page->FillCreationHelper(move, 0), ecNoContentKind);

    // Two texts: both panels, their checks play no part.
    page->rbTwoTexts->setChecked(true);
    page->rbTwoTextsClick();
    EXPECT_EQ(page->TextPanelSite(), page->tbTwoTexts1);
    // The second panel's empty font size does not fail the call; its text is simply not taken, as
    // the next check shows.
    page->TextPanel2->edTextFontSize->clear();
    page->TextPanel2->mText->setPlainText(QStringLiteral("Second"));
    EXPECT_EQ(page->FillCreationHelper(move, 0), ecOK);
    EXPECT_EQ(helper.ContentKind, ckTwoTexts);
    EXPECT_EQ(helper.Text2.Text, QStringLiteral("")) << "the second panel's empty size keeps its fields";
    page->TextPanel2->edTextFontSize->setText(QStringLiteral("10"));
    EXPECT_EQ(page->FillCreationHelper(move, 0), ecOK);
    EXPECT_EQ(helper.Text2.Text, QStringLiteral("Second"));

    // Two pictures (offered by no effect: driven directly): a colour and a picture.
    const QString picture = WritePicture(QStringLiteral("two.png"), Qt::white);
    page->rbTwoPictures->setChecked(true);
    page->rbTwoPicturesClick();
    EXPECT_EQ(page->TextPanelSite(), page->tbTwoPicturesText);
    EXPECT_EQ(page->CurrentContentKind(), ckTwoPictures);
    // The first chooser is set to be filled with a colour, so an empty path is acceptable for it.
    // The second has nothing yet, hence ecMissingInput.
    page->Chooser1->FilledWithColor = true;
    ASSERT_TRUE(page->Chooser1->SetValues(LevelColors[3], idmTile, QString()));
    EXPECT_EQ(page->FillCreationHelper(move, 0), ecMissingInput) << "the second chooser has no picture";
    ASSERT_TRUE(page->Chooser2->SetValues(LevelColors[9], idmFitWidth, picture));
    EXPECT_EQ(page->FillCreationHelper(move, 0), ecOK);
    EXPECT_EQ(helper.Image1.Path, QString());
    EXPECT_EQ(helper.Image1.FillColor, LevelColors[3]);
    // TEffectImageOptions compares as path, display mode and fill colour.
    EXPECT_EQ(helper.Image2, (TEffectImageOptions{picture, idmFitWidth, LevelColors[9]}));
}

TEST_F(EditorPage, SwapPicturesExchangesTheChoosersAndTheSettings)
{
    Open(eefStatic);
    const QString a = WritePicture(QStringLiteral("a.png"), Qt::red);
    const QString b = WritePicture(QStringLiteral("b.png"), Qt::blue);
    page->rbTwoPictures->setChecked(true);
    page->rbTwoPicturesClick();
    ASSERT_TRUE(page->Chooser1->SetValues(LevelColors[2], idmTile, a));
    ASSERT_TRUE(page->Chooser2->SetValues(LevelColors[12], idmCentre, b));
    // SwapPictures writes the swapped values into the creation helper itself: no
    // FillCreationHelper is called before the checks.
    page->SwapPictures();
    const TEffectCreationHelper &helper = *Dm().Generator.CreationHelper;
    EXPECT_EQ(helper.Image1, (TEffectImageOptions{b, idmCentre, LevelColors[12]}));
    EXPECT_EQ(helper.Image2, (TEffectImageOptions{a, idmTile, LevelColors[2]}));
    EXPECT_EQ(page->Chooser1->PicturePath, b);
    EXPECT_EQ(page->Chooser1->FillMode, idmCentre);
    EXPECT_EQ(page->Chooser1->BackgroundColor(), LevelColors[12]);
    EXPECT_EQ(page->Chooser2->PicturePath, a);
    EXPECT_EQ(page->Chooser2->FillMode, idmTile);
}

TEST_F(EditorPage, PictureInputPlacementsFilesAndAFolderOnly)
{
    // The number prefixes fix the order the list shows. A subfolder is listed beside the files for
    // the folder-only check at the end.
    const QStringList files = {WritePicture(QStringLiteral("1 red.png"), Qt::red),
                               WritePicture(QStringLiteral("2 green.png"), Qt::green),
                               WritePicture(QStringLiteral("3 blue.png"), Qt::blue)};
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("Sub")));
    const QString sub = folder.filePath(QStringLiteral("Sub"));
    Open(eefMove);
    page->rbImage->click();
    TfImageExplorer &explorer = *page->ImageExplorer;
    ASSERT_TRUE(ListFolder(explorer, folder.path(), files + QStringList{sub}));
    explorer.LV->SetCurrent(explorer.ListIndexOf(files[1]));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !explorer.PreviewPending(); }, 5000));

    // The placement actions are the display modes Fill 0, Fit 1, Stretch 2, Tile 3, Centre 4.
    const TEffectCreationHelper &helper = *Dm().Generator.CreationHelper;
    const std::pair<QAction *, int> placements[] = {{explorer.acImageFill, 0}, {explorer.acImageFit, 1},
                                                    {explorer.acImageStretch, 2}, {explorer.acImageTile, 3},
                                                    {explorer.acImageCenter, 4}};
    // Each placement action is followed by a fresh fill of the creation helper. The picture and
    // its background colour stay the same while only the display mode changes.
    for (const auto &[action, mode] : placements) {
        SCOPED_TRACE(mode);
        action->trigger();
        ASSERT_EQ(page->FillCreationHelper(Entry(eefMove), 0), ecOK);
        EXPECT_EQ(helper.Image1.DisplayMode, mode);
        EXPECT_EQ(helper.Image1.Path, files[1]);
        EXPECT_EQ(helper.Image1.FillColor, explorer.BackgroundColorValue());
        EXPECT_EQ(helper.ContentKind, ckImage);
    }

    // Only a folder selected: message 30 on the preset click, nothing generated.
    explorer.LV->SetCurrent(explorer.ListIndexOf(sub));
    QStringList selected;
    explorer.GetSelectedFiles(selected);
    ASSERT_TRUE(selected.isEmpty());
    Script().AnswerMessageBox(dbOk);
    Preset(0)->FrameClick();
    EXPECT_FALSE(page->IsGenerating());
    ASSERT_EQ(Script().Asked().size(), 1u);
    EXPECT_EQ(Script().Asked().back().text, Msg(30));
    EXPECT_TRUE(page->PendingSpot.Frames.empty());
}

TEST_F(EditorPage, PicturesEffectGeneratesFromEveryFileSelected)
{
    const QStringList files = {WritePicture(QStringLiteral("a.png"), Qt::white),
                               WritePicture(QStringLiteral("b.png"), Qt::black),
                               WritePicture(QStringLiteral("c.png"), Qt::white)};
    Open(eefPictures);
    TfImageExplorer &explorer = *page->ImageExplorer;
    ASSERT_TRUE(ListFolder(explorer, folder.path(), files));
    QItemSelectionModel *selection = explorer.LV->SelectionModel();
    // The files are selected out of order (c, a, b), yet the helper lists them a, b, c as the list
    // shows them. Image1 takes the first of those.
    for (const QString &file : {files[2], files[0], files[1]})
        selection->select(explorer.ListIndexOf(file), QItemSelectionModel::Select);
    Generate(0);
    const TEffectCreationHelper &helper = *Dm().Generator.CreationHelper;
    EXPECT_EQ(helper.Files, files) << "in the order the list shows";
    EXPECT_EQ(helper.Image1.Path, files[0]);
    ASSERT_EQ(page->PendingSpot.Frames.size(), 3u);
    // The middle of the display shows each picture (the pictures are smaller than the display).
    const size_t middle = size_t(Dm().Composition.Size.PixelCount() / 2 + Dm().Composition.Size.widthPx / 2);
    EXPECT_GT(page->PendingSpot.Frames[0].Pixels[middle], 10);
    EXPECT_EQ(page->PendingSpot.Frames[1].Pixels[middle], 0);
    page->acInsertFramesOk->trigger();
    EXPECT_EQ(Dm().Composition.Spots[0].FrameCount(), 3u);
}

TEST_F(EditorPage, VideoEffectThroughTheExtractorIntoTheSpot)
{
    // The video log is quietened before the clip is written and read.
    QuietVideoLog();
    const QString video = WriteClip();
    ASSERT_FALSE(video.isEmpty());
    Open(eefPicturesFromMovie);
    TfMovieExplorer &explorer = *page->MovieExplorer;
    ASSERT_TRUE(ListFolder(explorer, folder.path(), {video}));
    explorer.LV->SetCurrent(explorer.ListIndexOf(video));
    ASSERT_EQ(explorer.SelectedFile, video);
    // The extractor's window shows the progress; the page's own line stays away even when
    // the run outlasts its delay.
    page->tmProgressDelay->setInterval(0);
    bool lineShown = false;
    QString why;
    // WorkModal clicks the preset and waits up to 20 seconds for the modal window named
    // fSimpleContentExtractor. Inside it, after 20 ms, the check records whether the page's
    // progress line is visible.
    ASSERT_TRUE(WorkModal([&] { Preset(0)->FrameClick(); }, QStringLiteral("fSimpleContentExtractor"),
                          [&](QWidget &) {
                              QTest::qWait(20);
                              lineShown = page->pGeneration->isVisible();
                          },
                          20000, &why))
        << why.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->IsGenerating(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(lineShown);
    EXPECT_EQ(page->PendingSpot.Frames.size(), 12u);
    EXPECT_EQ(page->EditorPreview->Spot(), &page->PendingSpot);
    // The short wait lets the preview update its frame count label before it is read.
    // MsgFormat(225, n) is the text the label is expected to hold.
    QTest::qWait(50);
    EXPECT_EQ(page->EditorPreview->lbFramesCount->text().toStdString(), MsgFormat(225, 12).toStdString());
    page->acInsertFramesOk->trigger();
    EXPECT_FALSE(explorer.PreviewActive()) << "OK stops the video preview";
    EXPECT_EQ(Dm().Composition.Spots[0].FrameCount(), 12u);
    EXPECT_FALSE(window->EditorShown());
}

TEST_F(EditorPage, FlashEffectThroughTheExtractorIntoTheSpot)
{
    const QString movie = folder.filePath(QStringLiteral("square.swf"));
    QFile f(movie);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The movie is written from the SWF test samples. Its frame count is then read from the file's
    // header rather than fixed, and is the number of frames the run must give.
    f.write(swftest::MovingSquareMovie());
    f.close();
    int frameCount = 0;
    float frameRate = 0;
    ASSERT_TRUE(ReadSwfHeader(movie, frameCount, frameRate));
    Open(eefPicturesFromFlash);
    TfSWFExplorer &explorer = *page->SWFExplorer;
    ASSERT_TRUE(ListFolder(explorer, folder.path(), {movie}));
    explorer.LV->SetCurrent(explorer.ListIndexOf(movie));
    ASSERT_EQ(explorer.SelectedFile, movie);
    // The extractor runs modally on the user-interface thread inside the generation.
    EXPECT_FALSE(TGenerationRunner::RunsOnWorker(eefPicturesFromFlash));
    Generate(0);
    EXPECT_TRUE(Script().Asked().empty());
    ASSERT_EQ(page->PendingSpot.Frames.size(), size_t(frameCount));
    EXPECT_TRUE(page->EditorPreview->IsPlaying());
    page->acInsertFramesOk->trigger();
    EXPECT_EQ(Dm().Composition.Spots[0].FrameCount(), unsigned(frameCount));
    EXPECT_FALSE(window->EditorShown());
}

// The Flash and video extractors add to the list that OK appends to the spot: they stop at
// the room left in it, say how many frames they kept, and OK appends them all.
TEST_F(EditorPage, TheExtractorsStopAtTheRoomLeftInTheSpot)
{
    QuietVideoLog();
    UseOneModule();
    const QString video = WriteClip();
    ASSERT_FALSE(video.isEmpty());
    const QString movie = folder.filePath(QStringLiteral("square.swf"));
    ASSERT_TRUE(WriteBytes(movie, swftest::MovingSquareMovie()));
    int flashFrames = 0;
    float frameRate = 0;
    ASSERT_TRUE(ReadSwfHeader(movie, flashFrames, frameRate));
    // Four frames of room: 65535 - 4 frames are put in the spot first. The Flash movie must be
    // longer than that, and the 12-frame clip is, so both runs are cut.
    constexpr int Room = 4;
    ASSERT_GT(flashFrames, Room);
    struct Case
    {
        eEffectType effect;
        const char *what;
        QString file;
        // The explorer is fetched through a lambda and called after Open, because the cases are
        // written before the editor page is shown.
        std::function<TfSimpleExplorer &()> explorer;
    };
    const Case cases[] = {
        {eefPicturesFromMovie, "video", video, [&]() -> TfSimpleExplorer & { return *page->MovieExplorer; }},
        {eefPicturesFromFlash, "Flash", movie, [&]() -> TfSimpleExplorer & { return *page->SWFExplorer; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(UseDisplaySize(1, 1));
        // Each case sets the one-module display again before filling, and the frames are sized for
        // it.
        FillSpot(MaxFramesPerSpot - Room);
        Open(c.effect);
        TfSimpleExplorer &explorer = c.explorer();
        ASSERT_TRUE(ListFolder(explorer, folder.path(), {c.file}));
        explorer.LV->SetCurrent(explorer.ListIndexOf(c.file));
        Script().AnswerMessageBox(dbOk);
        const size_t asked = Script().Asked().size();
        Generate(0);
        ASSERT_EQ(Script().Asked().size(), asked + 1) << "said once";
        // The extractor's message names the cut and the four frames kept. The scripted dbOk closes
        // it, and OK afterwards asks nothing more.
        EXPECT_EQ(Script().Asked().back().text.toStdString(), GenerationCutText(ecTooManyFrames, Room).toStdString());
        ASSERT_EQ(page->PendingSpot.Frames.size(), size_t(Room));
        page->acInsertFramesOk->trigger();
        EXPECT_EQ(Script().Asked().size(), asked + 1) << "OK refuses nothing";
        EXPECT_EQ(Dm().Composition.Spots[0].FrameCount(), unsigned(MaxFramesPerSpot));
        EXPECT_FALSE(window->EditorShown());
    }
}

// ---- generation ----------------------------------------------------------------------------

TEST_F(EditorPage, FramesFromTheWindowAreThoseOfGenerateEffect)
{
    // Each pair is an effect and a preset. eefDust takes part, and the same seed before both runs
    // must make it give equal frames.
    const std::pair<eEffectType, int> cases[] = {{eefMove, 0}, {eefDust, 2}, {eefStatic, 1}};
    TEffectGenerator &g = Dm().Generator;
    for (const auto &[effect, preset] : cases) {
        SCOPED_TRACE(int(effect));
        Open(effect);
        TypeText(QStringLiteral("VX5 frames"));
        std::vector<int> progress;
        // Progress reports are collected only during the window's run. The connection is dropped
        // before GenerateEffect is called directly.
        const auto connection = QObject::connect(&page->Runner(), &TGenerationRunner::Progress,
                                                 [&](int made) { progress.push_back(made); });
        g.RandomSource.Seed(42);
        Generate(preset);
        QObject::disconnect(connection);
        const auto fromWindow = PixelsOf(page->PendingSpot.Frames);
        ASSERT_FALSE(fromWindow.empty());
        // The window's run leaves the generator's list empty: its frames were moved into the
        // pending spot.
        EXPECT_TRUE(g.Frames.empty()) << "the frames exist once, in the pending spot";
        EXPECT_EQ(page->EditorPreview->Spot(), &page->PendingSpot);
        EXPECT_TRUE(page->EditorPreview->IsPlaying());
        ASSERT_FALSE(progress.empty());
        // The counts never go down, and the last one equals the number of frames made.
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        EXPECT_EQ(progress.back(), int(fromWindow.size()));

        g.RandomSource.Seed(42);
        eErrorCode status = ecOK;
        // This uses the creation helper exactly as the window left it, so the only difference
        // between the two runs is the thread they ran on.
        g.GenerateEffect(status); // the creation settings as the window filled them
        ASSERT_EQ(status, ecOK);
        EXPECT_EQ(PixelsOf(g.Frames), fromWindow);
        // The direct run's frames are cleared so the next case's check for an empty generator list
        // holds.
        g.Frames.clear();
        page->acInsertFramesCancel->trigger();
    }
}

TEST_F(EditorPage, WhileItRunsTheInputsAreOffAndCancelLeavesNothing)
{
    Open(eefMove);
    // The long text keeps the run going long enough for the checks on the disabled parts while it
    // runs.
    TypeText(LongText());
    Preset(0)->FrameClick();
    ASSERT_TRUE(page->IsGenerating());
    EXPECT_FALSE(page->pcEditors->isEnabled());
    EXPECT_FALSE(page->pEffectInputChoice->isEnabled());
    EXPECT_FALSE(page->sbEditorEffects->isEnabled());
    EXPECT_FALSE(page->acInsertFramesOk->isEnabled());
    EXPECT_FALSE(window->ModeActionsEnabled);
    // This waits for the progress line and more than 200 frames, so Cancel stops a run that is
    // well under way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->pGeneration->isVisible() && page->Runner().FramesMade() > 200; }, 10000));
    EXPECT_TRUE(page->lbGeneration->text().startsWith(QStringLiteral("Frames generated:")));
    ASSERT_TRUE(ClickButton(*page, QStringLiteral("btnGenerationCancel")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->IsGenerating(); }, 5000));
    EXPECT_TRUE(page->PendingSpot.Frames.empty());
    EXPECT_TRUE(Dm().Generator.Frames.empty());
    EXPECT_TRUE(Script().Asked().empty()) << "Cancel shows nothing";
    EXPECT_FALSE(page->pGeneration->isVisible());
    EXPECT_TRUE(page->pcEditors->isEnabled());
    EXPECT_TRUE(page->sbEditorEffects->isEnabled());
    EXPECT_TRUE(page->acInsertFramesOk->isEnabled());
    EXPECT_TRUE(window->EditorShown());
    // The mode actions stay off after Cancel because leaving the editor page, not the end of the
    // run, turns them back on.
    EXPECT_FALSE(window->ModeActionsEnabled) << "the editor page is still open";
}

// A run long enough for the progress line: once it has gone, the count of the new frames
// stays over the preview (the preview takes the line's room before the frames are bound).
TEST_F(EditorPage, TheFrameCountStaysOnceTheProgressLineHasGone)
{
    Open(eefMove);
    // The sentence of 34 characters is repeated 4 times, a text long enough for the progress line
    // but short enough to end within the wait.
    TypeText(QStringLiteral("A text passing by on the display. ").repeated(4));
    page->tmProgressDelay->setInterval(0); // the line comes at the first pass of the event loop
    Preset(0)->FrameClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->pGeneration->isVisible(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->IsGenerating(); }, 30000));
    QCoreApplication::processEvents();
    // Once the run is over the line is hidden. The label read after the 50 ms wait must show
    // MsgFormat(225, n) for the frames kept.
    EXPECT_FALSE(page->pGeneration->isVisible());
    const size_t frames = page->PendingSpot.Frames.size();
    ASSERT_GT(frames, 10u);
    QTest::qWait(50);
    EXPECT_EQ(page->EditorPreview->lbFramesCount->text().toStdString(),
              MsgFormat(225, static_cast<int>(frames)).toStdString());
}

TEST_F(EditorPage, AChangeOrALanguageDuringARunIsHandledAfterIt)
{
    // A short first run gives frames that the next text change must drop.
    Open(eefMove);
    TypeText(QStringLiteral("Short text"));
    Generate(0);
    ASSERT_FALSE(page->PendingSpot.Frames.empty());

    TypeText(LongText()); // the change drops the frames at once
    EXPECT_TRUE(page->PendingSpot.Frames.empty());
    Preset(0)->FrameClick();
    ASSERT_TRUE(page->IsGenerating());
    // FireChange reports the text panel as changed during the run. UseLanguage and ApplyLanguage
    // then ask for French while the generator still works.
    page->TextPanel1->FireChange(page->TextPanel1->mText); // as a language change re-applying the panel does
    UseLanguage(QStringLiteral("FR"));
    page->ApplyLanguage();
    // The language is applied only once the run has ended. This check is made while it still runs.
    EXPECT_EQ(page->rbText->text(), QStringLiteral("Text")) << "not while the generator works";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->IsGenerating(); }, 30000));
    QCoreApplication::processEvents();
    EXPECT_EQ(page->rbText->text(), QStringLiteral("Texte"));
    // Because the change came during the run, its frames are dropped as it ends and the source
    // preview is shown instead of the result. OK then has nothing to add and asks message 74.
    EXPECT_TRUE(page->PendingSpot.Frames.empty()) << "the change made the frames stale";
    EXPECT_FALSE(page->EditorPreview->IsPlaying()) << "the source preview is shown";
    Script().AnswerMessageBox(dbOk);
    page->acInsertFramesOk->trigger();
    ASSERT_EQ(Script().Asked().size(), 1u);
    EXPECT_EQ(Script().Asked().back().text, Msg(74));
}

// ---- OK and Cancel ---------------------------------------------------------------------------

TEST_F(EditorPage, OkAppendsInOrderCancelDiscardsAndATextChangeMeansNothingToAdd)
{
    // Two frames are already in the spot, so the generated frames must start at index 2.
    FillSpot(2);
    Open(eefMove);
    TypeText(QStringLiteral("OK"));
    Generate(1);
    const auto generated = PixelsOf(page->PendingSpot.Frames);
    ASSERT_GT(generated.size(), 2u);
    page->acInsertFramesOk->trigger();
    const TSpot &spot = Dm().Composition.Spots[0];
    ASSERT_EQ(spot.FrameCount(), 2 + generated.size());
    // The frames after the first two are compared by content with those the run made, in the same
    // order.
    std::vector<TFrm> added(spot.Frames.begin() + 2, spot.Frames.end());
    EXPECT_EQ(PixelsOf(added), generated);
    EXPECT_TRUE(spot.Modified);
    // OK refreshes the spot list once and gives the mode actions back.
    EXPECT_EQ(window->SpotListRefreshes, 1);
    EXPECT_FALSE(window->EditorShown());
    EXPECT_TRUE(window->ModeActionsEnabled);
    EXPECT_TRUE(page->PendingSpot.Frames.empty());
    EXPECT_TRUE(Dm().Generator.Frames.empty());

    // Cancel: nothing added.
    Open(eefMove);
    Generate(0);
    ASSERT_FALSE(page->PendingSpot.Frames.empty());
    page->acInsertFramesCancel->trigger();
    EXPECT_EQ(spot.FrameCount(), 2 + generated.size());
    EXPECT_TRUE(page->PendingSpot.Frames.empty());
    EXPECT_FALSE(window->EditorShown());

    // A text changed after the click: nothing to add (message 74), the page stays.
    Open(eefMove);
    Generate(0);
    // A text change after the run drops the pending frames. OK then has nothing to add: it asks
    // message 74 and the page stays open.
    TypeText(QStringLiteral("Changed"));
    Script().AnswerMessageBox(dbOk);
    page->acInsertFramesOk->trigger();
    ASSERT_EQ(Script().Asked().size(), 1u);
    EXPECT_EQ(Script().Asked().back().text, Msg(74));
    EXPECT_TRUE(window->EditorShown());
    EXPECT_EQ(spot.FrameCount(), 2 + generated.size());
}

TEST_F(EditorPage, OkPastTheFrameLimitSaysSoAndKeepsTheFrames)
{
    // The window is rebuilt on one module, as in UseOneModule, but here without the zero progress
    // delay.
    window.reset();
    UseDisplay(1, 1); // 16 x 16: a nearly full spot stays small
    window = std::make_unique<TEditorStandIn>();
    page = window->Editor;
    window->show();
    Open(eefMove);
    TypeText(QStringLiteral("Limit"));
    Generate(0);
    const size_t generated = page->PendingSpot.Frames.size();
    ASSERT_GT(generated, 1u);
    // If the run made n frames, the spot is filled to 65535 - n + 1. OK would then make 65536, one
    // over the limit, so it is refused and the frames stay pending.
    FillSpot(MaxFramesPerSpot - int(generated) + 1);
    Script().AnswerMessageBox(dbOk);
    page->acInsertFramesOk->trigger();
    ASSERT_EQ(Script().Asked().size(), 1u);
    EXPECT_EQ(Script().Asked().back().text, Msg(MsgFrameLimitReached));
    EXPECT_EQ(page->PendingSpot.Frames.size(), generated);
    EXPECT_TRUE(window->EditorShown());
    const TSpot &spot = Dm().Composition.Spots[0];
    EXPECT_EQ(spot.FrameCount(), unsigned(MaxFramesPerSpot) - generated + 1);
    // The refusal leaves the spot unmodified, since FillSpot cleared its flag.
    EXPECT_FALSE(spot.Modified);

    // One frame fewer in the spot: all of them fit, 65535 in all.
    std::vector<bool> marks(spot.FrameCount(), false);
    marks[0] = true;
    ASSERT_EQ(Dm().Document.SetMarks(0, marks), ecOK);
    ASSERT_EQ(Dm().Document.DeleteMarkedFrames(0), ecOK);
    page->acInsertFramesOk->trigger();
    EXPECT_EQ(spot.FrameCount(), unsigned(MaxFramesPerSpot));
    EXPECT_FALSE(window->EditorShown());
}

// A run cut short by the frame memory or by the frame limit keeps the frames made until then
// and says so once, with the reason and the number kept; OK appends them.
TEST_F(EditorPage, ARunCutByTheMemoryOrTheFrameLimitKeepsItsFrames)
{
    UseOneModule();
    TEffectGenerator &g = Dm().Generator;
    const qint64 budget = g.FrameMemoryBudget;
    // One frame of the 16 x 16 display costs its 256 pixels plus the TFrm object. A budget of five
    // such frames cuts the first case after 5.
    const qint64 perFrame = 16 * 16 + qint64(sizeof(TFrm));

    struct Case
    {
        const char *what;
        std::function<void()> prepare;
        eErrorCode why;
        size_t kept;
        bool ok; // OK appends them (else the first frames are looked at and Cancel drops them)
    };
    const Case cases[] = {
        {"the frame memory",
         [&] {
             TypeText(QStringLiteral("Memory"));
             // The budget is lowered only for this case; it is restored right after Generate.
             g.FrameMemoryBudget = 5 * perFrame;
         },
         ecNoMemory, 5, true},
        // What the spot still takes behind the five frames of the first case.
        {"the frame limit", [&] { ChooseWidePicture(); }, ecTooManyFrames, MaxFramesPerSpot - 5, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Open(eefMove);
        c.prepare();
        Script().AnswerMessageBox(dbOk);
        const size_t asked = Script().Asked().size();
        Generate(0);
        // The budget is restored before the checks, so a failed check below cannot leave the next
        // case with a small budget.
        g.FrameMemoryBudget = budget;
        ASSERT_EQ(Script().Asked().size(), asked + 1) << "said once";
        EXPECT_EQ(Script().Asked().back().icon, TDialogIcon::Warning);
        const QString text = Script().Asked().back().text;
        // The cut message starts with the reason's error text, and the count is written the way
        // messages format numbers.
        EXPECT_EQ(text.toStdString(), GenerationCutText(c.why, int(c.kept)).toStdString());
        EXPECT_TRUE(text.startsWith(ErrorText(c.why)));
        EXPECT_TRUE(text.contains(FormatMessage(QStringLiteral("%d"), int(c.kept)))) << "as messages write numbers";
        ASSERT_EQ(page->PendingSpot.Frames.size(), c.kept);
        EXPECT_TRUE(g.Frames.empty());
        EXPECT_TRUE(page->EditorPreview->IsPlaying());
        if (c.ok) {
            page->acInsertFramesOk->trigger();
            EXPECT_EQ(Dm().Composition.Spots[0].FrameCount(), c.kept);
            EXPECT_FALSE(window->EditorShown());
            continue;
        }
        // The first frames of the run: the picture enters from the right one column a frame.
        const std::vector<TFrm> &frames = page->PendingSpot.Frames;
        // In the wide-picture run, pixels of level 15 are counted. Frame 0 has none, frame 1 has
        // 16, one column of the 16-row display, and the last has all 256.
        EXPECT_EQ(std::count(frames[0].Pixels.begin(), frames[0].Pixels.end(), 15), 0);
        EXPECT_EQ(std::count(frames[1].Pixels.begin(), frames[1].Pixels.end(), 15), 16);
        EXPECT_EQ(std::count(frames.back().Pixels.begin(), frames.back().Pixels.end(), 15), 16 * 16);
        page->acInsertFramesCancel->trigger();
    }
}

// A run for a spot that already holds frames stops at the room left in it: the frames kept
// are said, and OK appends every one of them. A spot that is full is told at once, and
// nothing is generated: on the tile, or on a preset when it filled while the page was open.
TEST_F(EditorPage, ARunStopsAtTheRoomLeftInTheSpotAndAFullSpotIsToldAtOnce)
{
    UseOneModule();
    TEffectGenerator &g = Dm().Generator;
    int runs = 0;
    // The counter grows only when running turns true, so it counts the runs started. It stays 0
    // when a full spot is refused.
    QObject::connect(page, &TEditorPage::GenerationRunningChanged, page, [&](bool running) { runs += running; });
    struct Case
    {
        const char *what;
        int held;       // frames in the spot when the tile is clicked
        int filledTo;   // frames in the spot when the preset is clicked (0: as held)
        size_t kept;    // frames the run keeps (0: nothing generated)
    };
    // With one frame held, the run keeps 65534, and with 65000 held it keeps 535. A full spot is
    // refused at the tile. In the last case the spot is topped up from 65000 to 65535 after the
    // page opened, so the preset click is refused.
    const Case cases[] = {
        {"one frame held", 1, 0, MaxFramesPerSpot - 1u},
        {"65000 frames held", 65000, 0, MaxFramesPerSpot - 65000u},
        {"a full spot", MaxFramesPerSpot, 0, 0},
        {"filled while the page is open", 65000, MaxFramesPerSpot, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(UseDisplaySize(1, 1));
        FillSpot(c.held);
        window->ShowEditorPage(false);
        Script().AnswerMessageBox(dbOk);
        const size_t asked = Script().Asked().size();
        runs = 0;
        // The tile is clicked directly rather than through Open, because Open asserts that the
        // page opened, which a full spot prevents.
        window->Tiles->Content()->findChild<TfrmEffect *>(EffectTileName(Entry(eefMove), 0))->FrameClick();
        if (c.held == MaxFramesPerSpot) {
            ASSERT_EQ(Script().Asked().size(), asked + 1) << "told at once";
            EXPECT_EQ(Script().Asked().back().text, Msg(MsgFrameLimitReached));
            EXPECT_FALSE(window->EditorShown());
            EXPECT_TRUE(window->ModeActionsEnabled);
            EXPECT_EQ(runs, 0) << "nothing generated";
            continue;
        }
        ASSERT_TRUE(window->EditorShown());
        ChooseWidePicture();
        if (c.filledTo > 0)
            FillSpot(c.filledTo - c.held);
        Generate(0);
        ASSERT_EQ(Script().Asked().size(), asked + 1) << "said once";
        if (c.kept == 0) {
            EXPECT_EQ(Script().Asked().back().text, Msg(MsgFrameLimitReached));
            EXPECT_EQ(runs, 0) << "nothing generated";
            EXPECT_TRUE(page->PendingSpot.Frames.empty());
            EXPECT_TRUE(g.Frames.empty());
            EXPECT_TRUE(window->EditorShown());
            page->acInsertFramesCancel->trigger();
            continue;
        }
        EXPECT_EQ(Script().Asked().back().icon, TDialogIcon::Warning);
        EXPECT_EQ(Script().Asked().back().text.toStdString(),
                  GenerationCutText(ecTooManyFrames, int(c.kept)).toStdString());
        ASSERT_EQ(page->PendingSpot.Frames.size(), c.kept);
        page->acInsertFramesOk->trigger();
        EXPECT_EQ(Script().Asked().size(), asked + 1) << "OK refuses nothing";
        EXPECT_EQ(Dm().Composition.Spots[0].FrameCount(), unsigned(MaxFramesPerSpot));
        EXPECT_FALSE(window->EditorShown());
        // The run's frames follow those held, from its first: the picture enters from the
        // right one column a frame.
        const std::vector<TFrm> &frames = Dm().Composition.Spots[0].Frames;
        // The run's first frame follows the frames held: index 1 when one frame was held, 65000
        // when 65000 were.
        const size_t first = size_t(c.filledTo > 0 ? c.filledTo : c.held);
        EXPECT_EQ(std::count(frames[first].Pixels.begin(), frames[first].Pixels.end(), 15), 0);
        EXPECT_EQ(std::count(frames[first + 1].Pixels.begin(), frames[first + 1].Pixels.end(), 15), 16);
        EXPECT_EQ(std::count(frames.back().Pixels.begin(), frames.back().Pixels.end(), 15), 16 * 16);
    }
}

// ---- texts and drawing ---------------------------------------------------------------------

TEST_F(EditorPage, TextsOfTheLanguageAndTheLeftTabsDrawnByUs)
{
    // Every named part that shows a text has its key in [fMain].
    const TMemIniFile &ini = Dm().LanguageChanger.Ini();
    // Owned forms, parts with no text, and children of a tab bar are skipped. Every other part
    // needs a key of "C" plus its name in the [fMain] section.
    ForEachOwnedComponent(page, [&](QObject *c) {
        if (IsOwnedForm(c) || !NeedsLanguageText(c) || qobject_cast<QTabBar *>(c->parent()))
            return; // a tab bar's own scroll buttons show arrows only
        const QString name = c->objectName();
        EXPECT_TRUE(ini.ValueExists(QStringLiteral("fMain"), QLatin1Char('C') + name)) << name.toStdString();
    });
    UseLanguage(QStringLiteral("PL"));
    page->ApplyLanguage();
    EXPECT_EQ(page->rbImage->text(), QStringLiteral("Obraz"));
    EXPECT_EQ(page->pcTwoImages->tabText(0), QStringLiteral("Obraz 1"));
    EXPECT_EQ(page->Button2->text(), QStringLiteral("Anuluj"));
    EXPECT_EQ(page->btnGenerationCancel->text(), QStringLiteral("Anuluj"));

    page->rbTwoPictures->setChecked(true);
    page->rbTwoPicturesClick();
    page->pcTwoImages->setCurrentIndex(1);
    QCoreApplication::processEvents();
    auto *bar = qobject_cast<TSideTabBar *>(page->pcTwoImages->tabBar());
    ASSERT_NE(bar, nullptr);
    // The side tab bar lays its tabs out standing up, 26 wide and 130 tall.
    EXPECT_EQ(bar->tabRect(0).size(), QSize(26, 130));
    // Each tab as the bar draws it: grey when inactive, the button face when active, the
    // caption (dark on the face, white on grey) near its start.
    for (const bool active : {false, true}) {
        SCOPED_TRACE(active);
        QImage tab(TSideTabBar::TabAcross, TSideTabBar::TabAlong, QImage::Format_RGB32);
        // The image is filled red first, so any part the bar leaves undrawn would fail the colour
        // checks.
        tab.fill(Qt::red);
        {
            QPainter painter(&tab);
            bar->DrawTab(painter, 1, tab.rect(), active);
        }
        const QColor fill = active ? bar->palette().color(QPalette::Button) : QColor(0x80, 0x80, 0x80);
        // The point near the far end of the tab is away from the caption and shows the plain fill.
        // The fill is grey 0x80 for an inactive tab and the palette's button colour for the active
        // one.
        EXPECT_TRUE(ColourNear(tab.pixelColor(20, 120), fill, 2));
        int caption = 0;
        // The caption is looked for in the first 60 rows. A pixel counts when it differs from the
        // fill by more than 40, and over 20 such pixels means text was drawn.
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < tab.width(); ++x)
                caption += ColourNear(tab.pixelColor(x, y), fill, 40) ? 0 : 1;
        EXPECT_GT(caption, 20) << "the caption is drawn";
    }
}

// ---- a user's way ----------------------------------------------------------------------------

TEST_F(EditorPage, FromATileToFramesInTheSpotAndACancelledLongRun)
{
    // The spot is selected; the Passing tile; a text; a preset; the preview plays; OK.
    window->SelectedSpot = 0;
    // Clicks go through QTest::mouseClick at a point inside the tile, and the text is typed into
    // mText key by key, as a user would do it.
    auto *passing = window->Tiles->Content()->findChild<TfrmEffect *>(EffectTileName(Entry(eefMove), 0));
    ASSERT_NE(passing, nullptr);
    QTest::mouseClick(passing, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    ASSERT_TRUE(window->EditorShown());
    ASSERT_TRUE(TypeInto(*page->TextPanel1, QStringLiteral("mText"), QStringLiteral("Hello")));
    QTest::mouseClick(Preset(0), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->IsGenerating(); }, 20000));
    QCoreApplication::processEvents();
    const size_t frames = page->PendingSpot.Frames.size();
    ASSERT_GT(frames, 10u);
    EXPECT_TRUE(page->EditorPreview->IsPlaying());
    // Playback is shown by the current frame moving past 1 within three seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->EditorPreview->CurrentFrame() > 1; }, 3000)) << "it plays";
    // On Panel5, Button1 acts as OK here: the spot takes the frames, the page closes and the
    // document counts as modified.
    ASSERT_TRUE(ClickButton(*page->Panel5, QStringLiteral("Button1")));
    EXPECT_FALSE(window->EditorShown());
    EXPECT_EQ(Dm().Composition.Spots[0].FrameCount(), frames);
    EXPECT_TRUE(Dm().Document.IsModified());

    // Again with a long text, cancelled half-way: nothing more in the spot.
    QTest::mouseClick(passing, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    // The editor opens again from the same tile, and the long text replaces the earlier one.
    page->TextPanel1->mText->setPlainText(LongText());
    QTest::mouseClick(Preset(0), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    // More than 300 frames and a visible Cancel button mean the run is well under way when it is
    // cancelled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->Runner().FramesMade() > 300 && page->btnGenerationCancel->isVisible(); },
                                10000));
    ASSERT_TRUE(ClickButton(*page, QStringLiteral("btnGenerationCancel")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->IsGenerating(); }, 5000));
    Script().AnswerMessageBox(dbOk);
    // After the cancelled run there is nothing to add, so Button1 asks message 74. Button2 then
    // leaves the page, and the spot keeps only the first run's frames.
    ASSERT_TRUE(ClickButton(*page->Panel5, QStringLiteral("Button1")));
    ASSERT_EQ(Script().Asked().size(), 1u);
    EXPECT_EQ(Script().Asked().back().text, Msg(74));
    ASSERT_TRUE(ClickButton(*page->Panel5, QStringLiteral("Button2")));
    EXPECT_EQ(Dm().Composition.Spots[0].FrameCount(), frames);
}

TEST_F(EditorPage, LeavingWhileItRunsStopsTheWorkerAndKeepsNothing)
{
    Open(eefMove);
    TypeText(LongText());
    Preset(0)->FrameClick();
    ASSERT_TRUE(page->IsGenerating());
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->Runner().FramesMade() > 100; }, 10000));
    // Cancel during a run closes the page and empties the generator's list at once. The worker
    // itself finishes later, which the wait below covers.
    page->acInsertFramesCancel->trigger();
    EXPECT_FALSE(window->EditorShown());
    EXPECT_TRUE(Dm().Generator.Frames.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->IsGenerating(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->PendingSpot.Frames.empty());
    EXPECT_TRUE(Dm().Generator.Frames.empty());
    EXPECT_EQ(Dm().Composition.Spots[0].FrameCount(), 0u);
    EXPECT_TRUE(Script().Asked().empty());

    // The window closed during a run: the worker is joined with it.
    Open(eefMove);
    Preset(0)->FrameClick();
    ASSERT_TRUE(page->IsGenerating());
    // The window is destroyed while a run is going. The checks go through the data module, which
    // outlives it, and `page` must not be used after this line.
    window.reset();
    EXPECT_FALSE(Dm().Generator.OnMovie);
}
