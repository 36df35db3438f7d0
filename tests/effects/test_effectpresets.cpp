// Every preset of the effects the generator makes: frame counts and times from each effect's
// own rule (the random ones on sources that fix their runs), missing or unusable options and
// settings, the frame limit, stopping from another thread, and a whole run of every preset
// on a rectangle and a cross display.
#include "EffectFixture.h"

#include "effects/Ueffecthelpers.h"

#include <gtest/gtest.h>

#include <QVariantList>

#include <atomic>
#include <functional>
#include <thread>

using vx5test::EffectFixture;

namespace {

// The effects whose frame counts follow from the display and the options alone, in
// catalogue order.
const eEffectType TableEffects[] = {
    eefPlasma, eefRotate, eefSpace, eefPictures, eefBlink, eefMove_In_Out, eefZoom,
    eefMagnifier, eefShutters, eefStripes, eefZipper, eefSlide, eefRandom, eefRolling,
    eefLaser, eefRainOn, eefLasVegas, eefRotateChangeZ, eefStripes2,
};

// Entries whose frames the generator does not make: dialogs and extractors.
bool MadeByTheGenerator(eEffectType id)
{
    // Only these four entries are skipped; the whole-catalogue test counts the presets of every
    // other entry and expects 122 of them.
    return id != eefTwoLines && id != eefCounting && id != eefPicturesFromFlash && id != eefPicturesFromMovie;
}

// The settings of Stripes 2 as the settings panel writes them when it shows the effect:
// the whole content, no speed-up, steps of one pixel.
void SetStripes2Defaults(EffectFixture &f)
{
    // Called before every run whatever the effect: with no settings map, or one without
    // MoveMethod, nothing is written, so the settings of other effects stay untouched.
    if (f.Helper().Settings == nullptr || f.Helper().Settings->count("MoveMethod") == 0)
        return;
    f.SetSetting("EffectOn", 0);
    f.SetSetting("SpeedUp", false);
    // The Stripes 2 rule in ExpectedTimes assumes the one-pixel steps set here; another MoveMethod
    // would change its frame count.
    f.SetSetting("MoveMethod", QVariantList{0, 1, 8, 0});
}

// What the counts depend on besides the options.
struct TDims
{
    // Display size in pixels, as the fixture's Width and Height report it.
    int w = 0;
    int h = 0;
    int tw = 0; // text 1 in the source font
    int th = 0;
    // Strip counts handed to SetStripCounts; the Blinds rule divides by them and the Zip and
    // Stripes 2 rules multiply by them, so they must not be zero.
    int stripesH = 0;
    int stripesV = 0;
    int pictures = 0; // loadable files of Many pictures
};

// A run of `count` frames, all shown for `ms` milliseconds; every expected list is built from such
// runs joined with operator+.
std::vector<unsigned> Times(size_t count, unsigned ms)
{
    return std::vector<unsigned>(count, ms);
}

// The left list is taken by value, so joining leaves the caller's runs as they were: Times(3, 17)
// + Times(1, 500) gives 17, 17, 17, 500.
std::vector<unsigned> operator+(std::vector<unsigned> a, const std::vector<unsigned> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Used where Show flips an effect, so a closing 500 ms frame becomes the first frame.
std::vector<unsigned> Reversed(std::vector<unsigned> v)
{
    std::reverse(v.begin(), v.end());
    return v;
}

int Option(const TEffectOptions &options, const char *key)
{
    return options.at(key);
}

// Frames of the zoom loop: the factor in single precision, stepped by 0.04 and rounded
// after every step.
size_t ZoomFrames(int from, int to)
{
    // Counting with the loop itself repeats the single-precision rounding of every step, which a
    // closed formula such as (to - from) / 0.04 + 1 would not; from equal to `to` gives one frame.
    size_t n = 0;
    float z = static_cast<float>(from);
    if (from >= to)
        for (; z >= static_cast<float>(to); z = z - 0.04f)
            ++n;
    else
        for (; z <= static_cast<float>(to); z = z + 0.04f)
            ++n;
    return n;
}

size_t StripFrames(int direction, const TDims &d)
{
    // Directions 0 and 1 run across the width, 2 and 3 down the height.
    const int way = direction < 2 ? d.w : d.h;
    // Directions 0 and 3 drop the odd offsets below half the way, 1 and 2 the odd ones above half;
    // with way 8 either case keeps 7 of the offsets 0 .. 8.
    const bool in = direction == 0 || direction == 3;
    size_t n = 0;
    for (int off = 0; off <= way; ++off)
        if (!(off % 2 != 0 && (in ? off < way / 2 : off > way / 2)))
            ++n;
    return n;
}

// Steps 0 .. T of Rolling and Laser: the odd ones below T / 2 make no frame.
size_t HalfSkippedSteps(int travel)
{
    // With travel 10 there are eleven steps, 0 .. 10; 1 and 3 lie below 5 and are dropped, leaving
    // 9 frames.
    size_t n = 0;
    for (int i = 0; i <= travel; ++i)
        if (!(i % 2 != 0 && i < travel / 2))
            ++n;
    return n;
}

size_t SlideFrames(int direction, bool show, const TDims &d)
{
    // Direction 1 travels half the width, 2 half the height, any other half the shorter side.
    // Showing drops the odd steps below half the travel, hiding the odd steps above it: on 96 x
    // 24, direction 0 travels 12, and either way 3 of the 13 steps are dropped, leaving 10.
    const int travel = direction == 1 ? d.w / 2 : direction == 2 ? d.h / 2 : std::min(d.w, d.h) / 2;
    size_t n = 0;
    for (int i = 0; i <= travel; ++i)
        if (!(i % 2 != 0 && (show ? i < travel / 2 : i > travel / 2)))
            ++n;
    return n;
}

// Resting offset of the Entry/Exit text in the centre cell (placement 4).
int Centred(int side, int size)
{
    // The cast truncates toward zero: side 96 and size 41 give 27 (from 27.5), and a text wider
    // than the side gives a negative offset rounded up, -10 for 20 and 41.
    return static_cast<int>((side - size) * 0.5);
}

// The display time of each frame, in order, that effect `id` makes with preset options `o` on
// dimensions `d`; any effect not handled below gets an empty list.
std::vector<unsigned> ExpectedTimes(eEffectType id, const TEffectOptions &o, const TDims &d)
{
    switch (id) {
    case eefPlasma:
        // Plasma ignores its options: 255 frames of 17 ms.
        return Times(255, 17);
    case eefRotate:
        return Times(static_cast<size_t>(Option(o, "FramesCount")), 17);
    case eefSpace:
        // One frame for each column offset 0 .. w, with a 500 ms rest only when Show is 1.
        return Option(o, "Show") == 1 ? Times(static_cast<size_t>(d.w + 1), 17) + Times(1, 500)
                                      : Times(static_cast<size_t>(d.w + 1), 17);
    case eefPictures:
        // One frame for each loadable picture, each shown for the preset's Speed.
        return Times(static_cast<size_t>(d.pictures), static_cast<unsigned>(Option(o, "Speed")));
    case eefBlink:
        return Times(static_cast<size_t>(Option(o, "Repeats")), 200);
    case eefMove_In_Out: {
        const int x0 = Centred(d.w, d.tw);
        const int y0 = Centred(d.h, d.th);
        // The frames for Direction 0 .. 3 are the distance from the centred resting offset to just
        // past the edge, plus one. With w 96 and tw 40, x0 is 28, and directions 0 and 1 both take
        // 69 frames.
        const int moving[] = {d.w - x0 + 1, x0 + d.tw + 1, y0 + d.th + 1, d.h - y0 + 1};
        const auto entry = Times(static_cast<size_t>(moving[Option(o, "Direction")]), 17) + Times(1, 500);
        // A non-zero Show reverses the list, so the 500 ms rest comes first.
        return Option(o, "Show") != 0 ? Reversed(entry) : entry;
    }
    case eefZoom: {
        const auto zoomed = Times(ZoomFrames(Option(o, "From"), Option(o, "To")), 30);
        // The 500 ms rest is added only when the zoom ends at factor 1.
        return Option(o, "To") == 1 ? zoomed + Times(1, 500) : zoomed;
    }
    case eefMagnifier:
        // The width plus a fifth of it, truncated: 96 gives 96 + 19 = 115 frames.
        return Times(static_cast<size_t>(d.w + d.w / 5), 17);
    case eefShutters: {
        // This is the width or height of one strip. With the strip counts of the first test (w /
        // 16 and h / 8) and sides that are multiples of 16 and 8, it is 16 or 8, giving 15 or 7
        // frames before the 400 ms rest.
        const int s = Option(o, "Direction") < 2 ? d.w / d.stripesH : d.h / d.stripesV;
        return Times(static_cast<size_t>(s - 1), 17) + Times(1, 400);
    }
    case eefStripes: {
        const int direction = Option(o, "Direction");
        const auto steps = Times(StripFrames(direction, d), 17);
        // Only directions 0 and 3, the ones that drop odd offsets in the first half, end with a
        // 500 ms rest.
        return direction == 0 || direction == 3 ? steps + Times(1, 500) : steps;
    }
    case eefZipper: {
        // Half the height plus five frames for each strip after the first: h 24 and 6 strips give
        // 12 + 25 = 37 frames before the rest. A zero Show reverses the list.
        const auto open = Times(static_cast<size_t>(d.h / 2 + 5 * (d.stripesH - 1)), 17) + Times(1, 500);
        return Option(o, "Show") != 0 ? open : Reversed(open);
    }
    case eefSlide:
        // The 500 ms rest is last whichever way Show points; Show only changes which steps are
        // dropped.
        return Times(SlideFrames(Option(o, "Direction"), Option(o, "Show") != 0, d), 17) + Times(1, 500);
    case eefRandom: {
        // With thousands of pixels every countdown up to T - 1 is drawn: M = T - 1.
        const auto frames = Times(1, 500) + Times(static_cast<size_t>(Option(o, "Treshold") - 1), 17);
        // Treshold 10 gives the 500 ms frame and 9 frames of 17 ms; a zero Show puts the 500 ms
        // frame last.
        return Option(o, "Show") != 0 ? frames : Reversed(frames);
    }
    case eefRolling: {
        const int direction = Option(o, "Direction");
        // Directions 0 and 1 travel the width, any other the height.
        const int travel = direction == 0 || direction == 1 ? d.w : d.h;
        const auto frames = Times(HalfSkippedSteps(travel), 17) + Times(1, 500);
        return Option(o, "Show") != 0 ? frames : Reversed(frames);
    }
    case eefLaser: {
        const int direction = Option(o, "Direction");
        const int travel = direction == 0 || direction == 1 ? d.w : d.h;
        // The same steps as Rolling, but never reversed, so the rest frame is always last.
        return Times(HalfSkippedSteps(travel), 17) + Times(1, 500);
    }
    case eefRainOn:
        // The frame count of RainOn is its Steps option alone.
        return Times(static_cast<size_t>(Option(o, "Steps")), 17);
    case eefLasVegas:
        // Las Vegas and text rotating make fixed counts, whatever the preset.
        return Times(64, 17);
    case eefRotateChangeZ:
        return Times(180, 17);
    case eefStripes2: {
        // Steps of one pixel: E + 2 frames per stripe (every stripe is lit: the background
        // is level 2).
        const bool horizontal = Option(o, "Direction1") < 2;
        // Horizontal moves lay the stripesV stripes across the width, vertical ones the stripesH
        // stripes down the height: 4 stripes on a width of 96 give 4 * 98 = 392 frames before the
        // 400 ms rest.
        const int stripes = horizontal ? d.stripesV : d.stripesH;
        const int extent = horizontal ? d.w : d.h;
        return Times(static_cast<size_t>(stripes * (extent + 2)), 17) + Times(1, 400);
    }
    default:
        return {};
    }
}

// Each test builds its own EffectFixture; this class only shares the content setup and the
// single-preset run.
class EffectPresets : public testing::Test
{
protected:
    // A text, a solid background and three loadable pictures for Many pictures.
    void Prepare(EffectFixture &f)
    {
        // Every text effect uses this text; the Entry/Exit rule depends on its measured size, and
        // Stripes 2 on the level-2 background set below.
        f.SetText(QStringLiteral("VX5 Ag"), 10, true);
        f.Text().FontQuality = FontQualityNonAntialiased;
        // The Stripes 2 rule counts every stripe as lit, and that rests on this background level.
        f.Text().Background.Color1 = LevelColors[2];
        QStringList files;
        // Three files in different formats; the first test sets TDims::pictures to 3, so each of
        // them has to load.
        for (const char *name : {"a.png", "b.jpg", "c.bmp"})
            files << f.WritePicture(QString::fromLatin1(name), 40, 30, QColor(200, 120, 40));
        // Pictures reads its files from here, and the whole-catalogue test also uses the second
        // file as the picture of its runs.
        f.Helper().Files = files;
    }

    // Runs one preset with the content kind the entry takes and the strip counts of `d`.
    eErrorCode Run(EffectFixture &f, eEffectType id, int preset, const TDims &d)
    {
        // Pictures is the only table entry run with image content; every other entry gets the
        // text.
        f.Choose(id, preset, id == eefPictures ? ckImage : ckText);
        // The strip counts and the Stripes 2 defaults are written after Choose, onto the settings
        // of the chosen entry.
        f.SetStripCounts(d.stripesH, d.stripesV);
        SetStripes2Defaults(f);
        return f.Generate();
    }
};

TEST_F(EffectPresets, FrameCountsAndTimesFollowEachRule)
{
    // Module counts and whether the display uses halves; the 6 x 2 display with halves must come
    // out 24 pixels high.
    struct TSize
    {
        int across;
        int down;
        bool halves;
    };
    for (const TSize size : {TSize{6, 2, true}, TSize{8, 2, false}}) {
        EffectFixture f;
        ASSERT_TRUE(f.BindModules(size.across, size.down, dtRectSingle, 0, size.halves));
        Prepare(f);
        TDims d;
        d.w = f.Width();
        d.h = f.Height();
        // The rules are checked with one strip for every 16 columns and one for every 8 rows.
        d.stripesH = d.w / 16;
        d.stripesV = d.h / 8;
        d.pictures = 3;
        f.Generator->PrepareGeneration();
        // TextExtent measures the text in the generator's source bitmap after PrepareGeneration;
        // the Entry/Exit rule centres this extent.
        TextExtent(f.Generator->SourceBitmap, f.Text().Text, d.tw, d.th);
        // Guards the measurement the Entry/Exit rule builds on: the six-character text must come
        // out wider than 10 pixels.
        ASSERT_GT(d.tw, 10);
        SCOPED_TRACE(testing::Message() << d.w << "x" << d.h);
        if (size.halves) {
            EXPECT_EQ(d.h, 24);
        }

        for (const eEffectType id : TableEffects) {
            // EntryOf gives the catalogue index of the type; at() makes an index outside the list
            // fail instead of reading past it.
            const TEffect &entry = f.Generator->Effects.at(static_cast<size_t>(f.Generator->EntryOf(id)));
            for (size_t preset = 0; preset < entry.Presets.size(); ++preset) {
                SCOPED_TRACE(testing::Message() << entry.Key.toStdString() << " preset " << preset);
                // A run that fails ends the test; the scoped trace names the effect and the
                // preset.
                ASSERT_EQ(Run(f, id, static_cast<int>(preset), d), ecOK);
                std::vector<unsigned> times;
                for (const TFrm &frame : f.Frames())
                    times.push_back(frame.DisplayTime);
                // Comparing whole lists checks the count, the order and every display time at
                // once.
                EXPECT_EQ(times, ExpectedTimes(id, entry.Presets[preset].Options, d));
            }
        }
    }
}

TEST_F(EffectPresets, MissingOrUnusableOptionsAndSettingsLeaveTheFramesAlone)
{
    using TChange = std::function<void(EffectFixture &)>;
    // Each helper returns a change that is applied after the options and settings are in place:
    // drop removes an option, noSetting removes a setting (Settings must not be null), value
    // overwrites one, and both applies two in order.
    auto drop = [](const char *key) { return TChange([key](EffectFixture &f) { f.Helper().Options.erase(key); }); };
    auto noSetting = [](const char *key) {
        return TChange([key](EffectFixture &f) { f.Helper().Settings->erase(key); });
    };
    auto value = [](const char *key, QVariant v) { return TChange([key, v](EffectFixture &f) { f.SetSetting(key, v); }); };
    auto both = [](TChange a, TChange b) { return TChange([a, b](EffectFixture &f) { a(f); b(f); }); };
    // Clears the settings pointer itself, for an effect run with no settings at all.
    auto noSettings = TChange([](EffectFixture &f) { f.Helper().Settings = nullptr; });

    struct Row
    {
        const char *what;
        eEffectType id;
        int preset;
        TChange change;
        eErrorCode status;
    };
    // Each row names the status the generator must report; the checks below also require the frame
    // list to stay as it was.
    const Row rows[] = {
        {"space Show", eefSpace, 0, drop("Show"), ecNoEffectOptions},
        {"blink Repeats", eefBlink, 0, drop("Repeats"), ecNoEffectOptions},
        {"blink BKG", eefBlink, 0, drop("BKG"), ecNoEffectOptions},
        {"blink FRG", eefBlink, 0, drop("FRG"), ecNoEffectOptions},
        {"entry Direction", eefMove_In_Out, 0, drop("Direction"), ecNoEffectOptions},
        {"entry Show", eefMove_In_Out, 0, drop("Show"), ecNoEffectOptions},
        {"zoom From", eefZoom, 0, drop("From"), ecNoEffectOptions},
        {"zoom To", eefZoom, 0, drop("To"), ecNoEffectOptions},
        {"rotation Clockwise", eefRotate, 0, drop("Clockwise"), ecNoEffectOptions},
        {"rotation FramesCount", eefRotate, 0, drop("FramesCount"), ecNoEffectOptions},
        {"magnifier Direction", eefMagnifier, 0, drop("Direction"), ecNoEffectOptions},
        {"magnifier Size", eefMagnifier, 0, drop("Size"), ecNoEffectOptions},
        {"magnifier Size 1", eefMagnifier, 0, [](EffectFixture &f) { f.Helper().Options["Size"] = 1; },
         ecNoEffectOptions},
        {"slides Direction", eefSlide, 0, drop("Direction"), ecNoEffectOptions},
        {"slides Show", eefSlide, 0, drop("Show"), ecNoEffectOptions},
        {"random Show", eefRandom, 0, drop("Show"), ecNoEffectOptions},
        {"random Treshold", eefRandom, 0, drop("Treshold"), ecNoEffectOptions},
        {"strips Direction", eefStripes, 0, drop("Direction"), ecNoEffectOptions},
        {"blinds Show", eefShutters, 0, drop("Show"), ecNoEffectOptions},
        // Strip counts: the setting missing, null, 0, negative, too large or not an integer.
        {"strips no StripesH", eefStripes, 0, noSetting("StripesH"), ecNoEffectSettings},
        {"strips no StripesV", eefStripes, 2, noSetting("StripesV"), ecNoEffectSettings},
        {"strips no settings", eefStripes, 0, noSettings, ecNoEffectSettings},
        {"strips null", eefStripes, 0, value("StripesV", QVariant()), ecNoEffectSettings},
        {"strips 0", eefStripes, 0, value("StripesV", 0), ecNoEffectSettings},
        {"strips text", eefStripes, 2, value("StripesH", QStringLiteral("4")), ecNoEffectSettings},
        {"blinds null", eefShutters, 0, value("StripesH", QVariant()), ecNoEffectSettings},
        {"blinds 0", eefShutters, 4, value("StripesV", 0), ecNoEffectSettings},
        {"blinds negative", eefShutters, 0, value("StripesH", -2), ecNoEffectSettings},
        {"blinds beyond the width", eefShutters, 0, value("StripesH", 65), ecNoEffectSettings},
        {"blinds fraction", eefShutters, 0, value("StripesH", 2.5), ecNoEffectSettings},
        {"blinds no StripesV", eefShutters, 0, noSetting("StripesV"), ecNoEffectSettings},
        {"zip no StripesH", eefZipper, 0, noSetting("StripesH"), ecNoEffectSettings},
        {"zip null", eefZipper, 0, value("StripesH", QVariant()), ecNoEffectSettings},
        {"zip 0", eefZipper, 0, value("StripesH", 0), ecNoEffectSettings},
        {"zip text", eefZipper, 0, value("StripesH", QStringLiteral("x")), ecNoEffectSettings},
        {"zip Show", eefZipper, 0, drop("Show"), ecNoEffectOptions},
        // Both missing: Strips and Blinds look at their options first, Zip at its setting.
        {"strips both", eefStripes, 0, both(drop("Direction"), noSetting("StripesH")), ecNoEffectOptions},
        {"blinds both", eefShutters, 0, both(drop("Direction"), noSettings), ecNoEffectOptions},
        {"zip both", eefZipper, 0, both(drop("Show"), noSetting("StripesH")), ecNoEffectSettings},
        {"rolling Show", eefRolling, 0, drop("Show"), ecNoEffectOptions},
        {"rolling Direction", eefRolling, 0, drop("Direction"), ecNoEffectOptions},
        {"laser Direction", eefLaser, 0, drop("Direction"), ecNoEffectOptions},
        {"wind Stop", eefWind, 0, drop("Stop"), ecNoEffectOptions},
        {"wind ToX", eefWind, 0, drop("ToX"), ecNoEffectOptions},
        {"wind ToY", eefWind, 0, drop("ToY"), ecNoEffectOptions},
        {"wind Show", eefWind, 0, drop("Show"), ecNoEffectOptions},
        {"confetti Direction", eefDust, 0, drop("Direction"), ecNoEffectOptions},
        {"drop DropRange", eefRainOn, 0, drop("DropRange"), ecNoEffectOptions},
        {"drop Wave1", eefRainOn, 0, drop("Wave1"), ecNoEffectOptions},
        {"drop Wave2", eefRainOn, 0, drop("Wave2"), ecNoEffectOptions},
        {"drop Steps", eefRainOn, 0, drop("Steps"), ecNoEffectOptions},
        {"synchronization Show", eefSynchro, 0, drop("Show"), ecNoEffectOptions},
        {"las vegas Clockwise", eefLasVegas, 5, drop("Clockwise"), ecNoEffectOptions},
        {"fire Show", eefFire, 0, drop("Show"), ecNoEffectOptions},
        {"ink Show", eefInk, 0, drop("Show"), ecNoEffectOptions},
        {"ink Treshold", eefInk, 0, drop("Treshold"), ecNoEffectOptions},
        {"ink Jump", eefInk, 0, drop("Jump"), ecNoEffectOptions},
        {"winter Duration", eefWinter, 0, drop("Duration"), ecNoEffectOptions},
        {"text rotating Direction", eefRotateChangeZ, 0, drop("Direction"), ecNoEffectOptions},
        {"text rotating Change", eefRotateChangeZ, 0, drop("Change"), ecNoEffectOptions},
        // Stripes 2: each setting in its place, the settings before the options.
        {"stripes 2 no settings", eefStripes2, 0, noSettings, ecNoEffectSettings},
        {"stripes 2 StripesH", eefStripes2, 0, noSetting("StripesH"), ecNoEffectSettings},
        {"stripes 2 StripesV", eefStripes2, 4, noSetting("StripesV"), ecNoEffectSettings},
        {"stripes 2 EffectOn", eefStripes2, 0, noSetting("EffectOn"), ecNoEffectSettings},
        {"stripes 2 SpeedUp", eefStripes2, 0, noSetting("SpeedUp"), ecNoEffectSettings},
        {"stripes 2 MoveMethod", eefStripes2, 0, noSetting("MoveMethod"), ecNoEffectSettings},
        {"stripes 2 Direction1", eefStripes2, 0, drop("Direction1"), ecNoEffectOptions},
        {"stripes 2 Direction2", eefStripes2, 0, drop("Direction2"), ecNoEffectOptions},
        {"stripes 2 both", eefStripes2, 0, both(drop("Direction1"), noSetting("SpeedUp")), ecNoEffectSettings},
        {"stripes 2 rows null", eefStripes2, 0, value("StripesV", QVariant()), ecNoEffectSettings},
        {"stripes 2 rows 0", eefStripes2, 2, value("StripesV", 0), ecNoEffectSettings},
        {"stripes 2 columns null", eefStripes2, 4, value("StripesH", QVariant()), ecNoEffectSettings},
        {"stripes 2 columns beyond", eefStripes2, 6, value("StripesH", 65), ecNoEffectSettings},
        {"stripes 2 columns text", eefStripes2, 6, value("StripesH", QStringLiteral("4")), ecNoEffectSettings},
        {"stripes 2 move null", eefStripes2, 0, value("MoveMethod", QVariant()), ecNoEffectSettings},
        {"stripes 2 move short", eefStripes2, 0, value("MoveMethod", QVariantList{1, 1}), ecNoEffectSettings},
        {"stripes 2 move no list", eefStripes2, 0, value("MoveMethod", 1), ecNoEffectSettings},
        {"stripes 2 move no integer", eefStripes2, 0, value("MoveMethod", QVariantList{1, QStringLiteral("x"), 8}),
         ecNoEffectSettings},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        EffectFixture f;
        // The display has 64 columns, so the Blinds row with 65 strips asks for one more strip
        // than there are pixels across.
        f.Bind(64, 16);
        f.SetText(QStringLiteral("A"));
        f.Choose(r.id, r.preset);
        // These counts are valid, so only the row's change can make the settings unusable.
        f.SetStripCounts(4, 2);
        // The defaults go in first, so the Stripes 2 rows remove or overwrite a setting that is
        // really there.
        SetStripes2Defaults(f);
        r.change(f);
        // A marker frame shown for 123 ms: if it is still the only frame, and keeps its time after
        // the failed run, nothing was added or changed.
        const TLevelBitmap marker(64, 16, 7);
        ASSERT_EQ(f.Generator->AddFrame(&marker, 123), ecOK);
        eErrorCode status = ecOK;
        // GenerateEffect is called directly so that the marker already in Frames stays where it
        // is.
        f.Generator->GenerateEffect(status);
        EXPECT_EQ(status, r.status);
        ASSERT_EQ(f.Frames().size(), 1u);
        EXPECT_EQ(f.Frames()[0].DisplayTime, 123u);
    }
}

TEST_F(EffectPresets, ValuesNoTableListsMakeNoFrame)
{
    struct Row
    {
        const char *what;
        eEffectType id;
        std::function<void(EffectFixture &)> change;
        // The exact number of frames expected, with the run reporting ecOK.
        size_t frames;
    };
    const Row rows[] = {
        {"plasma preset 6", eefPlasma, [](EffectFixture &f) { f.Helper().PresetIndex = 6; }, 0},
        {"space preset 2", eefSpace, [](EffectFixture &f) { f.Helper().PresetIndex = 2; }, 0},
        {"strips direction 4", eefStripes, [](EffectFixture &f) { f.Helper().Options["Direction"] = 4; }, 0},
        {"rotation 0 frames", eefRotate, [](EffectFixture &f) { f.Helper().Options["FramesCount"] = 0; }, 0},
        {"blink no repeats", eefBlink, [](EffectFixture &f) { f.Helper().Options["Repeats"] = -1; }, 0},
        {"entry placement 9", eefMove_In_Out, [](EffectFixture &f) { f.Text().Placement = 9; }, 0},
        // The rules of these effects still make their closing frame.
        {"entry direction 4", eefMove_In_Out, [](EffectFixture &f) { f.Helper().Options["Direction"] = 4; }, 1},
        {"blinds direction 5", eefShutters, [](EffectFixture &f) { f.Helper().Options["Direction"] = 5; }, 1},
        // Treshold 0 or below counts as 1: the source frame alone.
        {"random treshold 0", eefRandom, [](EffectFixture &f) { f.Helper().Options["Treshold"] = 0; }, 1},
        {"random treshold -5", eefRandom, [](EffectFixture &f) { f.Helper().Options["Treshold"] = -5; }, 1},
        {"drop no steps", eefRainOn, [](EffectFixture &f) { f.Helper().Options["Steps"] = 0; }, 0},
        // No flakes: the source alone.
        {"winter duration 0", eefWinter, [](EffectFixture &f) { f.Helper().Options["Duration"] = 0; }, 1},
        {"winter duration -3", eefWinter, [](EffectFixture &f) { f.Helper().Options["Duration"] = -3; }, 1},
        // The value of "Change" plays no part.
        {"text rotating change 7", eefRotateChangeZ, [](EffectFixture &f) { f.Helper().Options["Change"] = 7; }, 180},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        EffectFixture f;
        f.Bind(32, 16);
        f.SetText(QStringLiteral("A"));
        f.Choose(r.id, 0);
        f.SetStripCounts(4, 2);
        r.change(f);
        // An unusable value is not an error: the run succeeds with no frames, or with only the
        // frames its rule still makes.
        EXPECT_EQ(f.Generate(), ecOK);
        EXPECT_EQ(f.Frames().size(), r.frames);
    }
}

TEST_F(EffectPresets, EveryPresetOnARectangleAndACross)
{
    struct TDisplay
    {
        int across;
        int down;
        uint8_t type;
    };
    // A 4 x 1 rectangle and a 3 x 3 cross.
    for (const TDisplay display : {TDisplay{4, 1, dtRectSingle}, TDisplay{3, 3, dtCrossSingle}}) {
        EffectFixture f;
        ASSERT_TRUE(f.BindModules(display.across, display.down, display.type, 0));
        Prepare(f);
        const int w = f.Width();
        const int h = f.Height();
        const bool cross = display.type == dtCrossSingle;
        size_t presetsRun = 0;
        for (const TEffect &entry : f.Generator->Effects) {
            const auto id = static_cast<eEffectType>(entry.Id);
            // Dialogs and extractors make no frames here and are left out of the count.
            if (!MadeByTheGenerator(id))
                continue;
            // Each entry's presets are counted once, even when the entry is run for both content
            // kinds, so the total matches the catalogue.
            presetsRun += entry.Presets.size();
            for (const eContentKind kind : {ckText, ckImage}) {
                // Each entry is run only for the content kinds its InputMask accepts.
                if ((entry.InputMask & kind) == 0)
                    continue;
                for (size_t preset = 0; preset < entry.Presets.size(); ++preset) {
                    SCOPED_TRACE(testing::Message() << entry.Key.toStdString() << " preset " << preset
                                                    << " kind " << int(kind) << " on " << w << "x" << h);
                    f.Choose(id, static_cast<int>(preset), kind);
                    // Strip counts follow the display size, one for every 16 columns and one for
                    // every 8 rows.
                    f.SetStripCounts(w / 16, h / 8);
                    SetStripes2Defaults(f);
                    // The second prepared file becomes the picture, and it is set on text runs as
                    // well.
                    f.SetPicture(f.Helper().Files.at(1), idmFitHeight, 1);
                    ASSERT_EQ(f.Generate(), ecOK);
                    ASSERT_FALSE(f.Frames().empty());
                    for (const TFrm &frame : f.Frames()) {
                        // Every frame covers the whole display: w * h levels.
                        ASSERT_EQ(frame.Pixels.size(), static_cast<size_t>(w * h));
                        // Every level stays within 0 .. 15.
                        ASSERT_LE(EffectFixture::MaxLevel(frame), 15);
                        if (!cross)
                            continue;
                        // These corner points lie outside the arms of the cross and must stay at
                        // level 0 in every frame.
                        for (const auto &[x, y] : {std::pair{0, 0}, std::pair{47, 0}, std::pair{0, 47},
                                                   std::pair{47, 47}, std::pair{15, 15}}) {
                            ASSERT_EQ(f.Level(frame, x, y), 0);
                        }
                    }
                }
            }
        }
        // 128 presets less those of Two lines, Counting, Flash and Video.
        EXPECT_EQ(presetsRun, 122u);
    }
}

TEST_F(EffectPresets, AnOwnListThatWouldPassTheLimitStopsAt65535Frames)
{
    EffectFixture f;
    f.Bind(16, 8);
    f.SetText(QStringLiteral("A"), 6);
    // Loops that would run on far beyond the limit end with it.
    struct Row
    {
        eEffectType id;
        int preset;
        const char *key;
        int32_t value;
    };
    // Values that would drive each loop well past 65535 frames.
    const Row rows[] = {
        {eefRotate, 1, "FramesCount", 70000}, // counterclockwise: frames in the order made
        {eefRandom, 0, "Treshold", 2147483647},
        {eefZoom, 3, "From", 2147483647}, // the factor no longer changes by its step
        {eefBlink, 0, "Repeats", 70000},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.key);
        f.Choose(r.id, r.preset);
        // Written after Choose, so it replaces the preset's value.
        f.Helper().Options[r.key] = r.value;
        // The run is cut at exactly 65535 frames and reports ecTooManyFrames, and the counter
        // agrees with the list.
        EXPECT_EQ(f.Generate(), ecTooManyFrames);
        EXPECT_EQ(f.Frames().size(), 65535u);
        EXPECT_EQ(f.Generator->FramesMade(), 65535);
    }
    // Counterclockwise again: with 10 frames it gives the turns in the order they are made.
    f.Choose(eefRotate, 1);

    // What fits of a run is appended to frames already there, after the run is reversed.
    f.Helper().Options["FramesCount"] = 10;
    ASSERT_EQ(f.Generate(), ecOK);
    const std::vector<TFrm> turns = f.Frames(); // turns 0 .. 9
    // 65530 blank frames leave room for exactly five more.
    f.Generator->Frames.assign(65530, f.Generator->NewBlankFrame());
    f.Choose(eefRotate, 0); // clockwise: turns 9 .. 0
    f.Helper().Options["FramesCount"] = 10;
    eErrorCode status = ecOK;
    // Called directly so that the blank frames stay.
    f.Generator->GenerateEffect(status);
    EXPECT_EQ(status, ecTooManyFrames);
    ASSERT_EQ(f.Frames().size(), 65535u);
    // The five frames that fit are the first of the reversed run: index 65530 holds turn 9 and
    // 65534 holds turn 5, so the run is reversed before it is cut.
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(f.Frames()[65530 + i].Pixels, turns[9 - i].Pixels) << i;
}

TEST_F(EffectPresets, RunsOfTheirOwnAndEndlessPassesStopAtTheLimit)
{
    // Five places left: the effects that collect their frames append what fits, those that
    // end only by chance end with the refused frame; both report the limit.
    const eEffectType effects[] = {eefRolling, eefLaser, eefWind, eefDust, eefRainOn, eefSynchro,
                                   eefLasVegas, eefFire, eefInk, eefWinter, eefRotateChangeZ, eefStripes2};
    for (const eEffectType id : effects) {
        SCOPED_TRACE(int(id));
        EffectFixture f;
        f.Bind(16, 8);
        f.SetText(QStringLiteral("A"), 6);
        f.Choose(id, 0);
        f.SetStripCounts(2, 2);
        SetStripes2Defaults(f);
        // Only five places are left, so each effect's run must still end and report the limit.
        f.Generator->Frames.assign(65530, f.Generator->NewBlankFrame());
        eErrorCode status = ecOK;
        f.Generator->GenerateEffect(status);
        EXPECT_EQ(status, ecTooManyFrames);
        EXPECT_EQ(f.Frames().size(), 65535u);
    }
}

TEST_F(EffectPresets, AStopRequestEndsTheRunAtTheNextFrame)
{
    EffectFixture f;
    f.Bind(16, 8);
    f.SetText(QStringLiteral("A"), 6);
    f.Choose(eefRotate, 1);
    // Far more frames than the stop will allow, so the run is still going when it is stopped.
    f.Helper().Options["FramesCount"] = 60000;
    TEffectGenerator &g = *f.Generator;

    eErrorCode status = ecOK;
    // The worker writes status; it is read only after join.
    std::thread worker([&] { g.GenerateEffect(status); });
    // Wait for progress without sleeping on a clock, then stop.
    int seen = 0;
    // `seen` keeps the count reached before the stop, the lower bound checked afterwards.
    while ((seen = g.FramesMade()) < 100)
        std::this_thread::yield();
    g.RequestStop();
    worker.join();
    EXPECT_EQ(status, ecAborted);
    // The run stopped somewhere between the frames seen and the full 60000, and the list holds
    // exactly the frames counted.
    EXPECT_GE(g.FramesMade(), seen);
    EXPECT_LT(g.FramesMade(), 60000);
    EXPECT_EQ(g.Frames.size(), static_cast<size_t>(g.FramesMade()));

    // The next generation starts afresh.
    f.Helper().Options["FramesCount"] = 10;
    // The next Generate clears the stop request and restarts the counter, so all 10 frames are
    // made.
    EXPECT_EQ(f.Generate(), ecOK);
    EXPECT_EQ(g.FramesMade(), 10);
    EXPECT_FALSE(g.StopRequested());
}

} // namespace
