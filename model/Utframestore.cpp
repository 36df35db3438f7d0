#include "model/Utframestore.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <new>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#if VX5_ADDRESS_SANITIZER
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

// Where the store keeps a block's arena: the header's bytes after the user's.
constexpr size_t LinkOffset = TFrameStore::UserHeaderBytes;
static_assert(LinkOffset + sizeof(void *) <= TFrameStore::HeaderBytes);
// An arena is filled ahead of its blocks at most this much at a time (FillEnd), by several
// threads.
constexpr size_t FillStepBytes = size_t(8) << 20;
// A range to fill of this much or more is shared by the filling crew, a huge page each at
// least (a huge page is one fault: one thread fills it).
constexpr size_t SharedFillBytes = 2 * TFrameStore::HugePageBytes;
constexpr size_t WordBits = 64;
// A huge page whose blocks in use fill no more than this much of it gives its other pages back
// on the idle clock (see GiveBackUnusedHugePages).
constexpr size_t SparseHugePageBytes = TFrameStore::HugePageBytes / 4;

size_t RoundUp(size_t value, size_t step)
{
    return (value + step - 1) / step * step;
}

size_t RoundDown(size_t value, size_t step)
{
    return value / step * step;
}

size_t PageBytes()
{
    static const size_t bytes = size_t(sysconf(_SC_PAGESIZE));
    return bytes;
}

// Whether the kernel takes MADV_POPULATE_WRITE; an older one does not, and pages then fault
// as they are touched.
std::atomic<bool> g_populate{true};

// Faults in a range with MADV_POPULATE_WRITE: 0 or the errno of its failure.
int PopulateWrite(void *from, size_t bytes) noexcept
{
    return madvise(from, bytes, MADV_POPULATE_WRITE) == 0 ? 0 : errno;
}

using TPopulate = int (*)(void *from, size_t bytes);

// Faults in a range; false when the system has no memory for it.
bool FillPiece(TPopulate populate, char *from, size_t bytes) noexcept
{
    const int error = populate(from, bytes);
    if (error == EINVAL || error == ENOSYS)
        g_populate.store(false, std::memory_order_relaxed);
    return error != ENOMEM;
}

} // namespace

// Threads that help fill arenas. A range is cut into pieces of whole huge pages that the
// filling thread and the helpers take one at a time, so a helper slow to wake (on a busy
// machine) costs nothing: the filling thread takes the pieces left. The helpers start at the
// first fill that wants them and are joined when the crew goes.
class TFrameStoreFillCrew
{
public:
    TFrameStoreFillCrew(int helpers, TPopulate populate)
        : m_helpers(size_t(std::max(0, helpers))), m_populate(populate ? populate : PopulateWrite)
    {
    }
    ~TFrameStoreFillCrew()
    {
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            m_stopping = true;
            m_work.notify_all();
        }
        for (std::thread &thread : m_threads)
            thread.join();
    }
    TFrameStoreFillCrew(const TFrameStoreFillCrew &) = delete;
    TFrameStoreFillCrew &operator=(const TFrameStoreFillCrew &) = delete;

    // Faults in [base, base + bytes): a range of two huge pages or more with the helpers, a
    // smaller one (or one while the crew fills another) on this thread alone. False when the
    // system had no memory for some of it.
    bool Fill(char *base, size_t bytes) noexcept
    {
        std::unique_lock<std::mutex> guard(m_lock);
        const bool shared = bytes >= SharedFillBytes;
        if (shared && !m_busy)
            StartHelpers();
        if (!shared || m_busy || m_threads.empty()) {
            guard.unlock();
            return FillPiece(m_populate, base, bytes);
        }
        m_busy = true;
        m_base = base;
        m_bytes = bytes;
        m_piece = RoundUp(bytes / std::min(m_threads.size() + 1, bytes / TFrameStore::HugePageBytes),
                          TFrameStore::HugePageBytes);
        m_count = (bytes + m_piece - 1) / m_piece;
        m_next = 0;
        m_finished = 0;
        m_failed = false;
        m_work.notify_all();
        FillPieces(guard);
        while (m_finished < m_count)
            m_done.wait(guard);
        m_busy = false;
        return !m_failed;
    }

