// The effects driven by the random source: Wind, Confetti, Drop, Synchronization, Fire and
// Winter. A seed gives one run; sources that fix a run give its frames and times; where the
// particles go and what they draw; Confetti, Synchronization, Drop and Winter frame by frame
// as their rules draw them from a source of the same seed.
#include "EffectFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using vx5test::EffectFixture;

namespace {

// An expected time list: count frames, each lasting ms.
std::vector<unsigned> Times(size_t count, unsigned ms)
{
    return std::vector<unsigned>(count, ms);
}

// Joins time lists so they read as sums, e.g. Times(1, 500) + Times(1, 25) is {500, 25}.
std::vector<unsigned> operator+(std::vector<unsigned> a, const std::vector<unsigned> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// For effects that play their frames backwards, as in the ink row shown backwards.
std::vector<unsigned> Reversed(std::vector<unsigned> v)
{
    std::reverse(v.begin(), v.end());
    return v;
}

// A black picture with one lit pixel.
TLevelBitmap OnePixel(int width, int height, int x, int y, uint8_t level)
{
    TLevelBitmap b(width, height, 0);
    b.SetPixel(x, y, level);
    return b;
}

// The box of the pixels of at least `minLevel` over all frames.
vx5test::TBox BoxOfAll(const EffectFixture &f, int minLevel, size_t from = 0)
{
    // Starts inverted, with left and top at the display size and right and bottom at -1, so the
    // first non-empty frame box replaces it. If no frame has a pixel at minLevel, right stays -1
    // and an empty TBox is returned.
    vx5test::TBox all{f.Width(), f.Height(), -1, -1};
    for (size_t i = from; i < f.Frames().size(); ++i) {
        const vx5test::TBox b = f.BoxOf(f.Frames()[i], minLevel);
        if (b.Empty())
            continue;
        all.left = std::min(all.left, b.left);
        all.top = std::min(all.top, b.top);
        all.right = std::max(all.right, b.right);
        all.bottom = std::max(all.bottom, b.bottom);
    }
    return all.right < 0 ? vx5test::TBox{} : all;
}

// Equal only when the counts match and every frame matches in pixels and in display time.
bool SameFrames(const std::vector<TFrm> &a, const std::vector<TFrm> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].Pixels != b[i].Pixels || a[i].DisplayTime != b[i].DisplayTime)
            return false;
    return true;
}

TEST(ParticleEffects, OneSeedGivesOneRunAnotherSeedAnother)
{
    struct Row
    {
        eEffectType id;
        int preset;
    };
    for (const Row r : {Row{eefWind, 4}, Row{eefDust, 0}, Row{eefRainOn, 0}, Row{eefSynchro, 0}, Row{eefFire, 0},
                        Row{eefWinter, 0}}) {
        SCOPED_TRACE(int(r.id));
        EffectFixture f;
        // A 2 x 1 display of single rectangular modules. Seeding RandomSource before each Generate
        // makes the run depend on the seed alone: seed 5 twice gives the same frames, seed 6 gives
        // others.
        ASSERT_TRUE(f.BindModules(2, 1, dtRectSingle, 0));
        f.GradientSource();
        f.Choose(r.id, r.preset);
        f.Generator->RandomSource.Seed(5);
        ASSERT_EQ(f.Generate(), ecOK);
        const std::vector<TFrm> first = f.Frames();
        ASSERT_GT(first.size(), 2u);
        f.Generator->RandomSource.Seed(5);
        ASSERT_EQ(f.Generate(), ecOK);
        EXPECT_TRUE(SameFrames(f.Frames(), first));
        f.Generator->RandomSource.Seed(6);
        ASSERT_EQ(f.Generate(), ecOK);
        EXPECT_FALSE(SameFrames(f.Frames(), first));
    }
}

// FNV-1a over the frames' display times and pixels: a run in one number.
uint64_t Digest(const std::vector<TFrm> &frames)
{
    uint64_t h = 0xCBF29CE484222325ull;
    auto add = [&h](uint8_t byte) {
        h ^= byte;
        h *= 0x100000001B3ull;
    };
    // Each frame adds its DisplayTime as four bytes, lowest first, then every pixel level in
    // order.
    for (const TFrm &frame : frames) {
        for (int shift = 0; shift < 32; shift += 8)
            add(static_cast<uint8_t>(frame.DisplayTime >> shift));
        for (const TPixelLevel p : frame.Pixels)
            add(p);
    }
    return h;
}

// The frames of Wind and Fire for the fixture's seed, on a gradient (no font involved) and,
// for the corners that never burn, a cross display.
TEST(ParticleEffects, WindAndFireFramesForTheFixedSeed)
{
    struct Row
    {
        eEffectType id;
        int preset;
        uint8_t displayType;
        size_t frames;
        uint64_t digest;
    };
    // Frame counts and digests pinned for the fixture's default seed. Any change to the draws,
    // their order or the rules of Wind or Fire changes the digest. The last Fire row runs on a 3 x
    // 3 cross of modules.
    const Row rows[] = {
        {eefWind, 0, dtRectSingle, 46, 0x5451B8C750799703ull},
        {eefWind, 1, dtRectSingle, 46, 0x6E63C51D14C17A97ull},
        {eefWind, 2, dtRectSingle, 32, 0x4C25BCAA2E8B0EF2ull},
        {eefWind, 3, dtRectSingle, 32, 0xCA4537D5585D05A2ull},
        {eefWind, 4, dtRectSingle, 25, 0x9F21136F9C8E5114ull},
        {eefWind, 5, dtRectSingle, 25, 0x4C1B728A0B764008ull},
        {eefFire, 0, dtRectSingle, 105, 0x007587E0A957E280ull},
        {eefFire, 1, dtRectSingle, 147, 0xEE470F8C60A4DCCAull},
        {eefFire, 1, dtCrossSingle, 138, 0x46E52DC65A61B250ull},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << "effect " << int(r.id) << " preset " << r.preset << " display "
                                        << int(r.displayType));
        EffectFixture f;
        if (r.displayType == dtCrossSingle) {
            ASSERT_TRUE(f.BindModules(3, 3, dtCrossSingle, 0));
        } else {
            ASSERT_TRUE(f.BindModules(2, 1, r.displayType, 0));
        }
        f.GradientSource(true);
        f.Choose(r.id, r.preset);
        ASSERT_EQ(f.Generate(), ecOK);
        EXPECT_EQ(f.Frames().size(), r.frames);
        // On a mismatch the actual digest is printed in hex, in the same form as the table.
        EXPECT_EQ(Digest(f.Frames()), r.digest) << std::hex << std::showbase << Digest(f.Frames());
    }
}

