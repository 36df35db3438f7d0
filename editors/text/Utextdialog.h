#pragma once
// What the two-lines, many-lines and counting dialogs share: the spot they fill, the
// generator and size they work with, the progress bar and label of a generation, the guarded
// frame loop (editors/text/Ugenerationrun.h) and the way Cancel behaves while it runs.
//
// Each dialog makes its frames itself, one after the other, through the generator's frame
// sink, then moves them into Spot and plays them in its preview. The main window reads Spot
// once the dialog has closed (editors/text/Utextdialogs.h).

#include "editors/text/Ugenerationrun.h"
#include "editors/text/Utextdialogcontext.h"
#include "model/Utspot.h"

#include <QAction>
#include <QDialog>
#include <QPushButton>

class QLabel;
class QProgressBar;

class TTextDialog : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    // The frames of the last generation, bound to the composition's size.
    TSpot Spot;
    // Frames the spot that Spot's frames go to can still take: a generation stops there
    // (RunTextDialog sets it before the dialog is shown).
    size_t FrameRoom = MaxFramesPerSpot;

    // Cancel, Esc and the title bar's close button: while frames are being made this only
    // asks the run to stop; the dialog then closes with Cancel once the run has ended.
    void reject() override;
    // Frames are being made.
    bool Generating() const { return m_run.Running(); }

    // Generation progress in the bottom panel, shown only while a run is on.
    QLabel *lbProgress = nullptr;
    QProgressBar *pgProgress = nullptr;

protected:
    explicit TTextDialog(QWidget *owner);

    // Runs `count` frames (TGenerationRun::Run) in a room of FrameRoom frames (TRunRoom).
    // Afterwards the made frames stay in the generator's list (or the dialog's own) when every
    // frame was made, and also when that room or the frame memory cut the run short after
    // some frames: then the user is
    // told why and how many were kept (app/Ugenerationcut.h); both give true. A cancel
    // empties the generator's list and closes the dialog with Cancel; any other refusal of
    // the sink empties it and shows its message; both give false.
    bool RunFrames(int count, const std::function<eErrorCode(int)> &frame);

    // A push button that shows and triggers the action.
    QPushButton *ButtonOf(QAction *action, QWidget *parent);
    QAction *MakeAction(const char *name, const QKeySequence &shortcut = QKeySequence());

    TTextDialogContext m_context;
    TGenerationRun m_run;
};
