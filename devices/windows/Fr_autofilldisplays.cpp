/*
 * A dialog that finds display controllers on the network and lists them for the user to pick.
 * Start broadcasts one UDP query, and the answers are queued and handled strictly one at a time.
 * Each answer is probed, and a listed controller gets its configuration and then its status
 * downloaded through modal sending windows. Every handled controller becomes a checkable row whose
 * name can be edited. Those nested dialogs run their own event loops, so m_closing and a guarded
 * pointer stop the work once the dialog is closing or gone. CheckedDisplays returns the displays
 * of the checked rows.
 */
#include "devices/windows/Fr_autofilldisplays.h"

#include "app/Udm.h"
#include "app/Uimagelists.h"
#include "app/Umsgroutines.h"
#include "devices/Uhostaddress.h"
#include "devices/Uprotocol.h"
#include "devices/Usocketreason.h"
#include "devices/windows/Fr_sending.h"
#include "devices/windows/Udisplayrows.h"
#include "devices/windows/Uformactions.h"
#include "model/Uhelpers.h"
#include "model/Ulngstrings.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QNetworkDatagram>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScopedValueRollback>
#include <QTimer>
#include <QTreeWidget>
#include <QUdpSocket>
#include <QVBoxLayout>

namespace {

// This is used both as the object name and as the section the language texts are applied from.
const QString Section = QStringLiteral("fAutoFillDisplays");
constexpr int MsgDefaultName = 167;
// Datagrams longer than this are cut: no answer of a controller comes near it.
constexpr qint64 MaxAnswerSize = 1500;

// The sender of a datagram as a dotted IPv4 text (an IPv4-mapped address too).
QString PeerText(const QHostAddress &address)
{
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    return isIPv4 ? QHostAddress(ipv4).toString() : address.toString();
}

QColor StateColour(eDiscoveryState state)
{
    switch (state) {
    case dsNoComposition:
        return QColor(128, 0, 0);
    case dsNoConfiguration:
        return QColor(255, 0, 0);
    default:
        return QColor(0, 0, 0);
    }
}

} // namespace

