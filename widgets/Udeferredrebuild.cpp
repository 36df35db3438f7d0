#include "widgets/Udeferredrebuild.h"

#include <utility>

TDeferredRebuild::THandling::THandling(TDeferredRebuild &owner) : m_owner(owner)
{
    m_owner.Enter();
}

TDeferredRebuild::THandling::~THandling()
{
    m_owner.Leave();
}

TDeferredRebuild::TDeferredRebuild(std::function<void()> rebuild, QObject *parent)
    : QObject(parent), m_rebuild(std::move(rebuild))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &TDeferredRebuild::RunDue);
}

void TDeferredRebuild::Request()
{
    if (m_depth > 0) {
        m_due = true;
        return;
    }
    Rebuild();
}

void TDeferredRebuild::Leave()
{
    // From the event loop: the code that emitted the handled signal has returned by then.
    if (--m_depth == 0 && m_due)
        m_timer.start();
}

void TDeferredRebuild::RunDue()
{
    // A handler that started meanwhile starts the timer again when it returns.
    if (m_depth == 0 && m_due)
        Rebuild();
}

void TDeferredRebuild::Rebuild()
{
    m_due = false;
    m_timer.stop();
    const THandling rebuilding(*this);
    m_rebuild();
}
