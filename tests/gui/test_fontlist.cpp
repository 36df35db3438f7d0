// The font list of the text editors: symbol fonts named as such, the default face or the
// family our substitution table draws it with, never an empty name, each name drawn in its
// own face except the symbol fonts.
#include "platform/Ufonts.h"
#include "widgets/Ufontlist.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionViewItem>

TEST(FontList, SymbolFontsByName)
{
    const struct
    {
        const char *face;
        bool symbol;
    } cases[] = {
        {"Wingdings", true},          {"Wingdings 2", true},  {"Wingdings 3", true},
        {"Webdings", true},           {"MT Extra", true},     {"Marlett", true},
        {"MS Reference Specialty", true}, {"Bookshelf Symbol 7", true},
        {"Verdana", false},           {"Symbol", false},      {"webdings", false},
        {"Webdings Pro", false},      {"", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.face);
        // IsSymbolFontName matches whole names exactly: a lower-case "webdings", a longer
        // "Webdings Pro", "Symbol" and the empty name are not symbol fonts.
        EXPECT_EQ(IsSymbolFontName(QString::fromLatin1(c.face)), c.symbol);
    }
}

TEST(FontList, DefaultFaceOrItsSubstitute)
{
    // The substitute is worked out on the machine running the test, so the third case uses
    // whatever family Verdana resolves to there.
    const QString verdanaDrawnWith = ResolveFontFamily(QStringLiteral("Verdana"));
    ASSERT_FALSE(verdanaDrawnWith.isEmpty());
    const struct
    {
        const char *what;
        QStringList faces;
        const char *wanted;
        int index;
    } cases[] = {
        {"installed", {QStringLiteral("Arial"), QStringLiteral("Verdana")}, "Verdana", 1},
        {"installed, other case", {QStringLiteral("verdana")}, "Verdana", 0},
        {"missing: the substitute", {QStringLiteral("Arial"), verdanaDrawnWith}, "Verdana", 1},
        {"neither", {QStringLiteral("Arial")}, "Verdana", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // DefaultFaceIndex returns the row of the wanted face in any letter case, else the row of
        // its substitute, else -1, as in the "neither" row with only Arial listed.
        EXPECT_EQ(DefaultFaceIndex(c.faces, QString::fromLatin1(c.wanted)), c.index);
    }
}

TEST(FontList, ScreenFontsWithTheDefaultSelectedSilently)
{
    TFontList list;
    // The spy counts currentIndexChanged, to show that selecting the default face sends no change
    // signal.
    QSignalSpy changes(&list, &QComboBox::currentIndexChanged);
    list.FillScreenFonts();
    ASSERT_GT(list.count(), 0);
    // After FillScreenFonts no row is current, yet FaceName still returns a face.
    EXPECT_EQ(list.currentIndex(), -1);
    EXPECT_FALSE(list.FaceName().isEmpty()) << "nothing selected still hands on a face";

    const QString selected = list.SelectDefaultFace();
    const bool verdanaInstalled = QFontDatabase::families().contains(QStringLiteral("Verdana"));
    // The expected face depends on the fonts installed: Verdana itself if present, otherwise the
    // family it resolves to.
    EXPECT_EQ(selected, verdanaInstalled ? QStringLiteral("Verdana") : ResolveFontFamily(QStringLiteral("Verdana")));
    EXPECT_EQ(list.FaceName(), selected);
    EXPECT_EQ(changes.count(), 0);

    // Other default faces of the editors resolve the same way.
    for (const char *face : {"Segoe UI", "Tahoma"}) {
        SCOPED_TRACE(face);
        EXPECT_FALSE(list.SelectDefaultFace(QString::fromLatin1(face)).isEmpty());
    }
}

TEST(FontList, AFaceNobodyListsIsAddedAsItsSubstitute)
{
    TFontList list;
    // The list holds only a face that is not the default one.
    list.SetFaces({QStringLiteral("Nothing Like It")});
    const QString selected = list.SelectDefaultFace(QStringLiteral("Verdana"));
    // The substitute is added as a new row and selected, which makes two rows.
    EXPECT_EQ(selected, ResolveFontFamily(QStringLiteral("Verdana")));
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.FaceName(), selected);
}

namespace {

// The row of `face` as the list's popup draws it.
QImage DrawnRow(TFontList &list, int row)
{
    // The image is one row high, 240 wide and white, so two drawings of the same text compare
    // pixel for pixel.
    QImage image(240, TFontList::RowHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    // initFrom gives the option the view's palette and state; the list's font is set so the
    // delegate's choice of face shows against it.
    option.initFrom(list.view());
    option.rect = image.rect();
    option.font = list.font();
    // The row is painted by the list's own item delegate, the same one its popup uses.
    list.view()->itemDelegate()->paint(&painter, option, list.model()->index(row, 0));
    return image;
}

} // namespace

TEST(FontList, EveryNameInItsOwnFaceExceptSymbolFonts)
{
    // LoadPackagedFonts provides DejaVu Sans Mono and Liberation Serif on any machine.
    LoadPackagedFonts();
    TFontList list;
    // A face that draws visibly differently from the list's font, and a symbol font name.
    const QString mono = QStringLiteral("DejaVu Sans Mono");
    list.SetFaces({mono, QStringLiteral("Wingdings"), QStringLiteral("Liberation Serif")});
    // The list's font becomes Liberation Serif, so a name drawn in the list's face is a serif
    // name.
    QFont plain = list.font();
    plain.setFamilies({QStringLiteral("Liberation Serif")});
    list.setFont(plain);

    TFontList reference;
    reference.setFont(plain);
    reference.SetFaces({mono, QStringLiteral("Wingdings"), QStringLiteral("Liberation Serif")});

    // The delegate's size hint gives each row exactly RowHeight.
    EXPECT_EQ(list.view()->itemDelegate()->sizeHint(QStyleOptionViewItem(), list.model()->index(0, 0)).height(),
              TFontList::RowHeight);
    // The symbol font's name is drawn exactly as the list's own face draws text.
    QImage symbolRow = DrawnRow(list, 1);
    QImage plainName(symbolRow.size(), QImage::Format_RGB32);
    plainName.fill(Qt::white);
    {
        QPainter painter(&plainName);
        painter.setFont(plain);
        painter.setPen(list.palette().color(QPalette::Text));
        // The reference is drawn 4 px in from the left and centred vertically; the exact image
        // match requires the delegate to draw the symbol font's name the same way.
        painter.drawText(plainName.rect().adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Wingdings"));
    }
    EXPECT_EQ(symbolRow, plainName);
    // Another face's name is not.
    QImage monoRow = DrawnRow(list, 0);
    QImage monoInPlain(monoRow.size(), QImage::Format_RGB32);
    monoInPlain.fill(Qt::white);
    {
        QPainter painter(&monoInPlain);
        painter.setFont(plain);
        painter.setPen(list.palette().color(QPalette::Text));
        painter.drawText(monoInPlain.rect().adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, mono);
    }
    // The mono face's name is drawn in that face, so it cannot match the same text drawn in the
    // serif face.
    EXPECT_NE(monoRow, monoInPlain);
}
