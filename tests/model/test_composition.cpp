// The composition's spot list: adding, deleting, duplicating, merging, moving, swapping and
// sorting, with their result codes, numbering and change tracking.
#include <gtest/gtest.h>

#include "model/Ulngstrings.h"
#include "model/Utcomposition.h"

#include <functional>

namespace {

// Each test starts with message 170 set to "Spot", so AddSpot names spots "Spot 1", "Spot 2" and
// so on, and ends with ResetMessages, so a test that changes the message (as
// AddSpotNamesAndNumbers does) cannot leak its text into the next test.
class CompositionTest : public testing::Test
{
protected:
    void SetUp() override { SetMsg(170, QStringLiteral("Spot")); }
    void TearDown() override { ResetMessages(); }

    // A composition of named spots (numbers = positions) that is not modified.
    static void Make(TComposition &c, std::initializer_list<const char *> names)
    {
        for (const char *name : names) {
            c.AddSpot();
            c.Spots.back().Name = QString::fromLatin1(name);
        }
        // AddSpot alone leaves the composition modified (AddSpotNamesAndNumbers expects IsModified
        // after adding), so the flag is cleared here; each test then sees only the change it makes
        // itself.
        c.SettingsChanged = false;
    }

    // Joins the names in list order with commas, for example "A,B,C", so one EXPECT_EQ checks the
    // whole order.
    static QString Names(const TComposition &c)
    {
        QStringList out;
        for (const TSpot &s : c.Spots)
            out << s.Name;
        return out.join(QLatin1Char(','));
    }

    // The stored Number of each spot in list order. After most list changes the tests expect these
    // to equal the positions again (0, 1, 2, ...); SortSpots is the one case that expects them to
    // stay put.
    static std::vector<int> Numbers(const TComposition &c)
    {
        std::vector<int> out;
        for (const TSpot &s : c.Spots)
            out.push_back(s.Number);
        return out;
    }

    // Appends count one-pixel frames, each shown for time. Reserving first means even 40000 frames
    // grow the vector only once.
    static void AddFrames(TSpot &spot, int count, uint32_t time = 17)
    {
        spot.Frames.reserve(spot.Frames.size() + count);
        for (int i = 0; i < count; ++i)
            spot.Frames.emplace_back(1, time);
    }
};

} // namespace

TEST_F(CompositionTest, NewComposition)
{
    const TComposition c;
    EXPECT_EQ(c.Mode, cmAutomatic);
    EXPECT_EQ(c.SpotCount(), 0u);
    EXPECT_EQ(c.Size.widthModules, 1);
    EXPECT_EQ(c.Size.heightModules, 1);
    EXPECT_EQ(c.Size.displayType, dtNone);
    EXPECT_EQ(c.Size.boardType, BoardTypeNone);
    EXPECT_EQ(c.StripSpotIndex, -1);
    EXPECT_TRUE(c.FileName.isEmpty());
    EXPECT_FALSE(c.IsModified());
    // The spot list has room for MaxSpots spots from the start; DuplicateSpot relies on this when
    // it checks that the list never moves.
    EXPECT_GE(c.Spots.capacity(), size_t{MaxSpots});
}

TEST_F(CompositionTest, AddSpotNamesAndNumbers)
{
    TComposition c;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(c.AddSpot(), ecOK);
    EXPECT_EQ(Names(c), QStringLiteral("Spot 1,Spot 2,Spot 3"));
    EXPECT_EQ(Numbers(c), (std::vector<int>{0, 1, 2}));
    for (const TSpot &s : c.Spots) {
        // Each spot points at the composition's own Size and does not hold a copy.
        EXPECT_EQ(s.Size, &c.Size);
        EXPECT_EQ(s.Repeats, 1);
        EXPECT_FALSE(s.Modified);
    }
    // A structural change: closing must ask.
    EXPECT_TRUE(c.IsModified());

    // The message is taken as it stands, also when its text holds a percent sign.
    SetMsg(170, QStringLiteral("Spot %1"));
    TComposition odd;
    odd.AddSpot();
    // The number is appended after a space and is not put in place of %1.
    EXPECT_EQ(odd.Spots[0].Name, QStringLiteral("Spot %1 1"));
}

