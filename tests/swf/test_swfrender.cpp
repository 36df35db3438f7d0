// The renderer drawing written files: placements and the display list, shapes and their
// styles, bitmaps, sprites, masks, texts, colour transforms and the fitting of the stage.
#include "swf/SwfSamples.h"
#include "swf/SwfTestSupport.h"
#include "swf/SwfWriter.h"

#include <gtest/gtest.h>

using namespace swftest;

namespace {
const QColor Red(255, 0, 0), Green(0, 255, 0), Blue(0, 0, 255), White(255, 255, 255), Black(0, 0, 0);

struct TPoint
{
    int x, y;
    QColor colour;
    int tolerance = 8;
};

void ExpectPoints(const QImage &image, std::initializer_list<TPoint> points)
{
    for (const TPoint &p : points) {
        SCOPED_TRACE(testing::Message() << "at (" << p.x << ", " << p.y << ")");
        const QColor c = At(image, p.x, p.y);
        EXPECT_TRUE(Near(c, p.colour, p.tolerance)) << qPrintable(c.name()) << " instead of " << qPrintable(p.colour.name());
    }
}
} // namespace

TEST(SwfRender, SquareMovesOneStagePixelPerFrame)
{
    const auto movie = OpenMovie(MovingSquareMovie());
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->Info().frameCount, 5);
    EXPECT_DOUBLE_EQ(movie->Info().frameRate, 10.0);
    EXPECT_EQ(movie->Info().stage, QRectF(0, 0, 40, 20));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const QImage image = Frame(*movie, i);
        ExpectPoints(image, {{2 + i, 9, Red, 0}, {5 + i, 11, Red, 0}, {1 + i, 9, White, 0}, {6 + i, 9, White, 0}});
        EXPECT_EQ(movie->CurrentFrame(), i);
    }
    // A jump back plays from the start; frames past the last ShowFrame repeat it.
    ExpectPoints(Frame(*movie, 1), {{3, 9, Red, 0}, {2, 9, White, 0}});
    ExpectPoints(Frame(*movie, 9), {{6, 9, Red, 0}, {5, 9, White, 0}});
    EXPECT_EQ(movie->Notices(), 0u);
}

TEST(SwfRender, StageFittedCentredOverTheChosenColour)
{
    // The movie's own background is ignored: the caller's colour fills the picture.
    QList<QByteArray> tags{Background(Qt::yellow), SquareShape(1, 0, 0, 800, Red), PlaceObject2(TPlace(1).Id(1)), ShowFrame()};
    const auto movie = OpenMovie(File(tags));
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->Info().background, QColor(Qt::yellow));
    // 40x20 into 80x80: scale 2, rows 20-59; the square, taller than the stage, ends with it.
    const QImage tall = movie->RenderFrame(0, QSize(80, 80), Blue);
    EXPECT_EQ(tall.format(), QImage::Format_RGB32);
    ExpectPoints(tall, {{40, 10, Blue, 0}, {40, 70, Blue, 0}, {1, 21, Red, 0}, {38, 58, Red, 0}, {79, 59, Red, 0}});
    // 40x20 into 100x20: scale 1, columns 30-69.
    const QImage wide = movie->RenderFrame(0, QSize(100, 20), Green);
    ExpectPoints(wide, {{29, 10, Green, 0}, {30, 10, Red, 0}, {69, 10, Red, 0}, {70, 10, Green, 0}});
}

TEST(SwfRender, GradientsSpreadAndInterpolation)
{
    const auto movie = OpenMovie(GradientMovie());
    ASSERT_TRUE(movie);
    const QImage image = Frame(*movie, 0);
    ExpectPoints(image, {
                            {0, 5, QColor(252, 0, 3), 8},     // linear: red at the left
                            {39, 5, QColor(3, 0, 252), 8},    // blue at the right
                            {20, 5, QColor(125, 0, 130), 10}, // mixed in the middle
                            {20, 15, QColor(188, 188, 188), 12}, // linear light: lighter than 128 halfway
                            {38, 22, QColor(230, 0, 25), 30},  // reflected: back towards red
                            {38, 27, QColor(25, 0, 230), 30},  // repeated: towards blue again
                            {10, 35, White, 24},               // radial centre
                            {1, 35, QColor(25, 25, 25), 30},   // near its edge
                        });
    // The focal gradient is brightest towards its focus, right of its centre.
    EXPECT_GT(At(image, 37, 35).red(), At(image, 30, 35).red() + 40);
    EXPECT_GT(At(image, 30, 35).red(), At(image, 23, 35).red() + 40);
}

TEST(SwfRender, EveryBitmapTag)
{
    const auto movie = OpenMovie(BitmapMovie());
    ASSERT_TRUE(movie);
    const QImage image = Frame(*movie, 0);
    const QList<QColor> colours = BitmapColours();
    for (int k = 0; k < colours.size(); ++k) {
        SCOPED_TRACE(k);
        ExpectPoints(image, {{5 * k + 2, 2, colours[k], 12}, {5 * k + 4, 2, White, 0}});
    }
    // The checker repeats over its rectangle without smoothing; the clipped one is drawn once.
    ExpectPoints(image, {{0, 10, Red, 0}, {1, 10, Blue, 0}, {2, 10, Red, 0}, {19, 19, Red, 0}, {18, 19, Blue, 0},
                         {20, 10, Red, 0}, {21, 10, Blue, 0}, {30, 15, White, 0}});
    EXPECT_EQ(movie->Notices(), 0u);
}