TEST(ParticleEffects, SourcesThatFixTheRun)
{
    using TSource = std::function<void(EffectFixture &)>;
    // Uniform sources: level 0 is black, 16 is transparent and 1 is dim.
    const TSource black = [](EffectFixture &f) { f.UniformSource(0); };
    const TSource transparent = [](EffectFixture &f) { f.UniformSource(16); };
    const TSource dim = [](EffectFixture &f) { f.UniformSource(1); };
    struct Row
    {
        const char *what;
        eEffectType id;
        int preset;
        TSource source;
        std::vector<unsigned> times;
    };
    // The 500 ms entry is the still source frame; Synchronization preset 1 appears, so it comes
    // last. Ink preset 3 (Treshold 5, Jump 2) takes 9 to 11, 13 and 15 in three passes. Preset 1's
    // threshold of 12 leaves 9 unsoaked until the cap of 401 passes. A source already at 15 needs
    // one pass.
    const Row rows[] = {
        // Every flake of a black source finishes at its first move.
        {"confetti black", eefDust, 0, black, Times(1, 500) + Times(1, 25)},
        {"confetti downwards black", eefDust, 4, black, Times(1, 500) + Times(1, 25)},
        // Every particle of a black or transparent source dies in the first particle frame.
        {"synchronization black", eefSynchro, 0, black, Times(1, 500) + Times(1, 17)},
        {"synchronization transparent", eefSynchro, 0, transparent, Times(1, 500) + Times(1, 17)},
        {"synchronization appearing", eefSynchro, 1, black, Times(1, 17) + Times(1, 500)},
        // Nothing of level 2..15 burns: one black pass.
        {"fire without ignition", eefFire, 1, dim, Times(1, 500) + Times(1, 17)},
        // Nothing lit: every pixel's spark value is 16, so sixteen ignition frames.
        {"fire ignition", eefFire, 0, black, Times(16, 30) + Times(1, 17)},
        // Ink below the threshold never soaks: all 401 passes; at or above it each pass adds
        // Jump up to 15.
        {"ink below threshold", eefInk, 1, [](EffectFixture &f) { f.UniformSource(9); }, Times(1, 500) + Times(401, 17)},
        {"ink above threshold", eefInk, 3, [](EffectFixture &f) { f.UniformSource(9); }, Times(1, 500) + Times(3, 17)},
        {"ink shown backwards", eefInk, 2, [](EffectFixture &f) { f.UniformSource(10); },
         Reversed(Times(1, 500) + Times(3, 17))},
        {"ink at full level", eefInk, 1, [](EffectFixture &f) { f.UniformSource(15); }, Times(1, 500) + Times(1, 17)},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        EffectFixture f;
        ASSERT_TRUE(f.BindModules(2, 1, dtRectSingle, 0));
        r.source(f);
        f.Choose(r.id, r.preset);
        ASSERT_EQ(f.Generate(), ecOK);
        EXPECT_EQ(f.Times(), r.times);
    }
}

TEST(ParticleEffects, WindAndSynchronizationDisappearForwardsAndAppearBackwards)
{
    for (const eEffectType id : {eefWind, eefSynchro}) {
        SCOPED_TRACE(int(id));
        EffectFixture f;
        ASSERT_TRUE(f.BindModules(2, 1, dtRectSingle, 0));
        f.GradientSource();
        const std::vector<TPixelLevel> source = f.SourcePixels();
        f.Choose(id, 0); // disappearing
        f.Generator->RandomSource.Seed(9);
        ASSERT_EQ(f.Generate(), ecOK);
        const std::vector<TFrm> out = f.Frames();
        ASSERT_GT(out.size(), 2u);
        // The disappearing run opens with the still source for 500 ms. Only Wind is required to
        // end black.
        EXPECT_EQ(out.front().Pixels, source);
        EXPECT_EQ(out.front().DisplayTime, 500u);
        if (id == eefWind) {
            EXPECT_EQ(out.back().Pixels, f.Uniform(0));
        }

        // With the same seed, the appearing run must be the disappearing run reversed, both in
        // pixels and in times.
        f.Choose(id, 1); // appearing: the same options but "Show"
        f.Generator->RandomSource.Seed(9);
        ASSERT_EQ(f.Generate(), ecOK);
        ASSERT_EQ(f.Frames().size(), out.size());
        for (size_t i = 0; i < out.size(); ++i) {
            ASSERT_EQ(f.Frames()[i].Pixels, out[out.size() - 1 - i].Pixels) << i;
            ASSERT_EQ(f.Frames()[i].DisplayTime, out[out.size() - 1 - i].DisplayTime) << i;
        }
    }
}

