// The frame store: what a frame costs, blocks reused after release, arenas aligned for huge
// pages and filled before their first block, memory kept for the next run while the store is
// busy and given back to the system when it is idle, or when a composition is replaced.
#include <gtest/gtest.h>

#include "model/Utcomposition.h"
#include "model/Utframestore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace {

// A store whose idle clock ticks only when the test calls IdleTick().
TFrameStore::TOptions TickedByTheTest(int fillThreads = 4)
{
    TFrameStore::TOptions options;
    options.idleTickMs = 0;
    options.fillThreads = fillThreads;
    return options;
}

size_t PageBytes()
{
    return size_t(sysconf(_SC_PAGESIZE));
}

size_t PageRounded(size_t bytes)
{
    return (bytes + PageBytes() - 1) / PageBytes() * PageBytes();
}

// What `count` blocks of `pixels` pixels may keep in memory at most: their own pages, and a
// page on either side that they share with free ones.
size_t PagesOfBlocks(size_t count, size_t pixels)
{
    return count * (PageRounded(TFrameStore::BlockBytes(pixels) + TFrameStore::RedzoneBytes) + 2 * PageBytes());
}

// Blocks for `count` frames of `pixels` pixels, each written once.
std::vector<void *> Fill(TFrameStore &store, size_t count, size_t pixels)
{
    std::vector<void *> blocks;
    for (size_t i = 0; i < count; ++i) {
        blocks.push_back(store.Allocate(pixels));
        std::memset(static_cast<char *>(blocks.back()) + TFrameStore::HeaderBytes, int(i & 15), pixels);
    }
    return blocks;
}

void ReleaseAll(TFrameStore &store, std::vector<void *> &blocks)
{
    for (void *block : blocks)
        store.Release(block);
    blocks.clear();
}

// The flags the kernel shows for the mapping that holds the address ("hg" where it was
// advised for huge pages); empty when none is found.
QString MappingFlags(const void *address)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return {};
    const auto at = reinterpret_cast<quintptr>(address);
    bool inside = false;
    // Files of /proc tell no size: read to the end in one go.
    const QList<QByteArray> lines = smaps.readAll().split('\n');
    for (const QByteArray &line : lines) {
        const int dash = line.indexOf('-');
        const int space = line.indexOf(' ');
        if (dash > 0 && space > dash && !line.startsWith("VmFlags")) {
            bool okFrom = false;
            bool okTo = false;
            const quintptr from = line.left(dash).toULongLong(&okFrom, 16);
            const quintptr to = line.mid(dash + 1, space - dash - 1).toULongLong(&okTo, 16);
            if (okFrom && okTo) {
                inside = from <= at && at < to;
                continue;
            }
        }
        if (inside && line.startsWith("VmFlags:"))
            return QString::fromLatin1(line.mid(8)).trimmed();
    }
    return {};
}

} // namespace

// Per frame the store takes its pixels, a 16-byte header and the rounding to 16 bytes: within
// 2 % of W x H for every frame of 800 pixels or more (and the gap after every block where the
// sanitizer build has one).
TEST(FrameStore, AFrameTakesItsPixelsAndLittleMore)
{
    struct TCase
    {
        int width;
        int height;
        size_t frames;
    };
    const TCase cases[] = {{32, 32, 3000}, {128, 32, 2000}, {128, 64, 500}, {512, 128, 700}, {1024, 256, 40}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        TFrameStore store(TickedByTheTest());
        const size_t pixels = size_t(c.width) * size_t(c.height);
        std::vector<void *> blocks = Fill(store, c.frames, pixels);
        const TFrameStore::TFigures f = store.Figures();
        EXPECT_EQ(f.blocks, c.frames);
        EXPECT_EQ(f.blockBytes, c.frames * TFrameStore::BlockBytes(pixels));
        EXPECT_LE(double(f.carvedBytes), 1.02 * double(c.frames * pixels) + double(c.frames * TFrameStore::RedzoneBytes));
        EXPECT_GE(f.carvedBytes, c.frames * pixels);
        // The address space mapped grows geometrically: at most twice what is carved.
        EXPECT_LE(f.mappedBytes, 2 * f.carvedBytes + TFrameStore::HugePageBytes);
        for (void *block : blocks)
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
        ReleaseAll(store, blocks);
    }
}

