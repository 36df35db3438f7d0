#include "platform/Ufileio.h"

#include "platform/Usavefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

eSystemReason TSystemError::Reason() const
{
    switch (code) {
    case 0:
        return eSystemReason::None;
    case ENOSPC:
        return eSystemReason::NoSpace;
    case EDQUOT:
        return eSystemReason::QuotaExceeded;
    case EACCES:
    case EPERM:
        return eSystemReason::PermissionDenied;
    case EROFS:
        return eSystemReason::ReadOnly;
    case ENOENT:
    case ENOTDIR:
        return eSystemReason::NotFound;
    case EFBIG:
        return eSystemReason::FileTooLarge;
    case EMFILE:
    case ENFILE:
        return eSystemReason::TooManyFiles;
    case EIO:
        return eSystemReason::InputOutput;
    case ENAMETOOLONG:
        return eSystemReason::NameTooLong;
    case EISDIR:
        return eSystemReason::IsFolder;
    case NotRegularFileError:
        return eSystemReason::NotRegularFile;
    default:
        return eSystemReason::Other;
    }
}

TSystemError LastSystemError()
{
    return TSystemError{errno};
}

TSystemError SystemErrorAt(const QString &path)
{
    const TSystemError error = LastSystemError();
    if (error.code == 0 && QFileInfo(path).isDir())
        return TSystemError{EISDIR};
    return error;
}

namespace {

// Why a file of this kind is not read: 0 for a regular file.
int RefusalOf(mode_t mode)
{
    if (S_ISREG(mode))
        return 0;
    return S_ISDIR(mode) ? EISDIR : NotRegularFileError;
}

// The descriptor of the file opened for reading (blocking again), or -1 with the reason.
int OpenRegularFile(const QString &path, TSystemError &why)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty()) {
        why = TSystemError{ENOENT};
        return -1;
    }
    // What can be seen to be no regular file is not opened at all: opening a device may
    // already do something. A file replaced in the meantime is looked at again once open.
    struct stat seen{};
    if (::stat(name.constData(), &seen) == 0 && RefusalOf(seen.st_mode) != 0) {
        why = TSystemError{RefusalOf(seen.st_mode)};
        return -1;
    }
    errno = 0;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        why = LastSystemError();
        return -1;
    }
    struct stat opened{};
    int refusal = ::fstat(fd, &opened) == 0 ? RefusalOf(opened.st_mode) : errno;
    if (refusal == 0) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
            refusal = errno;
    }
    if (refusal != 0) {
        ::close(fd);
        why = TSystemError{refusal};
        return -1;
    }
    return fd;
}

} // namespace

bool OpenFileForReading(QFile &file, QIODevice::OpenMode mode, TSystemError *why)
{
    TSystemError reason;
    const int fd = OpenRegularFile(file.fileName(), reason);
    if (fd >= 0) {
        errno = 0;
        if (file.open(fd, mode | QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            return true;
        reason = LastSystemError();
        // Qt owns the descriptor once its file is open.
        if (file.isOpen())
            file.close();
        else
            ::close(fd);
    }
    if (why)
        *why = reason;
    return false;
}

bool CanReadFile(const QString &path, TSystemError *why)
{
    QFile file(path);
    return OpenFileForReading(file, QIODevice::ReadOnly, why);
}

void IgnoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

bool SaveFileBytes(const QString &path, const QByteArray &bytes, TSystemError *why)
{
    errno = 0;
    QSaveFile file(path);
    // A short write is a failure too: the system took only part of the bytes.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        return CommitSaveFile(file, why);
    if (why)
        *why = SystemErrorAt(path);
    return false;
}

bool ReadFileBytes(const QString &path, QByteArray &bytes, TSystemError *why)
{
    QFile file(path);
    TSystemError reason;
    if (OpenFileForReading(file, QIODevice::ReadOnly, &reason)) {
        errno = 0;
        bytes = file.readAll();
        if (file.error() == QFileDevice::NoError)
            return true;
        reason = LastSystemError();
    }
    if (why)
        *why = reason;
    return false;
}
