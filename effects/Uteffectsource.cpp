// The source of every effect: the still picture the user's inputs describe. For text content
// the text in its fitted font, placed and shadowed, over its background; for picture content
// a picture file placed on the display over a fill colour; for Flash and movie content the
// previews show a logo.
#include "effects/Uteffectgenerator.h"

#include "effects/Ugraphicsroutines.h"

#include <QFile>
#include <QImage>

#include <algorithm>

namespace {

// The fitting loop in LayoutText tries these sizes, seventy in all; a text that overflows even at
// 3 is given size 2 (s - 1 of the first size tried).
constexpr int SmallestFontSize = 3;
constexpr int LargestFontSize = 72;
// Fitted sizes kept; the oldest goes first.
constexpr size_t MaxFittedSizes = 32;

// Placement cells of a 3 x 3 grid: 0..2 left, 3..5 centre, 6..8 right; within each column
// top, middle, bottom. Values from 9 on are bottom left.
enum class TVertical { Top, Middle, Bottom };

// Row of a placement cell: placement % 3 picks it within a column, so 4 gives Middle and 7 gives
// Bottom; every value above 8 gives Bottom, which with the left of HorizontalFormatOf makes bottom
// left.
TVertical VerticalOf(uint8_t placement)
{
    if (placement > 8)
        return TVertical::Bottom;
    switch (placement % 3) {
    case 0:
        return TVertical::Top;
    case 1:
        return TVertical::Middle;
    default:
        return TVertical::Bottom;
    }
}

// Column of a placement cell: 3..5 centre, 6..8 right, and 0..2 as well as every value from 9 on
// left.
uint32_t HorizontalFormatOf(uint8_t placement)
{
    if (placement >= 3 && placement <= 5)
        return DT_CENTER;
    if (placement >= 6 && placement <= 8)
        return DT_RIGHT;
    return DT_LEFT;
}

// Resource of the preview logo of Flash and movie content.
QString LogoResource(eContentKind kind)
{
    // Flash content gets its own logo; any other kind gets the video logo.
    return kind == ckFlash ? QStringLiteral(":/images/ID_SWF_LOGO.bmp")
                           : QStringLiteral(":/images/ID_VIDEO_LOGO.bmp");
}

} // namespace

// Text without CR or LF comes back as it is. The order of the replacements matters: pairs first,
// so a CR LF is not turned into two line ends; then lone CRs; then every LF becomes CR LF.
// Example: "a\r\nb\rc\nd" becomes "a\nb\nc\nd", then "a\r\nb\r\nc\r\nd".
QString NormalizeLineEnds(const QString &text)
{
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')))
        return text;
    QString lf = text;
    lf.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    lf.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lf.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return lf;
}

// The negated test also catches NaN, so NaN, zero and negative products give 0. Example: factor
// 0.32, length 100 gives 32.0; a product above 2^24 is held at 2^24.
float ScaledLength(float factor, int length)
{
    const float extent = factor * static_cast<float>(length);
    if (!(extent > 0.0f))
        return 0.0f;
    return std::min(extent, static_cast<float>(MaxScaledExtent));
}

int ScaledExtent(float factor, int length)
{
    // ScaledLength never exceeds 2^24, so the truncating cast stays within int.
    return static_cast<int>(ScaledLength(factor, length));
}

// Two failures are told apart: LoadPictureFile fills `why` itself, a failed level conversion is
// recorded as TooLarge. PictureProblem is written only on failure, so a success keeps whatever was
// recorded before.
void TEffectGenerator::LoadSourcePicture(const QString &path, TLevelBitmap &target, bool dithering,
                                         bool &ok)
{
    QImage picture;
    ePictureError why = ePictureError::None;
    ok = LoadPictureFile(picture, path, &why);
    if (ok && !Converter.Convert(picture, target, dithering)) {
        ok = false;
        why = ePictureError::TooLarge; // the level copy could not be made
    }
    // A picture that cannot be had leaves an empty source, never the previous one.
    if (!ok) {
        target.SetSize(0, 0);
        PictureProblem = TPictureProblem{path, why};
    }
}

