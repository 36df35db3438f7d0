// The composition file: exact bytes of small compositions, the three format versions, the
// header reader, damaged files, and open and merge that never destroy the composition.
#include <gtest/gtest.h>

#include "common/TestSupport.h"
#include "model/Ulngstrings.h"
#include "model/Utcomposition.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using vx5test::FromHex;
using vx5test::Hex;

namespace {

// Header of a file for one 16 x 16 module (module type 0, display type 0), mode 0.
const char *const HeaderHex = "4B5256542D5658352D4D 00 00 00 01000000 01000000 00";
// Background options record of a new special frame.
const char *const DefaultOptionsHex = "00000000 04 00000000 00000000 FF000000 01 01";

// Each test gets a fresh temporary folder for its files. Message 170 is set to "Spot", so new
// spots are named "Spot 1", "Spot 2" and so on.
class CompositionFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetMsg(170, QStringLiteral("Spot"));
        // If the folder cannot be made, the test stops here instead of writing files elsewhere.
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override { ResetMessages(); }

    QString Path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // The save result is checked with EXPECT, so a failed write is reported while the bytes are
    // still returned for the comparisons that follow.
    static QByteArray Save(TComposition &c)
    {
        QByteArray bytes;
        TBinaryWriter out(&bytes);
        EXPECT_TRUE(c.SaveToStream(out));
        return bytes;
    }

    static bool Load(TComposition &c, const QByteArray &bytes)
    {
        TBinaryReader in(bytes);
        return c.LoadFromStream(in);
    }

    // ASSERT_TRUE in a void helper returns only from the helper; the calling test carries on with
    // the failure recorded.
    static void WriteFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // A file that cannot be opened gives an empty array, so a missing file never equals a written
    // one.
    static QByteArray ReadFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A composition for one 16 x 16 module with one spot "Spot 1", not modified.
    static void OneSpot(TComposition &c)
    {
        // One 16 × 16 module gives 256 pixels, the frame size every TFrm(256, ...) in these tests
        // uses.
        c.SetSize(1, 1, dtRectSingle, 0, false);
        c.AddSpot();
        c.SettingsChanged = false;
    }

    // Two spots: a special frame (time element, one label, gradient background) and a
    // plain frame in the first, a plain frame in the second; weekly mode.
    static void Rich(TComposition &c)
    {
        c.SetSize(1, 1, dtRectSingle, 0, false);
        c.SetModeQuietly(cmWeekly);
        c.AddSpot();
        c.AddSpot();
        TSpot &first = c.Spots[0];
        first.Repeats = 3;
        first.Hour = 23;
        first.Minute = 59;
        first.Weekday = 6;
        // The display time 100 is not what the file keeps for a special frame: the round trip
        // reads back 500, the value every saved special record carries.
        TFrm special(256, 100);
        special.SetSpecial(true);
        special.SpecialFrame->SetType(sekTime);
        // After SetType the first container holds an element of the chosen kind, which is what
        // makes this cast valid.
        auto time = std::static_pointer_cast<TSpecialFrameTimeContainer>(special.SpecialFrame->containers[0]);
        time->utcOffset = 1;
        time->x = 3;
        time->size = 2;
        special.SpecialFrame->containers[4] = NewSpecialContainer(sekClock);
        special.SpecialFrame->labels.emplace_back();
        special.SpecialFrame->labels[0].text = QStringLiteral("Hi");
        special.SpecialFrame->backgroundOptions.Kind = bkGradient;
        special.SpecialFrame->backgroundOptions.Image.Path = QStringLiteral("bg.png");
        // The pixels and the background get opposite patterns (i % 16 and 15 - i % 16), so a round
        // trip that swapped or mixed them would be caught.
        for (int i = 0; i < 256; ++i) {
            special.Pixels[i] = static_cast<TPixelLevel>(i % 16);
            special.SpecialFrame->background[i] = static_cast<TPixelLevel>(15 - i % 16);
        }
        first.AddFrame(special);
        first.AddFrame(TFrm(256, 40));
        c.Spots[1].AddFrame(TFrm(256, 17));
        c.Spots[1].Name = QStringLiteral("Second");
        // Cleared last, so the fixture starts unmodified even though AddSpot and AddFrame were
        // used to build it.
        c.SettingsChanged = false;
    }

