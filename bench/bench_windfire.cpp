// Wind and Fire against their former forms, kept here as the baseline: the former Wind moved
// every particle on every frame, those already past the leeward edge included, and the
// former Fire drew random numbers for every cell on every pass, burning or not. Each round
// runs the effect as the generator runs it and the former form on the same generator, seed
// and inputs, one after the other (every other round the former form first), so drift of
// the machine hits both alike. Times are the thread's processor time, which the machine's
// other work does not lengthen; "ratio" is the effect's time over the former form's, min /
// median / max over the rounds (goal: a median of at most 0.5). Every preset of both effects, text "VX5 message" fitted to a display of
// 128 x 32 and of 512 x 128; freed memory stays with the process (both sides reuse it).
// VX5_BENCH_ROUNDS=1 prints every round.
#include "effects/Ueffecthelpers.h"
#include "effects/Uteffectgenerator.h"
#include "model/Utsizehelper.h"
#include "support/BenchProgram.h"
#include "support/BenchStats.h"

#include <QGuiApplication>

#include <malloc.h>
#include <time.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using vx5bench::Median;
using vx5bench::ThreadCpuSeconds;

// ---- The former Wind ---------------------------------------------------------------------

namespace former_wind {

// Display time passed to TFrameRun::Add for the untouched source frame that opens the run.
constexpr unsigned SourceFrameTime = 500;
constexpr unsigned FastFrameTime = MinFrameTime;
constexpr unsigned SlowFrameTime = 35;
constexpr int NoDust = LevelTransparent;
// Cap on a speed so that 3 * speed + 2, as SetUp computes it for dust, stays within int: 3 ×
// 715827881 + 2 = 2147483645.
constexpr int64_t MaxSpeed = (INT32_MAX - 2) / 3;

struct TParticle
{
    int x = 0;
    int y = 0;
    int vx = 0;
    int vy = 0;
    int level = 0;
    int delay = 0;
};

// Zero means "use the default speed zeroAs"; otherwise the magnitude is taken in int64_t so that
// INT32_MIN does not overflow, then capped. For example, -7 gives 7, and INT32_MIN gives
// 2147483648, which is capped to MaxSpeed.
int SpeedOf(int32_t option, int zeroAs)
{
    if (option == 0)
        return zeroAs;
    return static_cast<int>(std::min<int64_t>(std::llabs(static_cast<int64_t>(option)), MaxSpeed));
}

// Rewrites the caller's pixel buffer in place. There is one content particle per pixel, and one
// dust particle per pixel that starts a full display away on the upwind side.
class TWind
{
public:
    TWind(TRandomSource &random, int width, int height, std::vector<TPixelLevel> &buffer)
        : m_random(random), m_width(width), m_height(height), m_buffer(buffer)
    {
    }

    // Must run before Pass. It sizes the particle vectors from buffer.size() but fills them over
    // width × height, so the buffer has to hold exactly width × height levels. The sign of each
    // velocity comes from sx and sy, and its size is a random draw plus one. The random delay
    // staggers the start of each particle.
    void SetUp(int spread, int ax, int ay, int sx, int sy)
    {
        const size_t count = m_buffer.size();
        m_content.resize(count);
        m_dust.resize(count);
        size_t p = 0;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x, ++p) {
                TParticle &c = m_content[p];
                c.x = x;
                c.y = y;
                c.vx = sx * (m_random.Random(ax) + 1);
                c.vy = sy * (m_random.Random(ay) + 1);
                c.level = m_buffer[p];
                c.delay = m_random.Random(spread);
                TParticle &d = m_dust[p];
                // With sx = 1 and width 128, the dust for pixel x = 5 starts at x = -123 and has
                // to blow across before it shows.
                d.x = sx < 0 ? x + m_width : x - m_width;
                d.y = sy < 0 ? y + m_height : y - m_height;
                d.vx = sx * (m_random.Random(3 * ax) + 2);
                d.vy = sy * (m_random.Random(3 * ay) + 2);
                // Dust takes NoDust when the first Random(3) draw returns 0; Pass moves dust only
                // at levels up to LevelMax.
                d.level = m_random.Random(3) != 0 ? m_random.Random(3) + 1 : NoDust;
                d.delay = m_random.Random(spread / 3);
            }
    }

