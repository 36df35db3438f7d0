#include "app/Ugenerationcut.h"

#include "app/Ucompositiondocument.h"
#include "model/Uglobaldefs.h"

// Counts the frames a spot can still take before MaxFramesPerSpot.
size_t FrameRoomOf(const TCompositionDocument &document, int spot)
{
    const size_t held = static_cast<size_t>(document.FrameCount(spot));
    // This is clamped at zero so the unsigned subtraction never wraps. With a limit of 100, 30
    // held leaves 70, and 100 or more held leaves 0.
    return held >= MaxFramesPerSpot ? 0 : MaxFramesPerSpot - held;
}

bool KeepsFramesWhenCut(eErrorCode status)
{
    return status == ecTooManyFrames || status == ecNoMemory;
}

QString GenerationCutText(eErrorCode status, int kept)
{
    return ErrorText(status) + QLatin1Char('\n') + MsgFormat(MsgGenerationCut, kept);
}

QString RunEndText(eErrorCode status, int kept)
{
    // The cut note is added only when the run kept frames. For example, ecNoMemory with kept 0
    // shows the error alone.
    return KeepsFramesWhenCut(status) && kept > 0 ? GenerationCutText(status, kept) : ErrorText(status);
}
