#pragma once
// What the main window does with its five special-frame tiles and with "Special frame
// modification" of the frame strip: it calls these two, then brings its strip and spot row
// up to date from the document's signals.
//
//   tile  kind set          window
//   0     3 temperature     TfSpecialFrameSimple
//   1     2 date            TfSpecialFrameSimple
//   2     1 time            TfSpecialFrameSimple
//   3     4 analog clock    TfSpecialFrameSimple (a display of at least 32 x 32 pixels)
//   4     none              TfSpecialFrameAdvanced (a new, empty special frame)
//
// A confirmed window gives one special frame of 3000 ms, appended to the end of the chosen
// spot through the document (the spot is marked modified, FramesChanged follows). The
// generator's frame list is the way in, as for every frame the editors make: it is emptied
// before and after, so nothing stays behind whatever happens. Refusals are shown to the user:
// no spot chosen (message 293), the clock on a small display (245), a full spot (380, asked
// before the window opens, so no work is lost), a frame the generator does not take (172).

#include "model/Ulngstrings.h"

#include <cstdint>

class QWidget;
class TCompositionDocument;
class TEffectGenerator;

constexpr int SpecialTileCount = 5;
// Display time of a special frame made by a tile.
constexpr uint32_t SpecialTileFrameTime = 3000;
// The smallest display side on which the clock tile works.
constexpr int SpecialClockMinimumSide = 32;

// The element kind tile `tile` starts its frame with; 0 for the advanced tile (and any
// other index).
uint8_t SpecialTileKind(int tile);

struct TSpecialTileOutcome
{
    bool confirmed = false;    // the window closed with OK
    int framesAppended = 0;    // frames added to the spot (0 or 1)
    eErrorCode result = ecOK;  // why nothing was added although it was asked for
};

// The click on tile `tile` (0..4) with spot `spot` chosen (-1: none): the window of the
// tile, modal, owned by `owner`, then the new frame into the spot.
TSpecialTileOutcome RunSpecialTile(int tile, QWidget *owner, TCompositionDocument &document,
                                   TEffectGenerator &generator, int spot);

// Edits frame `frame` of spot `spot` in the special-frame editor: the editor works on a copy,
// which replaces the frame only after OK. False, with nothing shown, when there is no such
// frame or it is not special, and when the editor was cancelled.
bool EditSpecialFrame(QWidget *owner, TCompositionDocument &document, int spot, int frame);
