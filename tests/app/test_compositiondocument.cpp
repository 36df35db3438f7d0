// The editing seam of the composition: every operation changes what it says, refuses what
// it cannot do without changing anything, and announces each change by its signals (in
// order: content, file name, modified flag). Frames are told apart by their display times.
#include <gtest/gtest.h>

#include "app/Ucompositiondocument.h"
#include "model/Utframestore.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <utility>
#include <vector>

namespace {

// A frame of 16 x 16 modules has 256 pixels. Frames with any other pixel count are of another
// size, which AppendFrames and ReplaceFrame refuse with ecDataError.
constexpr int Pixels = 16 * 16; // one module of 16 x 16

// The display time is the frame's identity in Times(): Frame(3, true) prints as "3*". The pixel
// content is never looked at.
TFrm Frame(uint32_t time, bool marked = false)
{
    TFrm f(Pixels, time);
    f.Selected = marked;
    return f;
}

// Records every signal of a document as short words.
class TSignalLog
{
public:
    // Each lambda captures this, so the log must die before the document. The fixture declares it
    // last for that reason, and so it is destroyed first.
    explicit TSignalLog(TCompositionDocument &d)
    {
        QObject::connect(&d, &TCompositionDocument::CompositionReplaced, [this] { words << "replaced"; });
        QObject::connect(&d, &TCompositionDocument::SpotsChanged, [this] { words << "spots"; });
        // The int carried by frame and mark signals is the spot index, so "frames 0" means spot 0
        // changed.
        QObject::connect(&d, &TCompositionDocument::FramesChanged, [this](int s) { words << QStringLiteral("frames %1").arg(s); });
        QObject::connect(&d, &TCompositionDocument::MarksChanged, [this](int s) { words << QStringLiteral("marks %1").arg(s); });
        QObject::connect(&d, &TCompositionDocument::SettingsChanged, [this] { words << "settings"; });
        QObject::connect(&d, &TCompositionDocument::FileNameChanged, [this](const QString &) { words << "name"; });
        QObject::connect(&d, &TCompositionDocument::ModifiedChanged,
                         [this](bool m) { words << (m ? "modified" : "saved"); });
    }
    // Take returns the words and clears them, so each check sees only the signals emitted since
    // the previous Take.
    QStringList Take()
    {
        QStringList taken = words;
        words.clear();
        return taken;
    }
    QStringList words;
};

class CompositionDocument : public ::testing::Test
{
protected:
    // Loop-driven tests call SetUp again before each case. It clears Spots and rebuilds them, so
    // repeated calls each start from the same three spots.
    void SetUp() override
    {
        // Message 170 is the name given to spots created by AddSpot, followed by a number. The
        // fourth spot becomes "Spot 4".
        SetMsg(170, QStringLiteral("Spot"));
        composition.Spots.clear();
        composition.SetSize(1, 1, dtRectSingle, eBoardType(0), false);
        // Three spots: "a" with frames 1 2 3 4 5, "b" empty, "c" with frame 9.
        for (const char *name : {"a", "b", "c"}) {
            composition.AddSpot();
            composition.Spots.back().Name = QString::fromLatin1(name);
        }
        for (uint32_t t = 1; t <= 5; ++t)
            composition.Spots[0].Frames.push_back(Frame(t));
        composition.Spots[2].Frames.push_back(Frame(9));
        // The spots were built on the composition directly, so nothing was signalled. Clearing the
        // flags makes the first real edit emit "modified", and Take drops whatever the clearing
        // emitted.
        document.ClearChangeFlags();
        log.Take();
    }
    // Restores the message set by SetMsg so later tests see their own texts.
    void TearDown() override { ResetMessages(); }

