#pragma once
// The date and time dialog: how a controller's clock is to be set before the display list
// sends cmdSetDateTime. Either from this computer's clock and time zone, or from a date, a
// time and a UTC offset the user picks. The dialog only collects the choice; after OK the
// caller reads it (DateTimeBlock builds the 8-byte payload from it).
//
//   TfSetDateTime dialog(this);
//   DM->LanguageChanger.Apply(&dialog, "fSetDateTime");
//   if (dialog.exec() == 1)
//       if (const auto block = dialog.DateTimeBlock()) ... send *block with cmdSetDateTime
//
// While the system date is chosen a one-second timer keeps the pickers at the current date
// and time (unless one of the three inputs has the focus). A date, time or offset the user
// picked stays as it is: the timer leaves the pickers alone once "Use below settings" is
// chosen. The offset list holds 27 items, "UTC -12:00" to "UTC +14:00", each carrying its
// offset in hours; it starts at the zone's standard offset (whole hours, truncated toward
// zero, daylight saving never added).

#include "platform/Uclock.h"

#include <QByteArray>
#include <QDate>
#include <QDialog>
#include <QTime>

#include <optional>

class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;
class QTimeEdit;
class QTimer;

class TfSetDateTime : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    // The clock gives "now" and the zone (tests pass a fixed one); it must outlive the dialog.
    explicit TfSetDateTime(QWidget *owner = nullptr, const TWallClock &clock = SystemWallClock());

    // ---- the choice, read after OK ----
    bool UseSystemDate() const;
    QDate Date() const;
    QTime Time() const;
    // The offset of the chosen cbGMT item (item index - 12).
    int UtcOffsetHours() const;
    // The payload of cmdSetDateTime for the choice: with the system date the current local
    // date and time (taken now) and the zone's standard offset, else the three inputs.
    // std::nullopt only when the date lies outside what the block holds.
    std::optional<QByteArray> DateTimeBlock() const;

    // ---- handlers ----
    // Both radio buttons: the inputs are enabled exactly when "Use below settings" is chosen.
    void rbUseSystemDateClick();
    // Every second: the pickers follow the clock while the system date is chosen and none of
    // the three inputs has the focus.
    void TimerTimer();
    // Esc and the title bar: as Cancel.
    void reject() override;

    // Components, named as the language files name them.
    QRadioButton *rbUseSystemDate = nullptr;
    QRadioButton *rbUseDTFromControls = nullptr;
    QDateEdit *dtpDate = nullptr;
    QTimeEdit *dtpTime = nullptr;
    QLabel *lbGMT = nullptr;
    QComboBox *cbGMT = nullptr;
    QTimer *Timer = nullptr;
    QAction *acOk = nullptr;
    QAction *acCancel = nullptr;
    QPushButton *Button2 = nullptr; // acOk
    QPushButton *Button1 = nullptr; // acCancel

private:
    QDateTime LocalNow() const;
    bool InputHasFocus() const;

    const TWallClock &m_clock;
};
