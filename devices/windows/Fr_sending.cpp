/*
 * One class plays two roles, chosen by the command given to the constructor. With cmdComposition
 * it is a page embedded as a plain widget: it lists the displays of DM->DisplayList with
 * checkboxes and uploads the composition to the ticked ones through Start and Stop. With any other
 * command it is a dialog that, shortly after being shown, sends that command with SendBuffer to
 * m_host and m_port and keeps the answer in ReplyBuffer. In both roles a TDataSender thread does
 * the work and reports through TSenderEventRelay, whose events Dispatch turns into console lines,
 * progress bar moves and a final call to Finished. FillDisplayList only requests a rebuild through
 * m_rows; m_filling and m_writingChecks keep the page's own changes from echoing back. EndSender,
 * reached from close, done and the destructor, stops and joins the thread.
 */
#include "devices/windows/Fr_sending.h"

#include "app/Udm.h"
#include "app/Uimagelists.h"
#include "app/Ulistviewhelpers.h"
#include "app/Umsgroutines.h"
#include "devices/Usenderconsole.h"
#include "devices/windows/Udisplayrows.h"
#include "model/Uhelpers.h"
#include "model/Ulngstrings.h"
#include "model/Utcomposition.h"
#include "model/Utvx5display.h"
#include "widgets/Uactionbutton.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QScopedValueRollback>
#include <QSet>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Message shown when Start finds no display to send to.
constexpr int MsgSelectDisplay = 269;

// This is the starting splitter height of both the displays pane and lbNoDisplays. RebuildRows
// shows at most one of them at a time.
constexpr int CompositionPageDisplaysHeight = 150;
constexpr int ClosingPanelHeight = 71;
constexpr int BarHeight = 10;
// In dialog mode, the pause between showing the window and starting the sender.
constexpr int StartDelayMs = 500;
// How long a finished dialog stays open before ClosingTimer closes it.
constexpr int ClosingDelayMs = 1000;
// About 30 paints of the progress bars a second while an upload steps them.
constexpr int BarPaintIntervalMs = 33;

const QString Section = QStringLiteral("fSending");

QAction *NamedAction(QObject *parent, const char *name)
{
    auto *action = new QAction(parent);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

QProgressBar *GreenBar(QWidget *parent, const char *name)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setTextVisible(false);
    bar->setFixedHeight(BarHeight);
    // The bar starts empty with the 0..1 range that SetBarMaximum keeps as its smallest.
    bar->setRange(0, 1);
    bar->setValue(0);
    bar->setStyleSheet(QStringLiteral("QProgressBar { border: 1px solid #a0a0a0; background: #f4f4f4; }"
                                      " QProgressBar::chunk { background: #3cb043; }"));
    return bar;
}

QTreeWidget *ReportList(QWidget *parent, const char *name, int columns)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setColumnCount(columns);
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return list;
}

bool MatchesComposition(const TVX5Display &display, const TComposition &composition)
{
    // A display matches only when its board type and both pixel sizes equal the composition's
    // size. The result is used only by the Show matched filter.
    return display.BoardType == composition.Size.boardType && display.pixelWidth == composition.Size.widthPx
           && display.pixelHeight == composition.Size.heightPx;
}

