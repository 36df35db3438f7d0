/*
 * Loads a Flash body into one byte array and splits it into the main timeline's tags. It then
 * plays frames forward by running each frame's tags on a tree of display-list instances rooted at
 * `root`. Load scans every tag once for notices, the background, JPEG tables, video frames and
 * sprites, and FromBytes then calls Restart, so both run before any GoToFrame. Definitions met on
 * the main timeline fill the dictionary, and characters other than bitmaps are kept by tag offset,
 * so replaying from the start reuses them. The playing methods share the work counter, the
 * display-entry count and the nesting depth, check them against the limits and note each one
 * reached.
 */
#include "platform/swf/Uswfmovie.h"

#include "platform/Ufileio.h"
#include "platform/swf/Uswfdisplay.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Characters kept for a replay from the start stop being kept past this many path elements.
constexpr qint64 MaxKeptElements = 4000000;

// Gives the notice bit or 0, so several conditions can be ORed into `notices` in one expression.
TSwfNotices NoticeIf(bool condition, eSwfNotice notice)
{
    return condition ? static_cast<TSwfNotices>(notice) : 0u;
}

// The codes listed in the last group give 0 and are not noted. Any code that no case lists is
// noted as other content.
TSwfNotices NoticeOfTag(uint16_t code)
{
    switch (code) {
    case 12: // DoAction
    case 59: // DoInitAction
    case 72: // DoABC
    case 82: // DoABC2
        return snScripts;
    case 7:  // DefineButton
    case 34: // DefineButton2
    case 23: // DefineButtonCxform
    case 17: // DefineButtonSound
        return snButtons;
    case 46:
    case 84:
        return snMorphShapes;
    case 37:
        return snEditableText;
    // Tags we read, sound, and tags that change nothing that is drawn.
    case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 8: case 9: case 10: case 11:
    case 13: case 14: case 15: case 18: case 19: case 20: case 21: case 22: case 24: case 26:
    case 28: case 32: case 33: case 35: case 36: case 39: case 40: case 41: case 43: case 45:
    case 48: case 56: case 58: case 60: case 61: case 62: case 63: case 64: case 65: case 66:
    case 69: case 70: case 73: case 74: case 75: case 76: case 77: case 83: case 86: case 88:
    case 89: case 90:
        return 0;
    default:
        return snOtherContent;
    }
}

// The tags that become dictionary entries. RunFrame passes them to Define only on the main
// timeline, and Scan notes them as other content inside a sprite.
bool IsDefinition(uint16_t code)
{
    switch (code) {
    case swftag::DefineShape:
    case swftag::DefineShape2:
    case swftag::DefineShape3:
    case swftag::DefineShape4:
    case swftag::DefineBits:
    case swftag::DefineBitsJpeg2:
    case swftag::DefineBitsJpeg3:
    case swftag::DefineBitsJpeg4:
    case swftag::DefineBitsLossless:
    case swftag::DefineBitsLossless2:
    case swftag::DefineFont:
    case swftag::DefineFont2:
    case swftag::DefineFont3:
    case swftag::DefineText:
    case swftag::DefineText2:
    case swftag::DefineSprite:
    case swftag::DefineVideoStream:
        return true;
    default:
        return false;
    }
}

// Any code other than DefineShape2 to DefineShape4 is read as a version 1 shape.
int ShapeVersion(uint16_t code)
{
    switch (code) {
    case swftag::DefineShape2:
        return 2;
    case swftag::DefineShape3:
        return 3;
    case swftag::DefineShape4:
        return 4;
    default:
        return 1;
    }
}

// Unites the control-point rectangles of all fill and line paths, in twips. Each line path is
// widened by half its style's width plus 20 twips on every side: width 40 gives 40/2 + 20 = 40. A
// shape without paths gives a null rectangle.
QRectF ShapeBounds(const TSwfShapeData &shape)
{
    QRectF r;
    for (const TSwfShapeGroup &group : shape.groups) {
        for (const auto &fill : group.fills)
            r = r.united(fill.second.controlPointRect());
        for (const auto &line : group.lines) {
            const double half = group.lineStyles[static_cast<size_t>(line.first)].width / 2 + 20;
            r = r.united(line.second.controlPointRect().adjusted(-half, -half, half, half));
        }
    }
    return r;
}

} // namespace

