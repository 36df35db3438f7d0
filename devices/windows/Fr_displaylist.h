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
// The window keeps nothing of its own: rows stand for the displays of the list by index
// (row i is DM->Displays[i]), every change goes through DM->DisplayList (which saves
// displays.xml and signals), and the rows are rebuilt on its signal, keeping the selected
// row by index. Dialogs work on copies of a display; a cancelled dialog changes nothing.
//
// Every action on one display first needs a selected row. Addressing, the configuration
// upload, the date and time and the information then need a display kind (185). The upload
// checks the display and the digit strips in this order: boards (257), addresses (256, the
// addressing window opens), the size of the grid, a port's capacity (188, the addressing
// window opens), the strips; a refusal sends nothing.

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

    // Rebuilds the rows from the display list, keeps the selected row by index (the first
    // row when none was selected, the last one when the index is gone), sizes the columns
    // and updates the actions.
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
    // The selected display and its index, when a row is selected; null otherwise.
    const TVX5Display *Selected(int *index) const;
    // As Selected, and for a display without a kind message 185 and null.
    const TVX5Display *SelectedWithKind(int *index);
    // Runs one command on a display through a sending window; the answer goes to reply
    // when given (sized to replySize first). True when the controller answered OK.
    bool RunCommand(const TVX5Display &display, uint8_t command, const QByteArray &payload, int replySize = 0,
                    QByteArray *reply = nullptr);
};
