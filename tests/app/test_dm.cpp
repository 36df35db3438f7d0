// The data module: start-up in a temporary home (folders, digit strips, displays.xml,
// config.xml), shutdown (config.xml saved unless terminating), and the faults start-up
// survives: damaged files, missing strips, an unknown language, a folder that cannot be made.
#include <gtest/gtest.h>

#include "FileText.h"
#include "common/TestSupport.h"
#include "app/Udm.h"
#include "app/Ulistviewhelpers.h"
#include "app/Umsgroutines.h"
#include "app/Uscripteddialogs.h"
#include "effects/Uspecialframedrawing.h"
#include "model/Ulngstrings.h"
#include "model/Utsendblocks.h"
#include "model/Uversion.h"
#include "platform/Ufolders.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <set>
#include <stdexcept>

using vx5test::ReadText;
using vx5test::WriteText;

namespace {

QString ExpectedConfigFolder(const QString &base)
{
    return base + QStringLiteral("/KRV/VX5/VX5_") + GetRunningProgramVersion();
}

// A strip of size n: 18 cells of the size, ground green, one red pixel per cell.
void WriteStrip(const QString &path, int n, QImage::Format format = QImage::Format_RGB888)
{
    const TDigitSize size = DigitSizes[static_cast<size_t>(n)];
    QImage image(18 * size.width, size.height, QImage::Format_RGB888);
    image.fill(qRgb(0, 255, 0));
    for (int cell = 0; cell < 18; ++cell)
        image.setPixel(cell * size.width, 0, qRgb(255, 0, 0));
    if (format != QImage::Format_RGB888)
        image = image.convertToFormat(format);
    ASSERT_TRUE(image.save(path, "BMP"));
}

// A display of one module by that name: an entry the list file takes.
TVX5Display OneModuleDisplay(const char *name)
{
    TVX5Display d;
    d.Name = QString::fromLatin1(name);
    d.SetKind(1, 1, dtRectSingle, 0, false);
    return d;
}

// The names of a list in order, a checked display's marked "*".
QString Names(const std::vector<TVX5Display> &list)
{
    QStringList names;
    for (const TVX5Display &d : list)
        names << d.Name + (d.Checked ? QStringLiteral("*") : QString());
    return names.join(QLatin1Char(' '));
}

} // namespace

class DataModule : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        ResetMessages();
        SetFolderOverride(eFolderKind::ConfigBase, ConfigBase());
        SetFolderOverride(eFolderKind::DocumentsBase, temp.path() + "/docs");
        SetFolderOverride(eFolderKind::Program, ProgramDir());
        QDir().mkpath(ProgramDir() + "/gfx");
        for (int n = 1; n <= DigitStripCount; ++n)
            WriteStrip(StripPath(n), n);
    }
    void TearDown() override
    {
        for (eFolderKind kind : {eFolderKind::ConfigBase, eFolderKind::DocumentsBase, eFolderKind::Program})
            SetFolderOverride(kind, QString());
        ResetMessages();
    }

    QString ConfigBase() const { return temp.path() + "/config"; }
    QString ProgramDir() const { return temp.path() + "/program"; }
    QString StripPath(int n) const { return ProgramDir() + QStringLiteral("/gfx/KRV_%1.bmp").arg(n); }
    QString ConfigFolder() const { return ExpectedConfigFolder(ConfigBase()); }
    QString ConfigXml() const { return ConfigFolder() + "/config.xml"; }
    QString DisplaysXml() const { return ConfigFolder() + "/displays.xml"; }
    // The names of the list in displays.xml (Names), which must be readable.
    QString SavedNames() const
    {
        std::vector<TVX5Display> list;
        EXPECT_EQ(ReadDisplaysFile(DisplaysXml(), list).state, eFileState::Read);
        return Names(list);
    }

    QTemporaryDir temp;
    std::shared_ptr<TScriptedDialogs> script = std::make_shared<TScriptedDialogs>();
    TDialogsScope scope{script};
};

TEST_F(DataModule, FirstStartMakesTheFoldersAndSavesConfigAtTheEnd)
{
    {
        TDM dm;
        EXPECT_EQ(DM, &dm);
        EXPECT_FALSE(dm.ParametersKnown);
        EXPECT_FALSE(dm.Terminating);
        EXPECT_EQ(dm.ConfigFolder, ConfigFolder());
        EXPECT_EQ(dm.DocumentsFolder, ExpectedConfigFolder(temp.path() + "/docs"));
        EXPECT_TRUE(QFileInfo(dm.ConfigFolder).isDir());
        EXPECT_TRUE(QFileInfo(dm.DocumentsFolder).isDir());
        EXPECT_EQ(ProgramVersion, GetRunningProgramVersion());

        // Default composition, generator bound to no display.
        EXPECT_EQ(dm.Composition.Size, TSizeHelper{});
        EXPECT_EQ(dm.Generator.Size, nullptr);
        EXPECT_TRUE(dm.Displays.empty());

        ASSERT_EQ(dm.LanguageChanger.Languages.size(), 3u);
        EXPECT_EQ(dm.LanguageChanger.Languages[0].code, "PL");
        EXPECT_EQ(dm.LanguageChanger.Languages[1].code, "EN");
        EXPECT_EQ(dm.LanguageChanger.Languages[2].code, "FR");

        // All strips, handed to the special-frame drawing in levels (red stroke 15, green 16).
        EXPECT_TRUE(dm.DigitStripsComplete());
        for (int n = 1; n <= DigitStripCount; ++n) {
            SCOPED_TRACE(n);
            const TLevelBitmap *strip = SpecialFrameStrips().DigitStrip(n);
            ASSERT_NE(strip, nullptr);
            EXPECT_EQ(strip->Width(), 18 * DigitSizes[static_cast<size_t>(n)].width);
            EXPECT_EQ(strip->Pixel(0, 0), 15);
            EXPECT_EQ(strip->Pixel(1, 0), 16);
        }
        EXPECT_FALSE(QFileInfo::exists(ConfigXml()));
    }
    EXPECT_EQ(DM, nullptr);
    EXPECT_TRUE(script->Asked().empty());

    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(ReadText(ConfigXml())));
    EXPECT_EQ(doc.documentElement().tagName(), "KRVWT5");
    EXPECT_EQ(doc.documentElement().attribute("ver"), GetRunningProgramVersion());
    EXPECT_FALSE(doc.documentElement().firstChildElement("DefaultSettings").isNull());
}

TEST_F(DataModule, ConfigIsSavedAtTheEndOnlyWhenNotTerminating)
{
    for (const bool terminating : {true, false}) {
        SCOPED_TRACE(terminating);
        QFile::remove(ConfigXml());
        {
            TDM dm;
            dm.Composition.SetSize(3, 2, dtRectSingle, 1, false);
            dm.Settings.LangId = "FR";
            dm.Terminating = terminating;
        }
        EXPECT_EQ(QFileInfo::exists(ConfigXml()), !terminating);
    }
    // What was saved is read back at the next start.
    TDM dm;
    EXPECT_TRUE(dm.ParametersKnown);
    EXPECT_EQ(dm.Composition.Size.widthModules, 3);
    EXPECT_EQ(dm.Settings.LangId, "FR");
    dm.Terminating = true;
}

TEST_F(DataModule, CompleteConfigBindsTheGeneratorBeforeTheWindowsExist)
{
    WriteText(ConfigXml(), "<?xml version=\"1.0\" encoding=\"utf-8\"?><KRVWT5 ver=\"5.08\">"
                           "<DefaultSettings Width=\"4\" Height=\"2\" DisplayType=\"0\" BoardType=\"2\" Mode=\"3\" "
                           "Halves=\"true\"/><AppSettings><LangId>PL</LangId>"
                           "<SpecialFrameAdvancedSettings><Clock HourColor=\"9\"/></SpecialFrameAdvancedSettings>"
                           "</AppSettings></KRVWT5>");
    TDM dm;
    EXPECT_TRUE(dm.ParametersKnown);
    EXPECT_EQ(dm.Composition.Mode, 3);
    EXPECT_FALSE(dm.Composition.SettingsChanged);
    EXPECT_EQ(dm.Composition.Size.widthPx, 4 * 32);
    EXPECT_EQ(dm.Composition.Size.heightPx, 2 * 32 - 8);
    EXPECT_EQ(dm.Generator.Size, &dm.Composition.Size);
    EXPECT_EQ(dm.Settings.LangId, "PL");
    EXPECT_EQ(dm.Settings.SpecialFrame.ClockHourColor, 9);
    EXPECT_EQ(DeviceCodePage(), dcpWindows1250);
    dm.Terminating = true;
}

TEST_F(DataModule, UnparsableConfigIsReportedKeptAsBadAndReplacedAtTheEnd)
{
    WriteText(ConfigXml(), "<KRVWT5><DefaultSettings Width=");
    script->AnswerMessageBox(dbOk);
    {
        TDM dm;
        EXPECT_FALSE(dm.ParametersKnown);
        ASSERT_EQ(script->Asked().size(), 1u);
        EXPECT_EQ(script->Asked()[0].icon, TDialogIcon::Error);
        EXPECT_TRUE(script->Asked()[0].text.startsWith("Unsuccessful attempt to read "));
        EXPECT_TRUE(script->Asked()[0].text.contains("config.xml.bad"));
    }
    EXPECT_EQ(ReadText(ConfigXml() + ".bad"), "<KRVWT5><DefaultSettings Width=");
    QDomDocument doc;
    EXPECT_TRUE(doc.setContent(ReadText(ConfigXml())));
}

