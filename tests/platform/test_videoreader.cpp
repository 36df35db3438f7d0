// The video reader over the AVI fixtures: length, duration, the picture of every index
// (gaps, B-pictures, a cut file), the errors, the limits, the interrupt and the rewind.
#include "platform/Uvideoreader.h"
#include "platform/Uclock.h"

#include "common/MovieFixtures.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <atomic>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <numeric>
#include <sched.h>
#include <vector>

using namespace vx5test;

namespace {

const QSize Target(48, 32);

// A clock that moves `step` ms every time it is read: with a step above a budget, everything
// the reader times runs over its budget, however fast the machine.
class TJumpingClock final : public TClock
{
public:
    explicit TJumpingClock(qint64 step) : m_step(step) {}
    qint64 now() const override { return m_now.fetch_add(m_step) + m_step; }
    void sleep(int) override {}

private:
    const qint64 m_step;
    mutable std::atomic<qint64> m_now{0};
};

// The time a busy machine charges a reading thread on top of its work, in bursts: while the
// reader works on the indices from `first` up to `last`, every reading of the clock is `step` ms
// later than the one before; elsewhere the clock stands still. The reader reads its clock when
// it starts on an index and when that index's picture is decoded, so each of those pictures is
// charged `step`, whatever the decoding really took.
class TChargingClock final : public TClock
{
public:
    TChargingClock(qint64 first, qint64 last, qint64 step) : m_first(first), m_last(last), m_step(step) {}
    // The reader whose index decides the charge (made after the clock, which its limits name).
    void Watch(const TVideoReader *reader) { m_reader = reader; }
    qint64 now() const override
    {
        const qint64 index = m_reader ? m_reader->NextIndex() : -1;
        if (index >= m_first && index <= m_last)
            m_now += m_step;
        return m_now;
    }
    void sleep(int) override {}

private:
    const qint64 m_first;
    const qint64 m_last;
    const qint64 m_step;
    const TVideoReader *m_reader = nullptr;
    mutable qint64 m_now = 0;
};

TMovieShape MovieOf(eMovieCodec codec, int frames)
{
    TMovieShape s;
    s.codec = codec;
    s.frames = frames;
    return s;
}

std::vector<int> Numbers(int count)
{
    std::vector<int> v(static_cast<size_t>(count));
    std::iota(v.begin(), v.end(), 0);
    return v;
}

struct TReaderCase
{
    const char *name;
    std::function<QByteArray()> bytes;
    eVideoError error = eVideoError::None;
    qint64 length = 0;
    qint64 durationMs = 0;
    // The number shown by each picture given, in order (-1: black); picture k has index k.
    std::vector<int> numbers;
    qint64 unreadable = 0;
    QSize source = QSize(96, 64);
    TVideoLimits limits = {};
    QString fileName = QStringLiteral("movie.avi");
};

// A video that opens: its length, duration and the numbers its pictures show.
TReaderCase Reads(const char *name, std::function<QByteArray()> bytes, qint64 length, qint64 durationMs,
                  std::vector<int> numbers)
{
    TReaderCase c;
    c.name = name;
    c.bytes = std::move(bytes);
    c.length = length;
    c.durationMs = durationMs;
    c.numbers = std::move(numbers);
    return c;
}

// A file that does not open.
TReaderCase Fails(const char *name, std::function<QByteArray()> bytes, eVideoError error)
{
    TReaderCase c;
    c.name = name;
    c.bytes = std::move(bytes);
    c.error = error;
    return c;
}

template <typename F>
TReaderCase With(TReaderCase c, F change)
{
    change(c);
    return c;
}

struct TReadResult
{
    std::vector<int> numbers;
    std::vector<qint64> indices;
    std::vector<bool> repeated;
};

TReadResult ReadAll(TVideoReader &reader)
{
    TReadResult r;
    TVideoPicture picture;
    while (reader.Next(picture)) {
        EXPECT_EQ(picture.image.size(), reader.TargetSize()) << "index " << picture.index;
        EXPECT_EQ(picture.image.format(), QImage::Format_RGB32);
        r.numbers.push_back(MoviePictureNumber(picture.image));
        r.indices.push_back(picture.index);
        r.repeated.push_back(picture.repeated);
        if (!picture.repeated) {
            // Full-range and limited-range sources both end as full-range RGB.
            const QRgb band = MovieBandColor(picture.image);
            EXPECT_LE(std::abs(qGray(band) - 32), 6) << "index " << picture.index << " band " << qGray(band);
        }
    }
    return r;
}

class VideoReaderTest : public testing::Test
{
protected:
    QTemporaryDir folder;

    static void SetUpTestSuite() { QuietVideoLog(); }

    QString Put(const QString &name, const QByteArray &bytes)
    {
        const QString path = folder.filePath(name);
        EXPECT_TRUE(WriteBytes(path, bytes));
        return path;
    }
};

} // namespace

