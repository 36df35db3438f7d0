/*
 * Reads and writes the picture and background option records that special frames store, and clears
 * catalogue entries. Each load reads into local copies and assigns them only after the stream
 * succeeded and every value passed its range check, so a failed read leaves the record as it was.
 */
#include "model/Uteffect.h"

#include "model/Ustreams.h"

void TEffect::Clear()
{
    Id = eefStatic;
    Id2 = 0;
    Key.clear();
    Settings.clear();
    Presets.clear();
}

bool TEffectImageOptions::SaveToStream(TBinaryWriter &out) const
{
    WriteStreamString(out, Path, ImagePathCapacity);
    out.WriteU8(DisplayMode);
    out.WriteI32(FillColor);
    return out.ok();
}

bool TEffectImageOptions::LoadFromStream(TBinaryReader &in)
{
    QString path = Path;
    ReadStreamStringBuf(in, path, ImagePathCapacity);
    const uint8_t mode = in.ReadU8();
    const int32_t fill = in.ReadI32();
    if (!in.ok())
        return false;
    // idmCentre (4) is the highest display mode, so a byte of 5 or more marks the stream damaged.
    if (mode > idmCentre) {
        in.SetDamaged();
        return false;
    }
    Path = path;
    DisplayMode = mode;
    FillColor = fill;
    return true;
}

bool TEffectBackgroundOptions::SaveToStream(TBinaryWriter &out) const
{
    Image.SaveToStream(out);
    // The extra fields are written only when the compiled format version is 2 or higher.
    if constexpr (CompositionFormatVersion >= 2) {
        out.WriteI32(Color1);
        out.WriteI32(Color2);
        out.WriteU8(GradientDirection);
        out.WriteU8(Kind);
    }
    return out.ok();
}

bool TEffectBackgroundOptions::LoadFromStream(TBinaryReader &in, int formatVersion)
{
    TEffectImageOptions image = Image;
    if (!image.LoadFromStream(in))
        return false;
    // The whole record is copied first, so version 1 reads keep the current colours, direction and
    // kind.
    TEffectBackgroundOptions read = *this;
    read.Image = image;
    if (formatVersion >= 2) {
        read.Color1 = in.ReadI32();
        read.Color2 = in.ReadI32();
        read.GradientDirection = in.ReadU8();
        read.Kind = in.ReadU8();
        if (!in.ok())
            return false;
        // The direction may only be 0 or 1, and the kind may be at most bkBitmap (3).
        if (read.GradientDirection > 1 || read.Kind > bkBitmap) {
            in.SetDamaged();
            return false;
        }
    }
    *this = read;
    return true;
}
