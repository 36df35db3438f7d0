/*
 * Draws a timeline instance's display list with a QPainter. DrawSwfInstance walks the objects in
 * depth order, composing each one's matrix and colour transform with the inherited ones. It then
 * draws shapes, text, bitmaps or video frames by kind, or recurses into a sprite's own instance.
 * An object with a clip depth saves a painter state clipped to its outline, and that state is
 * restored once a later object lies past that depth. Each step adds to ctx.work, and drawing stops
 * when it passes the frame's work limit; notices record that limit, out-of-bounds objects and
 * video that cannot be decoded.
 */
#include "platform/swf/Uswfdisplay.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {

// Gradients are defined on a square of -16384..16384 twips, mapped by the style's matrix.
constexpr double GradientHalf = 16384;
// Stops added between two stops of a gradient that blends in linear light.
constexpr int LinearLightSteps = 8;

// Applies the sRGB transfer curve to an 8-bit channel, giving linear light in 0..1; for example,
// 128 gives about 0.216.
double ToLinear(int c)
{
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// This is the inverse curve, rounded and clamped, so light slightly outside 0..1 still yields a
// valid channel.
int FromLinear(double l)
{
    const double v = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
    return std::clamp(static_cast<int>(std::lround(v * 255)), 0, 255);
}

QGradientStops GradientStops(const TSwfFillStyle &style, const TSwfColorTransform &cx)
{
    QGradientStops stops;
    // Offsets are clamped to 0..1 and colours transformed before sorting. The stable sort keeps
    // stops with equal offsets in file order, which preserves hard colour edges.
    for (const QGradientStop &s : style.stops)
        stops.append({std::clamp(s.first, 0.0, 1.0), cx.Apply(s.second)});
    std::stable_sort(stops.begin(), stops.end(), [](const QGradientStop &a, const QGradientStop &b) { return a.first < b.first; });
    // Qt blends stops in sRGB values, so only linear-light styles with at least two stops need
    // extra stops.
    if (!style.linearRgb || stops.size() < 2)
        return stops;
    QGradientStops blended;
    // For each pair of stops, adds stops at t = 0, 1/8, … 7/8 with RGB mixed in linear light and
    // alpha mixed directly. For example, black to white at t = 0.5 gives FromLinear(0.5) ≈ 188
    // instead of 128.
    for (qsizetype i = 0; i + 1 < stops.size(); ++i) {
        const QGradientStop &a = stops[i], &b = stops[i + 1];
        for (int k = 0; k < LinearLightSteps; ++k) {
            const double t = static_cast<double>(k) / LinearLightSteps;
            const auto mix = [t](int x, int y) { return FromLinear(ToLinear(x) + (ToLinear(y) - ToLinear(x)) * t); };
            const QColor c(mix(a.second.red(), b.second.red()), mix(a.second.green(), b.second.green()),
                           mix(a.second.blue(), b.second.blue()),
                           static_cast<int>(std::lround(a.second.alpha() + (b.second.alpha() - a.second.alpha()) * t)));
            blended.append({a.first + (b.first - a.first) * t, c});
        }
    }
    // Each pair stops short of t = 1, so the final stop is appended here.
    blended.append(stops.last());
    return blended;
}

QBrush GradientBrush(const TSwfFillStyle &style, const TSwfColorTransform &cx)
{
    const QGradientStops stops = GradientStops(style, cx);
    // With only one stop, the fill is that stop's plain colour.
    if (stops.size() == 1)
        return QBrush(stops.first().second);
    QGradient gradient;
    if (style.kind == eSwfFillKind::Linear)
        gradient = QLinearGradient(-GradientHalf, 0, GradientHalf, 0);
    else
        gradient = QRadialGradient(QPointF(0, 0), GradientHalf, QPointF(style.focal * GradientHalf * 0.999, 0));
    gradient.setStops(stops);
    // Spread code 1 reflects and 2 repeats; any other value pads.
    gradient.setSpread(style.spread == 1 ? QGradient::ReflectSpread
                       : style.spread == 2 ? QGradient::RepeatSpread
                                           : QGradient::PadSpread);
    QBrush brush(gradient);
    // The style's matrix carries the gradient square into the shape's twip space, under the
    // painter's own transform.
    brush.setTransform(style.matrix);
    return brush;
}

const TSwfBitmapCharacter *BitmapOf(const TSwfDrawContext &ctx, uint16_t id)
{
    const auto it = ctx.dictionary.find(id);
    // An unknown id, or an id naming a character of another kind, yields null, and the caller then
    // paints nothing.
    if (it == ctx.dictionary.end() || it->second->kind != eSwfCharacterKind::Bitmap)
        return nullptr;
    return static_cast<const TSwfBitmapCharacter *>(it->second.get());
}

// The brush of a fill style; Qt::NoBrush when there is nothing to paint.
QBrush FillBrush(TSwfDrawContext &ctx, const TSwfFillStyle &style, const TSwfColorTransform &cx)
{
    switch (style.kind) {
    case eSwfFillKind::Solid: {
        const QColor c = cx.Apply(style.color);
        // A colour made fully transparent by the transform gives no brush, so the path is skipped.
        return c.alpha() == 0 ? QBrush() : QBrush(c);
    }
    case eSwfFillKind::Linear:
    case eSwfFillKind::Radial:
    case eSwfFillKind::Focal:
        return style.stops.isEmpty() ? QBrush() : GradientBrush(style, cx);
    case eSwfFillKind::Bitmap: {
        const TSwfBitmapCharacter *bitmap = BitmapOf(ctx, style.bitmapId);
        if (!bitmap)
            return QBrush();
        const QImage &image = bitmap->Image(cx);
        // Work is counted per 256 pixels; for example, a 512×512 bitmap adds 1024.
        ctx.work += static_cast<qint64>(image.width()) * image.height() / 256;
        QBrush brush(image);
        brush.setTransform(style.matrix);
        return brush;
    }
    }
    return QBrush();
}

// A clipped bitmap filling an upright rectangle with no rotation (a picture placed as it is,
// as movie writers do): the part of the bitmap under the rectangle, drawn without a clip path.
bool DrawBitmapRectangle(QPainter &p, const QPainterPath &path, const QTransform &fill, const QImage &image)
{
    // Qualifies only when the fill matrix has no rotation or shear and the path is a move followed
    // by exactly four lines.
    if (fill.type() > QTransform::TxScale || path.elementCount() != 5)
        return false;
    // Each edge must be horizontal or vertical, sharing x or y with the point before it.
    for (int i = 1; i < 5; ++i) {
        const QPainterPath::Element a = path.elementAt(i - 1), b = path.elementAt(i);
        if (!b.isLineTo() || (a.x != b.x && a.y != b.y))
            return false;
    }
    // The last point must return to the first, so the path is a closed upright rectangle.
    if (QPointF(path.elementAt(4)) != QPointF(path.elementAt(0)))
        return false;
    // Maps the rectangle back into bitmap pixels and cuts it to the image, then maps that part
    // forward as the target. This draws only the bitmap under the rectangle without setting a
    // clip. An empty result still returns true, meaning nothing is to be drawn.
    const QRectF source = fill.inverted().mapRect(path.boundingRect()).intersected(QRectF(image.rect()));
    if (source.isValid())
        p.drawImage(fill.mapRect(source), image, source);
    return true;
}

void FillPath(TSwfDrawContext &ctx, const QPainterPath &path, const TSwfFillStyle &style, const TSwfColorTransform &cx)
{
    QPainter &p = ctx.painter;
    if (style.kind == eSwfFillKind::Bitmap) {
        // The hint stays set on the painter after this call and affects later image drawing.
        p.setRenderHint(QPainter::SmoothPixmapTransform, style.smooth);
        // Repeating bitmaps skip this branch and fall through to a texture brush below, which
        // tiles the image.
        if (!style.repeat) {
            const TSwfBitmapCharacter *bitmap = BitmapOf(ctx, style.bitmapId);
            if (!bitmap)
                return;
            const QImage &image = bitmap->Image(cx);
            ctx.work += static_cast<qint64>(image.width()) * image.height() / 256;
            if (DrawBitmapRectangle(p, path, style.matrix, image))
                return;
            // General case: clip to the path in the current world space, then draw once with the
            // fill matrix applied on top. save/restore undoes both the clip and the transform.
            const QTransform world = p.transform();
            p.save();
            p.setClipPath(path, Qt::IntersectClip);
            p.setTransform(style.matrix * world);
            p.drawImage(QPointF(0, 0), image);
            p.restore();
            return;
        }
    }
    const QBrush brush = FillBrush(ctx, style, cx);
    if (brush.style() != Qt::NoBrush)
        p.fillPath(path, brush);
}

QPen LinePen(TSwfDrawContext &ctx, const TSwfLineStyle &style, const TSwfColorTransform &cx, const QTransform &world)
{
    // A line with its own fill style uses that fill's brush; otherwise it uses its plain colour
    // under the transform.
    QBrush brush = style.hasFill ? FillBrush(ctx, style.fill, cx) : QBrush(cx.Apply(style.color));
    // The square root of the determinant is the mean scale of the world transform; for example,
    // scaling by 2 and 0.5 gives 1. Non-scaling lines use only the stage scale.
    const double scale = style.noScale ? ctx.stageScale : std::sqrt(std::abs(world.determinant()));
    const double deviceWidth = style.width * scale;
    QPen pen(brush, style.width, Qt::SolidLine, style.cap, style.join);
    pen.setMiterLimit(style.miterLimit);
    // Written as !(x >= 1) so that a NaN width also becomes a hairline.
    if (!(deviceWidth >= 1)) {
        pen.setWidthF(0); // hairline: one pixel whatever the scale
        pen.setCosmetic(true);
    } else if (style.noScale) {
        pen.setWidthF(deviceWidth);
        pen.setCosmetic(true);
    }
    return pen;
}

void DrawShape(TSwfDrawContext &ctx, const TSwfShapeCharacter &c, const QTransform &world, const TSwfColorTransform &cx)
{
    QPainter &p = ctx.painter;
    p.setTransform(world);
    for (const TSwfShapeGroup &group : c.shape.groups) {
        for (const auto &[index, path] : group.fills)
            FillPath(ctx, path, group.fillStyles[static_cast<size_t>(index)], cx);
        for (const auto &[index, path] : group.lines) {
            const QPen pen = LinePen(ctx, group.lineStyles[static_cast<size_t>(index)], cx, world);
            // Skips lines with no brush or a fully transparent colour.
            if (pen.brush().style() != Qt::NoBrush && pen.color().alpha() != 0)
                p.strokePath(path, pen);
        }
    }
    // Adds the shape's stored element count to the work total.
    ctx.work += c.shape.elements;
}

void DrawText(TSwfDrawContext &ctx, const TSwfTextCharacter &c, const QTransform &world, const TSwfColorTransform &cx)
{
    // Glyph paths are in text space, so they are drawn under the text matrix followed by the world
    // matrix.
    ctx.painter.setTransform(c.text.matrix * world);
    for (const TSwfTextRun &run : c.text.runs) {
        const QColor color = cx.Apply(run.color);
        if (color.alpha() != 0)
            ctx.painter.fillPath(run.path, color);
    }
    ctx.work += c.text.elements;
}

void DrawImage(TSwfDrawContext &ctx, const QImage &image, const QRectF &rect, bool smooth, const QTransform &world,
               const TSwfColorTransform &cx)
{
    if (image.isNull())
        return;
    ctx.painter.setTransform(world);
    ctx.painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    // Unlike bitmap fills, which use the character's cached copy, a non-identity transform here
    // builds a new transformed image on every draw.
    ctx.painter.drawImage(rect, cx.IsIdentity() ? image : TransformSwfImage(image, cx));
    ctx.work += static_cast<qint64>(image.width()) * image.height() / 256;
}

const QImage *VideoPicture(TSwfDrawContext &ctx, const TSwfVideoCharacter &video, int ratio)
{
    // The decoder is created only once. A failure is noted, and decoderTried makes later frames
    // return null without trying again.
    if (!video.decoderTried) {
        video.decoderTried = true;
        video.decoder = TSwfVideoDecoder::Create(video.codec, video.width, video.height, ctx.limits.maxBitmapPixels);
        if (!video.decoder)
            ctx.notices |= snOtherContent;
    }
    if (!video.decoder || !video.frames)
        return nullptr;
    // The placed object's ratio selects the frame, and decoding is charged to the same work budget
    // as drawing.
    const QImage &image = video.decoder->FrameAt(*video.frames, ratio, ctx.work, ctx.limits.maxWorkPerFrame);
    return image.isNull() ? nullptr : &image;
}

QPainterPath FillOutline(const TSwfShapeCharacter &c)
{
    // Built on first use and kept in the mutable field. The winding rule makes overlapping fills
    // unite.
    if (!c.outline) {
        QPainterPath all;
        all.setFillRule(Qt::WindingFill);
        for (const TSwfShapeGroup &group : c.shape.groups) {
            for (const auto &fill : group.fills)
                all.addPath(fill.second.simplified());
        }
        c.outline = all;
    }
    return *c.outline;
}

QPainterPath TextOutline(const TSwfTextCharacter &c)
{
    if (!c.outline) {
        QPainterPath all;
        all.setFillRule(Qt::WindingFill);
        for (const TSwfTextRun &run : c.text.runs)
            all.addPath(c.text.matrix.map(run.path.simplified()));
        c.outline = all;
    }
    return *c.outline;
}

// The area an object covers, in picture pixels, for a mask.
void AddOutline(const TSwfObject &object, const QTransform &world, QPainterPath &out)
{
    const TSwfCharacter &c = *object.character;
    switch (c.kind) {
    case eSwfCharacterKind::Shape:
        out.addPath(world.map(FillOutline(static_cast<const TSwfShapeCharacter &>(c))));
        break;
    case eSwfCharacterKind::Text:
        out.addPath(world.map(TextOutline(static_cast<const TSwfTextCharacter &>(c))));
        break;
    // Bitmaps and video mask with their whole bounding rectangle, including transparent pixels.
    case eSwfCharacterKind::Bitmap:
    case eSwfCharacterKind::Video:
        out.addPolygon(world.map(QPolygonF(c.bounds)));
        out.closeSubpath();
        break;
    case eSwfCharacterKind::Sprite:
        // A sprite masks with the outlines of its current children, each under its own matrix.
        if (object.sprite) {
            for (const auto &[depth, child] : object.sprite->objects)
                AddOutline(child, child.matrix * world, out);
        }
        break;
    case eSwfCharacterKind::Font:
        break;
    }
}

// False when the object is not to be drawn: beyond the bounds limit (noted) or outside the
// picture.
bool WorthDrawing(TSwfDrawContext &ctx, const QRectF &bounds, const QTransform &world)
{
    // The object's bounds in device space must lie within the picture widened by
    // maxDeviceCoordinate on every side. Infinite or NaN edges fail as well.
    const QRectF r = world.mapRect(bounds);
    const double limit = ctx.limits.maxDeviceCoordinate;
    const QRectF allowed = ctx.device.adjusted(-limit, -limit, limit, limit);
    if (!std::isfinite(r.left()) || !std::isfinite(r.right()) || !std::isfinite(r.top()) || !std::isfinite(r.bottom()) ||
        !allowed.contains(r)) {
        ctx.notices |= snBoundsLimit;
        return false;
    }
    // A 2-pixel margin keeps antialiased edges just outside the picture.
    return r.adjusted(-2, -2, 2, 2).intersects(ctx.device);
}

void DrawObject(TSwfDrawContext &ctx, const TSwfObject &object, const QTransform &world, const TSwfColorTransform &cx)
{
    const TSwfCharacter &c = *object.character;
    // Every object costs 16 work units, even one that is culled.
    ctx.work += 16;
    switch (c.kind) {
    case eSwfCharacterKind::Shape:
        if (WorthDrawing(ctx, c.bounds, world))
            DrawShape(ctx, static_cast<const TSwfShapeCharacter &>(c), world, cx);
        break;
    case eSwfCharacterKind::Text:
        if (WorthDrawing(ctx, c.bounds, world))
            DrawText(ctx, static_cast<const TSwfTextCharacter &>(c), world, cx);
        break;
    case eSwfCharacterKind::Bitmap:
        if (WorthDrawing(ctx, c.bounds, world)) {
            const QImage &image = static_cast<const TSwfBitmapCharacter &>(c).image;
            // A bitmap character is drawn whole into its bounds, always with smoothing.
            DrawImage(ctx, image, c.bounds, true, world, cx);
        }
        break;
    case eSwfCharacterKind::Video:
        if (WorthDrawing(ctx, c.bounds, world)) {
            const auto &video = static_cast<const TSwfVideoCharacter &>(c);
            if (const QImage *picture = VideoPicture(ctx, video, object.ratio))
                DrawImage(ctx, *picture, c.bounds, video.smooth, world, cx);
        }
        break;
    case eSwfCharacterKind::Sprite:
        // Sprites are not culled by bounds here; their children are checked one by one.
        if (object.sprite)
            DrawSwfInstance(ctx, *object.sprite, world, cx);
        break;
    case eSwfCharacterKind::Font:
        break;
    }
}

} // namespace

