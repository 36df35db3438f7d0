// The sending window: its message map (event -> console text, colour, picture; bars;
// panel), the display rows and the targets of Start, whole uploads to simulated controllers
// with the console in order, a composition edited after Start, Stop, and the single-command
// window that closes itself, keeps its failure panel, takes the thread's verdict, and closes
// during a stall.
#include "GuiFixture.h"

#include "devices/FailingSockets.h"
#include "devices/SenderFixture.h"
#include "devices/Usenderconsole.h"
#include "devices/windows/Fr_sending.h"
#include "model/Uhelpers.h"
#include "model/Utframestore.h"
#include "widgets/Uactionbutton.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLockFile>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace vx5test;

namespace {

class Sending : public TGuiFixture
{
protected:
    // Each sender made by Fast points at this clock, so the fixture must outlive every window it
    // gives settings to.
    TFastClock clock;

    // The short timeouts keep the failing cases fast. The stall tests pass a long read timeout, so
    // that only an active stop can end them quickly.
    TSenderSettings Fast(int readTimeoutMs = 3000)
    {
        TSenderSettings s;
        s.connectTimeoutMs = 2000;
        s.readTimeoutMs = readTimeoutMs;
        s.writeTimeoutMs = 3000;
        s.clock = &clock;
        return s;
    }

    static bool Start(TDeviceSimulator &sim, const TVX5Display &display)
    {
        TSimOptions options;
        options.udpPort = -1;
        // The simulator takes the display's shape, so it expects the same size and wiring the
        // upload is built for.
        options.display = SimDisplayOf(display);
        return sim.Start(options);
    }

    // A display of 2 x 1 modules (32 x 16 pixels) wired as a simulated controller expects it.
    static TVX5Display Display(const QString &name, uint16_t port, bool checked = true)
    {
        TVX5Display d = LoopbackDisplay(2, 1, port, name);
        d.Checked = checked;
        return d;
    }

    // Starts `sim` as the display "Front" and lists that display at the simulator's port.
    bool StartListed(TDeviceSimulator &sim, bool checked = true)
    {
        // The display is built with port 0 and gets the simulator's real TCP port once the
        // simulator has started.
        TVX5Display display = Display(QStringLiteral("Front"), 0, checked);
        if (!Start(sim, display))
            return false;
        display.Port = sim.TcpPort();
        Dm().DisplayList.Append(display);
        return true;
    }

    // The data module's composition: 32 x 16 pixels, spots of these frame counts.
    void FillComposition(const std::vector<int> &frameCounts)
    {
        TComposition made = MakeComposition(2, 1, frameCounts);
        ASSERT_TRUE(Dm().Document.Replace(std::move(made)));
    }

    static QStringList ConsoleTexts(const TfSending &w)
    {
        QStringList texts;
        for (int r = 0; r < w.lvConsole->topLevelItemCount(); ++r)
            texts << w.lvConsole->topLevelItem(r)->text(TfSending::TextColumn);
        return texts;
    }

    static bool WaitIdle(const TfSending &w, int ms = 20000)
    {
        // The window counts as idle once IsRunning is false. The wait gives up after ms and
        // returns false.
        return QTest::qWaitFor([&] { return !w.IsRunning(); }, ms);
    }

