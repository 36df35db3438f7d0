// Damaged and hostile files: what fits is drawn, and every limit reached or content skipped
// is noted once; nothing crashes or runs away.
#include "swf/SwfSamples.h"
#include "swf/SwfTestSupport.h"
#include "swf/SwfWriter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace swftest;

namespace {
const QColor Red(255, 0, 0), White(255, 255, 255);
// Twips per pixel.
constexpr int Px = 20;

QByteArray Body(const QByteArray &file)
{
    // The first 8 bytes are the signature, version and length. The last 2 are the End tag. The
    // rectangle, rate and count stay in the result.
    return file.mid(8, file.size() - 8 - 2); // without the header and the End tag
}
} // namespace

TEST(SwfHostile, DamagedTailEndsAfterTheLastWholeFrame)
{
    const QByteArray whole = MovingSquareMovie();
    // Cut inside the placement of frame 3: frames 0-2 play, later frames repeat frame 2.
    const qsizetype place = PlaceObject2(TPlace(1).At(5 * Px, 8 * Px).Move()).size();
    // The cut drops, from the end: End (2 bytes), frame 4's ShowFrame (2) and placement (`place`),
    // frame 3's ShowFrame (2), and the last 3 bytes of frame 3's placement. The header still
    // declares 5 frames.
    const QByteArray cut = whole.left(whole.size() - 2 - 2 - place - 2 - 3);
    const auto movie = OpenMovie(cut);
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->Info().frameCount, 5);
    EXPECT_EQ(At(Frame(*movie, 2), 4, 9), Red);
    EXPECT_EQ(At(Frame(*movie, 4), 4, 9), Red);
    EXPECT_EQ(At(Frame(*movie, 4), 5, 9), Red);
    EXPECT_EQ(At(Frame(*movie, 4), 8, 9), White);
    // The cut raises only the damaged notice, nothing else.
    EXPECT_EQ(movie->Notices(), static_cast<TSwfNotices>(snDamaged));

    // A compressed file cut short, and one whose stream turns to garbage, read up to there.
    QByteArray compressed = AllSamples()[17].second; // moving_square_cws
    ASSERT_EQ(AllSamples()[17].first, QStringLiteral("moving_square_cws"));
    // The first input ends the deflated stream 20 bytes early. The second continues that cut
    // stream with 40 bytes of garbage.
    for (const QByteArray &bytes : {compressed.left(compressed.size() - 20), compressed.left(compressed.size() - 20) + QByteArray(40, 'x')}) {
        const auto damaged = OpenMovie(bytes);
        ASSERT_TRUE(damaged);
        EXPECT_EQ(At(Frame(*damaged, 0), 2, 9), Red);
        EXPECT_TRUE(damaged->Notices() & snDamaged);
    }
}

TEST(SwfHostile, ZipBombStopsAtTheCap)
{
    // A frame with a square, then a tag claiming 200 MiB of zeros behind it.
    const QByteArray frame = Body(File({SquareShape(1, 0, 0, 3 * Px, Red), PlaceObject2(TPlace(1).Id(1)), ShowFrame()}));
    // qint64(200) << 20 is 209,715,200 bytes, which is 200 MiB.
    const qint64 huge = qint64(200) << 20;
    TBitWriter tag;
    // The tag header is code 87 with length 0x3F, the long form, so the 32-bit length after it
    // declares the whole 200 MiB.
    tag.U16(87 << 6 | 0x3F);
    tag.U32(static_cast<uint32_t>(huge));
    QByteArray body = frame;
    body.append(tag.Data());
    // The zeros deflate to little, so the bomb stays under 1 MiB while its declared and inflated
    // sizes exceed 200 MiB.
    const QByteArray bomb = ZeroBomb(body, huge);
    EXPECT_LT(bomb.size(), 1 << 20);
    const auto movie = OpenMovie(bomb);
    ASSERT_TRUE(movie);
    EXPECT_EQ(At(Frame(*movie, 0), 1, 1), Red);
    // The frame before the huge tag is still drawn; the cap is only noted.
    EXPECT_TRUE(movie->Notices() & snDataLimit);
}

