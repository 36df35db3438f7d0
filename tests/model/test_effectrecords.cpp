// Starting values, copies and byte forms of the effect records.
#include <gtest/gtest.h>

#include "SavedBytes.h"
#include "common/TestSupport.h"
#include "model/Ustreams.h"
#include "model/Uteffect.h"

using vx5test::FromHex;
using vx5test::Hex;
using vx5test::SavedBytes;

TEST(EffectRecords, NewTextOptionsHoldTheStartingValues)
{
    const TEffectTextOptions t;
    EXPECT_TRUE(t.Text.isEmpty());
    EXPECT_EQ(t.TextColor, LevelColors[15]);
    EXPECT_EQ(t.ShadowColor, LevelColors[6]);
    EXPECT_TRUE(t.Shadow);
    EXPECT_EQ(t.FontName, QStringLiteral("Tahoma"));
    EXPECT_EQ(t.FontSize, 8);
    EXPECT_EQ(t.FontStyle, 0);
    EXPECT_EQ(t.SizeMode, 0);
    EXPECT_EQ(t.Placement, 4);
    EXPECT_EQ(t.ShadowDirection, 2);
    EXPECT_EQ(t.FontQuality, 4);
    EXPECT_EQ(t.Offset, QPoint(0, 0));
    EXPECT_TRUE(t.Bitmap.IsEmpty());

    const TEffectBackgroundOptions &b = t.Background;
    EXPECT_EQ(b.Kind, bkSolid);
    EXPECT_EQ(b.Color1, LevelColors[0]);
    EXPECT_EQ(b.Color2, LevelColors[15]);
    EXPECT_EQ(b.GradientDirection, 1);
    EXPECT_TRUE(b.Image.Path.isEmpty());
    EXPECT_EQ(b.Image.DisplayMode, idmCentre);
    EXPECT_EQ(b.Image.FillColor, LevelColors[0]);

    const TEffectCreationHelper h;
    EXPECT_TRUE(h.Options.empty());
    EXPECT_EQ(h.Settings, nullptr);
    EXPECT_EQ(h.ContentKind, ckText);
    EXPECT_EQ(h.EffectType, eefStatic);
    EXPECT_EQ(h.PresetIndex, 0);
    EXPECT_TRUE(h.Files.isEmpty());
}

TEST(EffectRecords, ClearKeepsCaptionAndInputMask)
{
    TEffect e;
    e.Id = eefStripes2;
    e.Id2 = 9;
    e.Caption = 369;
    e.Key = QStringLiteral("eefStripes2");
    e.InputMask = ckText | ckImage;
    e.Marker = 1;
    e.Presets.resize(4);
    e.Settings["StripesH"] = TEffectSetting{estComboChoice, 230, {}, 0, {}};
    e.Settings["SpeedUp"] = TEffectSetting{estCheckBox, 362, {}, 0, {}};

    e.Clear();
    EXPECT_TRUE(e.Presets.empty());
    EXPECT_TRUE(e.Settings.empty());
    EXPECT_EQ(e.Id, eefStatic);
    EXPECT_EQ(e.Id2, 0);
    EXPECT_TRUE(e.Key.isEmpty());
    EXPECT_EQ(e.Caption, 369);
    EXPECT_EQ(e.InputMask, 3);
    EXPECT_EQ(e.Marker, 1);
}

TEST(EffectRecords, EntryCopiesShareNoContainer)
{
    QObject tile;
    TEffect e;
    e.Caption = 135;
    TEffectVar v;
    v.Caption = 136;
    v.Tile = &tile;
    v.Options["Direction"] = 2;
    e.Presets.push_back(v);
    e.Settings["StripesH"] = TEffectSetting{estComboChoice, 232, {}, 0, {}};

    TEffect copy = e;
    copy.Presets[0].Options["Direction"] = 5;
    copy.Settings["StripesH"].Value = 4;
    copy.Presets.push_back(v);

    EXPECT_EQ(e.Presets.size(), 1u);
    EXPECT_EQ(e.Presets[0].Options.at("Direction"), 2);
    EXPECT_TRUE(e.Settings.at("StripesH").Value.isNull());
    EXPECT_EQ(copy.Presets[0].Tile, &tile);
    EXPECT_EQ(copy.Caption, 135);
}

// Save writes a four-byte little-endian path length in bytes, so five UTF-16 characters give 10
// (0A000000). The characters follow, then one display-mode byte (idmStretch is 02), then the
// four-byte fill colour, so 255 becomes FF000000.
TEST(EffectRecords, PictureOptionsBytesAndRoundTrip)
{
    TEffectImageOptions o;
    o.Path = QStringLiteral("a.bmp");
    o.DisplayMode = idmStretch;
    o.FillColor = 255;
    const QByteArray bytes = SavedBytes(o);
    EXPECT_EQ(Hex(bytes), Hex(FromHex("0A000000 61002E0062006D007000 02 FF000000")));

    TBinaryReader r(bytes);
    TEffectImageOptions back;
    EXPECT_TRUE(back.LoadFromStream(r));
    EXPECT_EQ(back, o);
    // Nothing is left in the reader, so load reads exactly the bytes that save wrote.
    EXPECT_EQ(r.Remaining(), 0);
}