void DrawSwfInstance(TSwfDrawContext &ctx, const TSwfInstance &instance, const QTransform &world,
                     const TSwfColorTransform &cx)
{
    QPainter &p = ctx.painter;
    std::vector<uint16_t> masks; // clip depths of the masks in force, innermost last
    for (const auto &[depth, object] : instance.objects) {
        // Closes masks whose clip depth this object has passed. For example, a mask at depth 2
        // with clip depth 5 covers depths 3 to 5 and is restored when depth 6 arrives.
        while (!masks.empty() && depth > masks.back()) {
            p.restore();
            masks.pop_back();
        }
        // Work is shared across the whole tree, so once over the limit the rest of this instance
        // is skipped. Enclosing instances also stop at their next object.
        if (ctx.work > ctx.limits.maxWorkPerFrame) {
            ctx.notices |= snWorkLimit;
            break;
        }
        const QTransform m = object.matrix * world;
        if (object.clipDepth > 0) {
            QPainterPath outline;
            outline.setFillRule(Qt::WindingFill);
            AddOutline(object, m, outline);
            const double limit = ctx.limits.maxDeviceCoordinate;
            // The outline is already in device pixels, so it is cut to the picture only when it
            // reaches past the allowed area.
            if (!ctx.device.adjusted(-limit, -limit, limit, limit).contains(outline.controlPointRect())) {
                // Only the part over the picture matters; keep the painter's numbers small.
                QPainterPath picture;
                picture.addRect(ctx.device.adjusted(-4, -4, 4, 4));
                outline = outline.intersected(picture);
            }
            // Saving first lets a later restore end the mask. The transform is reset because the
            // outline is already in device space.
            p.save();
            p.resetTransform();
            p.setClipPath(outline, Qt::IntersectClip);
            masks.push_back(object.clipDepth);
            ctx.work += outline.elementCount() + 16;
            // A mask object clips later objects and is not drawn itself.
            continue;
        }
        // The object's own colour transform is combined with the inherited one before drawing.
        DrawObject(ctx, object, m, cx.After(object.cxform));
    }
    // Restores masks still open at the end, including after a work-limit stop, so the painter's
    // saved states stay balanced.
    for (size_t i = 0; i < masks.size(); ++i)
        p.restore();
}
