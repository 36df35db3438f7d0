/*
 * Shows a maximised dialog with the composition's schedule picture in a black scroll area and a
 * bold Ok button below it. The picture is made once in the constructor from SpotSchedulePicture,
 * and the window texts are applied after it. Ok closes with 1; Esc and the close button go through
 * acCancel and close with 2.
 */
#include "mainwin/composition/Fr_spotlist.h"

#include "app/Udm.h"
#include "mainwin/composition/Uspotschedule.h"
#include "widgets/Uactionbutton.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString Section = QStringLiteral("fSpotList");

} // namespace

TfSpotList::TfSpotList(QWidget *owner, const TComposition &composition) : QDialog(owner)
{
    setObjectName(Section);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    // Opens maximised, so a tall schedule picture shows as much as possible before any scrolling.
    setWindowState(Qt::WindowMaximized);

    acOk = new QAction(this);
    acOk->setObjectName(QStringLiteral("acOk"));
    acCancel = new QAction(this);
    acCancel->setObjectName(QStringLiteral("acCancel"));
    connect(acOk, &QAction::triggered, this, [this] { done(1); });
    connect(acCancel, &QAction::triggered, this, [this] { done(2); });

    SB = new QScrollArea(this);
    SB->setObjectName(QStringLiteral("SB"));
    SB->setFrameShape(QFrame::NoFrame);
    {
        QPalette p = SB->palette();
        p.setColor(QPalette::Window, Qt::black);
        SB->setPalette(p);
        SB->setBackgroundRole(QPalette::Window);
        SB->setAutoFillBackground(true);
    }
    imSpots = new QLabel;
    imSpots->setObjectName(QStringLiteral("imSpots"));
    imSpots->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SB->setWidget(imSpots);
    // Only the scroll area paints the black background; the picture label paints nothing of its
    // own.
    SB->widget()->setAutoFillBackground(false);

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    auto *btnOk = new TActionButton(acOk, pnlBottom);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    QFont bold = btnOk->font();
    bold.setBold(true);
    btnOk->setFont(bold);
    btnOk->setDefault(true);
    auto *buttons = new QHBoxLayout(pnlBottom);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    main->setSpacing(0);
    main->addWidget(SB, 1);
    main->addWidget(pnlBottom);

    DrawSchedule(composition);
    if (DM)
        DM->LanguageChanger.Apply(this, Section);
}

void TfSpotList::DrawSchedule(const TComposition &composition)
{
    const QImage picture = SpotSchedulePicture(composition);
    // A mode with no picture gives a null image; the label is then emptied and shrunk to nothing,
    // leaving only the black area.
    if (picture.isNull()) {
        imSpots->setPixmap(QPixmap());
        imSpots->resize(0, 0);
        return;
    }
    imSpots->setPixmap(QPixmap::fromImage(picture));
    // The label takes the picture's full size, so the scroll area scrolls over it instead of
    // squeezing it.
    imSpots->resize(picture.size());
}

// Routed through acCancel, so Esc gives 2.
void TfSpotList::reject()
{
    acCancel->trigger();
}