eErrorCode TEffectGenerator::PrepareGeneration()
{
    // Stamps and the picture problem are reset first, so both reflect this preparation only.
    TEffectCreationHelper &helper = *CreationHelper;
    TEffectTextOptions &text = helper.Text1;
    TextStamps.Clear();
    PictureProblem = TPictureProblem{};
    // Texts reach the generator with LF, CR LF or CR line ends; from here on every line
    // ends with CR LF.
    text.Text = NormalizeLineEnds(text.Text);
    helper.Text2.Text = NormalizeLineEnds(helper.Text2.Text);

    // The font must be set before LayoutText, which measures the text with SourceBitmap's font.
    TLevelFont &font = SourceBitmap.Font();
    font.name = text.FontName;
    font.color = text.TextColor;
    font.style = text.FontStyle;
    LayoutText(text, TextRect, TextFormat);

    eErrorCode result = ecOK;
    // This must run before SourceBitmap is filled below: the picture background kind loads its
    // picture into SourceBitmap and places it from there. A failed background load counts only for
    // text content.
    const bool backgroundLoaded = PrepareTextBackground();
    if (!backgroundLoaded && helper.ContentKind == ckText)
        result = ecFileError;

    // The shadow rectangle is the text rectangle moved one pixel by the shadow direction, so it
    // follows the layout just made.
    ShadowRect = TextRect;
    OffsetByShadow(ShadowRect);

    // SourceBitmap is filled with background colour 1; for image content the load below then fills
    // it with the picture, or leaves it 0 x 0 on failure.
    SourceBitmap.SetBrushColor(text.Background.Color1);
    SourceBitmap.SetPenColor(text.Background.Color1);
    SourceBitmap.FillRect(SourceBitmap.ClientRect());

    if (helper.ContentKind == ckImage) {
        bool loaded = false;
        LoadSourcePicture(helper.Image1.Path, SourceBitmap, false, loaded);
        if (!loaded)
            result = ecFileError;
    }
    return result;
}

