/*
 * Shows the selected spot's frames as a row of cells on a TFramesBox surface, which hands its
 * painting, mouse and drag events to TfFrameStrip. The strip keeps only the spot's index and looks
 * the spot up through the document each time it needs it. It changes frames and marks only through
 * document operations, and the document's change signals make it repaint or recompute its range.
 * m_visible, the scroll bar's value (the index of the first shown frame) and m_geometry together
 * decide which frame each cell shows, so UpdateStripRange must run whenever the frame count or the
 * surface width changes. A left press starts the 400 ms tmpbFrames timer; if the button is still
 * down when it fires, StartDrag runs, DragOver places the drop arrow in m_dropIndex, and EndDrag
 * moves the marked frames to that gap.
 */
#include "mainwin/strip/Fr_framestrip.h"

#include "app/Ucompositiondocument.h"
#include "app/Udialogs.h"
#include "app/Udm.h"
#include "app/Uimagelists.h"
#include "app/Umsgroutines.h"
#include "mainwin/spots/Fr_frametime.h"
#include "mainwin/spots/Uspotrules.h"
#include "model/Ulngstrings.h"
#include "platform/Uclock.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The action is parented to owner, so Qt deletes it with the owner; the Latin-1 name becomes its
// object name.
QAction *MakeAction(QObject *owner, const char *name, const QString &text)
{
    auto *action = new QAction(text, owner);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// Cell fills and time-text colours; Paint lets the marked colours win over the special ones when a
// frame is both.
const QColor MarkedFill(127, 127, 127);
const QColor SpecialFill(229, 120, 109);
const QColor SpecialTime(128, 0, 0);
const QColor PlainTime(104, 104, 104);
const QColor CellPen(60, 60, 60);

} // namespace

// ---- the surface ---------------------------------------------------------------------------

TFramesBox::TFramesBox(TfFrameStrip &strip) : QWidget(&strip), m_strip(strip)
{
    setObjectName(QStringLiteral("pbFrames"));
    // Paint fills the whole surface black before drawing anything, so Qt need not erase the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Right clicks are handled in the strip's MouseUp, which opens PopupMenu itself; this keeps Qt
    // from sending a context-menu event as well.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setFont(StripFont());
    // A click on the strip takes the keyboard, so that the strip's Ctrl+A marks its frames
    // instead of selecting in whatever had the focus before.
    setFocusPolicy(Qt::ClickFocus);
}

bool TFramesBox::DragOver(TTDragObject &drag, const QPoint &local)
{
    return m_strip.DragOver(drag, local);
}

void TFramesBox::DragDrop(TTDragObject &, const QPoint &)
{
    // The move happens when the strip's drag ends, wherever that is.
}

void TFramesBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The same routine draws pictures of the strip, so all painting depends only on the painter
    // and the size.
    m_strip.Paint(p, size());
}

void TFramesBox::mousePressEvent(QMouseEvent *event)
{
    m_strip.MousePress(event);
}

void TFramesBox::mouseReleaseEvent(QMouseEvent *event)
{
    m_strip.MouseUp(event);
}

void TFramesBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends a double-click event in place of the second press, so tmpbFrames is not started
    // again for that press. Only a left double click edits.
    m_strip.m_mouse = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        m_strip.DoubleClick(event->position().toPoint());
}

void TFramesBox::mouseMoveEvent(QMouseEvent *event)
{
    // Without mouse tracking, Qt sends moves only while a button is held, which keeps m_mouse
    // current for a drag the press timer may start.
    m_strip.m_mouse = event->position().toPoint();
}

void TFramesBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only the visible count is recomputed here; PaintedCells and FrameUnder use the new value at
    // once.
    m_strip.m_visible = m_strip.m_geometry.VisibleCount(m_strip.FrameCount(), width());
}

// ---- the strip -----------------------------------------------------------------------------

