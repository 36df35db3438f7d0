#pragma once
// The spot dialog: edits one spot's name and, by the composition mode, its repeat count
// (automatic), its start time (24 h) or its start time and weekday (weekly); the manual
// modes edit the name only.
//
//   TfSpotEdit dialog(owner, DM->Composition.Mode, spotIndex, DM->Document);
//   DM->LanguageChanger.Apply(&dialog, "fSpotEdit");
//   dialog.exec();            // 1: the spot took the fields (SpotsChanged), 2: cancelled
//
// OK (or Enter in the name, the repeats or the time) writes every field through the
// document, the hidden ones as they were loaded, which marks the spot changed when a value
// differs. A repeat count that is not a number of 0..65535 is refused with message 191 and
// the dialog stays. Cancel (or Esc) changes nothing.

#include <QDialog>

#include <cstdint>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTimeEdit;
class QWidget;
class TCompositionDocument;

class TfSpotEdit : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    // The spot at the index of the document's composition; without a document or spot the
    // fields start empty and OK only closes.
    TfSpotEdit(QWidget *owner, uint8_t mode, int spotIndex, TCompositionDocument *document);

    uint8_t Mode() const { return m_mode; }
    int SpotIndex() const { return m_spot; }

    QLabel *Label1 = nullptr; // "Name of spot:"
    QLineEdit *edSpotName = nullptr;
    QStackedWidget *pcOptions = nullptr;
    QWidget *tbAuto = nullptr;
    QLabel *Label2 = nullptr; // "Repeats:"
    QLineEdit *edRepeats = nullptr;
    QWidget *tbDates = nullptr;
    QLabel *Label3 = nullptr; // "Start time:"
    QTimeEdit *edTime = nullptr;
    QComboBox *cbDays = nullptr;
    QAction *acOk = nullptr;
    QAction *acCancel = nullptr;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void ShowControlsOfMode();
    void LoadFromSpot();
    void acOkExecute();

    uint8_t m_mode = 0;
    int m_spot = -1;
    TCompositionDocument *m_document = nullptr;
};
