// The special-frame editor's twelve element slots: the slot rows, the kind tabs that edit
// the element clicked last, the element pictures over the background and their drag, and
// the exchange of two slots by dragging one row onto another.
#include "editors/specialframe/Fr_specialframeadvanced.h"

#include "app/Udm.h"
#include "app/Uimagelists.h"
#include "app/Ulistviewhelpers.h"
#include "editors/specialframe/Uspecialframegeometry.h"
#include "editors/specialframe/Uspecialframewidgets.h"
#include "effects/Uspecialframedrawing.h"
#include "platform/Ufonts.h"
#include "widgets/Ulevelcolorbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Fixed height of every slot row; the kind box is at least 4 pixels less, 37.
constexpr int SlotRowHeight = 41;
// Colour of the hint of a dragged element.
const QColor ElementHintColour(255, 0, 0);
// The kinds of the slot lists, with the messages of their names.
constexpr std::array<std::pair<uint8_t, int>, 5> SlotKinds = {{
    {sekEmpty, 239},
    {sekTime, 219},
    {sekDate, 220},
    {sekTemperature, 221},
    {sekClock, 222},
}};
// Pure green, the key of the element pictures, as drawn by the special-frame drawing.
constexpr QRgb ElementKey = qRgb(0, 255, 0);
// The dotted outline of an element whose box is shown.
const QColor ElementFrameColour(255, 255, 0);

} // namespace

// ---- the slot rows ---------------------------------------------------------------------------

void TfSpecialFrameAdvanced::BuildSlotList()
{
    // Builds the scroll area of slot rows: a 240-pixel-wide column with a trailing stretch that
    // keeps the rows packed at the top, and the hidden insert indicator that row drags show.
    SB = new QScrollArea(this);
    SB->setObjectName(QStringLiteral("SB"));
    SB->setFixedWidth(240);
    SB->setWidgetResizable(true);
    SB->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    SB->setAcceptDrops(true);
    SBContent = new QWidget;
    SBContent->setObjectName(QStringLiteral("SBContent"));
    auto *rows = new QVBoxLayout(SBContent);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // The stretch is added first; CreateSlotRows inserts each row at its index, ahead of it.
    rows->addStretch(1);
    SB->setWidget(SBContent);

    imgInsertIndicator = new QLabel(SBContent);
    imgInsertIndicator->setObjectName(QStringLiteral("imgInsertIndicator"));
    imgInsertIndicator->setPixmap(QPixmap(SpecialFrameInsertResource));
    imgInsertIndicator->setFixedSize(32, 32);
    // Mouse events pass through the indicator to the widgets beneath it.
    imgInsertIndicator->setAttribute(Qt::WA_TransparentForMouseEvents);
    imgInsertIndicator->hide();
}

