// config.xml and displays.xml: round trips, in-place updates, and damaged files.
#include <gtest/gtest.h>

#include "FileText.h"
#include "app/Utappsettings.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QHashSeed>
#include <QTemporaryDir>

using vx5test::ReadText;
using vx5test::WriteText;

namespace {

// The version each write stamps into the root's ver attribute and that the expected bytes below
// contain.
const QString Version = QStringLiteral("5.08");

// A parse failure is recorded as a failed expectation but an empty document is still returned, so
// later lookups meet null elements instead of stopping the test.
QDomDocument ParseFile(const QString &path)
{
    QDomDocument doc;
    EXPECT_TRUE(doc.setContent(ReadText(path))) << path.toStdString();
    return doc;
}

// Every field is moved off its default, so a round trip shows that each one is both written and
// read. The picture path mixes non-ASCII letters, an ampersand and quotes to exercise escaping,
// and the last EraseGuard byte 0xFE shows that the hex text comes out in capitals.
TAppSettings ChangedSettings()
{
    TAppSettings s;
    auto &f = s.SpecialFrame;
    f.TimeShowFrame = true;
    f.DateShowFrame = true;
    f.TempShowFrame = true;
    f.EmptyFrameRepeatQuestion = false;
    f.TimeColor = 1;
    f.DateColor = 2;
    f.TempColor = 3;
    f.ClockFrameColor = 4;
    f.ClockHourColor = 5;
    f.ClockMinuteColor = 6;
    f.ClockSecondColor = 7;
    f.Background = {2, 1, 1, 8, 9, 10, 11, QStringLiteral("/pictures/ł ź & \"x\".png")};
    s.LangId = QStringLiteral("FR");
    s.EraseGuard = {1, 2, 3, 4, 5, 6, 7, 0xFE};
    s.DeviceCodePage = QStringLiteral("windows-1250");
    return s;
}

// Default settings except the language, for the case whose language holds a carriage return.
TAppSettings WithLanguage(const QString &langId)
{
    TAppSettings s;
    s.LangId = langId;
    return s;
}

// Two boards wide and one high, with distinct board addresses and checked. Later tests find and
// rewrite its exact texts Width="2" Height="1" and Port="2102", so these values must not change.
TVX5Display SmallDisplay(const QString &name)
{
    TVX5Display d;
    d.Name = name;
    d.IP = QStringLiteral("10.0.0.7");
    d.Port = 2102;
    d.SetKind(2, 1, dtRectSingle, 0, false);
    d.boards[0].address = QStringLiteral("0A1B");
    d.boards[1].address = QStringLiteral("0A1C");
    d.Checked = true;
    return d;
}

} // namespace

class SettingsFiles : public ::testing::Test
{
protected:
    // A fixture without its temporary folder stops at once instead of writing somewhere else.
    void SetUp() override { ASSERT_TRUE(temp.isValid()); }
    // Paths inside the temporary folder, which is removed with everything in it when the fixture
    // ends.
    QString Path(const QString &name) const { return temp.path() + QLatin1Char('/') + name; }

    QTemporaryDir temp;
};

TEST_F(SettingsFiles, ConfigRoundTrip)
{
    const QString path = Path("sub/folder/config.xml"); // missing folders are created
    const TDefaultSettings defaults{12, 3, 2, 3, 4, true};
    const TAppSettings settings = ChangedSettings();
    const TConfigWriteResult w = WriteConfigFile(path, defaults, settings, Version);
    ASSERT_TRUE(w.ok) << w.error.toStdString();
    // A fresh file has nothing to keep aside, so no backup path is reported.
    EXPECT_TRUE(w.backup.isEmpty());

    const QByteArray text = ReadText(path);
    // The declaration and the root follow each other with nothing between them, and the whole file
    // holds no line break.
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?><KRVWT5 ")) << text.constData();
    EXPECT_FALSE(text.contains('\n'));

    TAppSettings back;
    const TConfigReadResult r = ReadConfigFile(path, back);
    EXPECT_EQ(r.state, eFileState::Read);
    EXPECT_TRUE(r.parametersKnown);
    EXPECT_EQ(r.defaults, defaults);
    // No value failed to read, and every field compares equal to what was written.
    EXPECT_EQ(r.badValues, 0);
    EXPECT_EQ(back, settings);

    const QDomElement root = ParseFile(path).documentElement();
    EXPECT_EQ(root.tagName(), "KRVWT5");
    EXPECT_EQ(root.attribute("ver"), Version);
    // The eight guard bytes become sixteen hex digits, two per byte, in their order.
    EXPECT_EQ(root.firstChildElement("AppSettings").firstChildElement("EraseGuard").text(), "01020304050607FE");
}

TEST_F(SettingsFiles, DefaultSettingsAreWrittenOnlyWhereTheyDifferForOptionalElements)
{
    const QString path = Path("config.xml");
    // {} is TDefaultSettings' own default value, written next to default settings.
    ASSERT_TRUE(WriteConfigFile(path, {}, TAppSettings{}, Version).ok);
    const QDomElement app = ParseFile(path).documentElement().firstChildElement("AppSettings");
    // Optional elements at their defaults are left out. EmptyFrameRepeatQuestion is written even
    // at its default, and the default DisplayType comes out as 255.
    EXPECT_TRUE(app.firstChildElement("LangId").isNull());
    EXPECT_TRUE(app.firstChildElement("EraseGuard").isNull());
    EXPECT_TRUE(app.firstChildElement("DeviceCodePage").isNull());
    EXPECT_EQ(app.firstChildElement("SpecialFrameAdvancedSettings").firstChildElement("EmptyFrameRepeatQuestion").text(),
              "true");
    EXPECT_EQ(ParseFile(path).documentElement().firstChildElement("DefaultSettings").attribute("DisplayType"), "255");
}

