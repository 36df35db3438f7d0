/*
 * Holds the pixel operations that effects share on level bitmaps: a clipped rectangular blit in
 * seven combining modes, an in-place 3 x 3 smoothing, and a column-wise perspective stretch.
 * SetSize must run before Smooth, PrepareSmoothing and ColumnPerspective. These take the display's
 * size from the bound size record and return at once when it is missing or the work picture has
 * the wrong size. Blit does not depend on that size: it clips each axis with PairRange and hands
 * in-order rows to BlitRow. The smoothing and the perspective keep their scratch pictures and row
 * buffers as members, so repeated calls reuse them.
 */
#include "effects/Utimagemanipulator.h"

#include "model/Utsizehelper.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void TImageManipulator::SetSize(const TSizeHelper *size)
{
    // The pointer is stored before the checks, so a null or empty size still unbinds; the work
    // picture is then emptied, and the size-dependent effects return early.
    m_size = size;
    if (!m_size || m_size->widthPx <= 0 || m_size->heightPx <= 0) {
        m_work.SetSize(0, 0);
        return;
    }
    // The one-pixel margin on every side lets the smoothing read all eight neighbours of each edge
    // pixel. When this allocation fails the size is dropped, so DisplayWidth and DisplayHeight
    // report 0 and the size-dependent effects do nothing.
    if (!m_work.SetSize(m_size->widthPx + 2, m_size->heightPx + 2))
        m_size = nullptr;
}

int TImageManipulator::DisplayWidth() const
{
    return m_size ? m_size->widthPx : 0;
}

int TImageManipulator::DisplayHeight() const
{
    return m_size ? m_size->heightPx : 0;
}

namespace {

// The pairs of one axis of a blit that lie inside both bitmaps: indices [from, to) of the
// rectangle's 0 .. length - 1, for a target starting at `at` (counted backwards when
// `reversed`) and a source starting at `sourceAt`.
struct TPairRange
{
    int from = 0;
    int to = 0;
};

// Works in 64 bits so that offsets near the int limits cannot overflow while the source and target
// bounds are intersected. Example: length 10, at -3, target 8 wide, sourceAt 2, source 9 wide, not
// reversed: the source bounds give [0, 7), the target bounds [3, 11), so pairs 3 .. 6 take part.
TPairRange PairRange(int length, int at, int targetSize, int sourceAt, int sourceSize, bool reversed)
{
    // Source index sourceAt + i inside 0 .. sourceSize - 1.
    int64_t from = std::max<int64_t>(0, -static_cast<int64_t>(sourceAt));
    int64_t to = std::min<int64_t>(length, static_cast<int64_t>(sourceSize) - sourceAt);
    if (reversed) {
        // Target index at + length - 1 - i inside 0 .. targetSize - 1.
        const int64_t last = static_cast<int64_t>(at) + length - 1;
        // Reversed, index i lands on target column at + length - 1 - i, so the lower bound comes
        // from the target's right edge and the upper bound from its left edge.
        from = std::max<int64_t>(from, last - (targetSize - 1));
        to = std::min<int64_t>(to, last + 1);
    } else {
        from = std::max<int64_t>(from, -static_cast<int64_t>(at));
        to = std::min<int64_t>(to, static_cast<int64_t>(targetSize) - at);
    }
    // An empty intersection returns {0, 0}, which the caller reads as nothing to do.
    if (to <= from)
        return {};
    return {static_cast<int>(from), static_cast<int>(to)};
}

// One row of the modes that pair columns in order: n pixels of `s` into `t`.
void BlitRow(uint8_t *t, const uint8_t *s, int n, uint8_t mode, uint8_t threshold)
{
    // The vector loop and the scalar tail share this index, so the tail starts where the last full
    // block of 16 ended.
    int m = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i transparent = _mm_set1_epi8(static_cast<char>(LevelPaletteTransparent));
    const __m128i low7 = _mm_set1_epi8(0x7F);
    const __m128i limit = _mm_set1_epi8(static_cast<char>(threshold));
    // Each block computes the whole result in registers and writes all 16 bytes back; a mode
    // without a case stores the target unchanged.
    for (; m + 16 <= n; m += 16) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + m));
        const __m128i tv = _mm_loadu_si128(reinterpret_cast<const __m128i *>(t + m));
        __m128i r = tv;
        switch (mode) {
        case 0:
        case 1: {
            // Where the source is 0 or 16: the target (mode 0) or 0 (mode 1).
            const __m128i off = _mm_or_si128(_mm_cmpeq_epi8(sv, zero), _mm_cmpeq_epi8(sv, transparent));
            r = _mm_andnot_si128(off, sv);
            if (mode == 0)
                r = _mm_or_si128(r, _mm_and_si128(off, tv));
            break;
        }
        case 2:
            r = _mm_max_epu8(tv, sv);
            break;
        case 5: {
            // s < t (unsigned): t - s / 2; else s; a transparent source leaves t.
            const __m128i notBelow = _mm_cmpeq_epi8(_mm_max_epu8(sv, tv), sv);
            // SSE2 has no byte shift, so the 16-bit shift is masked with 0x7F to drop the bit that
            // slides in from the neighbouring byte. In the lanes that use it s < t, so t - s / 2
            // cannot wrap.
            const __m128i half = _mm_and_si128(_mm_srli_epi16(sv, 1), low7);
            const __m128i dimmed = _mm_sub_epi8(tv, half);
            r = _mm_or_si128(_mm_and_si128(notBelow, sv), _mm_andnot_si128(notBelow, dimmed));
            const __m128i keep = _mm_cmpeq_epi8(sv, transparent);
            r = _mm_or_si128(_mm_and_si128(keep, tv), _mm_andnot_si128(keep, r));
            break;
        }
        case 6: {
            // min(s, threshold) == s marks s <= threshold, an unsigned byte compare that SSE2
            // lacks.
            const __m128i take = _mm_cmpeq_epi8(_mm_min_epu8(sv, limit), sv);
            r = _mm_or_si128(_mm_and_si128(take, sv), _mm_andnot_si128(take, tv));
            break;
        }
        default:
            break;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(t + m), r);
    }
