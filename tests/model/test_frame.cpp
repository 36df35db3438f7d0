// Special frames with their elements and labels, and frames: construction, copies, the
// special switch and the binary forms (file records and the controller's element block).
#include <gtest/gtest.h>

#include "SavedBytes.h"
#include "common/TestSupport.h"
#include "model/Utfrm.h"

#include <memory>

using vx5test::FromHex;
using vx5test::Hex;
using vx5test::SavedBytes;

namespace {

// Background options record of a new special frame: empty path, centred, black fill,
// colours level 0 and 15, top to bottom, solid.
const char *const DefaultOptionsHex = "00000000 04 00000000 00000000 FF000000 01 01";

// Encodes one element at position 0 of a fresh packet and checks that the position moved by
// exactly SpecialElementDeviceSize. The block test places slots 13 bytes apart.
QByteArray Device(const TSpecialFrameBaseContainer &element)
{
    QByteArray packet;
    qsizetype pos = 0;
    element.EncodeForDevice(packet, pos);
    EXPECT_EQ(pos, SpecialElementDeviceSize);
    return packet;
}

// Builds a shared element of type T with only its position set, leaving every other field at its
// start value.
template <class T>
std::shared_ptr<T> Element(int16_t x, int16_t y)
{
    auto e = std::make_shared<T>();
    e->x = x;
    e->y = y;
    return e;
}

} // namespace

// A new frame saves twelve one-byte empty slots, then a zero background size and a zero label
// count, and the default options record last.
TEST(SpecialFrame, NewFrameSavesTwelveEmptySlotsAndDefaults)
{
    const TSpecialFrame frame;
    EXPECT_TRUE(frame.IsEmpty());
    EXPECT_EQ(Hex(SavedBytes(frame)),
              Hex(FromHex("000000000000000000000000 00000000 00000000") + FromHex(DefaultOptionsHex)));
}

// An element kind outside the known set (7 here) comes back from NewSpecialContainer as an empty
// element, not as a failure.
TEST(SpecialFrame, NewElementsStartValues)
{
    const TSpecialFrameTimeContainer time;
    EXPECT_EQ(time.kind, sekTime);
    EXPECT_EQ(time.utcOffset, StandardUtcOffsetHours());
    EXPECT_EQ(time.showIcon, 1);
    EXPECT_EQ(time.format, 0);
    EXPECT_EQ(time.colour, 15);
    EXPECT_EQ(time.size, 0);
    const TSpecialFrameClockContainer clock;
    EXPECT_EQ(clock.kind, sekClock);
    EXPECT_EQ(clock.secondColour, 15);
    EXPECT_EQ(clock.minuteColour, 14);
    EXPECT_EQ(clock.hourColour, 13);
    EXPECT_EQ(clock.frameColour, 12);
    EXPECT_EQ(clock.width, 0);
    EXPECT_EQ(NewSpecialContainer(sekDate)->kind, sekDate);
    EXPECT_EQ(NewSpecialContainer(7)->kind, sekEmpty);
}

