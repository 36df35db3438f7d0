#pragma once
// The memory of frame pixels. Blocks of one size come from arenas: regions mapped from the
// system in one piece and filled (faulted in) ahead of their blocks, in steps that grow with
// what the size has filled (an eighth of it), from 2 MiB up to 8 MiB at a time, so that a composition of
// thousands of frames faults its memory in a few large steps instead of one 4 KiB page at a
// time. Arenas are whole huge pages, aligned to 2 MiB and marked for transparent huge pages,
// and a step of two huge pages or more is filled by several threads, each its own piece.
// Mapping and filling happen outside the store's lock. Where the kernel refuses huge pages
// (or filling), the arenas work with normal pages; nothing is reported.
//
// A size class holds every block of one byte size. Its first arena holds what one block
// needs (a huge page at least); each next one is as large as the class's arenas together,
// up to 64 MiB. A block is carved from the first arena with room: its lowest free block, else
// the next block never handed out.
//
// Memory no block uses goes back to the system lazily. An arena whose blocks are all free
// stays mapped as a spare one for the next blocks while the store holds no more than the
// peak of blocks in use since memory last went back (at least SpareBytes) plus one largest
// arena: so a run that releases its frames and makes them again reuses them. When the store
// has been idle (no block taken or given back for a whole tick of its idle clock, a couple
// of seconds), it gives back every spare arena, and of the arenas still in use the huge pages
// that hold no block in use, whole: a huge page given back in part is split for good, and
// the next pass over its frames, or over new ones in its pages, costs a fault per 4 KiB page.
// A huge page that holds blocks in use stays whole (so at most one huge page, at the end of
// the blocks carved, is kept beyond the blocks of a partly used arena), unless its blocks in
// use fill no more than a quarter of it: frames left here and there among released ones then
// keep about their own pages. Trim() gives back every page no block uses, huge page or not.
//
// Each block starts with a 16-byte header: its user owns the first UserHeaderBytes
// (TPixelBuffer keeps its reference count and size there); the store keeps the block's
// arena in the rest. So a frame of W x H pixels takes W x H + 16 bytes rounded up to 16,
// and the arena's end that cannot hold a whole block. In builds with AddressSanitizer only
// the user's header and the payload are usable: the store's part of the header, the
// rounding after the payload and a gap of RedzoneBytes after every block are poisoned, so
// that a write past a frame's pixels is reported.
//
// Where filling fails for want of memory (a memory cgroup full), or a new arena would take the
// store beyond its memory limit (see TFrameStoreOptions::memoryLimit), Allocate throws
// std::bad_alloc: the run that asked ends with the memory message instead of the kernel
// ending the program.
//
// Thread-safe: blocks are allocated and released on any thread under one lock.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Whether AddressSanitizer instruments this build.
#if defined(__SANITIZE_ADDRESS__)
#define VX5_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX5_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef VX5_ADDRESS_SANITIZER
#define VX5_ADDRESS_SANITIZER 0
#endif

struct TFrameStoreOptions
{
    // The period of the store's idle clock, in milliseconds: the store's own thread ticks
    // with it (see IdleTick). 0: no thread; whoever owns the store calls IdleTick().
    int idleTickMs = 2000;
    // Threads that fill each step of two huge pages or more of an arena, each its own piece
    // (1: the allocating thread alone).
    int fillThreads = 4;
    // Bytes the store maps at most, its arenas together: a new arena beyond is refused (the
    // spare ones leave for it first), and Allocate throws std::bad_alloc as when the system
    // gives no memory. 0: three quarters of the memory limit of the process's cgroup
    // (CgroupMemoryLimit) when it has one, else no limit.
    size_t memoryLimit = 0;
    // For tests: what fills (faults in) a range of an arena, returning 0 or the errno of its
    // failure; nullptr: the system (MADV_POPULATE_WRITE).
    int (*populate)(void *from, size_t bytes) = nullptr;
};

class TFrameStore
{
public:
    using TOptions = TFrameStoreOptions;

    // Bytes at the start of every block before the pixels.
    static constexpr size_t HeaderBytes = 16;
    // The first bytes of the header, which the block's user owns.
    static constexpr size_t UserHeaderBytes = 8;
    // The arenas' alignment and the granularity of their mapping.
    static constexpr size_t HugePageBytes = size_t(2) << 20;
    static constexpr size_t MaxArenaBytes = size_t(64) << 20;
    // Empty arenas kept for reuse while the store is busy, in bytes mapped, at least (the
    // peak of the blocks in use counts when it is larger).
    static constexpr size_t SpareBytes = size_t(64) << 20;
    // The poisoned gap after every block in builds with AddressSanitizer.
    static constexpr size_t RedzoneBytes = VX5_ADDRESS_SANITIZER ? 32 : 0;

    // What the store holds now.
    struct TFigures
    {
        size_t arenas = 0;        // arenas mapped, spare ones included
        size_t spareArenas = 0;   // arenas with no block in use
        size_t mappedBytes = 0;   // address space of the arenas
        size_t carvedBytes = 0;   // bytes of the blocks handed out of the arenas in use (gaps included)
        size_t blocks = 0;        // blocks in use
        size_t blockBytes = 0;    // their bytes, headers and rounding included
        size_t residentBytes = 0; // bytes of the arenas in memory now (as the kernel tells)
    };

    // The store of the process, with the default options.
    static TFrameStore &Instance();

    TFrameStore();
    explicit TFrameStore(const TOptions &options);
    ~TFrameStore();
    TFrameStore(const TFrameStore &) = delete;
    TFrameStore &operator=(const TFrameStore &) = delete;

    // A block with room for payloadBytes after its header, 16-byte aligned. Its bytes are
    // whatever they were (fresh memory is zero). Throws std::bad_alloc when the system gives
    // no memory.
    void *Allocate(size_t payloadBytes);
    // Gives a block of Allocate back; nullptr does nothing.
    void Release(void *block) noexcept;

    // Gives back to the system every spare arena, and the pages that no block uses of the
    // arenas still in use; the peak of the blocks in use starts again from what is in use.
    void Trim();

    // One tick of the idle clock: when no block was taken or given back since the tick
    // before (and some were since memory last went back), gives back every spare arena and
    // the huge pages no block uses (see above); the peak starts again as at Trim(). Whether
    // it did.
    bool IdleTick();

    TFigures Figures() const;

    // The memory limit of the process's memory cgroup: the smallest of cgroup v2 memory.max
    // and v1 memory.limit_in_bytes of its cgroup and of those above it, found through
    // proc/self/cgroup and proc/self/mountinfo (or the usual sys/fs/cgroup folders where no
    // cgroup file system is listed). The files are read under `root` ("": the system's own).
    // 0 when there is no limit.
    static size_t CgroupMemoryLimit(const std::string &root = {});
    // The memory the process may use: the machine's physical memory, or its cgroup's limit
    // where that is smaller (read once). 2 GiB when the system tells neither.
    static size_t UsableMemoryBytes();

    // Bytes of a block for a payload of the given size.
    static size_t BlockBytes(size_t payloadBytes) { return (HeaderBytes + payloadBytes + 15) & ~size_t(15); }

private:
    struct TImpl;
    std::unique_ptr<TImpl> m_impl;
};
