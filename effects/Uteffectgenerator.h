#pragma once
// The frame factory of the program. One generator, owned by the data module, is bound to the
// size of the composition's display; it holds the effect catalogue, the inputs of the next
// generation, the work bitmaps in which frames are drawn and the frames generated last.
//
// A generation prepares the "source" (the still picture the inputs describe: a text in its
// font over a background, or a placed picture), then runs the generator of the chosen effect,
// which draws every frame into a level bitmap and hands it to the frame sink. The sink reads
// exactly the display's pixels into a TFrm, blacks out the corners of cross displays, turns
// transparent pixels of plain frames into 0 and keeps no more frames than the run's room: what
// the spot the frames are for can still take (TRunRoom), 65535 at most.
//
// A generation may run on a worker thread: nothing here calls the GUI. Another thread may
// ask it to stop (RequestStop) and read how many frames it has made (FramesMade); every
// effect hands each frame to the sink, which answers ecAborted once a stop is asked for.
//
// Adding an effect:
//   1. Write effects/Ueffect<name>.cpp with the member TEffectGenerator::Generate<Name>
//      (status on failure only; stop at the first sink result that is not ecOK and report it).
//      Shared pieces (options, strip counts, text extents, frame runs of an effect's own) are
//      in effects/Ueffecthelpers.h; state an effect keeps between runs is a type of its unit
//      reached through EffectState<T>().
//   2. Declare Generate<Name> under "Effects" below.
//   3. Give it a row of the dispatch table (EffectGenerators in Uteffectgenerator.cpp).
//   4. Test it through tests/effects/EffectFixture.h (a generator with a fixed seed, presets
//      chosen as the main window chooses them) and add its presets to bench/bench_effects.cpp.

#include "effects/Ugraphicsroutines.h"
#include "effects/Utcolorconverter.h"
#include "effects/Uteffectfiller.h"
#include "effects/Utimagemanipulator.h"
#include "effects/Uttextstamp.h"
#include "model/Ulngstrings.h"
#include "model/Uteffect.h"
#include "model/Utfrm.h"
#include "model/Utsizehelper.h"
#include "platform/Ulevelbitmap.h"
#include "platform/Urandom.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <vector>

class TSpot;

// Largest display the generator binds to: each side at most this many pixels and at most
// MaxDisplayPixels pixels in all (a frame list of 65535 frames must stay conceivable).
constexpr int MaxDisplaySide = 16384;
constexpr qint64 MaxDisplayPixels = 4096LL * 1024;

// State an effect keeps from one run to the next. Each effect that needs some derives its
// own type in its unit; the generator owns one of each, made on first use.
class TEffectState
{
public:
    virtual ~TEffectState() = default;
};

class TEffectGenerator
{
public:
    TEffectGenerator();
    ~TEffectGenerator();
    TEffectGenerator(const TEffectGenerator &) = delete;
    TEffectGenerator &operator=(const TEffectGenerator &) = delete;

    // ---- Binding ----
    // Binds to the size record (not owned; the composition's own), or to no display (1 x 1)
    // for null. A size whose width or height is below 1, or whose pixel count is beyond
    // MaxDisplayPixels, is refused: false, and the generator keeps its former binding.
    bool BindDisplay(const TSizeHelper *size);

    // ---- Frame sink ----
    // Appends a frame of Width x Height pixels read from `bitmap`, shown `ms` milliseconds.
    // 6 null bitmap, 2 a stop was asked for, 13 the list already holds RunRoom() frames, 5
    // the bitmap is not of the display's size, 3 the frame memory budget or the allocator
    // refuses, 0 added. Nothing is added unless the result is 0.
    eErrorCode AddFrame(const TLevelBitmap *bitmap, const unsigned &ms = MinFrameTime);
    // The same into the caller's list (6 also for a null list); the room counts that list,
    // the memory budget that list and Frames together.
    eErrorCode AddFrameTo(const TLevelBitmap *bitmap, std::vector<TFrm> *list,
                          const unsigned &ms = MinFrameTime);
    // Reads the bitmap's pixels into `frame` (keeping its time and special part) and
    // appends a copy of it. As AddFrame; a frame whose pixel count is not the display's
    // is refused with 5.
    eErrorCode AddFrameWithTemplate(const TLevelBitmap *bitmap, TFrm &frame);
    // Appends a copy of a ready frame; false (nothing added) when the run's room is used up, the
    // frame's pixel count is not the display's or the memory budget refuses.
    bool PushFrame(const TFrm &frame);
    // A frame of Width x Height zero pixels, shown 17 ms.
    TFrm NewBlankFrame() const;
    // Copies the bitmap's levels, rows top to bottom, into `pixels` (Width x Height bytes),
    // the cross mask applied on a cross display. False for a null bitmap or one that is not
    // Width x Height.
    bool ReadFramePixels(const TLevelBitmap *bitmap, TPixelLevel *pixels);
    // Writes a frame's bytes into the bitmap, which takes the display's size; no masking.
    bool WriteFramePixels(TLevelBitmap *bitmap, const TPixelLevel *pixels) const;