TEST_F(VideoReaderTest, FixturesReadAsTheirFramesFromFileAndMemory)
{
    ASSERT_TRUE(folder.isValid());
    const QString other = Put(QStringLiteral("other.avi"), MovieBytes(MovieOf(eMovieCodec::Mjpeg, 3)));

    TMovieShape gaps = MovieOf(eMovieCodec::Mjpeg, 0);
    gaps.numbers = {2, 3, 6, 7, 9};
    TMovieShape twoVideos = MovieOf(eMovieCodec::Mjpeg, 4);
    twoVideos.audioFirst = true;
    twoVideos.secondVideo = true;
    TMovieShape audioOnly = MovieOf(eMovieCodec::Mjpeg, 5);
    audioOnly.audioFirst = true;
    audioOnly.noVideo = true;
    TMovieShape resized = MovieOf(eMovieCodec::Mjpeg, 6);
    resized.resizeAt = 3;
    TMovieShape ntsc = MovieOf(eMovieCodec::Mjpeg, 30);
    ntsc.rateNum = 30000;
    ntsc.rateDen = 1001;
    TMovieShape tenSeconds = MovieOf(eMovieCodec::Mjpeg, 250);
    tenSeconds.width = 32;
    tenSeconds.height = 16;
    const std::vector<int> gapNumbers = {-1, -1, 2, 3, 3, 3, 6, 7, 7, 9};

    const std::vector<TReaderCase> cases = {
        Reads("mjpeg", [] { return MovieBytes(MovieOf(eMovieCodec::Mjpeg, 10)); }, 10, 400, Numbers(10)),
        Reads("raw bgr24", [] { return MovieBytes(MovieOf(eMovieCodec::RawBgr24, 6)); }, 6, 240, Numbers(6)),
        Reads("raw pal8", [] { return MovieBytes(MovieOf(eMovieCodec::RawPal8, 6)); }, 6, 240, Numbers(6)),
        Reads("mpeg-4", [] { return MovieBytes(MovieOf(eMovieCodec::Mpeg4, 14)); }, 14, 560, Numbers(14)),
        Reads("mpeg-4 with b-frames", [] { return MovieBytes(MovieOf(eMovieCodec::Mpeg4BFrames, 14)); }, 14, 560,
              Numbers(14)),
        Reads("gaps as empty chunks", [&] { return MovieBytes(gaps); }, 10, 400, gapNumbers),
        Reads("zero frames", [] { return MovieBytes(MovieOf(eMovieCodec::Mjpeg, 0)); }, 0, 0, {}),
        Reads("frame counts left at zero", [] { return ZeroFrameCounts(MovieBytes(MovieOf(eMovieCodec::Mjpeg, 12))); },
              12, 480, Numbers(12)),
        Reads("size left open in the headers: probed",
              [] { return ZeroPictureSize(MovieBytes(MovieOf(eMovieCodec::Mpeg4, 6))); }, 6, 240, Numbers(6)),
        With(Reads("size left open, no time to probe: opens without it",
                   [] { return ZeroPictureSize(MovieBytes(MovieOf(eMovieCodec::Mpeg4, 6))); }, 6, 240, Numbers(6)),
             [](TReaderCase &c) {
                 c.limits.probeBudgetMs = 0;
                 c.source = QSize(0, 0);
             }),
        With(Reads("size left open, the clock runs past the probe's budget: opens without it",
                   [] { return ZeroPictureSize(MovieBytes(MovieOf(eMovieCodec::Mpeg4, 6))); }, 6, 240, Numbers(6)),
             [](TReaderCase &c) {
                 static TJumpingClock clock(1000);
                 c.limits.clock = &clock;
                 c.limits.pictureBudgetMs = std::numeric_limits<int>::max();
                 c.source = QSize(0, 0);
             }),
        Reads("first video after audio", [&] { return MovieBytes(twoVideos); }, 4, 160, Numbers(4)),
        Reads("picture size changes", [&] { return MovieBytes(resized); }, 6, 240, Numbers(6)),
        Reads("30000/1001 frames per second", [&] { return MovieBytes(ntsc); }, 30, 1001, Numbers(30)),
        With(Reads("250 frames at 25 per second", [&] { return MovieBytes(tenSeconds); }, 250, 10000, Numbers(250)),
             [](TReaderCase &c) { c.source = QSize(32, 16); }),
        With(Reads("cut in two", [] { return CutMovie(MovieBytes(MovieOf(eMovieCodec::Mjpeg, 40)), 10); }, 40, 1600,
                   Numbers(10)),
             [](TReaderCase &c) { c.unreadable = 30; }),
        With(Reads("frame limit", [] { return MovieBytes(MovieOf(eMovieCodec::Mjpeg, 10)); }, 10, 400, Numbers(4)),
             [](TReaderCase &c) { c.limits.maxFrames = 4; }),
        With(Reads("name with Polish letters", [] { return MovieBytes(MovieOf(eMovieCodec::Mjpeg, 3)); }, 3, 120,
                   Numbers(3)),
             [](TReaderCase &c) { c.fileName = QStringLiteral("żółć Źdźbło ąę.avi"); }),
        Fails("audio only", [&] { return MovieBytes(audioOnly); }, eVideoError::NoVideo),
        Fails("unknown fourcc", [] { return PatchFourCC(MovieBytes(MovieOf(eMovieCodec::Mjpeg, 3)), "MJPG", "XQZW"); },
              eVideoError::NoDecoder),
        With(Fails("pictures over the pixel limit", [] { return MovieBytes(MovieOf(eMovieCodec::Mjpeg, 3)); },
                   eVideoError::TooLarge),
             [](TReaderCase &c) { c.limits.maxPixels = 96 * 64 - 1; }),
        Fails("random bytes", [] { return RandomBytes(20000, 7); }, eVideoError::Open),
        Fails("empty file", [] { return QByteArray(); }, eVideoError::Open),
        Fails("cut inside the header", [] { return MovieBytes(MovieOf(eMovieCodec::Mjpeg, 3)).left(300); },
              eVideoError::Open),
        Fails("playlist named avi",
              [&] { return QByteArray("ffconcat version 1.0\nfile '") + other.toUtf8() + "'\n"; },
              eVideoError::Open),
        Fails("m3u named avi", [&] { return QByteArray("#EXTM3U\n#EXTINF:1,\nfile:") + other.toUtf8() + "\n"; },
              eVideoError::Open),
    };

    for (const TReaderCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = c.bytes();
        const QString path = Put(c.fileName, bytes);
        for (const bool memory : {false, true}) {
            SCOPED_TRACE(memory ? "memory" : "file");
            TVideoReader reader(c.limits);
            const eVideoError error = memory ? reader.OpenMemory(bytes) : reader.Open(path);
            ASSERT_EQ(int(error), int(c.error));
            EXPECT_EQ(reader.IsOpen(), c.error == eVideoError::None);
            if (c.error != eVideoError::None) {
                EXPECT_EQ(reader.Length(), 0);
                TVideoPicture none;
                EXPECT_FALSE(reader.Next(none));
                continue;
            }
            EXPECT_EQ(reader.Length(), c.length);
            EXPECT_EQ(reader.DurationMs(), c.durationMs);
            EXPECT_EQ(reader.SourceSize(), c.source);
            EXPECT_EQ(reader.LimitReached(), c.length > c.limits.maxFrames);
            reader.SetTargetSize(Target);
            const TReadResult r = ReadAll(reader);
            EXPECT_EQ(r.numbers, c.numbers);
            std::vector<qint64> indices(c.numbers.size());
            std::iota(indices.begin(), indices.end(), 0);
            EXPECT_EQ(r.indices, indices);
            for (size_t k = 0; k < r.repeated.size() && k < c.numbers.size(); ++k)
                EXPECT_EQ(r.repeated[k], c.numbers[k] != int(k)) << "index " << k;
            EXPECT_EQ(reader.Unreadable(), c.unreadable);
        }
    }
}