    // Everything that a save and a load carry, as text, for comparisons.
    static QString Describe(const TComposition &c)
    {
        QByteArray bytes;
        TBinaryWriter out(&bytes);
        // The copy is saved instead of c because a save clears the spots' Modified flags
        // (EmptyOneSpotComposition checks this). Two descriptions match only if the file name,
        // mode, spot count and every saved byte match.
        TComposition copy(c);
        copy.SaveToStream(out);
        return QStringLiteral("%1|%2|%3|%4").arg(c.FileName).arg(c.Mode).arg(c.SpotCount()).arg(Hex(bytes));
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(CompositionFileTest, EmptyOneSpotComposition)
{
    TComposition c;
    OneSpot(c);
    c.Spots[0].Modified = true;
    const QByteArray bytes = Save(c);
    // 53 bytes: 22 bytes of header, a 4-byte spot count of 1, then the spot. The spot is a name
    // length of 12 and the 12 bytes of "Spot 1" in UTF-16, number 0, repeats 1, three schedule
    // bytes and a frame count of 0, which is 27 bytes.
    EXPECT_EQ(bytes.size(), 53);
    EXPECT_EQ(Hex(bytes), Hex(FromHex(HeaderHex)
                              + FromHex("01000000 0C000000 53007000 6F007400 20003100 0000 0100 00 00 00 00000000")));
    // A save marks the spots as saved by clearing their Modified flags.
    EXPECT_FALSE(c.Spots[0].Modified);
}

TEST_F(CompositionFileTest, PlainAndSpecialFrameRecords)
{
    TComposition plain;
    OneSpot(plain);
    plain.Spots[0].AddFrame(TFrm(256, 17));
    const QByteArray withPlain = Save(plain);
    // A plain frame record is 265 bytes: a flag byte of 0, the time (17), the pixel count (256)
    // and one byte per pixel.
    ASSERT_EQ(withPlain.size(), 53 + 265);
    EXPECT_EQ(Hex(withPlain.mid(53, 9)), Hex(FromHex("00 11000000 00010000")));

    TComposition special;
    OneSpot(special);
    TFrm frame(256, 17);
    frame.SetSpecial(true);
    frame.SpecialFrame->SetType(sekTemperature);
    auto temp = std::static_pointer_cast<TSpecialFrameTempContainer>(frame.SpecialFrame->containers[0]);
    temp->utcOffset = 2;
    temp->x = 10;
    temp->y = 2;
    temp->format = 1;
    temp->size = 4;
    special.Spots[0].AddFrame(frame);
    // A special record starts with flag 1 and the first element's fields and padding. It continues
    // with the background count and pixels, a label count of 0 and the default background options.
    // The time is stored as 500, not the frame's 17, followed by the pixel count and the pixels.
    const QByteArray expectedFrame = FromHex("01")
        + FromHex("03 02 00 01 0A00 0200 01 0F 04") + QByteArray(11, '\0')
        + FromHex("00010000") + QByteArray(256, '\0')
        + FromHex("00000000") + FromHex(DefaultOptionsHex)
        + FromHex("F4010000 00010000") + QByteArray(256, '\0');
    EXPECT_EQ(Hex(Save(special).mid(53)), Hex(expectedFrame));
}

TEST_F(CompositionFileTest, SpotScheduleFields)
{
    TComposition c;
    OneSpot(c);
    TSpot &s = c.Spots[0];
    s.Name = QStringLiteral("A");
    s.Repeats = 0x0102;
    s.Hour = 12;
    s.Minute = 30;
    s.Weekday = 2;
    c.SetModeQuietly(cmWeekly);
    const QByteArray bytes = Save(c);
    // In weekly mode the mode byte after the magic is 02. Repeats 0x0102 is written little-endian
    // as 0201, followed by hour 12, minute 30 and weekday 2.
    EXPECT_EQ(Hex(bytes), Hex(FromHex("4B5256542D5658352D4D 02 00 00 01000000 01000000 00 01000000"
                                      "02000000 4100 0000 0201 0C 1E 02 00000000")));
}

TEST_F(CompositionFileTest, CurrentVersionRoundTrip)
{
    TComposition c;
    Rich(c);
    c.Spots[1].Number = 7; // numbers are stored as they are
    const QByteArray bytes = Save(c);

    TComposition back;
    // The current layout reads back as version 2. A loaded composition is unmodified, its spots
    // point at its own Size, and saving it again gives byte for byte the same file.
    ASSERT_TRUE(Load(back, bytes));
    EXPECT_EQ(back.ReadVersion, 2);
    EXPECT_EQ(back.Mode, cmWeekly);
    EXPECT_EQ(back.Size, c.Size);
    ASSERT_EQ(back.SpotCount(), 2u);
    EXPECT_EQ(back.Spots[1].Number, 7);
    EXPECT_EQ(back.Spots[0].Repeats, 3);
    EXPECT_EQ(back.Spots[0].Weekday, 6);
    EXPECT_FALSE(back.IsModified());
    EXPECT_EQ(back.Spots[0].Size, &back.Size);
    const TFrm &frame = back.Spots[0].Frames[0];
    ASSERT_TRUE(frame.SpecialFrame);
    EXPECT_EQ(frame.DisplayTime, 500u);
    EXPECT_EQ(frame.SpecialFrame->backgroundOptions, c.Spots[0].Frames[0].SpecialFrame->backgroundOptions);
    EXPECT_EQ(frame.SpecialFrame->labels, c.Spots[0].Frames[0].SpecialFrame->labels);
    EXPECT_EQ(frame.SpecialFrame->background, c.Spots[0].Frames[0].SpecialFrame->background);
    EXPECT_EQ(frame.Pixels, c.Spots[0].Frames[0].Pixels);
    // The reader appends frames like any other append: the first frame comes selected.
    EXPECT_TRUE(frame.Selected);
    EXPECT_EQ(Hex(Save(back)), Hex(bytes));
}

TEST_F(CompositionFileTest, OlderVersionsAndOtherVersionBytes)
{
    // Build the same composition in the layout of each version by hand.
    const auto build = [](char versionByte, bool schedule, int optionsVersion) {
        QByteArray bytes;
        TBinaryWriter out(&bytes);
        out.WriteBytes(QByteArray("KRVT-VX5-") + versionByte);
        out.WriteU8(cmDaily);
        TSizeHelper size;
        size.Set(1, 1, dtRectSingle, 0, false);
        size.SaveToStream(out);
        out.WriteI32(1);
        WriteStreamString(out, QStringLiteral("Old"));
        out.WriteU16(5);
        if (schedule) {
            out.WriteU16(4);
            out.WriteU8(8);
            out.WriteU8(15);
            out.WriteU8(3);
        }
        out.WriteU32(1);
        out.WriteU8(1);
        TSpecialFrameDateContainer date;
        date.format = 4;
        date.SaveToStream(out);
        out.Fill(11);
        out.WriteU32(256);
        out.Fill(256, 2);
        out.WriteU32(0);
        if (optionsVersion >= 1) {
            TEffectImageOptions image;
            image.Path = QStringLiteral("p.bmp");
            image.SaveToStream(out);
        }
        if (optionsVersion >= 2) {
            out.WriteI32(5);
            out.WriteI32(6);
            out.WriteU8(0);
            out.WriteU8(bkPicture);
        }
        out.WriteU32(750);
        out.WriteU32(256);
        out.Fill(256, 9);
        return bytes;
    };
    struct Case
    {
        char versionByte;
        bool schedule;
        int optionsVersion;
        int readVersion;
    };
    // The read version is the version byte minus 'K': 'M' - 'K' = 2, 'Z' - 'K' = 15 and 'A' - 'K'
    // = -10. Bytes above 'M' are read with the current layout, and bytes below 'K' with the first
    // layout.
    const Case cases[] = {
        {'K', false, 0, 0},
        {'L', true, 1, 1},
        {'M', true, 2, 2},
        {'Z', true, 2, 15},  // newer bytes are read with the current layout
        {'A', false, 0, -10}, // below 'K': read like the first version
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.versionByte);
        TComposition c;
        ASSERT_TRUE(Load(c, build(k.versionByte, k.schedule, k.optionsVersion)));
        EXPECT_EQ(c.ReadVersion, k.readVersion);
        EXPECT_EQ(c.Mode, cmDaily);
        ASSERT_EQ(c.SpotCount(), 1u);
        const TSpot &s = c.Spots[0];
        EXPECT_EQ(s.Name, QStringLiteral("Old"));
        EXPECT_EQ(s.Number, 5);
        EXPECT_EQ(s.Repeats, k.schedule ? 4 : 1);
        EXPECT_EQ(s.Hour, k.schedule ? 8 : 0);
        EXPECT_EQ(s.Minute, k.schedule ? 15 : 0);
        EXPECT_EQ(s.Weekday, k.schedule ? 3 : 0);
        ASSERT_EQ(s.FrameCount(), 1u);
        const TFrm &f = s.Frames[0];
        EXPECT_EQ(f.DisplayTime, 750u);
        ASSERT_TRUE(f.SpecialFrame);
        EXPECT_EQ(f.SpecialFrame->containers[0]->kind, sekDate);
        const TEffectBackgroundOptions &o = f.SpecialFrame->backgroundOptions;
        // Fields that an older layout lacks take their defaults: an empty image path, a solid
        // background and the first level colour.
        EXPECT_EQ(o.Image.Path, k.optionsVersion >= 1 ? QStringLiteral("p.bmp") : QString());
        EXPECT_EQ(o.Kind, k.optionsVersion >= 2 ? bkPicture : bkSolid);
        EXPECT_EQ(o.Color1, k.optionsVersion >= 2 ? 5 : LevelColors[0]);

        // Saved again it is a current file that reads back the same.
        TComposition again;
        const QByteArray saved = Save(c);
        // Byte 9 is the version byte; whatever version was read, a save always writes 'M'.
        EXPECT_EQ(saved.at(9), 'M');
        ASSERT_TRUE(Load(again, saved));
        EXPECT_EQ(Hex(Save(again)), Hex(saved));
    }
}

TEST_F(CompositionFileTest, EmptyStoredNameTakesDefault)
{
    TComposition c;
    OneSpot(c);
    c.Spots[0].Name.clear();
    TComposition back;
    ASSERT_TRUE(Load(back, Save(c)));
    // A name stored empty is replaced by message 170 alone, with no number after it.
    EXPECT_EQ(back.Spots[0].Name, QStringLiteral("Spot"));
}

TEST_F(CompositionFileTest, EveryTruncationFails)
{
    TComposition c;
    Rich(c);
    const QByteArray bytes = Save(c);
    // Every prefix shorter than the whole file, down to the empty one, must fail, and must leave
    // no spots behind.
    for (qsizetype n = 0; n < bytes.size(); ++n) {
        TComposition target;
        ASSERT_FALSE(Load(target, bytes.left(n))) << "cut at " << n;
        EXPECT_EQ(target.SpotCount(), 0u);
    }
}

TEST_F(CompositionFileTest, DamagedFiles)
{
    // One spot with one special frame with one label, built field by field so that each
    // case changes one stored value and leaves enough bytes for the rest.
    struct FileShape
    {
        const char *magic = "KRVT-VX5-M";
        uint8_t boardType = 0;
        int32_t modulesAcross = 1;
        int32_t spotCount = 1;
        int32_t nameBytes = -1000; // -1000: the real length
        uint8_t hour = 0, minute = 0, weekday = 0;
        uint32_t frameCount = 1;
        uint32_t backgroundSize = 256;
        uint32_t labelCount = 1;
        int32_t labelChars = 2;
        uint32_t pixelCount = 256;
        qint64 padding = 0;
    };
    // Writes the fields in file order: magic, a 15-byte size record, the spot count, then one
    // spot. The spot holds one special frame with a two-character label, the default font and the
    // default background options.
    const auto build = [](const FileShape &s) {
        QByteArray bytes;
        TBinaryWriter out(&bytes);
        out.WriteBytes(s.magic, 10);
        out.WriteU8(0);
        out.WriteU8(s.boardType);
        out.WriteU8(0);
        out.WriteI32(s.modulesAcross);
        out.WriteI32(1);
        out.WriteU8(0);
        out.WriteI32(s.spotCount);
        // 4 is the real byte length of the two UTF-16 characters that follow.
        out.WriteI32(s.nameBytes == -1000 ? 4 : s.nameBytes);
        out.WriteBytes(FromHex("41004200"));
        out.WriteU16(0);
        out.WriteU16(1);
        out.WriteU8(s.hour);
        out.WriteU8(s.minute);
        out.WriteU8(s.weekday);
        out.WriteU32(s.frameCount);
        out.WriteU8(1);
        out.Fill(12);
        out.WriteU32(s.backgroundSize);
        out.Fill(256);
        out.WriteU32(s.labelCount);
        out.WriteI32(0);
        out.WriteI32(0);
        out.WriteI32(s.labelChars);
        out.WriteBytes(FromHex("41004200"));
        const TFontRecord font;
        WriteStreamFont(out, &font);
        TEffectBackgroundOptions().SaveToStream(out);
        out.WriteU32(500);
        out.WriteU32(s.pixelCount);
        out.Fill(256);
        out.Fill(s.padding);
        return bytes;
    };

    // The unchanged fixture reads, also with trailing bytes.
    {
        TComposition c;
        ASSERT_TRUE(Load(c, build(FileShape{})));
        FileShape padded;
        padded.padding = 100;
        ASSERT_TRUE(Load(c, build(padded)));
        // 512 spots, the rest read from the zero padding as empty spots.
        FileShape most;
        most.spotCount = 512;
        most.padding = 600 * 15;
        ASSERT_TRUE(Load(c, build(most)));
        EXPECT_EQ(c.SpotCount(), 512u);
    }

    struct Case
    {
        const char *what;
        std::function<void(FileShape &)> change;
    };
    const Case cases[] = {
        {"other program's magic", [](FileShape &s) { s.magic = "KRVT-VX6-M"; }},
        {"zero version byte", [](FileShape &s) { s.magic = "KRVT-VX5-\0"; }},
        {"module count 0", [](FileShape &s) { s.modulesAcross = 0; }},
        {"negative spot count", [](FileShape &s) { s.spotCount = -1; }},
        // Zero padding reads as empty spots and frames, so only the count is wrong.
        {"513 spots", [](FileShape &s) { s.spotCount = 513; s.padding = 600 * 15; }},
        {"spot count beyond the file", [](FileShape &s) { s.spotCount = 0x7FFFFFFF; }},
        {"65536 frames",
         [](FileShape &s) {
             // Nine padding bytes per frame, the size of a plain frame record with no pixels.
             s.frameCount = 65536;
             s.padding = 65536 * 9;
         }},
        {"frame count beyond the file", [](FileShape &s) { s.frameCount = 1000; }},
        {"odd name length", [](FileShape &s) { s.nameBytes = 3; }},
        {"negative name length", [](FileShape &s) { s.nameBytes = -2; }},
        {"name above 260 characters", [](FileShape &s) { s.nameBytes = 522; s.padding = 1000; }},
        {"name beyond the file", [](FileShape &s) { s.nameBytes = 100000; }},
        {"hour 24", [](FileShape &s) { s.hour = 24; }},
        {"minute 60", [](FileShape &s) { s.minute = 60; }},
        {"weekday 7", [](FileShape &s) { s.weekday = 7; }},
        {"background smaller than the frame", [](FileShape &s) { s.backgroundSize = 255; }},
        {"background beyond the file", [](FileShape &s) { s.backgroundSize = 0xFFFFFFF0; }},
        {"label count beyond the file", [](FileShape &s) { s.labelCount = 0x7FFFFFFF; }},
        {"label text beyond the file", [](FileShape &s) { s.labelChars = 0x7FFFFFFF; }},
        {"negative label text length", [](FileShape &s) { s.labelChars = -1; }},
        {"pixel count differs from the size", [](FileShape &s) { s.pixelCount = 255; s.padding = 10; }},
        {"pixel count beyond the file", [](FileShape &s) { s.pixelCount = 0xFFFFFFFF; }},
    };
    for (const Case &k : cases) {
        FileShape shape;
        k.change(shape);
        const QByteArray bytes = build(shape);
        TComposition c;
        // A known composition with a file name is described before and after. The failed load must
        // leave the spots, mode, file name and unmodified state exactly as they were.
        OneSpot(c);
        c.FileName = QStringLiteral("kept.krvvx5");
        const QString before = Describe(c);
        EXPECT_FALSE(Load(c, bytes)) << k.what;
        EXPECT_EQ(Describe(c), before) << k.what;
        EXPECT_FALSE(c.IsModified()) << k.what;
    }

}

TEST_F(CompositionFileTest, FrameLimitIsTheBound)
{
    // Frames of no pixels (no module type) cost nine bytes each: 65535 of them read.
    const auto build = [](uint32_t frames) {
        QByteArray bytes;
        TBinaryWriter out(&bytes);
        out.WriteBytes(QByteArray("KRVT-VX5-M"));
        out.WriteU8(0);
        // With no board type the frames have 0 pixels, so each frame record below is 9 bytes
        // (flag, time 17, pixel count 0). This makes a file of 65536 frames cheap to build.
        out.WriteU8(BoardTypeNone);
        out.WriteU8(0);
        out.WriteI32(1);
        out.WriteI32(1);
        out.WriteU8(0);
        out.WriteI32(1);
        out.WriteI32(0);
        out.WriteU16(0);
        out.WriteU16(1);
        out.Fill(3);
        out.WriteU32(frames);
        for (uint32_t i = 0; i < frames; ++i) {
            out.WriteU8(0);
            out.WriteU32(17);
            out.WriteU32(0);
        }
        return bytes;
    };
    TComposition c;
    // 65535 frames in one spot read; one more is refused.
    ASSERT_TRUE(Load(c, build(65535)));
    EXPECT_EQ(c.TotalFrames(), 65535u);
    TComposition d;
    EXPECT_FALSE(Load(d, build(65536)));
}

TEST_F(CompositionFileTest, HeaderReader)
{
    TComposition c;
    Rich(c);
    c.SetSize(2, 1, dtCrossSingle, 1, false);
    // With the spots cleared, the file is just the header and a spot count of 0; only the header
    // matters to ReadFileHeader.
    c.Spots.clear();
    const QByteArray good = Save(c);
    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool ok;
    };
    QByteArray zed = good;
    // Byte 9 is the version byte. Any value is accepted by the header reader, but a change inside
    // the magic (byte 3) is not.
    zed[9] = 'Z';
    QByteArray other = good;
    other[3] = 'X';
    const Case cases[] = {
        {"good", good, true},
        {"version Z", zed, true},
        {"other magic", other, false},
        {"short", good.left(5), false},
        {"inside the size record", good.left(15), false},
        {"empty", QByteArray(), false},
    };
    for (const Case &k : cases) {
        const QString path = Path(k.name);
        WriteFile(path, k.bytes);
        // mode starts at 99 so the check after a good read shows that ReadFileHeader filled it in.
        uint8_t mode = 99;
        TSizeHelper size;
        EXPECT_EQ(TComposition::ReadFileHeader(path, mode, size), k.ok) << k.name;
        if (k.ok) {
            EXPECT_EQ(mode, cmWeekly);
            EXPECT_EQ(size, c.Size);
        }
    }
    uint8_t mode = 0;
    TSizeHelper size;
    EXPECT_FALSE(TComposition::ReadFileHeader(Path("missing"), mode, size));
}

