/*
 * Maps the face names a composition uses to families that are loaded from packaged font files, and
 * builds QFonts from them. On the first call, LoadOnce registers each packaged face's files and
 * records the family of the first file that loads, plus every database family under its lower-case
 * name. ResolveFontFamily tries three things in order: the substitution table, then the database's
 * own family, then DejaVu. It caches each answer under the state mutex. If there is no
 * QGuiApplication at the first call, nothing is loaded, and because call_once has already run,
 * later calls do not retry.
 */
#include "platform/Ufonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QStringList>

#include <cmath>
#include <mutex>

namespace {

// Where the font packages put their files; the first existing path of a face is loaded.
const char *const kTahomaDirs[] = {
    "/usr/share/wine/fonts/",
    "/usr/share/fonts/truetype/wine/",
    "/usr/lib/wine/fonts/",
};

struct TPackagedFont
{
    const char *key;      // substitution key
    // An empty folder means the file is looked for in each kTahomaDirs path in turn.
    const char *folder;   // folder of the files, empty for the Tahoma folders above
    const char *files[4]; // regular, bold, italic, bold italic (empty when missing)
};

// Only regular and bold exist for Tahoma; the empty names are skipped.
const TPackagedFont kPackaged[] = {
    {"tahoma", "", {"tahoma.ttf", "tahomabd.ttf", "", ""}},
    {"liberation sans", "/usr/share/fonts/truetype/liberation2/",
     {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "LiberationSans-Italic.ttf",
      "LiberationSans-BoldItalic.ttf"}},
    {"liberation serif", "/usr/share/fonts/truetype/liberation2/",
     {"LiberationSerif-Regular.ttf", "LiberationSerif-Bold.ttf", "LiberationSerif-Italic.ttf",
      "LiberationSerif-BoldItalic.ttf"}},
    {"liberation mono", "/usr/share/fonts/truetype/liberation2/",
     {"LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf", "LiberationMono-Italic.ttf",
      "LiberationMono-BoldItalic.ttf"}},
    {"dejavu sans", "/usr/share/fonts/truetype/dejavu/",
     {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
      "DejaVuSans-BoldOblique.ttf"}},
};

// Face names of the home platform and the packaged font each is drawn with.
struct TSubstitute
{
    const char *face;
    const char *packaged;
};
// Matched against the trimmed, lower-cased face name as a whole, so "ms shell dlg 2" needs its own
// entry.
const TSubstitute kSubstitutes[] = {
    {"tahoma", "tahoma"},
    {"arial", "liberation sans"},
    {"times new roman", "liberation serif"},
    {"courier new", "liberation mono"},
    {"verdana", "dejavu sans"},
    {"segoe ui", "dejavu sans"},
    {"ms sans serif", "dejavu sans"},
    {"microsoft sans serif", "dejavu sans"},
    {"ms shell dlg", "dejavu sans"},
    {"ms shell dlg 2", "dejavu sans"},
};

// The key is looked up among loaded fonts; the family name is used when DejaVu did not load.
const char *const kFallbackKey = "dejavu sans";
const char *const kFallbackFamily = "DejaVu Sans";

struct TFontState
{
    std::once_flag loaded;
    std::mutex mutex;
    // Holds a key only when at least one of its files loaded.
    QHash<QString, QString> packagedFamily; // substitution key -> family registered
    QHash<QString, QString> known;          // lower-case family -> family of the database
    // Filled for every face asked for, fallbacks included, and never cleared.
    QHash<QString, QString> resolved;       // cache of ResolveFontFamily
};

TFontState &State()
{
    static TFontState state;
    return state;
}

QString AddFont(const QString &path)
{
    // A missing file is skipped without asking the font database.
    if (!QFile::exists(path))
        return {};
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0)
        return {};
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

void LoadOnce()
{
    TFontState &state = State();
    // Fonts can only be added with a GUI application, so without one this returns with all maps
    // empty.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    for (const TPackagedFont &font : kPackaged) {
        QString family;
        for (const char *file : font.files) {
            if (!*file)
                continue;
            QString loaded;
            if (*font.folder) {
                loaded = AddFont(QString::fromLatin1(font.folder) + QString::fromLatin1(file));
            } else {
                for (const char *dir : kTahomaDirs) {
                    loaded = AddFont(QString::fromLatin1(dir) + QString::fromLatin1(file));
                    if (!loaded.isEmpty())
                        break;
                }
            }
            // The key takes the family of the first file that loads: normally the regular file, or
            // the bold one if the regular is missing.
            if (family.isEmpty())
                family = loaded;
        }
        if (!family.isEmpty())
            state.packagedFamily.insert(QString::fromLatin1(font.key), family);
    }
    // Read after loading, so the known families include the packaged ones.
    const QStringList families = QFontDatabase::families();
    for (const QString &f : families)
        state.known.insert(f.toLower(), f);
}

} // namespace

// For example, 8 points gives 8 × 96 / 72 = 10.67, which rounds to 11 pixels; -12 gives 16, since
// the sign is dropped; 0 gives 1.
int FontPixelSize(int points)
{
    // Points to pixels at 96 pixels per inch, as MulDiv(points, 96, 72) rounds.
    const long magnitude = std::lround(std::fabs(points) * 96.0 / 72.0);
    return magnitude < 1 ? 1 : static_cast<int>(magnitude);
}

void LoadPackagedFonts()
{
    std::call_once(State().loaded, LoadOnce);
}

QString ResolveFontFamily(const QString &faceName)
{
    LoadPackagedFonts();
    TFontState &state = State();
    const std::lock_guard<std::mutex> lock(state.mutex);
    // " Arial " and "arial" share one key and one cache entry.
    const QString key = faceName.trimmed().toLower();
    const auto cached = state.resolved.constFind(key);
    if (cached != state.resolved.constEnd())
        return *cached;

    QString family;
    for (const TSubstitute &s : kSubstitutes) {
        if (key == QLatin1String(s.face)) {
            // If the substitute's package did not load, the result stays empty and the face's own
            // name is looked up next.
            family = state.packagedFamily.value(QString::fromLatin1(s.packaged));
            break;
        }
    }
    if (family.isEmpty())
        family = state.known.value(key);
    // The last resort is the loaded DejaVu family, or the literal "DejaVu Sans" when that did not
    // load.
    if (family.isEmpty())
        family = state.packagedFamily.value(QString::fromLatin1(kFallbackKey),
                                            QString::fromLatin1(kFallbackFamily));
    state.resolved.insert(key, family);
    return family;
}

QFont MakeQFont(const TLevelFont &font, int characterExtra)
{
    QFont f(ResolveFontFamily(font.name));
    f.setPixelSize(FontPixelSize(font.size));
    f.setBold((font.style & FontStyleBold) != 0);
    f.setItalic((font.style & FontStyleItalic) != 0);
    f.setUnderline((font.style & FontStyleUnderline) != 0);
    f.setStrikeOut((font.style & FontStyleStrikeOut) != 0);
    // Kerning is off and hinting is full, so each glyph's advance depends only on the font, not on
    // its neighbours.
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferFullHinting);
    // Subpixel antialiasing is always off. Only the non-antialiased quality turns antialiasing
    // off; every other quality asks for it.
    QFont::StyleStrategy strategy = QFont::NoSubpixelAntialias;
    if (font.quality == FontQualityNonAntialiased)
        strategy = QFont::StyleStrategy(strategy | QFont::NoAntialias);
    else
        strategy = QFont::StyleStrategy(strategy | QFont::PreferAntialias);
    f.setStyleStrategy(strategy);
    if (characterExtra != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, characterExtra);
    return f;
}
