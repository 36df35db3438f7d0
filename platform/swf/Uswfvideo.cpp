/*
 * Asks the media module, if MediaModule() gives one, for a decoder; otherwise gives null.
 */
#include "platform/swf/Uswfvideo.h"

#include "platform/Umediamodule.h"

std::unique_ptr<TSwfVideoDecoder> TSwfVideoDecoder::Create(int codecId, int width, int height, qint64 maxPixels)
{
    const TMediaModule *module = MediaModule();
    return module ? module->NewSwfVideoDecoder(codecId, width, height, maxPixels) : nullptr;
}