TEST_F(SettingsFiles, UpdateKeepsUnknownContentAndAnEmptyLanguageKeepsTheStoredOne)
{
    const QString path = Path("config.xml");
    // An older file in another encoding, carrying an unknown root attribute, an unknown element,
    // an unknown DefaultSettings attribute and an unknown AppSettings child, all of which must
    // survive the update.
    WriteText(path, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                    "<KRVWT5 ver=\"5.07\" extra=\"1\"><Mine a=\"b\"/>"
                    "<DefaultSettings Width=\"1\" Height=\"1\" DisplayType=\"0\" BoardType=\"0\" Mode=\"0\" "
                    "Halves=\"false\" Note=\"kept\"/>"
                    "<AppSettings><LangId>FR</LangId><Other>x</Other></AppSettings></KRVWT5>");
    TAppSettings s; // LangId empty
    // LangId is left empty, so the stored FR has to stay in the file.
    ASSERT_TRUE(WriteConfigFile(path, {5, 2, 1, 2, 3, false}, s, Version).ok);

    const QByteArray text = ReadText(path);
    // Whatever the old declaration said, the rewritten file is declared and written as UTF-8.
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>")) << text.constData();
    const QDomElement root = ParseFile(path).documentElement();
    EXPECT_EQ(root.attribute("ver"), Version);
    EXPECT_EQ(root.attribute("extra"), "1");
    EXPECT_EQ(root.firstChildElement("Mine").attribute("a"), "b");
    const QDomElement ds = root.firstChildElement("DefaultSettings");
    EXPECT_EQ(ds.attribute("Width"), "5");
    EXPECT_EQ(ds.attribute("Note"), "kept");
    const QDomElement app = root.firstChildElement("AppSettings");
    EXPECT_EQ(app.firstChildElement("LangId").text(), "FR");
    EXPECT_EQ(app.firstChildElement("Other").text(), "x");
    // The update changes the attributes of the existing element instead of adding a second
    // DefaultSettings.
    EXPECT_EQ(root.elementsByTagName("DefaultSettings").size(), 1);
}

TEST_F(SettingsFiles, AnotherRootIsReadButReplacedWhenSavedWithACopyKept)
{
    const QString path = Path("config.xml");
    // The root is not KRVWT5 but its children are the known ones; Halves in capitals still reads
    // as true.
    const QByteArray original = "<Other><DefaultSettings Width=\"4\" Height=\"2\" DisplayType=\"0\" BoardType=\"1\" "
                                "Mode=\"1\" Halves=\"TRUE\"/><AppSettings><LangId>PL</LangId></AppSettings></Other>";
    WriteText(path, original);

    TAppSettings s;
    const TConfigReadResult r = ReadConfigFile(path, s);
    EXPECT_TRUE(r.parametersKnown);
    // The values follow TDefaultSettings' order: Width, Height, DisplayType, BoardType, Mode,
    // Halves.
    EXPECT_EQ(r.defaults, (TDefaultSettings{4, 2, 0, 1, 1, true}));
    EXPECT_EQ(s.LangId, "PL");

    const TConfigWriteResult w = WriteConfigFile(path, r.defaults, s, Version);
    ASSERT_TRUE(w.ok);
    // A file under another root is not updated in place: its exact bytes go to .bak and a KRVWT5
    // document replaces it.
    EXPECT_EQ(w.backup, path + ".bak");
    EXPECT_EQ(ReadText(path + ".bak"), original);
    const QDomDocument doc = ParseFile(path);
    EXPECT_EQ(doc.documentElement().tagName(), "KRVWT5");
    EXPECT_EQ(doc.documentElement().firstChildElement("AppSettings").firstChildElement("LangId").text(), "PL");
}

