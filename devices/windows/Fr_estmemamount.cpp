/*
 * Runs the card-size estimate: a double-click or the estimate action looks up the selected row's
 * display by its stored id and starts the memory query to its IP address. QueryFinished restores
 * the button and cursor, reports a failed or empty answer, and passes the card size the answer
 * carries to Estimate. Estimate asks the user for a size when it has 0, gets the composition's
 * split from EstimateMemory and turns each part into a pie slice that keeps its full frame count.
 * Clicks on legend markers switch a slice between its frame count and 0; the query is aborted when
 * the window is cancelled or destroyed.
 */
#include "devices/windows/Fr_estmemamount.h"

#include "app/Udialogs.h"
#include "app/Udm.h"
#include "app/Uimagelists.h"
#include "app/Umsgroutines.h"
#include "app/Utlanguagechanger.h"
#include "devices/Uprotocol.h"
#include "devices/windows/Fr_getcardsize.h"
#include "devices/windows/Udisplayrows.h"
#include "devices/windows/Uformactions.h"
#include "model/Ulngstrings.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLegend>
#include <QLegendMarker>
#include <QPieLegendMarker>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QRadialGradient>
#include <QScreen>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>

namespace {

const QString Section = QStringLiteral("fEstMemAmount");
// Message numbers shown by this window.
constexpr int MsgSelectDisplay = 269;
constexpr int MsgNoData = 267;
constexpr int MsgUnableToConnect = 190;

// Dynamic property names on each slice: its frame count, kept so a hidden slice can get its value
// back, and whether it is hidden now.
const char FramesProperty[] = "frames";
const char HiddenProperty[] = "hidden";

// Slice colours in the order slices are added.
QColor SliceColour(int n)
{
    static const std::array<QColor, 12> colours = {
        QColor(0x41, 0x69, 0xE1), QColor(0xDC, 0x14, 0x3C), QColor(0x3C, 0xB3, 0x71), QColor(0xFF, 0xA5, 0x00),
        QColor(0x8A, 0x2B, 0xE2), QColor(0x00, 0xCE, 0xD1), QColor(0xFF, 0x69, 0xB4), QColor(0x9A, 0xCD, 0x32),
        QColor(0xA0, 0x52, 0x2D), QColor(0x46, 0x82, 0xB4), QColor(0xDA, 0xA5, 0x20), QColor(0x70, 0x80, 0x90),
    };
    // The twelve colours repeat: the 13th slice (n = 12) takes the first colour again.
    return colours[static_cast<size_t>(n) % colours.size()];
}

QBrush SliceBrush(const QColor &colour)
{
    // ObjectBoundingMode measures centre and radius against each slice's own box, so every slice
    // gets the same lighter centre fading to its colour at the edge.
    QRadialGradient gradient(0.5, 0.5, 0.7);
    gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
    gradient.setColorAt(0, colour.lighter(150));
    gradient.setColorAt(1, colour);
    return QBrush(gradient);
}

// "12.5% Name": the share of the card first, with the decimal separator of the language and
// in its form of a percentage ("12,5 %" in French).
QString LegendText(uint64_t frames, uint64_t capacity, const QString &name)
{
    // The share is of the whole card, not of the drawn slices, so hiding a slice leaves the other
    // legend texts alone; 250 frames of 2000 give 12.5. A capacity of 0 gives 0 instead of a
    // division by zero.
    const double share = capacity == 0 ? 0.0 : 100.0 * static_cast<double>(frames) / static_cast<double>(capacity);
    return MsgFormat(MsgPercent, LanguageNumber(share, 1)) + QLatin1Char(' ') + name;
}

} // namespace

