#pragma once
// The editing seam between the windows and the open composition. The data module owns the
// composition (DM->Composition) and one document that fronts it (DM->Document); windows read
// the composition freely but change it only through the document's operations, and learn
// of every change from its signals:
//
//   CompositionReplaced()  another composition stands now (open, new, new size); every
//                          spot, frame, index and count may differ
//   SpotsChanged()         the spot list or a spot's own fields (name, schedule) changed
//   FramesChanged(spot)    frames of that spot were added, removed, moved or edited
//   MarksChanged(spot)     only the marks (and the anchor) of that spot's frames changed
//   SettingsChanged()      the mode or the size changed
//   FileNameChanged(name)  the composition is now known under another file name
//   ModifiedChanged(flag)  the composition went from saved to changed or back
//
// Signals come after the change is complete, in this order: the content signal, then
// FileNameChanged, then ModifiedChanged. A listener may read everything again from the
// composition; nobody keeps a pointer, reference or iterator into the spot list or a frame
// list across a change: spots and frames are addressed by index and read again.
//
// Indices out of range are refused (nothing changes, no signal). The results are the
// program's error codes: ecOK, ecRangeExceeded for a spot or frame that does not exist,
// ecTooManySpots / ecTooManyFrames at the limits, ecDataError for frames that are not of the
// composition's size, ecNoMemory when memory runs out.

#include "model/Ulngstrings.h"
#include "model/Utcomposition.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

// The fields of a spot the spot dialog edits.
struct TSpotFields
{
    QString name;
    uint16_t repeats = 1;
    uint8_t hour = 0;
    uint8_t minute = 0;
    uint8_t weekday = 0; // 0 Monday .. 6 Sunday

    bool operator==(const TSpotFields &) const = default;
};

TSpotFields SpotFieldsOf(const TSpot &spot);

class TCompositionDocument : public QObject
{
    Q_OBJECT

public:
    // Binds whatever works at the composition's size (the data module binds the effect
    // generator) after the size changed; false refuses the size, which the document then
    // puts back (and binds again).
    using TSizeBinder = std::function<bool()>;

    explicit TCompositionDocument(TComposition &composition, QObject *parent = nullptr);

    // ---- reading ----
    const TComposition &Composition() const { return m_composition; }
    int SpotCount() const { return static_cast<int>(m_composition.Spots.size()); }
    // The spot at the index, or null; valid until the next change.
    const TSpot *Spot(int index) const;
    int FrameCount(int spot) const;
    const QString &FileName() const { return m_composition.FileName; }
    bool IsModified() const { return m_composition.IsModified(); }

    void SetSizeBinder(TSizeBinder binder) { m_binder = std::move(binder); }

    // ---- the whole composition ----
    // Reads a composition file and, when the whole file read, takes it (spots, mode, size,
    // file name; nothing changed). A failed read changes nothing. The size is bound first:
    // a size the binder refuses fails the open.
    bool Open(const QString &path, const TReadProgress &progress = {});
    // Takes a composition read elsewhere (a loading window's own copy): its spots, mode,
    // size and file name; flags as they come. The source is left empty. False, nothing
    // changed, when the binder refuses the size.
    bool Replace(TComposition &&loaded);
    // The same, handing the former spots to *former instead of freeing them here (a large
    // composition takes a while to free: the caller can free them on another thread). The
    // spots in *former are for freeing only.
    bool Replace(TComposition &&loaded, std::vector<TSpot> *former);
    // Appends the spots of a composition file of the same size (numbers as stored); mode
    // and file name stay. A failed read changes nothing.
    bool Merge(const QString &path, const TReadProgress &progress = {});
    // Appends the spots of a composition read elsewhere: ecDataError for another size,
    // ecTooManySpots beyond MaxSpots (nothing taken). The source's spots are moved.
    eErrorCode AppendSpots(TComposition &&merged);
    // Removes every spot and adds one empty spot ("New").
    void ClearSpots();
    // New composition settings: every spot removed, the size set and bound, one empty spot
    // added, the mode set. False, nothing changed, when the binder refuses the size.
    bool ResetToSize(const TSizeHelper &size, uint8_t mode);
    // Writes the composition file; on success the file name becomes the path and the
    // change flags are cleared. A failed save changes nothing.
    bool Save(const QString &path);
    // Forgets every change (after a save made elsewhere, or to drop the question at exit).
    void ClearChangeFlags();
    // The composition, unchanged since, was written to the path elsewhere (a save window's
    // worker, TComposition::WriteFile): the file name becomes the path and the change flags
    // are cleared, as after Save.
    void MarkSaved(const QString &path);

