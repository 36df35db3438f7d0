#pragma once
// The font list of the text editors: a drop-down list of the screen fonts in the order the
// system lists them, each name drawn in its own face, except the symbol fonts (whose letters
// would not read as a name), which keep the list's own font.
//
// The list always hands on a usable face name: when the wanted default face (the editors
// want "Verdana") is not installed, the family that our font substitution table draws that
// face with is selected instead, so the name a text editor writes into its options is
// never empty.

#include <QComboBox>
#include <QString>
#include <QStringList>

// Symbol fonts: a name containing "Wingdings", or one of "Webdings", "MT Extra", "Marlett",
// "MS Reference Specialty", "Bookshelf Symbol 7".
bool IsSymbolFontName(const QString &face);

// The entry of `faces` that stands for `wantedFace`: the face itself when listed (compared
// without case), else the family the substitution table draws it with when that is listed.
// -1 when neither is.
int DefaultFaceIndex(const QStringList &faces, const QString &wantedFace);

// The face the editors select at first.
inline const QString DefaultTextFace = QStringLiteral("Verdana");

class TFontList : public QComboBox
{
    Q_OBJECT

public:
    // Rows as high as the editors show them.
    static constexpr int RowHeight = 30;

    explicit TFontList(QWidget *parent = nullptr);

    // Clears the list and adds every screen font (the packaged fonts loaded first), in the
    // order the font database lists them. Signals are blocked while it fills; nothing ends
    // up selected.
    void FillScreenFonts();
    // Fills the list with the given names instead (tests, or a caller with its own list).
    void SetFaces(const QStringList &faces);

    // Selects `face`, or the family our substitution table draws it with when `face` is not
    // listed (see DefaultFaceIndex). When neither is listed the substitute is added at the
    // end and selected. Signals are blocked: selecting reports no change. Returns the name
    // now selected.
    QString SelectDefaultFace(const QString &face = DefaultTextFace);

    // The selected face; the substitute of the default face when nothing is selected, so it
    // is never empty.
    QString FaceName() const;
};
