#include "model/Utframestore.h"

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <new>
#include <unordered_map>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VX5_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define VX5_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define VX5_POISON(address, size) ((void)(address), (void)(size))
#define VX5_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace {

// Where the store keeps a block's arena (and a free block the next free one).
constexpr size_t LinkOffset = 8;

size_t RoundUp(size_t value, size_t step)
{
    return (value + step - 1) / step * step;
}

} // namespace

struct TFrameStore::TImpl
{
    struct TSizeClass;

    struct TArena
    {
        TSizeClass *owner = nullptr;
        char *base = nullptr;
        size_t bytes = 0;     // mapped from base
        size_t capacity = 0;  // blocks that fit
        size_t carved = 0;    // blocks handed out at least once
        size_t populated = 0; // bytes from base faulted in ahead
        size_t live = 0;      // blocks in use
        char *freeList = nullptr;
    };

    struct TSizeClass
    {
        size_t blockBytes = 0;
        size_t nextArenaBytes = 0;
        size_t firstWithRoom = 0; // no arena before this index has room
        std::vector<TArena *> arenas;
    };

    mutable std::mutex lock;
    std::unordered_map<size_t, std::unique_ptr<TSizeClass>> classes;
    TFigures figures;
    bool populate = true; // the kernel takes MADV_POPULATE_WRITE

    static char *&Link(char *block) { return *reinterpret_cast<char **>(block + LinkOffset); }

    TSizeClass &ClassOf(size_t blockBytes)
    {
        std::unique_ptr<TSizeClass> &slot = classes[blockBytes];
        if (!slot) {
            slot = std::make_unique<TSizeClass>();
            slot->blockBytes = blockBytes;
            slot->nextArenaBytes = RoundUp(blockBytes, HugePageBytes);
        }
        return *slot;
    }

    // A new arena of the class, mapped, aligned and advised; nullptr when the system says no.
    TArena *Map(TSizeClass &cls)
    {
        const size_t bytes = std::max(cls.nextArenaBytes, RoundUp(cls.blockBytes, HugePageBytes));
        const size_t length = bytes + HugePageBytes;
        void *mapped = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            return nullptr;
        // Keep the 2 MiB-aligned part; the rest goes back at once.
        char *start = static_cast<char *>(mapped);
        char *base = reinterpret_cast<char *>(RoundUp(reinterpret_cast<uintptr_t>(start), HugePageBytes));
        if (base > start)
            munmap(start, static_cast<size_t>(base - start));
        char *end = base + bytes;
        if (start + length > end)
            munmap(end, static_cast<size_t>(start + length - end));
        // Refused where huge pages are off: the arena then works with normal pages.
        madvise(base, bytes, MADV_HUGEPAGE);
        VX5_POISON(base, bytes);

        auto *arena = new (std::nothrow) TArena;
        if (!arena) {
            VX5_UNPOISON(base, bytes);
            munmap(base, bytes);
            return nullptr;
        }
        arena->owner = &cls;
        arena->base = base;
        arena->bytes = bytes;
        arena->capacity = bytes / cls.blockBytes;
        cls.nextArenaBytes = std::min(MaxArenaBytes, 2 * bytes);
        ++figures.arenas;
        figures.mappedBytes += bytes;
        return arena;
    }

    void Unmap(TArena *arena)
    {
        --figures.arenas;
        figures.mappedBytes -= arena->bytes;
        figures.carvedBytes -= arena->carved * arena->owner->blockBytes;
        // The shadow of memory given back must not stay poisoned for whoever maps it next.
        VX5_UNPOISON(arena->base, arena->bytes);
        munmap(arena->base, arena->bytes);
        delete arena;
    }

    // Faults in the arena's memory up to at least `end` bytes from its base, a huge page at
    // a time, with one call to the system.
    void PopulateTo(TArena &arena, size_t end)
    {
        if (!populate || end <= arena.populated)
            return;
        const size_t to = std::min(arena.bytes, RoundUp(end, HugePageBytes));
        if (madvise(arena.base + arena.populated, to - arena.populated, MADV_POPULATE_WRITE) != 0) {
            if (errno == EINVAL || errno == ENOSYS)
                populate = false; // an older kernel: pages fault as they are touched
            return;
        }
        arena.populated = to;
    }

    // An arena with no block in use is a spare one while it stays mapped (a new arena too,
    // until its first block).
    void BecomeSpare(TArena &arena)
    {
        ++figures.spareArenas;
        spareHeld += arena.bytes;
    }

    void LeaveSpare(TArena &arena)
    {
        --figures.spareArenas;
        spareHeld -= arena.bytes;
    }

