/*
 * Shows a spot's frames, or a single picture, zoomed inside a scroll box, with a player, a frame
 * track bar, a zoom spinner and a grid overlay. All drawing ends in m_screen, an RGB32 picture of
 * the frame size times m_zoom, which TPreviewImage paints by reference; ResizeScreen, Clear and
 * AutoZoom replace it, and Img's fixed size follows. The frame source is m_frameBitmap (levels),
 * or m_frameRgb when m_frameIsRgb is set; FrameWidth and FrameHeight follow that choice, and the
 * zoom, grid mask and overlay are sized from them. Playback runs in steps: Play draws the current
 * frame, starts Timer with that frame's time and moves the track bar on with its handler detached,
 * and each tick calls Play again. The grid mask is cached by style, zoom and size and is drawn
 * only when its key matches.
 */
#include "widgets/Fr_preview.h"

#include "app/Udm.h"
#include "app/Uimagelists.h"
#include "effects/Uspecialframedrawing.h"
#include "model/Uglobaldefs.h"
#include "model/Ulngstrings.h"
#include "model/Utspot.h"
#include "widgets/Upreviewdrawing.h"
#include "widgets/Uspinbutton.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// The zoomed picture inside the scroll box: it shows the player's screen picture as it is.
class TPreviewImage : public QWidget
{
public:
    // Keeps a reference to the form's m_screen, so when that image is replaced the widget needs
    // only a new fixed size and an update.
    TPreviewImage(const QImage &screen, QWidget *parent) : QWidget(parent), m_screen(screen)
    {
        // paintEvent covers every pixel of the event rectangle, so Qt need not erase the widget
        // first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        if (m_screen.isNull()) {
            // A null screen, for example after a failed allocation, shows black.
            painter.fillRect(event->rect(), Qt::black);
            return;
        }
        // Copies only the exposed rectangle, one screen pixel to one widget pixel.
        painter.drawImage(event->rect().topLeft(), m_screen, event->rect());
    }

private:
    const QImage &m_screen;
};

namespace {

// Colours of the form (the frame-count label's blue, the scroll box's grey).
const QColor LabelBlue(0, 128, 255);
const QColor BoxGrey(0x72, 0x72, 0x72);

// Buttons of the player's tool bar.
constexpr int PlayerButtonWidth = 55;
constexpr int PlayerButtonHeight = 54;
constexpr int TopStripHeight = 40;
constexpr int PlayerHolderHeight = 75;
constexpr int PlayerHeight = 55;
constexpr int TrackBarHeight = 20;

// Most screen pixels a hand-chosen zoom may make (an RGB32 picture of 128 MiB).
constexpr qint64 MaxScreenPixels = qint64(32) * 1024 * 1024;

// Without a data module a default-constructed set serves, so building the form never dereferences
// DM.
const TImageLists &Lists()
{
    if (DM)
        return DM->Images;
    static const TImageLists lists;
    return lists;
}

// The level colour table is built on first use and shared by every draw.
const QList<QRgb> &Palette()
{
    static const QList<QRgb> palette = LevelColorTable();
    return palette;
}

QLabel *TopLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font = label->font();
    font.setPixelSize(19);
    font.setItalic(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, LabelBlue);
    label->setPalette(palette);
    return label;
}

// The Ignored policy lets the layout stretch the picture to any room without the picture pushing
// the layout.
QLabel *Decoration(QWidget *parent, const char *name, const QString &resource)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setPixmap(QPixmap(resource));
    label->setScaledContents(true);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    return label;
}

