// Draws the program's artwork; the output is committed under resources/images/ and embedded
// as Qt resources. Run by hand after a change:   vx5artwork <source>/resources/images
//
//   IL_<list>.png        the image lists of the data module: the cells side by side, from
//                        one table (below); the disabled lists are derived from their twins
//   imagelists.txt       what each list holds: "<list> <cell width> <cell height>" and then
//                        "<index> <pictogram>" lines; app/Uimagelists.h names the indices
//   ID_PREVIEW_MASK.png  the preview player's grid tiles (4 styles x zooms 2..20)
//   ID_LOGO.png          the maker's logo of the About window
//   ID_ABOUT_BKG.png, ID_ABOUT_CLOSE.png   the About window's background and closing picture
//   ID_DROP_ARROW.png    the frame strip's drop marker
//   ID_FORMAT_*.png      the four display formats of the kind-and-size dialog
//   ID_PREVIEW_TOP.png, ID_PREVIEW_LEFT.png, ID_PREVIEW_RIGHT.png   the preview's decorations
//   ID_SPECIAL_FRAME_CONTAINER_GRIP.png, ID_SPECIAL_FRAME_INSERT.png   the special-frame
//                        editor's row grip dot and the drop mark of its row drags
#include "Upictograms.h"
#include "platform/Usavefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// ---- the image lists ------------------------------------------------------------------------

struct TListTable
{
    const char *name;
    int width;
    int height;
    const char *twinOf; // a disabled list: derived from this list; null for a drawn list
    std::vector<const char *> pictures; // by index
};

// The small standard list: list-view rows, console lines, language flags, dialog buttons.
const std::vector<const char *> Small = {
    "display",        // 0  a display of the list
    "cancel",         // 1  Cancel
    "ok",             // 2  OK
    "help",           // 3
    "error",          // 4  console: error
    "success",        // 5  console: success
    "info",           // 6  console: information
    "message",        // 7  console: any other line
    "warning",        // 8
    "question",       // 9
    "add",            // 10
    "remove",         // 11
    "duplicate",      // 12
    "up",             // 13
    "down",           // 14
    "edit",           // 15
    "open",           // 16
    "save",           // 17
    "flagPL",         // 18 language Polish
    "flagEN",         // 19 language English
    "newDocument",    // 20
    "exportDocument", // 21
    "importDocument", // 22
    "flagFR",         // 23 language French
    "time",           // 24
    "date",           // 25
    "temperature",    // 26
    "clock",          // 27
    "textLabel",      // 28
    "play",           // 29
    "pause",          // 30
    "stop",           // 31
    "settings",       // 32
    "find",           // 33
    "brightness",     // 34
    "download",       // 35
    "upload",         // 36
    "erase",          // 37
    "displayWarning", // 38 a display whose kind is not chosen
};

// The 32 x 32 lists: tool bars of the display list, editors, image chooser, spot list.
const std::vector<const char *> Large = {
    "find",               // 0  find displays
    "gradientHorizontal", // 1  gradient across
    "gradientVertical",   // 2  gradient down
    "flip",               // 3  swap the two colours
    "wizard",             // 4  new-display wizard
    "size",               // 5  display kind and size
    "address",            // 6  module addressing
    "add",                // 7
    "grid",               // 8  preview grid
    "remove",             // 9
    "duplicate",          // 10
    "displayData",        // 11 display data
    "fillColor",          // 12 fill with colour
    "swapPictures",       // 13 swap the two pictures
    "brightness",         // 14
    "exportDocument",     // 15
    "importDocument",     // 16
    "download",           // 17 read the configuration back
    "upload",             // 18 send the configuration
    "erase",              // 19
    "spotList",           // 20 spot schedule, automatic and manual modes
    "spotListDay",        // 21 spot schedule, daily mode
    "spotListWeek",       // 22 spot schedule, weekly mode
    "dateTime",           // 23
    "reset",              // 24
    "displayInfo",        // 25
    "ok",                 // 26
    "cancel",             // 27
    "ping",               // 28 connection test
    "up",                 // 29
    "down",               // 30
    "addressWarning",     // 31 addressing incomplete
    "sizeWarning",        // 32 kind or size not chosen
    "sort",               // 33
    "merge",              // 34
    "edit",               // 35
    "settings",           // 36
    "help",               // 37
    "picture",            // 38
};

