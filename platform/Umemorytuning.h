#pragma once
// How the program's heap grows. Large compositions are read on worker threads, and the C
// library gives every thread a heap of its own that by default grows (and shrinks) in steps
// of 128 KiB: reading a composition of a gigabyte then spends a third of its time growing
// that heap. Called once at the start of the program (and of the benchmarks that measure
// such reads), before any thread starts.
void TuneHeapForLargeReads();