private:
    void StartHelpers() noexcept
    {
        if (m_started)
            return;
        m_started = true;
        try {
            m_threads.reserve(m_helpers);
            while (m_threads.size() < m_helpers)
                m_threads.emplace_back(&TFrameStoreFillCrew::Help, this);
        } catch (...) {
            // Fewer helpers, or none: the filling thread does their share.
        }
    }

    // Fills pieces of the job until none is left (the lock held by `guard` around).
    void FillPieces(std::unique_lock<std::mutex> &guard) noexcept
    {
        while (m_busy && m_next < m_count) {
            const size_t at = m_next++ * m_piece;
            char *from = m_base + at;
            const size_t bytes = std::min(m_piece, m_bytes - at);
            guard.unlock();
            const bool filled = FillPiece(m_populate, from, bytes);
            guard.lock();
            m_failed = m_failed || !filled;
            if (++m_finished == m_count)
                m_done.notify_all();
        }
    }

    void Help() noexcept
    {
        std::unique_lock<std::mutex> guard(m_lock);
        while (!m_stopping) {
            if (m_busy && m_next < m_count)
                FillPieces(guard);
            else
                m_work.wait(guard);
        }
    }

    const size_t m_helpers;
    const TPopulate m_populate;
    std::mutex m_lock;
    std::condition_variable m_work; // a job was posted, or the end
    std::condition_variable m_done; // the job's last piece is in
    std::vector<std::thread> m_threads;
    bool m_started = false;
    bool m_stopping = false;
    bool m_busy = false; // a job is posted: pieces [m_next, m_count) left, m_finished done
    char *m_base = nullptr;
    size_t m_bytes = 0;
    size_t m_piece = 0;
    size_t m_count = 0;
    size_t m_next = 0;
    size_t m_finished = 0;
    bool m_failed = false; // a piece of the job found no memory
};

namespace {

// Anonymous memory of `bytes` bytes (whole huge pages), aligned to a huge page; nullptr when
// the system says no.
char *MapArena(size_t bytes)
{
    const size_t length = bytes + TFrameStore::HugePageBytes;
    void *mapped = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    // Keep the 2 MiB-aligned part; the rest goes back at once.
    char *start = static_cast<char *>(mapped);
    char *base = reinterpret_cast<char *>(RoundUp(reinterpret_cast<uintptr_t>(start), TFrameStore::HugePageBytes));
    if (base > start)
        munmap(start, static_cast<size_t>(base - start));
    char *end = base + bytes;
    if (start + length > end)
        munmap(end, static_cast<size_t>(start + length - end));
    // Refused where huge pages are off: the arena then works with normal pages.
    madvise(base, bytes, MADV_HUGEPAGE);
    return base;
}

// Whether mincore tells a page in memory.
bool IsResident(unsigned char page)
{
    return (page & 1) != 0;
}

// ---- The memory limit of the process's cgroup ----

std::string ReadText(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Split(const std::string &text, char separator)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, separator))
        parts.push_back(part);
    return parts;
}

// A path of /proc/self/mountinfo with its escapes (\040 for a space) written out.
std::string Unescaped(const std::string &field)
{
    std::string path;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const std::string octal = field.substr(i + 1, 3);
            if (octal.find_first_not_of("01234567") == std::string::npos) {
                path += char(std::strtol(octal.c_str(), nullptr, 8));
                i += 3;
                continue;
            }
        }
        path += field[i];
    }
    return path;
}

// A cgroup hierarchy that holds the memory controller: where it is mounted (the folder of
// the mount's root), the mount's root within the hierarchy, the process's cgroup in it and
// the file of the limit.
struct TMemoryHierarchy
{
    std::string mountPoint;
    std::string mountRoot = "/";
    std::string cgroup;
    const char *limitFile = "";
};

// A limit file's bytes; 0 for none ("max", a value of 2^60 or more, no file).
size_t LimitOf(const std::string &text)
{
    const size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos || text.compare(start, 3, "max") == 0)
        return 0;
    const unsigned long long value = std::strtoull(text.c_str() + start, nullptr, 10);
    return value >= (1ULL << 60) || value > SIZE_MAX ? 0 : size_t(value);
}

// The smallest limit of the hierarchy's cgroup of the process and of those above it, up to
// the mount's root; 0 for none.
size_t LimitIn(const std::string &root, const TMemoryHierarchy &h)
{
    std::string relative;
    if (h.mountRoot == "/")
        relative = h.cgroup;
    else if (h.cgroup.compare(0, h.mountRoot.size(), h.mountRoot) == 0 &&
             (h.cgroup.size() == h.mountRoot.size() || h.cgroup[h.mountRoot.size()] == '/'))
        relative = h.cgroup.substr(h.mountRoot.size());
    // else: the process's cgroup is not below the mount (another namespace): the mount's own.
    size_t limit = 0;
    for (;;) {
        while (!relative.empty() && relative.back() == '/')
            relative.pop_back();
        const size_t here = LimitOf(ReadText(root + h.mountPoint + relative + "/" + h.limitFile));
        if (here > 0 && (limit == 0 || here < limit))
            limit = here;
        if (relative.empty())
            return limit;
        const size_t parent = relative.rfind('/');
        relative.erase(parent == std::string::npos ? 0 : parent);
    }
}

