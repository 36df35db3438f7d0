// The built programs under a file-size limit (ulimit -f, a service's LimitFSIZE): both ignore
// SIGXFSZ from the start, so a write beyond the limit fails as a refused write and the
// process goes on. The editor is started as a process with the limit and the signal's default
// action, and its start-up writes a copy of a damaged config.xml larger than the limit: it
// keeps running, shows its message and leaves the file whole. (Saving from the menu under a
// limit is driven on the real window by the journey j12_system_limits.)
#include <gtest/gtest.h>

#include "FileText.h"
#include "model/Uversion.h"
#include "platform/Ufolders.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

#include <sys/resource.h>

namespace {

class FileSizeLimit : public ::testing::Test
{
protected:
    static QString Program(const char *name)
    {
        return qEnvironmentVariable("VX5_BINARY_DIR") + QStringLiteral("/bin/") + QString::fromLatin1(name);
    }

    // The program with this test's folders on the offscreen platform, its writes limited to
    // `limit` bytes (none when negative) and SIGXFSZ at its default action, as a shell leaves it.
    std::unique_ptr<QProcess> Start(const char *name, long long limit)
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QString::fromLatin1(FolderEnvironmentVariable(eFolderKind::ConfigBase)), ConfigBase());
        env.insert(QString::fromLatin1(FolderEnvironmentVariable(eFolderKind::DocumentsBase)), temp.filePath("docs"));
        env.insert(QString::fromLatin1(FolderEnvironmentVariable(eFolderKind::Runtime)), temp.filePath("run"));
        env.insert(QStringLiteral("VX5_INTROSPECT"), Probe());
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->setChildProcessModifier([limit] {
            // Between fork and exec: only calls that are safe there.
            std::signal(SIGXFSZ, SIG_DFL);
            if (limit >= 0) {
                rlimit small{};
                getrlimit(RLIMIT_FSIZE, &small);
                small.rlim_cur = static_cast<rlim_t>(limit);
                setrlimit(RLIMIT_FSIZE, &small);
            }
        });
        process->start(Program(name), {});
        EXPECT_TRUE(process->waitForStarted(10000)) << Program(name).toStdString();
        return process;
    }

    QString ConfigBase() const { return temp.filePath("config"); }
    QString Probe() const { return temp.filePath("probe"); }

    // Whether the process ignores the signal now (the SigIgn mask of /proc/<pid>/status).
    static bool Ignores(const QProcess &process, int signal)
    {
        const QByteArray status =
            vx5test::ReadText(QStringLiteral("/proc/%1/status").arg(process.processId()));
        for (const QByteArray &line : status.split('\n'))
            if (line.startsWith("SigIgn:"))
                return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1U;
        return false;
    }

    // Waits until the program shows a window of the class (its introspection log) or ends.
    static bool ShowsOrEnds(QProcess &process, const QString &log, const QByteArray &windowClass)
    {
        // Lines "<ms> show|expose <object name> <class>".
        return QTest::qWaitFor(
            [&] { return process.state() == QProcess::NotRunning || vx5test::ReadText(log).contains(" " + windowClass); },
            60000);
    }

    static void Stop(QProcess &process)
    {
        process.kill();
        process.waitForFinished(10000);
    }

    QTemporaryDir temp;
};

} // namespace

TEST_F(FileSizeLimit, BothProgramsIgnoreTheSignalFromTheStart)
{
    for (const char *name : {"VX5", "VXSwitcher5"}) {
        SCOPED_TRACE(name);
        QDir(Probe()).removeRecursively();
        auto process = Start(name, -1);
        // The introspection says it is ready once main has set the process up.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(Probe() + "/ready"); }, 60000));
        EXPECT_TRUE(Ignores(*process, SIGXFSZ));
        EXPECT_EQ(process->state(), QProcess::Running);
        Stop(*process);
    }
}

TEST_F(FileSizeLimit, TheEditorWritingBeyondTheLimitAtStartGoesOnAndKeepsTheFile)
{
    // An unreadable config.xml larger than the limit: start-up keeps a copy of it before it is
    // written over, and that copy cannot be written.
    const QString folder = ConfigBase() + "/KRV/VX5/VX5_" + GetRunningProgramVersion();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QByteArray damaged = "<KRVWT5><DefaultSettings Width=" + QByteArray(64 * 1024, 'x');
    vx5test::WriteText(folder + "/config.xml", damaged);

    auto process = Start("VX5", 16 * 1024);
    ASSERT_TRUE(ShowsOrEnds(*process, Probe() + "/shown.log", "QMessageBox"));
    EXPECT_EQ(process->state(), QProcess::Running)
        << "ended with " << process->exitCode() << (process->exitStatus() == QProcess::CrashExit ? " (a signal)" : "");
    EXPECT_EQ(vx5test::ReadText(folder + "/config.xml"), damaged);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"config.xml"});
    Stop(*process);
}
