#include "Usmokewindows.h"

#include "app/F_about.h"
#include "app/Fr_help.h"
#include "app/Fr_question.h"
#include "app/Umsgroutines.h"
#include "devices/windows/Fr_displayskindandsize.h"
#include "mainwin/composition/Fr_compoload.h"
#include "mainwin/composition/Fr_composave.h"
#include "mainwin/composition/Fr_composetting.h"
#include "mainwin/composition/Fr_spotlist.h"
#include "mainwin/spots/Fr_frametime.h"
#include "mainwin/spots/Fr_spotedit.h"
#include "model/Ulngstrings.h"
#include "model/Uversion.h"
#include "switcher/Fr_main.h"
#include "switcher/Fr_settings.h"
#include "switcher/Udm.h"
#include "switcher/Ufunctions.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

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

std::unique_ptr<QWidget> MakeKindAndSize(TSmokeContext &)
{
    auto form = std::make_unique<TfDisplaysKindAndSize>(nullptr, true);
    form->SetValues(3, 2, 0, 0, true);
    return form;
}

std::unique_ptr<QWidget> MakeCompoSetting(TSmokeContext &c)
{
    auto dialog = std::make_unique<TfCompoSetting>(nullptr);
    c.dm.LanguageChanger.Apply(dialog.get(), QStringLiteral("fCompoSetting"));
    dialog->KindAndSize->SetValues(c.dm.Composition.Size);
    return dialog;
}

// A sample path in the documents folder.
QString SamplePath(TSmokeContext &c)
{
    return QDir(c.dm.DocumentsFolder).filePath(QStringLiteral("Shop window - spring offers.krvvx5"));
}

// The loading window as it stands in the middle of a read (it does not start one here).
std::unique_ptr<QWidget> MakeCompoLoad(TSmokeContext &c)
{
    auto load = std::make_unique<TfCompoLoad>(nullptr, false, SamplePath(c), nullptr);
    load->Timer->setInterval(60000);
    const TSpot &spot = c.dm.Composition.Spots[1];
    load->lbSpot->setText(MsgFormat(MsgLoadingSpot, spot.Number + 1, spot.Name, spot.FrameCount()));
    load->pbSpots->setRange(0, 3);
    load->pbSpots->setValue(2);
    load->pbFrames->setRange(0, 5);
    load->pbFrames->setValue(3);
    return load;
}

std::unique_ptr<QWidget> MakeCompoSave(TSmokeContext &c)
{
    auto save = std::make_unique<TfCompoSave>(nullptr, SamplePath(c), nullptr);
    save->pbSave->setValue(save->pbSave->maximum() * 3 / 5);
    return save;
}

std::unique_ptr<QWidget> MakeSpotList(TSmokeContext &c, uint8_t mode)
{
    TComposition composition(c.dm.Composition);
    composition.Mode = mode;
    auto list = std::make_unique<TfSpotList>(nullptr, composition);
    list->setWindowState(Qt::WindowNoState); // a window of its own size in the run
    list->resize(mode == cmWeekly ? 900 : 420, 520);
    return list;
}

std::unique_ptr<QWidget> MakeSpotEdit(TSmokeContext &c, uint8_t mode)
{
    auto edit = std::make_unique<TfSpotEdit>(nullptr, mode, 1, &c.dm.Document);
    c.dm.LanguageChanger.Apply(edit.get(), QStringLiteral("fSpotEdit"));
    return edit;
}

std::unique_ptr<QWidget> MakeAbout(TSmokeContext &)
{
    return std::make_unique<TFAbout>(nullptr, Msg(0), ApplicationTitle, ProgramVersion, Msg(1), QString());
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

} // namespace

const std::vector<TSmokeWindow> &SmokeWindows()
{
    static const std::vector<TSmokeWindow> windows = {
        {QStringLiteral("fQuestion"), QStringLiteral("fQuestion"), MakeQuestion},
        {QStringLiteral("fHelp"), QStringLiteral("fHelp"), MakeHelp},
        {QStringLiteral("FAbout"), QString(), MakeAbout},
        {QStringLiteral("fDisplaysKindAndSize"), QStringLiteral("fDisplaysKindAndSize"), MakeKindAndSize},
        {QStringLiteral("fCompoSetting"), QStringLiteral("fCompoSetting"), MakeCompoSetting},
        {QStringLiteral("fCompoLoad"), QStringLiteral("fCompoLoad"), MakeCompoLoad},
        {QStringLiteral("fCompoSave"), QStringLiteral("fCompoSave"), MakeCompoSave},
        {QStringLiteral("fSpotList"), QStringLiteral("fSpotList"), [](TSmokeContext &c) { return MakeSpotList(c, cmAutomatic); }},
        {QStringLiteral("fSpotList_weekly"), QStringLiteral("fSpotList"), [](TSmokeContext &c) { return MakeSpotList(c, cmWeekly); }},
        {QStringLiteral("fSpotEdit"), QStringLiteral("fSpotEdit"), [](TSmokeContext &c) { return MakeSpotEdit(c, cmAutomatic); }},
        {QStringLiteral("fSpotEdit_weekly"), QStringLiteral("fSpotEdit"), [](TSmokeContext &c) { return MakeSpotEdit(c, cmWeekly); }},
        {QStringLiteral("fFrameTime"), QStringLiteral("fFrameTime"), [](TSmokeContext &) { return std::make_unique<TfFrameTime>(nullptr, 1500, true); }},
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
