/*
 * Fills a combo box with font names, each row drawn by a delegate in the face it names; the
 * selection helpers look the wanted face up by name, then by the family ResolveFontFamily gives,
 * and change the list with signals blocked.
 */
#include "widgets/Ufontlist.h"

#include "platform/Ufonts.h"

#include <QAbstractItemView>
#include <QFontDatabase>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

namespace {

// Draws each name in its own face (symbol fonts in the list's font), one line, vertically
// centred, never clipped.
class TFontItemDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QString face = index.data(Qt::DisplayRole).toString();
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        painter->save();
        // The delegate paints the whole row itself, filling it with the highlight colour when
        // selected and the base colour otherwise.
        painter->fillRect(option.rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
        QFont font = option.font;
        if (!IsSymbolFontName(face)) {
            font.setFamily(face);
            font.setFamilies({face});
        }
        painter->setFont(font);
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const QRect text = option.rect.adjusted(4, 0, 0, 0);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, face);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The width stays the default measure; only the height is fixed, so every row is RowHeight
        // pixels whatever the face's own height.
        size.setHeight(TFontList::RowHeight);
        return size;
    }
};

} // namespace

bool IsSymbolFontName(const QString &face)
{
    static const QStringList symbols = {QStringLiteral("Webdings"), QStringLiteral("MT Extra"),
                                        QStringLiteral("Marlett"), QStringLiteral("MS Reference Specialty"),
                                        QStringLiteral("Bookshelf Symbol 7")};
    // "Wingdings" is matched anywhere in a name, so "Wingdings 2" counts; the other names must
    // match exactly, with case.
    return face.contains(QLatin1String("Wingdings")) || symbols.contains(face);
}

int DefaultFaceIndex(const QStringList &faces, const QString &wantedFace)
{
    // The wanted face is sought through the whole list before its substitute, so a listed wanted
    // face wins over a substitute listed earlier.
    for (const QString &candidate : {wantedFace, ResolveFontFamily(wantedFace)}) {
        for (int i = 0; i < faces.size(); ++i)
            if (faces.at(i).compare(candidate, Qt::CaseInsensitive) == 0)
                return i;
    }
    return -1;
}

TFontList::TFontList(QWidget *parent) : QComboBox(parent)
{
    setItemDelegate(new TFontItemDelegate(this));
    setMaxVisibleItems(16);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(16);
}

void TFontList::FillScreenFonts()
{
    // Loaded first so that QFontDatabase::families() already includes the packaged fonts.
    LoadPackagedFonts();
    SetFaces(QFontDatabase::families());
}

void TFontList::SetFaces(const QStringList &faces)
{
    const QSignalBlocker blocker(this);
    clear();
    addItems(faces);
    // Index -1 leaves nothing selected, and FaceName then falls back to the default face's
    // substitute.
    setCurrentIndex(-1);
}

QString TFontList::SelectDefaultFace(const QString &face)
{
    QStringList faces;
    faces.reserve(count());
    for (int i = 0; i < count(); ++i)
        faces << itemText(i);
    int index = DefaultFaceIndex(faces, face);
    const QSignalBlocker blocker(this);
    if (index < 0) {
        // Added at the end when neither name is listed, so the returned name is always a row of
        // the list.
        addItem(ResolveFontFamily(face));
        index = count() - 1;
    }
    setCurrentIndex(index);
    return currentText();
}

QString TFontList::FaceName() const
{
    const QString face = currentIndex() >= 0 ? currentText() : QString();
    // Falls back both when nothing is selected and when the selected row's text is empty.
    return face.isEmpty() ? ResolveFontFamily(DefaultTextFace) : face;
}
