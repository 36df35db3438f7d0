#pragma once
// What the spot list's actions do to the composition, for every list that shows its spots
// (the main window's and the panel's): each works on the spot at the selected row through
// the document, tells the user what it refuses, and forgets the strip's spot where the spots
// move. The list then rebuilds its rows on the document's signals.

class QWidget;
class TCompositionDocument;

// Up and Down: the row the moved spot stands at afterwards, or -1 when it cannot move.
int SpotUp(TCompositionDocument &document, int spot);
int SpotDown(TCompositionDocument &document, int spot);
void SortSpots(TCompositionDocument &document);
// Merges the spot into the previous one: message 273 without a spot after the first, the
// code's message when the model refuses. True when merged.
bool MergeSpot(QWidget *owner, TCompositionDocument &document, int spot);
// Appends a copy of the spot; message 179 at 512 spots. True when copied.
bool DuplicateSpot(QWidget *owner, TCompositionDocument &document, int spot);
// The spot dialog for the spot (its language applied); true when it was confirmed.
bool EditSpot(QWidget *owner, TCompositionDocument &document, int spot);
// A row dragged onto another: the spot at `from` comes to stand at `to`. True when moved.
bool DropSpot(TCompositionDocument &document, int from, int to);
