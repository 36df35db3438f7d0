// The renderer drawing written files: placements and the display list, shapes and their
// styles, bitmaps, sprites, masks, texts, colour transforms and the fitting of the stage.
#include "swf/SwfTestSupport.h"
#include "swf/SwfWriter.h"

#include <gtest/gtest.h>

using namespace swftest;

namespace {
const QColor Red(255, 0, 0), Green(0, 255, 0), Blue(0, 0, 255), White(255, 255, 255), Black(0, 0, 0);
}

TEST(SwfRender, SquareMovesOneStagePixelPerFrame)
{
    // A 4-pixel red square at (2, 8), moved one pixel (20 twips) right on each frame.
    QList<QByteArray> tags{SquareShape(1, 0, 0, 80, Red), PlaceObject2(TPlace(1).Id(1).At(40, 160)),
                           ShowFrame()};
    for (int i = 1; i < 5; ++i) {
        tags << PlaceObject2(TPlace(1).At(40 + 20 * i, 160).Move()) << ShowFrame();
    }
    const auto movie = OpenMovie(File(tags));
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->Info().frameCount, 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const QImage image = Frame(*movie, i);
        EXPECT_EQ(At(image, 2 + i, 9), Red);
        EXPECT_EQ(At(image, 5 + i, 10), Red);
        EXPECT_EQ(At(image, 1 + i, 9), White);
        EXPECT_EQ(At(image, 6 + i, 9), White);
        EXPECT_EQ(movie->CurrentFrame(), i);
    }
    // A jump back plays from the start; frames past the last ShowFrame repeat it.
    EXPECT_EQ(At(Frame(*movie, 1), 3, 9), Red);
    EXPECT_EQ(At(Frame(*movie, 1), 2, 9), White);
    EXPECT_EQ(At(Frame(*movie, 9), 6, 9), Red);
    EXPECT_EQ(movie->Notices(), 0u);
}
