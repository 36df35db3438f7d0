/*
 * Creates special frames from the editor's tiles and appends them to a spot, and edits an existing
 * special frame of a spot. RunSpecialTile checks the spot, the tile, the minimum size for a clock
 * and the per-spot frame limit. It then clears generator.Frames and lets MakeSpecialFrame fill
 * that list through a dialog. Every frame collected there is appended to the document, and the
 * list is cleared again. Tiles below SpecialTileCount - 1 use the simple dialog with a preset
 * element kind. The last tile opens the advanced editor.
 */
#include "editors/specialframe/Uspecialframetiles.h"

#include "app/Ucompositiondocument.h"
#include "app/Umsgroutines.h"
#include "editors/specialframe/Fr_specialframeadvanced.h"
#include "editors/specialframe/Fr_specialframesimple.h"
#include "effects/Uteffectgenerator.h"
#include "model/Uglobaldefs.h"
#include "platform/Ulevelbitmap.h"

#include <utility>

uint8_t SpecialTileKind(int tile)
{
    switch (tile) {
    case 0:
        return sekTemperature;
    case 1:
        return sekDate;
    case 2:
        return sekTime;
    case 3:
        return sekClock;
    default:
        return sekEmpty;
    }
}

namespace {

// The window of the tile; the frame made, in the generator's list, when it was confirmed.
bool MakeSpecialFrame(int tile, QWidget *owner, TEffectGenerator &generator, int width, int height)
{
    TFrm frame = generator.NewBlankFrame();
    frame.SetSpecial(true);
    // Only the simple-dialog tiles preset a kind. The advanced editor starts from the blank
    // frame's own type.
    if (tile < SpecialTileCount - 1)
        frame.SpecialFrame->SetType(SpecialTileKind(tile));

    if (tile < SpecialTileCount - 1) {
        TLevelBitmap black;
        // The bitmap is prepared by the generator and filled with 0. It is the template that
        // AddFrameWithTemplate adds the special frame with.
        generator.PrepareFrameBitmap(&black);
        black.Fill(0);
        TfSpecialFrameSimple dialog(owner, height, width, *frame.SpecialFrame);
        // Only an exec result of 1 counts as confirmed. Any other result returns before anything
        // is added to the generator.
        if (dialog.exec() != 1)
            return false;
        *frame.SpecialFrame = dialog.GetSpecialFrame();
        frame.DisplayTime = SpecialTileFrameTime;
        // A failed add still returns true, because the dialog was confirmed. The caller sees this
        // in outcome.confirmed, while the empty list means nothing is appended.
        if (generator.AddFrameWithTemplate(&black, frame) != ecOK)
            MsgError(Msg(172), owner);
        return true;
    }
    TfSpecialFrameAdvanced editor(owner, false, height, width, &frame);
    if (editor.exec() != 1)
        return false;
    frame.DisplayTime = SpecialTileFrameTime;
    if (!generator.PushFrame(frame))
        MsgError(Msg(172), owner);
    return true;
}

} // namespace

TSpecialTileOutcome RunSpecialTile(int tile, QWidget *owner, TCompositionDocument &document,
                                   TEffectGenerator &generator, int spot)
{
    TSpecialTileOutcome outcome;
    const TSpot *target = document.Spot(spot);
    if (!target || tile < 0 || tile >= SpecialTileCount) {
        MsgInformation(Msg(293), owner);
        return outcome;
    }
    const TSizeHelper &size = document.Composition().Size;
    // Tile 3 is the clock, which needs the composition to be at least SpecialClockMinimumSide
    // pixels on both sides.
    if (tile == 3 && (size.widthPx < SpecialClockMinimumSide || size.heightPx < SpecialClockMinimumSide)) {
        MsgError(Msg(245), owner);
        return outcome;
    }
    if (target->FrameCount() >= MaxFramesPerSpot) {
        outcome.result = ecTooManyFrames;
        ShowError(outcome.result, owner);
        return outcome;
    }

    // Clearing first ensures that only this dialog's frames are appended. The clear at the end
    // leaves no frames behind for the generator's next use.
    generator.Frames.clear();
    outcome.confirmed = MakeSpecialFrame(tile, owner, generator, size.widthPx, size.heightPx);
    if (!generator.Frames.empty()) {
        const int frames = static_cast<int>(generator.Frames.size());
        // framesAppended is set only when the append returns ecOK. Otherwise it stays at its
        // default and the error is shown.
        outcome.result = document.AppendFrames(spot, generator.Frames);
        if (outcome.result == ecOK)
            outcome.framesAppended = frames;
        else
            ShowError(outcome.result, owner);
    }
    generator.Frames.clear();
    return outcome;
}

bool EditSpecialFrame(QWidget *owner, TCompositionDocument &document, int spot, int frame)
{
    const TSpot *source = document.Spot(spot);
    if (!source || frame < 0 || frame >= static_cast<int>(source->FrameCount()))
        return false;
    // The edit works on a copy, so a cancelled editor leaves the document's frame untouched.
    TFrm copy = source->Frames[static_cast<size_t>(frame)];
    if (!copy.Special || !copy.SpecialFrame)
        return false;
    const TSizeHelper &size = document.Composition().Size;
    TfSpecialFrameAdvanced editor(owner, true, size.heightPx, size.widthPx, &copy);
    if (editor.exec() != 1)
        return false;
    // Returns true only when the editor was accepted and ReplaceFrame returns ecOK.
    return document.ReplaceFrame(spot, frame, std::move(copy)) == ecOK;
}
