// Colour converter and level palette.
#include <gtest/gtest.h>

#include "effects/Utcolorconverter.h"
#include "model/Uglobaldefs.h"

#include <QRandomGenerator>

#include <cmath>
#include <limits>
#include <vector>

namespace {

QImage Picture(int w, int h, QRgb fill)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

// The seeded generator makes each picture the same on every run; bounded(maxValue + 1) gives
// channels from 0 to maxValue inclusive.
QImage Noise(int w, int h, quint32 seed, int maxValue = 255)
{
    QRandomGenerator random(seed);
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(random.bounded(maxValue + 1), random.bounded(maxValue + 1),
                                      random.bounded(maxValue + 1)));
    return image;
}

// The conversion worked out the long way: one error row per picture row plus one, each
// pixel reading column c + 1, as the converter's rule describes it.
TLevelBitmap Reference(const QImage &picture, bool dithering, bool maxChannel)
{
    const int w = picture.width();
    const int h = picture.height();
    std::vector<int> y(static_cast<size_t>(w * h));
    int brightest = 0;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            const QRgb p = picture.pixel(c, r);
            // Integer luminance with weights summing to 1000; for example qRgb(255, 0, 0) gives
            // 299*255/1000 = 76.
            const int v = maxChannel ? std::max({qRed(p), qGreen(p), qBlue(p)})
                                     : (114 * qBlue(p) + 587 * qGreen(p) + 299 * qRed(p)) / 1000;
            y[static_cast<size_t>(r * w + c)] = v;
            brightest = std::max(brightest, v);
        }
    // A black picture would give step 0; 16 keeps the step positive, and every level still comes
    // out 0.
    if (brightest == 0)
        brightest = 16;
    TLevelBitmap out(w, h);
    if (!dithering) {
        for (int i = 0; i < w * h; ++i)
            out.Bits()[i] = static_cast<uint8_t>(y[static_cast<size_t>(i)] / (maxChannel ? 17 : 16));
        return out;
    }
    // Luminance spreads the brightest value over 15 steps and the brightest channel over 16; for
    // white luminance, 255/15 = 17, so level 15 lands exactly on 255.
    const float step = static_cast<float>(brightest * (maxChannel ? 1.0 / 16.0 : 1.0 / 15.0));
    // The grid is h+1 rows by w+2 columns: pixel (r,c) reads column c+1, so the down-left share of
    // column 0 lands in column 0, the right share of the last pixel lands in column w+1, and the
    // last row's downward shares go to row h, all without bounds checks.
    std::vector<float> e(static_cast<size_t>((h + 1) * (w + 2)), 0.0f);
    auto E = [&](int r, int c) -> float & { return e[static_cast<size_t>(r * (w + 2) + c)]; };
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            const float value = static_cast<float>(y[static_cast<size_t>(r * w + c)]) + E(r, c + 1);
            // Walks levels upward from 0 and keeps going while the truncated distance does not
            // grow; at n = 0 the distance equals best, so the result is never below 0, and ties
            // move to the higher level. For 8.5 at step 17 the distances are 8, 8, 25, giving
            // level 1.
            float best = std::fabs(std::trunc(value));
            int level = 15;
            for (int n = 0; n <= 15; ++n) {
                const float d = std::fabs(std::trunc(static_cast<float>(n) * step - value));
                if (d > best) {
                    level = n - 1;
                    break;
                }
                best = d;
            }
            const float err = value - static_cast<float>(level) * step;
            // Floyd–Steinberg shares of 7, 3, 5 and 1 sixteenths go right, down-left, down and
            // down-right; each is written as (err*k)*0.0625 so the float rounding is the same as
            // the converter's.
            E(r, c + 2) += (err * 7.0f) * 0.0625f;
            E(r + 1, c) += (err * 3.0f) * 0.0625f;
            E(r + 1, c + 1) += (err * 5.0f) * 0.0625f;
            E(r + 1, c + 2) += (err * 1.0f) * 0.0625f;
            out.SetPixel(c, r, static_cast<uint8_t>(level));
        }
    return out;
}

