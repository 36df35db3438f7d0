/*
 * Runs a checklist dialog over a vector of TVX5Display that the caller owns. FillList makes one
 * checkable, editable row per entry and stores the entry's index under Qt::UserRole and its
 * current name under NameRole. Renames go through lvDisplaysEdited, which keeps NameRole in step
 * with the cell text; m_filling mutes that handler while the code itself changes items. Checks
 * change through SetChecks, ToggleCheck and the viewport's event filter. acOkExecute rebuilds the
 * vector from the checked rows with DisplayOf, takes each name from NameRole and closes with 1,
 * while every cancel path closes with 2 and leaves the vector untouched.
 */
#include "devices/windows/Fr_expimpdisplays.h"

#include "app/Udm.h"
#include "app/Uimagelists.h"
#include "app/Ulistviewhelpers.h"
#include "devices/windows/Udisplayrows.h"
#include "devices/windows/Uformactions.h"
#include "model/Ulngstrings.h"
#include "model/Utvx5display.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString Section = QStringLiteral("fExpImpDisplays");
// The name a row stands for: the display's, or the last one the user gave it.
constexpr int NameRole = Qt::UserRole + 1;
constexpr int MsgImportTitle = 227;
constexpr int MsgExportTitle = 228;

} // namespace

// The order of steps matters here. The components must exist before the language section is
// applied to them. The list is filled before every row is checked. The window is widened to the
// filled, auto-sized columns before it is centred, so the centring uses the final width.
TfExpImpDisplays::TfExpImpDisplays(QWidget *owner, int mode, std::vector<TVX5Display> *workList)
    : QDialog(owner), m_mode(mode), m_work(workList)
{
    setObjectName(Section);
    BuildComponents();
    resize(638, 591);
    setWindowTitle(Msg(mode == ModeExport ? MsgExportTitle : MsgImportTitle));
    if (DM)
        DM->LanguageChanger.Apply(this, Section);
    FillList();
    acSelectAllExecute();
    // Without an owner the primary screen is used. A null screen means the widening has no screen
    // limit and the window is not centred.
    const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    WidenForColumns(screen);
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}

void TfExpImpDisplays::WidenForColumns(const QScreen *screen)
{
    // The columns, the list's frame and room for its vertical scroll bar.
    const int wanted = lvDisplays->header()->length() + 2 * lvDisplays->frameWidth()
                       + lvDisplays->verticalScrollBar()->sizeHint().width();
    const int widest = screen ? screen->availableGeometry().width() : wanted;
    // The window never narrows. Example: with the window 638 wide, the columns, frame and scroll
    // bar needing 900, and a screen 1280 wide, the width becomes max(638, min(900, 1280)) = 900.
    // On a screen 800 wide it would be 800.
    resize(std::max(width(), std::min(wanted, widest)), height());
}

