// The Laser effect: the source is drawn line by line from one edge, and every pixel of the
// line drawn last is extended as a beam to the opposite edge. Step i = 0 .. T (T the width
// for Directions 0 and 1, else the height; odd i below T / 2 make no frame) shows the first
// i lines from the growing edge:
//   Direction  lines copied              beams
//   1          columns 0 .. i - 1        columns i .. W - 1 take column i - 1 (i > 0)
//   0          columns W - i .. W - 1    columns 0 .. W - i - 1 take column W - i (0 < i < T)
//   3          rows H - i .. H - 1       rows 0 .. H - i - 1 take row H - i (0 < i < T)
//   other      rows 0 .. i - 1           rows i .. H - 1 take row i - 1 (i > 0)
// The rest is level 0. A closing frame of the whole source (500 ms) follows.
#include "effects/Ueffecthelpers.h"

#include <cstring>

namespace {

constexpr unsigned ClosingFrameTime = 500;

enum class TLaserFrom { Left, Right, Top, Bottom };

TLaserFrom LaserFromOf(int direction)
{
    switch (direction) {
    case 1:
        return TLaserFrom::Left;
    case 0:
        return TLaserFrom::Right;
    case 3:
        return TLaserFrom::Bottom;
    default:
        return TLaserFrom::Top;
    }
}

void DrawStep(const TLevelBitmap &source, TLevelBitmap &frame, TLaserFrom from, int i)
{
    const int w = frame.Width();
    const int h = frame.Height();
    const auto width = static_cast<size_t>(w);
    frame.Fill(LevelOff);
    switch (from) {
    case TLaserFrom::Left:
        for (int y = 0; y < h && i > 0; ++y) {
            const uint8_t *in = source.ScanLine(y);
            uint8_t *out = frame.ScanLine(y);
            std::memcpy(out, in, static_cast<size_t>(i));
            std::memset(out + i, in[i - 1], static_cast<size_t>(w - i));
        }
        break;
    case TLaserFrom::Right:
        for (int y = 0; y < h && i > 0; ++y) {
            const uint8_t *in = source.ScanLine(y);
            uint8_t *out = frame.ScanLine(y);
            std::memcpy(out + (w - i), in + (w - i), static_cast<size_t>(i));
            if (i < w)
                std::memset(out, in[w - i], static_cast<size_t>(w - i));
        }
        break;
    case TLaserFrom::Top:
        for (int y = 0; y < h && i > 0; ++y)
            std::memcpy(frame.ScanLine(y), source.ScanLine(y < i ? y : i - 1), width);
        break;
    case TLaserFrom::Bottom:
        for (int y = 0; y < h && i > 0; ++y)
            std::memcpy(frame.ScanLine(y), source.ScanLine(y >= h - i ? y : h - i), width);
        break;
    }
}

} // namespace

void TEffectGenerator::GenerateLaser(eErrorCode &status)
{
    const TEffectCreationHelper &helper = *CreationHelper;
    if (const eErrorCode check = CheckOptions(helper, {"Direction"}); check != ecOK) {
        status = check;
        return;
    }
    const TLaserFrom from = LaserFromOf(OptionOr(helper, "Direction", 2));
    const int travel = from == TLaserFrom::Left || from == TLaserFrom::Right ? Width : Height;

    TLevelBitmap source;
    DrawSource(&source);
    TLevelBitmap frame;
    PrepareFrameBitmap(&frame);

    eErrorCode result = ecOK;
    for (int i = 0; i <= travel && result == ecOK; ++i) {
        if (i % 2 != 0 && i < travel / 2)
            continue;
        DrawStep(source, frame, from, i);
        result = AddFrame(&frame);
    }
    if (result == ecOK)
        result = AddFrame(&source, ClosingFrameTime);
    if (result != ecOK)
        status = result;
}
