/*
 * Implements a spot's frame list, its frame selection, its duration and schedule texts, and its
 * binary record. Frames are appended through AppendFrame or MoveFramesInto. Every change to the
 * frames sets Modified, and only a SaveToStream that writes everything clears it. Copy, move and
 * assignment all end in Swap, which leaves Number and Anchor with the object, so a spot reordered
 * by std algorithms keeps the number of its position.
 */
#include "model/Utspot.h"

#include "model/Ulngstrings.h"

#include <algorithm>
#include <climits>
#include <new>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace {

constexpr int SpotNameMessage = 170;

} // namespace

TSpot::TSpot() : Name(Msg(SpotNameMessage)) {}

// Delegating first sets the name and defaults; the spot then stores only a pointer to size, so
// size must outlive the spot.
TSpot::TSpot(const TSizeHelper &size) : TSpot()
{
    SetDisplaySize(size);
}

TSpot::TSpot(const TSpot &other)
    : Modified(other.Modified), Size(other.Size), Repeats(other.Repeats), Hour(other.Hour),
      Minute(other.Minute), Weekday(other.Weekday), Frames(other.Frames), Name(other.Name),
      Number(other.Number), Anchor(0)
{
}

// Unlike the copy, the move keeps the source's anchor; frames and name are moved and the rest
// copied.
TSpot::TSpot(TSpot &&other) noexcept
    : Modified(other.Modified), Size(other.Size), Repeats(other.Repeats), Hour(other.Hour),
      Minute(other.Minute), Weekday(other.Weekday), Frames(std::move(other.Frames)),
      Name(std::move(other.Name)), Number(other.Number), Anchor(other.Anchor)
{
}

// other is already a copy or a moved-from temporary, so Swap alone does the work and cannot throw;
// the target's old content leaves with other when other is destroyed.
TSpot &TSpot::operator=(TSpot other) noexcept
{
    Swap(other);
    return *this;
}

TSpot::~TSpot() = default;

void TSpot::Swap(TSpot &other) noexcept
{
    if (this == &other)
        return;
    std::swap(Size, other.Size);
    std::swap(Modified, other.Modified);
    std::swap(Repeats, other.Repeats);
    std::swap(Hour, other.Hour);
    std::swap(Minute, other.Minute);
    std::swap(Weekday, other.Weekday);
    Name.swap(other.Name);
    Frames.swap(other.Frames);
}

namespace {

// Appends a copy or a moved frame; out of memory gives false. Either way the first frame
// ends up selected and the spot counts as changed.
template <typename Frame>
bool AppendFrame(TSpot &spot, Frame &&frame)
{
    // When push_back throws bad_alloc, added turns false, but the selection and Modified steps
    // below still run.
    bool added = true;
    try {
        spot.Frames.push_back(std::forward<Frame>(frame));
    } catch (const std::bad_alloc &) {
        added = false;
    }
    if (!spot.Frames.empty())
        spot.Frames.front().Selected = true;
    spot.Modified = true;
    return added;
}

} // namespace

bool TSpot::AddFrame(const TFrm &frame)
{
    return AppendFrame(*this, frame);
}

bool TSpot::AddFrame(TFrm &&frame)
{
    return AppendFrame(*this, std::move(frame));
}

bool TSpot::AppendFrames(std::vector<TFrm> &frames)
{
    // An empty input returns true without marking the spot changed.
    if (frames.empty())
        return true;
    if (!MoveFramesInto(Frames, frames))
        return false;
    Modified = true;
    return true;
}

void TSpot::DeleteSelectedFrames()
{
    // Both branches mark the spot changed, even when no frame was selected and nothing was
    // removed.
    if (AllSelected())
        Frames.clear();
    else
        std::erase_if(Frames, [](const TFrm &f) { return f.IsSelected(); });
    Modified = true;
}

void TSpot::SetAllSelected(bool selected)
{
    for (TFrm &f : Frames)
        f.Selected = selected;
}

bool TSpot::AllSelected() const
{
    return std::all_of(Frames.begin(), Frames.end(), [](const TFrm &f) { return f.IsSelected(); });
}