// The dithering as the converter did it one pixel after the other, with its level search
// that started near the value: the reference the converter's rows-at-once form must match
// bit for bit.
namespace serial {

int DitherLevel(float value, float step)
{
    // Written as !(value > -1e9) so NaN, for which every comparison is false, also returns 0.
    if (!(value > -1.0e9f))
        return 0;
    if (value > 1.0e9f)
        return 15;
    // The int cast truncates toward zero like std::trunc; the ±1e9 guards above keep n*step -
    // value inside int range.
    auto distance = [value, step](int n) { return std::abs(static_cast<int>(static_cast<float>(n) * step - value)); };
    int start = 0;
    // Starts the walk near the value: one below the quotient, clamped to 0, or 15 from a quotient
    // of 16 up, then steps down while that level still lies above the value. For 255 at step 17
    // the start is 14, distance 17; level 15 gives 0, so the result is 15.
    if (step > 0.0f && value > 0.0f) {
        const float quotient = value / step;
        start = quotient >= 16.0f ? 15 : std::max(static_cast<int>(quotient) - 1, 0);
        while (start > 0 && static_cast<float>(start) * step - value > 0.0f)
            --start;
    }
    int best = distance(start);
    for (int n = start + 1; n <= 15; ++n) {
        const int d = distance(n);
        if (d > best)
            return n - 1;
        best = d;
    }
    return 15;
}

TLevelBitmap Dither(const QImage &picture, bool maxChannel)
{
    const int w = picture.width();
    const int h = picture.height();
    // Converting to premultiplied ARGB32 gives every input format one pixel layout and makes fully
    // transparent pixels read as black.
    const QImage rgb = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    std::vector<uint8_t> brightness(static_cast<size_t>(w) * h);
    int brightest = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb p = reinterpret_cast<const QRgb *>(rgb.constScanLine(y))[x];
            const int v = maxChannel ? std::max({qRed(p), qGreen(p), qBlue(p)})
                                     : (114 * qBlue(p) + 587 * qGreen(p) + 299 * qRed(p)) / 1000;
            brightness[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(v);
            brightest = std::max(brightest, v);
        }
    if (brightest == 0)
        brightest = 16;
    const float step = static_cast<float>(brightest * (maxChannel ? 1.0 / 16.0 : 1.0 / 15.0));
    // Keeps only two rolling error rows of w+2 floats, where Reference keeps h+1 rows; the column
    // offsets are the same as there.
    const size_t errorRow = static_cast<size_t>(w) + 2;
    std::vector<float> error(2 * errorRow, 0.0f);
    float *current = error.data();
    float *next = error.data() + errorRow;
    TLevelBitmap out(w, h);
    for (int y = 0; y < h; ++y) {
        const uint8_t *in = brightness.data() + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            const float value = static_cast<float>(in[x]) + current[x + 1];
            const int level = DitherLevel(value, step);
            const float err = value - static_cast<float>(level) * step;
            current[x + 2] += (err * 7.0f) * 0.0625f;
            next[x] += (err * 3.0f) * 0.0625f;
            next[x + 1] += (err * 5.0f) * 0.0625f;
            next[x + 2] += (err * 1.0f) * 0.0625f;
            out.ScanLine(y)[x] = static_cast<uint8_t>(level);
        }
        // After the swap, next points at the row just consumed; it is zeroed so its old error
        // terms do not feed the row after.
        std::swap(current, next);
        std::fill(next, next + errorRow, 0.0f);
    }
    return out;
}

} // namespace serial

// Smooth gradients with a little noise, like a photograph.
QImage Photo(int w, int h, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int n = random.bounded(24);
            // Gradients in x, y and x+y with up to 23 of noise added, wrapped into 0..255 by %
            // 256.
            image.setPixel(x, y, qRgb((x * 255 / w + n) % 256, (y * 255 / h + n) % 256, ((x + y) * 255 / (w + h) + n) % 256));
        }
    return image;
}

int MaxLevel(const TLevelBitmap &b)
{
    int m = 0;
    for (size_t i = 0; i < b.ByteCount(); ++i)
        m = std::max<int>(m, b.Bits()[i]);
    return m;
}

} // namespace

