/*
 * Builds the sample movies as SWF byte arrays from the SwfWriter helpers. Each builder assembles a
 * list of tag byte strings (definitions, placements and ShowFrame markers) and hands it to File,
 * usually with a stage size. Geometry is given in stage pixels and multiplied by Px into twips
 * before it reaches the writer. AllSamples runs every builder once and pairs each result with a
 * name. It also adds a second copy whose body is deflated behind a 'C' signature.
 */
#include "swf/SwfSamples.h"

#include "swf/SwfWriter.h"

namespace swftest {

namespace {
// Twips per stage pixel. Every pixel coordinate below is multiplied by it before being written, so
// a 40-pixel stage is 800 twips wide.
constexpr int Px = 20;

// Defines shape `id` as one box from (x0, y0) to (x1, y1) in pixels, filled with `fill` as fill
// style 1. `version` selects which tag TShape::Define emits.
QByteArray Rectangle(int id, int version, const QByteArray &fill, int x0, int y0, int x1, int y1)
{
    return TShape(version, {fill}).Style(0, 1, 0).Box(x0 * Px, y0 * Px, x1 * Px, y1 * Px).Define(id);
}

// A w by h image of one colour in ARGB32, which DefineBitsLossless and the JPEG and PNG encoders
// below take.
QImage Solid(int w, int h, const QColor &c)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(c);
    return image;
}

// A gradient spread over x0..x1 (pixels), centred vertically on y.
TMatrix Across(int x0, int x1, int y)
{
    // The gradient square spans 32768 units, so scaling by (x1 - x0) twips over 32768 fits it to
    // the span. Across(0, 40, 5) gives a scale of 800 / 32768 ≈ 0.0244 and a centre of (400, 100)
    // twips.
    const double scale = (x1 - x0) * Px / 32768.0;
    return TMatrix::Scale(scale, scale, (x0 + x1) * Px / 2, y * Px);
}
} // namespace

QByteArray GradientMovie()
{
    // Stops at ratios 0 and 255 put the two colours at the gradient's two ends.
    const std::vector<TStop> redBlue{{0, QColor(255, 0, 0)}, {255, QColor(0, 0, 255)}};
    const std::vector<TStop> blackWhite{{0, QColor(0, 0, 0)}, {255, QColor(255, 255, 255)}};
    const std::vector<TStop> whiteBlack{{0, QColor(255, 255, 255)}, {255, QColor(0, 0, 0)}};
    // Radial matrices fit the 32768-unit square to a 20-pixel diameter, that is radius 10, centred
    // on (10, 35) for round and (30, 35) for focal.
    const TMatrix round = TMatrix::Scale(10 * Px * 2 / 32768.0, 10 * Px * 2 / 32768.0, 10 * Px, 35 * Px);
    const TMatrix focal = TMatrix::Scale(10 * Px * 2 / 32768.0, 10 * Px * 2 / 32768.0, 30 * Px, 35 * Px);
    // Each band is defined under its own id and placed at the same number as depth. Rows 20-29 use
    // a gradient spanning only x 0-20 inside a 40-pixel box, so the spread mode (1 and 2 here)
    // decides what fills x 20-39. The focal fill passes 0.9, which GradientFill stores as 230 (0.9
    // x 256 rounded), putting the focus 9 pixels right of the centre, at x 39.
    const QList<QByteArray> tags{
        Rectangle(1, 4, GradientFill(0x10, Across(0, 40, 5), redBlue, 4), 0, 0, 40, 10),
        Rectangle(2, 4, GradientFill(0x10, Across(0, 40, 15), blackWhite, 4, 0, 1), 0, 10, 40, 20),
        Rectangle(3, 4, GradientFill(0x10, Across(0, 20, 22), redBlue, 4, 1), 0, 20, 40, 25),
        Rectangle(4, 4, GradientFill(0x10, Across(0, 20, 27), redBlue, 4, 2), 0, 25, 40, 30),
        Rectangle(5, 4, GradientFill(0x12, round, whiteBlack, 4), 0, 30, 20, 40),
        Rectangle(6, 4, GradientFill(0x13, focal, whiteBlack, 4, 0, 0, 0.9), 20, 30, 40, 40),
        PlaceObject2(TPlace(1).Id(1)), PlaceObject2(TPlace(2).Id(2)), PlaceObject2(TPlace(3).Id(3)),
        PlaceObject2(TPlace(4).Id(4)), PlaceObject2(TPlace(5).Id(5)), PlaceObject2(TPlace(6).Id(6)), ShowFrame()};
    // File counts the single ShowFrame, so the movie has one frame.
    return File(tags, TFileOptions().Size(40, 40));
}

