// The effect tile: its parts where they belong, the painted frame line and gradient in the
// normal, hover and a replaced scheme, hover kept while the mouse moves over its parts, the
// icon animated only while hovered (or no icon at all), the click with its two numbers and
// the height that fits the description.
#include "GuiFixture.h"

#include "common/TestSupport.h"
#include "editors/panels/Frm_effect.h"

#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QMovie>
#include <QTest>

using namespace vx5test;

namespace {

// Gives each test a host window; the tests that move the mouse, click or check focus, and those
// that check layout after a resize, call ShowInHost first.
class EffectTile : public TGuiFixture
{
protected:
    // A tile shown in a window of its own, as the main window's scroll box holds it.
    void ShowInHost(TfrmEffect &tile)
    {
        // At 20,20 the default 197 by 164 tile ends at 217,184, so the host point 250,250 used by
        // the hover test lies off the tile.
        Host.resize(300, 300);
        tile.setParent(&Host);
        tile.move(20, 20);
        Host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Host));
    }

    // Builds a path under resources/gfx of the source tree, so a GIF is found wherever the test
    // runs.
    static QString Icon(const char *name)
    {
        return SourceDir() + QStringLiteral("/resources/gfx/") + QString::fromLatin1(name);
    }

    // Constructed before and destroyed after each test's local tile, so a tile parented here
    // leaves its parent when it is destroyed and is never deleted twice.
    QWidget Host;
};

QColor Rgb(int r, int g, int b)
{
    return QColor(r, g, b);
}

} // namespace

TEST_F(EffectTile, PartsWhereTheyBelong)
{
    TfrmEffect tile;
    // The title and description are 187 wide, which is 197 less 5 on each side; PB covers the
    // whole tile.
    EXPECT_EQ(tile.size(), QSize(197, 164));
    EXPECT_EQ(tile.lbTitle->geometry(), QRect(5, 8, 187, 13));
    EXPECT_EQ(tile.imEffect->geometry(), QRect(34, 24, 128, 64));
    EXPECT_EQ(tile.lbDescription->geometry().topLeft(), QPoint(5, 94));
    EXPECT_EQ(tile.lbDescription->width(), 187);
    EXPECT_EQ(tile.PB->geometry(), QRect(0, 0, 197, 164));
    // The description and the title follow the tile's width; the corner vertex too.
    ShowInHost(tile);
    // At width 150 the labels become 150 - 10 = 140. The second vertex sits 5 inside the
    // bottom-right corner (145,195), and the first stays at 5,5.
    tile.resize(150, 200);
    EXPECT_EQ(tile.lbTitle->width(), 140);
    EXPECT_EQ(tile.lbDescription->width(), 140);
    EXPECT_EQ(tile.Vertices[1].x, 145);
    EXPECT_EQ(tile.Vertices[1].y, 195);
    EXPECT_EQ(tile.Vertices[0].x, 5);
    EXPECT_EQ(tile.Vertices[0].y, 5);
}

