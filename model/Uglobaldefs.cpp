#include "model/Uglobaldefs.h"

const QStringList TimeFormats = {QStringLiteral("HH:MM"), QStringLiteral("HH:MM:SS")};

const QStringList DateFormats = {
    QStringLiteral("DD-MM"),      QStringLiteral("DD-MM-YY"),   QStringLiteral("DD-MM-YYYY"),
    QStringLiteral("DD-MM YYYY"), QStringLiteral("MM-DD"),      QStringLiteral("MM-DD-YY"),
    QStringLiteral("MM-DD-YYYY"), QStringLiteral("MM-DD YYYY"), QStringLiteral("YY-MM-DD"),
    QStringLiteral("YYYY-MM-DD"),
};

// The degree sign is the one byte 0xB0 of the single-byte code pages the texts come from.
const QStringList TemperatureFormats = {QStringLiteral("+SS\u00B0C"), QStringLiteral("+SS.S\u00B0C")};

const TBoardDimensions &BoardDimensions(eBoardType type)
{
    static constexpr TBoardDimensions none{};
    for (const auto &[key, dims] : BoardDimensionsTable)
        if (key == type)
            return dims;
    return none;
}

bool IsKnownBoardType(int type)
{
    return type >= 0 && type <= 3;
}