QAction *NamedAction(QObject *parent, const char *name)
{
    auto *action = new QAction(parent);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

// The 1 x 1 placeholders give every size computation valid images before a spot or picture
// arrives; AutoZoom skips them until SetSpot or ShowBitmap sets m_hasPicture.
TfPreview::TfPreview(QWidget *owner, bool colour24) : QWidget(owner), m_colour24(colour24)
{
    setObjectName(QStringLiteral("fPreview"));
    m_maskSource = QImage(PreviewMaskResource);
    m_frameBitmap.SetSize(1, 1);
    m_frameBitmap.Fill(0);
    m_screen = QImage(1, 1, QImage::Format_RGB32);
    m_screen.fill(LevelPaletteRgb(0));
    m_overlay = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    m_overlay.fill(Qt::transparent);
    BuildComponents();
    resize(729, 568);
}

TfPreview::~TfPreview() = default;

void TfPreview::BuildComponents()
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The top strip: frame count, zoom, zoom buttons and the grid button over a picture.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap(PreviewTopResource));
    Image1->setScaledContents(true);
    Image1->setFixedHeight(TopStripHeight);
    Image1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The layout sits on the strip label itself, so the controls lie over its picture.
    auto *top = new QHBoxLayout(Image1);
    top->setContentsMargins(8, 2, 4, 2);
    top->setSpacing(6);
    lbFramesCount = TopLabel(Image1, "lbFramesCount");
    lbFramesCount->setAlignment(Qt::AlignCenter);
    lbZoom = TopLabel(Image1, "lbZoom");
    // Room for "20x", so the label does not change width as the zoom changes.
    lbZoom->setMinimumWidth(lbZoom->fontMetrics().horizontalAdvance(QStringLiteral("20x")) + 4);
    lbZoom->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sbZoom = new TSpinButton(Image1);
    sbZoom->setObjectName(QStringLiteral("sbZoom"));
    sbZoom->setFixedHeight(34);
    btnGrid = new QPushButton(Image1);
    btnGrid->setObjectName(QStringLiteral("btnGrid"));
    btnGrid->setIcon(Lists().il32x32Std.Icon(Img32::Grid));
    btnGrid->setIconSize(QSize(32, 32));
    btnGrid->setFixedSize(36, 36);
    btnGrid->setFocusPolicy(Qt::NoFocus);
    top->addWidget(lbFramesCount, 1);
    top->addWidget(lbZoom);
    top->addWidget(sbZoom);
    top->addWidget(btnGrid);
    layout->addWidget(Image1);

    // The scroll box with the zoomed picture.
    SB = new QScrollArea(this);
    SB->setObjectName(QStringLiteral("SB"));
    SB->setFrameShape(QFrame::NoFrame);
    SB->setAlignment(Qt::AlignCenter);
    // Img keeps the fixed size of m_screen and the box scrolls it instead of resizing it.
    SB->setWidgetResizable(false);
    QPalette boxPalette = SB->palette();
    boxPalette.setColor(QPalette::Window, BoxGrey);
    SB->setPalette(boxPalette);
    SB->setBackgroundRole(QPalette::Window);
    SB->viewport()->setAutoFillBackground(true);
    SB->viewport()->setPalette(boxPalette);
    Img = new TPreviewImage(m_screen, SB);
    Img->setObjectName(QStringLiteral("Img"));
    Img->setFixedSize(1, 1);
    SB->setWidget(Img);
    layout->addWidget(SB, 1);

    // The player: buttons between two side pieces, the track bar under them.
    pPlayerHolder = new QWidget(this);
    pPlayerHolder->setObjectName(QStringLiteral("pPlayerHolder"));
    pPlayerHolder->setFixedHeight(PlayerHolderHeight);
    auto *holder = new QVBoxLayout(pPlayerHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    holder->setSpacing(0);
    pPlayer = new QWidget(pPlayerHolder);
    pPlayer->setObjectName(QStringLiteral("pPlayer"));
    pPlayer->setMinimumHeight(PlayerHeight); // takes the track bar's room while that is hidden
    auto *player = new QHBoxLayout(pPlayer);
    player->setContentsMargins(0, 0, 0, 0);
    player->setSpacing(0);
    imLeft = Decoration(pPlayer, "imLeft", PreviewLeftResource);
    imRight = Decoration(pPlayer, "imRight", PreviewRightResource);
    tbPlayer = new QToolBar(pPlayer);
    tbPlayer->setObjectName(QStringLiteral("tbPlayer"));
    tbPlayer->setIconSize(QSize(48, 48));
    tbPlayer->setMovable(false);
    tbPlayer->setFloatable(false);
    tbPlayer->setStyleSheet(QStringLiteral("QToolBar#tbPlayer { border: 0; spacing: 0; padding: 0;"
                                           " background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
                                           " stop:0 #727272, stop:1 #000000); }"));
    player->addWidget(imLeft, 1);
    player->addWidget(tbPlayer, 0);
    player->addWidget(imRight, 1);
    tbFrames = new QSlider(Qt::Horizontal, pPlayerHolder);
    tbFrames->setObjectName(QStringLiteral("tbFrames"));
    tbFrames->setFixedHeight(TrackBarHeight);
    // Empty range until SetSpot gives a spot with frames.
    tbFrames->setRange(0, 0);
    tbFrames->setTickPosition(QSlider::NoTicks);
    holder->addWidget(pPlayer);
    holder->addWidget(tbFrames);
    layout->addWidget(pPlayerHolder);

    // Timers.
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    // Frames of 17 ms: a coarse timer may fire up to 5 % late, frame after frame.
    Timer->setTimerType(Qt::PreciseTimer);
    SecondTimer = new QTimer(this);
    SecondTimer->setObjectName(QStringLiteral("SecondTimer"));
    // While running, this timer redraws the current frame every second; Play and tbFramesChange
    // start it only for special frames, whose drawing is given the wall clock.
    SecondTimer->setInterval(1000);

    // Player actions.
    acPlay = NamedAction(this, "acPlay");
    acPlay->setIcon(Lists().il48x48Std.Icon(Img48::Play));
    acPause = NamedAction(this, "acPause");
    acPause->setIcon(Lists().il48x48Std.Icon(Img48::Pause));
    acStop = NamedAction(this, "acStop");
    acStop->setIcon(Lists().il48x48Std.Icon(Img48::Stop));
    for (QAction *action : {acPlay, acPause, acStop}) {
        tbPlayer->addAction(action);
        if (QWidget *button = tbPlayer->widgetForAction(action))
            button->setFixedSize(PlayerButtonWidth, PlayerButtonHeight);
    }
    // Exactly three buttons wide, so the two side pieces, each with stretch 1, share the remaining
    // width equally.
    tbPlayer->setFixedWidth(3 * PlayerButtonWidth);
    tbPlayer->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);

    // Grid actions and their menu.
    acMaskDelete = NamedAction(this, "acMaskDelete");
    acMask1 = NamedAction(this, "acMask1");
    acMask2 = NamedAction(this, "acMask2");
    acMask3 = NamedAction(this, "acMask3");
    acMask4 = NamedAction(this, "acMask4");
    m_gridGroup = new QActionGroup(this);
    // ExclusiveOptional lets acMaskDeleteExecute(0) leave no style checked.
    m_gridGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    QAction *const styles[] = {acMask1, acMask2, acMask3, acMask4};
    for (int s = 0; s < PreviewGridStyles; ++s) {
        QAction *action = styles[s];
        action->setCheckable(true);
        action->setIcon(Lists().il32x32Std.Icon(Img32::Grid));
        m_gridGroup->addAction(action);
        // Entry s of the array is grid style s + 1; style 0 means no grid.
        connect(action, &QAction::triggered, this, [this, s] { acMaskDeleteExecute(s + 1); });
    }
    acMask4->setChecked(true);
    connect(acMaskDelete, &QAction::triggered, this, [this] { acMaskDeleteExecute(0); });
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    PopupMenu->addActions({acMask1, acMask2, acMask3, acMask4, acMaskDelete});

    connect(Timer, &QTimer::timeout, this, &TfPreview::TimerTimer);
    connect(SecondTimer, &QTimer::timeout, this, &TfPreview::SecondTimerTimer);
    connect(acPlay, &QAction::triggered, this, &TfPreview::acPlayExecute);
    connect(acPause, &QAction::triggered, this, &TfPreview::acPauseExecute);
    connect(acStop, &QAction::triggered, this, &TfPreview::acStopExecute);
    connect(sbZoom, &TSpinButton::UpClick, this, &TfPreview::sbZoomUpClick);
    connect(sbZoom, &TSpinButton::DownClick, this, &TfPreview::sbZoomDownClick);
    connect(btnGrid, &QPushButton::clicked, this, &TfPreview::btnGridClick);
    // Changes made while the track bar is detached are dropped, so Play and SetSpot can move the
    // slider without drawing.
    connect(tbFrames, &QSlider::valueChanged, this, [this] {
        if (m_trackAttached)
            tbFramesChange();
    });
    UpdateZoomLabel();
    SB->installEventFilter(this); // resizes of the box count from here on
}

