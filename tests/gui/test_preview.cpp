// The spot player: its picture work headless (zoom, placement, enlarged drawing, grid mask),
// then the real panel offscreen: playback and looping, the automatic and the hand zoom, the
// grid styles and the level colours as the user sees them, special frames redrawn with the
// clock, still pictures in level or own colours, and a spot shortened while it plays.
#include "GuiFixture.h"

#include "model/Uglobaldefs.h"
#include "model/Ulngstrings.h"
#include "model/Utspot.h"
#include "widgets/Fr_preview.h"
#include "widgets/Upreviewdrawing.h"

#include <QLabel>
#include <QScrollArea>
#include <QSlider>
#include <QTest>
#include <QTimer>

using namespace vx5test;

namespace {

// ---- headless ----------------------------------------------------------------------------------

TEST(PreviewDrawing, AutomaticZoomIsTheLargestThatFitsStrictly)
{
    struct Case
    {
        int width, height, clientWidth, clientHeight, zoom;
    };
    // Each row is a picture size, a client size and the zoom expected for them. The rule the rows
    // pin down is that the zoom times the picture size must stay strictly below the client size,
    // capped at 20 and never below 1. For 25 x 10 in 500 x 300, 20 x 25 = 500 equals the width, so
    // it drops to 19, and 19 x 10 = 190 fits the height. A width of 0 gives 1.
    const Case cases[] = {
        {32, 16, 500, 300, 15},   // 15 x 32 = 480 < 500; 16 x 32 = 512 does not fit
        {160, 16, 500, 300, 3},   // 3 x 160 = 480 < 500
        {25, 10, 500, 300, 19},   // 20 x 25 = 500 is not below 500
        {10, 10, 5000, 5000, 20}, // never above 20
        {512, 128, 700, 400, 1},  // 2 x 512 does not fit: 1x
        {0, 16, 500, 300, 1},     // nothing to show
    };
    for (const Case &c : cases) {
        // The trace names the sizes, because every row reports through the same EXPECT and a
        // failure would otherwise not say which row broke.
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " in " << c.clientWidth << " x "
                                        << c.clientHeight);
        EXPECT_EQ(PreviewAutoZoom(c.width, c.height, c.clientWidth, c.clientHeight), c.zoom);
    }
}

TEST(PreviewDrawing, PictureIsCentredOrTheViewStartsInItsMiddle)
{
    // A picture smaller than the client is centred: (500 - 300) / 2 = 100, the extent is the
    // client's 500 and nothing scrolls. With 301 the half of 199 rounds down to 99. A 900 picture
    // fills from 0 over its own 900, and the view starts at (900 - 500) / 2 = 200, its middle.
    EXPECT_EQ(PreviewLayoutAxis(300, 500, 500), (TPreviewAxis{100, 500, 0}));
    EXPECT_EQ(PreviewLayoutAxis(301, 500, 500), (TPreviewAxis{99, 500, 0}));
    EXPECT_EQ(PreviewLayoutAxis(900, 500, 500), (TPreviewAxis{0, 900, 200}));
}

TEST(PreviewDrawing, LevelsAreEnlargedInPaletteColoursWithoutSmoothing)
{
    // Six levels for a 3 x 2 picture. 16 and 200 lie past 0..15, and the drawing must give them
    // the same colour that LevelPaletteRgb gives for those values.
    const uint8_t levels[] = {0, 15, 7, 16, 3, 200};
    const QList<QRgb> palette = LevelColorTable();
    // A target of exactly 3 x 3 screen pixels per level, filled white so any pixel left undrawn
    // would show.
    QImage screen(3 * 3, 2 * 3, QImage::Format_RGB32);
    screen.fill(Qt::white);
    DrawLevelsZoomed(levels, 3, 2, 3, palette.constData(), 3, screen);
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) {
            SCOPED_TRACE(testing::Message() << x << ", " << y);
            // Screen pixel (x, y) belongs to level index (y / 3) * 3 + x / 3. For example, (7, 4)
            // maps to 1 * 3 + 2 = 5, which is level 200. Every pixel must equal its level's
            // palette colour exactly, so no pixel blends neighbouring levels.
            EXPECT_EQ(screen.pixel(x, y), LevelPaletteRgb(levels[(y / 3) * 3 + x / 3]));
        }
    // A target too small takes what fits and nothing more.
    QImage small(4, 4, QImage::Format_RGB32);
    small.fill(Qt::white);
    DrawLevelsZoomed(levels, 3, 2, 3, palette.constData(), 3, small);
    // Pixel (3, 3) lies in source cell (1, 1), index 1 * 3 + 1 = 4, which is level 3. The rest of
    // the 9 x 6 drawing is simply not written into the 4 x 4 target.
    EXPECT_EQ(small.pixel(3, 3), LevelPaletteRgb(3));
}

