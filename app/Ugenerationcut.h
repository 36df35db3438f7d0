#pragma once
// A run of frames made for a spot stops at the room left in that spot (FrameRoomOf: the
// frames it can still take, the count the spot's append checks), so that every frame it keeps
// can be appended; a spot without room is told so (message 380) before anything is made.
// A run cut short by that room or by the frame memory keeps the frames it made until then and
// says so once: why it stopped, and how many frames were kept. The editor page's generation,
// the text dialogs' frame loops and the extractors follow this rule; every other failure
// drops the run.
//
//   const size_t room = FrameRoomOf(document, spot);
//   if (room == 0) { ShowError(ecTooManyFrames, this); return; }
//   ...make the frames in a TRunRoom of `room` (effects/Uteffectgenerator.h)...
//   if (status != ecOK && KeepsFramesWhenCut(status) && made > 0) {
//       ...keep the frames...
//       MsgWarning(GenerationCutText(status, made), this);
//   }

#include "model/Ulngstrings.h"

#include <cstddef>

class TCompositionDocument;

// Frames spot `spot` of the document can still take: MaxFramesPerSpot less the frames it
// holds. A spot that is not there has the whole room (its append is refused for that).
size_t FrameRoomOf(const TCompositionDocument &document, int spot);

// Whether a run that ended with `status` keeps the frames it made: ecTooManyFrames and
// ecNoMemory.
bool KeepsFramesWhenCut(eErrorCode status);

// The text of a cut run: the status's message (380 or the memory text) and, on the next
// line, MsgGenerationCut with the frames kept.
QString GenerationCutText(eErrorCode status, int kept);
// What a run that ended with `status` after keeping `kept` frames says: GenerationCutText for
// a cut that kept frames, else the status's message alone.
QString RunEndText(eErrorCode status, int kept);
