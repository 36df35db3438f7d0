// The special-frame editor's working area: the background and how it is rendered, the zoom,
// the guides, and the hints and bands of a drag.
#include "editors/specialframe/Fr_specialframeadvanced.h"

#include "editors/specialframe/Uspecialframegeometry.h"
#include "editors/specialframe/Uspecialframewidgets.h"
#include "editors/text/Ubackgroundpage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QWheelEvent>

namespace {

// Colour of the working area around the background.
const QColor WorkingAreaColour(57, 57, 57);

} // namespace

void TfSpecialFrameAdvanced::BuildWorkingArea(QWidget *parent)
{
    tbScale = new QSlider(Qt::Vertical, parent);
    tbScale->setObjectName(QStringLiteral("tbScale"));
    tbScale->setRange(SpecialFrameMinZoom, SpecialFrameMaxZoom);
    // With the inverted appearance the vertical slider has its smallest zoom at the top and its
    // largest at the bottom.
    tbScale->setInvertedAppearance(true);
    tbScale->setTickPosition(QSlider::TicksBothSides);
    // A click in the slider's groove moves the zoom by a single step.
    tbScale->setPageStep(1);

    pBkg = new QScrollArea(parent);
    pBkg->setObjectName(QStringLiteral("pBkg"));
    // The content widget is not resized to fit the viewport: it keeps the size tbScaleChange gives
    // it, so scroll bars appear only when the zoomed background is larger than the viewport.
    pBkg->setWidgetResizable(false);
    pBkgContent = new QWidget;
    pBkgContent->setAutoFillBackground(true);
    QPalette area = pBkgContent->palette();
    area.setColor(QPalette::Window, WorkingAreaColour);
    pBkgContent->setPalette(area);
    pBkg->setWidget(pBkgContent);
    // The viewport gets the same colour as the content, so any part of the viewport the content
    // does not cover looks like the working area.
    pBkg->viewport()->setAutoFillBackground(true);
    pBkg->viewport()->setPalette(area);
    // Through this filter a resize of the viewport lays the working area out again, and Ctrl with
    // the wheel over it changes the zoom (see eventFilter).
    pBkg->viewport()->installEventFilter(this);

    // The view, guides, bands and hint are all children of pBkgContent, so every position computed
    // from pbBkg->x() and pbBkg->y() is in the content's coordinates.
    pbBkg = new TBackgroundView(pBkgContent);
    pbBkg->setObjectName(QStringLiteral("pbBkg"));
    sHGuide = new TGuideLine(Qt::Horizontal, pBkgContent);
    sHGuide->setObjectName(QStringLiteral("sHGuide"));
    sVGuide = new TGuideLine(Qt::Vertical, pBkgContent);
    sVGuide->setObjectName(QStringLiteral("sVGuide"));
    // The guides stay hidden until chbShowGuidesClick shows them, and their mouse callbacks lead
    // to the guide drag handlers.
    for (TGuideLine *guide : {sHGuide, sVGuide}) {
        guide->hide();
        guide->OnMouseDown = [this](TEditorWidget *g, QMouseEvent *e) { GuideMouseDown(g, e); };
        guide->OnMouseMove = [this](TEditorWidget *g, QMouseEvent *e) { GuideMouseMove(g, e); };
        guide->OnMouseUp = [this](TEditorWidget *g, QMouseEvent *e) { GuideMouseUp(g, e); };
    }
    shH = new TBandShape(pBkgContent);
    shH->setObjectName(QStringLiteral("shH"));
    shV = new TBandShape(pBkgContent);
    shV->setObjectName(QStringLiteral("shV"));
    shH->hide();
    shV->hide();
    stHint = new QLabel(pBkgContent);
    stHint->setObjectName(QStringLiteral("stHint"));
    // The hint is drawn near the mouse, so it must not take the presses and moves meant for the
    // guide or picture under it.
    stHint->setAttribute(Qt::WA_TransparentForMouseEvents);
    stHint->hide();

    auto *layout = new QHBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tbScale);
    // With stretch 1 the scroll box takes all the spare width, while the slider keeps its own
    // width.
    layout->addWidget(pBkg, 1);

    // Each change of value lays the area out again, so setValue in AutoScale and in the wheel
    // handlers takes effect through this connection; setting the value it already has emits
    // nothing.
    connect(tbScale, &QSlider::valueChanged, this, [this] { tbScaleChange(); });
}

