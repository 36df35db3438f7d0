#pragma once
// Files written whole, and why the system refused a file operation.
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
    Other, // a reason the system names in its own words
};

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

// Writes the bytes to the path through a temporary file that replaces the old one at the
// end (QSaveFile), so the path holds the old or the new content, never a part. False with
// the reason when not written.
bool SaveFileBytes(const QString &path, const QByteArray &bytes, TSystemError *why = nullptr);
// Reads a whole file. False with the reason when it cannot be read.
bool ReadFileBytes(const QString &path, QByteArray &bytes, TSystemError *why = nullptr);
