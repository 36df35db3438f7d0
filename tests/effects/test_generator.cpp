// The generator: display binding and cross flags, the frame sink (size checks, cross masks,
// transparent pixels, the frame limit and the memory budget), frames into spots, the
// dispatch and the Flash and movie callbacks.
#include "EffectFixture.h"

#include "model/Utspot.h"

#include <gtest/gtest.h>

using vx5test::EffectFixture;

namespace {

// Builds a bitmap of the given size with every pixel at the given level.
TLevelBitmap Filled(int width, int height, uint8_t level)
{
    return TLevelBitmap(width, height, level);
}

TEST(GeneratorBinding, CrossFlagsByDisplayAndModuleType)
{
    struct Row
    {
        uint8_t displayType;
        eBoardType board;
        bool cross48;
        bool cross96;
    };
    // Cross display types set Cross48 for boards 0 and 1 and Cross96 for boards 2 and 3, whether
    // single or double. Rectangular types set neither flag.
    const Row rows[] = {
        {dtCrossSingle, 0, true, false}, {dtCrossDouble, 1, true, false},
        {dtCrossSingle, 2, false, true}, {dtCrossDouble, 3, false, true},
        {dtRectSingle, 0, false, false}, {dtRectDouble, 3, false, false},
    };
    EffectFixture f;
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << int(r.displayType) << "/" << int(r.board));
        // The same fixture is rebound for every row, so each binding must clear the previous row's
        // flags as well as set its own.
        ASSERT_TRUE(f.BindModules(3, 3, r.displayType, r.board));
        EXPECT_EQ(f.Generator->Cross48, r.cross48);
        EXPECT_EQ(f.Generator->Cross96, r.cross96);
    }
    // Binding null succeeds and falls back to a 1 x 1 display, with no size helper and both cross
    // flags cleared.
    EXPECT_TRUE(f.Generator->BindDisplay(nullptr));
    EXPECT_FALSE(f.Generator->Cross48);
    EXPECT_FALSE(f.Generator->Cross96);
    EXPECT_EQ(f.Width(), 1);
    EXPECT_EQ(f.Height(), 1);
    EXPECT_EQ(f.Generator->Size, nullptr);
}

TEST(GeneratorBinding, SizesWithoutPixelsOrTooLargeAreRefused)
{
    EffectFixture f;
    ASSERT_TRUE(f.Bind(96, 32));
    const TSizeHelper *bound = f.Generator->Size;
    struct Row
    {
        int width;
        int height;
    };
    // Zero, negative and oversized sizes are each refused. After every refusal the 96 x 32
    // binding, its size pointer and the source bitmap stay as they were.
    for (const Row r : {Row{0, 16}, Row{16, 0}, Row{-5, 16}, Row{20000, 16}, Row{4096, 2048}}) {
        TSizeHelper size;
        size.widthPx = r.width;
        size.heightPx = r.height;
        EXPECT_FALSE(f.Generator->BindDisplay(&size)) << r.width << "x" << r.height;
        EXPECT_EQ(f.Width(), 96);
        EXPECT_EQ(f.Height(), 32);
        EXPECT_EQ(f.Generator->Size, bound);
    }
    EXPECT_EQ(f.Generator->SourceBitmap.Width(), 96);
}

TEST(FrameSink, ChecksRunInOrderAndRefuseOtherSizes)
{
    EffectFixture f;
    f.Bind(32, 16);
    TEffectGenerator &g = *f.Generator;
    // A null bitmap is refused with ecInputDataError before any size check.
    EXPECT_EQ(g.AddFrame(nullptr), ecInputDataError);

    // A bitmap of another size: never a partial or overlong read.
    for (const auto &[w, h] : {std::pair{31, 16}, std::pair{32, 17}, std::pair{64, 8}, std::pair{0, 0}}) {
        // The sizes differ in width, in height, in both with the same pixel count (64 x 8 = 512 =
        // 32 x 16), and by being empty. The 64 x 8 case shows that the sink compares dimensions,
        // not only pixel counts.
        const TLevelBitmap other = Filled(w, h, 5);
        EXPECT_EQ(g.AddFrame(&other), ecDataError) << w << "x" << h;
    }
    EXPECT_TRUE(g.Frames.empty());

    const TLevelBitmap good = Filled(32, 16, 5);
    // The second argument sets the frame's display time, here 250.
    EXPECT_EQ(g.AddFrame(&good, 250), ecOK);
    ASSERT_EQ(g.Frames.size(), 1u);
    EXPECT_EQ(g.Frames[0].DisplayTime, 250u);
    EXPECT_EQ(g.Frames[0].Pixels, std::vector<TPixelLevel>(32 * 16, 5));
    EXPECT_FALSE(g.Frames[0].Special);

    std::vector<TFrm> own;
    // With a null list AddFrameTo is refused. With the caller's list it appends there and leaves
    // g.Frames at one frame.
    EXPECT_EQ(g.AddFrameTo(&good, nullptr), ecInputDataError);
    EXPECT_EQ(g.AddFrameTo(&good, &own, 40), ecOK);
    EXPECT_EQ(own.size(), 1u);
    EXPECT_EQ(g.Frames.size(), 1u);
}