// The fields up to `notices` are set by Load and survive Restart. `jpegTables` and the video frame
// data are views into `body`, so `body` must not change after Load. The fields from `dictionary`
// on are playback state, which Restart resets.
struct TSwfMovie::TImpl
{
    QByteArray body;
    TSwfLimits limits;
    TSwfMovieInfo info;
    TSwfTimeline main;
    QByteArrayView jpegTables;
    std::map<uint16_t, std::vector<TSwfVideoFrame>> videoFrames;
    std::map<uint32_t, std::shared_ptr<const TSwfCharacter>> kept; // by tag offset
    // Total path elements of the kept characters, compared with MaxKeptElements. A shape counts
    // its elements and any other kind counts 1.
    qint64 keptElements = 0;
    TSwfNotices notices = 0;

    TSwfDictionary dictionary;
    TSwfInstance root;
    // The frame on the display lists, -1 before the first. StepMain raises it even past the last
    // frame.
    int current = -1;
    // Objects on all display lists, nested sprites included, checked against maxDisplayEntries.
    int entries = 0;
    // Cleared by each StepMain. Each tag run adds 1, each definition read its length / 16 and each
    // bitmap its pixels / 64; RunFrame compares the total with maxWorkPerFrame.
    qint64 work = 0;

    // A view of the tag's bytes inside `body`. Like `body`, it must not change while the view is
    // in use.
    QByteArrayView TagData(const TSwfTag &tag) const
    {
        return QByteArrayView(body).sliced(tag.offset, tag.length);
    }

    void Load(const TSwfHeader &header, const TSwfBody &loaded);
    void Scan(const TSwfTimeline &timeline, bool inSprite);
    std::shared_ptr<const TSwfSpriteCharacter> ReadSprite(const TSwfTag &tag);
    std::shared_ptr<const TSwfCharacter> ReadCharacter(const TSwfTag &tag);
    std::shared_ptr<const TSwfCharacter> ReadBitmap(const TSwfTag &tag);
    void Define(const TSwfTag &tag);

    void Restart();
    void StepMain();
    void Advance(TSwfInstance &instance, int nesting);
    void RunFrame(TSwfInstance &instance, int frame, int nesting);
    void Place(TSwfInstance &instance, const TSwfTag &tag, int nesting);
    void PlaceNew(TSwfInstance &instance, uint16_t depth, uint16_t id, TSwfObject &&object, int nesting);
    void Remove(TSwfInstance &instance, uint16_t depth);
    static int CountObjects(const TSwfInstance &instance);
};

// The stage goes from twips to pixels by dividing by 20: a stage of 11000 x 8000 twips becomes 550
// x 400.
void TSwfMovie::TImpl::Load(const TSwfHeader &header, const TSwfBody &loaded)
{
    body = loaded.bytes;
    if (loaded.cut)
        notices |= snDataLimit;
    if (loaded.damaged)
        notices |= snDamaged;
    info.version = header.version;
    info.compressed = header.compressed;
    info.frameCount = header.frameCount;
    info.frameRate = header.frameRate;
    info.stage = QRectF(header.stage.topLeft() / 20, header.stage.size() / 20);
    // A file whose header leaves the count at 0 (FFmpeg's muxer does for JPEG frames) has
    // as many frames as ShowFrame tags.
    const int maxFrames = header.frameCount > 0 ? header.frameCount : 65535;
    bool cut = false;
    // Parses tags from the end of the rectangle, rate and count to the end of the body. `whole` is
    // false when parsing stopped early, and `cut` is set when maxTags was reached.
    const bool whole = ReadSwfTimeline(body, static_cast<size_t>(header.bodyHeaderSize), static_cast<size_t>(body.size()),
                                       maxFrames, limits.maxTags, main, cut);
    if (!whole && !loaded.cut)
        notices |= snDamaged; // a body cut at its limit ends inside a tag as a matter of course
    if (cut)
        notices |= snDataLimit;
    if (header.frameCount == 0)
        info.frameCount = main.FrameCount();
    // Scanning once here gives the background, notices, JPEG tables and video frames before the
    // first frame is played.
    Scan(main, false);
}