TEST(LevelPalette, TheTwoHundredFiftySixEntries)
{
    TLevelPalette palette;
    // Every entry is first filled with 9s, so passing means BuildPalette wrote all 256 entries,
    // the zeroed tail from 17 to 255 included.
    palette.entries.fill(TPaletteEntry{9, 9, 9, 9});
    TColorConverter::BuildPalette(palette);
    EXPECT_EQ(palette.entries[0], (TPaletteEntry{0, 0, 0, 0}));
    for (int i = 1; i <= 15; ++i)
        EXPECT_EQ(palette.entries[static_cast<size_t>(i)], (TPaletteEntry{0, 0, static_cast<uint8_t>(17 * i), 0}));
    EXPECT_EQ(palette.entries[16], (TPaletteEntry{0, 255, 0, 0}));
    for (int i = 17; i < 256; ++i)
        EXPECT_EQ(palette.entries[static_cast<size_t>(i)], (TPaletteEntry{0, 0, 0, 0})) << i;
    EXPECT_EQ(palette.ColorTable(), LevelColorTable());

    // The level colours of the model are the palette's first 17 entries.
    for (int i = 0; i < LevelCount; ++i)
        EXPECT_EQ(LevelColors[static_cast<size_t>(i)], ColorOfLevel(i)) << i;
}

TEST(ColorConverter, SinglePixelLevels)
{
    struct Case
    {
        QRgb rgb;
        int plain;    // luminance, no dithering
        int maxPlain; // brightest channel, no dithering
    };
    // Worked values: green gives 587*255/1000 = 149, and 149/16 = 9; blue gives 29/16 = 1;
    // qRgb(17,0,0) has luminance 5, level 0, but brightest channel 17/17 = 1; grey 15 is 0 both
    // ways.
    const Case cases[] = {
        {qRgb(0, 0, 0), 0, 0},         {qRgb(255, 255, 255), 15, 15}, {qRgb(255, 0, 0), 4, 15},
        {qRgb(0, 255, 0), 9, 15},      {qRgb(0, 0, 255), 1, 15},      {qRgb(16, 16, 16), 1, 0},
        {qRgb(15, 15, 15), 0, 0},      {qRgb(17, 0, 0), 0, 1},        {qRgb(128, 128, 128), 8, 7},
    };
    TColorConverter converter;
    for (const Case &c : cases) {
        TLevelBitmap target;
        // The default-constructed target is resized to the picture's 3x2 by the conversion.
        ASSERT_TRUE(converter.Convert(Picture(3, 2, c.rgb), target, false));
        EXPECT_TRUE(target.SameLevels(TLevelBitmap(3, 2, static_cast<uint8_t>(c.plain)))) << std::hex << c.rgb;
        ASSERT_TRUE(converter.ConvertByMaxChannel(Picture(3, 2, c.rgb), target, false));
        EXPECT_TRUE(target.SameLevels(TLevelBitmap(3, 2, static_cast<uint8_t>(c.maxPlain)))) << std::hex << c.rgb;
    }
    // A white picture dithered: step 17, every pixel level 15.
    TLevelBitmap white;
    ASSERT_TRUE(converter.Convert(Picture(4, 4, qRgb(255, 255, 255)), white, true));
    EXPECT_TRUE(white.SameLevels(TLevelBitmap(4, 4, 15)));
}

TEST(ColorConverter, BlackPictureStaysBlack)
{
    TColorConverter converter;
    for (const bool dithering : {false, true})
        for (const bool maxChannel : {false, true}) {
            // The target starts 1x1 and filled with 9, so the check covers both the resize and the
            // overwrite.
            TLevelBitmap target(1, 1, 9);
            const QImage black = Picture(7, 5, qRgb(0, 0, 0));
            ASSERT_TRUE(maxChannel ? converter.ConvertByMaxChannel(black, target, dithering)
                                   : converter.Convert(black, target, dithering));
            EXPECT_TRUE(target.SameLevels(TLevelBitmap(7, 5, 0)));
        }
}