#endif
    // Handles the last n mod 16 pixels, or every pixel without SSE2, with the same rules as the
    // vector cases.
    for (; m < n; ++m) {
        const uint8_t sv = s[m];
        uint8_t &tv = t[m];
        switch (mode) {
        case 0:
            if (sv != 0 && sv != LevelPaletteTransparent)
                tv = sv;
            break;
        case 1:
            tv = (sv != 0 && sv != LevelPaletteTransparent) ? sv : 0;
            break;
        case 2:
            tv = std::max(tv, sv);
            break;
        case 5:
            if (sv != LevelPaletteTransparent)
                tv = sv < tv ? static_cast<uint8_t>(tv - sv / 2) : sv;
            break;
        case 6:
            if (sv <= threshold)
                tv = sv;
            break;
        default:
            break;
        }
    }
}

} // namespace

void TImageManipulator::Blit(const TLevelBitmap &source, TLevelBitmap &target, int x, int y, int width,
                             int height, int sourceX, int sourceY, uint8_t mode, const uint8_t *threshold)
{
    // Unknown modes, mode 6 without a threshold, and empty rectangles change nothing.
    if (mode > 6 || (mode == 6 && !threshold) || width <= 0 || height <= 0)
        return;
    // Mode 4 reverses rows and mode 3 reverses columns, so only that axis is clipped as reversed.
    // k then counts source rows, and columns.from counts source columns.
    const TPairRange rows = PairRange(height, y, target.Height(), sourceY, source.Height(), mode == 4);
    const TPairRange columns = PairRange(width, x, target.Width(), sourceX, source.Width(), mode == 3);
    const int n = columns.to - columns.from;
    if (n <= 0 || rows.to <= rows.from)
        return;
    // A blit of a bitmap onto itself reads the source rows as they were.
    const TLevelBitmap *from = &source;
    TLevelBitmap snapshot;
    // Without the copy, rows already written would be read again as source, as in the flip of mode
    // 4 or when the two rectangles overlap.
    if (&source == &target) {
        snapshot.Assign(source);
        from = &snapshot;
    }
    for (int k = rows.from; k < rows.to; ++k) {
        const int ty = mode == 4 ? y + height - 1 - k : y + k;
        // s starts at the first source column that has a partner, which all three branches below
        // rely on.
        const uint8_t *s = from->ScanLine(sourceY + k) + sourceX + columns.from;
        uint8_t *t = target.ScanLine(ty);
        switch (mode) {
        case 3: {
            // Mirrored: target column x + width - 1 - m takes source column sourceX + m.
            uint8_t *last = t + (x + width - 1 - columns.from);
            for (int m = 0; m < n; ++m)
                *(last - m) = s[m];
            break;
        }
        case 4:
            // Mode 4 keeps the column order, so the row is a plain copy; only the target row was
            // reversed above.
            std::memcpy(t + x + columns.from, s, static_cast<size_t>(n));
            break;
        default:
            // The threshold matters only to mode 6, whose null case returned above.
            BlitRow(t + x + columns.from, s, n, mode, threshold ? *threshold : 0);
            break;
        }
    }
}

