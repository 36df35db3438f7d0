/*
 * Builds the smoke run's table of named sample windows and the sample data they show. Each table
 * entry pairs a window name with a language section (empty for none) and a factory that makes the
 * widget from the shared context, already moved into the state it demonstrates. The factories read
 * what FillSampleData puts into the data module, such as spot 1, the displays and the composition
 * size, so that function must run first. Several factories change shared state: the main window's
 * spots, the display list, the generator's presets and effect settings, and the keypad's texts.
 * Data a window keeps a pointer or reference to lives in function statics so it outlives the
 * factory. Content that arrives later, such as explorer lists, movie frames and generation, is
 * awaited by pumping the event loop with a deadline.
 */
#include "Usmokewindows.h"

#include "app/F_about.h"
#include "editors/panels/Fr_commoneffectonbgrfrg.h"
#include "editors/panels/Fr_commonmovemethod.h"
#include "editors/panels/Fr_commontextontwoimageselector.h"
#include "editors/panels/Fr_effectsettings.h"
#include "editors/panels/Frm_effect.h"
#include "mainwin/editor/Fr_editorpage.h"
#include "mainwin/effects/Ueffectarea.h"
#include "editors/text/Fr_textproperties.h"
#include "editors/text/Fr_counting.h"
#include "editors/text/Fr_manylines.h"
#include "editors/text/Fr_simpletextproperties.h"
#include "editors/text/Fr_twolines.h"
#include "app/Fr_help.h"
#include "app/Fr_question.h"
#include "app/Umsgroutines.h"
#include "devices/Usocketreason.h"
#include "devices/windows/Fr_autofilldisplays.h"
#include "devices/windows/Fr_displayadresses.h"
#include "devices/windows/Fr_displaylist.h"
#include "devices/windows/Fr_estmemamount.h"
#include "devices/windows/Fr_expimpdisplays.h"
#include "devices/windows/Fr_getcardsize.h"
#include "devices/windows/Fr_displaybrightness.h"
#include "devices/windows/Fr_displaybrightnesssensor.h"
#include "devices/windows/Fr_displayscreator.h"
#include "devices/windows/Fr_netsettings.h"
#include "devices/windows/Fr_setdatetime.h"
#include "devices/windows/Fr_displayskindandsize.h"
#include "editors/explorers/Fr_imageexplorer.h"
#include "editors/explorers/Fr_movieexplorer.h"
#include "editors/explorers/Fr_swfexplorer.h"
#include "editors/explorers/Uexplorerlistview.h"
#include "editors/extractors/Fr_moviecontentextractor.h"
#include "editors/extractors/Fr_swfcontentextractor.h"
#include "editors/specialframe/Fr_specialframeadvanced.h"
#include "editors/specialframe/Fr_specialframesimple.h"
#include "mainwin/composition/Fr_compoload.h"
#include "mainwin/composition/Fr_composave.h"
#include "mainwin/composition/Fr_composetting.h"
#include "mainwin/composition/Fr_spotlist.h"
#include "mainwin/spots/Fr_frametime.h"
#include "mainwin/spots/Fr_spotedit.h"
#include "mainwin/strip/Fr_framestrip.h"
#include "mainwin/strip/Uframestrip.h"
#include "app/Ucompositiondocument.h"
#include "platform/Urandom.h"
#include "mainwin/instant/Fr_standalonesending.h"
#include "mainwin/shell/Fr_main.h"
#include "mainwin/spots/Fr_frametime.h"
#include "mainwin/spots/Fr_spotedit.h"
#include "editors/extractors/Fr_swfcontentextractor.h"
#include "model/Ulngstrings.h"
#include "model/Uversion.h"
#include "switcher/Fr_main.h"
#include "switcher/Fr_settings.h"
#include "switcher/Udm.h"
#include "switcher/Ufunctions.h"
#include "widgets/Fr_imagechooser.h"
#include "devices/windows/Fr_displayinfo.h"
#include "devices/windows/Fr_sending.h"
#include "widgets/Fr_preview.h"
#include "widgets/Upicturepane.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QDir>
#include <QProgressBar>
#include <QScreen>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLinearGradient>

#ifdef VX5_SMOKE_MOVIES
#include "common/MovieFixtures.h"
#endif
#ifdef VX5_SMOKE_SWF
#include "swf/SwfWriter.h"

#include <cmath>
#endif

namespace {

// The question and explanation come from message numbers; the layout follows the primary screen's
// width, or 1280 pixels when no primary screen exists.
std::unique_ptr<QWidget> MakeQuestion(TSmokeContext &)
{
    auto question = std::make_unique<TfQuestion>();
    question->lbQuestion->setText(Msg(174));
    question->lbExplanation->setText(Msg(210));
    const QScreen *screen = QGuiApplication::primaryScreen();
    question->LayoutForScreen(screen ? screen->geometry().width() : 1280);
    return question;
}

// Loads the help topic of the composition settings window in the language of the current settings,
// at a fixed 420 x 520 size.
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

// The language section is applied to the dialog first, then its kind-and-size panel is filled from
// the sample composition's size.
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
    // Only a path is built and no file is created; the load and save windows below show it without
    // opening it.
    return QDir(c.dm.DocumentsFolder).filePath(QStringLiteral("Shop window - spring offers.krvvx5"));
}

// The loading window as it stands in the middle of a read (it does not start one here).
std::unique_ptr<QWidget> MakeCompoLoad(TSmokeContext &c)
{
    auto load = std::make_unique<TfCompoLoad>(nullptr, false, SamplePath(c), nullptr);
    // A one-minute interval keeps the timer from firing during a short run, so the labels and bars
    // keep the values set below.
    load->Timer->setInterval(60000);
    // Reads spot 1, so the composition needs at least two spots; FillSampleData makes three.
    const TSpot &spot = c.dm.Composition.Spots[1];
    // Number is zero-based and the label shows it one-based, so the second spot reads as spot 2.
    load->lbSpot->setText(MsgFormat(MsgLoadingSpot, spot.Number + 1, spot.Name, spot.FrameCount()));
    // The spot bar stands at 2 of 3 and the frame bar at 3 of 5.
    load->pbSpots->setRange(0, 3);
    load->pbSpots->setValue(2);
    load->pbFrames->setRange(0, 5);
    load->pbFrames->setValue(3);
    return load;
}

std::unique_ptr<QWidget> MakeCompoSave(TSmokeContext &c)
{
    auto save = std::make_unique<TfCompoSave>(nullptr, SamplePath(c), nullptr);
    // The integer arithmetic puts the bar at three fifths of its range; a maximum of 100 gives 60.
    save->pbSave->setValue(save->pbSave->maximum() * 3 / 5);
    return save;
}

std::unique_ptr<QWidget> MakeSpotList(TSmokeContext &c, uint8_t mode)
{
    // The list gets a copy of the composition, so setting the mode here leaves the shared
    // composition's mode untouched.
    TComposition composition(c.dm.Composition);
    composition.Mode = mode;
    auto list = std::make_unique<TfSpotList>(nullptr, composition);
    list->setWindowState(Qt::WindowNoState); // a window of its own size in the run
    // The weekly list is 900 pixels wide, wider than the 420 of the other modes.
    list->resize(mode == cmWeekly ? 900 : 420, 520);
    return list;
}

std::unique_ptr<QWidget> MakeSpotEdit(TSmokeContext &c, uint8_t mode)
{
    auto edit = std::make_unique<TfSpotEdit>(nullptr, mode, 1, &c.dm.Document);
    c.dm.LanguageChanger.Apply(edit.get(), QStringLiteral("fSpotEdit"));
    return edit;
}

