#pragma once
// The size of the display a composition is made for: modules across and down, the pixel
// size that follows from them, display type, module type and half-height bottom row.

#include "model/Uglobaldefs.h"

#include <cstdint>

class TBinaryReader;
class TBinaryWriter;

// Display types: rectangle or pharmacy cross, single- or double-sided; 255 not chosen.
enum eDisplayType : uint8_t {
    dtRectSingle = 0,
    dtRectDouble = 1,
    dtCrossSingle = 2,
    dtCrossDouble = 3,
    dtNone = 255,
};

// Module counts a stored size may hold.
constexpr int MaxModulesPerSide = 999;

class TSizeHelper
{
public:
    int widthModules = 1;
    int heightModules = 1;
    int widthPx = 1;
    int heightPx = 1;
    uint8_t displayType = dtNone;
    eBoardType boardType = BoardTypeNone;
    bool halves = false;

    // Stores the five values and recomputes the pixel size.
    void Set(int widthModulesValue, int heightModulesValue, uint8_t displayTypeValue,
             eBoardType boardTypeValue, bool halvesValue);

    // The 11-byte size record: module type, display type, int32 modules across and down,
    // halves byte. Pixel sizes are not stored.
    bool SaveToStream(TBinaryWriter &out) const;
    // Reads the size record. False (record unchanged, stream marked damaged) on a short read
    // or on values no writer produces: module counts outside 1..999, a module type other
    // than 0..3 or 255, a display type other than 0..3.
    bool LoadFromStream(TBinaryReader &in);

    // Number of pixels of a frame of this size.
    qint64 PixelCount() const { return static_cast<qint64>(widthPx) * heightPx; }

    bool operator==(const TSizeHelper &other) const = default;

    // Pixel size for the given fields: module size times module count, 8 pixels less in
    // height when the bottom row is made of half boards.
    static void PixelSize(int widthModules, int heightModules, eBoardType boardType, bool halves,
                          int &widthPx, int &heightPx);

private:
    void Recompute();
};
