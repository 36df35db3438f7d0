#pragma once
// The module addressing window: for every board position of a display, the address printed
// on the board and the controller port (1..8) it hangs on. The display is shown as a grid,
// one cell per board (both faces side by side on a double-sided display); the user types or
// pastes addresses, sets ports on selected areas, asks the controller to show on the LED
// surface the addresses of one port or the division into ports, checks the result, and
// imports or exports the addressing as an addressing file "*.krvvx5a".
//
// The rules live in TAddressGrid (devices/Uaddressgrid.h); the grid view paints it and this
// window maps keys, clicks and actions onto it.
//
// Two faces: a dialog (status line, Confirm and Cancel, sizeable border, the owner window's
// place and size) or a borderless panel docked in the new-display wizard. The window works
// on its own copy of the display:
//
//   TfDisplayAdresses dialog(this, true);
//   DM->LanguageChanger.Apply(&dialog, "fDisplayAdresses");
//   dialog.SetDisplay(display);
//   if (dialog.exec() == 1) {
//       dialog.StoreGrid();
//       display = dialog.GetDisplay();   // then save the display list
//   }
//
// Esc and the title bar act as Cancel; after the cells were changed (TAddressGrid::
// CellsChanged) they ask first (MsgDropAddressChanges), and No keeps the window as it is.
// Cancel itself does not ask.
//
// A presentation started on the LED surface is ended (cmdShowPorts 255) by Confirm, by
// Cancel, by Esc or the title bar, and by StopPortDisplay (the wizard leaving the page).

#include "devices/Uaddressgrid.h"
#include "devices/windows/Udockabledialog.h"

#include <QPoint>

#include <array>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;
class QToolButton;
class TAddressGridView;

class TfDisplayAdresses : public TDockableDialog
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    TfDisplayAdresses(QWidget *owner, bool dialogMode);

    // ---- the display ----
    // Copies the display and shows its grid; the set-port buttons and their hint only when
    // it is not a cross.
    void SetDisplay(const TVX5Display &display);
    // The grid from the working copy's boards.
    void FillGrid();
    // Every cell back into the working copy's boards (address, port, x, y).
    void StoreGrid();
    // The working copy (after StoreGrid it holds what the grid shows).
    TVX5Display &GetDisplay();
    TAddressGrid &Grid() { return m_grid; }

    // Walks the cells column by column: a port's 41st cell stops the walk with message 188
    // (that cell selected, the grid focused) and gives false; incomplete addresses are
    // listed (169 or 260) but do not refuse.
    bool ValidateAddresses();
    // Ends a presentation on the LED surface (cmdShowPorts 255), when one runs.
    void StopPortDisplay();

    // ---- editing ----
    void SetPortOnSelection(int port);
    void CopySelection();
    void PasteSelection();
    // The in-place editor over a data cell that is not a cut-out.
    void BeginCellEdit(int column, int row);
    // Writes the editor's text into its cell unless cancelled; hides the editor.
    void EndCellEdit(bool cancel);
    // The cell being edited, when the editor is open.
    std::optional<TGridCell> EditedCell() const { return m_editing; }

    // ---- commands on the LED surface ----
    // Port actions 1..8: show the addresses of port tag (1..8); that port becomes the
    // current port.
    void acSP1Execute(int tag);
    // Show the division into ports.
    void acShowAllPortsExecute();

    // ---- files ----
    void acImportExecute();
    void acExportExecute();

    // ---- grid handlers ----
    // A key on the grid; accepted when taken.
    void SGKeyDown(QKeyEvent *event);
    void SGClick(int column, int row);
    void SGDblClick(int column, int row);
    void SGMouseMove(const QPoint &point);
    void SGTopLeftChanged();

    // Cancel: the changes are dropped, the window closes with result 2.
    void acCancelExecute();
    // Esc and the title bar: Cancel, asking first when the cells were changed.
    void reject() override;

    // Components, named as the language files name them.
    TAddressGridView *SG = nullptr;
    QLineEdit *edCell = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QToolBar *tbPorts = nullptr;
    QLabel *lbDesc = nullptr;
    QToolButton *ToolButton4 = nullptr;
    QMenu *PopupMenu = nullptr;
    // The caption of ToolButton4 once a port is shown: this text, then the port (1..8).
    QLabel *lbShowAddressesPort = nullptr;
    QWidget *pnlBottom = nullptr;
    QLabel *lbStatus = nullptr;
    QAction *acOk = nullptr;
    QAction *acCancel = nullptr;
    QAction *acImport = nullptr;
    QAction *acExport = nullptr;
    QAction *acShowAllPorts = nullptr;
    QAction *acHelp = nullptr;
    QAction *acSelectAll = nullptr;
    // Made by CreatePortActions: acP1..acP8 set the port of the selection, acSP1..acSP8
    // (Shift+1 .. Shift+8) show a port's addresses.
    std::array<QAction *, 8> alSetPorts{};
    std::array<QAction *, 8> alShowPorts{};
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreatePortActions();
    // A show-ports command with its payload byte to the working copy's address.
    void SendShowPorts(uint8_t payload);
    // Keys of the in-place editor; true when taken.
    bool edCellKeyDown(QKeyEvent *event);
    void Repaint();

    TAddressGrid m_grid;
    std::optional<TGridCell> m_editing;
    QPoint m_lastPointer{-1, -1};
};

// A port's square (0..7): filled with the port's colour, a grey border; 32 or 16 pixels.
QPixmap PortSquare(int port, int size);
