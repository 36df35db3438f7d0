/*
 * Runs a drag that follows the pointer through an application-wide event filter while the source
 * widget holds the mouse grab. Begin installs the filter, takes the grab and treats the start
 * point as a first move. Each move finds the target with TargetAt, sends DragLeave to the previous
 * target through SetTarget, asks DragOver, stores the answer in m_accepted, and sets the cursor
 * and picture through GetDragCursor. Drop and Cancel both go through End, which removes the filter
 * and clears the target, picture, override cursor and grab before any DragDrop or Finished goes
 * out.
 */
#include "widgets/Uttdragobject.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QWidget>

namespace {

// Targets inherit IDragTarget beside QWidget, so a cross-cast is needed; a null widget or a widget
// without the interface gives null, and every caller reads that as "not a target".
IDragTarget *AsTarget(QWidget *widget)
{
    return dynamic_cast<IDragTarget *>(widget);
}

// Only called for mouse move and release events, where this cast holds.
QPoint GlobalPoint(const QEvent *event)
{
    return static_cast<const QMouseEvent *>(event)->globalPosition().toPoint();
}

} // namespace

TTDragObject::TTDragObject(QWidget *control, const QImage *picture) : m_control(control)
{
    if (picture && !picture->isNull())
        m_picture = QPixmap::fromImage(*picture);
}

TTDragObject::~TTDragObject()
{
    if (m_dragging)
        End();
    // The picture window has no parent, so the drag deletes it itself; the QPointer is null if the
    // window is already gone.
    delete m_window.data();
}

QSize TTDragObject::ImageSize() const
{
    return HasPicture() ? m_picture.size() : QSize(EmptyImageSide, EmptyImageSide);
}

bool TTDragObject::PictureVisible() const
{
    const QWidget *window = m_window.data();
    return window && window->isVisible();
}

void TTDragObject::Begin(const QPoint &global)
{
    if (m_dragging)
        return;
    m_dragging = true;
    qApp->installEventFilter(this);
    QWidget *control = m_control.data();
    // The grab is taken only when no widget holds one, and m_grabbed remembers it so End releases
    // only a grab this drag took.
    if (control && control->isVisible() && !QWidget::mouseGrabber()) {
        control->grabMouse();
        m_grabbed = control;
    }
    Move(global);
}

QWidget *TTDragObject::TargetAt(const QPoint &global) const
{
    // The source's window goes first, and the loop stops at the first visible window that contains
    // the point, so where windows overlap, the source's window wins.
    QList<QWidget *> windows;
    if (m_control)
        windows << m_control->window();
    const QList<QWidget *> tops = QApplication::topLevelWidgets();
    for (QWidget *top : tops) {
        if (!windows.contains(top))
            windows << top;
    }
    for (QWidget *top : std::as_const(windows)) {
        if (top == m_window || !top->isVisible())
            continue;
        const QPoint local = top->mapFromGlobal(global);
        if (!top->rect().contains(local))
            continue;
        // The window under the pointer decides: the deepest target there, or none.
        QWidget *w = top->childAt(local);
        // Walks from the deepest child up to its window and stops there, so no widget beyond a
        // window boundary is asked. A label inside a target list, for example, yields the list.
        for (w = w ? w : top; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
            if (AsTarget(w))
                return w;
        }
        return nullptr;
    }
    return nullptr;
}

void TTDragObject::SetTarget(QWidget *target)
{
    if (m_target == target)
        return;
    if (IDragTarget *old = AsTarget(m_target.data()))
        old->DragLeave(*this);
    m_target = target;
}

bool TTDragObject::Move(const QPoint &global)
{
    QWidget *target = TargetAt(global);
    SetTarget(target);
    bool accepted = false;
    if (IDragTarget *t = AsTarget(target))
        accepted = t->DragOver(*this, target->mapFromGlobal(global));
    m_accepted = accepted;
    GetDragCursor(accepted, global.x(), global.y());
    return accepted;
}

QWidget *TTDragObject::Drop(const QPoint &global)
{
    if (!m_dragging)
        return nullptr;
    // The place where the button came up decides, as the last move reported it.
    QWidget *target = TargetAt(global);
    bool accepted = false;
    if (IDragTarget *t = AsTarget(target))
        accepted = target == m_target && m_accepted ? true : t->DragOver(*this, target->mapFromGlobal(global));
    // End runs first, so the target gets DragLeave before DragDrop, with the grab, cursor and
    // picture already given back.
    End();
    // If DragDrop deletes the target, the QPointer turns null and Finished reports null.
    QPointer<QWidget> taken = accepted ? target : nullptr;
    if (taken) {
        if (IDragTarget *t = AsTarget(taken.data()))
            t->DragDrop(*this, taken->mapFromGlobal(global));
    }
    emit Finished(taken.data()); // the source may free the drag from here on
    return taken.data();
}

void TTDragObject::Cancel()
{
    if (!m_dragging)
        return;
    End();
    emit Cancelled();
    emit Finished(nullptr);
}

void TTDragObject::End()
{
    m_dragging = false;
    qApp->removeEventFilter(this);
    SetTarget(nullptr);
    m_accepted = false;
    HidePicture();
    // The override cursor is restored only when this drag pushed one, which keeps Qt's cursor
    // stack balanced.
    if (m_cursorSet) {
        QGuiApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
    // The grab is released only while it is still this drag's.
    if (m_grabbed && QWidget::mouseGrabber() == m_grabbed)
        m_grabbed->releaseMouse();
    m_grabbed = nullptr;
}

Qt::CursorShape TTDragObject::GetDragCursor(bool accepted, int x, int y)
{
    const Qt::CursorShape shape = accepted ? Qt::BlankCursor : Qt::ForbiddenCursor;
    if (accepted)
        ShowPicture(QPoint(x, y));
    else
        HidePicture();
    // The first call pushes the override cursor and later calls replace it, so the stack holds
    // only one entry.
    if (m_dragging) {
        if (!m_cursorSet)
            QGuiApplication::setOverrideCursor(QCursor(shape));
        else
            QGuiApplication::changeOverrideCursor(QCursor(shape));
        m_cursorSet = true;
    }
    return shape;
}

void TTDragObject::ShowPicture(const QPoint &global)
{
    if (!HasPicture())
        return;
    QWidget *window = m_window.data();
    // The window is created on the first accepted point and then reused; being transparent for
    // input, it never takes the pointer's events.
    if (!window) {
        auto *label = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput
                                              | Qt::WindowDoesNotAcceptFocus | Qt::BypassWindowManagerHint);
        label->setObjectName(QStringLiteral("DragPicture"));
        label->setAttribute(Qt::WA_ShowWithoutActivating);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setContentsMargins(0, 0, 0, 0);
        label->setMargin(0);
        label->setPixmap(m_picture);
        label->setFixedSize(m_picture.size());
        m_window = window = label;
    }
    window->move(global); // hot spot (0, 0): the picture's corner at the pointer
    if (!window->isVisible())
        window->show();
}

void TTDragObject::HidePicture()
{
    if (m_window)
        m_window->hide();
}

bool TTDragObject::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_dragging || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove:
        Move(GlobalPoint(event));
        return true;
    case QEvent::MouseButtonRelease:
        // Releases of other buttons are swallowed but do not end the drag.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            Drop(GlobalPoint(event));
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    case QEvent::ShortcutOverride:
        // Esc belongs to the drag, not to a Cancel action of the window.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            // Accepting the override sends Esc on as the KeyPress below, which cancels the drag.
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            Cancel();
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
