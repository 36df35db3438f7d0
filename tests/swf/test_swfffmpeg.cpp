// Files from FFmpeg's own "swf" muxer: a JPEG per frame (defined, freed and placed anew each
// frame) and Sorenson H.263 video in a video stream; frame i shows source frame i's colour.
// And screen video from libavcodec's encoder in a stream of our own, its frames chosen by the
// placements' ratios.
#include "swf/SwfTestSupport.h"
#include "swf/SwfWriter.h"

#include <gtest/gtest.h>

using namespace swftest;

TEST(SwfFfmpeg, EveryFrameHasItsSourceColour)
{
    const QList<QColor> colours{QColor(220, 30, 30), QColor(30, 200, 40), QColor(40, 50, 210),
                                QColor(230, 220, 40), QColor(40, 210, 220), QColor(200, 40, 200)};
    for (const char *codec : {"mjpeg", "flv1"}) {
        SCOPED_TRACE(codec);
        const QByteArray bytes = FfmpegSwf(QString::fromLatin1(codec), colours, 64, 32);
        ASSERT_FALSE(bytes.isEmpty());
        const auto movie = OpenMovie(bytes);
        ASSERT_TRUE(movie);
        EXPECT_EQ(movie->Info().frameCount, colours.size());
        EXPECT_EQ(movie->Info().stage, QRectF(0, 0, 64, 32));
        for (int i = 0; i < colours.size(); ++i) {
            SCOPED_TRACE(i);
            const QImage image = movie->RenderFrame(i, QSize(32, 16), Qt::black);
            const QColor c = At(image, 16, 8);
            EXPECT_TRUE(Near(c, colours[i], 12)) << qPrintable(c.name()) << " instead of " << qPrintable(colours[i].name());
            EXPECT_TRUE(Near(At(image, 0, 0), colours[i], 12));
        }
        // Going back decodes from the start.
        EXPECT_TRUE(Near(At(movie->RenderFrame(2, QSize(32, 16), Qt::black), 16, 8), colours[2], 12));
        EXPECT_EQ(movie->Notices(), 0u);
    }
}

TEST(SwfFfmpeg, PlacementRatioChoosesTheVideoFrame)
{
    const QList<QColor> colours{Qt::red, Qt::green, Qt::blue};
    QList<QImage> pictures;
    for (const QColor &c : colours) {
        QImage image(32, 16, QImage::Format_RGB32);
        image.fill(c);
        pictures.append(image);
    }
    const QList<QByteArray> packets = ScreenVideoPackets(pictures);
    ASSERT_EQ(packets.size(), 3);
    // Frame 0 shows video frame 2, frame 1 goes back to 0, frame 2 shows 1, frame 3 stays.
    const QList<QByteArray> tags{DefineVideoStream(7, 3, 32, 16, 3),
                                 VideoFrame(7, 0, packets[0]), VideoFrame(7, 1, packets[1]), VideoFrame(7, 2, packets[2]),
                                 PlaceObject2(TPlace(1).Id(7).Ratio(2)), ShowFrame(),
                                 PlaceObject2(TPlace(1).Ratio(0).Move()), ShowFrame(),
                                 PlaceObject2(TPlace(1).Ratio(1).Move()), ShowFrame(), ShowFrame()};
    const auto movie = OpenMovie(File(tags, TFileOptions().Size(32, 16)));
    ASSERT_TRUE(movie);
    const int expected[] = {2, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(At(movie->RenderFrame(i, QSize(32, 16), Qt::black), 10, 8), colours[expected[i]]);
    }
    EXPECT_EQ(movie->Notices(), 0u);
}