TEST(PreviewDrawing, GridMaskRepeatsTheTileOfItsStyleAndZoom)
{
    // The tile sheet comes from the program's resource. Its 80 x 380 size is asserted, so any
    // change to that image breaks these expectations first.
    const QImage tiles(PreviewMaskResource);
    ASSERT_EQ(tiles.size(), QSize(80, 380));
    QImage mask;
    struct Case
    {
        int style, zoom;
        int line;   // alpha of the cell's top and left line
        int corner; // alpha inside the cell's corner (row 1, column 1)
    };
    // Style 1 draws a faint line (alpha 77) and style 3 a solid one (255), both with a clear
    // corner at zoom 4. At zoom 20, style 2 has a corner alpha near 85 and style 4 a solid corner.
    const Case cases[] = {{1, 4, 77, 0}, {3, 4, 255, 0}, {2, 20, 77, 85}, {4, 20, 255, 255}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " zoom " << c.zoom);
        // The mask covers 3 x 2 cells at the given zoom, so its size is 3 x zoom by 2 x zoom.
        ASSERT_TRUE(BuildPreviewGridMask(mask, tiles, c.style, c.zoom, 3, 2));
        ASSERT_EQ(mask.size(), QSize(3 * c.zoom, 2 * c.zoom));
        // The first and the last cell are checked, so the tile must repeat across the whole mask,
        // not just appear once.
        for (const QPoint cell : {QPoint(0, 0), QPoint(2, 1)}) {
            const int x = cell.x() * c.zoom;
            const int y = cell.y() * c.zoom;
            // This is a point on the cell's left edge halfway down. The next check uses the top
            // edge halfway across.
            EXPECT_EQ(mask.pixelColor(x, y + c.zoom / 2).alpha(), c.line);
            EXPECT_EQ(mask.pixelColor(x + c.zoom / 2, y).alpha(), c.line);
            EXPECT_EQ(mask.pixelColor(x + c.zoom / 2, y + c.zoom / 2).alpha(), 0) << "the cell's middle is clear";
            // A tolerance of 10 allows for rounding in the corner pixel of the scaled tile.
            EXPECT_NEAR(mask.pixelColor(x + 1, y + 1).alpha(), c.corner, 10);
        }
    }
    // No grid at zoom 1, for style 0 or from a missing resource.
    EXPECT_FALSE(BuildPreviewGridMask(mask, tiles, 1, 1, 3, 2));
    EXPECT_FALSE(BuildPreviewGridMask(mask, tiles, 0, 4, 3, 2));
    EXPECT_FALSE(BuildPreviewGridMask(mask, QImage(), 1, 4, 3, 2));
    // A failing build leaves the mask null, so a mask built by an earlier, successful call is not
    // kept.
    EXPECT_TRUE(mask.isNull());
}

TEST(PreviewDrawing, GridMaskDarkensByItsAlpha)
{
    QImage screen(2, 1, QImage::Format_RGB32);
    screen.setPixel(0, 0, qRgb(255, 100, 10));
    screen.setPixel(1, 0, qRgb(255, 100, 10));
    QImage mask(2, 1, QImage::Format_Alpha8);
    mask.scanLine(0)[0] = 77;
    mask.scanLine(0)[1] = 0;
    DrawGridMask(screen, mask);
    // The colour is scaled by (255 - alpha) / 255 = 178 / 255: 255 gives 178, 100 × 178 / 255 =
    // 69.8 rounds to 70, and 10 × 178 / 255 = 6.98 rounds to 7. Alpha 0 on the second pixel leaves
    // the colour as it was.
    EXPECT_EQ(screen.pixel(0, 0), qRgb(178, 70, 7)); // x 178 / 255, rounded
    EXPECT_EQ(screen.pixel(1, 0), qRgb(255, 100, 10));
}