QList<QColor> BitmapColours()
{
    return {QColor(200, 0, 0),     QColor(0, 200, 0),   QColor(0, 0, 200),     QColor(200, 200, 0),
            QColor(127, 127, 127), QColor(200, 0, 200), QColor(0, 200, 200),   QColor(100, 100, 100),
            QColor(50, 150, 250),  QColor(255, 255, 255), QColor(250, 150, 50), QColor(255, 0, 0)};
}

QByteArray BitmapMovie()
{
    // Bitmap id 10 + k is expected to show colour c[k], because the loop below places bitmap 10 +
    // k at x 5 k.
    const QList<QColor> c = BitmapColours();
    QByteArray jpeg2Plain = JpegBytes(Solid(4, 4, c[5]));
    // The same kind of JPEG with four extra marker bytes in front; jpeg2Swapped on the next line
    // puts the two byte pairs in the other order.
    QByteArray jpeg2Ffmpeg = QByteArray("\xFF\xD8\xFF\xD9", 4) + JpegBytes(Solid(4, 4, c[6]));
    QByteArray jpeg2Swapped = QByteArray("\xFF\xD9\xFF\xD8", 4) + JpegBytes(Solid(4, 4, c[7]));
    // A 1x1 GIF of one red pixel, scaled to 4x4 by its fill.
    const QByteArray gif = QByteArray::fromHex("4749463839610100010080000" "0ff000000000021f90400000000002c00000000010001000002024401003b");
    // Id 14 is black at alpha 128, which over the white background blends to about 127 grey, c[4].
    // Id 19 is a red JPEG with an alpha plane of 16 zero bytes, one per pixel, so it shows the
    // white background, c[9].
    QList<QByteArray> tags{
        DefineBitsLossless(10, Solid(4, 4, c[0]), 3, false),
        DefineBitsLossless(11, Solid(4, 4, c[1]), 4, false),
        DefineBitsLossless(12, Solid(4, 4, c[2]), 5, false),
        DefineBitsLossless(13, Solid(4, 4, c[3]), 3, true),
        DefineBitsLossless(14, Solid(4, 4, QColor(0, 0, 0, 128)), 5, true),
        DefineBitsJpeg2(15, jpeg2Plain),
        DefineBitsJpeg2(16, jpeg2Ffmpeg),
        DefineBitsJpeg2(17, jpeg2Swapped),
        DefineBitsJpeg2(18, PngBytes(Solid(4, 4, c[8]))),
        DefineBitsJpeg3(19, JpegBytes(Solid(4, 4, Qt::red)), QByteArray(16, '\0')),
    };
    // DefineBitsWithTables yields two tags, the shared tables then the image, and both are
    // appended at once.
    tags << DefineBitsWithTables(20, JpegBytes(Solid(4, 4, c[10])));
    // Id 21 is the GIF, which is read back against c[11].
    tags << DefineBitsJpeg2(21, gif);
    for (int k = 0; k < 12; ++k) {
        // Every bitmap is 4x4 except the GIF, so its fill matrix scales by 4 pixels per bitmap
        // pixel instead of 1 to fill the same box. For k = 3, shape 103 shows bitmap 13 over x
        // 15-19, with its matrix moved by 300 twips.
        const int scale = k == 11 ? 4 * Px : Px;
        const TMatrix m = TMatrix::Scale(scale, scale, 5 * k * Px, 0);
        tags << Rectangle(100 + k, 3, BitmapFill(0x41, 10 + k, m), 5 * k, 0, 5 * k + 4, 4);
        tags << PlaceObject2(TPlace(1 + k).Id(100 + k));
    }
    // A 2x2 checker with red on the diagonal. All four pixels are set because a new QImage's
    // contents are undefined.
    QImage checker(2, 2, QImage::Format_ARGB32);
    checker.setPixel(0, 0, qRgb(255, 0, 0));
    checker.setPixel(1, 1, qRgb(255, 0, 0));
    checker.setPixel(1, 0, qRgb(0, 0, 255));
    checker.setPixel(0, 1, qRgb(0, 0, 255));
    tags << DefineBitsLossless(30, checker, 5, false);
    // Both shapes map one bitmap pixel to one stage pixel from their own top-left corner. With
    // fill 0x42 the 2-pixel checker tiles across x 0-19. Fill 0x43, spanning x 20-39, places the
    // image only at x 20-21.
    tags << Rectangle(31, 3, BitmapFill(0x42, 30, TMatrix::Scale(Px, Px, 0, 10 * Px)), 0, 10, 20, 20);
    tags << Rectangle(32, 3, BitmapFill(0x43, 30, TMatrix::Scale(Px, Px, 20 * Px, 10 * Px)), 20, 10, 40, 20);
    tags << PlaceObject2(TPlace(20).Id(31)) << PlaceObject2(TPlace(21).Id(32)) << ShowFrame();
    // The stage is 60x20 pixels so that twelve 5-pixel slots fit on row 0.
    return File(tags, TFileOptions().Size(60, 20));
}

