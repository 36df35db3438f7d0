#pragma once
// A Flash movie played and drawn by our own renderer.
//
// Open a file or bytes, read its header facts, go to a frame and draw it at any size with a
// chosen background colour. Frame i is the display list after the (i + 1)-th ShowFrame of
// the main timeline, reached by playing forward (from the start for a jump back); frames past
// the last ShowFrame repeat it. A placed sprite starts at its first frame and advances one
// frame per frame of its parent, looping, while its depth keeps the character.
//
// Stepping forward one frame at a time is cheap: definitions met on the way are read once and
// each shape's, glyph's and text's paths are built once. Content we cannot show (scripts,
// buttons, morph shapes, editable text, other tags) is skipped and noted, and so is every
// limit reached; what fits is drawn. One movie is used from one thread at a time.

#include "platform/swf/Uswfheader.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <memory>

// Kinds of content that were not shown, for one notice to the user.
enum eSwfNotice : uint32_t {
    snScripts = 1u << 0,
    snButtons = 1u << 1,
    snMorphShapes = 1u << 2,
    snEditableText = 1u << 3,
    snOtherContent = 1u << 4,     // other tags, videos of codecs we do not decode
    snDamaged = 1u << 5,          // data ends inside a tag, zlib errors, unreadable definitions
    snDataLimit = 1u << 6,        // file body or tag list past its limit
    snNestingLimit = 1u << 7,     // sprites nested too deep (a sprite placing itself)
    snDisplayListLimit = 1u << 8, // too many objects on the display lists
    snShapeRecordLimit = 1u << 9, // a shape, glyph or text with too many records
    snBitmapLimit = 1u << 10,     // a bitmap of too many pixels
    snBoundsLimit = 1u << 11,     // an object transformed far beyond the picture
    snWorkLimit = 1u << 12,       // a frame needing too much work
};
constexpr int SwfNoticeKinds = 13;
using TSwfNotices = uint32_t;

// The limits that keep a hostile file from taking all memory or time.
struct TSwfLimits
{
    qsizetype maxBodyBytes = qsizetype(128) << 20; // the body as read or inflated
    int maxTags = 1 << 22;                         // tags of one timeline
    int maxNesting = 32;                           // sprites within sprites
    int maxDisplayEntries = 16384;                 // objects on all display lists together
    int maxShapeRecords = 1 << 18;                 // records of one shape or glyph, elements of one text
    qint64 maxBitmapPixels = qint64(16) << 20;     // pixels of one bitmap
    double maxDeviceCoordinate = 1 << 20;          // how far from the picture an object may reach, in pixels
    qint64 maxWorkPerFrame = 1000000;              // tags run, path elements drawn, pixels decoded / 256
};

struct TSwfMovieInfo
{
    int version = 0;
    bool compressed = false;
    int frameCount = 0;      // the header's; the number of ShowFrame tags when the header says 0
    double frameRate = 0;
    QRectF stage;            // pixels (twips / 20)
    QColor background = Qt::white; // the movie's own (first SetBackgroundColor)
};

class TSwfMovie
{
public:
    // Null with the reason when the file is missing, not a Flash file or LZMA-compressed.
    static std::unique_ptr<TSwfMovie> Open(const QString &path, eSwfStatus &status, const TSwfLimits &limits = {});
    static std::unique_ptr<TSwfMovie> FromBytes(const QByteArray &bytes, eSwfStatus &status, const TSwfLimits &limits = {});
    ~TSwfMovie();
    TSwfMovie(const TSwfMovie &) = delete;
    TSwfMovie &operator=(const TSwfMovie &) = delete;

    const TSwfMovieInfo &Info() const;

    // The frame on the display lists; -1 before the first.
    int CurrentFrame() const;
    // Plays forward to `frame` (from the start when it lies behind). Negative goes back to
    // before the first frame.
    void GoToFrame(int frame);
    void NextFrame() { GoToFrame(CurrentFrame() + 1); }

    // Draws the current frame into `target` (its whole size, made RGB32 when it is not):
    // the stage fitted with its aspect kept and centred, the rest in `background`.
    void Render(QImage &target, const QColor &background);
    QImage RenderFrame(int frame, const QSize &size, const QColor &background);

    // Everything noted so far (from reading the file, playing and drawing).
    TSwfNotices Notices() const;

private:
    struct TImpl;
    explicit TSwfMovie(std::unique_ptr<TImpl> impl);
    std::unique_ptr<TImpl> d;
};