TEST_F(CompositionTest, SizeModeAndTotals)
{
    TComposition c;
    Make(c, {"A", "B"});
    // Changing the size does not count as a change, and every spot's pointer still refers to
    // c.Size.
    EXPECT_EQ(c.SetSize(3, 2, dtRectDouble, 2, true), 0);
    EXPECT_EQ(c.Size.widthPx, 96);
    EXPECT_EQ(c.Size.heightPx, 56);
    EXPECT_EQ(c.Spots[1].Size, &c.Size);
    EXPECT_FALSE(c.IsModified());

    // Setting the mode quietly, or setting it to the mode it already has, leaves the composition
    // unmodified; only a real change of mode through SetMode marks it.
    c.SetModeQuietly(cmDaily);
    EXPECT_FALSE(c.IsModified());
    c.SetMode(cmDaily);
    EXPECT_FALSE(c.IsModified());
    c.SetMode(cmWeekly);
    EXPECT_TRUE(c.IsModified());

    AddFrames(c.Spots[0], 2, 100);
    AddFrames(c.Spots[1], 3, 1000);
    EXPECT_EQ(c.TotalFrames(), 5u);
    // TotalTime is the sum of every frame's display time: 2 × 100 + 3 × 1000 = 3200.
    EXPECT_EQ(c.TotalTime(), 3200);

    // Copy construction and assignment must point each copied spot at the new composition's Size.
    // If the pointers still referred to c.Size, they would dangle once c is gone.
    TComposition copy(c);
    EXPECT_EQ(copy.Spots[0].Size, &copy.Size);
    EXPECT_EQ(copy.TotalFrames(), 5u);
    TComposition assigned;
    assigned = c;
    EXPECT_EQ(assigned.Spots[1].Size, &assigned.Size);
    EXPECT_EQ(Names(assigned), QStringLiteral("A,B"));
}

TEST_F(CompositionTest, DeleteSpot)
{
    TComposition c;
    Make(c, {"A", "B", "C"});
    // Deleting an index that is out of range, above or below, returns false and changes neither
    // the list nor the modified state.
    EXPECT_FALSE(c.DeleteSpot(5));
    EXPECT_FALSE(c.DeleteSpot(-1));
    EXPECT_EQ(c.SpotCount(), 3u);
    EXPECT_FALSE(c.IsModified());

    // When spot 1 is deleted with the strip index at 2, the index becomes -1; it is not moved down
    // to 1. The second case shows that deleting a spot after the strip index leaves the index
    // alone. DeletedWithFrames records whether the deleted spot held frames.
    c.StripSpotIndex = 2;
    ASSERT_TRUE(c.DeleteSpot(1)); // empty spot: still a change
    EXPECT_TRUE(c.SettingsChanged);
    EXPECT_FALSE(c.DeletedWithFrames);
    EXPECT_EQ(c.StripSpotIndex, -1);
    EXPECT_EQ(Names(c), QStringLiteral("A,C"));
    EXPECT_EQ(Numbers(c), (std::vector<int>{0, 1}));

    TComposition d;
    Make(d, {"A", "B", "C", "D"});
    AddFrames(d.Spots[3], 1);
    d.StripSpotIndex = 2;
    ASSERT_TRUE(d.DeleteSpot(3));
    EXPECT_EQ(d.StripSpotIndex, 2);
    EXPECT_TRUE(d.DeletedWithFrames);
}

