/*
 * Wraps a TComposition held by reference and routes changes to it through methods that check
 * ranges and limits, apply the change and then emit Qt signals. CompositionReplaced,
 * SettingsChanged, SpotsChanged, FramesChanged and MarksChanged each name what changed.
 * ReportFlags emits FileNameChanged and ModifiedChanged only when those values differ from the
 * last ones reported. Size changes pass through TakeSize, which lets the optional m_binder refuse
 * them. Most methods return an eErrorCode, and their range and limit checks come before any
 * change.
 */
#include "app/Ucompositiondocument.h"

#include "model/Utframestore.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <new>

TSpotFields SpotFieldsOf(const TSpot &spot)
{
    return TSpotFields{spot.Name, spot.Repeats, spot.Hour, spot.Minute, spot.Weekday};
}

// The reported values start from the composition's current state, so the first ReportFlags emits
// only what changes after construction. The composition is held by reference and must outlive the
// document.
TCompositionDocument::TCompositionDocument(TComposition &composition, QObject *parent)
    : QObject(parent), m_composition(composition), m_reportedModified(composition.IsModified()),
      m_reportedFileName(composition.FileName)
{
}

const TSpot *TCompositionDocument::Spot(int index) const
{
    // An out-of-range index gives nullptr, and FrameCount then gives 0, so callers can pass any
    // index.
    return ValidSpot(index) ? &m_composition.Spots[static_cast<size_t>(index)] : nullptr;
}

int TCompositionDocument::FrameCount(int spot) const
{
    const TSpot *s = Spot(spot);
    return s ? static_cast<int>(s->Frames.size()) : 0;
}

bool TCompositionDocument::ValidSpot(int spot) const
{
    return spot >= 0 && spot < SpotCount();
}

bool TCompositionDocument::TakeSize(const TSizeHelper &size)
{
    // TakeSize sets the new size, then calls m_binder when one is set. If m_binder returns false,
    // the size held before is restored and m_binder is called again so that it follows the
    // restored size, and the method returns false. Without a binder, every size is taken.
    const TSizeHelper before = m_composition.Size;
    const auto set = [this](const TSizeHelper &s) {
        m_composition.SetSize(s.widthModules, s.heightModules, s.displayType, s.boardType, s.halves);
    };
    set(size);
    if (!m_binder || m_binder())
        return true;
    set(before);
    m_binder();
    return false;
}

void TCompositionDocument::ReportFlags()
{
    // Each value is emitted only when it differs from the last one reported, so calling
    // ReportFlags after every change does not repeat signals.
    if (m_composition.FileName != m_reportedFileName) {
        m_reportedFileName = m_composition.FileName;
        emit FileNameChanged(m_reportedFileName);
    }
    const bool modified = m_composition.IsModified();
    if (modified != m_reportedModified) {
        m_reportedModified = modified;
        emit ModifiedChanged(modified);
    }
}

// ---- the whole composition ------------------------------------------------------------

void TCompositionDocument::TakeContent(TComposition &source, std::vector<TSpot> *former)
{
    TComposition &c = m_composition;
    // When former is given, the old spots are swapped into it; otherwise the clear below drops
    // them.
    if (former) {
        former->clear();
        former->swap(c.Spots);
    }
    c.Spots.clear();
    c.Spots.reserve(std::max<size_t>(MaxSpots, source.Spots.size()));
    std::move(source.Spots.begin(), source.Spots.end(), std::back_inserter(c.Spots));
    source.Spots.clear();
    c.Mode = source.Mode;
    c.FileName = source.FileName;
    c.ReadVersion = source.ReadVersion;
    c.DeletedWithFrames = source.DeletedWithFrames;
    c.SettingsChanged = source.SettingsChanged;
    // Size is not copied here because Replace has already taken it through TakeSize, and each
    // moved spot is set to that size below. The strip spot index is reset to -1.
    c.StripSpotIndex = -1;
    for (TSpot &spot : c.Spots)
        spot.SetDisplaySize(c.Size);
}

bool TCompositionDocument::Open(const QString &path, const TReadProgress &progress)
{
    TComposition loaded;
    if (!loaded.LoadFromFile(path, progress))
        return false;
    return Replace(std::move(loaded));
}

bool TCompositionDocument::Replace(TComposition &&loaded)
{
    return Replace(std::move(loaded), nullptr);
}

