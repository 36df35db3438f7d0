// The Passing effect: text 1, or a picture with text 1 on it, passes across the display one
// pixel per frame, from one edge until it has left by the opposite edge.
#include "effects/Uteffectgenerator.h"

#include "effects/Ugraphicsroutines.h"

#include <QImage>
#include <QStringList>

#include <algorithm>

namespace {

enum eMoveDirection : uint8_t {
    mdRightToLeft = 0,
    mdLeftToRight = 1,
    mdTopToBottom = 2,
    mdBottomToTop = 3,
};

// Width of the widest line and height of all lines of a text in the bitmap's font.
void TextExtent(const TLevelBitmap &bitmap, const QString &text, int &width, int &height)
{
    const QStringList lines = text.split(QLatin1String("\r\n"));
    width = 0;
    for (const QString &line : lines)
        width = std::max(width, bitmap.TextWidth(line));
    height = bitmap.TextHeight() * static_cast<int>(lines.size());
}

} // namespace

void TEffectGenerator::GenerateMove(eErrorCode &status)
{
    const auto it = CreationHelper->Options.find("Direction");
    if (it == CreationHelper->Options.end()) {
        status = ecNoEffectOptions;
        return;
    }
    const int direction = static_cast<uint8_t>(it->second);
    if (direction > mdBottomToTop)
        return;
    eErrorCode result = ecOK;
    if (CreationHelper->ContentKind == ckText)
        result = MoveText(direction);
    else if (CreationHelper->ContentKind == ckImage)
        result = MovePicture(direction);
    if (result != ecOK)
        status = result;
}

// Only the text moves, over the still background.
eErrorCode TEffectGenerator::MoveText(int direction)
{
    TLevelBitmap frame;
    PrepareFrameBitmap(&frame);
    int tw = 0;
    int th = 0;
    TextExtent(SourceBitmap, CreationHelper->Text1.Text, tw, th);

    TRect r = TextRect;
    auto add = [&]() {
        DrawBackground(&frame);
        DrawEffectTextInRect(&frame, r);
        return AddFrame(&frame);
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
        for (int i = Width; i >= -tw && result == ecOK; --i)
            result = horizontal(i);
        break;
    case mdLeftToRight:
        for (int i = -tw; i <= Width && result == ecOK; ++i)
            result = horizontal(i);
        break;
    case mdTopToBottom:
        for (int i = -th; i <= Height && result == ecOK; ++i)
            result = vertical(i);
        break;
    default:
        for (int i = Height; i >= -th && result == ecOK; --i)
            result = vertical(i);
        break;
    }
    return result;
}

// The picture, with text 1 on it, moves as one strip over the still fill colour.
eErrorCode TEffectGenerator::MovePicture(int direction)
{
    const TEffectCreationHelper &helper = *CreationHelper;
    const int32_t fill = helper.Image1.FillColor;
    int tw = 0;
    int th = 0;
    if (!helper.Text1.Text.isEmpty())
        TextExtent(SourceBitmap, helper.Text1.Text, tw, th);

    // The strip P: everything that moves.
    TLevelBitmap strip;
    const uint8_t mode = helper.Image1.DisplayMode;
    switch (mode) {
    case idmFitHeight:
    case idmFitWidth: {
        TLevelBitmap picture;
        bool loaded = false;
        LoadSourcePicture(helper.Image1.Path, picture, true, loaded);
        PrepareBitmap(&strip, std::max(Width, tw), std::max(Height, th));
        strip.SetBrushColor(fill);
        strip.FillRect(strip.ClientRect());
        if (loaded && !picture.IsEmpty()) {
            const float scale = mode == idmFitHeight
                                    ? static_cast<float>(Height) / static_cast<float>(picture.Height())
                                    : static_cast<float>(Width) / static_cast<float>(picture.Width());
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
        PrepareBlackBitmap(&strip);
        strip.SetFont(SourceBitmap.Font());
        PlacePicture(&strip, mode);
        break;
    case idmCentre: {
        // The source picture was converted by luminance when the source was prepared.
        const TLevelBitmap &picture = SourceBitmap;
        if (direction == mdRightToLeft || direction == mdLeftToRight)
            PrepareBitmap(&strip, std::max(picture.Width(), tw), Height);
        else
            PrepareBitmap(&strip, std::max(Width, tw), picture.Height());
        strip.SetBrushColor(fill);
        strip.FillRect(strip.ClientRect());
        strip.Copy((strip.Width() - picture.Width()) / 2, (strip.Height() - picture.Height()) / 2,
                   picture.Width(), picture.Height(), picture, 0, 0);
        break;
    }
    default:
        break;
    }
    if (!helper.Text1.Text.isEmpty())
        DrawEffectText(&strip);

    TLevelBitmap frame;
    PrepareFrameBitmap(&frame);
    frame.SetBrushColor(fill);
    const int pw = strip.Width();
    const int ph = strip.Height();
    auto add = [&](int x, int y) {
        frame.FillRect(frame.ClientRect());
        frame.Copy(x, y, pw, ph, strip, 0, 0);
        return AddFrame(&frame);
    };

    eErrorCode result = ecOK;
    switch (direction) {
    case mdRightToLeft:
        for (int x = Width; x >= -pw && result == ecOK; --x)
            result = add(x, 0);
        break;
    case mdLeftToRight:
        for (int x = -pw; x <= Width && result == ecOK; ++x)
            result = add(x, 0);
        break;
    case mdTopToBottom:
        for (int y = -ph; y <= Height && result == ecOK; ++y)
            result = add((Width - pw) / 2, y);
        break;
    default:
        for (int y = Height; y >= -ph && result == ecOK; --y)
            result = add((Width - pw) / 2, y);
        break;
    }
    return result;
}