// Size modes: 0 fits width and height, 1 width only, 2 height only, 3 takes options.FontSize, any
// other value keeps the font's size. A fit is looked up by mode, display size, character extra,
// text and the font with size and colour zeroed, so a colour change reuses it.
void TEffectGenerator::LayoutText(TEffectTextOptions &options, TRect &rect, uint32_t &format)
{
    TLevelFont &font = SourceBitmap.Font();
    const uint8_t mode = options.SizeMode;
    if (mode <= 2) {
        TLevelFont fontKey = font;
        fontKey.size = 0;
        fontKey.color = 0;
        const int extra = SourceBitmap.CharacterExtra();
        const auto fitted = std::find_if(FittedSizes.begin(), FittedSizes.end(), [&](const TFittedSize &f) {
            return f.mode == mode && f.width == Width && f.height == Height &&
                   f.characterExtra == extra && f.font == fontKey && f.text == options.Text;
        });
        if (fitted != FittedSizes.end()) {
            font.size = fitted->size;
        } else {
            // Each size is measured with DT_CALCRECT from the display rectangle; the first size
            // that overflows a checked side ends the search and the size below it is kept, 72 when
            // none overflows. Example: display height 16, mode 2, size 12 measures 17 high, so 11
            // is used.
            const bool checkHeight = mode == 0 || mode == 2;
            const bool checkWidth = mode == 0 || mode == 1;
            int size = LargestFontSize;
            for (int s = SmallestFontSize; s <= LargestFontSize; ++s) {
                font.size = s;
                TRect extent = DisplayRect;
                SourceBitmap.DrawText(options.Text, extent, DT_CALCRECT | DT_NOCLIP | DT_NOPREFIX);
                if ((checkHeight && extent.Height() > Height) || (checkWidth && extent.Width() > Width)) {
                    size = s - 1;
                    break;
                }
            }
            font.size = size;
            // At 32 kept fits the oldest entry is dropped before the new one is added.
            if (FittedSizes.size() >= MaxFittedSizes)
                FittedSizes.erase(FittedSizes.begin());
            FittedSizes.push_back(TFittedSize{options.Text, fontKey, extra, mode, Width, Height, size});
        }
    } else if (mode == 3) {
        font.size = options.FontSize;
    }

    // Lines are counted by CR LF pairs, which needs NormalizeLineEnds to have run: "a\r\nb" gives
    // 2 lines, so twice the text height of the fitted font.
    const int lines = 1 + static_cast<int>(options.Text.count(QLatin1String("\r\n")));
    const int textHeight = lines * SourceBitmap.TextHeight();

    // The rectangle always spans the display's width; horizontal alignment comes from the format,
    // vertical from the rectangle. Example for Middle: Height 16, text height 10 gives top 3,
    // bottom 13; a text taller than the display gets a negative top. The user's offset is applied
    // last.
    rect.left = 0;
    rect.right = Width;
    format = DT_NOCLIP | DT_NOPREFIX | HorizontalFormatOf(options.Placement);
    switch (VerticalOf(options.Placement)) {
    case TVertical::Top:
        rect.top = 0;
        rect.bottom = textHeight;
        break;
    case TVertical::Middle:
        rect.top = static_cast<int>((Height - textHeight) * 0.5);
        rect.bottom = rect.top + textHeight;
        break;
    case TVertical::Bottom:
        rect.top = Height - textHeight;
        rect.bottom = Height;
        break;
    }
    rect.Offset(options.Offset.x(), options.Offset.y());
}

bool TEffectGenerator::PrepareTextBackground()
{
    // Gradient and solid kinds are redrawn at display size and return true. The picture kind
    // clears both bitmaps, loads into SourceBitmap, fills with colour 1, places the picture and
    // returns whether it loaded. The bitmap kind copies Text1.Bitmap, or is black when it is
    // empty. Other kinds leave BackgroundBitmap as it was.
    const TEffectBackgroundOptions &background = CreationHelper->Text1.Background;
    // A given bitmap (kind 3) brings its own size; the drawn kinds cover the display again.
    if (background.Kind == bkGradient || background.Kind == bkSolid)
        BackgroundBitmap.SetSize(Width, Height);
    switch (background.Kind) {
    case bkGradient:
        // The last argument is true only for gradient direction 1.
        BackgroundBitmap.GradientFill(DisplayRect, background.Color1, background.Color2,
                                      background.GradientDirection == 1);
        return true;
    case bkSolid:
        BackgroundBitmap.SetBrushColor(background.Color1);
        BackgroundBitmap.SetPenColor(background.Color1);
        BackgroundBitmap.FillRect(TRect(0, 0, Width, Height));
        return true;
    case bkPicture: {
        PrepareBlackBitmap(&BackgroundBitmap);
        PrepareBlackBitmap(&SourceBitmap);
        bool loaded = false;
        LoadSourcePicture(background.Image.Path, SourceBitmap, false, loaded);
        BackgroundBitmap.SetBrushColor(background.Color1);
        BackgroundBitmap.SetPenColor(background.Color1);
        BackgroundBitmap.FillRect(BackgroundBitmap.ClientRect());
        PlacePicture(&BackgroundBitmap, background.Image.DisplayMode);
        return loaded;
    }
    case bkBitmap:
        if (CreationHelper->Text1.Bitmap.IsEmpty())
            PrepareBlackBitmap(&BackgroundBitmap);
        else
            BackgroundBitmap.Assign(CreationHelper->Text1.Bitmap);
        return true;
    default:
        return true;
    }
}