bool TCompositionDocument::Replace(TComposition &&loaded, std::vector<TSpot> *former)
{
    // The comparison must come before TakeSize, which makes the sizes equal. A change in size or
    // mode leads to SettingsChanged further down.
    const bool settings = m_composition.Size != loaded.Size || m_composition.Mode != loaded.Mode;
    // A size the binder refuses leaves the current composition untouched.
    if (!TakeSize(loaded.Size))
        return false;
    TakeContent(loaded, former);
    // The frame store is trimmed only when the former spots are dropped, not when they are handed
    // to the caller.
    if (!former)
        TFrameStore::Instance().Trim();
    emit CompositionReplaced();
    if (settings)
        emit SettingsChanged();
    ReportFlags();
    return true;
}

bool TCompositionDocument::Merge(const QString &path, const TReadProgress &progress)
{
    const int before = SpotCount();
    if (!m_composition.MergeFromFile(path, progress))
        return false;
    // SpotsChanged is emitted only when the merge changed the spot count; ReportFlags runs in
    // every successful case.
    if (SpotCount() != before)
        emit SpotsChanged();
    ReportFlags();
    return true;
}

eErrorCode TCompositionDocument::AppendSpots(TComposition &&merged)
{
    // The checks come in this order: a different display size gives ecDataError, a total above
    // MaxSpots gives ecTooManySpots, and an empty list gives ecOK with no flag or signal. The
    // spots taken are set to the composition's size, and merged is emptied afterwards.
    if (merged.Size != m_composition.Size)
        return ecDataError;
    if (m_composition.Spots.size() + merged.Spots.size() > MaxSpots)
        return ecTooManySpots;
    if (merged.Spots.empty())
        return ecOK;
    for (TSpot &spot : merged.Spots) {
        m_composition.Spots.push_back(std::move(spot));
        m_composition.Spots.back().SetDisplaySize(m_composition.Size);
    }
    merged.Spots.clear();
    m_composition.SettingsChanged = true;
    emit SpotsChanged();
    ReportFlags();
    return ecOK;
}

void TCompositionDocument::ClearSpots()
{
    // Deleting from the last index down keeps each remaining index valid; one spot is then added.
    for (int i = SpotCount() - 1; i >= 0; --i)
        m_composition.DeleteSpot(i);
    m_composition.AddSpot();
    m_composition.StripSpotIndex = -1;
    TFrameStore::Instance().Trim();
    emit CompositionReplaced();
    ReportFlags();
}

bool TCompositionDocument::ResetToSize(const TSizeHelper &size, uint8_t mode)
{
    if (!TakeSize(size))
        return false;
    for (int i = SpotCount() - 1; i >= 0; --i)
        m_composition.DeleteSpot(i);
    m_composition.AddSpot();
    m_composition.SetMode(mode);
    m_composition.StripSpotIndex = -1;
    TFrameStore::Instance().Trim();
    emit CompositionReplaced();
    emit SettingsChanged();
    ReportFlags();
    return true;
}

bool TCompositionDocument::Save(const QString &path)
{
    if (!m_composition.SaveToFile(path))
        return false;
    ReportFlags();
    return true;
}

void TCompositionDocument::MarkSaved(const QString &path)
{
    m_composition.FileName = path;
    ClearChangeFlags();
}

void TCompositionDocument::ClearChangeFlags()
{
    m_composition.DeletedWithFrames = false;
    m_composition.SettingsChanged = false;
    for (TSpot &spot : m_composition.Spots)
        spot.ClearModified();
    ReportFlags();
}

void TCompositionDocument::SetFileName(const QString &path)
{
    m_composition.FileName = path;
    ReportFlags();
}

// ---- settings --------------------------------------------------------------------------

bool TCompositionDocument::SetSize(const TSizeHelper &size)
{
    // Any spot with frames blocks the change, because every frame holds PixelCount pixels for the
    // current size.
    for (const TSpot &spot : m_composition.Spots)
        if (!spot.Frames.empty())
            return false;
    // The same size still goes through TakeSize so the binder runs, but it sets no flag and emits
    // nothing.
    if (size == m_composition.Size)
        return TakeSize(size);
    if (!TakeSize(size))
        return false;
    m_composition.SettingsChanged = true;
    emit SettingsChanged();
    ReportFlags();
    return true;
}

void TCompositionDocument::SetMode(uint8_t mode)
{
    if (mode == m_composition.Mode)
        return;
    m_composition.SetMode(mode);
    emit SettingsChanged();
    ReportFlags();
}

