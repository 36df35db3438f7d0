/*
 * Builds one stacked page area, a separator line and a right-aligned button row, and binds each of
 * the four actions to its handler. Next and Previous first ask ValidatePage for the current page
 * and then call MoveTo, which switches the stack and calls UpdateButtons. Confirm and Cancel end
 * the window through done with 1 or 2. The button visibility is always recomputed from the current
 * index and the page count.
 */
#include "devices/windows/Fr_basecreator.h"

#include "app/Udm.h"
#include "devices/windows/Uformactions.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

TfBaseCreator::TfBaseCreator(QWidget *owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("fBaseCreator"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    pcMain = new QStackedWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));

    acPrev = FormAction(this, QStringLiteral("acPrev"));
    acNext = FormAction(this, QStringLiteral("acNext"));
    acFinnish = FormAction(this, QStringLiteral("acFinnish"));
    acCancel = FormAction(this, QStringLiteral("acCancel"));
    // Without a data module the actions get no icons and the texts are not applied.
    if (DM) {
        acFinnish->setIcon(DM->Images.il16x16Std.Icon(Img16::Ok));
        acCancel->setIcon(DM->Images.il16x16Std.Icon(Img16::Cancel));
    }
    connect(acPrev, &QAction::triggered, this, &TfBaseCreator::acPrevExecute);
    connect(acNext, &QAction::triggered, this, &TfBaseCreator::acNextExecute);
    connect(acFinnish, &QAction::triggered, this, &TfBaseCreator::acFinnishExecute);
    connect(acCancel, &QAction::triggered, this, &TfBaseCreator::acCancelExecute);

    btnPrev = ActionButton(acPrev, this, QStringLiteral("btnPrev"));
    btnNext = ActionButton(acNext, this, QStringLiteral("btnNext"));
    btnFinnish = ActionButton(acFinnish, this, QStringLiteral("btnFinnish"));
    btnCancel = ActionButton(acCancel, this, QStringLiteral("btnCancel"));
    for (QPushButton *b : {btnPrev, btnNext, btnFinnish, btnCancel})
        b->setMinimumWidth(100);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    // Next and Confirm share one place: only one of them is shown.
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnPrev);
    buttons->addWidget(btnNext);
    buttons->addWidget(btnFinnish);
    buttons->addSpacing(12);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pcMain, 1);
    layout->addWidget(line);
    layout->addLayout(buttons);

    if (DM)
        DM->LanguageChanger.Apply(this, QStringLiteral("fBaseCreator"));
    // At this point the stack is still empty, so the index is -1 and last is -1. Previous and Next
    // are both hidden and Confirm shows until PreparePagesAndStart runs.
    UpdateButtons();
}

QWidget *TfBaseCreator::AddPage(const QString &objectName)
{
    auto *page = new QWidget(pcMain);
    page->setObjectName(objectName);
    pcMain->addWidget(page);
    return page;
}

int TfBaseCreator::PageIndex() const
{
    return pcMain->currentIndex();
}

int TfBaseCreator::PageCount() const
{
    return pcMain->count();
}

void TfBaseCreator::UpdateButtons()
{
    const int index = PageIndex();
    const int last = PageCount() - 1;
    acPrev->setVisible(index > 0);
    acNext->setVisible(index < last);
    // This must follow the setVisible of acNext, because it reads that flag back.
    acFinnish->setVisible(!acNext->isVisible());
}

void TfBaseCreator::PreparePagesAndStart()
{
    PreparePages();
    // With no pages the index is left as it is and the buttons are only recomputed.
    if (PageCount() > 0)
        pcMain->setCurrentIndex(0);
    UpdateButtons();
}

void TfBaseCreator::MoveTo(int index)
{
    pcMain->setCurrentIndex(index);
    UpdateButtons();
}

void TfBaseCreator::acNextExecute()
{
    // On the last page this returns before ValidatePage is asked.
    if (PageIndex() >= PageCount() - 1)
        return;
    if (ValidatePage(true))
        MoveTo(PageIndex() + 1);
}

void TfBaseCreator::acPrevExecute()
{
    if (PageIndex() <= 0)
        return;
    // Going back is validated too, with forward false, so a derived window may keep the user on
    // the page.
    if (ValidatePage(false))
        MoveTo(PageIndex() - 1);
}

void TfBaseCreator::acFinnishExecute()
{
    done(1);
}

void TfBaseCreator::acCancelExecute()
{
    // Calls done directly rather than reject, so MayDropInput is not consulted on this path.
    done(2);
}

void TfBaseCreator::reject()
{
    if (MayDropInput())
        acCancelExecute();
}
