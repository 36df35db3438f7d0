// The Passing effect: text 1, or a picture with text 1 on it, passes across the display one
// pixel per frame, from one edge until it has left by the opposite edge.
#include "effects/Ueffecthelpers.h"

#include <algorithm>

namespace {

// Values match the "Direction" option; the switches in MoveText and MovePicture name the first
// three and send every other value to the bottom-to-top branch.
enum eMoveDirection : uint8_t {
    mdRightToLeft = 0,
    mdLeftToRight = 1,
    mdTopToBottom = 2,
    mdBottomToTop = 3,
};

// Only the text moves, over the still background.
eErrorCode MoveText(TEffectGenerator &g, int direction)
{
    const int width = g.Width;
    const int height = g.Height;
    TLevelBitmap frame;
    g.PrepareFrameBitmap(&frame);
    int tw = 0;
    int th = 0;
    // The extent is measured in the source bitmap's font: tw is the widest line and th the height
    // of all lines together.
    TextExtent(g.SourceBitmap, g.CreationHelper->Text1.Text, tw, th);

    // The rectangle starts as TextRect. Horizontal moves change only left and right, and vertical
    // moves only top and bottom, so the other axis keeps TextRect's placement.
    TRect r = g.TextRect;
    auto add = [&]() {
        // The background is redrawn for every frame, so the text leaves no trail from its earlier
        // position.
        g.DrawBackground(&frame);
        g.DrawEffectTextInRect(&frame, r);
        return g.AddFrame(&frame);
    };
    auto horizontal = [&](int i) {
        r.left = i;
        r.right = i + tw;
        return add();
    };
    auto vertical = [&](int i) {
        r.top = i;
        r.bottom = i + th;
        return add();
    };

    eErrorCode result = ecOK;
    switch (direction) {
    case mdRightToLeft:
        // For width 64 and tw 20, i runs from 64 down to -20, which gives 85 frames: the text
        // starts just past the right edge and ends just past the left one.
        for (int i = width; i >= -tw && result == ecOK; --i)
            result = horizontal(i);
        break;
    case mdLeftToRight:
        for (int i = -tw; i <= width && result == ecOK; ++i)
            result = horizontal(i);
        break;
    case mdTopToBottom:
        for (int i = -th; i <= height && result == ecOK; ++i)
            result = vertical(i);
        break;
    default:
        for (int i = height; i >= -th && result == ecOK; --i)
            result = vertical(i);
        break;
    }
    return result;
}

// The picture, with text 1 on it, moves as one strip over the still fill colour.
eErrorCode MovePicture(TEffectGenerator &g, int direction)
{
    const int width = g.Width;
    const int height = g.Height;
    const TEffectCreationHelper &helper = *g.CreationHelper;
    const int32_t fill = helper.Image1.FillColor;
    int tw = 0;
    int th = 0;
    // With no text, tw and th stay 0 and the strip sizes below fall back to the display's size.
    if (!helper.Text1.Text.isEmpty())
        TextExtent(g.SourceBitmap, helper.Text1.Text, tw, th);

    // The strip P: everything that moves.
    TLevelBitmap strip;
    const uint8_t mode = helper.Image1.DisplayMode;
    switch (mode) {
    case idmFitHeight:
    case idmFitWidth: {
        TLevelBitmap picture;
        bool loaded = false;
        g.LoadSourcePicture(helper.Image1.Path, picture, true, loaded);
        // The strip is at least the display's size, and larger where the text is wider or higher.
        g.PrepareBitmap(&strip, std::max(width, tw), std::max(height, th));
        strip.SetBrushColor(fill);
        strip.FillRect(strip.ClientRect());
        if (loaded && !picture.IsEmpty()) {
            // For a display 16 high and a picture 64 high, fit-height scales by 0.25. The scaled
            // picture is then centred in the strip.
            const float scale = mode == idmFitHeight
                                    ? static_cast<float>(height) / static_cast<float>(picture.Height())
                                    : static_cast<float>(width) / static_cast<float>(picture.Width());
            const int sw = ScaledExtent(scale, picture.Width());
            const int sh = ScaledExtent(scale, picture.Height());
            const int x = (strip.Width() - sw) / 2;
            const int y = (strip.Height() - sh) / 2;
            strip.Stretch(TRect(x, y, x + sw, y + sh), picture, picture.ClientRect(),
                          TStretchMode::Halftone);
        }
        break;
    }
    case idmStretch:
    case idmTile:
        g.PrepareBlackBitmap(&strip);
        strip.SetFont(g.SourceBitmap.Font());
        g.PlacePicture(&strip, mode);
        break;
    case idmCentre: {
        // The source picture was converted by luminance when the source was prepared.
        const TLevelBitmap &picture = g.SourceBitmap;
        // A horizontal move needs the strip only as high as the display. Its width covers the
        // picture or the text, whichever is wider.
        if (direction == mdRightToLeft || direction == mdLeftToRight)
            g.PrepareBitmap(&strip, std::max(picture.Width(), tw), height);
        else
            g.PrepareBitmap(&strip, std::max(width, tw), picture.Height());
        strip.SetBrushColor(fill);
        strip.FillRect(strip.ClientRect());
        strip.Copy((strip.Width() - picture.Width()) / 2, (strip.Height() - picture.Height()) / 2,
                   picture.Width(), picture.Height(), picture, 0, 0);
        break;
    }
    default:
        break;
    }
    // The text goes onto the strip, so it moves together with the picture.
    if (!helper.Text1.Text.isEmpty())
        g.DrawEffectText(&strip);

    TLevelBitmap frame;
    g.PrepareFrameBitmap(&frame);
    frame.SetBrushColor(fill);
    const int pw = strip.Width();
    const int ph = strip.Height();
    auto add = [&](int x, int y) {
        // Filling before each copy clears whatever the strip covered in the previous frame.
        frame.FillRect(frame.ClientRect());
        frame.Copy(x, y, pw, ph, strip, 0, 0);
        return g.AddFrame(&frame);
    };

    eErrorCode result = ecOK;
    switch (direction) {
    case mdRightToLeft:
        for (int x = width; x >= -pw && result == ecOK; --x)
            result = add(x, 0);
        break;
    case mdLeftToRight:
        for (int x = -pw; x <= width && result == ecOK; ++x)
            result = add(x, 0);
        break;
    case mdTopToBottom:
        for (int y = -ph; y <= height && result == ecOK; ++y)
            result = add((width - pw) / 2, y);
        break;
    default:
        for (int y = height; y >= -ph && result == ecOK; --y)
            result = add((width - pw) / 2, y);
        break;
    }
    return result;
}

} // namespace

void TEffectGenerator::GenerateMove(eErrorCode &status)
{
    int32_t option = 0;
    if (!ReadOption(*CreationHelper, "Direction", option)) {
        status = ecNoEffectOptions;
        return;
    }
    // Only the low 8 bits count. Option 257 becomes 1 (left to right), and -1 becomes 255, which
    // returns without frames and leaves status as it was.
    const int direction = static_cast<uint8_t>(option);
    if (direction > mdBottomToTop)
        return;
    eErrorCode result = ecOK;
    // Content that is neither text nor image adds no frames.
    if (CreationHelper->ContentKind == ckText)
        result = MoveText(*this, direction);
    else if (CreationHelper->ContentKind == ckImage)
        result = MovePicture(*this, direction);
    // Status is only written on an error, so the caller's value stands when every frame was added.
    if (result != ecOK)
        status = result;
}
