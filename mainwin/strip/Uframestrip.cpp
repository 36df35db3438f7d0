/*
 * Helpers for the frame strip: its font and cell widths, cell geometry and scroll bounds, wheel
 * paging, odd and even frame marking, thumbnails built from level bitmaps, and the picture shown
 * while dragging frames. Thumbnails are indexed images coloured by the level palette, and special
 * frames are rendered only when a clock is given.
 */
#include "mainwin/strip/Uframestrip.h"

#include "effects/Uspecialframedrawing.h"
#include "model/Uhelpers.h"
#include "model/Ulngstrings.h"
#include "model/Utspot.h"
#include "platform/Ulevelbitmap.h"
#include "platform/Urandom.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <numbers>

namespace {

const QList<QRgb> &Palette()
{
    // Built once on first use and shared by every level image.
    static const QList<QRgb> palette = LevelColorTable();
    return palette;
}

// A level image of the bitmap, sharing nothing with it (the bitmap is reused).
QImage LevelImage(const uint8_t *levels, int width, int height)
{
    QImage image(width, height, QImage::Format_Indexed8);
    image.setColorTable(Palette());
    // Copies row by row because an indexed QImage pads each scanline to 4 bytes: width 30 gives
    // 32-byte lines, so a single bulk copy would misalign them.
    for (int y = 0; y < height; ++y)
        std::copy_n(levels + static_cast<size_t>(y) * static_cast<size_t>(width), width, image.scanLine(y));
    return image;
}

const QColor DragField(0, 128, 255);
const QColor DragOutline(192, 192, 192);

} // namespace

QFont StripFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setBold(true);
    font.setPixelSize(13);
    return font;
}

int TStripGeometry::VisibleCount(int frameCount, int stripWidth) const
{
    // Counts whole cells only, capped by the frame count and never below 0. With a width of 500
    // and a pitch of 60, 8 cells fit.
    return std::max(0, std::min(frameCount, stripWidth / Pitch()));
}

int TStripGeometry::ShownFrameAt(int x, int stripWidth, int scroll, int visibleCount, int frameCount) const
{
    const int cell = CellWithin(x, stripWidth);
    // A point outside any shown cell, or a cell past the last frame, gives -1.
    if (cell < 0 || cell >= visibleCount)
        return -1;
    const int frame = scroll + cell;
    return frame >= 0 && frame < frameCount ? frame : -1;
}

int TWheelPager::Pages(int delta)
{
    if (delta == 0)
        return 0;
    // A turn in the other direction drops any rest gathered the other way. Deltas add up until
    // their size reaches Turn; then one page is returned and the rest cleared, so even a very
    // large delta yields a single page. A positive delta gives -1.
    if ((delta > 0) != (m_rest > 0))
        m_rest = 0;
    m_rest += delta;
    if (std::abs(m_rest) < Turn)
        return 0;
    const int pages = m_rest > 0 ? -1 : 1;
    m_rest = 0;
    return pages;
}

int DecimalDigits(unsigned n)
{
    // 0 through 9 give 1, 10 gives 2, and 999 gives 3.
    int digits = 1;
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return digits;
}

int FrameCellWidth(unsigned frameCount)
{
    QFont font = StripFont();
    font.setPointSize(10);
    // Measures a string of nines five longer than the count's digits. For 123 frames that is 8
    // nines in bold Tahoma at 10 points (setPointSize replaces the pixel size), plus 15 pixels.
    const QString nines(DecimalDigits(frameCount) + 5, QLatin1Char('9'));
    return QFontMetrics(font).horizontalAdvance(nines) + 15;
}

int SpotCellWidth(unsigned frameCount, int displayWidthPx)
{
    // Whichever is wider: the frame label, or the display plus 10 pixels.
    return std::max(FrameCellWidth(frameCount), displayWidthPx + 10);
}

int StripScrollMaximum(int frameCount, int visibleCount)
{
    // One more than frames minus visible, never below 0: 20 frames with 8 shown give 13.
    return std::max(0, frameCount - visibleCount + 1);
}

