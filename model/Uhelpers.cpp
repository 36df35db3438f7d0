/*
 * Builds display texts from message numbers through Msg and MsgFormat, and checks the addresses a
 * user types. The kind and type texts look a code up: 0..3 pick a text, 255 gives "None" and any
 * other value gives the error message. The two time functions work out a total length and a frame
 * time, truncating toward zero, and share TimeText to split the milliseconds into minutes, seconds
 * and ms.
 */
#include "model/Uhelpers.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/Uglobaldefs.h"
#include "model/Ulngstrings.h"
#include "model/Utvx5display.h"

namespace {

constexpr int MsgError = 172;
constexpr int MsgNone = 239;
constexpr int MsgFirstDisplayKind = 162;
constexpr int MsgFramesTime = 235;
constexpr int MsgFrameLabel = 226;

// Only ASCII 0..9 pass, so signs and blanks are refused here before toInt sees the piece.
bool IsDecimalDigits(const QString &piece)
{
    if (piece.isEmpty())
        return false;
    for (const QChar c : piece) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

QString TimeText(qint64 totalMs, int count, qint64 rate)
{
    // 125430 ms gives 2 minutes, 125 - 120 = 5 seconds and 430 ms.
    const qint64 minutes = totalMs / 60000;
    const qint64 seconds = totalMs / 1000 - minutes * 60;
    const qint64 ms = totalMs % 1000;
    // The minutes are part of a time: never grouped.
    return MsgFormat(MsgFramesTime, Ungrouped(minutes), seconds, ms, count, rate);
}

// A real number truncated towards zero into the range of T.
template <typename T>
T Truncated(double value)
{
    // The comparisons are negated so that NaN fails the first one and returns the minimum.
    if (!(value > double(std::numeric_limits<T>::min())))
        return std::numeric_limits<T>::min();
    if (!(value < double(std::numeric_limits<T>::max())))
        return std::numeric_limits<T>::max();
    return static_cast<T>(std::trunc(value));
}

} // namespace

bool ParseIPv4(const QString &text, std::array<uint8_t, 4> *out)
{
    if (!out)
        return false;
    // Counting dots catches empty pieces that SkipEmptyParts would drop: "1..2.3" has three dots
    // but only three pieces, so stored ends at 3 and the result is false.
    if (text.count(QLatin1Char('.')) != 3)
        return false;
    const QStringList pieces = text.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    int stored = 0;
    for (const QString &piece : pieces) {
        if (stored >= 4 || !IsDecimalDigits(piece))
            return false;
        bool ok = false;
        const int value = piece.toInt(&ok, 10);
        if (!ok || value < 0 || value > 255)
            return false;
        (*out)[static_cast<size_t>(stored++)] = static_cast<uint8_t>(value);
    }
    return stored == 4;
}

bool IsHexString(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool hex = (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f');
        if (!hex)
            return false;
    }
    return true;
}

QString DisplayKindText(uint8_t displayType)
{
    if (displayType <= 3)
        return Msg(MsgFirstDisplayKind + displayType);
    if (displayType == 255)
        return Msg(MsgNone);
    return Msg(MsgError);
}

QString BoardTypeText(uint8_t boardType)
{
    if (boardType <= 3)
        return ModuleCodes[boardType];
    if (boardType == 255)
        return Msg(MsgNone);
    return Msg(MsgError);
}

QString TooManyBoardCellsText(uint8_t boardType)
{
    const TBoardDimensions &d = BoardDimensions(boardType);
    // An unknown type has all-zero dimensions; the lower bound of 1 keeps the division below from
    // dividing by zero.
    const int boardsPerModule = std::max(1, d.boardsAcross * d.boardsDown);
    return MsgFormat(MsgTooManyBoardCells, MaxBoardCells, MaxBoardCells / boardsPerModule, BoardTypeText(boardType));
}

QString DisplaySizeText(int widthModules, int heightModules, int widthPx, int heightPx)
{
    return FormatText(QStringLiteral("%d x %d (%dpx x %dpx)"), widthModules, heightModules, widthPx, heightPx);
}

QString FrameCountText(qint64 frames)
{
    return Msg(MsgFrameLabel) + QLatin1Char(' ') + QString::number(frames);
}

QString RepeatsText(qint64 repeats)
{
    return Msg(211) + QLatin1Char(' ') + QString::number(repeats);
}

QString FramesTimeTextFromRate(int count, double framesPerSecond, int *frameTimeMs)
{
    if (!(framesPerSecond > 0.0) || !std::isfinite(framesPerSecond))
        return {};
    // 250 frames at 25 frames per second give a total of 10000 ms, a frame time of 40 ms and rate
    // 25.
    const qint64 totalMs = Truncated<qint64>(double(count) * 1000.0 / framesPerSecond);
    if (frameTimeMs)
        *frameTimeMs = Truncated<int>(1000.0 / framesPerSecond);
    return TimeText(totalMs, count, Truncated<qint64>(framesPerSecond));
}

QString FramesTimeText(int totalMs, int count, int *frameTimeMs)
{
    // A length or count of 0 has no rate; negative ones never come from a movie.
    if (totalMs <= 0 || count <= 0)
        return {};
    const int frameTime = totalMs / count;
    if (frameTimeMs)
        *frameTimeMs = frameTime;
    // 500 ms over 1000 frames gives a frame time of 0, which shows rate 0 instead of dividing by
    // zero; 10000 ms over 250 frames gives 40 ms and rate 25.
    const qint64 rate = frameTime == 0 ? 0 : 1000 / frameTime;
    return TimeText(totalMs, count, rate);
}
