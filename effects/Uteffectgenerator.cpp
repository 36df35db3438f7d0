/*
 * Makes the frames of an effect for the bound display and hands them on to spots. BindDisplay
 * fixes the frame size and whether a cross mask applies. ChoosePreset copies one catalogue
 * preset's options into the creation helper. GenerateEffect then runs the matching generator under
 * a frame limit that TRunRoom sets and later restores. Generators add frames through the
 * frame-sink methods, which check the frame limit, the size and the memory budget before copying
 * pixels. The cross mask is applied and transparent pixels are cleared on the way in.
 * AppendFramesToSpot or MoveFramesToSpot passes the finished Frames on.
 */
#include "effects/Uteffectgenerator.h"

#include "model/Utframestore.h"
#include "model/Utspot.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Half the memory the process may use: the machine's physical memory, or the limit of its
// memory cgroup (a container, a service with a memory limit) where that is smaller.
qint64 DefaultFrameMemoryBudget()
{
    // Integer halving of the byte count returned by the frame store, used as the default frame
    // budget.
    return static_cast<qint64>(TFrameStore::UsableMemoryBytes() / 2);
}

// Transparent pixels have no meaning on a controller (it packs two levels into one byte):
// a plain frame shows them as off.
void ClearTransparent(TPixelBuffer &pixels)
{
    if (pixels.empty())
        return;
    // Pixels shared with another frame are copied only when there is something to clear.
    if (pixels.IsShared() && std::memchr(pixels.data(), LevelTransparent, pixels.size()) == nullptr)
        return;
    // Eight pixels at a time: a byte of t = word ^ 0x10.. is 0 exactly where the pixel is 16;
    // the exact zero-byte test sets the high bit of those bytes only.
    constexpr uint64_t Sixteens = 0x1010101010101010ULL;
    // A worked byte: pixel 0x10 gives t 0x00, then (0x00 + 0x7F) | 0x00 | 0x7F = 0x7F, and the
    // complement is 0x80. Pixel 0x00 gives t 0x10, the OR is 0xFF and the complement is 0. Because
    // t & Low7 + Low7 stays at or below 0xFE, no carry crosses into the next byte.
    constexpr uint64_t Low7 = 0x7F7F7F7F7F7F7F7FULL;
    TPixelLevel *p = pixels.MutableData();
    const size_t n = pixels.size();
    size_t i = 0;
#if defined(__SSE2__)
    // Sixteen at a time where the processor has the byte compares.
    const __m128i transparent = _mm_set1_epi8(static_cast<char>(LevelTransparent));
    // _mm_cmpeq_epi8 gives 0xFF for each byte equal to 16. andnot then clears exactly those bytes
    // and keeps all the others.
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(p + i),
                         _mm_andnot_si128(_mm_cmpeq_epi8(v, transparent), v));
    }
#endif
    // Handles what the 16-byte loop left, or the whole buffer when SSE2 is not compiled in. Words
    // without a 16 are skipped and not written back.
    for (; i + 8 <= n; i += 8) {
        uint64_t word;
        std::memcpy(&word, p + i, 8);
        const uint64_t t = word ^ Sixteens;
        const uint64_t zero = ~(((t & Low7) + Low7) | t | Low7);
        if (zero == 0)
            continue;
        // zero >> 7 puts a 1 in the low bit of each matching byte. Multiplying by 0xFF widens that
        // to a whole 0xFF byte, and the AND with its complement clears only those bytes.
        word &= ~((zero >> 7) * 0xFF);
        std::memcpy(p + i, &word, 8);
    }
    // The last fewer-than-eight pixels, checked one by one.
    for (; i < n; ++i)
        if (p[i] == LevelTransparent)
            p[i] = LevelOff;
}

} // namespace

TEffectGenerator::TEffectGenerator()
    : FrameMemoryBudget(DefaultFrameMemoryBudget())
    , CreationHelper(std::make_unique<TEffectCreationHelper>())
{
    // Seeded from the clock, so random effects differ from run to run.
    RandomSource.SeedFromClock();
    // Effects starts empty here, so Fill builds the catalogue exactly once.
    Filler.Fill(&Effects);
    // Both masks and their work bitmaps are built up front, so binding can switch between them
    // without building anything.
    BuildCrossMask(CrossMask48, 48);
    CrossWork48.SetSize(48, 48);
    BuildCrossMask(CrossMask96, 96);
    CrossWork96.SetSize(96, 96);
    // Binds a 1 x 1 display with no cross, so the size fields and bitmaps are valid before a real
    // display is bound.
    BindDisplay(nullptr);
}

