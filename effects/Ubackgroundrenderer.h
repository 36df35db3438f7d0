#pragma once
// Backgrounds behind texts and special-frame elements: a linear gradient between two
// levels, one level over the whole picture, or a picture file placed on the display over a
// fill level. The many-lines and counting dialogs and the special-frame editor draw their
// backgrounds with it.
//
// A picture background is drawn the way the user sees it in the image chooser:
//   placement 0 (fill)    scaled to the display's height, centred across;
//             1 (fit)     scaled to the display's width, centred down;
//             2 (stretch) stretched to the whole display;
//             3 (tile)    unscaled, repeated from the top-left corner;
//             4 (centre)  unscaled, centred (a larger picture is cut on every side).
// Scaled pictures are averaged over the area each display pixel covers, then the placed
// picture becomes levels by its luminance with error diffusion (TColorConverter). Where the
// picture does not reach, the display shows the fill level exactly; so does the whole
// display when the file does not load. A picture of no pixels is never tiled.
//
// The renderer keeps the last picture it loaded (by path, size and time of change of the
// file) and the last background it drew, so drawing the same background again (an editor's
// preview, then its generation) costs one copy and does not read the file again.
//
//   TBackgroundRenderer renderer;
//   TBackgroundLook look;
//   look.Kind = bkPicture;
//   look.PicturePath = chooser.PicturePath;
//   look.Placement = chooser.FillMode;
//   look.PictureFill = chooserColour;
//   if (!renderer.Render(look, width, height, background))
//       ...renderer.Problem() says which file did not load and why...

#include "effects/Ugraphicsroutines.h"
#include "effects/Utcolorconverter.h"
#include "model/Uteffect.h"
#include "platform/Ulevelbitmap.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

struct TBackgroundLook
{
    uint8_t Kind = bkSolid;                 // bkGradient, bkSolid or bkPicture (anything else: level 0)
    int32_t GradientFrom = LevelColors[0];  // first gradient colour: top row, or left column
    int32_t GradientTo = LevelColors[15];   // last gradient colour: bottom row, or right column
    bool Vertical = true;                   // gradient from top to bottom, else left to right
    int32_t Color = LevelColors[0];         // the level of a plain background
    QString PicturePath;
    uint8_t Placement = idmStretch;         // eImageDisplayMode
    int32_t PictureFill = LevelColors[0];   // the level around (or instead of) the picture

    bool operator==(const TBackgroundLook &) const = default;
};

// The look of stored background options: Color1 is the first gradient colour, the plain
// colour and the fill behind a picture; GradientDirection 1 is vertical.
TBackgroundLook BackgroundLookOf(const TEffectBackgroundOptions &options);

// Where a picture of pictureWidth x pictureHeight pixels lands on a width x height display
// for a placement (eImageDisplayMode): the rectangles it is drawn into, in display pixels,
// scaled where the placement scales. They may reach beyond the display (the picture is cut
// there). Tile gives one rectangle per copy; a picture without pixels, a display without
// pixels or an unknown placement gives none.
std::vector<TRect> PicturePlacement(uint8_t placement, int width, int height, int pictureWidth, int pictureHeight);

class TBackgroundRenderer
{
public:
    // Draws the background into `target`, which takes width x height pixels (levels 0..15).
    // False only for a picture background whose file does not load (a non-empty path) or
    // when memory runs out; the target then shows the fill level and Problem() says why.
    // An empty picture path draws the fill level and counts as drawn.
    bool Render(const TBackgroundLook &look, int width, int height, TLevelBitmap &target);

    // The picture that did not load in the last Render (none when it drew).
    const TPictureProblem &Problem() const { return m_problem; }

    // Forgets the kept picture and background.
    void Forget();

private:
    // The picture of the path, loaded or kept; false with m_problem set when it does not load.
    bool Picture(const QString &path);
    // The kept picture is still the file's content.
    bool PictureFresh(const QString &path) const;
    bool RenderPicture(const TBackgroundLook &look, int width, int height, TLevelBitmap &target);

    TColorConverter m_converter;
    TPictureProblem m_problem;
    QImage m_picture;
    QString m_path;
    QDateTime m_modified;
    qint64 m_fileSize = -1;
    TLevelBitmap m_converted;
    // The last background drawn and what it was drawn from.
    TBackgroundLook m_lastLook;
    int m_lastWidth = -1;
    int m_lastHeight = -1;
    bool m_lastDrawn = false;
    TPictureProblem m_lastProblem;
    TLevelBitmap m_last;
};