void TEffectGenerator::OffsetByShadow(TRect &rect) const
{
    // Offsets (x, y): 0 gives (1, 1), 2 gives (1, -1), 3 gives (-1, -1), any other value (-1, 1).
    switch (CreationHelper->Text1.ShadowDirection) {
    case 0:
        rect.Offset(1, 1);
        break;
    case 2:
        rect.Offset(1, -1);
        break;
    case 3:
        rect.Offset(-1, -1);
        break;
    default: // 1 and every other value
        rect.Offset(-1, 1);
        break;
    }
}

void TEffectGenerator::DrawBackground(TLevelBitmap *bitmap)
{
    if (bitmap == nullptr)
        return;
    const TEffectCreationHelper &helper = *CreationHelper;
    switch (helper.ContentKind) {
    case ckText:
        // The fill shows only where the copy of the text background does not reach.
        if (bitmap->Width() > std::min(Width, BackgroundBitmap.Width()) ||
            bitmap->Height() > std::min(Height, BackgroundBitmap.Height())) {
            bitmap->SetBrushColor(helper.Image1.FillColor);
            bitmap->FillRect(bitmap->ClientRect());
        }
        bitmap->Copy(0, 0, Width, Height, BackgroundBitmap, 0, 0);
        break;
    case ckImage:
        bitmap->SetBrushColor(helper.Image1.FillColor);
        bitmap->FillRect(TRect(0, 0, Width, Height));
        PlacePicture(bitmap, helper.Image1.DisplayMode);
        break;
    default:
        break;
    }
}

void TEffectGenerator::DrawTextWithShadow(TLevelBitmap *bitmap, const TRect &textRect,
                                          const TRect &shadowRect, int32_t textColor,
                                          int32_t shadowColor)
{
    if (bitmap == nullptr)
        return;
    // An empty text draws nothing and leaves FontInfo as it was. FontInfo takes the bitmap's font
    // with the text's quality, and drawing goes through TextStamps, the stamps of this
    // preparation.
    const TEffectTextOptions &options = CreationHelper->Text1;
    const TShadowedText text{options.Text, TextFormat, textRect,          shadowRect,
                             textColor,    shadowColor, options.Shadow, options.FontQuality};
    if (text.text.isEmpty())
        return;
    FontInfo = bitmap->Font();
    FontInfo.quality = text.quality;
    text.Draw(*bitmap, &TextStamps);
}

TShadowedText TEffectGenerator::EffectText() const
{
    // Returns the same values DrawEffectText uses, without touching FontInfo or TextStamps.
    const TEffectTextOptions &options = CreationHelper->Text1;
    return TShadowedText{options.Text,      TextFormat,          TextRect,       ShadowRect,
                         options.TextColor, options.ShadowColor, options.Shadow, options.FontQuality};
}

void TEffectGenerator::DrawEffectText(TLevelBitmap *bitmap)
{
    const TEffectTextOptions &options = CreationHelper->Text1;
    DrawTextWithShadow(bitmap, TextRect, ShadowRect, options.TextColor, options.ShadowColor);
}

void TEffectGenerator::DrawEffectText(TLevelBitmap *bitmap, int32_t textColor, int32_t shadowColor)
{
    DrawTextWithShadow(bitmap, TextRect, ShadowRect, textColor, shadowColor);
}

void TEffectGenerator::DrawEffectTextInRect(TLevelBitmap *bitmap, const TRect &rect)
{
    // The shadow is placed by the same rule as ShadowRect, relative to the given rectangle.
    TRect shadow = rect;
    OffsetByShadow(shadow);
    const TEffectTextOptions &options = CreationHelper->Text1;
    DrawTextWithShadow(bitmap, rect, shadow, options.TextColor, options.ShadowColor);
}