TEST(ColorConverter, DarkPictureKeepsDarkWithoutDithering)
{
    // Brightest luminance 64: plain levels stay at most 4, dithered ones reach 15.
    QImage dark = Noise(40, 30, 7, 64);
    // Setting one pixel to 64 fixes the brightest luminance at exactly 64 whatever the noise
    // gives: plain levels are at most 64/16 = 4, while the dithered step is 64/15 and 15 steps
    // reach 64.
    dark.setPixel(0, 0, qRgb(64, 64, 64));
    TColorConverter converter;
    TLevelBitmap plain, dithered;
    ASSERT_TRUE(converter.Convert(dark, plain, false));
    ASSERT_TRUE(converter.Convert(dark, dithered, true));
    EXPECT_LE(MaxLevel(plain), 4);
    EXPECT_EQ(MaxLevel(dithered), 15);
}

TEST(ColorConverter, DitheringFollowsTheErrorDiffusionRule)
{
    struct Case
    {
        int w, h;
        quint32 seed;
        int maxValue;
    };
    // Covers a single pixel, a two-row strip, a tall five-column strip, and a picture with
    // channels at most 30.
    const Case cases[] = {{1, 1, 1, 255}, {13, 7, 2, 255}, {64, 48, 3, 200}, {5, 40, 4, 30}, {33, 2, 5, 255}};
    TColorConverter converter;
    for (const Case &c : cases)
        for (const bool maxChannel : {false, true})
            for (const bool dithering : {false, true}) {
                const QImage picture = Noise(c.w, c.h, c.seed, c.maxValue);
                TLevelBitmap target;
                ASSERT_TRUE(maxChannel ? converter.ConvertByMaxChannel(picture, target, dithering)
                                       : converter.Convert(picture, target, dithering));
                EXPECT_TRUE(target.SameLevels(Reference(picture, dithering, maxChannel)))
                    << c.w << "x" << c.h << " max " << maxChannel << " dither " << dithering;
                EXPECT_LE(MaxLevel(target), 15);
            }
}