// ---- the panel -----------------------------------------------------------------------------

TSizeHelper Modules(int across, int down)
{
    TSizeHelper size;
    // Per the tests' own notes, 2 x 1 modules give 32 x 16 pixels of this display kind.
    size.Set(across, down, dtRectSingle, eBoardType(0), false);
    return size;
}

// A frame of the size filled with one level, or with the level of its column when levels
// run across.
TFrm Frame(const TSizeHelper &size, uint8_t level, uint32_t time)
{
    // The frame gets one level per pixel of the size. Its time later becomes the player's timer
    // interval, as the playback cases check.
    TFrm frame(static_cast<int>(size.PixelCount()), time);
    std::fill(frame.Pixels.begin(), frame.Pixels.end(), level);
    return frame;
}

// The spot keeps a pointer to the size: it must outlive the spot.
TSpot SpotOf(const TSizeHelper &size, std::initializer_list<std::pair<uint8_t, uint32_t>> frames)
{
    TSpot spot(size);
    // Each pair is a level and a frame time, in play order.
    for (const auto &[level, time] : frames)
        spot.Frames.push_back(Frame(size, level, time));
    return spot;
}

class Preview : public TGuiFixture
{
protected:
    // A player without its buttons whose scroll box has the given client size.
    std::unique_ptr<TfPreview> Make(bool colour24 = false, QSize box = QSize(500, 300))
    {
        // The second argument decides whether still pictures keep their own 24-bit colours instead
        // of level colours.
        auto preview = std::make_unique<TfPreview>(nullptr, colour24);
        Dm().LanguageChanger.Apply(preview.get(), QStringLiteral("fPreview"));
        preview->SetPlayerVisible(false);
        // The extra height of Image1 is added so that the scroll box's viewport ends up exactly
        // the requested box. The next checks confirm it, and every zoom expectation here relies on
        // 500 x 300.
        preview->resize(box.width(), box.height() + preview->Image1->height());
        preview->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(preview.get()));
        EXPECT_EQ(preview->SB->maximumViewportSize(), box);
        return preview;
    }
    // The colour the user sees at a display pixel's centre.
    static QColor Seen(TfPreview &p, int x, int y)
    {
        const int n = p.Zoom();
        // Sampling the centre of the enlarged pixel keeps clear of grid lines, which lie on each
        // cell's top and left. At zoom 15, display pixel (3, 3) is read at screen point (52, 52).
        return PixelAt(*p.Img, QPoint(x * n + n / 2, y * n + n / 2));
    }
};