void TEffectGenerator::PlacePicture(TLevelBitmap *bitmap, uint8_t mode)
{
    if (bitmap == nullptr || SourceBitmap.IsEmpty())
        return;
    const TLevelBitmap &picture = SourceBitmap;
    const int pw = picture.Width();
    const int ph = picture.Height();
    const int tw = bitmap->Width();
    const int th = bitmap->Height();
    // A picture of exactly the display's size (not the target's) is copied 1:1 instead of
    // resampled in modes 0..2.
    if (mode <= idmStretch && pw == Width && ph == Height)
        mode = idmCentre;
    switch (mode) {
    case idmFitHeight: {
        // Fit height: the width is scaled by th / ph and the picture is centred across. Example:
        // 100 x 50 into 96 x 16 gives factor 0.32, width 32, x = (96 - 32) / 2 = 32.
        const float f = static_cast<float>(th) / static_cast<float>(ph);
        const float extent = ScaledLength(f, pw);
        const int w = static_cast<int>(extent);
        const int x = static_cast<int>((static_cast<float>(tw) - extent) * 0.5f);
        bitmap->Stretch(TRect(x, 0, x + w, th), picture, picture.ClientRect(), TStretchMode::Halftone);
        break;
    }
    case idmFitWidth: {
        const float f = static_cast<float>(tw) / static_cast<float>(pw);
        const float extent = ScaledLength(f, ph);
        const int h = static_cast<int>(extent);
        const int y = static_cast<int>((static_cast<float>(th) - extent) * 0.5f);
        bitmap->Stretch(TRect(0, y, tw, y + h), picture, picture.ClientRect(), TStretchMode::Halftone);
        break;
    }
    case idmStretch:
        bitmap->Stretch(TRect(0, 0, tw, th), picture, picture.ClientRect(), TStretchMode::Halftone);
        break;
    case idmTile:
        // Tiles start at the origin and step by the picture's size; the last row and column may
        // run past the edge.
        for (int x = 0; x < tw; x += pw)
            for (int y = 0; y < th; y += ph)
                bitmap->Copy(x, y, pw, ph, picture, 0, 0);
        break;
    case idmCentre:
        // A picture larger than the target gets negative offsets, so its middle shows.
        bitmap->Copy((tw - pw) / 2, (th - ph) / 2, pw, ph, picture, 0, 0);
        break;
    default:
        break;
    }
}

void TEffectGenerator::DrawSourcePreview(TLevelBitmap *bitmap, const int *)
{
    if (bitmap == nullptr)
        return;
    // The preparation's result is ignored here; the preview always reflects the current inputs.
    // Flash and movie previews put the logo into SourceBitmap, replacing the source picture (empty
    // when the logo cannot be had), fit it by height and draw text 1 on top.
    PrepareGeneration();
    PrepareFrameBitmap(bitmap);
    const eContentKind kind = CreationHelper->ContentKind;
    if (kind == ckText || kind == ckImage) {
        DrawSource(bitmap);
    } else if (kind == ckFlash || kind == ckMovie) {
        bitmap->Fill(LevelOff);
        QImage logo(LogoResource(kind));
        if (logo.isNull() || !SourceBitmap.AssignImage(logo))
            SourceBitmap.SetSize(0, 0);
        PlacePicture(bitmap, idmFitHeight);
        DrawEffectText(bitmap);
    }
    // The mask is ANDed over the preview; CrossMask48 wins when both cross flags are set.
    if (Cross48 || Cross96) {
        const TLevelBitmap &mask = Cross48 ? CrossMask48 : CrossMask96;
        bitmap->Copy(0, 0, mask.Width(), mask.Height(), mask, 0, 0, TCopyMode::And);
    }
}

void TEffectGenerator::DrawSource(TLevelBitmap *bitmap)
{
    // No preparation is run here: the last PrepareGeneration's state is used. The background is
    // drawn before the text so the text stays on top.
    if (bitmap == nullptr)
        return;
    PrepareFrameBitmap(bitmap);
    DrawBackground(bitmap);
    DrawEffectText(bitmap);
}
