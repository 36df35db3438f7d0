/*
 * Turns DefineShape bodies and glyph records into painter paths. The style arrays are read into a
 * group first. ReadRecords then walks the bit-packed shape records, tracking the pen position and
 * the current fill0, fill1 and line indices, and hands each edge to TGroupBuilder, which files it
 * under its styles. Finish joins the fill edges into closed contours and the line edges into
 * strokes, and adds their element counts to the shape's total. A style change carrying new arrays
 * finishes the current group and opens the next one through the newGroup callback. Glyphs reuse
 * the same record reader with one fill style and no groups.
 */
#include "platform/swf/Uswfshape.h"

#include <algorithm>
#include <map>

namespace {

// Coordinates are 64-bit so that summing many 32-bit deltas cannot overflow; the ordering lets
// points key a std::map.
struct TPoint
{
    int64_t x = 0, y = 0;
    bool operator==(const TPoint &o) const = default;
    auto operator<=>(const TPoint &o) const = default;
};

struct TEdge
{
    TPoint from, control, to;
    bool curve = false;

    // The control point stays the same, so the same quadratic curve is traced backwards.
    TEdge Reversed() const { return TEdge{to, control, from, curve}; }
};

// The path's current point must already be e.from; only the segment to e.to is appended.
void AppendEdge(QPainterPath &path, const TEdge &e)
{
    if (e.curve)
        path.quadTo(static_cast<double>(e.control.x), static_cast<double>(e.control.y), static_cast<double>(e.to.x),
                    static_cast<double>(e.to.y));
    else
        path.lineTo(static_cast<double>(e.to.x), static_cast<double>(e.to.y));
}

// Joins the edges of one fill style end to start into closed contours.
QPainterPath JoinContours(const std::vector<TEdge> &edges, Qt::FillRule rule)
{
    // Holds the edges that start at one point, with a cursor past those already taken, so each
    // list is scanned only once in total.
    struct TStarts
    {
        std::vector<int> ids;
        size_t next = 0;
    };
    std::map<TPoint, TStarts> starts;
    for (int i = 0; i < static_cast<int>(edges.size()); ++i)
        starts[edges[static_cast<size_t>(i)].from].ids.push_back(i);
    std::vector<bool> used(edges.size(), false);
    // Returns an unused edge starting at p, or -1. Edges already taken as seeds by the outer loop
    // are skipped by the while.
    auto takeAt = [&](const TPoint &p) -> int {
        const auto it = starts.find(p);
        if (it == starts.end())
            return -1;
        TStarts &s = it->second;
        while (s.next < s.ids.size() && used[static_cast<size_t>(s.ids[s.next])])
            ++s.next;
        return s.next < s.ids.size() ? s.ids[s.next++] : -1;
    };

    QPainterPath path;
    path.setFillRule(rule);
    // Each unused edge seeds a contour that follows edges starting where the last one ended. For
    // example, (0,0)→(10,0), (10,0)→(10,10) and (10,10)→(0,0) form one triangle, and the walk
    // stops back at (0,0).
    for (size_t i = 0; i < edges.size(); ++i) {
        if (used[i])
            continue;
        used[i] = true;
        const TPoint start = edges[i].from;
        path.moveTo(static_cast<double>(start.x), static_cast<double>(start.y));
        AppendEdge(path, edges[i]);
        TPoint at = edges[i].to;
        while (!(at == start)) {
            const int next = takeAt(at);
            // With no continuation (damaged data), the open chain is still closed with a straight
            // line.
            if (next < 0)
                break;
            used[static_cast<size_t>(next)] = true;
            AppendEdge(path, edges[static_cast<size_t>(next)]);
            at = edges[static_cast<size_t>(next)].to;
        }
        path.closeSubpath();
    }
    return path;
}

// Joins the edges of one line style in the order they were drawn.
QPainterPath JoinLines(const std::vector<TEdge> &edges, bool noClose)
{
    QPainterPath path;
    TPoint start, at;
    bool open = false;
    for (const TEdge &e : edges) {
        // Consecutive edges continue a subpath when one starts where the previous one ended.
        // Otherwise a new subpath begins, and the previous one is closed only if it returned to
        // its start and noClose is unset.
        if (!open || !(e.from == at)) {
            if (open && at == start && !noClose)
                path.closeSubpath();
            path.moveTo(static_cast<double>(e.from.x), static_cast<double>(e.from.y));
            start = e.from;
            open = true;
        }
        AppendEdge(path, e);
        at = e.to;
    }
    // elementCount() is counted over the whole path, so a path holding only a move and one
    // straight edge is left unclosed.
    if (open && at == start && !noClose && path.elementCount() > 2)
        path.closeSubpath();
    return path;
}

QGradientStops ReadGradientRecords(TSwfReader &in, int version, uint8_t &spread, bool &linearRgb)
{
    in.Align();
    // Spread takes 2 bits and the interpolation mode 2 bits (1 means linear RGB); the count takes
    // 4 bits, so there are at most 15 stops.
    spread = static_cast<uint8_t>(in.UB(2));
    linearRgb = in.UB(2) == 1;
    const int count = static_cast<int>(in.UB(4));
    QGradientStops stops;
    for (int i = 0; i < count && in.Ok(); ++i) {
        // Stop positions 0..255 map to 0..1; for example, 128 gives about 0.502.
        const double ratio = in.U8() / 255.0;
        stops.append({ratio, version >= 3 ? ReadSwfRgba(in) : ReadSwfRgb(in)});
    }
    // Spread value 3 falls back to pad.
    if (spread > 2)
        spread = 0;
    return stops;
}

bool ReadFillStyle(TSwfReader &in, int version, TSwfFillStyle &style)
{
    // An unknown type returns false, which stops the style arrays and marks the shape damaged.
    const int type = in.U8();
    switch (type) {
    case 0x00:
        style.kind = eSwfFillKind::Solid;
        style.color = version >= 3 ? ReadSwfRgba(in) : ReadSwfRgb(in);
        return in.Ok();
    case 0x10:
    case 0x12:
    case 0x13:
        style.kind = type == 0x10 ? eSwfFillKind::Linear : type == 0x12 ? eSwfFillKind::Radial : eSwfFillKind::Focal;
        style.matrix = ReadSwfMatrix(in);
        style.stops = ReadGradientRecords(in, version, style.spread, style.linearRgb);
        if (type == 0x13)
            style.focal = std::clamp(in.S16() / 256.0, -1.0, 1.0);
        return in.Ok();
    case 0x40:
    case 0x41:
    case 0x42:
    case 0x43:
        style.kind = eSwfFillKind::Bitmap;
        style.bitmapId = in.U16();
        style.matrix = ReadSwfMatrix(in);
        // Odd types clip instead of repeating; types 0x42 and 0x43 are not smoothed.
        style.repeat = (type & 1) == 0;
        style.smooth = (type & 2) == 0;
        return in.Ok();
    default:
        return false;
    }
}

int ReadStyleCount(TSwfReader &in, bool extended)
{
    const int count = in.U8();
    // The 0xFF escape to a 16-bit count applies only when extended is set; otherwise 255 is taken
    // as a real count.
    return count == 0xFF && extended ? in.U16() : count;
}

Qt::PenCapStyle CapStyle(uint32_t v)
{
    // Values 0 and 3 both give a round cap.
    return v == 1 ? Qt::FlatCap : v == 2 ? Qt::SquareCap : Qt::RoundCap;
}

bool ReadLineStyle(TSwfReader &in, int version, TSwfLineStyle &style)
{
    style.width = in.U16();
    // Before version 4, a line style holds only a width and a colour.
    if (version < 4) {
        style.color = version >= 3 ? ReadSwfRgba(in) : ReadSwfRgb(in);
        return in.Ok();
    }
    style.cap = CapStyle(in.UB(2));
    const uint32_t join = in.UB(2);
    style.join = join == 1 ? Qt::BevelJoin : join == 2 ? Qt::MiterJoin : Qt::RoundJoin;
    style.hasFill = in.UB(1) != 0;
    const bool noHScale = in.UB(1) != 0;
    const bool noVScale = in.UB(1) != 0;
    // If either axis is marked, the whole width ignores scaling.
    style.noScale = noHScale || noVScale;
    in.UB(1); // pixel hinting
    in.UB(5);
    style.noClose = in.UB(1) != 0;
    in.UB(2); // end cap: one cap style for both ends here
    in.Align();
    // The miter limit is stored only for miter joins, in 8.8 fixed point, so 768 gives 3; it is
    // kept at 1 or above.
    if (join == 2)
        style.miterLimit = std::max(1.0, in.U16() / 256.0);
    if (style.hasFill) {
        if (!ReadFillStyle(in, version, style.fill))
            return false;
        // For a line stroked with a fill, this colour is the solid colour or the first gradient
        // stop, or black when there are no stops.
        style.color = style.fill.kind == eSwfFillKind::Solid ? style.fill.color
                      : style.fill.stops.isEmpty()           ? QColor(Qt::black)
                                                             : style.fill.stops.first().second;
    } else {
        style.color = ReadSwfRgba(in);
    }
    return in.Ok();
}

bool ReadStyleArrays(TSwfReader &in, int version, TSwfShapeGroup &group)
{
    // The 0xFF escape for fill counts applies from version 2, while line counts always allow it.
    const int fills = ReadStyleCount(in, version >= 2);
    for (int i = 0; i < fills && in.Ok(); ++i) {
        TSwfFillStyle style;
        if (!ReadFillStyle(in, version, style))
            return false;
        group.fillStyles.push_back(style);
    }
    const int lines = ReadStyleCount(in, true);
    for (int i = 0; i < lines && in.Ok(); ++i) {
        TSwfLineStyle style;
        if (!ReadLineStyle(in, version, style))
            return false;
        group.lineStyles.push_back(style);
    }
    return in.Ok();
}

// Collects the edges of one style group by style, then builds its paths.
class TGroupBuilder
{
public:
    // There is one edge list per style; the 1-based indices in the records map to list i - 1, with
    // 0 meaning no style.
    void Reset(size_t fills, size_t lines)
    {
        m_fills.assign(fills, {});
        m_lines.assign(lines, {});
    }