// Gives the whole pages inside [from, to) back to the system; they read as zero next time.
void GiveBackPages(char *from, char *to)
{
    const auto first = RoundUp(reinterpret_cast<uintptr_t>(from), PageBytes());
    const auto last = RoundDown(reinterpret_cast<uintptr_t>(to), PageBytes());
    if (last > first)
        madvise(reinterpret_cast<void *>(first), last - first, MADV_DONTNEED);
}

} // namespace

struct TFrameStore::TImpl
{
    struct TSizeClass;

    // What goes back of the memory no block uses.
    enum class TGiveBack
    {
        Pages,     // every page (Trim)
        HugePages, // whole huge pages where the arena has them (the idle clock)
    };

    struct TArena
    {
        TSizeClass *owner = nullptr;
        char *base = nullptr;
        size_t bytes = 0;    // mapped from base
        size_t capacity = 0; // blocks that fit
        size_t carved = 0;   // blocks [0, carved) were handed out since the arena was last empty
        size_t live = 0;     // blocks in use
        size_t freed = 0;    // blocks below `carved` given back
        size_t freeWord = 0; // no word of freeBits before this one has a bit set
        std::vector<uint64_t> freeBits; // one bit per block: given back
        size_t filled = 0;   // bytes from base faulted in ahead of the blocks
        bool filling = false; // a thread fills the arena beyond `filled`, outside the lock
        bool dirty = true;   // holds pages that no block uses and were not given back
        TArena *next = nullptr; // in a list of arenas leaving the store
    };

    struct TSizeClass
    {
        size_t blockBytes = 0; // what a block of the class takes for its user
        size_t stride = 0;     // from one block to the next (a gap after it in sanitizer builds)
        size_t mappedBytes = 0;
        size_t firstWithRoom = 0; // no arena before this index has room
        bool growing = false;     // a thread prepares a new arena of the class
        std::vector<TArena *> arenas;
    };

    explicit TImpl(const TOptions &o)
        : options(o), memoryLimit(o.memoryLimit > 0 ? o.memoryLimit : SystemMemoryLimit()),
          crew(o.fillThreads - 1, o.populate)
    {
    }

    // The store's limit where the options set none: three quarters of the cgroup's memory
    // limit (the rest is the program's own), or none.
    static size_t SystemMemoryLimit()
    {
        static const size_t limit = [] {
            const size_t cgroup = CgroupMemoryLimit();
            return cgroup > 0 ? cgroup - cgroup / 4 : SIZE_MAX;
        }();
        return limit;
    }

    const TOptions options;
    const size_t memoryLimit; // bytes the arenas may map together
    TFrameStoreFillCrew crew;
    mutable std::mutex lock;
    std::condition_variable changed; // a class's new arena is in (or was refused), an arena was filled
    std::condition_variable wake;  // for the idle thread: the end
    std::unordered_map<size_t, std::unique_ptr<TSizeClass>> classes;
    TFigures figures;
    size_t runPeak = 0;   // peak of the figures' blockBytes since memory last went back
    bool activity = false; // blocks taken or given back since the last idle tick
    bool pending = false;  // since memory last went back
    bool stopping = false;
    std::thread idleThread;

    static void SetLink(char *block, TArena *arena)
    {
        VX5_UNPOISON(block + LinkOffset, sizeof arena);
        std::memcpy(block + LinkOffset, &arena, sizeof arena);
        VX5_POISON(block + LinkOffset, sizeof arena);
    }

    static TArena *LinkOf(char *block)
    {
        TArena *arena = nullptr;
        VX5_UNPOISON(block + LinkOffset, sizeof arena);
        std::memcpy(&arena, block + LinkOffset, sizeof arena);
        VX5_POISON(block + LinkOffset, sizeof arena);
        return arena;
    }

    TSizeClass &ClassOf(size_t blockBytes)
    {
        std::unique_ptr<TSizeClass> &slot = classes[blockBytes];
        if (!slot) {
            slot = std::make_unique<TSizeClass>();
            slot->blockBytes = blockBytes;
            slot->stride = blockBytes + RedzoneBytes;
        }
        return *slot;
    }