    // Bytes the frame lists of the generator may hold; tests lower it. By default half the
    // machine's physical memory.
    qint64 FrameMemoryBudget;

    // ---- Stop and progress (any thread) ----
    // Asks the running generation to stop: the sink refuses the next frame with ecAborted,
    // and the generation returns that status. GenerateEffect clears the request when it
    // starts.
    void RequestStop() { m_stopRequested.store(true, std::memory_order_relaxed); }
    bool StopRequested() const { return m_stopRequested.load(std::memory_order_relaxed); }
    // Forgets a stop asked for earlier: callers that fill the frame list through the sink
    // themselves (the text dialogs) start so, as GenerateEffect does.
    void ClearStopRequest() { m_stopRequested.store(false, std::memory_order_relaxed); }
    // Frames the sink has made since GenerateEffect started (into any list).
    int FramesMade() const { return m_framesMade.load(std::memory_order_relaxed); }

    // ---- Room of a run ----
    // Frames the run under way may make in all (TRunRoom); MaxFramesPerSpot when no run for
    // a spot is on.
    size_t RunRoom() const { return m_runRoom; }
    // Frames the generated list may still take in this run: RunRoom() less Frames.
    size_t RoomLeft() const { return Frames.size() >= m_runRoom ? 0 : m_runRoom - Frames.size(); }

    // ---- Work bitmaps ----
    // Display size, the font of the source; the pixels are not cleared.
    void PrepareFrameBitmap(TLevelBitmap *bitmap) const;
    // The same with a given size.
    void PrepareBitmap(TLevelBitmap *bitmap, const int &width, const int &height) const;
    // Display size, every pixel 0; the font is not set.
    void PrepareBlackBitmap(TLevelBitmap *bitmap) const;
    // Level bitmaps always show the level palette; kept for the callers that ask for it.
    void ApplyPalette(TLevelBitmap *bitmap) const;

    // ---- Choosing a preset ----
    // Position of the catalogue entry of an effect; -1 when the catalogue has none.
    int EntryOf(eEffectType id) const;
    // What the main window does when the user picks a preset tile: the entry's id, the
    // preset's index, a copy of the preset's options and the entry's settings go into the
    // creation settings. False, and nothing changed, for a position outside the catalogue.
    bool ChoosePreset(int entry, int preset);

    // ---- Frames into spots ----
    // Appends the generated frames to the spot, in order; with `move` the generated list is
    // emptied (each frame's pixels move, they are not copied). No limit is checked here.
    void AppendFramesToSpot(TSpot &spot, const bool &move);
    // Moves the generated frames to the end of the spot (pixels are not copied) and leaves
    // Frames empty. 13 and nothing moved when the spot would hold more than 65535 frames;
    // 3 and nothing moved when memory runs out.
    eErrorCode MoveFramesToSpot(TSpot &spot);
    // Clears the selection mark of every frame of `list`, then appends copies to the spot.
    static void AppendFrameListToSpot(TSpot &spot, std::vector<TFrm> &list);

    // ---- Settings and dispatch ----
    // Sets the choices of every "StripesH" and "StripesV" setting back to null, so that the
    // main window builds the strip counts anew for a new display size.
    void ResetStripeSettings();
    // Prepares the source and runs the generator of the creation settings' effect, in a
    // room of `room` frames (TRunRoom): the room left in the spot the frames are for. The
    // frames are appended to Frames. `status` is written only on failure: 7 a picture the
    // source needs cannot be loaded, 11 or 12 a missing or unusable option or setting, 13 the
    // list reached the room, 3 out of memory, 2 stopped.
    // The frames made before a failure stay.
    void GenerateEffect(eErrorCode &status, size_t room = MaxFramesPerSpot);

