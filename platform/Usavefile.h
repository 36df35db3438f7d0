#pragma once
// The end of every file written through QSaveFile (platform/Ufileio.h, SaveFileBytes, writes
// bytes held in memory with it; a writer of a stream opens the QSaveFile, writes and ends
// with CommitSaveFile, never with a bare commit()).

#include "platform/Ufileio.h"

#include <QSaveFile>

#include <cerrno>

// Ends the writing of a file opened with QSaveFile once all its bytes are written: they are
// handed to the system first and checked, and only then does the temporary file replace the
// old one. QSaveFile::commit() alone renames even when the system refused the bytes it still
// held in its buffer (a file smaller than the buffer, on a full disk), leaving an empty or
// cut file under the name and reporting success. On failure the writing is cancelled, the
// old file stays as it was, and the reason is the system's error number of the refusal.
// Inline so that the media module and the tools, which link none of our libraries, end their
// files the same way.
inline bool CommitSaveFile(QSaveFile &file, TSystemError *why = nullptr)
{
    errno = 0;
    if (file.flush() && file.error() == QFileDevice::NoError && file.commit())
        return true;
    const int code = errno;
    file.cancelWriting();
    if (why)
        *why = TSystemError{code};
    return false;
}