TEST(SwfHostile, SpritePlacingItself)
{
    const auto movie = OpenMovie(SelfNestingMovie());
    ASSERT_TRUE(movie);
    // Both frames still show the square while the self-placement is cut off by the nesting limit.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(At(Frame(*movie, i), 1, 1), Red);
    EXPECT_EQ(movie->Notices(), static_cast<TSwfNotices>(snNestingLimit));
}

TEST(SwfHostile, HugeBitmapRefusedBeforeDecoding)
{
    const auto movie = OpenMovie(HugeBitmapMovie());
    ASSERT_TRUE(movie);
    // The square still draws; refusing the bitmap raises only the bitmap notice.
    EXPECT_EQ(At(Frame(*movie, 0), 1, 1), Red);
    EXPECT_EQ(movie->Notices(), static_cast<TSwfNotices>(snBitmapLimit));
}

TEST(SwfHostile, UnsupportedContentNotedOnce)
{
    const auto movie = OpenMovie(UnsupportedMovie());
    ASSERT_TRUE(movie);
    EXPECT_EQ(At(Frame(*movie, 0), 1, 1), Red);
    // Each kind of unsupported content sets its own bit once. The notices are compared as one
    // combined mask.
    EXPECT_EQ(movie->Notices(), static_cast<TSwfNotices>(snScripts | snButtons | snMorphShapes | snEditableText | snOtherContent));
}