TEST_F(CompositionFileTest, SaveAndOpenFiles)
{
    TComposition c;
    Rich(c);
    c.SetMode(cmDaily);
    ASSERT_TRUE(c.IsModified());
    const QString path = Path("show.krvvx5");
    // A successful save takes the path as the file name and clears the modified state.
    ASSERT_TRUE(c.SaveToFile(path));
    EXPECT_EQ(c.FileName, path);
    EXPECT_FALSE(c.IsModified());

    std::vector<TReadPosition> steps;
    TComposition opened;
    opened.AddSpot();
    opened.StripSpotIndex = 0;
    // Opening replaces the spot already present and resets StripSpotIndex to -1. The last progress
    // step reports every byte of the file as done.
    ASSERT_TRUE(opened.LoadFromFile(path, [&](const TReadPosition &p) {
        steps.push_back(p);
        return true;
    }));
    EXPECT_EQ(opened.FileName, path);
    EXPECT_EQ(opened.StripSpotIndex, -1);
    EXPECT_FALSE(opened.IsModified());
    EXPECT_EQ(Describe(opened), Describe(c));
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back().bytesDone, steps.back().bytesTotal);
    EXPECT_EQ(steps.back().bytesTotal, QFileInfo(path).size());

    // A folder that does not exist: false, nothing changes.
    c.SetMode(cmWeekly);
    // A failed save keeps the old file name and leaves the composition modified.
    EXPECT_FALSE(c.SaveToFile(Path("no/such/folder/x.krvvx5")));
    EXPECT_TRUE(c.IsModified());
    EXPECT_EQ(c.FileName, path);

    // A composition the reader would refuse is not written; the old file stays.
    const QByteArray old = ReadFile(path);
    // Hour 24 is a value the reader refuses, so the save is refused before the file is touched,
    // and the spot keeps its Modified flag.
    c.Spots[1].Hour = 24;
    c.Spots[0].Modified = true;
    EXPECT_FALSE(c.SaveToFile(path));
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_TRUE(c.Spots[0].Modified);
    c.Spots[1].Hour = 0;
    // A frame one pixel short of the size is refused the same way; the pixel is put back
    // afterwards so c is valid again.
    c.Spots[0].Frames[1].Pixels.pop_back();
    EXPECT_FALSE(c.SaveToFile(path));
    EXPECT_EQ(ReadFile(path), old);
    c.Spots[0].Frames[1].Pixels.push_back(0);

    // Nor is a size record the reader refuses: a composition whose size was never chosen,
    // or one with an unknown module type.
    TComposition fresh;
    // The spot is added directly, without SetSize or AddSpot, so the size record still holds the
    // defaults of a new composition.
    fresh.Spots.emplace_back(fresh.Size);
    EXPECT_FALSE(fresh.SaveToFile(path));
    EXPECT_EQ(ReadFile(path), old);
    TComposition unknownModule;
    unknownModule.SetSize(1, 1, dtRectSingle, 7, false);
    EXPECT_FALSE(unknownModule.SaveToFile(path));
    EXPECT_EQ(ReadFile(path), old);

    // Opening a damaged or missing file leaves the composition as it was.
    WriteFile(Path("cut.krvvx5"), old.left(old.size() - 1));
    const QString before = Describe(opened);
    EXPECT_FALSE(opened.LoadFromFile(Path("cut.krvvx5")));
    EXPECT_FALSE(opened.LoadFromFile(Path("missing.krvvx5")));
    EXPECT_EQ(Describe(opened), before);
}

