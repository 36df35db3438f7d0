#pragma once
// The main page's effect tiles (sbEffects): five special-frame tiles in the colours of their
// own scheme, then one row per catalogue effect with one tile per preset, placed as
// Ueffecttilelayout.h says. A click on an effect tile reports the 1-based catalogue index and
// the 0-based preset index (OnEffectTileClick); a click on a special tile its kind 0..4
// (OnSpecialTileClick). Each preset's TEffectVar::Tile of the generator's catalogue points at
// its tile.
//
//   auto *tiles = new TEffectTiles(page);                  // objectName "sbEffects"
//   tiles->OnEffectTileClick = [editor](int n, int j) { editor->OnEffectTileClick(n, j); };
//   tiles->OnSpecialTileClick = [editor](int kind) { editor->OnSpecialTileClick(kind); };
//   tiles->BuildEffectTiles();                             // once, the language loaded
//   ...
//   tiles->RefreshEffectTileTexts();                       // after a language change
//
// Tiles are placed in the scroll box's content, so a row keeps its place in the scrolled
// content whatever the scroll position. The rows are laid out again whenever the box's
// visible width changes: a row the box is too narrow for goes on in a further line, so no
// tile stands beyond the right edge.

#include "editors/panels/Frm_effect.h"
#include "mainwin/tiles/Utilebox.h"

#include <QList>
#include <QRect>

#include <functional>

// The colours of the special tiles.
struct TTileScheme
{
    TTriVertex normalTop;
    TTriVertex hoverTop;
    TTriVertex normalBottom;
    TTriVertex hoverBottom;
    int32_t normalFrameColor = 0;
    int32_t hoverFrameColor = 0;
};
const TTileScheme &SpecialTileScheme();

class TEffectTiles : public TTileBox
{
    Q_OBJECT

public:
    explicit TEffectTiles(QWidget *parent = nullptr);

    // Builds the special tiles and the effect rows from the generator's catalogue.
    void BuildEffectTiles();
    // A tile on the box: texts, name, numbers, place (left, top, width), click, its icon
    // (a special tile's for an effect number of 0 or less), height fitted to the description,
    // and the colour scheme when one is given.
    TfrmEffect *CreateEffectTile(const QString &title, const QString &description, const QString &name,
                                 int effectNumber, int presetIndex, const QRect &place,
                                 const TfrmEffect::TTileClick &click, const TTileScheme *scheme = nullptr);
    // Texts of every tile in the current language, heights fitted again and the rows laid
    // out anew.
    void RefreshEffectTileTexts();

    const QList<TfrmEffect *> &SpecialTiles() const { return m_special; }

    std::function<void(int effectNumber, int presetIndex)> OnEffectTileClick;
    std::function<void(int kind)> OnSpecialTileClick;

protected:
    bool viewportEvent(QEvent *event) override;

private:
    // Heights of a row's tiles made equal to the highest; that height.
    static int EqualiseRow(const QList<TfrmEffect *> &row);
    // Places the special row and the effect rows in the visible width, then sizes the content.
    void LayOutRows();

    QList<TfrmEffect *> m_special;
    QList<QList<TfrmEffect *>> m_rows; // the tiles of each catalogue effect
    int m_laidOutWidth = -1;           // the visible width the rows were laid out for
};