TEST(ParticleEffects, WindFrameTimeFollowsTheSpreadAndTheSpeeds)
{
    struct Row
    {
        int stop;
        int toX;
        int toY;
        unsigned ms;
    };
    // Each row gives Stop, ToX and ToY, and the time of every frame after the 500 ms first one. In
    // these rows 17 ms comes only with Stop below 10 together with at least 3 across and 2 down; 2
    // across or 1 down gives 35.
    const Row rows[] = {
        {30, -2, -1, 35}, {16, -3, -2, 35}, {9, -5, -2, 17}, // the presets' options
        {9, 5, 2, 17},    {2, -5, -2, 17},                   // Stop 2 counts as 4
        {10, -5, -2, 35}, {60, -5, -2, 35},                  // 10 and above, 60 counts as 40
        {9, -2, -2, 35},  {9, -5, -1, 35},                   // too slow across or down
        {9, 0, 0, 17},                                       // 0 counts as 3 across and 2 down
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << r.stop << " " << r.toX << " " << r.toY);
        EffectFixture f;
        f.Bind(32, 8);
        f.UniformSource(5);
        f.Choose(eefWind, 0);
        f.Helper().Options["Stop"] = r.stop;
        f.Helper().Options["ToX"] = r.toX;
        f.Helper().Options["ToY"] = r.toY;
        ASSERT_EQ(f.Generate(), ecOK);
        const std::vector<unsigned> times = f.Times();
        ASSERT_GT(times.size(), 2u);
        EXPECT_EQ(times.front(), 500u);
        EXPECT_EQ(std::vector<unsigned>(times.begin() + 1, times.end()), Times(times.size() - 1, r.ms));
    }
    // The six presets.
    const unsigned presetTimes[] = {35, 35, 35, 35, 17, 17};
    // Presets 0 to 3 give 35 ms and presets 4 and 5 give 17 ms. The middle frame is checked
    // because the first frame lasts 500 ms.
    for (int preset = 0; preset < 6; ++preset) {
        EffectFixture f;
        f.Bind(32, 8);
        f.UniformSource(5);
        f.Choose(eefWind, preset);
        ASSERT_EQ(f.Generate(), ecOK);
        const std::vector<unsigned> times = f.Times();
        EXPECT_EQ(times[times.size() / 2], presetTimes[preset]) << preset;
    }
}

TEST(ParticleEffects, WindBlowsTheSourceLeewards)
{
    // The middle of the pixels of at least `minLevel`.
    auto centre = [](const EffectFixture &f, const TFrm &frame, double &x, double &y) {
        // Averages the coordinates of the pixels at level 4 or more and returns how many there
        // are. Dust and trails stay at level 3 and below, so only source pixels count.
        double sx = 0;
        double sy = 0;
        int n = 0;
        for (int py = 0; py < f.Height(); ++py)
            for (int px = 0; px < f.Width(); ++px)
                if (f.Level(frame, px, py) >= 4) {
                    sx += px;
                    sy += py;
                    ++n;
                }
        x = n > 0 ? sx / n : 0;
        y = n > 0 ? sy / n : 0;
        return n;
    };
    struct Row
    {
        int toX;
        int toY;
        int sx; // the side the source goes to
        int sy;
    };
    // ToX and ToY of 0 blow right and down, as 3 and 2 do. Negative values blow left or up.
    for (const Row r : {Row{0, 0, 1, 1}, Row{-2, -1, -1, -1}, Row{3, -2, 1, -1}}) {
        SCOPED_TRACE(testing::Message() << r.toX << " " << r.toY);
        EffectFixture f;
        f.Bind(64, 16);
        f.UniformSource(9); // dust is at most level 3, its trail 2
        f.Choose(eefWind, 0);
        f.Helper().Options["Stop"] = 4;
        f.Helper().Options["ToX"] = r.toX;
        f.Helper().Options["ToY"] = r.toY;
        ASSERT_EQ(f.Generate(), ecOK);
        double x0 = 0;
        double y0 = 0;
        // All 1024 pixels are at level 9 in the first frame.
        ASSERT_EQ(centre(f, f.Frames()[0], x0, y0), 64 * 16);
        // The last frame that still shows a good part of the source.
        size_t late = 0;
        double x1 = 0;
        double y1 = 0;
        // late becomes the last frame that still has at least 64 source pixels, a sixteenth of the
        // display, so its centre is not the noise of a few stray pixels.
        for (size_t i = 1; i < f.Frames().size(); ++i)
            if (centre(f, f.Frames()[i], x1, y1) >= 64)
                late = i;
        ASSERT_GT(late, 1u);
        centre(f, f.Frames()[late], x1, y1);
        // Over the run the centre must move more than 2 pixels across and more than half a pixel
        // down or up, on the side the row names.
        EXPECT_GT((x1 - x0) * r.sx, 2.0);
        EXPECT_GT((y1 - y0) * r.sy, 0.5);
    }
}

TEST(ParticleEffects, ConfettiFluttersInItsDirection)
{
    struct Row
    {
        int direction;
        vx5test::TBox within; // where the flake of (16, 8) can be
    };
    // A single pixel of level 15 at (16, 8). The box of its whole flight must stay on the
    // direction's side: leftwards it never passes column 16, upwards never below row 8.
    const Row rows[] = {
        {0, {0, 0, 16, 15}},  // leftwards
        {1, {16, 0, 31, 15}}, // rightwards
        {2, {0, 8, 31, 15}},  // downwards
        {3, {0, 0, 31, 8}},   // upwards
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.direction);
        EffectFixture f;
        f.Bind(32, 16);
        f.BitmapSource(OnePixel(32, 16, 16, 8, 15));
        f.Choose(eefDust, 0);
        f.Helper().Options["Direction"] = r.direction;
        ASSERT_EQ(f.Generate(), ecOK);
        ASSERT_GT(f.Frames().size(), 3u);
        const vx5test::TBox flight = BoxOfAll(f, 1);
        EXPECT_GE(flight.left, r.within.left);
        EXPECT_GE(flight.top, r.within.top);
        EXPECT_LE(flight.right, r.within.right);
        EXPECT_LE(flight.bottom, r.within.bottom);
        // The flake must have moved at least once.
        EXPECT_NE(flight, (vx5test::TBox{16, 8, 16, 8}));
    }

    // Directions above 4 flutter as 4; the low byte counts.
    auto run = [](int direction) {
        // Runs Confetti preset 0 on a gradient with the given Direction and returns the frames. No
        // seed is set, so every run uses the fixture's seed.
        EffectFixture f;
        f.Bind(32, 16);
        f.GradientSource();
        f.Choose(eefDust, 0);
        f.Helper().Options["Direction"] = direction;
        EXPECT_EQ(f.Generate(), ecOK);
        return f.Frames();
    };
    // Directions 9 and 260 must run exactly as 4 does, since the low byte of 260 is 4. Direction 2
    // must differ.
    const std::vector<TFrm> any = run(4);
    EXPECT_TRUE(SameFrames(run(9), any));
    EXPECT_TRUE(SameFrames(run(256 + 4), any));
    EXPECT_FALSE(SameFrames(run(2), any));
}