TfEstMemAmount::TfEstMemAmount(QWidget *owner) : QDialog(owner)
{
    setObjectName(Section);
    // A dialog frame with a maximize button, so the chart can be enlarged.
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    BuildComponents();
    resize(960, 576);
    // Centred after the resize, so the centre comes from the final size.
    if (const QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    Series1->clear();
    FillDisplays();
}

TfEstMemAmount::~TfEstMemAmount()
{
    // A query still running is stopped before the window and its query object go.
    IdUDPClient->Abort();
}

void TfEstMemAmount::BuildComponents()
{
    acEstimate = FormAction(this, QStringLiteral("acEstimate"));
    acOk = FormAction(this, QStringLiteral("acOk"));
    // Icons only when the data module exists; the actions work without them.
    if (DM) {
        acEstimate->setIcon(DM->Images.il16x16.Icon(Img16::Find, &DM->Images.il16x16Disabled));
        acOk->setIcon(DM->Images.il16x16.Icon(Img16::Ok, &DM->Images.il16x16Disabled));
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setHandleWidth(3);
    Splitter->setStyleSheet(QStringLiteral("QSplitter::handle { background: black; }"));
    // Neither pane can be dragged down to nothing.
    Splitter->setChildrenCollapsible(false);

    pnlLeft = new QWidget(Splitter);
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    auto *left = new QVBoxLayout(pnlLeft);
    left->setContentsMargins(4, 4, 4, 4);
    left->setSpacing(4);
    Button1 = ActionButton(acEstimate, pnlLeft, QStringLiteral("Button1"));
    Button1->setMinimumHeight(30);
    left->addWidget(Button1);
    lvDisplays = new QTreeWidget(pnlLeft);
    lvDisplays->setObjectName(QStringLiteral("lvDisplays"));
    SetUpDisplayListView(lvDisplays, 2);
    lvDisplays->header()->setStretchLastSection(true);
    lvDisplays->setHeaderHidden(true);
    left->addWidget(lvDisplays, 1);
    Splitter->addWidget(pnlLeft);

    auto *chart = new QChart;
    chart->setTitle(QString());
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->legend()->setMarkerShape(QLegend::MarkerShapeCircle);
    Series1 = new QPieSeries(chart);
    Series1->setObjectName(QStringLiteral("Series1"));
    Series1->setName(QStringLiteral("PIE"));
    chart->addSeries(Series1);
    Chart = new QChartView(chart, Splitter);
    Chart->setObjectName(QStringLiteral("Chart"));
    Chart->setRenderHint(QPainter::Antialiasing);
    Splitter->addWidget(Chart);
    // Only the chart takes extra width when the window grows; the starting split of 201 and 759
    // fills the initial 960.
    Splitter->setStretchFactor(0, 0);
    Splitter->setStretchFactor(1, 1);
    Splitter->setSizes({201, 759});
    layout->addWidget(Splitter, 1);

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("pnlBottom"));
    auto *row = new QHBoxLayout(bottom);
    row->setContentsMargins(8, 6, 8, 6);
    row->addStretch(1);
    Button4 = ActionButton(acOk, bottom, QStringLiteral("Button4"));
    Button4->setMinimumSize(110, 30);
    row->addWidget(Button4);
    layout->addWidget(bottom);

    // The query object is a child of the window; its Finished signal is what brings the answer to
    // QueryFinished.
    IdUDPClient = new TMemoryQuery(this);
    connect(IdUDPClient, &TMemoryQuery::Finished, this, &TfEstMemAmount::QueryFinished);
    connect(acEstimate, &QAction::triggered, this, &TfEstMemAmount::acEstimateExecute);
    connect(acOk, &QAction::triggered, this, &TfEstMemAmount::acOkExecute);
    connect(lvDisplays, &QTreeWidget::itemDoubleClicked, this, &TfEstMemAmount::lvDisplaysDblClick);
}

void TfEstMemAmount::FillDisplays()
{
    // Rebuilt from the data module's list each time; column 0 holds the IP address and column 1
    // the name.
    lvDisplays->clear();
    if (!DM)
        return;
    const std::vector<TVX5Display> &displays = DM->DisplayList.Displays();
    for (size_t i = 0; i < displays.size(); ++i) {
        auto *item = new QTreeWidgetItem(lvDisplays);
        item->setText(0, displays[i].IP);
        item->setText(1, displays[i].Name);
        // The display by identity: the list may be read again while the window is open.
        item->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(DM->DisplayList.IdAt(static_cast<int>(i))));
    }
    lvDisplays->resizeColumnToContents(0);
    lvDisplays->resizeColumnToContents(1);
}

bool TfEstMemAmount::IsQuerying() const
{
    return IdUDPClient->IsRunning();
}

// ---- the estimate -----------------------------------------------------------------------------

void TfEstMemAmount::acEstimateExecute()
{
    lvDisplaysDblClick();
}

void TfEstMemAmount::lvDisplaysDblClick()
{
    // A request while a query runs is ignored, since one query object serves the window.
    if (IsQuerying() || !DM)
        return;
    const QTreeWidgetItem *item = lvDisplays->currentItem();
    // The row must be current and also selected, since a current row can be unselected; without
    // one, or when the lookup yields no display, the user is asked to select one.
    const TVX5Display *display =
        item && item->isSelected()
            ? DM->DisplayList.At(DM->DisplayList.IndexOf(item->data(0, Qt::UserRole).value<qulonglong>()))
            : nullptr;
    if (!display) {
        MsgError(Msg(MsgSelectDisplay), this);
        return;
    }
    // The old chart and size are dropped before the query, so cancelling the later size choice
    // leaves an empty pie and CardMegabytes() at 0.
    Series1->clear();
    m_megabytes = 0;
    acEstimate->setEnabled(false);
    setCursor(Qt::BusyCursor);
    // The button stays disabled and the cursor busy until QueryFinished.
    IdUDPClient->Start(display->IP, DM->Discovery.queryPort);
}