int TfSpecialFrameAdvanced::Zoom() const
{
    // The result is never below SpecialFrameMinZoom, so the multiplications by the zoom in this
    // unit always have a positive factor.
    return std::max(SpecialFrameMinZoom, tbScale->value());
}

QPoint TfSpecialFrameAdvanced::BackgroundOrigin() const
{
    // This is the offset that tbScaleChange gave pbBkg inside pBkgContent.
    return pbBkg->pos();
}

// ---- the background --------------------------------------------------------------------------

void TfSpecialFrameAdvanced::RenderBackground()
{
    // The look is read from the background page and rendered at the display's own size, W x H,
    // whatever the zoom.
    const TBackgroundLook look = BackgroundPage->Look();
    // A picture background without a picture keeps what the background showed before; a
    // picture that does not load shows the chooser's level (the chooser has said why).
    if (look.Kind != bkPicture || !look.PicturePath.isEmpty())
        m_renderer.Render(look, m_width, m_height, m_background);
    // The view is refreshed even when rendering was skipped, and then it shows what m_background
    // already held.
    pbBkg->SetPicture(m_background.ToImage());
}

void TfSpecialFrameAdvanced::rbGradientClick()
{
    // The page shows the kind's controls and announces the change (RenderBackground).
    BackgroundPage->rbGradientClick();
}

// ---- zoom ------------------------------------------------------------------------------------

void TfSpecialFrameAdvanced::AutoScale()
{
    // maximumViewportSize is the space the viewport would have without scroll bars; AutoScaleZoom
    // picks a zoom from that space and W x H, and the slider's signal then lays the area out.
    const QSize client = pBkg->maximumViewportSize();
    tbScale->setValue(AutoScaleZoom(m_width, m_height, client.width(), client.height()));
}

// The view becomes zoom times the display size; for example, zoom 4 on a 64 x 32 display gives 256
// x 128.
void TfSpecialFrameAdvanced::tbScaleChange()
{
    const int n = Zoom();
    const QSize length(n * m_width, n * m_height);
    pbBkg->resize(length);

    // The client of the scroll box, less the scroll bars the background will need.
    QSize client = pBkg->maximumViewportSize();
    const int bar = pBkg->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, pBkg);
    // A horizontal bar takes height and a vertical one takes width, so each bar can make the other
    // one needed. Example with a 300 x 200 client, a 290 x 210 view and 15-pixel bars: down is
    // true, so the width becomes 285; now 290 > 285, so across turns true and the height becomes
    // 185.
    bool across = length.width() > client.width();
    bool down = length.height() > client.height();
    if (across)
        client.rheight() -= bar;
    if (down)
        client.rwidth() -= bar;
    if (!across && length.width() > client.width()) {
        across = true;
        client.rheight() -= bar;
    }
    if (!down && length.height() > client.height())
        client.rwidth() -= bar;
    // For each axis WorkingAreaAxis gives the content's size (range), the view's offset and the
    // scroll bar's value, all used below.
    const TAxisLayout h = WorkingAreaAxis(client.width(), length.width());
    const TAxisLayout v = WorkingAreaAxis(client.height(), length.height());
    pBkgContent->resize(h.range, v.range);
    pbBkg->move(h.offset, v.offset);
    pBkg->horizontalScrollBar()->setValue(h.scroll);
    pBkg->verticalScrollBar()->setValue(v.scroll);

    // Empty slots have no picture and are skipped. For each other slot the options are shown and
    // applied, the picture is placed and then drawn again for the new zoom.
    for (int slot = 0; slot < SpecialFrameSlots; ++slot) {
        if (!m_slots[slot].image)
            continue;
        ShowSlotOptions(slot);
        ApplySlotOptions(slot);
        PlaceSlotImage(slot);
        DrawSlotImage(slot);
    }
    for (int label = 0; label < LabelCount(); ++label) {
        // A label keeps its position in display pixels; only its picture's screen place and size
        // follow the zoom.
        const QPoint at = m_labels[static_cast<size_t>(label)].label.position;
        m_labels[static_cast<size_t>(label)].image->move(DisplayToScreen(at.x(), pbBkg->x(), n),
                                                          DisplayToScreen(at.y(), pbBkg->y(), n));
        RenderLabelImage(label);
    }

    // The guides keep their display positions; one not placed yet stands at the edge.
    sVGuide->move(DisplayToScreen(std::max(0, m_guideX), pbBkg->x(), n), 0);
    sHGuide->move(0, DisplayToScreen(std::max(0, m_guideY), pbBkg->y(), n));
    // The guides span the whole content, so they can be grabbed outside the background as well.
    sVGuide->resize(1, v.range);
    sHGuide->resize(h.range, 1);
    // The pictures moved and redrawn above may now cover the guides, bands and hint, so those are
    // raised again.
    for (QWidget *top : {static_cast<QWidget *>(sHGuide), static_cast<QWidget *>(sVGuide),
                         static_cast<QWidget *>(shH), static_cast<QWidget *>(shV), static_cast<QWidget *>(stHint)})
        top->raise();
}