TEST_F(DataModule, BadDisplayEntryIsSkippedAndReportedOnceTheLanguageIsThereAndTheFileKept)
{
    std::vector<TVX5Display> three(3);
    for (size_t i = 0; i < three.size(); ++i) {
        three[i].Name = QStringLiteral("D%1").arg(i + 1);
        three[i].SetKind(1, 1, dtRectSingle, 0, false);
    }
    QByteArray file = DisplaysFileBytes(three, "5.08");
    // The second entry's width is no number.
    const int second = file.indexOf("<Display2 ");
    const int width = file.indexOf("Width=\"1\"", second);
    ASSERT_GT(width, second);
    file.replace(width, 9, "Width=\"x\"");
    WriteText(DisplaysXml(), file);

    TDM dm;
    EXPECT_TRUE(script->Asked().empty()) << "nothing is said before the user's language is loaded";
    ASSERT_EQ(dm.Displays.size(), 2u);
    EXPECT_EQ(dm.Displays[0].Name, "D1");
    EXPECT_EQ(dm.Displays[1].Name, "D3");
    dm.Settings.LangId = "EN";
    script->AnswerMessageBox(dbOk);
    ASSERT_TRUE(dm.LoadLanguage());
    ASSERT_EQ(script->Asked().size(), 1u);
    EXPECT_EQ(script->Asked()[0].text, MsgFormat(MsgDisplaysSkipped, "displays.xml", 1) + "\n"
                                           + MsgFormat(MsgDisplaySkippedAttribute, "Display2 \"D2\"", "Width"));
    EXPECT_EQ(script->Asked()[0].icon, TDialogIcon::None);
    EXPECT_EQ(script->Asked()[0].caption, ApplicationTitle);
    ASSERT_TRUE(dm.LoadLanguage());
    EXPECT_EQ(script->Asked().size(), 1u) << "told once";

    // The first rewrite keeps the file as it was; later ones leave that copy alone.
    ASSERT_TRUE(dm.SaveDisplaysXml());
    EXPECT_EQ(ReadText(DisplaysXml() + ".bak"), file);
    dm.Displays.pop_back();
    ASSERT_TRUE(dm.SaveDisplaysXml());
    EXPECT_EQ(ReadText(DisplaysXml() + ".bak"), file);

    std::vector<TVX5Display> back;
    EXPECT_TRUE(dm.LoadDisplaysXml(QString(), &back));
    EXPECT_EQ(back.size(), 1u);
    dm.Terminating = true;
}

TEST_F(DataModule, HundredRejectedEntriesGiveOneBoxInTheUsersLanguage)
{
    // 100 entries that no reader takes, one of them with a name.
    QByteArray file = "<KRVWT5 ver=\"5.08\"><Displays>";
    for (int i = 1; i <= 100; ++i)
        file += i == 3 ? QByteArray("<Display3 Name=\"Hall\"/>") : "<Display" + QByteArray::number(i) + "/>";
    file += "</Displays></KRVWT5>";
    WriteText(DisplaysXml(), file);

    for (const char *language : {"EN", "FR", "PL"}) {
        SCOPED_TRACE(language);
        script->Clear();
        TDM dm;
        dm.Terminating = true;
        EXPECT_TRUE(dm.Displays.empty());
        dm.Settings.LangId = language;
        script->AnswerMessageBox(dbOk);
        ASSERT_TRUE(dm.LoadLanguage());
        ASSERT_EQ(script->Asked().size(), 1u) << "one box for all of them";
        const QStringList lines = script->Asked()[0].text.split('\n');
        const QStringList expected{
            MsgFormat(MsgDisplaysSkipped, "displays.xml", 100),
            MsgFormat(MsgDisplaySkippedAttribute, "Display1", "Name"),
            MsgFormat(MsgDisplaySkippedAttribute, "Display2", "Name"),
            MsgFormat(MsgDisplaySkippedAttribute, "Display3 \"Hall\"", "IP"),
            MsgFormat(MsgDisplaySkippedAttribute, "Display4", "Name"),
            MsgFormat(MsgDisplaySkippedAttribute, "Display5", "Name"),
            MsgFormat(MsgDisplaysSkippedMore, 95),
        };
        EXPECT_EQ(lines, expected);
        if (QString(language) != "EN") {
            EXPECT_FALSE(lines[0].startsWith("Entries")) << "not the English words";
        }
    }
}

// The reason stands after the file as the language sets a label apart: French with a space
// that never breaks before the colon.
TEST_F(DataModule, FailedSavesAndReadsOfTheListNameTheSystemsReasonInTheLanguage)
{
    TDM dm;
    dm.Terminating = true;
    dm.Displays.resize(1);
    const QString missing = temp.path() + "/no/such/folder/out.krvvx5c";
    const struct
    {
        const char *language;
        const char *separator;
    } cases[] = {{"EN", ": "}, {"FR", "\u00A0: "}, {"PL", ": "}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        const QString separator = QString::fromUtf8(c.separator);
        dm.Settings.LangId = c.language;
        ASSERT_TRUE(dm.LoadLanguage());
        script->Clear();
        script->AnswerMessageBox(dbOk);
        EXPECT_FALSE(dm.SaveDisplaysXml(missing, &dm.Displays));
        script->AnswerMessageBox(dbOk);
        std::vector<TVX5Display> into;
        EXPECT_FALSE(dm.LoadDisplaysXml(temp.path(), &into)) << "a folder is no file";
        ASSERT_EQ(script->Asked().size(), 2u);
        EXPECT_EQ(script->Asked()[0].text, Msg(175) + " " + missing + separator + Msg(MsgReasonNotFound));
        EXPECT_EQ(script->Asked()[1].text, Msg(176) + " " + temp.path() + separator + Msg(MsgReasonIsFolder));
    }
}

// A reason the message table does not name is the general one, in the language's words with
// the system's error number, never the system's English text; a save that keeps a change
// says so whether the file or its folder was refused. Here the configuration folder is
// replaced by a file while the program runs: it is told once, by the first save.
TEST_F(DataModule, AReasonWithoutWordsOfItsOwnIsTheGeneralOneInTheLanguage)
{
    const struct
    {
        const char *language;
        const char *separator;
        const char *reason; // the general reason with EEXIST's number
    } cases[] = {
        {"EN", ": ", "the system refused the operation (error %1)"},
        {"FR", "\u00A0: ", "le syst\u00E8me a refus\u00E9 l'op\u00E9ration (erreur %1)"},
        {"PL", ": ", "system odm\u00F3wi\u0142 wykonania operacji (b\u0142\u0105d %1)"},
    };
    const QString english = QString::fromLocal8Bit(std::strerror(EEXIST));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        script->Clear();
        QDir(ConfigBase()).removeRecursively();
        TDM dm;
        dm.Terminating = true;
        dm.Settings.LangId = c.language;
        ASSERT_TRUE(dm.LoadLanguage());
        const QString reason = QString::fromUtf8(c.reason).arg(EEXIST);
        EXPECT_EQ(SystemReasonText(TSystemError{EEXIST}), reason);

        ASSERT_TRUE(QDir(dm.ConfigFolder).removeRecursively());
        WriteText(dm.ConfigFolder, "a file where the folder should be");
        script->AnswerMessageBox(dbOk);
        EXPECT_FALSE(dm.DisplayList.Append(OneModuleDisplay("Hall")));
        dm.Settings.SpecialFrame.TimeColor = 3;
        EXPECT_FALSE(dm.SaveConfigXml());
        ASSERT_EQ(script->Asked().size(), 1u) << "the folder is told once";
        const QString text = script->Asked()[0].text;
        EXPECT_EQ(text, Msg(175) + " " + dm.ConfigFolder + QString::fromUtf8(c.separator) + reason + "\n"
                            + Msg(MsgSaveTriedAgain));
        EXPECT_FALSE(text.contains(english)) << text.toStdString();
        EXPECT_TRUE(dm.SaveRetryPending());
    }
}

