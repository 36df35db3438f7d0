// The keypad window against a simulated display controller on 127.0.0.1: number entry by
// keys, the packet of every action, the status line for every kind of outcome, the status
// timer, the collapsing panel, several commands at once and closing with commands pending.
#include "KeypadFixture.h"

#include "common/TestSupport.h"
#include "devices/Uprotocol.h"

#include <QPushButton>
#include <QTcpServer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

using namespace vx5test;
using switcher::TfMain;
using switcher::TSwitchResult;

namespace {

// A loopback port that takes no further connection: it listens with a backlog of 0 and a
// connection already waits unaccepted, so the next connect hangs until its time-out.
class TFullListener
{
public:
    // Opens a loopback listener on a port the kernel picks, with a backlog of 0, then connects
    // clients until one hangs. If socket, bind, listen or getsockname fails, the constructor
    // returns early and m_port stays 0, which the test catches with ASSERT_NE on Port().
    TFullListener()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        // Port 0 in a zeroed address lets the kernel choose a free port; getsockname reads the
        // chosen one back into the same struct.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The same length goes to bind and then to getsockname, which writes back the size it
        // filled.
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
            ::listen(m_listener, 0) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        // sin_port is in network byte order, so ntohs turns it into the number a QString can hold.
        m_port = ntohs(address.sin_port);
        // Fill the accept queue: connect until a connection no longer completes.
        for (int i = 0; i < 8; ++i) {
            // Non-blocking, so connect returns at once instead of blocking this thread until the
            // system's own connect time-out.
            const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            // Every client is kept so the destructor closes it, including the one left hanging,
            // which keeps the queue full for the test.
            m_clients.push_back(client);
            // A connect that completes at once was taken by the queue; go on and try another.
            if (::connect(client, reinterpret_cast<sockaddr *>(&address), length) == 0)
                continue;
            // POLLOUT reports when the pending non-blocking connect has finished, whether it
            // succeeded or not.
            pollfd wait{client, POLLOUT, 0};
            // No event within 200 ms (or a poll error) means the handshake stalls, so the queue
            // takes no more and the loop stops; at most 8 clients are tried.
            if (::poll(&wait, 1, 200) <= 0)
                break; // this one hangs: the queue is full
        }
    }
    // Closes the clients before the listener; both hold descriptors this object alone owns.
    ~TFullListener()
    {
        for (int client : m_clients)
            ::close(client);
        if (m_listener >= 0)
            ::close(m_listener);
    }
    // Copying is forbidden because two objects would close the same descriptors.
    TFullListener(const TFullListener &) = delete;
    TFullListener &operator=(const TFullListener &) = delete;

    // 0 when the constructor could not set the listener up.
    uint16_t Port() const { return m_port; }

private:
    int m_listener = -1;
    uint16_t m_port = 0;
    std::vector<int> m_clients;
};

// Builds one table entry of a key sequence, by default without modifiers.
QKeyCombination Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return QKeyCombination(modifiers, key);
}

// The same key as sent from the numeric keypad, which the keypad window must treat like the top
// row.
QKeyCombination Pad(Qt::Key key)
{
    return QKeyCombination(Qt::KeypadModifier, key);
}

} // namespace

using NumberEntry = KeypadTest;
using Packets = KeypadTest;
using Results = KeypadTest;
using StatusLine = KeypadTest;

