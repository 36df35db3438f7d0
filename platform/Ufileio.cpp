#include "platform/Ufileio.h"

#include "platform/Usavefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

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
    errno = 0;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        bytes = file.readAll();
        if (file.error() == QFileDevice::NoError)
            return true;
    }
    if (why)
        *why = SystemErrorAt(path);
    return false;
}