TfAutoFillDisplays::TfAutoFillDisplays(QWidget *owner, bool search)
    : QDialog(owner), m_settings(DM ? DM->Discovery : TDiscoverySettings{})
{
    setObjectName(Section);
    BuildComponents();
    resize(862, 524);
    // The dialog is centred on the owner's screen, or on the primary screen when there is no
    // owner.
    if (const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    if (DM)
        DM->LanguageChanger.Apply(this, Section);
    if (search)
        acStartExecute();
}

TfAutoFillDisplays::~TfAutoFillDisplays()
{
    // m_closing is set before the search stops, so a probe that ends during the abort neither
    // lists a controller nor moves on to the next answer.
    m_closing = true;
    StopSearch();
}

void TfAutoFillDisplays::BuildComponents()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    lvDisplays = new QTreeWidget(this);
    lvDisplays->setObjectName(QStringLiteral("lvDisplays"));
    SetUpDisplayListView(lvDisplays, ColumnCount);
    lvDisplays->header()->setStretchLastSection(true);
    lvDisplays->setColumnWidth(fcName, 150);
    lvDisplays->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(lvDisplays, 1);

    acStart = FormAction(this, QStringLiteral("acStart"));
    acOk = FormAction(this, QStringLiteral("acOk"));
    acCancel = FormAction(this, QStringLiteral("acCancel"));
    acSelectAll = FormAction(this, QStringLiteral("acSelectAll"));
    acUnselectAll = FormAction(this, QStringLiteral("acUnselectAll"));
    acInvertSelection = FormAction(this, QStringLiteral("acInvertSelection"));
    if (DM) {
        acStart->setIcon(DM->Images.il16x16.Icon(Img16::Find, &DM->Images.il16x16Disabled));
        acOk->setIcon(DM->Images.il16x16.Icon(Img16::Add, &DM->Images.il16x16Disabled));
        acCancel->setIcon(DM->Images.il16x16.Icon(Img16::Cancel, &DM->Images.il16x16Disabled));
    }
    acCancel->setShortcut(QKeySequence(Qt::Key_Escape));

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    auto *bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(10, 8, 10, 8);
    QPushButton *start = ActionButton(acStart, pnlBottom, QStringLiteral("Button5"));
    QPushButton *ok = ActionButton(acOk, pnlBottom, QStringLiteral("Button4"));
    QPushButton *cancel = ActionButton(acCancel, pnlBottom, QStringLiteral("Button3"));
    QFont bold = ok->font();
    bold.setBold(true);
    ok->setFont(bold);
    QPalette green = ok->palette();
    green.setColor(QPalette::ButtonText, QColor(0, 128, 0));
    ok->setPalette(green);
    for (QPushButton *b : {start, ok, cancel})
        b->setMinimumSize(130, 30);
    bottom->addWidget(start);
    bottom->addStretch(1);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    layout->addWidget(pnlBottom);
    Button5 = start;
    Button4 = ok;
    Button3 = cancel;

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    PopupMenu->addActions({acSelectAll, acUnselectAll, acInvertSelection});

    m_probe = new TDiscoveryProbe(this);

    connect(acStart, &QAction::triggered, this, &TfAutoFillDisplays::acStartExecute);
    connect(acOk, &QAction::triggered, this, &TfAutoFillDisplays::acOkExecute);
    connect(acCancel, &QAction::triggered, this, &TfAutoFillDisplays::acCancelExecute);
    connect(acSelectAll, &QAction::triggered, this, &TfAutoFillDisplays::acSelectAllExecute);
    connect(acUnselectAll, &QAction::triggered, this, &TfAutoFillDisplays::acUnselectAllExecute);
    connect(acInvertSelection, &QAction::triggered, this, &TfAutoFillDisplays::acInvertSelectionExecute);
    connect(m_probe, &TDiscoveryProbe::Finished, this, &TfAutoFillDisplays::ProbeFinished);
    connect(lvDisplays, &QTreeWidget::itemDoubleClicked, this, &TfAutoFillDisplays::lvDisplaysDblClick);
    connect(lvDisplays, &QTreeWidget::itemChanged, this, &TfAutoFillDisplays::lvDisplaysEdited);
    connect(lvDisplays, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &point) { PopupMenu->popup(lvDisplays->viewport()->mapToGlobal(point)); });
}

// ---- searching --------------------------------------------------------------------------------

void TfAutoFillDisplays::acStartExecute()
{
    // This guards against re-entry: Start stays disabled while a query is being sent or an answer
    // is being handled.
    if (!acStart->isEnabled())
        return;
    acStart->setEnabled(false);
    StopSearch();
    m_closing = false;
    {
        // Blocking the list's signals keeps lvDisplaysEdited out while the rows go away, just
        // before m_found, which they index, is cleared.
        const QSignalBlocker quiet(lvDisplays);
        lvDisplays->clear();
    }
    m_found.clear();

    m_udp = new QUdpSocket(this);
    connect(m_udp, &QUdpSocket::readyRead, this, &TfAutoFillDisplays::UDPServerUDPRead);
    // The query address is resolved when it can be; otherwise the text is taken as a literal
    // address.
    const QHostAddress target = HostAddressOf(m_settings.queryAddress).value_or(QHostAddress(m_settings.queryAddress));
    // Port 0 lets the system choose a local port. The query counts as sent only when all
    // ProbeRequestSize bytes were written, and a failed write returns -1.
    const bool sent = m_udp->bind(QHostAddress::AnyIPv4, 0)
                      && m_udp->writeDatagram(BuildDiscoveryQuery(), target, m_settings.queryPort) == ProbeRequestSize;
    if (!sent) {
        // No route for a broadcast, no network: the user may try again.
        const QString why = SocketErrorText(*m_udp);
        acStart->setEnabled(true);
        MsgError(Msg(MsgDiscoveryNotSent) + QLatin1Char(' ') + why, this);
    }
}