// A size's first arena is what its first frame needs in huge pages (one huge page fills
// faster than a few normal ones); once memory went back (a composition replaced), a
// composition of one small frame, or each new size of a frame, costs its pages only.
TEST(FrameStore, TheFirstArenaOfASizeKeepsWhatItsFrameNeedsOnceTrimmed)
{
    for (const size_t pixels : {size_t(32 * 16), size_t(512 * 128), size_t(1024 * 256), TFrameStore::HugePageBytes}) {
        SCOPED_TRACE(pixels);
        TFrameStore store(TickedByTheTest());
        void *block = store.Allocate(pixels);
        const size_t needed = PageRounded(TFrameStore::BlockBytes(pixels) + TFrameStore::RedzoneBytes);
        const size_t hugePages = (needed + TFrameStore::HugePageBytes - 1) / TFrameStore::HugePageBytes;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % TFrameStore::HugePageBytes, 0u);
        EXPECT_EQ(store.Figures().mappedBytes, hugePages * TFrameStore::HugePageBytes);
        store.Trim();
        EXPECT_LE(store.Figures().residentBytes, needed);
        store.Release(block);
    }
}

TEST(FrameStore, ReleasedBlocksAreReused)
{
    TFrameStore store(TickedByTheTest());
    std::vector<void *> blocks = Fill(store, 100, 4096);
    const TFrameStore::TFigures full = store.Figures();
    const std::set<void *> first(blocks.begin(), blocks.end());
    for (size_t i = 0; i < blocks.size(); i += 2)
        store.Release(blocks[i]);
    EXPECT_EQ(store.Figures().blocks, 50u);
    for (size_t i = 0; i < blocks.size(); i += 2)
        blocks[i] = store.Allocate(4096);
    const std::set<void *> second(blocks.begin(), blocks.end());
    EXPECT_EQ(second, first);
    EXPECT_EQ(store.Figures().carvedBytes, full.carvedBytes);
    EXPECT_EQ(store.Figures().mappedBytes, full.mappedBytes);
    ReleaseAll(store, blocks);
}

// Arenas of 2 MiB or more start on a 2 MiB boundary with their first block and are advised
// for huge pages: the later arenas of many frames, and the first of a frame that large.
TEST(FrameStore, LargeArenasAreAlignedForHugePages)
{
    struct TCase
    {
        size_t pixels;
        size_t frames;
    };
    for (const TCase c : {TCase{65536, 100}, TCase{TFrameStore::HugePageBytes, 1}}) {
        SCOPED_TRACE(c.pixels);
        TFrameStore store(TickedByTheTest());
        std::vector<void *> blocks = Fill(store, c.frames, c.pixels);
        const void *aligned = nullptr;
        for (const void *block : blocks)
            if (reinterpret_cast<uintptr_t>(block) % TFrameStore::HugePageBytes == 0)
                aligned = block;
        ASSERT_NE(aligned, nullptr);
        if (QFile::exists(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"))) {
            EXPECT_TRUE(MappingFlags(aligned).split(QLatin1Char(' ')).contains(QStringLiteral("hg")))
                << MappingFlags(aligned).toStdString();
        }
        ReleaseAll(store, blocks);
    }
}

// A new arena is in memory before its first block is handed out, whether one thread or
// several fill it.
TEST(FrameStore, NewArenasAreFilledAhead)
{
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        TFrameStore store(TickedByTheTest(threads));
        // 32 MiB frames: each arena is one frame, filled whole.
        std::vector<void *> blocks;
        for (int i = 0; i < 3; ++i)
            blocks.push_back(store.Allocate(size_t(32) << 20));
        const TFrameStore::TFigures f = store.Figures();
        EXPECT_GE(f.residentBytes, 3 * (size_t(32) << 20));
        EXPECT_EQ(f.arenas, 3u);
        ReleaseAll(store, blocks);
    }
}

// The fill step grows with what a size has filled and goes on in the size's next arena: the
// sixth arena of 512 x 128 frames (32 MiB, after 32 MiB in five) is filled 4 MiB ahead of its
// first frame, not one huge page again.
TEST(FrameStore, ANextArenaIsFilledByTheStepTheSizeReached)
{
    TFrameStore store(TickedByTheTest());
    std::vector<void *> blocks;
    while (store.Figures().arenas < 6 && blocks.size() < 1000)
        blocks.push_back(store.Allocate(512 * 128));
    const TFrameStore::TFigures f = store.Figures();
    ASSERT_EQ(f.arenas, 6u);
    EXPECT_EQ(f.mappedBytes, size_t(64) << 20);
    EXPECT_GE(f.residentBytes, (size_t(32) << 20) + (size_t(4) << 20));
    ReleaseAll(store, blocks);
}