TEST_F(CompositionTest, DuplicateSpot)
{
    TComposition c;
    Make(c, {"A", "B"});
    AddFrames(c.Spots[0], 2);
    c.Spots[0].Hour = 9;
    c.Spots[0].Modified = true;
    // Index 2 is one past the end; both bounds return ecRangeExceeded and add nothing.
    EXPECT_EQ(c.DuplicateSpot(2), ecRangeExceeded);
    EXPECT_EQ(c.DuplicateSpot(-1), ecRangeExceeded);
    EXPECT_EQ(c.SpotCount(), 2u);

    // The first spot can be duplicated.
    c.Spots[0].Modified = false;
    // The copy is appended at the end of the list, not next to its source. It carries the name,
    // schedule and frames, takes its position (2) as its number and points at c.Size.
    EXPECT_EQ(c.DuplicateSpot(0), ecOK);
    ASSERT_EQ(c.SpotCount(), 3u);
    const TSpot &copy = c.Spots[2];
    EXPECT_EQ(copy.Name, QStringLiteral("A"));
    EXPECT_EQ(copy.Hour, 9);
    EXPECT_EQ(copy.FrameCount(), 2u);
    EXPECT_EQ(copy.Number, 2);
    EXPECT_EQ(copy.Size, &c.Size);
    EXPECT_TRUE(c.IsModified());

    TComposition full;
    while (full.SpotCount() < MaxSpots)
        full.AddSpot();
    const TSpot *first = &full.Spots[0];
    // At 512 spots a duplicate is refused with ecTooManySpots. The address check shows that the
    // refused call did not reallocate the list, so references into it stay valid.
    EXPECT_EQ(full.DuplicateSpot(3), ecTooManySpots);
    EXPECT_EQ(full.SpotCount(), 512u);
    EXPECT_EQ(&full.Spots[0], first); // the list never moved
}