// The saved bytes do not depend on the order in which the DOM's hash happens to keep the
// attributes: each case is written under several hash seeds, twice each (the second time
// updating the file it wrote), and must give the same bytes every time.
TEST_F(SettingsFiles, ConfigBytesAreTheSameWhateverTheHashSeed)
{
    // One file state and the exact bytes that saving over it must give.
    struct TCase
    {
        const char *name;
        QByteArray before; // empty: no file yet
        TDefaultSettings defaults;
        TAppSettings settings;
        QByteArray expected;
    };
    // In the update case the existing Clock keeps its place before the added Time, Date and Temp.
    // Its unknown attributes A and X follow the known ones, sorted by name, and so do the root's
    // alpha and zeta. The comment, the CDATA section and the processing instruction stay where
    // they were. The carriage return in the third case is written as &#13; so that it reads back
    // as one character and not as a line end.
    const TCase cases[] = {
        {"fresh file: our attributes in their order",
         {},
         {12, 3, 2, 3, 4, true},
         ChangedSettings(),
         "<?xml version=\"1.0\" encoding=\"utf-8\"?><KRVWT5 ver=\"5.08\">"
         "<DefaultSettings Width=\"12\" Height=\"3\" DisplayType=\"2\" BoardType=\"3\" Mode=\"4\" Halves=\"true\"/>"
         "<AppSettings><SpecialFrameAdvancedSettings>"
         "<Time ShowFrame=\"true\" Color=\"1\"/><Date ShowFrame=\"true\" Color=\"2\"/>"
         "<Temp ShowFrame=\"true\" Color=\"3\"/>"
         "<Clock FrameColor=\"4\" HourColor=\"5\" MinuteColor=\"6\" SecondColor=\"7\"/>"
         "<Background Type=\"2\" Color1=\"8\" Color2=\"9\" GradientDirection=\"1\" Color3=\"10\" "
         "PictureDisplayMode=\"1\" PicturePath=\"/pictures/\xC5\x82 \xC5\xBA &amp; &quot;x&quot;.png\" "
         "PictureBackground=\"11\"/>"
         "<EmptyFrameRepeatQuestion>false</EmptyFrameRepeatQuestion></SpecialFrameAdvancedSettings>"
         "<LangId>FR</LangId><EraseGuard>01020304050607FE</EraseGuard><DeviceCodePage>windows-1250</DeviceCodePage>"
         "</AppSettings></KRVWT5>"},
        {"update: unknown attributes after ours by name, elements in document order",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><!-- mine -->"
         "<KRVWT5 zeta=\"z\" ver=\"5.07\" alpha=\"a\"><Mine b=\"2\" c=\"3\" a=\"1\">t<![CDATA[<c>]]></Mine>"
         "<DefaultSettings Note=\"kept\" Halves=\"false\" Mode=\"0\" BoardType=\"0\" DisplayType=\"0\" "
         "Height=\"1\" Width=\"1\"/>"
         "<AppSettings><SpecialFrameAdvancedSettings><Clock X=\"1\" SecondColor=\"1\" A=\"2\"/>"
         "</SpecialFrameAdvancedSettings><Other>x</Other></AppSettings><?keep this?></KRVWT5>",
         {},
         TAppSettings{},
         "<?xml version=\"1.0\" encoding=\"utf-8\"?><!-- mine -->"
         "<KRVWT5 ver=\"5.08\" alpha=\"a\" zeta=\"z\"><Mine a=\"1\" b=\"2\" c=\"3\">t<![CDATA[<c>]]></Mine>"
         "<DefaultSettings Width=\"1\" Height=\"1\" DisplayType=\"255\" BoardType=\"255\" Mode=\"0\" "
         "Halves=\"false\" Note=\"kept\"/>"
         "<AppSettings><SpecialFrameAdvancedSettings>"
         "<Clock FrameColor=\"15\" HourColor=\"13\" MinuteColor=\"14\" SecondColor=\"15\" A=\"2\" X=\"1\"/>"
         "<Time ShowFrame=\"false\" Color=\"15\"/><Date ShowFrame=\"false\" Color=\"15\"/>"
         "<Temp ShowFrame=\"false\" Color=\"15\"/>"
         "<Background Type=\"0\" Color1=\"0\" Color2=\"15\" GradientDirection=\"0\" Color3=\"0\" "
         "PictureDisplayMode=\"2\" PicturePath=\"\" PictureBackground=\"0\"/>"
         "<EmptyFrameRepeatQuestion>true</EmptyFrameRepeatQuestion></SpecialFrameAdvancedSettings>"
         "<Other>x</Other></AppSettings><?keep this?></KRVWT5>"},
        {"a document type is kept and a carriage return in text stays one",
         "<!DOCTYPE KRVWT5><KRVWT5 ver=\"1\"/>",
         {},
         WithLanguage(QStringLiteral("F\rR")),
         "<?xml version=\"1.0\" encoding=\"utf-8\"?><!DOCTYPE KRVWT5><KRVWT5 ver=\"5.08\">"
         "<DefaultSettings Width=\"1\" Height=\"1\" DisplayType=\"255\" BoardType=\"255\" Mode=\"0\" "
         "Halves=\"false\"/>"
         "<AppSettings><SpecialFrameAdvancedSettings>"
         "<Time ShowFrame=\"false\" Color=\"15\"/><Date ShowFrame=\"false\" Color=\"15\"/>"
         "<Temp ShowFrame=\"false\" Color=\"15\"/>"
         "<Clock FrameColor=\"15\" HourColor=\"13\" MinuteColor=\"14\" SecondColor=\"15\"/>"
         "<Background Type=\"0\" Color1=\"0\" Color2=\"15\" GradientDirection=\"0\" Color3=\"0\" "
         "PictureDisplayMode=\"2\" PicturePath=\"\" PictureBackground=\"0\"/>"
         "<EmptyFrameRepeatQuestion>true</EmptyFrameRepeatQuestion></SpecialFrameAdvancedSettings>"
         "<LangId>F&#13;R</LangId></AppSettings></KRVWT5>"},
        {"a document type whose name has a colon is kept whole",
         "<!DOCTYPE KRVW:5><KRVWT5 ver=\"1\"/>",
         {},
         TAppSettings{},
         "<?xml version=\"1.0\" encoding=\"utf-8\"?><!DOCTYPE KRVW:5><KRVWT5 ver=\"5.08\">"
         "<DefaultSettings Width=\"1\" Height=\"1\" DisplayType=\"255\" BoardType=\"255\" Mode=\"0\" "
         "Halves=\"false\"/>"
         "<AppSettings><SpecialFrameAdvancedSettings>"
         "<Time ShowFrame=\"false\" Color=\"15\"/><Date ShowFrame=\"false\" Color=\"15\"/>"
         "<Temp ShowFrame=\"false\" Color=\"15\"/>"
         "<Clock FrameColor=\"15\" HourColor=\"13\" MinuteColor=\"14\" SecondColor=\"15\"/>"
         "<Background Type=\"0\" Color1=\"0\" Color2=\"15\" GradientDirection=\"0\" Color3=\"0\" "
         "PictureDisplayMode=\"2\" PicturePath=\"\" PictureBackground=\"0\"/>"
         "<EmptyFrameRepeatQuestion>true</EmptyFrameRepeatQuestion></SpecialFrameAdvancedSettings>"
         "</AppSettings></KRVWT5>"},
    };
    for (const TCase &c : cases) {
        // Seed 0 is the fixed deterministic seed and 1 to 3 are random, so several different
        // attribute orders in the DOM's hash are likely to be met.
        for (int seed = 0; seed < 4; ++seed) {
            if (seed == 0)
                QHashSeed::setDeterministicGlobalSeed();
            else
                QHashSeed::resetRandomGlobalSeed();
            const QString path = Path("config.xml");
            // Each seed starts again from the case's own bytes, or from no file when they are
            // empty.
            QFile::remove(path);
            if (!c.before.isEmpty())
                WriteText(path, c.before);
            // The second save updates the file that the first one wrote, so the output must come
            // out the same byte for byte when the writer runs over its own result.
            for (int save = 0; save < 2; ++save) {
                const TConfigWriteResult w = WriteConfigFile(path, c.defaults, c.settings, Version);
                ASSERT_TRUE(w.ok) << c.name << ": " << w.error.toStdString();
                EXPECT_EQ(ReadText(path), c.expected) << c.name << ", seed " << seed << ", save " << save;
            }
            // Whatever was written reads back as the same defaults and settings, the carriage
            // return in the language included.
            TAppSettings back;
            const TConfigReadResult r = ReadConfigFile(path, back);
            EXPECT_TRUE(r.parametersKnown) << c.name;
            EXPECT_EQ(r.defaults, c.defaults) << c.name;
            EXPECT_EQ(back, c.settings) << c.name;
        }
    }
    // Leaves a random global seed behind, so later tests do not run under the deterministic one.
    QHashSeed::resetRandomGlobalSeed();
}