const std::vector<TListTable> &Lists()
{
    static const std::vector<TListTable> lists = {
        {"il16x16Std", 16, 16, nullptr, Small},
        {"il16x16", 16, 16, nullptr, Small},
        {"il16x16Disabled", 16, 16, "il16x16", {}},
        {"il24x24Std", 24, 24, nullptr, {"modeDay", "modeWeek", "modeAutomatic", "modeManual"}},
        {"il32x32", 32, 32, nullptr, Large},
        {"il32x32Disabled", 32, 32, "il32x32", {}},
        {"il32x32Std", 32, 32, nullptr, Large},
        {"il48x48Std", 48, 48, nullptr, {"pause", "play", "stop"}},
        // Index = the fill mode: 0 fill height, 1 fit width, 2 stretch, 3 tile, 4 centre.
        {"ilImageFill", 64, 41, nullptr, {"fillFill", "fillFit", "fillStretch", "fillTile", "fillCenter"}},
        {"il64x32", 96, 32, nullptr, {"workEdit", "workPreview", "workSend", "workInstant"}},
        // The explorers' own lists: the list's four views (list, details, small icons, icons),
        // then the pages (explorer, settings); the preview explorers put the two placements
        // of the preview (bottom, right) before the pages.
        {"il16x16Explorer", 16, 16, nullptr,
         {"viewList", "viewReport", "viewSmallIcon", "viewIcon", "folderTree", "settings"}},
        {"il16x16PreviewExplorer", 16, 16, nullptr,
         {"viewList", "viewReport", "viewSmallIcon", "viewIcon", "previewBottom", "previewRight", "folderTree",
          "settings"}},
        // The picture explorer's placements, index = the placement mode (as ilImageFill).
        {"ilFill", 25, 16, nullptr, {"fillFill", "fillFit", "fillStretch", "fillTile", "fillCenter"}},
        {"il64x32Disabled", 96, 32, "il64x32", {}},
        // The special-frame editor: the kinds of its slot lists (index = element kind) and
        // the delete button of its label rows (normal, under the mouse).
        {"il24x24SpecialKinds", 24, 24, nullptr, {"emptySlot", "time", "date", "temperature", "clock"}},
        {"il12x12Delete", 12, 12, nullptr, {"deleteLabel", "deleteLabelHot"}},
    };
    return lists;
}

const TListTable *FindList(const char *name)
{
    for (const TListTable &t : Lists())
        if (qstrcmp(t.name, name) == 0)
            return &t;
    return nullptr;
}

const std::vector<const char *> &PicturesOf(const TListTable &t)
{
    return t.twinOf ? FindList(t.twinOf)->pictures : t.pictures;
}

bool Save(const QImage &image, const QDir &out, const QString &name)
{
    QSaveFile file(out.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !CommitSaveFile(file)) {
        std::fprintf(stderr, "vx5artwork: cannot write %s\n", qPrintable(name));
        return false;
    }
    return true;
}

bool WriteLists(const QDir &out)
{
    QString manifest;
    QTextStream text(&manifest);
    text << "# Written by tools/artwork; what the image lists IL_<list>.png hold.\n";
    for (const TListTable &t : Lists()) {
        const auto &pictures = PicturesOf(t);
        QImage strip(t.width * static_cast<int>(pictures.size()), t.height, QImage::Format_ARGB32);
        strip.fill(Qt::transparent);
        QPainter p(&strip);
        for (size_t i = 0; i < pictures.size(); ++i) {
            QImage cell = PictogramCell(QString::fromLatin1(pictures[i]), t.width, t.height);
            if (cell.isNull()) {
                std::fprintf(stderr, "vx5artwork: no pictogram %s\n", pictures[i]);
                return false;
            }
            if (t.twinOf)
                cell = DisabledTwin(cell);
            p.drawImage(t.width * static_cast<int>(i), 0, cell);
        }
        p.end();
        if (!Save(strip, out, QStringLiteral("IL_%1.png").arg(QString::fromLatin1(t.name))))
            return false;
        text << t.name << ' ' << t.width << ' ' << t.height << '\n';
        for (size_t i = 0; i < pictures.size(); ++i)
            text << "  " << i << ' ' << pictures[i] << '\n';
    }
    text.flush();
    QSaveFile file(out.filePath(QStringLiteral("imagelists.txt")));
    const QByteArray bytes = manifest.toUtf8();
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && CommitSaveFile(file);
}

