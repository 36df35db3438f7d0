#pragma once
// The composition settings dialog: the composition mode (five buttons) and the display
// format, size in modules, module type and halves in a docked kind-and-size panel. The
// format, size and module type can be copied from a display of the display list (those
// whose display type is chosen): select its row and press "Download data", or double-click
// the row.
//
// The dialog changes nothing itself. The host applies the texts (section fCompoSetting),
// loads the current size into the panel, shows the dialog and, on result 1, takes the
// values:
//   TfCompoSetting dialog(owner);                          // DM's display list and mode
//   DM->LanguageChanger.Apply(&dialog, "fCompoSetting");
//   dialog.KindAndSize->SetValues(DM->Composition.Size);
//   if (dialog.exec() == 1)
//       DM->Document.ResetToSize(dialog.GetSize(), dialog.GetMode());   // + the host's steps
// Confirm runs the panel's validation (with its messages) and closes with 1; Cancel (Esc)
// closes with 2. Help shows the help window with the dialog's page; showing the dialog loads
// its help page too.

#include <QDialog>

#include <cstdint>
#include <vector>

#include "model/Utsizehelper.h"
#include "model/Utvx5display.h"

class QAction;
class QGroupBox;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class TfDisplaysKindAndSize;

class TfCompoSetting : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    // The data module's display list and composition mode (none without a data module).
    explicit TfCompoSetting(QWidget *owner);
    TfCompoSetting(QWidget *owner, const std::vector<TVX5Display> &displays, uint8_t mode);

    // 0 when rbAuto is checked, else 1 rbDay, 2 rbWeek, 3 rbManual1, otherwise 4.
    uint8_t GetMode() const;
    void SetMode(uint8_t mode);
    // The panel's values as a size record (read after result 1).
    TSizeHelper GetSize() const;

    QGroupBox *GroupBox1 = nullptr;
    QTreeWidget *lvDisplays = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QRadioButton *rbAuto = nullptr;
    QRadioButton *rbDay = nullptr;
    QRadioButton *rbWeek = nullptr;
    QRadioButton *rbManual1 = nullptr;
    QRadioButton *rbManual2 = nullptr;
    TfDisplaysKindAndSize *KindAndSize = nullptr;
    QAction *acGetSettings = nullptr;
    QAction *acOk = nullptr;
    QAction *acCancel = nullptr;
    QAction *acHelp = nullptr;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Build();
    void FillDisplays();
    void acGetSettingsExecute();
    void acOkExecute();

    // The rows refer to these copies by index.
    std::vector<TVX5Display> m_displays;
};
