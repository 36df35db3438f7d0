// The entry of the media module: the one exported function the program looks up.

#include "platform/Umediamodule.h"
#include "platform/media/Uffmedia.h"
#include "platform/media/Uffvideoreader.h"
#include "platform/swf/Uswfvideo.h"

namespace {

// Hands out the FFmpeg-backed video reader and scaler, the GIF writer and the SWF video decoder,
// each by forwarding to its factory.
class TFfMediaModule final : public TMediaModule
{
public:
    std::unique_ptr<TVideoReaderCore> NewVideoReader(const TVideoLimits &limits) const override
    {
        // Each call makes a new reader that the caller owns.
        return std::make_unique<TFfVideoReader>(limits);
    }
    std::unique_ptr<TVideoScalerCore> NewVideoScaler() const override { return NewFfVideoScaler(); }
    bool WriteAnimatedGif(const QString &path, const std::vector<TGifFrame> &frames, QString *error) const override
    {
        return FfWriteAnimatedGif(path, frames, error);
    }
    std::unique_ptr<TSwfVideoDecoder> NewSwfVideoDecoder(int codecId, int width, int height, qint64 maxPixels) const override
    {
        return NewFfSwfVideoDecoder(codecId, width, height, maxPixels);
    }
};

} // namespace

// extern "C" keeps the symbol's name unmangled so it can be looked up by name; the returned module
// is one static object that lives until the program ends, so callers must not delete it.
extern "C" Q_DECL_EXPORT const TMediaModule *Vx5MediaModule()
{
    static const TFfMediaModule module;
    return &module;
}