// ---- the preview grid ------------------------------------------------------------------------

constexpr int MaskTile = 20;

// Alpha of pixel (x, y) of the tile of style 1..4 at zoom n.
int MaskAlpha(int style, int n, int x, int y)
{
    const int line = style <= 2 ? 77 : 255;
    int alpha = (x == 0 || y == 0) ? line : 0;
    if ((style == 2 || style == 4) && n >= 5) {
        // Corners outside the circle inscribed in the cell, with a one-pixel soft edge.
        const double r = n / 2.0;
        const double d = std::hypot(x + 0.5 - r, y + 0.5 - r) - r;
        const double outside = std::clamp(d + 0.5, 0.0, 1.0);
        const int corner = static_cast<int>(std::lround((style == 2 ? 85 : 255) * outside));
        alpha = std::max(alpha, corner);
    }
    return alpha;
}

QImage PreviewMask()
{
    QImage mask(4 * MaskTile, 19 * MaskTile, QImage::Format_ARGB32);
    mask.fill(qRgba(0, 0, 0, 0));
    for (int style = 1; style <= 4; ++style)
        for (int n = 2; n <= 20; ++n)
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x)
                    mask.setPixel(MaskTile * (style - 1) + x, MaskTile * (n - 2) + y,
                                  qRgba(0, 0, 0, MaskAlpha(style, n, x, y)));
    return mask;
}

// ---- logo, About, arrow, formats, preview decorations --------------------------------------

// Letters of a 5 x 7 dot font, rows from the top.
const char *const DotK[7] = {"X...X", "X..X.", "X.X..", "XX...", "X.X..", "X..X.", "X...X"};
const char *const DotR[7] = {"XXXX.", "X...X", "X...X", "XXXX.", "X.X..", "X..X.", "X...X"};
const char *const DotV[7] = {"X...X", "X...X", "X...X", "X...X", ".X.X.", ".X.X.", "..X.."};

QImage Logo()
{
    // "KRV" in lit LEDs on a dark rounded board, as on the maker's displays.
    const int pitch = 8;
    const int cols = 3 * 5 + 2 * 2;
    QImage logo(cols * pitch + 24, 7 * pitch + 24, QImage::Format_ARGB32_Premultiplied);
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(90, 98, 110), 2));
    p.setBrush(QColor(24, 24, 28));
    p.drawRoundedRect(QRectF(1, 1, logo.width() - 2, logo.height() - 2), 10, 10);
    const char *const *letters[3] = {DotK, DotR, DotV};
    for (int l = 0; l < 3; ++l)
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 5; ++x) {
                const bool lit = letters[l][y][x] == 'X';
                const QPointF c(12 + (l * 7 + x) * pitch + pitch / 2.0, 12 + y * pitch + pitch / 2.0);
                if (lit) {
                    QRadialGradient glow(c, pitch * 0.75);
                    glow.setColorAt(0, QColor(255, 120, 90));
                    glow.setColorAt(0.45, QColor(235, 40, 30));
                    glow.setColorAt(1, QColor(235, 40, 30, 0));
                    p.setPen(Qt::NoPen);
                    p.setBrush(glow);
                    p.drawEllipse(c, pitch * 0.75, pitch * 0.75);
                } else {
                    p.setPen(Qt::NoPen);
                    p.setBrush(QColor(70, 26, 24));
                    p.drawEllipse(c, pitch * 0.28, pitch * 0.28);
                }
            }
    return logo;
}

