#pragma once
// The display list window: the list of installed displays (DM->Displays) with everything the
// user does to it. Displays are added (the basic-data dialog, the new-display wizard,
// discovery, import), duplicated and deleted; the dialogs of one display edit its basic data,
// kind and size, module addressing, brightness schedule and network settings; the list is
// exported and imported; and the device commands act on the selected display: send or
// download its configuration, erase it, set the date and time, reset, information.
//
//   TfDisplayList list(this);
//   DM->LanguageChanger.Apply(&list, "fDisplayList");
//   list.exec();
//   ... refresh the sending windows' display lists
//
// The window keeps nothing of its own: row i shows DM->Displays[i] and knows it by the list's
// identity (TDisplayList::TDisplayId), every change goes through DM->DisplayList (which saves
// displays.xml and signals), and the rows are rebuilt on its signal, keeping the selected
// display selected wherever the list now holds it (also when the list was read again after
// another running copy saved it), or the row at its place when it is gone. A display the user
// has just made here (Add, Duplicate, the Creator) becomes the selected row. Dialogs work on
// copies of a display; a cancelled dialog changes nothing, a confirmed one changes the same
// display it was opened on (added at the end, and the user told so, when the list no longer
// holds it).
//
// Every action on one display first needs a selected row. Addressing, the configuration
// upload, the date and time and the information then need a display kind (185). The upload
// checks the display and the digit strips in this order: boards (257), addresses (256, the
// addressing window opens), the size of the grid, a port's capacity (188, the addressing
// window opens), the strips; a refusal sends nothing.

#include "app/Udisplaylist.h"

#include <QDialog>

class QAction;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class TVX5Display;

class TfDisplayList : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    explicit TfDisplayList(QWidget *owner = nullptr);

    // Rebuilds the rows from the display list, keeps the selected display selected (the first
    // row when none was selected; when the display is gone, the row at its index, the last
    // one when that index is gone too), sizes the columns and updates the actions.
    void RefreshList();
    // Enables the actions on one display exactly when the list has rows, then sets the
    // pictures of the selected row's actions.
    void UpdateActionStates();
    // Kind-and-size and addressing show their warning pictures when the row's display lacks
    // a kind or a module type, or some addresses.
    void UpdateActionImages(QTreeWidgetItem *item);
    // Index in the display list of the selected row; -1 when none.
    int SelectedIndex() const;

    // ---- handlers ----
    void acFindDevicesExecute();
    void acCreatorExecute();
    void acAddExecute();
    void acDeleteExecute();
    void acDuplicateExecute();
    void acDisplayDataExecute();
    void acSizeExecute();
    void acAddressExecute();
    void acBrightnessExecute();
    void acIPSetExecute();
    void acExportExecute();
    void acImportExecute();
    void acDownloadExecute();
    void acUploadExecute();
    void acEraseExecute();
    void acSetDateTimeExecute();
    void acResetExecute();
    void acDisplayInfoExecute();
    void acHelpExecute();
    void acCancelExecute();

    // ---- components ----
    QWidget *ToolBar1 = nullptr; // the two rows of tool buttons
    QWidget *tbRow1 = nullptr;
    QWidget *tbRow2 = nullptr;
    QTreeWidget *lvDisplays = nullptr;
    QMenu *PopupMenu = nullptr;
    QAction *acFindDevices = nullptr;
    QAction *acCreator = nullptr;
    QAction *acAdd = nullptr;
    QAction *acDelete = nullptr;
    QAction *acDuplicate = nullptr;
    QAction *acDisplayData = nullptr;
    QAction *acSize = nullptr;
    QAction *acAddress = nullptr;
    QAction *acBrightness = nullptr;
    QAction *acDisplayInfo = nullptr;
    QAction *acExport = nullptr;
    QAction *acImport = nullptr;
    QAction *acDownload = nullptr;
    QAction *acUpload = nullptr;
    QAction *acErase = nullptr;
    QAction *acSetDateTime = nullptr;
    QAction *acReset = nullptr;
    QAction *acIPSet = nullptr;
    QAction *acHelp = nullptr;
    QAction *acCancel = nullptr;

    // The picture index (of the 32 x 32 lists) an action shows.
    static int ImageOf(const QAction *action);

public slots:
    // Esc and the title bar close the window.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BuildComponents();
    QAction *Action(const char *name, int image);
    static void SetImage(QAction *action, int image);
    // The identity of the selected row's display; 0 when no row is selected.
    TDisplayList::TDisplayId SelectedId() const;
    // Puts the display edited in a dialog in the place of the one with that identity; when
    // the list no longer holds that one (another running copy changed or removed it
    // meanwhile), adds it at the end and says so (message 476), as a list read again does
    // with such a change.
    void ReplaceDisplay(TDisplayList::TDisplayId id, TVX5Display display);
    // Makes the row of the display with that identity the selected one (a display the user has
    // just made, so that the next action acts on it); nothing when no row shows it.
    void SelectDisplay(TDisplayList::TDisplayId id);
    // The selected display and its index, when a row is selected; null otherwise.
    const TVX5Display *Selected(int *index) const;
    // As Selected, and for a display without a kind message 185 and null.
    const TVX5Display *SelectedWithKind(int *index);
    // Runs one command on a display through a sending window; the answer goes to reply
    // when given (sized to replySize first). True when the controller answered OK.
    bool RunCommand(const TVX5Display &display, uint8_t command, const QByteArray &payload, int replySize = 0,
                    QByteArray *reply = nullptr);
};