    QString Names() const
    {
        QStringList names;
        for (const TSpot &s : composition.Spots)
            names << s.Name;
        return names.join(QLatin1Char(' '));
    }
    // Lists the display times of one spot's frames, with "*" after a selected frame, for example
    // "1 2* 3 4 5".
    QString Times(int spot) const
    {
        QStringList times;
        for (const TFrm &f : composition.Spots[static_cast<size_t>(spot)].Frames)
            times << QString::number(f.DisplayTime) + (f.Selected ? QStringLiteral("*") : QString());
        return times.join(QLatin1Char(' '));
    }
    // Marks by writing Selected directly, so no signal is emitted and the log stays empty.
    void Mark(int spot, std::initializer_list<int> frames)
    {
        for (int i : frames)
            composition.Spots[static_cast<size_t>(spot)].Frames[static_cast<size_t>(i)].Selected = true;
    }

    TComposition composition;
    // The document edits this composition in place. Tests change composition directly and read the
    // result back through the document, so composition must be declared before it.
    TCompositionDocument document{composition};
    TSignalLog log{document};
};

} // namespace

TEST_F(CompositionDocument, SpotOperations)
{
    struct Case
    {
        const char *what;
        std::function<eErrorCode(TCompositionDocument &)> run;
        eErrorCode result;
        const char *names;
        QStringList emitted;
    };
    // A successful spot edit emits "spots" and then "modified". "modified" appears only because
    // SetUp cleared the change flags.
    const QStringList changed{QStringLiteral("spots"), QStringLiteral("modified")};
    // Every refusal returns ecRangeExceeded with names and log untouched. MoveSpot(1, 1) succeeds
    // without any signal. Merging spot 2 into spot 1 removes "c" and emits "frames 1" for "b",
    // which receives c's frame.
    const Case cases[] = {
        {"add", [](auto &d) { return d.AddSpot(); }, ecOK, "a b c Spot 4", changed},
        {"delete middle", [](auto &d) { return d.DeleteSpot(1); }, ecOK, "a c", changed},
        {"delete outside", [](auto &d) { return d.DeleteSpot(3); }, ecRangeExceeded, "a b c", {}},
        {"duplicate", [](auto &d) { return d.DuplicateSpot(0); }, ecOK, "a b c a", changed},
        {"move first to last", [](auto &d) { return d.MoveSpot(0, 2); }, ecOK, "b c a", changed},
        {"move onto itself", [](auto &d) { return d.MoveSpot(1, 1); }, ecOK, "a b c", {}},
        {"move outside", [](auto &d) { return d.MoveSpot(0, 3); }, ecRangeExceeded, "a b c", {}},
        {"up", [](auto &d) { return d.SwapSpotWithPrevious(2); }, ecOK, "a c b", changed},
        {"first up", [](auto &d) { return d.SwapSpotWithPrevious(0); }, ecRangeExceeded, "a b c", {}},
        {"down", [](auto &d) { return d.SwapSpotWithNext(0); }, ecOK, "b a c", changed},
        {"last down", [](auto &d) { return d.SwapSpotWithNext(2); }, ecRangeExceeded, "a b c", {}},
        {"merge into previous", [](auto &d) { return d.MergeSpotWithPrevious(2); }, ecOK, "a b",
         {QStringLiteral("spots"), QStringLiteral("frames 1"), QStringLiteral("modified")}},
        {"merge the first", [](auto &d) { return d.MergeSpotWithPrevious(0); }, ecRangeExceeded, "a b c", {}},
    };
    // gtest runs SetUp once per TEST_F, so each case calls it itself to start from "a b c" with an
    // empty log.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        EXPECT_EQ(c.run(document), c.result);
        EXPECT_EQ(Names(), QString::fromLatin1(c.names));
        EXPECT_EQ(log.Take(), c.emitted);
    }
}