bool TfPreview::eventFilter(QObject *watched, QEvent *event)
{
    // Every resize of the scroll box chooses the zoom again through FormResize.
    if (watched == SB && event->type() == QEvent::Resize)
        FormResize();
    return QWidget::eventFilter(watched, event);
}

// ---- owners' operations ---------------------------------------------------------------------

void TfPreview::SetPlayerVisible(bool visible)
{
    m_playerVisible = visible;
    // The track bar is hidden either way; pPlayer's minimum height keeps its room.
    tbFrames->hide();
    pPlayerHolder->setVisible(visible);
}

void TfPreview::SetSpot(const TSpot *spot)
{
    m_spot = spot;
    m_current = 0;
    // A null spot stops both timers and empties the track bar, leaving the last picture on screen.
    if (!spot) {
        Timer->stop();
        SecondTimer->stop();
        AttachTrackBar(false);
        tbFrames->setRange(0, 0);
        UpdateFramesCountLabel();
        return;
    }
    m_hasPicture = true;
    // A spot always draws through the level bitmap, so the frame size becomes the spot size.
    m_frameIsRgb = false;
    m_frameRgb = QImage();
    m_frameBitmap.SetSize(SpotWidth(), SpotHeight());
    Clear();
    if (m_gridStyle != 0)
        BuildGridMask();
    // AutoZoom keeps a zoom that is already fixed; only a resize of the box frees it.
    AutoZoom();
    LayoutImage();
    // Detached, so setRange and setValue below draw nothing.
    AttachTrackBar(false);
    const int count = static_cast<int>(spot->Frames.size());
    tbFrames->setRange(0, std::max(0, count - 1));
    tbFrames->setValue(0);
    UpdateFramesCountLabel();
    m_current = static_cast<size_t>(tbFrames->value());
}

