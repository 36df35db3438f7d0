// The Static effect: the source shown still, faded in and out over the sixteen levels,
// broken into shuffled tiles and put together again, or covered by noise.
#include "effects/Uteffectgenerator.h"

namespace {

constexpr int TileColumns = 16;
constexpr int TileRows = 8;
constexpr int ShuffleSwaps = 100;
constexpr unsigned ShuffleLastFrameTime = 1000;
constexpr int NoiseFrames = 128;

} // namespace

void TEffectGenerator::GenerateStatic(eErrorCode &status)
{
    eErrorCode result = ecOK;
    switch (CreationHelper->PresetIndex) {
    case 0: {
        TLevelBitmap frame;
        PrepareFrameBitmap(&frame);
        DrawBackground(&frame);
        DrawEffectText(&frame);
        result = AddFrame(&frame);
        break;
    }
    case 1:
        result = StaticFadeInOut();
        break;
    case 2:
        result = StaticShuffle();
        break;
    case 3:
        result = StaticNoise();
        break;
    default:
        break;
    }
    if (result != ecOK)
        status = result;
}

// The text rises from black to full brightness and falls back, its shadow at half the
// level, over the still background: 34 frames.
eErrorCode TEffectGenerator::StaticFadeInOut()
{
    TEffectTextOptions &text = CreationHelper->Text1;
    const int32_t textColor = text.TextColor;
    const int32_t shadowColor = text.ShadowColor;

    TLevelBitmap frame;
    PrepareFrameBitmap(&frame);
    auto add = [&](int level) {
        DrawBackground(&frame);
        if (level >= 0) {
            text.TextColor = LevelColors[static_cast<size_t>(level)];
            text.ShadowColor = LevelColors[static_cast<size_t>(level / 2)];
            DrawEffectText(&frame);
        }
        return AddFrame(&frame);
    };

    eErrorCode result = add(-1);
    for (int i = 0; i <= LevelMax && result == ecOK; ++i)
        result = add(i);
    for (int i = LevelMax; i >= 0 && result == ecOK; --i)
        result = add(i);
    if (result == ecOK)
        result = add(-1);

    // The creation settings keep the user's colours for the next generation.
    text.TextColor = textColor;
    text.ShadowColor = shadowColor;
    return result;
}

// The display as 16 x 8 tiles: 100 random swaps, each shown, then the same swaps undone in
// reverse order, then the source held for a second: 201 frames.
eErrorCode TEffectGenerator::StaticShuffle()
{
    TLevelBitmap frame;
    PrepareFrameBitmap(&frame);
    DrawBackground(&frame);
    DrawEffectText(&frame);

    const int tw = Width / TileColumns;
    const int th = Height / TileRows;
    TLevelBitmap tile;
    PrepareBitmap(&tile, tw, th);
    auto swap = [&](const std::array<int, 4> &s) {
        tile.Copy(0, 0, tw, th, frame, s[0], s[1]);
        frame.Copy(s[0], s[1], tw, th, frame, s[2], s[3]);
        frame.Copy(s[2], s[3], tw, th, tile, 0, 0);
    };

    for (int i = 0; i < ShuffleSwaps; ++i) {
        std::array<int, 4> &s = SwapTable[static_cast<size_t>(i)];
        s[0] = ShuffleSource.Random(TileColumns) * tw;
        s[1] = ShuffleSource.Random(TileRows) * th;
        s[2] = ShuffleSource.Random(TileColumns) * tw;
        s[3] = ShuffleSource.Random(TileRows) * th;
        swap(s);
        if (const eErrorCode result = AddFrame(&frame); result != ecOK)
            return result;
    }
    for (int i = 0; i < ShuffleSwaps; ++i) {
        swap(SwapTable[static_cast<size_t>(ShuffleSwaps - 1 - i)]);
        if (const eErrorCode result = AddFrame(&frame); result != ecOK)
            return result;
    }
    return AddFrame(&frame, ShuffleLastFrameTime);
}

// 128 frames of random levels 0..14 with the text over them (no background).
eErrorCode TEffectGenerator::StaticNoise()
{
    TLevelBitmap frame;
    PrepareFrameBitmap(&frame);
    for (int n = 0; n < NoiseFrames; ++n) {
        RandomSource.FillRandom(frame.Bits(), frame.ByteCount(), LevelMax);
        DrawEffectText(&frame);
        if (const eErrorCode result = AddFrame(&frame); result != ecOK)
            return result;
    }
    return ecOK;
}