TEST_F(NumberEntry, KeySequencesGiveTheFieldText)
{
    struct Case
    {
        const char *name;
        std::vector<QKeyCombination> keys;
        const char *field;
    };
    // The field shows "---" when empty or after a refused entry; a fourth digit starts a new
    // number from it, so 1, 2, 3, 4 leaves "4".
    const Case cases[] = {
        {"a number", {Key(Qt::Key_4), Key(Qt::Key_2)}, "42"},
        {"the highest number", {Key(Qt::Key_5), Key(Qt::Key_1), Key(Qt::Key_2)}, "512"},
        {"above 512 is refused", {Key(Qt::Key_7), Key(Qt::Key_2), Key(Qt::Key_9)}, "---"},
        {"513 is refused", {Key(Qt::Key_5), Key(Qt::Key_1), Key(Qt::Key_3)}, "---"},
        {"a full field starts anew", {Key(Qt::Key_1), Key(Qt::Key_2), Key(Qt::Key_3), Key(Qt::Key_4)}, "4"},
        {"a first 0 is refused", {Key(Qt::Key_0)}, "---"},
        {"after a refused 0 the next digit starts", {Key(Qt::Key_0), Key(Qt::Key_6)}, "6"},
        {"zeros after a digit", {Key(Qt::Key_1), Key(Qt::Key_0), Key(Qt::Key_0)}, "100"},
        {"keypad digits", {Pad(Qt::Key_3), Pad(Qt::Key_0), Pad(Qt::Key_7)}, "307"},
        {"keypad and top row mixed", {Pad(Qt::Key_2), Key(Qt::Key_5)}, "25"},
        {"Backspace clears", {Key(Qt::Key_4), Key(Qt::Key_2), Key(Qt::Key_Backspace)}, "---"},
        {"Delete clears", {Key(Qt::Key_9), Key(Qt::Key_Delete)}, "---"},
        {"letters are not typed", {Key(Qt::Key_8), Key(Qt::Key_A), Key(Qt::Key_Minus)}, "8"},
    };
    TfMain &w = OpenKeypad();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a cleared field, so no digits carry over from the case before.
        w.acClear->trigger();
        // Keys go to the field while it holds the focus, as when the user types into it.
        w.edNumber->setFocus();
        ASSERT_TRUE(w.edNumber->hasFocus());
        for (const QKeyCombination &key : c.keys)
            QTest::keyClick(w.edNumber, key.key(), key.keyboardModifiers());
        EXPECT_EQ(w.edNumber->text(), QString::fromLatin1(c.field));
    }
    // Typing alone never opens a connection to the display.
    EXPECT_EQ(sim.Record().connections, 0);
}