// Creates one row per slot, each a painted number image holding a kind box. With editing set,
// slots whose element is a time, date, temperature or clock get their kind selected quietly, a
// picture and the tab settings; since each ShowSlotOptions call records its slot in m_tabSlot, the
// last slot of each kind ends up owning that kind's tab.
void TfSpecialFrameAdvanced::CreateSlotRows(bool editing)
{
    auto *rows = static_cast<QVBoxLayout *>(SBContent->layout());
    QFont kindFont(ResolveFontFamily(QStringLiteral("Segoe UI")));
    kindFont.setPixelSize(FontPixelSize(12));
    for (int i = 0; i < SpecialFrameSlots; ++i) {
        TSlotControls &slot = m_slots[static_cast<size_t>(i)];
        slot.row = new QWidget(SBContent);
        slot.row->setFixedHeight(SlotRowHeight);
        slot.number = new TRowImage(slot.row);
        slot.number->Tag = i;
        slot.number->setAcceptDrops(true);
        slot.number->installEventFilter(this);
        slot.number->OnPaint = [this](TRowImage *image, QPainter &painter) { DrawSlotNumber(image, painter); };
        slot.number->OnStartDrag = [this](TRowImage *image) { SlotRowStartDrag(image->Tag); };
        auto *fill = new QHBoxLayout(slot.row);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(slot.number);

        slot.kind = new QComboBox(slot.number);
        slot.kind->setObjectName(QStringLiteral("cbSlotKind%1").arg(i + 1));
        slot.kind->setFont(kindFont);
        slot.kind->setIconSize(QSize(24, 24));
        slot.kind->setMinimumHeight(SlotRowHeight - 4);
        slot.kind->setAcceptDrops(true);
        slot.kind->installEventFilter(this);
        // Each item shows the kind's icon and name message and carries the kind as data, which
        // SetSlotKindQuietly looks up with findData.
        for (const auto &[kind, message] : SlotKinds)
            slot.kind->addItem(ImageList->Icon(kind), Msg(message), kind);
        slot.kind->setCurrentIndex(0);
        auto *inside = new QHBoxLayout(slot.number);
        // The left margin of 50 keeps the box clear of the grip dots and the number DrawSlotNumber
        // paints there.
        inside->setContentsMargins(50, 1, 1, 1);
        inside->addWidget(slot.kind);
        rows->insertWidget(i, slot.row);

        const TSpecialFrameBaseContainer *element = m_frame->SpecialFrame->containers[static_cast<size_t>(i)].get();
        if (editing && element && element->kind >= sekTime && element->kind <= sekClock) {
            SetSlotKindQuietly(i, element->kind);
            NewElementImage(i);
            slot.number->setCursor(Qt::PointingHandCursor);
            ShowSlotOptions(i);
            slot.image->raise();
        }
        // Connected last, so filling the box and the quiet preset above do not call
        // SlotKindChange.
        connect(slot.kind, &QComboBox::currentIndexChanged, this, [this, i] { SlotKindChange(i); });
    }
}

// Paints a grey-to-white-to-grey vertical gradient split at half height, a separator line under
// every row but the last, a 7 by 3 grid of grip dots at a 5-pixel pitch and the 1-based slot
// number centred in x 20..46; Tag 0 shows "1".
void TfSpecialFrameAdvanced::DrawSlotNumber(TRowImage *image, QPainter &painter)
{
    const int w = image->width();
    const int h = image->height();
    const QColor edge(200, 200, 200);
    QLinearGradient upper(0, 0, 0, h / 2);
    upper.setColorAt(0, edge);
    upper.setColorAt(1, Qt::white);
    painter.fillRect(QRect(0, 0, w, h / 2), upper);
    QLinearGradient lower(0, h / 2, 0, h);
    lower.setColorAt(0, Qt::white);
    lower.setColorAt(1, edge);
    painter.fillRect(QRect(0, h / 2, w, h - h / 2), lower);
    const int n = image->Tag + 1;
    if (n != SpecialFrameSlots) {
        painter.setPen(QColor(128, 128, 128));
        painter.drawLine(5, h - 1, 48, h - 1);
    }
    for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 3; ++column)
            painter.drawImage(5 + 5 * column, 3 + 5 * row, m_grip);
    QFont font(ResolveFontFamily(QStringLiteral("Tahoma")));
    font.setPixelSize(FontPixelSize(10));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(122, 122, 122));
    painter.drawText(QRect(20, 0, 26, h - 2), Qt::AlignCenter, QString::number(n));
}

// Selects the item whose data is kind without emitting currentIndexChanged; a kind with no item
// gives findData -1, which becomes item 0, the empty kind.
void TfSpecialFrameAdvanced::SetSlotKindQuietly(int slot, uint8_t kind)
{
    QComboBox *box = m_slots[static_cast<size_t>(slot)].kind;
    const QSignalBlocker blocker(box);
    box->setCurrentIndex(std::max(0, box->findData(kind)));
}

// Makes the slot's picture on the background once; a second call returns the existing one. The
// picture is neither sized, placed nor drawn here. Its context menu remembers the slot in
// m_popupSlot, which the centring actions read.
TOverlayImage *TfSpecialFrameAdvanced::NewElementImage(int slot)
{
    TSlotControls &controls = m_slots[static_cast<size_t>(slot)];
    if (controls.image)
        return controls.image;
    auto *image = new TOverlayImage(pBkgContent);
    image->setObjectName(QStringLiteral("imgSlot%1").arg(slot + 1));
    image->Tag = slot;
    image->OnMouseDown = [this](TEditorWidget *w, QMouseEvent *e) { SlotImageMouseDown(w, e); };
    image->OnMouseMove = [this](TEditorWidget *w, QMouseEvent *e) { SlotImageMouseMove(w, e); };
    image->OnMouseUp = [this](TEditorWidget *w, QMouseEvent *e) { SlotImageMouseUp(w, e); };
    image->OnContextMenu = [this](TEditorWidget *w, const QPoint &at) {
        m_popupSlot = w->Tag;
        PopupMenu->popup(at);
    };
    image->show();
    controls.image = image;
    return image;
}

