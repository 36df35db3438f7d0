/*
 * Each action checks the row against the document before touching it, so a negative row or one
 * with no spot does nothing. Up, Down, Sort and Drop clear the strip's spot before the spots move,
 * and Merge clears it only after the model has merged. Only Merge and Duplicate show messages.
 */
#include "mainwin/strip/Uspotactions.h"

#include "app/Ucompositiondocument.h"
#include "app/Udm.h"
#include "app/Umsgroutines.h"
#include "mainwin/spots/Fr_spotedit.h"
#include "model/Ulngstrings.h"

int SpotUp(TCompositionDocument &document, int spot)
{
    // Spot 0 has no previous spot, so it returns -1 like a row with no spot.
    if (spot <= 0 || !document.Spot(spot))
        return -1;
    document.SetStripSpot(-1);
    document.SwapSpotWithPrevious(spot);
    return spot - 1;
}

int SpotDown(TCompositionDocument &document, int spot)
{
    // The last spot has no next one: with 5 spots, spot 4 gives 4 + 1 >= 5 and returns -1.
    if (spot < 0 || spot + 1 >= document.SpotCount())
        return -1;
    document.SetStripSpot(-1);
    document.SwapSpotWithNext(spot);
    return spot + 1;
}

void SortSpots(TCompositionDocument &document)
{
    document.SetStripSpot(-1);
    document.SortSpots();
}

bool MergeSpot(QWidget *owner, TCompositionDocument &document, int spot)
{
    if (spot <= 0 || !document.Spot(spot)) {
        MsgInformation(Msg(273), owner);
        return false;
    }
    const eErrorCode result = document.MergeSpotWithPrevious(spot);
    if (result != ecOK) {
        ShowError(result, owner);
        return false;
    }
    document.SetStripSpot(-1);
    return true;
}

bool DuplicateSpot(QWidget *owner, TCompositionDocument &document, int spot)
{
    if (!document.Spot(spot))
        return false;
    const eErrorCode result = document.DuplicateSpot(spot);
    // Other refusals return false without a message.
    if (result == ecTooManySpots)
        MsgInformation(Msg(179), owner);
    return result == ecOK;
}

bool EditSpot(QWidget *owner, TCompositionDocument &document, int spot)
{
    if (!document.Spot(spot))
        return false;
    TfSpotEdit dialog(owner, document.Composition().Mode, spot, &document);
    if (DM)
        DM->LanguageChanger.Apply(&dialog, QStringLiteral("fSpotEdit"));
    return dialog.exec() == 1;
}

bool DropSpot(TCompositionDocument &document, int from, int to)
{
    // A row dropped on itself moves nothing.
    if (from < 0 || to < 0 || from == to || !document.Spot(from) || !document.Spot(to))
        return false;
    document.SetStripSpot(-1);
    return document.MoveSpot(from, to) == ecOK;
}
