#pragma once
// The editing seam of the display list. The data module owns the list (DM->Displays) and
// one TDisplayList that fronts it (DM->DisplayList); windows read the list freely but
// change it only here. Every change is saved to displays.xml through the data module's
// saver and then announced by DisplaysChanged(); windows keep indices, never pointers into
// the list, and read the list again on the signal.
//
// A change is kept in memory also when the save fails (the saver reports the failure to
// the user); the result says whether it was saved. An index out of range changes nothing,
// saves nothing and emits nothing.

#include "model/Utvx5display.h"

#include <QObject>

#include <functional>
#include <vector>

class TDisplayList : public QObject
{
    Q_OBJECT

public:
    // Writes the list (displays.xml); true when written.
    using TSaver = std::function<bool()>;

    explicit TDisplayList(std::vector<TVX5Display> &displays, QObject *parent = nullptr);

    const std::vector<TVX5Display> &Displays() const { return m_displays; }
    int Count() const { return static_cast<int>(m_displays.size()); }
    // The display at the index, or null; valid until the next change.
    const TVX5Display *At(int index) const;

    void SetSaver(TSaver saver) { m_saver = std::move(saver); }

    // Appends a display; true when saved.
    bool Append(TVX5Display display);
    // Appends several (an import); one save, one signal; nothing for an empty list.
    bool AppendAll(std::vector<TVX5Display> displays);
    bool Replace(int index, TVX5Display display);
    bool Erase(int index);
    // The sending window's check mark of a display.
    bool SetChecked(int index, bool checked);
    // Saves the list as it stands (before a transfer) and announces nothing.
    bool Save();

signals:
    void DisplaysChanged();

private:
    bool Changed();

    std::vector<TVX5Display> &m_displays;
    TSaver m_saver;
};
