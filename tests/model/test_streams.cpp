// Byte forms of the stream helpers and the size record.
#include <gtest/gtest.h>

#include "common/TestSupport.h"
#include "model/Ustreams.h"
#include "model/Utsizehelper.h"

#include <QBuffer>

using vx5test::FromHex;
using vx5test::Hex;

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

TEST(Streams, EmptyTextLeavesValue)
{
    const QByteArray bytes = FromHex("00000000");
    TBinaryReader r(bytes);
    QString text = QStringLiteral("Spot");
    EXPECT_TRUE(ReadStreamStringBuf(r, text));
    EXPECT_EQ(text, QStringLiteral("Spot"));
}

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

    TBinaryReader r(&file);
    QString text;
    EXPECT_FALSE(ReadStreamStringBuf(r, text, 3));
    EXPECT_EQ(text, QStringLiteral("abc"));
    EXPECT_EQ(r.Position(), 4 + 12); // the rest of the characters was skipped

    TBinaryReader again(&file);
    EXPECT_EQ(again.ReadU8(), 0x7E);
    EXPECT_TRUE(ReadStreamStringBuf(again, text));
    EXPECT_EQ(text, QStringLiteral("xy"));
    EXPECT_FALSE(ReadStreamStringBuf(again, text));
    EXPECT_EQ(text, QStringLiteral("xy"));
    EXPECT_EQ(again.ReadU8(), 0);
    EXPECT_FALSE(again.ok());
}

TEST(Streams, CharStringStopsAtZero)
{
    const QByteArray bytes = FromHex("03000000 6100 0000 6200");
    TBinaryReader r(bytes);
    QString text;
    EXPECT_TRUE(ReadStreamString(r, text));
    EXPECT_EQ(text, QStringLiteral("a"));
}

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

TEST(Streams, BigEndianDeviceNumbers)
{
    QByteArray bytes;
    TBinaryWriter w(&bytes);
    w.WriteU16BE(0x1234);
    w.WriteU32BE(0x01020304);
    EXPECT_EQ(Hex(bytes), Hex(FromHex("1234 01020304")));
}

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
    EXPECT_EQ(BoardDimensions(7), TBoardDimensions{});
}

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
