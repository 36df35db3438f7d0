#pragma once
// Records of the effect engine: a catalogue entry with its presets and adjustable settings,
// and the option records through which the editors hand texts and pictures to the
// generator. The picture and background options have a binary form that every special
// frame of a composition file holds.

#include "model/Uglobaldefs.h"
#include "platform/Ulevelbitmap.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class TBinaryReader;
class TBinaryWriter;

// Effect identifier, one byte wherever it is stored. The values 11, 30 and 32..39 are free.
enum eEffectType : uint8_t {
    eefStatic = 0,
    eefPlasma = 1,
    eefRotate = 2,
    eefSpace = 3,
    eefPictures = 4,
    eefPicturesFromFlash = 5,
    eefPicturesFromMovie = 6,
    eefBlink = 7,
    eefMove = 8,
    eefMove_In_Out = 9,
    eefZoom = 10,
    eefMagnifier = 12,
    eefShutters = 13,
    eefSlide = 14,
    eefStripes = 15,
    eefDust = 16,
    eefRolling = 17,
    eefWind = 18,
    eefSynchro = 19,
    eefZipper = 20,
    eefRandom = 21,
    eefRainOn = 22,
    eefLasVegas = 23,
    eefLaser = 24,
    eefTwoLines = 25,
    eefFire = 26,
    eefInk = 27,
    eefWinter = 28,
    eefRotateChangeZ = 29,
    eefCounting = 31,
    eefStripes2 = 40,
};

// Kind of an adjustable setting; the settings panel builds one editor of that kind.
enum eEffectSettingType : uint8_t {
    estComboChoice = 1,
    estTextOnTwoImages = 2,
    estTrackBar = 3,
    estEffectOn = 4,
    estCheckBox = 5,
    estMoveMethod = 6,
};

// What an effect is applied to. The values are bits: an entry's input mask is their sum.
enum eContentKind : uint8_t {
    ckText = 1,
    ckImage = 2,
    ckTwoLines = 8,
    ckTwoPictures = 16,
    ckFlash = 32,
    ckMovie = 64,
    ckTwoTexts = 128,
};

// A message-table entry is referred to by its number; the text is read through Msg(n)
// whenever it is shown, so it follows the language loaded at that moment.
constexpr int NoMessage = -1;

// Named integer options of a preset (keys compared exactly, ordered ascending).
using TEffectOptions = std::map<std::string, int32_t, std::less<>>;

// One adjustable setting of a catalogue entry.
struct TEffectSetting
{
    eEffectSettingType Kind = estComboChoice;
    int Caption = NoMessage;  // message number of the editor's caption
    QVariant Value;           // null: nothing chosen yet
    uint32_t Editor = 0;      // the settings panel's editor while it shows the setting, else 0
    QVariant Choices;         // null, or the allowed values
};

// Settings of an entry by key, ordered ascending.
using TEffectSettings = std::map<std::string, TEffectSetting, std::less<>>;

// One preset of a catalogue entry.
class TEffectVar
{
public:
    QPointer<QObject> Tile;   // the main window's tile that shows the preset; not owned
    int Caption = NoMessage;  // the tile's description line
    int Title = NoMessage;    // shown instead of the entry's caption when set
    TEffectOptions Options;
    bool Flag = false;
};

// One catalogue entry. Copies are deep: presets, settings and options are copied element
// by element; message numbers and tile references are copied as they are.
class TEffect
{
public:
    eEffectType Id = eefStatic;
    uint8_t Id2 = 0;          // second identifier byte, cleared with the identifier
    int Caption = NoMessage;
    QString Key;
    std::vector<TEffectVar> Presets;
    TEffectSettings Settings;
    uint8_t InputMask = 0;    // sum of the eContentKind values the effect accepts
    uint8_t Marker = 0;       // set by the catalogue builder, carried along with the entry

    // Clears the identifier bytes and the key and drops every preset and setting; the
    // caption, the input mask and the marker keep their values.
    void Clear();
};

// Placement of a picture on the display.
enum eImageDisplayMode : uint8_t {
    idmFitHeight = 0,
    idmFitWidth = 1,
    idmStretch = 2,
    idmTile = 3,
    idmCentre = 4,
};

