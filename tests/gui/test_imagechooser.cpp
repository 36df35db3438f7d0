// The image chooser: its state at start, stored values shown without a change event, the
// picture dialog (chosen, cancelled, a picture that does not load), the placement modes,
// the background colour, the colour fill at the display's size, the swap command and the
// language change.
#include "GuiFixture.h"

#include "app/Ulistviewhelpers.h"
#include "effects/Ugraphicsroutines.h"
#include "model/Ulngstrings.h"
#include "widgets/Fr_imagechooser.h"
#include "widgets/Uclickablelabel.h"
#include "widgets/Ulevelcolorbox.h"
#include "widgets/Upictureview.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QToolButton>

using namespace vx5test;

namespace {

// Fixture for the image chooser tests. Each test gets a fresh chooser with its English texts
// applied, and the fixture records the sender of every change and swap notification, so a test can
// check both how many fired and which object raised them.
class ImageChooser : public TGuiFixture
{
protected:
    void SetUp() override
    {
        TGuiFixture::SetUp();
        Chooser = std::make_unique<TfImageChooser>();
        DM->LanguageChanger.Apply(Chooser.get(), QStringLiteral("fImageChooser"));
        // RefreshLanguage runs after the form's texts are applied; the language test later shows
        // that it rebuilds PlaceholderText from the language in use.
        Chooser->RefreshLanguage();
        // The handlers are installed last, so anything raised while the chooser is built or
        // translated is not recorded, and every test starts with both lists empty.
        Chooser->OnChange = [this](QObject *sender) { Changes.push_back(sender); };
        Chooser->OnSwapPictures = [this](QObject *sender) { Swaps.push_back(sender); };
    }
    void TearDown() override
    {
        // The chooser is destroyed before the base TearDown runs, the reverse of the order in
        // SetUp.
        Chooser.reset();
        TGuiFixture::TearDown();
    }

    // A picture file of one colour in the documents folder.
    QString Picture(const QString &name, int width, int height, QColor colour)
    {
        // The file is one flat colour; QImage::save picks the format from the name's suffix, so
        // callers choose PNG or BMP by the name they pass.
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = DocumentsHome() + QLatin1Char('/') + name;
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // A picture file cut short after its header.
    QString Damaged(const QString &name)
    {
        const QString path = Picture(name, 64, 64, Qt::yellow);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        // Cutting the saved file to 60 bytes keeps its start but drops the pixel data, so the file
        // exists yet cannot be loaded as a picture.
        EXPECT_TRUE(file.resize(60));
        return path;
    }

    // Changes and Swaps hold the sender passed to each callback, in the order the callbacks were
    // called.
    std::unique_ptr<TfImageChooser> Chooser;
    std::vector<QObject *> Changes;
    std::vector<QObject *> Swaps;
};

} // namespace

TEST_F(ImageChooser, StartsWithStretchLevelZeroAndNoPicture)
{
    EXPECT_EQ(Chooser->PicturePath, QString());
    EXPECT_EQ(Chooser->FillMode, idmStretch);
    EXPECT_FALSE(Chooser->FilledWithColor);
    EXPECT_TRUE(Chooser->acStretch->isChecked());
    // There are sixteen level entries, labelled from "1", and entry 0 is LevelColors[0].
    EXPECT_EQ(Chooser->cbBkgColor->count(), 16);
    EXPECT_EQ(Chooser->cbBkgColor->itemText(0), QStringLiteral("1"));
    EXPECT_EQ(Chooser->BackgroundColor(), LevelColors[0]);
    EXPECT_EQ(Chooser->PlaceholderText, QStringLiteral("<Click to add an image>"));
    EXPECT_EQ(Chooser->lbPictPth->text(), Chooser->PlaceholderText);
    EXPECT_FALSE(Chooser->acFillWithColor->isVisible());
    EXPECT_FALSE(Chooser->acSwapPict->isVisible());
    // Left to right: centre, fill, fit, stretch, tile.
    const QToolButton *buttons[] = {Chooser->BitBtn1, Chooser->BitBtn2, Chooser->BitBtn3, Chooser->BitBtn4, Chooser->BitBtn5};
    // The second and third buttons carry idmFitHeight and idmFitWidth, which are the modes that
    // acFill and acFit set in the placement test below.
    const int modes[] = {idmCentre, idmFitHeight, idmFitWidth, idmStretch, idmTile};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(buttons[i]->defaultAction()->data().toInt(), modes[i]) << i;
        EXPECT_EQ(buttons[i]->size(), QSize(69, 49));
    }
    EXPECT_TRUE(Changes.empty());
}