QImage AboutBackground()
{
    QImage bkg(495, 272, QImage::Format_RGB32);
    QPainter p(&bkg);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, bkg.height());
    g.setColorAt(0, QColor(250, 251, 253));
    g.setColorAt(1, QColor(214, 222, 232));
    p.fillRect(bkg.rect(), g);
    // A faint grid of LED dots fading towards the middle.
    p.setPen(Qt::NoPen);
    for (int y = 6; y < bkg.height(); y += 12)
        for (int x = 6; x < bkg.width(); x += 12) {
            const double fade = std::abs(y - bkg.height() / 2.0) / (bkg.height() / 2.0);
            p.setBrush(QColor(200, 60, 50, static_cast<int>(10 + 30 * fade * fade)));
            p.drawEllipse(QPointF(x, y), 1.6, 1.6);
        }
    // A red band at the bottom and a thin frame.
    p.fillRect(QRect(0, bkg.height() - 10, bkg.width(), 10), QColor(200, 40, 34));
    p.setPen(QPen(QColor(120, 130, 145), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(bkg.rect().adjusted(0, 0, -1, -1));
    return bkg;
}

QImage AboutClose()
{
    QImage close(24, 24, QImage::Format_ARGB32_Premultiplied);
    close.fill(Qt::transparent);
    QPainter p(&close);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(24 / 32.0, 24 / 32.0);
    DrawPictogram(p, QStringLiteral("error"));
    return close;
}

// The drop marker stands on the strip's bottom edge under the gap and points up at it.
QImage DropArrow()
{
    QImage arrow(16, 22, QImage::Format_ARGB32_Premultiplied);
    arrow.fill(Qt::transparent);
    QPainter p(&arrow);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(8, 1);
    path.lineTo(15, 11);
    path.lineTo(11, 11);
    path.lineTo(11, 21);
    path.lineTo(5, 21);
    path.lineTo(5, 11);
    path.lineTo(1, 11);
    path.closeSubpath();
    p.setPen(QPen(QColor(255, 255, 255), 1.2));
    p.setBrush(QColor(0, 128, 255));
    p.drawPath(path);
    return arrow;
}

// A display seen slightly from the side; `shift` draws a second face behind it.
void FormatPanel(QPainter &p, const QPainterPath &shape, const QPointF &shift, bool twoSided)
{
    if (twoSided) {
        p.setPen(QPen(QColor(43, 52, 64), 1.5));
        p.setBrush(QColor(90, 90, 96));
        p.drawPath(shape.translated(shift));
    }
    p.setPen(QPen(QColor(43, 52, 64), 1.5));
    p.setBrush(QColor(30, 30, 34));
    p.drawPath(shape);
    p.save();
    p.setClipPath(shape);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 40, 30));
    const QRectF r = shape.boundingRect();
    for (double y = r.top() + 3; y < r.bottom(); y += 5)
        for (double x = r.left() + 3; x < r.right(); x += 5)
            p.drawEllipse(QPointF(x, y), 1.3, 1.3);
    p.restore();
}

QImage FormatPicture(bool cross, bool twoSided)
{
    QImage picture(64, 64, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    if (cross) {
        shape.addRect(QRectF(20, 6, 20, 52));
        shape.addRect(QRectF(4, 22, 52, 20));
        shape = shape.simplified();
    } else {
        shape.addRoundedRect(QRectF(4, 16, 50, 30), 2, 2);
    }
    FormatPanel(p, shape, QPointF(6, -5), twoSided);
    return picture;
}

// The preview's tool-bar colours: from (114, 114, 114) at the top to black.
QImage VerticalGradient(int width, int height, const QColor &top, const QColor &bottom)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 0, height);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(image.rect(), g);
    return image;
}

QImage PreviewTop()
{
    QImage top = VerticalGradient(8, 40, QColor(60, 60, 64), QColor(16, 16, 18));
    QPainter p(&top);
    p.setPen(QColor(114, 114, 114));
    p.drawLine(0, 39, 7, 39);
    return top;
}

QImage PreviewSide(bool left)
{
    QImage side = VerticalGradient(32, 55, QColor(114, 114, 114), QColor(0, 0, 0));
    QPainter p(&side);
    // A dark fade towards the outer edge.
    QLinearGradient g(0, 0, 32, 0);
    g.setColorAt(left ? 0 : 1, QColor(0, 0, 0, 150));
    g.setColorAt(left ? 1 : 0, QColor(0, 0, 0, 0));
    p.fillRect(side.rect(), g);
    return side;
}

// The grip dot of the special-frame editor's slot and label rows (3 x 4 pixels, repeated
// along the rows): a dark dot with a light edge below and right.
QImage SpecialFrameGrip()
{
    QImage grip(3, 4, QImage::Format_ARGB32);
    grip.fill(Qt::transparent);
    const QRgb dark = qRgb(128, 128, 128);
    const QRgb light = qRgb(255, 255, 255);
    grip.setPixel(0, 0, dark);
    grip.setPixel(1, 0, dark);
    grip.setPixel(0, 1, dark);
    grip.setPixel(1, 1, dark);
    grip.setPixel(2, 1, light);
    grip.setPixel(1, 2, light);
    grip.setPixel(2, 2, light);
    return grip;
}