    // ---- Source (text, backgrounds, pictures, previews) ----
    // Prepares the source from the creation settings: line ends of the texts, font and text
    // layout, text background, source picture. 7 when a picture the source needs cannot be
    // loaded (the source picture is then empty), else 0.
    eErrorCode PrepareGeneration();
    // Loads a picture file and converts it into `target` by luminance; a picture that cannot
    // be had leaves `target` empty (0 x 0) and `ok` false.
    void LoadSourcePicture(const QString &path, TLevelBitmap &target, bool dithering, bool &ok);
    // Fits the source font and computes the text rectangle and the DrawText format.
    void LayoutText(TEffectTextOptions &options, TRect &rect, uint32_t &format);
    // Builds BackgroundBitmap by the text options' background kind; false when a background
    // picture cannot be loaded.
    bool PrepareTextBackground();
    // Moves the rectangle one pixel by the shadow direction of the text options.
    void OffsetByShadow(TRect &rect) const;
    // Draws the background of the content kind into a display-size work bitmap.
    void DrawBackground(TLevelBitmap *bitmap);
    // Draws text 1 (with its shadow) into TextRect of the bitmap in the user's colours.
    void DrawEffectText(TLevelBitmap *bitmap);
    // The same in the given text and shadow colours; the creation settings stay unchanged.
    void DrawEffectText(TLevelBitmap *bitmap, int32_t textColor, int32_t shadowColor);
    // Text 1 in the user's colours into a given rectangle.
    void DrawEffectTextInRect(TLevelBitmap *bitmap, const TRect &rect);
    // Text 1 as DrawEffectText draws it, as values another thread may draw into a bitmap
    // prepared with PrepareFrameBitmap.
    TShadowedText EffectText() const;
    // Draws SourceBitmap into the bitmap by placement mode (0 fit height, 1 fit width,
    // 2 stretch, 3 tile, 4 centre).
    void PlacePicture(TLevelBitmap *bitmap, uint8_t mode);
    // Prepares and draws the still source of the current inputs into a display-size bitmap,
    // cross mask applied. `rebuild` is not used by the content kinds of the catalogue.
    void DrawSourcePreview(TLevelBitmap *bitmap, const int *rebuild = nullptr);
    // The still source with the state of the last preparation: the bitmap takes the
    // display's size and the source font, then the background and text 1 are drawn. The one
    // place every effect draws its source from; nothing for null.
    void DrawSource(TLevelBitmap *bitmap);

    // ---- Random numbers ----
    // An integer from 0 to n - 1 from the generator's source (seeded from the clock when
    // the generator is made; tests seed it).
    int Random(int n) { return RandomSource.Random(n); }

    // ---- Effects (one unit each, effects/Ueffect*.cpp) ----
    using TGenerator = void (TEffectGenerator::*)(eErrorCode &);
    void GenerateStatic(eErrorCode &status);
    void GeneratePlasma(eErrorCode &status);
    void GenerateRotate(eErrorCode &status);
    void GenerateSpace(eErrorCode &status);
    void GeneratePictures(eErrorCode &status);
    void GenerateFromFlash(eErrorCode &status);
    void GenerateFromMovie(eErrorCode &status);
    void GenerateBlink(eErrorCode &status);
    void GenerateMove(eErrorCode &status);
    void GenerateMoveInOut(eErrorCode &status);
    void GenerateZoom(eErrorCode &status);
    void GenerateMagnifier(eErrorCode &status);
    void GenerateShutters(eErrorCode &status);
    void GenerateSlide(eErrorCode &status);
    void GenerateStripes(eErrorCode &status);
    void GenerateZipper(eErrorCode &status);
    void GenerateRandom(eErrorCode &status);
    void GenerateRolling(eErrorCode &status);
    void GenerateLaser(eErrorCode &status);
    void GenerateWind(eErrorCode &status);
    void GenerateDust(eErrorCode &status);
    void GenerateRainOn(eErrorCode &status);
    void GenerateSynchro(eErrorCode &status);
    void GenerateLasVegas(eErrorCode &status);
    void GenerateFire(eErrorCode &status);
    void GenerateInk(eErrorCode &status);
    void GenerateWinter(eErrorCode &status);
    void GenerateRotateChangeZ(eErrorCode &status);
    void GenerateStripes2(eErrorCode &status);

    // The state of type T (derived from TEffectState) of the effect whose unit defines it.
    template <typename T>
    T &EffectState()
    {
        std::unique_ptr<TEffectState> &slot = m_effectStates[std::type_index(typeid(T))];
        if (!slot)
            slot = std::make_unique<T>();
        return static_cast<T &>(*slot);
    }