TEST_F(Packets, EachActionSendsItsPacketOnAConnectionOfItsOwn)
{
    struct Case
    {
        const char *name;
        std::function<void(TfMain &)> act;
        const char *packet; // empty: nothing is sent
        const char *fieldAfter;
    };
    // "next spot" leaves the typed "12" in the field, while sending a number clears it to "---"; a
    // send with an empty or refused field sends nothing.
    const Case cases[] = {
        {"number 512 and Return",
         [this](TfMain &) { Type({Key(Qt::Key_5), Key(Qt::Key_1), Key(Qt::Key_2), Key(Qt::Key_Return)}); },
         "56 6E 35 47 CE 00 01 FF 00 00", "---"},
        {"number 3 and the keypad's Enter", [this](TfMain &) { Type({Key(Qt::Key_3), Pad(Qt::Key_Enter)}); },
         "56 6E 35 47 CE 00 00 02 00 00", "---"},
        {"number 1 and the send key", [this](TfMain &w) { Type({Key(Qt::Key_1)}); w.acSend->trigger(); },
         "56 6E 35 47 CE 00 00 00 00 00", "---"},
        {"next spot keeps the field", [this](TfMain &) { Type({Key(Qt::Key_1), Key(Qt::Key_2), Key(Qt::Key_PageDown)}); },
         "56 6E 35 47 CE 01 00 00 00 00", "12"},
        {"previous spot", [this](TfMain &) { Type({Key(Qt::Key_PageUp)}); }, "56 6E 35 47 CE 02 00 00 00 00", "---"},
        {"next frame", [this](TfMain &) { Type({Key(Qt::Key_Down)}); }, "56 6E 35 47 CE 03 00 00 00 00", "---"},
        {"previous frame", [this](TfMain &) { Type({Key(Qt::Key_Up)}); }, "56 6E 35 47 CE 04 00 00 00 00", "---"},
        {"hidden button 18", [](TfMain &w) { w.Button18->click(); }, "56 6E 35 47 CE 05 00 00 00 00", "---"},
        {"hidden button 19", [](TfMain &w) { w.Button19->click(); }, "56 6E 35 47 CE 06 00 00 00 00", "---"},
        {"hidden button 17", [](TfMain &w) { w.Button17->click(); }, "56 6E 35 47 CE 07 00 00 00 00", "---"},
        {"send with no number", [this](TfMain &) { Type({Key(Qt::Key_Return)}); }, "", "---"},
        {"send after a refused number",
         [this](TfMain &) { Type({Key(Qt::Key_9), Key(Qt::Key_9), Key(Qt::Key_9), Key(Qt::Key_Return)}); },
         "", "---"},
    };
    TfMain &w = OpenKeypad();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the field so the "12" kept by the next-spot case does not join the next case's
        // digits.
        w.acClear->trigger();
        // The count before the action is both the expected base for the new connection and the
        // index of its bytes in received.
        const int before = sim.Record().connections;
        c.act(w);
        // Checked right after the action, before any result has come back.
        EXPECT_EQ(w.edNumber->text(), QString::fromLatin1(c.fieldAfter));
        ASSERT_TRUE(WaitForResults());
        const QByteArray expected = FromHex(c.packet);
        // An empty packet means nothing may be sent: a short wait gives a wrongly started send the
        // chance to show up as a connection.
        if (expected.isEmpty()) {
            QTest::qWait(20);
            EXPECT_EQ(sim.Record().connections, before);
            continue;
        }
        // Exactly one connection more: each action uses a connection of its own.
        ASSERT_TRUE(sim.WaitFor([&](const TSimRecord &r) { return r.connections == before + 1; }, 2000));
        const TSimRecord rec = sim.Record();
        // Comparing hex texts gives a readable difference when the bytes differ.
        EXPECT_EQ(Hex(rec.received.at(before)), Hex(expected));
        // Only the switch packet goes out; the keypad asks the display nothing else first.
        EXPECT_EQ(rec.probes, 0);
        EXPECT_EQ(rec.deviceInfos, 0);
        EXPECT_EQ(Status(), QStringLiteral("208")); // the simulator holds no composition
    }
}