// A complete, valid DefaultSettings element with one attribute replaced or removed.
struct TDefaultsCase
{
    // Also the suffix of the test's name, so it must be a valid identifier.
    const char *name;
    // Pasted as they stand between the element's name and its closing "/>".
    const char *attributes;
};

class ConfigDefaultsCases : public SettingsFiles, public ::testing::WithParamInterface<TDefaultsCase>
{
};

TEST_P(ConfigDefaultsCases, IncompleteOrUnreadableDefaultsAreNotUsedButSettingsAreRead)
{
    const QString path = Path("config.xml");
    // Only DefaultSettings is faulty here, so the settings after it show that the rest of the file
    // is still read.
    WriteText(path, QByteArray("<KRVWT5><DefaultSettings ") + GetParam().attributes
                        + "/><AppSettings><LangId>EN</LangId>"
                          "<SpecialFrameAdvancedSettings><Time Color=\"3\"/></SpecialFrameAdvancedSettings>"
                          "</AppSettings></KRVWT5>");
    TAppSettings s;
    const TConfigReadResult r = ReadConfigFile(path, s);
    EXPECT_EQ(r.state, eFileState::Read);
    // One bad or missing attribute throws away the whole element and leaves the defaults at
    // TDefaultSettings' own value.
    EXPECT_FALSE(r.parametersKnown);
    EXPECT_EQ(r.defaults, TDefaultSettings{});
    EXPECT_EQ(s.LangId, "EN");
    EXPECT_EQ(s.SpecialFrame.TimeColor, 3);
}

// Width 0 and Height 1000 are out of range, DisplayType 7 and BoardType 4 are unknown, and Mode 5
// is out of range. Halves "1" is not accepted as a boolean, though "TRUE" was accepted earlier.
INSTANTIATE_TEST_SUITE_P(
    Table, ConfigDefaultsCases,
    ::testing::Values(
        TDefaultsCase{"NoHalves", R"(Width="2" Height="2" DisplayType="0" BoardType="0" Mode="0")"},
        TDefaultsCase{"NoWidth", R"(Height="2" DisplayType="0" BoardType="0" Mode="0" Halves="false")"},
        TDefaultsCase{"WidthNotANumber", R"(Width="x" Height="2" DisplayType="0" BoardType="0" Mode="0" Halves="false")"},
        TDefaultsCase{"WidthZero", R"(Width="0" Height="2" DisplayType="0" BoardType="0" Mode="0" Halves="false")"},
        TDefaultsCase{"HeightTooLarge", R"(Width="2" Height="1000" DisplayType="0" BoardType="0" Mode="0" Halves="false")"},
        TDefaultsCase{"DisplayTypeUnknown", R"(Width="2" Height="2" DisplayType="7" BoardType="0" Mode="0" Halves="false")"},
        TDefaultsCase{"BoardTypeUnknown", R"(Width="2" Height="2" DisplayType="0" BoardType="4" Mode="0" Halves="false")"},
        TDefaultsCase{"ModeOutOfRange", R"(Width="2" Height="2" DisplayType="0" BoardType="0" Mode="5" Halves="false")"},
        TDefaultsCase{"HalvesNotABoolean", R"(Width="2" Height="2" DisplayType="0" BoardType="0" Mode="0" Halves="1")"}),
    [](const ::testing::TestParamInfo<TDefaultsCase> &p) { return std::string(p.param.name); });

TEST_F(SettingsFiles, UnreadableSettingValuesKeepTheirFieldsAndAreCounted)
{
    const QString path = Path("config.xml");
    WriteText(path, "<KRVWT5><AppSettings><SpecialFrameAdvancedSettings>"
                    "<Time ShowFrame=\"yes\" Color=\"16\"/>"      // both bad
                    "<Date ShowFrame=\"True\" Color=\"4\"/>"      // both good
                    "<Clock HourColor=\"-1\" SecondColor=\"2\"/>" // one bad
                    "<Background Type=\"3\" GradientDirection=\"1\" PicturePath=\"p.bmp\"/>" // one bad
                    "<EmptyFrameRepeatQuestion>maybe</EmptyFrameRepeatQuestion>"             // bad
                    "</SpecialFrameAdvancedSettings>"
                    "<EraseGuard>0102</EraseGuard><DeviceCodePage>koi8-r</DeviceCodePage>" // two bad
                    "</AppSettings></KRVWT5>");
    TAppSettings s;
    const TConfigReadResult r = ReadConfigFile(path, s);
    // Seven is the sum of the marked faults: two in Time, one in Clock, one in Background, one in
    // EmptyFrameRepeatQuestion, and one each in EraseGuard and DeviceCodePage.
    EXPECT_EQ(r.badValues, 7);
    const TAppSettings defaults;
    EXPECT_EQ(s.SpecialFrame.TimeShowFrame, defaults.SpecialFrame.TimeShowFrame);
    EXPECT_EQ(s.SpecialFrame.TimeColor, defaults.SpecialFrame.TimeColor);
    EXPECT_TRUE(s.SpecialFrame.DateShowFrame);
    EXPECT_EQ(s.SpecialFrame.DateColor, 4);
    EXPECT_EQ(s.SpecialFrame.ClockHourColor, defaults.SpecialFrame.ClockHourColor);
    EXPECT_EQ(s.SpecialFrame.ClockSecondColor, 2);
    // Type 3 is refused, so Type keeps its default 0, while its readable siblings
    // GradientDirection and PicturePath are taken.
    EXPECT_EQ(s.SpecialFrame.Background.Type, 0);
    EXPECT_EQ(s.SpecialFrame.Background.GradientDirection, 1);
    EXPECT_EQ(s.SpecialFrame.Background.PicturePath, "p.bmp");
    EXPECT_TRUE(s.SpecialFrame.EmptyFrameRepeatQuestion);
    // "0102" holds two of the eight bytes, so the whole guard keeps its default and nothing of it
    // is taken.
    EXPECT_EQ(s.EraseGuard, DefaultEraseGuard);
    // The refused code page leaves the field at its default, empty.
    EXPECT_TRUE(s.DeviceCodePage.isEmpty());
}

