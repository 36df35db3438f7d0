// Checks the shipped language files: layout, complete messages with the same format
// directives as English, the same sections and keys in every language, and for every
// form built so far, keys without a component and components without a key.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "app/Udm.h"
#include "app/Umsgroutines.h"
#include "devices/Uaddressgrid.h"
#include "model/Uhelpers.h"
#include "program/Uformregistry.h"
#include "app/Utlanguagechanger.h"
#include "model/Ulngstrings.h"
#include "model/Utmeminifile.h"
#include "common/TestSupport.h"
#include "platform/Ufolders.h"

namespace {

// A form with a few components, to show what the check reports.
class TfSample : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")
public:
    TfSample()
    {
        setObjectName(QStringLiteral("fSample"));
        auto named = [this](QWidget *w, const char *name) { w->setParent(this); w->setObjectName(QString::fromLatin1(name)); };
        named(new QPushButton, "btnOk");
        named(new QCheckBox, "chbKeep");
        named(new QLabel, "lbStatus");
        auto *box = new QComboBox;
        box->addItems({QStringLiteral("a"), QStringLiteral("b")});
        named(box, "cbKind");
        auto *picture = new QLabel;
        picture->setPixmap(QPixmap(4, 4));
        named(picture, "imgLogo");
    }
};

// The main window needs a data module: one for the whole run, in folders of its own, with the
// committed digit strips, composition parameters taken as known and nothing written at its end.
class TDataModuleEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        const struct
        {
            eFolderKind kind;
            const char *name;
        } folders[] = {{eFolderKind::ConfigBase, "config"}, {eFolderKind::DocumentsBase, "documents"},
                       {eFolderKind::Program, "program"}};
        for (const auto &f : folders)
            SetFolderOverride(f.kind, m_root.filePath(QString::fromLatin1(f.name)));
        const QDir strips(vx5test::SourceDir() + QStringLiteral("/resources/gfx"));
        const QString gfx = m_root.filePath(QStringLiteral("program/gfx"));
        ASSERT_TRUE(QDir().mkpath(gfx));
        for (const QString &name : strips.entryList(QDir::Files))
            QFile::copy(strips.filePath(name), gfx + QLatin1Char('/') + name);
        m_dm = std::make_unique<TDM>();
        m_dm->ParametersKnown = true;
        m_dm->Terminating = true;
    }
    void TearDown() override
    {
        m_dm.reset();
        for (eFolderKind kind : {eFolderKind::ConfigBase, eFolderKind::DocumentsBase, eFolderKind::Program})
            SetFolderOverride(kind, QString());
    }

private:
    QTemporaryDir m_root;
    std::unique_ptr<TDM> m_dm;
};
[[maybe_unused]] ::testing::Environment *const DataModule = ::testing::AddGlobalTestEnvironment(new TDataModuleEnvironment);

const QStringList Codes = {QStringLiteral("EN"), QStringLiteral("FR"), QStringLiteral("PL")};
const QString MsgSection = QStringLiteral("MSG");

