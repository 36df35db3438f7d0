/*
 * Builds the date and time dialog and keeps its pickers in step with the wall clock while the
 * system date is chosen. The constructor lays out the inputs and seeds them from the clock's
 * current instant and zone. It then starts a one-second timer whose ticks refresh the pickers. OK
 * closes with result 1; Cancel, Esc and the title bar close with 2. Each of these stops the timer
 * first. After closing, the getters and DateTimeBlock read the inputs, or read the clock again
 * when the system date is chosen.
 */
#include "devices/windows/Fr_setdatetime.h"

#include "devices/Udisplaycommands.h"
#include "devices/Uprotocol.h"
#include "devices/windows/Uformactions.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Used only as the dialog's minimum size; the layouts may make it larger.
constexpr int ClientWidth = 239;
constexpr int ClientHeight = 227;
// In milliseconds. The time picker shows seconds, so one tick per second keeps it current.
constexpr int TimerInterval = 1000;

} // namespace

TfSetDateTime::TfSetDateTime(QWidget *owner, const TWallClock &clock)
    : QDialog(owner)
    , m_clock(clock)
{
    setObjectName(QStringLiteral("fSetDateTime"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    rbUseSystemDate = new QRadioButton(this);
    rbUseSystemDate->setObjectName(QStringLiteral("rbUseSystemDate"));
    rbUseSystemDate->setChecked(true);
    rbUseDTFromControls = new QRadioButton(this);
    rbUseDTFromControls->setObjectName(QStringLiteral("rbUseDTFromControls"));

    dtpDate = new QDateEdit(this);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    dtpDate->setCalendarPopup(true);
    // The picker cannot leave the years bounded by MinDateTimeYear and MaxDateTimeYear.
    dtpDate->setDateRange(QDate(MinDateTimeYear, 1, 1), QDate(MaxDateTimeYear, 12, 31));
    dtpDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpTime = new QTimeEdit(this);
    dtpTime->setObjectName(QStringLiteral("dtpTime"));
    dtpTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));

    lbGMT = new QLabel(this);
    lbGMT->setObjectName(QStringLiteral("lbGMT"));
    cbGMT = new QComboBox(this);
    cbGMT->setObjectName(QStringLiteral("cbGMT"));
    // Each item's text and its data come from the same UtcOffsetOfItem value, so the shown offset
    // and the stored hours always agree.
    for (int i = 0; i < UtcOffsetItemCount; ++i)
        cbGMT->addItem(UtcOffsetItemText(UtcOffsetOfItem(i)), UtcOffsetOfItem(i));
    lbGMT->setBuddy(cbGMT);

    acOk = FormAction(this, QStringLiteral("acOk"));
    acCancel = FormAction(this, QStringLiteral("acCancel"));
    // The timer stops before done(1) so that no tick refills the pickers after exec has returned.
    connect(acOk, &QAction::triggered, this, [this] {
        Timer->stop();
        done(1);
    });
    connect(acCancel, &QAction::triggered, this, &TfSetDateTime::reject);
    Button2 = ActionButton(acOk, this, QStringLiteral("Button2"));
    Button2->setDefault(true);
    Button1 = ActionButton(acCancel, this, QStringLiteral("Button1"));

    auto *inputs = new QGridLayout;
    inputs->setContentsMargins(20, 0, 0, 0);
    inputs->addWidget(dtpDate, 0, 0, 1, 2);
    inputs->addWidget(dtpTime, 1, 0, 1, 2);
    inputs->addWidget(lbGMT, 2, 0);
    inputs->addWidget(cbGMT, 2, 1);
    inputs->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rbUseSystemDate);
    layout->addWidget(rbUseDTFromControls);
    layout->addLayout(inputs);
    layout->addStretch(1);
    layout->addLayout(buttons);
    setMinimumSize(ClientWidth, ClientHeight);

    // Both radio buttons share one handler, because it reads the state of rbUseDTFromControls
    // rather than which button was clicked.
    connect(rbUseSystemDate, &QRadioButton::clicked, this, &TfSetDateTime::rbUseSystemDateClick);
    connect(rbUseDTFromControls, &QRadioButton::clicked, this, &TfSetDateTime::rbUseSystemDateClick);

    const QDateTime now = m_clock.utcNow();
    // The standard offset at this instant, never daylight saving. A zone at +1 that observes
    // summer time therefore preselects UTC +01:00 even in summer.
    cbGMT->setCurrentIndex(UtcOffsetItemIndex(ZoneStandardOffsetHours(m_clock.timeZone(), now)));
    const QDateTime local = LocalNow();
    dtpDate->setDate(local.date());
    dtpTime->setTime(local.time());
    // Disables the inputs at the start, because rbUseSystemDate begins checked.
    rbUseSystemDateClick();

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(TimerInterval);
    connect(Timer, &QTimer::timeout, this, &TfSetDateTime::TimerTimer);
    Timer->start();
}

QDateTime TfSetDateTime::LocalNow() const
{
    return m_clock.utcNow().toTimeZone(m_clock.timeZone());
}

bool TfSetDateTime::UseSystemDate() const
{
    return rbUseSystemDate->isChecked();
}

QDate TfSetDateTime::Date() const
{
    return dtpDate->date();
}

QTime TfSetDateTime::Time() const
{
    return dtpTime->time();
}

int TfSetDateTime::UtcOffsetHours() const
{
    return UtcOffsetOfItem(cbGMT->currentIndex());
}

std::optional<QByteArray> TfSetDateTime::DateTimeBlock() const
{
    if (UseSystemDate()) {
        // A single read of the clock feeds both the local date and time and the offset, so all
        // three describe the same instant.
        const QDateTime utc = m_clock.utcNow();
        const QDateTime local = utc.toTimeZone(m_clock.timeZone());
        return BuildDateTimeBlock(local.date(), local.time(), ZoneStandardOffsetHours(m_clock.timeZone(), utc));
    }
    // The picked values go into the block as they are, with no conversion between zones.
    return BuildDateTimeBlock(Date(), Time(), UtcOffsetHours());
}

void TfSetDateTime::rbUseSystemDateClick()
{
    const bool own = rbUseDTFromControls->isChecked();
    dtpDate->setEnabled(own);
    dtpTime->setEnabled(own);
    cbGMT->setEnabled(own);
    lbGMT->setEnabled(own);
}

bool TfSetDateTime::InputHasFocus() const
{
    const QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return false;
    // The date and time editors and the combo keep focus on inner child widgets, so a plain
    // equality test would miss them; isAncestorOf covers those children.
    for (const QWidget *input : {static_cast<const QWidget *>(dtpDate), static_cast<const QWidget *>(dtpTime),
                                 static_cast<const QWidget *>(cbGMT)})
        if (focus == input || input->isAncestorOf(focus))
            return true;
    return false;
}

void TfSetDateTime::TimerTimer()
{
    // Returns early while own settings are chosen or an input is being edited, so a tick never
    // overwrites what the user is entering.
    if (!rbUseSystemDate->isChecked() || InputHasFocus())
        return;
    const QDateTime local = LocalNow();
    dtpDate->setDate(local.date());
    dtpTime->setTime(local.time());
}

void TfSetDateTime::reject()
{
    Timer->stop();
    // Callers compare exec's result to 1, so 2 reads as cancelled.
    done(2);
}
