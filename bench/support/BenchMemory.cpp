/*
 * Reads the process's resident and peak sizes from /proc/self/status and drives the frame store
 * and heap to give memory back. StartPeak trims, resets the peak and returns the current resident
 * size, which PeakAbove later subtracts. The frame-store functions all end in FrameMemoryIsLean:
 * GiveFrameMemoryBack checks it once after trimming, and WaitForIdleFrameStore polls it.
 */
#include "BenchMemory.h"

#include "model/Utframestore.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QThread>

#include <malloc.h>
#include <unistd.h>

#include <algorithm>

namespace vx5bench {

qint64 StatusKiB(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qsizetype(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

qint64 StartPeak(bool trimFirst)
{
    if (trimFirst)
        malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    return StatusKiB("VmRSS:");
}

double PeakAbove(qint64 startKiB)
{
    // KiB become bytes: a peak of 150000 KiB over a start of 100000 KiB gives 51,200,000.
    return double(std::max<qint64>(0, StatusKiB("VmHWM:") - startKiB)) * 1024.0;
}

size_t ReturnFreeMemory()
{
    GiveFrameMemoryBack();
    return TFrameStore::Instance().Figures().mappedBytes;
}

bool FrameMemoryIsLean()
{
    const TFrameStore::TFigures f = TFrameStore::Instance().Figures();
    const auto page = size_t(sysconf(_SC_PAGESIZE));
    // Each block in use is allowed RedzoneBytes plus two pages beyond blockBytes: with 4096-byte
    // pages and 3 blocks, blockBytes + 3 × (RedzoneBytes + 8192).
    return f.spareArenas == 0 && f.residentBytes <= f.blockBytes + f.blocks * (TFrameStore::RedzoneBytes + 2 * page);
}

bool GiveFrameMemoryBack()
{
    TFrameStore::Instance().Trim();
    malloc_trim(0);
    return FrameMemoryIsLean();
}

double WaitForIdleFrameStore(int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!FrameMemoryIsLean()) {
        if (waited.elapsed() > timeoutMs)
            return -1;
        // Polls every 20 ms, so the timeout is overshot by at most about one poll.
        QThread::msleep(20);
    }
    return double(waited.nsecsElapsed()) / 1e9;
}

} // namespace vx5bench
