#include "Usmokewindows.h"

#include "app/F_about.h"
#include "editors/panels/Frm_effect.h"
#include "editors/text/Fr_counting.h"
#include "editors/text/Fr_manylines.h"
#include "editors/text/Fr_simpletextproperties.h"
#include "editors/text/Fr_twolines.h"
#include "app/Fr_help.h"
#include "app/Fr_question.h"
#include "app/Umsgroutines.h"
#include "model/Ulngstrings.h"
#include "model/Uversion.h"
#include "switcher/Fr_main.h"
#include "switcher/Fr_settings.h"
#include "switcher/Udm.h"
#include "switcher/Ufunctions.h"
#include "widgets/Fr_imagechooser.h"
#include "widgets/Fr_preview.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

namespace {

std::unique_ptr<QWidget> MakeQuestion(TSmokeContext &)
{
    auto question = std::make_unique<TfQuestion>();
    question->lbQuestion->setText(Msg(174));
    question->lbExplanation->setText(Msg(210));
    const QScreen *screen = QGuiApplication::primaryScreen();
    question->LayoutForScreen(screen ? screen->geometry().width() : 1280);
    return question;
}

std::unique_ptr<QWidget> MakeHelp(TSmokeContext &c)
{
    auto help = std::make_unique<TfHelp>();
    help->LoadHelp(QStringLiteral("fCompoSetting"), c.dm.Settings.LangId);
    help->resize(420, 520);
    return help;
}

std::unique_ptr<QWidget> MakeAbout(TSmokeContext &)
{
    return std::make_unique<TFAbout>(nullptr, Msg(0), ApplicationTitle, ProgramVersion, Msg(1), QString());
}

// The main window's preview page: the player with its buttons, playing the first spot.
std::unique_ptr<QWidget> MakePreview(TSmokeContext &c)
{
    auto preview = std::make_unique<TfPreview>(nullptr, false);
    preview->SetPlayerVisible(true);
    preview->resize(729, 568);
    // Bound once docked and shown, as the main window does.
    TfPreview *player = preview.get();
    QTimer::singleShot(0, player, [player, &c] {
        player->SetSpot(c.dm.Document.Spot(0));
        player->Play();
    });
    return preview;
}

// The remote keypad's own data module (its settings file in the run's folders).
switcher::TDM &KeypadData()
{
    static switcher::TDM dm;
    return dm;
}

std::unique_ptr<QWidget> MakeKeypad(QLocale::Language language, bool collapsed)
{
    auto keypad = std::make_unique<switcher::TfMain>(KeypadData(), switcher::TSwitchTimings{}, QLocale(language));
    keypad->ShowResult(switcher::TSwitchResult::Code(204));
    if (collapsed) {
        keypad->acUpdown->trigger();
        while (keypad->IsAnimating())
            keypad->AnimationStep();
    }
    return keypad;
}

std::unique_ptr<QWidget> MakeKeypadSettings(bool polish)
{
    if (polish)
        KeypadData().SetPolishTexts();
    else
        KeypadData().SetEnglishTexts();
    return std::make_unique<switcher::TfSettings>(KeypadData());
}

// A sample picture file for the windows that show one (written once per run).
QString SamplePicture()
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sample.png"));
    if (!QFile::exists(path)) {
        QImage image(320, 160, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient sky(0, 0, 0, 160);
        sky.setColorAt(0, QColor(40, 90, 200));
        sky.setColorAt(1, QColor(230, 200, 120));
        painter.fillRect(image.rect(), sky);
        painter.setBrush(QColor(250, 230, 60));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPoint(230, 60), 34, 34);
        painter.setBrush(QColor(30, 110, 40));
        painter.drawRect(0, 120, 320, 40);
        painter.end();
        image.save(path);
    }
    return path;
}

// The chooser as a two-picture input shows it: a picture chosen, fill and swap offered.
std::unique_ptr<QWidget> MakeImageChooserWithPicture(TSmokeContext &)
{
    auto chooser = std::make_unique<TfImageChooser>();
    chooser->RefreshLanguage();
    chooser->ShowFillWithColor(true);
    chooser->acSwapPict->setVisible(true);
    chooser->SetValues(LevelColors[3], idmFitWidth, SamplePicture());
    return chooser;
}

// A preset tile of Passing as the main page shows it, at rest or under the mouse.
std::unique_ptr<QWidget> MakeEffectTile(TSmokeContext &c, bool hover)
{
    const int entry = c.dm.Generator.EntryOf(eefMove);
    const TEffect &effect = c.dm.Generator.Effects.at(static_cast<size_t>(entry));
    auto tile = std::make_unique<TfrmEffect>();
    tile->resize(150, tile->height());
    tile->SetTitle(Msg(effect.Caption));
    tile->SetDescription(Msg(effect.Presets.front().Caption));
    tile->LoadIcon(EffectIconPath(effect.Key, 0));
    tile->FitHeight();
    if (hover)
        tile->ShowHoverColors();
    return tile;
}

// The text dialogs with text and a generated spot, playing.
std::unique_ptr<QWidget> MakeSimpleTextProperties(TSmokeContext &)
{
    auto panel = std::make_unique<TfSimpleTextProperties>();
    panel->SetTitle(Msg(282));
    panel->edText->setText(QStringLiteral("Welcome to the show"));
    panel->cbColorScheme->setCurrentIndex(2);
    panel->acAlignCenter->trigger();
    panel->resize(640, panel->sizeHint().height());
    return panel;
}

