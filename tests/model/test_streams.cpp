// Byte forms of the stream helpers and the size record.
#include <gtest/gtest.h>

#include "common/TestSupport.h"
#include "model/Ustreams.h"
#include "model/Utsizehelper.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using vx5test::FromHex;
using vx5test::Hex;

// WriteStreamString writes a 4-byte length counting bytes, then 2 bytes per character. The text is
// first cut to capacity characters, so "abcd" with capacity 2 writes only "ab", and an empty text
// is just a zero length.
TEST(Streams, ByteLengthStringForms)
{
    struct Case
    {
        QString text;
        int capacity;
        const char *hex;
    };
    const Case cases[] = {
        {QStringLiteral("abc"), 260, "06000000 610062006300"},
        {QString(), 260, "00000000"},
        {QStringLiteral("abcd"), 2, "04000000 61006200"},
    };
    for (const Case &c : cases) {
        QByteArray bytes;
        TBinaryWriter w(&bytes);
        WriteStreamString(w, c.text, c.capacity);
        EXPECT_EQ(Hex(bytes), Hex(FromHex(c.hex))) << c.text.toStdString();
    }
}

// The default capacity is 260 characters, so 300 are written as 4 + 260 * 2 = 524 bytes and read
// back as 260.
TEST(Streams, LongTextIsCutToCapacity)
{
    QByteArray bytes;
    TBinaryWriter w(&bytes);
    WriteStreamString(w, QString(300, QLatin1Char('x')));
    ASSERT_EQ(bytes.size(), 4 + 520);
    TBinaryReader r(bytes);
    QString back;
    EXPECT_TRUE(ReadStreamStringBuf(r, back));
    EXPECT_EQ(back, QString(260, QLatin1Char('x')));
}

// A zero length reads as success but leaves the target as it was rather than emptying it.
TEST(Streams, EmptyTextLeavesValue)
{
    const QByteArray bytes = FromHex("00000000");
    TBinaryReader r(bytes);
    QString text = QStringLiteral("Spot");
    EXPECT_TRUE(ReadStreamStringBuf(r, text));
    EXPECT_EQ(text, QStringLiteral("Spot"));
}

// Three kinds of length fail the read and mark the reader damaged: a negative one, an odd one that
// would split a character, and one longer than what remains.
TEST(Streams, DamagedLengths)
{
    struct Case
    {
        const char *hex;
        const char *what;
    };
    const Case cases[] = {
        {"FFFFFFFF", "negative"},
        {"03000000 610062", "odd"},
        {"08000000 6100", "beyond the stream"},
    };
    for (const Case &c : cases) {
        const QByteArray bytes = FromHex(c.hex);
        TBinaryReader r(bytes);
        QString text;
        EXPECT_FALSE(ReadStreamStringBuf(r, text)) << c.what;
        EXPECT_TRUE(r.damaged()) << c.what;
    }
}

// A text over the read capacity is cut to it and the read returns false. Its remaining characters
// are still skipped, so the byte written after it is the one left.
TEST(Streams, OverCapacityKeepsAlignment)
{
    QByteArray bytes;
    TBinaryWriter w(&bytes);
    WriteStreamString(w, QStringLiteral("abcdef"), 260);
    w.WriteU8(0x7E);
    TBinaryReader r(bytes);
    QString text;
    EXPECT_FALSE(ReadStreamStringBuf(r, text, 2));
    EXPECT_EQ(text, QStringLiteral("ab"));
    EXPECT_EQ(r.Remaining(), 1);
}

