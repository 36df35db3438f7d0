#pragma once
// The pixels of a frame: one level per pixel in a block of the frame store, shared between
// copies. Copying a buffer (and so a frame, a spot or a composition) copies a reference; the
// pixels are copied only when one of the sharing buffers is written to, and then only into
// that one ("copy on write"). A block shared by several buffers is never written, so a copy
// handed to another thread (the sender's snapshot, a loaded composition) can be read there
// while the original is edited here.
//
// Reading is as with a std::vector: size, data, operator[], at, begin/end of a const buffer.
// Writing goes through MutableData(), which makes the block this buffer's own first, or
// through the members that replace the content (assign, resize, push_back, ...). The
// non-const operator[] and begin/end write too (they make the block the buffer's own, as
// MutableData does): read through a const buffer, and use MutableData() for loops that
// write. A pointer or reference taken for writing is valid until the buffer is copied,
// changed in size or destroyed.
//
// A buffer is no more thread-safe than an int: one object is used by one thread at a time;
// different buffers sharing a block may be used on different threads.

#include "model/Uglobaldefs.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

class TPixelBuffer
{
public:
    using value_type = TPixelLevel;
    using size_type = size_t;
    using difference_type = std::ptrdiff_t;
    using reference = TPixelLevel &;
    using const_reference = const TPixelLevel &;
    using pointer = TPixelLevel *;
    using const_pointer = const TPixelLevel *;
    using const_iterator = const TPixelLevel *;
    using iterator = TPixelLevel *;

    // Tag of the constructor that leaves the levels to be written by the caller.
    struct TUninitialized
    {
    };

    // Bytes of the frame store's block before the pixels (TFrameStore::HeaderBytes).
    static constexpr size_t HeaderBytes = 16;

    TPixelBuffer() noexcept = default;
    // count pixels of the level.
    explicit TPixelBuffer(size_t count, TPixelLevel level = 0);
    // count pixels whose levels the caller writes through MutableData() before reading.
    TPixelBuffer(size_t count, TUninitialized);
    TPixelBuffer(const TPixelLevel *first, const TPixelLevel *last);
    TPixelBuffer(std::initializer_list<TPixelLevel> levels);
    explicit TPixelBuffer(const std::vector<TPixelLevel> &levels);

    // Shares the other's block.
    TPixelBuffer(const TPixelBuffer &other) noexcept;
    TPixelBuffer(TPixelBuffer &&other) noexcept : m_block(other.m_block) { other.m_block = nullptr; }
    TPixelBuffer &operator=(const TPixelBuffer &other) noexcept;
    TPixelBuffer &operator=(TPixelBuffer &&other) noexcept;
    TPixelBuffer &operator=(std::initializer_list<TPixelLevel> levels);
    TPixelBuffer &operator=(const std::vector<TPixelLevel> &levels);
    ~TPixelBuffer() { Drop(); }

    // A copy of the levels.
    operator std::vector<TPixelLevel>() const { return std::vector<TPixelLevel>(begin(), end()); }

    size_t size() const noexcept { return m_block ? Header()->size : 0; }
    bool empty() const noexcept { return size() == 0; }
    // The first level; nullptr when empty.
    const TPixelLevel *data() const noexcept { return m_block ? Pixels() : nullptr; }
    const TPixelLevel *begin() const noexcept { return data(); }
    const TPixelLevel *end() const noexcept { return data() + size(); }
    const TPixelLevel *cbegin() const noexcept { return begin(); }
    const TPixelLevel *cend() const noexcept { return end(); }
    const TPixelLevel &operator[](size_t i) const noexcept { return Pixels()[i]; }
    // Throws std::out_of_range beyond the end.
    const TPixelLevel &at(size_t i) const;
    const TPixelLevel &front() const noexcept { return Pixels()[0]; }
    const TPixelLevel &back() const noexcept { return Pixels()[size() - 1]; }

    // The levels for writing: the block is made this buffer's own first (its pixels copied
    // when it is shared). nullptr when empty.
    TPixelLevel *MutableData();
    TPixelLevel &operator[](size_t i) { return MutableData()[i]; }
    // Iterators for writing, as MutableData(): reading code iterates a const buffer (or
    // cbegin/cend), which never copies.
    TPixelLevel *begin() { return MutableData(); }
    TPixelLevel *end() { return MutableData() + size(); }
    // The levels for a writer that sets every one of them: a shared block is left to the
    // other buffers and a new one taken, without copying. nullptr when empty.
    TPixelLevel *OverwriteData();

    // Whether another buffer shares the block.
    bool IsShared() const noexcept
    {
        return m_block && Header()->references.load(std::memory_order_acquire) > 1;
    }
    // Whether both hold the same block (or are both empty).
    bool SharesWith(const TPixelBuffer &other) const noexcept { return m_block == other.m_block; }

    // Replace the content. A buffer that owns its block alone and keeps its size writes in
    // place; otherwise it takes a new block.
    void assign(const TPixelLevel *first, const TPixelLevel *last);
    void assign(size_t count, TPixelLevel level);
    // Keeps the first levels; new ones take the level.
    void resize(size_t count, TPixelLevel level = 0);
    void push_back(TPixelLevel level) { resize(size() + 1, level); }
    void pop_back() { resize(size() - 1); }
    void clear() noexcept { Drop(); }
    void swap(TPixelBuffer &other) noexcept { std::swap(m_block, other.m_block); }

    friend bool operator==(const TPixelBuffer &a, const TPixelBuffer &b) noexcept
    {
        return a.m_block == b.m_block || std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const TPixelBuffer &a, const std::vector<TPixelLevel> &b) noexcept
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    // The start of a block of the frame store; the pixels follow it.
    struct THeader
    {
        std::atomic<uint32_t> references;
        uint32_t size;
    };

    THeader *Header() const noexcept { return static_cast<THeader *>(m_block); }
    TPixelLevel *Pixels() const noexcept { return static_cast<TPixelLevel *>(m_block) + HeaderBytes; }
    // A new block of count pixels held by nobody yet, levels not written.
    static void *NewBlock(size_t count);
    void Drop() noexcept;

    void *m_block = nullptr;
};

inline void swap(TPixelBuffer &a, TPixelBuffer &b) noexcept
{
    a.swap(b);
}