QByteArray LineMovie()
{
    QList<QByteArray> tags;
    // Cap codes for the three lines, in the order flat (y 6), square (y 18), round (y 30).
    const int caps[3] = {1, 2, 0};
    for (int i = 0; i < 3; ++i) {
        // y runs 120, 360 and 600 twips, that is rows 6, 18 and 30.
        const int y = (6 + 12 * i) * Px;
        // Version-4 shapes take LineStyle2. The shape has no fills, so Style(0, 0, 1) selects line
        // style 1 alone, 8 pixels thick.
        tags << TShape(4, {}, {LineStyle2(8 * Px, Qt::black, caps[i], 0)}).MoveTo(8 * Px, y).Style(0, 0, 1).LineTo(28 * Px, y).Define(1 + i);
        tags << PlaceObject2(TPlace(1 + i).Id(1 + i));
    }
    // A version-1 shape with a line width of 0, at y 770 twips, which is 38.5 pixels and so lies
    // within row 38.
    tags << TShape(1, {}, {LineStyle(0, Qt::black, 1)}).MoveTo(2 * Px, 770).Style(0, 0, 1).LineTo(38 * Px, 770).Define(4);
    tags << PlaceObject2(TPlace(4).Id(4));
    // LineStyle2 sets its fill flag here and writes the green solid fill in place of a colour. The
    // line is 2 pixels wide and centred on x 36, so it covers x 35-36.
    tags << TShape(4, {}, {LineStyle2(2 * Px, Qt::black, 1, 1, SolidFill(Qt::green, 4))})
                .MoveTo(36 * Px, 2 * Px)
                .Style(0, 0, 1)
                .LineTo(36 * Px, 20 * Px)
                .Define(5);
    tags << PlaceObject2(TPlace(5).Id(5)) << ShowFrame();
    return File(tags, TFileOptions().Size(40, 40));
}

