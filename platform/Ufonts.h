#pragma once
// Fonts of the level bitmaps. Compositions name the fonts of the program's home platform
// (Tahoma, Arial, Verdana, Segoe UI...). They resolve through a fixed substitution table to
// font files shipped with the system's font packages, which are loaded into the application
// font database, so text comes out the same whatever the machine's font configuration says.

#include <QFont>
#include <QString>

#include <cstdint>

// Output qualities a font can be made with; only the non-antialiased one gives hard edges,
// every other quality is drawn antialiased.
constexpr uint8_t FontQualityDefault = 0;
constexpr uint8_t FontQualityNonAntialiased = 3;
constexpr uint8_t FontQualityAntialiased = 4;

// Style bits of a font (the same bits as the stored font style): 1 bold, 2 italic,
// 4 underline, 8 strike-out.
constexpr uint8_t FontStyleBold = 1;
constexpr uint8_t FontStyleItalic = 2;
constexpr uint8_t FontStyleUnderline = 4;
constexpr uint8_t FontStyleStrikeOut = 8;

// The font of a level bitmap: face name, size in points (at 96 pixels per inch), style bits,
// colour (red in the low byte), output quality and character set.
struct TLevelFont
{
    QString name = QStringLiteral("Tahoma");
    int size = 8;
    uint8_t style = 0;
    int32_t color = 0;
    uint8_t quality = FontQualityDefault;
    uint8_t charset = 1;

    bool operator==(const TLevelFont &) const = default;
};

// Pixel height of the em square of a font of `points` points at 96 pixels per inch,
// rounded half away from zero (at least 1).
int FontPixelSize(int points);

// Loads the packaged font files into the application font database. Runs once; later calls
// return at once. Needs a QGuiApplication.
void LoadPackagedFonts();

// The family a face name is drawn with: the substitution table for the platform fonts the
// program names, else the family itself when the font database knows it, else DejaVu Sans.
QString ResolveFontFamily(const QString &faceName);

// The Qt font for a level font with `characterExtra` extra pixels after every character.
QFont MakeQFont(const TLevelFont &font, int characterExtra = 0);
