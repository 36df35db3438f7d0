#pragma once
// The drag object of the program's own drag and drop: frames in the frame strip, spots in
// the spot list, elements and labels in the special-frame editor. It carries a picture of
// what is dragged and shows it beside the pointer in a small frameless window; over a place
// that takes the drop the pointer itself disappears (only the picture is seen), elsewhere the
// picture hides and the forbidden cursor shows.
//
// It runs on the mouse grab of the widget the drag starts from (no QDrag, no platform drag
// session), so a release anywhere, inside or outside that widget and its window, ends it:
//
//   // in the source, while the left button is still down:
//   m_drag = std::make_unique<TTDragObject>(this, &picture);   // picture may be null
//   connect(m_drag.get(), &TTDragObject::Finished, this, &TSource::EndDrag);
//   m_drag->Begin(QCursor::pos());
//   ...
//   void TSource::EndDrag(QWidget *target) { ...; m_drag.release()->deleteLater(); }
//
// While the drag runs it follows every mouse move of the application (whichever widget
// the toolkit hands it to) and swallows the moves, the release and Esc, so no widget starts
// a selection of its own meanwhile. A place takes part when the widget under the pointer, or
// one of its parents, implements IDragTarget: the first such widget is asked with the point
// in its own coordinates. The release over an accepting target gives it DragDrop; the drag
// then ends with Finished(target), or Finished(null) when it ended elsewhere or by Esc
// (Cancelled() comes first then). The source frees the drag object once Finished has
// returned (deleteLater from its slot), never inside the slot itself.

#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QSize>

class QWidget;
class TTDragObject;

// A widget that can take drops of TTDragObject (inherit it beside QWidget).
class IDragTarget
{
public:
    virtual ~IDragTarget() = default;
    // The pointer is over the target at `local` (the target's coordinates): true when a
    // release there would be taken. Called on every move.
    virtual bool DragOver(TTDragObject &drag, const QPoint &local) = 0;
    // Released at `local` after DragOver accepted the point.
    virtual void DragDrop(TTDragObject &drag, const QPoint &local) = 0;
    // The pointer left the target (to another place or by the end of the drag).
    virtual void DragLeave(TTDragObject &) {}
};

class TTDragObject : public QObject
{
    Q_OBJECT

public:
    // Size of the picture of a drag made without one.
    static constexpr int EmptyImageSide = 16;

    // The drag of `control` (not owned) with a copy of the picture; null or an empty
    // picture: no picture at all.
    TTDragObject(QWidget *control, const QImage *picture);
    // Ends a drag that still runs, without a drop.
    ~TTDragObject() override;
    TTDragObject(const TTDragObject &) = delete;
    TTDragObject &operator=(const TTDragObject &) = delete;

    // The widget the drag started from.
    QWidget *Control() const { return m_control; }
    bool HasPicture() const { return !m_picture.isNull(); }
    // The drag picture as the drag shows it.
    const QPixmap &Picture() const { return m_picture; }
    // Size of the picture: the picture's, or EmptyImageSide x EmptyImageSide without one.
    QSize ImageSize() const;

    // Starts following the pointer, which stands at the global point: takes the mouse grab
    // for the control, then handles the point as a move.
    void Begin(const QPoint &global);
    bool IsDragging() const { return m_dragging; }

    // The pointer at the global point: asks the target under it, sets cursor and picture.
    // True when the place takes the drop. Called by the drag itself for every mouse move.
    bool Move(const QPoint &global);
    // The button released at the global point: the drag ends (picture hidden, cursor and
    // grab given back) and the target there, when it takes the drop, gets DragDrop. Emits
    // Finished with that target (null when none took it) and returns it.
    QWidget *Drop(const QPoint &global);
    // Ends the drag without a drop; emits Cancelled, then Finished(null).
    void Cancel();

    // The cursor over a place that takes the drop (accepted) or not, the pointer being at
    // the global point (x, y): over an accepting place the picture shows with its top-left
    // corner at the pointer (hot spot (0, 0)) and the cursor is blank; elsewhere the picture
    // hides and the cursor is the forbidden one. Also sets that cursor while dragging.
    Qt::CursorShape GetDragCursor(bool accepted, int x, int y);

    // The accepting target under the pointer at the last move, or null.
    QWidget *Target() const { return m_accepted ? m_target.data() : nullptr; }
    // The frameless window that shows the picture; null until it was first needed.
    QWidget *PictureWindow() const { return m_window; }
    bool PictureVisible() const;

    // The widget the drag would ask at the global point: the deepest widget there that
    // implements IDragTarget, or null. The source's window is looked at first, then the
    // other visible top-level windows; the picture's own window never counts.
    QWidget *TargetAt(const QPoint &global) const;

signals:
    void Cancelled();
    // The drag ended; the target took the drop, or null.
    void Finished(QWidget *target);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetTarget(QWidget *target);
    void End();
    void ShowPicture(const QPoint &global);
    void HidePicture();

    QPointer<QWidget> m_control;
    QPixmap m_picture;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_target;
    QPointer<QWidget> m_grabbed;
    bool m_accepted = false;
    bool m_dragging = false;
    bool m_cursorSet = false;
};