// Numbers in messages are written as the language writes them: grouped by thousands, with
// its separator (Qt's: a comma, a narrow space that never breaks, a space that never breaks).
TEST_F(DataModule, NumbersInMessagesAreGroupedAsTheLanguageGroupsThem)
{
    TDM dm;
    dm.Terminating = true;
    dm.Displays.resize(size_t(MaxDisplayEntries)); // a full list
    const QString large = temp.path() + "/large.xml";
    QByteArray file = DisplaysFileBytes(std::vector<TVX5Display>(1), "5.08");
    file.replace("</Displays>", QByteArray("<D/>").repeated(MaxDisplayEntries) + "</Displays>");
    WriteText(large, file);
    const struct
    {
        const char *language;
        const char *entries; // MaxDisplayEntries
    } cases[] = {{"EN", "100,000"}, {"FR", "100\u202F000"}, {"PL", "100\u00A0000"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        dm.Settings.LangId = c.language;
        ASSERT_TRUE(dm.LoadLanguage());
        script->Clear();
        script->AnswerMessageBox(dbOk);
        EXPECT_FALSE(dm.DisplayList.Append(OneModuleDisplay("One more")));
        script->AnswerMessageBox(dbOk);
        std::vector<TVX5Display> into;
        EXPECT_FALSE(dm.LoadDisplaysXml(large, &into));
        ASSERT_EQ(script->Asked().size(), 2u);
        for (const TAskedDialog &asked : script->Asked()) {
            EXPECT_TRUE(asked.text.contains(QString::fromUtf8(c.entries))) << asked.text.toStdString();
            EXPECT_FALSE(asked.text.contains("100000")) << asked.text.toStdString();
        }
    }
}

// The configuration's disk refuses the bytes (here: no file may grow past a limit). A file
// small enough to wait in the file's buffer until the end fails as a large one does: the
// save says 175 with the file and the system's reason, and the old files stay byte for byte.
TEST_F(DataModule, SavesTheSystemRefusesKeepTheOldFilesAndSayWhy)
{
    TDM dm;
    dm.Terminating = true;
    dm.Settings.LangId = "EN";
    ASSERT_TRUE(dm.LoadLanguage());
    ASSERT_TRUE(dm.DisplayList.Append(OneModuleDisplay("First")));
    ASSERT_TRUE(dm.SaveConfigXml());
    // A list with an entry the reader skips: the next save keeps it as displays.xml.bak first.
    std::vector<TVX5Display> damagedList{OneModuleDisplay("First"), OneModuleDisplay("Second")};
    QByteArray damaged = DisplaysFileBytes(damagedList, "5.08");
    damaged.replace(damaged.indexOf("Width=\"1\"", damaged.indexOf("<Display2 ")), 9, "Width=\"x\"");

    enum class eFile { Displays, Config, DisplaysCopy };
    struct Case
    {
        const char *what;
        eFile file;
        int added;       // displays added to the list
        long long limit; // bytes a file may hold
    };
    const Case cases[] = {
        {"a display added: a small list, written at its end", eFile::Displays, 1, 256},
        {"many displays added: a list larger than the buffer", eFile::Displays, 300, 8 * 1024},
        {"the settings", eFile::Config, 0, 256},
        {"the copy of a list read with damage, made before the list is written", eFile::DisplaysCopy, 1, 256},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.file == eFile::DisplaysCopy) {
            WriteText(DisplaysXml(), damaged);
            script->AnswerMessageBox(dbOk); // the entry skipped
            EXPECT_TRUE(dm.LoadDisplaysXml());
        }
        script->Clear();
        const QByteArray displays = ReadText(DisplaysXml());
        const QByteArray config = ReadText(ConfigXml());
        ASSERT_FALSE(displays.isEmpty());
        ASSERT_FALSE(config.isEmpty());
        script->AnswerMessageBox(dbOk);
        bool saved = true;
        {
            const vx5test::TFileSizeLimit limit(c.limit);
            if (c.file == eFile::Config)
                saved = dm.SaveConfigXml();
            else
                saved = dm.DisplayList.AppendAll(std::vector<TVX5Display>(static_cast<size_t>(c.added),
                                                                          OneModuleDisplay("More")));
        }
        EXPECT_FALSE(saved);
        const QString failed = c.file == eFile::Config         ? ConfigXml()
                               : c.file == eFile::DisplaysCopy ? DisplaysXml() + ".bak"
                                                               : DisplaysXml();
        ASSERT_EQ(script->Asked().size(), 1u);
        // The failure with its reason first; a line saying the change is kept may follow.
        EXPECT_EQ(script->Asked()[0].text.section(QLatin1Char('\n'), 0, 0),
                  Msg(175) + " " + failed + ": " + Msg(MsgReasonFileTooLarge));
        EXPECT_EQ(ReadText(DisplaysXml()), displays);
        EXPECT_EQ(ReadText(ConfigXml()), config);
        EXPECT_EQ(QDir(ConfigFolder()).entryList(QDir::Files | QDir::Hidden),
                  QStringList({"config.xml", "displays.xml"}));
    }
}

// A named pipe as displays.xml or config.xml is never waited on: start-up says why the file
// was not read, a save says why it was not written, and the pipe stays as it was with nothing
// kept beside it. An import of a pipe says why as well.
TEST_F(DataModule, NamedPipesAsTheSettingsFilesAreRefusedWithTheirReasonAndNeverWaitedOn)
{
    const auto reasonLine = [](int message, const QString &path) {
        return StartupMessage(message) + " " + path + ": " + StartupMessage(MsgReasonNotRegularFile);
    };
    for (const bool config : {false, true}) {
        const QString path = config ? ConfigXml() : DisplaysXml();
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(QDir().mkpath(ConfigFolder()));
        QFile::remove(ConfigXml());
        QFile::remove(DisplaysXml());
        const vx5test::TNamedPipe pipe(path);
        ASSERT_TRUE(pipe.Made());
        script->Clear();
        script->AnswerMessageBox(dbOk);
        {
            TDM dm;
            dm.Terminating = true;
            ASSERT_EQ(script->Asked().size(), 1u);
            EXPECT_EQ(script->Asked()[0].text, reasonLine(176, path));
            EXPECT_EQ(script->Asked()[0].icon, TDialogIcon::Error);
            EXPECT_TRUE(dm.Displays.empty());
            EXPECT_FALSE(dm.ParametersKnown);

            script->Clear();
            script->AnswerMessageBox(dbOk);
            EXPECT_FALSE(config ? dm.SaveConfigXml() : dm.DisplayList.Append(OneModuleDisplay("Added")));
            ASSERT_EQ(script->Asked().size(), 1u);
            // The failure with its reason first; a line saying the change is kept may follow.
            EXPECT_EQ(script->Asked()[0].text.section(QLatin1Char('\n'), 0, 0), reasonLine(175, path));

            if (!config) {
                script->Clear();
                script->AnswerMessageBox(dbOk);
                std::vector<TVX5Display> into;
                EXPECT_FALSE(dm.LoadDisplaysXml(path, &into));
                ASSERT_EQ(script->Asked().size(), 1u);
                EXPECT_EQ(script->Asked()[0].text, reasonLine(176, path));
            }
        }
        EXPECT_TRUE(pipe.StillAPipe());
        EXPECT_EQ(pipe.ReadersThatWaited(), 0);
        EXPECT_EQ(QDir(ConfigFolder()).entryList(QDir::Files | QDir::System | QDir::Hidden),
                  QStringList{QFileInfo(path).fileName()});
    }
}

TEST_F(DataModule, DisplayListExportAndImportUseTheGivenFileAndList)
{
    TDM dm;
    dm.Terminating = true;
    dm.Displays.resize(2);
    dm.Displays[0].Name = "first";
    dm.Displays[1].Name = "second";
    ASSERT_TRUE(dm.SaveDisplaysXml());

    const QString exported = temp.path() + "/out.krvvx5c";
    const std::vector<TVX5Display> part{dm.Displays[1]};
    ASSERT_TRUE(dm.SaveDisplaysXml(exported, &part));
    EXPECT_FALSE(QFileInfo::exists(exported + ".bak"));

    EXPECT_TRUE(dm.LoadDisplaysXml(exported));
    ASSERT_EQ(dm.Displays.size(), 3u);
    EXPECT_EQ(dm.Displays[2].Name, "second");
    EXPECT_FALSE(dm.LoadDisplaysXml(temp.path() + "/none.krvvx5c"));
    EXPECT_EQ(dm.Displays.size(), 3u);

    // An export path in a folder that does not exist is reported.
    script->AnswerMessageBox(dbOk);
    EXPECT_FALSE(dm.SaveDisplaysXml(temp.path() + "/missing/out.krvvx5c", &part));
    ASSERT_EQ(script->Asked().size(), 1u);
    EXPECT_EQ(script->Asked()[0].icon, TDialogIcon::Error);
}

TEST_F(DataModule, UnparsableDisplaysFileIsReportedAndKeptBeforeItIsRewritten)
{
    WriteText(DisplaysXml(), "<KRVWT5><Displays><Display1");
    script->AnswerMessageBox(dbOk);
    TDM dm;
    dm.Terminating = true;
    ASSERT_EQ(script->Asked().size(), 1u);
    EXPECT_TRUE(script->Asked()[0].text.contains("displays.xml"));
    EXPECT_TRUE(dm.Displays.empty());
    ASSERT_TRUE(dm.SaveDisplaysXml());
    EXPECT_EQ(ReadText(DisplaysXml() + ".bak"), "<KRVWT5><Displays><Display1");
}

