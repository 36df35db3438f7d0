/*
 * Builds the spot list panel: a tool bar of seven actions, a list whose rows a TSpotRowDelegate
 * paints from item roles, and a totals strip under it. The panel keeps a QStandardItemModel whose
 * row i mirrors spot i. RefreshSpotList resizes and refills it on the document's spot, composition
 * and settings signals, and RefreshSpotRow rewrites a single row when frames change. TSpotRowsView
 * turns a left press followed by a move past the drag distance into the program's own drag, and
 * reports drops and double clicks through two callbacks that the panel routes to DropSpot and the
 * spot editor. While a refresh runs, m_refreshing stops currentRowChanged from emitting
 * SpotSelected; the refresh emits it once at its end.
 */
#include "mainwin/strip/Fr_spotspanel.h"

#include "app/Ucompositiondocument.h"
#include "app/Udialogs.h"
#include "app/Udm.h"
#include "app/Uimagelists.h"
#include "app/Umsgroutines.h"
#include "mainwin/strip/Uspotactions.h"
#include "mainwin/strip/Uframestrip.h"
#include "model/Ulngstrings.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Creates an action owned by owner and named by name. The icon comes from the 32x32 standard list
// only when DM exists, so without it the action has text only.
QAction *MakeAction(QObject *owner, const char *name, const QString &text, int image)
{
    auto *action = new QAction(text, owner);
    action->setObjectName(QString::fromLatin1(name));
    if (DM)
        action->setIcon(DM->Images.il32x32Std.Icon(image));
    return action;
}

// A Verdana font of the given point size, bold on request. The list and each text line of a row
// use it.
QFont RowFont(int points, bool bold = false)
{
    QFont font(QStringLiteral("Verdana"));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

} // namespace

// ---- the rows ----

TSpotRowDelegate::TSpotRowDelegate(QAbstractItemView &view, const TCompositionDocument &document, TSpotRowRoles roles)
    : QStyledItemDelegate(&view), m_view(view), m_document(document), m_roles(roles)
{
}

// The hint ignores option and index, which matches setUniformItemSizes(true) on TSpotRowsView:
// every row is 48 pixels high.
QSize TSpotRowDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(0, 48); // as wide as the list: the rows never scroll sideways
}

// Paints one row. It fills the row rect with a cream background, then draws a framed box inset 5
// pixels on the left, 2 at the top and 3 at the bottom, blue when selected and grey otherwise, and
// then the texts. The box's right edge and the text areas use the viewport width rather than
// option.rect, so rows span the visible width.
void TSpotRowDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect r = option.rect;
    const int clientWidth = m_view.viewport()->width();
    const bool selected = option.state & QStyle::State_Selected;
    p->save();
    p->fillRect(r, QColor(255, 251, 240));
    // boxBottom is the row's exclusive bottom minus 3. For a row at top 0 and height 48,
    // r.bottom() is 47, so boxBottom is 45 and the box spans y 2 to 44.
    const int boxBottom = r.bottom() + 1 - 3;
    const QRect box(QPoint(r.left() + 5, r.top() + 2), QPoint(clientWidth - 5 - 1, boxBottom - 1));
    p->setPen(selected ? QColor(0, 0, 128) : QColor(128, 128, 128));
    p->setBrush(selected ? QColor(204, 204, 255) : QColor(224, 224, 224));
    p->drawRect(box);
    p->setPen(Qt::black);

    const QFont number = RowFont(22);
    // The number column is sized for the widest possible caption: one width of '9' per decimal
    // digit of the spot count. With 120 spots and a '9' 16 pixels wide, the column ends at 10 + 3
    // * 16 = 58, and every row's number is right-aligned at that edge.
    const int digits = DecimalDigits(static_cast<unsigned>(m_document.SpotCount()));
    const int numberRight = 10 + QFontMetrics(number).horizontalAdvance(QLatin1Char('9')) * digits;
    p->setFont(number);
    p->drawText(QRect(QPoint(10, box.top()), QPoint(numberRight, box.bottom())),
                Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, index.data(m_roles.caption).toString());

    const int upperTop = r.top() + 10;
    const int middle = upperTop + (boxBottom - upperTop) / 2;
    const QRect upper(QPoint(numberRight + 5, upperTop), QPoint(clientWidth - 10, middle));
    const QRect lower(QPoint(numberRight + 5, middle), QPoint(clientWidth - 10, boxBottom));
    p->setFont(RowFont(12, true));
    // The name is drawn unclipped, so a long name can run under the frame count, which is drawn
    // right-aligned in the same rect.
    p->drawText(upper, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                index.data(m_roles.name).toString());
    p->setFont(RowFont(10));
    p->drawText(upper, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                Msg(226) + index.data(m_roles.frameCount).toString());
    // The lower line shows the schedule for the composition's mode: the daily time for cmDaily,
    // the weekly time for cmWeekly, and the duration for any other mode. The repeats appear on the
    // right only in cmAutomatic.
    const uint8_t mode = m_document.Composition().Mode;
    const int role = mode == cmDaily ? m_roles.dailyTime : mode == cmWeekly ? m_roles.weeklyTime : m_roles.duration;
    p->drawText(lower, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, index.data(role).toString());
    if (mode == cmAutomatic)
        p->drawText(lower, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                    FormatText(QStringLiteral("%s: %s"), Msg(211), index.data(m_roles.repeats).toString()));
    p->restore();
}

