#pragma once
// The frame strip of the edit page: the frames of the selected spot as a row of cells with
// their number and display time, a scroll bar under them and a tool bar over them. Clicks
// mark frames (plain, Shift, Ctrl; right click with the context menu; middle click deletes
// the frame), the actions delete, duplicate, time and select the marked frames, and holding
// the left button 400 ms on a frame drags the marked frames to the gap the drop arrow shows.
//
// The strip reads the composition through the document and changes it only through the
// document's operations; it refers to its spot by index:
//
//   auto *strip = new TfFrameStrip(page, DM->Document);
//   strip->ApplyLanguage();                        // section [fFrameStrip]
//   strip->SetSpot(spot);                          // the spot the spot list selects
//   connect(strip, &TfFrameStrip::SpotRowChanged, main, &TfMain::RefreshSpotRow);
//   strip->OnEditSpecialFrame = [](int spot, int frame) { ... };   // the special-frame editor
//
// The strip repaints on every change the document reports for its spot. While a special
// frame is on screen FramesTimer repaints it every second, so its clock stays live.

#include "mainwin/strip/Uframestrip.h"
#include "platform/Ulevelbitmap.h"
#include "platform/Urandom.h"
#include "widgets/Uttdragobject.h"

#include <QImage>
#include <QPointer>
#include <QVariantList>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QMenu;
class QScrollBar;
class QTimer;
class QToolBar;
class TCompositionDocument;
class TfFrameStrip;
class TSpot;
class TWallClock;

// The strip's painted surface; it forwards its mouse to the strip and takes the strip's drags.
class TFramesBox : public QWidget, public IDragTarget
{
    Q_OBJECT

public:
    explicit TFramesBox(TfFrameStrip &strip);

    // The cells the surface shows, for the look into the program (app/Uintrospection.h):
    // one map a frame with "row" (the frame index), "col" (0), "rect" (the cell's rectangle
    // cut to the surface), "text" (frame number and display time, "4 1500") and "selected"
    // (marked).
    Q_INVOKABLE QVariantList ShownCells() const;

    bool DragOver(TTDragObject &drag, const QPoint &local) override;
    void DragDrop(TTDragObject &drag, const QPoint &local) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TfFrameStrip &m_strip;
};

class TfFrameStrip : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    TfFrameStrip(QWidget *parent, TCompositionDocument &document);
    ~TfFrameStrip() override;

    // Texts of the section [fFrameStrip] (no data module: nothing).
    void ApplyLanguage();

    // The spot the strip shows (-1: none): cell width, range, scroll position 0, actions.
    void SetSpot(int spot);
    int Spot() const { return m_spot; }
    // Visible cells and scroll range of the spot; the scroll position stays (within range).
    void UpdateStripRange();
    void UpdateFrameActions();
    // A wheel turn over the main window: one page of visible cells per turn (TWheelPager),
    // back for a turn away from the user. Nothing while no spot is shown.
    void PageByWheel(int delta);

    const TStripGeometry &Geometry() const { return m_geometry; }
    int VisibleCount() const { return m_visible; }
    int ScrollPosition() const;
    int DropIndex() const { return m_dropIndex; }
    int RememberedFrame() const { return m_remembered; }
    bool DragStarting() const { return m_dragStart; }
    TTDragObject *Drag() const { return m_drag.get(); }

    // Stops FramesTimer and keeps it stopped, whatever the strip shows, until it is resumed
    // (false), which gives it the state it had before. For the time a modal window covers
    // the main window (About).
    void PauseClock(bool paused);

    // The clock special frames are drawn with, and the random source of the drag picture.
    void SetWallClock(const TWallClock *clock);
    void SetRandomSource(TRandomSource *random) { m_random = random; }

    // Draws the strip as the surface shows it at the size (also for pictures of it).
    void Paint(QPainter &p, QSize size);

    // Runs for the double click and the context menu's "edit" on a special frame, with the
    // spot and the remembered frame. Unset: the action does nothing.
    std::function<void(int spot, int frame)> OnEditSpecialFrame;

    QToolBar *tlbFrames = nullptr;
    QWidget *pFrames = nullptr;
    TFramesBox *pbFrames = nullptr;
    QScrollBar *sbFrames = nullptr;
    QTimer *FramesTimer = nullptr;
    QTimer *tmpbFrames = nullptr;
    QMenu *PopupMenu = nullptr;
    QMenu *Zaznaczenie1 = nullptr;
    QAction *acDeleteFrames = nullptr;
    QAction *acSelectAllFrames = nullptr;
    QAction *acSetFrameTime = nullptr;
    QAction *acDuplicateSelectedFrames = nullptr;
    QAction *acSelectOdd = nullptr;
    QAction *acSelectEven = nullptr;
    QAction *acSelectEvenFromCursor = nullptr;
    QAction *acSelectOddFromCursor = nullptr;
    QAction *acEditSpecialFrame = nullptr;

signals:
    // The selected spot's frames or their times changed: its row in the spot list is stale.
    void SpotRowChanged(int spot);

private:
    friend class TFramesBox;

    const TSpot *SelectedSpot() const;
    int FrameCount() const;
    // The frame shown under the surface's x; -1 for none (TStripGeometry::ShownFrameAt).
    int FrameUnder(int x) const;
    void SetStripHeight();
    void PaintMessage(QPainter &p, QSize size, const QString &text, QColor shadow) const;

    void MousePress(QMouseEvent *event);
    void MouseUp(QMouseEvent *event);
    void DoubleClick(const QPoint &pos);
    void PopupMenuPopup();
    bool DragOver(TTDragObject &drag, const QPoint &local);
    void tmpbFramesTimer();
    void StartDrag();
    void EndDrag();

    void acDeleteFramesExecute();
    void acSelectAllFramesExecute();
    void acSelectOddExecute(eOddEven action);
    void acDuplicateSelectedFramesExecute();
    void acSetFrameTimeExecute();
    void acEditSpecialFrameExecute();

    void FramesChanged(int spot);
    void SpotsChanged();

    // Frame index and rectangle of each cell a paint of the surface at the size draws, in
    // order; the cells left free by the frames a drag takes away are not among them.
    std::vector<std::pair<int, QRect>> PaintedCells(QSize size) const;

    TCompositionDocument &m_document;
    int m_spot = -1;
    TStripGeometry m_geometry;
    int m_visible = 0;
    int m_remembered = 0;
    bool m_specialShown = false;
    bool m_clockPaused = false;
    bool m_clockWasRunning = false;
    int m_dropIndex = -1;
    bool m_dragStart = false;
    bool m_leftDown = false;
    QPoint m_mouse; // last place of the mouse on the surface
    TWheelPager m_wheel;
    QImage m_dropArrow;
    TLevelBitmap m_work;
    std::unique_ptr<TTDragObject> m_drag;
    const TWallClock *m_clock = nullptr;
    TRandomSource m_ownRandom;
    TRandomSource *m_random = nullptr;
};