    char *Take(TArena &arena)
    {
        const size_t blockBytes = arena.owner->blockBytes;
        char *block = nullptr;
        if (arena.freeList) {
            block = arena.freeList;
            VX5_UNPOISON(block, blockBytes);
            arena.freeList = Link(block);
        } else {
            block = arena.base + arena.carved * blockBytes;
            PopulateTo(arena, (arena.carved + 1) * blockBytes);
            ++arena.carved;
            figures.carvedBytes += blockBytes;
            VX5_UNPOISON(block, blockBytes);
        }
        if (arena.live++ == 0)
            LeaveSpare(arena);
        Link(block) = reinterpret_cast<char *>(&arena);
        ++figures.blocks;
        figures.blockBytes += blockBytes;
        return block;
    }

    // Removes an empty arena from its class and gives it back to the system.
    void Drop(TArena *arena)
    {
        TSizeClass &cls = *arena->owner;
        cls.arenas.erase(std::find(cls.arenas.begin(), cls.arenas.end(), arena));
        cls.firstWithRoom = 0;
        LeaveSpare(*arena);
        Unmap(arena);
    }

    void Put(char *block)
    {
        auto *arena = reinterpret_cast<TArena *>(Link(block));
        TSizeClass &cls = *arena->owner;
        Link(block) = arena->freeList;
        arena->freeList = block;
        VX5_POISON(block, cls.blockBytes);
        --figures.blocks;
        figures.blockBytes -= cls.blockBytes;
        const size_t index =
            static_cast<size_t>(std::find(cls.arenas.begin(), cls.arenas.end(), arena) - cls.arenas.begin());
        cls.firstWithRoom = std::min(cls.firstWithRoom, index);
        if (--arena->live > 0)
            return;
        BecomeSpare(*arena);
        if (spareHeld > SpareBytes)
            Drop(arena);
    }

    static bool HasRoom(const TArena &arena) { return arena.freeList || arena.carved < arena.capacity; }

    size_t spareHeld = 0; // bytes of the spare arenas
    bool activity = false;
};

TFrameStore &TFrameStore::Instance()
{
    // Never destroyed: frames held by other objects of static lifetime may go after it.
    static TFrameStore *store = new TFrameStore;
    return *store;
}

TFrameStore::TFrameStore() : m_impl(std::make_unique<TImpl>()) {}
TFrameStore::TFrameStore(const TOptions &) : m_impl(std::make_unique<TImpl>()) {}

bool TFrameStore::IdleTick()
{
    {
        const std::lock_guard<std::mutex> guard(m_impl->lock);
        if (m_impl->activity) {
            m_impl->activity = false;
            return false;
        }
    }
    Trim();
    return true;
}

TFrameStore::~TFrameStore()
{
    for (auto &entry : m_impl->classes)
        for (TImpl::TArena *arena : entry.second->arenas)
            m_impl->Unmap(arena);
}

void *TFrameStore::Allocate(size_t payloadBytes)
{
    if (payloadBytes > (size_t(1) << 40))
        throw std::bad_alloc();
    const size_t blockBytes = BlockBytes(payloadBytes);
    const std::lock_guard<std::mutex> guard(m_impl->lock);
    m_impl->activity = true;
    TImpl::TSizeClass &cls = m_impl->ClassOf(blockBytes);
    for (size_t i = cls.firstWithRoom; i < cls.arenas.size(); ++i) {
        if (TImpl::HasRoom(*cls.arenas[i])) {
            cls.firstWithRoom = i;
            return m_impl->Take(*cls.arenas[i]);
        }
    }
    TImpl::TArena *arena = m_impl->Map(cls);
    if (!arena)
        throw std::bad_alloc();
    try {
        cls.arenas.push_back(arena);
    } catch (...) {
        m_impl->Unmap(arena);
        throw;
    }
    m_impl->BecomeSpare(*arena);
    cls.firstWithRoom = cls.arenas.size() - 1;
    return m_impl->Take(*arena);
}

void TFrameStore::Release(void *block) noexcept
{
    if (!block)
        return;
    const std::lock_guard<std::mutex> guard(m_impl->lock);
    m_impl->activity = true;
    m_impl->Put(static_cast<char *>(block));
}

void TFrameStore::Trim()
{
    const std::lock_guard<std::mutex> guard(m_impl->lock);
    for (auto &entry : m_impl->classes) {
        std::vector<TImpl::TArena *> spare;
        for (TImpl::TArena *arena : entry.second->arenas)
            if (arena->live == 0)
                spare.push_back(arena);
        for (TImpl::TArena *arena : spare)
            m_impl->Drop(arena);
    }
}

TFrameStore::TFigures TFrameStore::Figures() const
{
    const std::lock_guard<std::mutex> guard(m_impl->lock);
    TFigures f = m_impl->figures;
    std::vector<unsigned char> pages;
    for (auto &entry : m_impl->classes)
        for (TImpl::TArena *arena : entry.second->arenas) {
            pages.resize(arena->bytes / 4096);
            if (mincore(arena->base, arena->bytes, pages.data()) == 0)
                for (unsigned char p : pages)
                    f.residentBytes += (p & 1) ? 4096 : 0;
        }
    return f;
}