TEST_F(Preview, EdgeCases)
{
    const TSizeHelper small = Modules(2, 1);  // 32 x 16
    const TSizeHelper wide = Modules(10, 1);  // 160 x 16
    struct Case
    {
        const char *what;
        std::function<void(TfPreview &)> run;
    };
    const Case cases[] = {
        {"a spot of no frames shows the count 0 and plays nothing",
         [&](TfPreview &p) {
             const TSpot empty(small);
             p.SetSpot(&empty);
             // The frame count label shows 0 through message 225.
             EXPECT_EQ(p.lbFramesCount->text(), MsgFormat(225, 0));
             p.acPlay->trigger();
             p.Play();
             EXPECT_FALSE(p.IsPlaying());
             // -1 means no frame is shown.
             EXPECT_EQ(p.CurrentFrame(), -1);
         }},
        {"one frame plays again and again at its time",
         [&](TfPreview &p) {
             const TSpot one = SpotOf(small, {{5, 3000}});
             p.SetSpot(&one);
             p.Play();
             for (int step = 0; step < 3; ++step) {
                 EXPECT_TRUE(p.IsPlaying());
                 // With a single frame, the interval stays at that frame's 3000 ms and each tick
                 // shows frame 0 again.
                 EXPECT_EQ(p.Timer->interval(), 3000);
                 EXPECT_EQ(p.CurrentFrame(), 0);
                 p.TimerTimer();
             }
         }},
        {"after the last frame comes the first; the track bar points at the next",
         [&](TfPreview &p) {
             const TSpot three = SpotOf(small, {{1, 100}, {2, 200}, {3, 300}});
             p.SetSpot(&three);
             p.acPlay->trigger();
             const int shown[] = {0, 1, 2, 0, 1};
             for (const int frame : shown) {
                 EXPECT_EQ(p.CurrentFrame(), frame);
                 // Each frame plays for its own time: 100, 200 and 300 ms.
                 EXPECT_EQ(p.Timer->interval(), 100 * (frame + 1));
                 // The bar already holds the frame to come. After frame 2 it shows (2 + 1) % 3 =
                 // 0.
                 EXPECT_EQ(p.tbFrames->value(), (frame + 1) % 3);
                 // Frame n was filled with level n + 1, so the cell shows that level's colour.
                 EXPECT_EQ(Seen(p, 3, 3), QColor(LevelPaletteRgb(frame + 1)));
                 p.TimerTimer();
             }
         }},
        {"a frame time of 0 from a file plays for the shortest frame time",
         [&](TfPreview &p) {
             const TSpot zero = SpotOf(small, {{1, 0}});
             p.SetSpot(&zero);
             p.Play();
             EXPECT_EQ(p.Timer->interval(), MinFrameTime);
         }},
        {"frames of the shortest time keep their pace: a precise timer, started before the drawing",
         [&](TfPreview &p) {
             const TSpot fast = SpotOf(small, {{1, 17}, {2, 17}});
             p.SetSpot(&fast);
             p.Play();
             EXPECT_EQ(p.Timer->timerType(), Qt::PreciseTimer);
             EXPECT_TRUE(p.Timer->isActive());
             // A remaining time of 17 ms or less right after Play means the timer was started
             // before the frame was drawn, so drawing time does not lengthen the frame.
             EXPECT_LE(p.Timer->remainingTime(), 17);
         }},
        {"automatic zoom: 32 x 16 at 15x, 160 x 16 at 3x after a resize; another spot keeps the zoom",
         [&](TfPreview &p) {
             const TSpot a = SpotOf(small, {{1, 100}});
             p.SetSpot(&a);
             EXPECT_EQ(p.Zoom(), 15);
             EXPECT_EQ(p.lbZoom->text(), QStringLiteral("15x"));
             const TSpot b = SpotOf(wide, {{1, 100}});
             p.SetSpot(&b);
             // 160 x 15 = 2400 no longer fits 500, yet binding alone does not recompute the zoom.
             EXPECT_EQ(p.Zoom(), 15) << "binding keeps the zoom in use";
             p.resize(p.width() + 1, p.height());
             // Resizing by one pixel and back triggers the recompute: 3 x 160 = 480 < 500, and 4 x
             // 160 = 640 does not fit.
             p.resize(p.width() - 1, p.height());
             EXPECT_EQ(p.Zoom(), 3);
             EXPECT_TRUE(p.lbFramesCount->text().isEmpty()) << "a resize empties the frame count";
         }},
        {"zoom buttons stop at 1 and at 20; a zoom by hand stays for the next spot",
         [&](TfPreview &p) {
             const TSpot a = SpotOf(small, {{1, 100}});
             p.SetSpot(&a);
             for (int i = 0; i < 30; ++i)
                 p.sbZoomUpClick();
             EXPECT_EQ(p.Zoom(), 20);
             // 32 x 20 = 640 and 16 x 20 = 320, the picture at the highest zoom.
             EXPECT_EQ(p.ScreenImage().size(), QSize(640, 320));
             for (int i = 0; i < 30; ++i)
                 p.sbZoomDownClick();
             EXPECT_EQ(p.Zoom(), 1);
             p.sbZoomUpClick();
             const TSpot b = SpotOf(small, {{2, 100}});
             p.SetSpot(&b);
             // The automatic zoom would give 15 here. The hand-set 2 survives the new spot.
             EXPECT_EQ(p.Zoom(), 2);
         }},
        {"a display too large for 2x shows at 1x",
         [&](TfPreview &p) {
             const TSizeHelper huge = Modules(32, 8); // 512 x 128
             const TSpot a = SpotOf(huge, {{1, 100}});
             p.SetSpot(&a);
             // 2 x 512 = 1024 is far past 500, so the zoom falls back to 1.
             EXPECT_EQ(p.Zoom(), 1);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new player, so that a zoom set by hand or a bound spot cannot carry
        // into the next case.
        std::unique_ptr<TfPreview> preview = Make();
        c.run(*preview);
    }
}

TEST_F(Preview, LevelColoursAndGridLinesAsTheUserSeesThem)
{
    const TSizeHelper size = Modules(2, 1);
    TSpot spot(size);
    TFrm frame = Frame(size, 0, 500);
    // A row is 32 pixels wide, so pixel (x, y) sits at y * 32 + x. Column x of the left half gets
    // level x.
    for (int x = 0; x < 16; ++x) // levels 0..15 across the left half
        for (int y = 0; y < 16; ++y)
            frame.Pixels[static_cast<size_t>(y * 32 + x)] = static_cast<TPixelLevel>(x);
    spot.Frames.push_back(frame);
    std::unique_ptr<TfPreview> p = Make();
    // The grid is turned off before binding, so every pixel of a cell shows the level colour.
    p->acMaskDeleteExecute(0);
    p->SetSpot(&spot);
    p->Play();
    ASSERT_EQ(p->Zoom(), 15);
    for (int level = 0; level <= 15; ++level) {
        SCOPED_TRACE(level);
        EXPECT_TRUE(ColourNear(Seen(*p, level, 5), QColor(LevelPaletteRgb(level)), 0));
        // No grid: the cell's top-left pixel has the cell's colour.
        EXPECT_TRUE(ColourNear(PixelAt(*p->Img, QPoint(level * 15, 5 * 15)), QColor(LevelPaletteRgb(level)), 0));
    }

    // Grid 3: a black line along the top and the left of every cell; the middle keeps its
    // colour. Chosen while playing, it is drawn at once.
    p->acMask3->trigger();
    EXPECT_EQ(p->GridStyle(), 3);
    EXPECT_TRUE(p->acMask3->isChecked());
    // Point (225, 82) is the left edge of cell column 15, row 5, seven pixels down, which lies on
    // the grid line.
    EXPECT_TRUE(ColourNear(PixelAt(*p->Img, QPoint(15 * 15, 5 * 15 + 7)), Qt::black, 0));
    EXPECT_TRUE(ColourNear(Seen(*p, 15, 5), QColor(LevelPaletteRgb(15)), 0));
    // Grid 1: the line darkens to 178 / 255 of the colour.
    p->acMask1->trigger();
    // The expected 178, 0, 0 is 178 / 255 of the level-15 colour, which holds only if level 15 is
    // shown as pure red.
    EXPECT_TRUE(ColourNear(PixelAt(*p->Img, QPoint(15 * 15, 5 * 15 + 7)), QColor(178, 0, 0), 1));
    // Turning the grid off leaves the next drawing without it.
    p->acMaskDelete->trigger();
    EXPECT_EQ(p->GridStyle(), 0);
    EXPECT_EQ(p->acMask1->isChecked() || p->acMask2->isChecked() || p->acMask3->isChecked() || p->acMask4->isChecked(),
              false);
    // The grid change is seen only in the next drawing, which this tick makes.
    p->TimerTimer();
    EXPECT_TRUE(ColourNear(PixelAt(*p->Img, QPoint(15 * 15, 5 * 15 + 7)), QColor(LevelPaletteRgb(15)), 0));
}

TEST_F(Preview, GridMaskIsBuiltOnlyWhenZoomStyleOrSizeChanges)
{
    const TSizeHelper size = Modules(2, 1);
    const TSpot spot = SpotOf(size, {{1, 100}, {2, 100}});
    std::unique_ptr<TfPreview> p = Make();
    p->SetSpot(&spot);
    p->Play();
    // The count after the first drawing is the baseline, so the builds made while setting up are
    // not counted.
    const int builds = p->GridMaskBuilds();
    for (int i = 0; i < 20; ++i)
        p->TimerTimer();
    const TSpot same = SpotOf(size, {{3, 100}});
    p->SetSpot(&same);
    p->Play();
    EXPECT_EQ(p->GridMaskBuilds(), builds) << "frames and another spot of the same size";
    p->sbZoomDownClick();
    EXPECT_EQ(p->GridMaskBuilds(), builds + 1) << "zoom";
    p->acMask2->trigger();
    EXPECT_EQ(p->GridMaskBuilds(), builds + 2) << "style";
    const TSizeHelper wider = Modules(3, 1);
    const TSpot other = SpotOf(wider, {{3, 100}});
    p->SetSpot(&other);
    // 3 x 1 modules make 48 x 16 pixels. A new size forces one new build.
    EXPECT_EQ(p->GridMaskBuilds(), builds + 3) << "size";
}

TEST_F(Preview, SpecialFrameIsRedrawnEverySecondAlsoWhenPaused)
{
    const TSizeHelper size = Modules(4, 4); // 64 x 64
    TSpot spot(size);
    TFrm frame = Frame(size, 0, 5000);
    frame.SetSpecial(true);
    auto clock = std::make_shared<TSpecialFrameClockContainer>();
    // Per the clock's own note, size 5 is a side of 55 pixels. Placed at (4, 4), the dial covers
    // about 4..58, around the display's centre.
    clock->SetSize(5); // side 55
    clock->x = 4;
    clock->y = 4;
    // With offset 0 and a UTC wall clock, the dial shows 03:00.
    clock->utcOffset = 0;
    frame.SpecialFrame->containers[0] = clock;
    spot.Frames.push_back(frame);

    TFixedWallClock wall(QDateTime(QDate(2024, 3, 4), QTime(3, 0), QTimeZone::utc()), QTimeZone::utc());
    std::unique_ptr<TfPreview> p = Make();
    // The wall clock is set before the spot, so the first drawing already reads the fixed time.
    p->SetWallClock(&wall);
    p->acMaskDeleteExecute(0);
    p->SetSpot(&spot);
    p->Play();
    EXPECT_TRUE(p->SecondTimer->isActive());
    const QImage atThree = p->ScreenImage().copy();
    // At 03:00 the minute hand points straight up from the centre, so the display pixel just above
    // (32, 32) is not the background level 0.
    EXPECT_NE(atThree.pixel(32 * p->Zoom(), 32 * p->Zoom() - 1), LevelPaletteRgb(0)) << "the hands are drawn";

    wall.addSecs(20 * 60);
    // The clock moves to 03:20 and the second timer redraws, which moves the minute hand.
    p->SecondTimerTimer();
    EXPECT_NE(p->ScreenImage(), atThree) << "the minute hand moved";

    p->acPause->trigger();
    EXPECT_FALSE(p->IsPlaying());
    EXPECT_TRUE(p->SecondTimer->isActive()) << "paused, the clock goes on";
    const QImage paused = p->ScreenImage().copy();
    wall.addSecs(20 * 60);
    // While paused, only the second timer redraws the special frame.
    p->SecondTimerTimer();
    EXPECT_NE(p->ScreenImage(), paused);
}

TEST_F(Preview, StillPicturesInLevelColoursOrTheirOwn)
{
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(qRgb(0, 0, 255)); // blue: no level colour
    struct Case
    {
        bool colour24;
        QColor seen;
    };
    // Without 24-bit colour, blue maps to the level nearest to it. With 24-bit colour it stays 0,
    // 0, 255.
    const Case cases[] = {{false, QColor(LevelPaletteRgb(NearestLevel(qRgb(0, 0, 255))))}, {true, QColor(0, 0, 255)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.colour24);
        std::unique_ptr<TfPreview> p = Make(c.colour24);
        const TSizeHelper size = Modules(2, 1);
        const TSpot spot = SpotOf(size, {{3, 100}});
        p->SetSpot(&spot);
        p->acMaskDeleteExecute(0);
        bool overlaid = false;
        // The callback gets the player and the image being drawn. It marks pixel (0, 0) white, so
        // the result shows that the overlay is applied after the picture.
        p->OnDrawOverlay = [&](TfPreview *sender, QImage &overlay) {
            EXPECT_EQ(sender, p.get());
            overlaid = true;
            overlay.setPixelColor(0, 0, Qt::white);
        };
        p->Play();
        p->ShowBitmap(picture);
        EXPECT_FALSE(p->IsPlaying()) << "a still picture stops playback";
        EXPECT_TRUE(overlaid);
        EXPECT_EQ(p->ScreenImage().size(), QSize(8 * p->Zoom(), 4 * p->Zoom()));
        // Display pixel (4, 2) is the middle of the 8 x 4 picture.
        EXPECT_TRUE(ColourNear(Seen(*p, 4, 2), c.seen, 0)) << Seen(*p, 4, 2).name().toStdString();
        EXPECT_TRUE(ColourNear(PixelAt(*p->Img, QPoint(0, 0)), Qt::white, 0)) << "the overlay over the picture";
    }
}

TEST_F(Preview, SpotShortenedWhilePlayingGoesOnFromItsFirstFrame)
{
    const TSizeHelper size = Modules(2, 1);
    TSpot spot = SpotOf(size, {{1, 100}, {2, 100}, {3, 100}, {4, 100}, {5, 100}});
    std::unique_ptr<TfPreview> p = Make();
    p->SetSpot(&spot);
    p->Play();
    p->TimerTimer();
    p->TimerTimer();
    // Play showed frame 0, and three ticks moved through 1, 2 and 3.
    p->TimerTimer(); // frame 3 shown, frame 4 next
    ASSERT_EQ(p->CurrentFrame(), 3);
    // Only frames 0 and 1 remain, so the frame the player expects next no longer exists.
    spot.Frames.erase(spot.Frames.begin() + 2, spot.Frames.end());
    spot.Frames.shrink_to_fit(); // the old storage is gone
    p->TimerTimer();
    // The tick finds the shorter spot and goes on from its first frame.
    EXPECT_EQ(p->CurrentFrame(), 0);
    p->SecondTimerTimer();
    // The second timer and a zoom change redraw the current frame of the shortened spot.
    p->sbZoomDownClick();
    p->TimerTimer();
    EXPECT_EQ(p->CurrentFrame(), 1);
    spot.Frames.clear();
    // With every frame gone, the tick, the bar, Pause and Stop must all work on an empty spot.
    // Stop then leaves no frame shown.
    p->TimerTimer();
    p->tbFrames->setValue(1);
    p->acPause->trigger();
    p->acStop->trigger();
    EXPECT_EQ(p->CurrentFrame(), -1);
    p->SetSpot(nullptr);
    // Without a spot, Play starts nothing.
    p->acPlay->trigger();
    EXPECT_FALSE(p->IsPlaying());
}

TEST_F(Preview, TrackBarShowsTheChosenFrameAndStopsPlayback)
{
    const TSizeHelper size = Modules(2, 1);
    const TSpot spot = SpotOf(size, {{1, 100}, {2, 100}, {3, 100}});
    std::unique_ptr<TfPreview> p = Make();
    p->acMaskDeleteExecute(0);
    p->SetSpot(&spot);
    // Three frames give bar positions 0..2.
    EXPECT_EQ(p->tbFrames->maximum(), 2);
    p->acPlay->trigger();
    ASSERT_TRUE(p->IsPlaying());
    p->tbFrames->setValue(2);
    EXPECT_FALSE(p->IsPlaying());
    EXPECT_EQ(p->CurrentFrame(), 2);
    // Frame 2 was filled with level 3.
    EXPECT_TRUE(ColourNear(Seen(*p, 1, 1), QColor(LevelPaletteRgb(3)), 0));
    p->acStop->trigger();
    // With frames present, Stop goes back to frame 0, whereas on an empty spot it leaves -1.
    EXPECT_EQ(p->tbFrames->value(), 0);
    EXPECT_EQ(p->CurrentFrame(), 0);
}

TEST_F(Preview, PlayerButtonsShowOnlyWhenAsked)
{
    TfPreview p(nullptr, false);
    Dm().LanguageChanger.Apply(&p, QStringLiteral("fPreview"));
    EXPECT_EQ(p.acMaskDelete->text(), QStringLiteral("Turn off grid"));
    EXPECT_EQ(p.acMask2->text(), QStringLiteral("Grid 2"));
    // A new player starts with grid style 4.
    EXPECT_EQ(p.GridStyle(), 4) << "grid 4 from the start";
    p.SetPlayerVisible(true);
    p.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&p));
    EXPECT_TRUE(p.pPlayerHolder->isVisible());
    // Even with the player shown, the frame bar stays hidden.
    EXPECT_FALSE(p.tbFrames->isVisible()) << "the track bar stays hidden";
    p.SetPlayerVisible(false);
    EXPECT_FALSE(p.pPlayerHolder->isVisible());
    EXPECT_FALSE(p.PlayerVisible());
}

} // namespace
