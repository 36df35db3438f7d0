#pragma once
// The spot player: a panel that another window docks and that shows the frames of one spot
// enlarged, one after the other, each for its own display time, looping, with an optional
// LED grid over the picture; or a single still picture (the source previews of the editors).
//
// Owners use only this:
//   TfPreview *preview = new TfPreview(page, false);        // colour24: see ShowBitmap
//   DM->LanguageChanger.Apply(preview, "fPreview");
//   preview->SetPlayerVisible(false);                        // all but the main preview page
//   preview->SetSpot(spot);                                  // binds, draws nothing
//   preview->Play();                                         // or acPlay->trigger()
//   preview->ShowBitmap(picture);                            // stops and shows a still picture
//   preview->OnDrawOverlay = [](TfPreview *, QImage &overlay) { ... };
//
// The bound spot: the player keeps a pointer to the spot (not owned) and the index of the
// frame shown. It reads the spot's frame list afresh at every step and checks the index
// against it, so frames may be added, removed or replaced while it plays (a shortened list
// goes on from its first frame; the track bar's end follows at the next SetSpot). The spot
// itself must stay where it is: when the spot list changes (a spot added, removed or moved,
// or another composition), the owner binds again with SetSpot, or SetSpot(nullptr) to let go.
//
// Drawing: plain frames go from their level bytes straight into the screen picture with the
// level palette, enlarged without smoothing (widgets/Upreviewdrawing.h); nothing is converted
// or allocated per frame. Special frames are drawn into the frame bitmap with their elements
// at the moment the wall clock gives (RenderFrame) and redrawn every second while shown. The
// grid mask is built again only when the zoom, the grid style or the display size changes;
// drawing it is one pass over the screen picture.
//
// Playback: the frame timer runs for the shown frame's display time (at least the shortest
// frame time, so a time of 0 from a file does not spin), then shows the next frame; after the
// last comes the first again. While playing, the track bar points at the frame that comes
// next. Moving the track bar by hand shows that frame and stops playback.
//
// User-interface thread only.

#include "platform/Uclock.h"
#include "platform/Ulevelbitmap.h"

#include <QImage>
#include <QWidget>

#include <functional>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QSlider;
class QTimer;
class QToolBar;
class TFrm;
class TSpinButton;
class TSpot;