TEST_F(ImageChooser, StoredValuesAreShownWithoutAChangeEvent)
{
    const QString picture = Picture(QStringLiteral("blue.png"), 40, 20, Qt::blue);
    const QString missing = DocumentsHome() + QStringLiteral("/gone.png");
    struct Case
    {
        const char *what;
        int32_t colour;
        uint8_t mode;
        QString path;
        int level;         // selected afterwards
        QString pathAfter; // PicturePath afterwards
        QSize preview;
    };
    // The cases depend on their order. The second colour matches no level, so the combo keeps
    // index 5 from the first case. The missing file clears PicturePath and empties the preview,
    // yet SetValues still returns true for it.
    const Case cases[] = {
        {"level 5, a picture", LevelColors[5], idmTile, picture, 5, picture, QSize(40, 20)},
        {"not a level colour: the entry stays", 0x123456, idmCentre, picture, 5, picture, QSize(40, 20)},
        {"a missing file: placeholder and empty preview", LevelColors[15], idmFitWidth, missing, 15, QString(), QSize(0, 0)},
        {"no path", LevelColors[0], idmFitHeight, QString(), 0, QString(), QSize(0, 0)},
    };
    // FilledWithColor is set beforehand to show that SetValues never touches it.
    Chooser->FilledWithColor = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(Chooser->SetValues(c.colour, c.mode, c.path));
        EXPECT_EQ(Chooser->cbBkgColor->currentIndex(), c.level);
        EXPECT_EQ(Chooser->FillMode, c.mode);
        EXPECT_TRUE(Chooser->alFill->checkedAction() && Chooser->alFill->checkedAction()->data().toInt() == c.mode);
        EXPECT_EQ(Chooser->PicturePath, c.pathAfter);
        EXPECT_EQ(Chooser->imPreview->Picture().size(), c.preview);
        EXPECT_EQ(Chooser->lbPictPth->toolTip(), c.pathAfter);
        if (c.pathAfter.isEmpty()) {
            EXPECT_EQ(Chooser->lbPictPth->text(), Chooser->PlaceholderText);
        }
        EXPECT_TRUE(Chooser->FilledWithColor) << "kept";
    }
    EXPECT_TRUE(Changes.empty());
}

