#pragma once
// How the main window opens the dialogs behind the "Two lines" and "Counting" tiles and
// takes their frames.
//
//   if (const auto dialog = TextDialogOfTile(effect.Id, preset)) {
//       const TTextDialogOutcome outcome = RunTextDialog(*dialog, this, DM->Document, DM->Generator, spot);
//       if (outcome.appended) { ...refresh the spot list, back to the edit page... }
//   }
//
// A spot that already holds 65535 frames opens no dialog: the user reads message 380. Else a
// dialog's runs stop at the room left in the spot (app/Ugenerationcut.h).
// Two lines (preset 0) and many lines (preset 1): Cancel empties the generator's frame list;
// any other close appends the dialog's frames. Counting: only OK appends. Appending moves the
// dialog spot's frames, in their order, to the end of the selected spot through the editing
// seam (TCompositionDocument::AppendFrames: the spot is marked modified and FramesChanged is
// emitted); when the spot would pass 65535 frames nothing is appended, the spot stays as it
// was and the user reads message 380.

#include "model/Ulngstrings.h"
#include "model/Uteffect.h"

#include <optional>

class QWidget;
class TCompositionDocument;
class TEffectGenerator;
class TSpot;

enum class eTextDialog : uint8_t {
    TwoLines,
    ManyLines,
    Counting,
};

// The dialog a main-page tile opens (effect and preset), if it opens one.
std::optional<eTextDialog> TextDialogOfTile(eEffectType effect, int preset);

struct TTextDialogOutcome
{
    bool confirmed = false; // the dialog closed with OK
    int framesAppended = 0; // frames moved into the spot
    eErrorCode result = ecOK; // of the append (ecTooManyFrames: refused or the spot full, message shown)
};

// Shows the dialog modally, owned by `owner`, then hands its frames to spot `spot` of the
// document as described above.
TTextDialogOutcome RunTextDialog(eTextDialog dialog, QWidget *owner, TCompositionDocument &document,
                                 TEffectGenerator &generator, int spot);

// The hand-over alone: moves the frames of `dialogSpot`, in order, to the end of spot `spot`.
// A refusal (the spot would pass 65535 frames, frames of another size, no memory, no such
// spot) is shown with its message; the spot and the dialog's frames then stay as they were.
eErrorCode AppendDialogSpot(TCompositionDocument &document, int spot, TSpot &dialogSpot, QWidget *parent);