// Capacity, in characters, of a stored picture path.
constexpr int ImagePathCapacity = 260;

// The options of one picture input.
class TEffectImageOptions
{
public:
    QString Path;
    uint8_t DisplayMode = idmCentre;
    int32_t FillColor = LevelColors[0]; // colour around the picture

    bool operator==(const TEffectImageOptions &) const = default;

    // Path (byte-length text, capacity 260), display mode byte, int32 fill colour.
    bool SaveToStream(TBinaryWriter &out) const;
    // Reads the record; a stored empty path leaves Path as it was. On a short read or a
    // display mode no writer produces the record keeps its values and the stream fails.
    bool LoadFromStream(TBinaryReader &in);
};

// Background kinds behind a text or of a special frame.
enum eBackgroundKind : uint8_t {
    bkGradient = 0,
    bkSolid = 1,
    bkPicture = 2,
    bkBitmap = 3, // a given bitmap (for texts: the frame selected in the frame strip)
};

// The background behind a text or of a special frame.
class TEffectBackgroundOptions
{
public:
    int32_t Color1 = LevelColors[0];  // gradient start, solid colour, colour behind the picture
    int32_t Color2 = LevelColors[15]; // gradient end
    uint8_t GradientDirection = 1;    // 0 left to right, 1 top to bottom
    uint8_t Kind = bkSolid;
    TEffectImageOptions Image;

    bool operator==(const TEffectBackgroundOptions &) const = default;

    // The picture options, then (format version 2 on) the two colours, the direction and
    // the kind.
    bool SaveToStream(TBinaryWriter &out) const;
    // Reads a record of the given composition format version; before version 2 only the
    // picture options are stored and the other fields keep their values. A short read or
    // a value no writer produces leaves the record unchanged and the stream failed.
    bool LoadFromStream(TBinaryReader &in, int formatVersion);
};

// Font style bits of a text option record.
enum eTextFontStyle : uint8_t {
    tfsBold = 1,
    tfsItalic = 2,
    tfsUnderline = 4,
    tfsStrikeOut = 8,
};

// The options of one text input. Owns its bitmap, so it is never copied: editors bind to
// it by reference.
class TEffectTextOptions
{
public:
    TEffectTextOptions() = default;
    TEffectTextOptions(const TEffectTextOptions &) = delete;
    TEffectTextOptions &operator=(const TEffectTextOptions &) = delete;

    QString Text;                         // lines separated by CR LF
    int32_t TextColor = LevelColors[15];
    int32_t ShadowColor = LevelColors[6];
    bool Shadow = true;
    QString FontName = QStringLiteral("Tahoma");
    int32_t FontSize = 8;                 // points
    uint8_t FontStyle = 0;                // eTextFontStyle bits
    uint8_t SizeMode = 0;                 // 0 fit display, 1 fit width, 2 fit height, 3 given size
    uint8_t Placement = 4;                // cell of a 3 x 3 grid, 4 = centre
    uint8_t ShadowDirection = 2;          // one of four diagonal offsets
    uint8_t FontQuality = 4;              // output quality of the created font (4 antialiased)
    TEffectBackgroundOptions Background;
    QPoint Offset{0, 0};                  // shift of the text in pixels
    TLevelBitmap Bitmap;                        // picture of background kind 3; empty at first
};

// Everything the generator needs for one generation. Owns its text options and file list,
// so it is never copied.
class TEffectCreationHelper
{
public:
    TEffectCreationHelper() = default;
    TEffectCreationHelper(const TEffectCreationHelper &) = delete;
    TEffectCreationHelper &operator=(const TEffectCreationHelper &) = delete;

    TEffectOptions Options;                  // copy of the chosen preset's options
    TEffectSettings *Settings = nullptr;     // the chosen entry's settings; not owned
    eContentKind ContentKind = ckText;
    eEffectType EffectType = eefStatic;
    int PresetIndex = 0;                     // position of the chosen preset in its entry
    TEffectTextOptions Text1;                // the text, or the first of two texts
    TEffectTextOptions Text2;                // the second of two texts
    TEffectImageOptions Image1;              // the picture, or the first of two pictures
    TEffectImageOptions Image2;              // the second of two pictures
    QStringList Files;                       // the pictures of Many pictures
};