TEST_F(VideoReaderTest, RawPicturesKeepTheirExactColours)
{
    for (const eMovieCodec codec : {eMovieCodec::RawBgr24, eMovieCodec::RawPal8}) {
        SCOPED_TRACE(int(codec));
        TVideoReader reader;
        ASSERT_EQ(int(reader.OpenMemory(MovieBytes(MovieOf(codec, 2)))), int(eVideoError::None));
        TVideoPicture picture;
        ASSERT_TRUE(reader.Next(picture)); // number 0: code 1, only the first cell lit
        const QImage &image = picture.image;
        EXPECT_EQ(image.pixel(8, 12), qRgb(255, 255, 0));
        EXPECT_EQ(image.pixel(24, 12), qRgb(0, 0, 0));
        EXPECT_EQ(image.pixel(48, 56), qRgb(32, 32, 32));
        EXPECT_EQ(image, MoviePicture(0, 96, 64));
    }
}

TEST_F(VideoReaderTest, TargetSizeMayChangeBetweenPicturesAndRepeatsFollowIt)
{
    TMovieShape gaps = MovieOf(eMovieCodec::Mjpeg, 0);
    gaps.numbers = {0, 3};
    TVideoReader reader;
    ASSERT_EQ(int(reader.OpenMemory(MovieBytes(gaps))), int(eVideoError::None));
    const std::vector<QSize> sizes = {QSize(200, 100), QSize(12, 8), QSize(7, 300), QSize(96, 64)};
    std::vector<int> numbers;
    TVideoPicture picture;
    for (const QSize &size : sizes) {
        reader.SetTargetSize(size);
        ASSERT_TRUE(reader.Next(picture));
        EXPECT_EQ(picture.image.size(), size);
        if (size.width() >= 12)
            numbers.push_back(MoviePictureNumber(picture.image));
    }
    EXPECT_EQ(numbers, (std::vector<int>{0, 0, 3}));
    EXPECT_FALSE(reader.Next(picture));
}