// The date as the chosen language writes it: the language made its locale the default one.
QString TimeStamp()
{
    const QDateTime now = QDateTime::currentDateTime();
    return QLocale().toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
           + now.time().toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

TfSending::TfSending(QWidget *owner, const TComposition *composition, uint8_t command,
                     const TSenderSettings &settings)
    : QDialog(owner, command == cmdComposition ? Qt::Widget : Qt::Dialog),
      m_composition(composition), m_command(command), m_settings(settings),
      m_relay(std::make_unique<TSenderEventRelay>())
{
    setObjectName(Section);
    if (IsCompositionPage())
        setWindowFlags(Qt::Widget); // a dialog would make itself a window of its own
    BuildComponents();
    connect(m_relay.get(), &TSenderEventRelay::Event, this, &TfSending::Dispatch);

    // Only the page watches the display list and, when it sends the document's own composition,
    // the document, so its rows follow changes made elsewhere. In dialog mode the list widgets
    // stay hidden.
    if (IsCompositionPage()) {
        lvDisplays->show();
        cbShowMatched->show();
        FillDisplayList();
        acStart->setVisible(true);
        btnStart->SetAction(acStart);
        acClose->setVisible(false);
        pClosing->show();
        if (DM) {
            connect(&DM->DisplayList, &TDisplayList::DisplaysChanged, this, &TfSending::DisplaysChanged);
            connect(&DM->DisplayList, &TDisplayList::Rebased, this, &TfSending::ListRebased);
            // With a fixed composition passed in, document changes cannot affect the matched
            // filter, so no refill is connected.
            if (!m_composition) {
                connect(&DM->Document, &TCompositionDocument::CompositionReplaced, this, &TfSending::FillDisplayList);
                connect(&DM->Document, &TCompositionDocument::SettingsChanged, this, &TfSending::FillDisplayList);
            }
        }
    } else {
        resize(638, 495);
    }
    if (DM)
        DM->LanguageChanger.Apply(this, Section);
}

TfSending::~TfSending()
{
    // The sender thread is stopped and joined here, before the members it reports to are
    // destroyed.
    EndSender();
}

void TfSending::BuildComponents()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Splitter = new QSplitter(Qt::Vertical, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setHandleWidth(3);
    Splitter->setChildrenCollapsible(false);
    // The list's pane: the list, and under it the line naming the displays the list cannot
    // hold yet since they have no kind and size (as high as its text, at any width).
    auto *displaysPane = new QWidget(Splitter);
    displaysPane->setObjectName(QStringLiteral("pDisplays"));
    auto *paneLayout = new QVBoxLayout(displaysPane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    paneLayout->setSpacing(0);
    lvDisplays = ReportList(displaysPane, "lvDisplays", DisplayColumnCount);
    lvDisplays->hide();
    lbNeedKind = new QLabel(displaysPane);
    lbNeedKind->setObjectName(QStringLiteral("lbNeedKind"));
    lbNeedKind->setWordWrap(true);
    lbNeedKind->setMargin(8);
    lbNeedKind->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lbNeedKind->hide();
    paneLayout->addWidget(lvDisplays, 1);
    paneLayout->addWidget(lbNeedKind, 0);
    paneLayout->addStretch(0);
    displaysPane->hide(); // the composition page only
    // In the list's place while there is no display to list.
    lbNoDisplays = new QLabel(Splitter);
    lbNoDisplays->setObjectName(QStringLiteral("lbNoDisplays"));
    lbNoDisplays->setWordWrap(true);
    lbNoDisplays->setMargin(8);
    lbNoDisplays->hide();
    lvConsole = ReportList(Splitter, "lvConsole", 2);
    // These are starting widths. ConsoleAdd widens the stamp column when a date needs more room.
    lvConsole->setColumnWidth(StampColumn, 150);
    lvConsole->setColumnWidth(TextColumn, 382);
    lvConsole->setIconSize(QSize(16, 16));
    Splitter->addWidget(displaysPane);
    Splitter->addWidget(lbNoDisplays);
    Splitter->addWidget(lvConsole);
    Splitter->setStretchFactor(0, 0);
    Splitter->setStretchFactor(1, 0);
    // Only the console grows with the window; the panes above keep their splitter sizes.
    Splitter->setStretchFactor(2, 1);
    Splitter->setSizes({CompositionPageDisplaysHeight, CompositionPageDisplaysHeight, 300});
    layout->addWidget(Splitter, 1);

    pClosing = new QWidget(this);
    pClosing->setObjectName(QStringLiteral("pClosing"));
    pClosing->setFixedHeight(ClosingPanelHeight);
    auto *closing = new QVBoxLayout(pClosing);
    closing->setContentsMargins(0, 0, 0, 4);
    closing->setSpacing(0);
    pbDisplays = GreenBar(pClosing, "pbDisplays");
    pbSpots = GreenBar(pClosing, "pbSpots");
    pbFrames = GreenBar(pClosing, "pbFrames");
    closing->addWidget(pbDisplays);
    closing->addWidget(pbSpots);
    closing->addWidget(pbFrames);
    closing->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(6, 0, 6, 0);
    buttons->setSpacing(8);
    closing->addLayout(buttons);

    acClose = NamedAction(this, "acClose");
    acClose->setIcon(DM ? DM->Images.il16x16Std.Icon(Img16::Cancel) : QIcon());
    acStart = NamedAction(this, "acStart");
    acStart->setIcon(DM ? DM->Images.il16x16Std.Icon(Img16::Upload) : QIcon());
    acStart->setVisible(false);
    acStop = NamedAction(this, "acStop");
    acStop->setText(QStringLiteral("Stop")); // the same word in every language
    acStop->setIcon(DM ? DM->Images.il16x16Std.Icon(Img16::Stop) : QIcon());
    acCopyToClipboard = NamedAction(this, "acCopyToClipboard");
    acCopyToClipboard->setIcon(DM ? DM->Images.il16x16Std.Icon(Img16::Duplicate) : QIcon());

    Button2 = new TActionButton(acCopyToClipboard, pClosing);
    Button2->setObjectName(QStringLiteral("Button2"));
    cbShowMatched = new QCheckBox(pClosing);
    cbShowMatched->setObjectName(QStringLiteral("cbShowMatched"));
    QPalette blue = cbShowMatched->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    cbShowMatched->setPalette(blue);
    cbShowMatched->hide();
    btnStart = new TActionButton(pClosing);
    btnStart->setObjectName(QStringLiteral("btnStart"));
    // btnStart carries acStart or, while an upload runs, acStop. SetAction swaps which one.
    btnStart->SetAction(acStart);
    btnClose = new TActionButton(acClose, pClosing);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    for (TActionButton *button : {Button2, btnStart, btnClose})
        button->SetLeastWidth(90);
    buttons->addWidget(Button2);
    buttons->addStretch(1);
    buttons->addWidget(cbShowMatched);
    buttons->addWidget(btnStart);
    buttons->addWidget(btnClose);
    pClosing->hide();
    layout->addWidget(pClosing);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(StartDelayMs);
    ClosingTimer = new QTimer(this);
    ClosingTimer->setObjectName(QStringLiteral("ClosingTimer"));
    ClosingTimer->setInterval(ClosingDelayMs);
    BarPaintTimer = new QTimer(this);
    BarPaintTimer->setObjectName(QStringLiteral("BarPaintTimer"));
    // The timer is single-shot. HoldBarPaints starts it once per burst of steps, and ShowBars
    // turns painting back on when it fires.
    BarPaintTimer->setSingleShot(true);
    BarPaintTimer->setInterval(BarPaintIntervalMs);

    connect(acStart, &QAction::triggered, this, &TfSending::acStartExecute);
    connect(acStop, &QAction::triggered, this, &TfSending::acStopExecute);
    connect(acClose, &QAction::triggered, this, &TfSending::acCloseExecute);
    connect(acCopyToClipboard, &QAction::triggered, this, &TfSending::acCopyToClipboardExecute);
    connect(Timer, &QTimer::timeout, this, &TfSending::TimerTimer);
    connect(ClosingTimer, &QTimer::timeout, this, &TfSending::ClosingTimerTimer);
    connect(BarPaintTimer, &QTimer::timeout, this, &TfSending::ShowBars);
    connect(cbShowMatched, &QCheckBox::clicked, this, &TfSending::FillDisplayList);
    connect(lvDisplays, &QTreeWidget::itemChanged, this, &TfSending::RowChanged);
}

// ---- the display rows --------------------------------------------------------------------------

const TComposition &TfSending::SentComposition() const
{
    // When no composition was given, the document's composition in DM is sent, which assumes DM
    // exists.
    return m_composition ? *m_composition : DM->Composition;
}

void TfSending::FillDisplayList()
{
    // RebuildRows does the work when m_rows runs it, so this call is harmless from inside a row
    // handler.
    m_rows.Request();
}

void TfSending::RebuildRows()
{
    // m_filling mutes RowChanged while rows are created and checked, so a rebuild never writes
    // marks back into the list.
    const QScopedValueRollback filling(m_filling, true);
    // Updates are turned off while clearing and refilling, so the list repaints once instead of
    // once per row.
    lvDisplays->setUpdatesEnabled(false);
    lvDisplays->clear();
    bool listable = false;
    QStringList kindless;
    if (DM) {
        const std::vector<TVX5Display> &displays = DM->DisplayList.Displays();
        const bool matchedOnly = cbShowMatched->isChecked();
        for (size_t i = 0; i < displays.size(); ++i) {
            const TVX5Display &display = displays[i];
            // Displays with type 255 are not listed; they are only named in lbNeedKind.
            if (display.DisplayType == 255) {
                kindless << display.Name;
                continue;
            }
            // listable is set before the filter test. With Show matched hiding every row, Start
            // therefore stays enabled and lbNoDisplays stays hidden.
            listable = true; // listed unless the matched filter hides it
            if (matchedOnly && !MatchesComposition(display, SentComposition()))
                continue;
            auto *item = new QTreeWidgetItem(lvDisplays);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            // The row keeps the display's id from IdAt, not its index. RowIndex and RowIndices map
            // the id back to the position the display holds when they run.
            item->setData(dcName, Qt::UserRole,
                          QVariant::fromValue<qulonglong>(DM->DisplayList.IdAt(static_cast<int>(i))));
            item->setCheckState(dcName, display.Checked ? Qt::Checked : Qt::Unchecked);
            item->setIcon(dcName, DM->Images.il16x16Std.Icon(Img16::Display));
            SetDisplayRowTexts(item, display);
        }
        // A lone listed row is shown checked. m_filling keeps this out of the list, so the
        // display's stored mark changes only when Start writes the marks.
        if (lvDisplays->topLevelItemCount() == 1)
            lvDisplays->topLevelItem(0)->setCheckState(dcName, Qt::Checked);
    }
    lvDisplays->setUpdatesEnabled(true);
    FitDisplayColumns();
    if (IsCompositionPage()) {
        lvDisplays->setVisible(listable);
        // The pane stays visible for the lbNeedKind line alone, even when no row can be listed.
        lvDisplays->parentWidget()->setVisible(listable || !kindless.isEmpty());
        // The empty-list line only while the list holds no display at all.
        lbNoDisplays->setVisible(!listable && kindless.isEmpty());
        lbNeedKind->setText(kindless.isEmpty() ? QString()
                                               : MsgFormat(MsgDisplaysNeedKindAndSize, kindless.join(QStringLiteral(", "))));
        lbNeedKind->setVisible(!kindless.isEmpty());
        acStart->setEnabled(listable);
    }
}

void TfSending::FitDisplayColumns()
{
    for (int c = 0; c < lvDisplays->columnCount(); ++c)
        lvDisplays->resizeColumnToContents(c);
}

void TfSending::ApplyLanguage()
{
    if (!DM)
        return;
    DM->LanguageChanger.Apply(this, Section);
    // The rows and the line about displays without a kind, in the new language.
    FillDisplayList();
}

int TfSending::RowIndex(const QTreeWidgetItem *item) const
{
    if (!DM)
        return -1;
    return DM->DisplayList.IndexOf(item->data(dcName, Qt::UserRole).value<qulonglong>());
}

void TfSending::RowChanged(QTreeWidgetItem *item, int column)
{
    if (m_filling || column != dcName || !DM)
        return;
    // Qt goes on with the row once this returns: no rebuild before then, also when the save
    // shows a box.
    const TDeferredRebuild::THandling handling = m_rows.Handling();
    const int index = RowIndex(item);
    const TVX5Display *display = DM->DisplayList.At(index);
    const bool checked = item->checkState(dcName) == Qt::Checked;
    // Nothing is written when the stored mark already equals the row's check, for example when
    // itemChanged fired for a text or icon change.
    if (!display || display->Checked == checked)
        return;
    // While this flag is set, DisplaysChanged skips the refill this write would cause, and
    // ListRebased refills instead.
    const QScopedValueRollback writing(m_writingChecks, true);
    DM->DisplayList.SetChecked(index, checked);
}

void TfSending::DisplaysChanged()
{
    if (!m_writingChecks)
        FillDisplayList();
}

void TfSending::ListRebased()
{
    // The page's own mark was being written (its save found the list another copy saved):
    // the rows are rebuilt from the list as it now stands, which holds the marks set here on
    // the same displays, once the row's handler has returned.
    if (m_writingChecks)
        FillDisplayList();
}

std::vector<int> TfSending::RowIndices() const
{
    QHash<qulonglong, int> byId;
    if (DM) {
        byId.reserve(DM->DisplayList.Count());
        for (int i = 0; i < DM->DisplayList.Count(); ++i)
            byId.insert(DM->DisplayList.IdAt(i), i);
    }
    std::vector<int> indices;
    indices.reserve(static_cast<size_t>(lvDisplays->topLevelItemCount()));
    for (int r = 0; r < lvDisplays->topLevelItemCount(); ++r)
        indices.push_back(byId.value(lvDisplays->topLevelItem(r)->data(dcName, Qt::UserRole).value<qulonglong>(), -1));
    return indices;
}

std::vector<int> TfSending::CheckedDisplays() const
{
    const std::vector<int> indices = RowIndices();
    std::vector<int> checked;
    for (int r = 0; r < lvDisplays->topLevelItemCount(); ++r)
        if (lvDisplays->topLevelItem(r)->checkState(dcName) == Qt::Checked && indices[static_cast<size_t>(r)] >= 0)
            checked.push_back(indices[static_cast<size_t>(r)]);
    // Sorted so the indexes come out in list order.
    std::sort(checked.begin(), checked.end());
    return checked;
}

// ---- console ------------------------------------------------------------------------------------

void TfSending::ConsoleAdd(const QString &text, eConsoleKind kind)
{
    auto *item = new QTreeWidgetItem(lvConsole);
    item->setText(StampColumn, TimeStamp());
    // The stamp column takes at least its 150 pixels, more where the date is long.
    const int stampWidth = lvConsole->fontMetrics().horizontalAdvance(item->text(StampColumn))
                           + lvConsole->iconSize().width() + 24;
    if (lvConsole->columnWidth(StampColumn) < stampWidth)
        lvConsole->setColumnWidth(StampColumn, stampWidth);
    item->setText(TextColumn, OneConsoleLine(text));
    // Normal lines carry no role data. Other kinds store their kind under Qt::UserRole in the text
    // column.
    if (kind != ckNormal)
        item->setData(TextColumn, Qt::UserRole, static_cast<int>(kind));
    if (DM)
        item->setIcon(StampColumn, DM->Images.il16x16Std.Icon(ConsoleImageIndex(kind)));
    if (const std::optional<QColor> colour = ConsoleTextColour(kind)) {
        item->setForeground(StampColumn, *colour);
        item->setForeground(TextColumn, *colour);
    }
    lvConsole->scrollToItem(item);
}

void TfSending::ShowDeviceReply(uint8_t code)
{
    TSenderEvent event;
    event.message = WM_SENDER_DEVICE_REPLY;
    event.wParam = code;
    if (const std::optional<TConsoleLine> line = SenderConsoleLine(event, m_command))
        ConsoleAdd(line->text, line->kind);
    // Only drOk sets success here. Finished later sets m_success again from the event's lParam.
    if (code == drOk)
        m_success = true;
}

void TfSending::acCopyToClipboardExecute()
{
    QStringList lines;
    for (int r = 0; r < lvConsole->topLevelItemCount(); ++r) {
        const QTreeWidgetItem *item = lvConsole->topLevelItem(r);
        lines << item->text(StampColumn) + QLatin1Char(' ') + item->text(TextColumn) + QLatin1Char('\n');
    }
    QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

// ---- the message map ----------------------------------------------------------------------------

void TfSending::Dispatch(const TSenderEvent &event)
{
    switch (event.message) {
    case WM_SENDER_DEVICE_REPLY:
        ShowDeviceReply(uint8_t(event.wParam));
        return;
    case WM_SENDER_SHOW_PANEL:
        // The composition page keeps its panel: it carries the Start button.
        pClosing->setVisible(event.wParam != 0 || IsCompositionPage());
        return;
    case WM_SENDER_PROGRESS_POS:
        // pgAll moves all three bars to the same position.
        if (event.wParam == pgAll) {
            for (int bar : {pgDisplays, pgSpots, pgFrames})
                SetBarPosition(bar, event.lParam);
        } else {
            SetBarPosition(int(event.wParam), event.lParam);
        }
        return;
    case WM_SENDER_PROGRESS_STEP:
        StepBar(int(event.wParam));
        return;
    case WM_SENDER_PROGRESS_MAX:
        SetBarMaximum(int(event.wParam), event.lParam);
        return;
    case WM_SENDER_FINISHED:
        Finished(event);
        return;
    default:
        if (const std::optional<TConsoleLine> line = SenderConsoleLine(event, m_command))
            ConsoleAdd(line->text, line->kind);
        return;
    }
}

QProgressBar *TfSending::Bar(int bar) const
{
    switch (bar) {
    case pgDisplays:
        return pbDisplays;
    case pgSpots:
        return pbSpots;
    case pgFrames:
        return pbFrames;
    default:
        return nullptr;
    }
}

void TfSending::SetBarPosition(int bar, int position)
{
    if (QProgressBar *b = Bar(bar))
        b->setValue(std::clamp(position, b->minimum(), b->maximum()));
}

void TfSending::StepBar(int bar)
{
    if (QProgressBar *b = Bar(bar)) {
        HoldBarPaints();
        // Steps stop at the maximum instead of leaving the range.
        b->setValue(std::min(b->value() + 1, b->maximum()));
    }
}

void TfSending::HoldBarPaints()
{
    // While the timer runs, the bars are already held and further steps only change values. This
    // gives at most one repaint per BarPaintIntervalMs.
    if (BarPaintTimer->isActive())
        return;
    for (QProgressBar *b : {pbDisplays, pbSpots, pbFrames})
        b->setUpdatesEnabled(false);
    BarPaintTimer->start();
}

void TfSending::ShowBars()
{
    BarPaintTimer->stop();
    for (QProgressBar *b : {pbDisplays, pbSpots, pbFrames}) {
        if (b->updatesEnabled())
            continue;
        b->setUpdatesEnabled(true);
        b->repaint(); // now: the next steps may hold the paints again before a later update
    }
}

void TfSending::SetBarMaximum(int bar, int maximum)
{
    // A bar of range 0..0 would show a busy animation: an empty bar keeps 0..1.
    if (QProgressBar *b = Bar(bar))
        b->setRange(0, std::max(1, maximum));
}

void TfSending::Finished(const TSenderEvent &event)
{
    // Any values held back by HoldBarPaints are painted before the end state is shown.
    ShowBars();
    btnStart->SetAction(acStart);
    // acStopExecute disabled Stop, so it is enabled again for the next run.
    acStop->setEnabled(true);
    m_success = event.lParam != 0;
    if (m_sender && !IsCompositionPage()) {
        // The reply is copied only in dialog mode, and only when an answer is expected. The
        // expected size is the larger of the buffer size the caller reserved and the command's
        // fixed answer size.
        const int expected = std::max<int>(int(ReplyBuffer.size()), CommandFixedAnswerSize(m_command));
        if (expected > 0)
            ReplyBuffer = m_sender->Reply();
    }
    m_sender.reset(); // the thread has ended: its last event was this one
    // A nonzero wParam asks for an automatic close, which ClosingTimer performs one ClosingDelayMs
    // later, and only if the window is showing.
    if (event.wParam != 0 && isVisible())
        ClosingTimer->start();
}

// ---- start and stop -------------------------------------------------------------------------------

void TfSending::Attach(std::unique_ptr<TDataSender> sender)
{
    // m_success is reset before the run, so a value left from an earlier run cannot survive it.
    m_success = false;
    m_sender = std::move(sender);
    // The relay is attached before start, so it is in place for the thread's first event.
    m_relay->Attach(*m_sender);
    m_sender->start();
}

void TfSending::acStartExecute()
{
    // Start acts only on the page, only with DM, and only while no sender runs.
    if (!IsCompositionPage() || m_sender || !DM)
        return;
    // The rows' marks into the display list, then the list saved as it stands, on a worker:
    // Start does not wait for the disk. Each row finds its display by identity; a row whose
    // display the list no longer holds (another copy removed it) is neither marked nor sent to.
    const std::vector<int> indices = RowIndices();
    std::vector<std::pair<int, bool>> marks;
    QSet<qulonglong> ticked;
    for (int r = 0; r < lvDisplays->topLevelItemCount(); ++r) {
        const QTreeWidgetItem *item = lvDisplays->topLevelItem(r);
        const int index = indices[static_cast<size_t>(r)];
        const bool checked = item->checkState(dcName) == Qt::Checked;
        // Rows whose display is gone are skipped, so they are neither marked nor ticked.
        if (index < 0)
            continue;
        marks.emplace_back(index, checked);
        if (checked)
            ticked.insert(item->data(dcName, Qt::UserRole).value<qulonglong>());
    }
    {
        // While set, DisplaysChanged skips its refill and ListRebased refills, for the signals the
        // marks and the save raise within this scope.
        const QScopedValueRollback writing(m_writingChecks, true);
        DM->DisplayList.SetChecksAndSaveInBackground(marks);
    }
    // In the list's order, each ticked display once.
    std::vector<TVX5Display> targets;
    for (int i = 0; i < DM->DisplayList.Count(); ++i)
        if (ticked.contains(DM->DisplayList.IdAt(i)))
            targets.push_back(*DM->DisplayList.At(i));

    // The displays bar is reset even when nothing is ticked, so an earlier run's progress does not
    // stay visible behind the error.
    pbDisplays->setRange(0, std::max<int>(1, int(targets.size())));
    pbDisplays->setValue(0);
    if (targets.empty()) {
        MsgError(Msg(MsgSelectDisplay), this);
        return;
    }
    SetBarMaximum(pgDisplays, int(targets.size()));
    btnStart->SetAction(acStop);
    // Each run starts with an empty console.
    lvConsole->clear();
    // The thread's own copies: what is sent stays as it was at this moment.
    Attach(std::make_unique<TDataSender>(SentComposition(), std::move(targets), m_settings));
}

void TfSending::acStopExecute()
{
    // Stop stays disabled until Finished, so repeated clicks do not stop the thread again. Without
    // a sender the button just goes back to Start.
    acStop->setEnabled(false);
    if (m_sender)
        m_sender->Stop();
    else
        btnStart->SetAction(acStart);
}

void TfSending::StartSender()
{
    // Only one sender runs at a time.
    if (m_sender)
        return;
    // The current size of ReplyBuffer tells the sender how many answer bytes to expect, so the
    // caller sizes the buffer, and calls SetTarget, before the dialog is shown.
    Attach(std::make_unique<TDataSender>(m_host, m_port, m_command, SendBuffer, int(ReplyBuffer.size()), m_settings));
}

void TfSending::SetTarget(const QString &host, uint16_t port)
{
    m_host = host;
    m_port = port;
}

std::optional<TDeviceStatus> TfSending::DecodeStatus() const
{
    // An answer shorter than StatusAnswerSize gives no status.
    if (ReplyBuffer.size() < StatusAnswerSize)
        return std::nullopt;
    return ParseDeviceStatus(QByteArrayView(ReplyBuffer).first(StatusAnswerSize));
}

void TfSending::TimerTimer()
{
    // Timer repeats, so it is stopped first; the sender starts only once.
    Timer->stop();
    StartSender();
}

void TfSending::ClosingTimerTimer()
{
    ClosingTimer->stop();
    close();
}

void TfSending::acCloseExecute()
{
    close();
}

void TfSending::EndSender()
{
    Timer->stop();
    if (!m_sender)
        return;
    // The thread is joined first. Deliver then passes on its queued events, which can include
    // WM_SENDER_FINISHED, and Finished would reset m_sender, hence the check that follows.
    m_sender->StopAndWait();
    // Its last events, the end among them, are taken now: the thread's verdict decides.
    const uint8_t verdict = m_sender->Success();
    m_relay->Deliver();
    if (m_sender) {
        m_success = verdict != 0;
        m_sender.reset();
    }
    // This cancels any close that Finished may have scheduled during Deliver.
    ClosingTimer->stop();
}

// ---- window events -------------------------------------------------------------------------------

void TfSending::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example restoring a minimised window.
    // Only the program's own show starts the sender, and only when none exists.
    if (!IsCompositionPage() && !m_sender && !event->spontaneous())
        Timer->start();
}

void TfSending::closeEvent(QCloseEvent *event)
{
    // Closing through the window ends the sender before the base class handles the close.
    EndSender();
    QDialog::closeEvent(event);
}

void TfSending::done(int result)
{
    // Every result code passes through here, so the thread is stopped before the dialog returns
    // from exec.
    EndSender();
    QDialog::done(result);
}

void TfSending::keyPressEvent(QKeyEvent *event)
{
    // The docked page has no Escape (it would hide the page).
    if (IsCompositionPage() && event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfSending::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The display columns are refitted to their contents after every resize.
    FitDisplayColumns();
}