TEST_F(CompositionDocument, SpotLimitAndFields)
{
    // Starts from the three spots of SetUp and adds until the limit is reached.
    while (document.SpotCount() < MaxSpots)
        ASSERT_EQ(document.AddSpot(), ecOK);
    log.Take();
    // At the limit both adding and duplicating are refused, and neither emits anything.
    EXPECT_EQ(document.AddSpot(), ecTooManySpots);
    EXPECT_EQ(document.DuplicateSpot(0), ecTooManySpots);
    EXPECT_EQ(document.SpotCount(), int(MaxSpots));
    EXPECT_TRUE(log.Take().isEmpty());

    // "modified" is emitted only when the flag turns on. Clearing it lets the next change announce
    // it again.
    document.ClearChangeFlags();
    log.Take();
    // The second value is the hour, as Hour reads 7 below.
    const TSpotFields fields{QStringLiteral("Morning"), 3, 7, 30, 6};
    EXPECT_EQ(document.SetSpotFields(1, fields), ecOK);
    EXPECT_EQ(SpotFieldsOf(*document.Spot(1)), fields);
    EXPECT_EQ(log.Take(), (QStringList{QStringLiteral("spots"), QStringLiteral("modified")}));
    // Writing identical fields succeeds but emits nothing, because nothing changed.
    EXPECT_EQ(document.SetSpotFields(1, fields), ecOK) << "the same values again";
    EXPECT_TRUE(log.Take().isEmpty());
    TSpotFields bad = fields;
    bad.hour = 24;
    EXPECT_EQ(document.SetSpotFields(1, bad), ecRangeExceeded);
    EXPECT_EQ(document.SetSpotFields(MaxSpots, fields), ecRangeExceeded);
    // Hour is still 7, showing that both refusals left the spot as it was.
    EXPECT_EQ(document.Spot(1)->Hour, 7);
}

TEST_F(CompositionDocument, SortFollowsTheModeAndReportsOnlyAMove)
{
    // Changing the mode emits "settings" and then "modified".
    document.SetMode(cmDaily);
    EXPECT_EQ(log.Take(), (QStringList{QStringLiteral("settings"), QStringLiteral("modified")}));
    // The hours are 12, 8 and 9 for a, b and c, and the daily sort orders them b c a.
    ASSERT_EQ(document.SetSpotFields(0, {QStringLiteral("a"), 1, 12, 0, 0}), ecOK);
    ASSERT_EQ(document.SetSpotFields(1, {QStringLiteral("b"), 1, 8, 0, 0}), ecOK);
    ASSERT_EQ(document.SetSpotFields(2, {QStringLiteral("c"), 1, 9, 0, 0}), ecOK);
    log.Take();
    document.SortSpots();
    EXPECT_EQ(Names(), QStringLiteral("b c a"));
    // Only "spots" appears, since the flag was already set by SetMode and ModifiedChanged is not
    // repeated.
    EXPECT_EQ(log.Take(), QStringList{QStringLiteral("spots")});
    // A second sort moves nothing and so emits nothing.
    document.SortSpots();
    EXPECT_TRUE(log.Take().isEmpty()) << "already in order";
}

TEST_F(CompositionDocument, MarkedFramesMoveAsOneBlock)
{
    // Frames 1..5 stand for A..E; the gap is the index of the frame the block goes before.
    struct Case
    {
        std::initializer_list<int> marked;
        int gap;
        const char *after;
    };
    // For {0, 4} with gap 2, A and E leave their places and go before C. That leaves B A E C D,
    // which is "2 1 5 3 4".
    const Case cases[] = {
        {{2}, 4, "1 2 4 3 5"},     // C before E
        {{0, 1}, 3, "3 1 2 4 5"},  // A B before D
        {{1, 2}, 2, "1 2 3 4 5"},  // B C before C: in place, marks gone
        {{0, 4}, 2, "2 1 5 3 4"},  // a split block closes up
        {{3}, 5, "1 2 3 5 4"},     // to the end
        {{4}, 0, "5 1 2 3 4"},     // to the front
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.after);
        SetUp();
        Mark(0, c.marked);
        // Every case succeeds and emits "frames 0" then "modified". The moved frames end up
        // unmarked, as the times show no "*".
        EXPECT_EQ(document.MoveMarkedFrames(0, c.gap), ecOK);
        EXPECT_EQ(Times(0), QString::fromLatin1(c.after));
        EXPECT_EQ(log.Take(), (QStringList{QStringLiteral("frames 0"), QStringLiteral("modified")}));
    }
    SetUp();
    // With no frame marked the move succeeds and emits nothing.
    EXPECT_EQ(document.MoveMarkedFrames(0, 2), ecOK) << "nothing marked";
    EXPECT_TRUE(log.Take().isEmpty());
    Mark(0, {1});
    // Gap 5 is the end, so gap 6 is out of range. Spot 5 does not exist.
    EXPECT_EQ(document.MoveMarkedFrames(0, 6), ecRangeExceeded);
    EXPECT_EQ(document.MoveMarkedFrames(5, 0), ecRangeExceeded);
    // Refused moves keep the existing mark on frame 2.
    EXPECT_EQ(Times(0), QStringLiteral("1 2* 3 4 5"));
}

