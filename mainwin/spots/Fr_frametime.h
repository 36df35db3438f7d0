#pragma once
// The frame-time dialog: asks for one display time in milliseconds, which the host then
// gives to every marked frame of the selected spot. The time must lie between the shortest
// frame time (17 ms) and 65000 ms, and be a multiple of 500 ms when one of the frames is a
// special frame; beside the edit the time shows in seconds.
//
//   const TFrameTimeInput in = FrameTimeInputOf(spot);      // mainwin/spots/Uspotrules.h
//   TfFrameTime dialog(owner, in.initial, in.multipleOf500);
//   DM->LanguageChanger.Apply(&dialog, "fFrameTime");
//   if (dialog.exec() == 1) DM->Document.SetMarkedFramesTime(spot, dialog.GetNumber());
//
// OK (or Enter) checks the text, in this order, with an error box and the dialog staying
// open: not a number (191), outside 17..65000 (192), not a multiple of 500 with a special
// frame (193). OK closes with result 1, Cancel (or Esc) with 2.

#include <QDialog>

#include <cstdint>

class QAction;
class QLabel;
class QLineEdit;

class TfFrameTime : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    // The initial time is shown capped at 65000 ms.
    TfFrameTime(QWidget *owner, uint32_t initialMilliseconds, bool multipleOf500);

    bool MultipleOf500() const { return m_multipleOf500; }
    // The accepted time in milliseconds; read after result 1.
    uint32_t GetNumber() const { return m_value; }

    QLineEdit *edValue = nullptr;
    QLabel *Label1 = nullptr;   // "[ms]"
    QLabel *lbSeconds = nullptr;
    QLabel *Label3 = nullptr;   // "[s]"
    QAction *acOk = nullptr;
    QAction *acCancel = nullptr;

public slots:
    void reject() override;

private:
    void edValueChange();
    void acOkExecute();

    bool m_multipleOf500 = false;
    uint32_t m_value = 0;
};
