// The main page's effect tiles: the special row and one row per catalogue effect with its
// names, places, widths and row heights (from the same font metrics the tiles use), icons
// present and missing, the special tiles' colours, the texts after a language change and the
// wheel; then what a click on each kind of tile does.
#include "EditorStandIn.h"
#include "GuiFixture.h"

#include "mainwin/tiles/Ueffecttilelayout.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace vx5test;

namespace {

// A description as a tile shows it (line breaks of the message file become new lines).
QString Shown(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The height a tile of this width and description takes (the tile's own rule).
int FittedHeight(const QString &description, int width)
{
    TfrmEffect probe;
    probe.resize(width, probe.height());
    probe.SetDescription(description);
    probe.FitHeight();
    return probe.height();
}

class MainTiles : public TGuiFixture
{
protected:
    void SetUp() override
    {
        TGuiFixture::SetUp();
        ASSERT_TRUE(UseDisplaySize(6, 2));
    }

    void Show(TEditorStandIn &window)
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    static TfrmEffect *Tile(TEditorStandIn &window, const QString &name)
    {
        return window.Tiles->Content()->findChild<TfrmEffect *>(name, Qt::FindDirectChildrenOnly);
    }

    // Checks every effect row against the catalogue: names, numbers, places, widths, titles,
    // descriptions and the row heights. A row goes on in further lines of the same height
    // when the box holds fewer tiles across than the effect has presets.
    void ExpectRows(TEditorStandIn &window)
    {
        const std::vector<TEffect> &catalogue = Dm().Generator.Effects;
        const int across = std::max(1, (window.Tiles->viewport()->width() - 4) / 150);
        int y = Tile(window, QStringLiteral("FRMES01"))->height() + SpecialTileTop;
        for (size_t i = 0; i < catalogue.size(); ++i) {
            const TEffect &effect = catalogue[i];
            int rowHeight = 0;
            for (const TEffectVar &preset : effect.Presets)
                rowHeight = std::max(rowHeight, FittedHeight(Msg(preset.Caption), EffectTileWidth));
            for (size_t j = 0; j < effect.Presets.size(); ++j) {
                const QString name = EffectTileName(int(i), int(j));
                SCOPED_TRACE(name.toStdString());
                TfrmEffect *tile = Tile(window, name);
                ASSERT_NE(tile, nullptr);
                const int line = int(j) / across;
                EXPECT_EQ(tile->geometry(), QRect(4 + 150 * (int(j) % across), y + line * rowHeight, 150, rowHeight));
                EXPECT_EQ(tile->EffectNumber, int(i) + 1);
                EXPECT_EQ(tile->PresetIndex, int(j));
                EXPECT_EQ(effect.Presets[j].Tile.data(), tile);
                const int title = effect.Presets[j].Title != NoMessage ? effect.Presets[j].Title : effect.Caption;
                EXPECT_EQ(tile->lbTitle->text(), Msg(title));
                EXPECT_EQ(tile->lbDescription->text(), Shown(Msg(effect.Presets[j].Caption)));
            }
            y += rowHeight * ((int(effect.Presets.size()) + across - 1) / across);
        }
        EXPECT_GE(window.Tiles->Content()->height(), y);
    }
};

} // namespace

TEST(EffectTileLayout, NamesPlacesAndRowTops)
{
    EXPECT_EQ(EffectTileName(10, 3), QStringLiteral("FRM103"));
    EXPECT_EQ(EffectTileName(0, 0), QStringLiteral("FRM00"));
    EXPECT_EQ(PresetTileName(7), QStringLiteral("FRM7"));
    EXPECT_EQ(EffectTileLeft(0), 4);
    EXPECT_EQ(EffectTileLeft(3), 454);
    EXPECT_EQ(EffectRowTops(60, {80, 95, 80}), (std::vector<int>{64, 144, 239}));
    EXPECT_EQ(PresetTileTops({100, 120, 100}), (std::vector<int>{4, 108, 232}));
    // The special row: 150 wide from x = 4 without gaps, the last 300 wide.
    int left = 4;
    for (const TSpecialTileLayout &special : SpecialTileLayouts()) {
        SCOPED_TRACE(special.name);
        EXPECT_EQ(special.left, left);
        EXPECT_EQ(special.width, special.kind == 4 ? 300 : 150);
        left += special.width;
    }
    TEffect twoLines;
    twoLines.Caption = 279;
    twoLines.Presets.resize(2);
    twoLines.Presets[1].Title = 350;
    EXPECT_EQ(TileTitleMessage(twoLines, twoLines.Presets[0]), 279);
    EXPECT_EQ(TileTitleMessage(twoLines, twoLines.Presets[1]), 350);
}

// Tiles go on in further lines when the width is used up; a line is as high as its highest
// tile, and a tile wider than the whole width still starts a line of its own.
TEST(EffectTileLayout, FlowTilesWrapAtTheRightEdge)
{
    const std::vector<QSize> special = {{150, 80}, {150, 90}, {150, 80}, {150, 80}, {300, 60}};
    const struct
    {
        const char *what;
        std::vector<QSize> sizes;
        int width;
        std::vector<QPoint> places;
        int bottom;
    } cases[] = {
        {"room for all", special, 904, {{4, 10}, {154, 10}, {304, 10}, {454, 10}, {604, 10}}, 100},
        {"the wide tile wraps", special, 903, {{4, 10}, {154, 10}, {304, 10}, {454, 10}, {4, 100}}, 160},
        {"two a line", special, 310, {{4, 10}, {154, 10}, {4, 100}, {154, 100}, {4, 180}}, 240},
        {"narrower than a tile", {{150, 20}, {150, 30}}, 100, {{4, 10}, {4, 30}}, 60},
        {"no tiles", {}, 500, {}, 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        int bottom = -1;
        EXPECT_EQ(FlowTiles(c.sizes, 4, 10, c.width, &bottom), c.places);
        EXPECT_EQ(bottom, c.bottom);
    }
}

TEST_F(MainTiles, SpecialRowAndOneRowPerEffectWithTheirNamesPlacesAndHeights)
{
    TEditorStandIn window;
    Show(window);
    const int descriptions[] = {221, 220, 219, 254, 255};
    for (const TSpecialTileLayout &special : SpecialTileLayouts()) {
        SCOPED_TRACE(special.name);
        TfrmEffect *tile = Tile(window, QString::fromLatin1(special.name));
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->geometry(), QRect(special.left, 4, special.width, FittedHeight(Msg(special.description), special.width)));
        EXPECT_EQ(tile->EffectNumber, -1);
        EXPECT_EQ(tile->PresetIndex, special.kind);
        EXPECT_EQ(tile->lbTitle->text(), Msg(253));
        EXPECT_EQ(tile->lbDescription->text(), Shown(Msg(descriptions[special.kind])));
        EXPECT_TRUE(tile->HasIcon());
    }
    ExpectRows(window);
    // The second Two lines tile is titled "Many lines".
    const int twoLines = Dm().Generator.EntryOf(eefTwoLines);
    EXPECT_EQ(Tile(window, EffectTileName(twoLines, 1))->lbTitle->text(), QStringLiteral("Many lines"));
}

TEST_F(MainTiles, IconsFromTheProgramsFolderAndATileWithoutItsFile)
{
    const int move = Dm().Generator.EntryOf(eefMove);
    const QString third = ProgramDir() + QStringLiteral("/gfx/eefMove-3.gif");
    ASSERT_TRUE(QFile::exists(third));
    ASSERT_TRUE(QFile::remove(third));
    TEditorStandIn window;
    Show(window);
    for (int j = 0; j < 4; ++j) {
        SCOPED_TRACE(j);
        TfrmEffect *tile = Tile(window, EffectTileName(move, j));
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->HasIcon(), j != 2);
        if (tile->HasIcon()) {
            EXPECT_EQ(tile->imEffect->x(), (tile->width() - tile->imEffect->width()) / 2);
        }
    }
    // The editor page's tiles read the same files.
    window.Editor->ShowEffectVariants(move);
    for (int j = 0; j < 4; ++j) {
        auto *tile = window.Editor->sbEditorEffects->Content()->findChild<TfrmEffect *>(PresetTileName(j));
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->HasIcon(), j != 2) << j;
    }
}