struct TDamagedCase
{
    const char *name;
    // The file's full content; it may be empty or hold zero bytes.
    QByteArray bytes;
};

class DamagedConfigCases : public SettingsFiles, public ::testing::WithParamInterface<TDamagedCase>
{
};

TEST_P(DamagedConfigCases, IsKeptAsBadAndTheDefaultsStay)
{
    const QString path = Path("config.xml");
    WriteText(path, GetParam().bytes);
    TAppSettings s;
    const TConfigReadResult r = ReadConfigFile(path, s);
    EXPECT_EQ(r.state, eFileState::Damaged);
    EXPECT_FALSE(r.parametersKnown);
    EXPECT_FALSE(r.error.isEmpty());
    // A damaged file is moved aside under the .bad suffix with its bytes unchanged, and nothing is
    // left at the original path.
    EXPECT_EQ(r.keptAs, path + ".bad");
    EXPECT_EQ(ReadText(path + ".bad"), GetParam().bytes);
    EXPECT_FALSE(QFileInfo::exists(path));
    // Nothing is taken from a damaged file, not even the values that parsed before the fault.
    EXPECT_EQ(s, TAppSettings{});

    // The next save starts a fresh file.
    ASSERT_TRUE(WriteConfigFile(path, {}, s, Version).ok);
    EXPECT_EQ(ParseFile(path).documentElement().tagName(), "KRVWT5");
}

// The Binary case passes its length, 10, so the zero byte inside the literal does not end the
// array early.
INSTANTIATE_TEST_SUITE_P(
    Table, DamagedConfigCases,
    ::testing::Values(TDamagedCase{"Empty", QByteArray()},
                      TDamagedCase{"Truncated", "<KRVWT5 ver=\"5.08\"><DefaultSettings Width=\"2\""},
                      TDamagedCase{"Binary", QByteArray("\x00\xff\x13garbage", 10)},
                      TDamagedCase{"TwoRoots", "<KRVWT5/><KRVWT5/>"},
                      TDamagedCase{"UnclosedElement", "<KRVWT5><AppSettings></KRVWT5>"}),
    [](const ::testing::TestParamInfo<TDamagedCase> &p) { return std::string(p.param.name); });

// Saved over while the program runs, a damaged file is kept aside and the one written reads
// back to the values written.
TEST_P(DamagedConfigCases, SavingOverItKeepsItAsBadAndWritesWhatReadsBack)
{
    const QString path = Path("config.xml");
    WriteText(path, GetParam().bytes);
    const TDefaultSettings defaults{4, 2, 0, 2, 3, true};
    // Saving without reading first still finds the old file damaged and keeps it as .bad rather
    // than .bak.
    const TConfigWriteResult w = WriteConfigFile(path, defaults, ChangedSettings(), Version);
    ASSERT_TRUE(w.ok) << w.error.toStdString();
    EXPECT_EQ(w.backup, path + ".bad");
    EXPECT_EQ(ReadText(path + ".bad"), GetParam().bytes);
    TAppSettings back;
    const TConfigReadResult r = ReadConfigFile(path, back);
    EXPECT_EQ(r.state, eFileState::Read);
    EXPECT_EQ(r.defaults, defaults);
    // The new file is complete on its own: defaults and every changed setting read back.
    EXPECT_EQ(back, ChangedSettings());
}

