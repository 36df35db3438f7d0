// The Wind effect: the pixels of the source are blown away one by one as particles drifting
// with the wind and a little turbulence, each leaving a fading trail, while dim dust blows
// across from the windward side; "Show" 0 plays the run backwards, so the source builds up.
//
// Options: "Stop" (spread of the start delays, clamped to 4..40: S), "ToX" and "ToY" (the
// wind's speed with sign; 0 counts as +3 and +2). Every pixel p (row order) has a content
// particle at (x, y) with the source level, velocity (sx (R(ax) + 1), sy (R(ay) + 1)) and
// delay R(S), and a dust particle one display width and height to windward with velocity
// (sx (R(3 ax) + 2), sy (R(3 ay) + 2)), level R(3) + 1 with probability 2/3 (a first R(3)
// that is not 0, then a second one) or none, and delay R(S / 3), drawn in that order.
//
// The source is shown for 500 ms; then each frame moves every content particle and every
// dust particle (row order): a waiting particle counts its delay down and stays; a moving one
// draws j = R(324) and steps by its velocity plus a jitter per axis (j / 18 across, j % 18
// down; of the 18 values 15, 16 and 17 give -1, 0 and +1, the rest 0), leaves the trail
// 2 L / 3 where it was and draws L where it lands, inside the display. A particle never
// turns round (the jitter is at most one pixel against a speed of at least one), so one that
// has left the display on a leeward side is dropped: it can never come back, and the others
// keep their order. The frame starts from the source the first time and from 0 after; the
// run ends with the first frame that is all 0. Frames last 17 ms when S < 10, ax > 2 and
// ay > 1, else 35 ms.
#include "effects/Ueffecthelpers.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr unsigned SourceFrameTime = 500;
constexpr unsigned FastFrameTime = MinFrameTime;
constexpr unsigned SlowFrameTime = 35;
// Largest speed that keeps three times it plus two an int; options beyond it are no
// catalogue's.
constexpr int64_t MaxSpeed = (INT32_MAX - 2) / 3;

// A particle: place, velocity, level and the frames it still waits.
struct TParticle
{
    int x = 0;
    int y = 0;
    int vx = 0;
    int vy = 0;
    uint8_t level = 0;
    uint8_t delay = 0;
};

// The absolute speed of a wind option: 0 counts as `zeroAs`.
int SpeedOf(int32_t option, int zeroAs)
{
    if (option == 0)
        return zeroAs;
    return static_cast<int>(std::min<int64_t>(std::llabs(static_cast<int64_t>(option)), MaxSpeed));
}

// The jitter of one axis from its share (0..17) of a particle's draw.
constexpr int JitterOf(int share)
{
    return share < 15 ? 0 : share - 16;
}

class TWind
{
public:
    TWind(TRandomSource &random, int width, int height, std::vector<TPixelLevel> &buffer)
        : m_random(random), m_width(width), m_height(height), m_buffer(buffer)
    {
    }

    // The particles of every pixel; dust without a level is never drawn and is left out.
    void SetUp(int spread, int ax, int ay, int sx, int sy)
    {
        const size_t count = m_buffer.size();
        m_content.resize(count);
        m_dust.clear();
        m_dust.reserve(count);
        size_t p = 0;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x, ++p) {
                TParticle &c = m_content[p];
                c.x = x;
                c.y = y;
                c.vx = sx * (m_random.Random(ax) + 1);
                c.vy = sy * (m_random.Random(ay) + 1);
                c.level = m_buffer[p];
                c.delay = static_cast<uint8_t>(m_random.Random(spread));
                TParticle d;
                d.x = sx < 0 ? x + m_width : x - m_width;
                d.y = sy < 0 ? y + m_height : y - m_height;
                d.vx = sx * (m_random.Random(3 * ax) + 2);
                d.vy = sy * (m_random.Random(3 * ay) + 2);
                const bool dust = m_random.Random(3) != 0;
                if (dust)
                    d.level = static_cast<uint8_t>(m_random.Random(3) + 1);
                d.delay = static_cast<uint8_t>(m_random.Random(spread / 3));
                if (dust)
                    m_dust.push_back(d);
            }
    }

    // One frame's moves into the buffer; the particles that left for good are dropped.
    void Pass()
    {
        MoveAll(m_content);
        MoveAll(m_dust);
    }

