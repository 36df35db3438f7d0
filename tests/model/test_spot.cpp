// Spots: starting values, copies that keep the number, frame list operations, the schedule
// texts and the spot record.
#include <gtest/gtest.h>

#include "common/TestSupport.h"
#include "model/Ulngstrings.h"
#include "model/Utspot.h"

using vx5test::FromHex;
using vx5test::Hex;

namespace {

// Fixture that installs the message texts the spot code reads: 170 becomes a new spot's name and
// 48 to 54 the weekday names from Monday, so Weekday 4 reads as Friday. TearDown drops them again
// so later tests start without them.
class SpotTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetMsg(170, QStringLiteral("Spot"));
        const char *days[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
        for (int i = 0; i < 7; ++i)
            SetMsg(48 + i, QString::fromLatin1(days[i]));
    }
    void TearDown() override { ResetMessages(); }

    // A spot of frames with display times 10, 20, ...; the marked indices selected.
    static TSpot Spot(int frames, std::initializer_list<int> selected = {})
    {
        TSpot spot;
        for (int i = 0; i < frames; ++i)
            spot.Frames.emplace_back(1, 10 * (i + 1));
        for (int i : selected)
            spot.Frames[i].Selected = true;
        return spot;
    }

    // Display times in list order, so a test can tell which frames survived a deletion by their
    // times alone.
    static std::vector<uint32_t> Times(const TSpot &spot)
    {
        std::vector<uint32_t> times;
        for (const TFrm &f : spot.Frames)
            times.push_back(f.DisplayTime);
        return times;
    }

    // Indices of the selected frames in ascending order; empty when none is selected.
    static std::vector<int> SelectedIndices(const TSpot &spot)
    {
        std::vector<int> out;
        for (size_t i = 0; i < spot.Frames.size(); ++i)
            if (spot.Frames[i].Selected)
                out.push_back(static_cast<int>(i));
        return out;
    }
};

} // namespace

// A spot made from a size helper points at that helper, so the helper must outlive it. Its name
// comes from message 170 and Repeats starts at 1. The time fields, Number and Anchor start at 0,
// with no frames and Modified false.
TEST_F(SpotTest, NewSpot)
{
    TSizeHelper size;
    size.Set(2, 1, dtRectSingle, 0, false);
    const TSpot spot(size);
    EXPECT_EQ(spot.Name, QStringLiteral("Spot"));
    EXPECT_EQ(spot.Repeats, 1);
    EXPECT_EQ(spot.Hour, 0);
    EXPECT_EQ(spot.Minute, 0);
    EXPECT_EQ(spot.Weekday, 0);
    EXPECT_EQ(spot.Number, 0);
    EXPECT_EQ(spot.Anchor, 0u);
    EXPECT_FALSE(spot.Modified);
    EXPECT_EQ(spot.Size, &size);
    EXPECT_EQ(spot.FrameCount(), 0u);
}

// Assignment copies content, selection flags included, yet the target keeps its own Number and
// Anchor. The copy constructor carries Number over but starts Anchor at 0. Swap exchanges content
// while each side keeps its Number.
TEST_F(SpotTest, AssignmentKeepsNumberAndCopyResetsAnchor)
{
    TSpot a = Spot(1);
    a.Number = 4;
    a.Anchor = 2;
    TSpot b = Spot(3, {1});
    b.Name = QStringLiteral("B");
    b.Number = 9;
    b.Hour = 7;
    b.Modified = true;
    b.Anchor = 5;

    // a had Number 4 and Anchor 2. After this it holds b's name, three frames, Hour 7 and
    // Modified, but still 4 and 2.
    a = b;
    EXPECT_EQ(a.Name, QStringLiteral("B"));
    EXPECT_EQ(a.FrameCount(), 3u);
    EXPECT_EQ(a.Hour, 7);
    EXPECT_TRUE(a.Modified);
    EXPECT_TRUE(a.Frames[1].Selected);
    EXPECT_EQ(a.Number, 4);
    EXPECT_EQ(a.Anchor, 2u);
    EXPECT_EQ(b.FrameCount(), 3u); // the source is untouched

    const TSpot copy(b);
    EXPECT_EQ(copy.Number, 9);
    EXPECT_EQ(copy.Anchor, 0u);

    TSpot c = Spot(2);
    c.Number = 1;
    // c held 2 frames and b 3. Afterwards c has b's name, b has the 2 frames, and the numbers 1
    // and 9 stay where they were.
    c.Swap(b);
    EXPECT_EQ(c.Name, QStringLiteral("B"));
    EXPECT_EQ(c.Number, 1);
    EXPECT_EQ(b.Number, 9);
    EXPECT_EQ(b.FrameCount(), 2u);
}