// ---- spots -----------------------------------------------------------------------------

eErrorCode TCompositionDocument::AddSpot()
{
    if (m_composition.Spots.size() >= MaxSpots)
        return ecTooManySpots;
    m_composition.AddSpot();
    emit SpotsChanged();
    ReportFlags();
    return ecOK;
}

eErrorCode TCompositionDocument::DeleteSpot(int spot)
{
    if (!m_composition.DeleteSpot(spot))
        return ecRangeExceeded;
    emit SpotsChanged();
    ReportFlags();
    return ecOK;
}

eErrorCode TCompositionDocument::DuplicateSpot(int spot)
{
    const auto result = static_cast<eErrorCode>(m_composition.DuplicateSpot(spot));
    if (result != ecOK)
        return result;
    emit SpotsChanged();
    ReportFlags();
    return ecOK;
}

eErrorCode TCompositionDocument::MoveSpot(int from, int to)
{
    // Both indexes must be valid. When from equals to, the call returns ecOK with no change and no
    // signal.
    if (!ValidSpot(from) || !ValidSpot(to))
        return ecRangeExceeded;
    if (from == to)
        return ecOK;
    m_composition.MoveSpot(from, to);
    emit SpotsChanged();
    ReportFlags();
    return ecOK;
}

eErrorCode TCompositionDocument::SwapSpotWithPrevious(int spot)
{
    if (spot <= 0 || !ValidSpot(spot))
        return ecRangeExceeded;
    ::SwapSpotWithPrevious(m_composition, spot);
    emit SpotsChanged();
    ReportFlags();
    return ecOK;
}

eErrorCode TCompositionDocument::SwapSpotWithNext(int spot)
{
    // The check on spot + 1 refuses the last spot, which has no next spot.
    if (!ValidSpot(spot) || !ValidSpot(spot + 1))
        return ecRangeExceeded;
    ::SwapSpotWithNext(m_composition, spot);
    emit SpotsChanged();
    ReportFlags();
    return ecOK;
}

void TCompositionDocument::SortSpots()
{
    // SettingsChanged serves as a probe here. It is cleared, read after SortSpots to learn whether
    // anything moved, and then set to its old value or'd with that result. Example: a flag that
    // was already true stays true when nothing moved, and no signal is emitted.
    const bool before = m_composition.SettingsChanged;
    m_composition.SettingsChanged = false;
    m_composition.SortSpots();
    const bool moved = m_composition.SettingsChanged;
    m_composition.SettingsChanged = before || moved;
    if (!moved)
        return;
    emit SpotsChanged();
    ReportFlags();
}

eErrorCode TCompositionDocument::MergeSpotWithPrevious(int spot)
{
    const auto result = static_cast<eErrorCode>(m_composition.MergeSpotWithPrevious(spot));
    if (result != ecOK)
        return result;
    emit SpotsChanged();
    // FramesChanged is raised for spot - 1, the previous spot.
    emit FramesChanged(spot - 1);
    ReportFlags();
    return ecOK;
}

eErrorCode TCompositionDocument::SetSpotFields(int spot, const TSpotFields &fields)
{
    if (!ValidSpot(spot))
        return ecRangeExceeded;
    // Hour 0–23, minute 0–59 and weekday 0–6 are accepted; any larger value is refused before a
    // field is written.
    if (fields.hour > 23 || fields.minute > 59 || fields.weekday > 6)
        return ecRangeExceeded;
    TSpot &s = SpotAt(spot);
    // Unchanged fields return ecOK without marking the spot modified and without emitting.
    if (SpotFieldsOf(s) == fields)
        return ecOK;
    s.Name = fields.name;
    s.Repeats = fields.repeats;
    s.Hour = fields.hour;
    s.Minute = fields.minute;
    s.Weekday = fields.weekday;
    s.SetModified();
    emit SpotsChanged();
    ReportFlags();
    return ecOK;
}

// ---- frames ----------------------------------------------------------------------------

