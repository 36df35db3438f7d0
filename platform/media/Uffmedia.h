#pragma once
// What the media module is made of (its own units; the program reaches them only through
// TMediaModule, platform/Umediamodule.h).

#include "platform/Ugifwriter.h"

#include <QtGlobal>

#include <memory>
#include <vector>

class TSwfVideoDecoder;

// WriteAnimatedGif (platform/Ugifwriter.h) with FFmpeg's GIF encoder and muxer.
bool FfWriteAnimatedGif(const QString &path, const std::vector<TGifFrame> &frames, QString *error);
// TSwfVideoDecoder::Create (platform/swf/Uswfvideo.h) with libavcodec.
std::unique_ptr<TSwfVideoDecoder> NewFfSwfVideoDecoder(int codecId, int width, int height, qint64 maxPixels);