void TfPreview::Play()
{
    if (!m_spot)
        return;
    m_current = static_cast<size_t>(tbFrames->value());
    const size_t count = m_spot->Frames.size();
    if (count == 0)
        return;
    // Example: the slider says 5 but the spot now has 3 frames, so playback restarts at frame 0.
    if (m_current >= count) // the list was shortened: go on from its first frame
        m_current = 0;
    Timer->stop();
    const TFrm &frame = m_spot->Frames[m_current];
    // The interval is at least MinFrameTime and at most the largest positive int; TimerTimer stops
    // the timer before each Play, so each frame gets its own interval.
    Timer->setInterval(static_cast<int>(std::clamp<uint32_t>(frame.DisplayTime, uint32_t(MinFrameTime), 0x7FFFFFFFu)));
    const bool special = frame.Special;
    // The frame's time runs from now: drawing it is part of its time, not added to it.
    Timer->start();
    DrawCurrentFrame();
    if (special)
        SecondTimer->start();
    AttachTrackBar(false);
    // Example: count 3 and m_current 2 is the last frame, so the slider goes back to 0 and the
    // next tick draws frame 0 again.
    const bool last = m_current >= static_cast<size_t>(tbFrames->maximum()) || m_current + 1 >= count;
    tbFrames->setValue(last ? 0 : static_cast<int>(m_current) + 1);
    // Reattached only after setValue, so the slider move above does not trigger drawing.
    AttachTrackBar(true);
}