// A stored path length of zero leaves the Path already held instead of clearing it. Display mode
// and colour are still read: 03 is idmTile and 11000000 is 17.
TEST(EffectRecords, StoredEmptyPathKeepsThePath)
{
    const QByteArray bytes = FromHex("00000000 03 11000000");
    TBinaryReader r(bytes);
    TEffectImageOptions o;
    o.Path = QStringLiteral("keep.png");
    EXPECT_TRUE(o.LoadFromStream(r));
    EXPECT_EQ(o.Path, QStringLiteral("keep.png"));
    EXPECT_EQ(o.DisplayMode, idmTile);
    EXPECT_EQ(o.FillColor, 17);
}

// A version-2 background writes the picture options first: length 2, one character, the default
// display mode 04 and fill 0. Then come Color1 and Color2 at four bytes each, then a direction
// byte and a kind byte, and here both of those are 00.
TEST(EffectRecords, BackgroundBytesOfBothVersions)
{
    TEffectBackgroundOptions o;
    o.Color1 = LevelColors[3];
    o.Color2 = LevelColors[16];
    o.GradientDirection = 0;
    o.Kind = bkGradient;
    o.Image.Path = QStringLiteral("b");
    const QByteArray bytes = SavedBytes(o);
    EXPECT_EQ(Hex(bytes), Hex(FromHex("02000000 6200 04 00000000  33000000 00FF0000 00 00")));

    struct Case
    {
        int version;
        qint64 consumed;
        int32_t color1;
        int32_t color2;
        uint8_t direction;
        uint8_t kind;
    };
    // A version-1 record holds only the picture options; the rest keeps its values.
    const Case cases[] = {
        {2, bytes.size(), LevelColors[3], LevelColors[16], 0, bkGradient},
        {1, 4 + 2 + 1 + 4, LevelColors[0], LevelColors[15], 1, bkSolid},
    };
    // Version 1 stops after 4 + 2 + 1 + 4 = 11 bytes: the length, one UTF-16 character, display
    // mode and fill colour. The reader position shows where each version stops.
    for (const Case &c : cases) {
        TBinaryReader r(bytes);
        TEffectBackgroundOptions back;
        EXPECT_TRUE(back.LoadFromStream(r, c.version)) << c.version;
        EXPECT_EQ(r.Position(), c.consumed) << c.version;
        EXPECT_EQ(back.Image.Path, QStringLiteral("b"));
        EXPECT_EQ(back.Color1, c.color1) << c.version;
        EXPECT_EQ(back.Color2, c.color2) << c.version;
        EXPECT_EQ(back.GradientDirection, c.direction) << c.version;
        EXPECT_EQ(back.Kind, c.kind) << c.version;
    }
}

// Each case damages one field: a cut, an out-of-range byte, or a path length of -2 or of an odd
// byte count that cannot hold UTF-16 characters. Load must fail and the record must still equal a
// new one, so no field read before the fault may be kept.
TEST(EffectRecords, DamagedBackgroundLeavesTheRecordAsItWas)
{
    struct Case
    {
        const char *hex;
        const char *what;
    };
    const Case cases[] = {
        {"02000000 6200 04 000000", "short fill colour"},
        {"02000000 6200 04 00000000 33000000 00FF00", "short second colour"},
        {"02000000 6200 05 00000000 33000000 00FF0000 00 00", "display mode 5"},
        {"02000000 6200 04 00000000 33000000 00FF0000 02 00", "direction 2"},
        {"02000000 6200 04 00000000 33000000 00FF0000 00 04", "kind 4"},
        {"FEFFFFFF 6200 04 00000000 33000000 00FF0000 00 00", "negative path length"},
        {"03000000 6200 04 00000000 33000000 00FF0000 00 00", "odd path length"},
    };
    for (const Case &c : cases) {
        const QByteArray bytes = FromHex(c.hex);
        TBinaryReader r(bytes);
        TEffectBackgroundOptions o;
        EXPECT_FALSE(o.LoadFromStream(r, CompositionFormatVersion)) << c.what;
        // A rejected value fails the reader as well, so the caller sees the fault in the reader's
        // state as well as in the return value.
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_EQ(o, TEffectBackgroundOptions()) << c.what;
    }
}

TEST(EffectRecords, IdentifiersAndBits)
{
    // Stored as one byte in files and settings: the numbers must not move.
    const std::pair<eEffectType, int> ids[] = {
        {eefStatic, 0},  {eefMove_In_Out, 9}, {eefZoom, 10},    {eefMagnifier, 12},
        {eefTwoLines, 25}, {eefRotateChangeZ, 29}, {eefCounting, 31}, {eefStripes2, 40},
    };
    // Each pair holds an enumerator and the number it must keep.
    for (const auto &[id, value] : ids)
        EXPECT_EQ(static_cast<int>(id), value);
    // The seven content-kind bits OR to 0xFB, so none of them is 0x04 and no two overlap without
    // changing this sum.
    EXPECT_EQ(ckText | ckImage | ckTwoLines | ckTwoPictures | ckFlash | ckMovie | ckTwoTexts, 0xFB);
    EXPECT_EQ(estMoveMethod, 6);
}
