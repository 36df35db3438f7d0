/*
 * Implements the many-lines effect's single lines, the list that stacks them, and the two
 * generation passes. A TMLSingleLine renders its text into a picture cropped to its inked rows
 * whenever its text, font or alignment changes. TMLHolder keeps the lines in order and reduces
 * them to TMLLineGeometry, which ManyLinesLayout, ManyLinesGuideRows and PlanManyLines consume.
 * PlanManyLines fixes the frame count and each line's start and step once. DrawManyLinesFrame then
 * draws frame k, reading the pictures and spacings afresh from the holder while the plan's starts
 * come from the geometry at planning time.
 */
#include "effects/Utmanylines.h"

#include <algorithm>

int ManyLinesItemOfMotion(uint8_t motion)
{
    // A linear search over the seven items; a value that no item carries falls back to item 0, the
    // static motion.
    for (size_t i = 0; i < ManyLinesMotionOfItem.size(); ++i)
        if (ManyLinesMotionOfItem[i] == motion)
            return static_cast<int>(i);
    return 0;
}

// ---- One line ------------------------------------------------------------------------------

TMLSingleLine::TMLSingleLine(const QString &text) : Text(text)
{
    // Rendered at once, so a new line's picture and size are valid before any layout reads them.
    Render();
}

void TMLSingleLine::Render()
{
    // Works on a copy, so the stored font is not changed here.
    TLevelFont font = Font;
    font.quality = FontQualityNonAntialiased;
    QString text = Text;
    // The "\r\n" pair is replaced first, so that break becomes one space instead of two; the text
    // is drawn as a single line.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));

    TLevelBitmap work;
    work.SetFont(font);
    TRect extent;
    // DT_CALCRECT only measures into `extent`; the width comes from it and the height from the
    // font's line height.
    work.DrawText(text, extent, DT_CALCRECT | DT_NOCLIP | DT_NOPREFIX);
    const int w = extent.Width();
    const int h = work.TextHeight();
    // On a failed allocation the line becomes an empty picture, which Compose and
    // DrawManyLinesFrame skip.
    if (!work.SetSize(w, h)) {
        m_bitmap.SetSize(0, 0);
        return;
    }
    // The transparent fill is what the ink scan below, and the transparent copy when frames are
    // drawn, tell apart from the glyphs.
    work.Fill(LevelPaletteTransparent);
    const uint32_t horizontal = Alignment == ManyLinesAlignCentre ? DT_CENTER : Alignment == ManyLinesAlignRight ? DT_RIGHT : DT_LEFT;
    TRect box(0, 0, w, h);
    work.DrawText(text, box, horizontal | DT_NOCLIP | DT_NOPREFIX);

    const auto inked = [&](int y) {
        const uint8_t *row = work.ScanLine(y);
        return std::any_of(row, row + w, [](uint8_t p) { return p != LevelPaletteTransparent; });
    };
    // These defaults keep all h rows, which is what a text without ink, or of zero width, ends
    // with.
    int top = 0;
    int bottom = h;
    if (w > 0) {
        int first = 0;
        while (first < h && !inked(first))
            ++first;
        if (first < h) {
            int last = h;
            // Example: h 16 with ink in rows 3 .. 12 gives top 3 and bottom 13, a picture 10 rows
            // tall.
            while (last > first && !inked(last - 1))
                --last;
            top = first;
            bottom = last;
        }
    }
    m_bitmap.SetSize(w, bottom - top);
    if (w > 0)
        m_bitmap.Copy(0, 0, w, bottom - top, work, 0, top);
}

// ---- Layout --------------------------------------------------------------------------------

namespace {

int AlignedX(int alignment, int displayWidth, int lineWidth)
{
    // Integer division truncates toward zero: W 128 and w 50 give 39, while a line wider than the
    // display, w 141, gives -6 and spills over both edges.
    if (alignment == ManyLinesAlignCentre)
        return (displayWidth - lineWidth) / 2;
    if (alignment == ManyLinesAlignRight)
        return displayWidth - lineWidth;
    return 0;
}

} // namespace

std::vector<QPoint> ManyLinesLayout(const std::vector<TMLLineGeometry> &lines, int width, int topOffset)
{
    std::vector<QPoint> places;
    places.reserve(lines.size());
    // Example: top offset 2, then lines of height 8 with spacing 1 and of height 10 with spacing
    // 3: they are placed at y 3 and 14, and the next slot starts at 24.
    int y = topOffset;
    for (const TMLLineGeometry &line : lines) {
        places.emplace_back(AlignedX(line.alignment, width, line.width), y + line.spacing);
        y += line.spacing + line.height;
    }
    return places;
}