    static QImage ConsoleIcon(const TfSending &w, int row)
    {
        // Both icons are converted to ARGB32, so the comparison does not depend on the pixmap's
        // native format.
        return w.lvConsole->topLevelItem(row)->icon(TfSending::StampColumn).pixmap(16, 16).toImage().convertToFormat(
            QImage::Format_ARGB32);
    }
};

TEST_F(Sending, MessageMapTurnsEventsIntoConsoleLines)
{
    struct Case
    {
        // text empty means no console line. A missing colour means the list's default brush. image
        // is the index in il16x16Std. success is what Success() reports after the one event.
        const char *what;
        uint8_t command;
        TSenderEvent event;
        QString text; // "" no line
        std::optional<QColor> colour;
        int image;
        bool success;
    };
    TSenderEvent named = Ev(WM_SENDER_CONNECTING, 0, 2101, QStringLiteral("display.example"));
    TSenderEvent dotted = Ev(WM_SENDER_CONNECTING, 0x0A000001, 2101, QStringLiteral("010.0.0.1"));
    TSenderEvent refused = Ex(seNetwork, QStringLiteral("Connection refused"));
    const QColor red(255, 0, 0), green(0, 128, 0), blue(0, 0, 255);
    const Case cases[] = {
        {"device check", cmdComposition, Ev(WM_SENDER_CHECKING_DEVICE, 0x7F000001, 2101), Msg(182), blue, 6, false},
        {"OK in an upload", cmdComposition, Ev(WM_SENDER_DEVICE_REPLY, 170), Msg(23), green, 5, true},
        {"OK to a single command: no line", cmdReset, Ev(WM_SENDER_DEVICE_REPLY, 170), QString(), {}, 0, true},
        {"reply 213", cmdReset, Ev(WM_SENDER_DEVICE_REPLY, 213), Msg(70), red, 4, false},
        {"reply 99", cmdReset, Ev(WM_SENDER_DEVICE_REPLY, 99), Msg(172) + QStringLiteral(": 99"), red, 4, false},
        {"status 0: no line", cmdComposition, Ev(WM_SENDER_STATUS, 0, ckError), QString(), {}, 0, false},
        {"status 12: no line", cmdComposition, Ev(WM_SENDER_STATUS, 12, ckError), QString(), {}, 0, false},
        {"connected", cmdComposition, St(ssConnected), Msg(197), {}, 7, false},
        {"sending failed", cmdComposition, St(ssSendingFailed, ckError), Msg(274), red, 4, false},
        {"bad reply", cmdReset, Ev(WM_SENDER_BAD_REPLY, 170, 0), Msg(172) + QStringLiteral(": 170, 0"), red, 4, false},
        {"connect to a name", cmdReset, named, Msg(196) + QStringLiteral(" display.example:2101"), {}, 7, false},
        {"connect to a dotted address, read as decimal", cmdReset, dotted, Msg(196) + QStringLiteral(" 10.0.0.1:2101"),
         {}, 7, false},
        {"network error", cmdComposition, refused, Msg(27) + QStringLiteral(": Connection refused"), red, 4, false},
        {"retry", cmdComposition, Ev(WM_SENDER_RETRY, 2, 5), MsgFormat(75, 2, 5), red, 4, false},
        {"spot sent", cmdComposition, Ev(WM_SENDER_SPOT_SENT, 0, 2, QStringLiteral("Morning")),
         Msg(201) + QStringLiteral(": Morning"), green, 5, false},
        {"line breaks", cmdComposition, Ex(seException, QStringLiteral("a\r\nb\nc")),
         Msg(27) + QStringLiteral(": a; b; c"), red, 4, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new window for each event, so each case sees exactly the lines and the verdict of that
        // event.
        TfSending w(nullptr, nullptr, c.command);
        w.Dispatch(c.event);
        EXPECT_EQ(w.Success(), c.success);
        if (c.text.isEmpty()) {
            EXPECT_EQ(w.lvConsole->topLevelItemCount(), 0);
            continue;
        }
        ASSERT_EQ(w.lvConsole->topLevelItemCount(), 1);
        const QTreeWidgetItem *row = w.lvConsole->topLevelItem(0);
        EXPECT_EQ(row->text(TfSending::TextColumn), c.text);
        EXPECT_FALSE(row->text(TfSending::StampColumn).isEmpty());
        if (c.colour) {
            EXPECT_EQ(row->foreground(TfSending::TextColumn).color(), *c.colour);
        } else {
            EXPECT_EQ(row->foreground(TfSending::TextColumn).style(), Qt::NoBrush) << "the list's own colour";
        }
        // The icon must be the exact image from the shared 16 x 16 list.
        EXPECT_EQ(ConsoleIcon(w, 0), Dm().Images.il16x16Std.Image(c.image).convertToFormat(QImage::Format_ARGB32));
    }
}

TEST_F(Sending, MessageMapMovesBarsAndPanel)
{
    TfSending w(nullptr, nullptr, cmdReset);
    // A single-command window starts with its panel hidden. Showing it brings Close, not Start.
    EXPECT_TRUE(w.pClosing->isHidden()) << "a single command shows no buttons at first";
    w.Dispatch(Ev(WM_SENDER_SHOW_PANEL, 1));
    EXPECT_FALSE(w.pClosing->isHidden());
    EXPECT_TRUE(w.btnStart->isHidden());
    EXPECT_FALSE(w.btnClose->isHidden());
    w.Dispatch(Ev(WM_SENDER_PROGRESS_MAX, pgSpots, 4));
    w.Dispatch(Ev(WM_SENDER_PROGRESS_MAX, pgFrames, 9));
    w.Dispatch(Ev(WM_SENDER_PROGRESS_STEP, pgSpots));
    w.Dispatch(Ev(WM_SENDER_PROGRESS_STEP, pgSpots));
    w.Dispatch(Ev(WM_SENDER_PROGRESS_POS, pgFrames, 7));
    EXPECT_EQ(w.pbSpots->maximum(), 4);
    EXPECT_EQ(w.pbSpots->value(), 2);
    EXPECT_EQ(w.pbFrames->value(), 7);
    // A bar number that matches none of the three is ignored, and the frames bar keeps its 7.
    w.Dispatch(Ev(WM_SENDER_PROGRESS_POS, 3, 0)); // no such bar
    EXPECT_EQ(w.pbFrames->value(), 7);
    // pgAll sets all three bars at once.
    w.Dispatch(Ev(WM_SENDER_PROGRESS_POS, pgAll, 0));
    EXPECT_EQ(w.pbSpots->value(), 0);
    EXPECT_EQ(w.pbFrames->value(), 0);
    EXPECT_EQ(w.pbDisplays->value(), 0);
    w.Dispatch(Ev(WM_SENDER_SHOW_PANEL, 0));
    EXPECT_TRUE(w.pClosing->isHidden());

    // The page keeps its panel: it carries Start.
    QWidget host;
    TfSending page(&host, nullptr, cmdComposition);
    EXPECT_FALSE(page.isWindow()) << "a page to dock, not a window of its own";
    // Hiding the panel is ignored on a page, because the panel carries its Start button.
    page.Dispatch(Ev(WM_SENDER_SHOW_PANEL, 0));
    EXPECT_FALSE(page.pClosing->isHidden());
    EXPECT_EQ(page.btnStart->Action(), page.acStart);
    EXPECT_TRUE(page.btnClose->isHidden());
}

// Every paint of the three bars, with the value each showed.
class TBarPaints : public QObject
{
public:
    // The filter watches only these three bars. It must be built after their first paints have
    // passed, or those paints would count too.
    explicit TBarPaints(const TfSending &w) : m_bars{w.pbDisplays, w.pbSpots, w.pbFrames}
    {
        for (QProgressBar *bar : m_bars)
            bar->installEventFilter(this);
    }
    int Count() const { return int(painted.size()); }
    // The value the bar showed at its last paint; -1 when it was not painted.
    int LastShown(const QProgressBar *bar) const
    {
        // The search runs from the newest entry back, so it finds the latest paint of this bar.
        for (auto it = painted.rbegin(); it != painted.rend(); ++it)
            if (it->first == bar)
                return it->second;
        return -1;
    }
    std::vector<std::pair<const QProgressBar *, int>> painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The value is read when the paint event arrives, which is the value actually painted.
        if (event->type() == QEvent::Paint)
            for (QProgressBar *bar : m_bars)
                if (bar == watched)
                    painted.emplace_back(bar, bar->value());
        // The event is passed on, so the bars still paint as usual.
        return QObject::eventFilter(watched, event);
    }

private:
    std::vector<QProgressBar *> m_bars;
};

TEST_F(Sending, StepsCountAtOnceAndArePaintedLater)
{
    TfSending page(nullptr, nullptr, cmdComposition);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    page.Dispatch(Ev(WM_SENDER_PROGRESS_MAX, pgFrames, 3000));
    page.Dispatch(Ev(WM_SENDER_PROGRESS_MAX, pgSpots, 2));
    // The pause lets the paints caused by the new maxima pass before the recorder starts.
    QTest::qWait(100);
    TBarPaints paints(page);
    // One batch of steps, as the relay hands over what a fast sender reported meanwhile.
    for (int i = 0; i < 3000; ++i)
        page.Dispatch(Ev(WM_SENDER_PROGRESS_STEP, pgFrames));
    page.Dispatch(Ev(WM_SENDER_PROGRESS_STEP, pgSpots));
    EXPECT_EQ(page.pbFrames->value(), 3000) << "every step counts at once";
    EXPECT_EQ(page.pbSpots->value(), 1);
    // The steps are dispatched without a return to the event loop. A bar that repainted on each
    // step would already show paints here.
    EXPECT_EQ(paints.Count(), 0) << "nothing is painted while the steps come in";
    // Within a second the event loop paints the bar with its full 3000.
    ASSERT_TRUE(QTest::qWaitFor([&] { return paints.LastShown(page.pbFrames) == 3000; }, 1000))
        << "the bar shows its value soon after";
    EXPECT_EQ(paints.LastShown(page.pbSpots), 1);

    // The end of an upload shows the bars' last values at once.
    for (int i = 0; i < 10; ++i)
        page.Dispatch(Ev(WM_SENDER_PROGRESS_STEP, pgSpots));
    // The end of the upload must show the final values at once. A single pass of the event loop is
    // enough.
    page.Dispatch(Ev(WM_SENDER_FINISHED, 0, 1));
    QCoreApplication::processEvents();
    // Ten further steps on a maximum of 2 stop at 2.
    EXPECT_EQ(page.pbSpots->value(), 2) << "a step never passes the maximum";
    EXPECT_EQ(paints.LastShown(page.pbSpots), 2);
}

TEST_F(Sending, FastUploadPaintsTheBarsAFewTimesASecond)
{
    TDeviceSimulator sim;
    ASSERT_TRUE(StartListed(sim));
    // The simulator keeps no record here. Only the console proves that the upload went through.
    sim.SetRecording(false);
    // 8000 frames report enough steps to show that bar painting is rate-limited.
    FillComposition({4000, 4000});

    TfSending page(nullptr, nullptr, cmdComposition, Fast());
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    TBarPaints paints(page);
    QElapsedTimer elapsed;
    elapsed.start();
    page.acStart->trigger();
    ASSERT_TRUE(WaitIdle(page, 120000));
    const qint64 ms = elapsed.elapsed();
    QCoreApplication::processEvents();
    ASSERT_TRUE(ConsoleTexts(page).contains(Msg(201) + QStringLiteral(": Spot 2"))) << "the upload went through";
    // About 30 paints a second for each bar, the first and the last ones.
    EXPECT_LE(paints.Count(), 3 * (int(ms / 25) + 4)) << ms << " ms";
    for (const QProgressBar *bar : {page.pbDisplays, page.pbSpots, page.pbFrames}) {
        SCOPED_TRACE(bar->objectName().toStdString());
        // Whatever paints were skipped, each bar's last paint must show its final value.
        EXPECT_EQ(paints.LastShown(bar), bar->value()) << "the bars end showing their last values";
    }
}

TEST_F(Sending, StatusDecodesTheReplyBuffer)
{
    TfSending w(nullptr, nullptr, cmdInfo);
    // 13 bytes: two 16-bit fields, a 32-bit field, one byte, then two 16-bit fields. Each
    // multi-byte field reads most significant byte first, so 01 02 becomes 0x0102.
    w.ReplyBuffer = QByteArray::fromHex("0102" "0304" "05060708" "02" "090a" "0b0c");
    const std::optional<TDeviceStatus> status = w.DecodeStatus();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, (TDeviceStatus{0x0102, 0x0304, 0x05060708, 2, 0x090a, 0x0b0c}));
    w.ReplyBuffer.chop(1);
    // Any length other than the full 13 bytes, down to zero, gives no status.
    EXPECT_FALSE(w.DecodeStatus()) << "12 bytes are no status";
    w.ReplyBuffer.clear();
    EXPECT_FALSE(w.DecodeStatus());
}