// A small source of every level, 0 included, in no simple order.
TLevelBitmap MixedLevels(int width, int height)
{
    // Levels 0 to 15, never 16, so every particle starts alive. Note that x * y % 5 groups as (x *
    // y) % 5.
    TLevelBitmap levels(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            levels.SetPixel(x, y, static_cast<uint8_t>((x * 7 + y * 11 + x * y % 5) % 16));
    return levels;
}

// Every frame of every Confetti preset as the rule draws it from a source of the same seed:
// the particles in row order with the table's draws, the layer over the still source.
TEST(ParticleEffects, ConfettiFramesFollowTheSeededRule)
{
    const int w = 12;
    const int h = 8;
    EffectFixture f;
    f.Bind(w, h);
    f.BitmapSource(MixedLevels(w, h));
    const std::vector<TPixelLevel> source = f.SourcePixels();
    for (int preset = 0; preset < 5; ++preset) {
        SCOPED_TRACE(preset);
        // A distinct seed per preset. The generator's source and the local TRandomSource are
        // seeded alike, so their draws line up only if the model draws exactly what the effect
        // draws, in the same order.
        const uint32_t seed = 90 + static_cast<uint32_t>(preset);
        f.Choose(eefDust, preset);
        const int direction = f.Helper().Options.at("Direction");
        f.Generator->RandomSource.Seed(seed);
        ASSERT_EQ(f.Generate(), ecOK);

        TRandomSource random(seed);
        struct TParticle
        {
            int x, y, level;
        };
        // One particle per pixel in row order, starting at the source level. Level 16 marks a dead
        // particle.
        std::vector<TParticle> particles;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                particles.push_back({x, y, source[static_cast<size_t>(y * w + x)]});
        // 16 marks a cell with nothing drawn on it this frame. After each frame the layer is
        // filled with 0, and a 0 cell leaves the source unchanged, since level minus 0 is the
        // level.
        std::vector<int> layer(source.size(), 16);
        // drift moves one step along the direction on one draw in three. flutter takes two draws,
        // a step of 1 or 2 and then its sign.
        const auto drift = [&] { return random.Random(3) == 0 ? 1 : 0; };
        const auto flutter = [&] {
            const int step = random.Random(2) + 1;
            return random.Random(2) == 1 ? step : -step;
        };
        std::vector<std::pair<std::vector<TPixelLevel>, unsigned>> expected{{source, 500u}};
        for (bool alive = true; alive;) {
            for (TParticle &p : particles) {
                if (p.level >= 16)
                    continue;
                int x = p.x;
                int y = p.y;
                // The statements run in order, so a particle's draws come in the order written
                // here. Direction 4 and above flutters on both axes.
                switch (direction) {
                case 0: x -= drift(); y += flutter(); break;
                case 1: x += drift(); y += flutter(); break;
                case 2: x += flutter(); y += drift(); break;
                case 3: x += flutter(); y -= drift(); break;
                default: x += flutter(); y += flutter(); break;
                }
                // A particle that leaves the display dies without a fading draw, and its last cell
                // is not written.
                if (x < 0 || y < 0 || x >= w || y >= h) {
                    p.level = 16;
                    continue;
                }
                p.x = x;
                p.y = y;
                // Fades by 0 or 1. At 0 the particle dies, and its level of 16 then overwrites the
                // cell with the mark for nothing drawn.
                p.level -= random.Random(2);
                if (p.level > 15 || p.level < 1)
                    p.level = 16;
                int &cell = layer[static_cast<size_t>(y * w + x)];
                // The brighter particle wins a cell, and 16 is always replaced.
                if (cell < p.level || cell == 16)
                    cell = p.level;
            }
            std::vector<TPixelLevel> frame = source;
            for (size_t i = 0; i < frame.size(); ++i) {
                const int c = layer[i];
                // A dimmer particle over a brighter source pixel darkens it by half its level:
                // source 12 under 6 gives 9. Otherwise the particle's level shows.
                if (c != 16)
                    frame[i] = static_cast<TPixelLevel>(c < frame[i] ? frame[i] - c / 2 : c);
            }
            expected.emplace_back(frame, 25u);
            // The run goes on while any particle is still alive.
            alive = std::any_of(particles.begin(), particles.end(), [](const TParticle &p) { return p.level >= 1 && p.level <= 15; });
            std::fill(layer.begin(), layer.end(), 0);
        }
        ASSERT_GT(expected.size(), 5u) << "a run worth pinning";
        ASSERT_EQ(f.Frames().size(), expected.size());
        for (size_t k = 0; k < expected.size(); ++k) {
            ASSERT_EQ(f.Frames()[k].DisplayTime, expected[k].second) << k;
            ASSERT_EQ(f.Frames()[k].Pixels, expected[k].first) << k;
        }
    }
}

// Every frame of both Synchronization presets as the rule draws them from a source of the
// same seed: three groups of one particle per pixel, each group's move drawn per frame, the
// cells smoothed; Show 0 backwards.
TEST(ParticleEffects, SynchronizationFramesFollowTheSeededRule)
{
    const int w = 12;
    const int h = 8;
    EffectFixture f;
    f.Bind(w, h);
    f.BitmapSource(MixedLevels(w, h));
    const std::vector<TPixelLevel> source = f.SourcePixels();
    for (int preset = 0; preset < 2; ++preset) {
        SCOPED_TRACE(preset);
        const uint32_t seed = 110 + static_cast<uint32_t>(preset);
        f.Choose(eefSynchro, preset);
        const bool show = f.Helper().Options.at("Show") != 0;
        f.Generator->RandomSource.Seed(seed);
        ASSERT_EQ(f.Generate(), ecOK);

        TRandomSource random(seed);
        struct TParticle
        {
            int x, y, level;
        };
        // Three groups, each with one particle per pixel at the source level.
        std::vector<TParticle> groups[3];
        for (std::vector<TParticle> &group : groups)
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    group.push_back({x, y, source[static_cast<size_t>(y * w + x)]});
        std::vector<std::pair<std::vector<TPixelLevel>, unsigned>> expected{{source, 500u}};
        // At most 201 frames follow the source frame.
        for (int made = 0; made < 201; ++made) {
            std::vector<int> cells(source.size(), 16);
            for (std::vector<TParticle> &group : groups) {
                // Before its particles move, each group draws five numbers, in this order: a fade
                // of 0 or 1, a step of 0 to 2 across and its sign, then a step down and its sign.
                // Every particle of a group moves alike.
                const int fade = random.Random(2);
                const int mx = random.Random(3);
                const int dx = random.Random(2) != 0 ? mx : -mx;
                const int my = random.Random(3);
                const int dy = random.Random(2) != 0 ? my : -my;
                for (TParticle &p : group) {
                    // A dead particle blanks the cell it died in, every frame and before later
                    // particles are placed, so a later particle can still fill that cell.
                    if (p.level == 0 || p.level > 15) {
                        p.level = 16;
                        ASSERT_TRUE(p.x >= 0 && p.y >= 0 && p.x < w && p.y < h) << "dead where it died";
                        cells[static_cast<size_t>(p.y * w + p.x)] = 16;
                        continue;
                    }
                    p.x += dx;
                    p.y += dy;
                    // A particle off the display keeps its level and writes no cell, but it keeps
                    // moving with its group.
                    if (p.x < 0 || p.y < 0 || p.x >= w || p.y >= h)
                        continue;
                    p.level -= fade;
                    // Only the low byte counts: a level that falls to -1 reads as 255, which is
                    // above 15, so the particle dies.
                    int v = p.level & 0xFF;
                    if (v == 0 || v > 15) {
                        p.level = 16;
                        v = 16;
                    }
                    // The first particle on a cell sets it, and later live ones add their level to
                    // it, capped at 15.
                    int &cell = cells[static_cast<size_t>(p.y * w + p.x)];
                    if (cell == 16)
                        cell = v;
                    else if (v < 16)
                        cell = std::min(cell + v, 15);
                }
            }
            TLevelBitmap frame(w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int c = cells[static_cast<size_t>(y * w + x)];
                    frame.SetPixel(x, y, static_cast<uint8_t>(c == 16 ? 0 : c));
                }
            // Uses the generator's own Manipulator, so the smoothing matches the effect's
            // smoothing on this display.
            f.Generator->Manipulator.Smooth(frame); // the 3 x 3 smoothing, bound to the display
            expected.emplace_back(std::vector<TPixelLevel>(frame.Bits(), frame.Bits() + frame.ByteCount()), 17u);
            // The run ends once no cell holds a live level.
            if (std::all_of(cells.begin(), cells.end(), [](int c) { return c == 16 || c == 0; }))
                break;
        }
        // Show 0 plays the run backwards, so the 500 ms source frame ends up last.
        if (!show)
            std::reverse(expected.begin(), expected.end());
        ASSERT_GT(expected.size(), 5u) << "a run worth pinning";
        ASSERT_EQ(f.Frames().size(), expected.size());
        for (size_t k = 0; k < expected.size(); ++k) {
            ASSERT_EQ(f.Frames()[k].DisplayTime, expected[k].second) << k;
            ASSERT_EQ(f.Frames()[k].Pixels, expected[k].first) << k;
        }
    }
}

TEST(ParticleEffects, DropMakesItsStepsOnLowAndNarrowDisplays)
{
    struct Row
    {
        int width;
        int height;
    };
    for (const Row r : {Row{64, 16}, Row{64, 8}, Row{8, 64}, Row{1, 1}}) {
        for (int preset = 0; preset < 2; ++preset) {
            SCOPED_TRACE(testing::Message() << r.width << "x" << r.height << " preset " << preset);
            EffectFixture f;
            f.Bind(r.width, r.height);
            f.GradientSource();
            const std::vector<TPixelLevel> source = f.SourcePixels();
            f.Choose(eefRainOn, preset);
            ASSERT_EQ(f.Generate(), ecOK);
            // The times depend only on the preset, 100 or 200 frames of 17 ms, even on a 1 x 1
            // display.
            EXPECT_EQ(f.Times(), Times(preset == 0 ? 100 : 200, 17));
            // Only displays wider than one pixel are required to ripple.
            if (r.width > 1) {
                const bool rippled = std::any_of(f.Frames().begin(), f.Frames().end(),
                                                 [&](const TFrm &frame) { return frame.Pixels != source; });
                EXPECT_TRUE(rippled);
            }
        }
    }
}

TEST(ParticleEffects, DropFirstFrameBendsTheSourceByTheDropsSlope)
{
    // A drop of side 3 with heights 4 (map read in the first step) on a 12 x 9 gradient.
    const int w = 12;
    const int h = 9;
    EffectFixture f;
    f.Bind(w, h);
    f.GradientSource(true);
    const std::vector<TPixelLevel> source = f.SourcePixels();
    f.Choose(eefRainOn, 0);
    f.Helper().Options["DropRange"] = 3;
    f.Helper().Options["Wave1"] = 4;
    f.Generator->RandomSource.Seed(3);
    ASSERT_EQ(f.Generate(), ecOK);

    TRandomSource random(3);
    // The drop's corner as the effect draws it: px is 3 plus a draw below w - 7, i.e. 3 to 7, and
    // py is 3 plus a draw below 2.
    const int px = 3 + random.Random(w - 7);
    const int py = 3 + random.Random(h - 7);
    // Height map after the first step: 4 inside the 3 x 3 drop and 0 elsewhere, with coordinates
    // clamped to the edges.
    auto height = [&](int x, int y) {
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        return x >= px && x < px + 3 && y >= py && y < py + 3 ? 4.0f : 0.0f;
    };
    std::vector<TPixelLevel> expected = source;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The slope is the height on the left minus the height on the right, truncated to int.
            // Just left of the drop, dx = 0 - 4 = -4: the pixel takes the level four columns to
            // its left plus (-4 + 0) / 2 = -2, clamped to 0..15.
            const int dx = static_cast<int>(height(x - 1, y) - height(x + 1, y));
            const int dy = static_cast<int>(height(x, y - 1) - height(x, y + 1));
            const int sx = std::clamp(x + dx, 0, w - 1);
            const int sy = std::clamp(y + dy, 0, h - 1);
            // Reads expected while it is being rewritten in row order, so an offset pointing up or
            // left finds a level that has already been bent.
            const int level = expected[static_cast<size_t>(sy * w + sx)] + (dx + dy) / 2;
            expected[static_cast<size_t>(y * w + x)] = static_cast<TPixelLevel>(std::clamp(level, 0, 15));
        }
    ASSERT_FALSE(f.Frames().empty());
    EXPECT_EQ(f.Frames()[0].Pixels, expected);
    EXPECT_NE(expected, source);

    // Where the water is flat a transparent source shows 15.
    f.UniformSource(16);
    ASSERT_EQ(f.Generate(), ecOK);
    // At (0, 0) the map is flat, since the drop starts at column 3 or beyond: the offset is 0 and
    // the transparent 16 is clamped to 15.
    EXPECT_EQ(f.Level(f.Frames()[0], 0, 0), 15);
}

