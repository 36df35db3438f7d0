/*
 * Sets up the progress widgets, runs frame loops and turns the run's outcome into kept frames, a
 * warning, a cancel or an error. It also builds action buttons and window-wide shortcut actions
 * for the derived dialogs.
 */
#include "editors/text/Utextdialog.h"

#include "app/Ugenerationcut.h"
#include "app/Umsgroutines.h"

#include <QLabel>
#include <QProgressBar>

// Members are built in declaration order, so the label and bar exist before m_run takes them.
TTextDialog::TTextDialog(QWidget *owner)
    : QDialog(owner), lbProgress(new QLabel(this)), pgProgress(new QProgressBar(this)),
      m_run(pgProgress, lbProgress)
{
    lbProgress->setObjectName(QStringLiteral("lbProgress"));
    pgProgress->setObjectName(QStringLiteral("pgProgress"));
    pgProgress->setTextVisible(false);
    pgProgress->setMaximumHeight(18);
    // A smooth green bar.
    pgProgress->setStyleSheet(QStringLiteral("QProgressBar { border: 1px solid #8a8a8a; background: #f0f0f0; }"
                                             "QProgressBar::chunk { background: #26b226; }"));
    // Binds Spot to the size record of the context (the data module's or the context's own).
    Spot.SetDisplaySize(m_context.Size());
}

void TTextDialog::reject()
{
    // During a run this only asks the loop to stop; RunFrames closes the dialog once the loop has
    // ended.
    if (m_run.Running()) {
        m_run.RequestCancel();
        return;
    }
    QDialog::reject();
}

bool TTextDialog::RunFrames(int count, const std::function<eErrorCode(int)> &frame)
{
    TEffectGenerator &generator = m_context.Generator();
    generator.ClearStopRequest();
    eErrorCode result = ecOK;
    {
        // The room object exists only while the run lasts.
        const TRunRoom room(generator, FrameRoom);
        result = m_run.Run(count, frame);
    }
    if (result == ecOK)
        return true;
    // Frames are kept after a cut only when the user did not cancel, the error is one that
    // KeepsFramesWhenCut accepts, and at least one frame was made; the user is then warned with
    // the number of frames.
    if (!m_run.CancelRequested() && KeepsFramesWhenCut(result) && m_run.FramesMade() > 0) {
        MsgWarning(GenerationCutText(result, m_run.FramesMade()), this);
        return true;
    }
    generator.Frames.clear();
    if (m_run.CancelRequested()) {
        // The run is over, so the base reject closes the dialog at once.
        QDialog::reject();
        return false;
    }
    ShowError(result, this);
    return false;
}

// Unlike a plain mirror, this shows the text, drops a tooltip equal to the text, follows
// visibility, and on a click triggers the action only while it is enabled.
QPushButton *TTextDialog::ButtonOf(QAction *action, QWidget *parent)
{
    auto *button = new QPushButton(action->icon(), action->text(), parent);
    button->setAutoDefault(false);
    const auto update = [button, action] {
        button->setText(action->text());
        button->setIcon(action->icon());
        button->setToolTip(action->toolTip() == action->text() ? QString() : action->toolTip());
        button->setEnabled(action->isEnabled());
        button->setVisible(action->isVisible());
    };
    update();
    connect(action, &QAction::changed, button, update);
    connect(button, &QPushButton::clicked, action, [action] {
        if (action->isEnabled())
            action->trigger();
    });
    return button;
}

QAction *TTextDialog::MakeAction(const char *name, const QKeySequence &shortcut)
{
    auto *action = new QAction(this);
    action->setObjectName(QString::fromLatin1(name));
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        // The window context lets the shortcut work from any widget in the dialog; adding the
        // action to the dialog is what makes it active.
        action->setShortcutContext(Qt::WindowShortcut);
    }
    addAction(action);
    return action;
}
