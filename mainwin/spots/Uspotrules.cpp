/*
 * Checks and formats the numbers typed into the spot dialogs, without any widget. The frame-time
 * and repeat checks return 0 or a message number and write the value only on success. SecondsText
 * turns a text of millisecond digits into seconds. FrameTimeInputOf derives the frame-time
 * dialog's start values from the marked frames.
 */
#include "mainwin/spots/Uspotrules.h"

#include "model/Uglobaldefs.h"
#include "model/Utspot.h"

#include <algorithm>
#include <limits>

namespace {

bool AllDigits(const QString &text)
{
    // An empty text does not count as digits.
    return !text.isEmpty()
           && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

} // namespace

int CheckFrameTime(const QString &text, bool multipleOf500, uint32_t *milliseconds)
{
    bool ok = false;
    // toInt fails on an empty text, on letters and on a value beyond int; all of these give 191.
    const int value = text.toInt(&ok);
    if (!ok)
        return 191;
    // Taken as an unsigned number: a negative value is far above the range.
    const auto time = static_cast<uint32_t>(value);
    if (time < static_cast<uint32_t>(MinFrameTime) || time > MaxFrameTimeInput)
        return 192;
    // With a special frame, 1200 returns 193 and 1500 passes.
    if (multipleOf500 && time % SpecialFrameTimeStep != 0)
        return 193;
    if (milliseconds)
        *milliseconds = time;
    return 0;
}

QString SecondsText(const QString &digits, const QLocale &locale)
{
    if (!AllDigits(digits))
        return QString();
    // Worked through: 01250 becomes 1250, then whole 1 and fraction 250, trimmed to 25, giving
    // 1.25 with the locale's decimal point; 7 is padded to 0007, giving 0.007; 3000 gives 3.
    QString d = digits;
    while (d.size() > 1 && d.front() == QLatin1Char('0'))
        d.remove(0, 1);
    if (d.size() < 4)
        d = QString(4 - d.size(), QLatin1Char('0')) + d;
    QString whole = d.left(d.size() - 3);
    QString fraction = d.right(3);
    while (!fraction.isEmpty() && fraction.back() == QLatin1Char('0'))
        fraction.chop(1);
    return fraction.isEmpty() ? whole : whole + locale.decimalPoint() + fraction;
}

int CheckRepeats(const QString &text, uint16_t *repeats)
{
    if (!AllDigits(text))
        return 191;
    bool ok = false;
    // Five digits always fit in uint; the check against 65535 refuses a value such as 70000.
    const uint value = text.toUInt(&ok);
    if (!ok || value > std::numeric_limits<uint16_t>::max())
        return 191;
    if (repeats)
        *repeats = static_cast<uint16_t>(value);
    return 0;
}

TFrameTimeInput FrameTimeInputOf(const TSpot &spot)
{
    TFrameTimeInput input;
    // Only marked frames count: initial becomes the longest marked time, and a single special
    // frame makes multiples of 500 required.
    for (const TFrm &frame : spot.Frames) {
        if (!frame.Selected)
            continue;
        input.marked = true;
        input.initial = std::max(input.initial, frame.DisplayTime);
        input.multipleOf500 = input.multipleOf500 || frame.Special;
    }
    // Capped so the dialog's edit starts within range; with no frame marked, marked stays false.
    input.initial = std::min(input.initial, MaxFrameTimeInput);
    return input;
}
