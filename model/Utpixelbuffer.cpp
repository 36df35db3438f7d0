/*
 * Implements the shared, reference-counted pixel buffer. Each frame-store block starts with a
 * header holding an atomic reference count and the pixel count, and the pixels follow HeaderBytes
 * later. Copying a buffer only raises the count. Drop lowers it and gives the block back to the
 * store when the last holder lets go. Writers (MutableData, OverwriteData, assign, resize) first
 * build a new buffer and swap it in whenever the block is shared, so a block held by several
 * buffers is never written.
 */
#include "model/Utpixelbuffer.h"

#include "model/Utframestore.h"

#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

// The header is placed into raw store memory with placement new, so the atomic count must be a
// plain 4-byte lock-free word.
static_assert(sizeof(std::atomic<uint32_t>) == 4 && std::atomic<uint32_t>::is_always_lock_free);
// Pixels() skips HeaderBytes, so the buffer's header size must match the store's.
static_assert(TPixelBuffer::HeaderBytes == TFrameStore::HeaderBytes);


void *TPixelBuffer::NewBlock(size_t count)
{
    // The header the buffer keeps stays within the bytes of the block's header its user owns.
    static_assert(sizeof(THeader) <= TFrameStore::UserHeaderBytes);
    // The header keeps the size in 32 bits; a larger count would be cut short, so it fails as an
    // allocation would.
    if (count > std::numeric_limits<uint32_t>::max())
        throw std::bad_alloc();
    void *block = TFrameStore::Instance().Allocate(count);
    // The header is built in place, and the new block starts with one reference: the buffer that
    // is about to hold it.
    auto *header = new (block) THeader;
    header->references.store(1, std::memory_order_relaxed);
    header->size = static_cast<uint32_t>(count);
    return block;
}

void TPixelBuffer::Drop() noexcept
{
    if (!m_block)
        return;
    THeader *header = Header();
    // fetch_sub returns the count before the decrement, so 1 means this was the last holder;
    // acq_rel orders the other holders' accesses before the release.
    if (header->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        header->~THeader();
        TFrameStore::Instance().Release(m_block);
    }
    m_block = nullptr;
}

TPixelBuffer::TPixelBuffer(size_t count, TPixelLevel level)
{
    // An empty buffer holds no block, so m_block stays null.
    if (count == 0)
        return;
    m_block = NewBlock(count);
    std::memset(Pixels(), level, count);
}

TPixelBuffer::TPixelBuffer(size_t count, TUninitialized)
{
    if (count > 0)
        m_block = NewBlock(count);
}

TPixelBuffer::TPixelBuffer(const TPixelLevel *first, const TPixelLevel *last)
{
    assign(first, last);
}

TPixelBuffer::TPixelBuffer(std::initializer_list<TPixelLevel> levels)
{
    assign(levels.begin(), levels.end());
}

TPixelBuffer::TPixelBuffer(const std::vector<TPixelLevel> &levels)
{
    assign(levels.data(), levels.data() + levels.size());
}

// Relaxed order is enough: the other buffer's own reference keeps the block alive while the count
// rises.
TPixelBuffer::TPixelBuffer(const TPixelBuffer &other) noexcept : m_block(other.m_block)
{
    if (m_block)
        Header()->references.fetch_add(1, std::memory_order_relaxed);
}

TPixelBuffer &TPixelBuffer::operator=(const TPixelBuffer &other) noexcept
{
    // The same block (self-assignment, or both empty) needs nothing; otherwise the copy takes a
    // reference and, when it goes out of scope, drops the old block.
    if (m_block != other.m_block) {
        TPixelBuffer copy(other);
        swap(copy);
    }
    return *this;
}

TPixelBuffer &TPixelBuffer::operator=(TPixelBuffer &&other) noexcept
{
    // Without this check a self-move would release the block and then read back the null pointer.
    if (this != &other) {
        Drop();
        m_block = other.m_block;
        other.m_block = nullptr;
    }
    return *this;
}

TPixelBuffer &TPixelBuffer::operator=(std::initializer_list<TPixelLevel> levels)
{
    assign(levels.begin(), levels.end());
    return *this;
}

TPixelBuffer &TPixelBuffer::operator=(const std::vector<TPixelLevel> &levels)
{
    assign(levels.data(), levels.data() + levels.size());
    return *this;
}

const TPixelLevel &TPixelBuffer::at(size_t i) const
{
    if (i >= size())
        throw std::out_of_range("TPixelBuffer::at");
    return Pixels()[i];
}

TPixelLevel *TPixelBuffer::MutableData()
{
    if (!m_block)
        return nullptr;
    // Copy on write: the other holders keep the old block, whose count drops when own goes out of
    // scope.
    if (IsShared()) {
        const size_t count = size();
        TPixelBuffer own(count, TUninitialized{});
        std::memcpy(own.Pixels(), Pixels(), count);
        swap(own);
    }
    return Pixels();
}

TPixelLevel *TPixelBuffer::OverwriteData()
{
    if (!m_block)
        return nullptr;
    // The caller overwrites every level, so the old pixels are not copied.
    if (IsShared()) {
        TPixelBuffer own(size(), TUninitialized{});
        swap(own);
    }
    return Pixels();
}

void TPixelBuffer::assign(const TPixelLevel *first, const TPixelLevel *last)
{
    const size_t count = static_cast<size_t>(last - first);
    if (count == 0) {
        Drop();
        return;
    }
    // Writing in place is allowed only when this buffer alone holds a block of the same size;
    // memmove because first may point into that very block.
    if (m_block && size() == count && !IsShared()) {
        std::memmove(Pixels(), first, count);
        return;
    }
    // The source may lie in this buffer's block: the new block is filled before the old goes.
    TPixelBuffer fresh(count, TUninitialized{});
    std::memcpy(fresh.Pixels(), first, count);
    swap(fresh);
}

void TPixelBuffer::assign(size_t count, TPixelLevel level)
{
    if (count == 0) {
        Drop();
        return;
    }
    // The same in-place rule as the pointer form; in either case the memset below writes every
    // level.
    if (!(m_block && size() == count && !IsShared())) {
        TPixelBuffer fresh(count, TUninitialized{});
        swap(fresh);
    }
    std::memset(Pixels(), level, count);
}

void TPixelBuffer::resize(size_t count, TPixelLevel level)
{
    const size_t have = size();
    if (count == have)
        return;
    // Zero gives the blockless empty form that the constructors use for count 0.
    if (count == 0) {
        Drop();
        return;
    }
    // A size change always takes a new block, even when the block is not shared.
    TPixelBuffer fresh(count, TUninitialized{});
    // Example: growing 3 levels to 5 with level 7 copies 3 and sets the last 2 to 7; shrinking 5
    // to 2 copies 2 and fills nothing.
    const size_t kept = std::min(have, count);
    if (kept > 0)
        std::memcpy(fresh.Pixels(), Pixels(), kept);
    if (count > kept)
        std::memset(fresh.Pixels() + kept, level, count - kept);
    swap(fresh);
}