// The edit page's strip and spot list work on a copy of the sample composition whose first
// spot has two marked frames and a special frame.
TCompositionDocument &StripDocument(TSmokeContext &c)
{
    // These are statics because the strip keeps a reference to the document, so it must outlive
    // this factory. They are filled on the first call only, and later calls return the same
    // document with its marks.
    static TComposition composition;
    static TCompositionDocument document(composition);
    static bool made = false;
    if (!made) {
        made = true;
        // Copies the sample composition once, so the appended frame and the marks never reach the
        // main window's document.
        composition = c.dm.Composition;
        for (TSpot &spot : composition.Spots)
            spot.SetDisplaySize(composition.Size);
        std::vector<TFrm> special;
        // One frame as large as the display's pixel count, turned into a special frame before it
        // is appended.
        special.emplace_back(static_cast<int>(composition.Size.PixelCount()), 1000u);
        special.back().SetSpecial(true);
        // Appended to spot 0, after the frames that FillSampleData gave it.
        document.AppendFrames(0, special);
        // Marks frames 1 and 2 of spot 0 and leaves frame 0 unmarked.
        document.SetMarks(0, {false, true, true});
    }
    return document;
}

std::unique_ptr<QWidget> MakeFrameStrip(TSmokeContext &c)
{
    auto strip = std::make_unique<TfFrameStrip>(nullptr, StripDocument(c));
    // A fixed 900-pixel width, with the height the strip asks for.
    strip->resize(900, strip->sizeHint().height());
    strip->SetSpot(0);
    return strip;
}

std::unique_ptr<QWidget> MakeFrameDragPicture(TSmokeContext &c)
{
    const TComposition &composition = StripDocument(c).Composition();
    // A fixed seed of 3, so FrameDragPicture gets the same sequence of draws on every run.
    TRandomSource random(3);
    auto label = std::make_unique<QLabel>();
    // Draws frames 0, 1 and 2 of spot 0 at the composition's pixel size.
    label->setPixmap(QPixmap::fromImage(FrameDragPicture(composition.Spots[0], {0, 1, 2}, composition.Size.widthPx,
                                                         composition.Size.heightPx, random)));
    label->adjustSize();
    return label;
}

// The main window over the sample composition in a work mode (its start-up appends one empty
// spot, taken away again).
std::unique_ptr<QWidget> MakeMain(TSmokeContext &c, int mode)
{
    // Set before the window is constructed, so its start-up sees the parameters as known.
    c.dm.ParametersKnown = true;
    auto main = std::make_unique<TfMain>();
    // Removes the last spot, the one the start-up appended, then clears the change flags so the
    // removal does not leave the document marked as changed.
    c.dm.Document.DeleteSpot(c.dm.Document.SpotCount() - 1);
    c.dm.Document.ClearChangeFlags();
    main->SelectSpot(1);
    // The mode indexes this array: 0 edits, 1 previews and 2 sends.
    QAction *modes[] = {main->acEdit, main->acPreview, main->acSend};
    modes[mode]->trigger();
    return main;
}

// The main window in a work mode as a user meets it before adding a display: the sample
// displays are taken out of the list while the window lives and come back when it goes.
std::unique_ptr<QWidget> MakeMainWithoutDisplays(TSmokeContext &c, int mode)
{
    // A copy of the list taken before it is emptied, so the destroyed handler can put the same
    // displays back.
    const std::vector<TVX5Display> displays = c.dm.DisplayList.Displays();
    // Erases index 0 until the list is empty.
    while (!c.dm.DisplayList.Displays().empty())
        c.dm.DisplayList.Erase(0);
    std::unique_ptr<QWidget> window = MakeMain(c, mode);
    TDM *dm = &c.dm;
    // The handler outlives this function, so it captures the data module by pointer and the
    // displays by value. It appends them when the window is destroyed.
    QObject::connect(window.get(), &QObject::destroyed, [dm, displays] { dm->DisplayList.AppendAll(displays); });
    return window;
}

std::unique_ptr<QWidget> MakeStandaloneSending(TSmokeContext &)
{
    auto window = std::make_unique<TfStandaloneSending>();
    window->ApplyLanguage();
    // The generator's first text is set before the panel is bound to it, so the panel and the
    // regenerated frames show this text.
    DM->Generator.CreationHelper->Text1.Text = QStringLiteral("Fresh bread");
    window->TextPanel->SetOptions(&DM->Generator.CreationHelper->Text1);
    window->RefreshDisplays();
    window->RegenerateFrames();
    return window;
}

std::unique_ptr<QWidget> MakeAbout(TSmokeContext &)
{
    return std::make_unique<TFAbout>(nullptr, Msg(0), ApplicationTitle, ProgramVersion, Msg(1), QString());
}

// The main window's preview page: the player with its buttons, playing the first spot.
std::unique_ptr<QWidget> MakePreview(TSmokeContext &c)
{
    // The preview is resized to 729 x 568 and its player is made visible.
    auto preview = std::make_unique<TfPreview>(nullptr, false);
    preview->SetPlayerVisible(true);
    preview->resize(729, 568);
    // Bound once docked and shown, as the main window does.
    TfPreview *player = preview.get();
    // A zero-delay single shot runs on the first pass of the event loop, after the window is
    // shown. The preview is the context object, so the call is dropped if the preview is destroyed
    // first. The context is captured by reference and must still exist at that point.
    QTimer::singleShot(0, player, [player, &c] {
        player->SetSpot(c.dm.Document.Spot(0));
        player->Play();
    });
    return preview;
}

// Console lines of an upload to the first sample display, as the sender reports them.
void ShowUploadLines(TfSending &sending)
{
    const uint32_t address = 0x7F000001;
    const QString host = QStringLiteral("127.0.0.1");
    // Dispatch applies the events in this order: preparing, connecting, checking the device, the
    // spot count and one sent spot, then a closed connection and a retry.
    const TSenderEvent events[] = {
        {WM_SENDER_STATUS, ssPreparingComposition, ckInfo, {}, seNone},
        {WM_SENDER_CONNECTING, address, 2101, host, seNone},
        {WM_SENDER_STATUS, ssConnected, ckNormal, {}, seNone},
        {WM_SENDER_CHECKING_DEVICE, address, 2101, host, seNone},
        {WM_SENDER_DEVICE_REPLY, drOk, 0, {}, seNone},
        {WM_SENDER_PROGRESS_MAX, pgSpots, 3, {}, seNone},
        {WM_SENDER_SPOT_SENT, 0, 2, QStringLiteral("New"), seNone},
        {WM_SENDER_PROGRESS_STEP, pgSpots, 0, {}, seNone},
        {WM_SENDER_EXCEPTION, uint32_t(eSocketReason::ClosedByPeer), 0,
         QStringLiteral("The remote host closed the connection"), seNetwork},
        {WM_SENDER_RETRY, 1, 8, {}, seNone},
    };
    // Every event is applied synchronously, so the console already holds all lines when the window
    // is returned.
    for (const TSenderEvent &event : events)
        sending.Dispatch(event);
}

// The main window's sending page: the sample displays and an upload under way.
std::unique_ptr<QWidget> MakeSendingPage(TSmokeContext &)
{
    // Built for a composition upload, with no parent and no second argument.
    auto sending = std::make_unique<TfSending>(nullptr, nullptr, cmdComposition);
    sending->resize(720, 460);
    ShowUploadLines(*sending);
    return sending;
}