    // The next arena of the class, in whole huge pages, which fill far faster than normal
    // pages: the first holds what one block needs (a huge page at least), each next one is as
    // large as the class's arenas together, at most MaxArenaBytes unless one block needs
    // more.
    static size_t NextArenaBytes(const TSizeClass &cls)
    {
        if (cls.arenas.empty())
            return RoundUp(cls.stride, HugePageBytes);
        const size_t wanted = std::clamp(cls.mappedBytes, HugePageBytes, std::max(cls.stride, MaxArenaBytes));
        return std::max(RoundUp(cls.stride, HugePageBytes), RoundDown(wanted, HugePageBytes));
    }

    // A new arena, mapped and poisoned, not yet in the store: no lock is held. nullptr when
    // the system says no.
    TArena *Prepare(TSizeClass &cls, size_t bytes) const
    {
        auto *arena = new (std::nothrow) TArena;
        if (!arena)
            return nullptr;
        arena->owner = &cls;
        arena->bytes = bytes;
        arena->capacity = bytes / cls.stride;
        try {
            arena->freeBits.assign((arena->capacity + WordBits - 1) / WordBits, 0);
        } catch (...) {
            delete arena;
            return nullptr;
        }
        arena->base = MapArena(bytes);
        if (!arena->base) {
            delete arena;
            return nullptr;
        }
        VX5_POISON(arena->base, bytes);
        return arena;
    }

    // Gives arenas that left the store back to the system: no lock is held.
    static void Unmap(TArena *gone) noexcept
    {
        while (gone) {
            TArena *next = gone->next;
            // The shadow of memory given back must not stay poisoned for whoever maps it next.
            VX5_UNPOISON(gone->base, gone->bytes);
            munmap(gone->base, gone->bytes);
            delete gone;
            gone = next;
        }
    }

    void Add(TSizeClass &cls, TArena *arena)
    {
        cls.arenas.push_back(arena);
        cls.firstWithRoom = std::min(cls.firstWithRoom, cls.arenas.size() - 1);
        cls.mappedBytes += arena->bytes;
        ++figures.arenas;
        figures.mappedBytes += arena->bytes;
        ++figures.spareArenas; // a spare one until its first block
    }

    // Takes an arena out of its class and the figures, onto the list of those leaving.
    void Detach(TArena &arena, TArena *&gone) noexcept
    {
        TSizeClass &cls = *arena.owner;
        cls.arenas.erase(std::find(cls.arenas.begin(), cls.arenas.end(), &arena));
        cls.firstWithRoom = 0;
        cls.mappedBytes -= arena.bytes;
        if (arena.live == 0)
            --figures.spareArenas;
        --figures.arenas;
        figures.mappedBytes -= arena.bytes;
        figures.carvedBytes -= arena.carved * cls.stride;
        arena.next = gone;
        gone = &arena;
    }

    // Spare arenas are kept while the store maps no more than the peak of the run's blocks
    // (SpareBytes at least) and one largest arena.
    bool OverBudget() const
    {
        return figures.spareArenas > 0 && figures.mappedBytes > std::max(SpareBytes, runPeak) + MaxArenaBytes;
    }

    // Spare arenas leave, any size, until the store is within its budget.
    void DropOverBudget(TArena *&gone)
    {
        for (auto &entry : classes) {
            std::vector<TArena *> &arenas = entry.second->arenas;
            for (size_t i = arenas.size(); i-- > 0 && OverBudget();)
                if (arenas[i]->live == 0)
                    Detach(*arenas[i], gone);
        }
    }

    // Whether a new arena of `bytes` keeps the store within its memory limit; when it does
    // not, the spare arenas leave first (onto `gone`).
    bool WithinLimit(size_t bytes, TArena *&gone)
    {
        if (figures.mappedBytes + bytes <= memoryLimit)
            return true;
        for (auto &entry : classes) {
            std::vector<TArena *> &arenas = entry.second->arenas;
            for (size_t i = arenas.size(); i-- > 0;)
                if (arenas[i]->live == 0)
                    Detach(*arenas[i], gone);
        }
        return bytes <= memoryLimit && figures.mappedBytes <= memoryLimit - bytes;
    }

    static bool HasRoom(const TArena &arena) { return arena.freed > 0 || arena.carved < arena.capacity; }

    // Whether the arena's next block lies beyond what was filled ahead.
    static bool NeedsFill(const TArena &arena)
    {
        return arena.freed == 0 && (arena.carved + 1) * arena.owner->stride > arena.filled &&
               g_populate.load(std::memory_order_relaxed);
    }

