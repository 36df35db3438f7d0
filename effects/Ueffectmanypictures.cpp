// The Many pictures effect: one frame per picture file of the user's list, in list order,
// each placed like picture content with text 1 over it and shown "Speed" milliseconds.
// Preset 2 turns the pictures into levels by their brightest channel (monochrome pictures
// in any one colour come out bright), the others by luminance; no dithering. Files that
// cannot be loaded are skipped. The last picture stays in SourceBitmap.
#include "effects/Ueffecthelpers.h"

#include "effects/Ugraphicsroutines.h"

#include <QImage>

namespace {

constexpr int MaxChannelPreset = 2;

} // namespace

void TEffectGenerator::GeneratePictures(eErrorCode &status)
{
    const TEffectCreationHelper &helper = *CreationHelper;
    // A missing, zero or negative speed would make frames players spin on.
    int32_t speed = OptionOr(helper, "Speed", 0);
    if (speed <= 0)
        speed = MinFrameTime;
    const bool maxChannel = helper.PresetIndex == MaxChannelPreset;

    TLevelBitmap frame;
    for (const QString &path : helper.Files) {
        // Decoding takes long: a stop is honoured between files too.
        if (StopRequested()) {
            status = ecAborted;
            return;
        }
        QImage picture;
        if (!LoadPictureFile(picture, path))
            continue;
        const bool converted = maxChannel ? Converter.ConvertByMaxChannel(picture, SourceBitmap, false)
                                          : Converter.Convert(picture, SourceBitmap, false);
        if (!converted)
            continue;
        DrawSource(&frame);
        if (const eErrorCode result = AddFrame(&frame, static_cast<unsigned>(speed)); result != ecOK) {
            status = result;
            return;
        }
    }
}
