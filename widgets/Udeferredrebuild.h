#pragma once
// A window's rows rebuilt (or any of its widgets deleted) only when none of its handlers is
// under way.
//
// Qt goes on using a row or widget after the handler of one of its signals returns (a row's
// itemChanged comes from inside QTreeWidgetItem::setData), so a handler must never delete the
// object whose signal it handles. A handler that shows a box cannot see everything that may do
// so: a box runs the event loop while it is shown, and queued calls, timers and the signals of
// other objects run inside it (the display list read again after another running copy saved
// it, a composition loaded in the background).
//
// A window hands its rebuild to one TDeferredRebuild and asks for it through Request(): it
// runs at once when no handler of the window is under way; otherwise it is noted as due and
// runs from a zero-time timer once the last handler has returned, also when a box shown by a
// handler runs the event loop meanwhile. Each handler that may lead to a rebuild (or show a
// box) holds a Handling() scope while it works; so does the rebuild itself, so a request made
// while rebuilding comes after it.
//
//   TDeferredRebuild m_rows{[this] { RebuildRows(); }};
//   connect(&DM->DisplayList, &TDisplayList::DisplaysChanged, &m_rows, &TDeferredRebuild::Request);
//
//   void TfX::RowChanged(QTreeWidgetItem *item, int column)
//   {
//       const TDeferredRebuild::THandling handling = m_rows.Handling();
//       ...   // may change the list, show a box, ask for the rebuild
//   }
//
// User-interface thread only.

#include <QObject>
#include <QTimer>

#include <functional>

class TDeferredRebuild : public QObject
{
    Q_OBJECT

public:
    // While one lives, the rebuild waits.
    class [[nodiscard]] THandling
    {
    public:
        explicit THandling(TDeferredRebuild &owner);
        ~THandling();
        THandling(const THandling &) = delete;
        THandling &operator=(const THandling &) = delete;

    private:
        TDeferredRebuild &m_owner;
    };

    explicit TDeferredRebuild(std::function<void()> rebuild, QObject *parent = nullptr);

    // A handler of the window is under way until the scope ends.
    THandling Handling() { return THandling(*this); }

public slots:
    // Rebuilds now, or once the handlers under way have returned.
    void Request();

private:
    void Enter() { ++m_depth; }
    void Leave();
    // The timer's turn: rebuilds when it is still due and no handler has started meanwhile.
    void RunDue();
    void Rebuild();

    std::function<void()> m_rebuild;
    QTimer m_timer;
    int m_depth = 0;
    bool m_due = false;
};