    // Each frame moves every content particle, even those already clamped past the edge.
    void Pass()
    {
        for (TParticle &c : m_content)
            Move(c);
        for (TParticle &d : m_dust)
            if (d.level <= LevelMax)
                Move(d);
    }

private:
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    void Put(int x, int y, int level)
    {
        m_buffer[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)] =
            static_cast<TPixelLevel>(level);
    }

    // Returns 0 unless the first draw is 0, in which case it returns Random(3) - 1.
    int Jitter() { return m_random.Random(6) != 0 ? 0 : m_random.Random(3) - 1; }

    // Sums in int64_t so that large velocities cannot overflow. When moving forward it clamps to
    // limit, and when moving backward it clamps to -1, so a particle that has left stays just
    // outside and Inside is false from then on. For example, from 120 by 10 with limit 128 the
    // result is 128.
    static int Step(int from, int by, int jitter, int sign, int limit)
    {
        const int64_t to = static_cast<int64_t>(from) + by + jitter;
        if (sign > 0)
            return static_cast<int>(std::min<int64_t>(to, limit));
        return static_cast<int>(std::max<int64_t>(to, -1));
    }

    // A delayed particle only counts down, but it still repaints its level where it stands. Once
    // moving, it leaves a two-thirds trail at its old spot (level 9 becomes 6) and draws its full
    // level at its new spot.
    void Move(TParticle &p)
    {
        if (p.delay > 0) {
            --p.delay;
        } else {
            // Both jitter draws happen before the Inside test, so the random stream advances even
            // for particles already off the display.
            const int jx = Jitter();
            const int jy = Jitter();
            if (Inside(p.x, p.y))
                Put(p.x, p.y, 2 * p.level / 3);
            p.x = Step(p.x, p.vx, jx, p.vx, m_width);
            p.y = Step(p.y, p.vy, jy, p.vy, m_height);
        }
        if (Inside(p.x, p.y))
            Put(p.x, p.y, p.level);
    }

    TRandomSource &m_random;
    const int m_width;
    const int m_height;
    std::vector<TPixelLevel> &m_buffer;
    std::vector<TParticle> m_content;
    std::vector<TParticle> m_dust;
};

void Generate(TEffectGenerator &g, eErrorCode &status)
{
    const TEffectCreationHelper &helper = *g.CreationHelper;
    if (const eErrorCode check = CheckOptions(helper, {"Stop", "ToX", "ToY", "Show"}); check != ecOK) {
        status = check;
        return;
    }
    // Stop is clamped to 4..40 and used as the largest start delay; dust uses a third of it.
    const int spread = std::clamp(OptionOr(helper, "Stop", 4), 4, 40);
    const int32_t toX = OptionOr(helper, "ToX", 0);
    const int32_t toY = OptionOr(helper, "ToY", 0);
    const bool show = OptionOr(helper, "Show", 0) != 0;
    const int ax = SpeedOf(toX, 3);
    const int ay = SpeedOf(toY, 2);
    const int sx = toX < 0 ? -1 : 1;
    const int sy = toY < 0 ? -1 : 1;
    // The fast frame time needs all three conditions. With no options set: spread 4, ax 3 (from
    // the default), ay 2, so the fast time is chosen.
    const unsigned stepTime = spread < 10 && ax > 2 && ay > 1 ? FastFrameTime : SlowFrameTime;

    TLevelBitmap frame;
    g.DrawSource(&frame);
    std::vector<TPixelLevel> buffer(static_cast<size_t>(g.Width) * static_cast<size_t>(g.Height));
    g.ReadFramePixels(&frame, buffer.data());
    TWind wind(g.RandomSource, g.Width, g.Height, buffer);
    wind.SetUp(spread, ax, ay, sx, sy);

    // The source frame goes first. Then each pass writes the buffer into the frame and adds it,
    // and the buffer is cleared, so the next pass shows only where particles land.
    TFrameRun run(g);
    eErrorCode result = run.Add(frame, SourceFrameTime);
    while (result == ecOK) {
        wind.Pass();
        g.WriteFramePixels(&frame, buffer.data());
        result = run.Add(frame, stepTime);
        // Taken before the clear, so the loop ends only after adding a frame in which every level
        // is LevelOff; it also ends when Add fails.
        const TPixelLevel highest = HighestLevel(buffer.data(), buffer.size());
        std::fill(buffer.begin(), buffer.end(), LevelOff);
        if (highest == LevelOff)
            break;
    }
    // The status is overwritten only when Finish reports an error.
    if (const eErrorCode finished = run.Finish(result, !show); finished != ecOK)
        status = finished;
}

} // namespace former_wind