private:
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    // Past the leeward edge of either axis: with the sign of its velocity it only goes on.
    bool Gone(const TParticle &p) const
    {
        return (p.vx > 0 ? p.x >= m_width : p.x < 0) || (p.vy > 0 ? p.y >= m_height : p.y < 0);
    }

    void Put(int x, int y, int level)
    {
        m_buffer[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)] =
            static_cast<TPixelLevel>(level);
    }

    // Where a particle ends up, kept just past the leeward edge so the numbers stay small.
    static int Step(int from, int by, int jitter, int limit)
    {
        const int64_t to = static_cast<int64_t>(from) + by + jitter;
        if (by > 0)
            return static_cast<int>(std::min<int64_t>(to, limit));
        return static_cast<int>(std::max<int64_t>(to, -1));
    }

    void MoveAll(std::vector<TParticle> &particles)
    {
        size_t kept = 0;
        for (TParticle p : particles) {
            if (p.delay > 0) {
                --p.delay;
            } else {
                const int draw = m_random.Random(18 * 18);
                if (Inside(p.x, p.y))
                    Put(p.x, p.y, 2 * p.level / 3);
                p.x = Step(p.x, p.vx, JitterOf(draw / 18), m_width);
                p.y = Step(p.y, p.vy, JitterOf(draw % 18), m_height);
                if (Gone(p))
                    continue;
            }
            if (Inside(p.x, p.y))
                Put(p.x, p.y, p.level);
            particles[kept++] = p;
        }
        particles.resize(kept);
    }

    TRandomSource &m_random;
    const int m_width;
    const int m_height;
    std::vector<TPixelLevel> &m_buffer;
    std::vector<TParticle> m_content;
    std::vector<TParticle> m_dust;
};

} // namespace

void TEffectGenerator::GenerateWind(eErrorCode &status)
{
    const TEffectCreationHelper &helper = *CreationHelper;
    if (const eErrorCode check = CheckOptions(helper, {"Stop", "ToX", "ToY", "Show"}); check != ecOK) {
        status = check;
        return;
    }
    const int spread = std::clamp(OptionOr(helper, "Stop", 4), 4, 40);
    const int32_t toX = OptionOr(helper, "ToX", 0);
    const int32_t toY = OptionOr(helper, "ToY", 0);
    const bool show = OptionOr(helper, "Show", 0) != 0;
    const int ax = SpeedOf(toX, 3);
    const int ay = SpeedOf(toY, 2);
    const int sx = toX < 0 ? -1 : 1;
    const int sy = toY < 0 ? -1 : 1;
    const unsigned stepTime = spread < 10 && ax > 2 && ay > 1 ? FastFrameTime : SlowFrameTime;

    TLevelBitmap frame;
    DrawSource(&frame);
    std::vector<TPixelLevel> buffer(static_cast<size_t>(Width) * static_cast<size_t>(Height));
    ReadFramePixels(&frame, buffer.data());
    TWind wind(RandomSource, Width, Height, buffer);
    wind.SetUp(spread, ax, ay, sx, sy);

    TFrameRun run(*this);
    eErrorCode result = run.Add(frame, SourceFrameTime);
    while (result == ecOK) {
        wind.Pass();
        WriteFramePixels(&frame, buffer.data());
        result = run.Add(frame, stepTime);
        const TPixelLevel highest = HighestLevel(buffer.data(), buffer.size());
        std::fill(buffer.begin(), buffer.end(), LevelOff);
        if (highest == LevelOff)
            break;
    }
    if (const eErrorCode finished = run.Finish(result, !show); finished != ecOK)
        status = finished;
}
