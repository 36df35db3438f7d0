// A user's check of the sending windows, worked through the buttons as a user would: a
// composition sent to two simulated displays, then sent again and stopped; a reset in its
// own window; a connection test from the display information dialog, then confirmed.
#include "GuiFixture.h"

#include "devices/SenderFixture.h"
#include "devices/windows/Fr_displayinfo.h"
#include "devices/windows/Fr_sending.h"
#include "widgets/Uactionbutton.h"

#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

using namespace vx5test;

namespace {

// Works the sending window and the display information dialog through their buttons against local
// device simulators. Fast builds sender settings with short timeouts driven by the fixture's fast
// clock, Start brings up a simulator shaped like a given display, and Console reads back the text
// column of the window's console. The tests click buttons by object name, wait on the window's
// running state or on console lines, and then check what each simulator recorded.
class UserCheck : public TGuiFixture
{
protected:
    // Shared by every settings object Fast returns, so all timeouts within one test run on this
    // clock.
    TFastClock clock;

    TSenderSettings Fast()
    {
        TSenderSettings s;
        s.connectTimeoutMs = 2000;
        s.readTimeoutMs = 5000;
        s.writeTimeoutMs = 5000;
        s.clock = &clock;
        return s;
    }

    static bool Start(TDeviceSimulator &sim, const TVX5Display &display)
    {
        TSimOptions options;
        options.udpPort = -1;
        // The simulator answers as a display of the given shape.
        options.display = SimDisplayOf(display);
        return sim.Start(options);
    }

    static QStringList Console(const TfSending &w)
    {
        QStringList texts;
        // One entry per top-level item, in console order.
        for (int r = 0; r < w.lvConsole->topLevelItemCount(); ++r)
            texts << w.lvConsole->topLevelItem(r)->text(TfSending::TextColumn);
        return texts;
    }
};

TEST_F(UserCheck, UploadToTwoDisplaysThenStop)
{
    TDeviceSimulator front, back;
    // Port 0 here only serves the shape given to the simulators; the list entries below carry each
    // simulator's own TCP port.
    const TVX5Display shape = LoopbackDisplay(2, 1, 0);
    ASSERT_TRUE(Start(front, shape));
    ASSERT_TRUE(Start(back, shape));
    Dm().DisplayList.AppendAll({LoopbackDisplay(2, 1, front.TcpPort(), QStringLiteral("Front")),
                                LoopbackDisplay(2, 1, back.TcpPort(), QStringLiteral("Back"))});
    // Three spots of 3, 2 and 4 frames: 3 + 2 + 4 = 9 frames, the count each simulator must
    // record.
    TComposition composition = MakeComposition(2, 1, {3, 2, 4});
    ASSERT_TRUE(Dm().Document.Replace(std::move(composition)));

    TfSending page(nullptr, nullptr, cmdComposition, Fast());
    Dm().LanguageChanger.Apply(&page, QStringLiteral("fSending"));
    page.resize(700, 450);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    ASSERT_EQ(page.lvDisplays->topLevelItemCount(), 2);

    ASSERT_TRUE(ClickButton(page, QStringLiteral("btnStart")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.IsRunning(); }, 20000));
    EXPECT_EQ(front.Record().frames.size(), 9u);
    EXPECT_EQ(back.Record().frames.size(), 9u);
    // The console line for spot 3 appears once per display, so twice.
    EXPECT_EQ(Console(page).count(Msg(201) + QStringLiteral(": Spot 3")), 2);
    EXPECT_FALSE(Console(page).contains(Msg(274))) << "nothing failed";
    EXPECT_EQ(page.btnStart->text(), QStringLiteral("Start"));