    // How far to fill an arena for a block that ends `needed` bytes from its base: a step
    // more than what is filled (or up to the block's end), in whole huge pages. The step
    // grows with what the arenas of the size have filled, an eighth of it, from a huge page
    // up to FillStepBytes, and goes on from there in the size's next arena: a run fills at
    // most about an eighth more than its blocks need (or a huge page), a long one fills in
    // large steps.
    static size_t FillEnd(const TArena &arena, size_t needed)
    {
        size_t classFilled = 0;
        for (const TArena *each : arena.owner->arenas)
            classFilled += each->filled;
        const size_t ahead = std::clamp(classFilled / 8, HugePageBytes, FillStepBytes);
        return std::min(arena.bytes, RoundUp(std::max(needed, arena.filled + ahead), HugePageBytes));
    }

    TArena *WithRoom(TSizeClass &cls)
    {
        for (size_t i = cls.firstWithRoom; i < cls.arenas.size(); ++i) {
            if (HasRoom(*cls.arenas[i])) {
                cls.firstWithRoom = i;
                return cls.arenas[i];
            }
        }
        cls.firstWithRoom = cls.arenas.size();
        return nullptr;
    }

    // Blocks were taken or given back. The idle thread is not woken: it looks at its tick
    // (waking it here cost the allocating thread the lock's hand-over, hundreds of
    // microseconds on a busy machine, at the first block of every run).
    void Touched()
    {
        activity = true;
        pending = true;
    }

    char *Take(TArena &arena, size_t payloadBytes)
    {
        TSizeClass &cls = *arena.owner;
        size_t index = 0;
        if (arena.freed > 0) {
            while (arena.freeBits[arena.freeWord] == 0)
                ++arena.freeWord;
            uint64_t &word = arena.freeBits[arena.freeWord];
            index = arena.freeWord * WordBits + size_t(std::countr_zero(word));
            word &= word - 1;
            --arena.freed;
        } else {
            index = arena.carved++;
            figures.carvedBytes += cls.stride;
        }
        char *block = arena.base + index * cls.stride;
        // The user's header and the payload; the rest of the block stays poisoned.
        VX5_UNPOISON(block, UserHeaderBytes);
        VX5_UNPOISON(block + HeaderBytes, payloadBytes);
        SetLink(block, &arena);
        if (arena.live++ == 0)
            --figures.spareArenas;
        ++figures.blocks;
        figures.blockBytes += cls.blockBytes;
        runPeak = std::max(runPeak, figures.blockBytes);
        return block;
    }

    void Put(char *block, TArena *&gone)
    {
        TArena &arena = *LinkOf(block);
        TSizeClass &cls = *arena.owner;
        VX5_POISON(block, cls.stride);
        const size_t index = static_cast<size_t>(block - arena.base) / cls.stride;
        arena.freeBits[index / WordBits] |= uint64_t(1) << (index % WordBits);
        arena.freeWord = std::min(arena.freeWord, index / WordBits);
        ++arena.freed;
        arena.dirty = true;
        --figures.blocks;
        figures.blockBytes -= cls.blockBytes;
        const size_t at =
            static_cast<size_t>(std::find(cls.arenas.begin(), cls.arenas.end(), &arena) - cls.arenas.begin());
        cls.firstWithRoom = std::min(cls.firstWithRoom, at);
        if (--arena.live > 0)
            return;
        // Empty: the next blocks are carved from its start again.
        std::fill_n(arena.freeBits.begin(), (arena.carved + WordBits - 1) / WordBits, uint64_t(0));
        figures.carvedBytes -= arena.carved * cls.stride;
        arena.carved = 0;
        arena.freed = 0;
        arena.freeWord = 0;
        ++figures.spareArenas;
        if (OverBudget())
            Detach(arena, gone);
    }

    // Takes the arena's next block and fills the arena ahead of it, outside the lock (held
    // by `guard` on entry and on return). The block in use keeps the arena in the store.
    char *TakeFilling(TArena &arena, size_t payloadBytes, std::unique_lock<std::mutex> &guard)
    {
        char *block = Take(arena, payloadBytes);
        const size_t end = FillEnd(arena, arena.carved * arena.owner->stride);
        char *from = arena.base + arena.filled;
        arena.filling = true;
        guard.unlock();
        const bool filled = crew.Fill(from, static_cast<size_t>(arena.base + end - from));
        guard.lock();
        arena.filling = false;
        changed.notify_all();
        // The filled end holds pages no block uses yet: the next trim gives them back.
        arena.dirty = true;
        if (!filled) {
            // No memory for the block: the system would end the program at its first touch.
            TArena *gone = nullptr;
            Put(block, gone);
            guard.unlock();
            Unmap(gone);
            guard.lock();
            throw std::bad_alloc();
        }
        arena.filled = end;
        return block;
    }