    // ---- State ----
    bool Cross48 = false; // cross of 16-pixel modules: frames masked with CrossMask48
    bool Cross96 = false; // cross of 32-pixel modules: frames masked with CrossMask96
    TLevelBitmap CrossMask48;
    TLevelBitmap CrossWork48;
    TLevelBitmap CrossMask96;
    TLevelBitmap CrossWork96;
    TLevelFont FontInfo;              // scratch font description
    uint32_t TextFormat = DT_CENTER | DT_NOCLIP | DT_NOPREFIX;
    int Width = 1;
    int Height = 1;
    TRect DisplayRect{0, 0, 1, 1};
    TRect TextRect;
    TRect ShadowRect;
    TLevelBitmap SourceBitmap;        // the source picture; its font is the source font
    TLevelBitmap BackgroundBitmap;    // the text background
    TImageManipulator Manipulator;
    TEffectFiller Filler;
    const TSizeHelper *Size = nullptr; // bound size record, not owned
    std::vector<TFrm> Frames;          // the generated frames
    std::vector<TEffect> Effects;      // the catalogue
    std::function<void()> OnFlash;     // the main window's Flash extractor
    std::function<void(bool dithering)> OnMovie; // the main window's movie extractor
    std::unique_ptr<TEffectCreationHelper> CreationHelper;
    TColorConverter Converter;
    TRandomSource RandomSource;
    // Texts stamped during this preparation (their coverage is kept by the level bitmap).
    TTextStampCache TextStamps;
    // Font sizes fitted to the display, kept between preparations: the fitting tries up to
    // seventy sizes, and the same text is mostly prepared again for the same display.
    struct TFittedSize
    {
        QString text;
        TLevelFont font; // size and colour play no part
        int characterExtra = 0;
        uint8_t mode = 0;
        int width = 0;
        int height = 0;
        int size = 0;
    };
    std::vector<TFittedSize> FittedSizes;
    // The picture that could not be loaded by the last preparation or generation, and why
    // (the reason behind a result of ecFileError; PictureErrorText words it for the user).
    TPictureProblem PictureProblem;

private:
    friend class TRunRoom;

    bool BuildCrossMask(TLevelBitmap &mask, int side);
    void ApplyCrossMask(TPixelLevel *pixels) const;
    bool FitsMemoryBudget(size_t frameCount) const;
    void DrawTextWithShadow(TLevelBitmap *bitmap, const TRect &textRect, const TRect &shadowRect,
                            int32_t textColor, int32_t shadowColor);

    std::atomic<bool> m_stopRequested{false};
    std::atomic<int> m_framesMade{0};
    // Set and read on the thread that runs the generation only.
    size_t m_runRoom = MaxFramesPerSpot;
    std::map<std::type_index, std::unique_ptr<TEffectState>> m_effectStates;
};

// The room of the runs made while it lives. Frames are made for a spot, which holds at most
// MaxFramesPerSpot: a run stops at what that spot can still take (MaxFramesPerSpot less the
// frames it holds, the count its append checks), so that every frame it keeps can be
// appended. The sink refuses a frame with ecTooManyFrames once the list it adds to holds
// `room` frames (an effect's own run joins Frames as far as RoomLeft() takes it); a room above
// MaxFramesPerSpot counts as MaxFramesPerSpot. GenerateEffect makes one for its run, the text
// dialogs one around their frame loops; the former room comes back at its end.
class TRunRoom
{
public:
    TRunRoom(TEffectGenerator &generator, size_t room);
    ~TRunRoom();
    TRunRoom(const TRunRoom &) = delete;
    TRunRoom &operator=(const TRunRoom &) = delete;

private:
    TEffectGenerator &m_generator;
    size_t m_former;
};

// Largest extent, in pixels, a scaled picture is given: a picture thousands of times wider
// than high, fitted to the display's height, would otherwise leave the int range.
constexpr int MaxScaledExtent = 1 << 24;
// `length` scaled by `factor` in single precision, held within 0..MaxScaledExtent.
float ScaledLength(float factor, int length);
// The same truncated towards zero.
int ScaledExtent(float factor, int length);

// Line ends of a text as the generator uses them: every CR LF, lone CR and lone LF becomes
// CR LF.
QString NormalizeLineEnds(const QString &text);
