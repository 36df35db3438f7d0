#pragma once
// The checklist of the display-list export and import: the displays of a work list (for an
// export a copy of the display list, for an import the displays read from the file), all
// checked at first. The user renames rows (directly or with F2; an empty name keeps the old
// one), checks and unchecks them (Ctrl-click toggles a row's check, the pop-up sets, clears
// or inverts all), and OK reduces the work list to copies of the checked displays in row
// order. Cancel leaves the work list as it was.
//
//   std::vector<TVX5Display> work = DM->DisplayList.Displays();
//   TfExpImpDisplays dialog(this, TfExpImpDisplays::ModeExport, &work);
//   if (dialog.exec() == 1) ... write work to the chosen file
//
// The caption is message 228 (export) or 227 (import); the other texts come from the
// section fExpImpDisplays, which the constructor applies.

#include <QDialog>

#include <vector>

class QAction;
class QMenu;
class QScreen;
class QTreeWidget;
class QTreeWidgetItem;
class TVX5Display;

class TfExpImpDisplays : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    static constexpr int ModeImport = 0;
    static constexpr int ModeExport = 1;

    // The work list is the caller's and must outlive the dialog; null shows an empty list.
    TfExpImpDisplays(QWidget *owner, int mode, std::vector<TVX5Display> *workList);

    int Mode() const { return m_mode; }

    // ---- handlers ----
    void acOkExecute();
    void acCancelExecute();
    void acSelectAllExecute();
    void acUnselectAllExecute();
    void acInvertSelectionExecute();
    void acEditNameExecute();
    void lvDisplaysEdited(QTreeWidgetItem *item, int column);
    // A row the user Ctrl-clicked: its check is toggled.
    void ToggleCheck(QTreeWidgetItem *item);

    // ---- components ----
    QTreeWidget *lvDisplays = nullptr;
    QWidget *pnlBottom = nullptr;
    QWidget *Button2 = nullptr; // acOk
    QWidget *Button1 = nullptr; // acCancel
    QMenu *PopupMenu = nullptr;
    QAction *acOk = nullptr;
    QAction *acCancel = nullptr;
    QAction *acSelectAll = nullptr;
    QAction *acUnselectAll = nullptr;
    QAction *acInvertSelection = nullptr;
    QAction *acEditName = nullptr;

public slots:
    // Esc and the title bar: as Cancel.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildComponents();
    void FillList();
    // Widens the window (up to the screen's width) until the list shows every column whole.
    void WidenForColumns(const QScreen *screen);
    void SetChecks(int mode); // 0 clear, 1 set, 2 invert
    const TVX5Display *DisplayOf(const QTreeWidgetItem *item) const;

    int m_mode = ModeImport;
    std::vector<TVX5Display> *m_work = nullptr;
    bool m_filling = false;
};