TEST(FrameSink, PlainFramesStoreTransparentAsOff)
{
    EffectFixture f;
    f.Bind(4, 2);
    // Every pixel is transparent except a single pixel of level 7.
    TLevelBitmap bitmap(4, 2, LevelTransparent);
    bitmap.SetPixel(1, 0, 7);
    ASSERT_EQ(f.Generator->AddFrame(&bitmap), ecOK);
    // A plain frame stores each transparent pixel as 0.
    EXPECT_EQ(f.Frames()[0].Pixels, (std::vector<TPixelLevel>{0, 7, 0, 0, 0, 0, 0, 0}));

    // A special frame read through its template keeps what was drawn.
    TFrm special = f.Generator->NewBlankFrame();
    special.SetSpecial(true);
    // The stored frame takes its Special flag and display time from the template, and transparent
    // pixels survive because the frame is special.
    ASSERT_EQ(f.Generator->AddFrameWithTemplate(&bitmap, special), ecOK);
    EXPECT_EQ(f.Frames()[1].Pixels[0], LevelTransparent);
    EXPECT_TRUE(f.Frames()[1].Special);
    EXPECT_EQ(f.Frames()[1].DisplayTime, 500u);
}

TEST(FrameSink, OnlyTransparentBecomesOffWhateverTheWidth)
{
    for (const int width : {1, 7, 8, 13, 64}) {
        EffectFixture f;
        f.Bind(width, 3);
        TLevelBitmap bitmap(width, 3);
        std::vector<TPixelLevel> expected;
        for (int i = 0; i < width * 3; ++i) {
            // For example, i = 8 gives 56 % 20 = 16, the transparent level, which must be stored
            // as 0. Every other value is kept unchanged.
            const auto value = static_cast<uint8_t>((i * 7) % 20); // 0..19, 16 among them
            bitmap.Bits()[i] = value;
            expected.push_back(value == LevelTransparent ? 0 : value);
        }
        ASSERT_EQ(f.Generator->AddFrame(&bitmap), ecOK);
        EXPECT_EQ(f.Frames()[0].Pixels, expected) << width;
    }
}

TEST(FrameSink, TemplateOfAnotherPixelCountIsRefused)
{
    EffectFixture f;
    f.Bind(8, 8);
    const TLevelBitmap bitmap = Filled(8, 8, 3);
    // A template of 16 pixels with display time 100, against an 8 x 8 display of 64 pixels.
    TFrm small(16, 100);
    EXPECT_EQ(f.Generator->AddFrameWithTemplate(&bitmap, small), ecDataError);
    // The refused template is left untouched, still all zeros.
    EXPECT_EQ(small.Pixels, std::vector<TPixelLevel>(16, 0));
    // The null bitmap wins over the mismatched template, so the null check runs first.
    EXPECT_EQ(f.Generator->AddFrameWithTemplate(nullptr, small), ecInputDataError);
    // PushFrame refuses a frame whose pixel count differs from the display's.
    EXPECT_FALSE(f.Generator->PushFrame(small));
    EXPECT_TRUE(f.Frames().empty());

    TFrm fitting(64, 100);
    EXPECT_EQ(f.Generator->AddFrameWithTemplate(&bitmap, fitting), ecOK);
    EXPECT_EQ(fitting.Pixels, std::vector<TPixelLevel>(64, 3)); // the template itself is read into
    EXPECT_EQ(f.Frames().at(0).DisplayTime, 100u);
    // Pushing the filled template itself stores a second frame.
    EXPECT_TRUE(f.Generator->PushFrame(fitting));
    EXPECT_EQ(f.Frames().size(), 2u);
}

