/*
 * Edits the address grid of one display, with the logic held in the grid model m_grid and the
 * drawing done by the view SG, which reports keys, clicks, pointer moves and scrolling back to the
 * handlers here. A line editor, a child of the view's viewport, is laid over one cell at a time,
 * and its text reaches the model only through EndCellEdit. The port actions either set a port on
 * the selected cells or send the controller a single command that makes it present one port or all
 * ports. OK validates the addresses, ends any presentation and returns 1; Cancel returns 2.
 * Addressing files are imported into and exported from the grid.
 */
#include "devices/windows/Fr_displayadresses.h"

#include "app/Udialogs.h"
#include "app/Udm.h"
#include "app/Umsgroutines.h"
#include "devices/Uprotocol.h"
#include "devices/windows/Uformactions.h"
#include "devices/windows/Uaddressgridview.h"
#include "devices/windows/Usinglecommand.h"
#include "model/Ulngstrings.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Serves as the object name, the help topic on show and the topic of the Help window.
const QString FormSection = QStringLiteral("fDisplayAdresses");
// Default suffix of both the open and the save dialogs.
const QString AddressingSuffix = QStringLiteral("krvvx5a");
const QColor Cream(0xFF, 0xFB, 0xF0);

} // namespace

// Draws a one-pixel border in the icon border colour around the port's cell colour, which takes
// the rest of the square; at size 32 the inner square is 30 by 30. The port is zero-based.
QPixmap PortSquare(int port, int size)
{
    QPixmap square(size, size);
    square.fill(Qt::transparent);
    QPainter p(&square);
    p.fillRect(0, 0, size, size, QColor::fromRgb(PortIconBorderColor));
    p.fillRect(1, 1, size - 2, size - 2, QColor::fromRgb(PortCellColor(port, false)));
    return square;
}

