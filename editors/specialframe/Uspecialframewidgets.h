#pragma once
// The small widgets of the special-frame editor's working area and row lists. Each only
// paints and reports the mouse; the editor (Fr_specialframeadvanced) decides what happens.
//
//   TBackgroundView  the background, every display pixel a square of zoom x zoom (pbBkg)
//   TOverlayImage    an element or label over the background: a picture whose transparent
//                    pixels show what lies below; mouse and context menu reported
//   TGuideLine       a dotted guide line across the working area (sHGuide, sVGuide)
//   TBandShape       a dash-dot-dot band marking the rows or columns of a dragged picture
//   TRowImage        the grip image of a slot or label row: the drag handle of the row, with
//                    a painter of its own (number, grip dots)

#include <QByteArray>
#include <QImage>
#include <QWidget>

#include <functional>

class QMimeData;
class QMouseEvent;

// What a row drag carries: the kind of row ('S' a slot row, 'L' a label row), the editor it
// started in and the row's index. A drop is taken only from a row of the same kind in the
// same editor.
QMimeData *NewRowDragData(char kind, const void *editor, int index);
// The index carried by a row drag of that kind from that editor; -1 for anything else.
int RowDragIndex(const QMimeData *data, char kind, const void *editor);

// A widget that reports its mouse events to the editor, tagged with an index (a slot, a
// label), as the rows and pictures of the editor carry the index of what they stand for.
class TEditorWidget : public QWidget
{
    Q_OBJECT

public:
    using TMouseEvent = std::function<void(TEditorWidget *sender, QMouseEvent *event)>;

    explicit TEditorWidget(QWidget *parent = nullptr);

    int Tag = 0;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    std::function<void(TEditorWidget *sender, const QPoint &globalPos)> OnContextMenu;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
};

class TBackgroundView : public QWidget
{
    Q_OBJECT

public:
    explicit TBackgroundView(QWidget *parent = nullptr);
    // The background at display size; painted stretched over the whole widget.
    void SetPicture(const QImage &picture);
    const QImage &Picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
};

class TOverlayImage : public TEditorWidget
{
    Q_OBJECT

public:
    explicit TOverlayImage(QWidget *parent = nullptr);
    // The picture at screen size (the widget takes its size); transparent pixels let the
    // background show.
    void SetPicture(const QImage &picture);
    const QImage &Picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
};

class TGuideLine : public TEditorWidget
{
    Q_OBJECT

public:
    TGuideLine(Qt::Orientation orientation, QWidget *parent = nullptr);
    // Lime, as the guides are drawn; the hint of a guide drag takes it too.
    static QColor PenColor();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::Orientation m_orientation;
};

class TBandShape : public QWidget
{
    Q_OBJECT

public:
    explicit TBandShape(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A row's drag handle. A press and a move of the drag distance with the left button start
// a drag (OnStartDrag); drops are the editor's business.
class TRowImage : public TEditorWidget
{
    Q_OBJECT

public:
    explicit TRowImage(QWidget *parent = nullptr);

    std::function<void(TRowImage *sender, QPainter &painter)> OnPaint;
    std::function<void(TRowImage *sender)> OnStartDrag;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QPoint m_pressed;
    bool m_armed = false;
};