void TfExpImpDisplays::BuildComponents()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    lvDisplays = new QTreeWidget(this);
    lvDisplays->setObjectName(QStringLiteral("lvDisplays"));
    SetUpDisplayListView(lvDisplays, DisplayColumnCount);
    lvDisplays->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter sits on the viewport, not on the tree, because the viewport is what receives the
    // mouse presses that eventFilter turns into Ctrl-click toggles.
    lvDisplays->viewport()->installEventFilter(this);
    layout->addWidget(lvDisplays, 1);

    acOk = FormAction(this, QStringLiteral("acOk"));
    acCancel = FormAction(this, QStringLiteral("acCancel"));
    acSelectAll = FormAction(this, QStringLiteral("acSelectAll"));
    acUnselectAll = FormAction(this, QStringLiteral("acUnselectAll"));
    acInvertSelection = FormAction(this, QStringLiteral("acInvertSelection"));
    acEditName = FormAction(this, QStringLiteral("acEditName"));
    // F2 triggers acEditName, which starts editing only under the focus and selection test in
    // acEditNameExecute.
    acEditName->setShortcut(QKeySequence(Qt::Key_F2));
    acCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    if (DM) {
        acOk->setIcon(DM->Images.il16x16.Icon(Img16::Ok, &DM->Images.il16x16Disabled));
        acCancel->setIcon(DM->Images.il16x16.Icon(Img16::Cancel, &DM->Images.il16x16Disabled));
    }

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    auto *bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(10, 8, 10, 8);
    bottom->addStretch(1);
    QPushButton *ok = ActionButton(acOk, pnlBottom, QStringLiteral("Button2"));
    QPushButton *cancel = ActionButton(acCancel, pnlBottom, QStringLiteral("Button1"));
    // OK is added before Cancel, after the stretch, so both sit at the right edge in that order
    // and are at least 110 by 30.
    for (QPushButton *b : {ok, cancel}) {
        b->setMinimumSize(110, 30);
        bottom->addWidget(b);
    }
    layout->addWidget(pnlBottom);
    Button2 = ok;
    Button1 = cancel;

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    PopupMenu->addActions({acSelectAll, acUnselectAll, acInvertSelection});

    connect(acOk, &QAction::triggered, this, &TfExpImpDisplays::acOkExecute);
    connect(acCancel, &QAction::triggered, this, &TfExpImpDisplays::acCancelExecute);
    connect(acSelectAll, &QAction::triggered, this, &TfExpImpDisplays::acSelectAllExecute);
    connect(acUnselectAll, &QAction::triggered, this, &TfExpImpDisplays::acUnselectAllExecute);
    connect(acInvertSelection, &QAction::triggered, this, &TfExpImpDisplays::acInvertSelectionExecute);
    connect(acEditName, &QAction::triggered, this, &TfExpImpDisplays::acEditNameExecute);
    connect(lvDisplays, &QTreeWidget::itemChanged, this, &TfExpImpDisplays::lvDisplaysEdited);
    // The lambda ignores the clicked column, so a double-click anywhere on a row opens the editor
    // on the name column.
    connect(lvDisplays, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { lvDisplays->editItem(item, dcName); });
    connect(lvDisplays, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &point) { PopupMenu->popup(lvDisplays->viewport()->mapToGlobal(point)); });
}

void TfExpImpDisplays::FillList()
{
    // m_filling stays true until FillList returns on either path. The itemChanged signals that
    // setCheckState, SetDisplayRow and setData raise while rows are built therefore do nothing in
    // lvDisplaysEdited.
    const QScopedValueRollback filling(m_filling, true);
    lvDisplays->clear();
    if (!m_work) {
        AutoSizeColumns(lvDisplays); // the headers alone
        return;
    }
    QList<QTreeWidgetItem *> items;
    for (size_t i = 0; i < m_work->size(); ++i) {
        const TVX5Display &display = (*m_work)[i];
        auto *item = new QTreeWidgetItem;
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
        item->setCheckState(dcName, Qt::Unchecked);
        SetDisplayRow(item, display);
        // A DisplayType of 255 or a board type of BoardTypeNone picks the incomplete icon; the row
        // is still listed and can be chosen.
        const bool incomplete = display.DisplayType == 255 || display.BoardType == BoardTypeNone;
        if (DM)
            item->setIcon(dcName, DM->Images.il16x16Std.Icon(incomplete ? Img16::DisplayIncomplete : Img16::Display));
        // The row stores the vector index, not a pointer. DisplayOf range-checks this index before
        // use.
        item->setData(dcName, Qt::UserRole, static_cast<int>(i));
        // NameRole starts as the display's own name, which is the value an emptied edit falls back
        // to.
        item->setData(dcName, NameRole, display.Name);
        items.append(item);
    }
    lvDisplays->addTopLevelItems(items);
    AutoSizeColumns(lvDisplays);
}

const TVX5Display *TfExpImpDisplays::DisplayOf(const QTreeWidgetItem *item) const
{
    if (!item || !m_work)
        return nullptr;
    const int index = item->data(dcName, Qt::UserRole).toInt();
    // A negative or past-the-end index gives null instead of reading outside the vector.
    return index >= 0 && index < static_cast<int>(m_work->size()) ? &(*m_work)[static_cast<size_t>(index)] : nullptr;
}

// ---- editing ----------------------------------------------------------------------------------

