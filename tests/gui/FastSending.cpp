/*
 * Drives the active modal sending window from a 2 ms poll by calling its timer slots directly,
 * leaving windows that send a composition alone, and remembers each window it started so it is
 * started only once and then closed after it stops running.
 */
#include "FastSending.h"

#include "devices/windows/Fr_sending.h"

#include <QApplication>
#include <QTreeWidget>

#include <algorithm>

namespace vx5test {

namespace {

QStringList ConsoleOf(const TfSending &w)
{
    QStringList texts;
    for (int r = 0; r < w.lvConsole->topLevelItemCount(); ++r)
        texts << w.lvConsole->topLevelItem(r)->text(TfSending::TextColumn);
    return texts;
}

} // namespace

TFastSending::TFastSending()
{
    m_poll.setInterval(2);
    QObject::connect(&m_poll, &QTimer::timeout, [this] { Poll(); });
    m_poll.start();
}

TFastSending::~TFastSending() = default;

void TFastSending::Poll()
{
    auto *w = qobject_cast<TfSending *>(QApplication::activeModalWidget());
    if (!w || w->Command() == cmdComposition)
        return;
    // Windows are matched by pointer; the QPointer of a destroyed window reads null, so a stale
    // entry never matches a newer window.
    const bool known = std::any_of(m_started.begin(), m_started.end(), [w](const auto &p) { return p == w; });
    if (!known) {
        if (!w->Timer->isActive())
            return; // not shown yet
        ++m_windows;
        m_started.emplace_back(w);
        w->Timer->stop();
        w->TimerTimer();
        return;
    }
    if (w->IsRunning())
        return;
    m_consoles.push_back(ConsoleOf(*w));
    if (w->Success()) {
        w->ClosingTimer->stop();
        w->ClosingTimerTimer();
    } else {
        w->acCloseExecute();
    }
}

} // namespace vx5test