void TfPreview::ShowBitmap(const QImage &picture)
{
    // Stops playback first; otherwise the next tick would draw a frame over the picture.
    Stop();
    m_hasPicture = true;
    if (m_colour24) {
        m_frameRgb = picture.convertToFormat(QImage::Format_RGB32);
        // If conversion fails, the picture falls back to the level bitmap, which keeps its
        // previous contents.
        m_frameIsRgb = !m_frameRgb.isNull();
    } else {
        m_frameIsRgb = false;
        m_frameRgb = QImage();
        // A picture the bitmap cannot take leaves it 0 x 0; FrameWidth is then 0, AutoZoom and
        // BuildGridMask skip, and ResizeScreen makes a 1 x 1 screen.
        if (!m_frameBitmap.AssignImage(picture))
            m_frameBitmap.SetSize(0, 0);
    }
    ResizeScreen(FrameWidth(), FrameHeight());
    AutoZoom();
    LayoutImage();
    BlitFrameBitmap();
    DrawOverlay();
    Img->update();
}

void TfPreview::ShowBitmap(const TLevelBitmap &picture)
{
    Stop();
    m_hasPicture = true;
    m_frameIsRgb = false;
    m_frameRgb = QImage();
    m_frameBitmap.Assign(picture);
    ResizeScreen(FrameWidth(), FrameHeight());
    AutoZoom();
    LayoutImage();
    BlitFrameBitmap();
    DrawOverlay();
    Img->update();
}

void TfPreview::SetWallClock(const TWallClock *clock)
{
    m_clock = clock;
}

int TfPreview::CurrentFrame() const
{
    // -1 whenever no frame is current.
    return CurrentIsFrame() ? static_cast<int>(m_current) : -1;
}

int TfPreview::GridStyle() const
{
    return m_gridStyle;
}

bool TfPreview::IsPlaying() const
{
    // Playing means Timer is active; pause and stop both end it.
    return Timer->isActive();
}

// ---- handlers -------------------------------------------------------------------------------

void TfPreview::TimerTimer()
{
    // The frame's time is up: both timers stop and Play draws the next frame.
    Timer->stop();
    SecondTimer->stop();
    Play();
}

void TfPreview::SecondTimerTimer()
{
    DrawCurrentFrame();
}

void TfPreview::acPlayExecute()
{
    if (!m_spot || m_spot->Frames.empty())
        return;
    // Detached, so Play's move of the slider does not redraw a second time.
    AttachTrackBar(false);
    Play();
}

void TfPreview::acPauseExecute()
{
    Timer->stop();
    // The paused frame goes into the bitmap, so zoom changes and resizes redraw it through
    // BlitFrameBitmap.
    if (m_spot && CurrentIsFrame())
        CopyCurrentToFrameBitmap();
    AttachTrackBar(true);
}

void TfPreview::acStopExecute()
{
    Stop();
    AttachTrackBar(true);
}

void TfPreview::sbZoomUpClick()
{
    if (m_zoom >= PreviewMaxZoom)
        return;
    // Example: a 1024 x 1024 picture at zoom 6 makes 6144 x 6144, about 37.7 million pixels, above
    // the 33,554,432 limit, so the zoom stays. A 128 x 32 frame at zoom 40 makes 5120 x 1280 and
    // is accepted. Each side must also stay within 32767.
    const qint64 next = m_zoom + 1;
    if (next * FrameWidth() * next * FrameHeight() > MaxScreenPixels || next * FrameWidth() > 32767
        || next * FrameHeight() > 32767)
        return; // a picture that large would take the memory of the whole program
    ++m_zoom;
    // A hand zoom holds until the next resize of the box, since FormResize clears m_zoomFixed.
    m_zoomFixed = true;
    ResizeScreen(FrameWidth(), FrameHeight());
    LayoutImage();
    // While playing, only the current frame is redrawn; the next tick draws at the new zoom
    // anyway.
    if (Timer->isActive()) {
        if (CurrentIsFrame())
            DrawCurrentFrame();
        return;
    }
    BlitFrameBitmap();
    DrawOverlay();
    Img->update();
}