    // Maps the class's next arena outside the lock (held by `guard` on entry and on return)
    // and takes its first block; spare arenas over the budget leave.
    char *TakeGrowing(TSizeClass &cls, size_t payloadBytes, std::unique_lock<std::mutex> &guard)
    {
        cls.growing = true;
        size_t bytes = NextArenaBytes(cls);
        TArena *spares = nullptr;
        if (!WithinLimit(bytes, spares))
            bytes = std::min(bytes, RoundUp(cls.stride, HugePageBytes));
        const bool within = WithinLimit(bytes, spares);
        guard.unlock();
        Unmap(spares);
        TArena *arena = within ? Prepare(cls, bytes) : nullptr;
        guard.lock();
        cls.growing = false;
        changed.notify_all();
        if (!arena)
            throw std::bad_alloc();
        try {
            Add(cls, arena);
        } catch (...) {
            guard.unlock();
            Unmap(arena);
            guard.lock();
            throw;
        }
        char *block = NeedsFill(*arena) ? TakeFilling(*arena, payloadBytes, guard) : Take(*arena, payloadBytes);
        TArena *gone = nullptr;
        DropOverBudget(gone);
        guard.unlock();
        Unmap(gone);
        guard.lock();
        return block;
    }

    static bool IsFree(const TArena &arena, size_t index)
    {
        return (arena.freeBits[index / WordBits] >> (index % WordBits) & 1) != 0;
    }

    // Gives back the pages of the free blocks within [from, to) of the arena (bytes from its
    // base).
    static void GiveBackFreeBlocks(const TArena &arena, size_t from, size_t to)
    {
        const size_t stride = arena.owner->stride;
        const size_t last = std::min(arena.carved, (to + stride - 1) / stride);
        size_t i = from / stride;
        while (i < last) {
            const uint64_t word = arena.freeBits[i / WordBits] >> (i % WordBits);
            if (word == 0) {
                i = RoundDown(i, WordBits) + WordBits;
                continue;
            }
            if ((word & 1) == 0) {
                i += size_t(std::countr_zero(word));
                continue;
            }
            size_t end = i;
            while (end < last && IsFree(arena, end))
                ++end;
            GiveBackPages(arena.base + std::max(from, i * stride), arena.base + std::min(to, end * stride));
            i = end;
        }
    }

    // Bytes of the blocks in use within [from, to) of the arena (their gaps included).
    static size_t LiveBytesIn(const TArena &arena, size_t from, size_t to)
    {
        const size_t stride = arena.owner->stride;
        const size_t last = std::min(arena.carved, (to + stride - 1) / stride);
        size_t bytes = 0;
        for (size_t i = from / stride; i < last; ++i)
            if (!IsFree(arena, i))
                bytes += std::min(to, (i + 1) * stride) - std::max(from, i * stride);
        return bytes;
    }

    // Gives back every page no block uses: those of the free blocks and of the arena's end
    // never carved (Trim).
    static void GiveBackUnusedPages(TArena &arena)
    {
        const size_t carvedEnd = arena.carved * arena.owner->stride;
        GiveBackFreeBlocks(arena, 0, carvedEnd);
        GiveBackPages(arena.base + carvedEnd, arena.base + arena.bytes);
        arena.filled = std::min(arena.filled, RoundUp(carvedEnd, PageBytes()));
    }

    // Gives back the huge pages of the arena that hold no block in use, whole. A huge page
    // given back in part is split into normal pages for good: each of its pages still in use
    // faults once more at the next touch, and each page given back comes again as a normal
    // page, 4 KiB at a time. So a huge page that holds blocks in use stays whole, unless its
    // blocks in use fill no more than SparseHugePageBytes of it (frames left here and there
    // among released ones then keep about their own pages) and it is not the one where the
    // arena's next block is carved.
    static void GiveBackUnusedHugePages(TArena &arena)
    {
        const size_t carvedEnd = arena.carved * arena.owner->stride;
        // The huge page where the next block is carved, where the arena has room beyond.
        const size_t frontier = arena.carved == 0 || arena.carved == arena.capacity
                                    ? arena.bytes
                                    : RoundDown(carvedEnd - 1, HugePageBytes);
        size_t goingFrom = arena.bytes; // the start of a run of huge pages going back whole
        size_t kept = 0;                // the end of the last huge page kept
        for (size_t at = 0; at < arena.bytes; at += HugePageBytes) {
            const size_t end = std::min(arena.bytes, at + HugePageBytes);
            const size_t live = at < carvedEnd ? LiveBytesIn(arena, at, end) : 0;
            if (live == 0) {
                goingFrom = std::min(goingFrom, at);
                continue;
            }
            if (goingFrom < at)
                GiveBackPages(arena.base + goingFrom, arena.base + at);
            goingFrom = arena.bytes;
            kept = end;
            if (at != frontier && live <= SparseHugePageBytes) {
                GiveBackFreeBlocks(arena, at, end);
                GiveBackPages(arena.base + std::max(at, carvedEnd), arena.base + end);
            }
        }
        GiveBackPages(arena.base + goingFrom, arena.base + arena.bytes);
        arena.filled = std::min(arena.filled, kept);
    }

