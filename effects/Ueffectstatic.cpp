// The Static effect: the source shown still, faded in and out over the sixteen levels,
// broken into shuffled tiles and put together again, or covered by noise.
#include "effects/Uteffectgenerator.h"

#include <array>

namespace {

constexpr int TileColumns = 16;
constexpr int TileRows = 8;
constexpr int ShuffleSwaps = 100;
constexpr unsigned ShuffleLastFrameTime = 1000;
constexpr int NoiseFrames = 128;

// The tile shuffle draws from a sequence of its own that starts at a fixed point when the
// generator is made and is never reseeded: successive shuffles continue it.
struct TShuffleState : TEffectState
{
    TRandomSource source{TRandomSource::DefaultSeed};
    // Tile swaps of the last shuffle: first tile x, y, second tile x, y.
    std::array<std::array<int, 4>, ShuffleSwaps> swaps{};
};

// The text rises from black to full brightness and falls back, its shadow at half the
// level, over the still background: 34 frames. The user's colours are not touched.
eErrorCode FadeInOut(TEffectGenerator &g)
{
    TLevelBitmap frame;
    g.PrepareFrameBitmap(&frame);
    auto add = [&](int level) {
        g.DrawBackground(&frame);
        if (level >= 0)
            g.DrawEffectText(&frame, LevelColors[static_cast<size_t>(level)],
                             LevelColors[static_cast<size_t>(level / 2)]);
        return g.AddFrame(&frame);
    };

    eErrorCode result = add(-1);
    for (int i = 0; i <= LevelMax && result == ecOK; ++i)
        result = add(i);
    for (int i = LevelMax; i >= 0 && result == ecOK; --i)
        result = add(i);
    if (result == ecOK)
        result = add(-1);
    return result;
}

// The display as 16 x 8 tiles: 100 random swaps, each shown, then the same swaps undone in
// reverse order, then the source held for a second: 201 frames.
eErrorCode Shuffle(TEffectGenerator &g)
{
    TShuffleState &state = g.EffectState<TShuffleState>();
    TLevelBitmap frame;
    g.DrawSource(&frame);

    const int tw = g.Width / TileColumns;
    const int th = g.Height / TileRows;
    TLevelBitmap tile;
    g.PrepareBitmap(&tile, tw, th);
    auto swap = [&](const std::array<int, 4> &s) {
        tile.Copy(0, 0, tw, th, frame, s[0], s[1]);
        frame.Copy(s[0], s[1], tw, th, frame, s[2], s[3]);
        frame.Copy(s[2], s[3], tw, th, tile, 0, 0);
    };

    for (std::array<int, 4> &s : state.swaps) {
        s[0] = state.source.Random(TileColumns) * tw;
        s[1] = state.source.Random(TileRows) * th;
        s[2] = state.source.Random(TileColumns) * tw;
        s[3] = state.source.Random(TileRows) * th;
        swap(s);
        if (const eErrorCode result = g.AddFrame(&frame); result != ecOK)
            return result;
    }
    for (auto s = state.swaps.rbegin(); s != state.swaps.rend(); ++s) {
        swap(*s);
        if (const eErrorCode result = g.AddFrame(&frame); result != ecOK)
            return result;
    }
    return g.AddFrame(&frame, ShuffleLastFrameTime);
}

// 128 frames of random levels 0..14 with the text over them (no background).
eErrorCode Noise(TEffectGenerator &g)
{
    TLevelBitmap frame;
    g.PrepareFrameBitmap(&frame);
    for (int n = 0; n < NoiseFrames; ++n) {
        g.RandomSource.FillRandom(frame.Bits(), frame.ByteCount(), LevelMax);
        g.DrawEffectText(&frame);
        if (const eErrorCode result = g.AddFrame(&frame); result != ecOK)
            return result;
    }
    return ecOK;
}

} // namespace

void TEffectGenerator::GenerateStatic(eErrorCode &status)
{
    eErrorCode result = ecOK;
    switch (CreationHelper->PresetIndex) {
    case 0: {
        TLevelBitmap frame;
        DrawSource(&frame);
        result = AddFrame(&frame);
        break;
    }
    case 1:
        result = FadeInOut(*this);
        break;
    case 2:
        result = Shuffle(*this);
        break;
    case 3:
        result = Noise(*this);
        break;
    default:
        break;
    }
    if (result != ecOK)
        status = result;
}