TEST_F(MainTiles, SpecialTilesShowTheirOwnSchemeNormalAndHovered)
{
    TEditorStandIn window;
    Show(window);
    TfrmEffect *tile = Tile(window, QStringLiteral("FRMES03"));
    ASSERT_NE(tile, nullptr);
    const QPoint gradientTop(20, TfrmEffect::GradientInset);
    const QPoint frameLine(4, tile->height() / 2);
    EXPECT_TRUE(ColourNear(PixelAt(*tile, gradientTop), QColor(0x08, 0x08, 0x08), 3));
    EXPECT_TRUE(ColourNear(PixelAt(*tile, frameLine), QColor(0x06, 0x06, 0x06), 2));
    tile->ShowHoverColors();
    EXPECT_TRUE(ColourNear(PixelAt(*tile, gradientTop), QColor(0xFF, 0, 0), 3));
    EXPECT_TRUE(ColourNear(PixelAt(*tile, frameLine), QColor(0xDD, 0, 0), 2));
    tile->ShowNormalColors();
    // An effect tile keeps the default scheme.
    TfrmEffect *plain = Tile(window, EffectTileName(0, 0));
    EXPECT_EQ(plain->NormalTop.Red, TfrmEffect().NormalTop.Red);
}

TEST_F(MainTiles, LanguageChangeRewritesTextsAndLaysTheRowsOutAgain)
{
    TEditorStandIn window;
    Show(window);
    window.Tiles->verticalScrollBar()->setValue(200); // rows keep their place in the content
    UseLanguage(QStringLiteral("FR"));
    window.Tiles->RefreshEffectTileTexts();
    const int twoLines = Dm().Generator.EntryOf(eefTwoLines);
    EXPECT_EQ(Tile(window, EffectTileName(twoLines, 1))->lbTitle->text(), Msg(350));
    EXPECT_EQ(Tile(window, QStringLiteral("FRMES05"))->lbDescription->text(), Shown(Msg(255)));
    ExpectRows(window);
}