// Notes what cannot be shown, and picks up the background colour, the JPEG tables and the
// video frames of every stream.
void TSwfMovie::TImpl::Scan(const TSwfTimeline &timeline, bool inSprite)
{
    // Only the first SetBackgroundColor of the main timeline counts.
    bool haveBackground = false;
    for (const TSwfTag &tag : timeline.tags) {
        notices |= NoticeOfTag(tag.code);
        // Inside a sprite, definitions are never read, since RunFrame defines only on the main
        // timeline. DefineSprite is a definition too, so the recursion below goes only one level
        // deep.
        if (inSprite && IsDefinition(tag.code)) {
            notices |= snOtherContent;
            continue;
        }
        TSwfReader in(TagData(tag));
        switch (tag.code) {
        case swftag::SetBackgroundColor:
            if (!haveBackground && !inSprite && tag.length >= 3) {
                info.background = ReadSwfRgb(in);
                haveBackground = true;
            }
            break;
        case swftag::JpegTables:
            // Only the first JpegTables tag is used, for every later JPEG.
            if (jpegTables.isEmpty())
                jpegTables = TagData(tag);
            break;
        case swftag::VideoFrame: {
            // A stream id and a frame number come first, then the frame data. Frames are appended
            // per stream in tag order.
            const uint16_t stream = in.U16();
            const uint16_t number = in.U16();
            if (in.Ok())
                videoFrames[stream].push_back({number, in.Rest()});
            break;
        }
        case swftag::DefineSprite:
            // The sprite is stored in `kept`, so ReadCharacter reuses this parse when the tag is
            // defined.
            if (const auto sprite = ReadSprite(tag))
                Scan(sprite->timeline, true);
            break;
        default:
            break;
        }
        if (tag.code == swftag::PlaceObject2 || tag.code == swftag::PlaceObject3) {
            // The top bit of PlaceObject2/3's first flag byte marks clip actions. Place ignores
            // them, so they are noted as scripts.
            if (tag.length > 0 && (static_cast<uint8_t>(TagData(tag)[0]) & 0x80))
                notices |= snScripts; // clip actions
        }
    }
}

// Tags under 4 bytes give null. The tag's first 4 bytes are skipped, and tags up to the tag's end
// are read with at most 65535 frames. A sprite is kept whatever its size and is not counted in
// `keptElements`.
std::shared_ptr<const TSwfSpriteCharacter> TSwfMovie::TImpl::ReadSprite(const TSwfTag &tag)
{
    if (tag.length < 4)
        return nullptr;
    auto sprite = std::make_shared<TSwfSpriteCharacter>();
    bool cut = false;
    if (!ReadSwfTimeline(body, tag.offset + 4, static_cast<size_t>(tag.offset) + tag.length, 65535, limits.maxTags,
                         sprite->timeline, cut))
        notices |= snDamaged;
    if (cut)
        notices |= snDataLimit;
    kept[tag.offset] = sprite;
    return sprite;
}

// Skips the 2-byte id. Work grows by the pixel count / 64 even when decoding fails: 640 x 480 adds
// 4800. TooLarge is noted as the bitmap limit and Damaged as damage; any failure gives null.
// Bounds are in twips, 20 per pixel.
std::shared_ptr<const TSwfCharacter> TSwfMovie::TImpl::ReadBitmap(const TSwfTag &tag)
{
    auto bitmap = std::make_shared<TSwfBitmapCharacter>();
    const eSwfBitmapResult r =
        DecodeSwfBitmap(tag.code, TagData(tag).sliced(2), jpegTables, limits.maxBitmapPixels, bitmap->image);
    work += static_cast<qint64>(bitmap->image.width()) * bitmap->image.height() / 64;
    if (r == eSwfBitmapResult::TooLarge)
        notices |= snBitmapLimit;
    if (r != eSwfBitmapResult::Ok) {
        notices |= NoticeIf(r == eSwfBitmapResult::Damaged, snDamaged);
        return nullptr;
    }
    bitmap->bounds = QRectF(0, 0, bitmap->image.width() * 20.0, bitmap->image.height() * 20.0);
    return bitmap;
}