// File records store x and y little-endian, while the device form stores them big-endian and pads
// to 13 bytes. The device size byte is the stored size minus one, so 3 becomes 02, 4 becomes 03
// and 0 wraps to FF. The temperature device form drops the UTC offset and the reserved byte, and
// an empty element saves as the single kind byte.
TEST(SpecialFrame, ElementFileRecordsAndDeviceBytes)
{
    auto time = Element<TSpecialFrameTimeContainer>(-3, 4);
    time->utcOffset = -2;
    time->format = 1;
    time->size = 3;
    auto date = Element<TSpecialFrameDateContainer>(258, 0);
    date->utcOffset = 1;
    date->reserved = 7;
    date->showIcon = 0;
    date->format = 9;
    date->colour = 8;
    date->size = 0; // not fitted: sent as 255
    auto temp = Element<TSpecialFrameTempContainer>(10, 2);
    temp->utcOffset = 5; // stored, never sent
    temp->format = 1;
    temp->size = 4;
    auto clock = Element<TSpecialFrameClockContainer>(1, -1);
    clock->utcOffset = 3;
    clock->faceStyle = 2;
    clock->SetSize(2);
    const TSpecialFrameBaseContainer empty;

    struct Case
    {
        const TSpecialFrameBaseContainer *element;
        const char *file;
        const char *device;
    };
    const Case cases[] = {
        {time.get(), "01 FE 00 01 FDFF 0400 01 0F 03", "01 FE 00 01 FFFD 0004 01 0F 02 00 00"},
        {date.get(), "02 01 07 00 0201 0000 09 08 00", "02 01 07 00 0102 0000 09 08 FF 00 00"},
        {temp.get(), "03 05 00 01 0A00 0200 01 0F 04", "03 01 000A 0002 01 0F 03 00 00 00 00"},
        {clock.get(), "04 03 00 02 0100 FFFF 0F 0E 0D 0C 02", "04 03 00 02 0001 FFFF 0F 0E 0D 0C 01"},
        {&empty, "00", "00000000 00000000 00000000 00"},
    };
    for (const Case &c : cases) {
        // Tags each failure with the element kind, because the cases share one loop body.
        SCOPED_TRACE(int(c.element->kind));
        EXPECT_EQ(Hex(SavedBytes(*c.element)), Hex(FromHex(c.file)));
        EXPECT_EQ(Hex(Device(*c.element)), Hex(FromHex(c.device)));

        // Read back through a special frame, which makes the container of the kind read.
        TSpecialFrame frame;
        // A copy goes into slot 0 so that this frame and its save stay independent of the case's
        // element.
        frame.containers[0] = CopySpecialContainer(*c.element);
        TSpecialFrame back;
        const QByteArray block = SavedBytes(frame);
        TBinaryReader in(block);
        // Loading dispatches on the kind byte, so a matching kind shows that the frame built the
        // right element type.
        ASSERT_TRUE(back.LoadFromStream(in, 2));
        EXPECT_EQ(in.Remaining(), 0);
        EXPECT_EQ(back.containers[0]->kind, c.element->kind);
        EXPECT_EQ(Hex(SavedBytes(*back.containers[0])), Hex(FromHex(c.file)));
    }
}

// Encoding at position 2 of a 3-byte packet grows it to 2 + 13 = 15 bytes. The two bytes before
// the position survive and the third is overwritten.
TEST(SpecialFrame, ElementWritesAtPositionAndGrowsShortPacket)
{
    auto temp = Element<TSpecialFrameTempContainer>(10, 2);
    temp->format = 1;
    temp->size = 4;
    QByteArray packet(3, '\x77');
    qsizetype pos = 2;
    temp->EncodeForDevice(packet, pos);
    EXPECT_EQ(pos, 15);
    EXPECT_EQ(Hex(packet), Hex(FromHex("7777 03 01 000A 0002 01 0F 03 00 00 00 00")));
}

// The frame block is appended after the packet's existing bytes. Each slot takes 13 bytes at
// offset slot × 13, so slot 1 lands at 13 and slot 11 at 143, and empty slots stay zero.
TEST(SpecialFrame, DeviceBlock)
{
    TSpecialFrame frame;
    QByteArray packet("ab");
    frame.EncodeForDevice(packet);
    EXPECT_EQ(packet, QByteArray("ab") + QByteArray(SpecialFrameDeviceSize, '\0'));

    auto temp = Element<TSpecialFrameTempContainer>(10, 2);
    temp->format = 1;
    temp->size = 4;
    frame.containers[1] = temp;
    frame.containers[11] = Element<TSpecialFrameClockContainer>(0, 0);
    packet.clear();
    frame.EncodeForDevice(packet);
    QByteArray expected(SpecialFrameDeviceSize, '\0');
    expected.replace(13, 13, FromHex("03 01 000A 0002 01 0F 03 00 00 00 00"));
    const QByteArray clock = Device(*frame.containers[11]);
    expected.replace(11 * 13, 13, clock);
    EXPECT_EQ(Hex(packet), Hex(expected));
}

// SetType puts kinds 1 to 4 into slot 0. Kinds 0, 5 and 255 leave the frame empty.
TEST(SpecialFrame, SetTypeAndIsEmpty)
{
    struct Case
    {
        int kind;
        bool empty;
    };
    for (const Case c : {Case{1, false}, Case{2, false}, Case{3, false}, Case{4, false}, Case{0, true},
                         Case{5, true}, Case{255, true}}) {
        TSpecialFrame frame;
        frame.SetType(static_cast<uint8_t>(c.kind));
        EXPECT_EQ(frame.IsEmpty(), c.empty) << c.kind;
        if (!c.empty) {
            EXPECT_EQ(frame.containers[0]->kind, c.kind);
        }
    }

    // Labels do not make a frame non-empty; SetType clears the other slots.
    TSpecialFrame frame;
    frame.labels.emplace_back();
    frame.background.assign(4, 3);
    EXPECT_TRUE(frame.IsEmpty());
    frame.containers[5] = NewSpecialContainer(sekDate);
    frame.SetType(sekClock);
    EXPECT_EQ(frame.containers[0]->kind, sekClock);
    EXPECT_EQ(frame.containers[5]->kind, sekEmpty);
    EXPECT_EQ(frame.labels.size(), 1u);
    EXPECT_EQ(frame.background.size(), 4u);
}