// ---- the list ----

TSpotRowsView::TSpotRowsView(QWidget *parent) : QListView(parent)
{
    // Single selection without editing: the current row is both the one a drag carries and the one
    // the panel treats as selected. The horizontal scroll bar is off because rows are painted at
    // the viewport width.
    setObjectName(QStringLiteral("lvSpots"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setDragEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFont(RowFont(10));
    QPalette pal = palette();
    // The base colour matches the row background, so the space below the last row looks like the
    // rows.
    pal.setColor(QPalette::Base, QColor(255, 251, 240));
    setPalette(pal);
}

bool TSpotRowsView::DragOver(TTDragObject &drag, const QPoint &)
{
    // Accepts only drags this view started itself.
    return drag.Control() == this;
}

void TSpotRowsView::DragDrop(TTDragObject &drag, const QPoint &local)
{
    if (drag.Control() != this)
        return;
    // local is in the view's coordinates, but indexAt expects viewport coordinates, hence mapFrom.
    const QModelIndex index = indexAt(viewport()->mapFrom(this, local));
    const int from = currentIndex().row();
    // Nothing is reported for a drop outside any row, a drop onto the dragged row itself, a drop
    // with no current row, or when no callback is set.
    if (index.isValid() && from >= 0 && index.row() != from && OnRowDropped)
        OnRowDropped(from, index.row());
}

void TSpotRowsView::mousePressEvent(QMouseEvent *event)
{
    QListView::mousePressEvent(event);
    // Arms a drag only for a left press on a row. The base handler runs first, so the pressed row
    // is already current when a drag starts.
    m_leftDown = event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid();
    m_pressed = event->position().toPoint();
}

void TSpotRowsView::mouseMoveEvent(QMouseEvent *event)
{
    // Starts the drag once the cursor has moved at least the platform's drag distance (Manhattan
    // length) from the press. Clearing m_leftDown first keeps one press from starting a second
    // drag, and the base class never sees this move.
    if (m_leftDown && (event->position().toPoint() - m_pressed).manhattanLength() >= QApplication::startDragDistance()) {
        m_leftDown = false;
        StartDrag(viewport()->mapToGlobal(event->position().toPoint()));
        return;
    }
    QListView::mouseMoveEvent(event);
}

void TSpotRowsView::mouseReleaseEvent(QMouseEvent *event)
{
    // Any release disarms the drag, whatever the button.
    m_leftDown = false;
    QListView::mouseReleaseEvent(event);
}

void TSpotRowsView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QListView::mouseDoubleClickEvent(event);
    // The callback gets the row under the cursor, which is not necessarily the current row. A
    // double click on empty space or with another button reports nothing.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid() && OnRowDoubleClicked)
        OnRowDoubleClicked(index.row());
}

void TSpotRowsView::StartDrag(const QPoint &global)
{
    // No drag starts without a current row, since DragDrop moves the current row.
    if (currentIndex().row() < 0)
        return;
    // The drag picture is a 30 x 50 blue field with a light grey 1-pixel outline. The painter is
    // scoped so that it ends before the image is handed on.
    QImage picture(30, 50, QImage::Format_RGB32);
    picture.fill(QColor(0, 128, 255));
    {
        QPainter p(&picture);
        p.setPen(QColor(192, 192, 192));
        p.drawRect(0, 0, 29, 49);
    }
    // Assigning here destroys any previous drag object still held in m_drag.
    m_drag = std::make_unique<TTDragObject>(this, &picture);
    // When the drag finishes, ownership goes to deleteLater, so the object is not destroyed inside
    // its own Finished signal.
    QObject::connect(m_drag.get(), &TTDragObject::Finished, this, [this] {
        if (m_drag)
            m_drag.release()->deleteLater();
    });
    m_drag->Begin(global);
}

// ---- the panel -----------------------------------------------------------------------------

TfSpotsPanel::TfSpotsPanel(QWidget *parent, TCompositionDocument &document) : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("fSpotsPanel"));
    // The actions are children of the panel, and their triggered signals go to the Execute
    // handlers below.
    acAddSpot = MakeAction(this, "acAddSpot", QStringLiteral("Add spot"), Img32::Add);
    acDeleteSpot = MakeAction(this, "acDeleteSpot", QStringLiteral("Delete spot"), Img32::Remove);
    acSpotUp = MakeAction(this, "acSpotUp", QStringLiteral("Up"), Img32::Up);
    acSpotDown = MakeAction(this, "acSpotDown", QStringLiteral("Down"), Img32::Down);
    acSortSpots = MakeAction(this, "acSortSpots", QStringLiteral("Sort"), Img32::Sort);
    acSpotMerge = MakeAction(this, "acSpotMerge", QStringLiteral("Merge"), Img32::Merge);
    acDuplicateSpot = MakeAction(this, "acDuplicateSpot", QStringLiteral("Duplicate"), Img32::Duplicate);
    connect(acAddSpot, &QAction::triggered, this, &TfSpotsPanel::acAddSpotExecute);
    connect(acDeleteSpot, &QAction::triggered, this, &TfSpotsPanel::acDeleteSpotExecute);
    connect(acSpotUp, &QAction::triggered, this, &TfSpotsPanel::acSpotUpExecute);
    connect(acSpotDown, &QAction::triggered, this, &TfSpotsPanel::acSpotDownExecute);
    connect(acSortSpots, &QAction::triggered, this, &TfSpotsPanel::acSortSpotsExecute);
    connect(acSpotMerge, &QAction::triggered, this, &TfSpotsPanel::acSpotMergeExecute);
    connect(acDuplicateSpot, &QAction::triggered, this, &TfSpotsPanel::acDuplicateSpotExecute);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    tbSpots = new QToolBar(this);
    tbSpots->setObjectName(QStringLiteral("tbSpots"));
    tbSpots->setIconSize(QSize(24, 24));
    tbSpots->addAction(acAddSpot);
    tbSpots->addAction(acDeleteSpot);
    tbSpots->addSeparator();
    tbSpots->addAction(acSpotUp);
    tbSpots->addAction(acSpotDown);
    tbSpots->addSeparator();
    tbSpots->addAction(acSortSpots);
    tbSpots->addAction(acSpotMerge);
    tbSpots->addAction(acDuplicateSpot);
    layout->addWidget(tbSpots);

    // m_rows starts empty; the RefreshSpotList call at the end of the constructor fills it.
    m_rows = new QStandardItemModel(this);
    lvSpots = new TSpotRowsView(this);
    lvSpots->setModel(m_rows);
    // The delegate uses the default roles, which are the same srName..srFrameCount values that
    // FillRow writes.
    lvSpots->setItemDelegate(new TSpotRowDelegate(*lvSpots, m_document));
    lvSpots->setToolTip(QStringLiteral("Double click spot to edit"));
    // Row indices pass straight to DropSpot as spot indices, since row i stands for spot i.
    lvSpots->OnRowDropped = [this](int from, int to) { DropSpot(m_document, from, to); };
    lvSpots->OnRowDoubleClicked = [this](int) { lvSpotsDblClick(); };
    layout->addWidget(lvSpots, 1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *totals = new QHBoxLayout(Panel1);
    totals->setContentsMargins(6, 2, 6, 2);
    lbSumOfDuration = new QLabel(Panel1);
    lbSumOfDuration->setObjectName(QStringLiteral("lbSumOfDuration"));
    lbFrameCount = new QLabel(Panel1);
    lbFrameCount->setObjectName(QStringLiteral("lbFrameCount"));
    lbFrameCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    totals->addWidget(lbSumOfDuration);
    totals->addWidget(lbFrameCount);
    layout->addWidget(Panel1);

    connect(lvSpots->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // Selection changes made during RefreshSpotList are muted; the refresh emits
                // SpotSelected itself once the rows are settled.
                if (!m_refreshing)
                    emit SpotSelected(current.row());
            });
    connect(&m_document, &TCompositionDocument::SpotsChanged, this, &TfSpotsPanel::RefreshSpotList);
    connect(&m_document, &TCompositionDocument::CompositionReplaced, this, &TfSpotsPanel::RefreshSpotList);
    connect(&m_document, &TCompositionDocument::SettingsChanged, this, &TfSpotsPanel::RefreshSpotList);
    // A frame change rewrites only that spot's row and the totals, without rebuilding the list.
    connect(&m_document, &TCompositionDocument::FramesChanged, this, &TfSpotsPanel::RefreshSpotRow);
    RefreshSpotList();
}