// Any element drag is ended before the picture goes, since it may be the picture being dragged;
// the pointer is cleared so NewElementImage makes a new one next time.
void TfSpecialFrameAdvanced::FreeElementImage(int slot)
{
    TSlotControls &controls = m_slots[static_cast<size_t>(slot)];
    if (!controls.image)
        return;
    if (m_drag == eDrag::Element) {
        m_drag = eDrag::None;
        HideBands();
        stHint->hide();
    }
    controls.image->hide();
    controls.image->deleteLater();
    controls.image = nullptr;
}

// These accessors return nullptr for a slot outside 0..SpecialFrameSlots-1.
TOverlayImage *TfSpecialFrameAdvanced::SlotImage(int slot) const
{
    return slot >= 0 && slot < SpecialFrameSlots ? m_slots[static_cast<size_t>(slot)].image : nullptr;
}

QComboBox *TfSpecialFrameAdvanced::SlotKindBox(int slot) const
{
    return slot >= 0 && slot < SpecialFrameSlots ? m_slots[static_cast<size_t>(slot)].kind : nullptr;
}

TRowImage *TfSpecialFrameAdvanced::SlotNumberImage(int slot) const
{
    return slot >= 0 && slot < SpecialFrameSlots ? m_slots[static_cast<size_t>(slot)].number : nullptr;
}

// A per-slot flag kept only in the editor; false for an invalid slot.
bool TfSpecialFrameAdvanced::SlotShowsFrame(int slot) const
{
    return slot >= 0 && slot < SpecialFrameSlots && m_slots[static_cast<size_t>(slot)].showFrame;
}

// m_tabSlot is indexed by kind and names the slot whose settings that kind's tab shows; kinds past
// its size give -1.
int TfSpecialFrameAdvanced::TabSlot(uint8_t kind) const
{
    return kind < m_tabSlot.size() ? m_tabSlot[kind] : -1;
}

// ---- kinds and options -------------------------------------------------------------------------

void TfSpecialFrameAdvanced::SlotKindChange(int slot)
{
    TSlotControls &controls = m_slots[static_cast<size_t>(slot)];
    TSpecialContainerPtr &element = m_frame->SpecialFrame->containers[static_cast<size_t>(slot)];
    const auto kind = static_cast<uint8_t>(controls.kind->currentData().toInt());
    if (kind != sekEmpty) {
        NewElementImage(slot);
        // Options do not carry over from the old element; ApplySlotOptions fills them from what
        // the tab currently shows.
        TSpecialContainerPtr fresh = NewSpecialContainer(kind);
        if (element) {
            fresh->x = element->x;
            fresh->y = element->y;
        }
        element = fresh;
        controls.number->setCursor(Qt::PointingHandCursor);
        ApplySlotOptions(slot);
        PlaceSlotImage(slot);
        DrawSlotImage(slot);
        controls.image->raise();
        for (QWidget *top : {static_cast<QWidget *>(sHGuide), static_cast<QWidget *>(sVGuide)})
            top->raise();
    } else {
        // An empty container, not null, stays in the slot, as TimerTimer, SlotRowStartDrag and
        // RebuildSlot read containers[slot]->kind without a null check.
        element = NewSpecialContainer(sekEmpty);
        FreeElementImage(slot);
        controls.number->unsetCursor();
    }
    ShowSlotOptions(slot);
    ShowOptionsTab(kind);
}