TEST_F(ImageChooser, APictureThatDoesNotLoadIsReported)
{
    const QString good = Picture(QStringLiteral("good.png"), 30, 10, Qt::red);
    const QString bad = Damaged(QStringLiteral("bad.png"));
    // A good picture is loaded first, so the failed attempts below must leave it in place.
    ASSERT_TRUE(Chooser->SetValues(LevelColors[3], idmTile, good));

    // Through the dialog: nothing changes.
    Script().AnswerOpenFile(bad);
    // Both answers are queued before the click: the open-file dialog returns the damaged file, and
    // the error box that follows is answered with OK.
    Script().AnswerMessageBox(dbOk);
    Chooser->lbPictPthClick();
    EXPECT_EQ(Chooser->PicturePath, good);
    EXPECT_EQ(Chooser->FillMode, idmTile);
    EXPECT_EQ(Chooser->BackgroundColor(), LevelColors[3]);
    EXPECT_EQ(Chooser->imPreview->Picture().size(), QSize(30, 10));

    // Through SetValues: the stored colour and placement are taken all the same; the
    // picture is shown as a missing one.
    Script().AnswerMessageBox(dbOk);
    // Unlike a missing file, a damaged one makes SetValues return false and raise its own error
    // box.
    EXPECT_FALSE(Chooser->SetValues(LevelColors[9], idmCentre, bad));
    EXPECT_EQ(Chooser->BackgroundColor(), LevelColors[9]);
    EXPECT_EQ(Chooser->FillMode, idmCentre);
    EXPECT_TRUE(Chooser->acCenter->isChecked());
    EXPECT_EQ(Chooser->PicturePath, QString());
    EXPECT_EQ(Chooser->lbPictPth->text(), Chooser->PlaceholderText);
    EXPECT_EQ(Chooser->imPreview->Picture().size(), QSize(0, 0));

    // Three dialogs were asked: the open-file dialog at index 0 and then one error box for each
    // failed load, at indexes 1 and 2.
    ASSERT_EQ(Script().Asked().size(), 3u);
    for (const TAskedDialog &box : {Script().Asked()[1], Script().Asked()[2]}) {
        EXPECT_EQ(box.icon, TDialogIcon::Error);
        EXPECT_TRUE(box.text.contains(QStringLiteral("bad.png"))) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(Msg(MsgPictureDamaged))) << box.text.toStdString();
    }
    EXPECT_TRUE(Changes.empty());
}

TEST_F(ImageChooser, ThePictureDialogChoosesOrIsCancelled)
{
    const QString picture = Picture(QStringLiteral("pic.bmp"), 50, 25, Qt::green);
    Chooser->FilledWithColor = true;

    // An empty answer stands for the user cancelling the dialog.
    Script().AnswerOpenFile(QString()); // cancelled
    Chooser->lbPictPthClick();
    EXPECT_TRUE(Changes.empty());
    EXPECT_TRUE(Chooser->FilledWithColor);
    EXPECT_EQ(Chooser->PicturePath, QString());

    Script().AnswerOpenFile(picture);
    // A real left click on the path label opens the same dialog that lbPictPthClick opens.
    QTest::mouseClick(Chooser->lbPictPth, Qt::LeftButton);
    // Two dialogs so far: the cancelled one and this one.
    ASSERT_EQ(Script().Asked().size(), 2u);
    EXPECT_EQ(Script().Asked()[1].kind, TDialogKind::OpenFile);
    EXPECT_TRUE(Script().Asked()[1].filter.contains(QStringLiteral("*.png")));
    EXPECT_EQ(Chooser->PicturePath, picture);
    // Choosing a picture turns the colour fill off.
    EXPECT_FALSE(Chooser->FilledWithColor);
    EXPECT_EQ(Chooser->imPreview->Picture().size(), QSize(50, 25));
    EXPECT_EQ(Changes, std::vector<QObject *>{Chooser.get()});

    // The next dialog starts in the folder of the picture chosen.
    Script().AnswerOpenFile(QString());
    Chooser->lbPictPthClick();
    // The picture was saved in DocumentsHome, so that is the folder the next dialog is expected to
    // open in.
    EXPECT_EQ(Script().Asked()[2].folder, DocumentsHome());
}

TEST_F(ImageChooser, PlacementModesAndColourAreAnnounced)
{
    const struct
    {
        QAction *action;
        uint8_t mode;
    } cases[] = {
        {Chooser->acFill, idmFitHeight}, {Chooser->acFit, idmFitWidth}, {Chooser->acTile, idmTile},
        {Chooser->acCenter, idmCentre},  {Chooser->acStretch, idmStretch},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action->objectName().toStdString());
        // The list is cleared for each action, so every trigger must raise exactly one change.
        Changes.clear();
        c.action->trigger();
        EXPECT_EQ(Chooser->FillMode, c.mode);
        EXPECT_EQ(Changes.size(), 1u);
    }
    Changes.clear();
    // A change of level made through the combo is announced, just like a change of placement mode.
    Chooser->cbBkgColor->setCurrentIndex(7);
    EXPECT_EQ(Changes, std::vector<QObject *>{Chooser.get()});
    EXPECT_EQ(Chooser->BackgroundColor(), LevelColors[7]);
}