// The drop mark of the special-frame editor's row drags: an arrow pointing into the row.
QImage InsertIndicator()
{
    QImage mark(32, 32, QImage::Format_ARGB32_Premultiplied);
    mark.fill(Qt::transparent);
    QPainter p(&mark);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(30, 16);
    path.lineTo(18, 5);
    path.lineTo(18, 11);
    path.lineTo(2, 11);
    path.lineTo(2, 21);
    path.lineTo(18, 21);
    path.lineTo(18, 27);
    path.closeSubpath();
    p.setPen(QPen(QColor(255, 255, 255), 1.2));
    p.setBrush(QColor(0, 128, 255));
    p.drawPath(path);
    return mark;
}

// A contact sheet of every picture in the folder, enlarged, on a light ground: for looking
// at the artwork as a whole.
bool ContactSheet(const QDir &folder, const QString &target, int scale)
{
    const QStringList names = folder.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    std::vector<QImage> images;
    int width = 0;
    int height = 0;
    for (const QString &name : names) {
        QImage image(folder.filePath(name));
        if (image.isNull())
            continue;
        image = image.scaled(image.size() * scale);
        width = std::max(width, image.width() + 220);
        height += image.height() + 12;
        images.push_back(image);
    }
    QImage sheet(std::min(width, 4000), height + 12, QImage::Format_RGB32);
    sheet.fill(QColor(232, 232, 232));
    QPainter p(&sheet);
    int y = 6;
    size_t i = 0;
    for (const QString &name : names) {
        if (i >= images.size())
            break;
        p.setPen(Qt::black);
        p.drawText(6, y + 14, name);
        p.drawImage(214, y, images[i]);
        y += images[i].height() + 12;
        ++i;
    }
    p.end();
    return sheet.save(target);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // fonts for the letters in the pictograms
    if (argc == 4 && qstrcmp(argv[1], "--sheet") == 0)
        return ContactSheet(QDir(QString::fromLocal8Bit(argv[2])), QString::fromLocal8Bit(argv[3]), 3) ? 0 : 1;
    if (argc != 2) {
        std::fprintf(stderr, "usage: vx5artwork <output folder>\n"
                             "       vx5artwork --sheet <folder> <contact sheet.png>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    bool ok = WriteLists(out);
    ok = ok && Save(PreviewMask(), out, QStringLiteral("ID_PREVIEW_MASK.png"));
    ok = ok && Save(Logo(), out, QStringLiteral("ID_LOGO.png"));
    ok = ok && Save(AboutBackground(), out, QStringLiteral("ID_ABOUT_BKG.png"));
    ok = ok && Save(AboutClose(), out, QStringLiteral("ID_ABOUT_CLOSE.png"));
    ok = ok && Save(DropArrow(), out, QStringLiteral("ID_DROP_ARROW.png"));
    ok = ok && Save(FormatPicture(false, false), out, QStringLiteral("ID_FORMAT_RECT.png"));
    ok = ok && Save(FormatPicture(false, true), out, QStringLiteral("ID_FORMAT_RECT_TWO_SIDED.png"));
    ok = ok && Save(FormatPicture(true, false), out, QStringLiteral("ID_FORMAT_CROSS.png"));
    ok = ok && Save(FormatPicture(true, true), out, QStringLiteral("ID_FORMAT_CROSS_TWO_SIDED.png"));
    ok = ok && Save(PreviewTop(), out, QStringLiteral("ID_PREVIEW_TOP.png"));
    ok = ok && Save(PreviewSide(true), out, QStringLiteral("ID_PREVIEW_LEFT.png"));
    ok = ok && Save(PreviewSide(false), out, QStringLiteral("ID_PREVIEW_RIGHT.png"));
    ok = ok && Save(SpecialFrameGrip(), out, QStringLiteral("ID_SPECIAL_FRAME_CONTAINER_GRIP.png"));
    ok = ok && Save(InsertIndicator(), out, QStringLiteral("ID_SPECIAL_FRAME_INSERT.png"));
    return ok ? 0 : 1;
}