// AddFrame appends the frame with its own Selected flag and also selects frame 0, whether or not
// the added frame was selected.
TEST_F(SpotTest, AddFrameMarksFirstFrame)
{
    TSpot spot = Spot(2);
    TFrm frame(1, 99);
    frame.Selected = true;
    EXPECT_TRUE(spot.AddFrame(frame));
    EXPECT_TRUE(spot.Modified);
    // Frame 0 was selected by AddFrame; frame 2 is the added frame keeping its own flag.
    EXPECT_EQ(SelectedIndices(spot), (std::vector<int>{0, 2}));

    TSpot other = Spot(2);
    EXPECT_TRUE(other.AddFrame(TFrm(1, 5)));
    EXPECT_EQ(SelectedIndices(other), (std::vector<int>{0}));
}

TEST_F(SpotTest, AppendedFramesMoveAndTheListGrowsGeometrically)
{
    // A spot read from a file holds exactly its frames: the first append must not set the
    // pattern of moving the whole list on every later one.
    TSpot spot;
    // Reserving, filling and then shrinking asks for a capacity equal to the size, like a list
    // just read from a file, so the first append has to grow the storage.
    spot.Frames.reserve(4000);
    spot.Frames.resize(4000, TFrm(4, 17));
    spot.Frames.shrink_to_fit();
    int moves = 0;
    // 1130 single-frame appends, each capacity change counting as one reallocation. At most one is
    // allowed, so the first growth must make room for all 5130 frames.
    for (int i = 0; i < 1130; ++i) {
        std::vector<TFrm> batch;
        batch.emplace_back(4, 17);
        // Pixel 0 varies with i so a later check can find a given append: frame 4017 came from i =
        // 17, whose pixel is 17 % 16 = 1.
        batch.back().Pixels[0] = static_cast<TPixelLevel>(i % 16);
        batch.back().Selected = i % 2 == 1;
        // The buffer address is taken before the append; finding the same address in the spot
        // shows the frame was moved, not copied.
        const TPixelLevel *pixels = batch.back().Pixels.data();
        const size_t capacity = spot.Frames.capacity();
        ASSERT_TRUE(spot.AppendFrames(batch));
        moves += spot.Frames.capacity() != capacity ? 1 : 0;
        // AppendFrames leaves the batch it took the frames from empty.
        ASSERT_TRUE(batch.empty());
        // The pixels moved: the spot holds the very buffer that was appended.
        ASSERT_EQ(spot.Frames.back().Pixels.data(), pixels);
        ASSERT_EQ(spot.Frames.back().Selected, i % 2 == 1);
    }
    EXPECT_EQ(spot.FrameCount(), 5130u);
    EXPECT_LE(moves, 1);
    EXPECT_TRUE(spot.Modified);
    EXPECT_EQ(spot.Frames[4000 + 17].Pixels[0], 1);

    // Larger batches too: a list grown from empty by 100 batches of 7 moves a few times.
    std::vector<TFrm> list;
    // MoveFramesInto works on a plain vector. 100 batches of 7 grow it from empty to 700, and the
    // capacity may change at most 8 times on the way.
    moves = 0;
    for (int i = 0; i < 100; ++i) {
        std::vector<TFrm> batch(7, TFrm(2, 17));
        const size_t capacity = list.capacity();
        ASSERT_TRUE(MoveFramesInto(list, batch));
        moves += list.capacity() != capacity ? 1 : 0;
    }
    EXPECT_EQ(list.size(), 700u);
    EXPECT_LE(moves, 8);
}

// DeleteSelectedFrames removes the selected frames and keeps the rest in order. Modified is set
// even when nothing was selected and no frame went.
TEST_F(SpotTest, DeleteSelectedFrames)
{
    TSpot all = Spot(3, {0, 1, 2});
    all.DeleteSelectedFrames();
    EXPECT_EQ(all.FrameCount(), 0u);
    EXPECT_TRUE(all.Modified);

    TSpot some = Spot(5, {1, 3});
    some.DeleteSelectedFrames();
    // Frames 1 and 3, with times 20 and 40, go; 10, 30 and 50 remain.
    EXPECT_EQ(Times(some), (std::vector<uint32_t>{10, 30, 50}));

    TSpot none = Spot(2);
    none.DeleteSelectedFrames();
    EXPECT_EQ(none.FrameCount(), 2u);
    EXPECT_TRUE(none.Modified);
}