// A frame pushed or read through a template shares the caller's pixels; clearing the
// transparent ones, or reading the template again, leaves what the other one holds alone.
TEST(FrameSink, StoredFramesShareTheCallersPixelsUntilEitherChanges)
{
    EffectFixture f;
    f.Bind(4, 2);
    struct Row
    {
        const char *what;
        std::vector<TPixelLevel> levels;
        bool shared;
        std::vector<TPixelLevel> stored;
    };
    // Without transparent pixels the stored frame shares the caller's buffer. With them, the sink
    // stores its own copy with 16 turned into 0, and the caller's pixels keep their 16s.
    const Row rows[] = {
        {"no transparent pixel", {1, 2, 3, 4, 5, 6, 7, 8}, true, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"transparent pixels", {16, 2, 16, 4, 5, 6, 7, 16}, false, {0, 2, 0, 4, 5, 6, 7, 0}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        f.Generator->Frames.clear();
        // A frame of 0 pixels and time 100, then given the eight levels of the 4 x 2 display.
        TFrm frame(0, 100);
        frame.Pixels = r.levels;
        ASSERT_TRUE(f.Generator->PushFrame(frame));
        const TFrm &stored = f.Frames().back();
        EXPECT_EQ(stored.Pixels, r.stored);
        EXPECT_EQ(stored.Pixels.SharesWith(frame.Pixels), r.shared);
        EXPECT_EQ(frame.Pixels, r.levels);
    }

    // The same template is read into twice. The first stored frame at first shares the template's
    // pixels, but after the second read it still holds 3s while the template and the second frame
    // hold 9s.
    f.Generator->Frames.clear();
    TFrm pattern = f.Generator->NewBlankFrame();
    const TLevelBitmap first = Filled(4, 2, 3);
    const TLevelBitmap second = Filled(4, 2, 9);
    ASSERT_EQ(f.Generator->AddFrameWithTemplate(&first, pattern), ecOK);
    EXPECT_TRUE(f.Frames().back().Pixels.SharesWith(pattern.Pixels));
    ASSERT_EQ(f.Generator->AddFrameWithTemplate(&second, pattern), ecOK);
    EXPECT_EQ(f.Frames()[0].Pixels, std::vector<TPixelLevel>(8, 3));
    EXPECT_EQ(f.Frames()[1].Pixels, std::vector<TPixelLevel>(8, 9));
    EXPECT_EQ(pattern.Pixels, std::vector<TPixelLevel>(8, 9));
}

TEST(FrameSink, CrossMasksBlackOutTheCornersOverTheOverlap)
{
    struct Row
    {
        int across;
        int down;
        uint8_t displayType;
        eBoardType board;
        bool halves;
        int module; // corner square side
    };
    // Each display is three modules across and three down, and module gives the side of each
    // blacked-out corner square.
    const Row rows[] = {
        {3, 3, dtCrossSingle, 0, false, 16}, // 48 x 48
        {3, 3, dtCrossDouble, 2, false, 32}, // 96 x 96
        {3, 3, dtCrossSingle, 3, true, 32},  // 96 x 88: the mask reaches beyond the frame
    };
    for (const Row &r : rows) {
        EffectFixture f;
        ASSERT_TRUE(f.BindModules(r.across, r.down, r.displayType, r.board, r.halves));
        SCOPED_TRACE(testing::Message() << f.Width() << "x" << f.Height());
        TLevelBitmap bitmap(f.Width(), f.Height(), 9);
        // A single transparent pixel at the centre lies outside every corner, so the check covers
        // transparency and masking together.
        bitmap.SetPixel(f.Width() / 2, f.Height() / 2, LevelTransparent);
        ASSERT_EQ(f.Generator->AddFrame(&bitmap), ecOK);
        const TFrm &frame = f.Frames()[0];
        const int m = r.module;
        for (int y = 0; y < f.Height(); ++y)
            for (int x = 0; x < f.Width(); ++x) {
                const bool cornerX = x < m || x >= 2 * m;
                const bool cornerY = y < m || y >= 2 * m;
                // A pixel is 0 when both x and y fall outside [m, 2m), or when it is the centre
                // pixel. For the 48 x 48 display with m = 16, (0,0) and (40,40) are 0, while
                // (20,0) keeps 9.
                const int expected = (cornerX && cornerY) ? 0 : (x == f.Width() / 2 && y == f.Height() / 2) ? 0 : 9;
                ASSERT_EQ(f.Level(frame, x, y), expected) << x << "," << y;
            }
    }
}

TEST(FrameSink, LimitOf65535Frames)
{
    EffectFixture f;
    f.Generator->BindDisplay(nullptr); // 1 x 1: the limit without the memory
    const TLevelBitmap pixel = Filled(1, 1, 4);
    // Fills the list to exactly 65535 frames.
    for (int i = 0; i < 65535; ++i)
        ASSERT_EQ(f.Generator->AddFrame(&pixel), ecOK);
    EXPECT_EQ(f.Generator->AddFrame(&pixel), ecTooManyFrames);
    EXPECT_EQ(f.Generator->AddFrame(nullptr), ecInputDataError); // the null check comes first
    TFrm frame = f.Generator->NewBlankFrame();
    // At the limit, the template path and PushFrame are refused as well, and the count stays at
    // 65535.
    EXPECT_EQ(f.Generator->AddFrameWithTemplate(&pixel, frame), ecTooManyFrames);
    EXPECT_FALSE(f.Generator->PushFrame(frame));
    EXPECT_EQ(f.Frames().size(), 65535u);
}

// A run for a spot makes no more frames than the spot can still take: every way into the
// sink stops at the room while it lives, and the former room comes back afterwards.
TEST(FrameSink, TheRoomOfARunBoundsEveryWayIn)
{
    EffectFixture f;
    f.Generator->BindDisplay(nullptr);
    TEffectGenerator &g = *f.Generator;
    const TLevelBitmap pixel = Filled(1, 1, 4);
    TFrm frame = g.NewBlankFrame();
    std::vector<TFrm> own;
    {
        // The room lives as long as this object, and RunRoom reports it as 3.
        const TRunRoom room(g, 3);
        EXPECT_EQ(g.RunRoom(), 3u);
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(g.AddFrame(&pixel), ecOK);
        EXPECT_EQ(g.RoomLeft(), 0u);
        EXPECT_EQ(g.AddFrame(&pixel), ecTooManyFrames);
        EXPECT_EQ(g.AddFrameWithTemplate(&pixel, frame), ecTooManyFrames);
        EXPECT_FALSE(g.PushFrame(frame));
        // A list of the caller's own counts by itself.
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(g.AddFrameTo(&pixel, &own), ecOK);
        EXPECT_EQ(g.AddFrameTo(&pixel, &own), ecTooManyFrames);
        {
            // A nested room larger than a spot is clamped to MaxFramesPerSpot. When it goes out of
            // scope, the outer room of 3 returns.
            const TRunRoom wider(g, 100000);
            EXPECT_EQ(g.RunRoom(), size_t(MaxFramesPerSpot)) << "never beyond a spot";
        }
        EXPECT_EQ(g.RunRoom(), 3u);
    }
    EXPECT_EQ(g.RunRoom(), size_t(MaxFramesPerSpot));
    EXPECT_EQ(g.AddFrame(&pixel), ecOK);
    // Three frames from inside the room plus one after it make 4.
    EXPECT_EQ(f.Frames().size(), 4u);
    EXPECT_EQ(own.size(), 3u);
}

// GenerateEffect runs in the room it is given: an effect that adds straight to the list and
// one that collects a run of its own and turns it round both keep that many frames.
TEST(FrameSink, GenerateEffectStopsAtTheRoomGiven)
{
    EffectFixture f;
    f.Bind(16, 8);
    f.SetText(QStringLiteral("A"), 6);
    struct Case
    {
        eEffectType effect;
        int preset;
        const char *what;
    };
    const Case cases[] = {{eefStatic, 1, "straight to the list"}, {eefRotate, 0, "a run of its own, reversed"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        f.Choose(c.effect, c.preset);
        // A full run first gives the reference frames, which must number more than five.
        ASSERT_EQ(f.Generate(), ecOK);
        const std::vector<TFrm> whole = f.Frames();
        ASSERT_GT(whole.size(), 5u);
        f.Generator->Frames.clear();
        eErrorCode status = ecOK;
        // The second argument limits this run to 5 frames. Being stopped by that room reports
        // ecTooManyFrames.
        f.Generator->GenerateEffect(status, 5);
        EXPECT_EQ(status, ecTooManyFrames);
        ASSERT_EQ(f.Frames().size(), 5u);
        EXPECT_EQ(f.Generator->RunRoom(), size_t(MaxFramesPerSpot)) << "the room ends with the run";
        // The first five of the run: of the reversed run, the last five turned round.
        const size_t skip = c.effect == eefRotate ? whole.size() - 5 : 0;
        for (size_t i = 0; i < 5; ++i)
            EXPECT_EQ(f.Frames()[i].Pixels, whole[skip + i].Pixels) << i;
        f.Generator->Frames.clear();
    }
}

TEST(FrameSink, MemoryBudgetRefusesWithOutOfMemory)
{
    EffectFixture f;
    f.Bind(100, 100);
    // Each frame is counted as 100 x 100 = 10000 pixel bytes plus sizeof(TFrm), and the budget
    // holds exactly three.
    const qint64 perFrame = 100 * 100 + static_cast<qint64>(sizeof(TFrm));
    f.Generator->FrameMemoryBudget = 3 * perFrame;
    const TLevelBitmap bitmap = Filled(100, 100, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(f.Generator->AddFrame(&bitmap), ecOK);
    EXPECT_EQ(f.Generator->AddFrame(&bitmap), ecNoMemory);
    // PushFrame also respects the budget, even for a copy of a frame already stored.
    EXPECT_FALSE(f.Generator->PushFrame(f.Frames()[0]));
    EXPECT_EQ(f.Frames().size(), 3u);
}

TEST(FrameSink, AGeneratorStopsAtTheFirstRefusalAndReportsIt)
{
    EffectFixture f;
    f.Bind(16, 8);
    f.Choose(eefStatic, 1); // 34 frames
    f.SetText(QStringLiteral("A"));

    // Frame limit: five places left.
    const TLevelBitmap blank = Filled(16, 8, 0);
    // 65530 blank frames leave room for five. The 34-frame effect stops at 65535 and reports
    // ecTooManyFrames.
    for (int i = 0; i < 65530; ++i)
        f.Generator->Frames.push_back(f.Generator->NewBlankFrame());
    eErrorCode status = ecOK;
    f.Generator->GenerateEffect(status);
    EXPECT_EQ(status, ecTooManyFrames);
    EXPECT_EQ(f.Frames().size(), 65535u);

    // Memory budget: room for ten frames.
    f.Generator->FrameMemoryBudget = 10 * (16 * 8 + static_cast<qint64>(sizeof(TFrm)));
    EXPECT_EQ(f.Generate(), ecNoMemory);
    EXPECT_EQ(f.Frames().size(), 10u);
    // The fade restores the user's colours also when it stops early.
    EXPECT_EQ(f.Text().TextColor, LevelColors[15]);
    EXPECT_EQ(f.Text().ShadowColor, LevelColors[6]);
}

TEST(FramePixels, WriteAndReadBack)
{
    EffectFixture f;
    f.Bind(3, 2);
    const std::vector<TPixelLevel> pixels{1, 2, 3, 4, 5, 6};
    TLevelBitmap bitmap;
    // The bitmap takes the 3 x 2 display size and is filled row by row. Pixel (2,1) is index 1 x 3
    // + 2 = 5, which holds 6.
    ASSERT_TRUE(f.Generator->WriteFramePixels(&bitmap, pixels.data()));
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_EQ(bitmap.Pixel(2, 1), 6);
    std::vector<TPixelLevel> back(6);
    ASSERT_TRUE(f.Generator->ReadFramePixels(&bitmap, back.data()));
    EXPECT_EQ(back, pixels);
    // Both directions refuse a null bitmap.
    EXPECT_FALSE(f.Generator->ReadFramePixels(nullptr, back.data()));
    EXPECT_FALSE(f.Generator->WriteFramePixels(nullptr, pixels.data()));
}

TEST(WorkBitmaps, PreparedBitmapsTakeTheDisplaySizeAndSourceFont)
{
    EffectFixture f;
    f.Bind(40, 20);
    f.Generator->SourceBitmap.Font().name = QStringLiteral("Arial");
    TLevelBitmap frame(5, 5, 7);
    // The bitmap is resized to the display and given the source font, but its content is kept:
    // (2,2) still holds 7.
    f.Generator->PrepareFrameBitmap(&frame);
    EXPECT_EQ(frame.Width(), 40);
    EXPECT_EQ(frame.Height(), 20);
    EXPECT_EQ(frame.Font().name, QStringLiteral("Arial"));
    EXPECT_EQ(frame.Pixel(2, 2), 7); // not cleared

    TLevelBitmap black(5, 5, 7);
    // The black variant also resizes to the display, and its content no longer holds the earlier
    // 7s.
    f.Generator->PrepareBlackBitmap(&black);
    EXPECT_EQ(EffectFixture::BoxOf(black, 1), vx5test::TBox{});
    EXPECT_EQ(black.Width(), 40);

    TLevelBitmap sized;
    // PrepareBitmap uses the size it is given instead of the display's.
    f.Generator->PrepareBitmap(&sized, 7, 3);
    EXPECT_EQ(sized.Width(), 7);
    EXPECT_EQ(sized.Height(), 3);

    const TFrm blank = f.Generator->NewBlankFrame();
    // 800 = 40 x 20, the display's pixel count.
    EXPECT_EQ(blank.Pixels.size(), 800u);
    EXPECT_EQ(blank.DisplayTime, 17u);
}

TEST(FramesIntoSpots, CopyTwiceMoveOnce)
{
    EffectFixture f;
    f.Bind(4, 4);
    const TLevelBitmap a = Filled(4, 4, 1);
    const TLevelBitmap b = Filled(4, 4, 2);
    f.Generator->AddFrame(&a);
    f.Generator->AddFrame(&b);

    TSpot spot;
    // Copying twice puts four frames in the spot, and the generator keeps its two.
    f.Generator->AppendFramesToSpot(spot, false);
    f.Generator->AppendFramesToSpot(spot, false);
    ASSERT_EQ(spot.FrameCount(), 4u);
    EXPECT_EQ(spot.Frames[2].Pixels[0], 1);
    EXPECT_EQ(spot.Frames[3].Pixels[0], 2);
    EXPECT_EQ(f.Frames().size(), 2u);

    // Moving appends the two frames and empties the generator. A second move has nothing left to
    // add.
    f.Generator->AppendFramesToSpot(spot, true);
    EXPECT_EQ(spot.FrameCount(), 6u);
    EXPECT_TRUE(f.Frames().empty());
    f.Generator->AppendFramesToSpot(spot, true);
    EXPECT_EQ(spot.FrameCount(), 6u);
    EXPECT_EQ(spot.Frames[5].Pixels[0], 2);
}

TEST(FramesIntoSpots, MovingChecksTheSpotLimitAndMovesThePixels)
{
    EffectFixture f;
    f.Generator->BindDisplay(nullptr);
    const TLevelBitmap pixel = Filled(1, 1, 4);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(f.Generator->AddFrame(&pixel), ecOK);
    // Remembers the first frame's buffer, to show below that moving does not copy it.
    const TPixelLevel *first = f.Frames()[0].Pixels.data();

    // A spot that would pass 65535 frames takes none.
    TSpot full;
    full.Frames.assign(65533, f.Generator->NewBlankFrame());
    // 65533 + 3 = 65536 would pass the limit, so no frame moves and the spot stays unmodified.
    EXPECT_EQ(f.Generator->MoveFramesToSpot(full), ecTooManyFrames);
    EXPECT_EQ(full.FrameCount(), 65533u);
    EXPECT_FALSE(full.Modified);
    EXPECT_EQ(f.Frames().size(), 3u);

    full.Frames.pop_back();
    // 65532 + 3 = 65535 fits exactly.
    EXPECT_EQ(f.Generator->MoveFramesToSpot(full), ecOK);
    EXPECT_EQ(full.FrameCount(), 65535u);
    EXPECT_TRUE(full.Modified);
    EXPECT_TRUE(f.Frames().empty());
    // Index 65532 is the first moved frame, and it still uses the same buffer.
    EXPECT_EQ(full.Frames[65532].Pixels.data(), first); // moved, not copied
    EXPECT_EQ(f.Generator->MoveFramesToSpot(full), ecOK); // nothing left to move
    EXPECT_EQ(full.FrameCount(), 65535u);
}

TEST(ChoosingAPreset, CopiesWhatTheGenerationReads)
{
    EffectFixture f;
    const int entry = f.Generator->EntryOf(eefMove_In_Out);
    ASSERT_EQ(entry, 10);
    // Copies the effect type, preset index, options and a pointer to the entry's settings into the
    // helper.
    ASSERT_TRUE(f.Generator->ChoosePreset(entry, 6));
    EXPECT_EQ(f.Helper().EffectType, eefMove_In_Out);
    EXPECT_EQ(f.Helper().PresetIndex, 6);
    EXPECT_EQ(f.Helper().Options, (TEffectOptions{{"Direction", 2}, {"Show", 1}}));
    EXPECT_EQ(f.Helper().Settings, &f.Generator->Effects[10].Settings);
    // The options are a copy: changing them leaves the catalogue alone.
    f.Helper().Options["Direction"] = 9;
    EXPECT_EQ(f.Generator->Effects[10].Presets[6].Options.at("Direction"), 2);

    // Type 11 has no catalogue entry, so EntryOf returns -1.
    EXPECT_EQ(f.Generator->EntryOf(static_cast<eEffectType>(11)), -1);
    // Entries -1 and 31 fall outside the 31-entry catalogue, and presets 8 and -1 fall outside
    // entry 10. Every refusal keeps preset 6.
    for (const auto &[e, p] : {std::pair{-1, 0}, std::pair{31, 0}, std::pair{10, 8}, std::pair{10, -1}}) {
        EXPECT_FALSE(f.Generator->ChoosePreset(e, p)) << e << "/" << p;
        EXPECT_EQ(f.Helper().PresetIndex, 6);
    }
}

TEST(FramesIntoSpots, FrameListArrivesUnselected)
{
    std::vector<TFrm> list;
    for (int i = 0; i < 3; ++i) {
        list.emplace_back(4, 17);
        list.back().Selected = true;
    }
    TSpot spot;
    // Both the spot's frames and the source list end up unselected, so the list passed in is
    // changed too.
    TEffectGenerator::AppendFrameListToSpot(spot, list);
    ASSERT_EQ(spot.FrameCount(), 3u);
    for (const TFrm &frame : spot.Frames)
        EXPECT_FALSE(frame.Selected);
    for (const TFrm &frame : list)
        EXPECT_FALSE(frame.Selected);
}

TEST(Dispatch, EffectsWithoutAGeneratorOfTheirOwn)
{
    struct Row
    {
        uint8_t id;
        eErrorCode status;
    };
    // Each of these ids, including ones with no catalogue entry, returns ecOK without making a
    // frame.
    const Row rows[] = {
        {eefTwoLines, ecOK}, {eefCounting, ecOK}, {11, ecOK}, {35, ecOK}, {255, ecOK},
    };
    for (const Row &r : rows) {
        EffectFixture f;
        f.SetText(QStringLiteral("A"));
        f.Helper().EffectType = static_cast<eEffectType>(r.id);
        EXPECT_EQ(f.Generate(), r.status) << int(r.id);
        EXPECT_TRUE(f.Frames().empty()) << int(r.id);
    }
}

TEST(Dispatch, FlashAndMovieCallTheMainWindow)
{
    EffectFixture f;
    // No callbacks: nothing, and success.
    f.Choose(eefPicturesFromFlash, 0, ckFlash);
    EXPECT_EQ(f.Generate(), ecOK);
    f.Choose(eefPicturesFromMovie, 0, ckMovie);
    EXPECT_EQ(f.Generate(), ecOK);

    int flashCalls = 0;
    std::vector<bool> movieCalls;
    // The Flash callback adds one display-sized frame of level 3.
    f.Generator->OnFlash = [&] {
        ++flashCalls;
        const TLevelBitmap frame(f.Width(), f.Height(), 3);
        f.Generator->AddFrame(&frame);
    };
    f.Generator->OnMovie = [&](bool dithering) { movieCalls.push_back(dithering); };

    f.Choose(eefPicturesFromFlash, 0, ckFlash);
    EXPECT_EQ(f.Generate(), ecOK);
    EXPECT_EQ(flashCalls, 1);
    EXPECT_EQ(f.Frames().size(), 1u);

    f.Choose(eefPicturesFromMovie, 0, ckMovie);
    EXPECT_EQ(f.Generate(), ecOK);
    f.Choose(eefPicturesFromMovie, 1, ckMovie);
    EXPECT_EQ(f.Generate(), ecOK);
    // Preset 0 passes dithering as true and preset 1 passes it as false.
    EXPECT_EQ(movieCalls, (std::vector<bool>{true, false}));

    f.Helper().Options.clear();
    // Empty options are refused before the movie callback runs, so no third call is recorded.
    EXPECT_EQ(f.Generate(), ecNoEffectOptions);
    EXPECT_EQ(movieCalls.size(), 2u);
}

TEST(Dispatch, UnreadablePictureIsReportedAndLeavesNoStalePicture)
{
    EffectFixture f;
    f.Bind(32, 16);
    f.SetText(QString());
    f.Choose(eefStatic, 0, ckImage);
    f.SetPicture(f.WritePicture(QStringLiteral("white.png"), 32, 16, Qt::white), idmCentre);
    ASSERT_EQ(f.Generate(), ecOK);
    // A white picture centred on the 32 x 16 display reaches level 15.
    EXPECT_EQ(EffectFixture::MaxLevel(f.Frames()[0]), 15);

    f.SetPicture(f.Folder.filePath(QStringLiteral("missing.png")), idmCentre);
    // A missing file reports ecFileError, leaves no frames, and empties the source bitmap, so the
    // white picture is not reused.
    EXPECT_EQ(f.Generate(), ecFileError);
    EXPECT_TRUE(f.Frames().empty());
    EXPECT_TRUE(f.Generator->SourceBitmap.IsEmpty());

    // A broken file of a known kind is the same.
    QFile broken(f.Folder.filePath(QStringLiteral("broken.png")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The file has a picture extension but not a picture's content.
    broken.write("not a picture");
    broken.close();
    f.SetPicture(broken.fileName(), idmCentre);
    EXPECT_EQ(f.Generate(), ecFileError);
}

TEST(Settings, ResetStripeSettingsClearsOnlyTheChoices)
{
    EffectFixture f;
    std::vector<TEffect> &effects = f.Generator->Effects;
    for (TEffect &e : effects)
        for (auto &[key, setting] : e.Settings) {
            // Every setting in the catalogue gets choices and a value.
            setting.Choices = QVariant::fromValue(QList<int>{1, 2});
            setting.Value = 2;
        }
    f.Generator->ResetStripeSettings();
    int cleared = 0;
    for (const TEffect &e : effects)
        for (const auto &[key, setting] : e.Settings) {
            const bool stripes = key == "StripesH" || key == "StripesV";
            // Only StripesH and StripesV lose their choices, and every value stays at 2.
            EXPECT_EQ(setting.Choices.isNull(), stripes) << key;
            EXPECT_EQ(setting.Value.toInt(), 2) << key;
            cleared += stripes ? 1 : 0;
        }
    // Seven such settings exist across the catalogue.
    EXPECT_EQ(cleared, 7);
}

TEST(Generator, CatalogueIsBuiltOnce)
{
    EffectFixture f;
    EXPECT_EQ(f.Generator->Effects.size(), 31u);
    // Filling again does not append a second copy of the entries.
    f.Generator->Filler.Fill(&f.Generator->Effects);
    EXPECT_EQ(f.Generator->Effects.size(), 31u);
}

TEST(RandomSource, SameSeedSameNumbers)
{
    // Two sources with the same seed give the same sequence, and Random(15) stays within 0 to 14.
    TRandomSource a(7);
    TRandomSource b(7);
    for (int i = 0; i < 100; ++i) {
        const int n = a.Random(15);
        EXPECT_EQ(n, b.Random(15));
        EXPECT_GE(n, 0);
        EXPECT_LT(n, 15);
    }
    // A bound of 0 or below yields 0.
    EXPECT_EQ(a.Random(0), 0);
    EXPECT_EQ(a.Random(-3), 0);
    std::vector<uint8_t> x(101);
    std::vector<uint8_t> y(101);
    // Both sources have drawn the same numbers so far, so the 101 filled bytes match, and with
    // bound 15 none exceeds 14.
    a.FillRandom(x.data(), x.size(), 15);
    b.FillRandom(y.data(), y.size(), 15);
    EXPECT_EQ(x, y);
    EXPECT_LE(*std::max_element(x.begin(), x.end()), 14);
}

} // namespace