    // Again, slowly, and stopped while the first display is being sent to.
    front.ClearRecord();
    back.ClearRecord();
    // Only the front simulator answers slowly, so the run is still at the first display when Stop
    // is clicked.
    front.SetAnswerDelay(150);
    ASSERT_TRUE(ClickButton(page, QStringLiteral("btnStart")));
    EXPECT_EQ(page.btnStart->text(), QStringLiteral("Stop"));
    EXPECT_EQ(Console(page).count(Msg(201) + QStringLiteral(": Spot 3")), 0) << "Start clears the console";
    // Waits for the Msg(23) console line before the second click, which goes to the same button
    // now labelled Stop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Console(page).contains(Msg(23)); }, 10000));
    ASSERT_TRUE(ClickButton(page, QStringLiteral("btnStart")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.IsRunning(); }, 20000));
    EXPECT_EQ(page.btnStart->text(), QStringLiteral("Start"));
    EXPECT_LT(front.Record().frames.size(), 9u);
    // Zero connections to the back simulator show the run ended before reaching the second
    // display.
    EXPECT_EQ(back.Record().connections, 0) << "no display is contacted after Stop";
    EXPECT_TRUE(page.isVisible());
}

TEST_F(UserCheck, ResetInItsOwnWindow)
{
    TDeviceSimulator sim;
    const TVX5Display shape = LoopbackDisplay(2, 1, 0);
    ASSERT_TRUE(Start(sim, shape));
    TfSending sending(nullptr, nullptr, cmdReset, Fast());
    Dm().LanguageChanger.Apply(&sending, QStringLiteral("fSending"));
    // The reset goes to the simulator's address and port directly, with no display list.
    sending.SetTarget(QStringLiteral("127.0.0.1"), sim.TcpPort());
    QString why;
    // WorkModal runs exec with a check on the visible window, allowing 8000 ms, and leaves its
    // reason in why if it fails.
    EXPECT_TRUE(WorkModal([&] { sending.exec(); }, QStringLiteral("fSending"),
                          [](QWidget &w) { EXPECT_TRUE(w.isVisible()); }, 8000, &why))
        << why.toStdString() << " (the window closes itself)";
    EXPECT_TRUE(sending.Success());
    EXPECT_EQ(sim.Record().CountOf(cmdReset), 1);
}

TEST_F(UserCheck, ConnectionTestThenConfirm)
{
    const TVX5Display simulated = SimulatedDisplay();
    TfDisplayInfo info(nullptr, true);
    Dm().LanguageChanger.Apply(&info, QStringLiteral("fDisplayInfo"));
    // The dbOk answer is queued for the one message box the connection test raises.
    Script().AnswerMessageBox(dbOk);
    int result = -1;
    QString why;
    const bool worked = WorkModal([&] { result = info.exec(); }, QStringLiteral("fDisplayInfo"),
                                  [&](QWidget &w) {
                                      EXPECT_TRUE(TypeInto(w, QStringLiteral("edDisplayName"), QStringLiteral("Lobby")));
                                      EXPECT_TRUE(TypeInto(w, QStringLiteral("edIP"), QStringLiteral("127.0.0.1")));
                                      // The port typed is the simulated display's, so the test
                                      // reaches the fixture's simulator.
                                      EXPECT_TRUE(TypeInto(w, QStringLiteral("edPort"), QString::number(simulated.Port)));
                                      QSignalSpy finished(&info, &TfDisplayInfo::TestFinished);
                                      EXPECT_TRUE(ClickButton(w, QStringLiteral("Button1")));
                                      // TestFinished must arrive within 5 s before Button3 is
                                      // clicked.
                                      EXPECT_TRUE(finished.wait(5000));
                                      EXPECT_TRUE(ClickButton(w, QStringLiteral("Button3")));
                                  },
                                  8000, &why);
    EXPECT_TRUE(worked) << why.toStdString();
    // Button3 ends the dialog with result 1, and the one message asked is Msg(243).
    EXPECT_EQ(result, 1);
    ASSERT_EQ(Script().Asked().size(), 1u);
    EXPECT_EQ(Script().Asked()[0].text, Msg(243));
    EXPECT_EQ(info.edDisplayName->text(), QStringLiteral("Lobby"));
    EXPECT_EQ(info.PortValue(), simulated.Port);
    // The connection test probed the simulator exactly once.
    EXPECT_EQ(Simulator().Record().probes, 1);
}

} // namespace