QByteArray StyleMovie()
{
    // Radius 160 and centre (600, 200) in twips.
    const int r = 8 * Px, cx = 30 * Px, cy = 10 * Px;
    // 414 / 1000 approximates tan 22.5°, so k = 160 x 414 / 1000 = 66 after integer division. Each
    // quadratic curve below then covers 45° of the circle, and r x 707 / 1000 = 113 is the offset
    // of the 45° points.
    const int k = r * 414 / 1000; // control points of a quarter circle
    // A version-1 shape, so SolidFill writes RGB. Fill 1 is red and fill 2 is blue, and two fills
    // make style indices 2 bits wide.
    TShape shape(1, {SolidFill(Qt::red, 1), SolidFill(Qt::blue, 1)});
    shape.MoveTo(0, 0).Style(0, 1, 0).LineTo(10 * Px, 0);
    // The edge at x 10 is shared. It carries fill 2 on one side and fill 1 on the other, so
    // neither square needs a second edge there.
    shape.Style(2, 1, 0).LineTo(10 * Px, 10 * Px);
    shape.Style(0, 1, 0).LineTo(0, 10 * Px).LineTo(0, 0);
    // The blue square's other three edges, drawn with fill0 only.
    shape.MoveTo(10 * Px, 10 * Px).Style(2, 0, 0).LineTo(20 * Px, 10 * Px).LineTo(20 * Px, 0).LineTo(10 * Px, 0);
    // NewStyles replaces the style arrays, so index 1 now means green. The Style call has to
    // follow it to pick from the new array.
    shape.NewStyles({SolidFill(Qt::green, 1)}, {}).Style(0, 1, 0).MoveTo(cx + r, cy);
    shape.CurveTo(cx + r, cy + k, cx + r * 707 / 1000, cy + r * 707 / 1000).CurveTo(cx + k, cy + r, cx, cy + r);
    shape.CurveTo(cx - k, cy + r, cx - r * 707 / 1000, cy + r * 707 / 1000).CurveTo(cx - r, cy + k, cx - r, cy);
    shape.CurveTo(cx - r, cy - k, cx - r * 707 / 1000, cy - r * 707 / 1000).CurveTo(cx - k, cy - r, cx, cy - r);
    shape.CurveTo(cx + k, cy - r, cx + r * 707 / 1000, cy - r * 707 / 1000).CurveTo(cx + r, cy - k, cx + r, cy);
    // A third style group, in which index 1 is black.
    shape.NewStyles({SolidFill(Qt::black, 1)}, {}).Style(0, 1, 0).Box(30 * Px, 10 * Px, 32 * Px, 12 * Px);
    // PlaceObject writes the original place tag with an identity matrix.
    return File({shape.Define(1), PlaceObject(1, 1), ShowFrame()});
}

QByteArray SpriteClipMovie()
{
    // Frame 1 places the red square. Frames 2 and 3 use Move with a new id, which replaces the
    // character at depth 1 with green and then blue.
    const QList<QByteArray> sprite{PlaceObject2(TPlace(1).Id(1)), ShowFrame(),
                                   PlaceObject2(TPlace(1).Id(2).Move()), ShowFrame(),
                                   PlaceObject2(TPlace(1).Id(3).Move()), ShowFrame()};
    // The sprite's ShowFrame tags sit inside its long-header tag, so File counts only the four
    // top-level ShowFrame tags. The sprite is scaled by 2 and moved 40 twips, so its 4-pixel
    // square covers 2-9. Depth 2 is a mask clipping up to depth 3, and depth 4 lies above its
    // reach.
    QList<QByteArray> tags{SquareShape(1, 0, 0, 4 * Px, Qt::red),
                           SquareShape(2, 0, 0, 4 * Px, Qt::green),
                           SquareShape(3, 0, 0, 4 * Px, Qt::blue),
                           Rectangle(4, 3, SolidFill(Qt::magenta, 3), 20, 0, 30, 20),
                           Sprite(5, sprite),
                           Rectangle(6, 3, SolidFill(Qt::black, 3), 10, 0, 40, 20),
                           SquareShape(7, 36 * Px, 16 * Px, 4 * Px, QColor(255, 128, 0)),
                           PlaceObject2(TPlace(1).Id(5).Matrix(TMatrix::Scale(2, 2, 2 * Px, 2 * Px))),
                           PlaceObject2(TPlace(2).Id(4).Clip(3)),
                           PlaceObject2(TPlace(3).Id(6)),
                           PlaceObject2(TPlace(4).Id(7)),
                           ShowFrame(), ShowFrame(), ShowFrame(), ShowFrame()};
    return File(tags);
}