namespace {

// A config.xml in another encoding can decode to characters that XML in UTF-8 cannot hold:
// lone surrogates (UTF-16 with one unpaired, UTF-7's "+2D3-"). Its known values read, but its
// document cannot be written back, so it is damaged as a file that does not parse.
QByteArray WithTail(const QByteArray &declaration, const QByteArray &tail)
{
    // The same readable document surrounds each tail, so the known values parse and only the tail
    // carries the character that cannot be written back in UTF-8.
    return declaration
           + "<KRVWT5 ver=\"5.08\"><DefaultSettings Width=\"4\" Height=\"2\" DisplayType=\"0\" BoardType=\"2\" "
             "Mode=\"3\" Halves=\"true\"/><AppSettings><SpecialFrameAdvancedSettings>"
             "<Background Type=\"2\" PicturePath=\"a.bmp\"/></SpecialFrameAdvancedSettings><LangId>PL</LangId>"
             "</AppSettings>"
           + tail + "</KRVWT5>";
}

// The text in UTF-16 little-endian, each '@' a lone surrogate.
QByteArray Utf16(const QByteArray &utf8, char16_t loneSurrogate)
{
    QByteArray bytes;
    for (QChar c : QString::fromUtf8(utf8)) {
        // A '@' becomes the given surrogate unit; any other character keeps its own UTF-16 unit.
        const char16_t unit = c == QLatin1Char('@') ? loneSurrogate : c.unicode();
        // Low byte first: '<' (0x003C) gives 3C 00, and '@' with 0xD83D gives 3D D8.
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

const QByteArray Utf7Declaration = "<?xml version=\"1.0\" encoding=\"utf-7\"?>";

} // namespace

// The first UTF-16 case has only a declaration naming the encoding; the second has the FF FE byte
// order mark and no declaration. The UTF-7 cases place the unpaired unit in an unknown attribute,
// a comment and a known value, so damage is found wherever it sits.
INSTANTIATE_TEST_SUITE_P(
    DamagedTails, DamagedConfigCases,
    ::testing::Values(
        TDamagedCase{"Utf16LoneSurrogateInAnUnknownAttribute",
                     Utf16(WithTail("<?xml version=\"1.0\" encoding=\"utf-16\"?>", "<Background X=\"@\"/><Y/>"),
                           0xD83D)},
        TDamagedCase{"Utf16WithMarkLoneLowSurrogateInUnknownText",
                     "\xFF\xFE" + Utf16(WithTail("", "<Y>a@b</Y><Z Z=\"z\"/>"), 0xDC00)},
        TDamagedCase{"Utf7LoneSurrogateInAnUnknownAttribute", WithTail(Utf7Declaration, "<X a=\"+2D3-\"/><Y/>")},
        TDamagedCase{"Utf7LoneSurrogateInAComment", WithTail(Utf7Declaration, "<!--a+2D3-b--><Y/>")},
        TDamagedCase{"Utf7LoneSurrogateInAKnownValue",
                     WithTail(Utf7Declaration, "").replace("a.bmp", "a+2D3-.bmp")}),
    [](const ::testing::TestParamInfo<TDamagedCase> &p) { return std::string(p.param.name); });

TEST_F(SettingsFiles, SavingOverAFileThatTurnedUnparsableKeepsItAsBad)
{
    const QString path = Path("config.xml");
    // A file that no longer parses when the save comes, with no read before it.
    WriteText(path, "<KRVWT5><oops");
    const TConfigWriteResult w = WriteConfigFile(path, {}, TAppSettings{}, Version);
    ASSERT_TRUE(w.ok);
    // The unparsable file goes aside as .bad, not .bak, and a fresh KRVWT5 document is written in
    // its place.
    EXPECT_EQ(w.backup, path + ".bad");
    EXPECT_EQ(ReadText(path + ".bad"), "<KRVWT5><oops");
    EXPECT_EQ(ParseFile(path).documentElement().tagName(), "KRVWT5");
}

TEST_F(SettingsFiles, MissingConfig)
{
    TAppSettings s;
    const TConfigReadResult r = ReadConfigFile(Path("config.xml"), s);
    // An absent file is Missing, not Damaged, and leaves the defaults unknown.
    EXPECT_EQ(r.state, eFileState::Missing);
    EXPECT_FALSE(r.parametersKnown);
}

TEST_F(SettingsFiles, UnwritableConfigFolderIsAFailure)
{
    // A plain file stands where the folder must be made, so the folder cannot be created and the
    // write fails with a message.
    WriteText(Path("blocker"), "x");
    const TConfigWriteResult w = WriteConfigFile(Path("blocker/config.xml"), {}, TAppSettings{}, Version);
    EXPECT_FALSE(w.ok);
    EXPECT_FALSE(w.error.isEmpty());
}

// ---- displays.xml ------------------------------------------------------------------------

TEST_F(SettingsFiles, DisplaysRoundTripRenumbersAndAppends)
{
    const QString path = Path("displays.xml");
    // Names holding XML special characters and non-ASCII letters exercise escaping inside
    // attributes.
    std::vector<TVX5Display> list{SmallDisplay("A & <one>"), SmallDisplay("Zażółć")};
    // A second kind, so the entries differ in display and board type.
    list[1].SetKind(1, 1, dtRectDouble, 2, false);
    QString error;
    ASSERT_TRUE(WriteDisplaysFile(path, list, Version, &error)) << error.toStdString();

    const QByteArray text = ReadText(path);
    // Entries are named Display1, Display2 and so on in list order, right inside Displays.
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?><KRVWT5 ver=\"5.08\"><Displays><Display1 "))
        << text.constData();
    EXPECT_TRUE(text.contains("<Display2 "));
    EXPECT_FALSE(text.contains('\n'));

    std::vector<TVX5Display> back;
    TDisplaysReadResult r = ReadDisplaysFile(path, back);
    EXPECT_EQ(r.state, eFileState::Read);
    EXPECT_EQ(r.appended, 2);
    EXPECT_EQ(r.skipped, 0);
    ASSERT_EQ(back.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back[i].Name, list[i].Name);
        EXPECT_EQ(back[i].IP, list[i].IP);
        EXPECT_EQ(back[i].Port, list[i].Port);
        EXPECT_EQ(back[i].DisplayType, list[i].DisplayType);
        EXPECT_EQ(back[i].BoardType, list[i].BoardType);
        EXPECT_EQ(back[i].boards, list[i].boards);
        EXPECT_EQ(back[i].Checked, list[i].Checked);
    }

    // A second load appends the same displays again.
    r = ReadDisplaysFile(path, back);
    EXPECT_EQ(r.appended, 2);
    EXPECT_EQ(back.size(), 4u);

    // Element names are whatever they were; writing numbers them again from 1.
    ASSERT_TRUE(WriteDisplaysFile(path, back, Version));
    const QDomElement displays = ParseFile(path).documentElement().firstChildElement("Displays");
    EXPECT_FALSE(displays.firstChildElement("Display4").isNull());
}