    void Add(const TEdge &e, uint32_t fill0, uint32_t fill1, uint32_t line)
    {
        // An edge with the same fill on both sides bounds nothing.
        if (fill1 > 0 && fill1 <= m_fills.size() && fill0 != fill1)
            m_fills[fill1 - 1].push_back(e);
        if (fill0 > 0 && fill0 <= m_fills.size() && fill0 != fill1)
            m_fills[fill0 - 1].push_back(e.Reversed());
        // An index beyond the style arrays is silently ignored.
        if (line > 0 && line <= m_lines.size())
            m_lines[line - 1].push_back(e);
    }

    // Each path keeps its style index so that drawing finds its style; elements accumulates across
    // every group of the shape.
    void Finish(TSwfShapeGroup &group, Qt::FillRule rule, int &elements)
    {
        for (size_t i = 0; i < m_fills.size(); ++i) {
            if (m_fills[i].empty())
                continue;
            group.fills.emplace_back(static_cast<int>(i), JoinContours(m_fills[i], rule));
            elements += group.fills.back().second.elementCount();
        }
        for (size_t i = 0; i < m_lines.size(); ++i) {
            if (m_lines[i].empty())
                continue;
            // The bound check covers a builder sized differently from the group's styles, as the
            // glyph builder is.
            const bool noClose = i < group.lineStyles.size() && group.lineStyles[i].noClose;
            group.lines.emplace_back(static_cast<int>(i), JoinLines(m_lines[i], noClose));
            elements += group.lines.back().second.elementCount();
        }
    }

private:
    std::vector<std::vector<TEdge>> m_fills;
    std::vector<std::vector<TEdge>> m_lines;
};

// Reads shape records until the end record, the record limit or the end of the data.
// `newGroup` is called for a style change that brings new style arrays.
template <typename NewGroup>
void ReadRecords(TSwfReader &in, TGroupBuilder &builder, int maxRecords, bool &cut, NewGroup newGroup)
{
    in.Align();
    // With 0 bits, UB reads nothing, so the indices stay 0 and no style applies.
    int fillBits = static_cast<int>(in.UB(4));
    int lineBits = static_cast<int>(in.UB(4));
    TPoint at;
    uint32_t fill0 = 0, fill1 = 0, line = 0;
    for (int records = 0;; ++records) {
        // Style changes and edges both count toward the limit.
        if (records >= maxRecords) {
            cut = true;
            return;
        }
        if (in.UB(1) == 0) {
            const uint32_t flags = in.UB(5);
            // Five zero flag bits form the end record.
            if (flags == 0 || !in.Ok())
                return;
            if (flags & 0x01) {
                const int bits = static_cast<int>(in.UB(5));
                // A move is absolute, while edge deltas are relative to the current point.
                at.x = in.SB(bits);
                at.y = in.SB(bits);
            }
            if (flags & 0x02)
                fill0 = in.UB(fillBits);
            if (flags & 0x04)
                fill1 = in.UB(fillBits);
            if (flags & 0x08)
                line = in.UB(lineBits);
            if (flags & 0x10) {
                // A false return ends the records; the glyph callback always returns false.
                if (!newGroup(in))
                    return;
                in.Align();
                // New style arrays bring new index widths for the following records.
                fillBits = static_cast<int>(in.UB(4));
                lineBits = static_cast<int>(in.UB(4));
            }
            continue;
        }
        TEdge e;
        e.from = at;
        const bool straight = in.UB(1) != 0;
        // The stored delta width is 2 less than the real one.
        const int bits = static_cast<int>(in.UB(4)) + 2;
        if (straight) {
            const bool general = in.UB(1) != 0;
            // The vertical flag is present only for axis-aligned lines.
            const bool vertical = !general && in.UB(1) != 0;
            if (general || !vertical)
                at.x += in.SB(bits);
            if (general || vertical)
                at.y += in.SB(bits);
        } else {
            e.curve = true;
            // A curve's control point is a delta from the current point, and its anchor is a delta
            // from the control point.
            e.control = {at.x + in.SB(bits), at.y + in.SB(bits)};
            at = {e.control.x + in.SB(bits), e.control.y + in.SB(bits)};
        }
        // An edge cut off by the end of the data is not added.
        if (!in.Ok())
            return;
        e.to = at;
        builder.Add(e, fill0, fill1, line);
    }
}

} // namespace