// A run that releases its frames and makes them again (the same effect generated twice)
// reuses its arenas: while the store is busy, empty arenas stay up to the size of the run.
// When it has been idle for a tick of its clock, or at Trim(), they go back to the system.
TEST(FrameStore, ARepeatedRunReusesItsArenasUntilTheStoreIsIdle)
{
    const std::vector<std::pair<const char *, std::function<void(TFrameStore &)>>> givingBack = {
        {"idle tick",
         [](TFrameStore &store) {
             EXPECT_FALSE(store.IdleTick()) << "blocks were released since the tick before";
             EXPECT_TRUE(store.IdleTick());
             EXPECT_FALSE(store.IdleTick()) << "nothing more to give back";
         }},
        {"trim", [](TFrameStore &store) { store.Trim(); }},
    };
    for (const auto &[how, giveBack] : givingBack) {
        SCOPED_TRACE(how);
        TFrameStore store(TickedByTheTest());
        std::vector<void *> blocks = Fill(store, 2000, 65536); // about 131 MB
        const TFrameStore::TFigures run = store.Figures();
        ReleaseAll(store, blocks);
        TFrameStore::TFigures f = store.Figures();
        EXPECT_EQ(f.blocks, 0u);
        EXPECT_EQ(f.mappedBytes, run.mappedBytes);
        EXPECT_EQ(f.spareArenas, f.arenas);

        // The second run takes no new memory from the system.
        blocks = Fill(store, 2000, 65536);
        f = store.Figures();
        EXPECT_EQ(f.mappedBytes, run.mappedBytes);
        EXPECT_EQ(f.arenas, run.arenas);
        ReleaseAll(store, blocks);

        giveBack(store);
        f = store.Figures();
        EXPECT_EQ(f.arenas, 0u);
        EXPECT_EQ(f.mappedBytes, 0u);
        EXPECT_EQ(f.carvedBytes, 0u);
        EXPECT_EQ(f.residentBytes, 0u);
    }
}

// Empty arenas of one size do not pile up while frames of another size are made: the store
// maps no more than the peak of its blocks in use and one largest arena.
TEST(FrameStore, SpareArenasGiveWayToFramesOfAnotherSize)
{
    TFrameStore store(TickedByTheTest());
    std::vector<void *> blocks = Fill(store, 2000, 65536);
    ReleaseAll(store, blocks);
    blocks = Fill(store, 2000, 65536 + 512);
    const size_t peak = 2000 * TFrameStore::BlockBytes(65536 + 512);
    EXPECT_LE(store.Figures().mappedBytes, peak + TFrameStore::MaxArenaBytes);
    ReleaseAll(store, blocks);
}

// Frames kept here and there among many released ones (every 100th of 1,200 frames of
// 512 x 128 kept, the rest of the spot deleted) keep in memory their own pages only, once
// the store was idle or trimmed; their pixels stay as they were.
TEST(FrameStore, SparseSurvivorsKeepOnlyTheirOwnPages)
{
    for (const bool idle : {true, false}) {
        SCOPED_TRACE(idle ? "idle ticks" : "trim");
        TFrameStore store(TickedByTheTest());
        constexpr size_t Pixels = 512 * 128;
        std::vector<void *> blocks = Fill(store, 1200, Pixels);
        std::vector<void *> kept;
        for (size_t i = 0; i < blocks.size(); ++i) {
            if (i % 100 == 0)
                kept.push_back(blocks[i]);
            else
                store.Release(blocks[i]);
        }
        if (idle) {
            store.IdleTick();
            EXPECT_TRUE(store.IdleTick());
        } else {
            store.Trim();
        }
        const TFrameStore::TFigures f = store.Figures();
        EXPECT_EQ(f.blocks, kept.size());
        EXPECT_LE(f.residentBytes, PagesOfBlocks(kept.size(), Pixels));
        for (size_t k = 0; k < kept.size(); ++k) {
            const auto *pixels = static_cast<const unsigned char *>(kept[k]) + TFrameStore::HeaderBytes;
            EXPECT_EQ(pixels[0], (k * 100) & 15);
            EXPECT_EQ(pixels[Pixels - 1], (k * 100) & 15);
        }
        ReleaseAll(store, kept);
    }
}