// The reader starts after the 2-byte id.
std::shared_ptr<const TSwfCharacter> TSwfMovie::TImpl::ReadCharacter(const TSwfTag &tag)
{
    TSwfReader in(TagData(tag));
    in.U16(); // id
    switch (tag.code) {
    case swftag::DefineShape:
    case swftag::DefineShape2:
    case swftag::DefineShape3:
    case swftag::DefineShape4: {
        auto c = std::make_shared<TSwfShapeCharacter>();
        c->shape = ReadSwfShape(in, ShapeVersion(tag.code), limits.maxShapeRecords);
        notices |= NoticeIf(c->shape.recordsCut, snShapeRecordLimit) | NoticeIf(c->shape.damaged, snDamaged);
        c->bounds = ShapeBounds(c->shape);
        return c;
    }
    case swftag::DefineFont:
    case swftag::DefineFont2:
    case swftag::DefineFont3: {
        auto c = std::make_shared<TSwfFontCharacter>();
        c->font = tag.code == swftag::DefineFont ? ReadSwfFont1(in, limits.maxShapeRecords)
                                                 : ReadSwfFont2(in, tag.code == swftag::DefineFont3, limits.maxShapeRecords);
        notices |= NoticeIf(c->font.cut, snShapeRecordLimit) | NoticeIf(c->font.damaged, snDamaged);
        return c;
    }
    case swftag::DefineText:
    case swftag::DefineText2: {
        auto c = std::make_shared<TSwfTextCharacter>();
        // Fonts are looked up in the dictionary as it stands when the text is read. An id that is
        // missing or is not a font gives null.
        c->text = ReadSwfText(in, tag.code == swftag::DefineText2, limits.maxShapeRecords, [this](uint16_t id) -> const TSwfFont * {
            const auto it = dictionary.find(id);
            if (it == dictionary.end() || it->second->kind != eSwfCharacterKind::Font)
                return nullptr;
            return &static_cast<const TSwfFontCharacter &>(*it->second).font;
        });
        notices |= NoticeIf(c->text.cut, snShapeRecordLimit) | NoticeIf(c->text.damaged, snDamaged);
        c->bounds = c->text.bounds;
        return c;
    }
    case swftag::DefineVideoStream: {
        auto c = std::make_shared<TSwfVideoCharacter>();
        // Reads the id again from the raw bytes, little-endian, because `in` has already passed
        // it.
        const uint16_t id = static_cast<uint16_t>(static_cast<uint8_t>(TagData(tag)[0]) | static_cast<uint8_t>(TagData(tag)[1]) << 8);
        in.U16(); // frames
        c->width = in.U16();
        c->height = in.U16();
        c->smooth = (in.U8() & 1) != 0;
        c->codec = in.U8();
        if (!in.Ok())
            return nullptr;
        // Points into `videoFrames`, adding an empty list for a stream without frames. std::map
        // never moves its elements, so the pointer stays valid.
        c->frames = &videoFrames[id];
        c->bounds = QRectF(0, 0, c->width * 20.0, c->height * 20.0);
        return c;
    }
    case swftag::DefineSprite: {
        const auto it = kept.find(tag.offset);
        return it != kept.end() ? it->second : ReadSprite(tag);
    }
    default:
        // Every other definition code, the bitmap tags, is decoded as a bitmap.
        return ReadBitmap(tag);
    }
}

// Tags under 2 bytes are ignored. The id is little-endian: bytes 0x05 0x01 give 0x0105 = 261.
void TSwfMovie::TImpl::Define(const TSwfTag &tag)
{
    if (tag.length < 2)
        return;
    const QByteArrayView data = TagData(tag);
    const uint16_t id = static_cast<uint16_t>(static_cast<uint8_t>(data[0]) | static_cast<uint8_t>(data[1]) << 8);
    std::shared_ptr<const TSwfCharacter> c;
    // A character kept from an earlier pass is reused. A bitmap is never kept, so it is decoded
    // again on each pass.
    if (const auto it = kept.find(tag.offset); it != kept.end()) {
        c = it->second;
    } else {
        c = ReadCharacter(tag);
        work += tag.length / 16;
        if (c && c->kind != eSwfCharacterKind::Bitmap) {
            // Kept by the tag's place: played again from the start, the tag meets the same
            // dictionary (a text the same fonts), so the character read then is the same.
            const qint64 elements = c->kind == eSwfCharacterKind::Shape
                                        ? static_cast<const TSwfShapeCharacter &>(*c).shape.elements
                                        : 1;
            // Past the cap, characters are still used but not kept, so a replay reads them again.
            if (keptElements + elements <= MaxKeptElements) {
                kept[tag.offset] = c;
                keptElements += elements;
            }
        }
    }
    // A failed read erases the id, so an older character with the same id stops being placed.
    if (c)
        dictionary[id] = std::move(c);
    else
        dictionary.erase(id);
}

