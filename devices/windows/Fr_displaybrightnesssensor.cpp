/*
 * A dialog for the display's brightness-sensor curve: four draggable bars over a drawn background,
 * with positions and values kept in a TSensorCurveEditor built from four levels and three
 * thresholds. Each TSensorBar maps its press, move and release into the dialog's coordinates and
 * hands them to the form, which passes them to the editor and re-places every bar from BarRect.
 * While no drag runs, the cursor follows the editor's hit test. The caller reads Levels() after
 * exec returns 1; Cancel and Esc return 2.
 */
#include "devices/windows/Fr_displaybrightnesssensor.h"

#include "devices/windows/Uformactions.h"
#include "model/Ulngstrings.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr int BottomPanelHeight = 41;
constexpr QRgb BarFill = 0xFFC0C0C0;
constexpr QRgb BarOutline = 0xFF808080;

// Vertical resize cursor for a level drag, horizontal for either edge, arrow otherwise.
Qt::CursorShape CursorOf(TSensorCurveEditor::eDrag drag)
{
    switch (drag) {
    case TSensorCurveEditor::dgLevel:
        return Qt::SizeVerCursor;
    case TSensorCurveEditor::dgLeftEdge:
    case TSensorCurveEditor::dgRightEdge:
        return Qt::SizeHorCursor;
    case TSensorCurveEditor::dgNone:
        break;
    }
    return Qt::ArrowCursor;
}

} // namespace

// ---- a bar ----------------------------------------------------------------------------------

TSensorBar::TSensorBar(TfDisplayBrightnessSensor &form, int tag, QWidget *parent)
    : QWidget(parent)
    , m_form(form)
    , m_tag(tag)
{
    // Tags 0..3 become the names J1..J4.
    setObjectName(QStringLiteral("J%1").arg(tag + 1));
    // Tracking delivers moves without a button held, so the cursor can change on hover.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TSensorBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor::fromRgb(BarFill));
    p.setPen(QColor::fromRgb(BarOutline));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TSensorBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_form.J1MouseDown(m_tag, mapTo(&m_form, event->position().toPoint()));
}

void TSensorBar::mouseMoveEvent(QMouseEvent *event)
{
    // Dialog coordinates are the space the editor's BarRect uses, since the bars are placed from
    // it.
    const QPoint point = mapTo(&m_form, event->position().toPoint());
    m_form.J1MouseMove(m_tag, point);
    const TSensorCurveEditor &editor = m_form.Editor();
    if (editor.Dragging() == TSensorCurveEditor::dgNone)
        setCursor(CursorOf(editor.HitTest(m_tag, point - editor.BarRect(m_tag).topLeft())));
}

void TSensorBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_form.J1MouseUp();
        unsetCursor();
    }
}

// ---- the dialog -----------------------------------------------------------------------------

TfDisplayBrightnessSensor::TfDisplayBrightnessSensor(QWidget *owner, const std::array<uint8_t, 4> &levels,
                                                     const std::array<uint8_t, 3> &thresholds)
    : QDialog(owner)
    , m_editor(levels, thresholds)
{
    setObjectName(QStringLiteral("fDisplayBrightnessSensor"));
    // Title, system menu and close button only; the size is fixed below.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    imBkg = new QLabel(this);
    imBkg->setObjectName(QStringLiteral("imBkg"));
    imBkg->setGeometry(TSensorCurveEditor::ImageLeft, TSensorCurveEditor::ImageTop, TSensorCurveEditor::ImageWidth,
                       TSensorCurveEditor::ImageHeight);
    DrawBackground();
    for (int k = 0; k < 4; ++k)
        Bars[size_t(k)] = new TSensorBar(*this, k, this);

    acOk = FormAction(this, QStringLiteral("acOk"));
    acCancel = FormAction(this, QStringLiteral("acCancel"));
    acSetDefault = FormAction(this, QStringLiteral("acSetDefault"));
    acCancel->setShortcut(Qt::Key_Escape);
    connect(acOk, &QAction::triggered, this, [this] { done(1); });
    connect(acCancel, &QAction::triggered, this, &TfDisplayBrightnessSensor::reject);
    connect(acSetDefault, &QAction::triggered, this, &TfDisplayBrightnessSensor::acSetDefaultExecute);

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    btnSetDefault = ActionButton(acSetDefault, pnlBottom, QStringLiteral("btnSetDefault"));
    btnOk = ActionButton(acOk, pnlBottom, QStringLiteral("btnOk"));
    // Enter confirms.
    btnOk->setDefault(true);
    btnCancel = ActionButton(acCancel, pnlBottom, QStringLiteral("btnCancel"));
    auto *buttons = new QHBoxLayout(pnlBottom);
    buttons->setContentsMargins(TSensorCurveEditor::ImageLeft, 6, TSensorCurveEditor::ImageLeft, 6);
    buttons->addWidget(btnSetDefault);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);

    const int width = TSensorCurveEditor::ImageWidth + 2 * TSensorCurveEditor::ImageLeft;
    const int imageBottom = TSensorCurveEditor::ImageTop + TSensorCurveEditor::ImageHeight;
    // The bottom panel sits one ImageTop gap under the image; the window height is the image, the
    // panel and two ImageTop gaps.
    pnlBottom->setGeometry(0, imageBottom + TSensorCurveEditor::ImageTop, width, BottomPanelHeight);
    setFixedSize(width, TSensorCurveEditor::ImageHeight + BottomPanelHeight + 2 * TSensorCurveEditor::ImageTop);
    PlaceBars();
}

void TfDisplayBrightnessSensor::DrawBackground()
{
    imBkg->setPixmap(QPixmap::fromImage(TSensorCurveEditor::DrawBackground(Msg(277), Msg(278))));
}

void TfDisplayBrightnessSensor::PlaceBars()
{
    for (int k = 0; k < 4; ++k) {
        TSensorBar *bar = Bars[size_t(k)];
        bar->setGeometry(m_editor.BarRect(k));
        // Raising keeps each bar above the background label after every re-placement.
        bar->raise();
    }
}

void TfDisplayBrightnessSensor::acSetDefaultExecute()
{
    m_editor.SetDefault();
    PlaceBars();
}

void TfDisplayBrightnessSensor::J1MouseDown(int tag, const QPoint &point)
{
    m_editor.Press(tag, point);
}

void TfDisplayBrightnessSensor::J1MouseMove(int, const QPoint &point)
{
    // Moves change nothing unless a drag started in Press; bars are re-placed only when Move
    // reports a change.
    if (m_editor.Dragging() != TSensorCurveEditor::dgNone && m_editor.Move(point))
        PlaceBars();
}

void TfDisplayBrightnessSensor::J1MouseUp()
{
    m_editor.Release();
    // Bars are re-placed after a release whether or not the drag moved anything.
    PlaceBars();
}

void TfDisplayBrightnessSensor::reject()
{
    done(2);
}
