// The Confetti effect: every pixel of the source becomes a confetti particle that flutters
// in one direction ("Direction", low byte: 0 left, 1 right, 2 down, 3 up, 4 and above any
// direction), loses brightness at random and disappears; the confetti is laid over the
// still source.
//
// The source is shown for 500 ms. Each step moves every live particle (row order), drawing:
//   Direction  new x    new y    draws
//   0          x - d    y +- s   d, then s and its sign
//   1          x + d    y +- s   d, then s and its sign
//   2          x +- s   y + d    s and its sign, then d
//   3          x +- s   y - d    s and its sign, then d
//   4          x +- s   y +- s'  s and its sign for x, then for y
// with d = 1 when R(3) is 0 (else 0), s = R(2) + 1 and the sign + when R(2) is 1. A particle
// leaving the display is finished; one that stays loses R(2) levels (finished below 1) and
// writes its level where the confetti layer holds less or nothing (16); a particle that has
// just finished writes 16. The layer starts as nothing in the first step and as 0 after; it
// goes over the source where it is not 16: a darker flake dims the pixel by half its level,
// a brighter one replaces it. 25 ms per step, until no particle is left.
#include "effects/Ueffecthelpers.h"

#include <algorithm>
#include <vector>

namespace {

constexpr unsigned SourceFrameTime = 500;
constexpr unsigned StepFrameTime = 25;
constexpr int Finished = LevelTransparent;
constexpr int AnyDirection = 4;

struct TFlake
{
    int x = 0;
    int y = 0;
    int level = 0;
};

class TConfetti
{
public:
    TConfetti(TRandomSource &random, int width, int height, int direction, std::vector<TPixelLevel> &layer)
        : m_random(random), m_width(width), m_height(height), m_direction(direction), m_layer(layer)
    {
        m_flakes.resize(layer.size());
        size_t p = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x, ++p)
                m_flakes[p] = TFlake{x, y, layer[p]};
        std::fill(layer.begin(), layer.end(), LevelTransparent);
    }

    // One step; false when no particle is left.
    bool Step()
    {
        bool alive = false;
        for (TFlake &flake : m_flakes) {
            if (flake.level >= Finished)
                continue;
            Move(flake);
            alive = alive || flake.level < Finished;
        }
        return alive;
    }

private:
    // d: one pixel along the main direction in about one step of three.
    int Drift() { return m_random.Random(3) == 0 ? 1 : 0; }
    // s with its sign: one or two pixels to either side.
    int Flutter()
    {
        const int s = m_random.Random(2) + 1;
        return m_random.Random(2) == 1 ? s : -s;
    }

    void Move(TFlake &flake)
    {
        int x = flake.x;
        int y = flake.y;
        switch (m_direction) {
        case 0:
            x -= Drift();
            y += Flutter();
            break;
        case 1:
            x += Drift();
            y += Flutter();
            break;
        case 2:
            x += Flutter();
            y += Drift();
            break;
        case 3:
            x += Flutter();
            y -= Drift();
            break;
        default:
            x += Flutter();
            y += Flutter();
            break;
        }
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
            flake.level = Finished;
            return;
        }
        flake.x = x;
        flake.y = y;
        flake.level -= m_random.Random(2);
        if (flake.level > LevelMax || flake.level < 1)
            flake.level = Finished;
        TPixelLevel &cell = m_layer[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
        if (cell < flake.level || cell == LevelTransparent)
            cell = static_cast<TPixelLevel>(flake.level);
    }

    TRandomSource &m_random;
    const int m_width;
    const int m_height;
    const int m_direction;
    std::vector<TPixelLevel> &m_layer;
    std::vector<TFlake> m_flakes;
};

} // namespace

void TEffectGenerator::GenerateDust(eErrorCode &status)
{
    const TEffectCreationHelper &helper = *CreationHelper;
    if (const eErrorCode check = CheckOptions(helper, {"Direction"}); check != ecOK) {
        status = check;
        return;
    }
    const int direction = std::min<int>(static_cast<uint8_t>(OptionOr(helper, "Direction", 0)), AnyDirection);

    // The source is drawn once; every step starts from a copy of it.
    TLevelBitmap source;
    DrawSource(&source);
    TLevelBitmap confetti;
    PrepareFrameBitmap(&confetti);
    TLevelBitmap frame;
    PrepareFrameBitmap(&frame);
    std::vector<TPixelLevel> layer(static_cast<size_t>(Width) * static_cast<size_t>(Height));
    ReadFramePixels(&source, layer.data());
    TConfetti flakes(RandomSource, Width, Height, direction, layer);

    eErrorCode result = AddFrame(&source, SourceFrameTime);
    while (result == ecOK) {
        const bool alive = flakes.Step();
        WriteFramePixels(&confetti, layer.data());
        frame.Assign(source);
        Manipulator.Blit(confetti, frame, 0, 0, Width, Height, 0, 0, 5);
        result = AddFrame(&frame, StepFrameTime);
        if (!alive)
            break;
        std::fill(layer.begin(), layer.end(), LevelOff);
    }
    if (result != ecOK)
        status = result;
}
