/*
 * Runs a dialog's frames one by one on the user-interface thread, processing events after each
 * frame so the window stays live. Lock stores guarded pointers to the controls. SetLocked(true)
 * saves each control's enabled state and disables it, and SetLocked(false) gives those states back
 * by index. RequestCancel only sets a flag, which Run checks before each frame. Run refuses to
 * start again while it is on, because the processed events can deliver a second Generate.
 */
#include "editors/text/Ugenerationrun.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QWidget>

#include <algorithm>

// The bar and label stay hidden until a run shows them.
TGenerationRun::TGenerationRun(QProgressBar *bar, QLabel *label) : m_bar(bar), m_label(label)
{
    if (m_bar)
        m_bar->hide();
    if (m_label)
        m_label->hide();
}

void TGenerationRun::Lock(std::initializer_list<QWidget *> widgets, std::initializer_list<QAction *> actions)
{
    // QPointer lets a control destroyed in between be skipped when locking and unlocking.
    m_widgets.assign(widgets.begin(), widgets.end());
    m_actions.assign(actions.begin(), actions.end());
}

void TGenerationRun::RequestCancel()
{
    // Outside a run a cancel is ignored, so it cannot abort the next run; Run also clears the flag
    // at its start.
    if (m_running)
        m_cancelRequested = true;
}

void TGenerationRun::SetLocked(bool locked)
{
    if (locked) {
        // Each control gets back the state it had (an action may have been off already).
        m_widgetsEnabled.clear();
        m_actionsEnabled.clear();
        for (const QPointer<QWidget> &p : m_widgets) {
            QWidget *w = p.data();
            // A null control records false, which keeps the saved states at the same indexes as
            // m_widgets.
            m_widgetsEnabled.push_back(w != nullptr && w->isEnabled());
            if (w != nullptr)
                w->setEnabled(false);
        }
        for (const QPointer<QAction> &p : m_actions) {
            QAction *a = p.data();
            m_actionsEnabled.push_back(a != nullptr && a->isEnabled());
            if (a != nullptr)
                a->setEnabled(false);
        }
        return;
    }
    // Each saved state is paired with its control by index; the shorter of the two sizes bounds
    // the loop if Lock changed the list between locking and unlocking.
    for (size_t i = 0; i < m_widgets.size() && i < m_widgetsEnabled.size(); ++i)
        if (QWidget *w = m_widgets[i].data())
            w->setEnabled(m_widgetsEnabled[i]);
    for (size_t i = 0; i < m_actions.size() && i < m_actionsEnabled.size(); ++i)
        if (QAction *a = m_actions[i].data())
            a->setEnabled(m_actionsEnabled[i]);
}

eErrorCode TGenerationRun::Run(int count, const std::function<eErrorCode(int)> &frame)
{
    // Re-entry through the processEvents calls below is refused here.
    if (m_running)
        return ecAborted;
    m_running = true;
    m_cancelRequested = false;
    m_made = 0;
    SetLocked(true);
    if (m_bar) {
        // The range is at least 1, so a count of 0 gives 0..1 rather than 0..0.
        m_bar->setRange(0, std::max(1, count));
        m_bar->setValue(0);
        m_bar->show();
    }
    if (m_label)
        m_label->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Lets the bar, label and cursor appear before the first frame is drawn.
    QApplication::processEvents();

    eErrorCode result = ecOK;
    for (int k = 0; k < count; ++k) {
        // A cancel that arrives while frame k's events are processed stops the loop before frame k
        // + 1.
        if (m_cancelRequested) {
            result = ecAborted;
            break;
        }
        result = frame(k);
        if (result != ecOK)
            break;
        // Only frames that answered ecOK are counted.
        ++m_made;
        if (m_bar)
            m_bar->setValue(k + 1);
        QApplication::processEvents();
    }
    // A cancel during the last frame's events still reports ecAborted: with count 3 and a cancel
    // after frame 2, m_made is 3 and the result is ecAborted.
    if (result == ecOK && m_cancelRequested)
        result = ecAborted;

    QApplication::restoreOverrideCursor();
    if (m_bar)
        m_bar->hide();
    if (m_label)
        m_label->hide();
    SetLocked(false);
    m_running = false;
    return result;
}