TfDisplayAdresses::TfDisplayAdresses(QWidget *owner, bool dialogMode)
    : TDockableDialog(owner, dialogMode)
{
    setObjectName(FormSection);

    acImport = FormAction(this, QStringLiteral("acImport"));
    acExport = FormAction(this, QStringLiteral("acExport"));
    acShowAllPorts = FormAction(this, QStringLiteral("acShowAllPorts"));
    acHelp = FormAction(this, QStringLiteral("acHelp"));
    acSelectAll = FormAction(this, QStringLiteral("acSelectAll"));
    // Limited to this window and its children, so it does not fire while the focus is elsewhere.
    acSelectAll->setShortcut(QKeySequence(Qt::ControlModifier | Qt::Key_A));
    acSelectAll->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    acOk = FormAction(this, QStringLiteral("acOk"));
    acCancel = FormAction(this, QStringLiteral("acCancel"));
    if (DM) {
        acImport->setIcon(DM->Images.il32x32Std.Icon(Img32::ImportDocument));
        acExport->setIcon(DM->Images.il32x32Std.Icon(Img32::ExportDocument));
        acShowAllPorts->setIcon(DM->Images.il32x32Std.Icon(Img32::Grid));
        acHelp->setIcon(DM->Images.il32x32Std.Icon(Img32::Help));
        acOk->setIcon(DM->Images.il16x16Std.Icon(Img16::Ok));
        acCancel->setIcon(DM->Images.il16x16Std.Icon(Img16::Cancel));
    }
    connect(acImport, &QAction::triggered, this, &TfDisplayAdresses::acImportExecute);
    connect(acExport, &QAction::triggered, this, &TfDisplayAdresses::acExportExecute);
    connect(acShowAllPorts, &QAction::triggered, this, &TfDisplayAdresses::acShowAllPortsExecute);
    connect(acHelp, &QAction::triggered, this, [] {
        if (DM)
            DM->ShowHelpWindow(FormSection);
    });
    connect(acSelectAll, &QAction::triggered, this, [this] {
        m_grid.SelectAll();
        Repaint();
    });
    // The open edit is committed first so its text takes part in validation; a failed validation
    // leaves the window open with the offending cell selected.
    connect(acOk, &QAction::triggered, this, [this] {
        EndCellEdit(false);
        if (!ValidateAddresses())
            return;
        StopPortDisplay();
        done(1);
    });
    connect(acCancel, &QAction::triggered, this, &TfDisplayAdresses::acCancelExecute);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->setIconSize(QSize(32, 32));
    ToolBar1->addAction(acImport);
    ToolBar1->addAction(acExport);
    ToolBar1->addSeparator();
    ToolBar1->addAction(acShowAllPorts);
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    ToolButton4 = new QToolButton(ToolBar1);
    ToolButton4->setObjectName(QStringLiteral("ToolButton4"));
    ToolButton4->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolButton4->setPopupMode(QToolButton::InstantPopup);
    ToolButton4->setMenu(PopupMenu);
    ToolButton4->setIcon(PortSquare(0, 32));
    ToolBar1->addWidget(ToolButton4);
    // Expanding spacer that pushes Help to the right end of the toolbar.
    auto *spacer = new QWidget(ToolBar1);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ToolBar1->addWidget(spacer);
    ToolBar1->addAction(acHelp);

    tbPorts = new QToolBar(this);
    tbPorts->setObjectName(QStringLiteral("tbPorts"));
    tbPorts->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tbPorts->setIconSize(QSize(32, 32));
    lbDesc = new QLabel(this);
    lbDesc->setObjectName(QStringLiteral("lbDesc"));
    lbShowAddressesPort = new QLabel(this);
    lbShowAddressesPort->setObjectName(QStringLiteral("lbShowAddressesPort"));
    // Never shown; only its language text is used as the caption prefix of ToolButton4.
    lbShowAddressesPort->setVisible(false);

    SG = new TAddressGridView(m_grid, this);
    {
        QPalette p = SG->viewport()->palette();
        p.setColor(QPalette::Window, Cream);
        SG->viewport()->setPalette(p);
    }
    connect(SG, &TAddressGridView::KeyDown, this, &TfDisplayAdresses::SGKeyDown);
    connect(SG, &TAddressGridView::CellPressed, this, &TfDisplayAdresses::SGClick);
    connect(SG, &TAddressGridView::CellDoubleClicked, this, &TfDisplayAdresses::SGDblClick);
    connect(SG, &TAddressGridView::PointerMoved, this, &TfDisplayAdresses::SGMouseMove);
    connect(SG, &TAddressGridView::TopLeftChanged, this, &TfDisplayAdresses::SGTopLeftChanged);

    // The in-place editor: upper case, at most four characters, one cell plus the lines
    // around it.
    edCell = new QLineEdit(SG->viewport());
    edCell->setObjectName(QStringLiteral("edCell"));
    edCell->setMaxLength(4);
    edCell->setAlignment(Qt::AlignCenter);
    edCell->setFrame(false);
    // The editor is one line wider than the cell on every side; BeginCellEdit shifts it up and
    // left by one line so its edges cover the grid lines.
    edCell->resize(AddressCellWidth + 2 * TAddressGridView::LineWidth, AddressCellHeight + 2 * TAddressGridView::LineWidth);
    edCell->hide();
    // Routes the editor's keys through eventFilter and edCellKeyDown.
    edCell->installEventFilter(this);

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    lbStatus = new QLabel(pnlBottom);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    btnOk = ActionButton(acOk, pnlBottom, QStringLiteral("btnOk"));
    btnCancel = ActionButton(acCancel, pnlBottom, QStringLiteral("btnCancel"));
    auto *bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(0, 4, 0, 0);
    bottom->addWidget(lbStatus, 1);
    bottom->addWidget(btnOk);
    bottom->addWidget(btnCancel);
    // Docked, the window has no OK or Cancel.
    pnlBottom->setVisible(dialogMode);

    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->addWidget(ToolBar1);
    layout->addWidget(tbPorts);
    layout->addWidget(lbDesc);
    layout->addWidget(SG, 1);
    layout->addWidget(pnlBottom);
    if (!dialogMode)
        layout->setContentsMargins(6, 6, 6, 6);

    // Must come after tbPorts and PopupMenu exist, because it adds the port actions to both.
    CreatePortActions();
    resize(760, 520);
    TakeOwnerGeometry();
}