TEffectGenerator::~TEffectGenerator() = default;

// For side 48 the module is 16. The four 16-wide squares at (0,0), (32,0), (0,32) and (32,32)
// become 0, and the plus-shaped rest stays 15.
bool TEffectGenerator::BuildCrossMask(TLevelBitmap &mask, int side)
{
    // If the size cannot be set, the mask is left untouched and false is returned.
    if (!mask.SetSize(side, side))
        return false;
    // Level 15 keeps every level inside the cross (AND 15); the corner squares of one
    // module each are 0.
    mask.Fill(LevelMax);
    const int module = side / 3;
    mask.SetBrushColor(LevelColors[0]);
    for (const int x : {0, 2 * module})
        for (const int y : {0, 2 * module})
            mask.FillRect(TRect(x, y, x + module, y + module));
    return true;
}

// ---- Binding --------------------------------------------------------------------------------

bool TEffectGenerator::BindDisplay(const TSizeHelper *size)
{
    // Without a size the display is 1 x 1 with no cross.
    int width = 1;
    int height = 1;
    bool cross48 = false;
    bool cross96 = false;
    if (size != nullptr) {
        width = size->widthPx;
        height = size->heightPx;
        // An invalid size returns false before any field changes, so the previous binding stays
        // fully in force.
        if (width < 1 || height < 1 || width > MaxDisplaySide || height > MaxDisplaySide ||
            static_cast<qint64>(width) * height > MaxDisplayPixels)
            return false;
        // A cross display gets the 96 mask on board types 2 and 3 and the 48 mask on any other
        // board type; a non-cross display gets neither.
        const bool cross = size->displayType == dtCrossSingle || size->displayType == dtCrossDouble;
        const bool bigModules = size->boardType == 2 || size->boardType == 3;
        cross48 = cross && !bigModules;
        cross96 = cross && bigModules;
    }
    // Only the pointer is kept, so the size object has to stay alive while this binding is in use.
    Size = size;
    Width = width;
    Height = height;
    Cross48 = cross48;
    Cross96 = cross96;
    Manipulator.SetSize(size);
    DisplayRect = TRect(0, 0, Width, Height);
    // The source and background bitmaps are resized to the new display on every successful bind.
    SourceBitmap.SetSize(Width, Height);
    BackgroundBitmap.SetSize(Width, Height);
    return true;
}

// ---- Frame sink -----------------------------------------------------------------------------

bool TEffectGenerator::FitsMemoryBudget(size_t frameCount) const
{
    // Each frame counts its pixel bytes plus the TFrm record. For example, 1000 frames on a 96 x
    // 16 display count 1000 x (1536 + sizeof(TFrm)) against the budget.
    const qint64 perFrame = static_cast<qint64>(Width) * Height + static_cast<qint64>(sizeof(TFrm));
    return static_cast<qint64>(frameCount) * perFrame <= FrameMemoryBudget;
}

// `pixels` must hold Width x Height levels. A bitmap of another size is rejected before anything
// is written.
bool TEffectGenerator::ReadFramePixels(const TLevelBitmap *bitmap, TPixelLevel *pixels)
{
    if (bitmap == nullptr || pixels == nullptr || bitmap->Width() != Width ||
        bitmap->Height() != Height)
        return false;
    bitmap->ReadPixels(pixels);
    ApplyCrossMask(pixels);
    return true;
}

// Only the overlap of the mask and the frame is masked. On a 64 x 48 frame with the 48 mask,
// columns 48 to 63 are left unchanged.
void TEffectGenerator::ApplyCrossMask(TPixelLevel *pixels) const
{
    if (!Cross48 && !Cross96)
        return;
    // Inside the cross a level is ANDed with 15 (transparent 16 becomes 0); the corner
    // squares become 0. Only the part of the mask that lies on the frame counts.
    const TLevelBitmap &mask = Cross48 ? CrossMask48 : CrossMask96;
    const int w = std::min(Width, mask.Width());
    const int h = std::min(Height, mask.Height());
    for (int y = 0; y < h; ++y) {
        const uint8_t *m = mask.ScanLine(y);
        TPixelLevel *row = pixels + static_cast<size_t>(y) * Width;
        for (int x = 0; x < w; ++x)
            row[x] = static_cast<TPixelLevel>(row[x] & m[x]);
    }
}