TEST_F(Results, EachOutcomeShowsItsTextInBothLanguagesAndOpensThePanelUnlessOk)
{
    // Made before the cases so its port is known when the connect time-out case sets it.
    TFullListener full;
    ASSERT_NE(full.Port(), 0);
    struct Case
    {
        const char *name;
        std::function<void(TDeviceSimulator &, switcher::TDM &)> setUp;
        const char *english;
        const char *polish;
        bool opensPanel;
        bool connects;
    };
    // Turns a simulator fault into a setUp that applies it to cmdSwitch only.
    const auto fault = [](const TSimFault &f) {
        return [f](TDeviceSimulator &s, switcher::TDM &) { s.SetCommandFault(cmdSwitch, f); };
    };
    // connects is false where no TCP connection to the simulator is made: a refused connect, the
    // hanging listener, a port above 65535 and a port that is not a number.
    const Case cases[] = {
        {"OK", fault(TSimFault::Code(drOk)), "Ok", "Ok", false, true},
        {"no composition", [](TDeviceSimulator &, switcher::TDM &) {}, "208", "208", true, true},
        {"reply 204", fault(TSimFault::Code(drValueOutOfRange)), "Wrong order code or data out of range",
         "Błędny kod rozkazu lub nieprawidłowy zakres przesłanych danych", true, true},
        {"reply 206", fault(TSimFault::Code(drWrongPlaybackMode)), "Wrong composition mode in the display",
         "Niepoprawny tryb kompozycji w wyświetlaczu", true, true},
        {"reply code 0", fault(TSimFault::Code(0)), "0", "0", true, true},
        {"unequal bytes", fault(TSimFault::Raw(QByteArray::fromHex("CCAA"))), "Error: 204, 170", "Błąd: 204, 170",
         true, true},
        {"OK byte then another", fault(TSimFault::Raw(QByteArray::fromHex("AACC"))), "Error: 170, 204",
         "Błąd: 170, 204", true, true},
        {"half a reply", fault(TSimFault::Raw(QByteArray::fromHex("AA"))), "1", "1", true, true},
        {"silence", fault(TSimFault::Stall()), "1", "1", true, true},
        {"hang-up", fault(TSimFault::HangUp()), "666", "666", true, true},
        {"refused", [](TDeviceSimulator &s, switcher::TDM &) { s.SetRefuseConnections(true); }, "connect failed;",
         "Nie udało się połączyć", true, false},
        {"connect time-out",
         [&full](TDeviceSimulator &, switcher::TDM &d) { d.DisplayPort = QString::number(full.Port()); },
         "connect failed;", "Nie udało się połączyć", true, false},
        {"port above 65535", [](TDeviceSimulator &, switcher::TDM &d) { d.DisplayPort = QStringLiteral("70000"); },
         "connect failed;", "Nie udało się połączyć", true, false},
        {"port not a number", [](TDeviceSimulator &, switcher::TDM &d) { d.DisplayPort = QStringLiteral("21x"); },
         "connect failed;", "Nie udało się połączyć", true, false},
    };
    switcher::TSwitchTimings timings = TestTimings();
    // Shortened so the time-out case, which runs once per language, waits only 600 ms each time.
    timings.connectTimeoutMs = 600;
    TfMain &w = OpenKeypad(QLocale(QLocale::English), timings);
    // Kept so each run can point the keypad back at the simulator after a case that changed the
    // port.
    const QString simPort = dm->DisplayPort;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (bool polish : {false, true}) {
            SCOPED_TRACE(polish ? "PL" : "EN");
            // Faults and port are reset before every run, so nothing from the previous case or
            // language remains.
            sim.ClearFaults();
            dm->DisplayPort = simPort;
            c.setUp(sim, *dm);
            (polish ? w.acPL : w.acEN)->trigger();
            // Collapsed first so the result's effect on the panel can be seen; a previous failure
            // may have opened it again.
            if (!w.IsCollapsed())
                Collapse();
            const int before = sim.Record().connections;
            w.acSpotDown->trigger();
            ASSERT_TRUE(WaitForResults());
            EXPECT_EQ(Status(), QString::fromUtf8(polish ? c.polish : c.english));
            // Runs the remaining animation steps so the collapsed state checked below is final.
            FinishAnimation();
            EXPECT_EQ(w.IsCollapsed(), !c.opensPanel);
            EXPECT_EQ(w.pStatus->isVisible(), c.opensPanel);
            EXPECT_EQ(sim.Record().connections, before + (c.connects ? 1 : 0));
        }
    }
}

TEST_F(Results, AddressesAreReadInDecimalAndOtherTextsAsHostNames)
{
    // A display on 127.0.0.10: "127.0.0.010" must reach it (read in octal it would be
    // 127.0.0.8, where nothing listens).
    QTcpServer display;
    ASSERT_TRUE(display.listen(QHostAddress(QStringLiteral("127.0.0.10"))));
    // A minimal display: it answers each connection with an OK reply.
    QObject::connect(&display, &QTcpServer::newConnection, &display, [&display] {
        QTcpSocket *socket = display.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            // Waits until the whole packet is there, since it may arrive in more than one read.
            if (socket->bytesAvailable() >= SwitchPacketSize)
                socket->write(BuildDeviceReply(drOk));
        });
    });
    TfMain &w = OpenKeypad();
    dm->DisplayIP = QStringLiteral("127.0.0.010");
    dm->DisplayPort = QString::number(display.serverPort());
    w.acSpotDown->trigger();
    ASSERT_TRUE(WaitForResults());
    EXPECT_EQ(Status(), QStringLiteral("Ok"));

    // A text that is not an address is looked up as a host name; localhost leads to the simulator.
    dm->DisplayIP = QStringLiteral("localhost");
    dm->DisplayPort = QString::number(sim.TcpPort());
    w.acSpotDown->trigger();
    ASSERT_TRUE(WaitForResults());
    EXPECT_EQ(Status(), QStringLiteral("208"));
}