// A displays.xml beyond the bound is refused with one message: the list stays empty and the
// file as it was; the first save keeps it as displays.xml.bak before it is replaced.
TEST_F(DataModule, DisplaysFileBeyondTheBoundIsRefusedWithOneMessageAndKept)
{
    std::vector<TVX5Display> two(2);
    two[0].Name = "Front";
    two[1].Name = "Back";
    QByteArray file = DisplaysFileBytes(two, "5.08");
    QByteArray junk;
    for (int i = 0; i < MaxDisplayEntries; ++i)
        junk += "<D/>";
    file.replace("</Displays>", junk + "</Displays>");
    WriteText(DisplaysXml(), file);

    script->AnswerMessageBox(dbOk);
    TDM dm;
    dm.Terminating = true;
    ASSERT_EQ(script->Asked().size(), 1u) << "one message";
    EXPECT_EQ(script->Asked()[0].text, FormatMessage(StartupMessage(MsgDisplaysTooLarge), DisplaysXml(),
                                                     MaxDisplayEntries, int(MaxDisplaysFileBytes >> 20)));
    EXPECT_EQ(script->Asked()[0].icon, TDialogIcon::Error);
    EXPECT_TRUE(dm.Displays.empty());
    EXPECT_EQ(ReadText(DisplaysXml()), file) << "the file is left as it was";

    TVX5Display added;
    added.Name = "Added";
    EXPECT_TRUE(dm.DisplayList.Append(added));
    EXPECT_EQ(ReadText(DisplaysXml() + ".bak"), file) << "kept before the first rewrite";
    EXPECT_EQ(script->Asked().size(), 1u);
}

// Memory running out while displays.xml is read at start ends nothing: one message in the
// words start-up has, the list empty, the file as it was and kept aside before the first
// rewrite.
TEST_F(DataModule, DisplaysFileThatRunsOutOfMemoryAtStartIsReportedAndKept)
{
    const QByteArray file = DisplaysFileBytes({OneModuleDisplay("Front"), OneModuleDisplay("Back")}, "5.08");
    WriteText(DisplaysXml(), file);

    script->AnswerMessageBox(dbOk);
    FailDisplayEntryAllocation(1);
    std::unique_ptr<TDM> dm;
    EXPECT_NO_THROW(dm = std::make_unique<TDM>());
    FailDisplayEntryAllocation(-1);
    ASSERT_TRUE(dm);
    dm->Terminating = true;
    ASSERT_EQ(script->Asked().size(), 1u) << "one message";
    EXPECT_EQ(script->Asked()[0].text, "Unsuccessful attempt to read " + DisplaysXml() + ": no memory");
    EXPECT_EQ(script->Asked()[0].icon, TDialogIcon::Error);
    EXPECT_TRUE(dm->Displays.empty());
    EXPECT_EQ(ReadText(DisplaysXml()), file) << "the file is left as it was";

    EXPECT_TRUE(dm->DisplayList.Append(OneModuleDisplay("Added")));
    EXPECT_EQ(ReadText(DisplaysXml() + ".bak"), file) << "kept before the first rewrite";
    EXPECT_EQ(SavedNames(), "Added");
}

// Entries larger than any display the program can configure are left out at start and named
// in the one box; the others are read.
TEST_F(DataModule, EntriesWithOversizedGridsAreLeftOutAndNamedInTheOneBox)
{
    std::vector<TVX5Display> list;
    for (const char *name : {"Front", "Huge 1", "Huge 2", "Back"})
        list.push_back(OneModuleDisplay(name));
    QByteArray file = DisplaysFileBytes(list, "5.08");
    for (const QByteArray &entry : {QByteArray("<Display2 "), QByteArray("<Display3 ")}) {
        const qsizetype at = file.indexOf(entry);
        const qsizetype width = file.indexOf("Width=\"1\" Height=\"1\"", at);
        ASSERT_GT(width, at);
        file.replace(width, 20, "Width=\"256\" Height=\"256\"");
    }
    WriteText(DisplaysXml(), file);

    TDM dm;
    dm.Terminating = true;
    EXPECT_EQ(Names(dm.Displays), "Front Back");
    dm.Settings.LangId = "EN";
    script->AnswerMessageBox(dbOk);
    ASSERT_TRUE(dm.LoadLanguage());
    ASSERT_EQ(script->Asked().size(), 1u);
    EXPECT_EQ(script->Asked()[0].text, MsgFormat(MsgDisplaysSkipped, "displays.xml", 2) + "\n"
                                           + MsgFormat(MsgDisplaySkippedTooLarge, "Display2 \"Huge 1\"") + "\n"
                                           + MsgFormat(MsgDisplaySkippedTooLarge, "Display3 \"Huge 2\""));
}

// Appends that would take the list past what its file can hold are refused whole with one
// message: nothing changes, nothing is written or announced.
TEST_F(DataModule, AppendsPastTheBoundOfTheListFileAreRefusedWithAMessage)
{
    TDM dm;
    dm.Terminating = true;
    dm.Displays.resize(size_t(MaxDisplayEntries) - 1); // the list as a long session left it
    int announced = 0;
    QObject::connect(&dm.DisplayList, &TDisplayList::DisplaysChanged, [&] { ++announced; });
    const QString full = MsgFormat(MsgDisplaysListFull, MaxDisplayEntries, int(MaxDisplaysFileBytes >> 20));

    script->AnswerMessageBox(dbOk);
    EXPECT_FALSE(dm.DisplayList.AppendAll({OneModuleDisplay("A"), OneModuleDisplay("B")}));
    ASSERT_EQ(script->Asked().size(), 1u);
    EXPECT_EQ(script->Asked()[0].text, full);
    EXPECT_EQ(script->Asked()[0].icon, TDialogIcon::Error);
    EXPECT_EQ(dm.Displays.size(), size_t(MaxDisplayEntries) - 1);

    dm.Displays.emplace_back();
    script->AnswerMessageBox(dbOk);
    EXPECT_FALSE(dm.DisplayList.Append(OneModuleDisplay("B"))) << "a duplicate past the bound";
    ASSERT_EQ(script->Asked().size(), 2u);
    EXPECT_EQ(script->Asked()[1].text, full);
    EXPECT_EQ(dm.Displays.size(), size_t(MaxDisplayEntries));
    EXPECT_FALSE(QFileInfo::exists(DisplaysXml())) << "nothing written";
    EXPECT_EQ(announced, 0);
    EXPECT_FALSE(dm.DisplayList.HasUnsavedChanges());
}