TEST_F(Sending, ConsoleGoesToTheClipboardWithAnEmptyLineBetweenEntries)
{
    TfSending w(nullptr, nullptr, cmdComposition);
    w.acCopyToClipboard->trigger();
    // An empty console puts an empty text on the clipboard.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
    w.ConsoleAdd(QStringLiteral("one"), ckNormal);
    w.ConsoleAdd(QStringLiteral("two"), ckError);
    w.acCopyToClipboard->trigger();
    const QString stamp0 = w.lvConsole->topLevelItem(0)->text(TfSending::StampColumn);
    const QString stamp1 = w.lvConsole->topLevelItem(1)->text(TfSending::StampColumn);
    // Each entry is its stamp, a space and its text with a line end. A blank line separates
    // entries, and none follows the last one.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), stamp0 + QStringLiteral(" one\n\n") + stamp1 + QStringLiteral(" two\n"));
}

// The console writes as the chosen language does, whatever the system's language: the date
// of the time stamp in the language's short form and the language's spacing before a colon.
// (The suite also runs on a Polish system, gui_test_sending_polishsystem.)
TEST_F(Sending, ConsoleLinesAreWrittenAsTheChosenLanguageWrites)
{
    const struct
    {
        const char *code;
        QLocale locale;
        const char *spotSent;
        const char *refused;
        const char *unknownReply;
    } cases[] = {
        {"EN", QLocale(QLocale::English, QLocale::UnitedKingdom), "Spot sent: New", "exception: connection refused",
         "Error: 99"},
        {"FR", QLocale(QLocale::French, QLocale::France), "Séquence envoyée\u00A0: New",
         "exception\u00A0: connexion refusée", "Erreur\u00A0: 99"},
        {"PL", QLocale(QLocale::Polish, QLocale::Poland), "Wysłano spot: New", "wyjątek: połączenie odrzucone",
         "Błąd: 99"},
    };
    // The event carries no text, only the reason code, so the words for refused must come from the
    // chosen language.
    const TSenderEvent refused = Ex(seNetwork, QString(), uint32_t(eSocketReason::Refused));
    for (const auto &c : cases) {
        // The trace names the system's locale, because the same cases must pass whatever the
        // system's language is.
        SCOPED_TRACE(std::string(c.code) + " on a system in " + QLocale::system().name().toStdString());
        UseLanguage(QString::fromLatin1(c.code));
        TfSending w(nullptr, nullptr, cmdComposition);
        Dm().LanguageChanger.Apply(&w, QStringLiteral("fSending"));
        // The date is read before and after dispatching, so a run that crosses midnight still
        // matches one of the two.
        const QDate before = QDate::currentDate();
        w.Dispatch(Ev(WM_SENDER_SPOT_SENT, 0, 1, QStringLiteral("New")));
        w.Dispatch(refused);
        w.Dispatch(Ev(WM_SENDER_DEVICE_REPLY, 99));
        const QDate after = QDate::currentDate();
        EXPECT_EQ(ConsoleTexts(w), (QStringList{QString::fromUtf8(c.spotSent), QString::fromUtf8(c.refused),
                                                QString::fromUtf8(c.unknownReply)}));
        const QString stamp = w.lvConsole->topLevelItem(0)->text(TfSending::StampColumn);
        // The date is the stamp's first space-separated word.
        const QString date = stamp.section(QLatin1Char(' '), 0, 0);
        EXPECT_TRUE(date == c.locale.toString(before, QLocale::ShortFormat)
                    || date == c.locale.toString(after, QLocale::ShortFormat))
            << stamp.toStdString();
        // The stamp must be exactly one word for the date, a space, then two-digit hours, minutes
        // and seconds.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\S+ \\d\\d:\\d\\d:\\d\\d$")).match(stamp).hasMatch())
            << stamp.toStdString();
    }
}