QByteArray ResourceBytes(const QString &code)
{
    QFile file(LanguageResourcePath(code));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

TMemIniFile Parsed(const QString &code)
{
    TMemIniFile ini;
    ini.SetText(LanguageTextFromBytes(ResourceBytes(code)));
    return ini;
}

// The printf directives of a text, in order.
QStringList Directives(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("%[-+ #0]*[0-9]*(?:\\.[0-9]+)?[a-zA-Z%]"));
    QStringList found;
    for (auto it = re.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    return found;
}

// Problems of one form against one language's section: keys that address no component
// (or a letter the component does not take, or an item it does not have) and components
// that show a text but have no key.
QStringList FormProblems(const TMemIniFile &ini, const TFormEntry &entry)
{
    QStringList problems;
    std::unique_ptr<QWidget> form = entry.create();
    if (!form)
        return {QStringLiteral("cannot be built")};

    QHash<QString, QObject *> components;
    QSet<QString> captionKeys{OwnCaptionKey(form.get()).toCaseFolded()};
    ForEachOwnedComponent(form.get(), [&](QObject *c) {
        components.insert(c->objectName().toCaseFolded(), c);
        if (IsOwnedForm(c))
            captionKeys.insert(OwnCaptionKey(c).toCaseFolded());
    });

    QSet<QString> keyed;
    const QStringList keys = ini.Keys(entry.section);
    for (const QString &key : keys) {
        if (captionKeys.contains(key.toCaseFolded()))
            continue;
        const QChar letter = key.isEmpty() ? QChar() : key.at(0).toUpper();
        QString name = key.mid(1);
        QObject *c = components.value(name.toCaseFolded());
        int item = -1;
        if (!c && (letter == QLatin1Char('I') || letter == QLatin1Char('S'))) {
            qsizetype digits = name.size();
            while (digits > 0 && name.at(digits - 1).isDigit())
                --digits;
            if (digits < name.size()) {
                item = name.mid(digits).toInt();
                name = name.left(digits);
                c = components.value(name.toCaseFolded());
            }
        }
        if (!c) {
            problems << QStringLiteral("key %1: no component").arg(key);
            continue;
        }
        keyed.insert(name.toCaseFolded());
        if (!KeyLetters(c).contains(letter))
            problems << QStringLiteral("key %1: component takes no '%2'").arg(key, letter);
        else if (item >= KeyItemCount(c, letter))
            problems << QStringLiteral("key %1: no item %2").arg(key).arg(item);
    }
    for (auto it = components.cbegin(); it != components.cend(); ++it) {
        const QString name = it.value()->objectName();
        if (NeedsLanguageText(it.value()) && !keyed.contains(it.key()) && !entry.runtimeTexts.contains(name)
            && !IsOwnedForm(it.value()))
            problems << QStringLiteral("component %1: no key").arg(name);
    }
    return problems;
}

// Every text of a language file ("section/key") and every line of that language's guide and
// help pages (the page's name), with where it is.
std::vector<std::pair<QString, QString>> LanguageTexts(const QString &code)
{
    std::vector<std::pair<QString, QString>> texts;
    const TMemIniFile ini = Parsed(code);
    for (const QString &section : ini.Sections())
        for (const QString &key : ini.Keys(section))
            texts.emplace_back(section + QLatin1Char('/') + key, ini.ReadString(section, key));
    const QString source = vx5test::SourceDir();
    QStringList pages{source + QStringLiteral("/tools/helppdf/guides/guide_%1.html").arg(code)};
    const QDir help(source + QStringLiteral("/resources/help"));
    for (const QString &name : help.entryList({QStringLiteral("*_%1.html").arg(code)}, QDir::Files, QDir::Name))
        pages << help.filePath(name);
    for (const QString &page : pages) {
        QFile file(page);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << page.toStdString();
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
            texts.emplace_back(QFileInfo(page).fileName(), line);
    }
    return texts;
}

std::vector<std::pair<QString, QString>> FrenchTexts()
{
    return LanguageTexts(QStringLiteral("FR"));
}

// The texts that match the expression, one "where: text" line each.
QStringList Matching(const std::vector<std::pair<QString, QString>> &texts, const QRegularExpression &expression)
{
    QStringList found;
    for (const auto &[where, text] : texts)
        if (text.contains(expression))
            found << where + QStringLiteral(": ") + text;
    return found;
}

} // namespace

TEST(LanguageCheck, ReportsStrayKeysAndComponentsWithoutKeys)
{
    TMemIniFile ini;
    ini.SetText(QStringLiteral("[fSample]\r\n"
                               "CfSample=Sample\r\n"
                               "CbtnOk=Yes\r\n"
                               "HbtnOk=Accept\r\n"
                               "ScbKind0=first\r\n"
                               "ScbKind2=no such item\r\n"
                               "TbtnOk=a button has no text field\r\n"
                               "CbtnGone=no such component\r\n"));
    const TFormEntry entry{QStringLiteral("fSample"), [] { return std::make_unique<TfSample>(); },
                           {QStringLiteral("lbStatus")}};
    QStringList problems = FormProblems(ini, entry);
    problems.sort();
    EXPECT_EQ(problems, (QStringList{
                            QStringLiteral("component chbKeep: no key"),
                            QStringLiteral("key CbtnGone: no component"),
                            QStringLiteral("key ScbKind2: no item 2"),
                            QStringLiteral("key TbtnOk: component takes no 'T'"),
                        }));
}