void TfExpImpDisplays::lvDisplaysEdited(QTreeWidgetItem *item, int column)
{
    // Check toggles also raise itemChanged on dcName. In that case the text is unchanged, so
    // NameRole is just written again with the same text.
    if (m_filling || !item || column != dcName)
        return;
    const QString text = item->text(dcName);
    // The guard is set before the item is touched, because setText and setData below raise
    // itemChanged again and the nested call must return at once.
    const QScopedValueRollback filling(m_filling, true);
    if (text.isEmpty()) {
        // Example: a row named Lobby whose text is cleared shows Lobby again, and NameRole stays
        // Lobby.
        item->setText(dcName, item->data(dcName, NameRole).toString()); // an empty name keeps the old one
        return;
    }
    item->setData(dcName, NameRole, text);
}

void TfExpImpDisplays::acEditNameExecute()
{
    QTreeWidgetItem *item = lvDisplays->currentItem();
    // Editing starts only when the list has focus and its current row is selected, so F2 pressed
    // on the buttons does nothing.
    if (lvDisplays->hasFocus() && item && item->isSelected())
        lvDisplays->editItem(item, dcName);
}

void TfExpImpDisplays::ToggleCheck(QTreeWidgetItem *item)
{
    if (item)
        item->setCheckState(dcName, item->checkState(dcName) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

bool TfExpImpDisplays::eventFilter(QObject *watched, QEvent *event)
{
    // Ctrl (either key) and a click on a row toggles the row's check and selects it.
    if (watched == lvDisplays->viewport() && event->type() == QEvent::MouseButtonPress) {
        // The type test above guarantees this cast matches the event's real class.
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::ControlModifier)) {
            if (QTreeWidgetItem *item = lvDisplays->itemAt(mouse->position().toPoint())) {
                ToggleCheck(item);
                lvDisplays->setCurrentItem(item);
                // Returning true consumes the press, so the view does not apply its own Ctrl-click
                // selection rule; setCurrentItem does the selecting instead.
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfExpImpDisplays::SetChecks(int mode)
{
    for (int r = 0; r < lvDisplays->topLevelItemCount(); ++r) {
        QTreeWidgetItem *item = lvDisplays->topLevelItem(r);
        // Mode 1 checks every row, 2 flips each row, and any other value unchecks. Example: under
        // mode 2, rows checked, unchecked, partially checked become unchecked, checked, checked.
        const bool checked = mode == 2 ? item->checkState(dcName) != Qt::Checked : mode == 1;
        item->setCheckState(dcName, checked ? Qt::Checked : Qt::Unchecked);
    }
}

void TfExpImpDisplays::acSelectAllExecute()
{
    SetChecks(1);
}

void TfExpImpDisplays::acUnselectAllExecute()
{
    SetChecks(0);
}

void TfExpImpDisplays::acInvertSelectionExecute()
{
    SetChecks(2);
}

// ---- closing ----------------------------------------------------------------------------------

void TfExpImpDisplays::acOkExecute()
{
    // With no work list the dialog still closes with 1 and changes nothing.
    if (m_work) {
        // chosen is built separately and moved in at the end, because DisplayOf reads m_work while
        // the rows are being scanned.
        std::vector<TVX5Display> chosen;
        for (int r = 0; r < lvDisplays->topLevelItemCount(); ++r) {
            const QTreeWidgetItem *item = lvDisplays->topLevelItem(r);
            const TVX5Display *display = DisplayOf(item);
            if (display && item->checkState(dcName) == Qt::Checked) {
                chosen.push_back(*display);
                // Each copy is the display as it stood in the vector, with only its name replaced
                // by the row's. Unchecked rows and rows that DisplayOf rejects are dropped, and
                // the kept ones stay in row order.
                chosen.back().Name = item->data(dcName, NameRole).toString();
            }
        }
        *m_work = std::move(chosen);
    }
    // Code 1 is the one the caller tests exec() against; Cancel uses 2.
    done(1);
}

void TfExpImpDisplays::acCancelExecute()
{
    done(2);
}

void TfExpImpDisplays::reject()
{
    // Going through done(2) gives Esc and the close box the same code as Cancel, not QDialog's 0.
    done(2);
}