TEST_F(SpotTest, Selection)
{
    // An empty spot counts as all selected.
    EXPECT_TRUE(TSpot().AllSelected());
    TSpot spot = Spot(8);
    spot.Anchor = 5;
    // With Anchor 5 and target 2 the range runs backwards. Both ends are included, so 2 to 5 are
    // selected.
    spot.SelectRangeTo(2);
    EXPECT_EQ(SelectedIndices(spot), (std::vector<int>{2, 3, 4, 5}));
    // The end is clipped to the last frame, so only 6 and 7 are added. 2 to 5 stay selected: a
    // range adds to the selection.
    spot.SelectRange(6, 100); // clipped to the list
    EXPECT_EQ(SelectedIndices(spot), (std::vector<int>{2, 3, 4, 5, 6, 7}));
    EXPECT_FALSE(spot.AllSelected());
    spot.SetAllSelected(true);
    EXPECT_TRUE(spot.AllSelected());
    spot.SetAllSelected(false);
    EXPECT_TRUE(SelectedIndices(spot).empty());
}

TEST_F(SpotTest, DurationAndScheduleTexts)
{
    // FormatDuration gives minutes, seconds and milliseconds, padded to at least two, two and four
    // digits, with minutes not wrapped into hours. So 83456 ms is 1 min 23 s 456 ms and 6000000 ms
    // is 100 min. The last case, 65535 * 65535 = 4294836225 ms, is 71580 min 36 s 225 ms.
    struct Case
    {
        qint64 ms;
        const char *text;
    };
    // The last: 65535 frames of 65535 ms, beyond what an int holds.
    for (const Case c : {Case{83456, "01:23:0456"}, Case{0, "00:00:0000"}, Case{6000000, "100:00:0000"},
                         Case{qint64(65535) * 65535, "71580:36:0225"}})
        EXPECT_EQ(FormatDuration(c.ms), QString::fromLatin1(c.text));

    TSpot spot = Spot(3); // 10 + 20 + 30 ms
    QString text;
    // GetDurationText fills text and returns the same total in ms that TotalDuration gives.
    EXPECT_EQ(spot.GetDurationText(text), 60);
    EXPECT_EQ(text, QStringLiteral("00:00:0060"));
    EXPECT_EQ(spot.TotalDuration(), 60);

    // Weekday 4 is the fifth of the fixture's names, Friday. Hour and minute are padded to two
    // digits.
    spot.Weekday = 4;
    spot.Hour = 7;
    spot.Minute = 5;
    EXPECT_EQ(spot.DailyTimeText(), QStringLiteral("07:05"));
    EXPECT_EQ(spot.WeeklyTimeText(), QStringLiteral("Friday, 07:05"));
}

// SaveToStream writes the spot record and clears Modified on success. With a frame present, the
// frame's own record follows the frame count.
TEST_F(SpotTest, Record)
{
    TSpot spot;
    spot.Name = QStringLiteral("A");
    spot.Number = 3;
    spot.Hour = 12;
    spot.Minute = 30;
    spot.Weekday = 2;
    spot.Modified = true;
    QByteArray bytes;
    TBinaryWriter out(&bytes);
    ASSERT_TRUE(spot.SaveToStream(out));
    EXPECT_EQ(Hex(bytes), Hex(FromHex("02000000 4100 0300 0100 0C 1E 02 00000000")));
    // Modified was set before the save; the save is what cleared it.
    EXPECT_FALSE(spot.Modified);

    // With one frame the frame record follows the count.
    TSpot withFrame;
    withFrame.Name = QStringLiteral("A");
    withFrame.Frames.emplace_back(2, 17);
    bytes.clear();
    TBinaryWriter out2(&bytes);
    ASSERT_TRUE(withFrame.SaveToStream(out2));
    EXPECT_EQ(Hex(bytes), Hex(FromHex("02000000 4100 0000 0100 00 00 00 01000000 00 11000000 02000000 0000")));
}

TEST_F(SpotTest, OrderPredicates)
{
    TSpot a;
    TSpot b;
    a.Number = 1;
    b.Number = 2;
    a.Hour = 9;
    b.Hour = 8;
    a.Weekday = 0;
    b.Weekday = 1;
    EXPECT_TRUE(SpotLessByNumber(a, b));
    EXPECT_TRUE(SpotLessByTime(b, a));
    EXPECT_TRUE(SpotLessByWeekdayAndTime(a, b));
    b.Weekday = 0;
    b.Hour = 9;
    b.Minute = 1;
    EXPECT_TRUE(SpotLessByTime(a, b));
    EXPECT_FALSE(SpotLessByTime(a, a));
}
