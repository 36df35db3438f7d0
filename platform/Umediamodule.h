#pragma once
// The media module: the parts of the program that need FFmpeg (the video reader, the animated
// GIF writer and the decoder of a Flash movie's embedded video) are built into a module of
// their own (platform/media/, "vx5media"), loaded the first time one of them is used. The
// program therefore starts without loading FFmpeg and the hundred libraries it pulls in.
//
// Callers never see the module: TVideoReader, WriteAnimatedGif and TSwfVideoDecoder::Create
// reach it through MediaModule(). The module is looked for beside the program, then in the
// build folder it was built into. When it cannot be loaded, a warning naming the file and the
// reason goes to the error output once, and every use fails as that use fails for a file
// it cannot read (no video opens, no GIF is written, no embedded video is decoded).
//
// Loading is thread-safe (the readers run on worker threads); the module stays loaded until
// the program ends.

#include "platform/Ugifwriter.h"
#include "platform/Uvideoreader.h"

#include <QString>

#include <memory>
#include <vector>

class TSwfVideoDecoder;

class TMediaModule
{
public:
    virtual ~TMediaModule() = default;
    virtual std::unique_ptr<TVideoReaderCore> NewVideoReader(const TVideoLimits &limits) const = 0;
    virtual std::unique_ptr<TVideoScalerCore> NewVideoScaler() const = 0;
    virtual bool WriteAnimatedGif(const QString &path, const std::vector<TGifFrame> &frames, QString *error) const = 0;
    // Null when the codec is not one the decoder knows (TSwfVideoDecoder::Create).
    virtual std::unique_ptr<TSwfVideoDecoder> NewSwfVideoDecoder(int codecId, int width, int height,
                                                                 qint64 maxPixels) const = 0;
};

// The module's one exported entry, by this name.
using TMediaModuleEntry = const TMediaModule *(*)();
inline constexpr char MediaModuleEntryName[] = "Vx5MediaModule";
inline constexpr char MediaModuleFileName[] = "vx5media";

// The loaded module; null when it cannot be loaded (the reason in *error when given).
const TMediaModule *MediaModule(QString *error = nullptr);