void TImageManipulator::PrepareSmoothing(const TLevelBitmap &picture)
{
    const int w = DisplayWidth();
    const int h = DisplayHeight();
    if (w <= 0 || h <= 0 || m_work.Width() != w + 2 || m_work.Height() != h + 2)
        return;
    m_work.Fill(0);
    m_work.Copy(1, 1, w, h, picture, 0, 0);
    // The columns are repeated first, so the row copies below also carry the corner pixels into
    // the four corners of the margin.
    for (int r = 1; r <= h; ++r) {
        uint8_t *row = m_work.ScanLine(r);
        row[0] = row[1];
        row[w + 1] = row[w];
    }
    std::memcpy(m_work.ScanLine(0), m_work.ScanLine(1), static_cast<size_t>(w + 2));
    std::memcpy(m_work.ScanLine(h + 1), m_work.ScanLine(h), static_cast<size_t>(w + 2));
}

void TImageManipulator::Smooth(TLevelBitmap &bitmap)
{
    const int w = DisplayWidth();
    const int h = DisplayHeight();
    if (w <= 0 || h <= 0 || m_work.Width() != w + 2 || m_work.Height() != h + 2)
        return;
    // Refills the bordered work picture from `bitmap`. Results are written back into the work
    // picture row by row, so the row above is already smoothed when the next row is summed.
    PrepareSmoothing(bitmap);
    // The kernel's weights are whole numbers and the levels at most 15, so the weighted sum
    // is exact and its truncated 24th is a whole-number division. Per row, everything but
    // the left neighbour (smoothed just before) is summed first; the row is then finished
    // from left to right.
    const auto stride = static_cast<size_t>(w + 2);
    uint8_t *buffer = m_work.Bits();
    m_rowSums.resize(stride);
    m_rowTouches.resize(stride);
    uint16_t *sums = m_rowSums.data();
    uint8_t *touches = m_rowTouches.data();
    // Levels above LevelMax, such as transparent 16, weigh as 0, and `clear` flags them so that a
    // result can turn transparent again.
    const auto level = [](uint8_t v) { return static_cast<uint16_t>(v > LevelMax ? 0 : v); };
    const auto clear = [](uint8_t v) { return static_cast<uint8_t>(v > LevelMax ? 1 : 0); };
    for (int r = 1; r <= h; ++r) {
        const uint8_t *above = buffer + static_cast<size_t>(r - 1) * stride;
        uint8_t *row = buffer + static_cast<size_t>(r) * stride;
        const uint8_t *below = buffer + static_cast<size_t>(r + 1) * stride;
        for (size_t c = 1; c <= static_cast<size_t>(w); ++c) {
            // The sum is at most 7 x 2 x 15 + 8 x 15 = 330, well inside 16 bits.
            sums[c] = static_cast<uint16_t>(
                kSmoothingSide * (level(above[c - 1]) + level(above[c]) + level(above[c + 1]) + level(row[c + 1]) +
                                  level(below[c - 1]) + level(below[c]) + level(below[c + 1])) +
                kSmoothingCentre * level(row[c]));
            touches[c] = static_cast<uint8_t>(clear(above[c - 1]) | clear(above[c]) | clear(above[c + 1]) |
                                              clear(row[c]) | clear(row[c + 1]) | clear(below[c - 1]) |
                                              clear(below[c]) | clear(below[c + 1]));
        }
        // The left margin pixel is the unsmoothed copy of the row's first pixel.
        uint8_t left = row[0];
        for (size_t c = 1; c <= static_cast<size_t>(w); ++c) {
            const unsigned sum = sums[c] + kSmoothingSide * level(left);
            // Example: a lone 15 among zeros gives 8 x 15 = 120, and 120 / 24 = 5; a 1 among 1s
            // gives 24 / 24 = 1.
            const unsigned value = std::min<unsigned>(sum / kSmoothingTotal, LevelMax);
            const bool touchesTransparency = (touches[c] | clear(left)) != 0;
            // A 0 that touches transparency becomes transparent, while any nonzero value stays a
            // level. The result is kept in `left` so the next pixel sees the smoothed value.
            left = touchesTransparency && value == 0 ? LevelPaletteTransparent : static_cast<uint8_t>(value);
            row[c] = left;
        }
    }
    // Only the inner picture goes back; the margin stays in the work picture.
    bitmap.Copy(0, 0, w, h, m_work, 1, 1);
}