TEST_F(VideoReaderTest, DeferredPicturesScaleToTheReadersPixels)
{
    // Each fixture read twice: scaled by the reader, and handed out decoded and scaled by a
    // scaler afterwards (out of order, two scalers, images written in place): the same
    // pictures bit for bit, the same indices, repeats and unreadable indices.
    TMovieShape gaps = MovieOf(eMovieCodec::Mjpeg, 0);
    gaps.numbers = {2, 3, 6, 9};
    TMovieShape resized = MovieOf(eMovieCodec::Mjpeg, 6);
    resized.resizeAt = 3;
    struct Case
    {
        const char *what;
        QByteArray bytes;
        QSize target;
    };
    const Case cases[] = {
        {"mjpeg, full range", MovieBytes(MovieOf(eMovieCodec::Mjpeg, 6)), Target},
        {"raw bgr24", MovieBytes(MovieOf(eMovieCodec::RawBgr24, 4)), QSize(512, 128)},
        {"raw pal8", MovieBytes(MovieOf(eMovieCodec::RawPal8, 4)), QSize(17, 5)},
        {"mpeg-4 with b-frames, limited range", MovieBytes(MovieOf(eMovieCodec::Mpeg4BFrames, 9)), QSize(128, 64)},
        {"gaps: black first, then repeats", MovieBytes(gaps), Target},
        {"picture size changes", MovieBytes(resized), Target},
        {"cut in two", CutMovie(MovieBytes(MovieOf(eMovieCodec::Mjpeg, 8)), 5), Target},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TVideoReader scaling;
        TVideoReader deferring;
        ASSERT_EQ(int(scaling.OpenMemory(c.bytes)), int(eVideoError::None));
        ASSERT_EQ(int(deferring.OpenMemory(c.bytes)), int(eVideoError::None));
        scaling.SetTargetSize(c.target);
        deferring.SetTargetSize(c.target);
        deferring.SetDeferredScaling(true);
        std::vector<TVideoPicture> expected, deferred;
        for (TVideoPicture picture; scaling.Next(picture);)
            expected.push_back(picture);
        for (TVideoPicture picture; deferring.Next(picture);) {
            EXPECT_TRUE(picture.image.isNull()) << "index " << picture.index;
            deferred.push_back(picture);
        }
        EXPECT_EQ(deferring.Unreadable(), scaling.Unreadable());
        ASSERT_EQ(deferred.size(), expected.size());
        TVideoScaler scalers[2];
        QImage images[2];
        for (size_t k = deferred.size(); k-- > 0;) {
            SCOPED_TRACE(k);
            EXPECT_EQ(deferred[k].index, expected[k].index);
            EXPECT_EQ(deferred[k].repeated, expected[k].repeated);
            QImage &image = images[k % 2];
            const uchar *before = image.constBits();
            ASSERT_TRUE(scalers[k % 2].Scale(deferred[k].frame, c.target, image));
            if (before) {
                EXPECT_EQ(image.constBits(), before) << "written in place";
            }
            EXPECT_EQ(image, expected[k].image);
        }
    }
}

namespace {

enum class eReadMode {
    Scaling,         // the reader scales (the preview)
    DeferredDropped, // deferred, each picture scaled and dropped at once (the extraction's workers)
    DeferredKept,    // deferred, every picture kept until the end, then scaled
};

// Every picture of the bytes at the source size, read in the given mode; picture k has index k
// (none is repeated or unreadable).
std::vector<QImage> ReadAtSourceSize(const QByteArray &bytes, eReadMode mode)
{
    TVideoReader reader;
    EXPECT_EQ(int(reader.OpenMemory(bytes)), int(eVideoError::None));
    const QSize size = reader.SourceSize();
    reader.SetTargetSize(size);
    reader.SetDeferredScaling(mode != eReadMode::Scaling);
    std::vector<QImage> images;
    std::vector<TVideoPicture> kept;
    TVideoScaler scaler;
    for (TVideoPicture picture; reader.Next(picture);) {
        EXPECT_EQ(picture.index, qint64(images.size() + kept.size()));
        if (mode == eReadMode::Scaling) {
            images.push_back(picture.image);
        } else if (mode == eReadMode::DeferredKept) {
            kept.push_back(picture);
        } else {
            QImage image;
            EXPECT_TRUE(scaler.Scale(picture.frame, size, image));
            images.push_back(image);
        }
    }
    for (const TVideoPicture &picture : kept) {
        QImage image;
        EXPECT_TRUE(scaler.Scale(picture.frame, size, image));
        images.push_back(image);
    }
    EXPECT_EQ(reader.Unreadable(), 0);
    EXPECT_EQ(qint64(images.size()), reader.End());
    return images;
}

} // namespace