TEST_F(SettingsFiles, DisplaysWithABadEntryAndAnotherRoot)
{
    // Any file name is read the same way; the .xml extension is not required.
    const QString path = Path("list.krvvx5c");
    ASSERT_TRUE(WriteDisplaysFile(path, {SmallDisplay("one"), SmallDisplay("two"), SmallDisplay("three")}, Version));
    QByteArray text = ReadText(path);
    // Break the second entry (its port is no number) and rename the root.
    const int second = text.indexOf("<Display2 ");
    // The search starts at Display2, so only the second entry's port is changed; 11 is the length
    // of Port="2102".
    const int port = text.indexOf("Port=\"2102\"", second);
    ASSERT_GT(port, second);
    text.replace(port, 11, "Port=\"abcd\"");
    // The renamed root is still read, as config.xml's was.
    text.replace("<KRVWT5 ", "<Other ");
    text.replace("</KRVWT5>", "</Other>");
    WriteText(path, text);

    // The display already in the list shows that entries are appended after it.
    std::vector<TVX5Display> list{SmallDisplay("before")};
    const TDisplaysReadResult r = ReadDisplaysFile(path, list);
    EXPECT_EQ(r.state, eFileState::Read);
    EXPECT_EQ(r.appended, 2);
    // The entry with the bad port is counted as skipped, and the entries on either side of it are
    // kept.
    EXPECT_EQ(r.skipped, 1);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].Name, "one");
    EXPECT_EQ(list[2].Name, "three");
}

TEST_F(SettingsFiles, DisplaysFileStates)
{
    struct TCase
    {
        const char *name;
        QByteArray bytes; // empty name of file: none written
        eFileState state;
    };
    // No Displays child, or one holding only a comment and text, is a read file with no entries;
    // text that is not XML, and an empty file, are Damaged.
    const TCase cases[] = {
        {"no Displays child", "<KRVWT5 ver=\"5.08\"><Other/></KRVWT5>", eFileState::Read},
        {"comments and text between entries", "<KRVWT5><Displays><!-- c -->text</Displays></KRVWT5>", eFileState::Read},
        {"not XML", "Display1 Name=x", eFileState::Damaged},
        {"empty", "", eFileState::Damaged},
    };
    for (const TCase &c : cases) {
        const QString path = Path("displays.xml");
        WriteText(path, c.bytes);
        std::vector<TVX5Display> list;
        const TDisplaysReadResult r = ReadDisplaysFile(path, list);
        EXPECT_EQ(r.state, c.state) << c.name;
        EXPECT_TRUE(list.empty()) << c.name;
        EXPECT_EQ(r.skipped, 0) << c.name;
    }
    std::vector<TVX5Display> list;
    // A file that is not there is Missing.
    EXPECT_EQ(ReadDisplaysFile(Path("none.xml"), list).state, eFileState::Missing);
}

TEST_F(SettingsFiles, KeepCopyReplacesAnOlderCopy)
{
    WriteText(Path("a"), "new");
    WriteText(Path("a.bak"), "old");
    // An older copy is overwritten, and a missing source returns false.
    EXPECT_TRUE(KeepCopyOf(Path("a"), Path("a.bak")));
    EXPECT_EQ(ReadText(Path("a.bak")), "new");
    EXPECT_FALSE(KeepCopyOf(Path("missing"), Path("missing.bak")));
}

// A display list beyond the bounds is refused whole, read from a file or from bytes: nothing
// is appended and nothing is reported as left out. A list at the bound is read.
TEST_F(SettingsFiles, DisplayListsBeyondTheBoundsAreRefusedWhole)
{
    // entries(n) builds a list of n bare <D/> entries; the reserve allows four bytes each plus
    // room for the closing tags.
    const auto entries = [](int count) {
        QByteArray bytes = "<KRVWT5 ver=\"5.08\"><Displays>";
        bytes.reserve(bytes.size() + qsizetype(count) * 4 + 32);
        for (int i = 0; i < count; ++i)
            bytes += "<D/>";
        return bytes + "</Displays></KRVWT5>";
    };
    struct TCase
    {
        const char *name;
        QByteArray bytes;
        // Zero bytes are appended past the XML, so the size bound is reached without the entry
        // bound.
        qint64 paddedTo; // the file made this long (zeros), 0: as it is
        bool fromBytes;  // read with ReadDisplaysBytes instead of from the file
        eFileState state;
        int skipped;
    };
    // The last case is exactly at the entry bound, so the file is read; its bare <D/> entries are
    // each skipped and none appended, which still leaves the list at one.
    const TCase cases[] = {
        {"one entry more than the bound", entries(MaxDisplayEntries + 1), 0, false, eFileState::TooLarge, 0},
        {"the same bytes", entries(MaxDisplayEntries + 1), 0, true, eFileState::TooLarge, 0},
        {"a file larger than the bound", entries(1), MaxDisplaysFileBytes + 1, false, eFileState::TooLarge, 0},
        {"entries up to the bound", entries(MaxDisplayEntries), 0, false, eFileState::Read, MaxDisplayEntries},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path("big.krvvx5c");
        WriteText(path, c.bytes);
        if (c.paddedTo > 0) {
            QFile file(path);
            ASSERT_TRUE(file.resize(c.paddedTo)); // sparse: no disk space taken
        }
        std::vector<TVX5Display> list{SmallDisplay("before")};
        // A refused list leaves the vector untouched: the check comes before any entry is
        // appended.
        const TDisplaysReadResult r = c.fromBytes ? ReadDisplaysBytes(c.bytes, list) : ReadDisplaysFile(path, list);
        EXPECT_EQ(r.state, c.state);
        EXPECT_EQ(r.appended, 0);
        EXPECT_EQ(r.skipped, c.skipped);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].Name, "before");
    }
}

