#pragma once
// Pixel operations on level bitmaps that several effects share: a rectangular copy in seven
// combining modes, a 3 x 3 smoothing that keeps transparency, and a column-wise perspective
// stretch. The effect generator owns one and sizes it whenever a display is bound.

#include "platform/Ulevelbitmap.h"

#include <array>
#include <cstdint>
#include <vector>

class TSizeHelper;

class TImageManipulator
{
public:
    TImageManipulator() = default;

    // Remembers the bound display's size record (not owned); the smoothing's work picture
    // becomes (width + 2) x (height + 2). Null unbinds.
    void SetSize(const TSizeHelper *size);

    // Combines the width x height rectangle at (sourceX, sourceY) of `source` into the
    // rectangle at (x, y) of `target`, pixel pair by pixel pair; a pair takes part only when
    // both pixels lie inside their bitmaps. With t the target and s the source level:
    //   0  t = s unless s is 0 or 16
    //   1  t = s unless s is 0 or 16, else t = 0
    //   2  t = max(t, s)
    //   3  mirrored left to right, plain copy
    //   4  flipped top to bottom, plain copy
    //   5  unless s is 16: t = t - s / 2 when s < t, else t = s
    //   6  t = s when s <= *threshold (nothing without a threshold)
    //   other modes change nothing.
    // A bitmap blitted onto itself is read as it was before the blit.
    void Blit(const TLevelBitmap &source, TLevelBitmap &target, int x, int y, int width, int height,
              int sourceX, int sourceY, uint8_t mode, const uint8_t *threshold = nullptr);

    // Smooths a display-size level bitmap in place with the kernel 2 2 2 / 2 8 2 / 2 2 2 (sum
    // 24), transparent neighbours counting as 0. The pixels are worked top to bottom, left to
    // right, each from its already smoothed upper and left neighbours; a pixel that touches
    // transparency and comes out 0 becomes transparent (16).
    void Smooth(TLevelBitmap &bitmap);
    // Puts `picture` at (1, 1) of the work picture and repeats the edge pixels into its
    // one-pixel margin.
    void PrepareSmoothing(const TLevelBitmap &picture);

    // Stretches every column from `margin` to width - margin - 1 vertically about the middle,
    // from height - 2 x amount at the left to about height + 2 x amount at the right
    // (`direction` true), or the other way round (`direction` false). Other columns stay.
    void ColumnPerspective(TLevelBitmap &bitmap, int margin, int amount, bool direction);

    // The smoothing's work picture (scratch between PrepareSmoothing and the end of Smooth).
    const TLevelBitmap &WorkPicture() const { return m_work; }

private:
    int DisplayWidth() const;
    int DisplayHeight() const;

    TLevelBitmap m_work;
    const TSizeHelper *m_size = nullptr;
    // The smoothing kernel 2 2 2 / 2 8 2 / 2 2 2 and its sum.
    static constexpr unsigned kSmoothingSide = 2;
    static constexpr unsigned kSmoothingCentre = 8;
    static constexpr unsigned kSmoothingTotal = 8 * kSmoothingSide + kSmoothingCentre;
    // Per row of the smoothing: the weighted sum without the left neighbour, and whether
    // those pixels touch transparency.
    std::vector<uint16_t> m_rowSums;
    std::vector<uint8_t> m_rowTouches;
    // The column perspective's copy of the picture and the source row of each row.
    TLevelBitmap m_perspective;
    std::vector<int> m_sourceRows;
};