TEST_F(VideoReaderTest, PartlyDecodedPicturesAreTheSameInEveryModeWhereverTheyStand)
{
    // MJPEG pictures whose coded data ends half-way: the decoder makes their upper part and
    // leaves the rest of its buffer as it finds it. That rest is the same whether the reader
    // scales or hands the pictures out for deferred scaling, and the same as when the picture
    // stands alone in its movie, the first the decoder makes: never what an earlier picture
    // left in the decoder's memory.
    constexpr int Frames = 8;
    struct Case
    {
        const char *what;
        std::vector<int> damaged;
    };
    const Case cases[] = {
        {"one picture", {4}},
        {"three in a row", {2, 3, 4}},
        {"every other picture", {1, 3, 5, 7}},
        {"the first and the last", {0, 7}},
    };
    const std::vector<QImage> intact = ReadAtSourceSize(MovieBytes(MovieOf(eMovieCodec::Mjpeg, Frames)), eReadMode::Scaling);
    ASSERT_EQ(intact.size(), size_t(Frames));
    // Each picture damaged alone in a movie of its own (the indices before it empty chunks).
    std::vector<QImage> alone;
    for (int k = 0; k < Frames; ++k) {
        SCOPED_TRACE(k);
        TMovieShape shape = MovieOf(eMovieCodec::Mjpeg, 0);
        shape.numbers = {k};
        TVideoReader reader;
        ASSERT_EQ(int(reader.OpenMemory(EndScanHalfway(MovieBytes(shape), k))), int(eVideoError::None));
        reader.SetTargetSize(reader.SourceSize());
        TVideoPicture picture;
        while (reader.Next(picture) && picture.index < k) {
        }
        ASSERT_EQ(picture.index, k);
        ASSERT_FALSE(picture.repeated);
        alone.push_back(picture.image);
        // Decoded in part: the upper rows as the whole picture has them, not the rest.
        EXPECT_FALSE(alone[size_t(k)] == intact[size_t(k)]) << "the damage shows";
        EXPECT_TRUE(alone[size_t(k)].copy(0, 0, 96, 8) == intact[size_t(k)].copy(0, 0, 96, 8)) << "upper rows decoded";
    }
    const std::pair<eReadMode, const char *> modes[] = {{eReadMode::Scaling, "scaling"},
                                                        {eReadMode::DeferredDropped, "deferred, dropped at once"},
                                                        {eReadMode::DeferredKept, "deferred, kept"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bytes = MovieBytes(MovieOf(eMovieCodec::Mjpeg, Frames));
        for (const int k : c.damaged)
            bytes = EndScanHalfway(bytes, k);
        for (const auto &[mode, name] : modes) {
            SCOPED_TRACE(name);
            const std::vector<QImage> read = ReadAtSourceSize(bytes, mode);
            ASSERT_EQ(read.size(), size_t(Frames));
            for (size_t k = 0; k < read.size(); ++k) {
                const bool damaged = std::find(c.damaged.begin(), c.damaged.end(), int(k)) != c.damaged.end();
                EXPECT_TRUE(read[k] == (damaged ? alone[k] : intact[k]))
                    << "index " << k << (damaged ? ": not the damaged picture as it reads alone" : ": not the picture");
            }
        }
    }
}

namespace {

// Leaves freed heap blocks of the sizes a small picture's buffers take, every byte `fill`:
// a picture made of memory the file never wrote then shows what was left here.
void LeaveHeapFilledWith(unsigned char fill)
{
    std::vector<std::unique_ptr<unsigned char[]>> blocks;
    for (size_t size = 256; size <= 16384; size += 128) {
        blocks.emplace_back(new unsigned char[size]);
        std::memset(blocks.back().get(), fill, size);
        asm volatile("" : : "g"(blocks.back().get()) : "memory"); // the bytes are written before the free
    }
}

} // namespace

TEST_F(VideoReaderTest, RawChunksShorterThanTheirPictureAreUnreadable)
{
    // A raw chunk must hold every pixel of its picture (rows padded to whole 4-byte words as
    // an AVI lays them out, the last row's padding excepted); a shorter one gives no picture
    // and counts as unreadable, whatever the decoder would make of it. Each file is read
    // twice with the heap left filled differently in between, scaled and deferred: the same
    // pictures each time.
    struct Case
    {
        const char *what;
        eMovieCodec codec;
        int width;
        int chunkBytes;
        int given; // of 3 pictures
    };
    const Case cases[] = {
        {"8-bit palette, 394 of 512 bytes", eMovieCodec::RawPal8, 32, 394, 0},
        {"8-bit palette, one byte short", eMovieCodec::RawPal8, 32, 511, 0},
        {"8-bit palette, whole", eMovieCodec::RawPal8, 32, 512, 3},
        {"8-bit palette, rows padded to 36 bytes, whole", eMovieCodec::RawPal8, 33, -1, 3},
        {"24-bit, one byte short", eMovieCodec::RawBgr24, 32, 32 * 16 * 3 - 1, 0},
        {"24-bit, rows padded to 100 bytes, whole", eMovieCodec::RawBgr24, 33, -1, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TMovieShape shape = MovieOf(c.codec, 3);
        shape.width = c.width;
        shape.height = 16;
        shape.chunkBytes = c.chunkBytes;
        const QByteArray bytes = MovieBytes(shape);
        ASSERT_FALSE(bytes.isEmpty());
        for (const bool deferred : {false, true}) {
            SCOPED_TRACE(deferred ? "deferred" : "scaled");
            std::vector<QImage> reads[2];
            for (int read = 0; read < 2; ++read) {
                LeaveHeapFilledWith(read ? 0xFF : 0x00);
                TVideoReader reader;
                ASSERT_EQ(int(reader.OpenMemory(bytes)), int(eVideoError::None));
                reader.SetTargetSize(QSize(c.width, 16));
                reader.SetDeferredScaling(deferred);
                TVideoScaler scaler;
                for (TVideoPicture picture; reader.Next(picture);) {
                    EXPECT_FALSE(picture.repeated) << "index " << picture.index;
                    if (deferred) {
                        ASSERT_TRUE(scaler.Scale(picture.frame, QSize(c.width, 16), picture.image));
                    }
                    reads[read].push_back(picture.image);
                }
                EXPECT_EQ(reader.Unreadable(), 3 - c.given);
            }
            EXPECT_EQ(int(reads[0].size()), c.given);
            ASSERT_EQ(reads[0].size(), reads[1].size());
            for (size_t k = 0; k < reads[0].size(); ++k) {
                EXPECT_TRUE(reads[0][k] == reads[1][k]) << "index " << k << ": the two reads differ";
                EXPECT_TRUE(reads[0][k] == MoviePicture(int(k), c.width, 16)) << "index " << k << ": not the picture written";
            }
        }
    }
}

TEST_F(VideoReaderTest, DecoderThreadsGiveThePicturesOfOneThread)
{
    // The same file read by a decoder on one thread and by 2 and 4 decoding side by side:
    // the same indices, repeats and unreadable indices, and the same pixels, at the source's
    // size (the colours of the decoded planes) and scaled, also for damaged and crafted files.
    TMovieShape textured = MovieOf(eMovieCodec::Mpeg4BFrames, 24);
    textured.width = 320;
    textured.height = 240;
    textured.quality = 4;
    textured.textured = true;
    TMovieShape crafted = MovieOf(eMovieCodec::Mpeg4BFrames, 6);
    crafted.width = 640;
    crafted.height = 480;
    crafted.quality = 31;
    TMovieShape gaps = MovieOf(eMovieCodec::Mjpeg, 0);
    gaps.numbers = {2, 3, 6, 7, 9};
    TMovieShape resized = MovieOf(eMovieCodec::Mjpeg, 6);
    resized.resizeAt = 3;
    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"textured mpeg-4 with b-frames", MovieBytes(textured)},
        {"mpeg-4", MovieBytes(MovieOf(eMovieCodec::Mpeg4, 14))},
        {"mpeg-4 with b-frames", MovieBytes(MovieOf(eMovieCodec::Mpeg4BFrames, 14))},
        {"mjpeg", MovieBytes(MovieOf(eMovieCodec::Mjpeg, 10))},
        {"gaps", MovieBytes(gaps)},
        {"picture size changes", MovieBytes(resized)},
        {"textured, cut after 9 chunks", CutMovie(MovieBytes(textured), 9)},
        {"textured, pictures 3, 10 and 15 damaged", DamageChunk(DamageChunk(DamageChunk(MovieBytes(textured), 3), 10), 15)},
        {"claims 2048 x 2048", ClaimMpeg4PictureSize(MovieBytes(crafted), 2048, 2048)},
        {"claims 8191 x 8191", ClaimMpeg4PictureSize(MovieBytes(MovieOf(eMovieCodec::Mpeg4, 8)), 8191, 8191)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.bytes.isEmpty());
        std::vector<TVideoPicture> read[3];
        qint64 unreadable[3] = {};
        QSize source;
        const int threads[3] = {1, 2, 4};
        for (int k = 0; k < 3; ++k) {
            TVideoLimits limits;
            limits.decoderThreads = threads[k];
            limits.pictureBudgetMs = std::numeric_limits<int>::max();
            TVideoReader reader(limits);
            ASSERT_EQ(int(reader.OpenMemory(c.bytes)), int(eVideoError::None));
            source = reader.SourceSize();
            reader.SetTargetSize(source);
            reader.SetDeferredScaling(true);
            for (TVideoPicture picture; reader.Next(picture);)
                read[k].push_back(picture);
            unreadable[k] = reader.Unreadable();
            EXPECT_EQ(reader.NextIndex(), reader.End());
        }
        for (int k = 1; k < 3; ++k) {
            SCOPED_TRACE(threads[k]);
            EXPECT_EQ(unreadable[k], unreadable[0]);
            ASSERT_EQ(read[k].size(), read[0].size());
            TVideoScaler scaler;
            for (size_t i = 0; i < read[0].size(); ++i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(read[k][i].index, read[0][i].index);
                EXPECT_EQ(read[k][i].repeated, read[0][i].repeated);
                for (const QSize size : {source, Target}) {
                    QImage one, several;
                    ASSERT_TRUE(scaler.Scale(read[0][i].frame, size, one));
                    ASSERT_TRUE(scaler.Scale(read[k][i].frame, size, several));
                    EXPECT_TRUE(several == one) << size.width() << " x " << size.height();
                }
            }
        }
    }
}

