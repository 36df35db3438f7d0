// The keypad's settings: the data module's file and defaults, the settings dialog's checks,
// its saving (folder created, a failed write warned about), the language of the locale,
// the language buttons, and the texts it shares with the editor.
#include "KeypadFixture.h"

#include "common/TestSupport.h"
#include "model/Ulngstrings.h"
#include "platform/Ufileio.h"
#include "switcher/Fr_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QSettings>

#include <array>
#include <cerrno>
#include <map>
#include <memory>
#include <string>

using namespace vx5test;
using switcher::TfSettings;

namespace {

QString ReadText(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty text.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Message n of an editor language file's [MSG] section.
QString EditorMessage(const QString &code, int n)
{
    // The editor's language file is read from the source tree.
    const QString text = ReadText(SourceDir() + QStringLiteral("/resources/lang/ID_LANGINI_") + code + ".ini");
    // Every section header sets the flag, so only lines under [MSG] are matched.
    bool inMessages = false;
    // The key ends with "=", so message 1 matches "1=..." but not "10=...".
    const QString key = QString::number(n) + QLatin1Char('=');
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Trimming removes the CR of a CRLF line and any indentation.
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inMessages = line == QStringLiteral("[MSG]");
        else if (inMessages && line.startsWith(key))
            return line.mid(key.size());
    }
    // Empty when the file or the message is missing.
    return QString();
}

} // namespace

using Settings = KeypadTest;
using SettingsDialog = KeypadTest;
using Language = KeypadTest;

TEST_F(Settings, WithoutAFileTheDefaultsAreUsed)
{
    // The settings file lies under the test's temporary config folder.
    EXPECT_EQ(dm->SettingsPath(), temp.filePath(QStringLiteral("config/KRV/VXSwitcher5.ini")));
    EXPECT_TRUE(dm->LoadSettings());
    EXPECT_EQ(dm->DisplayIP, QStringLiteral("192.168.0.11"));
    EXPECT_EQ(dm->DisplayPort, QStringLiteral("2101"));
    EXPECT_FALSE(QFileInfo::exists(dm->SettingsPath())); // reading creates nothing
}

TEST_F(Settings, TheFileIsReadOnceAtStartWithDefaultsForMissingKeys)
{
    ASSERT_TRUE(EnsureFolder(QFileInfo(dm->SettingsPath()).absolutePath()));
    QFile file(dm->SettingsPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Main]\nDisplayIP=10.1.2.3\n");
    file.close();

    // Building the window loads the settings into dm; the missing port falls back to its default.
    switcher::TfMain keypad(*dm, TestTimings()); // the window reads the settings
    EXPECT_EQ(dm->DisplayIP, QStringLiteral("10.1.2.3"));
    EXPECT_EQ(dm->DisplayPort, QStringLiteral("2101"));
}

TEST_F(SettingsDialog, TheIPEditIsRedWhileTheAddressIsRefused)
{
    TfSettings dialog(*dm);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // The IP field has the focus when the dialog opens.
    EXPECT_EQ(QApplication::focusWidget(), dialog.edIP);
    EXPECT_EQ(dialog.size(), QSize(175, 138));
    // The normal text colour comes from the default palette.
    const QColor normal = QPalette().color(QPalette::Text);
    struct Case
    {
        const char *ip;
        bool red;
    };
    // Four dot-separated numbers each up to 255 are accepted, leading zeros included; five parts,
    // three parts, 256 and an empty text turn the field red.
    const Case cases[] = {{"10.0.0.1", false}, {"10.0.0.1.5", true}, {"10.0.0", true},
                          {"10.0.0.256", true}, {"", true},        {"192.168.000.011", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ip);
        dialog.edIP->setText(QString::fromLatin1(c.ip));
        EXPECT_EQ(dialog.edIP->palette().color(QPalette::Text), c.red ? QColor(Qt::red) : normal);
    }
}