// Whether every page of the huge page at `address` (aligned) is in memory; false where the
// system tells nothing.
bool WholeHugePageInMemory(const void *address)
{
    std::vector<unsigned char> pages(TFrameStore::HugePageBytes / PageBytes());
    if (mincore(const_cast<void *>(address), TFrameStore::HugePageBytes, pages.data()) != 0)
        return false;
    return std::all_of(pages.begin(), pages.end(), [](unsigned char page) { return (page & 1) != 0; });
}

// While frames are kept, the idle clock gives back whole huge pages only: giving back a part of
// one splits it, and the next pass over the frames then pays a fault per 4 KiB page. So every
// huge page that holds a frame in use (among a few released ones, or at the end of the frames
// carved) stays whole in memory, and no other one stays.
TEST(FrameStore, TheIdleClockGivesBackWholeHugePagesOnly)
{
    TFrameStore store(TickedByTheTest());
    constexpr size_t Pixels = 512 * 128;
    std::vector<void *> blocks = Fill(store, 300, Pixels); // the last arena filled ahead beyond them
    std::set<uintptr_t> hugePages; // those that hold a frame kept
    std::vector<void *> kept;
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (i % 37 == 0) {
            store.Release(blocks[i]);
            continue;
        }
        kept.push_back(blocks[i]);
        const auto from = reinterpret_cast<uintptr_t>(blocks[i]);
        for (uintptr_t page = from / TFrameStore::HugePageBytes;
             page <= (from + TFrameStore::BlockBytes(Pixels) - 1) / TFrameStore::HugePageBytes; ++page)
            hugePages.insert(page * TFrameStore::HugePageBytes);
    }
    store.IdleTick();
    ASSERT_TRUE(store.IdleTick());
    for (const uintptr_t page : hugePages)
        EXPECT_TRUE(WholeHugePageInMemory(reinterpret_cast<const void *>(page))) << std::hex << page;
    const size_t afterIdle = store.Figures().residentBytes;
    EXPECT_LE(afterIdle, hugePages.size() * TFrameStore::HugePageBytes);
    // A trim after it (a composition replaced) still gives back every page no frame uses:
    // those of the 8 frames released or more.
    store.Trim();
    EXPECT_LE(store.Figures().residentBytes, PagesOfBlocks(kept.size(), Pixels));
    EXPECT_LE(store.Figures().residentBytes + 8 * Pixels, afterIdle);
    ReleaseAll(store, kept);
}

// A run that goes on after the store gave memory back fills its arena ahead again; the next
// trim gives that filled end back too, so the frames keep only their own pages.
TEST(FrameStore, MemoryFilledAheadAfterATrimGoesBackAtTheNextOne)
{
    TFrameStore store(TickedByTheTest());
    constexpr size_t Pixels = 512 * 128;
    std::vector<void *> blocks = Fill(store, 1200, Pixels);
    store.Trim();
    const size_t trimmed = store.Figures().residentBytes;
    const std::vector<void *> more = Fill(store, 1, Pixels);
    blocks.push_back(more.front());
    ASSERT_GT(store.Figures().residentBytes, trimmed + TFrameStore::HugePageBytes) << "no arena was filled ahead";
    store.Trim();
    EXPECT_LE(store.Figures().residentBytes, trimmed + PagesOfBlocks(1, Pixels));
    ReleaseAll(store, blocks);
}

// Opening a small composition in place of a large one: the new frames are read while the
// old ones still live, then the old composition goes and the store is trimmed (as the
// document does on a replace). Only the new frames' pages stay in memory.
TEST(FrameStore, AReplacedCompositionLeavesOnlyTheNewFramesInMemory)
{
    QTemporaryDir dir;
    const auto written = [&dir](int frames, const char *name) {
        TComposition c;
        c.SetSize(32, 8, dtRectSingle, 0, false); // 512 x 128
        c.AddSpot();
        for (int f = 0; f < frames; ++f)
            c.Spots.back().Frames.emplace_back(c.Size.PixelCount(), 40).Pixels.assign(
                size_t(c.Size.PixelCount()), TPixelLevel(f & 15));
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(c.WriteFile(path));
        return path;
    };
    const QString large = written(600, "large.krvvx5"); // 39 MB of pixels
    const QString small = written(10, "small.krvvx5");
    TFrameStore &store = TFrameStore::Instance();
    store.Trim();
    const size_t before = store.Figures().residentBytes;

    auto old = std::make_unique<TComposition>();
    ASSERT_EQ(old->ReadWholeFile(large), ecOK);
    TComposition opened;
    ASSERT_EQ(opened.ReadWholeFile(small), ecOK);
    old.reset();
    store.Trim();
    EXPECT_LE(store.Figures().residentBytes, before + PagesOfBlocks(10, 512 * 128));
    EXPECT_EQ(opened.Spots.at(0).Frames.at(9).Pixels[0], 9);
}