TEST_F(EffectTile, FrameLineAndGradientInEachScheme)
{
    struct Case
    {
        const char *what;
        bool special;
        bool hover;
        QColor line, top, bottom;
    };
    // Expected line, top and bottom colours for each of the four schemes, sampled from a 150 by
    // 120 tile.
    const Case cases[] = {
        {"normal", false, false, Rgb(0x66, 0x66, 0x66), Rgb(0x3D, 0x3D, 0x3D), Rgb(0x66, 0x66, 0x66)},
        {"hover", false, true, Rgb(0xFF, 0x66, 0x6B), Rgb(0xFE, 0x44, 0x2D), Rgb(0xA7, 0x0F, 0x01)},
        {"special, normal", true, false, Rgb(0x06, 0x06, 0x06), Rgb(0x08, 0x08, 0x08), Rgb(0xAA, 0xAA, 0xAA)},
        {"special, hover", true, true, Rgb(0xDD, 0, 0), Rgb(0xFF, 0, 0), Rgb(0xAA, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TfrmEffect tile;
        tile.resize(150, 120);
        if (c.special) {
            auto vertex = [](uint16_t r, uint16_t g, uint16_t b) {
                TTriVertex v;
                v.Red = r;
                v.Green = g;
                v.Blue = b;
                return v;
            };
            // Vertex channels are 16-bit; the painted 8-bit colour is the high byte, so 0x0800
            // gives 0x08 and 0xAA00 gives 0xAA.
            tile.NormalTop = vertex(0x0800, 0x0800, 0x0800);
            tile.HoverTop = vertex(0xFF00, 0, 0);
            tile.NormalBottom = vertex(0xAA00, 0xAA00, 0xAA00);
            tile.HoverBottom = vertex(0xAA00, 0, 0);
            // The frame colour is read with red in the low byte: 0x0000DD paints as RGB(0xDD,0,0).
            tile.NormalFrameColor = 0x060606;
            tile.HoverFrameColor = 0x0000DD;
            // Repaints with the replaced normal colours; a hover case then switches to the
            // replaced hover colours.
            tile.ShowNormalColors();
        }
        if (c.hover)
            tile.ShowHoverColors();
        const QImage picture = tile.grab().toImage();
        // The frame line lies at x 4 and 145 and at y 4 and 115, which is one pixel outside the
        // gradient's 5..144 by 5..114.
        const QColor line = picture.pixelColor(4, 60);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(picture.pixelColor(75, 4), c.line);
        EXPECT_EQ(picture.pixelColor(145, 60), c.line);
        EXPECT_EQ(picture.pixelColor(75, 115), c.line);
        EXPECT_EQ(picture.pixelColor(5, 5), c.top) << "the gradient starts 5 pixels inside";
        EXPECT_EQ(picture.pixelColor(144, 114), c.bottom);
        const QColor middle = picture.pixelColor(75, 60);
        // The middle row is about halfway down, so red is near the mean, e.g. normal (0x3D + 0x66)
        // / 2 = 81, within 2.
        EXPECT_NEAR(middle.red(), (c.top.red() + c.bottom.red()) / 2, 2);
        EXPECT_NE(picture.pixelColor(2, 2), c.line) << "nothing is painted outside the frame line";
    }
}

TEST_F(EffectTile, HoverStaysWhileTheMouseCrossesItsPartsAndAnimatesTheIcon)
{
    TfrmEffect tile;
    // Loading the icon alone does not animate: the movie waits at frame 0 until hover.
    ASSERT_TRUE(tile.LoadIcon(Icon("eefMove-1.gif")));
    tile.SetTitle(QStringLiteral("Passing"));
    tile.SetDescription(QStringLiteral("From right to left"));
    ShowInHost(tile);
    EXPECT_FALSE(tile.IconAnimating());
    EXPECT_EQ(tile.imEffect->movie()->currentFrameNumber(), 0);

    QTest::mouseMove(&Host, QPoint(5, 5)); // outside
    const QWidget *parts[] = {tile.lbTitle, tile.imEffect, tile.lbDescription, tile.PB};
    // Each point is in its own part's coordinates; PB's 2,150 is near the tile's bottom-left,
    // clear of the labels and the image.
    const QPoint inside[] = {QPoint(90, 6), QPoint(64, 32), QPoint(90, 20), QPoint(2, 150)};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(parts[i]->objectName().toStdString());
        QTest::mouseMove(const_cast<QWidget *>(parts[i]), inside[i]);
        EXPECT_TRUE(tile.IsHovered());
        EXPECT_TRUE(tile.IconAnimating());
        // Just inside the gradient's start, the pixel must match the hover top colour within 3 per
        // channel.
        EXPECT_TRUE(ColourNear(PixelAt(tile, QPoint(6, 6)), Rgb(0xFE, 0x44, 0x2D), 3));
    }
    QTest::mouseMove(&Host, QPoint(250, 250)); // off the tile
    EXPECT_FALSE(tile.IsHovered());
    EXPECT_FALSE(tile.IconAnimating());
    EXPECT_EQ(tile.imEffect->movie()->currentFrameNumber(), 0) << "the resting picture is the first frame";
    EXPECT_TRUE(ColourNear(PixelAt(tile, QPoint(6, 6)), Rgb(0x3D, 0x3D, 0x3D), 3));
}

TEST_F(EffectTile, IconCentredOrMissing)
{
    TfrmEffect tile;
    ShowInHost(tile);
    tile.resize(150, 164);
    EXPECT_TRUE(tile.LoadIcon(Icon("eefStatic-1.gif")));
    EXPECT_TRUE(tile.HasIcon());
    EXPECT_EQ(tile.imEffect->width(), 128);
    // A 128-wide image in a 150-wide tile starts at 11; at 300 it starts at 86.
    EXPECT_EQ(tile.imEffect->x(), (150 - 128) / 2);
    tile.resize(300, 164);
    EXPECT_EQ(tile.imEffect->x(), (300 - 128) / 2) << "stays centred when the owner widens the tile";

    TfrmEffect bare;
    // A missing file and an empty path both fail.
    EXPECT_FALSE(bare.LoadIcon(Icon("eefNoSuchEffect-1.gif")));
    EXPECT_FALSE(bare.LoadIcon(QString()));
    // A picture of another kind, and a GIF cut inside its header.
    const QString png = DocumentsHome() + QStringLiteral("/tile.png");
    // A readable picture that is not a GIF is refused as well.
    ASSERT_TRUE(QImage(QSize(128, 64), QImage::Format_RGB32).save(png));
    EXPECT_FALSE(bare.LoadIcon(png));
    const QString cut = DocumentsHome() + QStringLiteral("/cut.gif");
    QFile file(cut);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Seven bytes: the GIF signature and one more, shorter than a full header.
    file.write("GIF89a\x80");
    file.close();
    EXPECT_FALSE(bare.LoadIcon(cut));
    EXPECT_FALSE(bare.HasIcon());
    // After only failed loads there is no movie, and hover colours start no animation.
    EXPECT_EQ(bare.imEffect->movie(), nullptr);
    bare.ShowHoverColors();
    EXPECT_FALSE(bare.IconAnimating());
}

TEST_F(EffectTile, ClickOnAnyPartReportsItsNumbers)
{
    TfrmEffect tile;
    tile.EffectNumber = 7;
    tile.PresetIndex = 3;
    std::vector<std::pair<int, int>> clicks;
    // The handler takes both numbers by reference and records the pair for each click.
    tile.OnTileClick = [&](int &effect, int &preset) { clicks.emplace_back(effect, preset); };
    tile.SetTitle(QStringLiteral("Zoom"));
    tile.SetDescription(QStringLiteral("In"));
    ASSERT_TRUE(tile.LoadIcon(Icon("eefZoom-1.gif")));
    ShowInHost(tile);
    QWidget *parts[] = {&tile, tile.lbTitle, tile.imEffect, tile.lbDescription};
    for (QWidget *part : parts) {
        SCOPED_TRACE(part->objectName().toStdString());
        clicks.clear();
        // Clicks at 10,5 in each part's own coordinates; every part reports the tile's 7 and 3
        // exactly once.
        QTest::mouseClick(part, Qt::LeftButton, {}, QPoint(10, 5));
        EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{7, 3}}));
    }
    EXPECT_TRUE(tile.hasFocus());
    // A right click is no click; no handler bound is no click either.
    clicks.clear();
    QTest::mouseClick(&tile, Qt::RightButton, {}, QPoint(10, 5));
    EXPECT_TRUE(clicks.empty());
    tile.OnTileClick = nullptr;
    // Nothing is checked: with no handler, the click must simply pass without a crash.
    QTest::mouseClick(&tile, Qt::LeftButton, {}, QPoint(10, 5));
}