// Every step of a drop on a display wider than a few pixels: the wave and the bending as
// the rule gives them, in single precision, neighbours clamped to the edge.
TEST(ParticleEffects, DropStepsFollowTheWaveAndTheSlope)
{
    const int w = 23;
    const int h = 11;
    EffectFixture f;
    f.Bind(w, h);
    f.GradientSource();
    const std::vector<TPixelLevel> source = f.SourcePixels();
    f.Choose(eefRainOn, 1); // DropRange 8 (cut to 8), Wave1 6, Wave2 20
    f.Helper().Options["Steps"] = 40;
    f.Generator->RandomSource.Seed(4);
    ASSERT_EQ(f.Generate(), ecOK);
    ASSERT_EQ(f.Frames().size(), 40u);

    TRandomSource random(4);
    const int r = 8;
    // px is 8 plus a draw below 23 - 16 - 1 = 6, so 8 to 13. py is (11 - 8) / 2 = 1.
    const int px = r + random.Random(w - 2 * r - 1);
    const int py = (h - r) / 2; // 11 - 17 is no range: centred
    // Two height maps that start alike except inside the 8 x 8 drop, where they hold 6 and 20.
    std::vector<float> a(static_cast<size_t>(w * h), 0.0f);
    std::vector<float> b(a.size(), 0.0f);
    for (int y = py; y < py + r; ++y)
        for (int x = px; x < px + r; ++x) {
            a[static_cast<size_t>(y * w + x)] = 6.0f;
            b[static_cast<size_t>(y * w + x)] = 20.0f;
        }
    for (int step = 1; step <= 40; ++step) {
        // Odd steps read a and write b, and even steps do the reverse.
        const std::vector<float> &rd = step % 2 != 0 ? a : b;
        std::vector<float> &wr = step % 2 != 0 ? b : a;
        auto at = [&](const std::vector<float> &m, int x, int y) {
            return m[static_cast<size_t>(std::clamp(y, 0, h - 1) * w + std::clamp(x, 0, w - 1))];
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float &cell = wr[static_cast<size_t>(y * w + x)];
                // Each cell becomes half the sum of its four neighbours in the map being read,
                // minus its own old value in the map being written, less 1 percent. A flat 0 stays
                // 0.
                const float v = (at(rd, x - 1, y) + at(rd, x + 1, y) + at(rd, x, y - 1) + at(rd, x, y + 1)) * 0.5f - cell;
                cell = v - v * 0.01f;
            }
        std::vector<TPixelLevel> levels = source;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The bending uses the map read this step, not the one just written, and rewrites
                // a copy of the source in place, as in the first-frame test.
                const int dx = static_cast<int>(at(rd, x - 1, y) - at(rd, x + 1, y));
                const int dy = static_cast<int>(at(rd, x, y - 1) - at(rd, x, y + 1));
                const int level = levels[static_cast<size_t>(std::clamp(y + dy, 0, h - 1) * w + std::clamp(x + dx, 0, w - 1))] +
                                  (dx + dy) / 2;
                levels[static_cast<size_t>(y * w + x)] = static_cast<TPixelLevel>(std::clamp(level, 0, 15));
            }
        // Frame step - 1 shows step: Drop has no still frame in front.
        ASSERT_EQ(f.Frames()[static_cast<size_t>(step - 1)].Pixels, levels) << "step " << step;
    }
}

