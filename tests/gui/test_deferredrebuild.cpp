// The rebuild that waits for a window's handlers: at once without a handler, from the event
// loop once the last handler has returned, never inside a box a handler shows (a box runs the
// event loop), once for many requests, and never inside itself.
#include "widgets/Udeferredrebuild.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// What a shown box does while the user reads it.
void RunBox(int ms = 20)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

TEST(DeferredRebuild, RunsAtOnceOrOnceTheLastHandlerHasReturned)
{
    struct TCase
    {
        const char *name;
        // Asks for the rebuild (through request) as a window's handler would.
        std::function<void(TDeferredRebuild &rows, int &rebuilds)> handler;
        int rebuildsWhenHandlerReturns;
    };
    const TCase cases[] = {
        {"no handler under way", [](TDeferredRebuild &rows, int &) { rows.Request(); }, 1},
        {"asked inside a handler",
         [](TDeferredRebuild &rows, int &) {
             const TDeferredRebuild::THandling handling = rows.Handling();
             rows.Request();
             rows.Request();
         },
         0},
        {"asked inside a handler that then shows a box",
         [](TDeferredRebuild &rows, int &rebuilds) {
             const TDeferredRebuild::THandling handling = rows.Handling();
             rows.Request();
             RunBox();
             EXPECT_EQ(rebuilds, 0) << "not inside the box";
         },
         0},
        {"asked from the event loop under a handler's box (a queued call)",
         [](TDeferredRebuild &rows, int &rebuilds) {
             const TDeferredRebuild::THandling handling = rows.Handling();
             QTimer::singleShot(0, &rows, &TDeferredRebuild::Request);
             RunBox();
             EXPECT_EQ(rebuilds, 0) << "not inside the box";
         },
         0},
        {"nested handlers",
         [](TDeferredRebuild &rows, int &rebuilds) {
             const TDeferredRebuild::THandling outer = rows.Handling();
             {
                 const TDeferredRebuild::THandling inner = rows.Handling();
                 rows.Request();
             }
             RunBox();
             EXPECT_EQ(rebuilds, 0) << "the outer handler is still under way";
         },
         0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        int rebuilds = 0;
        TDeferredRebuild rows([&rebuilds] { ++rebuilds; });
        c.handler(rows, rebuilds);
        EXPECT_EQ(rebuilds, c.rebuildsWhenHandlerReturns);
        // Then once, from the event loop.
        EXPECT_TRUE(QTest::qWaitFor([&rebuilds] { return rebuilds == 1; }, 2000));
        QCoreApplication::processEvents();
        EXPECT_EQ(rebuilds, 1);
    }
}

// The rebuild due after one handler comes due while another handler shows a box: it waits for
// that one too.
TEST(DeferredRebuild, ADueRebuildWaitsForAHandlerThatStartedMeanwhile)
{
    int rebuilds = 0;
    TDeferredRebuild rows([&rebuilds] { ++rebuilds; });
    {
        const TDeferredRebuild::THandling first = rows.Handling();
        rows.Request();
    }
    {
        const TDeferredRebuild::THandling second = rows.Handling();
        RunBox();
        EXPECT_EQ(rebuilds, 0);
    }
    EXPECT_TRUE(QTest::qWaitFor([&rebuilds] { return rebuilds == 1; }, 2000));
    QCoreApplication::processEvents();
    EXPECT_EQ(rebuilds, 1);
}

// A request made while rebuilding (a signal the rebuild itself causes) runs after it, not
// inside it.
TEST(DeferredRebuild, ARequestWhileRebuildingRunsAfterTheRebuild)
{
    int depth = 0, deepest = 0, rebuilds = 0;
    TDeferredRebuild *self = nullptr;
    TDeferredRebuild rows([&] {
        ++depth;
        deepest = std::max(deepest, depth);
        if (++rebuilds == 1)
            self->Request();
        --depth;
    });
    self = &rows;
    rows.Request();
    EXPECT_EQ(rebuilds, 1);
    EXPECT_TRUE(QTest::qWaitFor([&rebuilds] { return rebuilds == 2; }, 2000));
    EXPECT_EQ(deepest, 1);
}

} // namespace