// A single command that failed: its panel with the bars and Close.
std::unique_ptr<QWidget> MakeSendingCommand(TSmokeContext &)
{
    // Built for a single info command, with its target set before any event arrives.
    auto sending = std::make_unique<TfSending>(nullptr, nullptr, cmdInfo);
    sending->SetTarget(QStringLiteral("127.0.0.1"), 2101);
    const uint32_t address = 0x7F000001;
    // Ends with an unsupported device, the panel shown and a disconnect, so the window shows the
    // failed command's end state.
    const TSenderEvent events[] = {
        {WM_SENDER_CONNECTING, address, 2101, QStringLiteral("127.0.0.1"), seNone},
        {WM_SENDER_STATUS, ssConnected, ckNormal, {}, seNone},
        {WM_SENDER_CHECKING_DEVICE, address, 2101, QStringLiteral("127.0.0.1"), seNone},
        {WM_SENDER_STATUS, ssUnsupportedDevice, ckNormal, {}, seNone},
        {WM_SENDER_SHOW_PANEL, 1, 0, {}, seNone},
        {WM_SENDER_STATUS, ssDisconnecting, ckNormal, {}, seNone},
        {WM_SENDER_STATUS, ssDisconnected, ckNormal, {}, seNone},
    };
    for (const TSenderEvent &event : events)
        sending->Dispatch(event);
    return sending;
}

// The display information dialog with a host name: Validate's balloon under the address.
std::unique_ptr<QWidget> MakeDisplayInfoDialog(TSmokeContext &)
{
    // A host name rather than a numeric address goes into the IP field; Validate then runs on the
    // first event loop pass, after the dialog is shown, so its balloon appears on the visible
    // dialog.
    auto info = std::make_unique<TfDisplayInfo>(nullptr, true);
    info->edDisplayName->setText(QStringLiteral("Entrance"));
    info->edIP->setText(QStringLiteral("entrance.example"));
    TfDisplayInfo *dialog = info.get();
    QTimer::singleShot(0, dialog, [dialog] { dialog->Validate(); });
    return info;
}

// The same as the wizard's borderless first page.
std::unique_ptr<QWidget> MakeDisplayInfoPage(TSmokeContext &)
{
    // Built with false, with a name and a loopback address typed in.
    auto info = std::make_unique<TfDisplayInfo>(nullptr, false);
    info->edDisplayName->setText(QStringLiteral("Pharmacy cross"));
    info->edIP->setText(QStringLiteral("127.0.0.2"));
    return info;
}

// ---- the display list and its windows ----------------------------------------------------

// Discovery after a search: a controller with a composition, one without, one without a
// configuration (no search runs).
std::unique_ptr<QWidget> MakeDiscovery(TSmokeContext &c)
{
    // The finder is built with false and receives its three rows directly through AddRow.
    auto finder = std::make_unique<TfAutoFillDisplays>(nullptr, false);
    const eDiscoveryState states[] = {dsOk, dsNoComposition, dsNoConfiguration};
    for (size_t i = 0; i < 3; ++i) {
        TLV_TVX5Display_Placeholder found;
        // A row copies a sample display only when its state has a configuration and that display
        // exists; otherwise it keeps a default display.
        if (states[i] != dsNoConfiguration && i < c.dm.Displays.size())
            found.Display = c.dm.Displays[i]; // as its configuration record describes it
        found.Display.Name = Msg(167);
        found.Display.IP = QStringLiteral("192.168.0.%1").arg(21 + i);
        found.Display.Port = 2101;
        found.Status = states[i];
        finder->AddRow(found, QStringLiteral("2101"));
    }
    return finder;
}

// The export checklist over the sample displays, the second one renamed.
std::unique_ptr<QWidget> MakeExportChecklist(TSmokeContext &c)
{
    // A static vector, because the checklist is given a pointer to it. Each call reassigns it with
    // a fresh copy of the sample displays.
    static std::vector<TVX5Display> work;
    work = c.dm.Displays;
    return std::make_unique<TfExpImpDisplays>(nullptr, TfExpImpDisplays::ModeExport, &work);
}

// The memory estimate of the sample composition on the smallest card, the first display
// chosen.
std::unique_ptr<QWidget> MakeEstimate(TSmokeContext &)
{
    auto estimate = std::make_unique<TfEstMemAmount>();
    // Selects the first display in the list before Estimate runs with 1.
    estimate->lvDisplays->setCurrentItem(estimate->lvDisplays->topLevelItem(0));
    estimate->Estimate(1);
    return estimate;
}

// ---- the explorers and the extractor -----------------------------------------------------