void TfEstMemAmount::QueryFinished(eMemoryQueryOutcome outcome, const QByteArray &answer)
{
    unsetCursor();
    acEstimate->setEnabled(true);
    // Errors are reported, but Estimate still runs with whatever size the answer yields; a size of
    // 0 makes it ask the user.
    if (outcome == mqUnreachable)
        MsgError(Msg(MsgUnableToConnect), this);
    else if (answer.isEmpty())
        MsgError(Msg(MsgNoData), this);
    Estimate(DiscoveryCardSizeMB(answer));
}

void TfEstMemAmount::Estimate(uint64_t megabytes)
{
    // Without a size the user picks one; any result other than 1 from that dialog ends here
    // without touching m_megabytes or the chart.
    if (megabytes == 0) {
        TfGetCardSize choice(this);
        if (DM)
            DM->LanguageChanger.Apply(&choice, QStringLiteral("fGetCardSize"));
        if (choice.exec() != 1)
            return;
        megabytes = choice.SelectedMegabytes();
    }
    // The size is recorded before the estimate, so a composition too large for the card still
    // leaves CardMegabytes() at this size.
    m_megabytes = megabytes;
    const TMemoryEstimate estimate = EstimateMemory(megabytes, DM->Composition);
    // A nonzero message means no chart: the message box shows it and the pie stays as it was.
    if (estimate.message != 0) {
        TMessageBoxRequest request;
        request.caption = ProgramTitle();
        request.text = Msg(estimate.message);
        request.buttons = dbOk;
        Dialogs().MessageBox(this, request);
        return;
    }
    int n = 0;
    for (const TMemorySlice &part : estimate.slices) {
        // The slice's value is its frame count and the legend text carries its share of the card;
        // labels on the pie itself are hidden.
        auto *slice = new QPieSlice(LegendText(part.frames, estimate.capacity, part.label),
                                    static_cast<qreal>(part.frames));
        slice->setProperty(FramesProperty, QVariant::fromValue<qulonglong>(part.frames));
        slice->setLabelVisible(false);
        // n counts slices in order, so colours follow SliceColour's sequence from the first slice.
        slice->setBrush(SliceBrush(SliceColour(n++)));
        slice->setBorderColor(Qt::white);
        Series1->append(slice);
    }
    // Markers exist only once the slices are in the series, so clicks are wired after the loop;
    // each lambda holds its own slice.
    for (QLegendMarker *marker : Chart->chart()->legend()->markers(Series1)) {
        auto *slice = static_cast<QPieLegendMarker *>(marker)->slice();
        connect(marker, &QLegendMarker::clicked, this, [this, slice] { ToggleSlice(slice); });
    }
}

void TfEstMemAmount::ToggleSlice(QPieSlice *slice)
{
    // Hiding sets the slice's value to 0 so the pie redraws without it; showing puts back the
    // stored frame count.
    const bool hide = !slice->property(HiddenProperty).toBool();
    slice->setProperty(HiddenProperty, hide);
    slice->setValue(hide ? 0.0 : static_cast<qreal>(slice->property(FramesProperty).toULongLong()));
    // Only this slice's marker is restyled: while hidden its text dims to 40 % opacity and its dot
    // loses its fill, and both come back when it is shown.
    for (QLegendMarker *marker : Chart->chart()->legend()->markers(Series1)) {
        if (static_cast<QPieLegendMarker *>(marker)->slice() != slice)
            continue;
        QColor text = Chart->chart()->legend()->labelColor();
        text.setAlphaF(hide ? 0.4f : 1.0f);
        marker->setLabelBrush(text);
        QBrush brush = slice->brush();
        if (hide)
            brush = QBrush(Qt::NoBrush);
        marker->setBrush(brush);
    }
}

void TfEstMemAmount::acOkExecute()
{
    // Confirm just closes with 1; the window has nothing to save.
    done(1);
}

void TfEstMemAmount::reject()
{
    // Esc and the close button also stop a running query before closing.
    IdUDPClient->Abort();
    QDialog::reject();
}