// The store's own idle clock gives the memory back a tick or two after the last release.
TEST(FrameStore, TheIdleClockGivesMemoryBackByItself)
{
    TFrameStore::TOptions options;
    options.idleTickMs = 20;
    TFrameStore store(options);
    std::vector<void *> blocks = Fill(store, 100, 65536);
    ReleaseAll(store, blocks);
    QElapsedTimer waited;
    waited.start();
    while (store.Figures().arenas > 0 && waited.elapsed() < 10000)
        QThread::msleep(5);
    EXPECT_EQ(store.Figures().arenas, 0u);
    EXPECT_EQ(store.Figures().residentBytes, 0u);
}

// The memory limit of the process's cgroup, read from the files of a system the test writes:
// cgroup v2 and v1, the limit of a cgroup above the process's, none, a container that sees
// its own cgroup as the root, a mount of a part of the hierarchy, no mount table.
TEST(FrameStore, TheCgroupMemoryLimitIsFoundThroughTheProcessFiles)
{
    struct TCase
    {
        const char *name;
        const char *cgroup;    // proc/self/cgroup
        const char *mountinfo; // proc/self/mountinfo
        std::vector<std::pair<const char *, const char *>> files;
        size_t limit;
    };
    const char *v2Mount = "30 24 0:26 / /sys/fs/cgroup rw,nosuid shared:4 - cgroup2 cgroup2 rw,nsdelegate\n";
    const char *hybridMounts = "31 22 0:28 / /sys/fs/cgroup rw - tmpfs tmpfs rw\n"
                               "35 31 0:32 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n"
                               "32 31 0:29 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n"
                               "41 31 0:38 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n";
    const TCase cases[] = {
        {"v2, the process's cgroup", "0::/user.slice/editor.scope\n", v2Mount,
         {{"sys/fs/cgroup/user.slice/editor.scope/memory.max", "1073741824\n"},
          {"sys/fs/cgroup/user.slice/memory.max", "max\n"}},
         size_t(1) << 30},
        {"v2, a cgroup above", "0::/user.slice/editor.scope\n", v2Mount,
         {{"sys/fs/cgroup/user.slice/editor.scope/memory.max", "max\n"},
          {"sys/fs/cgroup/user.slice/memory.max", "536870912\n"}},
         size_t(512) << 20},
        {"v2, no limit", "0::/user.slice/editor.scope\n", v2Mount,
         {{"sys/fs/cgroup/user.slice/editor.scope/memory.max", "max\n"}}, 0},
        {"v1 beside v2, as a hybrid system has", "4:memory:/batch/job7\n1:cpu,cpuacct:/\n0::/\n", hybridMounts,
         {{"sys/fs/cgroup/memory/batch/job7/memory.limit_in_bytes", "2147483648\n"},
          {"sys/fs/cgroup/memory/memory.limit_in_bytes", "9223372036854771712\n"}},
         size_t(2) << 30},
        {"v1, no limit", "4:memory:/batch/job7\n0::/\n", hybridMounts,
         {{"sys/fs/cgroup/memory/batch/job7/memory.limit_in_bytes", "9223372036854771712\n"}}, 0},
        {"a container: its cgroup is the root", "0::/\n",
         "500 400 0:26 / /sys/fs/cgroup ro,nosuid - cgroup2 cgroup2 rw\n",
         {{"sys/fs/cgroup/memory.max", "268435456\n"}}, size_t(256) << 20},
        {"a mount of a part of the hierarchy", "7:memory:/docker/abc\n",
         "600 500 0:40 /docker/abc /sys/fs/cgroup/memory ro - cgroup cgroup rw,memory\n",
         {{"sys/fs/cgroup/memory/memory.limit_in_bytes", "402653184\n"}}, size_t(384) << 20},
        {"no mount table: the usual folder", "0::/\n", "",
         {{"sys/fs/cgroup/memory.max", "805306368\n"}}, size_t(768) << 20},
        {"no cgroup at all", "", "", {}, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        const auto write = [&root](const QString &path, const char *text) {
            QDir().mkpath(QFileInfo(root.filePath(path)).path());
            QFile file(root.filePath(path));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text);
        };
        write(QStringLiteral("proc/self/cgroup"), c.cgroup);
        write(QStringLiteral("proc/self/mountinfo"), c.mountinfo);
        for (const auto &[path, text] : c.files)
            write(QString::fromLatin1(path), text);
        EXPECT_EQ(TFrameStore::CgroupMemoryLimit(root.path().toStdString()), c.limit);
    }
}