// Copies the kind tab's controls into the slot's element: size is the item index plus 1, format
// the index with -1 taken as 0, colours become level numbers and the UTC offset comes from the
// item data; temperature has no offset. The picture is then resized to the box times the zoom, so
// a 40 by 16 box at zoom 3 gives 120 by 48.
void TfSpecialFrameAdvanced::ApplySlotOptions(int slot)
{
    TSpecialFrameBaseContainer *element = m_frame->SpecialFrame->containers[static_cast<size_t>(slot)].get();
    if (!element)
        return;
    const auto level = [](const TColorBox *box) { return LevelOfColor(SelectedLevelColor(box)); };
    const auto simple = [&](QComboBox *size, QComboBox *format, TColorBox *colour, QCheckBox *icon, QComboBox *offset) {
        auto *digits = static_cast<TSpecialFrameSimpleContainer *>(element);
        digits->size = static_cast<uint8_t>(size->currentIndex() + 1);
        digits->format = static_cast<uint8_t>(std::max(0, format->currentIndex()));
        digits->colour = level(colour);
        digits->showIcon = icon->isChecked() ? 1 : 0;
        if (offset)
            digits->utcOffset = static_cast<int8_t>(offset->currentData().toInt());
    };
    switch (element->kind) {
    case sekTime:
        simple(cbTimeSize, cbTimeFormat, cbTimeColor, chbTimeIcon, cbTimeGMT);
        break;
    case sekDate:
        simple(cbDateSize, cbDateFormat, cbDateColor, chbDateIcon, cbDateGMT);
        break;
    case sekTemperature:
        simple(cbTempSize, cbTempFormat, cbTempColor, chbTempIcon, nullptr);
        break;
    case sekClock: {
        auto *clock = static_cast<TSpecialFrameClockContainer *>(element);
        // The clock's size goes through SetSize rather than straight into the field.
        clock->SetSize(static_cast<uint8_t>(cbClockSize->currentIndex() + 1));
        clock->faceStyle = static_cast<uint8_t>(std::max(0, cbClockFormat->currentIndex()));
        clock->frameColour = level(cbClockFrame);
        clock->hourColour = level(cbClockHourSign);
        clock->minuteColour = level(cbClockMinuteSign);
        clock->secondColour = level(cbClockSecondSign);
        clock->utcOffset = static_cast<int8_t>(cbClockGMT->currentData().toInt());
        break;
    }
    default:
        return;
    }
    if (TOverlayImage *image = m_slots[static_cast<size_t>(slot)].image)
        image->resize(ElementBoxSize(*element) * Zoom());
}

// Loads the slot's element into its kind's tab and makes the slot that tab's owner, so later tab
// edits go to it. Size s is shown as item s - 1, indices are clamped into the box, levels above
// LevelMax show as LevelMax, and the show-frame box follows the slot's editor-only flag.
void TfSpecialFrameAdvanced::ShowSlotOptions(int slot)
{
    const TSpecialFrameBaseContainer *element = m_frame->SpecialFrame->containers[static_cast<size_t>(slot)].get();
    if (!element || element->kind == sekEmpty || element->kind > sekClock)
        return;
    m_tabSlot[element->kind] = slot;
    const auto item = [](QComboBox *box, int index) {
        const QSignalBlocker blocker(box);
        // Clamping keeps a stored value beyond the list in range: format 7 in a five-item box
        // shows item 4.
        box->setCurrentIndex(std::clamp(index, 0, box->count() - 1));
    };
    const auto colour = [](TColorBox *box, int level) {
        SelectLevelColor(box, LevelColors[static_cast<size_t>(std::min(level, int(LevelMax)))]);
    };
    const auto simple = [&](QComboBox *size, QComboBox *format, TColorBox *box, QCheckBox *icon, QComboBox *offset,
                            QCheckBox *showFrame) {
        const auto *digits = static_cast<const TSpecialFrameSimpleContainer *>(element);
        item(size, digits->size - 1);
        item(format, digits->format);
        colour(box, digits->colour);
        icon->setChecked(digits->showIcon != 0);
        if (offset)
            item(offset, UtcOffsetItem(digits->utcOffset));
        showFrame->setChecked(m_slots[static_cast<size_t>(slot)].showFrame);
    };
    switch (element->kind) {
    case sekTime:
        simple(cbTimeSize, cbTimeFormat, cbTimeColor, chbTimeIcon, cbTimeGMT, chbTimeShowFrame);
        break;
    case sekDate:
        simple(cbDateSize, cbDateFormat, cbDateColor, chbDateIcon, cbDateGMT, chbDateShowFrame);
        break;
    case sekTemperature:
        simple(cbTempSize, cbTempFormat, cbTempColor, chbTempIcon, nullptr, chbTempShowFrame);
        break;
    case sekClock: {
        const auto *clock = static_cast<const TSpecialFrameClockContainer *>(element);
        item(cbClockSize, clock->size - 1);
        colour(cbClockMinuteSign, clock->minuteColour);
        colour(cbClockSecondSign, clock->secondColour);
        colour(cbClockHourSign, clock->hourColour);
        colour(cbClockFrame, clock->frameColour);
        item(cbClockFormat, clock->faceStyle);
        item(cbClockGMT, UtcOffsetItem(clock->utcOffset));
        break;
    }
    default:
        break;
    }
}