std::vector<int> ManyLinesGuideRows(const std::vector<TMLLineGeometry> &lines, int topOffset)
{
    // Holds one more row than there are lines; with the example in ManyLinesLayout the rows are 2,
    // 11 and 24.
    std::vector<int> rows{topOffset};
    int y = topOffset;
    for (const TMLLineGeometry &line : lines) {
        y += line.height + line.spacing;
        rows.push_back(y);
    }
    return rows;
}

// ---- The list ------------------------------------------------------------------------------

TMLHolder::TMLHolder(int width, int height) : m_width(std::max(1, width)), m_height(std::max(1, height))
{
    // The sizes are clamped to at least 1, so the composed picture always has a size.
    m_composed.SetSize(m_width, m_height);
    m_composed.Fill(LevelPaletteTransparent);
}

int TMLHolder::AddLine(const QString &text)
{
    m_lines.emplace_back(text);
    return Count() - 1;
}

void TMLHolder::DeleteLine(int index)
{
    if (Valid(index))
        m_lines.erase(m_lines.begin() + index);
}

bool TMLHolder::MoveUp(int index)
{
    if (!Valid(index) || index == 0)
        return false;
    std::swap(m_lines[static_cast<size_t>(index)], m_lines[static_cast<size_t>(index - 1)]);
    return true;
}

bool TMLHolder::MoveDown(int index)
{
    if (!Valid(index) || index + 1 >= Count())
        return false;
    std::swap(m_lines[static_cast<size_t>(index)], m_lines[static_cast<size_t>(index + 1)]);
    return true;
}

void TMLHolder::SetText(int index, const QString &text)
{
    if (!Valid(index))
        return;
    TMLSingleLine &line = m_lines[static_cast<size_t>(index)];
    line.Text = text;
    // Text, font and alignment change the picture, so these setters render again; spacing and
    // motion only affect the layout and need no render.
    line.Render();
}

QString TMLHolder::GetText(int index) const
{
    return Valid(index) ? m_lines[static_cast<size_t>(index)].Text : QString();
}

void TMLHolder::SetFont(int index, const TLevelFont &font)
{
    if (!Valid(index))
        return;
    TMLSingleLine &line = m_lines[static_cast<size_t>(index)];
    line.Font = font;
    // The quality is forced here as well, so GetFont reports the quality that Render draws with.
    line.Font.quality = FontQualityNonAntialiased;
    line.Render();
}

TLevelFont TMLHolder::GetFont(int index) const
{
    return Valid(index) ? m_lines[static_cast<size_t>(index)].Font : TLevelFont{};
}

void TMLHolder::SetAlignment(int index, int alignment)
{
    if (!Valid(index))
        return;
    TMLSingleLine &line = m_lines[static_cast<size_t>(index)];
    line.Alignment = alignment;
    line.Render();
}

int TMLHolder::GetAlignment(int index) const
{
    return Valid(index) ? m_lines[static_cast<size_t>(index)].Alignment : ManyLinesAlignLeft;
}

void TMLHolder::SetSpacing(int index, int spacing)
{
    if (Valid(index))
        m_lines[static_cast<size_t>(index)].Spacing = spacing;
}

int TMLHolder::GetSpacing(int index) const
{
    return Valid(index) ? m_lines[static_cast<size_t>(index)].Spacing : 0;
}

void TMLHolder::SetEffect(int index, uint8_t effect)
{
    if (Valid(index))
        m_lines[static_cast<size_t>(index)].Effect = effect;
}

uint8_t TMLHolder::GetEffect(int index) const
{
    return Valid(index) ? m_lines[static_cast<size_t>(index)].Effect : static_cast<uint8_t>(mlmStatic);
}

const TLevelBitmap &TMLHolder::GetLineBitmap(int index) const
{
    // A static empty picture keeps the returned reference valid for any index.
    static const TLevelBitmap none;
    return Valid(index) ? m_lines[static_cast<size_t>(index)].Bitmap() : none;
}

std::vector<TMLLineGeometry> TMLHolder::Geometry() const
{
    std::vector<TMLLineGeometry> geometry;
    geometry.reserve(m_lines.size());
    for (const TMLSingleLine &line : m_lines)
        geometry.push_back(TMLLineGeometry{line.Width(), line.Height(), line.Spacing, line.Alignment, line.Effect});
    return geometry;
}

void TMLHolder::Compose()
{
    // Resized and cleared on each call, so every composition starts transparent; lines later in
    // the list are copied after earlier ones.
    m_composed.SetSize(m_width, m_height);
    m_composed.Fill(LevelPaletteTransparent);
    const std::vector<QPoint> places = ManyLinesLayout(Geometry(), m_width, m_topOffset);
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const TLevelBitmap &bitmap = m_lines[i].Bitmap();
        if (!bitmap.IsEmpty())
            m_composed.Copy(places[i].x(), places[i].y(), bitmap.Width(), bitmap.Height(), bitmap, 0, 0);
    }
}