class TfPreview : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    // Paints the overlay (RGB32 with alpha, premultiplied, transparent when handed over, of
    // the screen picture's size) that is drawn over still pictures.
    using TDrawOverlay = std::function<void(TfPreview *sender, QImage &overlay)>;

    // colour24: still pictures keep their own colours; otherwise they are shown in the
    // level colours (each colour as its nearest level).
    TfPreview(QWidget *owner, bool colour24);
    ~TfPreview() override;

    // Shows or hides the player's buttons; the track bar stays hidden either way.
    void SetPlayerVisible(bool visible);
    // Binds a spot (null: none) and prepares its display size; draws no frame. The zoom in
    // use stays.
    void SetSpot(const TSpot *spot);
    // One step of playback: shows the frame the track bar points at and starts its timer.
    // Nothing for an empty spot or without one.
    void Play();
    // Stops playback and shows one still picture.
    void ShowBitmap(const QImage &picture);
    void ShowBitmap(const TLevelBitmap &picture);
    // Assigned by the owner when it draws an overlay (called when the grid mask is built).
    TDrawOverlay OnDrawOverlay;

    // The clock of the special frames' elements (null: the system's). Not owned.
    void SetWallClock(const TWallClock *clock);
    // With a bound spot: a black picture of the spot's size and no frame count (playback
    // goes on). Nothing without one.
    void Clear();
    // The frame count line in the current language ("Number of frames: n"); empty without a
    // bound spot. Owners call it after a language change.
    void UpdateFramesCountLabel();

    // ---- state ----
    bool PlayerVisible() const { return m_playerVisible; }
    const TSpot *Spot() const { return m_spot; }
    // Index of the frame shown now in the bound spot's list; -1 without one.
    int CurrentFrame() const;
    int Zoom() const { return m_zoom; }
    // 0 no grid, 1..4 the grid style.
    int GridStyle() const;
    bool IsPlaying() const;
    // What the player shows (the zoomed picture with the grid).
    const QImage &ScreenImage() const { return m_screen; }
    // How often the grid mask has been built.
    int GridMaskBuilds() const { return m_maskBuilds; }

    // ---- handlers of the components ----
    void TimerTimer();
    void SecondTimerTimer();
    void acPlayExecute();
    void acPauseExecute();
    void acStopExecute();
    void sbZoomUpClick();
    void sbZoomDownClick();
    void btnGridClick();
    // The five grid actions: the grid style becomes the action's (0 none, 1..4).
    void acMaskDeleteExecute(int style);
    void tbFramesChange();
    void FormResize();

    // ---- components ----
    QLabel *Image1 = nullptr;
    QLabel *lbFramesCount = nullptr;
    QLabel *lbZoom = nullptr;
    QScrollArea *SB = nullptr;
    QWidget *Img = nullptr; // shows the screen picture
    QWidget *pPlayerHolder = nullptr;
    QWidget *pPlayer = nullptr;
    QLabel *imLeft = nullptr;
    QLabel *imRight = nullptr;
    QToolBar *tbPlayer = nullptr;
    QSlider *tbFrames = nullptr;
    TSpinButton *sbZoom = nullptr;
    QPushButton *btnGrid = nullptr;
    QTimer *Timer = nullptr;
    QTimer *SecondTimer = nullptr;
    QAction *acPlay = nullptr;
    QAction *acStop = nullptr;
    QAction *acPause = nullptr;
    QAction *acMaskDelete = nullptr;
    QAction *acMask1 = nullptr;
    QAction *acMask2 = nullptr;
    QAction *acMask3 = nullptr;
    QAction *acMask4 = nullptr;
    QMenu *PopupMenu = nullptr;

protected:
    // Resizes of the scroll box run FormResize.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildComponents();
    void Stop();
    void DrawCurrentFrame();
    void AutoZoom();
    void LayoutImage();
    void BuildGridMask();
    void UpdateZoomLabel();

    // Display pixel size of the bound spot (0 without one).
    int SpotWidth() const;
    int SpotHeight() const;
    // The frame at the current index, or null when the index is past the list.
    const TFrm *CurrentFrm() const;
    bool CurrentIsFrame() const { return CurrentFrm() != nullptr; }
    // The current frame into the frame bitmap (pause, stop).
    void CopyCurrentToFrameBitmap();
    // Screen picture of zoom x the frame bitmap's size.
    void ResizeScreen(int width, int height);
    // The frame bitmap enlarged onto the screen picture, with the grid.
    void BlitFrameBitmap();
    void DrawOverlay();
    void AttachTrackBar(bool attach) { m_trackAttached = attach; }
    int FrameWidth() const;
    int FrameHeight() const;

    bool m_colour24 = false;
    bool m_playerVisible = true;
    bool m_zoomFixed = false;
    bool m_hasPicture = false; // a spot or a still picture has been given
    int m_zoom = 1;
    int m_gridStyle = 4; // btnGrid's Tag
    const TSpot *m_spot = nullptr;
    size_t m_current = 0; // index in the spot's frame list (== size: the end)
    bool m_trackAttached = false;
    const TWallClock *m_clock = nullptr;

    // The picture of the display's size: levels, or (a still picture with colour24) RGB32.
    TLevelBitmap m_frameBitmap;
    QImage m_frameRgb;
    bool m_frameIsRgb = false;
    // The zoomed picture the player shows (Img's bitmap), RGB32.
    QImage m_screen;
    // The grid: its resource, the mask made from it, and what the mask was made for.
    QImage m_maskSource;
    QImage m_gridMask;
    struct TMaskKey
    {
        int style = -1;
        int zoom = 0;
        int width = 0;
        int height = 0;
        bool operator==(const TMaskKey &) const = default;
    } m_maskKey;
    int m_maskBuilds = 0;
    QImage m_overlay;
    QActionGroup *m_gridGroup = nullptr;
};