TEST_F(Sending, RowsAndTargets)
{
    // Module type 0, 32 x 16 pixels, like the composition; one of another size; one without
    // a display type.
    TVX5Display a = Display(QStringLiteral("A"), 2101);
    TVX5Display b = Display(QStringLiteral("B none"), 2102);
    // The test uses type 255 for a display without a type. Such a display gets no row.
    b.DisplayType = 255;
    // 4 x 1 modules make 64 x 16 pixels, another size than the 32 x 16 composition.
    TVX5Display c = LoopbackDisplay(4, 1, 2103, QStringLiteral("C wide"));
    c.Checked = true;
    TVX5Display d = Display(QStringLiteral("D"), 2104, false);
    Dm().DisplayList.AppendAll({a, b, c, d});
    FillComposition({1});

    TfSending page(nullptr, nullptr, cmdComposition);
    ASSERT_EQ(page.lvDisplays->topLevelItemCount(), 3) << "no row for a display without a type";
    // The rows are A, C and D, because B has none, so C is the second row.
    const QTreeWidgetItem *row = page.lvDisplays->topLevelItem(1);
    EXPECT_EQ(row->text(0), QStringLiteral("C wide"));
    EXPECT_EQ(row->text(1), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(row->text(2), QStringLiteral("2103"));
    EXPECT_EQ(row->text(3), DisplayKindText(dtRectSingle));
    EXPECT_EQ(row->text(4), DisplaySizeText(4, 1, 64, 16));
    EXPECT_EQ(row->text(5), BoardTypeText(0));
    // Targets are indices in the display list, not rows. A and C are checked, B is checked but has
    // no type and is left out, and D is unchecked.
    EXPECT_EQ(page.CheckedDisplays(), (std::vector<int>{0, 2}));

    // Only matching displays: the composition's module type and pixel size.
    page.cbShowMatched->click();
    // The filter keeps A and D, which have the composition's module type and 32 x 16 size. C's
    // mark still exists in the list but is no longer a target of this page.
    ASSERT_EQ(page.lvDisplays->topLevelItemCount(), 2);
    EXPECT_EQ(page.CheckedDisplays(), (std::vector<int>{0}));

    // A page that sends its own composition matches against that one.
    const TComposition own = MakeComposition(4, 1, {1});
    TfSending simple(nullptr, &own, cmdComposition);
    simple.cbShowMatched->click();
    // The page's own 64 x 16 composition leaves only C.
    ASSERT_EQ(simple.lvDisplays->topLevelItemCount(), 1);
    EXPECT_EQ(simple.lvDisplays->topLevelItem(0)->text(0), QStringLiteral("C wide"));
    EXPECT_EQ(simple.CheckedDisplays(), (std::vector<int>{2})) << "a single row is checked by itself";

    // A mark the user sets goes to the display list at once; every page shows it.
    TfSending other(nullptr, nullptr, cmdComposition);
    // Row 1 of the filtered page is D, list index 3. Its tick is written to the shared list
    // straight away.
    page.lvDisplays->topLevelItem(1)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(Dm().Displays[3].Checked);
    EXPECT_EQ(other.CheckedDisplays(), (std::vector<int>{0, 2, 3}));
    // The filtered page still leaves C out, so it targets only A and D.
    EXPECT_EQ(page.CheckedDisplays(), (std::vector<int>{0, 3})) << "the page's own rows stay";

    // A list of one display checks it by itself.
    Dm().DisplayList.Erase(3);
    Dm().DisplayList.Erase(2);
    Dm().DisplayList.SetChecked(0, false);
    // A is unchecked, yet it is the only display with a type left, and a single display counts as
    // checked by itself.
    EXPECT_EQ(page.CheckedDisplays(), (std::vector<int>{0}));

    // No display checked: message 269 and nothing sent; the display without a type keeps
    // its mark.
    page.lvDisplays->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    Script().AnswerMessageBox(dbOk);
    page.acStart->trigger();
    ASSERT_EQ(Script().Asked().size(), 1u);
    EXPECT_EQ(Script().Asked()[0].text, Msg(269));
    EXPECT_FALSE(page.IsRunning());
    EXPECT_EQ(page.btnStart->Action(), page.acStart);
    // The failed Start does not touch B's mark.
    EXPECT_TRUE(Dm().Displays[1].Checked);
}

TEST_F(Sending, UploadGoesToTheCheckedRowsOnlyAndTheConsoleFollowsIt)
{
    TDeviceSimulator sim1, sim2, sim3;
    const TVX5Display shape = Display(QStringLiteral("shape"), 0);
    ASSERT_TRUE(Start(sim1, shape));
    ASSERT_TRUE(Start(sim2, shape));
    ASSERT_TRUE(Start(sim3, shape));
    // sim2 is reachable, so a connection would show if the display without a type were sent to.
    TVX5Display hidden = Display(QStringLiteral("No type"), sim2.TcpPort());
    hidden.DisplayType = 255;
    Dm().DisplayList.AppendAll({Display(QStringLiteral("Front"), sim1.TcpPort()), hidden,
                                Display(QStringLiteral("Back"), sim3.TcpPort(), false)});
    FillComposition({2, 3});
    // The composition is copied before Start, to build the bytes that should arrive.
    const TComposition sent = Dm().Composition;

    TfSending page(nullptr, nullptr, cmdComposition, Fast());
    page.show();
    page.acStart->trigger();
    // Only Front is a target, so the displays bar counts to 1.
    EXPECT_EQ(page.pbDisplays->maximum(), 1);
    EXPECT_EQ(page.btnStart->Action(), page.acStop);
    ASSERT_TRUE(WaitIdle(page));

    const QString port = QString::number(sim1.TcpPort());
    // The expected console order is the start, the connect to the address and port, connected, the
    // device check, OK, each spot by name, then the two closing messages.
    EXPECT_EQ(ConsoleTexts(page), (QStringList{Msg(200), Msg(196) + QStringLiteral(" 127.0.0.1:") + port, Msg(197),
                                               Msg(182), Msg(23), Msg(201) + QStringLiteral(": Spot 1"),
                                               Msg(201) + QStringLiteral(": Spot 2"), Msg(198), Msg(199)}));
    EXPECT_EQ(page.pbSpots->maximum(), 2);
    // 2 + 3 frames.
    EXPECT_EQ(page.pbFrames->maximum(), 5);
    EXPECT_EQ(page.pbFrames->value(), 0) << "the bars are reset at the end";
    EXPECT_TRUE(page.isVisible()) << "the page stays open";
    // Unlike a single-command window, a page starts no closing timer.
    EXPECT_FALSE(page.ClosingTimer->isActive());
    EXPECT_EQ(page.btnStart->Action(), page.acStart);
    EXPECT_TRUE(page.Success()) << "the thread's verdict";

    bool ok = false;
    // The bytes a single upload of the copy to Front must produce. The one connection's data must
    // equal them exactly.
    const QByteArray expected = UploadBytes(sent, Display(QStringLiteral("Front"), sim1.TcpPort()), ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(sim1.Record().received.size(), 1);
    EXPECT_TRUE(sim1.Record().received[0] == expected);
    EXPECT_EQ(sim2.Record().connections, 0) << "a display without a type is never sent to";
    EXPECT_EQ(sim3.Record().connections, 0) << "an unchecked row is not sent to";
}

// Two editors on one configuration: the other removes the first display while this page is
// open; the page's tick is saved on the list read again, where every display stands one row
// higher. The box that says so runs the event loop, as a shown one does: the row whose tick
// is being handled stays until its handler has returned. Start sends to the ticked display
// only, the marks in the file follow the rows, and the page is rebuilt from the list with the
// tick on the same display.
TEST_F(Sending, AListReadAgainUnderThePageSendsToExactlyTheTickedDisplays)
{
    // From here, scripted message boxes run the event loop as a shown box would, so deferred work
    // can run inside the tick's handler.
    Script().RunEventLoopInDialogs();
    TDeviceSimulator first, roof, gate;
    const TVX5Display shape = Display(QStringLiteral("shape"), 0);
    for (TDeviceSimulator *sim : {&first, &roof, &gate})
        ASSERT_TRUE(Start(*sim, shape));
    Dm().DisplayList.AppendAll({Display(QStringLiteral("First"), first.TcpPort(), true),
                                Display(QStringLiteral("Roof"), roof.TcpPort(), false),
                                Display(QStringLiteral("Gate"), gate.TcpPort(), false)});
    FillComposition({1});
    TfSending page(nullptr, nullptr, cmdComposition, Fast());
    ASSERT_EQ(page.lvDisplays->topLevelItemCount(), 3);

    const std::unique_ptr<TDM> other = OtherCopy();
    // The other copy removes First. This page still shows three rows.
    ASSERT_TRUE(other->DisplayList.Erase(0));

    // The tick's save finds the other's list and says so.
    Script().AnswerMessageBox(dbOk);
    QTreeWidgetItem *gateRow = page.lvDisplays->topLevelItem(2);
    ASSERT_EQ(gateRow->text(0), QStringLiteral("Gate"));
    // Handled after the page's own handler, while Qt is still inside the row's signal.
    bool rowKept = false;
    QObject watcher;
    // Slots run in the order they were connected, so this one runs after the page's own
    // itemChanged handler, while the row's signal is still being delivered.
    QObject::connect(page.lvDisplays, &QTreeWidget::itemChanged, &watcher, [&](QTreeWidgetItem *item) {
        // rowKept is true only if the page still has three rows and Gate's row is the same object
        // at index 2, that is, the handler's box did not rebuild the rows under it.
        rowKept = item == gateRow && page.lvDisplays->topLevelItemCount() == 3
                  && page.lvDisplays->topLevelItem(2) == gateRow;
    });
    gateRow->setCheckState(0, Qt::Checked);
    ASSERT_EQ(Script().Asked().size(), 1u);
    EXPECT_TRUE(rowKept) << "the rows were rebuilt under the handler of one of them";
    EXPECT_EQ(gateRow->checkState(0), Qt::Checked) << "the row lives until the event loop rebuilds the rows";
    // The list was read again, giving Roof and Gate, with the tick on Gate.
    ASSERT_EQ(Dm().Displays.size(), 2u);
    EXPECT_FALSE(Dm().Displays[0].Checked) << "Roof";
    EXPECT_TRUE(Dm().Displays[1].Checked) << "Gate";
    // Index 1 is Gate in the list as read again.
    EXPECT_EQ(page.CheckedDisplays(), (std::vector<int>{1})) << "the removed display is no target";

    // Start before the rows are rebuilt (from the event loop, once the handler has returned).
    ASSERT_EQ(page.lvDisplays->topLevelItemCount(), 3);
    page.acStart->trigger();
    ASSERT_TRUE(WaitIdle(page));
    // First's row is still ticked on the page, but First is gone from the list and gets no
    // connection.
    EXPECT_EQ(first.Record().connections, 0);
    EXPECT_EQ(roof.Record().connections, 0) << "an unticked display is never sent to";
    EXPECT_EQ(gate.Record().received.size(), 1);
    EXPECT_FALSE(Dm().Displays[0].Checked);
    EXPECT_TRUE(Dm().Displays[1].Checked);
    const QString path = Dm().ConfigFilePath(QStringLiteral("displays.xml"));
    // The marks reach the file by a later save, so the test waits for it.
    EXPECT_TRUE(QTest::qWaitFor(
        [&path] {
            std::vector<TVX5Display> list;
            return ReadDisplaysFile(path, list).state == eFileState::Read && list.size() == 2 && !list[0].Checked
                   && list[1].Checked;
        },
        10000));

    // The rows: the list as it now stands.
    ASSERT_EQ(page.lvDisplays->topLevelItemCount(), 2);
    EXPECT_EQ(page.lvDisplays->topLevelItem(0)->text(0), QStringLiteral("Roof"));
    EXPECT_EQ(page.lvDisplays->topLevelItem(0)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(page.lvDisplays->topLevelItem(1)->text(0), QStringLiteral("Gate"));
    EXPECT_EQ(page.lvDisplays->topLevelItem(1)->checkState(0), Qt::Checked);
}

TEST_F(Sending, CompositionEditedAfterStartChangesNothingSent)
{
    TDeviceSimulator sim;
    const TVX5Display display = Display(QStringLiteral("Front"), 0);
    ASSERT_TRUE(Start(sim, display));
    // A 20 ms delay per answer keeps the upload running while the edits below happen.
    sim.SetAnswerDelay(20); // the upload is still running while the composition changes
    TVX5Display target = display;
    target.Port = sim.TcpPort();
    Dm().DisplayList.Append(target);
    FillComposition({3, 2});
    const TComposition sent = Dm().Composition;

    TfSending page(nullptr, nullptr, cmdComposition, Fast());
    page.acStart->trigger();
    ASSERT_TRUE(page.IsRunning());
    // Frames, spots, the whole composition and the display's address change meanwhile.
    std::vector<TFrm> more{TFrm(32 * 16, 100)};
    Dm().Document.AppendFrames(0, more);
    Dm().Document.DeleteSpot(1);
    TVX5Display moved = target;
    moved.IP = QStringLiteral("127.0.0.9");
    // The display moves to another address. The upload still goes to the address taken at Start.
    Dm().DisplayList.Replace(0, moved);
    Dm().Document.ClearSpots();
    ASSERT_TRUE(WaitIdle(page));

    bool ok = false;
    const QByteArray expected = UploadBytes(sent, target, ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(sim.Record().received.size(), 1);
    EXPECT_TRUE(sim.Record().received[0] == expected);
    // The simulator saw no protocol error from the upload.
    EXPECT_TRUE(sim.Record().errors.isEmpty()) << sim.Record().errors.join(QLatin1Char('\n')).toStdString();
}

// The thread's copy taken at Start shares the frames' pixels (no pixel is copied on the
// window's thread); pixels written in place afterwards are copied then, and the upload still
// sends what the frames held at Start.
TEST_F(Sending, StartCopiesNoPixelsAndPixelsWrittenAfterItAreNotSent)
{
    TDeviceSimulator sim;
    const TVX5Display display = Display(QStringLiteral("Front"), 0);
    ASSERT_TRUE(Start(sim, display));
    sim.SetAnswerDelay(20); // the upload is still running while the pixels change
    TVX5Display target = display;
    target.Port = sim.TcpPort();
    Dm().DisplayList.Append(target);
    FillComposition({3, 2});
    bool ok = false;
    // The expected bytes are built from the composition as it stands before Start.
    const QByteArray expected = UploadBytes(Dm().Composition, target, ok);
    ASSERT_TRUE(ok);

    TfSending page(nullptr, nullptr, cmdComposition, Fast());
    // The number of pixel blocks held by the frame store before Start.
    const size_t blocks = TFrameStore::Instance().Figures().blocks;
    page.acStart->trigger();
    ASSERT_TRUE(page.IsRunning());
    // Start creates no blocks, so the thread's copy shares the frames' pixels.
    EXPECT_EQ(TFrameStore::Instance().Figures().blocks, blocks);
    for (TSpot &spot : Dm().Composition.Spots)
        for (TFrm &frame : spot.Frames)
            std::fill_n(frame.Pixels.MutableData(), frame.Pixels.size(), TPixelLevel(15));
    EXPECT_EQ(TFrameStore::Instance().Figures().blocks, blocks + 5);
    ASSERT_TRUE(WaitIdle(page));

    ASSERT_EQ(sim.Record().received.size(), 1);
    EXPECT_TRUE(sim.Record().received[0] == expected);
    EXPECT_TRUE(sim.Record().errors.isEmpty()) << sim.Record().errors.join(QLatin1Char('\n')).toStdString();
}

// Start hands the save of the display list to a worker: it returns while another copy of
// the program holds the list's lock, and the marks reach the file once the lock is free.
TEST_F(Sending, StartDoesNotWaitForTheListToBeSaved)
{
    TDeviceSimulator sim;
    // The display is listed unchecked, so the file starts without the mark.
    ASSERT_TRUE(StartListed(sim, false));
    FillComposition({1});
    const QString path = Dm().ConfigFilePath(QStringLiteral("displays.xml"));
    // True once the file reads back one display that is checked.
    const auto savedMark = [&path] {
        std::vector<TVX5Display> list;
        return ReadDisplaysFile(path, list).state == eFileState::Read && list.size() == 1 && list[0].Checked;
    };

    TfSending page(nullptr, nullptr, cmdComposition, Fast());
    {
        // A mark the list does not hold yet: Start takes it into the list.
        const QSignalBlocker quiet(page.lvDisplays);
        page.lvDisplays->topLevelItem(0)->setCheckState(0, Qt::Checked);
    }
    QLockFile other(path + QStringLiteral(".lock"));
    // This lock is held as another running copy of the program would hold it. tryLock(0) does not
    // wait.
    ASSERT_TRUE(other.tryLock(0));
    page.acStart->trigger();
    // The in-memory list takes the mark at once, while the file still waits for the lock.
    EXPECT_TRUE(Dm().Displays[0].Checked);
    EXPECT_FALSE(savedMark()) << "Start waited for the file";
    other.unlock();
    EXPECT_TRUE(QTest::qWaitFor(savedMark, 10000));
    ASSERT_TRUE(WaitIdle(page));
    EXPECT_EQ(sim.Record().received.size(), 1);
}

// A list the worker cannot save is reported as before, once the worker is done; the upload
// goes on.
TEST_F(Sending, AListThatCannotBeSavedAtStartIsReported)
{
    TDeviceSimulator sim;
    ASSERT_TRUE(StartListed(sim));
    FillComposition({1});
    // A folder where the list should be written.
    const QString path = Dm().ConfigFilePath(QStringLiteral("displays.xml"));
    ASSERT_TRUE(QFile::remove(path));
    // A folder at the list's path makes the save fail.
    ASSERT_TRUE(QDir().mkpath(path));

    TfSending page(nullptr, nullptr, cmdComposition, Fast());
    Script().AnswerMessageBox(dbOk);
    page.acStart->trigger();
    // The report comes only once the worker is done, so the test waits for it.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !Script().Asked().empty(); }, 10000));
    ASSERT_EQ(Script().Asked().size(), 1u);
    // The report is message 175, a space, the path, ": ", then the reason message for a folder.
    EXPECT_EQ(Script().Asked()[0].text, Msg(175) + QLatin1Char(' ') + path + QStringLiteral(": ") + Msg(MsgReasonIsFolder));
    EXPECT_EQ(Script().Asked()[0].icon, TDialogIcon::Error);
    ASSERT_TRUE(WaitIdle(page));
    // The failed save does not stop the upload.
    EXPECT_EQ(sim.Record().received.size(), 1);
}

TEST_F(Sending, StopEndsTheUploadAndGivesStartBack)
{
    TDeviceSimulator sim;
    ASSERT_TRUE(StartListed(sim));
    // 100 ms per answer and six spots keep the upload running long enough to be stopped part way.
    sim.SetAnswerDelay(100);
    FillComposition({2, 2, 2, 2, 2, 2});

    TfSending page(nullptr, nullptr, cmdComposition, Fast());
    page.show();
    page.acStart->trigger();
    // The first OK shows that the upload is under way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ConsoleTexts(page).contains(Msg(23)); }, 10000));
    // While running, btnStart carries acStop.
    page.btnStart->click(); // Stop
    // Stop is disabled at once, so a second click cannot send a second stop.
    EXPECT_FALSE(page.acStop->isEnabled()) << "Stop is taken once";
    ASSERT_TRUE(WaitIdle(page));
    EXPECT_EQ(page.btnStart->Action(), page.acStart);
    EXPECT_TRUE(page.acStop->isEnabled());
    EXPECT_FALSE(page.Success());
    // Fewer than six spot headers reached the simulator.
    EXPECT_LT(sim.Record().spotHeaders.size(), 6u);
    EXPECT_TRUE(page.isVisible());
}

TEST_F(Sending, UploadRunningWhenThePageGoesIsStoppedAndJoined)
{
    TDeviceSimulator sim;
    ASSERT_TRUE(StartListed(sim));
    // The simulator accepts the connection and then never answers.
    sim.SetStall(true);
    FillComposition({2});
    QElapsedTimer elapsed;
    {
        // A 30 s read timeout, so only the page's own stop can end the read within the bound.
        TfSending page(nullptr, nullptr, cmdComposition, Fast(30000));
        page.acStart->trigger();
        ASSERT_TRUE(sim.WaitFor([](const TSimRecord &r) { return r.connections == 1; }, 5000));
        // Timing starts just before the page is destroyed at the end of the block. Its destruction
        // must stop and join the upload.
        elapsed.start();
    }
    EXPECT_LT(elapsed.elapsed(), 3000) << "the stalled read ends at once";
}

// ---- single commands ------------------------------------------------------------------------

TEST_F(Sending, SingleCommandClosesItselfOneSecondAfterSuccess)
{
    TDeviceSimulator sim;
    ASSERT_TRUE(Start(sim, Display(QStringLiteral("x"), 0)));
    TfSending w(nullptr, nullptr, cmdReset, Fast());
    Dm().LanguageChanger.Apply(&w, QStringLiteral("fSending"));
    // The command goes to the given address and port, not to the display list.
    w.SetTarget(QStringLiteral("127.0.0.1"), sim.TcpPort());
    QElapsedTimer elapsed;
    elapsed.start();
    QString why;
    // The handler does nothing. Passing means the window closed itself within 8 s.
    EXPECT_TRUE(WorkModal([&] { w.exec(); }, QStringLiteral("fSending"), [](QWidget &) {}, 8000, &why))
        << why.toStdString();
    // 500 ms before the start plus one second after success make 1500 ms. The bound of 1400 leaves
    // room for timer slack.
    EXPECT_GE(elapsed.elapsed(), 1400) << "500 ms before the start, one second after success";
    EXPECT_TRUE(w.Success());
    // Exactly one reset command reached the simulator.
    EXPECT_EQ(sim.Record().CountOf(cmdReset), 1);
    const QStringList lines = ConsoleTexts(w);
    EXPECT_TRUE(lines.contains(Msg(182)));
    EXPECT_FALSE(lines.contains(Msg(23))) << "an OK to a single command prints no line";
    EXPECT_TRUE(w.pClosing->isHidden());
}

TEST_F(Sending, SingleCommandWithAFixedAnswerFillsTheReplyBuffer)
{
    TDeviceSimulator sim;
    ASSERT_TRUE(Start(sim, Display(QStringLiteral("x"), 0)));
    TDeviceStatus status{1, 2, 3, usComplete, 4, 5};
    sim.SetStatusOverride(status);
    TfSending w(nullptr, nullptr, cmdInfo, Fast());
    w.SetTarget(QStringLiteral("127.0.0.1"), sim.TcpPort());
    // The reply buffer is sized before exec to hold the status answer the command expects.
    w.ReplyBuffer.resize(StatusAnswerSize);
    QString why;
    // The handler calls TimerTimer itself instead of waiting for the window's timer.
    EXPECT_TRUE(WorkModal([&] { w.exec(); }, QStringLiteral("fSending"), [&](QWidget &) { w.TimerTimer(); }, 8000,
                          &why))
        << why.toStdString();
    EXPECT_TRUE(w.Success());
    ASSERT_TRUE(w.DecodeStatus());
    EXPECT_EQ(*w.DecodeStatus(), status);
}

TEST_F(Sending, FailuresKeepThePanelAndTheThreadsVerdict)
{
    struct Case
    {
        const char *what;
        uint8_t command;
        std::function<void(TDeviceSimulator &)> fault;
        // An empty line means only the connect line is checked.
        QString line; // a console line the failure shows
    };
    TVX5Display configured = Display(QStringLiteral("x"), 0);
    // Each board gets a four-digit hex address: 0001, 0002 and so on.
    for (size_t k = 0; k < configured.boards.size(); ++k)
        configured.boards[k].address = QStringLiteral("%1").arg(k + 1, 4, 16, QLatin1Char('0'));
    QByteArray image;
    // The test expects 0 for a built image, and the config command sends this image.
    ASSERT_EQ(configured.BuildConfigImage(image), 0);
    const Case cases[] = {
        {"the fonts are refused after an OK to the configuration", cmdSetConfig,
         [](TDeviceSimulator &s) { s.SetCommandFault(cmdSetFonts, TSimFault::Code(drNoConfiguration)); }, Msg(62)},
        {"nothing listens", cmdReset, [](TDeviceSimulator &s) { s.SetRefuseConnections(true); }, QString()},
        {"an unsupported device", cmdReset, [](TDeviceSimulator &s) { s.SetProbeFault(pfWrongDeviceInfo); }, Msg(181)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TDeviceSimulator sim;
        ASSERT_TRUE(Start(sim, configured));
        c.fault(sim);
        TfSending w(nullptr, nullptr, c.command, Fast());
        Dm().LanguageChanger.Apply(&w, QStringLiteral("fSending"));
        w.SetTarget(QStringLiteral("127.0.0.1"), sim.TcpPort());
        if (c.command == cmdSetConfig)
            w.SendBuffer = image;
        QString why;
        bool panel = false;
        const bool worked = WorkModal([&] { w.exec(); }, QStringLiteral("fSending"),
                                      [&](QWidget &window) {
                                          w.TimerTimer();
                                          // panel is true only if the run ended within 10 s and
                                          // the panel is shown.
                                          panel = QTest::qWaitFor([&] { return !w.IsRunning(); }, 10000)
                                                  && !w.pClosing->isHidden();
                                          // After a short wait the window is still there, so a
                                          // failure does not trigger the self-close.
                                          QTest::qWait(50);
                                          EXPECT_TRUE(window.isVisible()) << "the window stays after a failure";
                                          EXPECT_TRUE(ClickButton(window, QStringLiteral("btnClose")));
                                      },
                                      15000, &why);
        EXPECT_TRUE(worked) << why.toStdString();
        EXPECT_TRUE(panel) << "the panel with the bars and Close is shown";
        EXPECT_FALSE(w.Success());
        const QStringList lines = ConsoleTexts(w);
        // Every case reaches the connect line for the target's address and port.
        EXPECT_TRUE(lines.contains(Msg(196) + QStringLiteral(" 127.0.0.1:") + QString::number(sim.TcpPort())))
            << lines.join(QLatin1Char('|')).toStdString();
        if (!c.line.isEmpty()) {
            EXPECT_TRUE(lines.contains(c.line)) << lines.join(QLatin1Char('|')).toStdString();
        }
    }
}

TEST_F(Sending, HangingSingleCommandClosesOnEscapeWithoutSuccess)
{
    TDeviceSimulator sim;
    ASSERT_TRUE(Start(sim, Display(QStringLiteral("x"), 0)));
    sim.SetStall(true);
    // A 60 s read timeout, so closing on Escape must not wait for the read to time out.
    TfSending w(nullptr, nullptr, cmdReset, Fast(60000));
    w.SetTarget(QStringLiteral("127.0.0.1"), sim.TcpPort());
    QElapsedTimer elapsed;
    QString why;
    const bool worked = WorkModal([&] { w.exec(); }, QStringLiteral("fSending"),
                                  [&](QWidget &window) {
                                      w.TimerTimer();
                                      ASSERT_TRUE(sim.WaitFor([](const TSimRecord &r) { return r.connections == 1; }, 5000));
                                      elapsed.start();
                                      // Escape while the read hangs must close the window and end
                                      // the thread within 3 s.
                                      QTest::keyClick(&window, Qt::Key_Escape);
                                  },
                                  8000, &why);
    EXPECT_TRUE(worked) << why.toStdString();
    EXPECT_LT(elapsed.elapsed(), 3000);
    EXPECT_FALSE(w.Success());
    EXPECT_FALSE(w.IsRunning());
}

TEST_F(Sending, SocketErrorsAreShownInTheWordsOfTheLanguage)
{
    // A port where nothing listens. 0 means none was found.
    const uint16_t closedPort = ClosedLocalPort();
    ASSERT_NE(closedPort, 0);
    for (const char *code : {"FR", "PL", "EN"}) {
        UseLanguage(QString::fromLatin1(code));
        for (const TFailingTarget &t : FailingTargets) {
            SCOPED_TRACE(std::string(code) + ", " + t.what);
            TfSending w(nullptr, nullptr, cmdReset, Fast());
            Dm().LanguageChanger.Apply(&w, QStringLiteral("fSending"));
            w.SetTarget(QString::fromLatin1(t.host), closedPort);
            QString why;
            const bool worked = WorkModal([&] { w.exec(); }, QStringLiteral("fSending"),
                                          [&](QWidget &window) {
                                              w.TimerTimer();
                                              EXPECT_TRUE(QTest::qWaitFor([&] { return !w.IsRunning(); }, 10000));
                                              EXPECT_TRUE(ClickButton(window, QStringLiteral("btnClose")));
                                          },
                                          15000, &why);
            EXPECT_TRUE(worked) << why.toStdString();
            const QStringList lines = ConsoleTexts(w);
            ASSERT_FALSE(Msg(t.message).isEmpty());
            // Each failing target's reason must appear labelled by message 27, in the words of the
            // current language.
            EXPECT_TRUE(lines.contains(Labelled(Msg(27), Msg(t.message))))
                << lines.join(QLatin1Char('|')).toStdString();
        }
    }
}

TEST_F(Sending, LanguageChangeRewritesCaptionsAndRows)
{
    Dm().DisplayList.Append(Display(QStringLiteral("Front"), 2101));
    TfSending page(nullptr, nullptr, cmdComposition);
    EXPECT_EQ(page.btnStart->text(), QStringLiteral("Start"));
    UseLanguage(QStringLiteral("FR"));
    // ApplyLanguage rewrites the captions and rebuilds the rows in the new language.
    page.ApplyLanguage();
    EXPECT_EQ(page.btnStart->text(), QStringLiteral("Démarrer"));
    EXPECT_EQ(page.acStop->text(), QStringLiteral("Stop"));
    EXPECT_EQ(page.lvDisplays->topLevelItem(0)->text(3), DisplayKindText(dtRectSingle));
    // The row's kind text is message 162 in the new language.
    EXPECT_EQ(DisplayKindText(dtRectSingle), Msg(162));
    // The rebuilt row keeps Front's check mark.
    EXPECT_EQ(page.lvDisplays->topLevelItem(0)->checkState(0), Qt::Checked);
}

} // namespace