TEST_F(VideoReaderTest, RewindStartsAgainAtIndexZero)
{
    TVideoReader reader;
    ASSERT_EQ(int(reader.OpenMemory(MovieBytes(MovieOf(eMovieCodec::Mpeg4BFrames, 8)))), int(eVideoError::None));
    reader.SetTargetSize(Target);
    TVideoPicture picture;
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(reader.Next(picture));
    ASSERT_TRUE(reader.Rewind());
    EXPECT_EQ(reader.TargetSize(), Target);
    EXPECT_EQ(reader.NextIndex(), 0);
    const TReadResult r = ReadAll(reader);
    EXPECT_EQ(r.numbers, Numbers(8));
}

TEST_F(VideoReaderTest, InterruptStopsOpeningAndReading)
{
    const QByteArray bytes = MovieBytes(MovieOf(eMovieCodec::Mjpeg, 6));
    std::atomic<bool> stop{true};
    TVideoReader refused;
    refused.SetInterrupt(&stop);
    EXPECT_EQ(int(refused.OpenMemory(bytes)), int(eVideoError::Cancelled));
    EXPECT_TRUE(refused.Interrupted());

    stop = false;
    TVideoReader reader;
    reader.SetInterrupt(&stop);
    ASSERT_EQ(int(reader.OpenMemory(bytes)), int(eVideoError::None));
    TVideoPicture picture;
    ASSERT_TRUE(reader.Next(picture));
    stop = true;
    int more = 0;
    while (reader.Next(picture))
        ++more;
    EXPECT_LT(more, 5);
    EXPECT_TRUE(reader.Interrupted());
    EXPECT_EQ(reader.Unreadable(), 0);
}