TfFrameStrip::TfFrameStrip(QWidget *parent, TCompositionDocument &document)
    : QWidget(parent), m_document(document), m_clock(&SystemWallClock()),
      m_random(DM ? &DM->Generator.RandomSource : &m_ownRandom)
{
    setObjectName(QStringLiteral("fFrameStrip"));
    // The own source is seeded even when the data module's generator is used, so a later
    // SetRandomSource(&...) is not needed to make it usable.
    m_ownRandom.SeedFromClock();

    acDeleteFrames = MakeAction(this, "acDeleteFrames", QStringLiteral("Delete selected frames"));
    acSelectAllFrames = MakeAction(this, "acSelectAllFrames", QStringLiteral("Select all"));
    acSelectAllFrames->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    // With this context Ctrl+A fires only while the focus is in the strip or one of its children;
    // the addAction below is what registers the shortcut on the strip itself.
    acSelectAllFrames->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    acSetFrameTime = MakeAction(this, "acSetFrameTime", QStringLiteral("Set time"));
    acDuplicateSelectedFrames = MakeAction(this, "acDuplicateSelectedFrames", QStringLiteral("Duplicate"));
    acSelectOdd = MakeAction(this, "acSelectOdd", QStringLiteral("Odd"));
    acSelectEven = MakeAction(this, "acSelectEven", QStringLiteral("Even"));
    acSelectEvenFromCursor = MakeAction(this, "acSelectEvenFromCursor", QStringLiteral("Even from cursor"));
    acSelectOddFromCursor = MakeAction(this, "acSelectOddFromCursor", QStringLiteral("Odd from cursor"));
    acEditSpecialFrame = MakeAction(this, "acEditSpecialFrame", QStringLiteral("Edit"));
    addAction(acSelectAllFrames);

    connect(acDeleteFrames, &QAction::triggered, this, &TfFrameStrip::acDeleteFramesExecute);
    connect(acSelectAllFrames, &QAction::triggered, this, &TfFrameStrip::acSelectAllFramesExecute);
    connect(acSetFrameTime, &QAction::triggered, this, &TfFrameStrip::acSetFrameTimeExecute);
    connect(acDuplicateSelectedFrames, &QAction::triggered, this, &TfFrameStrip::acDuplicateSelectedFramesExecute);
    connect(acSelectOdd, &QAction::triggered, this, [this] { acSelectOddExecute(eOddEven::Odd); });
    connect(acSelectEven, &QAction::triggered, this, [this] { acSelectOddExecute(eOddEven::Even); });
    connect(acSelectEvenFromCursor, &QAction::triggered, this, [this] { acSelectOddExecute(eOddEven::EvenFromCursor); });
    connect(acSelectOddFromCursor, &QAction::triggered, this, [this] { acSelectOddExecute(eOddEven::OddFromCursor); });
    connect(acEditSpecialFrame, &QAction::triggered, this, &TfFrameStrip::acEditSpecialFrameExecute);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tlbFrames = new QToolBar(this);
    tlbFrames->setObjectName(QStringLiteral("tlbFrames"));
    tlbFrames->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Without a data module the actions have no icons and show only their text.
    if (DM) {
        acDeleteFrames->setIcon(DM->Images.il32x32Std.Icon(Img32::Remove));
        acSelectAllFrames->setIcon(DM->Images.il32x32Std.Icon(Img32::Grid));
    }
    tlbFrames->addAction(acDeleteFrames);
    tlbFrames->addAction(acSelectAllFrames);
    layout->addWidget(tlbFrames);

    pFrames = new QWidget(this);
    pFrames->setObjectName(QStringLiteral("pFrames"));
    auto *frameLayout = new QVBoxLayout(pFrames);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    pbFrames = new TFramesBox(*this);
    frameLayout->addWidget(pbFrames);
    layout->addWidget(pFrames);

    sbFrames = new QScrollBar(Qt::Horizontal, this);
    sbFrames->setObjectName(QStringLiteral("sbFrames"));
    // The value is the index of the first shown frame, so one step scrolls one frame; range 0..0
    // until a spot is set.
    sbFrames->setPageStep(1);
    sbFrames->setRange(0, 0);
    layout->addWidget(sbFrames);
    connect(sbFrames, &QScrollBar::valueChanged, pbFrames, qOverload<>(&QWidget::update));

    FramesTimer = new QTimer(this);
    FramesTimer->setObjectName(QStringLiteral("FramesTimer"));
    // Paint starts this timer only while a special frame is drawn and stops it otherwise, so the
    // special frames' clocks refresh once a second.
    FramesTimer->setInterval(1000);
    connect(FramesTimer, &QTimer::timeout, pbFrames, qOverload<>(&QWidget::update));
    tmpbFrames = new QTimer(this);
    tmpbFrames->setObjectName(QStringLiteral("tmpbFrames"));
    // Length of the press-and-hold before a drag starts.
    tmpbFrames->setInterval(400);
    connect(tmpbFrames, &QTimer::timeout, this, &TfFrameStrip::tmpbFramesTimer);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    PopupMenu->addAction(acSetFrameTime);
    PopupMenu->addAction(acDuplicateSelectedFrames);
    PopupMenu->addAction(acDeleteFrames);
    Zaznaczenie1 = PopupMenu->addMenu(QStringLiteral("Selection"));
    Zaznaczenie1->setObjectName(QStringLiteral("Zaznaczenie1"));
    Zaznaczenie1->addAction(acSelectAllFrames);
    Zaznaczenie1->addAction(acSelectOdd);
    Zaznaczenie1->addAction(acSelectEven);
    Zaznaczenie1->addAction(acSelectEvenFromCursor);
    Zaznaczenie1->addAction(acSelectOddFromCursor);
    PopupMenu->addAction(acEditSpecialFrame);

    // If the resource does not load, the image is null and Paint draws no drop arrow.
    m_dropArrow.load(DropArrowResource);

    connect(&m_document, &TCompositionDocument::FramesChanged, this, &TfFrameStrip::FramesChanged);
    // Mark changes of other spots do not touch this strip.
    connect(&m_document, &TCompositionDocument::MarksChanged, this, [this](int spot) {
        if (spot == m_spot)
            pbFrames->update();
    });
    connect(&m_document, &TCompositionDocument::SpotsChanged, this, &TfFrameStrip::SpotsChanged);
    connect(&m_document, &TCompositionDocument::CompositionReplaced, this, [this] { SetSpot(-1); });
    // Composition size may change: the panel height follows it, and SetSpot recomputes the cell
    // width, which also puts the scroll position back to 0.
    connect(&m_document, &TCompositionDocument::SettingsChanged, this, [this] {
        SetStripHeight();
        SetSpot(m_spot);
    });
    SetStripHeight();
    SetSpot(-1);
}

