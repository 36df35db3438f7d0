#include "model/Uglobaldefs.h"

namespace {

constexpr std::array<int32_t, LevelCount> MakeLevelColors()
{
    std::array<int32_t, LevelCount> colors{};
    for (int i = 0; i < 16; ++i)
        colors[static_cast<size_t>(i)] = 17 * i;
    colors[16] = 0x00FF00;
    return colors;
}

template <size_t N, size_t C, size_t R>
constexpr std::array<TBoardPosition, N> Combine(const std::array<int, C> &columns,
                                                const std::array<int, R> &rows)
{
    std::array<TBoardPosition, N> out{};
    size_t k = 0;
    for (int c : columns)
        for (int r : rows)
            out[k++] = {c, r};
    return out;
}

} // namespace

const std::array<int32_t, LevelCount> LevelColors = MakeLevelColors();

const std::array<TDigitSize, DigitStripCount + 1> DigitSizes = {{
    {0, 0, 0},
    {3, 5, 1},
    {6, 8, 1},
    {8, 12, 2},
    {11, 16, 2},
    {16, 24, 3},
    {22, 32, 4},
    {30, 40, 4},
    {36, 48, 5},
    {42, 56, 5},
    {48, 64, 6},
}};

const QStringList TimeFormats = {QStringLiteral("HH:MM"), QStringLiteral("HH:MM:SS")};

const QStringList DateFormats = {
    QStringLiteral("DD-MM"),      QStringLiteral("DD-MM-YY"),   QStringLiteral("DD-MM-YYYY"),
    QStringLiteral("DD-MM YYYY"), QStringLiteral("MM-DD"),      QStringLiteral("MM-DD-YY"),
    QStringLiteral("MM-DD-YYYY"), QStringLiteral("MM-DD YYYY"), QStringLiteral("YY-MM-DD"),
    QStringLiteral("YYYY-MM-DD"),
};

const QStringList TemperatureFormats = {QStringLiteral("+SS\u00B0C"), QStringLiteral("+SS.S\u00B0C")};

const std::array<TBoardPosition, 8> CrossCutoutsSingle =
    Combine<8>(std::array<int, 4>{1, 3, 4, 6}, std::array<int, 2>{1, 3});

const std::array<TBoardPosition, 32> CrossCutoutsDouble =
    Combine<32>(std::array<int, 8>{1, 2, 5, 6, 7, 8, 11, 12}, std::array<int, 4>{1, 2, 5, 6});

const TBoardDimensions &BoardDimensions(eBoardType type)
{
    static const TBoardDimensions small{1, 1, 16, 16};
    static const TBoardDimensions large{2, 2, 32, 32};
    static const TBoardDimensions none{};
    switch (type) {
    case 0:
    case 1:
        return small;
    case 2:
    case 3:
        return large;
    default:
        return none;
    }
}

bool IsKnownBoardType(int type)
{
    return type >= 0 && type <= 3;
}
