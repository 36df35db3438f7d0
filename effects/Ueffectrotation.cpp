// The Rotation effect: the source turns about the display's centre through one full turn
// in "FramesCount" frames. The source is put in the middle of a square of side s (the
// display's diagonal D rounded up to a multiple of 4); frame k maps every pixel (j, i) of
// the square's top-left D x D part to the source pixel
//     sx = trunc(j c - i n + tx),  sy = trunc(j n + i c + ty)
// with the angle k 360 / N in degrees, c and n its cosine and sine, r = D / 2 and
// tx = (1 - c) r + n r, ty = -n r + (1 - c) r, all in single precision. With rising k the
// picture turns counterclockwise; "Clockwise" 0 plays the frames backwards. The display
// shows the middle of the square, so only that window is computed; square columns and rows
// from D on stay 0.
#include "effects/Ueffecthelpers.h"

#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr double RotationPi = 3.14159265359;
// The diagonal of the largest display stays below 32768, so square rows and columns fit the
// 16-bit products of the vector path.
static_assert(MaxDisplaySide * 3 / 2 < 32768);

struct TRotation
{
    int diagonal = 0; // D
    int side = 0;     // s
    int left = 0;     // square column of the display's column 0
    int top = 0;      // square row of the display's row 0
    std::vector<uint8_t> square; // the source in the square, s x s, rows from the top
};

TRotation PrepareSquare(const TEffectGenerator &g, const TLevelBitmap &source)
{
    TRotation r;
    const int w = g.Width;
    const int h = g.Height;
    r.diagonal = static_cast<int>(std::sqrt(static_cast<double>(w) * w + static_cast<double>(h) * h));
    r.side = (r.diagonal + 3) / 4 * 4;
    const int s = r.side;
    // The source goes at ((s - W) / 2, (s - H) / 2); the square is drawn back at
    // ((W - s) / 2, (H - s) / 2), halves truncated towards zero.
    const int sourceX = (s - w) / 2;
    const int sourceY = (s - h) / 2;
    r.left = -((w - s) / 2);
    r.top = -((h - s) / 2);
    r.square.assign(static_cast<size_t>(s) * static_cast<size_t>(s), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            r.square[static_cast<size_t>(y + sourceY) * static_cast<size_t>(s) + static_cast<size_t>(x + sourceX)] =
                source.ScanLine(y)[x];
    return r;
}

// The display's window of the square turned by step k.
void DrawTurn(const TRotation &r, float k, float stepAngle, TLevelBitmap &frame,
              std::vector<float> &jc, std::vector<float> &jn)
{
    const float theta = static_cast<float>(k * stepAngle * RotationPi / 180.0);
    const float c = static_cast<float>(std::cos(static_cast<double>(theta)));
    const float n = static_cast<float>(std::sin(static_cast<double>(theta)));
    const float radius = static_cast<float>(r.diagonal) * 0.5f;
    const float tx = (1.0f - c) * radius + n * radius;
    const float ty = -n * radius + (1.0f - c) * radius;
    const int d = r.diagonal;
    const int w = frame.Width();
    const int h = frame.Height();
    // j c and j n of the window's columns (j below D only).
    for (int x = 0; x < w; ++x) {
        const float j = static_cast<float>(r.left + x);
        jc[static_cast<size_t>(x)] = j * c;
        jn[static_cast<size_t>(x)] = j * n;
    }
    const int columns = std::max(0, std::min(w, d - r.left));
    for (int y = 0; y < h; ++y) {
        uint8_t *out = frame.ScanLine(y);
        const int row = r.top + y;
        if (row >= d) {
            std::fill(out, out + w, uint8_t{0});
            continue;
        }
        const float in = static_cast<float>(row) * n;
        const float ic = static_cast<float>(row) * c;
        int x = 0;
#if defined(__SSE2__)
        // Four pixels at a time: the same single-precision operations in the same order,
        // then the square's levels picked one by one.
        const __m128 vin = _mm_set1_ps(in);
        const __m128 vic = _mm_set1_ps(ic);
        const __m128 vtx = _mm_set1_ps(tx);
        const __m128 vty = _mm_set1_ps(ty);
        const __m128i below = _mm_set1_epi32(-1);
        const __m128i limit = _mm_set1_epi32(d);
        const __m128i side = _mm_set1_epi32(r.side); // 16-bit products: D and s stay below 32768
        alignas(16) int32_t index[4];
        alignas(16) int32_t inside[4];
        for (; x + 4 <= columns; x += 4) {
            const __m128 fx = _mm_add_ps(_mm_sub_ps(_mm_loadu_ps(jc.data() + x), vin), vtx);
            const __m128 fy = _mm_add_ps(_mm_add_ps(_mm_loadu_ps(jn.data() + x), vic), vty);
            const __m128i sx = _mm_cvttps_epi32(fx);
            const __m128i sy = _mm_cvttps_epi32(fy);
            const __m128i mask = _mm_and_si128(
                _mm_and_si128(_mm_cmpgt_epi32(sx, below), _mm_cmplt_epi32(sx, limit)),
                _mm_and_si128(_mm_cmpgt_epi32(sy, below), _mm_cmplt_epi32(sy, limit)));
            const __m128i rowStart = _mm_madd_epi16(_mm_and_si128(sy, mask), side);
            _mm_store_si128(reinterpret_cast<__m128i *>(index),
                            _mm_and_si128(_mm_add_epi32(rowStart, sx), mask));
            _mm_store_si128(reinterpret_cast<__m128i *>(inside), mask);
            for (int lane = 0; lane < 4; ++lane)
                out[x + lane] = static_cast<uint8_t>(r.square[static_cast<size_t>(index[lane])] & inside[lane]);
        }
#endif
        for (; x < columns; ++x) {
            const int sx = static_cast<int>((jc[static_cast<size_t>(x)] - in) + tx);
            const int sy = static_cast<int>((jn[static_cast<size_t>(x)] + ic) + ty);
            out[x] = (sx >= 0 && sx < d && sy >= 0 && sy < d)
                         ? r.square[static_cast<size_t>(sy) * static_cast<size_t>(r.side) + static_cast<size_t>(sx)]
                         : uint8_t{0};
        }
        std::fill(out + columns, out + w, uint8_t{0});
    }
}

} // namespace

void TEffectGenerator::GenerateRotate(eErrorCode &status)
{
    const TEffectCreationHelper &helper = *CreationHelper;
    if (const eErrorCode check = CheckOptions(helper, {"Clockwise", "FramesCount"}); check != ecOK) {
        status = check;
        return;
    }
    const bool clockwise = OptionOr(helper, "Clockwise", 0) == 0; // 0: the frames run backwards
    const int32_t count = OptionOr(helper, "FramesCount", 0);
    if (count <= 0)
        return;

    TLevelBitmap frame;
    DrawSource(&frame);
    const TRotation rotation = PrepareSquare(*this, frame);
    const float stepAngle = 360.0f / static_cast<float>(count);
    std::vector<float> jc(static_cast<size_t>(Width));
    std::vector<float> jn(static_cast<size_t>(Width));

    TFrameRun run(*this);
    eErrorCode result = ecOK;
    for (float k = 0; k < static_cast<float>(count) && result == ecOK; k += 1.0f) {
        DrawTurn(rotation, k, stepAngle, frame, jc, jn);
        result = run.Add(frame);
    }
    if (const eErrorCode finished = run.Finish(result, clockwise); finished != ecOK)
        status = finished;
}
