/*
 * Builds the spot dialog in code: a name edit above a stacked page chosen by the composition mode,
 * with one page for the repeat count and one for start time and weekday. The constructor fills the
 * weekday list, picks the page by mode, then loads the spot from the document. OK checks the
 * repeat text, gathers every field, shown or hidden, and writes them all in one SetSpotFields
 * call. Cancel, Esc and the close button end in done(2) through acCancel.
 */
#include "mainwin/spots/Fr_spotedit.h"

#include "app/Ucompositiondocument.h"
#include "app/Umsgroutines.h"
#include "mainwin/spots/Uspotrules.h"
#include "model/Ulngstrings.h"
#include "model/Utcomposition.h"
#include "widgets/Uactionbutton.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Longest spot name the dialog takes.
constexpr int SpotNameLength = 60;

// Gives the object its name and hands it back, so creation and naming fit in one expression.
template <typename T>
T *Named(T *object, const char *name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

} // namespace

TfSpotEdit::TfSpotEdit(QWidget *owner, uint8_t mode, int spotIndex, TCompositionDocument *document)
    : QDialog(owner), m_mode(mode), m_spot(spotIndex), m_document(document)
{
    setObjectName(QStringLiteral("fSpotEdit"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    acOk = Named(new QAction(this), "acOk");
    acCancel = Named(new QAction(this), "acCancel");
    connect(acOk, &QAction::triggered, this, &TfSpotEdit::acOkExecute);
    connect(acCancel, &QAction::triggered, this, [this] { done(2); });

    Label1 = Named(new QLabel(this), "Label1");
    edSpotName = Named(new QLineEdit(this), "edSpotName");
    // The name is cut off at SpotNameLength (60) characters while typing.
    edSpotName->setMaxLength(SpotNameLength);
    edSpotName->setMinimumWidth(edSpotName->fontMetrics().averageCharWidth() * 36);
    Label1->setBuddy(edSpotName);

    pcOptions = Named(new QStackedWidget(this), "pcOptions");
    tbAuto = Named(new QWidget(pcOptions), "tbAuto");
    Label2 = Named(new QLabel(tbAuto), "Label2");
    edRepeats = Named(new QLineEdit(QStringLiteral("1"), tbAuto), "edRepeats");
    // At most five digits can be typed, so 99999 still gets through here; CheckRepeats refuses
    // values above 65535 on OK.
    edRepeats->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), edRepeats));
    edRepeats->setMaximumWidth(edRepeats->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
    Label2->setBuddy(edRepeats);
    auto *autoLayout = new QFormLayout(tbAuto);
    autoLayout->setContentsMargins(0, 0, 0, 0);
    autoLayout->addRow(Label2, edRepeats);

    tbDates = Named(new QWidget(pcOptions), "tbDates");
    Label3 = Named(new QLabel(tbDates), "Label3");
    edTime = Named(new QTimeEdit(tbDates), "edTime");
    edTime->setDisplayFormat(QStringLiteral("HH:mm"));
    cbDays = Named(new QComboBox(tbDates), "cbDays");
    auto *when = new QHBoxLayout;
    when->addWidget(edTime);
    when->addWidget(cbDays, 1);
    auto *datesLayout = new QFormLayout(tbDates);
    datesLayout->setContentsMargins(0, 0, 0, 0);
    datesLayout->addRow(Label3, when);

    pcOptions->addWidget(tbAuto);
    pcOptions->addWidget(tbDates);

    auto *fields = new QFormLayout;
    fields->addRow(Label1, edSpotName);

    auto *btnOk = Named(new TActionButton(acOk, this), "btnOk");
    btnOk->setDefault(true); // Enter in the fields is OK
    auto *btnCancel = Named(new TActionButton(acCancel, this), "btnCancel");
    btnCancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);

    auto *main = new QVBoxLayout(this);
    main->addLayout(fields);
    main->addWidget(pcOptions);
    main->addStretch(1);
    main->addLayout(buttons);

    // The weekdays must be in the list before LoadFromSpot sets its index; index d holds
    // WeekdayName(d) for d in 0..6.
    for (int day = 0; day < 7; ++day)
        cbDays->addItem(WeekdayName(day));
    // The page is chosen before loading, and loading fills every field whichever page is shown.
    ShowControlsOfMode();
    LoadFromSpot();
}

void TfSpotEdit::ShowControlsOfMode()
{
    // Daily mode shares the time page but hides the weekday list; any mode other than the three
    // named ones hides the whole stack, leaving only the name.
    switch (m_mode) {
    case cmAutomatic:
        pcOptions->setCurrentWidget(tbAuto);
        break;
    case cmDaily:
        pcOptions->setCurrentWidget(tbDates);
        cbDays->hide();
        break;
    case cmWeekly:
        pcOptions->setCurrentWidget(tbDates);
        break;
    default:
        pcOptions->hide();
        break;
    }
}

void TfSpotEdit::LoadFromSpot()
{
    // Without a document or spot the fields keep their defaults: empty name, repeats 1, time
    // 00:00.
    const TSpot *spot = m_document ? m_document->Spot(m_spot) : nullptr;
    if (!spot)
        return;
    edSpotName->setText(spot->Name);
    edRepeats->setText(QString::number(spot->Repeats));
    // A stored weekday beyond the seven items selects nothing (-1) instead of a wrong day.
    cbDays->setCurrentIndex(spot->Weekday < cbDays->count() ? spot->Weekday : -1);
    // The modulo keeps an out-of-range stored hour or minute a valid QTime: hour 25 shows as 01.
    edTime->setTime(QTime(spot->Hour % 24, spot->Minute % 60));
}

void TfSpotEdit::acOkExecute()
{
    TSpotFields fields;
    // The repeats are checked even when their page is hidden, because the loaded value is written
    // back as well.
    if (CheckRepeats(edRepeats->text(), &fields.repeats) != 0) {
        MsgError(Msg(191), this);
        // Focus is set only when the field is shown, since in other modes it cannot take it.
        if (edRepeats->isVisible())
            edRepeats->setFocus();
        return;
    }
    fields.name = edSpotName->text();
    fields.hour = static_cast<uint8_t>(edTime->time().hour());
    fields.minute = static_cast<uint8_t>(edTime->time().minute());
    // With no day selected (-1), 0 is written.
    fields.weekday = static_cast<uint8_t>(qMax(0, cbDays->currentIndex()));
    // Without a spot there is nothing to write, and OK only closes with 1.
    if (m_document && m_document->Spot(m_spot)) {
        // The document performs the write; any code other than ecOK shows its message and keeps
        // the dialog open.
        const eErrorCode result = m_document->SetSpotFields(m_spot, fields);
        if (result != ecOK) {
            ShowError(result, this);
            return;
        }
    }
    done(1);
}

void TfSpotEdit::showEvent(QShowEvent *event)
{
    // The labels of the name and of the page shown line up (their texts came meanwhile).
    int width = 0;
    // The language texts arrive after construction, so the widths are measured at show time; the
    // widest of the three labels becomes the minimum of all three, which lines up the name row
    // with the row of the page below.
    for (QLabel *label : {Label1, Label2, Label3})
        width = std::max(width, label->sizeHint().width());
    for (QLabel *label : {Label1, Label2, Label3})
        label->setMinimumWidth(width);
    QDialog::showEvent(event);
}

void TfSpotEdit::reject()
{
    acCancel->trigger();
}