TEST(LanguageFiles, LayoutAndSettings)
{
    for (const QString &code : Codes) {
        SCOPED_TRACE(code.toStdString());
        const QByteArray bytes = ResourceBytes(code);
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
        EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << "every line ends with CR LF";
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        EXPECT_FALSE(QString::fromUtf8(bytes).contains(QChar::ReplacementCharacter)) << "valid UTF-8";

        const TMemIniFile ini = Parsed(code);
        const QString settings = QStringLiteral("_SETTINGS_");
        EXPECT_EQ(ini.ReadString(settings, QStringLiteral("LNGCode")), code);
        EXPECT_EQ(ini.ReadString(settings, QStringLiteral("Code")), QStringLiteral("VX5"));
        bool named = false;
        for (const TLangData &lang : TLanguageChanger::StandardLanguages())
            named = named || (lang.code == code && lang.name == ini.ReadString(settings, QStringLiteral("Language")));
        EXPECT_TRUE(named);

        const QStringList sections = ini.Sections();
        EXPECT_EQ(QSet<QString>(sections.begin(), sections.end()).size(), sections.size()) << "no repeated section";
    }
}

TEST(LanguageFiles, EveryMessageWithTheDirectivesOfEnglish)
{
    const TMemIniFile english = Parsed(QStringLiteral("EN"));
    for (const QString &code : Codes) {
        SCOPED_TRACE(code.toStdString());
        const TMemIniFile ini = Parsed(code);
        QStringList problems;
        for (int i = 0; i < MessageCount; ++i) {
            const QString key = QString::number(i);
            const QString text = ini.ReadString(MsgSection, key);
            if (text.isEmpty())
                problems << QStringLiteral("message %1 missing or empty").arg(i);
            const QStringList want = Directives(english.ReadString(MsgSection, key));
            if (Directives(text) != want)
                problems << QStringLiteral("message %1: directives %2, English has %3")
                                .arg(i)
                                .arg(Directives(text).join(QLatin1Char(' ')), want.join(QLatin1Char(' ')));
            if (text.contains(QStringLiteral("\\r\\n"), Qt::CaseInsensitive)
                != english.ReadString(MsgSection, key).contains(QStringLiteral("\\r\\n"), Qt::CaseInsensitive))
                problems << QStringLiteral("message %1: line breaks differ from English").arg(i);
        }
        const QStringList keys = ini.Keys(MsgSection);
        if (keys.size() != MessageCount)
            problems << QStringLiteral("%1 message keys, expected %2").arg(keys.size()).arg(MessageCount);
        EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    }
}

TEST(LanguageFiles, SameSectionsAndKeysAsEnglish)
{
    const TMemIniFile english = Parsed(QStringLiteral("EN"));
    for (const QString &code : Codes) {
        SCOPED_TRACE(code.toStdString());
        const TMemIniFile ini = Parsed(code);
        EXPECT_EQ(ini.Sections(), english.Sections());
        for (const QString &section : english.Sections()) {
            QStringList have = ini.Keys(section);
            QStringList want = english.Keys(section);
            have.sort(Qt::CaseInsensitive);
            want.sort(Qt::CaseInsensitive);
            EXPECT_EQ(have, want) << section.toStdString();
            for (const QString &key : ini.Keys(section))
                EXPECT_FALSE(ini.ReadString(section, key).isEmpty()) << (section + QLatin1Char('/') + key).toStdString();
        }
    }
}