TEST_F(DataModule, MissingOrWrongDigitStripsAreReportedInEnglishAndLeftOut)
{
    struct TCase
    {
        const char *name;
        int strip;
        bool remove; // else: written with 32 bits per pixel
        const char *text;
    };
    const TCase cases[] = {
        {"missing", 7, true, "No bitmap file KRV_7.bmp"},
        {"not 24-bit", 3, false, "Bitmap must have 24 bits per pixel: KRV_3.bmp"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        for (int n = 1; n <= DigitStripCount; ++n)
            WriteStrip(StripPath(n), n);
        if (c.remove)
            QFile::remove(StripPath(c.strip));
        else
            WriteStrip(StripPath(c.strip), c.strip, QImage::Format_Indexed8);
        script->Clear();
        script->AnswerMessageBox(dbOk);

        TDM dm;
        dm.Terminating = true;
        ASSERT_EQ(script->Asked().size(), 1u);
        EXPECT_EQ(script->Asked()[0].text, c.text);
        EXPECT_EQ(script->Asked()[0].icon, TDialogIcon::Error);
        EXPECT_FALSE(dm.DigitStripsComplete());
        for (int n = 1; n <= DigitStripCount; ++n)
            EXPECT_EQ(dm.DigitStrips[static_cast<size_t>(n - 1)] == nullptr, n == c.strip) << n;
        // The drawing has every strip but that one.
        for (int n = 1; n <= DigitStripCount; ++n)
            EXPECT_EQ(SpecialFrameStrips().DigitStrip(n) == nullptr, n == c.strip) << n;
    }
}

TEST_F(DataModule, UnknownLanguageCodeFallsBackToTheSystemChoice)
{
    WriteText(ConfigXml(), "<KRVWT5><AppSettings><LangId>DE</LangId></AppSettings></KRVWT5>");
    TDM dm;
    dm.Terminating = true;
    EXPECT_EQ(dm.Settings.LangId, "DE");
    EXPECT_TRUE(dm.LoadLanguage());
    EXPECT_EQ(dm.Settings.LangId, SystemLanguageCode());
    EXPECT_FALSE(Msg(172).isEmpty());
    EXPECT_FALSE(Msg(93).contains("%d"));
    EXPECT_TRUE(Msg(93).contains(QString::number(MinFrameTime)));

    // A known code stays; the code page follows it unless set on its own.
    dm.Settings.LangId = "PL";
    EXPECT_TRUE(dm.LoadLanguage());
    EXPECT_EQ(dm.Settings.LangId, "PL");
    EXPECT_EQ(DeviceCodePage(), dcpWindows1250);
    dm.Settings.DeviceCodePage = "windows-1252";
    EXPECT_TRUE(dm.LoadLanguage());
    EXPECT_EQ(DeviceCodePage(), dcpWindows1252);
}

TEST_F(DataModule, ConfigFolderThatCannotBeMadeIsReportedOnce)
{
    WriteText(ConfigBase(), "a file where the folder should be");
    script->AnswerMessageBox(dbOk);
    {
        TDM dm;
        EXPECT_FALSE(dm.ParametersKnown);
        EXPECT_FALSE(dm.SaveConfigXml());
        EXPECT_FALSE(dm.SaveDisplaysXml());
    } // the save at the end fails silently too
    ASSERT_EQ(script->Asked().size(), 1u);
    EXPECT_TRUE(script->Asked()[0].text.startsWith("Unsuccessful attempt to save "));
    EXPECT_TRUE(script->Asked()[0].text.contains("KRV/VX5"));
}

TEST_F(DataModule, LevelColorBoxesTakeTheirEntriesFromTheDataModule)
{
    TDM dm;
    dm.Terminating = true;
    TColorBox box;
    box.SetOnGetColors([](TColorBox *b, QList<TColorItem> &items) { DM->ColorBoxGetColors(b, items); });
    ASSERT_EQ(box.count(), 16);
    EXPECT_EQ(box.itemText(0), "1");
    EXPECT_EQ(box.itemText(15), "16");
    QList<TColorItem> items{TColorItem{"stale", Qt::blue}};
    dm.ColorBoxGetColors(&box, items);
    ASSERT_EQ(items.size(), 16);
    EXPECT_EQ(items[15].color, QColor(255, 0, 0));
    EXPECT_EQ(items[0].color, QColor(0, 0, 0));
}

TEST(DataModuleHelpers, BmpBitsPerPixel)
{
    const auto header = [](uint32_t infoSize, uint16_t bits, int length) {
        QByteArray b(length, '\0');
        b[0] = 'B';
        b[1] = 'M';
        for (int i = 0; i < 4; ++i)
            b[14 + i] = static_cast<char>((infoSize >> (8 * i)) & 0xFF);
        const int at = infoSize == 12 ? 24 : 28;
        if (at + 1 < length) {
            b[at] = static_cast<char>(bits & 0xFF);
            b[at + 1] = static_cast<char>(bits >> 8);
        }
        return b;
    };
    EXPECT_EQ(BmpBitsPerPixel(header(40, 24, 54)), 24);
    EXPECT_EQ(BmpBitsPerPixel(header(124, 32, 138)), 32);
    EXPECT_EQ(BmpBitsPerPixel(header(12, 24, 26)), 24);
    EXPECT_EQ(BmpBitsPerPixel(header(40, 24, 28)), 0); // cut short
    EXPECT_EQ(BmpBitsPerPixel(header(20, 24, 54)), 0); // no such header
    EXPECT_EQ(BmpBitsPerPixel(QByteArray("PNG")), 0);
}

// A box never shows an exception's own text: running out of memory gives the memory
// message, anything else the word for an exception, in English before a language is loaded.
TEST(DataModuleHelpers, ExceptionsAreShownInTheProgramsWords)
{
    ResetMessages();
    const std::bad_alloc noMemory;
    const std::runtime_error other("std::raw text");
    EXPECT_EQ(ExceptionText(&noMemory), "no memory");
    EXPECT_EQ(ExceptionText(&other), "exception");
    EXPECT_EQ(ExceptionText(nullptr), "exception");
    EXPECT_EQ(ReadNoMemoryText("/a/b.xml"), "Unsuccessful attempt to read /a/b.xml: no memory");
}

TEST_F(DataModule, DisplayListSeamSavesEveryChangeAndAnnouncesIt)
{
    TDM dm;
    int announced = 0;
    QObject::connect(&dm.DisplayList, &TDisplayList::DisplaysChanged, [&] { ++announced; });

    EXPECT_TRUE(dm.DisplayList.Append(OneModuleDisplay("A")));
    EXPECT_TRUE(dm.DisplayList.AppendAll({OneModuleDisplay("B"), OneModuleDisplay("C")}));
    EXPECT_EQ(SavedNames(), "A B C");
    EXPECT_TRUE(dm.DisplayList.Replace(1, OneModuleDisplay("B2")));
    EXPECT_TRUE(dm.DisplayList.SetChecked(2, true));
    EXPECT_TRUE(dm.DisplayList.Erase(0));
    EXPECT_EQ(SavedNames(), "B2 C*");
    EXPECT_EQ(announced, 5);
    EXPECT_EQ(dm.Displays.size(), 2u);

    // Out of range: nothing changes, nothing is written or announced.
    QFile::remove(DisplaysXml());
    EXPECT_FALSE(dm.DisplayList.Replace(2, OneModuleDisplay("X")));
    EXPECT_FALSE(dm.DisplayList.Erase(-1));
    EXPECT_FALSE(dm.DisplayList.SetChecked(5, true));
    EXPECT_FALSE(QFileInfo::exists(DisplaysXml()));
    EXPECT_EQ(announced, 5);
    ASSERT_NE(dm.DisplayList.At(1), nullptr);
    EXPECT_EQ(dm.DisplayList.At(1)->Name, "C");
    EXPECT_TRUE(script->Asked().empty());
    dm.Terminating = true;
}

// Two copies of the program on one configuration folder, each changing the display list in
// turn: every change reaches the file, and a copy that finds the file changed since it read
// it says so and makes its change on what the other saved.
TEST_F(DataModule, TwoCopiesChangingTheListInTurnLoseNothingAndAreTold)
{
    TDM first;
    first.Terminating = true;
    TDM second; // open all along beside the first
    second.Terminating = true;
    first.Settings.LangId = "EN";
    ASSERT_TRUE(first.LoadLanguage());
    const QString changed = MsgFormat(MsgDisplaysChangedElsewhere, DisplaysXml());

    EXPECT_TRUE(first.DisplayList.Append(OneModuleDisplay("Hall")));
    EXPECT_EQ(SavedNames(), "Hall");
    EXPECT_TRUE(script->Asked().empty());

    // The second adds a display: it finds the first's list, reads it and adds to it.
    script->AnswerMessageBox(dbOk);
    EXPECT_TRUE(second.DisplayList.Append(OneModuleDisplay("Gate")));
    EXPECT_EQ(SavedNames(), "Hall Gate");
    EXPECT_EQ(Names(second.Displays), "Hall Gate");
    ASSERT_EQ(script->Asked().size(), 1u);
    EXPECT_EQ(script->Asked()[0].text, changed);

    // The first, open all along, duplicates its row: the second's display stays.
    script->AnswerMessageBox(dbOk);
    EXPECT_TRUE(first.DisplayList.Append(*first.DisplayList.At(0)));
    EXPECT_EQ(SavedNames(), "Hall Gate Hall");
    EXPECT_EQ(Names(first.Displays), "Hall Gate Hall");
    ASSERT_EQ(script->Asked().size(), 2u);
    EXPECT_EQ(script->Asked()[1].text, changed);

    // The second renames the gate and removes the first hall; then the first renames the
    // gate too: its own version is kept at the end, since the other changed that display.
    script->AnswerMessageBox(dbOk);
    TVX5Display gate = second.Displays[1];
    gate.Name = "Gate 2";
    EXPECT_TRUE(second.DisplayList.Replace(1, gate));
    EXPECT_TRUE(second.DisplayList.Erase(0));
    EXPECT_EQ(SavedNames(), "Gate 2 Hall");
    script->AnswerMessageBox(dbOk);
    TVX5Display mine = first.Displays[1];
    mine.Name = "Gate B";
    EXPECT_TRUE(first.DisplayList.Replace(1, mine));
    EXPECT_EQ(SavedNames(), "Gate 2 Hall Gate B");
    EXPECT_EQ(Names(first.Displays), "Gate 2 Hall Gate B");
    ASSERT_EQ(script->Asked().size(), 4u);
    EXPECT_EQ(script->Asked()[3].text, changed + "\n" + MsgFormat(MsgDisplayChangeAppended, "Gate B"));
    EXPECT_TRUE(script->AllAnswered());
}

// The same rule for config.xml: what one copy changed survives the other's save; a setting
// both changed keeps the later save's value, and that copy says so.
TEST_F(DataModule, TwoCopiesSavingTheSettingsKeepEachOthersChanges)
{
    WriteText(ConfigXml(), "<KRVWT5><AppSettings><LangId>EN</LangId></AppSettings></KRVWT5>");
    TDM first;
    first.Terminating = true;
    TDM second;
    second.Terminating = true;
    ASSERT_TRUE(first.LoadLanguage());
    ASSERT_TRUE(second.LoadLanguage());
    const auto fileSettings = [&] {
        TAppSettings s;
        EXPECT_EQ(ReadConfigFile(ConfigXml(), s).state, eFileState::Read);
        return s;
    };

    first.Settings.LangId = "FR";
    ASSERT_TRUE(first.SaveConfigXml());
    second.Settings.SpecialFrame.TimeColor = 3;
    ASSERT_TRUE(second.SaveConfigXml());
    EXPECT_EQ(fileSettings().LangId, "FR") << "the first's language stays";
    EXPECT_EQ(fileSettings().SpecialFrame.TimeColor, 3);
    EXPECT_TRUE(script->Asked().empty());

    // Both changed the special frames: the first saves last and says so.
    first.Settings.SpecialFrame.TimeColor = 5;
    script->AnswerMessageBox(dbOk);
    ASSERT_TRUE(first.SaveConfigXml());
    EXPECT_EQ(fileSettings().SpecialFrame.TimeColor, 5);
    EXPECT_EQ(fileSettings().LangId, "FR");
    ASSERT_EQ(script->Asked().size(), 1u);
    EXPECT_EQ(script->Asked()[0].text, MsgFormat(MsgSettingsChangedElsewhere, ConfigXml()));
}

// Saves handed to the worker and saves made here reach the file in the order they were
// asked for: the last list wins.
TEST_F(DataModule, SavesOnTheWorkerAndHereKeepTheirOrder)
{
    TDM dm;
    dm.Terminating = true;
    std::vector<TVX5Display> two(2);
    two[0].Name = "A";
    two[1].Name = "B";
    ASSERT_TRUE(dm.DisplayList.AppendAll(two));

    for (int round = 0; round < 20; ++round)
        dm.DisplayList.SetChecksAndSaveInBackground({{0, round % 2 == 1}, {1, round % 3 == 0}});
    dm.FinishDisplaysSaves();
    EXPECT_EQ(SavedNames(), "A* B") << "the marks of the last round";

    dm.DisplayList.SetChecksAndSaveInBackground({{0, false}, {1, false}});
    ASSERT_TRUE(dm.DisplayList.SetChecked(1, true)); // saved here, after the worker's save
    EXPECT_EQ(SavedNames(), "A B*");
    dm.FinishDisplaysSaves();
    EXPECT_EQ(SavedNames(), "A B*");
    EXPECT_FALSE(dm.DisplayList.HasUnsavedChanges());
    EXPECT_TRUE(script->Asked().empty());
}

// A lock left beside displays.xml by a copy that ended without removing it stops no save:
// neither one whose owner is no longer running (a crash) nor one older than the stale time.
TEST_F(DataModule, ALockLeftBehindStopsNoSave)
{
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 endedPid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    struct TCase
    {
        const char *what;
        qint64 pid;
        int ageSeconds;
    };
    const TCase cases[] = {
        {"its owner is gone", endedPid, 0},
        {"older than the stale time", QCoreApplication::applicationPid(), SettingsLockStaleMs / 1000 + 60},
    };
    TDM dm;
    dm.Terminating = true;
    const QString lock = DisplaysXml() + LockFileSuffix;
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        WriteText(lock, QByteArray::number(c.pid) + "\nVX5\n" + host + "\n");
        if (c.ageSeconds > 0) {
            QFile file(lock);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-c.ageSeconds),
                                         QFileDevice::FileModificationTime));
        }
        TVX5Display added;
        added.Name = QString::fromLatin1(c.what);
        EXPECT_TRUE(dm.DisplayList.Append(added));
        EXPECT_FALSE(QFileInfo::exists(lock));
    }
    std::vector<TVX5Display> list;
    ASSERT_EQ(ReadDisplaysFile(DisplaysXml(), list).state, eFileState::Read);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_TRUE(script->Asked().empty());
}