TfFrameStrip::~TfFrameStrip() = default;

void TfFrameStrip::ApplyLanguage()
{
    if (DM)
        DM->LanguageChanger.Apply(this, QStringLiteral("fFrameStrip"));
}

void TfFrameStrip::PauseClock(bool paused)
{
    // A repeated call with the same state does nothing, so the remembered running state is not
    // overwritten while paused.
    if (paused == m_clockPaused)
        return;
    m_clockPaused = paused;
    if (paused) {
        m_clockWasRunning = FramesTimer->isActive();
        FramesTimer->stop();
    } else if (m_clockWasRunning) {
        FramesTimer->start();
    }
}

void TfFrameStrip::SetWallClock(const TWallClock *clock)
{
    // Passing null goes back to the system clock.
    m_clock = clock ? clock : &SystemWallClock();
    pbFrames->update();
}

const TSpot *TfFrameStrip::SelectedSpot() const
{
    // Callers treat null as no spot shown; SetSpot relies on it to reject an index.
    return m_document.Spot(m_spot);
}

int TfFrameStrip::FrameCount() const
{
    const TSpot *spot = SelectedSpot();
    return spot ? static_cast<int>(spot->FrameCount()) : 0;
}

int TfFrameStrip::ScrollPosition() const
{
    return sbFrames->value();
}

