#pragma once
// The frame loop of the text dialogs (two lines, many lines, counting). A dialog draws its
// frames one by one on the user-interface thread; after each frame the run moves the
// progress bar and lets the application process its events, so the window repaints and
// stays responsive. While the run is on:
//   - the controls given to Lock (the inputs, Generate and OK) are disabled, so a second
//     Generate or an OK cannot reach into the run;
//   - Cancel, Esc or closing the window only ask the run to stop (RequestCancel): it stops
//     before the next frame, and the dialog closes once the loop has ended (Finish says so).
//
//   TGenerationRun run(pgProgress, lbProgress);
//   run.Lock({pnlInputs, btnOk}, {acGenerate, acOk});
//   ...
//   eErrorCode result = run.Run(frameCount, [&](int k) { draw frame k; return sink result; });
//   if (run.CancelRequested()) reject();

#include "model/Ulngstrings.h"

#include <QPointer>

#include <functional>
#include <initializer_list>
#include <vector>

class QAction;
class QLabel;
class QProgressBar;
class QWidget;

class TGenerationRun
{
public:
    // The bar and its label are shown only while a run is on (either may be null).
    TGenerationRun(QProgressBar *bar, QLabel *label);

    // The controls disabled while a run is on (given again, they replace the former ones).
    void Lock(std::initializer_list<QWidget *> widgets, std::initializer_list<QAction *> actions);

    bool Running() const { return m_running; }
    // Asks the run to stop before its next frame (nothing happens when none is on).
    void RequestCancel();
    // A cancel came during the last run (or the current one).
    bool CancelRequested() const { return m_cancelRequested; }
    // Frames of the last run (or the current one) whose drawing answered ecOK.
    int FramesMade() const { return m_made; }

    // Runs frame(0) .. frame(count - 1): the bar's maximum is `count`; events are processed
    // after every frame. Stops at the first frame whose result is not ecOK and returns that
    // result, or returns ecAborted when a cancel stopped it, else ecOK. A run asked for while
    // one is on does nothing and returns ecAborted.
    eErrorCode Run(int count, const std::function<eErrorCode(int)> &frame);

private:
    void SetLocked(bool locked);

    QPointer<QProgressBar> m_bar;
    QPointer<QLabel> m_label;
    std::vector<QPointer<QWidget>> m_widgets;
    std::vector<QPointer<QAction>> m_actions;
    std::vector<bool> m_widgetsEnabled;
    std::vector<bool> m_actionsEnabled;
    bool m_running = false;
    bool m_cancelRequested = false;
    int m_made = 0;
};