// ---- The former Fire ---------------------------------------------------------------------

namespace former_fire {

constexpr unsigned IgnitionFrameTime = 30;
constexpr unsigned SourceFrameTime = 500;
// Marks a cell that has burnt out, or never burned; Burn rewrites cells at or above this level to
// it.
constexpr int Out = LevelTransparent;
// Spark values drawn for each lit source pixel in the ignition; the largest one drawn sets how
// many ignition frames there are.
constexpr int SparkValues = 17;

// One row-major pass over the heat map. The offset r is drawn for every cell before the burning
// test, so the random stream advances even for dead cells. A burning cell lifts the cell one row
// up, shifted by r, to v - 1 if that cell is cooler or out; otherwise it may cool it by one. The
// row above was already visited in this pass, so what is written there takes effect on the next
// pass.
void Burn(TRandomSource &random, std::vector<TPixelLevel> &heat, int width, int height)
{
    size_t p = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, ++p) {
            const int r = random.Random(6) - 3;
            const int v = heat[p];
            if (v <= 1 || v >= Out) {
                heat[p] = Out;
                continue;
            }
            const int ax = x + r;
            if (y > 0 && ax >= 0 && ax < width) {
                // This is (y - 1) × width + x + r. For example, with width 128, y = 3, x = 10 and
                // r = -2, p is 394 and the index is 264, which is row 2, column 8.
                TPixelLevel &above = heat[p - static_cast<size_t>(width) + static_cast<size_t>(r)];
                if (v > above || above == Out)
                    above = static_cast<TPixelLevel>(v - 1);
                else if (random.Random(5) == 0)
                    --above;
            }
            // The cell itself cools by one when this draw is 0; a cell that reaches 1 goes Out on
            // the next pass.
            if (random.Random(5) == 0)
                --heat[p];
        }
}