TEST(ParticleEffects, FireClimbsOneRowPerPassAndNeverGetsHotter)
{
    const int w = 24;
    const int h = 12;
    TLevelBitmap bottom(w, h, 0);
    for (int x = 0; x < w; ++x)
        bottom.SetPixel(x, h - 1, 15);
    EffectFixture f;
    f.Bind(w, h);
    f.BitmapSource(bottom);
    f.Choose(eefFire, 1); // the source for 500 ms, then it burns
    ASSERT_EQ(f.Generate(), ecOK);
    const std::vector<TFrm> &frames = f.Frames();
    ASSERT_GT(frames.size(), 3u);
    // The brightest level of the previous pass. No pass may be brighter than the one before it.
    int hottest = 15;
    for (size_t pass = 1; pass < frames.size(); ++pass) {
        SCOPED_TRACE(pass);
        const vx5test::TBox lit = f.BoxOf(frames[pass]);
        if (!lit.Empty()) {
            // After pass n the fire reaches at most n rows above the bottom row.
            EXPECT_GE(lit.top, h - 1 - static_cast<int>(pass));
        }
        const int top = EffectFixture::MaxLevel(frames[pass]);
        EXPECT_LE(top, hottest);
        hottest = top;
        EXPECT_EQ(frames[pass].DisplayTime, 17u);
    }
    EXPECT_EQ(frames.back().Pixels, f.Uniform(0));
}