TEST_F(Results, SeveralCommandsAtOnceShowTheirResultsInTheOrderTheyFinish)
{
    // A second simulator that never answers, so one command stays pending while another finishes.
    TDeviceSimulator silent;
    TSimOptions options;
    options.udpPort = -1;
    ASSERT_TRUE(silent.Start(options));
    silent.SetStall(true);

    TfMain &w = OpenKeypad();
    // The port is changed between the two triggers: each command uses the port set when it
    // started, as the connection counts at the end show.
    dm->DisplayPort = QString::number(silent.TcpPort());
    w.acFrameDown->trigger(); // no reply: "1" after the reply time
    dm->DisplayPort = QString::number(sim.TcpPort());
    w.acFrameUp->trigger(); // 208 at once
    // Both commands are under way at the same time.
    EXPECT_EQ(w.PendingSends(), 2);
    // The simulator's reply comes first, leaving only the stalled command.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.PendingSends() == 1; }, 3000));
    EXPECT_EQ(Status(), QStringLiteral("208"));
    ASSERT_TRUE(WaitForResults());
    // The stalled command's later result replaces the first one.
    EXPECT_EQ(Status(), QStringLiteral("1"));
    EXPECT_EQ(silent.Record().connections, 1);
    EXPECT_EQ(sim.Record().connections, 1);
}

TEST_F(Results, ClosingTheWindowEndsPendingCommandsWithoutALateResult)
{
    sim.SetStall(true);
    switcher::TSwitchTimings timings = TestTimings();
    // 200 ms so the 400 ms wait below passes the reply time.
    timings.replyTimeoutMs = 200;
    TfMain &w = OpenKeypad(QLocale(QLocale::English), timings);
    w.acSpotDown->trigger();
    w.acSpotUp->trigger();
    // The commands run on this thread's event loop: wait with it running.
    const auto received = [this](int connections) {
        const TSimRecord r = sim.Record();
        if (r.received.size() != connections)
            return false;
        for (const QByteArray &bytes : r.received)
            if (bytes.size() != SwitchPacketSize)
                return false;
        return true;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return received(2); }, 3000));
    // Closing ends both pending commands at once, before the reply time runs out.
    w.close();
    EXPECT_EQ(w.PendingSends(), 0);
    QTest::qWait(400); // past the reply time
    // No result from the ended commands reaches the status line afterwards.
    EXPECT_EQ(Status(), QString());
    // The sockets are closed, so the simulator sees no open connection.
    EXPECT_TRUE(QTest::qWaitFor([this] { return sim.Record().openConnections == 0; }, 2000));

    // Destroying the window with a command under way is as quiet.
    w.show();
    w.acFrameDown->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return received(3); }, 3000));
    // Destroys the window with a command waiting; the wait lets any late event run against it.
    window.reset();
    QTest::qWait(300);
}

TEST_F(StatusLine, ASecondStartBringsTheWindowBack)
{
    TfMain &w = OpenKeypad();
    w.showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isMinimized(); }, 2000));
    // Restores a minimised window and makes it active.
    w.ActivateInstance();
    EXPECT_FALSE(w.isMinimized());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
}