void TfFrameStrip::SetStripHeight()
{
    // The thumbnail is drawn at y 10 and the text line at the display height + 15, 16 pixels tall;
    // for a 200-pixel display the panel is 240 high and the text runs from 215 to 231.
    pFrames->setFixedHeight(m_document.Composition().Size.heightPx + 40);
}

void TfFrameStrip::SetSpot(int spot)
{
    // An index the document does not know becomes -1, and any pending drop arrow is dropped.
    m_spot = m_document.Spot(spot) ? spot : -1;
    m_dropIndex = -1;
    // With no spot the cell is at least DefaultFrameCellWidth wide, or the display width + 10 if
    // that is wider; with a spot SpotCellWidth decides from the frame count and display width.
    m_geometry.cellWidth = m_spot < 0 ? std::max(DefaultFrameCellWidth, m_document.Composition().Size.widthPx + 10)
                                      : SpotCellWidth(static_cast<unsigned>(FrameCount()),
                                                      m_document.Composition().Size.widthPx);
    UpdateStripRange();
    sbFrames->setValue(0);
    UpdateFrameActions();
    pbFrames->update();
}

void TfFrameStrip::UpdateStripRange()
{
    const int count = FrameCount();
    m_visible = m_geometry.VisibleCount(count, pbFrames->width());
    // QScrollBar clamps its value into the new range, so the scroll position stays but never
    // exceeds the maximum.
    sbFrames->setRange(0, m_spot < 0 ? 0 : StripScrollMaximum(count, m_visible));
}

void TfFrameStrip::PageByWheel(int delta)
{
    if (m_spot < 0)
        return;
    // Each wheel page moves by the visible count (at least 1): with 8 visible cells one turn moves
    // 8 frames; the scroll bar clamps at both ends.
    if (const int pages = m_wheel.Pages(delta); pages != 0)
        sbFrames->setValue(sbFrames->value() + pages * std::max(1, m_visible));
}

int TfFrameStrip::FrameUnder(int x) const
{
    return m_geometry.ShownFrameAt(x, pbFrames->width(), ScrollPosition(), m_visible, FrameCount());
}

void TfFrameStrip::UpdateFrameActions()
{
    // With no spot the actions keep their enabled state; otherwise deleting and selecting all need
    // at least one frame.
    if (m_spot < 0)
        return;
    acDeleteFrames->setEnabled(FrameCount() > 0);
    acSelectAllFrames->setEnabled(acDeleteFrames->isEnabled());
}

void TfFrameStrip::FramesChanged(int spot)
{
    if (spot != m_spot)
        return;
    UpdateStripRange();
    UpdateFrameActions();
    pbFrames->update();
}

void TfFrameStrip::SpotsChanged()
{
    // A spot still found at the same index is kept and repainted; one that has gone resets the
    // strip to no spot.
    if (m_spot >= 0 && !SelectedSpot())
        SetSpot(-1);
    else
        pbFrames->update();
}

// ---- painting ------------------------------------------------------------------------------

void TfFrameStrip::PaintMessage(QPainter &p, QSize size, const QString &text, QColor shadow) const
{
    QFont font = pbFrames->font();
    // Starts at half the height and shrinks by 2 pixels until the text fits the width or the size
    // drops below 10: for a height of 100 it tries 50, 48, 46 and so on.
    int pixels = std::max(1, size.height() / 2);
    for (;;) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(text) <= size.width() || pixels < 10)
            break;
        pixels -= 2;
    }
    p.setFont(font);
    const QRect all(QPoint(0, 0), size);
    p.setPen(shadow);
    // The shadow is drawn 2 pixels right and 2 up, then the light grey text over it.
    p.drawText(all.translated(2, -2), Qt::AlignCenter | Qt::TextSingleLine, text);
    p.setPen(QColor(192, 192, 192));
    p.drawText(all, Qt::AlignCenter | Qt::TextSingleLine, text);
}

