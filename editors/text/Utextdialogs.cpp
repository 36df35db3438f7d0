/*
 * Maps effect tiles to text dialogs and runs one modal dialog limited to the room left in the
 * target spot. It appends the dialog's frames to the document, then empties the shared generator's
 * frame list.
 */
#include "editors/text/Utextdialogs.h"

#include "app/Ucompositiondocument.h"
#include "app/Ugenerationcut.h"
#include "app/Umsgroutines.h"
#include "editors/text/Fr_counting.h"
#include "editors/text/Fr_manylines.h"
#include "editors/text/Fr_twolines.h"
#include "effects/Uteffectgenerator.h"

#include <QApplication>

#include <memory>

// The two-lines effect opens the two-lines dialog with preset 0 and the many-lines dialog with
// preset 1; counting opens for any preset, and anything else opens no dialog.
std::optional<eTextDialog> TextDialogOfTile(eEffectType effect, int preset)
{
    if (effect == eefTwoLines && preset == 0)
        return eTextDialog::TwoLines;
    if (effect == eefTwoLines && preset == 1)
        return eTextDialog::ManyLines;
    if (effect == eefCounting)
        return eTextDialog::Counting;
    return std::nullopt;
}

eErrorCode AppendDialogSpot(TCompositionDocument &document, int spot, TSpot &dialogSpot, QWidget *parent)
{
    // An empty dialog spot appends nothing and counts as success.
    if (dialogSpot.Frames.empty())
        return ecOK;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const eErrorCode result = document.AppendFrames(spot, dialogSpot.Frames);
    QApplication::restoreOverrideCursor();
    if (result != ecOK)
        ShowError(result, parent);
    return result;
}

TTextDialogOutcome RunTextDialog(eTextDialog kind, QWidget *owner, TCompositionDocument &document,
                                 TEffectGenerator &generator, int spot)
{
    TTextDialogOutcome outcome;
    const size_t room = FrameRoomOf(document, spot);
    // With no room left the dialog is never opened and ecTooManyFrames is reported.
    if (room == 0) {
        outcome.result = ecTooManyFrames;
        ShowError(outcome.result, owner);
        return outcome;
    }
    std::unique_ptr<TTextDialog> dialog;
    switch (kind) {
    case eTextDialog::TwoLines:
        dialog = std::make_unique<TfTwoLines>(owner);
        break;
    case eTextDialog::ManyLines:
        dialog = std::make_unique<TfManyLines>(owner);
        break;
    case eTextDialog::Counting:
        dialog = std::make_unique<TfCounting>(owner);
        break;
    }
    dialog->FrameRoom = room;
    const int result = dialog->exec();
    outcome.confirmed = result == QDialog::Accepted;
    // Counting appends only on Accepted; the other dialogs append for any result other than
    // Rejected.
    const bool append = kind == eTextDialog::Counting ? outcome.confirmed : result != QDialog::Rejected;
    if (!append) {
        // A rejected counting dialog leaves the generator's frames as they are.
        if (kind != eTextDialog::Counting)
            generator.Frames.clear();
        return outcome;
    }
    // The frame count is read before the append and reported only when the append answers ecOK.
    const int frames = static_cast<int>(dialog->Spot.Frames.size());
    outcome.result = AppendDialogSpot(document, spot, dialog->Spot, owner);
    if (outcome.result == ecOK)
        outcome.framesAppended = frames;
    // Cleared after every append attempt, whether it succeeded or failed.
    generator.Frames.clear();
    return outcome;
}