// Copy construction and assignment give each slot its own element object of the same kind, and the
// copy saves byte for byte like the source.
TEST(SpecialFrame, CopiesShareNothing)
{
    TSpecialFrame source;
    source.SetType(sekTime);
    source.containers[2] = NewSpecialContainer(sekClock);
    source.background = {1, 2, 3};
    TTextLabelContainer label;
    label.font.name = QStringLiteral("DejaVu Sans");
    label.font.style = fsBold;
    source.labels.push_back(label);
    source.backgroundOptions.Kind = bkGradient;

    TSpecialFrame copy(source);
    TSpecialFrame assigned;
    assigned = source;
    for (TSpecialFrame *target : {&copy, &assigned}) {
        for (int i = 0; i < SpecialFrameSlots; ++i) {
            EXPECT_NE(target->containers[i].get(), source.containers[i].get());
            EXPECT_EQ(target->containers[i]->kind, source.containers[i]->kind);
        }
        EXPECT_EQ(Hex(SavedBytes(*target)), Hex(SavedBytes(source)));
    }
    std::static_pointer_cast<TSpecialFrameTimeContainer>(copy.containers[0])->colour = 3;
    copy.labels[0].text = QStringLiteral("x");
    EXPECT_EQ(std::static_pointer_cast<TSpecialFrameTimeContainer>(source.containers[0])->colour, 15);
    // A label added with default construction keeps its default text, which the copy's change must
    // not reach.
    EXPECT_EQ(source.labels[0].text, QStringLiteral("napis"));

    // Assigning a frame to itself must keep its content.
    assigned = assigned; // self-assignment keeps the record
    EXPECT_EQ(Hex(SavedBytes(assigned)), Hex(SavedBytes(source)));

    TSpecialFrame other;
    const QByteArray before = SavedBytes(source);
    // Swap moves the whole record across, so the source takes the new frame it was swapped with
    // and is empty.
    other.Swap(source);
    EXPECT_TRUE(source.IsEmpty());
    EXPECT_EQ(Hex(SavedBytes(other)), Hex(before));
}

// The label text length counts characters, not bytes: "Ab" stores 02000000, while the picture path
// stores its length in bytes.
TEST(SpecialFrame, LabelsRoundTripIncludingEmptyText)
{
    TSpecialFrame frame;
    TTextLabelContainer first;
    first.text = QStringLiteral("Ab");
    first.position = QPoint(-1, 7);
    first.font.color = 0x0000FF;
    first.font.size = 12;
    TTextLabelContainer second;
    second.text.clear();
    frame.labels = {first, second};

    const QByteArray block = SavedBytes(frame);
    // The first label: x, y, two characters, then the font record.
    const QByteArray firstLabel = FromHex("FFFFFFFF 07000000 02000000 4100 6200 06000000 540061006800"
                                          "6F006D006100 01 FF000000 0C000000 00");
    // The first label starts at 12 + 4 + 4: after the twelve empty slot bytes, the zero background
    // size and the label count.
    EXPECT_EQ(block.mid(12 + 4 + 4, firstLabel.size()).toHex(), firstLabel.toHex());

    TSpecialFrame back;
    TBinaryReader in(block);
    ASSERT_TRUE(back.LoadFromStream(in, 2));
    ASSERT_EQ(back.labels.size(), 2u);
    EXPECT_EQ(back.labels[0], first);
    // An empty text round-trips as a zero-length text and does not fail the load.
    EXPECT_TRUE(back.labels[1].text.isEmpty());
}