const TLevelBitmap &TMLHolder::GetBitmap()
{
    // Composes on every call, so the picture follows the latest edits.
    Compose();
    return m_composed;
}

// ---- Generation ----------------------------------------------------------------------------

int ManyLinesStep(uint8_t motion)
{
    switch (motion) {
    case mlmEntryFromLeft:
    case mlmExitToRight:
    case mlmPassLeftToRight:
        return 1;
    case mlmEntryFromRight:
    case mlmExitToLeft:
    case mlmPassRightToLeft:
        return -1;
    default:
        return 0;
    }
}

int ManyLinesFrameNeed(uint8_t motion, int alignment, int displayWidth, int lineWidth)
{
    const int W = displayWidth;
    const int w = lineWidth;
    // Example: W 128, w 40 gives c 44 and r 88; a centred entry from the right needs W - c = 84
    // frames and starts at c + 84 = 128, just beyond the right edge.
    const int c = (W - w) / 2;
    const int r = W - w;
    const auto pick = [alignment](int left, int centred, int right) {
        return alignment == ManyLinesAlignCentre ? centred : alignment == ManyLinesAlignRight ? right : left;
    };
    switch (motion) {
    case mlmEntryFromRight:
        return pick(W, W - c, w);
    case mlmEntryFromLeft:
        return pick(w, w + c, W);
    case mlmExitToRight:
        return pick(W, w + c, w);
    case mlmExitToLeft:
        return pick(w, W - c, W);
    case mlmPassLeftToRight:
    case mlmPassRightToLeft:
        // A passing line goes from fully outside one edge to fully outside the other, which takes
        // W + w frames.
        return W + w;
    default:
        return pick(0, c, r);
    }
}

int ManyLinesStartX(uint8_t motion, int alignment, int displayWidth, int lineWidth, int frames)
{
    const int aligned = AlignedX(alignment, displayWidth, lineWidth);
    switch (motion) {
    case mlmEntryFromRight:
        // Entering lines start `frames` pixels from their aligned place, so with the run's N they
        // arrive in frame N; lines with a smaller need also arrive then, starting further out.
        return aligned + frames;
    case mlmEntryFromLeft:
        return aligned - frames;
    case mlmPassLeftToRight:
        return -lineWidth;
    case mlmPassRightToLeft:
        return displayWidth;
    default:
        return aligned;
    }
}

TManyLinesPlan PlanManyLines(const std::vector<TMLLineGeometry> &lines, int displayWidth, int displayHeight,
                             int topOffset)
{
    // N starts at 1, so even a list of static lines makes a run of two frames.
    TManyLinesPlan plan;
    // Count pass.
    int y = topOffset;
    for (const TMLLineGeometry &line : lines) {
        // Here y is the slot's top. The first slot that starts below the display ends the list,
        // while lines above the display still count as included even though they add no frames.
        if (y > displayHeight)
            break;
        if (y >= 0)
            plan.frames = std::max(plan.frames, ManyLinesFrameNeed(line.motion, line.alignment, displayWidth, line.width));
        y += line.height + line.spacing;
        ++plan.included;
    }
    // Position pass.
    plan.positions.assign(static_cast<size_t>(plan.included), TLinePos{});
    y = topOffset;
    for (int i = 0; i < plan.included; ++i) {
        const TMLLineGeometry &line = lines[static_cast<size_t>(i)];
        // Here y is advanced first, so the test sees the slot's lower edge. This matches the
        // visibility test in DrawManyLinesFrame, so lines that keep the default position are never
        // drawn.
        y += line.height + line.spacing;
        if (y >= 0)
            plan.positions[static_cast<size_t>(i)] =
                TLinePos{ManyLinesStep(line.motion),
                         ManyLinesStartX(line.motion, line.alignment, displayWidth, line.width, plan.frames)};
    }
    return plan;
}

void DrawManyLinesFrame(TLevelBitmap &frame, const TLevelBitmap &background, const TMLHolder &lines,
                        const TManyLinesPlan &plan, int k)
{
    frame.Assign(background);
    int y = lines.GetTopOffset();
    // Bounded by both counts, so a holder that lost lines since planning is not indexed past its
    // end.
    for (int i = 0; i < plan.included && i < lines.Count(); ++i) {
        const TLevelBitmap &bitmap = lines.GetLineBitmap(i);
        y += lines.GetSpacing(i);
        const int h = bitmap.Height();
        if (y + h >= 0 && !bitmap.IsEmpty()) {
            const TLinePos &pos = plan.positions[static_cast<size_t>(i)];
            // Example: a left-aligned entry from the left with w 40 and N 40 has X -40 and step
            // +1, so frame 40 draws it at x 0.
            const int x = pos.X + k * pos.Step;
            frame.TransparentCopy(TRect(x, y, x + bitmap.Width(), y + h), bitmap, bitmap.ClientRect());
        }
        y += h;
    }
}