void TfFrameStrip::Paint(QPainter &p, QSize size)
{
    // Reset on each paint and set again by any special frame drawn; the timer logic below uses it.
    m_specialShown = false;
    p.fillRect(QRect(QPoint(0, 0), size), Qt::black);
    const TSpot *spot = SelectedSpot();
    if (!spot) {
        PaintMessage(p, size, Msg(273), QColor(32, 32, 32));
    } else if (spot->Frames.empty()) {
        PaintMessage(p, size, Msg(178), QColor(64, 64, 64));
    } else {
        const TSizeHelper &display = m_document.Composition().Size;
        const int count = static_cast<int>(spot->FrameCount());
        // Inner width leaves 5 pixels on each side of the cell; a thumbnail narrower than it is
        // centred.
        const int inner = FrameCellWidth(static_cast<unsigned>(count)) - 10;
        const int textY = display.heightPx + 15;
        p.setFont(pbFrames->font());
        p.setRenderHint(QPainter::Antialiasing, false);
        for (const auto &[index, rect] : PaintedCells(size)) {
            const TFrm &frame = spot->Frames[static_cast<size_t>(index)];
            const QColor fill = frame.Selected ? MarkedFill : frame.Special ? SpecialFill : QColor(Qt::black);
            const QColor timeColour = frame.Selected ? QColor(Qt::black) : frame.Special ? SpecialTime : PlainTime;
            const int left = rect.left();
            p.setPen(CellPen);
            p.setBrush(fill);
            p.drawRoundedRect(rect, 5, 5);
            if (frame.Special)
                m_specialShown = true;
            // Only special frames get the clock, so only they draw the time; m_work is scratch
            // space reused by every thumbnail.
            const QImage picture = FrameThumbnail(frame, display.widthPx, display.heightPx, m_work,
                                                  frame.Special ? m_clock : nullptr);
            const int offset = picture.width() < inner ? (inner - picture.width()) / 2 : 0;
            p.drawImage(left + 5 + offset, 10, picture);
            // The text line starts at the display's height + 15.
            const QRect line(left + 5, textY, std::max(picture.width(), inner), 16);
            p.setPen(Qt::white);
            p.drawText(line, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, QString::number(index + 1));
            p.setPen(timeColour);
            p.drawText(line, Qt::AlignRight | Qt::AlignTop | Qt::TextDontClip, QString::number(frame.DisplayTime));
        }
    }
    // While paused the timer is not touched, so a paint cannot restart it.
    if (!m_clockPaused && m_specialShown != FramesTimer->isActive()) {
        if (m_specialShown)
            FramesTimer->start();
        else
            FramesTimer->stop();
    }
    if (m_dropIndex != -1 && !m_dropArrow.isNull())
        p.drawImage(DropArrowPlace(m_geometry, m_dropIndex, m_dropArrow.size(), size.height()), m_dropArrow);
}

std::vector<std::pair<int, QRect>> TfFrameStrip::PaintedCells(QSize size) const
{
    std::vector<std::pair<int, QRect>> cells;
    const TSpot *spot = SelectedSpot();
    if (!spot)
        return cells;
    const int count = static_cast<int>(spot->FrameCount());
    const int scroll = ScrollPosition();
    // Normally one cell per visible slot. While a drag starts, each marked frame is skipped and
    // the bound grows, so the next frame moves up: with scroll 0, 4 visible and frames 1 and 2
    // marked, cells 0..3 show frames 0, 3, 4 and 5.
    int bound = std::max(m_visible, 1);
    for (int k = 0; k < bound; ++k) {
        const int index = scroll + k;
        if (index >= count)
            break; // every later cell is empty too
        if (m_dragStart && spot->Frames[static_cast<size_t>(index)].Selected) {
            ++bound; // the next frame takes this cell
            continue;
        }
        // Positions follow the count of cells already placed, not the frame index, so no gap is
        // left for skipped frames.
        const int left = m_geometry.CellLeft(static_cast<int>(cells.size()));
        cells.emplace_back(index, QRect(left, 5, m_geometry.cellWidth, size.height() - 10));
    }
    return cells;
}