TEST_F(VideoReaderTest, AFewKilobytesClaimingHugePicturesOpenAsFastAsAnyOther)
{
    // The headers of the file say 96 x 64; its video object layer claims 8191 x 8191, which
    // costs a decoder a long time before it can refuse the picture. Opening decodes nothing,
    // so it costs what opening the same file without the claim costs.
    const QByteArray plain = MovieBytes(MovieOf(eMovieCodec::Mpeg4, 40));
    const QByteArray claiming = ClaimMpeg4PictureSize(plain, 8191, 8191);
    ASSERT_NE(claiming, plain);
    ASSERT_LT(claiming.size(), 16 * 1024);
    const QString plainPath = Put(QStringLiteral("plain.avi"), plain);
    const QString claimingPath = Put(QStringLiteral("claiming.avi"), claiming);
    TVideoLimits limits;
    limits.maxFrames = 3;
    for (const bool memory : {false, true}) {
        SCOPED_TRACE(memory ? "memory" : "file");
        // The quickest of three openings of each, taken side by side.
        qint64 plainNs = std::numeric_limits<qint64>::max();
        qint64 claimingNs = plainNs;
        for (int round = 0; round < 3; ++round) {
            for (const bool claim : {false, true}) {
                TVideoReader reader(limits);
                QElapsedTimer opening;
                opening.start();
                const eVideoError error = memory ? reader.OpenMemory(claim ? claiming : plain)
                                                 : reader.Open(claim ? claimingPath : plainPath);
                const qint64 ns = opening.nsecsElapsed();
                ASSERT_EQ(int(error), int(eVideoError::None));
                (claim ? claimingNs : plainNs) = std::min(claim ? claimingNs : plainNs, ns);
            }
        }
        EXPECT_LT(claimingNs, 4 * plainNs + 30000000) << claimingNs / 1000 << " us against " << plainNs / 1000;

        TVideoReader reader(limits);
        ASSERT_EQ(int(memory ? reader.OpenMemory(claiming) : reader.Open(claimingPath)), int(eVideoError::None));
        EXPECT_EQ(reader.SourceSize(), QSize(96, 64)) << "as the headers say";
        EXPECT_EQ(reader.Length(), 40);
        // The pictures themselves are refused as they are read, each one as unreadable.
        reader.SetTargetSize(Target);
        TVideoPicture picture;
        EXPECT_FALSE(reader.Next(picture));
        EXPECT_EQ(reader.Unreadable(), 3);
    }
}