// A save that another running copy (a lock held here) or the system does not let through
// gives up at once instead of waiting on the window's thread, says why, keeps the change and
// writes it when tried again once the file is free; the tries in between stay quiet.
TEST_F(DataModule, AFailedSaveIsToldKeptAndTriedAgainUntilTheFileTakesIt)
{
    // The window's thread tries the lock only briefly.
    EXPECT_LE(SettingsLockTryMs, 500);
    struct TCase
    {
        const char *what;
        bool settings; // config.xml saved after a change, else a display added
        bool lock;     // another copy holds the lock, else a folder stands where the file goes
        int reason;
    };
    const TCase cases[] = {
        {"display list, lock held by another copy", false, true, MsgReasonHeldByOtherCopy},
        {"display list, a folder in the way", false, false, MsgReasonIsFolder},
        {"settings, lock held by another copy", true, true, MsgReasonHeldByOtherCopy},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        script->Clear();
        QFile::remove(DisplaysXml());
        QFile::remove(ConfigXml());
        TDM dm;
        dm.Terminating = true;
        dm.Settings.LangId = "EN";
        ASSERT_TRUE(dm.LoadLanguage());
        const QString path = c.settings ? ConfigXml() : DisplaysXml();
        QLockFile held(path + LockFileSuffix);
        if (c.lock)
            ASSERT_TRUE(held.tryLock(0));
        else
            ASSERT_TRUE(QDir().mkpath(path));
        const auto inFile = [&] {
            if (c.settings) {
                TAppSettings read;
                return ReadConfigFile(path, read).state == eFileState::Read && read.SpecialFrame.TimeColor == 3;
            }
            std::vector<TVX5Display> list;
            return ReadDisplaysFile(path, list).state == eFileState::Read && Names(list) == "Hall";
        };

        script->AnswerMessageBox(dbOk);
        if (c.settings) {
            dm.Settings.SpecialFrame.TimeColor = 3;
            EXPECT_FALSE(dm.SaveConfigXml());
        } else {
            EXPECT_FALSE(dm.DisplayList.Append(OneModuleDisplay("Hall")));
            EXPECT_EQ(Names(dm.Displays), "Hall") << "kept";
        }
        ASSERT_EQ(script->Asked().size(), 1u);
        EXPECT_EQ(script->Asked()[0].text,
                  Msg(175) + " " + path + ": " + Msg(c.reason) + "\n" + Msg(MsgSaveTriedAgain));
        EXPECT_FALSE(inFile());
        EXPECT_TRUE(dm.SaveRetryPending());

        dm.RetryFailedSaves(); // still in the way
        EXPECT_FALSE(inFile());
        EXPECT_TRUE(dm.SaveRetryPending());

        if (c.lock)
            held.unlock();
        else
            ASSERT_TRUE(QDir().rmdir(path));
        dm.RetryFailedSaves();
        EXPECT_TRUE(inFile());
        EXPECT_FALSE(dm.SaveRetryPending());
        EXPECT_EQ(script->Asked().size(), 1u) << "the tries again say nothing";
    }
}

// A displays.xml this copy could not read whole at start is kept as displays.xml.bak before
// it is first written over, also when the first save finds the lock held by another copy:
// the save that gets through later (the retry, the save at the end, the worker's) keeps the
// copy first, and the saves after it leave that copy alone.
TEST_F(DataModule, AFileNotReadWholeIsKeptByTheSaveThatGetsThroughAfterAHeldLock)
{
    // Front, an entry whose grid the program cannot hold, and Back.
    QByteArray beyondGrid = DisplaysFileBytes(
        {OneModuleDisplay("Front"), OneModuleDisplay("Huge"), OneModuleDisplay("Back")}, "5.08");
    const qsizetype huge = beyondGrid.indexOf("<Display2 ");
    const qsizetype width = beyondGrid.indexOf("Width=\"1\" Height=\"1\"", huge);
    ASSERT_GT(width, huge);
    beyondGrid.replace(width, 20, "Width=\"256\" Height=\"256\"");
    const QByteArray whole = DisplaysFileBytes({OneModuleDisplay("Front"), OneModuleDisplay("Back")}, "5.08");

    enum class eStart : uint8_t { EntryBeyondGrid, Damaged, NoMemory };
    enum class eSavedBy : uint8_t { Retry, End, Worker };
    struct TStart
    {
        const char *what;
        eStart start;
        QByteArray file;
        const char *names; // the list once "Added" is appended
    };
    const TStart starts[] = {
        {"an entry beyond the grid bound", eStart::EntryBeyondGrid, beyondGrid, "Front Back Added"},
        {"a damaged file", eStart::Damaged, "<KRVWT5><Displays><Display1", "Added"},
        {"memory running out", eStart::NoMemory, whole, "Added"},
    };
    const std::pair<const char *, eSavedBy> savers[] = {
        {"the retry writes it", eSavedBy::Retry},
        {"the save at the end writes it", eSavedBy::End},
        {"saves on the worker write it", eSavedBy::Worker},
    };
    for (const TStart &start : starts) {
        for (const auto &[how, savedBy] : savers) {
            SCOPED_TRACE(std::string(start.what) + ", " + how);
            script->Clear();
            QFile::remove(DisplaysXml() + ".bak");
            WriteText(DisplaysXml(), start.file);
            QLockFile held(DisplaysXml() + LockFileSuffix);
            {
                if (start.start != eStart::EntryBeyondGrid)
                    script->AnswerMessageBox(dbOk); // the start's report
                if (start.start == eStart::NoMemory)
                    FailDisplayEntryAllocation(1);
                TDM dm;
                FailDisplayEntryAllocation(-1);
                dm.Settings.LangId = "EN";
                if (start.start == eStart::EntryBeyondGrid)
                    script->AnswerMessageBox(dbOk);
                ASSERT_TRUE(dm.LoadLanguage());
                ASSERT_EQ(script->Asked().size(), 1u);

                ASSERT_TRUE(held.tryLock(0));
                script->AnswerMessageBox(dbOk);
                EXPECT_FALSE(dm.DisplayList.Append(OneModuleDisplay("Added")));
                ASSERT_EQ(script->Asked().size(), 2u);
                EXPECT_EQ(ReadText(DisplaysXml()), start.file);
                EXPECT_FALSE(QFileInfo::exists(DisplaysXml() + ".bak"));

                switch (savedBy) {
                case eSavedBy::Retry:
                    dm.RetryFailedSaves(); // still held
                    held.unlock();
                    dm.RetryFailedSaves();
                    EXPECT_FALSE(dm.DisplayList.HasUnsavedChanges());
                    break;
                case eSavedBy::End:
                    held.unlock();
                    break;
                case eSavedBy::Worker:
                    held.unlock();
                    for (int round = 0; round < 10; ++round)
                        dm.DisplayList.SetChecksAndSaveInBackground({{0, round % 2 == 0}});
                    dm.FinishDisplaysSaves();
                    EXPECT_FALSE(dm.DisplayList.HasUnsavedChanges());
                    break;
                }
            } // the end saves what waits
            EXPECT_EQ(ReadText(DisplaysXml() + ".bak"), start.file);
            std::vector<TVX5Display> saved;
            ASSERT_EQ(ReadDisplaysFile(DisplaysXml(), saved).state, eFileState::Read);
            for (TVX5Display &d : saved)
                d.Checked = false;
            EXPECT_EQ(Names(saved), start.names);
            EXPECT_EQ(script->Asked().size(), 2u);
            EXPECT_TRUE(script->AllAnswered());
        }
    }
}

