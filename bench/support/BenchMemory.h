// The process's memory as the benchmarks measure it (Linux: /proc/self).
#pragma once

#include <QtGlobal>

#include <cstddef>

namespace vx5bench {

// A value of /proc/self/status in KiB (key with its colon, e.g. "VmRSS:"); 0 where there is none.
qint64 StatusKiB(const char *key);

// Starts a measurement of the peak memory: freed memory goes back to the system first (unless
// `trimFirst` is false) and the peak is set back to what the process holds now. The resident
// size at the start, in KiB.
qint64 StartPeak(bool trimFirst = true);

// The peak since StartPeak above its start, in bytes.
double PeakAbove(qint64 startKiB);

// Gives the frame store's empty arenas (TFrameStore::Trim) and the heap's free memory back to
// the system, so that the frames made next land on new pages, as in a fresh program. The
// bytes the store still maps afterwards (arenas of frames in use): a caller that compares them
// with the figure before its frames were made knows that their pages are gone.
size_t ReturnFreeMemory();
// Whether the frame store holds no more than its frames need: no spare arena, and in memory
// only the pages of the blocks in use (and the pages they share with free ones).
bool FrameMemoryIsLean();

// Fresh memory for the frames to come: the frame store's spare arenas and the pages no frame
// uses, and the heap's free memory, go back to the system. Whether the pages are gone
// (FrameMemoryIsLean).
bool GiveFrameMemoryBack();

// Waits until the frame store has given back by itself, on its idle clock, what no frame
// uses (FrameMemoryIsLean), at most timeoutMs. The seconds waited; negative when it did not.
double WaitForIdleFrameStore(int timeoutMs = 15000);

} // namespace vx5bench
