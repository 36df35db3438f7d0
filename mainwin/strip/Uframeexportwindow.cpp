/*
 * Runs a frame export as one modal loop. It returns early when the composition has no frames or no
 * folder is chosen. Otherwise it calls TFrameExport::Step until Done, updating a QProgressDialog
 * at most about every 30 milliseconds and once more on the last frame.
 */
#include "mainwin/strip/Uframeexportwindow.h"

#include "app/Udialogs.h"
#include "app/Umsgroutines.h"
#include "mainwin/strip/Uframeexport.h"
#include "model/Ulngstrings.h"
#include "model/Utcomposition.h"

#include <QElapsedTimer>
#include <QProgressDialog>

eExportOutcome ExportFrames(QWidget *owner, const TComposition &composition, bool bySpot, int showAfterMs)
{
    if (composition.TotalFrames() == 0) {
        MsgInformation(Msg(42), owner);
        return eExportOutcome::NoFrames;
    }
    const QString folder = Dialogs().ChooseFolder(owner, Msg(180), QString());
    if (folder.isEmpty())
        return eExportOutcome::Cancelled;

    TFrameExport job(composition, folder, bySpot);
    // The dialog's range runs from 0 to the total frame count, and its value is the number of
    // frames handled so far.
    QProgressDialog progress(FormatMessage(Msg(MsgExportProgress), 0, static_cast<int>(job.Total())),
                             Msg(MsgExportCancel), 0, static_cast<int>(job.Total()), owner);
    progress.setObjectName(QStringLiteral("ExportProgress"));
    progress.setWindowTitle(ProgramTitle());
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(showAfterMs);
    // Auto close and auto reset are off, so reaching the maximum neither hides nor resets the
    // dialog before the loop ends.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    QElapsedTimer sinceUpdate;
    sinceUpdate.start();
    while (!job.Done()) {
        if (!job.Step()) {
            progress.close();
            MsgError(FormatMessage(Msg(MsgExportCannotWrite), job.FailedPath()), owner);
            return eExportOutcome::Failed;
        }
        // Let the windows paint and Cancel work a few times a second, not after every file.
        if (sinceUpdate.elapsed() >= 30 || job.Done()) {
            sinceUpdate.restart();
            progress.setLabelText(FormatMessage(Msg(MsgExportProgress), static_cast<int>(job.Handled()),
                                                static_cast<int>(job.Total())));
            progress.setValue(static_cast<int>(job.Handled())); // processes events while shown
            // Cancel ends the export at once; files already written stay on disk.
            if (progress.wasCanceled())
                return eExportOutcome::Stopped;
        }
    }
    return eExportOutcome::Done;
}