// The worker keeps trying a held lock; a save here asks for its outcome, so the worker gives
// up and the save here tries once itself: one failure, one message, and the marks of both
// reach the file once the lock is free.
TEST_F(DataModule, ASaveHereWhileTheWorkerWaitsForAHeldLockIsReportedOnce)
{
    TDM dm;
    dm.Terminating = true;
    dm.Settings.LangId = "EN";
    ASSERT_TRUE(dm.LoadLanguage());
    ASSERT_TRUE(dm.DisplayList.AppendAll({OneModuleDisplay("A"), OneModuleDisplay("B")}));
    QLockFile held(DisplaysXml() + LockFileSuffix);
    ASSERT_TRUE(held.tryLock(0));

    dm.DisplayList.SetChecksAndSaveInBackground({{0, true}});
    script->AnswerMessageBox(dbOk);
    EXPECT_FALSE(dm.DisplayList.SetChecked(1, true));
    ASSERT_EQ(script->Asked().size(), 1u);
    EXPECT_EQ(script->Asked()[0].text,
              Msg(175) + " " + DisplaysXml() + ": " + Msg(MsgReasonHeldByOtherCopy) + "\n" + Msg(MsgSaveTriedAgain));
    EXPECT_EQ(SavedNames(), "A B");

    held.unlock();
    dm.RetryFailedSaves();
    EXPECT_EQ(SavedNames(), "A* B*");
    EXPECT_FALSE(dm.DisplayList.HasUnsavedChanges());
    EXPECT_EQ(script->Asked().size(), 1u);
}

// At Close, a change of the list still not saved is saved when the file is free; otherwise
// the user is asked: Retry tries again, Cancel keeps the program open, Ignore closes without
// it. Without Close the end of the data module saves it; after Ignore it does not.
TEST_F(DataModule, AtCloseAChangeNotYetSavedIsSavedOrTheUserIsAsked)
{
    struct TCase
    {
        const char *what;
        bool freedFirst; // the other copy lets the lock go before Close
        std::vector<uint32_t> answers;
        bool closes;
        const char *inFileAtEnd; // the lock let go before the end
    };
    const TCase cases[] = {
        {"free by Close: saved, nothing asked", true, {}, true, "Hall"},
        {"Retry, then Cancel: open, saved at the end", false, {dbRetry, dbCancel}, false, "Hall"},
        {"Ignore: closes without it", false, {dbIgnore}, true, ""},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        script->Clear();
        QFile::remove(DisplaysXml());
        QLockFile held(DisplaysXml() + LockFileSuffix);
        {
            TDM dm;
            dm.Settings.LangId = "EN";
            ASSERT_TRUE(dm.LoadLanguage());
            ASSERT_TRUE(held.tryLock(0));
            script->AnswerMessageBox(dbOk);
            EXPECT_FALSE(dm.DisplayList.Append(OneModuleDisplay("Hall")));
            if (c.freedFirst)
                held.unlock();
            for (uint32_t answer : c.answers)
                script->AnswerMessageBox(answer);

            EXPECT_EQ(dm.SaveBeforeClose(nullptr), c.closes);
            ASSERT_EQ(script->Asked().size(), 1 + c.answers.size());
            for (size_t i = 1; i < script->Asked().size(); ++i) {
                const TAskedDialog &asked = script->Asked()[i];
                EXPECT_EQ(asked.text, Msg(MsgUnsavedAtClose) + "\n" + DisplaysXml() + ": "
                                          + Msg(MsgReasonHeldByOtherCopy) + "\n" + Msg(MsgUnsavedAtCloseChoice));
                EXPECT_EQ(asked.buttons, uint32_t(dbRetry | dbIgnore | dbCancel));
            }
            EXPECT_EQ(QFileInfo::exists(DisplaysXml()), c.freedFirst);
            held.unlock();
        }
        EXPECT_EQ(QFileInfo::exists(DisplaysXml()) ? SavedNames() : QString(), c.inFileAtEnd);
        EXPECT_TRUE(script->AllAnswered());
    }
}