void TfAutoFillDisplays::StopSearch()
{
    m_answers.Clear();
    // m_handling is cleared, so answers to a new search are not shut out by the aborted one.
    if (m_probe && m_probe->IsRunning()) {
        m_probe->Abort();
        m_handling = false;
    }
    if (m_udp) {
        // The old socket is cut off from this dialog before it goes, so none of its readyRead
        // signals reach UDPServerUDPRead. It is deleted later because this may run inside that
        // very signal.
        m_udp->disconnect(this);
        m_udp->abort();
        m_udp->deleteLater();
        m_udp = nullptr;
    }
}

void TfAutoFillDisplays::UDPServerUDPRead()
{
    // Every waiting datagram is drained; datagrams longer than MaxAnswerSize are truncated, and
    // invalid ones are skipped. m_udp is checked again each round.
    while (m_udp && m_udp->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_udp->receiveDatagram(MaxAnswerSize);
        if (!datagram.isValid())
            continue;
        m_answers.Offer(datagram.data(), PeerText(datagram.senderAddress()));
    }
    // Handling starts once, after all the datagrams have been queued.
    HandleNext();
}

void TfAutoFillDisplays::HandleNext()
{
    // Only one answer is handled at a time; the others wait in m_answers until AnswerHandled
    // schedules the next.
    if (m_handling || m_closing)
        return;
    std::optional<TAnswer> next = m_answers.Take();
    if (!next)
        return;
    m_handling = true;
    acStart->setEnabled(false);
    m_current = std::move(*next);
    m_probe->Start(m_current.peer, m_settings);
}

void TfAutoFillDisplays::ProbeFinished(eProbeOutcome outcome)
{
    // Only a listed outcome adds a row, but every outcome goes through AnswerHandled, so the queue
    // keeps moving.
    if (outcome == poListed && !m_closing)
        ListController(m_current, DiscoveryCommandPort(m_current.data, m_settings.probePort));
    AnswerHandled();
}

void TfAutoFillDisplays::ListController(const TAnswer &answer, uint16_t commandPort)
{
    // exec below runs a nested event loop in which this dialog may be destroyed. The guarded
    // pointer tells whether any member may still be touched afterwards.
    QPointer<TfAutoFillDisplays> self(this);
    TLV_TVX5Display_Placeholder found;
    found.Display.Name = Msg(MsgDefaultName);
    found.Display.IP = answer.peer;
    found.Display.Port = commandPort;

    bool configured = false;
    {
        TfSending download(this, nullptr, cmdGetConfig);
        download.SetTarget(answer.peer, commandPort);
        // The buffer is sized beforehand, which tells the sending window how many bytes the fixed
        // answer has.
        download.ReplyBuffer = QByteArray(ConfigRecordSize, '\0');
        download.exec();
        if (!self || m_closing)
            return;
        // The display counts as configured only when the download succeeded and its record could
        // be read into found.Display.
        configured = download.Success() && ReadDownloadedConfiguration(download.ReplyBuffer, found.Display);
    }
    if (configured) {
        // A window of its own: nothing of the download can pass for the status.
        TfSending status(this, nullptr, cmdGetStatus);
        status.SetTarget(answer.peer, commandPort);
        status.ReplyBuffer = QByteArray(StatusAnswerSize, '\0');
        status.exec();
        if (!self || m_closing)
            return;
        found.Status = DiscoveryStateOf(status.Success(), status.ReplyBuffer);
    }
    // A controller is listed even when its configuration could not be read; only a closing or
    // destroyed dialog stops the row.
    AddRow(found, QString::number(commandPort));
}

