#pragma once
// The memory of frame pixels. Blocks of one size come from arenas: large regions mapped from
// the system in one piece, aligned to 2 MiB and marked for transparent huge pages, so that a
// composition of thousands of frames faults its memory in a few large steps instead of one
// 4 KiB page at a time. Where the kernel refuses huge pages (or pre-faulting), the arenas work
// with normal pages; nothing is reported.
//
// A size class holds every block of one byte size. Its arenas grow geometrically (2 MiB, then
// twice the last up to 64 MiB). A block is carved from the first arena with room: a freed
// block of that arena, else the next block never handed out. An arena whose blocks are all
// free goes back to the system, except for a few spare ones (at most SpareBytes together)
// kept for the next blocks; Trim() returns those too.
//
// Each block starts with a 16-byte header that its user owns (TPixelBuffer keeps its
// reference count and size there); the store needs only the block's arena, which it keeps in
// the header's last 8 bytes. So a frame of W x H pixels takes W x H + 16 bytes rounded up to
// 16, and the arena's end that cannot hold a whole block.
//
// Thread-safe: blocks are allocated and released on any thread under one lock.

#include <cstddef>
#include <cstdint>
#include <memory>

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
    // The period of the idle clock in milliseconds; 0: whoever owns the store calls IdleTick().
    int idleTickMs = 0;
    // Threads that fill a new arena.
    int fillThreads = 1;
};

class TFrameStore
{
public:
    using TOptions = TFrameStoreOptions;
    // Bytes at the start of every block before the pixels.
    static constexpr size_t HeaderBytes = 16;
    // The first bytes of the header, which the block's user owns.
    static constexpr size_t UserHeaderBytes = 8;
    // The gap after every block.
    static constexpr size_t RedzoneBytes = 0;
    // The arenas' alignment and the granularity of their mapping.
    static constexpr size_t HugePageBytes = size_t(2) << 20;
    static constexpr size_t MaxArenaBytes = size_t(64) << 20;
    // Empty arenas kept for reuse, in bytes mapped.
    static constexpr size_t SpareBytes = size_t(64) << 20;

    // What the store holds now.
    struct TFigures
    {
        size_t arenas = 0;      // arenas mapped, spare ones included
        size_t spareArenas = 0; // arenas with no block in use
        size_t mappedBytes = 0; // address space of the arenas
        size_t carvedBytes = 0; // bytes of the blocks ever handed out of the mapped arenas
        size_t blocks = 0;      // blocks in use
        size_t blockBytes = 0;  // their bytes, headers and rounding included
        size_t residentBytes = 0; // bytes of the arenas in memory now
    };

    // The store of the process.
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

    // Returns the spare arenas to the system.
    void Trim();
    // One tick of the idle clock: Trim() when nothing happened since the tick before.
    bool IdleTick();

    TFigures Figures() const;

    // Bytes of a block for a payload of the given size.
    static size_t BlockBytes(size_t payloadBytes) { return (HeaderBytes + payloadBytes + 15) & ~size_t(15); }

private:
    struct TImpl;
    std::unique_ptr<TImpl> m_impl;
};