TEST_F(CompositionTest, MergeSpotWithPrevious)
{
    TComposition c;
    Make(c, {"A", "B", "C", "D"});
    AddFrames(c.Spots[2], 30000, 1);
    AddFrames(c.Spots[3], 40000, 2);
    // 30000 + 40000 = 70000 frames is over the limit for one spot, so the merge is refused and
    // both spots keep their frames. Index 0 has no previous spot and index 4 is past the end.
    EXPECT_EQ(c.MergeSpotWithPrevious(3), ecTooManyFrames);
    EXPECT_EQ(c.Spots[2].FrameCount(), 30000u);
    EXPECT_EQ(c.Spots[3].FrameCount(), 40000u);
    EXPECT_EQ(c.MergeSpotWithPrevious(0), ecRangeExceeded);
    EXPECT_EQ(c.MergeSpotWithPrevious(4), ecRangeExceeded);
    EXPECT_FALSE(c.IsModified());

    // This shrinks the frame list to 20000; the TFrm argument is used only when a vector grows.
    c.Spots[3].Frames.resize(20000, TFrm(1, 2));
    // 30000 + 20000 = 50000 frames is accepted. The previous spot's frames come first and the
    // merged spot's frames follow, as the display times 1 and then 2 show. The remaining spots are
    // renumbered 0, 1, 2.
    ASSERT_EQ(c.MergeSpotWithPrevious(3), ecOK);
    ASSERT_EQ(c.SpotCount(), 3u);
    const TSpot &merged = c.Spots[2];
    ASSERT_EQ(merged.FrameCount(), 50000u);
    EXPECT_EQ(merged.Frames[29999].DisplayTime, 1u);
    EXPECT_EQ(merged.Frames[30000].DisplayTime, 2u);
    EXPECT_EQ(Numbers(c), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(c.IsModified());
}

TEST_F(CompositionTest, MoveSpot)
{
    struct Case
    {
        int from;
        int to;
        const char *names;
    };
    for (const Case m : {Case{0, 2, "B,C,A,D"}, Case{3, 1, "A,D,B,C"}, Case{1, 1, "A,B,C,D"}}) {
        TComposition c;
        Make(c, {"A", "B", "C", "D"});
        // The spot is taken out at from and put back at index to: 0 → 2 turns A,B,C,D into
        // B,C,A,D. A move onto its own index changes nothing and is not a modification.
        c.MoveSpot(m.from, m.to);
        EXPECT_EQ(Names(c), QString::fromLatin1(m.names)) << m.from << "->" << m.to;
        EXPECT_EQ(Numbers(c), (std::vector<int>{0, 1, 2, 3}));
        EXPECT_EQ(c.IsModified(), m.from != m.to);
    }
}

TEST_F(CompositionTest, SwapWithNeighbours)
{
    TComposition c;
    Make(c, {"A", "B", "C"});
    // Swapping the first spot with a previous one, or the last spot with a next one, does nothing
    // and does not mark the composition.
    SwapSpotWithPrevious(c, 0);
    SwapSpotWithNext(c, 2);
    EXPECT_EQ(Names(c), QStringLiteral("A,B,C"));
    EXPECT_FALSE(c.IsModified());

    SwapSpotWithPrevious(c, 1);
    EXPECT_EQ(Names(c), QStringLiteral("B,A,C"));
    EXPECT_TRUE(c.IsModified());
    SwapSpotWithNext(c, 1);
    EXPECT_EQ(Names(c), QStringLiteral("B,C,A"));
    EXPECT_EQ(Numbers(c), (std::vector<int>{0, 1, 2}));
}

// Daily mode sorts by hour and then minute. Weekly mode puts the weekday first, so weekday 0 at
// 23:00 comes before weekday 1 at 01:00. Equal keys keep their order. In automatic mode the spot
// contents are ordered by number (x 1, y 0, z 1 gives y,x,z) while the numbers 1, 0, 1 stay at
// their positions. Manual mode leaves the order unchanged.
TEST_F(CompositionTest, SortSpots)
{
    struct Spot
    {
        const char *name;
        int weekday, hour, minute, number;
    };
    struct Case
    {
        uint8_t mode;
        std::vector<Spot> spots;
        const char *sorted;
    };
    const Case cases[] = {
        {cmDaily, {{"noon", 0, 12, 0, 0}, {"830", 0, 8, 30, 1}, {"815", 0, 8, 15, 2}}, "815,830,noon"},
        {cmWeekly, {{"tue1", 1, 1, 0, 0}, {"mon23", 0, 23, 0, 1}}, "mon23,tue1"},
        // Equal keys keep their order.
        {cmDaily, {{"a", 0, 9, 0, 0}, {"b", 0, 8, 0, 1}, {"c", 0, 9, 0, 2}, {"d", 0, 8, 0, 3}}, "b,d,a,c"},
        // Numbers from a merged file: the contents are ordered by the numbers at their
        // positions; numbers stay where they are.
        {cmAutomatic, {{"x", 0, 0, 0, 1}, {"y", 0, 0, 0, 0}, {"z", 0, 0, 0, 1}}, "y,x,z"},
        {cmManualSpots, {{"a", 0, 0, 0, 0}, {"b", 0, 0, 0, 1}}, "a,b"},
    };
    for (const Case &k : cases) {
        TComposition c;
        c.SetModeQuietly(k.mode);
        for (const Spot &s : k.spots) {
            c.AddSpot();
            TSpot &spot = c.Spots.back();
            spot.Name = QString::fromLatin1(s.name);
            spot.Weekday = static_cast<uint8_t>(s.weekday);
            spot.Hour = static_cast<uint8_t>(s.hour);
            spot.Minute = static_cast<uint8_t>(s.minute);
        }
        // The numbers are set only after all spots are added, because AddSpot gives each new spot
        // its position as its number.
        for (size_t i = 0; i < k.spots.size(); ++i)
            c.Spots[i].Number = static_cast<uint16_t>(k.spots[i].number);
        const std::vector<int> numbers = Numbers(c);
        // Cleared after the AddSpot calls, so IsModified afterwards reflects the sort alone.
        c.SettingsChanged = false;
        c.SortSpots();
        EXPECT_EQ(Names(c), QString::fromLatin1(k.sorted)) << int(k.mode);
        EXPECT_EQ(Numbers(c), numbers);
        // The composition counts as modified exactly when the sort changed the order of names; the
        // manual "a,b" case must stay unmodified.
        const bool moved = Names(c) != [&] {
            QStringList in;
            for (const Spot &s : k.spots)
                in << QString::fromLatin1(s.name);
            return in.join(QLatin1Char(','));
        }();
        EXPECT_EQ(c.IsModified(), moved);
    }
}