    // Gives back the memory of the arena that no block uses: every page (Trim), or on the
    // idle clock whole huge pages where the arena has them.
    static void GiveBackUnused(TArena &arena, TGiveBack how)
    {
        if (how == TGiveBack::HugePages) {
            // The pages kept in huge pages still go back at the next Trim().
            GiveBackUnusedHugePages(arena);
            return;
        }
        GiveBackUnusedPages(arena);
        arena.dirty = false;
    }

    // Trim's work under the lock; the arenas to unmap are put on `gone`.
    void TrimLocked(TArena *&gone, TGiveBack how)
    {
        for (auto &entry : classes) {
            std::vector<TArena *> &arenas = entry.second->arenas;
            for (size_t i = arenas.size(); i-- > 0;) {
                TArena &arena = *arenas[i];
                if (arena.live == 0)
                    Detach(arena, gone);
                else if (arena.dirty && !arena.filling)
                    GiveBackUnused(arena, how);
            }
        }
        runPeak = figures.blockBytes;
        pending = false;
    }

    // One tick of the idle clock under the lock (IdleTick); the arenas to unmap are put on
    // `gone`. Whether memory went back.
    bool TickLocked(TArena *&gone)
    {
        if (activity) {
            activity = false;
            return false;
        }
        if (!pending)
            return false;
        TrimLocked(gone, TGiveBack::HugePages);
        return true;
    }

    // The idle thread: it ticks every options.idleTickMs until the store goes.
    void IdleLoop()
    {
        std::unique_lock<std::mutex> guard(lock);
        const auto tick = std::chrono::milliseconds(options.idleTickMs);
        while (!stopping) {
            // A whole tick, whatever wakes the thread on the way.
            const auto end = std::chrono::steady_clock::now() + tick;
            while (!stopping && wake.wait_until(guard, end) != std::cv_status::timeout) {
            }
            if (stopping)
                break;
            TArena *gone = nullptr;
            if (!TickLocked(gone))
                continue;
            guard.unlock();
            Unmap(gone);
            guard.lock();
        }
    }
};

TFrameStore &TFrameStore::Instance()
{
    // Never destroyed: frames held by other objects of static lifetime may go after it.
    static TFrameStore *store = new TFrameStore;
    return *store;
}

TFrameStore::TFrameStore() : TFrameStore(TOptions{}) {}

TFrameStore::TFrameStore(const TOptions &options) : m_impl(std::make_unique<TImpl>(options))
{
    if (options.idleTickMs <= 0)
        return;
    try {
        m_impl->idleThread = std::thread(&TImpl::IdleLoop, m_impl.get());
    } catch (const std::system_error &) {
        // No thread to be had: memory goes back at Trim() only.
    }
}

TFrameStore::~TFrameStore()
{
    {
        const std::lock_guard<std::mutex> guard(m_impl->lock);
        m_impl->stopping = true;
        m_impl->wake.notify_one();
    }
    if (m_impl->idleThread.joinable())
        m_impl->idleThread.join();
    TImpl::TArena *gone = nullptr;
    for (auto &entry : m_impl->classes)
        while (!entry.second->arenas.empty())
            m_impl->Detach(*entry.second->arenas.back(), gone);
    TImpl::Unmap(gone);
}

void *TFrameStore::Allocate(size_t payloadBytes)
{
    if (payloadBytes > (size_t(1) << 40))
        throw std::bad_alloc();
    const size_t blockBytes = BlockBytes(payloadBytes);
    std::unique_lock<std::mutex> guard(m_impl->lock);
    m_impl->Touched();
    TImpl::TSizeClass &cls = m_impl->ClassOf(blockBytes);
    for (;;) {
        TImpl::TArena *arena = m_impl->WithRoom(cls);
        if (arena && !TImpl::NeedsFill(*arena))
            return m_impl->Take(*arena, payloadBytes);
        if (arena && !arena->filling)
            return m_impl->TakeFilling(*arena, payloadBytes, guard);
        if (!arena && !cls.growing)
            return m_impl->TakeGrowing(cls, payloadBytes, guard);
        // Another thread fills that arena, or maps the class's next one.
        m_impl->changed.wait(guard);
    }
}

