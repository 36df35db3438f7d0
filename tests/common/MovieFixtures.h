#pragma once
// AVI fixtures for the video reader, the extraction worker, the movie explorer's preview,
// the fuzz seeds and the benchmarks, written with libavformat and libavcodec.
//
// Every picture shows its number in large flat areas, so a test can read the number back
// from a decoded picture of any size (the reader scales the whole source onto the whole
// target): the upper three quarters are 2 rows x 6 columns of cells, cell k (row by row)
// yellow when bit k of (number + 1) is set and black otherwise; the lower quarter is a band
// of grey 32, which tells a full-range source read as limited range (or the reverse) from
// a right one. An all-black picture (the black before a video's first picture) reads as -1.
//
// Pictures are written with the pts of their number; the AVI muxer turns a jump in the
// numbers into empty chunks (the drop frames of an AVI), so TMovieShape::numbers with holes
// gives a file with gaps. Byte-level damage (an unknown FourCC, a cut file) is done on the
// written bytes by the helpers below.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <vector>

namespace vx5test {

enum class eMovieCodec {
    Mjpeg,        // full-range yuvj420p
    RawBgr24,     // uncompressed 24-bit
    RawPal8,      // uncompressed 8-bit with a palette
    Mpeg4,        // MPEG-4 part 2, I and P pictures, limited range
    Mpeg4BFrames, // MPEG-4 part 2 with two B-pictures between references
};

struct TMovieShape
{
    eMovieCodec codec = eMovieCodec::Mjpeg;
    int width = 96;
    int height = 64;
    // Pictures 0..frames-1, unless `numbers` is given.
    int frames = 10;
    // The picture numbers to write, rising; holes become empty chunks (intra-only codecs:
    // MJPEG and raw).
    std::vector<int> numbers;
    // Frames per second as a fraction.
    int rateNum = 25;
    int rateDen = 1;
    // A PCM audio stream before the video stream (stream 0).
    bool audioFirst = false;
    // No video stream at all (with audioFirst: an audio-only file).
    bool noVideo = false;
    // A second video stream of another size (half the first) after the first one.
    bool secondVideo = false;
    // MJPEG only: pictures from this number on are half as wide and high (the decoder's
    // pictures change size within the stream); -1 never.
    int resizeAt = -1;
    // MPEG-4 quantiser (lower is better); MJPEG uses the best quality.
    int quality = 2;
    // A texture over every picture (MovieTexturedPicture): detail in every block, moving from
    // one picture to the next, so that the file decodes with the work of a real video instead
    // of flat areas.
    bool textured = false;
    // Raw codecs only: every picture's chunk keeps only its first chunkBytes bytes (a chunk
    // shorter than the picture it stands for; the index and the chunk headers say so); -1
    // keeps the whole picture.
    int chunkBytes = -1;
};

// Keeps FFmpeg's own log lines (warnings about the damaged fixtures) out of the test output.
void QuietVideoLog();

// The picture with the given number, as the fixtures draw it (RGB32).
QImage MoviePicture(int number, int width, int height);
// MoviePicture with a texture of noise (up to 40 levels either way) that moves 3 pixels right
// and 1 down from one picture to the next. Its number still reads back; the grey band does not
// keep its colour.
QImage MovieTexturedPicture(int number, int width, int height);
// The number a picture shows (any size, any format), -1 for an all-black picture, -2 when
// the cells are neither clearly yellow nor clearly black.
int MoviePictureNumber(const QImage &picture);
// The colour at the middle of the grey band of a picture (for range checks).
QRgb MovieBandColor(const QImage &picture);

// Writes the AVI file; false (with a test failure message) when FFmpeg refuses.
bool WriteMovieFile(const QString &path, const TMovieShape &movie);
// The bytes of the AVI file (through a temporary file); empty on failure.
QByteArray MovieBytes(const TMovieShape &movie);

// `bytes` with every FourCC `from` before the "movi" list replaced by `to` (both four
// characters): the stream header's handler and the format's compression.
QByteArray PatchFourCC(QByteArray bytes, const char *from, const char *to);
// `bytes` cut three bytes into the header of the video stream's chunk `chunk` (from 0): the
// chunks before it are whole, the rest of the file is gone.
QByteArray CutMovie(const QByteArray &bytes, int chunk);
// `bytes` with the first 6 bytes of the data of the video stream's chunk `chunk` (from 0)
// replaced by other bytes: the decoder cannot read that picture's header.
QByteArray DamageChunk(QByteArray bytes, int chunk);
// `bytes` of an MJPEG AVI whose picture in the video stream's chunk `chunk` (from 0) ends
// half-way through its coded data (an end-of-image marker there, the chunk's size kept): the
// decoder makes the upper part of that picture and leaves the rest of its buffer undecoded.
QByteArray EndScanHalfway(QByteArray bytes, int chunk);
// `bytes` with the frame counts of the main header and of the first stream header set to
// 0, as some writers leave them: a reader must count the chunks.
QByteArray ZeroFrameCounts(QByteArray bytes);
// `bytes` with the picture size of the first stream format header (strf) set to 0 x 0: the
// headers leave the size open.
QByteArray ZeroPictureSize(QByteArray bytes);
// `bytes` of an MPEG-4 AVI (eMovieCodec::Mpeg4, no B-pictures) whose first video object
// layer header claims pictures of width x height (at most 8191 each) instead of its own;
// the AVI headers keep the true size. Unchanged when there is no such header.
QByteArray ClaimMpeg4PictureSize(QByteArray bytes, int width, int height);
// Reproducible random bytes (not an AVI).
QByteArray RandomBytes(int size, unsigned seed);
// Writes bytes to a file; false when it cannot.
bool WriteBytes(const QString &path, const QByteArray &bytes);

} // namespace vx5test
