/*
 * Builds the effect tile box. It holds a group of special tiles with a shared colour scheme, then
 * one row per catalogue effect with one tile per preset, and each preset keeps a pointer to its
 * tile. Each tile gets its width at creation and a height fitted to its texts, and every tile of
 * an effect row is then given the row's tallest height. LayOutRows places the special tiles and
 * then each effect row through FlowTiles, each group starting at the previous group's bottom.
 * Clicks reach OnSpecialTileClick with the tile's kind, or OnEffectTileClick with the effect
 * number and preset index. RefreshEffectTileTexts redoes the texts and heights, and a change of
 * viewport width lays the rows out again.
 */
#include "mainwin/tiles/Fr_effecttiles.h"

#include "app/Udm.h"
#include "mainwin/tiles/Ueffecttilelayout.h"
#include "model/Ulngstrings.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>

#include <algorithm>
#include <utility>

namespace {

// A gradient vertex with only its colour channels set, each a 16-bit value.
TTriVertex Corner(uint16_t red, uint16_t green, uint16_t blue)
{
    TTriVertex v;
    v.Red = red;
    v.Green = green;
    v.Blue = blue;
    return v;
}

void ApplyScheme(TfrmEffect &tile, const TTileScheme &scheme)
{
    tile.NormalTop = scheme.normalTop;
    tile.HoverTop = scheme.hoverTop;
    tile.NormalBottom = scheme.normalBottom;
    tile.HoverBottom = scheme.hoverBottom;
    tile.NormalFrameColor = scheme.normalFrameColor;
    tile.HoverFrameColor = scheme.hoverFrameColor;
    // The tile switches to the new normal colours at once, and the repaint shows them.
    tile.ShowNormalColors();
    tile.PB->update();
}

} // namespace

const TTileScheme &SpecialTileScheme()
{
    // Built once on first use and returned by reference, so every special tile is handed the same
    // address.
    static const TTileScheme scheme = {
        Corner(0x0800, 0x0800, 0x0800), Corner(0xFF00, 0, 0), Corner(0xAA00, 0xAA00, 0xAA00), Corner(0xAA00, 0, 0),
        0x060606,
        0x0000DD, // red 0xDD (red in the low byte)
    };
    return scheme;
}

TEffectTiles::TEffectTiles(QWidget *parent) : TTileBox(parent)
{
    setObjectName(QStringLiteral("sbEffects"));
}

TfrmEffect *TEffectTiles::CreateEffectTile(const QString &title, const QString &description, const QString &name,
                                           int effectNumber, int presetIndex, const QRect &place,
                                           const TfrmEffect::TTileClick &click, const TTileScheme *scheme)
{
    auto *tile = new TfrmEffect(Content());
    tile->SetTitle(title);
    tile->SetDescription(description);
    tile->setObjectName(name);
    tile->EffectNumber = effectNumber;
    tile->PresetIndex = presetIndex;
    // Only the left, top and width come from place; FitHeight later sets the height from the
    // texts.
    tile->setGeometry(place.left(), place.top(), place.width(), tile->height());
    tile->OnTileClick = click;
    QString icon;
    // Special tiles come with effect number -1 and take their icon from the preset index, which
    // holds their kind. Effects are numbered from 1, so effect n's key is catalogue[n - 1], and a
    // number past the catalogue gets no icon.
    if (effectNumber <= 0) {
        icon = SpecialIconPath(presetIndex);
    } else {
        const std::vector<TEffect> &catalogue = DM->Generator.Effects;
        if (effectNumber <= static_cast<int>(catalogue.size()))
            icon = EffectIconPath(catalogue[static_cast<size_t>(effectNumber - 1)].Key, presetIndex);
    }
    // A path that names no file leaves the tile without an icon.
    if (!icon.isEmpty() && QFileInfo(icon).isFile())
        tile->LoadIcon(icon);
    tile->FitHeight();
    // In BuildEffectTiles only the special tiles are given a scheme.
    if (scheme)
        ApplyScheme(*tile, *scheme);
    tile->show();
    return tile;
}

// Every tile in the row takes the tallest height; an empty row returns 0 and resizes nothing.
int TEffectTiles::EqualiseRow(const QList<TfrmEffect *> &row)
{
    int h = 0;
    for (const TfrmEffect *tile : row)
        h = std::max(h, tile->height());
    for (TfrmEffect *tile : row)
        tile->resize(tile->width(), h);
    return h;
}