void TfAutoFillDisplays::AddRow(const TLV_TVX5Display_Placeholder &found, const QString &portText)
{
    // m_filling stays true until this function returns, so the itemChanged signals from setting up
    // the row are ignored by lvDisplaysEdited.
    const QScopedValueRollback filling(m_filling, true);
    const TVX5Display &d = found.Display;
    auto *item = new QTreeWidgetItem;
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
    item->setCheckState(fcName, Qt::Checked);
    item->setText(fcName, d.Name);
    item->setText(fcIP, d.IP);
    item->setText(fcPort, portText);
    item->setText(fcStatus, Msg(DiscoveryStateMessage(found.Status)));
    // When there is no configuration, the kind, size and module columns stay empty.
    if (found.Status != dsNoConfiguration) {
        item->setText(fcKind, DisplayKindText(d.DisplayType));
        item->setText(fcSize, DisplaySizeText(d.Width, d.Height, d.pixelWidth, d.pixelHeight));
        item->setText(fcModule, BoardTypeText(d.BoardType));
    }
    for (int c = 0; c < ColumnCount; ++c)
        item->setForeground(c, StateColour(found.Status));
    // The row keeps the index of its entry in m_found, and edits and CheckedDisplays reach the
    // entry through this index rather than through the row's position.
    item->setData(fcName, Qt::UserRole, static_cast<int>(m_found.size()));
    m_found.push_back(found);
    lvDisplays->addTopLevelItem(item);
    // Columns from fcIP on fit their contents, while the name column keeps the width it was given.
    for (int c = fcIP; c < ColumnCount; ++c)
        lvDisplays->resizeColumnToContents(c);
}

void TfAutoFillDisplays::AnswerHandled()
{
    m_handling = false;
    if (m_closing)
        return;
    // Start becomes available again after each handled answer.
    acStart->setEnabled(true);
    // The next answer from the event loop, not from within this one's handling.
    QTimer::singleShot(0, this, &TfAutoFillDisplays::HandleNext);
}

// ---- the result list --------------------------------------------------------------------------

std::vector<TVX5Display> TfAutoFillDisplays::CheckedDisplays() const
{
    std::vector<TVX5Display> displays;
    for (int r = 0; r < lvDisplays->topLevelItemCount(); ++r) {
        const QTreeWidgetItem *item = lvDisplays->topLevelItem(r);
        // A row is returned only when it is checked and its stored index falls inside m_found.
        const int index = item->data(fcName, Qt::UserRole).toInt();
        if (item->checkState(fcName) == Qt::Checked && index >= 0 && index < static_cast<int>(m_found.size()))
            displays.push_back(m_found[static_cast<size_t>(index)].Display);
    }
    return displays;
}

void TfAutoFillDisplays::lvDisplaysDblClick(QTreeWidgetItem *item)
{
    if (item)
        lvDisplays->editItem(item, fcName);
}

void TfAutoFillDisplays::lvDisplaysEdited(QTreeWidgetItem *item, int column)
{
    if (m_filling || !item || column != fcName)
        return;
    const int index = item->data(fcName, Qt::UserRole).toInt();
    // The edited name is written back to the found display, so CheckedDisplays returns the name
    // the user typed.
    if (index >= 0 && index < static_cast<int>(m_found.size()))
        m_found[static_cast<size_t>(index)].Display.Name = item->text(fcName);
}

void TfAutoFillDisplays::SetChecks(int mode)
{
    for (int r = 0; r < lvDisplays->topLevelItemCount(); ++r) {
        QTreeWidgetItem *item = lvDisplays->topLevelItem(r);
        // Mode 2 flips each row's check, mode 1 checks every row, and mode 0 unchecks every row.
        const bool checked = mode == 2 ? item->checkState(fcName) != Qt::Checked : mode == 1;
        item->setCheckState(fcName, checked ? Qt::Checked : Qt::Unchecked);
    }
}

void TfAutoFillDisplays::acSelectAllExecute()
{
    SetChecks(1);
}

void TfAutoFillDisplays::acUnselectAllExecute()
{
    SetChecks(0);
}

void TfAutoFillDisplays::acInvertSelectionExecute()
{
    SetChecks(2);
}

// ---- closing ----------------------------------------------------------------------------------

void TfAutoFillDisplays::acOkExecute()
{
    done(1);
}

void TfAutoFillDisplays::acCancelExecute()
{
    done(2);
}

void TfAutoFillDisplays::done(int result)
{
    m_closing = true;
    StopSearch();
    // Every closing path, including a plain reject or Escape through acCancel, comes here, so the
    // search always stops. Any result other than 1 is reported as 2.
    QDialog::done(result == 1 ? 1 : 2);
}