TEST_F(CompositionDocument, MarkedFramesDeletedDuplicatedAndTimed)
{
    Mark(0, {1, 3});
    // The strip spot is set to 0 to show that deleting frames of that spot resets it to -1.
    composition.StripSpotIndex = 0;
    // Copies of the marked frames are appended at the end, unmarked. The originals keep their
    // marks.
    EXPECT_EQ(document.DuplicateMarkedFrames(0), ecOK);
    EXPECT_EQ(Times(0), QStringLiteral("1 2* 3 4* 5 2 4"));
    // Only the marked frames take the new display time.
    EXPECT_EQ(document.SetMarkedFramesTime(0, 40), ecOK);
    EXPECT_EQ(Times(0), QStringLiteral("1 40* 3 40* 5 2 4"));
    // Only marked frames are deleted, so the unmarked copies 2 and 4 stay.
    EXPECT_EQ(document.DeleteMarkedFrames(0), ecOK);
    EXPECT_EQ(Times(0), QStringLiteral("1 3 5 2 4"));
    EXPECT_EQ(composition.StripSpotIndex, -1);
    // Only the first change emits "modified". The flag stays set for the other two.
    EXPECT_EQ(log.Take(), (QStringList{QStringLiteral("frames 0"), QStringLiteral("modified"), QStringLiteral("frames 0"),
                                       QStringLiteral("frames 0")}));

    // Every frame marked: the spot empties.
    EXPECT_EQ(document.MarkAllFrames(0, true), ecOK);
    // Deleting every frame is allowed and leaves the spot empty.
    EXPECT_EQ(document.DeleteMarkedFrames(0), ecOK);
    EXPECT_EQ(document.FrameCount(0), 0);

    // Copies beyond the spot's limit are refused whole.
    composition.Spots[2].Frames.assign(MaxFramesPerSpot - 1, Frame(1));
    // Spot 2 holds MaxFramesPerSpot - 1 frames, and two copies would exceed the limit by one. The
    // duplicate is refused and no copy is made.
    Mark(2, {0, 1});
    EXPECT_EQ(document.DuplicateMarkedFrames(2), ecTooManyFrames);
    EXPECT_EQ(document.FrameCount(2), MaxFramesPerSpot - 1);
}