void TfPreview::sbZoomDownClick()
{
    if (m_zoom <= PreviewMinZoom)
        return;
    --m_zoom;
    m_zoomFixed = true;
    ResizeScreen(FrameWidth(), FrameHeight());
    LayoutImage();
    if (Timer->isActive()) {
        if (CurrentIsFrame())
            DrawCurrentFrame();
        return;
    }
    BlitFrameBitmap();
    DrawOverlay();
    Img->update();
}

void TfPreview::btnGridClick()
{
    PopupMenu->popup(mapToGlobal(QPoint(btnGrid->x() + btnGrid->width(), btnGrid->y())));
}

void TfPreview::acMaskDeleteExecute(int style)
{
    // Out-of-range styles are clamped, so 7 becomes the last style and -1 becomes no grid.
    m_gridStyle = std::clamp(style, 0, PreviewGridStyles);
    if (m_gridStyle == 0) {
        if (QAction *checked = m_gridGroup->checkedAction())
            checked->setChecked(false);
    } else {
        const QList<QAction *> actions = m_gridGroup->actions();
        // The group lists acMask1 to acMask4 in the order they were added, so style n is index n -
        // 1.
        actions.at(m_gridStyle - 1)->setChecked(true);
    }
    // Built before drawing, so the key check in the draw paths matches.
    BuildGridMask();
    if (Timer->isActive()) {
        if (CurrentIsFrame())
            DrawCurrentFrame();
        return;
    }
    BlitFrameBitmap();
    Img->update();
}

void TfPreview::tbFramesChange()
{
    if (!m_spot)
        return;
    m_current = static_cast<size_t>(tbFrames->value());
    // A slider value past the end of the list gives no frame, and nothing changes.
    const TFrm *frame = CurrentFrm();
    if (!frame)
        return;
    // Choosing a frame by hand ends playback on that frame.
    Timer->stop();
    DrawCurrentFrame();
    if (frame->Special)
        SecondTimer->start();
}

void TfPreview::FormResize()
{
    // Frees the zoom so AutoZoom chooses one for the new box size; AutoZoom then fixes it again.
    m_zoomFixed = false;
    AutoZoom();
    LayoutImage();
    // With a spot, Clear rebuilds a black screen at the spot size times the zoom.
    Clear();
    if (Timer->isActive() && m_spot && CurrentIsFrame())
        DrawCurrentFrame();
    else
        BlitFrameBitmap();
    Img->update();
}

// ---- internal operations ----------------------------------------------------------------------

void TfPreview::Stop()
{
    Timer->stop();
    SecondTimer->stop();
    tbFrames->setValue(0);
    if (m_spot) {
        m_current = 0;
        // Frame 0 is rendered into the bitmap, so later blits show the first frame.
        if (!m_spot->Frames.empty())
            CopyCurrentToFrameBitmap();
    }
}