QVariantList TFramesBox::ShownCells() const
{
    QVariantList shown;
    const TSpot *spot = m_strip.SelectedSpot();
    if (!spot)
        return shown;
    for (const auto &[index, rect] : m_strip.PaintedCells(size())) {
        // Cells are cut to the surface; one wholly outside it is left out.
        const QRect visible = rect.intersected(this->rect());
        if (visible.isEmpty())
            continue;
        const TFrm &frame = spot->Frames[static_cast<size_t>(index)];
        shown << QVariantMap{{QStringLiteral("col"), 0},
                             {QStringLiteral("row"), index},
                             {QStringLiteral("rect"), visible},
                             {QStringLiteral("text"), QStringLiteral("%1 %2").arg(index + 1).arg(frame.DisplayTime)},
                             {QStringLiteral("selected"), frame.Selected}};
    }
    return shown;
}

// ---- mouse ---------------------------------------------------------------------------------

void TfFrameStrip::MousePress(QMouseEvent *event)
{
    m_mouse = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        m_leftDown = true;
        // Every left press starts the hold timer; MouseUp stops it, so only a hold of 400 ms
        // reaches tmpbFramesTimer.
        tmpbFrames->start();
    }
}

void TfFrameStrip::MouseUp(QMouseEvent *event)
{
    // Stopped first, so any release ends a pending hold.
    tmpbFrames->stop();
    if (event->button() == Qt::LeftButton)
        m_leftDown = false;
    m_mouse = event->position().toPoint();
    const TSpot *spot = SelectedSpot();
    if (!spot)
        return;
    // Released left or right of the strip, or beyond the cell after the visible ones: no
    // click. In the cells after the last frame (or in the one after the visible cells) a
    // plain click only clears the marks.
    const int cell = m_geometry.CellWithin(m_mouse.x(), pbFrames->width());
    if (cell < 0 || cell >= m_visible + 1)
        return;
    // -1 when the cell shows no frame; the plain left click then only clears the marks.
    const int n = FrameUnder(m_mouse.x());
    const int count = static_cast<int>(spot->FrameCount());
    const bool onFrame = n >= 0;
    switch (event->button()) {
    case Qt::LeftButton:
        if (event->modifiers() & Qt::ShiftModifier) {
            if (onFrame)
                m_document.MarkFrameRange(m_spot, std::min(static_cast<int>(spot->Anchor), count - 1), n);
        } else {
            // Without Ctrl the marks are cleared first, so the toggle always marks the clicked
            // frame; with Ctrl it flips that frame alone.
            if (!(event->modifiers() & Qt::ControlModifier))
                m_document.MarkAllFrames(m_spot, false);
            if (onFrame) {
                m_document.ToggleFrameMark(m_spot, n);
                m_document.SetAnchor(m_spot, n);
            }
        }
        m_document.SetStripSpot(m_spot);
        pbFrames->update();
        break;
    case Qt::RightButton:
        if (!onFrame)
            return;
        // Remembered for the menu's actions (odd/even from cursor, edit). A right click on a
        // marked frame keeps the whole marking; on an unmarked one it becomes the only mark.
        m_remembered = n;
        if (!spot->Frames[static_cast<size_t>(n)].Selected) {
            m_document.MarkAllFrames(m_spot, false);
            m_document.ToggleFrameMark(m_spot, n);
        }
        m_document.SetAnchor(m_spot, n);
        pbFrames->update();
        // The menu items' visibility must be set before the menu opens.
        PopupMenuPopup();
        PopupMenu->popup(pbFrames->mapToGlobal(m_mouse));
        break;
    case Qt::MiddleButton:
        if (!onFrame)
            return;
        // The frame becomes the only mark, so the delete (which still asks for confirmation) takes
        // just it.
        m_document.MarkAllFrames(m_spot, false);
        m_document.ToggleFrameMark(m_spot, n);
        m_document.SetAnchor(m_spot, n);
        acDeleteFrames->trigger();
        pbFrames->update();
        break;
    default:
        break;
    }
}