TEST_F(CompositionFileTest, Merge)
{
    TComposition source;
    OneSpot(source);
    source.AddSpot();
    source.Spots[0].AddFrame(TFrm(256, 20));
    const QString path = Path("two.krvvx5");
    ASSERT_TRUE(source.SaveToFile(path));

    TComposition c;
    OneSpot(c);
    c.AddSpot();
    c.AddSpot();
    c.SetModeQuietly(cmManualSpots);
    c.FileName = QStringLiteral("mine.krvvx5");
    c.SettingsChanged = false;
    // Merged spots are appended after the existing three and keep their own numbers, giving 0, 1,
    // 2, 0, 1. The file name and mode stay as they were. The merged spots arrive unmodified, but
    // the composition as a whole becomes modified.
    ASSERT_TRUE(c.MergeFromFile(path));
    std::vector<int> numbers;
    for (const TSpot &s : c.Spots) {
        numbers.push_back(s.Number);
        EXPECT_EQ(s.Size, &c.Size);
    }
    EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2, 0, 1}));
    EXPECT_EQ(c.FileName, QStringLiteral("mine.krvvx5"));
    EXPECT_EQ(c.Mode, cmManualSpots);
    EXPECT_EQ(c.Spots[3].FrameCount(), 1u);
    EXPECT_FALSE(c.Spots[3].Modified);
    EXPECT_TRUE(c.IsModified());

    // Refusals change nothing: a damaged file, another size, more than 512 spots.
    const QByteArray bytes = ReadFile(path);
    WriteFile(Path("cut.krvvx5"), bytes.left(bytes.size() - 3));
    TComposition other;
    other.SetSize(2, 1, dtRectSingle, 0, false);
    other.AddSpot();
    ASSERT_TRUE(other.SaveToFile(Path("wide.krvvx5")));

    TComposition nearlyFull;
    nearlyFull.SetSize(1, 1, dtRectSingle, 0, false);
    while (nearlyFull.SpotCount() < MaxSpots - 1)
        nearlyFull.AddSpot();
    const QString fullBefore = Describe(nearlyFull);
    // 511 spots plus the file's 2 would make 513, so the merge is refused and nothing is added.
    EXPECT_FALSE(nearlyFull.MergeFromFile(path));
    EXPECT_EQ(Describe(nearlyFull), fullBefore);

    const QString before = Describe(c);
    EXPECT_FALSE(c.MergeFromFile(Path("cut.krvvx5")));
    EXPECT_FALSE(c.MergeFromFile(Path("wide.krvvx5")));
    EXPECT_FALSE(c.MergeFromFile(Path("missing.krvvx5")));
    EXPECT_EQ(Describe(c), before);
}