TEST_F(CompositionDocument, AppendedFramesAreMovedInWholeOrNotAtAll)
{
    std::vector<TFrm> generated;
    generated.push_back(Frame(20, true));
    generated.push_back(Frame(21));
    // The frames are moved out of the vector, which is left empty.
    EXPECT_EQ(document.AppendFrames(1, generated), ecOK);
    EXPECT_TRUE(generated.empty());
    // Frame 20 was marked when given, but the appended frames carry no mark.
    EXPECT_EQ(Times(1), QStringLiteral("20 21")) << "appended frames arrive unmarked";
    EXPECT_EQ(log.Take(), (QStringList{QStringLiteral("frames 1"), QStringLiteral("modified")}));

    struct Case
    {
        const char *what;
        int spot;
        size_t existing;
        int pixels;
        eErrorCode result;
    };
    const Case cases[] = {
        {"no such spot", 3, 0, Pixels, ecRangeExceeded},
        {"beyond the frame limit", 1, MaxFramesPerSpot - 1, Pixels, ecTooManyFrames},
        {"another size", 1, 0, Pixels / 2, ecDataError},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Refills spot 1 for each case. In "no such spot" it is empty and spot 3 is the target.
        composition.Spots[1].Frames.assign(c.existing, Frame(1));
        std::vector<TFrm> frames;
        frames.push_back(Frame(30));
        // Only the second frame varies. A bad pixel count in it refuses the whole append,
        // including the valid first frame.
        frames.emplace_back(c.pixels, 31);
        EXPECT_EQ(document.AppendFrames(c.spot, frames), c.result);
        // A refused append takes nothing, so the caller keeps both frames.
        EXPECT_EQ(frames.size(), 2u) << "nothing taken";
        EXPECT_EQ(composition.Spots[1].Frames.size(), c.existing);
        EXPECT_TRUE(log.Take().isEmpty());
    }
}

TEST_F(CompositionDocument, ReplacedFrameKeepsItsPlaceAndMark)
{
    Mark(0, {2});
    TFrm special = Frame(700);
    special.SetSpecial(true);
    // The replacement was unmarked, but it takes over the mark of frame 2 and keeps index 2.
    EXPECT_EQ(document.ReplaceFrame(0, 2, std::move(special)), ecOK);
    EXPECT_EQ(Times(0), QStringLiteral("1 2 700* 4 5"));
    EXPECT_TRUE(composition.Spots[0].Frames[2].Special);
    // Index 5 is past the end. A frame of 3 pixels does not match the composition size.
    EXPECT_EQ(document.ReplaceFrame(0, 5, Frame(1)), ecRangeExceeded);
    EXPECT_EQ(document.ReplaceFrame(0, 0, TFrm(3, 1)), ecDataError);
    EXPECT_EQ(Times(0), QStringLiteral("1 2 700* 4 5"));
}

TEST_F(CompositionDocument, MarksAreNoChangeOfTheComposition)
{
    EXPECT_EQ(document.ToggleFrameMark(0, 1), ecOK);
    // The range is inclusive and the ends may come in either order: (4, 3) marks indexes 3 and 4.
    EXPECT_EQ(document.MarkFrameRange(0, 4, 3), ecOK);
    // The anchor is stored as the frame index in the spot.
    EXPECT_EQ(document.SetAnchor(0, 4), ecOK);
    EXPECT_EQ(Times(0), QStringLiteral("1 2* 3 4* 5*"));
    EXPECT_EQ(composition.Spots[0].Anchor, 4u);
    // The list sets frames 0 to 2. Frames 3 and 4 lie beyond it and lose their marks.
    EXPECT_EQ(document.SetMarks(0, {true, false, true}), ecOK);
    EXPECT_EQ(Times(0), QStringLiteral("1* 2 3* 4 5"));
    // Each of the four calls emits one "marks 0", anchor included, and none sets the modified
    // flag.
    EXPECT_EQ(log.Take(), (QStringList{QStringLiteral("marks 0"), QStringLiteral("marks 0"), QStringLiteral("marks 0"),
                                       QStringLiteral("marks 0")}));
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(document.ToggleFrameMark(1, 0), ecRangeExceeded) << "an empty spot has no frame 0";
    // Range end 5 lies past the last frame, index 4.
    EXPECT_EQ(document.MarkFrameRange(0, 0, 5), ecRangeExceeded);
    document.SetStripSpot(2);
    EXPECT_EQ(composition.StripSpotIndex, 2);
    // An index outside the spots does not fail; it resets the strip spot to -1.
    document.SetStripSpot(7);
    EXPECT_EQ(composition.StripSpotIndex, -1);
}