void TfFrameStrip::DoubleClick(const QPoint &pos)
{
    // May be -1 on an empty cell; acEditSpecialFrameExecute checks only that the index is a frame
    // of the spot.
    m_remembered = FrameUnder(pos.x());
    acEditSpecialFrame->trigger();
}

void TfFrameStrip::PopupMenuPopup()
{
    // Hidden first, so with no spot both hide-able items stay as they are and the time item is
    // hidden.
    acSetFrameTime->setVisible(false);
    const TSpot *spot = SelectedSpot();
    if (!spot)
        return;
    acSetFrameTime->setVisible(!spot->Frames.empty());
    const int cell = m_remembered - ScrollPosition();
    // The edit item shows only for a remembered frame that is in the visible cells and is special.
    const bool special = cell >= 0 && cell < m_visible && m_remembered < static_cast<int>(spot->FrameCount())
                         && spot->Frames[static_cast<size_t>(m_remembered)].Special;
    acEditSpecialFrame->setVisible(special);
}

// ---- drag and drop -------------------------------------------------------------------------

void TfFrameStrip::tmpbFramesTimer()
{
    if (!m_leftDown)
        return;
    // Stopped so the drag starts once per hold; m_dragStart is true only while StartDrag runs.
    tmpbFrames->stop();
    m_dragStart = true;
    StartDrag();
    m_dragStart = false;
}

void TfFrameStrip::StartDrag()
{
    // repaint() paints at once, while m_dragStart is set, so PaintedCells leaves the marked frames
    // out.
    pbFrames->repaint(); // the marked frames leave the strip until the arrow first moves
    const TSpot *spot = SelectedSpot();
    if (!spot || spot->Frames.empty())
        return;
    const int n = FrameUnder(m_mouse.x());
    // Holding an unmarked frame makes it the only mark; the spot is looked up again after that
    // document change.
    if (n >= 0 && !spot->Frames[static_cast<size_t>(n)].Selected) {
        std::vector<bool> marks(spot->FrameCount());
        marks[static_cast<size_t>(n)] = true;
        m_document.SetMarks(m_spot, marks);
        spot = SelectedSpot();
    }
    const std::vector<int> marked = MarkedFrames(*spot);
    // A hold on an empty cell with nothing marked starts no drag.
    if (marked.empty())
        return;
    const TSizeHelper &display = m_document.Composition().Size;
    const QImage picture = FrameDragPicture(*spot, marked, display.widthPx, display.heightPx, *m_random);
    m_drag = std::make_unique<TTDragObject>(pbFrames, &picture);
    // EndDrag runs when the drag object reports it is finished.
    connect(m_drag.get(), &TTDragObject::Finished, this, &TfFrameStrip::EndDrag);
    m_leftDown = false; // the drag owns the button now
    m_drag->Begin(pbFrames->mapToGlobal(m_mouse));
}

bool TfFrameStrip::DragOver(TTDragObject &drag, const QPoint &local)
{
    // Only the strip's own drags: another drag would leave an arrow nobody takes away.
    if (drag.Control() != pbFrames)
        return false;
    m_mouse = local;
    const int x = local.x();
    // Within 20 pixels of either edge each drag-over scrolls one frame, inside the scroll bar's
    // range.
    if (x < 20) {
        if (sbFrames->value() > 0)
            sbFrames->setValue(sbFrames->value() - 1);
    } else if (pbFrames->width() - x < 20) {
        if (sbFrames->value() < sbFrames->maximum())
            sbFrames->setValue(sbFrames->value() + 1);
    }
    const int c = m_geometry.CellWithin(x, pbFrames->width());
    // Only cells 0..m_visible-2 take the arrow: with 6 visible cells, 0 to 4. The same cell again
    // causes no repaint.
    if (m_spot >= 0 && c >= 0 && c < m_visible - 1 && c != m_dropIndex) {
        m_dropIndex = c;
        pbFrames->update();
    }
    return true;
}

