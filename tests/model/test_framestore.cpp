// The frame store: what a frame costs, blocks reused after release, arenas aligned for huge
// pages and given back to the system.
#include <gtest/gtest.h>

#include "model/Utframestore.h"

#include <QFile>

#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace {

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
// 2 % of W x H for every frame of 800 pixels or more.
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
        TFrameStore store;
        const size_t pixels = size_t(c.width) * size_t(c.height);
        std::vector<void *> blocks = Fill(store, c.frames, pixels);
        const TFrameStore::TFigures f = store.Figures();
        EXPECT_EQ(f.blocks, c.frames);
        EXPECT_EQ(f.blockBytes, c.frames * TFrameStore::BlockBytes(pixels));
        EXPECT_LE(double(f.carvedBytes), 1.02 * double(c.frames * pixels));
        EXPECT_GE(f.carvedBytes, c.frames * pixels);
        // The address space mapped grows geometrically: at most twice what is carved.
        EXPECT_LE(f.mappedBytes, 2 * f.carvedBytes + TFrameStore::HugePageBytes);
        for (void *block : blocks)
            EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
        ReleaseAll(store, blocks);
    }
}

TEST(FrameStore, ReleasedBlocksAreReused)
{
    TFrameStore store;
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

// Blocks of different sizes come from different arenas; a size's first arena starts on a
// 2 MiB boundary with its first block, and is advised for huge pages.
TEST(FrameStore, ArenasAreAlignedForHugePages)
{
    TFrameStore store;
    void *a = store.Allocate(65536);
    void *b = store.Allocate(4096);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % TFrameStore::HugePageBytes, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % TFrameStore::HugePageBytes, 0u);
    EXPECT_EQ(store.Figures().arenas, 2u);
    if (QFile::exists(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"))) {
        EXPECT_TRUE(MappingFlags(a).split(QLatin1Char(' ')).contains(QStringLiteral("hg")))
            << MappingFlags(a).toStdString();
    }
    store.Release(a);
    store.Release(b);
}

// Closing a large composition gives its memory back: empty arenas beyond the spare allowance
// go at once, Trim() takes the rest.
TEST(FrameStore, EmptyArenasGoBackToTheSystem)
{
    TFrameStore store;
    std::vector<void *> blocks = Fill(store, 2000, 65536); // about 131 MB
    EXPECT_GE(store.Figures().mappedBytes, 2000u * 65536u);
    ReleaseAll(store, blocks);
    TFrameStore::TFigures f = store.Figures();
    EXPECT_EQ(f.blocks, 0u);
    EXPECT_LE(f.mappedBytes, TFrameStore::SpareBytes);
    EXPECT_EQ(f.spareArenas, f.arenas);

    // The spare arenas serve the next frames of that size without new mappings.
    const size_t spare = f.mappedBytes;
    blocks = Fill(store, 20, 65536);
    EXPECT_EQ(store.Figures().mappedBytes, spare);
    ReleaseAll(store, blocks);

    store.Trim();
    f = store.Figures();
    EXPECT_EQ(f.arenas, 0u);
    EXPECT_EQ(f.mappedBytes, 0u);
    EXPECT_EQ(f.carvedBytes, 0u);
}

TEST(FrameStore, BlocksFromManyThreads)
{
    TFrameStore store;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&store, t] {
            for (int round = 0; round < 20; ++round) {
                std::vector<void *> blocks = Fill(store, 50, size_t(1024 * (1 + t % 2)));
                ReleaseAll(store, blocks);
            }
        });
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(store.Figures().blocks, 0u);
    EXPECT_EQ(store.Figures().blockBytes, 0u);
}
