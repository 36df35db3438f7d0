#pragma once
// How an area of the main window plugs into the shell (TfMain, mainwin/shell/Fr_main.h).
//
// The shell builds the window: menus, actions of its own, the work-mode tool bars, the
// status bar, the page control with its pages, and an empty SITE for every area. An area
// (frame strip, spot list drawing and actions, effect tiles, editor page, ...) is a class of
// its own in its own folder under mainwin/ that derives from TMainArea and fills its site:
//
//   site                   what the shell gives                  who fills it
//   pFrameControl          QWidget with a QVBoxLayout (no margins) the frame strip: tlbFrames,
//                          inside scbFrames, top of tbEdtAndPrv    pFrames with pbFrames, sbFrames
//   lvSpots                QListView on TSpotListModel (rows by    the spot list: its delegate
//                          index, rebuilt by RefreshSpotList)      (row drawing), drag, double click
//   tbSpots                QToolBar: acAddSpot, acDeleteSpot, ...  the spot list: InsertSpotAction
//   sbEffects              QScrollArea of page tbEffects           the effect tiles (setWidget)
//   tbEditor               page of pcMain with a QVBoxLayout       the editor page (Parts of the
//                                                                  tiles and content inputs)
//
// Start-up order: the shell creates the areas in the order of MainAreas() (Umainareas.cpp,
// one line per area) at the point where the window docks its owned windows, after the
// language and the first-run question and only when start-up goes on. Then it applies the
// [fMain] texts to the whole window once more, so an area's named widgets and actions (plain
// widgets, not forms) take their captions and hints from [fMain] by objectName like the
// shell's own. An area keeps pointers to its own widgets only; the composition is read from
// DM->Document and changed through it, by spot index.
//
// Hooks (each has an empty default):
// - ApplyLanguage(): after a Language menu choice, once [fMain] has been applied again to
//   the window; re-apply the sections of the forms the area owns and rebuild texts made
//   from messages.
// - SpotSelected(spot): the selection of lvSpots changed (-1: none); also after every
//   RefreshSpotList, which selects the same row again when it still exists.
// - SizeChanged(): the composition's display size changed (start-up, Open of another size,
//   composition settings); the strip sizes pFrames here, before the shell sizes
//   pFrameControl and scbFrames to their contents (SetStripHeights).
// - PauseClock(paused): About is shown (true) or gone again (false); the strip's repaint
//   timer rests meanwhile (no repaint starts it) and then gets its former state.
// - CompositionReset(): the composition settings were confirmed (every spot went, one empty
//   spot of the new size and mode stands); the effect area clears its editor preview.
// - WheelOverWindow(delta, under): a wheel turn over the window that no tile box took, with
//   the widget under the cursor; the area may use it (the strip pages by its visible cell
//   count, one page per turn). True when the turn ends there: the widget under the cursor
//   does not get it as well (the strip takes the turns over itself, so they page it once).
// - Closing(): the window goes (FormDestroy), before any widget is freed.
// Areas are destroyed before the shell's widgets.
//
// The shell's services for areas are public members of TfMain: RefreshSpotList,
// RefreshTotals, SelectedSpot, SelectSpot, UpdateSpotActions, SetStripHeights,
// SetWorkModeActionsEnabled, ShowMainPage, MainPreview, DropArrow, SpotNumberDigits.

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class TfMain;

class TMainArea
{
public:
    virtual ~TMainArea() = default;

    virtual void ApplyLanguage() {}
    virtual void SpotSelected(int /*spot*/) {}
    virtual void SizeChanged() {}
    virtual void CompositionReset() {}
    virtual void PauseClock(bool /*paused*/) {}
    virtual bool WheelOverWindow(int /*delta*/, QWidget * /*under*/) { return false; }
    virtual void Closing() {}
};

// One area: its name (for messages) and how it is made; made once, by the shell, with the
// shell as argument.
struct TMainAreaEntry
{
    QString name;
    std::function<std::unique_ptr<TMainArea>(TfMain &)> make;
};

// Every area of the main window, in the order they are made (Umainareas.cpp).
const std::vector<TMainAreaEntry> &MainAreas();

// Windows of other areas that the main window opens from its own menus; empty until the
// area that builds them fills them in (Umainareas.cpp), and the action stays hidden while
// its entry is empty.
struct TMainWindowDialogs
{
    // The display list (modal, owned by the caller). After it closes the shell refreshes the
    // display lists of its sending pages.
    std::function<void(QWidget *owner)> displayList;
    // The memory estimate of the composition (modal); the shell refuses an empty
    // composition first.
    std::function<void(QWidget *owner)> estimateMemory;
};

const TMainWindowDialogs &MainWindowDialogs();