TEST(ColorConverter, DitherLevelSearch)
{
    struct Case
    {
        float value, step;
        int level;
    };
    // Worked through the upward walk: 25.6 at step 17 has distances 25, 8, 8, 25, so level 2; 25.0
    // has 25, 8, 9, so level 1; -20 has 20, 37, so level 0; 300 never turns back and ends at 15.
    const Case cases[] = {
        {8.5f, 17.0f, 1},  {8.0f, 17.0f, 0},   {0.0f, 17.0f, 0},    {255.0f, 17.0f, 15},
        {300.0f, 17.0f, 15}, {-20.0f, 17.0f, 0}, {25.6f, 17.0f, 2},  {25.0f, 17.0f, 1},
        {64.0f, 64.0f / 15.0f, 15}, {2.0e9f, 17.0f, 15},  {-2.0e9f, 17.0f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 17.0f, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TColorConverter::DitherLevel(c.value, c.step), c.level) << c.value << " / " << c.step;

    // The search gives what running it from level 0 gives, for any value and step.
    auto fromZero = [](float value, float step) {
        float best = std::fabs(std::trunc(value));
        for (int n = 0; n <= 15; ++n) {
            const float d = std::fabs(std::trunc(static_cast<float>(n) * step - value));
            if (d > best)
                return n - 1;
            best = d;
        }
        return 15;
    };
    // Step 1/15 is the darkest case, where the brightest luminance is 1; values run from -40 to
    // 320 in eighths. ASSERT stops at the first mismatch instead of printing thousands.
    for (const float step : {16.0f / 15.0f, 64.0f / 15.0f, 17.0f, 255.0f / 16.0f, 1.0f / 15.0f})
        for (float value = -40.0f; value < 320.0f; value += 0.125f) {
            ASSERT_EQ(TColorConverter::DitherLevel(value, step), fromZero(value, step)) << value << " / " << step;
            ASSERT_EQ(TColorConverter::DitherLevel(value, step), serial::DitherLevel(value, step)) << value << " / " << step;
        }
}

TEST(ColorConverter, BuffersFollowThePictureSize)
{
    TColorConverter converter;
    // A converter that has not converted anything reports width 0.
    EXPECT_EQ(converter.CachedWidth(), 0);
    const QImage a = Noise(20, 10, 11);
    const QImage b = Noise(20, 10, 12);
    const QImage c = Noise(9, 31, 13);
    TLevelBitmap t;
    ASSERT_TRUE(converter.Convert(a, t, true));
    // A second picture of the same size starts from zeroed error terms: the same result as a
    // fresh converter gives.
    ASSERT_TRUE(converter.Convert(b, t, true));
    TColorConverter fresh;
    TLevelBitmap expected;
    ASSERT_TRUE(fresh.Convert(b, expected, true));
    EXPECT_TRUE(t.SameLevels(expected));
    // Another size: the target takes it.
    ASSERT_TRUE(converter.Convert(c, t, true));
    EXPECT_EQ(t.Width(), 9);
    EXPECT_EQ(t.Height(), 31);
    EXPECT_EQ(converter.CachedWidth(), 9);
    EXPECT_EQ(converter.CachedHeight(), 31);

    // An empty picture fails, leaves an empty target and keeps the cached size.
    TLevelBitmap empty(3, 3, 5);
    // A null picture makes Convert return false and empties the target, but the cached 9x31 size
    // stays.
    EXPECT_FALSE(converter.Convert(QImage(), empty, true));
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(converter.CachedWidth(), 9);
}

TEST(ColorConverter, WorkBuffersFitEveryPictureWhateverCameBefore)
{
    // One converter takes the pictures of each case in turn, as the generator's converter
    // does over a session; every result is the one worked out the long way, whatever size
    // and kind of conversion came before. Most sequences keep the pixel count and change the
    // width, the way a photograph and the same photograph rotated do.
    struct Step
    {
        int width;
        int height;
        bool dithering;
        bool maxChannel = false;
    };
    struct Case
    {
        const char *what;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"portrait dithered, landscape plain, landscape dithered",
         {{480, 640, true}, {640, 480, false}, {640, 480, true}}},
        {"the same pixels wider after a plain one", {{30, 80, true}, {80, 30, false}, {80, 30, true}}},
        {"the same pixels narrower after a plain one", {{80, 30, true}, {30, 80, false}, {30, 80, true}}},
        {"plain first, then dithered", {{40, 60, false}, {60, 40, true}, {40, 60, true}}},
        {"dithered, then plain, then dithered again", {{60, 40, true}, {60, 40, false}, {60, 40, true}}},
        {"the same pixels in every shape",
         {{24, 1, true}, {1, 24, true}, {12, 2, false}, {2, 12, true}, {6, 4, true, true}, {4, 6, false},
          {24, 1, true}}},
        {"growing", {{8, 8, true}, {17, 8, false}, {16, 8, true}, {64, 16, true}, {333, 77, true}}},
        {"shrinking", {{333, 77, true}, {64, 16, false}, {64, 16, true}, {9, 31, true}, {1, 1, true}}},
    };
    // The seed is incremented before each picture, so every step gets a different picture that is
    // still the same on every run.
    quint32 seed = 500;
    for (const Case &c : cases) {
        // Each case gets a new converter, so only the steps inside a case share work buffers.
        TColorConverter converter;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step &s = c.steps[i];
            SCOPED_TRACE(testing::Message() << c.what << ", step " << i << ": " << s.width << " x " << s.height
                                            << (s.dithering ? " dithered" : " plain"));
            const QImage picture = Noise(s.width, s.height, ++seed);
            TLevelBitmap target;
            ASSERT_TRUE(s.maxChannel ? converter.ConvertByMaxChannel(picture, target, s.dithering)
                                     : converter.Convert(picture, target, s.dithering));
            EXPECT_TRUE(target.SameLevels(Reference(picture, s.dithering, s.maxChannel)));
            // The cached size follows the latest picture after plain and dithered conversions
            // alike.
            EXPECT_EQ(converter.CachedWidth(), s.width);
            EXPECT_EQ(converter.CachedHeight(), s.height);
        }
    }
}