TEST_F(MainTiles, AWheelTurnScrollsTheTilesByHalfItsDelta)
{
    TEditorStandIn window;
    window.resize(700, 400);
    Show(window);
    QScrollBar *bar = window.Tiles->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 200);
    bar->setValue(200);
    // A tile leaves the wheel to the box under it, which scrolls by half the delta.
    TfrmEffect *tile = Tile(window, EffectTileName(1, 0));
    const QPointF at(20, 20);
    QWheelEvent overTile(at, tile->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
    QApplication::sendEvent(tile, &overTile);
    EXPECT_FALSE(overTile.isAccepted());
    QWidget *viewport = window.Tiles->viewport();
    QWheelEvent overBox(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &overBox);
    EXPECT_EQ(bar->value(), 260);
    QWheelEvent back(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &back);
    EXPECT_EQ(bar->value(), 140);
}

// ---- clicks --------------------------------------------------------------------------------

TEST_F(MainTiles, WhatEachKindOfTileOpens)
{
    TEditorStandIn window;
    Show(window);
    TEffectGenerator &g = Dm().Generator;
    const auto click = [&](const QString &name) {
        TfrmEffect *tile = Tile(window, name);
        ASSERT_NE(tile, nullptr) << name.toStdString();
        tile->FrameClick();
    };
    // Dialog tiles: the dialog comes, Cancel leaves nothing and the edit page stays.
    struct DialogCase
    {
        eEffectType effect;
        int preset;
        const char *dialog;
    };
    const DialogCase dialogs[] = {
        {eefTwoLines, 0, "fTwoLines"},
        {eefTwoLines, 1, "fManyLines"},
        {eefCounting, 0, "fCounting"},
    };
    for (const DialogCase &c : dialogs) {
        SCOPED_TRACE(c.dialog);
        g.Frames.push_back(g.NewBlankFrame());
        QString why;
        EXPECT_TRUE(WorkModal([&] { click(EffectTileName(g.EntryOf(c.effect), c.preset)); }, QString::fromLatin1(c.dialog),
                              [](QWidget &w) { qobject_cast<QDialog *>(&w)->reject(); }, 8000, &why))
            << why.toStdString();
        EXPECT_EQ(g.CreationHelper->EffectType, c.effect);
        EXPECT_FALSE(window.EditorShown());
        EXPECT_EQ(Dm().Composition.Spots[0].FrameCount(), 0u);
        if (c.effect == eefTwoLines) {
            EXPECT_TRUE(g.Frames.empty()) << "Cancel empties the generator's list";
        }
        g.Frames.clear();
    }

    // Messages: no spot selected, a spot that no longer exists, a special tile without a spot.
    struct MessageCase
    {
        const char *what;
        int spot;
        QString tile;
        int message;
    };
    const MessageCase messages[] = {
        {"no spot selected", -1, EffectTileName(0, 0), 293},
        {"spot gone", 3, EffectTileName(0, 0), 293},
        {"special tile without a spot", -1, QStringLiteral("FRMES02"), 293},
    };
    for (const MessageCase &c : messages) {
        SCOPED_TRACE(c.what);
        window.SelectedSpot = c.spot;
        Script().AnswerMessageBox(dbOk);
        click(c.tile);
        ASSERT_FALSE(Script().Asked().empty());
        EXPECT_EQ(Script().Asked().back().text, Msg(c.message));
        EXPECT_FALSE(window.EditorShown());
    }
    EXPECT_EQ(Msg(293), QStringLiteral("Choose spot before adding frames"));

    // An effect: the editor page with its presets, the work modes off.
    window.SelectedSpot = 0;
    g.CreationHelper->EffectType = eefStatic;
    const int move = g.EntryOf(eefMove);
    click(EffectTileName(move, 2));
    EXPECT_TRUE(window.EditorShown());
    EXPECT_FALSE(window.ModeActionsEnabled);
    EXPECT_EQ(window.Editor->SelectedEffectIndex, move);
    EXPECT_EQ(g.CreationHelper->EffectType, eefMove);
    const QList<TfrmEffect *> presets =
        window.Editor->sbEditorEffects->Content()->findChildren<TfrmEffect *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(presets.size(), qsizetype(g.Effects[size_t(move)].Presets.size()));
    const int width = window.Editor->sbEditorEffects->width() - PresetTileMargin;
    int y = PresetTileTop;
    for (int j = 0; j < presets.size(); ++j) {
        auto *tile = window.Editor->sbEditorEffects->Content()->findChild<TfrmEffect *>(PresetTileName(j));
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->geometry(), QRect(0, y, width, tile->height())) << j;
        EXPECT_EQ(tile->EffectNumber, move);
        EXPECT_EQ(tile->PresetIndex, j);
        EXPECT_EQ(tile->lbTitle->text(), Msg(g.Effects[size_t(move)].Caption));
        y += tile->height() + PresetTileGap;
    }
    window.Editor->acInsertFramesCancel->trigger();
    EXPECT_FALSE(window.EditorShown());
    EXPECT_TRUE(window.ModeActionsEnabled);
}
