#pragma once
// What the effect editor needs of the main window around it: the spot the frames go to, the
// switch between the edit page and the editor page, and the work-mode actions that are off
// while the editor page is open. The main window implements it; tests give one of their own.

class TEditorHost
{
public:
    virtual ~TEditorHost() = default;

    // Index of the spot selected in the spot list; -1 when none is.
    virtual int SelectedSpotIndex() const = 0;
    // Shows the editor page (true) or the edit page with the effect tiles (false).
    virtual void ShowEditorPage(bool editor) = 0;
    // Enables or disables the work-mode actions (Edit, Preview, Send, Instant).
    virtual void SetModeActionsEnabled(bool enabled) = 0;
    // Rebuilds the spot list and its totals after frames were appended to a spot.
    virtual void RefreshSpotList() = 0;
};