TEST(ColorConverter, AnyPictureFormatGivesTheSameLevels)
{
    const QImage rgb = Noise(17, 9, 21);
    TColorConverter converter;
    TLevelBitmap expected;
    ASSERT_TRUE(converter.Convert(rgb, expected, true));
    // Each format holds the same opaque pixels, so every one must give the levels of the RGB32
    // original.
    for (const QImage::Format format :
         {QImage::Format_RGB888, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied,
          QImage::Format_RGBX8888}) {
        TLevelBitmap t;
        ASSERT_TRUE(converter.Convert(rgb.convertToFormat(format), t, true));
        EXPECT_TRUE(t.SameLevels(expected)) << format;
    }
    // Transparent pixels count as black.
    QImage alpha(2, 1, QImage::Format_ARGB32);
    alpha.setPixel(0, 0, qRgba(255, 255, 255, 0));
    alpha.setPixel(1, 0, qRgba(255, 255, 255, 255));
    TLevelBitmap t;
    ASSERT_TRUE(converter.Convert(alpha, t, false));
    // Fully transparent white reads as black, level 0, while opaque white without dithering is
    // 255/16 = 15.
    EXPECT_EQ(t.Pixel(0, 0), 0);
    EXPECT_EQ(t.Pixel(1, 0), 15);
}

TEST(ColorConverter, DitheringRowsAtOnceMatchesThePixelByPixelScan)
{
    QImage dark = Noise(96, 32, 31, 64);
    dark.setPixel(5, 5, qRgb(64, 64, 64));
    struct Case
    {
        const char *what;
        QImage picture;
    };
    const Case cases[] = {
        {"black", Picture(40, 20, qRgb(0, 0, 0))},
        {"white", Picture(24, 9, qRgb(255, 255, 255))},
        {"dark: brightest 64", dark},
        {"darkest: brightest 1, steps of a fifteenth", Noise(37, 19, 32, 1)},
        {"full range noise at 512 x 128", Noise(512, 128, 33)},
        {"photograph at 128 x 64", Photo(128, 64, 34)},
        {"photograph at 333 x 77", Photo(333, 77, 35)},
        // Large enough that one addition out of the scan's order shows in the levels.
        {"full range noise at 640 x 480", Noise(640, 480, 35)},
        {"one channel", Picture(20, 10, qRgb(200, 0, 0))},
        {"tiny: 1 x 1", Noise(1, 1, 36)},
        {"tiny: 1 x 9", Noise(1, 9, 37)},
        {"tiny: 9 x 1", Noise(9, 1, 38)},
        {"tiny: 3 x 2", Noise(3, 2, 39)},
        {"eight rows", Noise(7, 8, 40)},
        {"nine rows", Noise(8, 9, 41)},
        {"two columns, seventeen rows", Noise(2, 17, 42)},
    };
    // Records the process-wide instruction setting so the end of the test can check it was
    // restored.
    const bool wide = TColorConverter::WideInstructions();
    TColorConverter converter;
    for (const Case &c : cases)
        for (const bool maxChannel : {false, true})
            for (const bool wideInstructions : {true, false}) {
                SCOPED_TRACE(testing::Message() << c.what << (maxChannel ? ", brightest channel" : ", luminance")
                                                << (wideInstructions ? ", wide instructions" : ", plain instructions"));
                // UseWideInstructions is static and changes the path every converter takes; both
                // paths must equal the serial scan.
                TColorConverter::UseWideInstructions(wideInstructions);
                TLevelBitmap target;
                ASSERT_TRUE(maxChannel ? converter.ConvertByMaxChannel(c.picture, target, true)
                                       : converter.Convert(c.picture, target, true));
                const TLevelBitmap expected = serial::Dither(c.picture, maxChannel);
                ASSERT_EQ(target.Width(), expected.Width());
                ASSERT_EQ(target.Height(), expected.Height());
                // Counting the differing bytes, instead of calling SameLevels, shows in a failure
                // how many levels are off.
                int differing = 0;
                for (size_t i = 0; i < target.ByteCount(); ++i)
                    differing += target.Bits()[i] != expected.Bits()[i];
                EXPECT_EQ(differing, 0);
            }
    // After asking for wide instructions again, the state must equal the one read at the start, so
    // later tests run as before.
    TColorConverter::UseWideInstructions(true);
    EXPECT_EQ(TColorConverter::WideInstructions(), wide);
}
