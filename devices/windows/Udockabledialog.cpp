/*
 * Runs a QDialog either as a bordered, sizeable modal window or as a borderless child panel,
 * chosen once at construction. In panel mode done keeps the result without closing, and keys skip
 * QDialog's Esc and default-button handling.
 */
#include "devices/windows/Udockabledialog.h"

#include <QKeyEvent>
#include <QVBoxLayout>

TDockableDialog::TDockableDialog(QWidget *owner, bool dialogMode)
    : QDialog(owner)
    , m_dialogMode(dialogMode)
{
    if (dialogMode) {
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                       | Qt::WindowCloseButtonHint);
        setSizeGripEnabled(true);
    } else {
        setWindowFlags(Qt::Widget);
    }
}

void TDockableDialog::TakeOwnerGeometry()
{
    // The owner's top-level window, so a dialog opened from any child covers the whole window.
    const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (m_dialogMode && owner)
        setGeometry(owner->geometry());
}

void TDockableDialog::DockInto(QWidget *page)
{
    auto *layout = qobject_cast<QVBoxLayout *>(page->layout());
    if (!layout) {
        layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // Qt::Widget drops the window flags so the form embeds; setParent leaves it hidden, hence
    // show() afterwards.
    setParent(page, Qt::Widget);
    layout->addWidget(this);
    show();
}

void TDockableDialog::done(int result)
{
    if (m_dialogMode) {
        QDialog::done(result);
        return;
    }
    // QDialog::done would hide the form and end a modal loop; here the docking window can still
    // read result().
    setResult(result); // a panel stays where it is docked
}

void TDockableDialog::keyPressEvent(QKeyEvent *event)
{
    if (m_dialogMode) {
        QDialog::keyPressEvent(event);
        return;
    }
    // A panel has no Esc or default button of its own: its window decides.
    QWidget::keyPressEvent(event);
}