// Several strings written back to back let one device test cover skipping, continuing on a second
// reader and running out at the end.
TEST(Streams, DeviceReaderKeepsAlignmentAndStopsAtTheEnd)
{
    // Files are read through a device: the same rules hold there.
    QBuffer file;
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    TBinaryWriter w(&file);
    WriteStreamString(w, QStringLiteral("abcdef"));
    w.WriteU8(0x7E);
    WriteStreamString(w, QStringLiteral("xy"));
    w.WriteI32(4); // a length whose characters are missing
    ASSERT_TRUE(w.ok());
    ASSERT_TRUE(file.seek(0));

    // Capacity 3 keeps "abc" and returns false. The position still moves past all six characters,
    // 4 + 12 bytes.
    TBinaryReader r(&file);
    QString text;
    EXPECT_FALSE(ReadStreamStringBuf(r, text, 3));
    EXPECT_EQ(text, QStringLiteral("abc"));
    EXPECT_EQ(r.Position(), 4 + 12); // the rest of the characters was skipped

    // A second reader on the same device goes on from the device's position, at the 0x7E byte.
    TBinaryReader again(&file);
    EXPECT_EQ(again.ReadU8(), 0x7E);
    EXPECT_TRUE(ReadStreamStringBuf(again, text));
    EXPECT_EQ(text, QStringLiteral("xy"));
    // The trailing length 4 has no characters after it, so the read fails and text keeps "xy".
    EXPECT_FALSE(ReadStreamStringBuf(again, text));
    EXPECT_EQ(text, QStringLiteral("xy"));
    // Reading past the end gives 0 and leaves the reader failed.
    EXPECT_EQ(again.ReadU8(), 0);
    EXPECT_FALSE(again.ok());
}

// The readers a file can be read with: memory, a device field by field, a device through a
// buffer of the reader's own (a file opened unbuffered: scatter reads go to the system; any
// other device: through the buffer).
struct TReaderKind
{
    const char *what;
    // Builds a reader over bytes. Any device it uses is handed out through device, and any file
    // lives in dir, so both outlive the reader returned.
    std::function<std::unique_ptr<TBinaryReader>(const QByteArray &bytes, QTemporaryDir &dir, std::unique_ptr<QIODevice> &device)> make;
};

std::vector<TReaderKind> ReaderKinds()
{
    // An in-memory read-only device over bytes. device takes ownership, while the raw pointer goes
    // to the reader.
    const auto buffer = [](const QByteArray &bytes, std::unique_ptr<QIODevice> &device) {
        auto *b = new QBuffer;
        b->setData(bytes);
        b->open(QIODevice::ReadOnly);
        device.reset(b);
        return b;
    };
    // Writes bytes to a file in dir, then opens it again read-only and unbuffered, so only the
    // reader's own buffer of 7 lies between it and the system.
    const auto file = [](const QByteArray &bytes, QTemporaryDir &dir, std::unique_ptr<QIODevice> &device) {
        const QString path = dir.filePath(QStringLiteral("bytes.bin"));
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        out.close();
        auto *f = new QFile(path);
        f->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        device.reset(f);
        return f;
    };
    return {
        {"memory", [](const QByteArray &bytes, QTemporaryDir &, std::unique_ptr<QIODevice> &) {
             // Reads straight from a view of bytes, which the caller keeps alive for the reader's
             // lifetime.
             return std::make_unique<TBinaryReader>(QByteArrayView(bytes));
         }},
        {"device", [=](const QByteArray &bytes, QTemporaryDir &, std::unique_ptr<QIODevice> &device) {
             return std::make_unique<TBinaryReader>(buffer(bytes, device));
         }},
        {"device, buffer of 7", [=](const QByteArray &bytes, QTemporaryDir &, std::unique_ptr<QIODevice> &device) {
             // The second argument, 7, is the size of the reader's own buffer. It is small enough
             // that the 4-byte fields and the 12-byte part below cross its ends.
             return std::make_unique<TBinaryReader>(buffer(bytes, device), 7);
         }},
        {"file, buffer of 7", [=](const QByteArray &bytes, QTemporaryDir &dir, std::unique_ptr<QIODevice> &device) {
             return std::make_unique<TBinaryReader>(file(bytes, dir, device), 7);
         }},
    };
}