void TfPreview::DrawCurrentFrame()
{
    const TFrm *frame = CurrentFrm();
    if (!frame)
        return;
    const int width = SpotWidth();
    const int height = SpotHeight();
    if (width <= 0 || height <= 0)
        return;
    const qsizetype pixels = qsizetype(width) * height;
    // Fast path for an ordinary frame with at least width x height level bytes (128 x 32 needs
    // 4096), drawn row by row with a stride of width.
    if (!frame->Special && qsizetype(frame->Pixels.size()) >= pixels) {
        // The frame's bytes straight onto the screen picture.
        DrawLevelsZoomed(frame->Pixels.data(), width, height, width, Palette().constData(), m_zoom, m_screen);
    } else {
        // A special frame (its elements at this moment), or a damaged one, through the frame
        // bitmap, drawn at the bitmap's own size (empty when it could not take the spot's).
        RenderFrame(m_frameBitmap, *frame, width, height, m_clock ? *m_clock : SystemWallClock());
        // After rendering, the frame source is the level bitmap again.
        m_frameIsRgb = false;
        DrawLevelsZoomed(m_frameBitmap.Bits(), m_frameBitmap.Width(), m_frameBitmap.Height(), m_frameBitmap.Width(),
                         Palette().constData(), m_zoom, m_screen);
    }
    // The mask is drawn only when it was built for this style, zoom and spot size; otherwise it is
    // skipped rather than drawn at the wrong size.
    if (m_gridStyle != 0 && m_maskKey == TMaskKey{m_gridStyle, m_zoom, width, height})
        DrawGridMask(m_screen, m_gridMask);
    Img->update();
}

void TfPreview::AutoZoom()
{
    // Before a spot or a picture is given, the 1 x 1 placeholder chooses no zoom.
    if (m_zoomFixed || !m_hasPicture || FrameWidth() <= 0 || FrameHeight() <= 0)
        return;
    // The viewport size without scroll bars is what the zoom is fitted to.
    const QSize client = SB->maximumViewportSize();
    m_zoom = PreviewAutoZoom(FrameWidth(), FrameHeight(), client.width(), client.height());
    ResizeScreen(FrameWidth(), FrameHeight());
    Img->setFixedSize(m_screen.size());
    UpdateZoomLabel();
    // Fixed until the next resize of the box, so a later SetSpot or ShowBitmap keeps this zoom.
    m_zoomFixed = true;
}

void TfPreview::LayoutImage()
{
    const QSize size = m_screen.isNull() ? QSize(1, 1) : m_screen.size();
    Img->setFixedSize(size);
    const QSize client = SB->maximumViewportSize();
    const TPreviewAxis across = PreviewLayoutAxis(size.width(), client.width(), SB->width());
    const TPreviewAxis down = PreviewLayoutAxis(size.height(), client.height(), SB->height());
    // The scroll box centres a smaller picture itself; a larger one starts in its middle.
    if (across.range == size.width()) {
        // The scroll range is the picture minus the viewport; for example, a 1280-pixel width in a
        // 700-pixel viewport scrolls 0 to 580.
        SB->horizontalScrollBar()->setRange(0, std::max(0, size.width() - client.width()));
        SB->horizontalScrollBar()->setValue(across.position);
    }
    if (down.range == size.height()) {
        SB->verticalScrollBar()->setRange(0, std::max(0, size.height() - client.height()));
        SB->verticalScrollBar()->setValue(down.position);
    }
    // Every layout rebuilds the mask (only when its key changed) and redraws the overlay.
    BuildGridMask();
    UpdateZoomLabel();
}

void TfPreview::BuildGridMask()
{
    const int width = FrameWidth();
    const int height = FrameHeight();
    if (width <= 0 || height <= 0)
        return;
    if (m_gridStyle >= 1 && m_gridStyle <= PreviewGridStyles) {
        const TMaskKey key{m_gridStyle, m_zoom, width, height};
        // Rebuilds only on a new key; m_maskBuilds counts the real builds.
        if (!(key == m_maskKey)) {
            BuildPreviewGridMask(m_gridMask, m_maskSource, m_gridStyle, m_zoom, width, height);
            m_maskKey = key;
            ++m_maskBuilds;
        }
    }
    // The owner draws the overlay afresh on a transparent image of the zoomed frame size each
    // time.
    if (OnDrawOverlay) {
        const QSize size(m_zoom * width, m_zoom * height);
        if (m_overlay.size() != size)
            m_overlay = QImage(size, QImage::Format_ARGB32_Premultiplied);
        m_overlay.fill(Qt::transparent);
        OnDrawOverlay(this, m_overlay);
    }
}

