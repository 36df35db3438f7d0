#pragma once
// The frame strip and the spot list's own parts as areas of the main window
// (mainwin/shell/Umainarea.h):
// - TFrameStripArea puts the frame strip (TfFrameStrip) into pFrameControl, shows the spot
//   the list selects, refreshes that spot's row after the strip's actions, pages by the
//   wheel and runs File > Export (acExport, acExportBySpot).
// - TSpotListArea draws the rows of lvSpots, opens the spot dialog on a double click and
//   adds Up, Down, Sort, Merge and Duplicate to tbSpots.

#include "mainwin/shell/Umainarea.h"

class QAction;
class TfFrameStrip;
class TfMain;

class TFrameStripArea : public TMainArea
{
public:
    explicit TFrameStripArea(TfMain &main);

    void ApplyLanguage() override;
    void SpotSelected(int spot) override;
    void SizeChanged() override;
    void PauseClock(bool paused) override;
    // Pages the strip; the turn ends here when it is over the strip.
    bool WheelOverWindow(int delta, QWidget *under) override;

    TfFrameStrip *Strip() const { return m_strip; }

private:
    TfMain &m_main;
    TfFrameStrip *m_strip = nullptr;
};

class TSpotListArea : public TMainArea
{
public:
    // The actions are the window's (named as the form names them), so their captions and
    // hints come from [fMain] with the shell's own.
    explicit TSpotListArea(TfMain &main);

private:
    QAction *NewAction(const char *name, int image, void (TSpotListArea::*handler)());
    void lvSpotsDblClick();
    void acSpotUpExecute();
    void acSpotDownExecute();
    void acSortSpotsExecute();
    void acSpotMergeExecute();
    void acDuplicateSpotExecute();

    TfMain &m_main;
};