TEST_F(CompositionFileTest, FileLargerThanOneWritePiece)
{
    TComposition c;
    c.SetSize(2, 1, dtRectSingle, 2, false); // 64 x 32
    c.AddSpot();
    for (int f = 0; f < 700; ++f) {
        // 64 × 32 = 2048 pixels per frame. 700 records of 9 + 2048 bytes come to about 1.44 MB,
        // which is over the 1 MiB the EXPECT_GT demands.
        TFrm frame(static_cast<int>(c.Size.PixelCount()), 40);
        for (size_t i = 0; i < frame.Pixels.size(); ++i)
            frame.Pixels[i] = static_cast<TPixelLevel>((i + f) & 15);
        c.Spots[0].AddFrame(std::move(frame));
    }
    const QString path = Path("large.krvvx5");
    ASSERT_TRUE(c.SaveToFile(path));
    EXPECT_GT(QFileInfo(path).size(), 1 << 20);
    // The file written to disk must equal the bytes of a save to memory.
    EXPECT_EQ(ReadFile(path), Save(c));
    TComposition back;
    ASSERT_TRUE(back.LoadFromFile(path));
    EXPECT_EQ(Describe(back), Describe(c));
}

// A file system that refuses the bytes (full, or a file that may grow no further): a
// composition small enough to wait in the file's buffer until the end fails as one that is
// written piece by piece does. The reason is the system's, the file keeps its old bytes, no
// temporary file is left, and the composition stays modified under its old name.
TEST_F(CompositionFileTest, AFileTheSystemRefusesKeepsTheOldBytesAndTheCompositionModified)
{
    struct Case
    {
        const char *what;
        int frames;       // plain 64 x 32 frames in a second spot
        long long limit;  // bytes a file may hold
    };
    const Case cases[] = {
        {"a small composition, written at its end", 0, 100},
        {"a composition of more than one write piece", 700, 64 * 1024},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("show.krvvx5"));
        TComposition composition;
        composition.SetSize(2, 1, dtRectSingle, 2, false); // 64 x 32
        composition.AddSpot();
        composition.Spots[0].AddFrame(TFrm(static_cast<int>(composition.Size.PixelCount()), 40));
        ASSERT_TRUE(composition.SaveToFile(path));
        const QByteArray old = ReadFile(path);

        composition.AddSpot();
        for (int f = 0; f < c.frames; ++f)
            composition.Spots[1].AddFrame(TFrm(static_cast<int>(composition.Size.PixelCount()), 40));
        ASSERT_TRUE(composition.IsModified());
        TSystemError why;
        bool written = true;
        bool saved = true;
        {
            // The size limit holds only inside these braces, so the checks that follow read the
            // file without it. Both WriteFile and SaveToFile are tried under it, and both must
            // fail. WriteFile's TSystemError must name FileTooLarge as the reason.
            const vx5test::TFileSizeLimit limit(c.limit);
            written = composition.WriteFile(path, {}, &why);
            saved = composition.SaveToFile(path);
        }
        EXPECT_FALSE(written);
        EXPECT_EQ(why.Reason(), eSystemReason::FileTooLarge);
        EXPECT_FALSE(saved);
        EXPECT_EQ(ReadFile(path), old);
        // Only show.krvvx5 is left in the folder, so a failed save leaves no other file behind.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("show.krvvx5")});
        EXPECT_TRUE(composition.IsModified());
        EXPECT_EQ(composition.FileName, path);
    }
}

