/*
 * Reads font glyph tables into one path per glyph, and static text records into coloured paths
 * placed in the text's space. The glyph offsets are relative to the start of the table; each
 * glyph's slice is read with ReadSwfGlyph, and bad offsets give empty glyphs so that indices still
 * line up. Text records can change the font (looked up by the caller's function), colour, position
 * and height; each glyph is scaled by height over em size and set at the running x, y. A budget of
 * path elements caps the total drawing.
 */
#include "platform/swf/Uswftext.h"

#include "platform/swf/Uswfshape.h"

namespace {

// Glyph outlines from an offset table: glyph i runs from offsets[i] to offsets[i + 1]
// (the last to `end`), all relative to `table`.
void ReadGlyphs(QByteArrayView table, const std::vector<uint32_t> &offsets, uint32_t end, int maxRecords, TSwfFont &font)
{
    font.glyphs.reserve(offsets.size());
    for (size_t i = 0; i < offsets.size(); ++i) {
        const uint32_t from = offsets[i];
        const uint32_t to = i + 1 < offsets.size() ? offsets[i + 1] : end;
        // Reversed or out-of-range offsets give an empty glyph, so later indices still match.
        if (from > to || to > static_cast<uint32_t>(table.size())) {
            font.damaged = true;
            font.glyphs.emplace_back();
            continue;
        }
        bool cut = false;
        font.glyphs.push_back(ReadSwfGlyph(table.sliced(from, to - from), maxRecords, cut));
        font.cut = font.cut || cut;
    }
}

} // namespace

TSwfFont ReadSwfFont1(TSwfReader &in, int maxRecords)
{
    TSwfFont font;
    const QByteArrayView table = in.Rest();
    TSwfReader offsetsIn(table);
    // The first offset also gives the size of the 16-bit offset table, so first = 10 means 5
    // glyphs.
    const uint32_t first = offsetsIn.U16();
    const uint32_t count = first / 2;
    std::vector<uint32_t> offsets{first};
    for (uint32_t i = 1; i < count && offsetsIn.Ok(); ++i)
        offsets.push_back(offsetsIn.U16());
    // A first offset below 2 or a truncated table gives no glyphs; the font is marked damaged only
    // if there were bytes to read.
    if (!offsetsIn.Ok() || count == 0) {
        font.damaged = table.size() > 0;
        return font;
    }
    // The last glyph runs to the end of the table.
    ReadGlyphs(table, offsets, static_cast<uint32_t>(table.size()), maxRecords, font);
    return font;
}

TSwfFont ReadSwfFont2(TSwfReader &in, bool font3, int maxRecords)
{
    TSwfFont font;
    // Units per em used to scale glyphs at 934; font 3 outlines are 20 times finer.
    font.emSize = font3 ? 20480 : 1024;
    const uint8_t flags = in.U8();
    const bool wideOffsets = (flags & 0x08) != 0;
    in.U8(); // language
    in.Skip(in.U8()); // name
    const int count = in.U16();
    if (!in.Ok()) {
        font.damaged = true;
        return font;
    }
    const QByteArrayView table = in.Rest();
    TSwfReader offsetsIn(table);
    std::vector<uint32_t> offsets;
    for (int i = 0; i < count && offsetsIn.Ok(); ++i)
        offsets.push_back(wideOffsets ? offsetsIn.U32() : offsetsIn.U16());
    // The code table offset that follows the glyph offsets marks the end of the last glyph.
    const uint32_t codeTable = count > 0 ? (wideOffsets ? offsetsIn.U32() : offsetsIn.U16()) : 0;
    if (!offsetsIn.Ok()) {
        font.damaged = true;
        return font;
    }
    ReadGlyphs(table, offsets, codeTable, maxRecords, font);
    return font;
}

TSwfText ReadSwfText(TSwfReader &in, bool withAlpha, int maxElements,
                     const std::function<const TSwfFont *(uint16_t)> &font)
{
    TSwfText text;
    ReadSwfRect(in);
    text.matrix = ReadSwfMatrix(in);
    // These bit widths hold for every glyph entry of every record.
    const int glyphBits = in.U8();
    const int advanceBits = in.U8();
    const TSwfFont *current = nullptr;
    QColor color(Qt::black);
    double x = 0, y = 0, height = 0;
    QRectF bounds;
    while (in.Ok()) {
        const uint8_t flags = in.U8();
        // A zero byte, or any byte without the top bit, ends the records.
        if (flags == 0 || (flags & 0x80) == 0)
            break;
        if (flags & 0x08)
            current = font(in.U16());
        if (flags & 0x04)
            color = withAlpha ? ReadSwfRgba(in) : ReadSwfRgb(in);
        // x and y are absolute, replacing the position; x then grows by each advance.
        if (flags & 0x01)
            x = in.S16();
        if (flags & 0x02)
            y = in.S16();
        // The height comes with a font change but is stored after the colour and offsets.
        if (flags & 0x08)
            height = in.U16();
        const int count = in.U8();
        TSwfTextRun run;
        run.color = color;
        for (int i = 0; i < count && in.Ok(); ++i) {
            const uint32_t index = in.UB(glyphBits);
            const int32_t advance = in.SB(advanceBits);
            if (current && index < current->glyphs.size()) {
                const QPainterPath &glyph = current->glyphs[index];
                // Over budget, the glyph is skipped and cut is set, but reading goes on so that
                // positions stay right.
                if (text.elements + run.path.elementCount() + glyph.elementCount() > maxElements) {
                    text.cut = true;
                } else {
                    // For height 240 twips and em size 1024, scale is about 0.234, so a 1024-unit
                    // glyph becomes 240 twips.
                    const double scale = height / current->emSize;
                    run.path.addPath(QTransform(scale, 0, 0, scale, x, y).map(glyph));
                }
            }
            x += advance;
        }
        // Glyph entries are bit-packed; the next record starts on a fresh byte.
        in.Align();
        if (!run.path.isEmpty()) {
            text.elements += run.path.elementCount();
            // Bounds come from control points in text space, and runs with no drawn glyph are
            // dropped.
            bounds = bounds.united(run.path.controlPointRect());
            text.runs.push_back(std::move(run));
        }
    }
    text.damaged = !in.Ok();
    // mapRect gives the axis-aligned box of the rectangle mapped by the text matrix.
    text.bounds = text.matrix.mapRect(bounds);
    return text;
}