eErrorCode TCompositionDocument::AppendFrames(int spot, std::vector<TFrm> &frames)
{
    if (!ValidSpot(spot))
        return ecRangeExceeded;
    TSpot &s = SpotAt(spot);
    // The checks run in order: the index, the MaxFramesPerSpot limit on the combined count, and
    // that every frame has exactly PixelCount pixels. Any failure leaves both lists as they were.
    if (s.Frames.size() + frames.size() > MaxFramesPerSpot)
        return ecTooManyFrames;
    const auto pixels = static_cast<size_t>(m_composition.Size.PixelCount());
    if (std::any_of(frames.begin(), frames.end(), [&](const TFrm &f) { return f.Pixels.size() != pixels; }))
        return ecDataError;
    if (frames.empty())
        return ecOK;
    try {
        // Reserving first means the one allocation that can fail happens before any frame moves,
        // so ecNoMemory leaves everything untouched.
        s.Frames.reserve(s.Frames.size() + frames.size());
    } catch (const std::bad_alloc &) {
        return ecNoMemory;
    }
    for (TFrm &f : frames) {
        // Appended frames arrive unmarked, and the caller's vector is emptied once its frames are
        // moved out.
        f.Selected = false;
        s.Frames.push_back(std::move(f)); // room reserved: no reallocation, no throw
    }
    frames.clear();
    s.SetModified();
    emit FramesChanged(spot);
    ReportFlags();
    return ecOK;
}

eErrorCode TCompositionDocument::DeleteMarkedFrames(int spot)
{
    if (!ValidSpot(spot))
        return ecRangeExceeded;
    TSpot &s = SpotAt(spot);
    if (std::none_of(s.Frames.begin(), s.Frames.end(), [](const TFrm &f) { return f.Selected; }))
        return ecOK;
    s.DeleteSelectedFrames();
    // After the deletion, the anchor returns to frame 0 and the strip spot index is reset, since
    // the old frame positions no longer hold.
    s.Anchor = 0;
    m_composition.StripSpotIndex = -1;
    emit FramesChanged(spot);
    ReportFlags();
    return ecOK;
}

eErrorCode TCompositionDocument::DuplicateMarkedFrames(int spot)
{
    if (!ValidSpot(spot))
        return ecRangeExceeded;
    TSpot &s = SpotAt(spot);
    // Copies go to the end in the order of their originals: A, B*, C, D* becomes A, B*, C, D*, B,
    // D, with the copies unmarked.
    const auto marked = static_cast<size_t>(std::count_if(s.Frames.begin(), s.Frames.end(),
                                                          [](const TFrm &f) { return f.Selected; }));
    if (marked == 0)
        return ecOK;
    if (s.Frames.size() + marked > MaxFramesPerSpot)
        return ecTooManyFrames;
    const size_t count = s.Frames.size();
    try {
        s.Frames.reserve(count + marked);
        for (size_t i = 0; i < count; ++i) {
            if (!s.Frames[i].Selected)
                continue;
            // Room is reserved, so push_back does not reallocate and s.Frames[i] stays valid while
            // it is copied; a bad_alloc thrown while copying is handled by the catch below.
            s.Frames.push_back(s.Frames[i]);
            s.Frames.back().Selected = false;
        }
    } catch (const std::bad_alloc &) {
        // The copies made so far go again: the list stays as it was.
        s.Frames.erase(s.Frames.begin() + static_cast<std::ptrdiff_t>(count), s.Frames.end());
        return ecNoMemory;
    }
    s.SetModified();
    emit FramesChanged(spot);
    ReportFlags();
    return ecOK;
}

eErrorCode TCompositionDocument::MoveMarkedFrames(int spot, int gap)
{
    if (!ValidSpot(spot))
        return ecRangeExceeded;
    TSpot &s = SpotAt(spot);
    const int count = static_cast<int>(s.Frames.size());
    // gap is an insertion position in the original order, from 0 (before the first frame) to count
    // (after the last frame).
    if (gap < 0 || gap > count)
        return ecRangeExceeded;
    std::vector<TFrm> moved;
    std::vector<TFrm> kept;
    try {
        // Room first: once frames are taken out nothing may fail.
        moved.reserve(static_cast<size_t>(count));
        kept.reserve(static_cast<size_t>(count));
    } catch (const std::bad_alloc &) {
        return ecNoMemory;
    }
    int before = 0; // moved frames that stood before the gap
    for (int i = 0; i < count; ++i) {
        TFrm &f = s.Frames[static_cast<size_t>(i)];
        if (f.Selected) {
            f.Selected = false;
            moved.push_back(std::move(f));
            if (i < gap)
                ++before;
        } else {
            kept.push_back(std::move(f));
        }
    }
    if (moved.empty()) {
        // With nothing marked, kept holds every frame in the same order, so the spot is unchanged
        // and nothing is reported.
        s.Frames = std::move(kept);
        return ecOK;
    }
    // The marked frames keep their order and go where the gap falls in the unmarked list. With
    // frames 0 to 4, frames 1 and 3 marked and gap 4: before is 2 and kept is 0, 2, 4. Inserting
    // at 4 - 2 = 2 gives 0, 2, 1, 3, 4.
    const auto at = kept.begin() + (gap - before);
    kept.insert(at, std::make_move_iterator(moved.begin()), std::make_move_iterator(moved.end()));
    s.Frames = std::move(kept);
    s.SetModified();
    emit FramesChanged(spot);
    ReportFlags();
    return ecOK;
}

