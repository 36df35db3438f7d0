/*
 * Plans and draws the two-lines effect, with a pure planner and a renderer that draws each line's
 * ink once and then places it on every frame. Prepare must run before DrawFrame or DrawStillLine.
 * It turns each text into one line and fits a font to its band. It then measures the text and a
 * three-blank gap, plans both tracks, and builds two stamps per line: one in the plan's box, one
 * across the whole width. DrawFrame clears the picture and places the stamps at each track's
 * XAfter(k). DrawStillLine places the full-width stamp at x 0 over what the bitmap already holds.
 */
#include "effects/Utwolines.h"

#include <algorithm>

uint32_t TwoLinesFormat(uint8_t textAlign)
{
    if (textAlign == TwoLinesAlignCentre)
        return DT_CENTER;
    if (textAlign == TwoLinesAlignRight)
        return DT_RIGHT;
    return DT_LEFT;
}

int TwoLinesCellHeight(const QString &faceName, int displayHeight)
{
    // For example, a 16-pixel display gives a cell of 8, or 11 for a face named "KRV_…".
    return displayHeight / 2 + (faceName.startsWith(QLatin1String("KRV_")) ? 3 : 0);
}

TRect TwoLinesBand(int line, int displayWidth, int displayHeight)
{
    // Truncation means H = 15 gives rows 0..6 to the top band and rows 7..14 to the bottom one.
    const int middle = static_cast<int>(displayHeight * 0.5);
    return line == 0 ? TRect(0, 0, displayWidth, middle) : TRect(0, middle, displayWidth, displayHeight);
}

int TTwoLinesTrack::XAfter(int k) const
{
    // Length() caps k, so later frames hold the line at its end. With entry from left, w = 20 and
    // a left-aligned place 0, the track is start -20, step 1, length 20, and XAfter(25) is 0.
    if (step == 0 || k <= 0)
        return start;
    return start + step * std::min(k, Length());
}

TTwoLinesPlan PlanTwoLines(const TTwoLinesMeasure &top, const TTwoLinesMeasure &bottom, int displayWidth)
{
    const int W = displayWidth;
    std::array<TTwoLinesMeasure, 2> m{top, bottom};
    const auto continuous = [](uint8_t motion) {
        return motion == tlmContinuousFromLeft || motion == tlmContinuousFromRight;
    };
    if (continuous(m[0].motion) || continuous(m[1].motion)) {
        const int common = std::max(m[0].width, m[1].width);
        m[0].width = m[1].width = common;
        if (m[0].motion == m[1].motion)
            m[0].format = m[1].format = DT_CENTER;
    }

    TTwoLinesPlan plan;
    for (size_t i = 0; i < 2; ++i) {
        const TTwoLinesMeasure &line = m[i];
        TTwoLinesTrack &t = plan.lines[i];
        const int w = line.width;
        t.width = w;
        t.format = line.format;
        // For example, W = 32 and w = 20, centred, gives 6; right-aligned gives 12.
        const int aligned = line.format == DT_CENTER ? (W - w) / 2 : line.format == DT_RIGHT ? W - w : 0;
        switch (line.motion) {
        case tlmEntryFromLeft:
            // The designated initializer also puts copy and copyOffset back to their defaults.
            t = {.start = -w, .end = aligned, .step = 1, .width = w, .format = line.format};
            break;
        case tlmEntryFromRight:
            t = {.start = W, .end = aligned, .step = -1, .width = w, .format = line.format};
            break;
        case tlmExitToLeft:
            t = {.start = aligned, .end = -w, .step = -1, .width = w, .format = line.format};
            break;
        case tlmExitToRight:
            t = {.start = aligned, .end = W, .step = 1, .width = w, .format = line.format};
            break;
        case tlmPassFromLeft:
            t = {.start = -w, .end = W, .step = 1, .width = w, .format = line.format};
            break;
        case tlmPassFromRight:
            t = {.start = W, .end = -w, .step = -1, .width = w, .format = line.format};
            break;
        case tlmContinuousFromLeft:
            // Here t keeps the width and format set above. With W = 32 and w = 20 the box runs
            // from 12 to 44 and the copy sits 32 to its left, so at the end the copy stands where
            // the box began. With w = 50 and gap 6 the track is 56 long, exactly w + gap.
            t.start = W - w;
            t.end = W < w ? W + line.gap : 2 * W - w;
            t.step = 1;
            t.copy = true;
            t.copyOffset = W < w ? -(w + line.gap) : -W;
            break;
        case tlmContinuousFromRight:
            // Frame 1 puts the box at 0, with the copy one W or w + gap to its right. The last
            // frame puts the copy at 0, so the run repeats without a jump.
            t.start = 1;
            t.end = W < w ? -w - line.gap : -W;
            t.step = -1;
            t.copy = true;
            t.copyOffset = W < w ? w + line.gap : W;
            break;
        default: // static
            t.start = t.end = aligned;
            t.step = 0;
            break;
        }
    }
    if (continuous(m[0].motion) && m[0].motion == m[1].motion) {
        // The bottom line runs the top line's track, its copy too: with a copy at its own
        // gap (another font) it would jump where the run repeats.
        plan.lines[1].start = plan.lines[0].start;
        plan.lines[1].end = plan.lines[0].end;
        plan.lines[1].step = plan.lines[0].step;
        plan.lines[1].copyOffset = plan.lines[0].copyOffset;
    }
    // This runs after the shared-track step, so an empty line never takes the other line's track.
    // Its zero length adds no frames.
    for (size_t i = 0; i < 2; ++i)
        if (m[i].empty)
            plan.lines[i] = TTwoLinesTrack{.start = 0, .end = 0, .step = 0, .width = 0, .format = m[i].format};
    // Every static or empty line has length 0, so the count falls back to 1.
    plan.frames = std::max({1, plan.lines[0].Length(), plan.lines[1].Length()});
    return plan;
}