TEST(Streams, EveryReaderReadsScattersAndGoesBackAlike)
{
    QByteArray bytes;
    // Each byte equals its offset, 0 to 63, so every value read shows where it came from.
    for (int i = 0; i < 64; ++i)
        bytes.append(static_cast<char>(i));
    for (const TReaderKind &kind : ReaderKinds()) {
        SCOPED_TRACE(kind.what);
        QTemporaryDir dir;
        std::unique_ptr<QIODevice> device;
        std::unique_ptr<TBinaryReader> r = kind.make(bytes, dir, device);

        // Fields across the buffer's ends.
        EXPECT_EQ(r->ReadU8(), 0);
        // Bytes 1 to 4 form 0x04030201, least significant byte first.
        EXPECT_EQ(r->ReadU32(), 0x04030201u);
        EXPECT_EQ(r->ReadU32(), 0x08070605u);
        EXPECT_EQ(r->Position(), 9);
        EXPECT_EQ(r->Remaining(), 55);

        // A scatter read over parts of every size, one larger than the buffer.
        char a[3], b[1], c[12];
        std::vector<uint8_t> d;
        // Parts of 3, 1 and 12 bytes take offsets 9 to 24 in order, leaving the position at 25.
        const TScatterPart parts[] = {{a, 3}, {b, 1}, {c, 12}};
        ASSERT_TRUE(r->TryReadScatter(parts));
        EXPECT_EQ(QByteArray(a, 3).toHex(), "090a0b");
        EXPECT_EQ(QByteArray(b, 1).toHex(), "0c");
        EXPECT_EQ(QByteArray(c, 12).toHex(), "0d0e0f101112131415161718");
        EXPECT_EQ(r->Position(), 25);

        // Back to an earlier place, inside and before what a buffer may hold.
        ASSERT_TRUE(r->CanSeekBack());
        // SeekBack takes an absolute position at or before the current one, so seeking to 23 then
        // reads byte 23.
        ASSERT_TRUE(r->SeekBack(23));
        EXPECT_EQ(r->ReadU8(), 23);
        ASSERT_TRUE(r->SeekBack(2));
        EXPECT_EQ(r->ReadU16(), 0x0302);
        EXPECT_FALSE(r->SeekBack(40)) << "only back";

        // Bytes into a vector, larger than the buffer.
        ASSERT_TRUE(r->ReadInto(d, 20));
        EXPECT_EQ(d.size(), 20u);
        EXPECT_EQ(d.front(), 4);
        EXPECT_EQ(d.back(), 23);

        // A scatter read past the end: false, the stream still good, the position after
        // the whole parts that were read (a device may also fill part of the next).
        char e[30], f[30];
        // From 24 only 40 bytes remain. e fills with 24 to 53 but f cannot be filled whole, so the
        // read returns false while the stream stays good.
        const TScatterPart tooMuch[] = {{e, 30}, {f, 30}};
        EXPECT_FALSE(r->TryReadScatter(tooMuch));
        EXPECT_TRUE(r->ok());
        EXPECT_GE(r->Position(), 24 + 30);
        EXPECT_EQ(static_cast<uint8_t>(e[29]), 53);
        // The stream is still good, so the reader can go back: offsets 50 to 53 read as
        // 0x35343332.
        ASSERT_TRUE(r->SeekBack(50));
        EXPECT_EQ(r->ReadU32(), 0x35343332u);
        // Skipping 10 from 54 reaches the end at 64.
        EXPECT_TRUE(r->Skip(10));
        EXPECT_EQ(r->Remaining(), 0);
        // A read past the end fails, leaves d empty and fails the stream. After that even
        // SeekBack(0) is refused.
        EXPECT_FALSE(r->ReadInto(d, 1));
        EXPECT_TRUE(d.empty());
        EXPECT_FALSE(r->ok());
        EXPECT_FALSE(r->SeekBack(0)) << "a failed stream stays failed";
    }
}

// ReadStreamString ends the text at the first zero character, so the "b" after it is dropped.
TEST(Streams, CharStringStopsAtZero)
{
    const QByteArray bytes = FromHex("03000000 6100 0000 6200");
    TBinaryReader r(bytes);
    QString text;
    EXPECT_TRUE(ReadStreamString(r, text));
    EXPECT_EQ(text, QStringLiteral("a"));
}

