// One keypad per user: the guard in the runtime folder, the activation message, and the
// built VXSwitcher5 started as a process (offscreen, temporary folders): a second start
// ends with 1 and wakes the first, a killed first instance blocks nothing, two started
// together leave one running; a run ends with 0.
#include "KeypadFixture.h"

#include "platform/Usingleinstance.h"
#include "switcher/Uentry.h"

#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>

using namespace vx5test;

namespace {

// Built on KeypadTest, the folder overrides from SetUp apply in this process, and Start passes the
// same config and runtime folders to each child.
class Instance : public KeypadTest
{
protected:
    // The same name and message as the program, so guards made here compete with a started
    // VXSwitcher5.
    const QString name = switcher::InstanceName;
    const QByteArray message = switcher::ActivationMessage();

    static QString Program()
    {
        // If the variable is unset, the path becomes "/bin/VXSwitcher5" and waitForStarted fails.
        return qEnvironmentVariable("VX5_BINARY_DIR") + QStringLiteral("/bin/VXSwitcher5");
    }

    // The keypad program with this test's folders, on the offscreen platform.
    std::unique_ptr<QProcess> Start()
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the child make windows without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QString::fromLatin1(FolderEnvironmentVariable(eFolderKind::ConfigBase)),
                   temp.filePath(QStringLiteral("config")));
        env.insert(QString::fromLatin1(FolderEnvironmentVariable(eFolderKind::Runtime)),
                   temp.filePath(QStringLiteral("run")));
        process->setProcessEnvironment(env);
        // The child's error output is forwarded to this test's own output.
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(Program(), {});
        EXPECT_TRUE(process->waitForStarted(5000)) << Program().toStdString();
        return process;
    }

    // True once something listens on the instance's socket.
    bool Listening() const
    {
        QLocalSocket probe;
        // A TSingleInstance that never claims is used only to get the socket path.
        probe.connectToServer(TSingleInstance(name, message).ServerPath());
        const bool up = probe.waitForConnected(100);
        // Aborting drops the probe's connection, so it is never mistaken for a client that stays.
        probe.abort();
        return up;
    }

    static void Stop(QProcess &process)
    {
        // Waiting after kill makes sure the process has ended before the test goes on.
        process.kill();
        process.waitForFinished(5000);
    }
};

} // namespace

TEST_F(Instance, TheSecondClaimFindsTheFirstAndItsMessageActivatesIt)
{
    TSingleInstance first(name, message);
    ASSERT_EQ(first.Claim(), TSingleInstance::icFirst);
    EXPECT_TRUE(QFileInfo::exists(first.LockPath()));
    // The lock lies under the runtime folder override, which keeps separate test runs apart.
    EXPECT_TRUE(first.LockPath().startsWith(temp.filePath(QStringLiteral("run"))));
    QSignalSpy activated(&first, &TSingleInstance::Activated);

    TSingleInstance second(name, message);
    EXPECT_EQ(second.Claim(), TSingleInstance::icRunning);
    EXPECT_FALSE(second.IsHolder());
    // Delivering the message within 2000 ms must make the first instance emit Activated exactly
    // once.
    EXPECT_TRUE(TSingleInstance::NotifyRunning(second.ServerPath(), message, 2000));
    EXPECT_TRUE(activated.wait(2000));
    EXPECT_EQ(activated.count(), 1);
}

TEST_F(Instance, StrayBytesOnTheSocketDoNothing)
{
    TSingleInstance first(name, message);
    ASSERT_EQ(first.Claim(), TSingleInstance::icFirst);
    QSignalSpy activated(&first, &TSingleInstance::Activated);
    // None of these equals the message: a prefix, a long run of bytes and four zero bytes, sent
    // one connection each.
    const QByteArray strays[] = {QByteArrayLiteral("hello"), message.left(5), QByteArray(4096, 'x'),
                                 QByteArrayLiteral("\0\0\0\0")};
    for (const QByteArray &bytes : strays) {
        QLocalSocket socket;
        socket.connectToServer(first.ServerPath());
        ASSERT_TRUE(socket.waitForConnected(1000));
        socket.write(bytes);
        socket.waitForBytesWritten(1000);
        // This pause lets the holder's event loop read the bytes before the connection is dropped.
        QTest::qWait(30);
        socket.abort();
    }
    QTest::qWait(50);
    EXPECT_EQ(activated.count(), 0);
    // The holder still answers a true activation.
    EXPECT_TRUE(TSingleInstance::NotifyRunning(first.ServerPath(), message, 2000));
    EXPECT_TRUE(activated.wait(2000));
}

TEST_F(Instance, WithTheGuardHeldASecondProgramEndsWithOneAndActivatesTheFirst)
{
    TSingleInstance first(name, message);
    ASSERT_EQ(first.Claim(), TSingleInstance::icFirst);
    QSignalSpy activated(&first, &TSingleInstance::Activated);
    auto second = Start();
    ASSERT_TRUE(second->waitForFinished(10000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 1);
    // The event loop does not run during waitForFinished, so the signal may already have been
    // caught or may still have to be waited for.
    EXPECT_TRUE(activated.count() > 0 || activated.wait(2000));
}

TEST_F(Instance, AKilledFirstInstanceDoesNotBlockTheNextStart)
{
    auto first = Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Listening(); }, 10000));
    Stop(*first); // SIGKILL: the lock file and the socket stay behind
    EXPECT_TRUE(QFileInfo::exists(TSingleInstance(name, message).LockPath()));

    // Only a first instance listens, and the killed one is gone.
    auto next = Start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Listening(); }, 10000));
    // Still running means the new instance took the guard despite the leftover lock; if it ended,
    // its exit code is printed.
    EXPECT_EQ(next->state(), QProcess::Running) << "exit code " << next->exitCode();
    Stop(*next);
}

TEST_F(Instance, TwoStartedTogetherLeaveOneRunning)
{
    auto a = Start();
    auto b = Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return a->state() == QProcess::NotRunning || b->state() == QProcess::NotRunning; },
                                10000));
    // Whichever process ended first is the one expected to have exited with 1.
    QProcess &ended = a->state() == QProcess::NotRunning ? *a : *b;
    QProcess &running = &ended == a.get() ? *b : *a;
    EXPECT_EQ(ended.exitCode(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Listening(); }, 10000));
    EXPECT_EQ(running.state(), QProcess::Running);
    Stop(running);
}

TEST_F(Instance, ARunEndsWithZeroAndGivesTheGuardBack)
{
    // Closing all windows after 100 ms ends the run's event loop, so RunSwitcher returns.
    QTimer::singleShot(100, [] { QApplication::closeAllWindows(); });
    EXPECT_EQ(switcher::RunSwitcher(), 0);
    TSingleInstance after(name, message);
    // A fresh claim succeeding shows the run gave the guard back.
    EXPECT_EQ(after.Claim(), TSingleInstance::icFirst);
}

TEST_F(Instance, ARunWithTheGuardHeldEndsWithOneWithoutAWindow)
{
    TSingleInstance first(name, message);
    ASSERT_EQ(first.Claim(), TSingleInstance::icFirst);
    QSignalSpy activated(&first, &TSingleInstance::Activated);
    EXPECT_EQ(switcher::RunSwitcher(), 1);
    // This holds if there are no top-level widgets or if none of them is visible.
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
                std::none_of(QApplication::topLevelWidgets().cbegin(), QApplication::topLevelWidgets().cend(),
                             [](QWidget *w) { return w->isVisible(); }));
    EXPECT_TRUE(activated.wait(2000));
}