QByteArray TextMovie()
{
    // Glyphs hold only shape records. The single empty fill entry makes fill indices 1 bit wide,
    // so Style(0, 1, 0) fits. The box is 512 by 1024 units and stands on y 0.
    const QByteArray glyph = TShape(1, {QByteArray()}).Style(0, 1, 0).Box(0, -1024, 512, 0).Glyph();
    // The same box 20 times larger, for the font written in its font3 form (id 32).
    const QByteArray glyph3 = TShape(1, {QByteArray()}).Style(0, 1, 0).Box(0, -20480, 10240, 0).Glyph();
    TTextRun red;
    red.font = 30;
    red.color = Qt::red;
    red.x = 2 * Px;
    red.y = 15 * Px;
    red.height = 10 * Px;
    // Two glyphs of index 0, each advancing 10 pixels, put boxes at x 2 and 12.
    red.glyphs = {{0, 10 * Px}, {0, 10 * Px}};
    // The copies keep y and height; only font, colour, x and glyph count change.
    TTextRun blue = red;
    blue.font = 32;
    blue.color = Qt::blue;
    blue.x = 30 * Px;
    blue.glyphs = {{0, 10 * Px}};
    TTextRun green = red;
    green.font = 34;
    green.color = Qt::green;
    green.x = 45 * Px;
    green.glyphs = {{0, 10 * Px}};
    const QList<QByteArray> tags{DefineFont(30, {glyph}),
                                 DefineText(31, {}, {red}, false),
                                 DefineFont2(32, {glyph3}, true),
                                 DefineText(33, {}, {blue}, true),
                                 DefineFont2(34, {glyph}, false),
                                 DefineText(35, {}, {green}, false),
                                 PlaceObject2(TPlace(1).Id(31)),
                                 PlaceObject2(TPlace(2).Id(33)),
                                 PlaceObject2(TPlace(3).Id(35)),
                                 ShowFrame()};
    return File(tags, TFileOptions().Size(60, 20));
}