// A bitmap of the wrong size is resized first. If that fails, false is returned and nothing is
// written.
bool TEffectGenerator::WriteFramePixels(TLevelBitmap *bitmap, const TPixelLevel *pixels) const
{
    if (bitmap == nullptr || pixels == nullptr)
        return false;
    if ((bitmap->Width() != Width || bitmap->Height() != Height) && !bitmap->SetSize(Width, Height))
        return false;
    bitmap->WritePixels(pixels);
    return true;
}

// Adds to the generator's own list, Frames.
eErrorCode TEffectGenerator::AddFrame(const TLevelBitmap *bitmap, const unsigned &ms)
{
    return AddFrameTo(bitmap, &Frames, ms);
}

// The checks run in a fixed order: null inputs, stop request, room, size, then memory budget. Each
// failure returns before the list changes.
eErrorCode TEffectGenerator::AddFrameTo(const TLevelBitmap *bitmap, std::vector<TFrm> *list,
                                        const unsigned &ms)
{
    if (bitmap == nullptr || list == nullptr)
        return ecInputDataError;
    if (StopRequested())
        return ecAborted;
    if (list->size() >= m_runRoom)
        return ecTooManyFrames;
    if (bitmap->Width() != Width || bitmap->Height() != Height)
        return ecDataError;
    // An effect's own list joins Frames at its end: both count against the budget.
    const size_t held = list->size() + 1 + (list == &Frames ? 0 : Frames.size());
    if (!FitsMemoryBudget(held))
        return ecNoMemory;
    try {
        // The pixels are copied straight from the bitmap (no zero-filled buffer first).
        TFrm frame(0, ms);
        frame.Pixels.assign(bitmap->Bits(), bitmap->Bits() + bitmap->ByteCount());
        // The cross mask runs first; inside the cross it already turns 16 into 0. ClearTransparent
        // then handles any 16 left outside the cross.
        ApplyCrossMask(frame.Pixels.MutableData());
        ClearTransparent(frame.Pixels);
        list->push_back(std::move(frame));
    } catch (const std::bad_alloc &) {
        return ecNoMemory;
    }
    // Only frames added through AddFrameTo are counted. A relaxed order is enough, because the
    // value is a plain tally.
    m_framesMade.fetch_add(1, std::memory_order_relaxed);
    return ecOK;
}

// The bitmap's pixels overwrite the template's pixels, and a copy of the template is stored. The
// caller's template therefore ends up holding this frame's levels and can be reused for the next
// one. Unlike AddFrameTo, this method neither checks the stop request nor counts the frame.
eErrorCode TEffectGenerator::AddFrameWithTemplate(const TLevelBitmap *bitmap, TFrm &frame)
{
    if (bitmap == nullptr)
        return ecInputDataError;
    if (Frames.size() >= m_runRoom)
        return ecTooManyFrames;
    if (bitmap->Width() != Width || bitmap->Height() != Height ||
        frame.Pixels.size() != static_cast<size_t>(Width) * Height)
        return ecDataError;
    if (!FitsMemoryBudget(Frames.size() + 1))
        return ecNoMemory;
    if (!ReadFramePixels(bitmap, frame.Pixels.OverwriteData()))
        return ecDataError;
    // Special frames keep their transparent pixels; all other frames show them as off.
    if (!frame.Special)
        ClearTransparent(frame.Pixels);
    try {
        Frames.push_back(frame);
    } catch (const std::bad_alloc &) {
        return ecNoMemory;
    }
    return ecOK;
}

// Returns false, with Frames unchanged, when the room, the pixel count or the budget does not fit.
bool TEffectGenerator::PushFrame(const TFrm &frame)
{
    if (Frames.size() >= m_runRoom ||
        frame.Pixels.size() != static_cast<size_t>(Width) * Height ||
        !FitsMemoryBudget(Frames.size() + 1))
        return false;
    try {
        Frames.push_back(frame);
    } catch (const std::bad_alloc &) {
        return false;
    }
    // Transparent pixels are cleared on the stored copy, so the caller's frame keeps its own
    // pixels.
    if (!Frames.back().Special)
        ClearTransparent(Frames.back().Pixels);
    return true;
}

TFrm TEffectGenerator::NewBlankFrame() const
{
    // Width x Height pixels and the shortest frame time.
    return TFrm(Width * Height, MinFrameTime);
}

// ---- Work bitmaps ---------------------------------------------------------------------------

void TEffectGenerator::PrepareFrameBitmap(TLevelBitmap *bitmap) const
{
    PrepareBitmap(bitmap, Width, Height);
}