void TfSpecialFrameAdvanced::FormResize()
{
    // This runs from eventFilter when the viewport is resized after the window has been shown: the
    // layout comes first, then the background is rendered again.
    tbScaleChange();
    RenderBackground();
}

// ---- guides ----------------------------------------------------------------------------------

void TfSpecialFrameAdvanced::chbShowGuidesClick()
{
    // Before being shown, the guides are placed from their stored display positions, with a guide
    // not yet placed (-1) put at the edge (0).
    const bool show = chbShowGuides->isChecked();
    if (show) {
        const int n = Zoom();
        sVGuide->setGeometry(DisplayToScreen(std::max(0, m_guideX), pbBkg->x(), n), 0, 1, pBkgContent->height());
        sHGuide->setGeometry(0, DisplayToScreen(std::max(0, m_guideY), pbBkg->y(), n), pBkgContent->width(), 1);
        sVGuide->raise();
        sHGuide->raise();
    }
    sVGuide->setVisible(show);
    sHGuide->setVisible(show);
}

void TfSpecialFrameAdvanced::GuideMouseDown(TEditorWidget *guide, QMouseEvent *event)
{
    // Only the left button starts a guide drag. m_dragPoint keeps the press point, which
    // DraggedEdge then uses with each later mouse position.
    if (event->button() != Qt::LeftButton)
        return;
    m_drag = eDrag::Guide;
    m_dragPoint = event->position().toPoint();
    const int n = Zoom();
    if (guide == sHGuide) {
        ShowHint(QString::number(ScreenToDisplay(guide->y(), pbBkg->y(), n)), TGuideLine::PenColor(),
                 QPoint(m_dragPoint.x() + 10, guide->y() - 2));
    } else {
        ShowHint(QString::number(ScreenToDisplay(guide->x(), pbBkg->x(), n)), TGuideLine::PenColor(),
                 QPoint(guide->x() + 5, m_dragPoint.y() - 25 + stHint->height()));
    }
}

void TfSpecialFrameAdvanced::GuideMouseMove(TEditorWidget *guide, QMouseEvent *event)
{
    // The move is bounded by the view's edges in content coordinates, so a guide cannot leave the
    // background.
    if (m_drag != eDrag::Guide)
        return;
    const int n = Zoom();
    const QPoint mouse = event->position().toPoint();
    if (guide == sHGuide) {
        const int top =
            DraggedEdge(guide->y(), mouse.y(), m_dragPoint.y(), n, pbBkg->y(), pbBkg->y() + pbBkg->height());
        guide->move(0, top);
        ShowHint(QString::number(ScreenToDisplay(top, pbBkg->y(), n)), TGuideLine::PenColor(),
                 QPoint(mouse.x() + 10, top - 2));
    } else {
        const int left =
            DraggedEdge(guide->x(), mouse.x(), m_dragPoint.x(), n, pbBkg->x(), pbBkg->x() + pbBkg->width());
        guide->move(left, 0);
        ShowHint(QString::number(ScreenToDisplay(left, pbBkg->x(), n)), TGuideLine::PenColor(),
                 QPoint(left + 5, mouse.y() - 25 + stHint->height()));
    }
}

void TfSpecialFrameAdvanced::GuideMouseUp(TEditorWidget *guide, QMouseEvent *)
{
    // On release the guide's screen place is turned back into display pixels and stored, so that
    // tbScaleChange and chbShowGuidesClick can place the guide again at any zoom.
    if (m_drag != eDrag::Guide)
        return;
    m_drag = eDrag::None;
    stHint->hide();
    const int n = Zoom();
    if (guide == sHGuide)
        m_guideY = ScreenToDisplay(guide->y(), pbBkg->y(), n);
    else
        m_guideX = ScreenToDisplay(guide->x(), pbBkg->x(), n);
}