void TSpot::SelectRange(unsigned a, unsigned b)
{
    if (Frames.empty())
        return;
    // last is clamped to the final index, and an a above last runs no iteration. Example: with 5
    // frames, SelectRange(3, 9) marks frames 3 and 4.
    const unsigned last = std::min<unsigned>(b, FrameCount() - 1);
    for (unsigned i = a; i <= last; ++i)
        Frames[i].Selected = true;
}

void TSpot::SelectRangeTo(unsigned i)
{
    // The order of the two ends does not matter: anchor 7 and i 2 select frames 2..7.
    SelectRange(std::min(Anchor, i), std::max(Anchor, i));
}

int TSpot::TotalDuration() const
{
    // The sum is kept in long long and clamped to INT_MAX, so many long frames cannot overflow the
    // int result.
    long long total = 0;
    for (const TFrm &f : Frames)
        total += f.DisplayTime;
    return static_cast<int>(std::min<long long>(total, INT_MAX));
}

int TSpot::GetDurationText(QString &text) const
{
    const int total = TotalDuration();
    text = FormatDuration(total);
    return total;
}

QString TSpot::DailyTimeText() const
{
    // %02d pads each field: Hour 9 and Minute 5 give "09:05".
    return QString::asprintf("%02d:%02d", Hour, Minute);
}

QString TSpot::WeeklyTimeText() const
{
    return QStringLiteral("%1, %2").arg(WeekdayName(Weekday), DailyTimeText());
}

void TSpot::WriteHeader(TBinaryWriter &out) const
{
    // This field order is the record layout, so a reader must take the fields in the same order.
    WriteStreamString(out, Name, StreamStringCapacity);
    out.WriteU16(Number);
    out.WriteU16(Repeats);
    out.WriteU8(Hour);
    out.WriteU8(Minute);
    out.WriteU8(Weekday);
    out.WriteU32(static_cast<uint32_t>(Frames.size()));
}

bool TSpot::SaveToStream(TBinaryWriter &out)
{
    WriteHeader(out);
    // The first frame that fails ends the save with Modified still set; out.ok() is checked after
    // the frames to catch any failed write, the header's included.
    for (const TFrm &f : Frames) {
        if (!f.SaveToStream(out))
            return false;
    }
    if (!out.ok())
        return false;
    Modified = false;
    return true;
}

void ReserveFramesForAppend(std::vector<TFrm> &list, size_t extra)
{
    const size_t needed = list.size() + extra;
    if (needed <= list.capacity())
        return;
    // Capacity at least doubles: with size 10, capacity 10 and extra 3, this reserves 20, not 13.
    // An empty list reserves exactly what is needed.
    list.reserve(std::max(needed, 2 * list.capacity()));
}

bool MoveFramesInto(std::vector<TFrm> &list, std::vector<TFrm> &frames)
{
    try {
        // Only the reservation can throw: length_error when the size would pass max_size,
        // bad_alloc when memory runs out. Either one leaves both lists untouched.
        ReserveFramesForAppend(list, frames.size());
    } catch (const std::bad_alloc &) {
        return false;
    } catch (const std::length_error &) {
        return false;
    }
    // Within the reserved room the moves cannot fail.
    for (TFrm &frame : frames)
        list.push_back(std::move(frame));
    // The moved-from frames are dropped, so the caller's vector ends empty.
    frames.clear();
    return true;
}

QString FormatDuration(int ms)
{
    // Example: 125500 ms gives minutes 2, seconds 125 % 60 = 5 and 500 ms, so the text is
    // "02:05:0500".
    return QString::asprintf("%.2d:%.2d:%.4d", ms / 60000, (ms / 1000) % 60, ms % 1000);
}

bool SpotLessByNumber(const TSpot &a, const TSpot &b)
{
    return a.Number < b.Number;
}

bool SpotLessByTime(const TSpot &a, const TSpot &b)
{
    // std::tie compares the hour first and then the minute, which gives a strict weak order.
    return std::tie(a.Hour, a.Minute) < std::tie(b.Hour, b.Minute);
}

bool SpotLessByWeekdayAndTime(const TSpot &a, const TSpot &b)
{
    return std::tie(a.Weekday, a.Hour, a.Minute) < std::tie(b.Weekday, b.Hour, b.Minute);
}