// Runs of plain frames are read in batches straight into the frames; a special frame or a
// damaged record inside a run must still be read, or refused, exactly as field by field.
// The same file read from memory and from a file (where the batches go through the system's
// scatter read) gives the same composition, and every cut of it fails.
TEST_F(CompositionFileTest, RunsOfPlainFramesAroundSpecialFramesFromMemoryAndFile)
{
    TComposition c;
    c.SetSize(1, 1, dtRectSingle, 0, false);
    c.AddSpot();
    c.AddSpot();
    TSpot &mixed = c.Spots[0];
    // Frame f is shown for 20 + f ms, so frame 261 is expected at 281. The special frames are two
    // adjacent ones near the start, one far into the spot and the very last one, so special frames
    // fall both between and inside runs of plain frames.
    for (int f = 0; f < 300; ++f) {
        TFrm frame(256, 20 + static_cast<uint32_t>(f));
        frame.Pixels[static_cast<size_t>(f % 256)] = static_cast<TPixelLevel>(1 + f % 15);
        if (f == 3 || f == 4 || f == 260 || f == 299) {
            frame.SetSpecial(true);
            frame.SpecialFrame->SetType(sekDate);
        }
        mixed.AddFrame(std::move(frame));
    }
    c.Spots[1].AddFrame(TFrm(256, 17));
    const QByteArray bytes = Save(c);
    const QString path = Path("mixed.krvvx5");
    WriteFile(path, bytes);

    TComposition fromMemory;
    ASSERT_TRUE(Load(fromMemory, bytes));
    TComposition fromFile;
    ASSERT_TRUE(fromFile.LoadFromFile(path));
    fromFile.FileName.clear();
    EXPECT_EQ(Describe(fromMemory), Describe(c));
    EXPECT_EQ(Describe(fromFile), Describe(c));
    ASSERT_EQ(fromFile.Spots[0].FrameCount(), 300u);
    EXPECT_TRUE(fromFile.Spots[0].Frames[0].Selected);
    EXPECT_FALSE(fromFile.Spots[0].Frames[1].Selected);
    EXPECT_TRUE(fromFile.Spots[0].Frames[260].Special);
    EXPECT_FALSE(fromFile.Spots[0].Frames[261].Special);
    EXPECT_EQ(fromFile.Spots[0].Frames[261].DisplayTime, 281u);

    // A damaged pixel count inside a run: refused from memory and from the file alike.
    // Frames 0..2 are plain records of 265 bytes after the header (26 bytes) and the
    // first spot's record (name "Spot 1", number, schedule, frame count: 27 bytes).
    const qsizetype frameRecord = 1 + 4 + 4 + 256;
    // 26 + 27 + 2 × 265 + 1 + 4 = 588 is the first byte of frame 2's pixel count. Setting it to 1
    // turns the little-endian 256 into 257, which no longer matches the 256-pixel size.
    const qsizetype countOfFrame2 = 26 + 27 + 2 * frameRecord + 1 + 4;
    ASSERT_EQ(bytes.mid(countOfFrame2 - 5, 9).toHex(), QByteArray("001600000000010000")) << "frame 2: time 22, 256 pixels";
    QByteArray damaged = bytes;
    damaged[countOfFrame2] = 1;
    WriteFile(Path("damaged.krvvx5"), damaged);
    TComposition target;
    EXPECT_FALSE(Load(target, damaged));
    EXPECT_FALSE(target.LoadFromFile(Path("damaged.krvvx5")));
    EXPECT_EQ(target.SpotCount(), 0u);

    // Every cut fails, from the file too (the file is cut shorter and shorter): every cut in
    // the first frames and the last ones, others spread over the batches.
    const QString cutPath = Path("cut.krvvx5");
    WriteFile(cutPath, bytes);
    // Cuts are tried one byte at a time over the first 1400 bytes and the last 700; in between
    // they go in steps of 331. The file is shortened in place, from the longest cut to the
    // shortest.
    for (qsizetype n = bytes.size() - 1; n >= 0; n -= (n < 1400 || bytes.size() - n < 700) ? 1 : 331) {
        ASSERT_TRUE(QFile::resize(cutPath, n));
        TComposition cut;
        ASSERT_FALSE(cut.LoadFromFile(cutPath)) << "cut at " << n;
        EXPECT_EQ(cut.SpotCount(), 0u);
    }
}