void TImageManipulator::ColumnPerspective(TLevelBitmap &bitmap, int margin, int amount, bool direction)
{
    const int w = DisplayWidth();
    const int h = DisplayHeight();
    // span is the width between the margins. The slope makes f run from 0 at the left margin to
    // about 2 x amount at the right one.
    const int span = w - 2 * margin;
    if (w <= 0 || h <= 0 || span <= 0)
        return;
    const float slope = static_cast<float>(2 * amount) / static_cast<float>(span);
    const int first = std::max(margin, 0);
    // Columns past the bitmap's width are left out even when the display is wider.
    const int end = std::min(w - margin, bitmap.Width());
    if (first >= end)
        return;
    // Each column is stretched from its own levels as they were (rows beyond the bitmap
    // read 0), sampled at the pixel centres; the rest of the column becomes 0. Neighbouring
    // columns with the same stretch are moved together, row by row.
    m_perspective.Assign(bitmap);
    // The copy in m_perspective is needed because rows are written top to bottom while a stretched
    // column reads rows both above and below. m_sourceRows holds one source row per bitmap row.
    const int rows = bitmap.Height();
    m_sourceRows.resize(static_cast<size_t>(std::max(rows, 0)));
    int e = first;
    while (e < end) {
        // Example: w 64, margin 0, amount 4: the slope is 0.125, so columns 0 .. 7 have f 0,
        // columns 8 .. 15 have f 1, and so on; each such run is one group.
        const int f = static_cast<int>(std::trunc(static_cast<float>(e - margin) * slope));
        int next = e + 1;
        while (next < end && static_cast<int>(std::trunc(static_cast<float>(next - margin) * slope)) == f)
            ++next;
        // With `direction` true, h 32 and amount 4, f 0 gives top 4 and height 24, and f 7 at the
        // right end gives top -3 and height 30.
        const int64_t top = direction ? static_cast<int64_t>(amount) - f : static_cast<int64_t>(f) - amount;
        const int64_t height = direction ? static_cast<int64_t>(h) - 2 * static_cast<int64_t>(amount) + 2 * f
                                         : static_cast<int64_t>(h) + 2 * static_cast<int64_t>(amount) - 2 * f;
        // A negative height stands the column on its head.
        const int64_t start = height >= 0 ? top : top + height + 1;
        const int64_t length = height >= 0 ? height : -height;
        // Row j of the stretched column samples the column's row (2 j + 1) h / (2 length),
        // stepped without dividing.
        std::fill(m_sourceRows.begin(), m_sourceRows.end(), -1);
        if (length > 0) {
            const int64_t from = std::max<int64_t>(start, 0);
            const int64_t to = std::min<int64_t>(start + length, rows);
            const int64_t denominator = 2 * length;
            // j0 is the stretched row that lands on the first visible row `from`, counted from the
            // bottom when the column stands on its head.
            const int64_t j0 = height >= 0 ? from - start : length - 1 - (from - start);
            // Example: h 32, length 24: row 0 samples 32 / 48 = 0 and row 23 samples 47 x 32 / 48
            // = 31, the column's last row.
            int64_t numerator = (2 * j0 + 1) * h;
            int64_t source = numerator / denominator;
            int64_t rest = numerator % denominator;
            const int64_t stride = 2 * static_cast<int64_t>(h); // the numerator's change per row
            // Splits the step 2h into whole rows and a remainder, so source and rest stay the
            // quotient and remainder of the current numerator; going backwards, the remainder
            // borrows instead of carrying.
            const int64_t whole = stride / denominator;
            const int64_t part = stride % denominator;
            for (int64_t y = from; y < to; ++y) {
                m_sourceRows[static_cast<size_t>(y)] = source < rows ? static_cast<int>(source) : -1;
                if (height >= 0) {
                    source += whole;
                    rest += part;
                    if (rest >= denominator) {
                        rest -= denominator;
                        ++source;
                    }
                } else {
                    source -= whole;
                    rest -= part;
                    if (rest < 0) {
                        rest += denominator;
                        --source;
                    }
                }
            }
        }
        const int count = next - e;
        // Rows left at -1 lie outside the stretched column and become LevelOff.
        for (int y = 0; y < rows; ++y) {
            uint8_t *out = bitmap.ScanLine(y) + e;
            const int source = m_sourceRows[static_cast<size_t>(y)];
            // Wide groups are moved with one memset or memcpy per row, narrow ones byte by byte.
            if (count > 8) {
                if (source < 0)
                    std::memset(out, LevelOff, static_cast<size_t>(count));
                else
                    std::memcpy(out, m_perspective.ScanLine(source) + e, static_cast<size_t>(count));
                continue;
            }
            const uint8_t *in = source < 0 ? nullptr : m_perspective.ScanLine(source) + e;
            for (int i = 0; i < count; ++i)
                out[i] = in != nullptr ? in[i] : LevelOff;
        }
        e = next;
    }
}