TEST(SwfRender, LineCapsJoinsAndHairlines)
{
    const auto movie = OpenMovie(LineMovie());
    ASSERT_TRUE(movie);
    const QImage image = Frame(*movie, 0);
    ExpectPoints(image, {
                            {20, 6, Black, 0},  {20, 3, Black, 0}, {20, 1, White, 0},
                            {29, 6, White, 0},  // flat: ends at 28
                            {30, 18, Black, 0}, {31, 21, Black, 0}, // square: 4 more, corners too
                            {30, 30, Black, 0}, {31, 33, White, 40}, // round: 4 more, not the corners
                            {20, 38, Black, 0}, {20, 37, White, 0}, // hairline, one pixel
                            {35, 10, Green, 0}, {36, 10, Green, 0}, {37, 10, White, 0}, // a line of a fill style
                        });
}

TEST(SwfRender, FillsOnBothSidesCurvesAndStyleGroups)
{
    const auto movie = OpenMovie(StyleMovie());
    ASSERT_TRUE(movie);
    const QImage image = Frame(*movie, 0);
    ExpectPoints(image, {{1, 1, Red, 0}, {9, 9, Red, 0}, {10, 1, Blue, 0}, {19, 9, Blue, 0}, {20, 5, White, 0},
                         {1, 12, White, 0}, {26, 6, Green, 0}, {35, 13, Green, 0}, {36, 3, White, 0},
                         {37, 17, White, 0}, {31, 11, Black, 0}});
}

TEST(SwfRender, SpriteAnimatesInAStillTimelineUnderAMask)
{
    const auto movie = OpenMovie(SpriteClipMovie());
    ASSERT_TRUE(movie);
    const QColor sequence[] = {Red, Green, Blue, Red};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QImage image = Frame(*movie, i);
        ExpectPoints(image, {{2, 2, sequence[i], 0}, {9, 9, sequence[i], 0}, {10, 3, White, 0},
                             {25, 10, Black, 0}, {15, 10, White, 0}, {35, 10, White, 0}, {37, 17, QColor(255, 128, 0), 0}});
    }
    // Frame 2 reached again from the start shows the same.
    ExpectPoints(Frame(*movie, 2), {{5, 5, Blue, 0}});
}

TEST(SwfRender, GlyphsOfEveryFontKind)
{
    const auto movie = OpenMovie(TextMovie());
    ASSERT_TRUE(movie);
    const QImage image = Frame(*movie, 0);
    ExpectPoints(image, {{2, 5, Red, 0}, {6, 14, Red, 0}, {7, 10, White, 0}, {2, 4, White, 0}, {2, 15, White, 0},
                         {12, 10, Red, 0}, {16, 10, Red, 0}, {30, 5, Blue, 0}, {34, 14, Blue, 0}, {35, 10, White, 0},
                         {45, 5, Green, 0}, {49, 14, Green, 0}});
}

TEST(SwfRender, ColourTransformsComposedDownTheTree)
{
    const auto movie = OpenMovie(CxformMovie());
    ASSERT_TRUE(movie);
    const QImage image = Frame(*movie, 0);
    ExpectPoints(image, {{3, 3, QColor(0, 200, 0), 0},
                         {11, 3, QColor(127, 127, 127), 2},
                         {21, 3, QColor(128, 255, 0), 1},
                         {31, 3, Blue, 0},
                         {36, 3, QColor(0, 200, 0), 0}});
    EXPECT_EQ(movie->Notices(), 0u); // the filter, blend mode and caching of PlaceObject3 are ignored
}

TEST(SwfRender, RemovalFreeingAndRedefinition)
{
    const auto movie = OpenMovie(RemovalMovie());
    ASSERT_TRUE(movie);
    ExpectPoints(Frame(*movie, 0), {{1, 1, Red, 0}, {11, 1, Green, 0}, {21, 1, Blue, 0}, {31, 1, White, 0}});
    ExpectPoints(Frame(*movie, 1), {{1, 1, White, 0}, {11, 1, White, 0}, {21, 1, Blue, 0}});
    ExpectPoints(Frame(*movie, 2), {{21, 1, Blue, 0}, {31, 1, Black, 0}});
}

TEST(SwfRender, CompressedEqualsStored)
{
    for (const auto &[name, bytes] : AllSamples()) {
        if (!name.endsWith(QLatin1String("_cws")))
            continue;
        SCOPED_TRACE(qPrintable(name));
        const QByteArray stored = [&] {
            for (const auto &[n, b] : AllSamples())
                if (n + QStringLiteral("_cws") == name)
                    return b;
            return QByteArray();
        }();
        const auto a = OpenMovie(stored);
        const auto b = OpenMovie(bytes);
        ASSERT_TRUE(a && b);
        EXPECT_FALSE(a->Info().compressed);
        EXPECT_TRUE(b->Info().compressed);
        for (int i = 0; i < std::max(1, a->Info().frameCount); ++i)
            EXPECT_EQ(a->RenderFrame(i, QSize(64, 48), Qt::gray), b->RenderFrame(i, QSize(64, 48), Qt::gray)) << i;
        EXPECT_EQ(a->Notices(), b->Notices());
    }
}

TEST(SwfRender, DictionaryIdZeroAndRedefinition)
{
    // Id 0 is a character like any other; a new definition of an id replaces the old one for
    // later placements while placed objects keep what they showed.
    const QList<QByteArray> tags{SquareShape(0, 0, 0, 80, Red),   PlaceObject2(TPlace(1).Id(0)),
                                 SquareShape(0, 200, 0, 80, Blue), PlaceObject2(TPlace(2).Id(0)),
                                 ShowFrame()};
    const auto movie = OpenMovie(File(tags));
    ASSERT_TRUE(movie);
    ExpectPoints(Frame(*movie, 0), {{1, 1, Red, 0}, {11, 1, Blue, 0}, {6, 1, White, 0}});
}