TEST_F(CompositionFileTest, WholeFileReadResultsAndProgress)
{
    TComposition c;
    Rich(c);
    const QString path = Path("rich.krvvx5");
    ASSERT_TRUE(c.SaveToFile(path));
    WriteFile(Path("cut.krvvx5"), ReadFile(path).left(100));
    TSizeHelper other;
    other.Set(2, 1, dtRectSingle, 0, false);

    struct Case
    {
        const char *what;
        const char *file;
        int maxSpots;
        const TSizeHelper *size;
        int stopAtCall; // the progress answers false at this call (0: never)
        eErrorCode result;
    };
    const Case cases[] = {
        {"a whole file", "rich.krvvx5", MaxSpots, &c.Size, 0, ecOK},
        {"no such file", "missing.krvvx5", MaxSpots, nullptr, 0, ecStreamOpen},
        {"a cut file", "cut.krvvx5", MaxSpots, nullptr, 0, ecReadError},
        {"more spots than the room", "rich.krvvx5", 1, nullptr, 0, ecTooManySpots},
        {"another size", "rich.krvvx5", MaxSpots, &other, 0, ecDataError},
        {"stopped at the spot count", "rich.krvvx5", MaxSpots, nullptr, 1, ecAborted},
        {"stopped in the second spot", "rich.krvvx5", MaxSpots, nullptr, 5, ecAborted},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        TComposition scratch;
        std::vector<TReadPosition> steps;
        // The callback returns false on call number stopAtCall. A stopAtCall of 0 never matches,
        // because the count is at least 1 once the step is pushed.
        const eErrorCode result = scratch.ReadWholeFile(Path(k.file), [&](const TReadPosition &p) {
            steps.push_back(p);
            return static_cast<int>(steps.size()) != k.stopAtCall;
        }, k.maxSpots, k.size);
        EXPECT_EQ(result, k.result);
        if (result != ecOK) {
            EXPECT_EQ(scratch.SpotCount(), 0u);
            // A wrong spot count or a different size is found before any spot is read, so no
            // progress is reported.
            if (result == ecTooManySpots || result == ecDataError) {
                EXPECT_TRUE(steps.empty()) << "refused before any spot";
            }
            continue;
        }
        EXPECT_EQ(scratch.FileName, Path(k.file));
        EXPECT_FALSE(scratch.IsModified());
        scratch.FileName.clear();
        c.FileName.clear();
        EXPECT_EQ(Describe(scratch), Describe(c));
        // The spot count, then each spot's start and end.
        ASSERT_EQ(steps.size(), 5u);
        EXPECT_EQ(steps[0].spotCount, 2);
        EXPECT_EQ(steps[0].spot, -1);
        EXPECT_EQ(steps[1].spot, 0);
        EXPECT_EQ(steps[1].frameCount, 2u);
        EXPECT_EQ(steps[1].frame, 0u);
        EXPECT_EQ(steps[2].frame, 2u);
        EXPECT_EQ(steps[3].spotName, QStringLiteral("Second"));
        EXPECT_EQ(steps[3].spotNumber, 1);
        EXPECT_EQ(steps[4].bytesDone, steps[4].bytesTotal);
    }
}