void Generate(TEffectGenerator &g, eErrorCode &status)
{
    const TEffectCreationHelper &helper = *g.CreationHelper;
    if (const eErrorCode check = CheckOptions(helper, {"Show"}); check != ecOK) {
        status = check;
        return;
    }
    const bool show = OptionOr(helper, "Show", 0) != 0;
    const int width = g.Width;
    const int height = g.Height;

    TLevelBitmap picture;
    g.DrawSource(&picture);
    TLevelBitmap frame;
    g.PrepareFrameBitmap(&frame);
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);

    eErrorCode result = ecOK;
    // With Show set, an ignition animation replaces the plain source frame.
    if (show) {
        TLevelBitmap background;
        g.PrepareFrameBitmap(&background);
        g.DrawBackground(&background);
        TLevelBitmap sparks;
        g.PrepareFrameBitmap(&sparks);
        TLevelBitmap glow;
        g.PrepareFrameBitmap(&glow);
        int highest = 0;
        const uint8_t *lit = picture.Bits();
        uint8_t *spark = sparks.Bits();
        // Only pixels lit at levels 1 to LevelMax get a spark; every other pixel is Out and never
        // ignites.
        for (size_t p = 0; p < count; ++p) {
            spark[p] = lit[p] >= 1 && lit[p] <= LevelMax ? static_cast<uint8_t>(g.RandomSource.Random(SparkValues))
                                                         : static_cast<uint8_t>(Out);
            highest = std::max<int>(highest, spark[p]);
        }
        // Makes one frame per threshold from 1 up to the highest spark. Each frame blits the
        // sparks through the threshold onto an empty glow layer, smooths it, and lays it over the
        // background.
        for (int t = 1; t <= highest && result == ecOK; ++t) {
            const auto threshold = static_cast<uint8_t>(t);
            glow.Fill(LevelTransparent);
            g.Manipulator.Blit(sparks, glow, 0, 0, width, height, 0, 0, 6, &threshold);
            g.Manipulator.Smooth(glow);
            frame.Assign(background);
            g.Manipulator.Blit(glow, frame, 0, 0, width, height, 0, 0, 0);
            result = g.AddFrame(&frame, IgnitionFrameTime);
        }
    } else {
        frame.Assign(picture);
        result = g.AddFrame(&frame, SourceFrameTime);
    }
    // The burn starts from the last frame shown, whether that is the ignition or the source.
    picture.Assign(frame);

    std::vector<TPixelLevel> heat(count);
    bool burning = true;
    // The heat is carried between passes through picture: read, burn, write back, then blit onto
    // the frame. The loop stops once every cell is 0 or Out, or AddFrame fails.
    while (burning && result == ecOK) {
        g.ReadFramePixels(&picture, heat.data());
        Burn(g.RandomSource, heat, width, height);
        g.WriteFramePixels(&picture, heat.data());
        g.Manipulator.Blit(picture, frame, 0, 0, width, height, 0, 0, 1);
        result = g.AddFrame(&frame);
        burning = std::any_of(heat.begin(), heat.end(), [](TPixelLevel v) { return v != 0 && v != Out; });
    }
    if (result != ecOK)
        status = result;
}

} // namespace former_fire

// ---- The rounds --------------------------------------------------------------------------

struct TCase
{
    eEffectType id;
    int preset;
    int width;
    int height;
};

// Binds the size and chooses the preset before the text is set on the creation helper.
void Prepare(TEffectGenerator &generator, TSizeHelper &size, const TCase &c)
{
    size.widthPx = c.width;
    size.heightPx = c.height;
    size.displayType = dtRectSingle;
    size.boardType = 0;
    generator.BindDisplay(&size);
    generator.ChoosePreset(generator.EntryOf(c.id), c.preset);
    TEffectCreationHelper &helper = *generator.CreationHelper;
    helper.ContentKind = ckText;
    helper.Text1.Text = QStringLiteral("VX5 message");
    helper.Text1.SizeMode = 0;
}

// Seconds of one generation by the effect (former: by its former form); frames: how many.
double TimedRun(TEffectGenerator &generator, const TCase &c, uint32_t seed, bool former, size_t &frames, bool &ok)
{
    eErrorCode status = ecOK;
    generator.Frames.clear();
    // Re-seeding gives the effect and its former form the same random stream for the round.
    generator.RandomSource.Seed(seed);
    const double start = ThreadCpuSeconds();
    if (former) {
        // The former forms are called directly, so the generator is readied by hand first.
        generator.PrepareGeneration();
        if (c.id == eefWind)
            former_wind::Generate(generator, status);
        else
            former_fire::Generate(generator, status);
    } else {
        generator.GenerateEffect(status);
    }
    const double seconds = ThreadCpuSeconds() - start;
    // Frame counts accumulate over the rounds; RunRounds divides them by the number of rounds.
    frames += generator.Frames.size();
    generator.Frames.clear();
    // Stays false once any run in any round has failed.
    ok = ok && status == ecOK;
    return seconds;
}