// Leaves `kept`, `notices` and the loaded data alone, so a replay reuses what was read.
void TSwfMovie::TImpl::Restart()
{
    root = TSwfInstance();
    root.timeline = &main;
    dictionary.clear();
    current = -1;
    entries = 0;
}

// Past the last frame only `current` rises and the display list stays as it was. Advance runs
// before the main frame's tags, so sprites placed in this frame begin at frame 0 and are not also
// stepped.
void TSwfMovie::TImpl::StepMain()
{
    ++current;
    const int segment = current;
    if (segment >= main.FrameCount())
        return; // past the last ShowFrame the frames repeat it
    work = 0;
    Advance(root, 0);
    RunFrame(root, segment, 0);
}

// Depth-first: the children step before their parent. The root is skipped because StepMain runs
// its frame, and sprites of one frame never run again.
void TSwfMovie::TImpl::Advance(TSwfInstance &instance, int nesting)
{
    for (auto &[depth, object] : instance.objects) {
        if (object.sprite)
            Advance(*object.sprite, nesting + 1);
    }
    const int frames = instance.timeline->FrameCount();
    if (&instance == &root || frames <= 1)
        return;
    int next = instance.frame + 1;
    // At its end a sprite loops: its whole display list is dropped and frame 0 runs again. With 3
    // frames, frame 2 gives next 3, so the list is cleared and frame 0 runs.
    if (next >= frames) {
        entries -= CountObjects(instance);
        instance.objects.clear();
        next = 0;
    }
    RunFrame(instance, next, nesting);
}

void TSwfMovie::TImpl::RunFrame(TSwfInstance &instance, int frame, int nesting)
{
    instance.frame = frame;
    const TSwfTimeline &timeline = *instance.timeline;
    const bool isMain = &instance == &root;
    // Each frame's tags lie from FrameStart(frame) to its end. Past the work limit the rest of the
    // frame is left unrun.
    for (size_t i = timeline.FrameStart(frame); i < timeline.frameEnds[static_cast<size_t>(frame)]; ++i) {
        if (++work > limits.maxWorkPerFrame) {
            notices |= snWorkLimit;
            return;
        }
        const TSwfTag &tag = timeline.tags[i];
        switch (tag.code) {
        case swftag::PlaceObject:
        case swftag::PlaceObject2:
        case swftag::PlaceObject3:
            Place(instance, tag, nesting);
            break;
        case swftag::RemoveObject:
        case swftag::RemoveObject2: {
            TSwfReader in(TagData(tag));
            // RemoveObject has a character id before the depth; RemoveObject2 has only the depth.
            if (tag.code == swftag::RemoveObject)
                in.U16();
            const uint16_t depth = in.U16();
            if (in.Ok())
                Remove(instance, depth);
            break;
        }
        case swftag::FreeCharacter: {
            TSwfReader in(TagData(tag));
            const uint16_t id = in.U16();
            if (isMain && in.Ok())
                dictionary.erase(id);
            break;
        }
        default:
            if (isMain && IsDefinition(tag.code))
                Define(tag);
            break;
        }
    }
}