// A negative kind shows the text tab, 1..4 the tab of that kind, any other value the settings tab.
// The chosen tab and the settings tab are shown, the chosen one made current, and the other kind
// tabs and, unless chosen, the text tab hidden.
void TfSpecialFrameAdvanced::ShowOptionsTab(int kind)
{
    QWidget *const kindTabs[4] = {tbTime, tbDate, tbTemp, tbClock};
    QWidget *current = tbSettings;
    if (kind < 0)
        current = tbText;
    else if (kind >= sekTime && kind <= sekClock)
        current = kindTabs[kind - 1];
    pcOptions->setTabVisible(pcOptions->indexOf(current), true);
    pcOptions->setTabVisible(pcOptions->indexOf(tbSettings), true);
    pcOptions->setCurrentWidget(current);
    for (QWidget *tab : kindTabs)
        if (tab != current)
            pcOptions->setTabVisible(pcOptions->indexOf(tab), false);
    if (current != tbText)
        pcOptions->setTabVisible(pcOptions->indexOf(tbText), false);
}

// Moves the picture to the element's display position converted to screen pixels at the current
// zoom; without a picture or element nothing happens.
void TfSpecialFrameAdvanced::PlaceSlotImage(int slot)
{
    TOverlayImage *image = m_slots[static_cast<size_t>(slot)].image;
    const TSpecialFrameBaseContainer *element = m_frame->SpecialFrame->containers[static_cast<size_t>(slot)].get();
    if (!image || !element)
        return;
    const int n = Zoom();
    image->move(DisplayToScreen(element->x, pbBkg->x(), n), DisplayToScreen(element->y, pbBkg->y(), n));
}