// Entries whose grid is larger than any display the program can configure are each left out
// and named, the others of the list read; none of them builds its grid.
TEST_F(SettingsFiles, EntriesWithGridsBeyondTheConfigurationRecordAreLeftOutAndNamed)
{
    std::vector<TVX5Display> written;
    for (int i = 0; i < 8; ++i) {
        TVX5Display d = SmallDisplay(QStringLiteral("Hall %1").arg(i));
        written.push_back(d);
    }
    QByteArray bytes = DisplaysFileBytes(written, Version);
    // All but the first and the last made 256 x 256 modules, without their boards.
    for (int i = 2; i <= 7; ++i) {
        const qsizetype at = bytes.indexOf("<Display" + QByteArray::number(i) + " ");
        const qsizetype width = bytes.indexOf("Width=\"2\" Height=\"1\"", at);
        ASSERT_GT(width, at);
        bytes.replace(width, 20, "Width=\"256\" Height=\"256\"");
    }
    std::vector<TVX5Display> list;
    const TDisplaysReadResult r = ReadDisplaysBytes(bytes, list);
    EXPECT_EQ(r.state, eFileState::Read);
    // Only Hall 0 and Hall 7 are appended, and the six enlarged entries are skipped.
    EXPECT_EQ(r.appended, 2);
    EXPECT_EQ(r.skipped, 6);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Name, "Hall 0");
    EXPECT_EQ(list[1].Name, "Hall 7");
    // Only the first SkippedDisplaysKept skipped entries are recorded, each with its element name,
    // display name and fault. The loop matches Display2 onward with Hall 1 onward, which holds
    // only while that bound is at most six.
    ASSERT_EQ(r.firstSkipped.size(), size_t(SkippedDisplaysKept));
    for (int i = 0; i < SkippedDisplaysKept; ++i) {
        EXPECT_EQ(r.firstSkipped[size_t(i)].element, QStringLiteral("Display%1").arg(i + 2));
        EXPECT_EQ(r.firstSkipped[size_t(i)].name, QStringLiteral("Hall %1").arg(i + 1));
        EXPECT_EQ(r.firstSkipped[size_t(i)].fault.kind, eDisplayNodeFault::TooLarge);
    }
}

// Memory running out at any entry, read from bytes or from a file, fails the read as a whole:
// nothing is taken, no exception leaves the reader, and the next read takes the list.
TEST_F(SettingsFiles, MemoryRunningOutWhileAListIsReadTakesNothing)
{
    const QString path = Path("displays.xml");
    ASSERT_TRUE(WriteDisplaysFile(path, {SmallDisplay("one"), SmallDisplay("two"), SmallDisplay("three")}, Version));
    const QByteArray bytes = ReadText(path);
    struct TCase
    {
        const char *name;
        int passes; // entries read before the one that fails
        bool fromBytes;
    };
    const TCase cases[] = {
        {"first entry, file", 0, false},
        {"last entry, file", 2, false},
        {"second entry, bytes", 1, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TVX5Display> list{SmallDisplay("before")};
        // The entry after c.passes readable ones fails to allocate; the fault is turned off again
        // right after the read, before any ASSERT could leave it on.
        FailDisplayEntryAllocation(c.passes);
        TDisplaysReadResult r;
        EXPECT_NO_THROW(r = c.fromBytes ? ReadDisplaysBytes(bytes, list) : ReadDisplaysFile(path, list));
        FailDisplayEntryAllocation(-1);
        // Entries read before the failure are dropped too: nothing is appended and nothing
        // counted.
        EXPECT_EQ(r.state, eFileState::NoMemory);
        EXPECT_EQ(r.appended, 0);
        EXPECT_EQ(r.skipped, 0);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].Name, "before");
        EXPECT_EQ(ReadText(path), bytes) << "the file is left as it is";

        // Without the fault the same source reads all three entries after "before", giving four.
        r = c.fromBytes ? ReadDisplaysBytes(bytes, list) : ReadDisplaysFile(path, list);
        EXPECT_EQ(r.state, eFileState::Read);
        EXPECT_EQ(list.size(), 4u);
    }
}

// A list is taken for writing only while its file reads back whole: at most the entries and
// the bytes of the bounds, the bytes counted as the writer writes them (a version text of up
// to 64 characters, check marks in their longer form); the program's own bounds by default.
TEST_F(SettingsFiles, AListIsTakenForWritingOnlyWhileItsFileReadsBackWhole)
{
    std::vector<TVX5Display> list{SmallDisplay("A & <one>"), SmallDisplay("Zażółć")};
    list[1].SetKind(2, 2, dtRectDouble, 2, false);
    const std::vector<TVX5Display> added{SmallDisplay("checked")};
    std::vector<TVX5Display> unchecked = list;
    unchecked.insert(unchecked.end(), added.begin(), added.end());
    for (TVX5Display &d : unchecked)
        d.Checked = false;
    // The file for the list plus the added display, all unchecked and with a 64-character version,
    // counted as the bounds count it, so size is the exact byte bound at which three entries are
    // still taken.
    const qint64 size = DisplaysFileBytes(unchecked, QString(64, QLatin1Char('9'))).size();
    struct TCase
    {
        const char *name;
        int entries;
        qint64 bytes;
        bool taken;
    };
    // Three entries and size bytes are just enough. A bound of two entries or size - 1 bytes
    // refuses the same list, and generous bounds take it.
    const TCase cases[] = {
        {"at both bounds", 3, size, true},
        {"one entry too many", 2, size, false},
        {"one byte too many", 3, size - 1, false},
        {"well within", 100, size * 2, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DisplaysFileTakes(list, added, c.entries, c.bytes), c.taken);
    }

    // The program's bounds: the entries of a file the reader takes.
    const std::vector<TVX5Display> many(static_cast<size_t>(MaxDisplayEntries));
    EXPECT_FALSE(DisplaysFileTakes(many, {TVX5Display()}));
    EXPECT_TRUE(DisplaysFileTakes(list, added));
}