TfSpotsPanel::~TfSpotsPanel() = default;

void TfSpotsPanel::ApplyLanguage()
{
    if (DM)
        DM->LanguageChanger.Apply(this, QStringLiteral("fSpotsPanel"));
}

int TfSpotsPanel::SelectedSpot() const
{
    const int row = lvSpots->currentIndex().row();
    // Returns the current row only when the document's Spot gives a spot for it, otherwise -1.
    return m_document.Spot(row) ? row : -1;
}

void TfSpotsPanel::SelectSpot(int spot)
{
    // An out-of-range spot such as -1 gives an invalid index, which clears the current row.
    lvSpots->setCurrentIndex(m_rows->index(spot, 0));
}

int TfSpotsPanel::SpotNumberDigits() const
{
    // The same digit count the delegate uses to size its number column.
    return DecimalDigits(static_cast<unsigned>(m_document.SpotCount()));
}

void TfSpotsPanel::FillRow(QStandardItem &item, int spot) const
{
    // The spot is dereferenced without a check, so callers must pass an index the document holds.
    const TSpot &s = *m_document.Spot(spot);
    QString duration;
    s.GetDurationText(duration);
    // The caption is the 1-based position, so spot 0 shows as 1. Every value is stored as a string
    // because the delegate reads each role with toString.
    item.setData(QString::number(spot + 1), Qt::DisplayRole);
    item.setData(s.Name, srName);
    item.setData(duration, srDuration);
    item.setData(QString::number(s.Repeats), srRepeats);
    item.setData(s.DailyTimeText(), srDailyTime);
    item.setData(s.WeeklyTimeText(), srWeeklyTime);
    item.setData(QString::number(s.FrameCount()), srFrameCount);
}