void TfPreview::Clear()
{
    if (!m_spot)
        return;
    // At least 1 x 1, so a spot without a size still gives a usable image.
    const int width = std::max(1, m_zoom * SpotWidth());
    const int height = std::max(1, m_zoom * SpotHeight());
    m_screen = QImage(width, height, QImage::Format_RGB32);
    m_screen.fill(Qt::black);
    Img->setFixedSize(m_screen.size());
    Img->update();
    lbFramesCount->clear();
}

void TfPreview::UpdateFramesCountLabel()
{
    if (m_spot)
        lbFramesCount->setText(MsgFormat(225, static_cast<int>(m_spot->Frames.size())));
    else
        lbFramesCount->clear();
}

void TfPreview::UpdateZoomLabel()
{
    lbZoom->setText(QString::number(m_zoom) + QLatin1Char('x'));
}

// ---- helpers ------------------------------------------------------------------------------------

int TfPreview::SpotWidth() const
{
    // 0 without a spot or its size, and DrawCurrentFrame then draws nothing.
    return m_spot && m_spot->Size ? m_spot->Size->widthPx : 0;
}

int TfPreview::SpotHeight() const
{
    return m_spot && m_spot->Size ? m_spot->Size->heightPx : 0;
}

int TfPreview::FrameWidth() const
{
    // Follows the active frame source, so zoom and mask sizes match whatever is shown.
    return m_frameIsRgb ? m_frameRgb.width() : m_frameBitmap.Width();
}

int TfPreview::FrameHeight() const
{
    return m_frameIsRgb ? m_frameRgb.height() : m_frameBitmap.Height();
}

const TFrm *TfPreview::CurrentFrm() const
{
    // Null without a spot or when the index is past a shortened list.
    if (!m_spot || m_current >= m_spot->Frames.size())
        return nullptr;
    return &m_spot->Frames[m_current];
}

void TfPreview::CopyCurrentToFrameBitmap()
{
    const TFrm *frame = CurrentFrm();
    if (!frame)
        return;
    m_frameIsRgb = false;
    m_frameRgb = QImage();
    // Renders at the spot's size, with the given clock or the system one.
    RenderFrame(m_frameBitmap, *frame, SpotWidth(), SpotHeight(), m_clock ? *m_clock : SystemWallClock());
}

void TfPreview::ResizeScreen(int width, int height)
{
    const QSize size(std::max(1, m_zoom * width), std::max(1, m_zoom * height));
    // An existing screen of the right size and format is reused and keeps its contents; only a new
    // one is cleared.
    if (m_screen.size() == size && m_screen.format() == QImage::Format_RGB32)
        return;
    m_screen = QImage(size, QImage::Format_RGB32);
    // A failed allocation gives a null image; the fill is skipped and TPreviewImage paints black.
    if (!m_screen.isNull())
        m_screen.fill(Qt::black);
}

void TfPreview::BlitFrameBitmap()
{
    if (m_frameIsRgb)
        DrawRgbZoomed(m_frameRgb, m_zoom, m_screen);
    else if (!m_frameBitmap.IsEmpty())
        DrawLevelsZoomed(m_frameBitmap.Bits(), m_frameBitmap.Width(), m_frameBitmap.Height(), m_frameBitmap.Width(),
                         Palette().constData(), m_zoom, m_screen);
    // Same key check as DrawCurrentFrame, using the frame source's size.
    if (m_gridStyle != 0 && m_maskKey == TMaskKey{m_gridStyle, m_zoom, FrameWidth(), FrameHeight()})
        DrawGridMask(m_screen, m_gridMask);
    Img->update();
}

void TfPreview::DrawOverlay()
{
    // Drawn last, over the frame and the grid, and only when an owner handler exists.
    if (!OnDrawOverlay || m_overlay.isNull() || m_screen.isNull())
        return;
    QPainter painter(&m_screen);
    painter.drawImage(0, 0, m_overlay);
}
