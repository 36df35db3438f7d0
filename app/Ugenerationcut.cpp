#include "app/Ugenerationcut.h"

bool KeepsFramesWhenCut(eErrorCode status)
{
    return status == ecTooManyFrames || status == ecNoMemory;
}

QString GenerationCutText(eErrorCode status, int kept)
{
    return ErrorText(status) + QLatin1Char('\n') + MsgFormat(MsgGenerationCut, kept);
}