TSwfShapeData ReadSwfShape(TSwfReader &in, int version, int maxRecords)
{
    TSwfShapeData shape;
    shape.bounds = ReadSwfRect(in);
    Qt::FillRule rule = Qt::OddEvenFill;
    if (version >= 4) {
        // Version 4 adds edge bounds (skipped) and a flags byte whose bit 0x04 selects nonzero
        // winding; otherwise even-odd is used.
        ReadSwfRect(in); // edge bounds
        if (in.U8() & 0x04)
            rule = Qt::WindingFill;
    }
    shape.groups.emplace_back();
    // Unreadable first style arrays leave the shape with no groups at all.
    if (!ReadStyleArrays(in, version, shape.groups.back())) {
        shape.damaged = true;
        shape.groups.clear();
        return shape;
    }
    TGroupBuilder builder;
    builder.Reset(shape.groups.back().fillStyles.size(), shape.groups.back().lineStyles.size());
    bool stylesOk = true;
    ReadRecords(in, builder, maxRecords, shape.recordsCut, [&](TSwfReader &r) {
        // The current group must be finished before Reset discards its edge lists.
        builder.Finish(shape.groups.back(), rule, shape.elements);
        shape.groups.emplace_back();
        stylesOk = ReadStyleArrays(r, version, shape.groups.back());
        builder.Reset(shape.groups.back().fillStyles.size(), shape.groups.back().lineStyles.size());
        return stylesOk;
    });
    builder.Finish(shape.groups.back(), rule, shape.elements);
    shape.damaged = !in.Ok() || !stylesOk;
    return shape;
}

QPainterPath ReadSwfGlyph(QByteArrayView bytes, int maxRecords, bool &cut)
{
    TSwfReader in(bytes);
    TGroupBuilder builder;
    // One fill style and no line styles, so only edges with fill index 1 become part of the glyph
    // outline.
    builder.Reset(1, 0);
    ReadRecords(in, builder, maxRecords, cut, [](TSwfReader &) { return false; });
    TSwfShapeGroup group;
    int elements = 0;
    builder.Finish(group, Qt::OddEvenFill, elements);
    // A glyph with no style-1 edges gives an empty path.
    return group.fills.empty() ? QPainterPath() : group.fills.front().second;
}