// Runs the event loop until the condition holds or two seconds have passed.
template <typename Condition>
void WaitFor(Condition condition)
{
    // The deadline is two seconds. Events are processed in slices of up to 20 ms, and a timeout
    // returns quietly, so callers go on with whatever state the window has reached.
    QDeadlineTimer deadline(2000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// A Flash banner of `frames` frames at 25 per second: a yellow disc and a red square
// crossing a 320 x 160 stage over a blue gradient. Without the tests' Flash writer, an
// empty stage of that many frames.
QByteArray SampleFlashMovie(int frames)
{
#ifdef VX5_SMOKE_SWF
    using namespace swftest;
    // Flash coordinates are in twentieths of a pixel, so the 320 x 160 pixel stage is 6400 x 3200
    // units.
    const int w = 320 * 20, h = 160 * 20;
    QList<QByteArray> tags{Background(QColor(20, 20, 60))};
    // A Flash gradient spans 32768 units, so this scale and the centre (w/2, h/2) stretch it over
    // the whole stage. The background shape is defined with id 1.
    tags << TShape(3, {GradientFill(0x10, TMatrix::Scale(w / 32768.0, h / 32768.0, w / 2, h / 2),
                                    {{0, QColor(20, 40, 140)}, {255, QColor(120, 40, 150)}}, 3)})
                .Style(0, 1, 0)
                .Box(0, 0, w, h)
                .Define(1);
    // A disc of radius 30 pixels round (0, 0) from eight curves.
    TShape disc(3, {SolidFill(QColor(250, 220, 60), 3)});
    // A radius of 600 units is 30 pixels.
    const double r = 600, pi = 3.14159265358979;
    disc.Style(0, 1, 0).MoveTo(int(r), 0);
    for (int k = 1; k <= 8; ++k) {
        // Each of the eight quadratic curves covers 45 degrees. The control point sits on the
        // middle angle at r / cos(pi/8), where the tangents at both ends of the arc meet.
        const double mid = (k - 0.5) * pi / 4, end = k * pi / 4, c = r / std::cos(pi / 8);
        disc.CurveTo(int(c * std::cos(mid)), int(c * std::sin(mid)), int(r * std::cos(end)), int(r * std::sin(end)));
    }
    // The square runs from -400 to 400 units, 40 pixels centred on its origin.
    tags << disc.Define(2) << SquareShape(3, -400, -400, 800, QColor(230, 50, 40));
    // The background is placed once, with id 1, and stays for every frame.
    tags << PlaceObject2(TPlace(1).Id(1));
    for (int i = 0; i < frames; ++i) {
        // The motion repeats every 50 frames. The disc moves right 90 units per frame and bobs
        // through one full sine period; at step 0 it is at (1000, 1400), that is (50, 70) pixels.
        // The square moves left 80 units per frame from w - 1000.
        const int step = i % 50;
        TPlace sun(2), square(3);
        sun.At(1000 + step * 90, 1400 + int(600 * std::sin(step * pi / 25)));
        square.At(w - 1000 - step * 80, 2200);
        // The first frame places both shapes by their ids, 2 and 3; every later frame only moves
        // the objects already placed.
        if (i == 0) {
            sun.Id(2);
            square.Id(3);
        } else {
            sun.Move();
            square.Move();
        }
        tags << PlaceObject2(sun) << PlaceObject2(square) << ShowFrame();
    }
    return File(tags, TFileOptions().Size(320, 160).Rate(25));
#else
    QByteArray bytes("FWS\x06\0\0\0\0\0\0\x19", 11);
    // The frame count follows as two bytes, low byte first, so 10000 frames become 0x10 then 0x27.
    // Counts above 65535 do not fit.
    bytes.append(char(frames & 0xFF)).append(char(frames >> 8));
    // The background colour twice (the header needs more than 22 bytes), ShowFrame, End.
    bytes.append(QByteArray("\x43\x02\x14\x14\x3c\x43\x02\x14\x14\x3c\x40\0\0\0", 14));
    // After the tag bytes are appended, the total size is written into bytes 4 to 7, lowest byte
    // first.
    const int length = int(bytes.size());
    for (int k = 0; k < 4; ++k)
        bytes[4 + k] = char((length >> (8 * k)) & 0xFF);
    return bytes;
#endif
}

// A folder of sample content for the explorers: a subfolder, a picture, a Flash movie, a
// video (when the test fixtures are built in) and a text file the explorers leave out.
struct TSampleFolder
{
    // The temporary folder and its files are removed when this object is destroyed; the only
    // instance is the static in Samples.
    QTemporaryDir dir;
    QString picture;
    QString flash;
    QString longFlash;
    QString movie;
    // movie and longMovie stay empty unless the movie fixtures are built in; MakeMovieExplorer
    // checks this.
    QString longMovie;

    TSampleFolder()
    {
        QDir(dir.path()).mkdir(QStringLiteral("Archive"));
        QImage image(640, 360, QImage::Format_RGB32);
        QPainter p(&image);
        QLinearGradient sky(0, 0, 0, 360);
        sky.setColorAt(0, QColor(40, 90, 170));
        sky.setColorAt(1, QColor(250, 200, 120));
        p.fillRect(image.rect(), sky);
        p.setBrush(QColor(250, 230, 90));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPoint(470, 120), 60, 60);
        p.setBrush(QColor(40, 110, 60));
        p.drawPolygon(QPolygon({QPoint(0, 360), QPoint(180, 170), QPoint(330, 300), QPoint(470, 210), QPoint(640, 360)}));
        p.end();
        picture = dir.filePath(QStringLiteral("Sunset.png"));
        image.save(picture);
        flash = dir.filePath(QStringLiteral("Banner.swf"));
        QFile swf(flash);
        // When a file cannot be opened, nothing is written, but its path stays set, so the
        // explorer factories still look for it.
        if (swf.open(QIODevice::WriteOnly))
            swf.write(SampleFlashMovie(50));
        // Long enough that the extraction still runs when the window is photographed.
        longFlash = dir.filePath(QStringLiteral("Long banner.swf"));
        QFile longSwf(longFlash);
        if (longSwf.open(QIODevice::WriteOnly))
            longSwf.write(SampleFlashMovie(10000));
        QFile text(dir.filePath(QStringLiteral("Notes.txt")));
        if (text.open(QIODevice::WriteOnly))
            text.write("notes");
#ifdef VX5_SMOKE_MOVIES
        // The opening clip is 250 frames of 192 x 128, and the long clip 10000 frames of 64 x 48.
        vx5test::QuietVideoLog();
        vx5test::TMovieShape clip;
        clip.width = 192;
        clip.height = 128;
        clip.frames = 250;
        movie = dir.filePath(QStringLiteral("Opening.avi"));
        vx5test::WriteMovieFile(movie, clip);
        // Long enough that the extraction still runs when the window is photographed.
        vx5test::TMovieShape long_;
        long_.width = 64;
        long_.height = 48;
        long_.frames = 10000;
        longMovie = dir.filePath(QStringLiteral("Long.avi"));
        vx5test::WriteMovieFile(longMovie, long_);
#endif
    }
};

TSampleFolder &Samples()
{
    // The folder is built on the first call, so the first factory that needs a sample pays for
    // writing every file.
    static TSampleFolder samples;
    return samples;
}

// Opens the folder in the explorer and selects the file once the list holds it.
void ChooseInExplorer(TfSimpleExplorer &explorer, const QString &file)
{
    explorer.SetFolder(QFileInfo(file).absolutePath());
    // The list fills after SetFolder returns, so the event loop is pumped until the file's index
    // is valid or the two seconds have passed.
    WaitFor([&] { return explorer.ListIndexOf(file).isValid(); });
    explorer.LV->SetCurrent(explorer.ListIndexOf(file));
}

std::unique_ptr<QWidget> MakeImageExplorer(TSmokeContext &)
{
    auto explorer = std::make_unique<TfImageExplorer>();
    explorer->resize(1000, 420);
    explorer->BindLevelColors();
    explorer->ShowTabs(true);
    TfImageExplorer *e = explorer.get();
    ChooseInExplorer(*e, Samples().picture);
    // Waits until the explorer has taken the selection into SelectedFile, so the window shows the
    // chosen picture.
    WaitFor([e] { return !e->SelectedFile.isEmpty(); });
    return explorer;
}

std::unique_ptr<QWidget> MakeSwfExplorer(TSmokeContext &)
{
    auto explorer = std::make_unique<TfSWFExplorer>();
    explorer->resize(1000, 420);
    explorer->BindLevelColors();
    explorer->ShowTabs(true);
    ChooseInExplorer(*explorer, Samples().flash);
    explorer->acVReport->trigger();
    // The movie plays once the window shows; its first frame is drawn by then.
    TfSWFExplorer *e = explorer.get();
    // Returns once the Flash view has drawn a picture, or after two seconds.
    WaitFor([e] { return !e->SWF->Picture().isNull(); });
    return explorer;
}

std::unique_ptr<QWidget> MakeMovieExplorer(TSmokeContext &)
{
    auto explorer = std::make_unique<TfMovieExplorer>();
    explorer->resize(1000, 420);
    explorer->ShowTabs(true);
    explorer->acVList->trigger();
    // Without the movie fixtures, the explorer is shown with nothing selected.
    if (!Samples().movie.isEmpty()) {
        TfMovieExplorer *e = explorer.get();
        ChooseInExplorer(*e, Samples().movie);
        // Waits until the preview reports that it is playing.
        WaitFor([e] { return e->PreviewPlaying(); });
    }
    return explorer;
}

std::unique_ptr<QWidget> MakeMovieExtractor(TSmokeContext &c)
{
    // Chooses preset 0 of the movie entry and points the first image at the long clip. The
    // generator's frames are cleared before the extractor is built.
    c.dm.Generator.ChoosePreset(c.dm.Generator.EntryOf(eefPicturesFromMovie), 0);
    c.dm.Generator.CreationHelper->Image1.Path = Samples().longMovie;
    c.dm.Generator.Frames.clear();
    auto extractor = std::make_unique<TfMovieContentExtractor>(nullptr, true);
    // The extraction is under way when the window shows.
    extractor->Timer->setInterval(0);
    return extractor;
}

std::unique_ptr<QWidget> MakeSwfExtractor(TSmokeContext &c)
{
    c.dm.Generator.ChoosePreset(c.dm.Generator.EntryOf(eefPicturesFromFlash), 0);
    c.dm.Generator.CreationHelper->Image1.Path = Samples().longFlash;
    // The fill colour is set from LevelColors[0], along with the long Flash file.
    c.dm.Generator.CreationHelper->Image1.FillColor = LevelColors[0];
    c.dm.Generator.Frames.clear();
    auto extractor = std::make_unique<TfSWFContentExtractor>();
    // The extraction is under way when the window shows.
    extractor->Timer->setInterval(0);
    return extractor;
}

// The remote keypad's own data module (its settings file in the run's folders).
switcher::TDM &KeypadData()
{
    // One keypad data module serves every keypad and keypad settings window. Texts chosen by a
    // settings factory therefore stay in it for any keypad window made afterwards.
    static switcher::TDM dm;
    return dm;
}

std::unique_ptr<QWidget> MakeKeypad(QLocale::Language language, bool collapsed)
{
    auto keypad = std::make_unique<switcher::TfMain>(KeypadData(), switcher::TSwitchTimings{}, QLocale(language));
    keypad->ShowResult(switcher::TSwitchResult::Code(204));
    if (collapsed) {
        // The collapse animation is stepped synchronously until it ends, so the window is already
        // collapsed when returned.
        keypad->acUpdown->trigger();
        while (keypad->IsAnimating())
            keypad->AnimationStep();
    }
    return keypad;
}

std::unique_ptr<QWidget> MakeKeypadSettings(bool polish)
{
    // Switches the shared module's texts before the settings window is built on it.
    if (polish)
        KeypadData().SetPolishTexts();
    else
        KeypadData().SetEnglishTexts();
    return std::make_unique<switcher::TfSettings>(KeypadData());
}

// A sample picture file for the windows that show one (written once per run).
QString SamplePicture()
{
    // The folder lives for the whole run; the picture is written only when it does not yet exist,
    // so later calls return the same file.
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
    // A picture is chosen with LevelColors[3] as the fill and fit to width.
    chooser->SetValues(LevelColors[3], idmFitWidth, SamplePicture());
    return chooser;
}

// A preset tile of Passing as the main page shows it, at rest or under the mouse.
std::unique_ptr<QWidget> MakeEffectTile(TSmokeContext &c, bool hover)
{
    const int entry = c.dm.Generator.EntryOf(eefMove);
    // at() fetches the entry found for eefMove, whose first preset captions the tile.
    const TEffect &effect = c.dm.Generator.Effects.at(static_cast<size_t>(entry));
    auto tile = std::make_unique<TfrmEffect>();
    tile->resize(150, tile->height());
    tile->SetTitle(Msg(effect.Caption));
    tile->SetDescription(Msg(effect.Presets.front().Caption));
    tile->LoadIcon(EffectIconPath(effect.Key, 0));
    // FitHeight runs after the title, description and icon are set, so the height fits them at the
    // 150-pixel width.
    tile->FitHeight();
    if (hover)
        tile->ShowHoverColors();
    return tile;
}

// The settings panel of the effect with the most settings, strip counts for the sample size.
std::unique_ptr<QWidget> MakeEffectSettings(TSmokeContext &c)
{
    TEffectGenerator &generator = c.dm.Generator;
    // Edits the generator's own effect in place, so the stripe choices set here stay for the rest
    // of the run.
    TEffect &effect = generator.Effects.at(static_cast<size_t>(generator.EntryOf(eefStripes2)));
    // The horizontal choices come from the composition width and the vertical ones from its
    // height.
    effect.Settings["StripesH"].Choices = StripeCountChoices(c.dm.Composition.Size.widthPx);
    effect.Settings["StripesV"].Choices = StripeCountChoices(c.dm.Composition.Size.heightPx);
    auto panel = std::make_unique<TfEffectSettings>();
    panel->resize(720, 190);
    panel->BuildForEffect(&effect);
    return panel;
}

// The text panel as the main window docks it, bound to the generator's first text.
std::unique_ptr<TfTextProperties> MakeTextProperties(TSmokeContext &c)
{
    auto panel = std::make_unique<TfTextProperties>();
    // Controls are initialised before the panel is bound to the generator's first text; the
    // two-line text is then typed over it.
    panel->InitControls();
    panel->SetOptions(&c.dm.Generator.CreationHelper->Text1);
    panel->mText->setPlainText(QStringLiteral("Welcome\nOpen 9-18"));
    panel->resize(1130, 190);
    return panel;
}

// The same with a picture background chosen, on its background page.
std::unique_ptr<QWidget> MakeTextPropertiesBackground(TSmokeContext &c)
{
    std::unique_ptr<TfTextProperties> panel = MakeTextProperties(c);
    c.dm.LanguageChanger.Apply(panel.get(), QStringLiteral("fTextProperties"));
    panel->TranslateImageChooser();
    // setChecked does not emit clicked, so the click handler is called directly to switch the
    // background to a picture.
    panel->rbPicture->setChecked(true);
    panel->rbGradientClick(panel->rbPicture);
    // A picture is chosen with LevelColors[2] as the fill, fit to height, before the background
    // page is brought forward.
    panel->ImageChooser->SetValues(LevelColors[2], idmFitHeight, SamplePicture());
    panel->pcTextAdvanced->setCurrentWidget(panel->tbImgBackground);
    return panel;
}

// ---- display windows ----

// A display as a user would have it half addressed: ports in bands, most addresses typed,
// a few cells still empty or incomplete.
TVX5Display SampleAddressedDisplay(int width, int height, uint8_t displayType, eBoardType moduleType, bool halves)
{
    TVX5Display d;
    d.Name = QStringLiteral("Entrance");
    d.IP = QStringLiteral("127.0.0.1");
    d.SetKind(width, height, displayType, moduleType, halves);
    for (size_t i = 0; i < d.boards.size(); ++i) {
        TBoard &b = d.boards[i];
        // In a cross, cut-out cells carry the address "0000" and keep it.
        if (b.address == QLatin1String("0000"))
            continue; // a cut-out of a cross
        // Index 5 and every 7th after it gets the incomplete "12", and index 9 and every 11th
        // after it gets an empty address; the modulo-7 test wins when both hold. All other boards
        // get 0x1A00 plus the index as four uppercase hex digits, for example board 3 gets "1A03".
        b.address = i % 7 == 5 ? QStringLiteral("12") : (i % 11 == 9 ? QString() : QStringLiteral("%1").arg(0x1A00 + i, 4, 16, QLatin1Char('0')).toUpper());
    }
    return d;
}

std::unique_ptr<QWidget> MakeAddressing(bool dialogMode, const TVX5Display &display)
{
    auto form = std::make_unique<TfDisplayAdresses>(nullptr, dialogMode);
    form->SetDisplay(display);
    // The grid selects a block of cells before the form is sized to 720 x 420.
    form->Grid().Select({2, 1, 3, 2});
    form->resize(720, 420);
    return form;
}

// The wizard on a new display, moved on to a page: the basic data and the kind are kept,
// the boards fully addressed (so the addressing page lets the wizard on).
std::unique_ptr<QWidget> MakeWizard(int page)
{
    // The static display is reset on every call, so edits from an earlier wizard window never
    // carry over.
    static TVX5Display display;
    display = TVX5Display();
    display.Name = QStringLiteral("Pharmacy");
    display.IP = QStringLiteral("192.168.0.40");
    // A 4 x 2 single rectangle; the first board gets the address 2B00, the second 2B01, and so on,
    // every one complete.
    display.SetKind(4, 2, dtRectSingle, eBoardType(0), false);
    for (size_t i = 0; i < display.boards.size(); ++i)
        display.boards[i].address = QStringLiteral("%1").arg(0x2B00 + i, 4, 16, QLatin1Char('0')).toUpper();
    auto wizard = std::make_unique<TfDisplaysCreator>(nullptr, display);
    // Next is triggered page times, so page 0 leaves the wizard on its first page.
    for (int p = 0; p < page; ++p)
        wizard->acNext->trigger();
    wizard->resize(760, 540);
    return wizard;
}

// The display the brightness windows edit: a working week of levels with automatic nights.
TVX5Display &BrightnessSample()
{
    // The lambda runs only on the first call; both brightness factories then edit the same
    // display.
    static TVX5Display display = [] {
        TVX5Display d;
        d.BrightnessForAllDays = false;
        for (int day = 0; day < ScheduleDays; ++day)
            for (int h = 0; h < ScheduleHours; ++h) {
                // Hours 0-5 and 22-23 are automatic, 6-8 and 18-21 level 2, and 9-17 level 4.
                uint8_t v = h < 6 || h >= 22 ? BrightnessAutomatic : static_cast<uint8_t>(h < 9 || h >= 18 ? 2 : 4);
                // From day index 5 on, the level-4 hours drop to 3.
                if (day >= 5 && v == 4)
                    v = 3;
                // Indexed day-major: day 1, hour 3 is entry ScheduleHours + 3.
                d.schedule[size_t(day * ScheduleHours + h)] = v;
            }
        return d;
    }();
    return display;
}

std::unique_ptr<QWidget> MakeBrightness(bool dialogMode)
{
    auto form = std::make_unique<TfDisplayBrightness>(nullptr, dialogMode);
    // The form gets a pointer to the static display, which outlives the form. The schedule is
    // loaded only after the display is set.
    form->SetDisplay(&BrightnessSample());
    form->LoadSchedule();
    form->resize(720, 460);
    return form;
}

// The text dialogs with text and a generated spot, playing.
std::unique_ptr<QWidget> MakeSimpleTextProperties(TSmokeContext &)
{
    auto panel = std::make_unique<TfSimpleTextProperties>();
    panel->SetTitle(Msg(282));
    panel->edText->setText(QStringLiteral("Welcome to the show"));
    panel->cbColorScheme->setCurrentIndex(2);
    panel->acAlignCenter->trigger();
    // The panel is resized to 640 pixels wide at the height its size hint asks for.
    panel->resize(640, panel->sizeHint().height());
    return panel;
}

std::unique_ptr<QWidget> MakeTwoLines(TSmokeContext &)
{
    auto dialog = std::make_unique<TfTwoLines>();
    dialog->FirstLine->edText->setText(QStringLiteral("Opening hours"));
    dialog->SecondLine->edText->setText(QStringLiteral("Mon-Fri 8:00-18:00, Sat 9:00-13:00"));
    dialog->SecondLine->cbColorScheme->setCurrentIndex(3);
    // The bottom line's motion is chosen, the select handler is run and frames are generated, all
    // before the dialog is shown.
    dialog->cbMSBottomLine->setCurrentIndex(tlmContinuousFromRight);
    dialog->cbMSTopLineSelect();
    dialog->acGenerateExecute();
    return dialog;
}

std::unique_ptr<QWidget> MakeManyLines(TSmokeContext &)
{
    auto dialog = std::make_unique<TfManyLines>();
    dialog->edText->setText(QStringLiteral("Today"));
    // Text set from code calls no handler, so each change handler and action runs directly, in the
    // order a user would cause them.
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
    // Index 1 of the count type, a 30-second value and index 1 of the direction are set before
    // generating.
    dialog->cbCountType->setCurrentIndex(1);
    dialog->edValue->setText(QStringLiteral("00:00:30"));
    dialog->cbCountUpDown->setCurrentIndex(1);
    dialog->acGenerateExecute();
    return dialog;
}

// The simple special-frame dialog of a time element on the sample composition.
std::unique_ptr<QWidget> MakeSpecialFrameSimple(TSmokeContext &c)
{
    TSpecialFrame frame;
    frame.SetType(sekTime);
    const TSizeHelper &size = c.dm.Composition.Size;
    // Height comes before width in this constructor.
    return std::make_unique<TfSpecialFrameSimple>(nullptr, size.heightPx, size.widthPx, frame);
}

// The special-frame editor on a frame of the sample composition holding a time, a date and a
// clock, and two text labels on a gradient.
std::unique_ptr<QWidget> MakeSpecialFrameAdvanced(TSmokeContext &c)
{
    const TSizeHelper &size = c.dm.Composition.Size;
    // The frame is static because the editor is given its address. It is reassigned on every call
    // with a frame of the sample's pixel count and MinFrameTime.
    static TFrm frame(0, 0);
    frame = TFrm(size.widthPx * size.heightPx, MinFrameTime);
    frame.SetSpecial(true);
    // SpecialFrame is dereferenced only after SetSpecial(true).
    TSpecialFrame &special = *frame.SpecialFrame;
    auto time = std::make_shared<TSpecialFrameTimeContainer>();
    time->size = 3;
    time->x = 2;
    time->y = 2;
    auto date = std::make_shared<TSpecialFrameDateContainer>();
    date->size = 2;
    date->colour = 11;
    date->x = 2;
    date->y = 20;
    auto clock = std::make_shared<TSpecialFrameClockContainer>();
    clock->SetSize(1);
    // 26 pixels in from the right edge, so on a 128-pixel-wide display the clock starts at x 102.
    clock->x = static_cast<int16_t>(size.widthPx - 26);
    clock->y = 4;
    // The time, date and clock fill container slots 0 to 2.
    special.containers[0] = time;
    special.containers[1] = date;
    special.containers[2] = clock;
    special.backgroundOptions.Kind = bkGradient;
    special.backgroundOptions.Color1 = LevelColors[0];
    special.backgroundOptions.Color2 = LevelColors[6];
    TTextLabelContainer first;
    first.text = QStringLiteral("KRV");
    first.position = QPoint(62, 2);
    first.font.name = QStringLiteral("Verdana");
    first.font.size = 10;
    first.font.style = 1;
    first.font.color = LevelColors[15];
    // The second label copies the first, then changes its text, position, size, style and colour.
    TTextLabelContainer second = first;
    second.text = QStringLiteral("Open");
    second.position = QPoint(62, 18);
    second.font.size = 7;
    second.font.style = 0;
    second.font.color = LevelColors[9];
    special.labels = {first, second};
    auto editor = std::make_unique<TfSpecialFrameAdvanced>(nullptr, true, size.heightPx, size.widthPx, &frame);
    editor->chbShowGuides->setChecked(true);
    // setChecked does not emit clicked, so the click handler is called directly to show the
    // guides.
    editor->chbShowGuidesClick();
    return editor;
}

// The main window's editor page: Passing with a text typed and its first preset generated
// and playing.
std::unique_ptr<QWidget> MakeEditorPage(TSmokeContext &c)
{
    std::unique_ptr<QWidget> window = MakeMain(c, 0);
    auto &main = static_cast<TfMain &>(*window);
    TEffectArea *area = nullptr;
    // The last effect area among the main window's areas is used.
    for (const auto &a : main.Areas())
        if (auto *found = dynamic_cast<TEffectArea *>(a.get()))
            area = found;
    // Without an effect area, the window is returned as it stands.
    if (!area)
        return window;
    TEditorPage &page = area->EditorPage();
    page.OnEffectTileClick(c.dm.Generator.EntryOf(eefMove) + 1, 0);
    page.TextPanel1->mText->setPlainText(QStringLiteral("VX5 on the display"));
    page.RegenerateFrames(c.dm.Generator.EntryOf(eefMove), 0);
    // Up to ten seconds are allowed for generation, with events processed in 50 ms slices.
    QDeadlineTimer deadline(10000);
    while (page.IsGenerating() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return window;
}

} // namespace

const std::vector<TSmokeWindow> &SmokeWindows()
{
    // Built once, on the first call; each entry holds a name, a language section (empty for none)
    // and a factory taking the shared context.
    static const std::vector<TSmokeWindow> windows = {
        {QStringLiteral("fQuestion"), QStringLiteral("fQuestion"), MakeQuestion},
        {QStringLiteral("fHelp"), QStringLiteral("fHelp"), MakeHelp},
        {QStringLiteral("FAbout"), QString(), MakeAbout},
        {QStringLiteral("fImageChooser"), QStringLiteral("fImageChooser"),
         [](TSmokeContext &) { return std::make_unique<TfImageChooser>(); }},
        {QStringLiteral("fImageChooser_picture"), QString(), MakeImageChooserWithPicture},
        {QStringLiteral("frmEffect"), QString(), [](TSmokeContext &c) { return MakeEffectTile(c, false); }},
        {QStringLiteral("fEffectSettings"), QStringLiteral("fEffectSettings"), MakeEffectSettings},
        {QStringLiteral("fTextProperties"), QStringLiteral("fTextProperties"),
         [](TSmokeContext &c) -> std::unique_ptr<QWidget> { return MakeTextProperties(c); }},
        {QStringLiteral("fTextProperties_background"), QString(), MakeTextPropertiesBackground},
        {QStringLiteral("fTextProperties_position"), QString(), [](TSmokeContext &c) -> std::unique_ptr<QWidget> {
             std::unique_ptr<TfTextProperties> panel = MakeTextProperties(c);
             // Same as the plain text panel, but with the language applied and the text-position
             // tab brought forward.
             c.dm.LanguageChanger.Apply(panel.get(), QStringLiteral("fTextProperties"));
             panel->pcTextAdvanced->setCurrentWidget(panel->tbTextPosition);
             return panel;
         }},
        {QStringLiteral("fCommonTextOnTwoImageSelector"), QStringLiteral("fCommonTextOnTwoImageSelector"),
         [](TSmokeContext &) { return std::make_unique<TfCommonTextOnTwoImageSelector>(); }},
        {QStringLiteral("TfCommonEffectOnBgrFrg"), QStringLiteral("TfCommonEffectOnBgrFrg"),
         [](TSmokeContext &) { return std::make_unique<TfCommonEffectOnBgrFrg>(); }},
        {QStringLiteral("TfCommonMoveMethod"), QStringLiteral("TfCommonMoveMethod"),
         [](TSmokeContext &) { return std::make_unique<TfCommonMoveMethod>(); }},
        {QStringLiteral("frmEffect_hover"), QString(), [](TSmokeContext &c) { return MakeEffectTile(c, true); }},
        {QStringLiteral("fDisplaysKindAndSize"), QStringLiteral("fDisplaysKindAndSize"), MakeKindAndSize},
        {QStringLiteral("fPreview"), QStringLiteral("fPreview"), MakePreview},
        {QStringLiteral("fSending"), QStringLiteral("fSending"), MakeSendingPage},
        {QStringLiteral("fSending_command"), QStringLiteral("fSending"), MakeSendingCommand},
        {QStringLiteral("fDisplayInfo"), QStringLiteral("fDisplayInfo"), MakeDisplayInfoDialog},
        {QStringLiteral("fDisplayInfo_page"), QStringLiteral("fDisplayInfo"), MakeDisplayInfoPage},
        {QStringLiteral("fSimpleTextProperties"), QStringLiteral("fSimpleTextProperties"), MakeSimpleTextProperties},
        {QStringLiteral("fTwoLines"), QStringLiteral("fTwoLines"), MakeTwoLines},
        {QStringLiteral("fManyLines"), QStringLiteral("fManyLines"), MakeManyLines},
        {QStringLiteral("fCounting"), QStringLiteral("fCounting"), MakeCounting},
        {QStringLiteral("fImageExplorer"), QStringLiteral("fImageExplorer"), MakeImageExplorer},
        {QStringLiteral("fSWFExplorer"), QStringLiteral("fSWFExplorer"), MakeSwfExplorer},
        {QStringLiteral("fMovieExplorer"), QStringLiteral("fMovieExplorer"), MakeMovieExplorer},
        {QStringLiteral("fSimpleContentExtractor"), QStringLiteral("fSimpleContentExtractor"), MakeMovieExtractor},
        // The main window's editor page (its tiles are on the edit page of fMain).
        {QStringLiteral("fMain_editor"), QStringLiteral("fMain"), MakeEditorPage},
        {QStringLiteral("fMain"), QStringLiteral("fMain"), [](TSmokeContext &c) { return MakeMain(c, 0); }},
        {QStringLiteral("fMain_preview"), QStringLiteral("fMain"), [](TSmokeContext &c) { return MakeMain(c, 1); }},
        {QStringLiteral("fMain_send"), QStringLiteral("fMain"), [](TSmokeContext &c) { return MakeMain(c, 2); }},
        {QStringLiteral("fMain_nodisplays"), QStringLiteral("fMain"),
         [](TSmokeContext &c) { return MakeMainWithoutDisplays(c, 0); }},
        {QStringLiteral("fMain_preview_nodisplays"), QStringLiteral("fMain"),
         [](TSmokeContext &c) { return MakeMainWithoutDisplays(c, 1); }},
        {QStringLiteral("fMain_send_nodisplays"), QStringLiteral("fMain"),
         [](TSmokeContext &c) { return MakeMainWithoutDisplays(c, 2); }},
        // The spot rows of the weekly mode (weekday and time under the name).
        {QStringLiteral("fMain_weekly"), QStringLiteral("fMain"),
         [](TSmokeContext &c) {
             std::unique_ptr<QWidget> window = MakeMain(c, 0);
             // Switches the main window to weekly mode after MakeMain has set up the edit page.
             static_cast<TfMain &>(*window).acModeWeek->trigger();
             return window;
         }},
        {QStringLiteral("fStandaloneSending"), QStringLiteral("fStandaloneSending"), MakeStandaloneSending},
        {QStringLiteral("fSimpleContentExtractor_flash"), QStringLiteral("fSimpleContentExtractor"), MakeSwfExtractor},
        // The simple dialog keeps the caption of its element kind.
        {QStringLiteral("fSpecialFrameSimple"), QStringLiteral("fSpecialFrameSimple"), MakeSpecialFrameSimple},
        {QStringLiteral("fSpecialFrameAdvanced"), QStringLiteral("fSpecialFrameAdvanced"), MakeSpecialFrameAdvanced},
        {QStringLiteral("fCompoSetting"), QStringLiteral("fCompoSetting"), MakeCompoSetting},
        {QStringLiteral("fCompoLoad"), QStringLiteral("fCompoLoad"), MakeCompoLoad},
        {QStringLiteral("fCompoSave"), QStringLiteral("fCompoSave"), MakeCompoSave},
        {QStringLiteral("fSpotList"), QStringLiteral("fSpotList"), [](TSmokeContext &c) { return MakeSpotList(c, cmAutomatic); }},
        {QStringLiteral("fSpotList_weekly"), QStringLiteral("fSpotList"), [](TSmokeContext &c) { return MakeSpotList(c, cmWeekly); }},
        {QStringLiteral("fSpotEdit"), QStringLiteral("fSpotEdit"), [](TSmokeContext &c) { return MakeSpotEdit(c, cmAutomatic); }},
        {QStringLiteral("fSpotEdit_weekly"), QStringLiteral("fSpotEdit"), [](TSmokeContext &c) { return MakeSpotEdit(c, cmWeekly); }},
        {QStringLiteral("fFrameTime"), QStringLiteral("fFrameTime"), [](TSmokeContext &) { return std::make_unique<TfFrameTime>(nullptr, 1500, true); }},
        {QStringLiteral("fSimpleContentExtractor_flash"), QStringLiteral("fSimpleContentExtractor"), MakeSwfExtractor},
        {QStringLiteral("fFrameStrip"), QStringLiteral("fFrameStrip"), MakeFrameStrip},
        {QStringLiteral("fFrameStrip_dragpicture"), QString(), MakeFrameDragPicture},
        // The remote keypad (texts of its own, no language section).
        {QStringLiteral("switcher_fMain_EN"), QString(), [](TSmokeContext &) { return MakeKeypad(QLocale::English, false); }},
        {QStringLiteral("switcher_fMain_PL"), QString(), [](TSmokeContext &) { return MakeKeypad(QLocale::Polish, false); }},
        {QStringLiteral("switcher_fMain_PL_collapsed"), QString(),
         [](TSmokeContext &) { return MakeKeypad(QLocale::Polish, true); }},
        {QStringLiteral("switcher_fSettings_EN"), QString(), [](TSmokeContext &) { return MakeKeypadSettings(false); }},
        {QStringLiteral("switcher_fSettings_PL"), QString(), [](TSmokeContext &) { return MakeKeypadSettings(true); }},
        // Display windows.
        {QStringLiteral("fSetDateTime"), QStringLiteral("fSetDateTime"),
         [](TSmokeContext &) { return std::make_unique<TfSetDateTime>(); }},
        {QStringLiteral("fDisplayAdresses"), QStringLiteral("fDisplayAdresses"),
         [](TSmokeContext &) { return MakeAddressing(true, SampleAddressedDisplay(8, 4, dtRectSingle, eBoardType(0), true)); }},
        {QStringLiteral("fDisplayAdresses_panel_double"), QStringLiteral("fDisplayAdresses"),
         [](TSmokeContext &) { return MakeAddressing(false, SampleAddressedDisplay(3, 2, dtRectDouble, eBoardType(2), false)); }},
        {QStringLiteral("fDisplayAdresses_cross"), QStringLiteral("fDisplayAdresses"),
         [](TSmokeContext &) { return MakeAddressing(true, SampleAddressedDisplay(3, 3, dtCrossSingle, eBoardType(0), false)); }},
        {QStringLiteral("fNetSettings"), QStringLiteral("fNetSettings"),
         [](TSmokeContext &) {
             // The port and the IP address are passed as strings.
             return std::make_unique<TfNetSettings>(nullptr, QStringLiteral("2101"), QStringLiteral("192.168.0.11"));
         }},
        // The wizard's buttons take [fBaseCreator] in its constructor; the host gives the
        // caption of [fDisplaysCreator].
        {QStringLiteral("fDisplaysCreator"), QStringLiteral("fDisplaysCreator"), [](TSmokeContext &) { return MakeWizard(0); }},
        {QStringLiteral("fDisplaysCreator_size"), QStringLiteral("fDisplaysCreator"),
         [](TSmokeContext &) { return MakeWizard(1); }},
        {QStringLiteral("fDisplaysCreator_addressing"), QStringLiteral("fDisplaysCreator"),
         [](TSmokeContext &) { return MakeWizard(2); }},
        {QStringLiteral("fDisplaysCreator_brightness"), QStringLiteral("fBaseCreator"),
         [](TSmokeContext &) { return MakeWizard(3); }},
        {QStringLiteral("fDisplayBrightness"), QStringLiteral("fDisplayBrightness"),
         [](TSmokeContext &) { return MakeBrightness(true); }},
        {QStringLiteral("fDisplayBrightness_panel"), QStringLiteral("fDisplayBrightness"),
         [](TSmokeContext &) { return MakeBrightness(false); }},
        {QStringLiteral("fDisplayBrightnessSensor"), QStringLiteral("fDisplayBrightnessSensor"),
         [](TSmokeContext &) {
             // Four sensor levels and three thresholds, the same shapes as the record's sensor
             // fields.
             return std::make_unique<TfDisplayBrightnessSensor>(nullptr, std::array<uint8_t, 4>{1, 2, 3, 4},
                                                                std::array<uint8_t, 3>{20, 45, 80});
         }},
        {QStringLiteral("fDisplayList"), QStringLiteral("fDisplayList"),
         [](TSmokeContext &) { return std::make_unique<TfDisplayList>(); }},
        {QStringLiteral("fAutoFillDisplays"), QStringLiteral("fAutoFillDisplays"), MakeDiscovery},
        {QStringLiteral("fExpImpDisplays"), QStringLiteral("fExpImpDisplays"), MakeExportChecklist},
        {QStringLiteral("fEstMemAmount"), QStringLiteral("fEstMemAmount"), MakeEstimate},
        {QStringLiteral("fGetCardSize"), QStringLiteral("fGetCardSize"),
         [](TSmokeContext &) { return std::make_unique<TfGetCardSize>(); }},
    };
    return windows;
}

// Fills the data module with an 8 x 2 single-rectangle composition of three spots and two
// displays; every factory above reads this data.
void FillSampleData(TDM &dm)
{
    TSizeHelper size;
    size.Set(8, 2, dtRectSingle, eBoardType(0), false);
    dm.Document.ResetToSize(size, cmAutomatic);
    const int pixels = static_cast<int>(dm.Composition.Size.PixelCount());
    const int width = dm.Composition.Size.widthPx;
    for (int spot = 0; spot < 3; ++spot) {
        // ResetToSize leaves one spot, so only spots 1 and 2 are added.
        if (spot > 0)
            dm.Document.AddSpot();
        std::vector<TFrm> frames;
        // Spot n gets 4 + n frames, 4, 5 and 6 in total, and frame f's constructor takes 100 + 50
        // f, giving 100, 150, 200 and so on.
        for (int f = 0; f < 4 + spot; ++f) {
            TFrm frame(pixels, 100 + 50 * static_cast<uint32_t>(f));
            for (int i = 0; i < pixels; ++i) // diagonal bands of every level
                frame.Pixels[static_cast<size_t>(i)] = static_cast<TPixelLevel>(((i % width) + i / width + 4 * f) / 4 % 16);
            frames.push_back(std::move(frame));
        }
        dm.Document.AppendFrames(spot, frames);
    }
    // The sample counts as unchanged once the change flags are cleared.
    dm.Document.ClearChangeFlags();

    std::vector<TVX5Display> displays(2);
    displays[0].Name = QStringLiteral("Entrance");
    displays[0].IP = QStringLiteral("127.0.0.1");
    displays[0].SetKind(8, 2, dtRectSingle, eBoardType(0), false);
    displays[1].Name = QStringLiteral("Pharmacy cross");
    displays[1].IP = QStringLiteral("127.0.0.2");
    // The second display is a 3 x 3 double-sided cross, next to a first display that matches the
    // composition's size.
    displays[1].SetKind(3, 3, dtCrossDouble, eBoardType(0), false);
    dm.DisplayList.AppendAll(std::move(displays));
}