TEST_F(EffectTile, HeightFitsTheDescriptionByItsWords)
{
    TfrmEffect tile;
    tile.resize(150, 164);
    const QFontMetrics m(tile.lbDescription->font());
    // 150 less 5 on each side.
    const int width = tile.lbDescription->width(); // 140
    // A word whose width with its space is a third of the line: three fill the line.
    QString third = QStringLiteral("W");
    // Grows the word one W at a time until three copies with their spaces reach the label width;
    // the assert then confirms that the loop reached it.
    while (m.horizontalAdvance(third + QLatin1Char(' ')) * 3 < width)
        third += QLatin1Char('W');
    const bool exactThird = m.horizontalAdvance(third + QLatin1Char(' ')) * 3 >= width;
    ASSERT_TRUE(exactThird);
    // Sixty Ms, checked to be wider than 140, so the word cannot share a line.
    QString wide = QString(60, QLatin1Char('M'));
    ASSERT_GT(m.horizontalAdvance(wide), width);
    const struct
    {
        const char *what;
        QString text;
        int lines;
    } cases[] = {
        {"one short word", QStringLiteral("Fire"), 1},
        {"two short words and a line break", QStringLiteral("Two\r\nlines"), 2},
        {"a line reaching the width starts the next", third + QLatin1Char(' ') + third + QLatin1Char(' ') + third, 2},
        {"a word wider than the label is a line of its own", QStringLiteral("a ") + wide, 2},
        {"runs of spaces and tabs", QStringLiteral("  a \t  b  "), 1},
        {"a quoted run is one word", QStringLiteral("\"") + third + QLatin1Char(' ') + third + QStringLiteral("\" ") + third, 2},
        {"empty", QString(), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The free counter and the tile's FitHeight must agree case by case.
        EXPECT_EQ(DescriptionLineCount(c.text, tile.lbDescription->font(), width), c.lines);
        tile.SetDescription(c.text);
        tile.FitHeight();
        // Height is line height times lines plus the description's top of 94 plus 10; with a
        // 13-pixel line, two lines give 26 + 104 = 130.
        EXPECT_EQ(tile.height(), m.height() * c.lines + 94 + 10);
        // The description keeps 4 pixels below it, so 130 gives it 32.
        EXPECT_EQ(tile.lbDescription->height(), tile.height() - 94 - 4) << "the description grows with the tile";
    }
}