void TfFrameStrip::EndDrag()
{
    // EndDrag runs from the drag object's own Finished signal, so it is released and deleted later
    // rather than destroyed inside its signal.
    if (m_drag)
        m_drag.release()->deleteLater();
    // No arrow shown: the drag ends without moving anything.
    if (m_dropIndex == -1) {
        pbFrames->update();
        return;
    }
    // The gap counts from the first shown frame and is capped at the frame count: arrow at cell 2
    // with scroll 10 gives gap 12, which becomes 11 for a spot of 11 frames (the end).
    const int gap = m_dropIndex + ScrollPosition();
    m_dropIndex = -1;
    if (SelectedSpot())
        m_document.MoveMarkedFrames(m_spot, std::min(gap, FrameCount()));
    pbFrames->update();
}

// ---- actions -------------------------------------------------------------------------------

void TfFrameStrip::acDeleteFramesExecute()
{
    const TSpot *spot = SelectedSpot();
    if (!spot || spot->Frames.empty())
        return;
    TMessageBoxRequest box;
    box.caption = ProgramTitle();
    // Nothing is deleted unless the user answers yes.
    box.text = Msg(168);
    box.icon = TDialogIcon::Question;
    box.buttons = dbYes | dbNo;
    if (Dialogs().MessageBox(this, box) != dbYes)
        return;
    m_document.DeleteMarkedFrames(m_spot);
    sbFrames->setValue(0);
    UpdateStripRange();
    // After a delete the scroll position goes back to 0 and the strip spot is cleared before the
    // spot list is told.
    m_document.SetStripSpot(-1);
    pbFrames->update();
    emit SpotRowChanged(m_spot);
}

void TfFrameStrip::acSelectAllFramesExecute()
{
    if (SelectedSpot())
        m_document.MarkAllFrames(m_spot, true);
}

void TfFrameStrip::acSelectOddExecute(eOddEven action)
{
    const TSpot *spot = SelectedSpot();
    if (!spot)
        return;
    // The from-cursor variants count from m_remembered, the frame of the last right click.
    m_document.SetMarks(m_spot, OddEvenMarks(*spot, action, m_remembered));
}

void TfFrameStrip::acDuplicateSelectedFramesExecute()
{
    if (!SelectedSpot())
        return;
    const eErrorCode result = m_document.DuplicateMarkedFrames(m_spot);
    // On failure the error is shown and nothing is refreshed.
    if (result != ecOK) {
        ShowError(result, this);
        return;
    }
    UpdateStripRange();
    pbFrames->update();
    emit SpotRowChanged(m_spot);
}

void TfFrameStrip::acSetFrameTimeExecute()
{
    const TSpot *spot = SelectedSpot();
    if (!spot)
        return;
    const TFrameTimeInput input = FrameTimeInputOf(*spot);
    // With no frame marked the dialog is not opened.
    if (!input.marked)
        return;
    TfFrameTime dialog(this, input.initial, input.multipleOf500);
    if (DM)
        DM->LanguageChanger.Apply(&dialog, QStringLiteral("fFrameTime"));
    // 1 is QDialog::Accepted; any other result leaves the times as they were.
    if (dialog.exec() != 1)
        return;
    m_document.SetMarkedFramesTime(m_spot, dialog.GetNumber());
    pbFrames->update();
    emit SpotRowChanged(m_spot);
}

void TfFrameStrip::acEditSpecialFrameExecute()
{
    const TSpot *spot = SelectedSpot();
    // The remembered frame must be a frame of the spot; an unset callback makes the action do
    // nothing.
    if (!spot || m_remembered < 0 || m_remembered >= static_cast<int>(spot->FrameCount()))
        return;
    if (OnEditSpecialFrame)
        OnEditSpecialFrame(m_spot, m_remembered);
}
