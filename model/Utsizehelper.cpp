/*
 * Computes a display's pixel size from its module counts and module type, and writes and reads the
 * size record. Set stores the fields and recomputes the pixel size. LoadFromStream calls Set only
 * after all five fields have been read and checked, so a refused record leaves the object
 * unchanged.
 */
#include "model/Utsizehelper.h"

#include "model/Ustreams.h"

void TSizeHelper::PixelSize(int widthModulesValue, int heightModulesValue, eBoardType boardTypeValue,
                            bool halvesValue, int &widthOut, int &heightOut)
{
    const TBoardDimensions &d = BoardDimensions(boardTypeValue);
    widthOut = d.widthPx * widthModulesValue;
    heightOut = d.heightPx * heightModulesValue;
    // Only 8 rows (BoardHeight / 2) are taken off, whatever the height of the module type.
    if (halvesValue)
        heightOut -= BoardHeight / 2;
}

void TSizeHelper::Recompute()
{
    PixelSize(widthModules, heightModules, boardType, halves, widthPx, heightPx);
}

void TSizeHelper::Set(int widthModulesValue, int heightModulesValue, uint8_t displayTypeValue,
                      eBoardType boardTypeValue, bool halvesValue)
{
    widthModules = widthModulesValue;
    heightModules = heightModulesValue;
    displayType = displayTypeValue;
    boardType = boardTypeValue;
    halves = halvesValue;
    Recompute();
}

bool TSizeHelper::SaveToStream(TBinaryWriter &out) const
{
    // Fields go out in the order LoadFromStream reads them; the pixel sizes are left out because
    // Set recomputes them.
    out.WriteU8(boardType);
    out.WriteU8(displayType);
    out.WriteI32(widthModules);
    out.WriteI32(heightModules);
    out.WriteBool(halves);
    return out.ok();
}

bool TSizeHelper::LoadFromStream(TBinaryReader &in)
{
    const uint8_t board = in.ReadU8();
    const uint8_t display = in.ReadU8();
    const int32_t across = in.ReadI32();
    const int32_t down = in.ReadI32();
    // The halves flag is read as a raw byte, so values other than 0 and 1 can be refused.
    const uint8_t half = in.ReadU8();
    if (!in.ok())
        return false;
    const bool boardOk = IsKnownBoardType(board) || board == BoardTypeNone;
    const bool displayOk = display <= dtCrossDouble;
    const bool countsOk = across >= 1 && across <= MaxModulesPerSide && down >= 1 && down <= MaxModulesPerSide;
    if (!boardOk || !displayOk || !countsOk || half > 1) {
        // Values no writer produces mark the stream damaged, and the fields stay as they were.
        in.SetDamaged();
        return false;
    }
    Set(across, down, display, board, half != 0);
    return true;
}