void TEffectGenerator::PrepareBitmap(TLevelBitmap *bitmap, const int &width, const int &height) const
{
    if (bitmap == nullptr)
        return;
    bitmap->SetSize(width, height);
    // Gives the bitmap the source bitmap's font, so text drawn on either one matches.
    bitmap->SetFont(SourceBitmap.Font());
}

void TEffectGenerator::PrepareBlackBitmap(TLevelBitmap *bitmap) const
{
    if (bitmap == nullptr)
        return;
    bitmap->SetSize(Width, Height);
    bitmap->Fill(LevelOff);
}

void TEffectGenerator::ApplyPalette(TLevelBitmap *) const
{
}

// ---- Choosing a preset ----------------------------------------------------------------------

int TEffectGenerator::EntryOf(eEffectType id) const
{
    // A linear search in catalogue order; -1 when no entry has the id.
    for (size_t i = 0; i < Effects.size(); ++i)
        if (Effects[i].Id == id)
            return static_cast<int>(i);
    return -1;
}

bool TEffectGenerator::ChoosePreset(int entry, int preset)
{
    // An entry or preset index out of range returns false and leaves the helper as it was.
    if (entry < 0 || static_cast<size_t>(entry) >= Effects.size())
        return false;
    TEffect &effect = Effects[static_cast<size_t>(entry)];
    if (preset < 0 || static_cast<size_t>(preset) >= effect.Presets.size())
        return false;
    TEffectCreationHelper &helper = *CreationHelper;
    helper.EffectType = effect.Id;
    helper.PresetIndex = preset;
    // The options are copied into the helper. Settings, however, is a pointer into the Effects
    // entry, so it stays valid only while Effects is not reallocated.
    helper.Options = effect.Presets[static_cast<size_t>(preset)].Options;
    helper.Settings = &effect.Settings;
    return true;
}

// ---- Frames into spots ----------------------------------------------------------------------

void TEffectGenerator::AppendFramesToSpot(TSpot &spot, const bool &move)
{
    // With `move`, the spot takes the frames and a failure is raised as bad_alloc. shrink_to_fit
    // then gives back Frames' spare capacity. Without `move`, Frames is kept, the spot gets copies
    // and is marked modified.
    if (Frames.empty())
        return;
    if (move) {
        if (!spot.AppendFrames(Frames))
            throw std::bad_alloc();
        Frames.shrink_to_fit();
        return;
    }
    ReserveFramesForAppend(spot.Frames, Frames.size());
    spot.Frames.insert(spot.Frames.end(), Frames.begin(), Frames.end());
    spot.SetModified();
}

eErrorCode TEffectGenerator::MoveFramesToSpot(TSpot &spot)
{
    // The limit is checked before anything moves, so a spot that would overflow gets no frames at
    // all.
    if (static_cast<size_t>(spot.FrameCount()) + Frames.size() > MaxFramesPerSpot)
        return ecTooManyFrames;
    if (Frames.empty())
        return ecOK;
    if (!spot.AppendFrames(Frames))
        return ecNoMemory;
    Frames.shrink_to_fit();
    return ecOK;
}

// The selection flags are cleared in the caller's list itself before the copy. This path checks no
// frame limit and does not mark the spot modified.
void TEffectGenerator::AppendFrameListToSpot(TSpot &spot, std::vector<TFrm> &list)
{
    for (TFrm &frame : list)
        frame.Selected = false;
    ReserveFramesForAppend(spot.Frames, list.size());
    spot.Frames.insert(spot.Frames.end(), list.begin(), list.end());
}

// ---- Settings and dispatch ------------------------------------------------------------------

void TEffectGenerator::ResetStripeSettings()
{
    // Clears the Choices of every StripesH and StripesV setting in the catalogue. Entries without
    // those keys are skipped.
    for (TEffect &effect : Effects)
        for (const char *key : {"StripesH", "StripesV"})
            if (const auto it = effect.Settings.find(key); it != effect.Settings.end())
                it->second.Choices = QVariant();
}