// Reading the bytes WriteStreamFont produced gives a record equal to the one written, with style
// flags combined by |.
TEST(Streams, FontRecord)
{
    TFontRecord font;
    font.name = QStringLiteral("Arial");
    font.charset = 238;
    font.color = 255;
    font.size = 12;
    font.style = fsBold | fsUnderline;
    QByteArray bytes;
    TBinaryWriter w(&bytes);
    WriteStreamFont(w, &font);
    EXPECT_EQ(Hex(bytes), Hex(FromHex("05000000 41007200690061006C00 EE FF000000 0C000000 05")));
    TBinaryReader r(bytes);
    TFontRecord back;
    EXPECT_TRUE(ReadStreamFont(r, &back));
    EXPECT_EQ(back, font);
}

// The BE writers put the most significant byte first.
TEST(Streams, BigEndianDeviceNumbers)
{
    QByteArray bytes;
    TBinaryWriter w(&bytes);
    w.WriteU16BE(0x1234);
    w.WriteU32BE(0x01020304);
    EXPECT_EQ(Hex(bytes), Hex(FromHex("1234 01020304")));
}

// Pixel size is modules times the module's pixels. Type 0 modules are 16 x 16, so 3 x 2 gives 48 x
// 32; type 2 modules are 32 x 32. Halves take 8 pixels off the height, so 2 x 2 of type 0 gives 32
// x 24. Board types 255 and 7 give 0 x 0.
TEST(SizeHelper, PixelSizes)
{
    struct Case
    {
        int w, h;
        uint8_t display;
        eBoardType board;
        bool halves;
        int px, py;
    };
    const Case cases[] = {
        {3, 2, 0, 0, false, 48, 32}, {2, 2, 0, 0, true, 32, 24},   {2, 1, 0, 2, false, 64, 32},
        {2, 2, 0, 2, true, 64, 56},  {2, 2, 0, 255, false, 0, 0}, {2, 2, 0, 7, false, 0, 0},
    };
    for (const Case &c : cases) {
        TSizeHelper s;
        s.Set(c.w, c.h, c.display, c.board, c.halves);
        EXPECT_EQ(s.widthPx, c.px);
        EXPECT_EQ(s.heightPx, c.py);
    }
    // Board type 7 has all-default dimensions.
    EXPECT_EQ(BoardDimensions(7), TBoardDimensions{});
}

// Loading derives the pixel size again: 4 x 3 modules of type 2 give 128 x 96. Equality includes
// the halves flag, so the same size with halves compares unequal.
TEST(SizeHelper, RecordBytesAndComparison)
{
    TSizeHelper s;
    s.Set(4, 3, 3, 2, false);
    QByteArray bytes;
    TBinaryWriter w(&bytes);
    EXPECT_TRUE(s.SaveToStream(w));
    EXPECT_EQ(Hex(bytes), Hex(FromHex("02 03 04000000 03000000 00")));
    TBinaryReader r(bytes);
    TSizeHelper back;
    EXPECT_TRUE(back.LoadFromStream(r));
    EXPECT_EQ(back.widthPx, 128);
    EXPECT_EQ(back.heightPx, 96);
    EXPECT_EQ(back, s);
    EXPECT_NE(TSizeHelper(), s);
    TSizeHelper h = s;
    h.Set(4, 3, 3, 2, true);
    EXPECT_NE(h, s);
}

// Each damaged record makes LoadFromStream fail, whether it is short or has a value out of range.
// The helper is left equal to a new one rather than half-loaded.
TEST(SizeHelper, DamagedRecords)
{
    const char *cases[] = {
        "02 03 04000000 0300",           // short
        "02 03 00000000 03000000 00",    // no modules across
        "02 03 E8030000 03000000 00",    // 1000 modules
        "05 03 04000000 03000000 00",    // module type 5
        "02 04 04000000 03000000 00",    // display type 4
    };
    for (const char *hex : cases) {
        const QByteArray bytes = FromHex(hex);
        TBinaryReader r(bytes);
        TSizeHelper s;
        EXPECT_FALSE(s.LoadFromStream(r)) << hex;
        EXPECT_EQ(s, TSizeHelper()) << hex;
    }
}