QByteArray CxformMovie()
{
    TCxform toGreen;
    // Clears the red multiplier and adds 200 to green.
    toGreen.mul[0] = 0;
    toGreen.add[1] = 200;
    TCxform halfAlpha;
    // Index 3 is alpha, which only the transforms written with alpha carry; 128 halves it.
    halfAlpha.mul[3] = 128;
    TCxform yellow;
    // Clearing blue turns the white square yellow.
    yellow.mul[2] = 0;
    TCxform halfRed;
    halfRed.mul[0] = 128;
    TCxform toBlue;
    toBlue.mul[0] = toBlue.mul[1] = toBlue.mul[2] = 0;
    toBlue.add[2] = 255;
    // Yellow applies inside the sprite and halfRed to the sprite's placement, so the white square
    // reaches (128, 255, 0) only when both compose.
    const QList<QByteArray> sprite{PlaceObject2(TPlace(1).Id(3).Cx(yellow)), ShowFrame()};
    QImage red(4, 4, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // The gradient's two stops are both red, so its box is plain red before toBlue applies.
    const QList<QByteArray> tags{
        SquareShape(1, 0, 0, 4 * Px, Qt::red),
        SquareShape(2, 0, 0, 4 * Px, Qt::black),
        SquareShape(3, 0, 0, 4 * Px, Qt::white),
        Sprite(4, sprite),
        Rectangle(5, 3, GradientFill(0x10, Across(30, 34, 4), {{0, Qt::red}, {255, Qt::red}}, 3), 30, 2, 34, 6),
        DefineBitsLossless(6, red, 5, false),
        Rectangle(7, 3, BitmapFill(0x41, 6, TMatrix::Scale(Px, Px, 35 * Px, 2 * Px)), 35, 2, 39, 6),
        PlaceObject(1, 1, TMatrix::Translate(2 * Px, 2 * Px), toGreen),
        PlaceObject3(TPlace(2).Id(2).At(10 * Px, 2 * Px).Cx(halfAlpha)),
        PlaceObject2(TPlace(3).Id(4).At(20 * Px, 2 * Px).Cx(halfRed)),
        PlaceObject2(TPlace(4).Id(5).Cx(toBlue)),
        PlaceObject2(TPlace(5).Id(7).Cx(toGreen)),
        ShowFrame()};
    return File(tags);
}

QByteArray RemovalMovie()
{
    // Frame 1 shows all three squares. Frame 2 removes depth 1 with the id-and-depth tag and depth
    // 2 with the depth-only tag. Frame 3 frees id 3 while depth 3 still shows it, then defines id
    // 3 again as a black square placed at depth 4.
    const QList<QByteArray> tags{SquareShape(1, 0, 0, 4 * Px, Qt::red),
                                 SquareShape(2, 10 * Px, 0, 4 * Px, Qt::green),
                                 SquareShape(3, 20 * Px, 0, 4 * Px, Qt::blue),
                                 PlaceObject(1, 1),
                                 PlaceObject2(TPlace(2).Id(2)),
                                 PlaceObject2(TPlace(3).Id(3)),
                                 ShowFrame(),
                                 RemoveObject(1, 1),
                                 RemoveObject2(2),
                                 ShowFrame(),
                                 FreeCharacter(3),
                                 SquareShape(3, 30 * Px, 0, 4 * Px, Qt::black),
                                 PlaceObject2(TPlace(4).Id(3)),
                                 ShowFrame()};
    return File(tags);
}

QByteArray MovingSquareMovie()
{
    QList<QByteArray> tags{SquareShape(1, 0, 0, 4 * Px, Qt::red), PlaceObject2(TPlace(1).Id(1).At(2 * Px, 8 * Px)), ShowFrame()};
    // Move without an id keeps the character at depth 1 and replaces only its position, one pixel
    // right per frame.
    for (int i = 1; i < 5; ++i)
        tags << PlaceObject2(TPlace(1).At((2 + i) * Px, 8 * Px).Move()) << ShowFrame();
    return File(tags);
}

QByteArray UnsupportedMovie()
{
    // Each of these bodies is shorter than 63 bytes, so every tag gets a short header.
    const QList<QByteArray> tags{Tag(12, QByteArray(4, '\0')),          // script
                                 Tag(34, QByteArray(12, '\0')),         // button
                                 Tag(46, QByteArray(20, '\0')),         // morph shape
                                 Tag(37, QByteArray(20, '\0')),         // editable text
                                 Tag(200, QByteArray(3, 'x')),          // unknown
                                 Tag(14, QByteArray(10, '\0')),         // a sound, skipped silently
                                 SquareShape(1, 0, 0, 3 * Px, Qt::red),
                                 PlaceObject2(TPlace(1).Id(1)),
                                 ShowFrame()};
    return File(tags);
}

QByteArray SelfNestingMovie()
{
    // The sprite places id 2 and, at depth 2, id 1, which is the sprite itself.
    const QList<QByteArray> sprite{PlaceObject2(TPlace(1).Id(2)), PlaceObject2(TPlace(2).Id(1)), ShowFrame()};
    return File({SquareShape(2, 0, 0, 3 * Px, Qt::red), Sprite(1, sprite), PlaceObject2(TPlace(1).Id(1)), ShowFrame(), ShowFrame()});
}

QByteArray HugeBitmapMovie()
{
    // Bitmap 9 declares 65535 x 65535 pixels while its data inflates to only 1024 bytes. Shape 8
    // fills x 0-40 with it, and the red square at depth 2 is drawn above.
    return File({HugeLossless(9, 65535, 65535), Rectangle(8, 3, BitmapFill(0x40, 9, TMatrix::Scale(Px, Px)), 0, 0, 40, 20),
                 PlaceObject2(TPlace(1).Id(8)), SquareShape(1, 0, 0, 3 * Px, Qt::red), PlaceObject2(TPlace(2).Id(1)),
                 ShowFrame()});
}

QList<QPair<QString, QByteArray>> AllSamples()
{
    // Each sample is built once here, and this order sets the order of the returned list.
    const QList<QPair<QString, QByteArray>> stored{
        {QStringLiteral("gradients"), GradientMovie()},   {QStringLiteral("bitmaps"), BitmapMovie()},
        {QStringLiteral("lines"), LineMovie()},           {QStringLiteral("styles"), StyleMovie()},
        {QStringLiteral("sprite_clip"), SpriteClipMovie()}, {QStringLiteral("text"), TextMovie()},
        {QStringLiteral("cxform"), CxformMovie()},        {QStringLiteral("removal"), RemovalMovie()},
        {QStringLiteral("moving_square"), MovingSquareMovie()}, {QStringLiteral("unsupported"), UnsupportedMovie()},
        {QStringLiteral("self_nesting"), SelfNestingMovie()}, {QStringLiteral("huge_bitmap"), HugeBitmapMovie()},
    };
    QList<QPair<QString, QByteArray>> all;
    for (const auto &[name, bytes] : stored) {
        all.append({name, bytes});
        // The same body deflated.
        QByteArray compressed = bytes.left(8);
        // The first eight bytes are the signature, version and declared length. The length is
        // copied unchanged, only the first signature byte becomes 'C', and everything after the
        // header is deflated.
        compressed[0] = 'C';
        compressed.append(Deflate(bytes.mid(8)));
        // Each name therefore appears twice, plain and with _cws, giving 24 entries.
        all.append({name + QStringLiteral("_cws"), compressed});
    }
    return all;
}

} // namespace swftest
