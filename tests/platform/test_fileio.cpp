// Files written whole and read whole, and the system's reason of a failure: every error
// number the message table names, and the reason as a failed write or read reports it;
// files opened for reading without ever waiting on a named pipe or a device.
#include "platform/Ufileio.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

TEST(SystemError, ReasonsOfTheErrorNumbers)
{
    struct Case
    {
        int code;
        eSystemReason reason;
    };
    const Case cases[] = {
        {0, eSystemReason::None},
        {ENOSPC, eSystemReason::NoSpace},
        {EDQUOT, eSystemReason::QuotaExceeded},
        {EACCES, eSystemReason::PermissionDenied},
        {EPERM, eSystemReason::PermissionDenied},
        {EROFS, eSystemReason::ReadOnly},
        {ENOENT, eSystemReason::NotFound},
        {ENOTDIR, eSystemReason::NotFound},
        {EFBIG, eSystemReason::FileTooLarge},
        {EMFILE, eSystemReason::TooManyFiles},
        {ENFILE, eSystemReason::TooManyFiles},
        {EIO, eSystemReason::InputOutput},
        {ENAMETOOLONG, eSystemReason::NameTooLong},
        {EISDIR, eSystemReason::IsFolder},
        {NotRegularFileError, eSystemReason::NotRegularFile},
        {EBUSY, eSystemReason::Other},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(TSystemError{c.code}.Reason(), c.reason);
    }
}

TEST(SystemError, FailedWritesAndReadsSayWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString written = dir.filePath(QStringLiteral("written.bin"));
    TSystemError why{EBUSY};
    ASSERT_TRUE(SaveFileBytes(written, QByteArray(100, 'x'), &why));
    EXPECT_EQ(why.code, EBUSY) << "a success leaves the reason alone";
    QByteArray bytes;
    ASSERT_TRUE(ReadFileBytes(written, bytes, &why));
    EXPECT_EQ(bytes, QByteArray(100, 'x'));

    const QString missing = dir.filePath(QStringLiteral("no/such/folder/file.bin"));
    EXPECT_FALSE(SaveFileBytes(missing, "x", &why));
    EXPECT_EQ(why.Reason(), eSystemReason::NotFound);
    EXPECT_FALSE(ReadFileBytes(missing, bytes, &why));
    EXPECT_EQ(why.Reason(), eSystemReason::NotFound);
    EXPECT_FALSE(ReadFileBytes(dir.path(), bytes, &why));
    EXPECT_EQ(why.Reason(), eSystemReason::IsFolder);

    // A file that cannot grow as large as its bytes fails in the middle of the write: the
    // reason is the write's, and the old file stays as it was.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = SaveFileBytes(written, QByteArray(1 << 20, 'y'), &why);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldSignal);
    EXPECT_FALSE(saved);
    EXPECT_EQ(why.Reason(), eSystemReason::FileTooLarge);
    ASSERT_TRUE(ReadFileBytes(written, bytes));
    EXPECT_EQ(bytes, QByteArray(100, 'x'));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("written.bin")});
}

// The system refuses the bytes (a full disk; here a file that may grow no further): bytes
// that wait in the file's buffer until the end are refused only then, and fail as those
// written on the way do. The old file stays byte for byte and no temporary file is left.
TEST(SystemError, BytesTheSystemRefusesLeaveTheOldFileWhole)
{
    struct Case
    {
        const char *what;
        qsizetype size;
        long long limit;
    };
    const Case cases[] = {
        {"a small file, written at its end", 642, 100},
        {"a file larger than the buffer, written on the way", 1 << 20, 64 * 1024},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("kept.bin"));
        const QByteArray old(480, 'o');
        ASSERT_TRUE(SaveFileBytes(path, old));
        TSystemError why;
        bool saved = true;
        {
            const vx5test::TFileSizeLimit limit(c.limit);
            saved = SaveFileBytes(path, QByteArray(c.size, 'n'), &why);
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(why.Reason(), eSystemReason::FileTooLarge);
        QByteArray bytes;
        ASSERT_TRUE(ReadFileBytes(path, bytes));
        EXPECT_EQ(bytes, old);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.bin")});
    }
}

// Only a regular file, or a link to one, opens for reading: a named pipe (which a plain open
// would wait on until a writer comes), a link to one, a socket and a device are refused with
// their own reason, a folder and a missing file with theirs, at once and unopened. What
// opens reads as usual: blocking, and closed on exec.
TEST(ReadingWithoutWaiting, OnlyRegularFilesOpenAndTheOthersSayWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString regular = dir.filePath(QStringLiteral("regular.txt"));
    ASSERT_TRUE(SaveFileBytes(regular, "bytes"));
    const QString pipePath = dir.filePath(QStringLiteral("pipe"));
    const vx5test::TNamedPipe pipe(pipePath);
    ASSERT_TRUE(pipe.Made());
    const QString toRegular = dir.filePath(QStringLiteral("to-regular"));
    const QString toPipe = dir.filePath(QStringLiteral("to-pipe"));
    ASSERT_TRUE(QFile::link(regular, toRegular));
    ASSERT_TRUE(QFile::link(pipePath, toPipe));
    const QString socketPath = dir.filePath(QStringLiteral("socket"));
    const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketName = QFile::encodeName(socketPath);
    ASSERT_LT(size_t(socketName.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, socketName.constData(), size_t(socketName.size()));
    ASSERT_EQ(::bind(listening, reinterpret_cast<const sockaddr *>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listening, 1), 0);

    struct Case
    {
        const char *what;
        QString path;
        eSystemReason reason;
    };
    const Case cases[] = {
        {"a regular file", regular, eSystemReason::None},
        {"a link to a regular file", toRegular, eSystemReason::None},
        {"a named pipe", pipePath, eSystemReason::NotRegularFile},
        {"a link to a named pipe", toPipe, eSystemReason::NotRegularFile},
        {"a socket", socketPath, eSystemReason::NotRegularFile},
        {"a device", QStringLiteral("/dev/null"), eSystemReason::NotRegularFile},
        {"a folder", dir.path(), eSystemReason::IsFolder},
        {"nothing", dir.filePath(QStringLiteral("missing")), eSystemReason::NotFound},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const bool opens = c.reason == eSystemReason::None;
        QFile file(c.path);
        TSystemError why;
        EXPECT_EQ(OpenFileForReading(file, QIODevice::ReadOnly, &why), opens);
        EXPECT_EQ(file.isOpen(), opens);
        EXPECT_EQ(why.Reason(), c.reason);
        if (opens) {
            EXPECT_EQ(::fcntl(file.handle(), F_GETFL) & O_NONBLOCK, 0) << "read as usual";
            EXPECT_NE(::fcntl(file.handle(), F_GETFD) & FD_CLOEXEC, 0);
            EXPECT_EQ(file.readAll(), QByteArray("bytes"));
        }
        why = {};
        EXPECT_EQ(CanReadFile(c.path, &why), opens);
        EXPECT_EQ(why.Reason(), c.reason);
        why = {};
        QByteArray bytes;
        EXPECT_EQ(ReadFileBytes(c.path, bytes, &why), opens);
        EXPECT_EQ(why.Reason(), c.reason);
    }
    ::close(listening);
    EXPECT_EQ(pipe.ReadersThatWaited(), 0);
    EXPECT_TRUE(pipe.StillAPipe());
}

} // namespace
