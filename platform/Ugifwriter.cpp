/*
 * Passes the frames to the media module's GIF writer, or fails with the module's load reason in
 * *error.
 */
#include "platform/Ugifwriter.h"

#include "platform/Umediamodule.h"

bool WriteAnimatedGif(const QString &path, const std::vector<TGifFrame> &frames, QString *error)
{
    QString why;
    if (const TMediaModule *module = MediaModule(&why))
        return module->WriteAnimatedGif(path, frames, error);
    if (error)
        *error = why;
    return false;
}