TEST_F(VideoReaderTest, PicturesOverTheirTimeBudgetAreUnreadable)
{
    // Each picture has a time budget on the reader's clock, from when the reader starts on
    // its index until it is decoded. A clock that stands still keeps every picture within
    // it: the reader gives what it gives without a budget. A clock that runs past the budget
    // whenever it is read makes every picture late: none is handed out (nor scaled), each
    // counts as unreadable, and an index without data still repeats the last picture given
    // (black here). The crafted file's pictures are the expensive kind: 6 of them claim
    // 2048 x 2048 in an AVI of 640 x 480.
    TMovieShape crafted = MovieOf(eMovieCodec::Mpeg4BFrames, 6);
    crafted.width = 640;
    crafted.height = 480;
    crafted.quality = 31;
    TMovieShape gaps = MovieOf(eMovieCodec::Mjpeg, 0);
    gaps.numbers = {2, 3, 6};
    struct Case
    {
        const char *what;
        QByteArray bytes;
        std::vector<bool> repeated; // of every index, late pictures or not
    };
    const Case cases[] = {
        {"claims 2048 x 2048", ClaimMpeg4PictureSize(MovieBytes(crafted), 2048, 2048), std::vector<bool>(6, false)},
        {"mpeg-4 with b-frames", MovieBytes(MovieOf(eMovieCodec::Mpeg4BFrames, 9)), std::vector<bool>(9, false)},
        {"gaps", MovieBytes(gaps), {true, true, false, false, true, true, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.bytes.isEmpty());
        for (const bool deferred : {false, true}) {
            SCOPED_TRACE(deferred ? "deferred" : "scaled");
            TFastClock still;
            TJumpingClock late(101);
            TVideoLimits unlimited;
            unlimited.pictureBudgetMs = std::numeric_limits<int>::max();
            TVideoLimits stillLimits;
            stillLimits.clock = &still;
            stillLimits.pictureBudgetMs = 0;
            TVideoLimits lateLimits;
            lateLimits.clock = &late;
            lateLimits.pictureBudgetMs = 100;
            std::vector<TVideoPicture> read[3];
            qint64 unreadable[3] = {};
            const TVideoLimits *limits[3] = {&unlimited, &stillLimits, &lateLimits};
            for (int k = 0; k < 3; ++k) {
                TVideoReader reader(*limits[k]);
                ASSERT_EQ(int(reader.OpenMemory(c.bytes)), int(eVideoError::None));
                reader.SetTargetSize(Target);
                reader.SetDeferredScaling(deferred);
                for (TVideoPicture picture; reader.Next(picture);)
                    read[k].push_back(picture);
                unreadable[k] = reader.Unreadable();
                EXPECT_EQ(reader.NextIndex(), reader.End());
            }
            // Within the budget: as without one.
            ASSERT_EQ(read[1].size(), read[0].size());
            EXPECT_EQ(unreadable[1], unreadable[0]);
            for (size_t i = 0; i < read[0].size(); ++i) {
                EXPECT_EQ(read[1][i].index, read[0][i].index);
                EXPECT_EQ(read[1][i].image, read[0][i].image);
                EXPECT_EQ(read[1][i].frame != nullptr, read[0][i].frame != nullptr);
            }
            // Over it: only the indices without data, black.
            std::vector<bool> repeated;
            for (const TVideoPicture &picture : read[2]) {
                EXPECT_TRUE(picture.repeated) << "index " << picture.index;
                EXPECT_EQ(picture.frame, nullptr) << "index " << picture.index;
                if (!deferred) {
                    EXPECT_EQ(MoviePictureNumber(picture.image), -1) << "index " << picture.index;
                }
            }
            const qint64 fresh = std::count(c.repeated.begin(), c.repeated.end(), false);
            EXPECT_EQ(qint64(read[2].size()), qint64(c.repeated.size()) - fresh);
            EXPECT_EQ(unreadable[2], fresh);
            if (c.repeated[0] == false) {
                EXPECT_GT(read[0].size(), 0u) << "the crafted pictures decode when given the time";
            }
        }
    }
}

TEST_F(VideoReaderTest, ABurstOfTimeChargedToOnePictureComesOutOfTheReserve)
{
    // A loaded machine charges the reading thread with work of the system's that is not the
    // decoder's (page faults on fresh memory, memory given back with the flushes of the other
    // processors that go with it): a sound picture of a few microseconds' work has been charged
    // half a second. Each picture may take, beyond its own budget, what the pictures before it
    // left of theirs (the reserve, at most pictureReserveMs): a burst on a sound video costs no
    // picture, while pictures that keep running over spend the reserve and are refused as
    // before. The first picture has no reserve yet.
    const QByteArray bytes = MovieBytes(MovieOf(eMovieCodec::Mjpeg, 20));
    struct Case
    {
        const char *what;
        qint64 first, last, step;
        std::vector<qint64> unreadable;
    };
    const Case cases[] = {
        {"a burst over the budget, within the reserve", 10, 10, 250, {}},
        {"the same burst on the first picture, before any reserve", 0, 0, 250, {0}},
        {"a burst over the budget and the whole reserve", 10, 10, 401, {10}},
        {"every picture from the tenth over its budget: the reserve runs out", 10, 19, 150, {16, 17, 18, 19}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool deferred : {false, true}) {
            SCOPED_TRACE(deferred ? "deferred" : "scaled");
            TChargingClock clock(c.first, c.last, c.step);
            TVideoLimits limits;
            limits.clock = &clock;
            limits.pictureBudgetMs = 100;
            limits.pictureReserveMs = 300;
            TVideoReader reader(limits);
            clock.Watch(&reader);
            ASSERT_EQ(int(reader.OpenMemory(bytes)), int(eVideoError::None));
            reader.SetTargetSize(Target);
            reader.SetDeferredScaling(deferred);
            std::vector<qint64> given;
            for (TVideoPicture picture; reader.Next(picture);) {
                EXPECT_FALSE(picture.repeated) << "index " << picture.index;
                given.push_back(picture.index);
            }
            std::vector<qint64> missing;
            for (qint64 index = 0; index < 20; ++index)
                if (std::find(given.begin(), given.end(), index) == given.end())
                    missing.push_back(index);
            EXPECT_EQ(missing, c.unreadable);
            EXPECT_EQ(reader.Unreadable(), qint64(c.unreadable.size()));
        }
    }
}

TEST_F(VideoReaderTest, MissingFileAndFolderDoNotOpen)
{
    TVideoReader reader;
    EXPECT_EQ(int(reader.Open(folder.filePath(QStringLiteral("missing.avi")))), int(eVideoError::Open));
    EXPECT_EQ(int(reader.Open(folder.path())), int(eVideoError::Open));
    EXPECT_EQ(int(reader.Open(QString())), int(eVideoError::Open));
    EXPECT_EQ(int(reader.Open(QStringLiteral("http://127.0.0.1:9/movie.avi"))), int(eVideoError::Open));
}

// FFmpeg would wait on a named pipe until a writer comes: the reader refuses it before, and
// what was open is closed as by any other open.
TEST_F(VideoReaderTest, ANamedPipeIsRefusedUnopened)
{
    ASSERT_TRUE(folder.isValid());
    const vx5test::TNamedPipe pipe(folder.filePath(QStringLiteral("pipe.avi")));
    ASSERT_TRUE(pipe.Made());
    TVideoReader reader;
    ASSERT_EQ(int(reader.Open(Put(QStringLiteral("good.avi"), MovieBytes(MovieOf(eMovieCodec::Mjpeg, 3))))),
              int(eVideoError::None));
    EXPECT_EQ(int(reader.Open(folder.filePath(QStringLiteral("pipe.avi")))), int(eVideoError::Open));
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(pipe.ReadersThatWaited(), 0);
}

TEST(VideoReaderClamp, ClampToIntHoldsInt64ValuesInRange)
{
    EXPECT_EQ(ClampToInt(0), 0);
    EXPECT_EQ(ClampToInt(-5), -5);
    EXPECT_EQ(ClampToInt(qint64(1) << 40), INT32_MAX);
    EXPECT_EQ(ClampToInt(-(qint64(1) << 40)), INT32_MIN);
}

TEST(VideoDecoderThreads, OnePerCoreUpToFourAndOneAloneOnOneOrTwoCores)
{
    struct Case
    {
        int cores;
        int threads;
    };
    const Case cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 3}, {4, 4}, {5, 4}, {8, 4}, {64, 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cores);
        EXPECT_EQ(VideoDecoderThreadsFor(c.cores), c.threads);
    }
}

TEST(VideoDecoderThreads, DefaultCountsTheCoresTheThreadMayRunOn)
{
    // The calling thread held to two cores (or the one it has): a single decoder thread, as
    // under `taskset -c 0-1`; its cores given back afterwards.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0, kept = 0; cpu < CPU_SETSIZE && kept < 2; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &two);
            ++kept;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
    const int pinned = DefaultVideoDecoderThreads();
    ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
    EXPECT_EQ(pinned, 1);
    EXPECT_EQ(DefaultVideoDecoderThreads(), VideoDecoderThreadsFor(CPU_COUNT(&allowed)));
}
