#pragma once
// A run of frames cut short by the frame limit of a spot (65535 frames) or by the frame
// memory keeps the frames it made until then and says so once: why it stopped, and how many
// frames were kept. The editor page's generation and the text dialogs' frame loops follow
// this rule, as the extractors do with their frames; every other failure drops the run.
//
//   if (status != ecOK && KeepsFramesWhenCut(status) && made > 0) {
//       ...keep the frames...
//       MsgWarning(GenerationCutText(status, made), this);
//   }

#include "model/Ulngstrings.h"

// Whether a run that ended with `status` keeps the frames it made: ecTooManyFrames and
// ecNoMemory.
bool KeepsFramesWhenCut(eErrorCode status);

// The text of a cut run: the status's message (380 or the memory text) and, on the next
// line, MsgGenerationCut with the frames kept.
QString GenerationCutText(eErrorCode status, int kept);