TEST_F(SettingsDialog, OkWithAMissingOrRefusedValueWarnsAndStaysOpen)
{
    struct Case
    {
        const char *ip;
        const char *port;
    };
    const Case cases[] = {{"10.0.0.1.5", "2101"}, {"10.0.0", "2101"}, {"10.0.0.256", "2101"},
                          {"", "2101"},           {"10.0.0.1", ""}};
    for (bool polish : {false, true}) {
        // Each set of cases runs once with English and once with Polish texts.
        polish ? dm->SetPolishTexts() : dm->SetEnglishTexts();
        for (const Case &c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 / %2 / %3").arg(c.ip, c.port, dm->LanguageCode()).toStdString());
            TfSettings dialog(*dm);
            dialog.show();
            dialog.edIP->setText(QString::fromLatin1(c.ip));
            dialog.edPort->setText(QString::fromLatin1(c.port));
            // Scripted answer for the warning box so it does not wait for a user.
            script->AnswerMessageBox(dbOk);
            dialog.Button1->click();
            ASSERT_EQ(script->Asked().size(), 1u);
            const TAskedDialog &box = script->Asked().front();
            EXPECT_EQ(box.caption, QStringLiteral("KRV VexoSwitcher5"));
            EXPECT_EQ(box.text, polish ? QStringLiteral("Uzupełnij dane") : QStringLiteral("Complete the data"));
            EXPECT_EQ(box.icon, TDialogIcon::Warning);
            EXPECT_TRUE(dialog.isVisible());
            // A refused value is not stored: the default address remains.
            EXPECT_EQ(dm->DisplayIP, QStringLiteral("192.168.0.11"));
            script->Clear();
        }
    }
    // No refused Ok writes the settings file.
    EXPECT_FALSE(QFileInfo::exists(dm->SettingsPath()));
}

TEST_F(SettingsDialog, OkStoresTheTextsAsTypedCreatingTheFolder)
{
    TfSettings dialog(*dm);
    dialog.show();
    EXPECT_EQ(dialog.edIP->text(), QStringLiteral("192.168.0.11"));
    EXPECT_EQ(dialog.edPort->text(), QStringLiteral("2101"));
    dialog.edIP->setText(QStringLiteral("10.0.0.7"));
    dialog.edPort->clear();
    // The port field takes digits only: the "x" is dropped and 70000 is kept though it is above
    // 65535.
    QTest::keyClicks(dialog.edPort, QStringLiteral("70x000")); // digits only
    EXPECT_EQ(dialog.edPort->text(), QStringLiteral("70000"));
    dialog.Button1->click();
    EXPECT_TRUE(script->Asked().empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dm->DisplayIP, QStringLiteral("10.0.0.7"));
    EXPECT_EQ(dm->DisplayPort, QStringLiteral("70000"));

    const QString ini = ReadText(dm->SettingsPath());
    EXPECT_TRUE(ini.contains(QStringLiteral("[Main]"))) << ini.toStdString();
    EXPECT_TRUE(ini.contains(QStringLiteral("DisplayIP=10.0.0.7"))) << ini.toStdString();
    EXPECT_TRUE(ini.contains(QStringLiteral("DisplayPort=70000"))) << ini.toStdString();
    // A fresh data module reads the saved value back from the file.
    switcher::TDM next;
    next.LoadSettings();
    EXPECT_EQ(next.DisplayPort, QStringLiteral("70000"));
}