TEST_F(CompositionFileTest, WritingAFileChangesNothingOfTheComposition)
{
    TComposition c;
    Rich(c);
    c.SetMode(cmDaily);
    c.Spots[0].Modified = true;
    c.FileName = QStringLiteral("before.krvvx5");
    std::vector<std::pair<qint64, qint64>> steps;
    ASSERT_TRUE(c.WriteFile(Path("written.krvvx5"), [&](qint64 done, qint64 total) { steps.emplace_back(done, total); }));
    // The expected bytes come from a copy, because saving c itself would clear the Modified flag
    // checked just below.
    EXPECT_EQ(ReadFile(Path("written.krvvx5")), Save(*std::make_unique<TComposition>(c)));
    EXPECT_EQ(c.FileName, QStringLiteral("before.krvvx5"));
    EXPECT_TRUE(c.Spots[0].Modified);
    EXPECT_TRUE(c.SettingsChanged);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), std::make_pair(qint64{3}, qint64{3}));

    c.Spots[1].Hour = 24; // the reader would refuse it: nothing written
    // When the reader would refuse the composition, nothing is written and no file is created at
    // the path.
    EXPECT_FALSE(c.WriteFile(Path("refused.krvvx5")));
    EXPECT_FALSE(QFileInfo::exists(Path("refused.krvvx5")));
}
