// The Synchronization effect: the source falls apart into three copies that jump about at
// random, each on its own course, while their pixels fade; where copies overlap their levels
// add up. "Show" 0 plays the run backwards: three scattered copies fly together.
//
// Three groups of one particle per pixel start at their pixel with its source level. The
// source is shown for 500 ms; then each particle frame (17 ms, at most 201) draws for group
// 0, 1, 2 in turn: fade = R(2), mx = R(3), the sign of x (+ when R(2) is not 0), my = R(3),
// the sign of y; every particle of the group then moves by (mx, my) with those signs,
// visited in pixel order:
// - a particle of level 0 or above 15 is dead: its cell becomes empty (16), erasing what an
//   earlier particle of this frame put there;
// - one outside the display keeps its level and draws nothing;
// - one inside loses `fade` levels (dying at 0) and adds its level to its cell (an empty
//   cell takes it), at most 15; one that has just died leaves an occupied cell as it is.
// Empty cells show 0; the frame is smoothed (3 x 3) before it is added. The run ends after
// the first frame whose cells are all 0 before smoothing.
#include "effects/Ueffecthelpers.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr unsigned SourceFrameTime = 500;
constexpr int MaxParticleFrames = 201;
constexpr int GroupCount = 3;
constexpr int Dead = LevelTransparent;

struct TGroup
{
    std::vector<int> x;
    std::vector<int> y;
    std::vector<int> level;
};

class TSynchro
{
public:
    TSynchro(TRandomSource &random, int width, int height, std::vector<TPixelLevel> &cells)
        : m_random(random), m_width(width), m_height(height), m_cells(cells)
    {
        const size_t count = cells.size();
        for (TGroup &g : m_groups) {
            g.x.resize(count);
            g.y.resize(count);
            g.level.resize(count);
            size_t p = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x, ++p) {
                    g.x[p] = x;
                    g.y[p] = y;
                    g.level[p] = cells[p];
                }
        }
    }

    // One particle frame into the cells (0..15 afterwards).
    void Frame()
    {
        std::fill(m_cells.begin(), m_cells.end(), LevelTransparent);
        for (TGroup &g : m_groups) {
            const int fade = m_random.Random(2);
            const int mx = m_random.Random(3);
            const int dx = m_random.Random(2) != 0 ? mx : -mx;
            const int my = m_random.Random(3);
            const int dy = m_random.Random(2) != 0 ? my : -my;
            Move(g, fade, dx, dy);
        }
        std::replace(m_cells.begin(), m_cells.end(), LevelTransparent, LevelOff);
    }

private:
    // A particle is moved at most 2 pixels per frame for at most 201 frames: its place
    // stays far inside the int range.
    void Move(TGroup &g, int fade, int dx, int dy)
    {
        const size_t count = g.level.size();
        const auto w = static_cast<size_t>(m_width);
        for (size_t p = 0; p < count; ++p) {
            int &level = g.level[p];
            int &x = g.x[p];
            int &y = g.y[p];
            if (level == 0 || level > LevelMax) {
                level = Dead;
                // A particle dies only inside the display, so its place is a cell.
                if (Inside(x, y))
                    m_cells[static_cast<size_t>(y) * w + static_cast<size_t>(x)] = LevelTransparent;
                continue;
            }
            x += dx;
            y += dy;
            if (!Inside(x, y))
                continue;
            level -= fade;
            int v = level & 0xFF;
            if (v == 0 || v > LevelMax) {
                level = Dead;
                v = Dead;
            }
            TPixelLevel &cell = m_cells[static_cast<size_t>(y) * w + static_cast<size_t>(x)];
            if (cell == LevelTransparent)
                cell = static_cast<TPixelLevel>(v);
            else if (v < Dead)
                cell = static_cast<TPixelLevel>(std::min(cell + v, static_cast<int>(LevelMax)));
        }
    }

    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }

    TRandomSource &m_random;
    const int m_width;
    const int m_height;
    std::vector<TPixelLevel> &m_cells;
    std::array<TGroup, GroupCount> m_groups;
};

} // namespace

void TEffectGenerator::GenerateSynchro(eErrorCode &status)
{
    const TEffectCreationHelper &helper = *CreationHelper;
    if (const eErrorCode check = CheckOptions(helper, {"Show"}); check != ecOK) {
        status = check;
        return;
    }
    const bool show = OptionOr(helper, "Show", 0) != 0;

    TLevelBitmap frame;
    DrawSource(&frame);
    std::vector<TPixelLevel> cells(static_cast<size_t>(Width) * static_cast<size_t>(Height));
    ReadFramePixels(&frame, cells.data());
    TSynchro synchro(RandomSource, Width, Height, cells);

    TFrameRun run(*this);
    eErrorCode result = run.Add(frame, SourceFrameTime);
    for (int made = 0; made < MaxParticleFrames && result == ecOK; ++made) {
        synchro.Frame();
        WriteFramePixels(&frame, cells.data());
        Manipulator.Smooth(frame);
        result = run.Add(frame);
        const bool lit = std::any_of(cells.begin(), cells.end(), [](TPixelLevel c) { return c != LevelOff; });
        if (!lit)
            break;
    }
    if (const eErrorCode finished = run.Finish(result, !show); finished != ecOK)
        status = finished;
}