// The file is written whole: the two values change where they stand and every other line
// stays; a disk that refuses the bytes (here: no file may grow past a limit) gets the
// warning and leaves the file as it was.
TEST_F(SettingsDialog, OkChangesOnlyTheTwoValuesAndADiskThatRefusesLeavesTheFile)
{
    ASSERT_TRUE(EnsureFolder(QFileInfo(dm->SettingsPath()).absolutePath()));
    // A comment, a third key, the keys' own order and a second section with a 400-byte value make
    // the file well over the 200-byte limit of the first case.
    const QByteArray before = "; the keypad's settings\n[Main]\nDisplayPort=2101\nDisplayIP=10.0.0.1\nLabel=Hall\n\n"
                              "[Other]\nKey="
                              + QByteArray(400, 'v') + "\n";
    {
        QFile file(dm->SettingsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    // Empty when the file cannot be opened.
    const auto fileBytes = [this] {
        QFile file(dm->SettingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    struct Case
    {
        const char *what;
        long long limit; // bytes a file may hold; -1: any
        QByteArray after;
    };
    // The refused case comes first, so the file still holds the starting bytes for it.
    const Case cases[] = {
        {"a disk that refuses the bytes", 200, before},
        {"written", -1,
         "; the keypad's settings\n[Main]\nDisplayPort=70000\nDisplayIP=10.0.0.9\nLabel=Hall\n\n[Other]\nKey="
             + QByteArray(400, 'v') + "\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        script->Clear();
        TfSettings dialog(*dm);
        dialog.show();
        dialog.edIP->setText(QStringLiteral("10.0.0.9"));
        dialog.edPort->setText(QStringLiteral("70000"));
        // A box answer is scripted only where a warning is expected.
        if (c.limit >= 0)
            script->AnswerMessageBox(dbOk);
        {
            // The size limit holds only for the click; it ends when limit leaves the block.
            const TFileSizeLimit limit(c.limit);
            dialog.Button1->click();
        }
        // The dialog is accepted even when the save fails; the values stay in dm.
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        if (c.limit >= 0) {
            ASSERT_EQ(script->Asked().size(), 1u);
            // The reasons list starts at NoSpace, so a reason's index is its distance from
            // NoSpace.
            EXPECT_EQ(script->Asked().front().text,
                      dm->Texts().settingsNotSavedWhy.arg(dm->SettingsPath(),
                                                          dm->Texts().reasons[size_t(eSystemReason::FileTooLarge)
                                                                              - size_t(eSystemReason::NoSpace)]));
        } else {
            EXPECT_TRUE(script->Asked().empty());
        }
        EXPECT_EQ(fileBytes(), c.after);
        // Only the settings file is in the folder afterwards: no temporary or backup file remains.
        EXPECT_EQ(QDir(QFileInfo(dm->SettingsPath()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{switcher::SettingsFileName});
    }
    // The values read back through QSettings: both changed and Label kept.
    const QSettings ini(dm->SettingsPath(), QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("Main/DisplayIP")).toString(), QStringLiteral("10.0.0.9"));
    EXPECT_EQ(ini.value(QStringLiteral("Main/DisplayPort")).toString(), QStringLiteral("70000"));
    EXPECT_EQ(ini.value(QStringLiteral("Main/Label")).toString(), QStringLiteral("Hall"));
}

namespace {

// Every key QSettings reads from the bytes, with its value as text.
std::map<std::string, std::string> IniValues(const QString &folder, const QByteArray &bytes)
{
    // A new file for each read: QSettings keeps a file it read and may take a rewritten one
    // of the same size and time for unchanged.
    static int count = 0;
    // Files are numbered read1.ini, read2.ini and so on; the count grows across calls and tests.
    const QString path = folder + QStringLiteral("/read%1.ini").arg(++count);
    {
        QFile file(path);
        // EXPECT, not ASSERT: gtest's fatal assertions only work in functions returning void.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const QSettings ini(path, QSettings::IniFormat);
    std::map<std::string, std::string> values;
    // allKeys names keys under a section as "Group/Key".
    for (const QString &key : ini.allKeys())
        values[key.toStdString()] = ini.value(key).toString().toStdString();
    return values;
}

} // namespace

// The file is edited on its bytes: the occurrence of each key that QSettings reads gets the
// new value, every other byte stays, and every other key reads as before.
TEST_F(Settings, SavingChangesTheOccurrenceQSettingsReadsAndKeepsEveryOtherByte)
{
    struct Case
    {
        const char *what;
        QByteArray before;
        QByteArray after;
    };
    // In "two [Main] blocks", DisplayPort stands only in the first block and is changed there,
    // while DisplayIP is read from the second and is changed there; a missing key is added after
    // the section's last key, and a missing section is appended after a blank line.
    const Case cases[] = {
        {"a byte that is not UTF-8 in another key", "[Main]\nLabel=Caf\xE9 \xFF\nDisplayIP=10.0.0.1\nDisplayPort=2101\n",
         "[Main]\nLabel=Caf\xE9 \xFF\nDisplayIP=10.0.0.9\nDisplayPort=70000\n"},
        {"two [Main] blocks: each key where it is read last",
         "[Main]\nDisplayIP=1.1.1.1\nDisplayPort=1\n[Other]\nK=v\n[Main]\nDisplayIP=2.2.2.2\n",
         "[Main]\nDisplayIP=1.1.1.1\nDisplayPort=70000\n[Other]\nK=v\n[Main]\nDisplayIP=10.0.0.9\n"},
        {"a duplicated key: the last one is read", "[Main]\nDisplayIP=1.1.1.1\nDisplayPort=1\nDisplayIP=2.2.2.2\n",
         "[Main]\nDisplayIP=1.1.1.1\nDisplayPort=70000\nDisplayIP=10.0.0.9\n"},
        {"a UTF-8 byte order mark", "\xEF\xBB\xBF[Main]\nDisplayIP=1.1.1.1\nDisplayPort=1\n",
         "\xEF\xBB\xBF[Main]\nDisplayIP=10.0.0.9\nDisplayPort=70000\n"},
        {"CRLF line ends", "[Main]\r\nDisplayIP=1.1.1.1\r\nDisplayPort=1\r\nLabel=x\r\n",
         "[Main]\r\nDisplayIP=10.0.0.9\r\nDisplayPort=70000\r\nLabel=x\r\n"},
        {"CRLF, a key missing", "[Main]\r\nDisplayIP=1.1.1.1\r\n\r\n[Other]\r\nK=v\r\n",
         "[Main]\r\nDisplayIP=10.0.0.9\r\nDisplayPort=70000\r\n\r\n[Other]\r\nK=v\r\n"},
        {"the section missing, no line break at the end", "[Other]\nK=v",
         "[Other]\nK=v\n\n[Main]\nDisplayIP=10.0.0.9\nDisplayPort=70000\n"},
        {"an empty file", "", "[Main]\nDisplayIP=10.0.0.9\nDisplayPort=70000\n"},
        {"no line break after the section's last key", "[Main]\nDisplayIP=1.1.1.1",
         "[Main]\nDisplayIP=10.0.0.9\nDisplayPort=70000\n"},
        {"names differing in letter case are other keys", "[main]\nDisplayIP=1.1.1.1\n[Main]\ndisplayport=1\n",
         "[main]\nDisplayIP=1.1.1.1\n[Main]\ndisplayport=1\nDisplayIP=10.0.0.9\nDisplayPort=70000\n"},
        {"%-escaped names, blanks and a comment around the value",
         "; mine\n[M%61in]\n  Display%49P = 1.1.1.1 ;old\nDisplay%U0050ort=\"1\"\n",
         "; mine\n[M%61in]\n  Display%49P = 10.0.0.9 ;old\nDisplay%U0050ort=70000\n"},
        {"a quoted = and ; and a continued line are parts of other values",
         "[Main]\nNote=\"a=b;DisplayIP=1\"\nDisplayIP=1.1.1.1\nText=x\\\nDisplayPort=5\n",
         "[Main]\nNote=\"a=b;DisplayIP=1\"\nDisplayIP=10.0.0.9\nText=x\\\nDisplayPort=5\nDisplayPort=70000\n"},
        {"a key above every section named with its group", "Main\\DisplayIP=1.1.1.1\n[Other]\nK=v\n",
         "Main\\DisplayIP=10.0.0.9\n[Other]\nK=v\n\n[Main]\nDisplayPort=70000\n"},
        {"an empty value", "[Main]\nDisplayIP=\nDisplayPort=1\n", "[Main]\nDisplayIP=10.0.0.9\nDisplayPort=70000\n"},
    };
    ASSERT_TRUE(EnsureFolder(QFileInfo(dm->SettingsPath()).absolutePath()));
    const QString readFolder = temp.filePath(QStringLiteral("reads"));
    ASSERT_TRUE(EnsureFolder(readFolder));
    // The same two values are saved for every case.
    dm->DisplayIP = QStringLiteral("10.0.0.9");
    dm->DisplayPort = QStringLiteral("70000");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        {
            QFile file(dm->SettingsPath());
            // Truncate so a shorter file leaves none of the previous case's bytes behind.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(c.before);
        }
        ASSERT_TRUE(dm->SaveSettings());
        QFile file(dm->SettingsPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray after = file.readAll();
        // std::string so a failing comparison shows the bytes.
        EXPECT_EQ(after.toStdString(), c.after.toStdString());

        // Every key the old file held must read the same afterwards, except the two saved ones.
        std::map<std::string, std::string> expected = IniValues(readFolder, c.before);
        expected["Main/DisplayIP"] = dm->DisplayIP.toStdString();
        expected["Main/DisplayPort"] = dm->DisplayPort.toStdString();
        EXPECT_EQ(IniValues(readFolder, after), expected);
    }
}

// Values are written as QSettings reads them back, whatever characters they hold; a file
// whose end would swallow an added line (an open quote, a line continued past the end) is
// not written at all.
TEST_F(Settings, ValuesReadBackAsWrittenAndAFileThatWouldSwallowThemIsLeft)
{
    ASSERT_TRUE(EnsureFolder(QFileInfo(dm->SettingsPath()).absolutePath()));
    const QString readFolder = temp.filePath(QStringLiteral("reads"));
    ASSERT_TRUE(EnsureFolder(readFolder));
    // The literal is split after \x02 because a hex escape would otherwise swallow the digits
    // "1f".
    const char *const values[] = {" 10.0.0.1 ", "a;b=c,d", "\"quoted\" \\ back", "@at", "tab\there", "\x01\x02" "1f",
                                  "zażółć", ""};
    // Each read copies the file's current bytes to a new file and reads one key from it.
    const auto read = [&](const char *key) {
        QFile file(dm->SettingsPath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return IniValues(readFolder, file.readAll())[key];
    };
    for (const char *value : values) {
        SCOPED_TRACE(value);
        // Removed so the first save writes a new file.
        QFile::remove(dm->SettingsPath());
        dm->DisplayIP = QString::fromUtf8(value);
        dm->DisplayPort = QStringLiteral("1");
        ASSERT_TRUE(dm->SaveSettings());
        EXPECT_EQ(read("Main/DisplayIP"), value);
        // The second save edits the file that already holds the value.
        dm->DisplayPort = QStringLiteral("2"); // and again over the file holding it
        ASSERT_TRUE(dm->SaveSettings());
        EXPECT_EQ(read("Main/DisplayIP"), value);
        EXPECT_EQ(read("Main/DisplayPort"), "2");
    }

    // An unclosed quote and a trailing backslash, each at the end of the file.
    const QByteArray swallowing[] = {"[Main]\nNote=\"open\n", "[Main]\nDisplayIP=1\nNote=x\\"};
    for (const QByteArray &before : swallowing) {
        SCOPED_TRACE(before.toStdString());
        {
            QFile file(dm->SettingsPath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(before);
        }
        // The save reports failure and the file keeps its bytes.
        EXPECT_FALSE(dm->SaveSettings());
        QFile file(dm->SettingsPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll().toStdString(), before.toStdString());
    }
}

TEST_F(SettingsDialog, CancelChangesNothing)
{
    TfSettings dialog(*dm);
    dialog.show();
    dialog.edIP->setText(QStringLiteral("10.0.0.7"));
    dialog.edPort->setText(QStringLiteral("99"));
    dialog.btnCancel->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dm->DisplayIP, QStringLiteral("192.168.0.11"));
    EXPECT_EQ(dm->DisplayPort, QStringLiteral("2101"));
    EXPECT_FALSE(QFileInfo::exists(dm->SettingsPath()));
}

TEST_F(SettingsDialog, AFailedWriteIsWarnedWithThePathAndTheValuesStayForTheRun)
{
    // The configuration folder is a file: the company folder cannot be made.
    QFile blocker(temp.filePath(QStringLiteral("config")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Built after the blocker exists, so its path lies under it.
    switcher::TDM blocked;

    TfSettings dialog(blocked);
    dialog.show();
    dialog.edIP->setText(QStringLiteral("10.0.0.9"));
    script->AnswerMessageBox(dbOk);
    dialog.Button1->click();
    ASSERT_EQ(script->Asked().size(), 1u);
    EXPECT_TRUE(script->Asked().front().text.contains(blocked.SettingsPath())) << script->Asked().front().text.toStdString();
    EXPECT_EQ(script->Asked().front().icon, TDialogIcon::Warning);
    // Ok still closes the dialog, and the typed value is kept for this run.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(blocked.DisplayIP, QStringLiteral("10.0.0.9"));
}

// A named pipe where the settings file belongs is never waited on: the keypad comes with the
// defaults, and Ok warns with the path, leaving the pipe as it is.
TEST_F(SettingsDialog, ANamedPipeAsTheFileGivesTheDefaultsAndAWarningAtOk)
{
    ASSERT_TRUE(EnsureFolder(QFileInfo(dm->SettingsPath()).absolutePath()));
    // A named pipe at the settings file's path.
    const TNamedPipe pipe(dm->SettingsPath());
    ASSERT_TRUE(pipe.Made());
    {
        // Scoped so the window is gone before the dialog test; reading the pipe is skipped and the
        // defaults remain.
        switcher::TfMain keypad(*dm, TestTimings()); // the window reads the settings
        EXPECT_EQ(dm->DisplayIP, QStringLiteral("192.168.0.11"));
        EXPECT_EQ(dm->DisplayPort, QStringLiteral("2101"));
    }
    TfSettings dialog(*dm);
    dialog.show();
    dialog.edIP->setText(QStringLiteral("10.0.0.9"));
    script->AnswerMessageBox(dbOk);
    dialog.Button1->click();
    ASSERT_EQ(script->Asked().size(), 1u);
    // The text is the one for a path that is not a regular file.
    EXPECT_EQ(script->Asked().front().text,
              switcher::SettingsNotSavedText(switcher::EnglishTexts(), dm->SettingsPath(), TSystemError{NotRegularFileError}));
    EXPECT_TRUE(script->Asked().front().text.contains(dm->SettingsPath())) << script->Asked().front().text.toStdString();
    EXPECT_EQ(dm->DisplayIP, QStringLiteral("10.0.0.9"));
    // The pipe stays and no reader blocked on it.
    EXPECT_TRUE(pipe.StillAPipe());
    EXPECT_EQ(pipe.ReadersThatWaited(), 0);
}

// A save the system refuses names the reason in the keypad's language, as the editor's boxes
// do, and says the values are kept.
TEST_F(SettingsDialog, ARefusedSaveSaysWhyInTheKeypadsLanguage)
{
    ASSERT_TRUE(EnsureFolder(QFileInfo(dm->SettingsPath()).absolutePath()));
    struct Case
    {
        const char *what;
        switcher::eLanguage language;
        bool folderInTheWay; // a folder where the file goes, else no file may grow past 8 bytes
        const char *want;    // %1: the file
    };
    const Case cases[] = {
        {"English, file too large", switcher::eLanguage::English, false,
         "The settings could not be saved to %1: the file is too large.\nThey are kept until the program ends."},
        {"Polish, file too large", switcher::eLanguage::Polish, false,
         "Nie uda\u0142o si\u0119 zapisa\u0107 ustawie\u0144 w pliku %1: plik jest za du\u017Cy.\n"
         "Pozostan\u0105 w u\u017Cyciu do zamkni\u0119cia programu."},
        {"English, a folder in the way", switcher::eLanguage::English, true,
         "The settings could not be saved to %1: it is a folder.\nThey are kept until the program ends."},
        {"Polish, a folder in the way", switcher::eLanguage::Polish, true,
         "Nie uda\u0142o si\u0119 zapisa\u0107 ustawie\u0144 w pliku %1: to jest folder.\n"
         "Pozostan\u0105 w u\u017Cyciu do zamkni\u0119cia programu."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        script->Clear();
        // Removes what a previous case left, so each case starts without a file.
        QFile::remove(dm->SettingsPath());
        if (c.folderInTheWay) {
            // A folder made at the file's path is in the way.
            ASSERT_TRUE(QDir().mkpath(dm->SettingsPath()));
        }
        dm->SetLanguage(c.language);
        TfSettings dialog(*dm);
        dialog.show();
        dialog.edIP->setText(QStringLiteral("10.0.0.9"));
        script->AnswerMessageBox(dbOk);
        {
            // 8 bytes is too few for the "[Main]" line and two keys.
            const TFileSizeLimit limit(c.folderInTheWay ? -1 : 8);
            dialog.Button1->click();
        }
        ASSERT_EQ(script->Asked().size(), 1u);
        // %1 stands for the settings path.
        EXPECT_EQ(script->Asked().front().text, QString::fromUtf8(c.want).arg(dm->SettingsPath()));
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dm->DisplayIP, QStringLiteral("10.0.0.9"));
        if (c.folderInTheWay) {
            // Removed so the next case can put a file there.
            ASSERT_TRUE(QDir().rmdir(dm->SettingsPath()));
        }
    }
    // dm goes back to English after the Polish cases.
    dm->SetLanguage(switcher::eLanguage::English);
}

TEST_F(SettingsDialog, CaptionsFollowTheLanguageCode)
{
    TfSettings dialog(*dm);
    struct Case
    {
        const char *code;
        const char *caption;
        const char *cancel;
        const char *info;
    };
    const Case cases[] = {
        {"PL", "Ustawienia", "Anuluj", "Podaj numer IP oraz port wyświetlacza, którym chcesz sterować"},
        {"EN", "Settings", "Cancel", "Enter the IP number and port of the display you want to control"},
        {"FR", "Settings", "Cancel", "Enter the IP number and port of the display you want to control"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // An unknown code such as "FR" gets the English captions; Button1 reads "Ok" in every
        // language.
        dialog.ApplyLanguage(QString::fromLatin1(c.code));
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(dialog.btnCancel->text(), QString::fromUtf8(c.cancel));
        EXPECT_EQ(dialog.lbInfo->text(), QString::fromUtf8(c.info));
        EXPECT_EQ(dialog.Button1->text(), QStringLiteral("Ok"));
    }
}

TEST_F(Language, TheLocaleChoosesTheLanguageAtStart)
{
    struct Case
    {
        QLocale locale;
        const char *code;
        const char *hint;
    };
    const Case cases[] = {
        {QLocale(QLocale::Polish, QLocale::Poland), "PL", "Poprzedni spot"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "EN", "Previous spot"},
        {QLocale(QLocale::German, QLocale::Germany), "EN", "Previous spot"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // The locale given to the window picks the language: Polish gives PL, any other EN.
        switcher::TfMain keypad(*dm, TestTimings(), c.locale);
        EXPECT_EQ(dm->LanguageCode(), QString::fromLatin1(c.code));
        EXPECT_EQ(keypad.acSpotUp->toolTip(), QString::fromUtf8(c.hint));
    }
}

TEST_F(Language, TheButtonsSwitchHintsAndLaterTextsButNotTheStatusShown)
{
    switcher::TfMain &w = OpenKeypad();
    struct Hint
    {
        QAction *action;
        const char *english;
        const char *polish;
    };
    const Hint hints[] = {
        {w.acSpotUp, "Previous spot", "Poprzedni spot"},    {w.acSpotDown, "Next spot", "Następny spot"},
        {w.acFrameUp, "Previous frame", "Poprzednia klatka"}, {w.acFrameDown, "Next frame", "Następna klatka"},
        {w.acSettings, "Settings", "Ustawienia"},            {w.acSend, "Set spot", "Ustaw spot"},
        {w.acClear, "Clear", "Wyczyść"},                     {w.acUpdown, "Collapse / Expand", "Zwiń / rozwiń"},
        {w.acAbout, "Producer", "Producent"},
    };
    // Shown in English before the switch.
    w.ShowResult(switcher::TSwitchResult::ConnectFailed());
    w.sbPL->click();
    for (const Hint &h : hints)
        EXPECT_EQ(h.action->toolTip(), QString::fromUtf8(h.polish)) << h.english;
    // The shown status keeps its language; only a new result uses Polish.
    EXPECT_EQ(Status(), QStringLiteral("connect failed;"));
    w.ShowResult(switcher::TSwitchResult::ConnectFailed());
    EXPECT_EQ(Status(), QStringLiteral("Nie udało się połączyć"));
    w.sbEN->click();
    for (const Hint &h : hints)
        EXPECT_EQ(h.action->toolTip(), QString::fromUtf8(h.english));
}

TEST_F(Language, QtsOwnTextsFollowTheLocaleAtStartAndTheButtons)
{
    // The first and last entry of an edit field's context menu, as Qt's translation has them.
    const auto menuEnds = [](QLineEdit *edit) {
        // The caller owns the menu createStandardContextMenu returns, so unique_ptr deletes it.
        const std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
        QStringList entries;
        for (const QAction *a : menu->actions()) {
            if (!a->isSeparator())
                entries << a->text().section(QLatin1Char('\t'), 0, 0);
        }
        // Only the first and last entries are compared.
        return entries.isEmpty() ? QStringList() : QStringList{entries.front(), entries.back()};
    };
    const QStringList english{QStringLiteral("&Undo"), QStringLiteral("Select All")};
    const QStringList polish{QStringLiteral("&Cofnij"), QStringLiteral("Zaznacz wszystko")};

    switcher::TfMain &w = OpenKeypad(QLocale(QLocale::Polish, QLocale::Poland));
    EXPECT_EQ(menuEnds(w.edNumber), polish) << "a Polish system";
    // The application's default locale follows too.
    EXPECT_EQ(QLocale().language(), QLocale::Polish);
    w.sbEN->click();
    EXPECT_EQ(menuEnds(w.edNumber), english);
    EXPECT_EQ(QLocale().language(), QLocale::English);
    w.sbPL->click();
    EXPECT_EQ(menuEnds(w.edNumber), polish);
    // Back to English for any test that follows.
    w.sbEN->click();
}

namespace {

// The keypad's languages, each with its texts.
struct TKeypadLanguage
{
    const char *code;
    // A reference: the entry holds no copy of the texts.
    const switcher::TSwitcherTexts &texts;
};

std::array<TKeypadLanguage, 2> KeypadLanguages()
{
    // Double braces because std::array wraps a plain array.
    return {{{"EN", switcher::EnglishTexts()}, {"PL", switcher::PolishTexts()}}};
}

} // namespace

TEST(SwitcherTexts, SloganAndRightsLineAreTheEditorsMessagesZeroAndOne)
{
    for (const TKeypadLanguage &c : KeypadLanguages()) {
        SCOPED_TRACE(c.code);
        const QString code = QString::fromLatin1(c.code);
        // A missing file would make both sides empty and equal, so emptiness is ruled out first.
        ASSERT_FALSE(EditorMessage(code, 0).isEmpty());
        EXPECT_EQ(c.texts.slogan, EditorMessage(code, 0));
        EXPECT_EQ(c.texts.allRights, EditorMessage(code, 1));
    }
}

// The keypad says why the system refused a save in the words of the editor's messages: each
// reason the editor names (messages 441 to 450), and the general one with the error number
// (message 486) for any other, never the system's English text.
TEST(SwitcherTexts, ReasonsAreTheEditorsMessages)
{
    for (const TKeypadLanguage &c : KeypadLanguages()) {
        SCOPED_TRACE(c.code);
        const QString code = QString::fromLatin1(c.code);
        // The editor's reason messages, in the order of eSystemReason.
        const int messages[] = {MsgReasonNoSpace,     MsgReasonQuotaExceeded, MsgReasonPermissionDenied,
                                MsgReasonReadOnly,    MsgReasonNotFound,      MsgReasonFileTooLarge,
                                MsgReasonTooManyFiles, MsgReasonInputOutput,  MsgReasonNameTooLong,
                                MsgReasonIsFolder,    MsgReasonNotRegularFile};
        // As many reason texts as messages listed.
        ASSERT_EQ(c.texts.reasons.size(), std::size(messages));
        for (size_t i = 0; i < c.texts.reasons.size(); ++i) {
            const int message = messages[i];
            ASSERT_FALSE(EditorMessage(code, message).isEmpty());
            // The message number goes into the failure output.
            EXPECT_EQ(c.texts.reasons[i], EditorMessage(code, message)) << message;
        }
        EXPECT_EQ(switcher::SystemReasonText(c.texts, TSystemError{ENOSPC}), EditorMessage(code, MsgReasonNoSpace));
        EXPECT_EQ(switcher::SystemReasonText(c.texts, TSystemError{EISDIR}), EditorMessage(code, MsgReasonIsFolder));
        // EEXIST has no message of its own, so the general message is used with %d replaced by the
        // error number.
        EXPECT_EQ(switcher::SystemReasonText(c.texts, TSystemError{EEXIST}),
                  EditorMessage(code, MsgReasonSystemRefused).replace(QStringLiteral("%d"), QString::number(EEXIST)));
        // A default system error gives no reason text.
        EXPECT_TRUE(switcher::SystemReasonText(c.texts, TSystemError{}).isEmpty());
    }
}