void TFrameStore::Release(void *block) noexcept
{
    if (!block)
        return;
    TImpl::TArena *gone = nullptr;
    {
        const std::lock_guard<std::mutex> guard(m_impl->lock);
        m_impl->Touched();
        m_impl->Put(static_cast<char *>(block), gone);
    }
    TImpl::Unmap(gone);
}

void TFrameStore::Trim()
{
    TImpl::TArena *gone = nullptr;
    {
        const std::lock_guard<std::mutex> guard(m_impl->lock);
        m_impl->TrimLocked(gone, TImpl::TGiveBack::Pages);
    }
    TImpl::Unmap(gone);
}

bool TFrameStore::IdleTick()
{
    TImpl::TArena *gone = nullptr;
    bool gaveBack = false;
    {
        const std::lock_guard<std::mutex> guard(m_impl->lock);
        gaveBack = m_impl->TickLocked(gone);
    }
    TImpl::Unmap(gone);
    return gaveBack;
}

TFrameStore::TFigures TFrameStore::Figures() const
{
    const std::lock_guard<std::mutex> guard(m_impl->lock);
    TFigures figures = m_impl->figures;
    std::vector<unsigned char> pages;
    for (const auto &entry : m_impl->classes) {
        for (const TImpl::TArena *arena : entry.second->arenas) {
            pages.resize(RoundUp(arena->bytes, PageBytes()) / PageBytes());
            if (mincore(arena->base, arena->bytes, pages.data()) != 0)
                continue;
            figures.residentBytes += PageBytes() * size_t(std::count_if(pages.begin(), pages.end(), IsResident));
        }
    }
    return figures;
}

size_t TFrameStore::CgroupMemoryLimit(const std::string &root)
{
    // The process's cgroup in the v2 hierarchy ("0::path") and in the v1 hierarchy of the
    // memory controller ("id:...,memory,...:path").
    TMemoryHierarchy v2{"", "/", "", "memory.max"};
    TMemoryHierarchy v1{"", "/", "", "memory.limit_in_bytes"};
    bool inV2 = false;
    bool inV1 = false;
    for (const std::string &line : Split(ReadText(root + "/proc/self/cgroup"), '\n')) {
        const size_t first = line.find(':');
        const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos)
            continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::vector<std::string> names = Split(controllers, ',');
        if (line.compare(0, first, "0") == 0 && controllers.empty()) {
            v2.cgroup = line.substr(second + 1);
            inV2 = true;
        } else if (std::find(names.begin(), names.end(), "memory") != names.end()) {
            v1.cgroup = line.substr(second + 1);
            inV1 = true;
        }
    }
    // Where the hierarchies are mounted: "id parent major:minor root mount-point options
    // [optional fields] - type source super-options".
    bool v2Mounted = false;
    bool v1Mounted = false;
    for (const std::string &line : Split(ReadText(root + "/proc/self/mountinfo"), '\n')) {
        const std::vector<std::string> fields = Split(line, ' ');
        const auto dash = std::find(fields.begin(), fields.end(), "-");
        if (fields.size() < 5 || dash == fields.end() || fields.end() - dash < 4)
            continue;
        const std::string &type = dash[1];
        const std::vector<std::string> options = Split(dash[3], ',');
        const bool memory = std::find(options.begin(), options.end(), "memory") != options.end();
        bool *mounted = type == "cgroup2" ? &v2Mounted : type == "cgroup" && memory ? &v1Mounted : nullptr;
        if (!mounted || *mounted)
            continue;
        *mounted = true;
        TMemoryHierarchy &h = mounted == &v2Mounted ? v2 : v1;
        h.mountRoot = Unescaped(fields[3]);
        h.mountPoint = Unescaped(fields[4]);
    }
    // The usual folders where the table lists none.
    if (!v2Mounted)
        v2.mountPoint = "/sys/fs/cgroup";
    if (!v1Mounted)
        v1.mountPoint = "/sys/fs/cgroup/memory";
    const size_t inV2Limit = inV2 ? LimitIn(root, v2) : 0;
    const size_t inV1Limit = inV1 ? LimitIn(root, v1) : 0;
    if (inV2Limit == 0 || inV1Limit == 0)
        return std::max(inV2Limit, inV1Limit);
    return std::min(inV2Limit, inV1Limit);
}

size_t TFrameStore::UsableMemoryBytes()
{
    static const size_t usable = [] {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const size_t physical = pages > 0 ? size_t(pages) * PageBytes() : 0;
        const size_t cgroup = CgroupMemoryLimit();
        if (physical == 0 && cgroup == 0)
            return size_t(2) << 30;
        return physical == 0 || (cgroup > 0 && cgroup < physical) ? cgroup : physical;
    }();
    return usable;
}
