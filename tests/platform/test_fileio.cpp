// Files written whole and read whole, and the system's reason of a failure: every error
// number the message table names, and the reason as a failed write or read reports it.
#include "platform/Ufileio.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>

#include <sys/resource.h>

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

} // namespace
