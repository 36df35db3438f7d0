#pragma once
// Reading one stretch of a file into many places with one call to the system (a scatter
// read), so that a file of many records lands in the records' own memory without passing
// through a buffer.

#include <QtGlobal>

#include <span>

// One destination: size bytes at data.
struct TScatterPart
{
    void *data = nullptr;
    qint64 size = 0;
};

// Reads the parts' sizes one after the other from the open file descriptor, starting at
// the file offset, into the parts' memory; the file's own position is not used or moved.
// Returns the number of bytes read: less than the parts hold at the end of the file or on
// an error.
qint64 ScatterRead(int fileDescriptor, qint64 offset, std::span<const TScatterPart> parts);
