#include "model/Ulngstrings.h"

#include <array>

namespace {

// Two message numbers share one slot each; the loader fills slots in ascending order,
// so the higher number's text stands.
int SlotOf(int n)
{
    if (n == 374)
        return 293;
    if (n == 361)
        return 349;
    return n;
}

void FillBuiltIn(std::array<QString, MessageCount> &t)
{
    for (QString &s : t)
        s.clear();
    t[0] = QStringLiteral("KRV - software for LED message displays");
    t[1] = QStringLiteral("All rights reserved");
}

std::array<QString, MessageCount> &Table()
{
    static std::array<QString, MessageCount> table = [] {
        std::array<QString, MessageCount> t;
        FillBuiltIn(t);
        return t;
    }();
    return table;
}

} // namespace

const QString &Msg(int n)
{
    static const QString empty;
    if (n < 0 || n >= MessageCount)
        return empty;
    return Table()[static_cast<size_t>(SlotOf(n))];
}

const QString &WeekdayName(int day)
{
    static const QString empty;
    if (day < 0 || day > 6)
        return empty;
    return Msg(48 + day);
}

void SetMsg(int n, const QString &text)
{
    if (n < 0 || n >= MessageCount)
        return;
    Table()[static_cast<size_t>(SlotOf(n))] = text;
}

void ResetMessages()
{
    FillBuiltIn(Table());
}
