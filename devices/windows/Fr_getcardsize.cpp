/*
 * Builds a fixed-size dialog with a wrapped description over a combo box filled from
 * CardSizeChoices, where each entry carries its megabytes as item data. OK closes with 1; Cancel,
 * Esc and the close box close with 2. After that, SelectedMegabytes reads the data of the current
 * entry.
 */
#include "devices/windows/Fr_getcardsize.h"

#include "app/Udm.h"
#include "app/Uimagelists.h"
#include "devices/Udiscovery.h"
#include "devices/windows/Uformactions.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TfGetCardSize::TfGetCardSize(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("fGetCardSize"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 10);
    layout->setSpacing(10);
    lbDesc = new QLabel(this);
    lbDesc->setObjectName(QStringLiteral("lbDesc"));
    lbDesc->setAlignment(Qt::AlignCenter);
    lbDesc->setWordWrap(true);
    layout->addWidget(lbDesc, 1);

    cbSize = new QComboBox(this);
    cbSize->setObjectName(QStringLiteral("cbSize"));
    for (const TCardSizeChoice &choice : CardSizeChoices)
        cbSize->addItem(QString::fromLatin1(choice.text), choice.megabytes);
    cbSize->setCurrentIndex(0);
    layout->addWidget(cbSize);

    acOk = FormAction(this, QStringLiteral("acOk"));
    acCancel = FormAction(this, QStringLiteral("acCancel"));
    acCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    if (DM) {
        acOk->setIcon(DM->Images.il16x16.Icon(Img16::Ok, &DM->Images.il16x16Disabled));
        acCancel->setIcon(DM->Images.il16x16.Icon(Img16::Cancel, &DM->Images.il16x16Disabled));
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Button1 = ActionButton(acOk, this, QStringLiteral("Button1"));
    Button2 = ActionButton(acCancel, this, QStringLiteral("Button2"));
    // OK is the default button, so Enter accepts the current size.
    Button1->setDefault(true);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);

    connect(acOk, &QAction::triggered, this, [this] { done(1); });
    connect(acCancel, &QAction::triggered, this, [this] { done(2); });
    resize(238, 129);
}

uint32_t TfGetCardSize::SelectedMegabytes() const
{
    return cbSize->currentData().toUInt();
}

void TfGetCardSize::showEvent(QShowEvent *event)
{
    // The wrapped label's height is known only once its text is set, which the caller does after
    // construction, so the check waits until the dialog is shown. The dialog only grows here and
    // never shrinks.
    const int needed = heightForWidth(width());
    if (needed > height())
        resize(width(), needed);
    QDialog::showEvent(event);
}

void TfGetCardSize::reject()
{
    done(2);
}