TEST_F(ImageChooser, ColourFillAtTheDisplaysSizeKeepsThePath)
{
    // Six by two boards give a 96 by 32 pixel display, which is the size the colour fill is
    // expected to take.
    ASSERT_TRUE(UseDisplaySize(6, 2)); // 96 x 32
    const QString picture = Picture(QStringLiteral("p.png"), 10, 10, Qt::white);
    ASSERT_TRUE(Chooser->SetValues(LevelColors[10], idmStretch, picture));
    Chooser->resize(756, 148);
    Chooser->show();

    Chooser->ShowFillWithColor(true);
    EXPECT_TRUE(Chooser->Button1->isVisible());
    EXPECT_FALSE(Chooser->FilledWithColor);
    // Button1 becomes visible once ShowFillWithColor(true) is called; clicking it turns the fill
    // on but keeps the stored picture path.
    ClickButton(*Chooser, QStringLiteral("Button1"));

    EXPECT_TRUE(Chooser->FilledWithColor);
    EXPECT_EQ(Chooser->PicturePath, picture);
    const QImage fill = Chooser->imPreview->Picture();
    ASSERT_EQ(fill.size(), QSize(96, 32));
    // Point (50, 20) lies inside the 96 by 32 fill, so it must carry the chosen level's colour.
    EXPECT_EQ(fill.pixelColor(50, 20), ColorOfValue(LevelColors[10]));
    // Scaled proportionally into the preview: three times as wide as high.
    const QRect shown = Chooser->imPreview->PictureRect();
    // The fill is 96 by 32, a ratio of 3, so the rectangle shown in the preview must keep that
    // ratio within 0.1.
    EXPECT_NEAR(double(shown.width()) / shown.height(), 3.0, 0.1);
    EXPECT_TRUE(ColourNear(PixelAt(*Chooser->imPreview, shown.center()), ColorOfValue(LevelColors[10])));
    EXPECT_EQ(Changes, std::vector<QObject *>{Chooser.get()});

    Chooser->ShowFillWithColor(false);
    EXPECT_FALSE(Chooser->Button1->isVisible());
    // Hiding the fill button leaves the fill state as it was.
    EXPECT_TRUE(Chooser->FilledWithColor);
}

TEST_F(ImageChooser, SwapCommandAsksTheOwner)
{
    Chooser->show();
    // Making the swap action visible shows Button2. Clicking it only calls OnSwapPictures with the
    // chooser as sender and raises no change.
    Chooser->acSwapPict->setVisible(true);
    EXPECT_TRUE(Chooser->Button2->isVisible());
    ClickButton(*Chooser, QStringLiteral("Button2"));
    EXPECT_EQ(Swaps, std::vector<QObject *>{Chooser.get()});
    EXPECT_TRUE(Changes.empty());
}

TEST_F(ImageChooser, LanguageChangeKeepsTheChosenPicture)
{
    const QString picture = Picture(QStringLiteral("keep.png"), 8, 8, Qt::white);
    ASSERT_TRUE(Chooser->SetValues(LevelColors[0], idmStretch, picture));
    UseLanguage(QStringLiteral("FR"));
    Chooser->RefreshLanguage();
    EXPECT_EQ(Chooser->PlaceholderText, QStringLiteral("<Cliquez pour ajouter une image>"));
    EXPECT_EQ(Chooser->PicturePath, picture);
    // After the refresh the label still shows the chosen file, not the French placeholder.
    EXPECT_TRUE(Chooser->lbPictPth->text().contains(QStringLiteral("keep.png")));
    EXPECT_EQ(Chooser->Label1->text(), QStringLiteral("Couleur de fond"));
    EXPECT_EQ(Chooser->acCenter->toolTip(), QStringLiteral("Au centre"));
    EXPECT_TRUE(Changes.empty());
}