// The changes apply at a depth of `instance`. A reader failure anywhere notes damage and changes
// nothing.
void TSwfMovie::TImpl::Place(TSwfInstance &instance, const TSwfTag &tag, int nesting)
{
    TSwfReader in(TagData(tag));
    TSwfObject changes;
    uint16_t depth = 0, id = 0;
    bool move = false, hasCharacter = true, hasMatrix = true, hasCx = false, hasRatio = false, hasClip = false;
    // PlaceObject always has a character and a matrix, and never moves. A colour transform
    // follows, read without alpha, only if bytes remain.
    if (tag.code == swftag::PlaceObject) {
        id = in.U16();
        depth = in.U16();
        changes.matrix = ReadSwfMatrix(in);
        hasCx = in.Left() > 0;
        if (hasCx)
            changes.cxform = ReadSwfColorTransform(in, false);
    } else {
        const uint8_t flags = in.U8();
        uint8_t flags2 = 0;
        if (tag.code == swftag::PlaceObject3)
            flags2 = in.U8();
        move = flags & 0x01;
        hasCharacter = flags & 0x02;
        hasMatrix = flags & 0x04;
        hasCx = flags & 0x08;
        hasRatio = flags & 0x10;
        hasClip = flags & 0x40;
        depth = in.U16();
        // PlaceObject3's class name comes when flags2 has 0x08, or 0x10 with a character. A class
        // name without a character is noted as scripts.
        if ((flags2 & 0x08) || ((flags2 & 0x10) && hasCharacter)) {
            in.String(); // class name
            if (!hasCharacter)
                notices |= snScripts;
        }
        if (hasCharacter)
            id = in.U16();
        if (hasMatrix)
            changes.matrix = ReadSwfMatrix(in);
        if (hasCx)
            changes.cxform = ReadSwfColorTransform(in, true);
        if (hasRatio)
            changes.ratio = in.U16();
        if (flags & 0x20)
            in.String(); // name
        if (hasClip)
            changes.clipDepth = in.U16();
        // Filters, blend mode, caching and clip actions follow; none of them is drawn.
    }
    if (!in.Ok()) {
        notices |= snDamaged;
        return;
    }
    const auto it = instance.objects.find(depth);
    // A move onto an occupied depth changes only the fields whose flags are set.
    if (move && it != instance.objects.end()) {
        TSwfObject &object = it->second;
        if (hasMatrix)
            object.matrix = changes.matrix;
        if (hasCx)
            object.cxform = changes.cxform;
        if (hasRatio)
            object.ratio = changes.ratio;
        if (hasClip)
            object.clipDepth = changes.clipDepth;
        const auto found = hasCharacter ? dictionary.find(id) : dictionary.end();
        // An id missing from the dictionary leaves the old character in place.
        if (found != dictionary.end() && found->second != object.character) {
            // A new character at the depth keeps the placement; a sprite starts over.
            TSwfObject fresh;
            fresh.matrix = object.matrix;
            fresh.cxform = object.cxform;
            fresh.ratio = object.ratio;
            fresh.clipDepth = object.clipDepth;
            Remove(instance, depth);
            PlaceNew(instance, depth, id, std::move(fresh), nesting);
        }
        return;
    }
    // A move onto an empty depth, or a placement without a character, does nothing.
    if (!hasCharacter)
        return;
    if (it != instance.objects.end())
        Remove(instance, depth);
    PlaceNew(instance, depth, id, std::move(changes), nesting);
}

// Unknown ids are ignored. The display-entry limit is checked before the object is counted.
void TSwfMovie::TImpl::PlaceNew(TSwfInstance &instance, uint16_t depth, uint16_t id, TSwfObject &&object, int nesting)
{
    const auto found = dictionary.find(id);
    if (found == dictionary.end())
        return;
    if (entries >= limits.maxDisplayEntries) {
        notices |= snDisplayListLimit;
        return;
    }
    object.character = found->second;
    if (object.character->kind == eSwfCharacterKind::Sprite) {
        // Root objects are placed at nesting 0, so with maxNesting 32 a sprite at nesting 31 may
        // still hold a sprite and one at 32 may not.
        if (nesting + 1 > limits.maxNesting) {
            notices |= snNestingLimit;
            return;
        }
        object.sprite = std::make_unique<TSwfInstance>();
        object.sprite->timeline = &static_cast<const TSwfSpriteCharacter &>(*object.character).timeline;
    }
    // The depth is empty by now, because Place has removed any earlier object there.
    TSwfObject &placed = instance.objects.insert_or_assign(depth, std::move(object)).first->second;
    ++entries;
    // The new sprite runs its frame 0 at once. Its own placements are counted after its entry.
    if (placed.sprite && placed.sprite->timeline->FrameCount() > 0)
        RunFrame(*placed.sprite, 0, nesting + 1);
}

// Lowers `entries` by the object and everything nested in its sprite.
void TSwfMovie::TImpl::Remove(TSwfInstance &instance, uint16_t depth)
{
    const auto it = instance.objects.find(depth);
    if (it == instance.objects.end())
        return;
    entries -= 1 + (it->second.sprite ? CountObjects(*it->second.sprite) : 0);
    instance.objects.erase(it);
}

