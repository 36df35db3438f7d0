#pragma once
// The memory card size to estimate with when a controller reports none: 512 MB to 8 GB,
// the first chosen at start.
//
//   TfGetCardSize dialog(this);
//   DM->LanguageChanger.Apply(&dialog, "fGetCardSize");
//   if (dialog.exec() == 1) size = dialog.SelectedMegabytes();

#include <QDialog>

#include <cstdint>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;

class TfGetCardSize : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    explicit TfGetCardSize(QWidget *owner = nullptr);

    // The size in megabytes of the chosen item.
    uint32_t SelectedMegabytes() const;

    QLabel *lbDesc = nullptr;
    QComboBox *cbSize = nullptr;
    QAction *acOk = nullptr;
    QAction *acCancel = nullptr;
    QPushButton *Button1 = nullptr; // acOk
    QPushButton *Button2 = nullptr; // acCancel

public slots:
    // Esc and the title bar: as Cancel.
    void reject() override;

protected:
    // Grows the dialog to the lines the description takes in the language applied.
    void showEvent(QShowEvent *event) override;
};