std::unique_ptr<QWidget> MakeTwoLines(TSmokeContext &)
{
    auto dialog = std::make_unique<TfTwoLines>();
    dialog->FirstLine->edText->setText(QStringLiteral("Opening hours"));
    dialog->SecondLine->edText->setText(QStringLiteral("Mon-Fri 8:00-18:00, Sat 9:00-13:00"));
    dialog->SecondLine->cbColorScheme->setCurrentIndex(3);
    dialog->cbMSBottomLine->setCurrentIndex(tlmContinuousFromRight);
    dialog->cbMSTopLineSelect();
    dialog->acGenerateExecute();
    return dialog;
}

std::unique_ptr<QWidget> MakeManyLines(TSmokeContext &)
{
    auto dialog = std::make_unique<TfManyLines>();
    dialog->edText->setText(QStringLiteral("Today"));
    dialog->edTextChange();
    dialog->acTextAlignExecute(ManyLinesAlignCentre);
    dialog->acAddLineExecute();
    dialog->edText->setText(QStringLiteral("Fresh bread"));
    dialog->edTextChange();
    dialog->cbEffect->setCurrentIndex(ManyLinesItemOfMotion(mlmEntryFromLeft));
    dialog->cbEffectSelect();
    dialog->cbShowLine->setChecked(true);
    dialog->BackgroundPage->rbGradient->setChecked(true);
    dialog->BackgroundPage->rbGradientClick();
    dialog->acGenerateExecute();
    return dialog;
}

std::unique_ptr<QWidget> MakeCounting(TSmokeContext &)
{
    auto dialog = std::make_unique<TfCounting>();
    dialog->cbCountType->setCurrentIndex(1);
    dialog->edValue->setText(QStringLiteral("00:00:30"));
    dialog->cbCountUpDown->setCurrentIndex(1);
    dialog->acGenerateExecute();
    return dialog;
}

} // namespace

const std::vector<TSmokeWindow> &SmokeWindows()
{
    static const std::vector<TSmokeWindow> windows = {
        {QStringLiteral("fQuestion"), QStringLiteral("fQuestion"), MakeQuestion},
        {QStringLiteral("fHelp"), QStringLiteral("fHelp"), MakeHelp},
        {QStringLiteral("FAbout"), QString(), MakeAbout},
        {QStringLiteral("fImageChooser"), QStringLiteral("fImageChooser"),
         [](TSmokeContext &) { return std::make_unique<TfImageChooser>(); }},
        {QStringLiteral("fImageChooser_picture"), QString(), MakeImageChooserWithPicture},
        {QStringLiteral("frmEffect"), QString(), [](TSmokeContext &c) { return MakeEffectTile(c, false); }},
        {QStringLiteral("frmEffect_hover"), QString(), [](TSmokeContext &c) { return MakeEffectTile(c, true); }},
        {QStringLiteral("fPreview"), QStringLiteral("fPreview"), MakePreview},
        {QStringLiteral("fSimpleTextProperties"), QStringLiteral("fSimpleTextProperties"), MakeSimpleTextProperties},
        {QStringLiteral("fTwoLines"), QStringLiteral("fTwoLines"), MakeTwoLines},
        {QStringLiteral("fManyLines"), QStringLiteral("fManyLines"), MakeManyLines},
        {QStringLiteral("fCounting"), QStringLiteral("fCounting"), MakeCounting},
        // The remote keypad (texts of its own, no language section).
        {QStringLiteral("switcher_fMain_EN"), QString(), [](TSmokeContext &) { return MakeKeypad(QLocale::English, false); }},
        {QStringLiteral("switcher_fMain_PL"), QString(), [](TSmokeContext &) { return MakeKeypad(QLocale::Polish, false); }},
        {QStringLiteral("switcher_fMain_PL_collapsed"), QString(),
         [](TSmokeContext &) { return MakeKeypad(QLocale::Polish, true); }},
        {QStringLiteral("switcher_fSettings_EN"), QString(), [](TSmokeContext &) { return MakeKeypadSettings(false); }},
        {QStringLiteral("switcher_fSettings_PL"), QString(), [](TSmokeContext &) { return MakeKeypadSettings(true); }},
    };
    return windows;
}

void FillSampleData(TDM &dm)
{
    TSizeHelper size;
    size.Set(8, 2, dtRectSingle, eBoardType(0), false);
    dm.Document.ResetToSize(size, cmAutomatic);
    const int pixels = static_cast<int>(dm.Composition.Size.PixelCount());
    const int width = dm.Composition.Size.widthPx;
    for (int spot = 0; spot < 3; ++spot) {
        if (spot > 0)
            dm.Document.AddSpot();
        std::vector<TFrm> frames;
        for (int f = 0; f < 4 + spot; ++f) {
            TFrm frame(pixels, 100 + 50 * static_cast<uint32_t>(f));
            for (int i = 0; i < pixels; ++i) // diagonal bands of every level
                frame.Pixels[static_cast<size_t>(i)] = static_cast<TPixelLevel>(((i % width) + i / width + 4 * f) / 4 % 16);
            frames.push_back(std::move(frame));
        }
        dm.Document.AppendFrames(spot, frames);
    }
    dm.Document.ClearChangeFlags();

    std::vector<TVX5Display> displays(2);
    displays[0].Name = QStringLiteral("Entrance");
    displays[0].IP = QStringLiteral("127.0.0.1");
    displays[0].SetKind(8, 2, dtRectSingle, eBoardType(0), false);
    displays[1].Name = QStringLiteral("Pharmacy cross");
    displays[1].IP = QStringLiteral("127.0.0.2");
    displays[1].SetKind(3, 3, dtCrossDouble, eBoardType(0), false);
    dm.DisplayList.AppendAll(std::move(displays));
}