void TfDisplayAdresses::CreatePortActions()
{
    for (int p = 0; p < PortsPerController; ++p) {
        // p is zero-based and the caption is one-based, so port 0 reads as number 1.
        const QString caption = Msg(272) + QLatin1Char(' ') + QString::number(p + 1);
        QAction *set = FormAction(this, QStringLiteral("acP%1").arg(p + 1));
        set->setText(caption);
        set->setIcon(PortSquare(p, 32));
        // The set action stores the zero-based port, while the show action stores the one-based
        // tag that acSP1Execute expects.
        set->setData(p);
        connect(set, &QAction::triggered, this, [this, p] { SetPortOnSelection(p); });
        tbPorts->addAction(set);
        alSetPorts[size_t(p)] = set;

        QAction *show = FormAction(this, QStringLiteral("acSP%1").arg(p + 1));
        show->setText(caption);
        show->setIcon(PortSquare(p, 16));
        show->setData(p + 1);
        // Key_1 + p gives Shift+1 for p 0 up to Shift+8 for p 7.
        show->setShortcut(QKeySequence(Qt::ShiftModifier | (Qt::Key_1 + p)));
        show->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(show, &QAction::triggered, this, [this, p] { acSP1Execute(p + 1); });
        PopupMenu->addAction(show);
        alShowPorts[size_t(p)] = show;
    }
}

// ---- the display ----------------------------------------------------------------------------

void TfDisplayAdresses::SetDisplay(const TVX5Display &display)
{
    // An open edit is discarded, so its text is not written into the new display.
    EndCellEdit(true);
    m_grid.SetDisplay(display);
    tbPorts->setVisible(m_grid.ShowsPortButtons());
    lbDesc->setVisible(m_grid.ShowsPortButtons());
    // The view is told after every model change, so it can recompute its size and repaint.
    SG->GridChanged();
}

void TfDisplayAdresses::FillGrid()
{
    m_grid.FillGrid();
    SG->GridChanged();
}

void TfDisplayAdresses::StoreGrid()
{
    m_grid.StoreGrid();
}

TVX5Display &TfDisplayAdresses::GetDisplay()
{
    return m_grid.GetDisplay();
}

void TfDisplayAdresses::Repaint()
{
    SG->viewport()->update();
}

bool TfDisplayAdresses::ValidateAddresses()
{
    // The incomplete warning is shown even when the check passes; only ok decides whether the
    // window may close.
    const TAddressCheck check = m_grid.ValidateAddresses();
    if (!check.ok) {
        MsgWarning(check.OverPortText(), this);
        SG->SelectCell(check.overCell.column, check.overCell.row);
        SG->setFocus();
    }
    if (!check.incomplete.empty())
        MsgWarning(check.IncompleteText(), this);
    return check.ok;
}

void TfDisplayAdresses::StopPortDisplay()
{
    // The end command is sent only when the grid reports that a presentation was running.
    if (m_grid.EndPresentation())
        SendShowPorts(EndPortPresentation);
}

// ---- editing --------------------------------------------------------------------------------

void TfDisplayAdresses::SetPortOnSelection(int port)
{
    m_grid.SetPortOnSelection(port);
    Repaint();
}

void TfDisplayAdresses::CopySelection()
{
    QApplication::clipboard()->setText(m_grid.CopySelection());
}

void TfDisplayAdresses::PasteSelection()
{
    if (m_grid.PasteSelection(QApplication::clipboard()->text()))
        Repaint();
}

void TfDisplayAdresses::BeginCellEdit(int column, int row)
{
    // On a cell that is not editable this does nothing, and an edit already open stays open.
    if (!m_grid.IsEditable(column, row))
        return;
    EndCellEdit(false);
    // Scrolling comes before CellRect, so the rectangle is in the current viewport coordinates.
    SG->ScrollTo(column, row);
    const QRect cell = SG->CellRect(column, row);
    const int line = TAddressGridView::LineWidth;
    edCell->move(cell.topLeft() - QPoint(line, line));
    edCell->setText(m_grid.CellText(column, row));
    m_editing = TGridCell{column, row};
    edCell->show();
    edCell->setFocus();
    // Places the caret after the text without selecting it.
    edCell->end(false);
}