TEST_F(StatusLine, TheTextGoesFiveTicksAfterTheLastResult)
{
    TfMain &w = OpenKeypad();
    // Ticks before any result change nothing.
    w.TimerTimer(); // before any result the ticks run below zero and nothing happens
    w.TimerTimer();
    EXPECT_EQ(Status(), QString());

    w.ShowResult(TSwitchResult::Code(208));
    for (int i = 0; i < 3; ++i)
        w.TimerTimer();
    // The three earlier ticks are forgotten: counting starts again at this result.
    w.ShowResult(TSwitchResult::Code(drOk)); // a newer result starts the five ticks again
    EXPECT_TRUE(w.Timer->isActive());
    // Ticks 1 to 4 keep the text; tick 5 clears it and stops the timer.
    for (int i = 0; i < 4; ++i) {
        w.TimerTimer();
        EXPECT_EQ(Status(), QStringLiteral("Ok")) << "tick " << i + 1;
    }
    w.TimerTimer();
    EXPECT_EQ(Status(), QString());
    EXPECT_FALSE(w.Timer->isActive());
}

TEST_F(StatusLine, TheStatusTimerClearsTheTextByItself)
{
    switcher::TSwitchTimings timings = TestTimings();
    // A 10 ms tick lets the real timer reach its fifth tick within the wait.
    timings.statusTickMs = 10;
    TfMain &w = OpenKeypad(QLocale(QLocale::English), timings);
    w.ShowResult(TSwitchResult::ConnectFailed());
    EXPECT_EQ(Status(), QStringLiteral("connect failed;"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Status().isEmpty(); }, 3000));
}

TEST_F(StatusLine, CollapseAndExpandMoveOnePixelPerStepWithTheActionDisabled)
{
    TfMain &w = OpenKeypad();
    EXPECT_EQ(w.size(), QSize(TfMain::FormWidth, TfMain::FormHeight));
    // Starting the animation disables the action until it ends.
    w.acUpdown->trigger();
    EXPECT_FALSE(w.acUpdown->isEnabled());
    // Each step changes the height by one pixel.
    w.AnimationStep();
    EXPECT_EQ(w.height(), TfMain::FormHeight - 1);
    w.acUpdown->trigger(); // disabled while it runs: nothing happens
    FinishAnimation();
    EXPECT_EQ(w.height(), TfMain::CollapsedHeight);
    EXPECT_TRUE(w.IsCollapsed());
    EXPECT_FALSE(w.pStatus->isVisible());
    EXPECT_TRUE(w.acUpdown->isEnabled());

    // Expanding shows the status panel before the window starts to grow.
    w.acUpdown->trigger();
    EXPECT_TRUE(w.pStatus->isVisible()); // shown first, then the window grows
    FinishAnimation();
    EXPECT_EQ(w.height(), TfMain::FormHeight);
    EXPECT_FALSE(w.IsCollapsed());
}

TEST_F(StatusLine, AResultDuringTheAnimationIsShownAndAFailureReopensThePanel)
{
    TfMain &w = OpenKeypad();
    w.acUpdown->trigger();
    // Ten steps into the collapse, so the result arrives mid-animation.
    for (int i = 0; i < 10; ++i)
        w.AnimationStep();
    // A real command finishes while the panel is moving.
    w.acSpotDown->trigger();
    ASSERT_TRUE(WaitForResults());
    EXPECT_EQ(Status(), QStringLiteral("208"));
    // The result is shown at once while the animation keeps running.
    EXPECT_TRUE(w.IsAnimating());
    // The collapse completes first, then the failure opens the panel again to full height.
    FinishAnimation(); // collapses, then opens again for the failure
    EXPECT_FALSE(w.IsCollapsed());
    EXPECT_EQ(w.height(), TfMain::FormHeight);
    EXPECT_TRUE(w.pStatus->isVisible());

    // An OK while collapsing lets it close.
    w.acUpdown->trigger();
    w.AnimationStep();
    // An OK result during a collapse does not reopen the panel.
    w.ShowResult(TSwitchResult::Code(drOk));
    FinishAnimation();
    EXPECT_TRUE(w.IsCollapsed());
}