// At Close, after another copy held the lock, saved its own list and let the lock go: Retry
// takes that list, makes the change on it and closes. The question is not undermined while
// it is shown (the retry timer saves nothing under it), and a question asked again names why
// the save failed this time, not the lock held before.
TEST_F(DataModule, RetryAtCloseAfterTheOtherCopySavedAsksOnlyWhileAChangeIsUnsaved)
{
    enum class eMeanwhile : uint8_t { OtherSaved, RetryTimerDue, OtherSavesAtEachRead };
    struct TCase
    {
        const char *what;
        eMeanwhile meanwhile;
        std::vector<uint32_t> answers; // after the question, in the order they are taken
        bool closes;
        const char *inFile; // the other copy's mark toggled at each of the three reads: "Gate*"
    };
    const TCase cases[] = {
        {"the other copy saved before Retry", eMeanwhile::OtherSaved, {dbRetry, dbOk}, true, "Gate Hall"},
        {"the retry timer comes due under the question", eMeanwhile::RetryTimerDue, {dbRetry, dbOk}, true,
         "Gate Hall"},
        {"the other copy saves again each time this one reads the list", eMeanwhile::OtherSavesAtEachRead,
         {dbRetry, dbOk, dbOk, dbOk, dbCancel}, false, "Gate*"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        script->Clear();
        script->RunEventLoopInDialogs(-1);
        QFile::remove(DisplaysXml());
        TDM other;
        other.Terminating = true;
        TDM dm;
        dm.Terminating = true;
        dm.Settings.LangId = "EN";
        ASSERT_TRUE(dm.LoadLanguage());
        QLockFile held(DisplaysXml() + LockFileSuffix);
        ASSERT_TRUE(held.tryLock(0));
        script->AnswerMessageBox(dbOk);
        EXPECT_FALSE(dm.DisplayList.Append(OneModuleDisplay("Hall")));
        ASSERT_EQ(script->Asked().size(), 1u);

        // The other copy saves its list, and lets the lock go, while the question is shown.
        script->RunEventLoopInDialogs();
        size_t askedUnderQuestion = 0;
        QTimer::singleShot(0, [&] {
            held.unlock();
            EXPECT_TRUE(other.DisplayList.Append(OneModuleDisplay("Gate")));
            if (c.meanwhile == eMeanwhile::RetryTimerDue)
                dm.RetryFailedSaves();
            askedUnderQuestion = script->Asked().size();
        });
        const QMetaObject::Connection again =
            c.meanwhile == eMeanwhile::OtherSavesAtEachRead
                ? QObject::connect(&dm.DisplayList, &TDisplayList::Rebased, &other.DisplayList,
                                   [&] { other.DisplayList.SetChecked(0, !other.Displays[0].Checked); })
                : QMetaObject::Connection();
        for (uint32_t answer : c.answers)
            script->AnswerMessageBox(answer);

        EXPECT_EQ(dm.SaveBeforeClose(nullptr), c.closes);
        QObject::disconnect(again);
        EXPECT_EQ(askedUnderQuestion, 2u) << "nothing is shown over the question";
        const std::vector<TAskedDialog> &asked = script->Asked();
        ASSERT_EQ(asked.size(), 1 + c.answers.size());
        const QString question = Msg(MsgUnsavedAtClose) + "\n%1\n" + Msg(MsgUnsavedAtCloseChoice);
        EXPECT_EQ(asked[1].text.toStdString(),
                  question.arg(DisplaysXml() + ": " + Msg(MsgReasonHeldByOtherCopy)).toStdString());
        for (size_t i = 2; i < asked.size(); ++i) {
            if (asked[i].text.startsWith(Msg(MsgUnsavedAtClose))) {
                ASSERT_EQ(i, asked.size() - 1) << "only the last box asks again";
                EXPECT_EQ(asked[i].text.toStdString(), question.arg(DisplaysXml()).toStdString())
                    << "the other copy saved each time";
            } else {
                EXPECT_EQ(asked[i].text.toStdString(),
                          MsgFormat(MsgDisplaysChangedElsewhere, DisplaysXml()).toStdString());
            }
        }
        EXPECT_EQ(SavedNames(), c.inFile);
        EXPECT_EQ(dm.DisplayList.HasUnsavedChanges(), !c.closes);
        EXPECT_TRUE(script->AllAnswered());
    }
}

// What another copy saved is taken, and each change made here is made on it again: found by
// what its display held (its check mark aside), at its own index first, else at the nearest
// index.
TEST(DisplayListRebase, ChangesAreMadeOnTheOtherListOrSaidToBeNotMade)
{
    const auto display = [](const char *name, bool checked = false) {
        TVX5Display d;
        d.Name = QString::fromLatin1(name);
        d.Checked = checked;
        return d;
    };
    struct TCase
    {
        const char *what;
        std::function<void(TDisplayList &)> change; // on the list "A B C"
        std::vector<TVX5Display> other;             // what the other copy saved
        const char *result;
        QStringList notMade;
        QStringList appended;
    };
    const TCase cases[] = {
        {"append", [&](TDisplayList &l) { l.Append(display("N")); }, {display("A"), display("X")}, "A X N", {}, {}},
        {"replace, moved", [&](TDisplayList &l) { l.Replace(1, display("B2")); }, {display("X"), display("A"), display("B")},
         "X A B2", {}, {}},
        {"replace, changed there", [&](TDisplayList &l) { l.Replace(1, display("B2")); }, {display("A"), display("Bx")},
         "A Bx B2", {}, {"B2"}},
        {"erase", [&](TDisplayList &l) { l.Erase(2); }, {display("C"), display("A")}, "A", {}, {}},
        {"erase, removed there", [&](TDisplayList &l) { l.Erase(2); }, {display("A")}, "A", {"C"}, {}},
        {"mark", [&](TDisplayList &l) { l.SetChecked(0, true); }, {display("A", false), display("B", true)},
         "A* B*", {}, {}},
        {"mark, removed there", [&](TDisplayList &l) { l.SetChecked(0, true); }, {display("B")}, "B", {"A"}, {}},
        {"replace of a twin, moved", [&](TDisplayList &l) {
             l.Append(display("A"));
             l.ChangesSaved(l.LastChange());
             l.Replace(3, display("A2"));
         },
         {display("A"), display("C"), display("A")}, "A C A2", {}, {}},
        {"saved meanwhile: nothing again", [&](TDisplayList &l) {
             l.Append(display("N"));
             l.ChangesSaved(l.LastChange());
         },
         {display("A"), display("B")}, "A B", {}, {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TVX5Display> displays{display("A"), display("B"), display("C")};
        TDisplayList list(displays);
        c.change(list);
        int announced = 0;
        QObject::connect(&list, &TDisplayList::DisplaysChanged, [&] { ++announced; });
        const TDisplayList::TRebaseResult result = list.Rebase(c.other);
        EXPECT_EQ(Names(displays), c.result);
        EXPECT_EQ(result.notMade, c.notMade);
        EXPECT_EQ(result.appended, c.appended);
        EXPECT_EQ(announced, 1);
    }
}

// Every display keeps its identity through a list read again: the display of the other
// copy's file that holds what it held takes it, wherever it stands (of twins, the one at the
// same place first, then the nearest); a display the other copy changed or added gets a new
// one. Identities are shown by the index the display had before
// the list was read again ("+": a new identity).
TEST(DisplayListRebase, EachDisplayKeepsItsIdentityWhereverItNowStands)
{
    const auto display = [](const char *name, bool checked = false) {
        TVX5Display d;
        d.Name = QString::fromLatin1(name);
        d.Checked = checked;
        return d;
    };
    struct TCase
    {
        const char *what;
        std::vector<TVX5Display> mine;              // the list before the change
        std::function<void(TDisplayList &)> change; // made here, not yet saved
        std::vector<TVX5Display> other;             // what the other copy saved
        const char *identities;
    };
    const auto nothing = [](TDisplayList &) {};
    const TCase cases[] = {
        {"the first removed there", {display("A"), display("B"), display("C")}, nothing,
         {display("B"), display("C")}, "1 2"},
        {"one added there before", {display("A"), display("B")}, nothing, {display("X"), display("A"), display("B")},
         "+ 0 1"},
        {"one changed there", {display("A"), display("B"), display("C")}, nothing,
         {display("A"), display("Bx"), display("C")}, "0 + 2"},
        {"marks changed there", {display("A"), display("B", true)}, nothing, {display("A", true), display("B")},
         "0 1"},
        {"twins told apart by their marks", {display("A"), display("A", true), display("B")}, nothing,
         {display("A", true), display("B")}, "1 2"},
        {"twins in their order", {display("A"), display("A")}, nothing, {display("A"), display("X"), display("A")},
         "0 + 1"},
        {"a mark made here", {display("A"), display("B"), display("C")},
         [](TDisplayList &l) { l.SetChecked(2, true); }, {display("B"), display("C")}, "1 2"},
        {"an append made here", {display("A")}, [&](TDisplayList &l) { l.Append(display("N")); },
         {display("X"), display("A")}, "+ 0 1"},
        {"a replacement made here", {display("A"), display("B")},
         [&](TDisplayList &l) { l.Replace(1, display("B2")); }, {display("X"), display("A"), display("B")},
         "+ 0 1"},
        // Twins: the one at the same place first, then the nearest one.
        {"the first of twins changed there", {display("Gate"), display("Roof"), display("Gate")}, nothing,
         {display("Gate X"), display("Roof"), display("Gate")}, "+ 1 2"},
        {"the first of twins removed there", {display("A"), display("B"), display("C"), display("A")}, nothing,
         {display("B"), display("C"), display("A")}, "1 2 3"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TVX5Display> displays = c.mine;
        TDisplayList list(displays);
        c.change(list);
        std::vector<TDisplayList::TDisplayId> before;
        for (int i = 0; i < list.Count(); ++i)
            before.push_back(list.IdAt(i));
        EXPECT_EQ(std::set<TDisplayList::TDisplayId>(before.begin(), before.end()).size(), before.size());
        int rebased = 0;
        QObject::connect(&list, &TDisplayList::Rebased, [&] { ++rebased; });
        list.Rebase(c.other);
        QStringList identities;
        for (int i = 0; i < list.Count(); ++i) {
            const auto found = std::find(before.begin(), before.end(), list.IdAt(i));
            identities << (found == before.end() ? QStringLiteral("+") : QString::number(found - before.begin()));
            EXPECT_EQ(list.IndexOf(list.IdAt(i)), i);
        }
        EXPECT_EQ(identities.join(QLatin1Char(' ')).toStdString(), c.identities);
        EXPECT_EQ(rebased, 1);
    }
}

// Changes made here keep identities: a replacement keeps the display's, an erased display's
// is gone, each appended display has a new one (the newest is known), and a list filled without the seam (at start)
// gets them on first use.
TEST(DisplayListRebase, ChangesMadeHereKeepOrGiveIdentities)
{
    std::vector<TVX5Display> displays(2);
    TDisplayList list(displays);
    const TDisplayList::TDisplayId first = list.IdAt(0);
    const TDisplayList::TDisplayId second = list.IdAt(1);
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(list.IdAt(2), 0u);
    EXPECT_EQ(list.IndexOf(0), -1);
    TVX5Display renamed;
    renamed.Name = QStringLiteral("R");
    list.Replace(1, renamed);
    EXPECT_EQ(list.IdAt(1), second);
    EXPECT_EQ(list.NewestAppended(), 0u);
    list.Append(*list.At(1));
    EXPECT_NE(list.IdAt(2), second) << "a duplicate is another display";
    EXPECT_EQ(list.NewestAppended(), list.IdAt(2));
    list.AppendAll(std::vector<TVX5Display>(2));
    EXPECT_EQ(list.NewestAppended(), list.IdAt(4)) << "the last of several";
    list.Erase(0);
    EXPECT_EQ(list.IndexOf(first), -1);
    EXPECT_EQ(list.IndexOf(second), 0);
}

TEST_F(DataModule, CompositionSeamBindsTheGeneratorToANewSize)
{
    TDM dm;
    int replaced = 0;
    QObject::connect(&dm.Document, &TCompositionDocument::CompositionReplaced, [&] { ++replaced; });
    TSizeHelper size;
    size.Set(4, 2, dtRectSingle, eBoardType(0), false);
    ASSERT_TRUE(dm.Document.ResetToSize(size, cmWeekly));
    EXPECT_EQ(dm.Generator.Size, &dm.Composition.Size);
    EXPECT_EQ(dm.Generator.Width, 64);
    EXPECT_EQ(dm.Generator.Height, 32);
    EXPECT_EQ(dm.Composition.Mode, cmWeekly);
    EXPECT_EQ(replaced, 1);

    // A display the generator cannot work with is refused; size and spots stay.
    TSizeHelper huge;
    huge.Set(999, 999, dtRectSingle, eBoardType(2), false);
    EXPECT_FALSE(dm.Document.ResetToSize(huge, cmAutomatic));
    EXPECT_EQ(dm.Composition.Size, size);
    EXPECT_EQ(dm.Generator.Width, 64);
    EXPECT_EQ(dm.Composition.Mode, cmWeekly);
    EXPECT_EQ(replaced, 1);
    dm.Terminating = true;
}
