#pragma once
// The main window of the editor (form fMain). It is the shell of the window: menus and
// actions, the work-mode tool bars, the status bar, the page control with its pages, the
// composition-mode button, the spot list's rows and totals, the main preview, the docked
// sending page and the simple sending window; each other area (frame strip, spot list
// drawing and actions, effect tiles, editor page) is a class of its own that plugs into a
// site of this window (mainwin/shell/Umainarea.h says how).
//
// Start-up is the constructor, in this order: components; caption; Ctrl+Alt+F12 for the
// configuration folder; the Language menu; the language (the saved one, else the system's)
// applied to the window; the first-run question when config.xml held no composition
// parameters (No, or a cancelled kind-and-size dialog, abandons start-up: Terminating is
// set, the window is never shown and the program ends before its event loop); then the
// main preview is docked (the two sending pages are made when their modes first show them),
// the areas made (the editor page is made on a tile's first click), the spot actions, strip
// heights and pages set,
// and, with exactly one argument, that composition file opened (a file that cannot be
// opened abandons start-up too); without it, or with more than one, one empty spot.
//
//   TfMain main(nullptr, QCoreApplication::arguments().mid(1));
//   if (!DM->Terminating) { main.show(); app.exec(); }
//
// Every change of the composition goes through DM->Document; the window listens to its
// signals: the spot list's rows and totals, the main preview's binding, the mode button and
// status panels follow every change. Indices, never pointers, are kept across changes.

#include "mainwin/shell/Umainarea.h"
#include "model/Utsizehelper.h"

#include <QImage>
#include <QMainWindow>
#include <QStringList>

#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QListView;
class QMenu;
class QScrollArea;
class QSplitter;
class QStackedWidget;
class QToolBar;
class QToolButton;
class TModeToolBar;
class TSpotListModel;
class TStatusPanels;
class TfPreview;
class TfSending;
class TfStandaloneSending;

