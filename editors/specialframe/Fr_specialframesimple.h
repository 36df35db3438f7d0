#pragma once
// The simple special-frame dialog: the quick way to a special frame of one element (time,
// date, temperature or analog clock) behind the main window's special-frame tiles. The user
// picks the element's style (time, date or temperature format, or the clock's frame shape)
// and whether its pictogram is shown; the element is always fitted to the display: the
// largest size that fits, centred. The preview shows it live (time and clock every second).
//
// The dialog edits its own copy of the special frame it is given (slot 0 must hold an
// element of kind 1..4); after OK (result 1: OK, Enter or a double click on a style) the
// caller copies GetSpecialFrame(). Cancel and Esc give 2.

#include "model/Utfrm.h"
#include "platform/Uclock.h"
#include "platform/Ulevelbitmap.h"

#include <QDialog>

class QAction;
class QCheckBox;
class QListWidget;
class QPushButton;
class QTimer;
class TPictureView;

class TfSpecialFrameSimple : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    // height and width: the display's pixel size.
    TfSpecialFrameSimple(QWidget *owner, const int &height, const int &width, const TSpecialFrame &frame);

    const TSpecialFrame &GetSpecialFrame() const { return m_frame; }

    // The clock the live elements show (the system's by default; tests fix it). Not owned.
    void SetWallClock(const TWallClock *clock);

    // Fits the element of slot 0 to the display with the fit operation of its kind.
    void FitElement();
    // Draws the display with the element into the preview.
    void DrawPreview();
    // The element has been fitted (time, date and clock); the timer redraws only then.
    bool Fitted() const { return m_fitted; }
    // The picture the preview shows (the display's pixels in the level colours).
    QImage PreviewPicture() const;

    // Esc and the title bar's close button close as Cancel does (result 2).
    void reject() override;

    // ---- handlers ----
    void lbStylesClick();
    void lbStylesDblClick();
    void cbShowIconClick();
    void TimerTimer();
    void acOkExecute();
    void acCancelExecute();

    // ---- components ----
    QListWidget *lbStyles = nullptr;
    TPictureView *imPreview = nullptr;
    QWidget *pnlBottom = nullptr;
    QCheckBox *cbShowIcon = nullptr;
    QPushButton *Button1 = nullptr; // acOk
    QPushButton *Button2 = nullptr; // acCancel
    QAction *acOk = nullptr;
    QAction *acCancel = nullptr;
    QTimer *Timer = nullptr;

private:
    uint8_t Kind() const;

    TSpecialFrame m_frame;
    TLevelBitmap m_preview;
    bool m_fitted = false;
    const TWallClock *m_clock = nullptr;
};