namespace {

// One row per effect the generator makes: the id and its generator. Two lines and Counting
// are made by their own dialogs and have no row; other values name no effect.
struct TGeneratorRow
{
    // Effect id the row serves, matched by GeneratorRowOf.
    eEffectType id;
    TEffectGenerator::TGenerator generate;
    // The effect reads picture files of its own (the file list), not picture 1, so a
    // picture 1 that cannot be loaded does not stop it.
    bool ownPictures = false;
};

// Looked up by id, so the order of the rows does not matter.
const TGeneratorRow EffectGenerators[] = {
    {eefStatic, &TEffectGenerator::GenerateStatic},
    {eefPlasma, &TEffectGenerator::GeneratePlasma},
    {eefRotate, &TEffectGenerator::GenerateRotate},
    {eefSpace, &TEffectGenerator::GenerateSpace},
    {eefPictures, &TEffectGenerator::GeneratePictures, true},
    {eefPicturesFromFlash, &TEffectGenerator::GenerateFromFlash},
    {eefPicturesFromMovie, &TEffectGenerator::GenerateFromMovie},
    {eefBlink, &TEffectGenerator::GenerateBlink},
    {eefMove, &TEffectGenerator::GenerateMove},
    {eefMove_In_Out, &TEffectGenerator::GenerateMoveInOut},
    {eefZoom, &TEffectGenerator::GenerateZoom},
    {eefMagnifier, &TEffectGenerator::GenerateMagnifier},
    {eefShutters, &TEffectGenerator::GenerateShutters},
    {eefSlide, &TEffectGenerator::GenerateSlide},
    {eefStripes, &TEffectGenerator::GenerateStripes},
    {eefDust, &TEffectGenerator::GenerateDust},
    {eefRolling, &TEffectGenerator::GenerateRolling},
    {eefWind, &TEffectGenerator::GenerateWind},
    {eefSynchro, &TEffectGenerator::GenerateSynchro},
    {eefZipper, &TEffectGenerator::GenerateZipper},
    {eefRandom, &TEffectGenerator::GenerateRandom},
    {eefRainOn, &TEffectGenerator::GenerateRainOn},
    {eefLasVegas, &TEffectGenerator::GenerateLasVegas},
    {eefLaser, &TEffectGenerator::GenerateLaser},
    {eefFire, &TEffectGenerator::GenerateFire},
    {eefInk, &TEffectGenerator::GenerateInk},
    {eefWinter, &TEffectGenerator::GenerateWinter},
    {eefRotateChangeZ, &TEffectGenerator::GenerateRotateChangeZ},
    {eefStripes2, &TEffectGenerator::GenerateStripes2},
};

// A linear search; null for an id that has no row.
const TGeneratorRow *GeneratorRowOf(uint8_t effectType)
{
    for (const TGeneratorRow &row : EffectGenerators)
        if (row.id == effectType)
            return &row;
    return nullptr;
}

} // namespace

// `status` is expected to be ecOK on entry; any other value makes the method return without
// generating. The run room applies to this call only, and TRunRoom's destructor restores the
// previous room on every return path.
void TEffectGenerator::GenerateEffect(eErrorCode &status, size_t room)
{
    const TRunRoom runRoom(*this, room);
    m_stopRequested.store(false, std::memory_order_relaxed);
    m_framesMade.store(0, std::memory_order_relaxed);
    const TGeneratorRow *row = GeneratorRowOf(CreationHelper->EffectType);
    const eErrorCode prepared = PrepareGeneration();
    // A file error is ignored only for effects that read their own pictures. For example,
    // eefPictures with ecFileError leaves status at ecOK and still runs its generator.
    const bool pictureMatters = row == nullptr || !row->ownPictures;
    if (prepared != ecOK && (prepared != ecFileError || pictureMatters))
        status = prepared;
    // An id with no row returns here, after preparation has run and possibly set status.
    if (status != ecOK || row == nullptr)
        return;
    (this->*(row->generate))(status);
}

// Caps the room at MaxFramesPerSpot and saves the previous value. Nested runs therefore each get
// their previous limit back.
TRunRoom::TRunRoom(TEffectGenerator &generator, size_t room)
    : m_generator(generator), m_former(generator.m_runRoom)
{
    m_generator.m_runRoom = std::min<size_t>(room, MaxFramesPerSpot);
}

TRunRoom::~TRunRoom()
{
    m_generator.m_runRoom = m_former;
}

// Flash frames come from the callback; status is never touched here.
void TEffectGenerator::GenerateFromFlash(eErrorCode &)
{
    if (OnFlash)
        OnFlash();
}

// A preset without a Dithering option fails with ecNoEffectOptions. Any nonzero value asks the
// callback to dither.
void TEffectGenerator::GenerateFromMovie(eErrorCode &status)
{
    const auto it = CreationHelper->Options.find("Dithering");
    if (it == CreationHelper->Options.end()) {
        status = ecNoEffectOptions;
        return;
    }
    if (OnMovie)
        OnMovie(it->second != 0);
}
