/*
 * Wires the frame strip and the spot list into the main window. TFrameStripArea creates the strip
 * in pFrameControl and forwards the window's language, selection, size, clock and wheel events to
 * it. The strip's changes and special-frame edits come back as refreshes of the window's spot row.
 * TSpotListArea installs the custom row view and its delegate, sends row drops to DropSpot and
 * double clicks to the spot dialog, and adds five actions. Their handlers pass the window's
 * selected spot to the spot actions.
 */
#include "mainwin/strip/Ustripareas.h"

#include "app/Ucompositiondocument.h"
#include "app/Udm.h"
#include "app/Uimagelists.h"
#include "editors/specialframe/Uspecialframetiles.h"
#include "mainwin/shell/Fr_main.h"
#include "mainwin/shell/Uspotlistmodel.h"
#include "mainwin/strip/Fr_framestrip.h"
#include "mainwin/strip/Uframeexportwindow.h"
#include "mainwin/strip/Uspotactions.h"
#include "mainwin/strip/Uspotrows.h"
#include "model/Ulngstrings.h"

#include <QAction>
#include <QLayout>
#include <QListView>

// ---- the frame strip -----------------------------------------------------------------------

TFrameStripArea::TFrameStripArea(TfMain &main) : m_main(main)
{
    // The strip is created on the document before the language is applied, so its texts come from
    // the current language.
    m_strip = new TfFrameStrip(main.pFrameControl, DM->Document);
    main.pFrameControl->layout()->addWidget(m_strip);
    m_strip->ApplyLanguage();
    QObject::connect(m_strip, &TfFrameStrip::SpotRowChanged, &main, [&main](int spot) { main.RefreshSpotRow(spot); });
    // A double click on a special frame, or the menu's "Special frame modification": the
    // editor replaces the frame through the document only after OK.
    m_strip->OnEditSpecialFrame = [&main](int spot, int frame) {
        // The row is refreshed only when the editor reports a change.
        if (EditSpecialFrame(&main, DM->Document, spot, frame))
            main.RefreshSpotRow(spot);
    };
    // Both export actions share one handler; a nonzero int in the action's data exports by spot.
    for (QAction *action : {main.acExport, main.acExportBySpot}) {
        action->setVisible(true);
        QObject::connect(action, &QAction::triggered, &main, [&main, action] {
            ExportFrames(&main, DM->Composition, action->data().toInt() != 0);
        });
    }
}

void TFrameStripArea::ApplyLanguage()
{
    m_strip->ApplyLanguage();
    m_strip->pbFrames->update();
}

void TFrameStripArea::SpotSelected(int spot)
{
    m_strip->SetSpot(spot);
}

void TFrameStripArea::SizeChanged()
{
    // The strip is given its current spot again and then resized to its size hint.
    m_strip->SetSpot(m_strip->Spot());
    m_strip->adjustSize();
}

void TFrameStripArea::PauseClock(bool paused)
{
    m_strip->PauseClock(paused);
}

bool TFrameStripArea::WheelOverWindow(int delta, QWidget *under)
{
    // The strip pages on every wheel turn over the window, wherever the pointer is; only the
    // return value depends on where the pointer is.
    m_strip->PageByWheel(delta);
    // Over the strip (its cells, its scroll bar) the page is all the turn does.
    return under && (under == m_strip || m_strip->isAncestorOf(under));
}

// ---- the spot list -------------------------------------------------------------------------

TSpotListArea::TSpotListArea(TfMain &main) : m_main(main)
{
    TSpotRowRoles roles;
    roles.caption = TSpotListModel::CaptionRole;
    // The model's sub-items follow SubItemRole in this order: name, duration, repeats, daily time,
    // weekly time and frame count.
    roles.name = TSpotListModel::SubItemRole + 0;
    roles.duration = TSpotListModel::SubItemRole + 1;
    roles.repeats = TSpotListModel::SubItemRole + 2;
    roles.dailyTime = TSpotListModel::SubItemRole + 3;
    roles.weeklyTime = TSpotListModel::SubItemRole + 4;
    roles.frameCount = TSpotListModel::SubItemRole + 5;
    auto *view = new TSpotRowsView;
    // The delegate's parent is the view, so it lives as long as the list.
    view->setItemDelegate(new TSpotRowDelegate(*view, DM->Document, roles));
    // The drop's result is ignored; a refused drop changes nothing.
    view->OnRowDropped = [](int from, int to) { DropSpot(DM->Document, from, to); };
    main.SetSpotListView(view);
    view->OnRowDoubleClicked = [this](int) { lvSpotsDblClick(); };

    main.InsertSpotAction(NewAction("acSpotUp", Img32::Up, &TSpotListArea::acSpotUpExecute));
    main.InsertSpotAction(NewAction("acSpotDown", Img32::Down, &TSpotListArea::acSpotDownExecute));
    main.InsertSpotAction(NewAction("acSortSpots", Img32::Sort, &TSpotListArea::acSortSpotsExecute));
    main.InsertSpotAction(NewAction("acSpotMerge", Img32::Merge, &TSpotListArea::acSpotMergeExecute));
    main.InsertSpotAction(NewAction("acDuplicateSpot", Img32::Duplicate, &TSpotListArea::acDuplicateSpotExecute));
}

QAction *TSpotListArea::NewAction(const char *name, int image, void (TSpotListArea::*handler)())
{
    // The action's parent is the window. The lambda calls the member handler on this area, so the
    // area must outlive the window's actions.
    auto *action = new QAction(&m_main);
    action->setObjectName(QString::fromLatin1(name));
    action->setIcon(DM->Images.il32x32Std.Icon(image));
    QObject::connect(action, &QAction::triggered, &m_main, [this, handler] { (this->*handler)(); });
    return action;
}

void TSpotListArea::lvSpotsDblClick()
{
    // The list is rebuilt only when the dialog was confirmed.
    if (EditSpot(&m_main, DM->Document, m_main.SelectedSpot()))
        m_main.RefreshSpotList();
}

void TSpotListArea::acSpotUpExecute()
{
    // After Up or Down the selection follows the spot to its new row; -1 leaves the selection
    // where it is.
    if (const int row = SpotUp(DM->Document, m_main.SelectedSpot()); row >= 0)
        m_main.SelectSpot(row);
}

void TSpotListArea::acSpotDownExecute()
{
    if (const int row = SpotDown(DM->Document, m_main.SelectedSpot()); row >= 0)
        m_main.SelectSpot(row);
}

void TSpotListArea::acSortSpotsExecute()
{
    SortSpots(DM->Document);
}

void TSpotListArea::acSpotMergeExecute()
{
    // MergeSpot shows its own messages, so its result is not needed here.
    MergeSpot(&m_main, DM->Document, m_main.SelectedSpot());
}

void TSpotListArea::acDuplicateSpotExecute()
{
    // Messages are shown inside DuplicateSpot.
    DuplicateSpot(&m_main, DM->Document, m_main.SelectedSpot());
}