int TSwfMovie::TImpl::CountObjects(const TSwfInstance &instance)
{
    int n = 0;
    for (const auto &[depth, object] : instance.objects)
        n += 1 + (object.sprite ? CountObjects(*object.sprite) : 0);
    return n;
}

TSwfMovie::TSwfMovie(std::unique_ptr<TImpl> impl) : d(std::move(impl)) {}

TSwfMovie::~TSwfMovie() = default;

// A refused header gives null and its status. The body is cut at maxBodyBytes, and Restart leaves
// the movie before frame 0.
std::unique_ptr<TSwfMovie> TSwfMovie::FromBytes(const QByteArray &bytes, eSwfStatus &status, const TSwfLimits &limits)
{
    TSwfHeader header;
    status = ReadSwfHeader(QByteArrayView(bytes), header);
    if (status != eSwfStatus::Ok)
        return nullptr;
    auto impl = std::make_unique<TImpl>();
    impl->limits = limits;
    impl->Load(header, LoadSwfBody(bytes, header, limits.maxBodyBytes));
    impl->Restart();
    return std::unique_ptr<TSwfMovie>(new TSwfMovie(std::move(impl)));
}

std::unique_ptr<TSwfMovie> TSwfMovie::Open(const QString &path, eSwfStatus &status, const TSwfLimits &limits)
{
    QFile file(path);
    if (!OpenFileForReading(file)) {
        status = eSwfStatus::FileError;
        return nullptr;
    }
    // A compressed body is never longer than what it inflates to, give or take zlib's framing.
    const QByteArray bytes = file.read(8 + limits.maxBodyBytes + (1 << 20));
    if (bytes.isEmpty() && file.size() > 0) {
        status = eSwfStatus::FileError;
        return nullptr;
    }
    return FromBytes(bytes, status, limits);
}

const TSwfMovieInfo &TSwfMovie::Info() const
{
    return d->info;
}

int TSwfMovie::CurrentFrame() const
{
    return d->current;
}

void TSwfMovie::GoToFrame(int frame)
{
    // A jump back replays every frame from 0. A negative frame restarts and the loop does not run,
    // leaving -1.
    if (frame < d->current)
        d->Restart();
    while (d->current < frame)
        d->StepMain();
}

void TSwfMovie::Render(QImage &target, const QColor &background)
{
    if (target.format() != QImage::Format_RGB32)
        target = target.convertToFormat(QImage::Format_RGB32);
    // Alpha is dropped, since the target has no alpha.
    target.fill(QColor(background.red(), background.green(), background.blue()));
    const QRectF stage = d->info.stage;
    if (target.isNull() || !(stage.width() > 0) || !(stage.height() > 0))
        return;
    // Fits with the aspect kept: a 550 x 400 stage in 1100 x 600 gives scale min(2, 1.5) = 1.5, a
    // fitted 825 x 600 rectangle at x 137.5.
    const double scale = std::min(target.width() / stage.width(), target.height() / stage.height());
    const QRectF fitted((target.width() - stage.width() * scale) / 2, (target.height() - stage.height() * scale) / 2,
                        stage.width() * scale, stage.height() * scale);
    // Moves the stage origin in twips to 0, scales twips to pixels by scale / 20, then moves to
    // the fitted corner.
    const QTransform world = QTransform::fromTranslate(-stage.x() * 20, -stage.y() * 20) *
                             QTransform::fromScale(scale / 20, scale / 20) *
                             QTransform::fromTranslate(fitted.x(), fitted.y());
    QPainter painter(&target);
    painter.setRenderHint(QPainter::Antialiasing);
    // The clip keeps content outside the stage off the picture.
    painter.setClipRect(fitted);
    TSwfDrawContext ctx{painter, QRectF(target.rect()), d->limits, d->dictionary, scale / 20};
    DrawSwfInstance(ctx, d->root, world, TSwfColorTransform());
    d->notices |= ctx.notices;
}

QImage TSwfMovie::RenderFrame(int frame, const QSize &size, const QColor &background)
{
    GoToFrame(frame);
    // A fresh image of `size`, so every call allocates.
    QImage image(size, QImage::Format_RGB32);
    Render(image, background);
    return image;
}

// Notices only accumulate; nothing clears them, not even Restart.
TSwfNotices TSwfMovie::Notices() const
{
    return d->notices;
}
