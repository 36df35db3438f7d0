#pragma once
// Files written whole, files opened for reading without waiting, and why the system refused
// a file operation.
//
// TSystemError is the system's error number of a failed call (errno), taken on the thread
// that made the call right after it failed; its Reason() is what the message table can
// name. Workers hand it over by value and never read the message table; the user-interface
// thread turns it into words (WithSystemReason, app/Udm.h).
//
//   TSystemError why;                          // or: errno = 0; ...; why = LastSystemError();
//   if (!SaveFileBytes(path, bytes, &why))
//       MsgError(WithSystemReason(Msg(175) + ' ' + path, why));

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>

enum class eSystemReason : uint8_t {
    None, // no system error is known
    NoSpace,
    QuotaExceeded,
    PermissionDenied,
    ReadOnly,
    NotFound,
    FileTooLarge,
    TooManyFiles,
    InputOutput,
    NameTooLong,
    IsFolder,
    NotRegularFile, // a named pipe, a device or a socket where a file was meant
    Other,          // a reason the system names in its own words
};

// The code of a file refused because it is not a regular file (OpenFileForReading): no
// error number of the system says that, so it has one of its own outside their range.
constexpr int NotRegularFileError = -1;

struct TSystemError
{
    int code = 0; // errno; 0 when none is known

    eSystemReason Reason() const;
    bool operator==(const TSystemError &) const = default;
};

// The error number the calling thread holds now: taken right after a file operation that
// the system refused, whose caller cleared errno before it started.
TSystemError LastSystemError();
// The reason of a failed operation on a path, taken as LastSystemError: errno, or a folder
// where a file was meant (which the file classes refuse without asking the system).
TSystemError SystemErrorAt(const QString &path);

// Opens the file of the QFile's name for reading without ever waiting on it. A named pipe
// holds a plain open until another process opens it for writing, and a device may never end:
// what is not a regular file is refused (NotRegularFileError; a folder gives EISDIR) without
// being opened where that can be seen beforehand, and else opened non-blocking and looked at
// before a byte is read; a regular file is then read as usual (blocking). Every reader of a
// file that the user or the settings name opens it here. The mode's ReadOnly is implied; the
// QFile opened reads the descriptor, so its fileName() is empty from then on. False with the
// reason when not opened.
bool OpenFileForReading(QFile &file, QIODevice::OpenMode mode = QIODevice::ReadOnly, TSystemError *why = nullptr);
// For readers that open the file themselves (QSettings, FFmpeg): whether the path names a
// regular file that opens for reading, tried as OpenFileForReading does and closed again.
bool CanReadFile(const QString &path, TSystemError *why = nullptr);

// Makes a write beyond the process's file-size limit (ulimit -f, a service's LimitFSIZE) fail
// with "file too large" (EFBIG) as any refused write does, instead of the system ending the
// process with SIGXFSZ: the save that tried it reports it and the old file stays. Both
// programs call it first thing in main.
void IgnoreFileSizeSignal();

// Writes the bytes to the path through a temporary file that replaces the old one at the
// end (QSaveFile), so the path holds the old or the new content, never a part. False with
// the reason when not written.
bool SaveFileBytes(const QString &path, const QByteArray &bytes, TSystemError *why = nullptr);
// Reads a whole file, opened with OpenFileForReading. False with the reason when it cannot be
// read.
bool ReadFileBytes(const QString &path, QByteArray &bytes, TSystemError *why = nullptr);