std::vector<bool> OddEvenMarks(const TSpot &spot, eOddEven action, int cursorFrame)
{
    // Starts from each frame's stored Selected flag, then rewrites every flag from start on. A
    // frame is marked when it is at or after first and an even distance from it. Odd marks 0, 2, 4
    // and so on; Even clears 0 and marks 1, 3, 5.
    const int count = static_cast<int>(spot.FrameCount());
    std::vector<bool> marks(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        marks[static_cast<size_t>(i)] = spot.Frames[static_cast<size_t>(i)].Selected;
    int start = 0;
    int first = 0; // first frame marked
    switch (action) {
    case eOddEven::Odd:
        break;
    case eOddEven::Even:
        first = 1;
        break;
    case eOddEven::EvenFromCursor:
    case eOddEven::OddFromCursor:
        if (cursorFrame < 0 || cursorFrame >= count)
            return marks; // an empty cell: no frame to start at
        // The rewrite starts one frame before the cursor, so that frame is recomputed too. With
        // the cursor at 5, start is 4: EvenFromCursor marks 4, 6, 8, while OddFromCursor clears 4
        // and marks 5, 7, 9. Frames before start keep their flags.
        start = std::max(0, cursorFrame - 1);
        first = action == eOddEven::EvenFromCursor ? start : cursorFrame;
        break;
    }
    for (int i = start; i < count; ++i)
        marks[static_cast<size_t>(i)] = i >= first && (i - first) % 2 == 0;
    return marks;
}

std::vector<int> MarkedFrames(const TSpot &spot)
{
    std::vector<int> marked;
    for (size_t i = 0; i < spot.Frames.size(); ++i) {
        if (spot.Frames[i].Selected)
            marked.push_back(static_cast<int>(i));
    }
    return marked;
}

QImage FrameThumbnail(const TFrm &frame, int widthPx, int heightPx, TLevelBitmap &work, const TWallClock *clock)
{
    const size_t size = static_cast<size_t>(widthPx) * static_cast<size_t>(heightPx);
    // A special frame is rendered into work only when a clock is given. Without one it falls
    // through to its stored pixels, as in the drag picture, which passes nullptr.
    if (frame.Special && clock) {
        if (!RenderFrame(work, frame, widthPx, heightPx, *clock))
            return {};
        return LevelImage(work.Bits(), widthPx, heightPx);
    }
    // With enough stored pixels the frame is read directly; LevelImage copies them, so the result
    // does not share the frame's buffer.
    if (frame.Pixels.size() >= size)
        return LevelImage(frame.Pixels.data(), widthPx, heightPx);
    // A damaged frame: what it has, the rest level 0.
    if (!work.SetSize(widthPx, heightPx))
        return {};
    work.Fill(0);
    std::copy(frame.Pixels.begin(), frame.Pixels.end(), work.Bits());
    return LevelImage(work.Bits(), widthPx, heightPx);
}

QImage FrameDragPicture(const TSpot &spot, const std::vector<int> &frames, int widthPx, int heightPx,
                        TRandomSource &random)
{
    if (frames.empty())
        return {};
    TLevelBitmap work;
    // For a single frame, the thumbnail sits within a 5-pixel blue margin inside a light grey
    // outline.
    if (frames.size() == 1) {
        QImage image(widthPx + 10, heightPx + 10, QImage::Format_RGB32);
        image.fill(DragField);
        QPainter p(&image);
        p.setPen(DragOutline);
        p.drawRect(0, 0, image.width() - 1, image.height() - 1);
        p.drawImage(5, 5, FrameThumbnail(spot.Frames[static_cast<size_t>(frames.front())], widthPx, heightPx, work, nullptr));
        return image;
    }
    QImage image(widthPx + 50, heightPx + 80, QImage::Format_RGB32);
    image.fill(DragField);
    QPainter p(&image);
    // For several frames, each is drawn last to first and turned by random.Random(40) - 20
    // degrees.
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
        const int degrees = random.Random(40) - 20;
        const double radians = degrees * std::numbers::pi / 180.0;
        const double c = std::cos(radians);
        const double s = std::sin(radians);
        // Turned about the picture's centre; the first frame ends on top.
        const QTransform turn(c, s, -s, c, (image.width() - image.width() * c + image.height() * s) / 2.0,
                              (image.height() - image.width() * s - image.height() * c) / 2.0);
        p.save();
        p.setTransform(turn);
        p.setPen(Qt::white);
        p.setBrush(Qt::NoBrush);
        // Each thumbnail gets a white 1-pixel frame just outside it, starting at (24, 24).
        p.drawRect(24, 24, widthPx + 2, heightPx + 2);
        p.drawImage(25, 25, FrameThumbnail(spot.Frames[static_cast<size_t>(*it)], widthPx, heightPx, work, nullptr));
        p.restore();
    }
    QFont font(QStringLiteral("Verdana"));
    font.setPointSize(10);
    font.setBold(true);
    font.setItalic(true);
    p.setFont(font);
    p.setPen(Qt::white);
    // The count text sits below the stack, starting 60 pixels below the thumbnail height.
    p.drawText(QRect(QPoint(10, heightPx + 60), QPoint(widthPx + 40, heightPx + 70)), Qt::TextDontClip,
               FrameCountText(static_cast<qint64>(frames.size())));
    p.setPen(DragOutline);
    p.drawRect(0, 0, image.width() - 1, image.height() - 1);
    return image;
}

QPoint DropArrowPlace(const TStripGeometry &geometry, int dropIndex, QSize arrow, int stripHeight)
{
    // Centres the arrow on the boundary before cell dropIndex and rests it on the strip's bottom
    // edge. With a pitch of 60, drop index 3 and an arrow 16 wide, x is 180 - 8 = 172.
    return QPoint(dropIndex * geometry.Pitch() - arrow.width() / 2, stripHeight - arrow.height());
}