// Each version-0 element record is read at its stored length, and the frame gets no options
// record. The clock's stored size 3 is read back as width and height 39.
TEST(SpecialFrame, ReadingKindsAndVersions)
{
    // Slot 0 unknown kind 9 (one byte, stays empty), slot 1 a clock of size 3, then empties.
    const QByteArray elements = FromHex("09 04 00 00 01 0500 0600 0F 0E 0D 0C 03") + QByteArray(10, '\0');
    const QByteArray tail = FromHex("02000000 0102 00000000");

    TSpecialFrame v0;
    v0.backgroundOptions.Color1 = 77; // version 0 stores no options: the values stay
    const QByteArray all0 = elements + tail;
    TBinaryReader in0(all0);
    ASSERT_TRUE(v0.LoadFromStream(in0, 0));
    EXPECT_EQ(in0.Remaining(), 0);
    EXPECT_EQ(v0.containers[0]->kind, sekEmpty);
    auto clock = std::dynamic_pointer_cast<TSpecialFrameClockContainer>(v0.containers[1]);
    ASSERT_TRUE(clock);
    EXPECT_EQ(clock->width, 39);
    EXPECT_EQ(clock->height, 39);
    EXPECT_EQ(v0.background, (std::vector<TPixelLevel>{1, 2}));
    EXPECT_EQ(v0.backgroundOptions.Color1, 77);

    // Version 1 reads only the picture options.
    TSpecialFrame v1;
    const QByteArray pictureOnly = FromHex("0A000000 61002E0062006D007000 02 FF000000");
    const QByteArray all1 = elements + tail + pictureOnly;
    TBinaryReader in1(all1);
    ASSERT_TRUE(v1.LoadFromStream(in1, 1));
    EXPECT_EQ(in1.Remaining(), 0);
    EXPECT_EQ(v1.backgroundOptions.Image.Path, QStringLiteral("a.bmp"));
    EXPECT_EQ(v1.backgroundOptions.Image.DisplayMode, 2);
    EXPECT_EQ(v1.backgroundOptions.Kind, bkSolid);
}

// Each case holds a count or a record that the remaining bytes cannot satisfy, and load must
// return false. 7FFFFFFF is the largest positive 32-bit count, and a time element needs more than
// the three bytes given.
TEST(SpecialFrame, DamagedCountsFailWithoutHugeAllocations)
{
    const QByteArray emptySlots(12, '\0');
    struct Case
    {
        QByteArray bytes;
        const char *what;
    };
    const Case cases[] = {
        {emptySlots + FromHex("FFFFFFFF"), "background size beyond the stream"},
        {emptySlots + FromHex("00000000 FFFFFF7F"), "label count beyond the stream"},
        {emptySlots + FromHex("00000000 01000000 00000000 00000000 FFFFFF7F"), "label text beyond the stream"},
        {FromHex("01 00 00"), "element cut short"},
    };
    for (const Case &c : cases) {
        TSpecialFrame frame;
        TBinaryReader in(c.bytes);
        EXPECT_FALSE(frame.LoadFromStream(in, 2)) << c.what;
    }
}

// The frame record is one special byte, then the display time as four bytes (17 is 11000000), then
// the pixel count and one byte per pixel.
TEST(Frame, NewFrameAndRecord)
{
    const TFrm frame(4, 17);
    EXPECT_EQ(frame.Pixels, (std::vector<TPixelLevel>(4, 0)));
    EXPECT_EQ(frame.DisplayTime, 17u);
    EXPECT_FALSE(frame.Special);
    EXPECT_FALSE(frame.SpecialFrame);
    EXPECT_FALSE(frame.IsSelected());
    QByteArray bytes;
    TBinaryWriter out(&bytes);
    ASSERT_TRUE(frame.SaveToStream(out));
    EXPECT_EQ(Hex(bytes), Hex(FromHex("00 11000000 04000000 00000000")));
}

// The copy keeps the selection flag. Assigning a special frame gives a separate special frame, and
// the 500 comes from SetSpecial raising 100, not from the 30 held before.
TEST(Frame, CopyAssignAndSwap)
{
    TFrm selected(2, 40);
    selected.ToggleSelected();
    EXPECT_TRUE(TFrm(selected).IsSelected());

    TFrm special(4, 100);
    special.SetSpecial(true);
    special.SpecialFrame->labels.emplace_back();
    TFrm plain(4, 30);
    plain = special;
    ASSERT_TRUE(plain.Special);
    ASSERT_TRUE(plain.SpecialFrame);
    EXPECT_NE(plain.SpecialFrame.get(), special.SpecialFrame.get());
    plain.SpecialFrame->labels[0].text = QStringLiteral("changed");
    EXPECT_EQ(special.SpecialFrame->labels[0].text, QStringLiteral("napis"));
    EXPECT_EQ(plain.DisplayTime, 500u);

    TFrm other(9, 60);
    // Assigning a plain frame drops the special frame as well as the flag, and takes the other
    // pixel count.
    plain = other;
    EXPECT_FALSE(plain.Special);
    EXPECT_FALSE(plain.SpecialFrame);
    EXPECT_EQ(plain.Pixels.size(), 9u);

    TFrm a(1, 10);
    a.SetSpecial(true);
    TFrm b(1, 20);
    b.SetSpecial(true);
    TSpecialFrame *sa = a.SpecialFrame.get();
    TSpecialFrame *sb = b.SpecialFrame.get();
    // Swap exchanges the special frame objects themselves, and swapping a frame with itself keeps
    // them as they are.
    a.Swap(b);
    EXPECT_EQ(a.SpecialFrame.get(), sb);
    EXPECT_EQ(b.SpecialFrame.get(), sa);
    a.Swap(a);
    EXPECT_EQ(a.SpecialFrame.get(), sb);
}

