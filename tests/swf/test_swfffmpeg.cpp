// Files from FFmpeg's own "swf" muxer: a JPEG per frame (defined, freed and placed anew each
// frame) and Sorenson H.263 video in a video stream; frame i shows source frame i's colour.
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