TLevelFont TwoLinesFont(const TTwoLinesLine &line, int displayHeight)
{
    TLevelFont font;
    font.name = line.fontName;
    font.style = line.style;
    font.quality = FontQualityNonAntialiased;
    font.color = ColorOfLevel(std::min<int>(line.level, 15));
    // The largest size whose cell is not higher than asked (at least 1 point).
    const int cell = TwoLinesCellHeight(line.fontName, displayHeight);
    TLevelBitmap measure;
    int low = 1;
    // The mid point rounds up so the loop ends when low = mid. If no size fits the cell, low stays
    // 1.
    int high = std::max(2, cell * 2);
    while (low < high) {
        const int mid = (low + high + 1) / 2;
        font.size = mid;
        measure.SetFont(font);
        if (measure.TextHeight() <= cell)
            low = mid;
        else
            high = mid - 1;
    }
    font.size = low;
    return font;
}

QString TwoLinesSingleLine(const QString &text)
{
    if (!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')))
        return text;
    QString one = text;
    // CR LF is replaced first so that the pair becomes one blank, not two.
    one.replace(QLatin1String("\r\n"), QLatin1String(" "));
    one.replace(QLatin1Char('\r'), QLatin1Char(' '));
    one.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return one;
}

void TTwoLinesRenderer::Prepare(const std::array<TTwoLinesLine, 2> &lines, int width, int height)
{
    m_lines = lines;
    m_width = width;
    m_height = height;
    std::array<TTwoLinesMeasure, 2> measures;
    TLevelBitmap measure;
    for (size_t i = 0; i < 2; ++i) {
        m_lines[i].text = TwoLinesSingleLine(lines[i].text);
        m_fonts[i] = TwoLinesFont(m_lines[i], height);
        measure.SetFont(m_fonts[i]);
        TRect extent;
        // With DT_CALCRECT, DrawText only fills extent with the text's size.
        measure.DrawText(m_lines[i].text, extent, DT_CALCRECT | DT_NOCLIP | DT_NOPREFIX);
        TRect blanks;
        measure.DrawText(QStringLiteral("   "), blanks, DT_CALCRECT | DT_NOCLIP | DT_NOPREFIX);
        measures[i] = TTwoLinesMeasure{extent.Width(), blanks.Width(), TwoLinesFormat(m_lines[i].textAlign),
                                       m_lines[i].motion, m_lines[i].text.isEmpty()};
    }
    m_plan = PlanTwoLines(measures[0], measures[1], width);
    for (size_t i = 0; i < 2; ++i) {
        const int line = static_cast<int>(i);
        // The moving stamp uses the plan's box, which may be widened and centred. The still stamp
        // uses the whole width and the line's own alignment.
        m_stamps[i] = measures[i].empty ? TStamp{} : MakeStamp(line, m_plan.lines[i].width, m_plan.lines[i].format);
        m_stillStamps[i] = measures[i].empty ? TStamp{} : MakeStamp(line, width, measures[i].format);
    }
}

TTwoLinesRenderer::TStamp TTwoLinesRenderer::MakeStamp(int line, int boxWidth, uint32_t format) const
{
    const size_t i = static_cast<size_t>(line);
    const TRect band = TwoLinesBand(line, m_width, m_height);
    TLevelBitmap work;
    work.SetFont(m_fonts[i]);
    const int lineHeight = work.TextHeight();
    // Room for glyphs that reach beyond their box (the text is drawn without clipping).
    const int pad = lineHeight / 2 + 2;
    // If the size cannot be set, the stamp is empty and draws nothing.
    if (!work.SetSize(std::max(0, boxWidth) + 2 * pad, std::max(band.Height(), lineHeight) + 2 * pad))
        return {};
    work.Fill(LevelPaletteTransparent);
    // This centres the text's cell vertically within the band's height.
    const int top = pad + (band.Height() - lineHeight) / 2;
    TRect box(pad, top, pad + boxWidth, top + lineHeight);
    work.DrawText(m_lines[i].text, box, format | DT_NOCLIP | DT_NOPREFIX);

    // The ink's bounds.
    int left = work.Width(), right = 0, first = work.Height(), last = 0;
    for (int y = 0; y < work.Height(); ++y) {
        const uint8_t *row = work.ScanLine(y);
        for (int x = 0; x < work.Width(); ++x) {
            if (row[x] == LevelPaletteTransparent)
                continue;
            left = std::min(left, x);
            right = std::max(right, x + 1);
            first = std::min(first, y);
            last = std::max(last, y + 1);
        }
    }
    TStamp stamp;
    if (left >= right)
        return stamp;
    stamp.ink.SetSize(right - left, last - first);
    stamp.ink.Copy(0, 0, right - left, last - first, work, left, first);
    // The box's left edge sits at pad, so dx is measured from that edge.
    stamp.dx = left - pad;
    // Row `top` of the work picture is the band's row (band.Height() - lineHeight) / 2.
    stamp.dy = band.top - pad + first;
    return stamp;
}

void TTwoLinesRenderer::Stamp(TLevelBitmap &bitmap, const TStamp &stamp, int x)
{
    if (stamp.ink.IsEmpty())
        return;
    const int left = x + stamp.dx;
    bitmap.TransparentCopy(TRect(left, stamp.dy, left + stamp.ink.Width(), stamp.dy + stamp.ink.Height()), stamp.ink,
                           stamp.ink.ClientRect());
}

void TTwoLinesRenderer::DrawFrame(int k, TLevelBitmap &bitmap) const
{
    // A frame never keeps the previous frame's content, unlike DrawStillLine.
    bitmap.Fill(0);
    const TTwoLinesTrack &top = m_plan.lines[0];
    const TTwoLinesTrack &bottom = m_plan.lines[1];
    Stamp(bitmap, m_stamps[0], top.XAfter(k));
    if (top.copy)
        Stamp(bitmap, m_stamps[0], top.XAfter(k) + top.copyOffset);
    if (bottom.copy)
        Stamp(bitmap, m_stamps[1], bottom.XAfter(k) + bottom.copyOffset);
    Stamp(bitmap, m_stamps[1], bottom.XAfter(k));
}

void TTwoLinesRenderer::DrawStillLine(int line, TLevelBitmap &bitmap) const
{
    // Any other line index draws nothing.
    if (line == 0 || line == 1)
        Stamp(bitmap, m_stillStamps[static_cast<size_t>(line)], 0);
}