// Each pass, as the rule says it: the cells that are not out, in row order, each with its
// draw from one batch; the frames show out and 0 as 0.
TEST(ParticleEffects, FireBurnsTheCellsThatAreNotOutByOneDrawEach)
{
    const int w = 12;
    const int h = 7;
    TLevelBitmap source(w, h, 0);
    for (int x = 0; x < w; ++x) {
        // The bottom row runs 15, 14, 13, 12 and repeats. The row above holds 9 in every third
        // column.
        source.SetPixel(x, h - 1, static_cast<uint8_t>(15 - x % 4));
        source.SetPixel(x, h - 2, static_cast<uint8_t>(x % 3 == 0 ? 9 : 0));
    }
    source.SetPixel(3, 1, 1); // goes out at once
    source.SetPixel(5, 0, 16); // out from the start: never visited
    EffectFixture f;
    f.Bind(w, h);
    f.BitmapSource(source);
    f.Choose(eefFire, 1); // the source for 500 ms, then it burns
    ASSERT_EQ(f.Generate(), ecOK);
    const std::vector<TFrm> &frames = f.Frames();
    ASSERT_GT(frames.size(), 5u);

    // Marks a cell that has gone out. Frames show it as 0, like level 0.
    constexpr int Out = 16;
    std::vector<int> heat(static_cast<size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            heat[static_cast<size_t>(y * w + x)] = source.Pixel(x, y);
    // Fire draws from the fixture's seed, since none is set here.
    TRandomSource random(vx5test::EffectTestSeed);
    size_t pass = 1;
    bool burning = true;
    for (; burning; ++pass) {
        SCOPED_TRACE(pass);
        std::vector<int> visits;
        // The cells to visit are collected before the pass, so a cell relit from Out during this
        // pass is first visited in the next one.
        for (int p = 0; p < w * h; ++p)
            if (heat[static_cast<size_t>(p)] != Out)
                visits.push_back(p);
        std::vector<uint8_t> draws(visits.size());
        // One draw per visited cell, all taken in one batch before any cell changes.
        random.FillRandom(draws.data(), draws.size(), 150);
        for (size_t k = 0; k < visits.size(); ++k) {
            const int p = visits[k];
            const int x = p % w;
            const int y = p / w;
            const int d = draws[k];
            int &v = heat[static_cast<size_t>(p)];
            // A cell at level 1 or 0 goes out this pass, without touching the cell above it.
            if (v <= 1) {
                v = Out;
                continue;
            }
            // d / 25 - 3 picks the column above: d = 80 gives 3 - 3 = 0, straight up, and d = 0
            // gives three columns to the left. A column off the display is skipped.
            const int ax = x + d / 25 - 3;
            if (y > 0 && ax >= 0 && ax < w) {
                int &above = heat[static_cast<size_t>((y - 1) * w + ax)];
                // The cell above takes one less than the burning cell when it is out or cooler.
                // Otherwise it dims by 1 when (d / 5) % 5 is 0.
                if (above == Out || v > above)
                    above = v - 1;
                else if ((d / 5) % 5 == 0)
                    --above;
            }
            // The burning cell cools by 1 when d is a multiple of 5.
            if (d % 5 == 0)
                --v;
        }
        std::vector<TPixelLevel> shown(heat.size());
        burning = false;
        for (size_t p = 0; p < heat.size(); ++p) {
            shown[p] = static_cast<TPixelLevel>(heat[p] == Out ? 0 : heat[p]);
            // The run goes on while any cell is not out.
            burning = burning || heat[p] != Out;
        }
        ASSERT_LT(pass, frames.size());
        ASSERT_EQ(frames[pass].Pixels, shown);
        EXPECT_EQ(frames[pass].DisplayTime, 17u);
    }
    // Exactly the modelled passes plus the source frame.
    EXPECT_EQ(pass, frames.size());
}

TEST(ParticleEffects, WinterFlakesDimBrightPixelsAndShowOnDarkOnes)
{
    for (const int level : {15, 0}) {
        SCOPED_TRACE(level);
        EffectFixture f;
        ASSERT_TRUE(f.BindModules(2, 1, dtRectSingle, 0));
        f.UniformSource(level);
        f.Choose(eefWinter, 1);
        ASSERT_EQ(f.Generate(), ecOK);
        const size_t frames = f.Frames().size();
        EXPECT_LE(frames, static_cast<size_t>(16 * 2 + 16 + 7 + 1)); // wait, fall, leave
        size_t snowy = 0;
        for (const TFrm &frame : f.Frames())
            for (const TPixelLevel p : frame.Pixels) {
                if (p == level)
                    continue;
                ++snowy;
                if (level == 15) {
                    ASSERT_GE(p, 8); // 15 less half of 10..14
                    ASSERT_LE(p, 10);
                } else {
                    // On black a flake shows its own level, 10 to 14.
                    ASSERT_GE(p, 10);
                    ASSERT_LE(p, 14);
                }
            }
        EXPECT_GT(snowy, 0u);
        EXPECT_EQ(f.Frames().back().Pixels, f.Uniform(level));
        EXPECT_EQ(f.Times(), Times(frames, 17));
    }
}

// The flakes' own draws, their fall and their six shapes, each line drawn without its end
// point, frame by frame over a black source.
TEST(ParticleEffects, WinterFlakesFallInTheirShapes)
{
    using TOffsets = std::vector<std::pair<int, int>>;
    // Pixel offsets of the six shapes from the flake's position. All of them lie on or above it, 1
    // to 7 rows high, as listed in heights.
    const TOffsets shapes[] = {
        {{0, 0}},
        {{0, -3}, {0, -2}, {0, -1}, {-1, -2}, {1, -2}},
        {{-1, -3}, {0, -2}, {1, -1}, {-1, -1}, {1, -3}},
        {{0, -3}, {1, -3}, {2, -3}, {3, -3}, {4, -3}, {2, -5}, {2, -4}, {2, -2}, {2, -1}},
        {{0, -3}, {1, -3}, {2, -3}, {3, -3}, {4, -3}, {2, -5}, {2, -4}, {2, -2}, {2, -1}, {0, -5}, {4, -5}, {0, -1},
         {4, -1}},
        {{0, -4}, {1, -4}, {5, -4}, {6, -4}, {3, -7}, {3, -6}, {3, -2}, {3, -1}, {1, -6}, {2, -5}, {1, -2}, {2, -3},
         {4, -5}, {4, -3}, {5, -2}},
    };
    const int heights[] = {1, 3, 3, 5, 5, 7};
    struct TFlake
    {
        // Filled from the draws in the order x, shape, delay, speed, level. y starts at 0.
        int x, shape, delay, speed, y, level;
    };
    for (const uint32_t seed : {21u, 22u, 23u, 24u, 26u}) { // every shape, inside and cut at the edges
        SCOPED_TRACE(seed);
        EffectFixture f;
        ASSERT_TRUE(f.BindModules(1, 2, dtRectSingle, 0)); // 16 x 32, three flakes per Duration
        f.UniformSource(0);
        f.Choose(eefWinter, 0);
        f.Generator->RandomSource.Seed(seed);
        ASSERT_EQ(f.Generate(), ecOK);

        TRandomSource random(seed);
        std::vector<TFlake> flakes(3);
        // Five draws per flake, in field order, flake by flake. WinterFlakesFollowTheModulesAcross
        // checks that no other draws are made.
        for (TFlake &k : flakes) {
            k.x = random.Random(16);
            k.shape = random.Random(6);
            k.delay = random.Random(32);
            k.speed = random.Random(4) + 1;
            k.y = 0;
            k.level = random.Random(5) + 10;
        }
        size_t frame = 0;
        bool falling = true;
        while (falling) {
            std::vector<int> snow(16 * 32, 0);
            std::vector<bool> either(snow.size(), false); // one of two pixels a shallow line may take
            for (TFlake &k : flakes) {
                // A waiting flake draws nothing, but its frames still count.
                if (k.delay > 0) {
                    --k.delay;
                    continue;
                }
                // The flake moves before it is drawn, so in its first falling frame its bottom row
                // is at speed.
                k.y += k.speed;
                for (const auto &[dx, dy] : shapes[k.shape]) {
                    const int px = k.x + dx;
                    const int py = k.y + dy;
                    if (px >= 0 && px < 16 && py >= 0 && py < 32)
                        snow[static_cast<size_t>(py * 16 + px)] = k.level;
                }
                // The two pixels a shallow line of shape 5 may take are left out of the
                // comparison.
                for (const int dy : {-5, -6})
                    if (k.shape == 5 && k.x + 5 < 16 && k.y + dy >= 0 && k.y + dy < 32)
                        either[static_cast<size_t>((k.y + dy) * 16 + k.x + 5)] = true;
            }
            ASSERT_LT(frame, f.Frames().size());
            const TFrm &shown = f.Frames()[frame];
            for (size_t p = 0; p < snow.size(); ++p)
                if (!either[p]) {
                    ASSERT_EQ(shown.Pixels[p], snow[p]) << "frame " << frame << " pixel " << p;
                }
            ++frame;
            // The run ends once every flake's top row, y minus its shape height, has passed row
            // 32.
            falling = std::any_of(flakes.begin(), flakes.end(),
                                  [&](const TFlake &k) { return k.y - heights[k.shape] < 32; });
        }
        EXPECT_EQ(f.Frames().size(), frame);
    }
}

TEST(ParticleEffects, WinterFlakesFollowTheModulesAcross)
{
    struct Row
    {
        int across;
        eBoardType board;
        int duration;
        int flakes;
    };
    // Each row gives modules across, board type, Duration and the expected flakes: 3 modules of
    // board 0 at Duration 1 give 9, and 2 of board 3 at Duration 3 give 36. BoardTypeNone gives
    // none, even with pixels set.
    const Row rows[] = {
        {3, 0, 1, 9}, {3, 1, 2, 18}, {2, 2, 1, 12}, {2, 3, 3, 36}, {4, BoardTypeNone, 2, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << "board " << int(r.board) << " duration " << r.duration);
        EffectFixture f;
        f.Size.Set(r.across, 1, dtRectSingle, r.board, false);
        if (r.board == BoardTypeNone) {
            f.Size.widthPx = 64; // a size record without a module type still has pixels
            f.Size.heightPx = 16;
        }
        ASSERT_TRUE(f.Generator->BindDisplay(&f.Size));
        f.UniformSource(4);
        f.Choose(eefWinter, 0);
        f.Helper().Options["Duration"] = r.duration;
        f.Generator->RandomSource.Seed(11);
        ASSERT_EQ(f.Generate(), ecOK);
        // Five draws per flake and nothing else: the source continues after them.
        TRandomSource expected(11);
        // Skips five draws per expected flake. The generator's next draw must then equal the
        // model's, which shows it drew exactly five per flake.
        for (int i = 0; i < 5 * r.flakes; ++i)
            expected.Next();
        EXPECT_EQ(f.Generator->RandomSource.Next(), expected.Next());
        if (r.flakes == 0) {
            EXPECT_EQ(f.Frames().size(), 1u);
        }
    }

    // Unbound: no flakes, the one frame.
    EffectFixture f;
    // Binding no display succeeds. Winter then has no flakes and only the source frame.
    ASSERT_TRUE(f.Generator->BindDisplay(nullptr));
    f.UniformSource(4);
    f.Choose(eefWinter, 2);
    ASSERT_EQ(f.Generate(), ecOK);
    EXPECT_EQ(f.Frames().size(), 1u);
}

} // namespace