    // ---- settings ----
    void SetMode(uint8_t mode);

    // ---- spots ----
    // Appends "Spot n". ecTooManySpots at MaxSpots.
    eErrorCode AddSpot();
    eErrorCode DeleteSpot(int spot);
    // Appends a copy of the spot at the end.
    eErrorCode DuplicateSpot(int spot);
    // The spot at `from` comes to stand at `to`.
    eErrorCode MoveSpot(int from, int to);
    // Exchanges the spot with its neighbour; ecRangeExceeded at the ends of the list.
    eErrorCode SwapSpotWithPrevious(int spot);
    eErrorCode SwapSpotWithNext(int spot);
    void SortSpots();
    // Moves the spot's frames to the end of the previous spot and removes the spot.
    eErrorCode MergeSpotWithPrevious(int spot);
    eErrorCode SetSpotFields(int spot, const TSpotFields &fields);

    // ---- frames ----
    // Moves the frames to the end of the spot (the vector is emptied on success). The
    // frames arrive unmarked. ecTooManyFrames when the spot would pass MaxFramesPerSpot,
    // ecDataError when a frame is not of the composition's pixel count; nothing moved then.
    eErrorCode AppendFrames(int spot, std::vector<TFrm> &frames);
    // Removes the marked frames; the strip's spot is forgotten.
    eErrorCode DeleteMarkedFrames(int spot);
    // Appends unmarked copies of the marked frames, in order; the originals stay marked.
    eErrorCode DuplicateMarkedFrames(int spot);
    // Moves the marked frames, as one block in their order, into the gap before frame `gap`
    // of the list as it is now (FrameCount for the end); they lose their marks.
    eErrorCode MoveMarkedFrames(int spot, int gap);
    // Sets the display time of every marked frame.
    eErrorCode SetMarkedFramesTime(int spot, uint32_t milliseconds);
    // Replaces one frame (an edited special frame); the replacement keeps the old mark.
    eErrorCode ReplaceFrame(int spot, int frame, TFrm &&replacement);

    // ---- marks (not a change of the composition) ----
    eErrorCode MarkAllFrames(int spot, bool marked);
    // One flag per frame from the first; frames beyond the flags are unmarked.
    eErrorCode SetMarks(int spot, const std::vector<bool> &marks);
    eErrorCode ToggleFrameMark(int spot, int frame);
    // Marks frames a..b (either order; both included); other marks stay.
    eErrorCode MarkFrameRange(int spot, int a, int b);
    // The frame where the next range selection starts.
    eErrorCode SetAnchor(int spot, int frame);
    // The spot whose frame was last clicked in the strip (-1 none).
    void SetStripSpot(int spot);

signals:
    void CompositionReplaced();
    void SpotsChanged();
    void FramesChanged(int spot);
    void MarksChanged(int spot);
    void SettingsChanged();
    void FileNameChanged(const QString &fileName);
    void ModifiedChanged(bool modified);

private:
    bool ValidSpot(int spot) const;
    TSpot &SpotAt(int spot) { return m_composition.Spots[static_cast<size_t>(spot)]; }
    // Sets the composition's size and binds it; false with the old size back.
    bool TakeSize(const TSizeHelper &size);
    void TakeContent(TComposition &source, std::vector<TSpot> *former = nullptr);
    // Emits FileNameChanged and ModifiedChanged for what differs from the last report.
    void ReportFlags();

    TComposition &m_composition;
    TSizeBinder m_binder;
    bool m_reportedModified = false;
    QString m_reportedFileName;
};