TEST(LanguageFiles, TextsThatWereWrongOnce)
{
    const struct
    {
        const char *code;
        const char *section;
        const char *key;
        const char *text;
    } cases[] = {
        // English words, spelt right (a Polish "z" stood for "of").
        {"EN", "MSG", "75", "repeat sending (%d of 5) for %d seconds"},
        {"EN", "MSG", "89", "Changeable space"},
        {"EN", "MSG", "144", "Add pictures from SWF files"},
        {"EN", "MSG", "305", "Opening vertically"},
        // The connection check needs no administrator here.
        {"EN", "fDisplayInfo", "CacPing", "Check if you can connect with the display"},
        {"FR", "fDisplayInfo", "CacPing", "Vérifier la connexion avec l'afficheur"},
        {"PL", "fDisplayInfo", "CacPing", "Sprawdź, czy możesz połączyć się z wyświetlaczem"},
        {"EN", "fDisplayInfo", "CButton1", "Check if you can connect with the display"},
        {"FR", "fDisplayInfo", "CButton1", "Vérifier la connexion avec l'afficheur"},
        {"PL", "fDisplayInfo", "CButton1", "Sprawdź, czy możesz połączyć się z wyświetlaczem"},
        // A sequence ("séquence") is feminine.
        {"FR", "fMain", "CacSpotMerge", "Fusionner avec la précédente"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.code) + "/" + c.section + "/" + c.key);
        EXPECT_EQ(Parsed(QString::fromLatin1(c.code)).ReadString(QString::fromLatin1(c.section), QString::fromLatin1(c.key)),
                  QString::fromUtf8(c.text));
    }
}

// A language has one word for each thing, in its language file and in its guide and help pages
// alike. French: "séquence" for a spot, "Confirmer" for the button that confirms a window and
// "afficheur" for a display; Polish: "klatka specjalna" for the special frame ("ramka" is the
// border drawn around a text).
TEST(LanguageFiles, EachLanguageUsesOneWordForEachThing)
{
    const struct
    {
        const char *code;
        const char *pattern;
        const char *instead;
    } words[] = {
        {"FR", "\\bspots?\\b", "séquence"},
        {"FR", "\\bValider\\b", "Confirmer"},
        {"FR", "écrans?", "afficheur"},
        {"PL", "\\bram(ka|ki|ce|kę|ką|ek|kom|kami|kach)\\s+specjaln", "klatka specjalna"},
    };
    for (const auto &w : words) {
        SCOPED_TRACE(std::string(w.code) + ": " + w.instead);
        const QRegularExpression other(QString::fromUtf8(w.pattern), QRegularExpression::CaseInsensitiveOption
                                                                         | QRegularExpression::UseUnicodePropertiesOption);
        const QStringList found = Matching(LanguageTexts(QString::fromLatin1(w.code)), other);
        EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
    }
}

