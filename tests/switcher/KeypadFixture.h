#pragma once
// The keypad program under test: temporary configuration, runtime and program folders,
// scripted message boxes, a simulated display controller on 127.0.0.1, short intervals,
// and a small driver for the modal windows the keypad opens.

#include "app/Umsgroutines.h"
#include "app/Uscripteddialogs.h"
#include "devices/SenderFixture.h"
#include "platform/Ufolders.h"
#include "switcher/Fr_main.h"
#include "switcher/Udm.h"
#include "switcher/Ustrings.h"
#include "tools/simulator/Udevicesimulator.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QAction>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace vx5test {

// Intervals for tests: the status timer and the animation never run by themselves unless a
// test asks (it drives them with TimerTimer and AnimationStep).
inline switcher::TSwitchTimings TestTimings()
{
    switcher::TSwitchTimings t;
    t.connectTimeoutMs = 2000;
    t.replyTimeoutMs = 300;
    t.statusTickMs = 3600 * 1000;
    t.animationStepMs = 3600 * 1000;
    return t;
}

// Works the next modal window: polls until one is active, then runs `work` on it. A
// window that does not come within the time-out fails the test; one still open after
// `work` is closed, so a test never hangs on it.
inline void WorkNextModal(std::function<void(QWidget *)> work, int timeoutMs = 5000)
{
    auto *poll = new QTimer;
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, waited, work = std::move(work), timeoutMs] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) {
            *waited += poll->interval();
            if (*waited > timeoutMs) {
                ADD_FAILURE() << "no modal window came";
                poll->deleteLater();
            }
            return;
        }
        poll->stop();
        poll->deleteLater();
        work(modal);
        if (QApplication::activeModalWidget() == modal)
            modal->close();
    });
    poll->start(10);
}

// The offscreen platform reports every change of a window's size limits, which the
// keypad's animation makes; those lines are dropped, the rest go on.
inline QtMessageHandler &PreviousMessageHandler()
{
    static QtMessageHandler previous = nullptr;
    return previous;
}

inline void QuietSizeHints(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.contains(QStringLiteral("propagateSizeHints")))
        return;
    if (PreviousMessageHandler())
        PreviousMessageHandler()(type, context, text);
}

class KeypadTest : public ::testing::Test
{
protected:
    QTemporaryDir temp;
    std::shared_ptr<TScriptedDialogs> script = std::make_shared<TScriptedDialogs>();
    TDialogsScope dialogs{script};
    TDeviceSimulator sim;
    std::unique_ptr<switcher::TDM> dm;
    std::unique_ptr<switcher::TfMain> window;

    void SetUp() override
    {
        PreviousMessageHandler() = qInstallMessageHandler(QuietSizeHints);
        ASSERT_TRUE(temp.isValid());
        SetFolderOverride(eFolderKind::ConfigBase, temp.filePath(QStringLiteral("config")));
        SetFolderOverride(eFolderKind::Runtime, temp.filePath(QStringLiteral("run")));
        SetFolderOverride(eFolderKind::Program, temp.filePath(QStringLiteral("program")));
        SetProgramTitle(switcher::SwitcherTitle);
        TSimOptions options;
        options.udpPort = -1;
        ASSERT_TRUE(sim.Start(options));
        dm = std::make_unique<switcher::TDM>();
    }

    void TearDown() override
    {
        window.reset();
        sim.Stop();
        SetProgramTitle(ApplicationTitle);
        for (eFolderKind kind : {eFolderKind::ConfigBase, eFolderKind::Runtime, eFolderKind::Program})
            SetFolderOverride(kind, QString());
        qInstallMessageHandler(PreviousMessageHandler());
    }

    // The keypad, shown and active, talking to the simulator.
    switcher::TfMain &OpenKeypad(const QLocale &locale = QLocale(QLocale::English),
                                 const switcher::TSwitchTimings &timings = TestTimings())
    {
        window = std::make_unique<switcher::TfMain>(*dm, timings, locale);
        dm->DisplayIP = QStringLiteral("127.0.0.1");
        dm->DisplayPort = QString::number(sim.TcpPort());
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return *window;
    }

    // Waits until no switch command is pending; true when they all ended in time.
    bool WaitForResults(int timeoutMs = 5000)
    {
        return QTest::qWaitFor([this] { return window->PendingSends() == 0; }, timeoutMs);
    }

    QString Status() const { return window->lbStatus->text(); }

    // Runs the animation to its end, one step at a time.
    void FinishAnimation()
    {
        for (int i = 0; i < 2 * switcher::TfMain::StatusPanelHeight + 2 && window->IsAnimating(); ++i)
            window->AnimationStep();
    }

    void Collapse()
    {
        window->acUpdown->trigger();
        FinishAnimation();
        ASSERT_TRUE(window->IsCollapsed());
    }

    void Type(std::initializer_list<QKeyCombination> keys)
    {
        for (const QKeyCombination &key : keys)
            QTest::keyClick(window->edNumber, key.key(), key.keyboardModifiers());
    }

    // Uploads a composition with one spot per entry of frameCounts to the simulator, with
    // the editor's sender; true when the controller holds it complete.
    bool UploadComposition(const std::vector<int> &frameCounts)
    {
        TFastClock clock;
        TSenderSettings settings;
        settings.clock = &clock;
        TDataSender sender(MakeComposition(2, 1, frameCounts), {LoopbackDisplay(2, 1, sim.TcpPort())}, settings);
        sender.start();
        if (!sender.wait(QDeadlineTimer(20000)))
            return false;
        return sim.Record().status.uploadState == usComplete;
    }
};

} // namespace vx5test