// Draws the element into a bitmap of its box size on key green or black, scales it by the zoom
// with nearest-pixel sampling so each display pixel becomes a zoom-sized block, and with
// transparency makes every key-green pixel fully transparent. A 30 by 10 box at zoom 4 gives 120
// by 40; a zoom below 1 counts as 1.
QImage TfSpecialFrameAdvanced::ElementPicture(int slot, int zoom, bool transparent) const
{
    const TSpecialFrameBaseContainer *element = m_frame->SpecialFrame->containers[static_cast<size_t>(slot)].get();
    if (!element)
        return {};
    const QSize box = ElementBoxSize(*element);
    // A null element, an empty box or an unknown kind gives a null image.
    if (box.isEmpty())
        return {};
    QImage bitmap(box, QImage::Format_RGB32);
    bitmap.fill(transparent ? ElementKey : qRgb(0, 0, 0));
    switch (element->kind) {
    case sekTime:
        DrawSpecialTime(bitmap, static_cast<const TSpecialFrameTimeContainer &>(*element), true, *m_clock);
        break;
    case sekDate:
        DrawSpecialDate(bitmap, static_cast<const TSpecialFrameDateContainer &>(*element), true, *m_clock);
        break;
    case sekTemperature:
        DrawSpecialTemperature(bitmap, static_cast<const TSpecialFrameTempContainer &>(*element), true);
        break;
    case sekClock:
        DrawSpecialClock(bitmap, static_cast<const TSpecialFrameClockContainer &>(*element), true, *m_clock);
        break;
    default:
        return {};
    }
    QImage screen = bitmap.scaled(box * std::max(1, zoom), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                        .convertToFormat(QImage::Format_ARGB32);
    if (transparent) {
        for (int y = 0; y < screen.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(screen.scanLine(y));
            for (int x = 0; x < screen.width(); ++x)
                if (line[x] == (ElementKey | 0xFF000000u))
                    line[x] = 0;
        }
    }
    return screen;
}

// Draws with transparency and, for non-clock elements whose box is shown, a yellow dotted outline
// on the picture's edge pixels; empty slots and slots without a picture are skipped.
void TfSpecialFrameAdvanced::DrawSlotImage(int slot)
{
    const TSlotControls &controls = m_slots[static_cast<size_t>(slot)];
    const TSpecialFrameBaseContainer *element = m_frame->SpecialFrame->containers[static_cast<size_t>(slot)].get();
    if (!controls.image || !element || element->kind == sekEmpty)
        return;
    QImage screen = ElementPicture(slot, Zoom(), true);
    if (!screen.isNull() && controls.showFrame && element->kind != sekClock) {
        // Only the editor shows the element's box; the frame never carries it.
        QPainter painter(&screen);
        QPen pen(ElementFrameColour);
        pen.setStyle(Qt::DotLine);
        painter.setPen(pen);
        painter.drawRect(0, 0, screen.width() - 1, screen.height() - 1);
    }
    controls.image->SetPicture(screen);
}

// ---- the kind tabs ---------------------------------------------------------------------------

void TfSpecialFrameAdvanced::cbTimeSizeSelect(QWidget *control)
{
    uint8_t kind = sekEmpty;
    for (QWidget *w = control; w && kind == sekEmpty; w = w->parentWidget()) {
        if (w == tbTime)
            kind = sekTime;
        else if (w == tbDate)
            kind = sekDate;
        else if (w == tbTemp)
            kind = sekTemperature;
        else if (w == tbClock)
            kind = sekClock;
    }
    const int slot = TabSlot(kind);
    // m_tabSlot keeps its slot after that slot changes kind or is swapped, so the write happens
    // only if the slot still holds the tab's kind and has a picture.
    if (slot >= 0 && m_slots[static_cast<size_t>(slot)].image
        && m_frame->SpecialFrame->containers[static_cast<size_t>(slot)]->kind == kind) {
        ApplySlotOptions(slot);
        DrawSlotImage(slot);
    }
    if (control->isEnabled() && control->isVisible())
        control->setFocus();
}

void TfSpecialFrameAdvanced::chbTimeShowFrameClick(QCheckBox *box)
{
    // Any box other than the time and date ones counts as the temperature tab's.
    const uint8_t kind = box == chbTimeShowFrame ? sekTime : box == chbDateShowFrame ? sekDate : sekTemperature;
    const int slot = TabSlot(kind);
    if (slot < 0)
        return;
    m_slots[static_cast<size_t>(slot)].showFrame = box->isChecked();
    DrawSlotImage(slot);
}

// Redraws the time, date and clock pictures so they follow the clock; temperatures are left alone.
// Every slot must hold a container, since its kind is read without a null check. The timer is
// stopped while drawing and started again after.
void TfSpecialFrameAdvanced::TimerTimer()
{
    Timer->stop();
    for (int slot = 0; slot < SpecialFrameSlots; ++slot) {
        const uint8_t kind = m_frame->SpecialFrame->containers[static_cast<size_t>(slot)]->kind;
        if (kind == sekTime || kind == sekDate || kind == sekClock)
            DrawSlotImage(slot);
    }
    Timer->start();
}

// ---- dragging and centring elements ------------------------------------------------------------

void TfSpecialFrameAdvanced::SlotImageMouseDown(TEditorWidget *image, QMouseEvent *event)
{
    // Only the left button starts a drag; it loads the slot's tab, shows bands and the hint and
    // focuses the row's kind box.
    if (event->button() != Qt::LeftButton)
        return;
    const int slot = image->Tag;
    m_drag = eDrag::Element;
    m_dragPoint = event->position().toPoint();
    QComboBox *kindBox = m_slots[static_cast<size_t>(slot)].kind;
    if (kindBox->isEnabled() && kindBox->isVisible())
        kindBox->setFocus();
    ShowBands(image);
    ShowOptionsTab(m_frame->SpecialFrame->containers[static_cast<size_t>(slot)]->kind);
    ShowSlotOptions(slot);
    ShowPositionHint(image, ElementHintColour);
}

void TfSpecialFrameAdvanced::SlotImageMouseMove(TEditorWidget *image, QMouseEvent *event)
{
    if (m_drag != eDrag::Element)
        return;
    DragImage(image, event, ElementHintColour);
}

// Stores the picture's position converted back to display pixels, narrowed to int16_t; the hint is
// hidden even when no element drag was running.
void TfSpecialFrameAdvanced::SlotImageMouseUp(TEditorWidget *image, QMouseEvent *)
{
    if (m_drag == eDrag::Element) {
        const int n = Zoom();
        TSpecialFrameBaseContainer &element = *m_frame->SpecialFrame->containers[static_cast<size_t>(image->Tag)];
        element.x = static_cast<int16_t>(ScreenToDisplay(image->x(), pbBkg->x(), n));
        element.y = static_cast<int16_t>(ScreenToDisplay(image->y(), pbBkg->y(), n));
        HideBands();
        m_drag = eDrag::None;
    }
    stHint->hide();
}

// Works on the slot whose picture opened the context menu; CentredEdge gives the left edge that
// centres the picture over the background, and the new x is stored in display pixels.
void TfSpecialFrameAdvanced::acCenterHExecute()
{
    TOverlayImage *image = SlotImage(m_popupSlot);
    if (!image)
        return;
    image->move(CentredEdge(pbBkg->x(), pbBkg->width(), image->width()), image->y());
    m_frame->SpecialFrame->containers[static_cast<size_t>(m_popupSlot)]->x =
        static_cast<int16_t>(ScreenToDisplay(image->x(), pbBkg->x(), Zoom()));
}

// The vertical counterpart of acCenterHExecute.
void TfSpecialFrameAdvanced::acCenterVExecute()
{
    TOverlayImage *image = SlotImage(m_popupSlot);
    if (!image)
        return;
    image->move(image->x(), CentredEdge(pbBkg->y(), pbBkg->height(), image->height()));
    m_frame->SpecialFrame->containers[static_cast<size_t>(m_popupSlot)]->y =
        static_cast<int16_t>(ScreenToDisplay(image->y(), pbBkg->y(), Zoom()));
}

// ---- exchanging slots by their rows ------------------------------------------------------------

bool TfSpecialFrameAdvanced::SlotRowStartDrag(int slot)
{
    // Empty slots cannot be dragged; the false result starts no drag.
    if (slot < 0 || slot >= SpecialFrameSlots
        || m_frame->SpecialFrame->containers[static_cast<size_t>(slot)]->kind == sekEmpty)
        return false;
    // The element at four times its size on black.
    return StartRowDrag(m_slots[static_cast<size_t>(slot)].number, NewRowDragData('S', this, slot),
                        ElementPicture(slot, 4, false));
}

// Accepts only a slot drag from this window onto another slot row, showing the insert indicator at
// (5, 4) in the target row.
bool TfSpecialFrameAdvanced::SlotRowDragOver(int target, const QMimeData *data)
{
    const int dragged = RowDragIndex(data, 'S', this);
    if (dragged < 0 || dragged >= SpecialFrameSlots || target < 0 || target >= SpecialFrameSlots || dragged == target)
        return false;
    MoveInsertIndicator(m_slots[static_cast<size_t>(target)].row, QPoint(5, 4));
    return true;
}

// Swaps the two slots' containers and show-frame flags, then rebuilds both rows; the target, now
// holding the dragged element, gets its tab shown and the focus.
void TfSpecialFrameAdvanced::SlotRowDragDrop(int target, int dragged)
{
    imgInsertIndicator->hide();
    if (target == dragged || target < 0 || dragged < 0 || target >= SpecialFrameSlots || dragged >= SpecialFrameSlots)
        return;
    // The two elements change places in the frame's order with all their options; on the
    // background neither moves.
    auto &containers = m_frame->SpecialFrame->containers;
    std::swap(containers[static_cast<size_t>(target)], containers[static_cast<size_t>(dragged)]);
    std::swap(m_slots[static_cast<size_t>(target)].showFrame, m_slots[static_cast<size_t>(dragged)].showFrame);
    // Both rebuilds are needed since either slot may now be empty, losing its picture, or newly
    // filled.
    RebuildSlot(dragged);
    RebuildSlot(target);
    const uint8_t kind = containers[static_cast<size_t>(target)]->kind;
    ShowSlotOptions(target);
    ShowOptionsTab(kind);
    QComboBox *box = m_slots[static_cast<size_t>(target)].kind;
    if (box->isEnabled() && box->isVisible())
        box->setFocus();
}

// Brings the row and picture in line with the slot's container: the kind box is set quietly, an
// empty slot loses its picture and hand cursor, and any other kind gets a picture sized to its box
// times the zoom, placed, drawn and raised.
void TfSpecialFrameAdvanced::RebuildSlot(int slot)
{
    TSlotControls &controls = m_slots[static_cast<size_t>(slot)];
    const uint8_t kind = m_frame->SpecialFrame->containers[static_cast<size_t>(slot)]->kind;
    SetSlotKindQuietly(slot, kind);
    if (kind == sekEmpty) {
        FreeElementImage(slot);
        controls.number->unsetCursor();
        return;
    }
    NewElementImage(slot);
    controls.number->setCursor(Qt::PointingHandCursor);
    const TSpecialFrameBaseContainer *element = m_frame->SpecialFrame->containers[static_cast<size_t>(slot)].get();
    controls.image->resize(ElementBoxSize(*element) * Zoom());
    PlaceSlotImage(slot);
    DrawSlotImage(slot);
    controls.image->raise();
}

// Reparents the indicator into the row so the position is relative to that row, and raises it over
// the row's children.
void TfSpecialFrameAdvanced::MoveInsertIndicator(QWidget *row, const QPoint &at)
{
    if (imgInsertIndicator->parentWidget() != row)
        imgInsertIndicator->setParent(row);
    imgInsertIndicator->move(at);
    imgInsertIndicator->show();
    imgInsertIndicator->raise();
}

// QDrag::exec blocks until the drop or cancellation, after which the indicator is hidden; the
// result is always true once called.
bool TfSpecialFrameAdvanced::StartRowDrag(QWidget *source, QMimeData *data, const QImage &picture)
{
    auto *drag = new QDrag(source);
    drag->setMimeData(data);
    if (!picture.isNull())
        drag->setPixmap(QPixmap::fromImage(picture));
    drag->exec(Qt::MoveAction);
    imgInsertIndicator->hide();
    return true;
}

// Handles drag enter, move, leave and drop on slot rows (number image or kind box) and label rows;
// other events and widgets return false for normal handling. Leave hides the indicator; the others
// are accepted only if the row's DragOver check agrees, and only a drop on a slot row exchanges
// slots.
bool TfSpecialFrameAdvanced::RowDragEvent(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::DragLeave && type != QEvent::Drop)
        return false;
    int slot = -1;
    // Slot rows are searched first; labels only when no slot owns the widget.
    for (int i = 0; i < SpecialFrameSlots && slot < 0; ++i)
        if (watched == m_slots[static_cast<size_t>(i)].number || watched == m_slots[static_cast<size_t>(i)].kind)
            slot = i;
    const int label = slot < 0 ? LabelIndexOf(watched) : -1;
    if (slot < 0 && label < 0)
        return false;
    if (type == QEvent::DragLeave) {
        imgInsertIndicator->hide();
        return true;
    }
    // Enter and move events derive from QDropEvent, so one cast serves them and the drop; the
    // leave event, which does not, was handled above.
    auto *drag = static_cast<QDropEvent *>(event);
    const bool accepted = slot >= 0 ? SlotRowDragOver(slot, drag->mimeData()) : LabelRowDragOver(label, drag->mimeData());
    if (!accepted) {
        drag->ignore();
        return true;
    }
    drag->acceptProposedAction();
    if (type == QEvent::Drop) {
        if (slot >= 0)
            SlotRowDragDrop(slot, RowDragIndex(drag->mimeData(), 'S', this));
        imgInsertIndicator->hide();
    }
    return true;
}