void TfSpotsPanel::RefreshTotals()
{
    const TComposition &c = m_document.Composition();
    lbSumOfDuration->setText(FormatDuration(c.TotalTime()));
    lbFrameCount->setText(QString::number(c.TotalFrames()));
}

void TfSpotsPanel::RefreshSpotList()
{
    // The row is read before the rebuild so the selection can be restored at the same index.
    const int row = lvSpots->currentIndex().row();
    const int count = m_document.SpotCount();
    m_refreshing = true;
    // Rows are trimmed or appended to match the count and then all refilled, so existing items are
    // reused rather than recreated.
    if (m_rows->rowCount() > count)
        m_rows->removeRows(count, m_rows->rowCount() - count);
    while (m_rows->rowCount() < count) {
        auto *item = new QStandardItem;
        item->setEditable(false);
        m_rows->appendRow(item);
    }
    for (int i = 0; i < count; ++i)
        FillRow(*m_rows->item(i), i);
    // Keeps the same row index, clamped to the last row. With row 5 and 3 spots the selection goes
    // to row 2. With no prior selection it goes to row 0, and with no spots to -1, which clears
    // it.
    const int keep = row < 0 ? (count > 0 ? 0 : -1) : std::min(row, count - 1);
    SelectSpot(keep);
    m_refreshing = false;
    // The viewport is repainted explicitly because the number column's width depends on the spot
    // count, which can change every row's layout without changing any row's data.
    lvSpots->viewport()->update();
    RefreshTotals();
    UpdateSpotActions();
    // Emitted unconditionally, after m_refreshing is cleared, so listeners always hear of it.
    emit SpotSelected(SelectedSpot());
}