// ---- hints and bands of a drag ---------------------------------------------------------------

void TfSpecialFrameAdvanced::ShowHint(const QString &text, const QColor &colour, const QPoint &bottomLeft)
{
    // bottomLeft is where the hint's bottom-left corner goes. The label is sized to its text
    // before it is moved up by its own height.
    stHint->setText(text);
    QPalette palette = stHint->palette();
    palette.setColor(QPalette::WindowText, colour);
    stHint->setPalette(palette);
    stHint->adjustSize();
    stHint->move(bottomLeft.x(), bottomLeft.y() - stHint->height());
    stHint->show();
    stHint->raise();
}

QString TfSpecialFrameAdvanced::PositionText(const QWidget *image) const
{
    // The text is "x, y": the display pixel under the image's top-left corner.
    const int n = Zoom();
    return QStringLiteral("%1, %2")
        .arg(ScreenToDisplay(image->x(), pbBkg->x(), n))
        .arg(ScreenToDisplay(image->y(), pbBkg->y(), n));
}

void TfSpecialFrameAdvanced::ShowPositionHint(const QWidget *image, const QColor &colour)
{
    ShowHint(PositionText(image), colour, QPoint(image->x() + 2, image->y() - 2));
}

void TfSpecialFrameAdvanced::DragImage(QWidget *image, QMouseEvent *event, const QColor &hintColour)
{
    // Each axis moves through DraggedEdge within the view's edges, like a guide, and then the
    // bands and the hint follow the image.
    const int n = Zoom();
    const QPoint mouse = event->position().toPoint();
    const int left =
        DraggedEdge(image->x(), mouse.x(), m_dragPoint.x(), n, pbBkg->x(), pbBkg->x() + pbBkg->width());
    const int top = DraggedEdge(image->y(), mouse.y(), m_dragPoint.y(), n, pbBkg->y(), pbBkg->y() + pbBkg->height());
    image->move(left, top);
    ShowBands(image);
    ShowPositionHint(image, hintColour);
}

void TfSpecialFrameAdvanced::ShowBands(const QWidget *image)
{
    // shV is a strip at the image's rows across the whole content, and shH a strip at its columns
    // down the whole content. The -1 and +2 push their ends past the content's edges.
    shV->setGeometry(-1, image->y(), pBkgContent->width() + 2, image->height());
    shH->setGeometry(image->x(), -1, image->width(), pBkgContent->height() + 2);
    shV->show();
    shH->show();
    shV->raise();
    shH->raise();
}

void TfSpecialFrameAdvanced::HideBands()
{
    shV->hide();
    shH->hide();
}

// ---- events: resizing the working area, zooming with the wheel, row drags --------------------

bool TfSpecialFrameAdvanced::eventFilter(QObject *watched, QEvent *event)
{
    // A resize before the window is shown (m_shown) is not acted on. Ctrl with the wheel moves the
    // zoom one step per event, whatever the size of the angle, and the event is consumed so that
    // the viewport does not scroll.
    if (watched == pBkg->viewport()) {
        if (event->type() == QEvent::Resize && m_shown) {
            FormResize();
        } else if (event->type() == QEvent::Wheel) {
            auto *wheel = static_cast<QWheelEvent *>(event);
            if (wheel->modifiers() & Qt::ControlModifier) {
                const int steps = wheel->angleDelta().y();
                if (steps != 0)
                    tbScale->setValue(tbScale->value() + (steps > 0 ? 1 : -1));
                return true;
            }
        }
        return QDialog::eventFilter(watched, event);
    }
    // For every other watched object, RowDragEvent handles the drags of the slot and label rows;
    // true consumes the event.
    if (RowDragEvent(watched, event))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TfSpecialFrameAdvanced::wheelEvent(QWheelEvent *event)
{
    // Ctrl with the wheel zooms the same way when the event reaches the dialog. At either end of
    // the slider's range setValue is clamped, so nothing changes there.
    if (event->modifiers() & Qt::ControlModifier) {
        const int steps = event->angleDelta().y();
        if (steps != 0)
            tbScale->setValue(tbScale->value() + (steps > 0 ? 1 : -1));
        event->accept();
        return;
    }
    QDialog::wheelEvent(event);
}
