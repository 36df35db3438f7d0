/*
 * Implements the shared test helpers. TFileSizeLimit lowers the soft RLIMIT_FSIZE and ignores
 * SIGXFSZ, so a write past the limit fails with an error instead of ending the process; both are
 * put back on destruction only when setrlimit succeeded. TNamedPipe makes a FIFO and runs a thread
 * that polls it every 5 ms with a non-blocking write open, counting each success as a waiting
 * reader and releasing that reader by closing.
 */
#include "common/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>

#include <cerrno>
#include <chrono>
#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx5test {

namespace {
const char *const kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
};
} // namespace

void PinFonts()
{
    // Application fonts need a QGuiApplication; under a plain QCoreApplication nothing is loaded.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    for (const char *f : kFontFiles)
        if (QFile::exists(QString::fromLatin1(f)))
            QFontDatabase::addApplicationFont(QString::fromLatin1(f));
}

QString PinnedFontFile()
{
    // The first entry is returned whether or not that file exists.
    return QString::fromLatin1(kFontFiles[0]);
}

QString SourceDir()
{
    const QByteArray env = qgetenv("VX5_SOURCE_DIR");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QDir::currentPath();
}

QString Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ')).toUpper();
}

QByteArray FromHex(const char *text)
{
    QByteArray compact(text);
    compact.replace(' ', "");
    compact.replace('\n', "");
    return QByteArray::fromHex(compact);
}

TFileSizeLimit::TFileSizeLimit(long long bytes)
{
    if (bytes < 0 || getrlimit(RLIMIT_FSIZE, &m_old) != 0)
        return;
    rlimit limit = m_old;
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    // SIGXFSZ is ignored before the limit is set, so no write can end the process while the limit
    // is in place.
    m_oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    m_active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    // When setrlimit fails, the old handler is put back and the destructor does nothing.
    if (!m_active)
        std::signal(SIGXFSZ, m_oldSignal);
}

TFileSizeLimit::~TFileSizeLimit()
{
    if (!m_active)
        return;
    setrlimit(RLIMIT_FSIZE, &m_old);
    std::signal(SIGXFSZ, m_oldSignal);
}

TNamedPipe::TNamedPipe(const QString &path) : m_path(path)
{
    const QByteArray name = QFile::encodeName(path);
    // mkfifo fails on an existing path; then no watcher thread starts.
    m_made = ::mkfifo(name.constData(), 0600) == 0;
    if (!m_made)
        return;
    m_watch = std::thread([this, name] {
        while (!m_stop.load()) {
            // Opening for writing without waiting succeeds only while a reader has it open.
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ++m_waited;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
}

TNamedPipe::~TNamedPipe()
{
    m_stop = true;
    if (m_watch.joinable())
        m_watch.join();
}

bool TNamedPipe::StillAPipe() const
{
    struct stat seen{};
    // lstat does not follow links, so a symlink to a FIFO does not count as a pipe.
    return ::lstat(QFile::encodeName(m_path).constData(), &seen) == 0 && S_ISFIFO(seen.st_mode);
}

} // namespace vx5test