void TfSpotsPanel::RefreshSpotRow(int spot)
{
    // Ignores a spot index with no row or no spot, such as -1 from RefreshSelectedSpotRow when
    // nothing is selected. The totals are refreshed in any case.
    if (QStandardItem *item = m_rows->item(spot); item && m_document.Spot(spot))
        FillRow(*item, spot);
    RefreshTotals();
}

void TfSpotsPanel::RefreshSelectedSpotRow()
{
    RefreshSpotRow(SelectedSpot());
}

void TfSpotsPanel::UpdateSpotActions()
{
    // Deleting, moving, sorting and merging need at least two spots, and merging is also off while
    // the first spot is selected. Adding and duplicating stay enabled.
    const bool several = m_document.SpotCount() > 1;
    acDeleteSpot->setEnabled(several);
    acSpotUp->setEnabled(several);
    acSpotDown->setEnabled(several);
    acSortSpots->setEnabled(several);
    acSpotMerge->setEnabled(several && SelectedSpot() != 0);
    acAddSpot->setEnabled(true);
    acDuplicateSpot->setEnabled(true);
}

// ---- actions -------------------------------------------------------------------------------

void TfSpotsPanel::acAddSpotExecute()
{
    // When AddSpot returns ecTooManySpots, message 179 is shown and the selection stays where it
    // was; otherwise the last row is selected.
    if (m_document.AddSpot() == ecTooManySpots) {
        MsgInformation(Msg(179), this);
        return;
    }
    SelectSpot(m_document.SpotCount() - 1);
}

void TfSpotsPanel::acDeleteSpotExecute()
{
    const int spot = SelectedSpot();
    // Follows the same rule as UpdateSpotActions: the last remaining spot is never deleted, and
    // nothing happens without a selection.
    if (spot < 0 || m_document.SpotCount() < 2)
        return;
    TMessageBoxRequest box;
    box.caption = ProgramTitle();
    box.text = Msg(168);
    box.icon = TDialogIcon::Question;
    box.buttons = dbYes | dbNo;
    // The spot is deleted only when the answer is Yes.
    if (Dialogs().MessageBox(this, box) == dbYes)
        m_document.DeleteSpot(spot);
}

void TfSpotsPanel::acSpotUpExecute()
{
    const int spot = SelectedSpot();
    if (spot > 0)
        SelectSpot(spot - 1); // the rows rebuild with the moved spot selected
    SpotUp(m_document, spot);
}

void TfSpotsPanel::acSpotDownExecute()
{
    const int spot = SelectedSpot();
    // Moves the selection down only when a row below exists, mirroring acSpotUpExecute.
    if (spot >= 0 && spot + 1 < m_document.SpotCount())
        SelectSpot(spot + 1);
    SpotDown(m_document, spot);
}

void TfSpotsPanel::acSortSpotsExecute()
{
    SortSpots(m_document);
}

void TfSpotsPanel::acSpotMergeExecute()
{
    // MergeSpot and DuplicateSpot receive the selected index, which is -1 when nothing is
    // selected.
    MergeSpot(this, m_document, SelectedSpot());
}

void TfSpotsPanel::acDuplicateSpotExecute()
{
    DuplicateSpot(this, m_document, SelectedSpot());
}

void TfSpotsPanel::lvSpotsDblClick()
{
    // The list is rebuilt only when EditSpot returns true. The editor is parented to the top-level
    // window rather than to the panel.
    if (EditSpot(window(), m_document, SelectedSpot()))
        RefreshSpotList();
}