void TEffectTiles::BuildEffectTiles()
{
    // A special tile reports only its kind; its effect number, -1, is not passed on.
    const TfrmEffect::TTileClick special = [this](int &, int &kind) {
        const int k = kind;
        if (OnSpecialTileClick)
            OnSpecialTileClick(k);
    };
    for (const TSpecialTileLayout &tile : SpecialTileLayouts())
        m_special << CreateEffectTile(Msg(SpecialTileTitle), Msg(tile.description), QString::fromLatin1(tile.name), -1,
                                      tile.kind, QRect(tile.left, SpecialTileTop, tile.width, 0), special,
                                      &SpecialTileScheme());

    // The effect number is 1-based (i + 1) and the preset index is 0-based, as the tile was
    // created with them.
    const TfrmEffect::TTileClick click = [this](int &effectNumber, int &presetIndex) {
        const int n = effectNumber;
        const int j = presetIndex;
        if (OnEffectTileClick)
            OnEffectTileClick(n, j);
    };
    std::vector<TEffect> &catalogue = DM->Generator.Effects;
    m_rows.clear();
    for (size_t i = 0; i < catalogue.size(); ++i) {
        TEffect &effect = catalogue[i];
        QList<TfrmEffect *> row;
        for (size_t j = 0; j < effect.Presets.size(); ++j) {
            TEffectVar &preset = effect.Presets[j];
            TfrmEffect *tile = CreateEffectTile(Msg(TileTitleMessage(effect, preset)), Msg(preset.Caption),
                                                EffectTileName(static_cast<int>(i), static_cast<int>(j)),
                                                static_cast<int>(i) + 1, static_cast<int>(j),
                                                QRect(EffectTileLeft(static_cast<int>(j)), 0, EffectTileWidth, 0), click);
            row << tile;
            // RefreshEffectTileTexts finds the tile again through the preset.
            preset.Tile = tile;
        }
        EqualiseRow(row);
        m_rows << row;
    }
    LayOutRows();
}

void TEffectTiles::RefreshEffectTileTexts()
{
    for (int i = 0; i < m_special.size(); ++i) {
        TfrmEffect *tile = m_special[i];
        tile->SetTitle(Msg(SpecialTileTitle));
        tile->SetDescription(Msg(SpecialTileLayouts()[static_cast<size_t>(i)].description));
        tile->FitHeight();
    }
    // The effect rows are refreshed only while special tiles exist, the same test viewportEvent
    // applies before laying out.
    if (m_special.isEmpty())
        return;
    for (const TEffect &effect : DM->Generator.Effects) {
        QList<TfrmEffect *> row;
        for (const TEffectVar &preset : effect.Presets) {
            // qobject_cast yields null when the preset holds no tile. Such presets are skipped and
            // do not count toward the row's height.
            auto *tile = qobject_cast<TfrmEffect *>(preset.Tile.data());
            if (!tile)
                continue;
            tile->SetTitle(Msg(TileTitleMessage(effect, preset)));
            tile->SetDescription(Msg(preset.Caption));
            tile->FitHeight();
            row << tile;
        }
        EqualiseRow(row);
    }
    LayOutRows();
}

void TEffectTiles::LayOutRows()
{
    // Positions are those of the scrolled content, so no scroll offset enters.
    const int width = viewport()->width();
    // viewportEvent compares against this width, so a resize that keeps the width does not trigger
    // a new layout.
    m_laidOutWidth = width;
    const auto place = [width](const QList<TfrmEffect *> &tiles, int top) {
        std::vector<QSize> sizes;
        sizes.reserve(static_cast<size_t>(tiles.size()));
        for (const TfrmEffect *tile : tiles)
            sizes.push_back(tile->size());
        int bottom = top;
        // FlowTiles gives one position per size, starting at x TileRowLeft and y top, and writes
        // the group's bottom; the next group starts there.
        const std::vector<QPoint> places = FlowTiles(sizes, TileRowLeft, top, width, &bottom);
        for (qsizetype k = 0; k < tiles.size(); ++k)
            tiles[k]->move(places[static_cast<size_t>(k)]);
        return bottom;
    };
    // A special tile wider than the box (the advanced one, 300 pixels) narrows to it, down to
    // the width of the others, its description taking more lines.
    for (qsizetype k = 0; k < m_special.size(); ++k) {
        TfrmEffect *tile = m_special[k];
        const int own = SpecialTileLayouts()[static_cast<size_t>(k)].width;
        // When own is not wider than EffectTileWidth, both bounds are EffectTileWidth and the tile
        // always gets that width. Otherwise it takes the viewport width less TileRowLeft on each
        // side, kept between EffectTileWidth and own.
        const int fitting = std::clamp(width - 2 * TileRowLeft, EffectTileWidth, std::max(own, EffectTileWidth));
        // The tile is resized and refitted only on a change, since FitHeight changes the height
        // that the flow uses next.
        if (tile->width() != fitting) {
            tile->resize(fitting, tile->height());
            tile->FitHeight();
        }
    }
    // The special tiles come first from SpecialTileTop, and each effect row starts below the
    // previous one.
    int y = place(m_special, SpecialTileTop);
    for (const QList<TfrmEffect *> &row : std::as_const(m_rows))
        y = place(row, y);
    FitContent();
}

bool TEffectTiles::viewportEvent(QEvent *event)
{
    // The visible width changes with the window and with the vertical scroll bar coming or
    // going (which the rows' height decides in turn).
    if (event->type() == QEvent::Resize && !m_special.isEmpty() && viewport()->width() != m_laidOutWidth)
        LayOutRows();
    return TTileBox::viewportEvent(event);
}