// Beyond its memory limit the store takes no new arena: Allocate throws std::bad_alloc (the
// run that asked ends with the memory message), after spare arenas of another size left for
// it; the frames it holds keep their pixels, and frames released make room again.
TEST(FrameStore, BlocksBeyondTheMemoryLimitAreRefused)
{
    TFrameStore::TOptions options = TickedByTheTest();
    options.memoryLimit = size_t(16) << 20;
    TFrameStore store(options);
    constexpr size_t Pixels = 512 * 128;
    // Spare arenas of another size first: they give way.
    std::vector<void *> other = Fill(store, 100, 4096);
    ReleaseAll(store, other);
    std::vector<void *> blocks;
    bool refused = false;
    for (size_t i = 0; i < 1000 && !refused; ++i) {
        try {
            blocks.push_back(store.Allocate(Pixels));
            std::memset(static_cast<char *>(blocks.back()) + TFrameStore::HeaderBytes, int(i & 15), Pixels);
        } catch (const std::bad_alloc &) {
            refused = true;
        }
    }
    ASSERT_TRUE(refused);
    TFrameStore::TFigures f = store.Figures();
    EXPECT_LE(f.mappedBytes, options.memoryLimit);
    EXPECT_EQ(f.spareArenas, 0u);
    EXPECT_EQ(f.blocks, blocks.size());
    EXPECT_GE(f.blockBytes, options.memoryLimit / 2) << "the limit is the store's, not a fraction of it";
    for (size_t i = 0; i < blocks.size(); ++i)
        EXPECT_EQ(static_cast<const unsigned char *>(blocks[i])[TFrameStore::HeaderBytes + Pixels - 1], i & 15);
    store.Release(blocks.back());
    blocks.pop_back();
    EXPECT_NO_THROW(blocks.push_back(store.Allocate(Pixels)));
    ReleaseAll(store, blocks);
}

// When filling an arena finds no memory (a memory cgroup at its limit), Allocate throws
// std::bad_alloc instead of handing out a block whose first touch would end the program; the
// frames held stay, and the store works again once memory is there.
TEST(FrameStore, NoMemoryWhileFillingIsOutOfMemory)
{
    static std::atomic<bool> refusing{false};
    refusing = false;
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        TFrameStore::TOptions options = TickedByTheTest(threads);
        options.populate = [](void *, size_t) { return refusing ? ENOMEM : 0; };
        TFrameStore store(options);
        constexpr size_t Pixels = 512 * 128;
        std::vector<void *> blocks = Fill(store, 40, Pixels);
        refusing = true;
        bool refused = false;
        for (size_t i = 0; i < 2000 && !refused; ++i) {
            try {
                blocks.push_back(store.Allocate(Pixels));
            } catch (const std::bad_alloc &) {
                refused = true;
            }
        }
        EXPECT_TRUE(refused);
        EXPECT_EQ(store.Figures().blocks, blocks.size());
        EXPECT_EQ(static_cast<const unsigned char *>(blocks[39])[TFrameStore::HeaderBytes], 39 & 15);
        refusing = false;
        EXPECT_NO_THROW(blocks.push_back(store.Allocate(Pixels)));
        ReleaseAll(store, blocks);
    }
}

TEST(FrameStore, BlocksFromManyThreads)
{
    TFrameStore::TOptions options;
    options.idleTickMs = 1; // the idle clock runs alongside
    TFrameStore store(options);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&store, t] {
            for (int round = 0; round < 20; ++round) {
                std::vector<void *> blocks = Fill(store, 50, size_t(1024 * (1 + t % 2)) << (round % 8));
                ReleaseAll(store, blocks);
            }
        });
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(store.Figures().blocks, 0u);
    EXPECT_EQ(store.Figures().blockBytes, 0u);
}
