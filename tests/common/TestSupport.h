#pragma once
// Small helpers shared by the tests: temporary folders, fixture paths, pinned fonts, hex,
// a file system that refuses bytes, a named pipe where a file is read.

#include <QByteArray>
#include <QString>

#include <atomic>
#include <thread>

#include <sys/resource.h>

namespace vx5test {

// Loads the packaged font files the tests rely on into the application font database,
// so text pixels do not depend on the machine's font configuration.
void PinFonts();

// Path of a packaged font file used by tests that look at text pixels.
QString PinnedFontFile();

// Folder of the source tree (for committed fixtures).
QString SourceDir();

// "06 00 00 00 61" style text of bytes, for readable failures.
QString Hex(const QByteArray &bytes);

// Bytes from "06 00 00 00 61" style text (spaces optional).
QByteArray FromHex(const char *text);

// While it lives, no file this process writes (on any of its threads) grows past the given
// size: a write beyond it fails as on a full disk, with "file too large", and no signal ends
// the process. The limit and the signal's handling are put back when it goes. A negative size
// leaves everything alone.
class TFileSizeLimit
{
public:
    explicit TFileSizeLimit(long long bytes);
    ~TFileSizeLimit();
    TFileSizeLimit(const TFileSizeLimit &) = delete;
    TFileSizeLimit &operator=(const TFileSizeLimit &) = delete;

private:
    bool m_active = false;
    rlimit m_old{};
    void (*m_oldSignal)(int) = nullptr;
};

// A named pipe (FIFO) made at a path for the tests of readers that must never wait on one.
// While it lives, a reader that opened the pipe and waits for a writer is let go at once
// (a writer opens the pipe and closes it again, so the reader sees an empty file) and
// counted: a test of a reader that waits fails on the count instead of hanging. A reader
// that refuses the pipe unopened is never counted.
class TNamedPipe
{
public:
    explicit TNamedPipe(const QString &path);
    ~TNamedPipe();
    TNamedPipe(const TNamedPipe &) = delete;
    TNamedPipe &operator=(const TNamedPipe &) = delete;

    bool Made() const { return m_made; }
    // Readers found waiting on the pipe so far.
    int ReadersThatWaited() const { return m_waited.load(); }
    // Whether the path still names a named pipe (nothing replaced it).
    bool StillAPipe() const;

private:
    QString m_path;
    bool m_made = false;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_waited{0};
    std::thread m_watch;
};

} // namespace vx5test