void RunRounds(benchmark::State &state, TCase c)
{
    // Declared before the generator, so it outlives the generator that holds its address.
    TSizeHelper size;
    TEffectGenerator generator;
    Prepare(generator, size, c);
    // One generation before timing: fonts and the platform plugins load on first use.
    {
        eErrorCode status = ecOK;
        generator.GenerateEffect(status);
        generator.Frames.clear();
    }
    const bool printRounds = qEnvironmentVariableIsSet("VX5_BENCH_ROUNDS");
    std::vector<double> now;
    std::vector<double> before;
    std::vector<double> ratios;
    size_t frames = 0;
    size_t formerFrames = 0;
    // Doubles as the round number: round 1 has seed 1 and is odd, so there the effect runs first.
    uint32_t seed = 1;
    bool ok = true;
    for (auto _ : state) {
        // Every other round the former form goes first.
        const bool formerFirst = seed % 2 == 0;
        double b = formerFirst ? TimedRun(generator, c, seed, true, formerFrames, ok) : 0.0;
        const double t = TimedRun(generator, c, seed, false, frames, ok);
        if (!formerFirst)
            b = TimedRun(generator, c, seed, true, formerFrames, ok);
        // A failed round stops the benchmark before its times are recorded.
        if (!ok) {
            state.SkipWithError("generation failed");
            break;
        }
        now.push_back(t);
        before.push_back(b);
        ratios.push_back(t / b);
        if (printRounds)
            std::printf("  round %zu: %.2f ms, former %.2f ms, ratio %.3f\n", ratios.size(), t * 1e3, b * 1e3, t / b);
        // Google Benchmark reports only the effect's time; the former form appears only in the
        // counters.
        state.SetIterationTime(t);
        ++seed;
    }
    // Empty only when the first round failed.
    if (ratios.empty())
        return;
    const double rounds = static_cast<double>(ratios.size());
    state.counters["ms"] = Median(now) * 1e3;
    state.counters["former_ms"] = Median(before) * 1e3;
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_median"] = Median(ratios);
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["frames"] = static_cast<double>(frames) / rounds;
    state.counters["former_frames"] = static_cast<double>(formerFrames) / rounds;
}

// A temporary generator lists the presets. Each preset of each effect is registered twice, at 128
// × 32 and at 512 × 128.
void RegisterCases()
{
    TEffectGenerator generator;
    for (const eEffectType id : {eefWind, eefFire}) {
        const TEffect &entry = generator.Effects.at(static_cast<size_t>(generator.EntryOf(id)));
        for (int preset = 0; preset < static_cast<int>(entry.Presets.size()); ++preset)
            for (const auto &[w, h] : {std::pair{128, 32}, std::pair{512, 128}}) {
                // The name drops the first three characters of the effect's key.
                const std::string name = "BM_" + entry.Key.mid(3).toStdString() + "/preset:" + std::to_string(preset) +
                                         "/w:" + std::to_string(w) + "/h:" + std::to_string(h);
                // The larger display gets 7 rounds, the smaller 25.
                benchmark::RegisterBenchmark(name.c_str(), RunRounds, TCase{id, preset, w, h})
                    ->Iterations(w > 128 ? 7 : 25)
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond);
            }
    }
}

} // namespace

// Sets up the allocator and Qt before any case is registered or run.
int main(int argc, char **argv)
{
    // Freed frame memory stays with the process: both sides reuse it, and the figures show
    // the effects rather than the kernel's first touch of new pages.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    // Free memory at the top of the heap is handed back only beyond 1 GiB; the previous line keeps
    // blocks up to 256 MiB out of separate mappings.
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    vx5bench::DrawOffscreenUnlessAsked();
    QGuiApplication app(argc, argv);
    RegisterCases();
    benchmark::Initialize(&argc, argv);
    // Leftover arguments the library did not recognise end the program with exit code 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