// French sets "?", "!", ";" and ":" apart from the word before them, and the guillemets from
// the words inside them, with a space that never breaks (U+00A0 or U+202F): a line never
// starts with the mark alone.
TEST(LanguageFiles, FrenchKeepsItsPunctuationWithTheWordBefore)
{
    const QRegularExpression breaking(QStringLiteral("[ \\t][?!;:»]|« "));
    const QStringList found = Matching(FrenchTexts(), breaking);
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

// A message that names a standard button of a message box names it as the button shows it:
// as Qt's translation, which loading the language installs, writes it.
TEST(LanguageFiles, MessagesNameTheStandardButtonsAsTheButtonsShowThem)
{
    const struct
    {
        int message;
        std::vector<QMessageBox::StandardButton> buttons;
    } named[] = {
        {MsgUnsavedAtCloseChoice, {QMessageBox::Retry, QMessageBox::Ignore, QMessageBox::Cancel}},
    };
    for (const QString &code : Codes) {
        SCOPED_TRACE(code.toStdString());
        ResetMessages();
        TLanguageChanger changer{QString()};
        ASSERT_TRUE(changer.LoadLanguage(code));
        for (const auto &n : named) {
            SCOPED_TRACE(n.message);
            QMessageBox box;
            for (const QMessageBox::StandardButton button : n.buttons) {
                box.setStandardButtons(button);
                const QString word = box.button(button)->text().remove(QLatin1Char('&'));
                ASSERT_FALSE(word.isEmpty());
                const QRegularExpression asWord(QStringLiteral("(?<!\\p{L})") + QRegularExpression::escape(word)
                                                    + QStringLiteral("(?!\\p{L})"),
                                                QRegularExpression::UseUnicodePropertiesOption);
                EXPECT_TRUE(asWord.match(Msg(n.message)).hasMatch())
                    << (word + QStringLiteral(" in: ") + Msg(n.message)).toStdString();
            }
        }
    }
    TLanguageChanger{QString()}.LoadLanguage(QStringLiteral("EN"));
    ResetMessages();
}

// Numbers in messages are written as the language writes them, grouped by thousands (Qt's
// number format of the language: "65,000", "65 000" with a narrow or a plain space that never
// breaks), those written in the files and those filled in alike; a number that names
// something (an address, a port) or a part of a time is written as it is.
TEST(LanguageFiles, NumbersInMessagesAreWrittenAsTheLanguageWritesThem)
{
    for (const QString &code : Codes) {
        SCOPED_TRACE(code.toStdString());
        ResetMessages();
        TLanguageChanger changer{QString()};
        ASSERT_TRUE(changer.LoadLanguage(code));
        FormatFrameTimeMessages();
        QLocale numbers = LanguageLocale(code);
        numbers.setNumberOptions(QLocale::DefaultNumberOptions);
        const auto grouped = [&numbers](qint64 n) { return numbers.toString(n); };
        EXPECT_NE(grouped(65000), QStringLiteral("65000"));

        EXPECT_TRUE(Msg(192).contains(grouped(65000))) << Msg(192).toStdString();
        EXPECT_TRUE(Msg(MsgFrameLimitReached).contains(grouped(MaxFramesPerSpot)))
            << Msg(MsgFrameLimitReached).toStdString();
        const QString full = MsgFormat(MsgDisplaysListFull, MaxDisplayEntries, 128);
        EXPECT_TRUE(full.contains(grouped(MaxDisplayEntries))) << full.toStdString();

        const TCellStatus cell{1234, 2345, 3, 1001, 1002};
        EXPECT_EQ(cell.Text(), FormatText(Msg(241), 1234, 2345, 3, 1001, 1002));
        // 1000 minutes and 1 second in 500 frames (0 frames a second).
        EXPECT_EQ(FramesTimeText(60001000, 500), FormatText(Msg(235), 1000, 1, 0, 500, 0));
    }
    ResetMessages();
}

TEST(LanguageFiles, FormsAndTheirSectionsMatch)
{
    for (const QString &code : Codes) {
        const TMemIniFile ini = Parsed(code);
        for (const TFormEntry &entry : LanguageForms()) {
            SCOPED_TRACE((code + QLatin1Char('/') + entry.section).toStdString());
            EXPECT_TRUE(ini.SectionExists(entry.section));
            EXPECT_TRUE(IsOwnedForm(entry.create().get())) << "the form class carries no form mark";
            const QStringList problems = FormProblems(ini, entry);
            EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
        }
    }
}

TEST(LanguageFiles, EveryLanguageLoadsAndApplies)
{
    for (const TLangData &lang : TLanguageChanger::StandardLanguages()) {
        SCOPED_TRACE(lang.code.toStdString());
        ResetMessages();
        TLanguageChanger changer{QString()};
        ASSERT_TRUE(changer.LoadLanguage(lang.code));
        FormatFrameTimeMessages();
        EXPECT_TRUE(Msg(93).contains(QStringLiteral("17")));
        EXPECT_TRUE(Msg(192).contains(QStringLiteral("17")));
        EXPECT_FALSE(Msg(235).isEmpty());
        for (const TFormEntry &entry : LanguageForms()) {
            std::unique_ptr<QWidget> form = entry.create();
            changer.Apply(form.get(), entry.section);
            // A form listing itself among its runtime texts makes its caption itself.
            if (entry.runtimeTexts.contains(form->objectName()))
                EXPECT_FALSE(form->windowTitle().isEmpty()) << entry.section.toStdString();
            else
                EXPECT_EQ(form->windowTitle(), changer.Ini().ReadString(entry.section, OwnCaptionKey(form.get())))
                    << entry.section.toStdString();
        }
    }
    ResetMessages();
}

#include "test_languagefiles.moc"