class TfMain : public QMainWindow
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    // arguments: the command line without the program (exactly one: a composition file to
    // open). areas: the areas to plug in (the program's by default).
    explicit TfMain(QWidget *owner = nullptr, const QStringList &arguments = {},
                    const std::vector<TMainAreaEntry> &areas = MainAreas());
    ~TfMain() override;

    // ---- services for the areas and the handlers ----
    // Opens a composition file (header check, the size question, the loading window). True
    // when the composition took the file; otherwise it stays as it was.
    bool OpenComposition(const QString &path);
    // Rebuilds the rows of lvSpots and the totals, selects the same row again when it still
    // exists, and updates the spot actions.
    void RefreshSpotList();
    // Rewrites one row and the totals (a change of that spot's frames).
    void RefreshSpotRow(int spot);
    void RefreshTotals();
    void UpdateSpotActions();
    // The selected row (= spot index), -1 when none.
    int SelectedSpot() const;
    // Selects the row (-1: none) and runs the selection handler.
    void SelectSpot(int spot);
    void SetStripHeights();
    void UpdateCompoModeButton();
    void FitStatusPanels();
    // Enables or disables the four work-mode actions (the editor page disables them while it
    // is open).
    void SetWorkModeActionsEnabled(bool enabled);
    // Enables or disables the actions that replace, resize or re-bind the composition the
    // generator works for: New, Open, Include, Close and Composition settings (off while a
    // generation runs).
    void SetCompositionActionsEnabled(bool enabled);
    // Shows a page of pcMain (tbEdtAndPrv, tbEditor, tbSending or tbInstant).
    void ShowMainPage(QWidget *page);
    // The spot tool bar: inserts an area's action before acSpotList (the hidden end).
    void InsertSpotAction(QAction *action);
    // Replaces the default lvSpots view by an area's own view class (named "lvSpots"),
    // which takes the shell's model and selection handling.
    void SetSpotListView(QListView *view);
    TSpotListModel *SpotListModel() const { return m_spotModel; }

    // The saving question when the composition changed: true when the action may go on
    // (No, or Yes with a successful save).
    bool AskToSave();

    // ---- handlers (the names of the form) ----
    void FormShow();
    // The saving question, then what the display list and the settings could not save yet
    // (TDM::SaveBeforeClose): true when the window may close.
    bool FormCloseQuery();
    void FormDestroy();
    void BuildLanguageMenu();
    void OnLanguageClick(QAction *sender);
    void acNewExecute();
    void acOpenExecute();
    void acMergeCompoExecute();
    // True when the composition was written.
    bool acSaveExecute();
    bool acSaveAsExecute();
    void acCloseExecute();
    void acEditExecute();
    void acPreviewExecute();
    void acSendExecute();
    void acInstantExecute();
    void acDisplaysExecute();
    void acAboutExecute();
    void acHelpExecute();
    void acAddSpotExecute();
    void acDeleteSpotExecute();
    void lvSpotsSelectItem(int spot, bool selected);
    void btnCompoModeClick();
    void acModeAutoExecute(QAction *sender);
    void acCompoSettingsExecute();
    void acEstMemAmountExecute();
    void acSpotListExecute();
    void acOpenConfFolderExecute();
    // The display list closed: both sending pages show it anew.
    void RefreshDisplays();
    // A wheel turn at a global position: the tile box under it scrolls by half the delta,
    // else the areas may use it (the frame strip pages). True when the turn ends here: the
    // widget under the cursor does not get it (over a tile box and over the strip).
    bool RouteWheel(const QPoint &globalPos, int delta);

    // ---- state ----
    int SpotNumberDigits = 1;
    QImage DropArrow;
    // Areas made at start-up, in order.
    const std::vector<std::unique_ptr<TMainArea>> &Areas() const { return m_areas; }
    // Whether the start-up opened the command-line file.
    bool CommandLineFileOpened() const { return m_commandLineOpened; }

    // ---- owned windows ----
    TfPreview *MainPreview = nullptr;
    // The sending page on tbSending: made, docked and translated the first time Send mode
    // shows it; null until then.
    TfSending *SendingWindow = nullptr;
    TfSending &Sending();
    // The simple sending window on tbInstant: made, docked and translated the first time it
    // is asked for (the Instant work mode); null until then.
    TfStandaloneSending *InstantWindow = nullptr;
    TfStandaloneSending &Instant();

    // ---- components ----
    QStackedWidget *pcMain = nullptr;
    QWidget *tbEdtAndPrv = nullptr;
    QWidget *tbEditor = nullptr;
    QWidget *tbSending = nullptr;
    QWidget *tbInstant = nullptr;
    QSplitter *Splitter3 = nullptr;
    QScrollArea *scbFrames = nullptr;
    QWidget *pFrameControl = nullptr;
    QSplitter *Splitter1 = nullptr;
    QWidget *pSpots = nullptr;
    QWidget *pCompoMode = nullptr;
    QLabel *lbCompoMode = nullptr;
    QToolBar *ToolBar2 = nullptr;
    QToolButton *btnCompoMode = nullptr;
    QMenu *pmCompoMode = nullptr;
    QToolBar *tbSpots = nullptr;
    QListView *lvSpots = nullptr;
    QWidget *Panel1 = nullptr;
    QLabel *lbSumOfDurationTitle = nullptr;
    QLabel *lbSumOfDuration = nullptr;
    QLabel *lbFrameCountTitle = nullptr;
    QLabel *lbFrameCount = nullptr;
    QStackedWidget *pcEffAndPrev = nullptr;
    QWidget *tbEffects = nullptr;
    QScrollArea *sbEffects = nullptr;
    QWidget *tbPreview = nullptr;
    QWidget *pTopBars = nullptr;
    TModeToolBar *ToolBar1 = nullptr;
    TModeToolBar *ToolBar3 = nullptr;
    TStatusPanels *sbMain = nullptr;

    QMenu *Plik1 = nullptr;
    QMenu *Producent1 = nullptr;
    QMenu *rybpracy1 = nullptr;
    QMenu *Konfiguracja1 = nullptr;
    QMenu *Pomoc1 = nullptr;
    QMenu *mLanguage = nullptr;

    QAction *acNew = nullptr;
    QAction *acOpen = nullptr;
    QAction *acMergeCompo = nullptr;
    QAction *acSave = nullptr;
    QAction *acSaveAs = nullptr;
    QAction *acExport = nullptr;
    QAction *acExportBySpot = nullptr;
    QAction *acClose = nullptr;
    QActionGroup *WorkModes = nullptr;
    QAction *acEdit = nullptr;
    QAction *acPreview = nullptr;
    QAction *acSend = nullptr;
    QAction *acInstant = nullptr;
    QAction *acDisplays = nullptr;
    QAction *acCompoSettings = nullptr;
    QAction *acEstMemAmount = nullptr;
    QAction *acAbout = nullptr;
    QAction *acHelp = nullptr;
    QAction *acAddSpot = nullptr;
    QAction *acDeleteSpot = nullptr;
    QAction *acSpotList = nullptr;
    QAction *acStandaloneSending = nullptr;
    QAction *acOpenConfFolder = nullptr;
    QAction *acModeAuto = nullptr;
    QAction *acModeDay = nullptr;
    QAction *acModeWeek = nullptr;
    QAction *acModeManual1 = nullptr;
    QAction *acModeManual2 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildComponents();
    void BuildActions();
    void BuildMenus();
    void BuildEditPage();
    void BuildBars();
    QAction *NewAction(const char *name, void (TfMain::*handler)());
    void ApplyTexts();
    void AskFirstRunParameters();
    void DockOwnedWindows();
    void MakeAreas(const std::vector<TMainAreaEntry> &areas);
    void ConnectDocument();
    void SetWorkMode(QAction *mode);
    void StopMainPreview();
    // The preview binds the selected spot again (after a change of the spot list or of its
    // frames); in Preview mode it plays on.
    void RebindMainPreview();
    bool InPreviewMode() const;
    // The size of the composition changed: generator, strip, status, simple sending.
    void SizeChanged();
    // Start-up ends here; the window is never shown.
    void Abandon();
    bool SaveTo(const QString &path);
    void ConnectSpotView();

    TSpotListModel *m_spotModel = nullptr;
    std::vector<std::unique_ptr<TMainArea>> m_areas;
    bool m_commandLineOpened = false;
    bool m_destroyed = false;
    // Ignores selection signals while the rows are rebuilt.
    bool m_rebuilding = false;
    int m_selected = -1;
    // The size the window last showed.
    TSizeHelper m_size;
};
