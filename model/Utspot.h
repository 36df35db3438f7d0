#pragma once
// A spot: one named item of a composition's playlist, a sequence of frames played as a
// unit, with the values that schedule it (repeats in automatic mode, start time in the daily
// and weekly modes, weekday in the weekly mode) and the number by which the controller and
// the remote switcher address it.

#include "model/Utfrm.h"
#include "model/Utsizehelper.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

class TSpot
{
public:
    bool Modified = false;             // changed since last saved or loaded
    const TSizeHelper *Size = nullptr; // the composition's size record; not owned
    uint16_t Repeats = 1;              // plays in automatic mode
    uint8_t Hour = 0;                  // start in the daily and weekly modes
    uint8_t Minute = 0;
    uint8_t Weekday = 0;               // 0 Monday .. 6 Sunday
    std::vector<TFrm> Frames;
    QString Name;                      // message 170 until named
    uint16_t Number = 0;               // belongs to the spot's position in the composition
    uint32_t Anchor = 0;               // frame where the last range selection started

    TSpot();
    explicit TSpot(const TSizeHelper &size);
    // Copies everything but the anchor, which starts at 0.
    TSpot(const TSpot &other);
    TSpot(TSpot &&other) noexcept;
    // Copy-and-swap: the target takes the source's content but keeps its number and anchor.
    TSpot &operator=(TSpot other) noexcept;
    ~TSpot();

    // Exchanges size, modified flag, schedule, name and frames; number and anchor stay.
    void Swap(TSpot &other) noexcept;

    unsigned FrameCount() const { return static_cast<unsigned>(Frames.size()); }
    // Appends the frame keeping its selection mark, then marks the first frame selected and
    // the spot modified. False when memory ran out (the frame is not added, the spot still
    // counts as changed); the caller reports it.
    bool AddFrame(const TFrm &frame);
    bool AddFrame(TFrm &&frame);
    // Appends the frames of `frames` in order, each keeping its selection mark, by moving
    // them (their pixels are not copied); `frames` is left empty and the spot is marked
    // changed. The frame list grows geometrically, so many appends cost amortised constant
    // time per frame. False, with the spot and `frames` unchanged, when memory runs out.
    // No limit is checked here.
    bool AppendFrames(std::vector<TFrm> &frames);
    // Removes the selected frames; the others keep their order.
    void DeleteSelectedFrames();
    void SetAllSelected(bool selected);
    // True when every frame is selected, also for an empty spot.
    bool AllSelected() const;
    // Marks frames a..b inclusive (indices beyond the list are ignored).
    void SelectRange(unsigned a, unsigned b);
    // Marks the frames between the anchor and i.
    void SelectRangeTo(unsigned i);

    // Sum of the display times in milliseconds.
    int TotalDuration() const;
    // Sets text to FormatDuration of the total and returns the total.
    int GetDurationText(QString &text) const;
    // "hh:mm" of the start time.
    QString DailyTimeText() const;
    // "weekday, hh:mm" of the start time.
    QString WeeklyTimeText() const;

    void SetDisplaySize(const TSizeHelper &size) { Size = &size; }
    void SetModified() { Modified = true; }
    void ClearModified() { Modified = false; }

    // Spot record: name (byte-length text, capacity 260), number, repeats, hour, minute,
    // weekday, frame count, frame records. Clears Modified when the stream is still good.
    bool SaveToStream(TBinaryWriter &out);
    // The spot record up to its frame count, without the frame records; changes nothing.
    void WriteHeader(TBinaryWriter &out) const;

    // The spot header for a controller; defined with the device encodings.
    void BuildSendHeader(QByteArray &header) const;
};

// Room for `extra` more frames at the end of `list`: the capacity at least doubles whenever
// it has to grow, so a list filled by many appends moves its frames only a logarithmic
// number of times. Throws std::bad_alloc when memory runs out.
void ReserveFramesForAppend(std::vector<TFrm> &list, size_t extra);

// Moves the frames of `frames` to the end of `list` (no pixel is copied) and empties
// `frames`. False, both lists unchanged, when memory runs out.
bool MoveFramesInto(std::vector<TFrm> &list, std::vector<TFrm> &frames);

// Swapping spots exchanges their contents; numbers and anchors stay (std algorithms that
// reorder spots go through this).
inline void swap(TSpot &a, TSpot &b) noexcept
{
    a.Swap(b);
}

// Minutes, seconds and milliseconds: "mm:ss:mmmm" (minutes may take more digits).
QString FormatDuration(int ms);

// Strict orderings of the composition's sort.
bool SpotLessByNumber(const TSpot &a, const TSpot &b);
bool SpotLessByTime(const TSpot &a, const TSpot &b);
bool SpotLessByWeekdayAndTime(const TSpot &a, const TSpot &b);
