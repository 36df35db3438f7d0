#pragma once
// The editing seam of the display list. The data module owns the list (DM->Displays) and
// one TDisplayList that fronts it (DM->DisplayList); windows read the list freely but
// change it only here. Every change is saved to displays.xml through the data module's
// saver and then announced by DisplaysChanged(); windows keep indices, never pointers into
// the list, and read the list again on the signal.
//
// A change is kept in memory also when the save fails (the saver reports the failure to
// the user and tries the save again until it succeeds, app/Udm.h); the result says whether
// it was saved. An index out of range changes nothing,
// saves nothing and emits nothing.
//
// Each change is also remembered until the file is known to hold it, so that it can be made
// again on the list another running copy of the program saved meanwhile (Rebase): the data
// module's saver finds such a file instead of writing over it. A change to one display finds
// that display again by what it held (its check mark aside), at its index when it is still
// there, else at the nearest index that holds it; a change whose display the other copy
// changed or removed is not made, except a replacement, which is then added at the end:
// nothing made here is lost.
//
// Each display also has an identity (TDisplayId) that lives only in this running copy and is
// never stored: it stays with the display through every change made here and through Rebase,
// which gives it to the file's display that holds what the display held (of twins, the one at
// the same index first, then the nearest). Windows that must act on the same display after
// the list was read again (the sending page's rows, the display list window's selection) keep
// its identity and find its index with IndexOf.

#include "model/Utvx5display.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class TDisplayList : public QObject
{
    Q_OBJECT

public:
    enum class eSaveWhen : uint8_t {
        Now,          // written before the change returns
        InBackground, // handed to a worker; the user-interface thread does not wait for the disk
    };
    // Writes the list (displays.xml); true when written (Now) or handed over (InBackground).
    using TSaver = std::function<bool(eSaveWhen)>;

    // What Rebase could not do as asked, by the display's name.
    struct TRebaseResult
    {
        // Changes not made: their display was changed or removed in the file.
        QStringList notMade;
        // Replacements whose display was changed or removed in the file: added at the end.
        QStringList appended;
    };

    // A display's identity in this running copy; 0 is no display.
    using TDisplayId = uint64_t;

    explicit TDisplayList(std::vector<TVX5Display> &displays, QObject *parent = nullptr);

    const std::vector<TVX5Display> &Displays() const { return m_displays; }
    int Count() const { return static_cast<int>(m_displays.size()); }
    // The display at the index, or null; valid until the next change.
    const TVX5Display *At(int index) const;

    // The identity of the display at the index; 0 when there is none.
    TDisplayId IdAt(int index) const;
    // The index of the display with that identity; -1 when the list no longer holds it.
    int IndexOf(TDisplayId id) const;
    // The identity of the display the newest Append or AppendAll added (the last of several);
    // 0 before the first and after a refused one.
    TDisplayId NewestAppended() const { return m_newestAppended; }

    void SetSaver(TSaver saver) { m_saver = std::move(saver); }

    // Appends a display; true when saved. Refused, with nothing changed and ChangeRefused()
    // emitted, when the list could then no longer be written and read back whole
    // (DisplaysFileTakes: too many entries or too large a file).
    bool Append(TVX5Display display);
    // Appends several (an import); one save, one signal; nothing for an empty list. Refused
    // whole as Append is.
    bool AppendAll(std::vector<TVX5Display> displays);
    bool Replace(int index, TVX5Display display);
    bool Erase(int index);
    // The sending window's check mark of a display.
    bool SetChecked(int index, bool checked);
    // Saves the list as it stands (before a transfer) and announces nothing.
    bool Save();
    // The sending window's marks (index, checked) at Start: set, announced once when any
    // changed, and the list saved as it stands on a worker.
    void SetChecksAndSaveInBackground(const std::vector<std::pair<int, bool>> &marks);

    // ---- for the data module's saver ----
    // The number of the newest change (0 before the first); a save of the list as it stands
    // holds every change up to it.
    uint64_t LastChange() const { return m_lastChange; }
    // The file holds every change up to this number.
    void ChangesSaved(uint64_t upTo);
    // Another copy of the program saved the list meanwhile: the list becomes the file's, with
    // every change not yet known to be in the file made on it again; announced, not saved.
    TRebaseResult Rebase(std::vector<TVX5Display> fromFile);
    // Changes not yet known to be in the file.
    bool HasUnsavedChanges() const { return !m_unsaved.empty(); }

signals:
    void DisplaysChanged();
    // Rebase made the file's list this one; DisplaysChanged follows. Indices held from before
    // may now stand for other displays.
    void Rebased();
    // An append was refused: the list would have grown past what a display-list file holds.
    void ChangeRefused();

private:
    enum class eEdit : uint8_t { Append, Replace, Erase, SetChecked };
    // One change as it was made: the display it was made to (before) and what it added or
    // put in its place (after).
    struct TEdit
    {
        uint64_t number = 0;
        eEdit kind = eEdit::Append;
        int index = -1;
        std::optional<TVX5Display> before;
        std::vector<TVX5Display> after;
        bool checked = false;
    };

    bool Changed(eSaveWhen when = eSaveWhen::Now);
    void Remember(eEdit kind, int index, std::vector<TVX5Display> after, bool checked = false);
    // Makes one remembered change on the list again; false when its display is gone.
    bool Redo(const TEdit &edit);
    // Gives every display an identity when the list was filled or emptied without this class
    // (the data module reads it at start).
    void SyncIds() const;
    TDisplayId NewId() const { return ++m_lastId; }
    // The identities of the list Rebase made, taken from `before` (with `beforeIds`) where a
    // display holds what one there held.
    void TakeIds(const std::vector<TVX5Display> &before, const std::vector<TDisplayId> &beforeIds);

    std::vector<TVX5Display> &m_displays;
    // One identity for each display, in the list's order.
    mutable std::vector<TDisplayId> m_ids;
    mutable TDisplayId m_lastId = 0;
    TDisplayId m_newestAppended = 0;
    TSaver m_saver;
    uint64_t m_lastChange = 0;
    std::vector<TEdit> m_unsaved;
};
