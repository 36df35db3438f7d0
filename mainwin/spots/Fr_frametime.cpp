/*
 * Builds the frame-time dialog in code: an edit for milliseconds, a label that mirrors it in
 * seconds, and OK and Cancel actions that drive the two buttons. Every text change updates the
 * seconds label through SecondsText. OK runs CheckFrameTime and either keeps the dialog open with
 * an error box or stores the value and closes with 1. Cancel, Esc and the close button all end in
 * done(2) through acCancel.
 */
#include "mainwin/spots/Fr_frametime.h"

#include "app/Umsgroutines.h"
#include "mainwin/spots/Uspotrules.h"
#include "model/Ulngstrings.h"
#include "widgets/Uactionbutton.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>

TfFrameTime::TfFrameTime(QWidget *owner, uint32_t initialMilliseconds, bool multipleOf500)
    : QDialog(owner), m_multipleOf500(multipleOf500)
{
    setObjectName(QStringLiteral("fFrameTime"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    acOk = new QAction(this);
    acOk->setObjectName(QStringLiteral("acOk"));
    acCancel = new QAction(this);
    acCancel->setObjectName(QStringLiteral("acCancel"));
    connect(acOk, &QAction::triggered, this, &TfFrameTime::acOkExecute);
    // Cancel ends with 2 instead of QDialog's Rejected (0).
    connect(acCancel, &QAction::triggered, this, [this] { done(2); });

    edValue = new QLineEdit(QStringLiteral("500"), this);
    edValue->setObjectName(QStringLiteral("edValue"));
    edValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The validator admits digits only, plus the empty text, so no sign or separator can be typed;
    // the range is left to OK.
    edValue->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edValue));
    // Wide enough to show ten digits.
    edValue->setMinimumWidth(edValue->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    lbSeconds = new QLabel(this);
    lbSeconds->setObjectName(QStringLiteral("lbSeconds"));
    lbSeconds->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));

    auto *fields = new QGridLayout;
    fields->addWidget(edValue, 0, 0);
    fields->addWidget(Label1, 0, 1);
    fields->addWidget(lbSeconds, 1, 0);
    fields->addWidget(Label3, 1, 1);
    fields->setColumnStretch(0, 1);

    auto *btnOk = new TActionButton(acOk, this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true); // Enter in the edit is OK
    auto *btnCancel = new TActionButton(acCancel, this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);

    auto *main = new QVBoxLayout(this);
    main->addLayout(fields);
    main->addLayout(buttons);

    // Connected before setText so that the seconds label follows the start value; the direct call
    // below covers a start value of 500, where setText changes nothing and emits no signal.
    connect(edValue, &QLineEdit::textChanged, this, &TfFrameTime::edValueChange);
    // A larger start time is shown capped, so a time of 70000 starts at the maximum.
    edValue->setText(QString::number(std::min(initialMilliseconds, MaxFrameTimeInput)));
    edValue->selectAll();
    edValueChange();
}

void TfFrameTime::edValueChange()
{
    lbSeconds->setText(SecondsText(edValue->text(), NumberLocale()));
}

void TfFrameTime::acOkExecute()
{
    // Stays 0 unless CheckFrameTime accepts the text.
    uint32_t value = 0;
    const int message = CheckFrameTime(edValue->text(), m_multipleOf500, &value);
    if (message != 0) {
        MsgError(Msg(message), this);
        // Focus returns to the edit so the text can be corrected at once.
        edValue->setFocus();
        return;
    }
    m_value = value;
    done(1);
}

void TfFrameTime::reject()
{
    // Esc and the close button go through acCancel too, so they give result 2 like Cancel.
    acCancel->trigger();
}