void TfDisplayAdresses::EndCellEdit(bool cancel)
{
    if (!m_editing)
        return;
    const TGridCell cell = *m_editing;
    // Cleared before the text is written and the editor hidden, so any call reached during that
    // teardown returns at once.
    m_editing.reset();
    if (!cancel)
        m_grid.EndCellEdit(cell.column, cell.row, edCell->text());
    edCell->hide();
    SG->setFocus();
    Repaint();
}

bool TfDisplayAdresses::edCellKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EndCellEdit(false);
        return true;
    case Qt::Key_Escape:
        EndCellEdit(true);
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // The edit is committed, then the selection moves one row. A target outside rows 1 to
        // Rows() leaves the selection where it was, for example Up from row 1.
        if (!m_editing)
            return true;
        const TGridCell cell = *m_editing;
        EndCellEdit(false);
        const int row = cell.row + (event->key() == Qt::Key_Up ? -1 : 1);
        if (row >= 1 && row <= m_grid.Rows())
            SG->SelectCell(cell.column, row);
        return true;
    }
    case Qt::Key_Backspace:
        // Returning false lets the editor itself delete the character.
        return false;
    default:
        break;
    }
    const QString text = event->text();
    // Keys without printable text, such as caret keys and Delete, reach the editor unchanged.
    if (text.isEmpty() || !text.at(0).isPrint())
        return false; // caret and other keys of the editor
    // Only a single allowed character is inserted, upper-cased; pasted or composed multi-character
    // text is swallowed.
    if (text.size() == 1 && IsAddressEditorChar(text.at(0)))
        edCell->insert(text.toUpper());
    return true; // every other character is dropped
}

bool TfDisplayAdresses::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edCell) {
        if (event->type() == QEvent::ShortcutOverride) {
            // The editor keeps Esc and Enter from the window's shortcuts.
            const auto *key = static_cast<QKeyEvent *>(event);
            // Accepting the override makes the key arrive as a KeyPress, which edCellKeyDown then
            // handles.
            if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                event->accept();
                return true;
            }
        } else if (event->type() == QEvent::KeyPress) {
            return edCellKeyDown(static_cast<QKeyEvent *>(event));
        }
    }
    return TDockableDialog::eventFilter(watched, event);
}

// ---- grid handlers ----------------------------------------------------------------------------

void TfDisplayAdresses::SGKeyDown(QKeyEvent *event)
{
    // A nonzero result is the one-based port tag, handled before the grid sees the key.
    if (const int port = ShowPortShortcut(event->key(), event->modifiers(), event->nativeScanCode())) {
        event->accept();
        acSP1Execute(port);
        return;
    }
    // Only gkPassOn leaves the event unaccepted for the view. gkBeginEdit starts the editor on the
    // current cell and returns without repainting. Every other case is accepted and repainted.
    switch (m_grid.KeyDown(event->key(), event->modifiers())) {
    case gkPassOn:
        return; // the view moves the selection
    case gkConsumed:
        break;
    case gkBeginEdit: {
        event->accept();
        const TGridCell cell = m_grid.CurrentCell();
        BeginCellEdit(cell.column, cell.row);
        return;
    }
    case gkCopy:
        CopySelection();
        break;
    case gkPaste:
        PasteSelection();
        break;
    }
    event->accept();
    Repaint();
}

void TfDisplayAdresses::SGClick(int column, int row)
{
    // Clicks outside the data cells keep the editor open.
    if (m_editing && m_grid.IsDataCell(column, row))
        EndCellEdit(false);
}

void TfDisplayAdresses::SGDblClick(int column, int row)
{
    if (m_grid.IsEditable(column, row))
        BeginCellEdit(column, row);
}

void TfDisplayAdresses::SGMouseMove(const QPoint &point)
{
    // Skips repeated reports of the same point, so the status label is not rewritten.
    if (point == m_lastPointer)
        return;
    m_lastPointer = point;
    const std::optional<TGridCell> cell = SG->CellAt(point);
    // The label is cleared when the pointer is over no cell, or over one without a status.
    const std::optional<TCellStatus> status = cell ? m_grid.StatusAt(cell->column, cell->row) : std::nullopt;
    lbStatus->setText(status ? status->Text() : QString());
}