TEST(SwfHostile, EachLimitWithANotice)
{
    // Five copies of character 1 sit at depths 1–5, 4 px apart. Copy i covers pixels 4i to 4i+2,
    // since the square is 60 twips (3 px).
    QList<QByteArray> five;
    for (int i = 0; i < 5; ++i)
        five << PlaceObject2(TPlace(1 + i).Id(1).At(i * 4 * Px, 0));
    const QByteArray square = SquareShape(1, 0, 0, 3 * Px, Red);
    struct TCase
    {
        const char *name;
        QByteArray file;
        std::function<void(TSwfLimits &)> limit;
        eSwfNotice notice;
        QPoint drawn, notDrawn;
    };
    // With at most 3 entries, the third copy (x 8–10) is drawn and the fourth (x 12–14) is not.
    // The two 10 px boxes lie at x 0–10 and 20–30, and only the first fits 8 records. Scaling the
    // 60-twip square 30000 times gives 1,800,000, past the 100000 limit. Four tags stop the
    // timeline before anything is drawn. The 500-byte tag lies beyond the 200-byte body limit.
    const TCase cases[] = {
        {"display-list entries", File(QList<QByteArray>{square} + five + QList<QByteArray>{ShowFrame()}),
         [](TSwfLimits &l) { l.maxDisplayEntries = 3; }, snDisplayListLimit, {9, 1}, {13, 1}},
        {"records per shape",
         File({TShape(3, {SolidFill(Red, 3)}).Style(0, 1, 0).Box(0, 0, 200, 200).Box(400, 0, 600, 200).Define(1),
               PlaceObject2(TPlace(1).Id(1)), ShowFrame()}),
         [](TSwfLimits &l) { l.maxShapeRecords = 8; }, snShapeRecordLimit, {5, 5}, {25, 5}},
        {"transformed bounds",
         File({square, PlaceObject2(TPlace(1).Id(1)), PlaceObject2(TPlace(2).Id(1).Matrix(TMatrix::Scale(30000, 30000))),
               ShowFrame()}),
         [](TSwfLimits &l) { l.maxDeviceCoordinate = 100000; }, snBoundsLimit, {1, 1}, {10, 10}},
        {"work per frame", File(QList<QByteArray>{square} + five + QList<QByteArray>{ShowFrame()}),
         [](TSwfLimits &l) { l.maxWorkPerFrame = 40; }, snWorkLimit, {1, 1}, {17, 1}},
        {"tags of a timeline", File(QList<QByteArray>{square} + five + QList<QByteArray>{ShowFrame()}),
         [](TSwfLimits &l) { l.maxTags = 4; }, snDataLimit, {0, 19}, {1, 1}},
        {"body bytes", File({square, PlaceObject2(TPlace(1).Id(1)), ShowFrame(), Tag(87, QByteArray(500, '\0')), ShowFrame()}),
         [](TSwfLimits &l) { l.maxBodyBytes = 200; }, snDataLimit, {1, 1}, {10, 10}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TSwfLimits limits;
        c.limit(limits);
        const auto movie = OpenMovie(c.file, limits);
        ASSERT_TRUE(movie);
        const QImage image = Frame(*movie, 0);
        // The tags case draws nothing, so its "drawn" point (0, 19) is expected to be white.
        EXPECT_EQ(At(image, c.drawn.x(), c.drawn.y()), c.drawn == QPoint(0, 19) ? White : Red);
        EXPECT_EQ(At(image, c.notDrawn.x(), c.notDrawn.y()), White);
        EXPECT_EQ(movie->Notices(), static_cast<TSwfNotices>(c.notice));
    }
}

TEST(SwfHostile, OpeningFilesAndRefusals)
{
    eSwfStatus status = eSwfStatus::Ok;
    EXPECT_FALSE(TSwfMovie::Open(QStringLiteral("/nonexistent/x.swf"), status));
    EXPECT_EQ(status, eSwfStatus::FileError);

    QByteArray lzma = MovingSquareMovie();
    // Changing only the signature to 'Z' is enough to get the Lzma status and no movie.
    lzma[0] = 'Z';
    EXPECT_FALSE(TSwfMovie::FromBytes(lzma, status));
    EXPECT_EQ(status, eSwfStatus::Lzma);
    // The string is longer than 22 bytes, so it is refused for its signature and not for its size.
    EXPECT_FALSE(TSwfMovie::FromBytes(QByteArray("GIF89a and some more bytes to pass 22"), status));
    EXPECT_EQ(status, eSwfStatus::NotFlash);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.swf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The compressed sample is written out so that the path-based Open is exercised on it.
    file.write(AllSamples()[17].second);
    file.close();
    const auto movie = TSwfMovie::Open(path, status);
    ASSERT_TRUE(movie);
    EXPECT_EQ(status, eSwfStatus::Ok);
    EXPECT_EQ(movie->Info().frameCount, 5);
    EXPECT_EQ(At(Frame(*movie, 3), 5, 9), Red);
}

TEST(SwfHostile, OddPictureSizesAndStages)
{
    const auto movie = OpenMovie(SpriteClipMovie());
    ASSERT_TRUE(movie);
    // A picture size of 0 × 0 gives a null image rather than a failure.
    EXPECT_TRUE(movie->RenderFrame(0, QSize(0, 0), Qt::black).isNull());
    EXPECT_EQ(movie->RenderFrame(1, QSize(1, 1), Qt::black).size(), QSize(1, 1));
    EXPECT_EQ(movie->RenderFrame(2, QSize(4000, 1), Qt::black).size(), QSize(4000, 1));
    // A stage of no size draws the background only.
    const auto empty = OpenMovie(File({SquareShape(1, 0, 0, 80, Red), PlaceObject2(TPlace(1).Id(1)), ShowFrame()},
                                      TFileOptions().Size(0, 0)));
    ASSERT_TRUE(empty);
    // The square at 0–80 twips does not show on a 0 × 0 stage. Only the given background colour
    // fills the picture.
    EXPECT_EQ(At(empty->RenderFrame(0, QSize(8, 8), Qt::blue), 1, 1), QColor(Qt::blue));
}