eErrorCode TCompositionDocument::SetMarkedFramesTime(int spot, uint32_t milliseconds)
{
    if (!ValidSpot(spot))
        return ecRangeExceeded;
    TSpot &s = SpotAt(spot);
    bool changed = false;
    for (TFrm &f : s.Frames) {
        // Only a marked frame whose time differs counts as a change. When no frame changes, no
        // flag is set and no signal is emitted.
        if (f.Selected && f.DisplayTime != milliseconds) {
            f.DisplayTime = milliseconds;
            changed = true;
        }
    }
    if (!changed)
        return ecOK;
    s.SetModified();
    emit FramesChanged(spot);
    ReportFlags();
    return ecOK;
}

eErrorCode TCompositionDocument::ReplaceFrame(int spot, int frame, TFrm &&replacement)
{
    if (!ValidSpot(spot) || frame < 0 || frame >= FrameCount(spot))
        return ecRangeExceeded;
    // The replacement must have exactly PixelCount pixels, and it takes over the old frame's mark.
    if (static_cast<qint64>(replacement.Pixels.size()) != m_composition.Size.PixelCount())
        return ecDataError;
    TSpot &s = SpotAt(spot);
    TFrm &target = s.Frames[static_cast<size_t>(frame)];
    replacement.Selected = target.Selected;
    target = std::move(replacement);
    s.SetModified();
    emit FramesChanged(spot);
    ReportFlags();
    return ecOK;
}

// ---- marks -----------------------------------------------------------------------------

eErrorCode TCompositionDocument::MarkAllFrames(int spot, bool marked)
{
    if (!ValidSpot(spot))
        return ecRangeExceeded;
    // Mark changes emit only MarksChanged. Neither this method nor the mark methods below call
    // ReportFlags.
    SpotAt(spot).SetAllSelected(marked);
    emit MarksChanged(spot);
    return ecOK;
}

eErrorCode TCompositionDocument::SetMarks(int spot, const std::vector<bool> &marks)
{
    if (!ValidSpot(spot))
        return ecRangeExceeded;
    std::vector<TFrm> &frames = SpotAt(spot).Frames;
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i].Selected = i < marks.size() && marks[i];
    emit MarksChanged(spot);
    return ecOK;
}

eErrorCode TCompositionDocument::ToggleFrameMark(int spot, int frame)
{
    if (!ValidSpot(spot) || frame < 0 || frame >= FrameCount(spot))
        return ecRangeExceeded;
    SpotAt(spot).Frames[static_cast<size_t>(frame)].ToggleSelected();
    emit MarksChanged(spot);
    return ecOK;
}

eErrorCode TCompositionDocument::MarkFrameRange(int spot, int a, int b)
{
    const int count = FrameCount(spot);
    // FrameCount is 0 for an invalid spot, so the index checks fail in that case as well. a and b
    // may come in either order.
    if (!ValidSpot(spot) || a < 0 || b < 0 || a >= count || b >= count)
        return ecRangeExceeded;
    SpotAt(spot).SelectRange(static_cast<unsigned>(std::min(a, b)), static_cast<unsigned>(std::max(a, b)));
    emit MarksChanged(spot);
    return ecOK;
}

eErrorCode TCompositionDocument::SetAnchor(int spot, int frame)
{
    if (!ValidSpot(spot) || frame < 0 || frame >= FrameCount(spot))
        return ecRangeExceeded;
    SpotAt(spot).Anchor = static_cast<uint32_t>(frame);
    emit MarksChanged(spot);
    return ecOK;
}

void TCompositionDocument::SetStripSpot(int spot)
{
    // An invalid index sets the strip spot to -1.
    m_composition.StripSpotIndex = ValidSpot(spot) ? spot : -1;
}
