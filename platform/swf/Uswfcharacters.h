#pragma once
// What the dictionary holds: characters read from their definition tags, and the tag lists
// of timelines (the movie's and each sprite's), split into frames at ShowFrame.

#include "platform/swf/Uswfbitmap.h"
#include "platform/swf/Uswfshape.h"
#include "platform/swf/Uswftext.h"
#include "platform/swf/Uswfvideo.h"

#include <memory>
#include <optional>
#include <vector>

namespace swftag {
enum : uint16_t {
    End = 0,
    ShowFrame = 1,
    DefineShape = 2,
    FreeCharacter = 3,
    PlaceObject = 4,
    RemoveObject = 5,
    DefineBits = 6,
    DefineButton = 7,
    JpegTables = 8,
    SetBackgroundColor = 9,
    DefineFont = 10,
    DefineText = 11,
    DoAction = 12,
    DefineBitsLossless = 20,
    DefineBitsJpeg2 = 21,
    DefineShape2 = 22,
    PlaceObject2 = 26,
    RemoveObject2 = 28,
    DefineShape3 = 32,
    DefineText2 = 33,
    DefineButton2 = 34,
    DefineBitsJpeg3 = 35,
    DefineBitsLossless2 = 36,
    DefineEditText = 37,
    DefineSprite = 39,
    DefineMorphShape = 46,
    DefineFont2 = 48,
    DefineVideoStream = 60,
    VideoFrame = 61,
    PlaceObject3 = 70,
    DefineFont3 = 75,
    DefineShape4 = 83,
    DefineMorphShape2 = 84,
    DefineBitsJpeg4 = 90,
};
}

struct TSwfTag
{
    uint16_t code = 0;
    uint32_t offset = 0; // of the tag's data in the body
    uint32_t length = 0;
};

struct TSwfTimeline
{
    std::vector<TSwfTag> tags;
    std::vector<size_t> frameEnds; // for each frame, the index after its ShowFrame

    int FrameCount() const { return static_cast<int>(frameEnds.size()); }
    size_t FrameStart(int frame) const { return frame == 0 ? 0 : frameEnds[static_cast<size_t>(frame) - 1]; }
};

// Reads the tags of body[start, end) until End, the data's end or maxFrames frames; only
// whole frames are kept. False when the data ends inside a tag; `cut` when maxTags is reached.
bool ReadSwfTimeline(QByteArrayView body, size_t start, size_t end, int maxFrames, int maxTags, TSwfTimeline &timeline,
                     bool &cut);

enum class eSwfCharacterKind : uint8_t { Shape, Bitmap, Font, Text, Sprite, Video };

struct TSwfCharacter
{
    explicit TSwfCharacter(eSwfCharacterKind k) : kind(k) {}
    virtual ~TSwfCharacter() = default;
    TSwfCharacter(const TSwfCharacter &) = delete;
    TSwfCharacter &operator=(const TSwfCharacter &) = delete;

    const eSwfCharacterKind kind;
    QRectF bounds; // twips, what its drawing covers
};

struct TSwfShapeCharacter : TSwfCharacter
{
    TSwfShapeCharacter() : TSwfCharacter(eSwfCharacterKind::Shape) {}
    TSwfShapeData shape;
    mutable std::optional<QPainterPath> outline; // union of the fills, for masks
};

struct TSwfBitmapCharacter : TSwfCharacter
{
    TSwfBitmapCharacter() : TSwfCharacter(eSwfCharacterKind::Bitmap) {}
    QImage image;
    // The image under the colour transform last asked for.
    const QImage &Image(const TSwfColorTransform &cx) const;

private:
    mutable TSwfColorTransform m_lastTransform;
    mutable QImage m_lastImage;
};

struct TSwfFontCharacter : TSwfCharacter
{
    TSwfFontCharacter() : TSwfCharacter(eSwfCharacterKind::Font) {}
    TSwfFont font;
};

struct TSwfTextCharacter : TSwfCharacter
{
    TSwfTextCharacter() : TSwfCharacter(eSwfCharacterKind::Text) {}
    TSwfText text;
    mutable std::optional<QPainterPath> outline;
};

struct TSwfSpriteCharacter : TSwfCharacter
{
    TSwfSpriteCharacter() : TSwfCharacter(eSwfCharacterKind::Sprite) {}
    TSwfTimeline timeline;
};

struct TSwfVideoCharacter : TSwfCharacter
{
    TSwfVideoCharacter() : TSwfCharacter(eSwfCharacterKind::Video) {}
    int codec = 0;
    int width = 0, height = 0;
    bool smooth = false;
    const std::vector<TSwfVideoFrame> *frames = nullptr; // owned by the movie
    mutable std::unique_ptr<TSwfVideoDecoder> decoder;
    mutable bool decoderTried = false;
};