void TfDisplayAdresses::SGTopLeftChanged()
{
    // The editor sits at fixed viewport coordinates and would not follow its cell, so scrolling
    // commits the edit.
    EndCellEdit(false);
}

// ---- commands on the LED surface --------------------------------------------------------------

void TfDisplayAdresses::SendShowPorts(uint8_t payload)
{
    const TVX5Display &d = m_grid.GetDisplay();
    // Sent to the display's address and command port with a one-byte payload.
    RunSingleCommand(this, d.IP, d.Port, cmdShowPorts, QByteArray(1, static_cast<char>(payload)));
}

void TfDisplayAdresses::acSP1Execute(int tag)
{
    // Tags outside 1 to PortsPerController are ignored.
    if (tag < 1 || tag > PortsPerController)
        return;
    // The grid records the presented port and returns the payload to send.
    const uint8_t payload = m_grid.ShowPort(tag - 1);
    // The language files cannot end a text with a blank: the caption gets its own.
    ToolButton4->setText(lbShowAddressesPort->text().trimmed() + QLatin1Char(' ') + QString::number(tag));
    ToolButton4->setIcon(PortSquare(tag - 1, 32));
    SendShowPorts(payload);
    Repaint();
}

void TfDisplayAdresses::acShowAllPortsExecute()
{
    // The caption and the icon of ToolButton4 stay unchanged here.
    SendShowPorts(m_grid.ShowAllPorts());
}

// ---- files ------------------------------------------------------------------------------------

void TfDisplayAdresses::acImportExecute()
{
    TFileDialogRequest request;
    request.filter = Msg(160);
    // Without a data module the dialog starts with no folder.
    request.folder = DM ? DM->DocumentsFolder : QString();
    request.defaultSuffix = AddressingSuffix;
    const QString path = Dialogs().OpenFile(this, request);
    if (path.isEmpty())
        return;
    // The open edit is discarded before the import replaces the cells.
    EndCellEdit(true);
    const TAddressFileRead read = ImportAddressingFile(m_grid, path);
    // Only afError stops here; every other outcome refreshes the view.
    if (read.outcome == TAddressFileRead::afError) {
        MsgError(WithSystemReason(read.Text(), read.why), this);
        return;
    }
    SG->GridChanged();
}

void TfDisplayAdresses::acExportExecute()
{
    TFileDialogRequest request;
    request.filter = Msg(160);
    request.folder = DM ? DM->DocumentsFolder : QString();
    request.defaultSuffix = AddressingSuffix;
    request.confirmOverwrite = true;
    const QString path = Dialogs().SaveFile(this, request);
    if (path.isEmpty())
        return;
    // Unlike import, export commits the open edit so the file includes it.
    EndCellEdit(false);
    TSystemError why;
    if (!m_grid.ExportFile(path, &why))
        MsgError(WithSystemReason(Msg(175) + QLatin1Char(' ') + path, why), this);
}

// ---- the window -------------------------------------------------------------------------------

void TfDisplayAdresses::acCancelExecute()
{
    EndCellEdit(true);
    StopPortDisplay();
    done(2);
}

void TfDisplayAdresses::reject()
{
    // The edit is discarded before the question, so uncommitted text does not count as a change.
    // The question is asked only in dialog mode with changed cells, and No keeps the window open.
    EndCellEdit(true);
    if (DialogMode() && m_grid.CellsChanged() && !MsgAskYesNo(Msg(MsgDropAddressChanges), this))
        return;
    acCancelExecute();
}

void TfDisplayAdresses::showEvent(QShowEvent *event)
{
    TDockableDialog::showEvent(event);
    // The help topic follows the window each time it is shown.
    if (DM)
        DM->ShowHelp(FormSection);
    if (SG->isVisible())
        SG->setFocus();
}

void TfDisplayAdresses::keyPressEvent(QKeyEvent *event)
{
    // Shift+1 .. Shift+8 whatever symbols the keyboard layout puts on those keys.
    if (const int port = ShowPortShortcut(event->key(), event->modifiers(), event->nativeScanCode())) {
        event->accept();
        acSP1Execute(port);
        return;
    }
    TDockableDialog::keyPressEvent(event);
}
