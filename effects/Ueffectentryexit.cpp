// The Entry/Exit effect: text 1 slides in from one edge of the display to its place in the
// 3 x 3 placement grid and rests there for half a second; the exit is the same frames played
// backwards. Other content slides in as the whole source over the fill colour.
#include "effects/Ueffecthelpers.h"

namespace {

enum eEntryDirection : uint8_t {
    edFromRight = 0,
    edFromLeft = 1,
    edFromTop = 2,
    edFromBottom = 3,
};

constexpr unsigned RestingFrameTime = 500;
constexpr uint8_t LastPlacement = 8;

// Resting offset of an extent `size` in a display side `side`, by grid column or row.
int RestingOffset(int cell, int side, int size)
{
    switch (cell) {
    case 0:
        return 0;
    case 1:
        return static_cast<int>((side - size) * 0.5);
    default:
        return side - size;
    }
}

// The moving frames of a text: text 1 over the still background in a rectangle that moves
// from the edge to the resting place.
eErrorCode MoveTextIn(TEffectGenerator &g, TFrameRun &run, TLevelBitmap &frame, int direction,
                      int tw, int th, int x0, int y0)
{
    TRect rect(0, 0, tw, th);
    if (direction == edFromRight || direction == edFromLeft) {
        rect.top = y0;
        rect.bottom = y0 + th;
    } else {
        rect.right = g.Width; // the text keeps its own alignment across the display
    }
    auto add = [&](int position) {
        if (direction == edFromRight || direction == edFromLeft) {
            rect.left = position;
            rect.right = position + tw;
        } else {
            rect.top = position;
            rect.bottom = position + th;
        }
        g.DrawBackground(&frame);
        g.DrawEffectTextInRect(&frame, rect);
        return run.Add(frame);
    };
    eErrorCode result = ecOK;
    switch (direction) {
    case edFromRight:
        for (int x = g.Width; x >= x0 && result == ecOK; --x)
            result = add(x);
        break;
    case edFromLeft:
        for (int x = -tw; x <= x0 && result == ecOK; ++x)
            result = add(x);
        break;
    case edFromTop:
        for (int y = -th; y <= y0 && result == ecOK; ++y)
            result = add(y);
        break;
    case edFromBottom:
        for (int y = g.Height; y >= y0 && result == ecOK; --y)
            result = add(y);
        break;
    default:
        break;
    }
    return result;
}

// The moving frames of other content: the whole source over the fill colour.
eErrorCode MoveSourceIn(TEffectGenerator &g, TFrameRun &run, TLevelBitmap &frame, int direction)
{
    TLevelBitmap source;
    g.DrawSource(&source);
    frame.SetBrushColor(g.CreationHelper->Image1.FillColor);
    const int w = g.Width;
    const int h = g.Height;
    auto add = [&](int x, int y) {
        frame.FillRect(frame.ClientRect());
        frame.Copy(x, y, w, h, source, 0, 0);
        return run.Add(frame);
    };
    eErrorCode result = ecOK;
    switch (direction) {
    case edFromRight:
        for (int x = w; x >= 0 && result == ecOK; --x)
            result = add(x, 0);
        break;
    case edFromLeft:
        for (int x = -w; x <= 0 && result == ecOK; ++x)
            result = add(x, 0);
        break;
    case edFromTop:
        for (int y = -h; y <= 0 && result == ecOK; ++y)
            result = add(0, y);
        break;
    case edFromBottom:
        for (int y = h; y >= 0 && result == ecOK; --y)
            result = add(0, y);
        break;
    default:
        break;
    }
    return result;
}

} // namespace

void TEffectGenerator::GenerateMoveInOut(eErrorCode &status)
{
    const TEffectCreationHelper &helper = *CreationHelper;
    if (const eErrorCode check = CheckOptions(helper, {"Direction", "Show"}); check != ecOK) {
        status = check;
        return;
    }
    const int direction = static_cast<uint8_t>(OptionOr(helper, "Direction", 0));
    const bool exit = OptionOr(helper, "Show", 0) != 0;
    const bool text = helper.ContentKind == ckText;
    const uint8_t placement = helper.Text1.Placement;
    if (text && placement > LastPlacement)
        return;

    TLevelBitmap frame;
    PrepareFrameBitmap(&frame);
    TFrameRun run(*this);
    eErrorCode result = ecOK;
    if (text) {
        int tw = 0;
        int th = 0;
        TextExtent(SourceBitmap, helper.Text1.Text, tw, th);
        const int x0 = RestingOffset(placement / 3, Width, tw);
        const int y0 = RestingOffset(placement % 3, Height, th);
        result = MoveTextIn(*this, run, frame, direction, tw, th, x0, y0);
    } else {
        result = MoveSourceIn(*this, run, frame, direction);
    }
    if (result == ecOK) {
        DrawSource(&frame);
        result = run.Add(frame, RestingFrameTime);
    }
    if (const eErrorCode finished = run.Finish(result, exit); finished != ecOK)
        status = finished;
}