TEST_F(CompositionDocument, SaveOpenAndMergeGoThroughTheFile)
{
    QTemporaryDir temp;
    const QString path = temp.filePath(QStringLiteral("show.krvvx5"));
    ASSERT_EQ(document.AddSpot(), ecOK);
    log.Take();
    // Saving emits "name" and then "saved", and clears the flag set by AddSpot.
    ASSERT_TRUE(document.Save(path));
    EXPECT_EQ(document.FileName(), path);
    EXPECT_EQ(log.Take(), (QStringList{QStringLiteral("name"), QStringLiteral("saved")}));

    // Open: the file's composition replaces an edited one.
    ASSERT_EQ(document.DeleteSpot(0), ecOK);
    document.SetMode(cmWeekly);
    log.Take();
    // Open replaces the edited composition and emits "replaced", "settings" and "saved".
    ASSERT_TRUE(document.Open(path));
    EXPECT_EQ(Names(), QStringLiteral("a b c Spot 4"));
    EXPECT_EQ(Times(0), QStringLiteral("1* 2 3 4 5")) << "a read spot marks its first frame";
    // The mode comes from the file, which was written before SetMode changed it.
    EXPECT_EQ(composition.Mode, cmAutomatic);
    // Read spots point at the composition's own size object.
    EXPECT_EQ(composition.Spots[0].Size, &composition.Size);
    EXPECT_EQ(log.Take(), (QStringList{QStringLiteral("replaced"), QStringLiteral("settings"), QStringLiteral("saved")}));

    // Merge appends the file's spots; a damaged file changes nothing.
    ASSERT_TRUE(document.Merge(path));
    // Four spots merged onto four gives 8.
    EXPECT_EQ(document.SpotCount(), 8);
    EXPECT_EQ(log.Take(), (QStringList{QStringLiteral("spots"), QStringLiteral("modified")}));
    const QString damaged = temp.filePath(QStringLiteral("damaged.krvvx5"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Twelve bytes that do not make a readable composition.
    file.write(QByteArray("KRVT-VX5-M\x00\x01", 12));
    file.close();
    // Neither call changes the spot count or the file name, and neither emits anything.
    EXPECT_FALSE(document.Open(damaged));
    EXPECT_FALSE(document.Merge(damaged));
    EXPECT_EQ(document.SpotCount(), 8);
    EXPECT_EQ(document.FileName(), path);
    EXPECT_TRUE(log.Take().isEmpty());

    // A failed save changes nothing.
    EXPECT_FALSE(document.Save(temp.filePath(QStringLiteral("no/such/folder/x.krvvx5"))));
    EXPECT_EQ(document.FileName(), path);
    EXPECT_TRUE(document.IsModified());

    // A file written elsewhere (a save window's worker) is taken as saved afterwards.
    const QString other = temp.filePath(QStringLiteral("other.krvvx5"));
    // Writing through the composition bypasses the document, so it is still marked modified.
    ASSERT_TRUE(composition.WriteFile(other));
    EXPECT_TRUE(document.IsModified());
    log.Take();
    // MarkSaved takes the name and clears the flag, emitting "name" then "saved".
    document.MarkSaved(other);
    EXPECT_EQ(document.FileName(), other);
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(log.Take(), (QStringList{QStringLiteral("name"), QStringLiteral("saved")}));
}

TEST_F(CompositionDocument, ReplaceAppendAndNewSizeAskTheBinder)
{
    int binds = 0;
    bool accept = true;
    // The binder counts its calls and answers with accept.
    document.SetSizeBinder([&] {
        ++binds;
        return accept;
    });

    TSizeHelper wide;
    wide.Set(4, 1, dtRectSingle, eBoardType(0), false);
    accept = false;
    // The refused new size is followed by binding the old size again, which makes two calls. Width
    // stays 1 module x 16 = 16 px.
    EXPECT_FALSE(document.ResetToSize(wide, cmDaily));
    EXPECT_EQ(binds, 2) << "refused, then the old size bound again";
    EXPECT_EQ(composition.Size.widthPx, 16);
    EXPECT_EQ(Names(), QStringLiteral("a b c"));
    EXPECT_TRUE(log.Take().isEmpty());

    accept = true;
    EXPECT_TRUE(document.ResetToSize(wide, cmDaily));
    // Four modules give 64 px.
    EXPECT_EQ(composition.Size.widthPx, 64);
    EXPECT_EQ(composition.Mode, cmDaily);
    // ResetToSize leaves a single empty spot.
    EXPECT_EQ(document.SpotCount(), 1);
    EXPECT_EQ(document.FrameCount(0), 0);
    EXPECT_EQ(log.Take(), (QStringList{QStringLiteral("replaced"), QStringLiteral("settings"), QStringLiteral("modified")}));

    // Spots of another size are not appended; of this size they are, after the own ones.
    TComposition other;
    other.SetSize(1, 1, dtRectSingle, eBoardType(0), false);
    other.AddSpot();
    // The source is 1 module wide against the document's 4, so it is refused.
    EXPECT_EQ(document.AppendSpots(std::move(other)), ecDataError);
    TComposition same;
    same.SetSize(4, 1, dtRectSingle, eBoardType(0), false);
    same.AddSpot();
    same.Spots[0].Name = QStringLiteral("merged");
    // 64 x 16 pixels matches the 4 x 1 size.
    same.Spots[0].Frames.emplace_back(64 * 16, 5);
    EXPECT_EQ(document.AppendSpots(std::move(same)), ecOK);
    EXPECT_EQ(Names(), QStringLiteral("Spot 1 merged"));
    EXPECT_EQ(composition.Spots[1].Size, &composition.Size);

    // A loaded composition replaces everything; its name and flags come with it.
    TComposition loaded;
    loaded.SetSize(2, 2, dtRectSingle, eBoardType(0), false);
    loaded.AddSpot();
    loaded.FileName = QStringLiteral("/tmp/loaded.krvvx5");
    // With SettingsChanged false the replacement arrives unmodified, so the log ends in "saved".
    loaded.SettingsChanged = false;
    log.Take();
    EXPECT_TRUE(document.Replace(std::move(loaded)));
    // Replace consumes the source, leaving its spots empty.
    EXPECT_TRUE(loaded.Spots.empty()); // NOLINT(bugprone-use-after-move): the source is left empty
    EXPECT_EQ(composition.Size.widthPx, 32);
    EXPECT_EQ(document.FileName(), QStringLiteral("/tmp/loaded.krvvx5"));
    EXPECT_EQ(log.Take(), (QStringList{QStringLiteral("replaced"), QStringLiteral("settings"), QStringLiteral("name"),
                                       QStringLiteral("saved")}));

    // The former spots can be handed over instead of freed.
    TComposition next;
    next.SetSize(2, 2, dtRectSingle, eBoardType(0), false);
    next.AddSpot();
    next.AddSpot();
    next.SettingsChanged = false;
    std::vector<TSpot> former;
    // The one former spot is handed over in former instead of being freed.
    EXPECT_TRUE(document.Replace(std::move(next), &former));
    EXPECT_EQ(former.size(), 1u);
    EXPECT_EQ(document.SpotCount(), 2);
    log.Take();

    // Clearing leaves one fresh spot, named "Spot 1".
    document.ClearSpots();
    EXPECT_EQ(Names(), QStringLiteral("Spot 1"));
    EXPECT_EQ(log.Take(), (QStringList{QStringLiteral("replaced"), QStringLiteral("modified")}));
    document.ClearChangeFlags();
    // Clearing the change flags emits "saved" when the flag was set.
    EXPECT_EQ(log.Take(), QStringList{QStringLiteral("saved")});
}

TEST_F(CompositionDocument, NewSizeOnlyWithoutFramesAndAFileNameThatIsNoChange)
{
    bool accept = true;
    document.SetSizeBinder([&] { return accept; });
    TSizeHelper wide;
    wide.Set(3, 1, dtRectSingle, eBoardType(0), false);

    // Spot "a" holds frames: no new size.
    EXPECT_FALSE(document.SetSize(wide));
    EXPECT_EQ(composition.Size.widthModules, 1);
    EXPECT_TRUE(log.Take().isEmpty());

    composition.Spots[0].Frames.clear();
    composition.Spots[2].Frames.clear();
    accept = false;
    EXPECT_FALSE(document.SetSize(wide)) << "the binder refuses";
    EXPECT_EQ(composition.Size.widthModules, 1);
    EXPECT_TRUE(log.Take().isEmpty());

    accept = true;
    // Three modules give 48 px. Unlike ResetToSize, the spots are kept.
    EXPECT_TRUE(document.SetSize(wide));
    EXPECT_EQ(composition.Size.widthPx, 48);
    EXPECT_EQ(Names(), QStringLiteral("a b c"));
    EXPECT_EQ(log.Take(), (QStringList{QStringLiteral("settings"), QStringLiteral("modified")}));
    // Setting the same size again succeeds and emits nothing.
    EXPECT_TRUE(document.SetSize(wide)) << "the same size again";
    EXPECT_TRUE(log.Take().isEmpty());

    document.ClearChangeFlags();
    log.Take();
    // Naming emits only "name" and leaves the modified flag off.
    document.SetFileName(QStringLiteral("/tmp/named.krvvx5"));
    EXPECT_EQ(document.FileName(), QStringLiteral("/tmp/named.krvvx5"));
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(log.Take(), QStringList{QStringLiteral("name")});
}

// Frame memory goes back to the system when the composition it held is gone: a new
// composition, one opened in its place, or new settings leave no arena of the former frames
// mapped, spare ones included.
TEST_F(CompositionDocument, FrameMemoryOfAClosedCompositionGoesBackToTheSystem)
{
    TSizeHelper large;
    // Each frame holds 512 x 128 = 65536 pixels.
    large.Set(32, 8, dtRectSingle, eBoardType(0), false); // 512 x 128
    const size_t pixels = size_t(large.widthPx) * size_t(large.heightPx);
    const auto mapped = [] { return TFrameStore::Instance().Figures().mappedBytes; };
    // The baseline taken before any large frames exist. Each close must bring the mapped bytes
    // back to it or below.
    const size_t before = mapped();

    const std::vector<std::pair<const char *, std::function<void()>>> closes = {
        {"new", [&] { document.ClearSpots(); }},
        {"open in its place",
         [&] {
             TComposition loaded;
             loaded.SetSize(1, 1, dtRectSingle, eBoardType(0), false);
             loaded.AddSpot();
             EXPECT_TRUE(document.Replace(std::move(loaded)));
         }},
        {"new settings", [&] { EXPECT_TRUE(document.ResetToSize(large, cmAutomatic)); }},
    };
    for (const auto &[name, close] : closes) {
        SCOPED_TRACE(name);
        // Each case starts from a fresh large composition, so its frames are the only new ones.
        ASSERT_TRUE(document.ResetToSize(large, cmAutomatic));
        std::vector<TFrm> frames;
        // 300 frames x 65536 pixels = 19,660,800 pixels.
        for (int i = 0; i < 300; ++i)
            frames.emplace_back(int(pixels), 100); // 19 MB of frames
        ASSERT_EQ(document.AppendFrames(0, frames), ecOK);
        // This requires at least one mapped byte per pixel of the appended frames.
        ASSERT_GT(mapped(), before + 300 * pixels);
        close();
        // After closing, no arena of the former frames stays mapped, spare ones included.
        EXPECT_LE(mapped(), before);
    }
}