TEST(Frame, SetSpecial)
{
    struct Case
    {
        uint32_t before;
        uint32_t after;
    };
    // SetSpecial raises a display time below 500 to 500 and keeps larger ones. It sizes the
    // special background to the frame's pixel count, 6 here.
    for (const Case c : {Case{100, 500}, Case{800, 800}, Case{500, 500}}) {
        TFrm frame(6, c.before);
        frame.SetSpecial(true);
        EXPECT_EQ(frame.DisplayTime, c.after);
        ASSERT_TRUE(frame.SpecialFrame);
        EXPECT_EQ(frame.SpecialFrame->background.size(), 6u);
    }
    TFrm frame(6, 100);
    frame.SetSpecial(true);
    frame.SpecialFrame->SetType(sekTime);
    // Switching on again replaces the special frame with a new, empty one rather than keeping the
    // time element.
    frame.SetSpecial(true); // starts again
    EXPECT_TRUE(frame.SpecialFrame->IsEmpty());
    frame.SetSpecial(false);
    EXPECT_FALSE(frame.Special);
    EXPECT_FALSE(frame.SpecialFrame);
}

// A special record starts with byte 1, and the special block sits before the display time and
// pixels.
TEST(Frame, SpecialRecordRoundTrip)
{
    TFrm frame(4, 100);
    frame.Pixels = {1, 2, 3, 15};
    frame.SetSpecial(true);
    frame.SpecialFrame->SetType(sekDate);
    frame.SpecialFrame->background = {4, 5, 6, 7};
    QByteArray bytes;
    TBinaryWriter out(&bytes);
    ASSERT_TRUE(frame.SaveToStream(out));
    EXPECT_EQ(bytes.at(0), 1);

    // This frame starts with no pixels, so its pixel buffer has to be resized from the stored
    // count.
    TFrm back(0, 17);
    TBinaryReader in(bytes);
    ASSERT_TRUE(back.LoadFromStream(in, 2));
    EXPECT_EQ(in.Remaining(), 0);
    EXPECT_EQ(back.Pixels, frame.Pixels);
    EXPECT_EQ(back.DisplayTime, 500u);
    ASSERT_TRUE(back.SpecialFrame);
    EXPECT_EQ(back.SpecialFrame->background, frame.SpecialFrame->background);
    EXPECT_EQ(back.SpecialFrame->containers[0]->kind, sekDate);
}

// Any non-zero special byte loads as special. The special background size must equal the stored
// pixel count (2 here), or the load fails as the case list shows.
TEST(Frame, LoadingRecords)
{
    // Special byte 2 is special; the stored time 200 stands although the switch raised it.
    const QByteArray special = FromHex("02") + QByteArray(12, '\0')
        + FromHex("02000000 0909 00000000") + FromHex(DefaultOptionsHex) + FromHex("C8000000 02000000 0102");
    TFrm a(2, 17);
    TBinaryReader ina(special);
    ASSERT_TRUE(a.LoadFromStream(ina, 2));
    EXPECT_TRUE(a.Special);
    EXPECT_EQ(a.DisplayTime, 200u);

    // The pixel buffer takes the stored count.
    TFrm b(4, 17);
    const QByteArray six = FromHex("00 11000000 06000000 010203040506");
    TBinaryReader inb(six);
    ASSERT_TRUE(b.LoadFromStream(inb, 2));
    EXPECT_EQ(b.Pixels.size(), 6u);

    struct Case
    {
        QByteArray bytes;
        const char *what;
    };
    const Case cases[] = {
        {FromHex("00 11000000"), "cut after the display time"},
        {FromHex("00 11000000 04000000 0102"), "pixels cut short"},
        {FromHex("00 11000000 FFFFFFFF 00"), "pixel count beyond the stream"},
        {FromHex("01") + QByteArray(12, '\0') + FromHex("01000000 09 00000000") + FromHex(DefaultOptionsHex)
             + FromHex("C8000000 02000000 0102"),
         "background size differs from the pixel count"},
        {QByteArray(), "empty"},
    };
    // Each case must make load fail on a fresh four-pixel frame, including empty input.
    for (const Case &c : cases) {
        TFrm frame(4, 17);
        TBinaryReader in(c.bytes);
        EXPECT_FALSE(frame.LoadFromStream(in, 2)) << c.what;
    }
}
