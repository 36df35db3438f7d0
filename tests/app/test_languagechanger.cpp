// Language loading into the message table, the INI reading rules, and writing a form's
// section into the form and its components.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/Utlanguagechanger.h"
#include "model/Ulngstrings.h"
#include "model/Utmeminifile.h"

namespace {

// An embedded frame of a form: it keeps its own level of keys.
class TfrmInner : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")
public:
    // The VX5Form class info marks this frame as a form of its own, so its label is keyed at the
    // frame's level and is not reached by its owner's plain keys.
    explicit TfrmInner(QWidget *owner) : QWidget(owner)
    {
        lbInner = new QLabel(QStringLiteral("inner"), this);
        lbInner->setObjectName(QStringLiteral("lbInner"));
    }
    QLabel *lbInner;
};

// A small form with one component of each kind the keys address.
class TfTest : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")
public:
    // Every text starts as "design", so any text that changes after Apply can only have come from
    // the INI.
    TfTest()
    {
        setObjectName(QStringLiteral("fTest"));
        setWindowTitle(QStringLiteral("design"));
        auto *layout = new QVBoxLayout(this);
        // The lambda returns w with its own type, so each field keeps its exact widget class
        // rather than QWidget.
        auto add = [&](auto *w, const char *name) {
            w->setObjectName(QString::fromLatin1(name));
            layout->addWidget(w);
            return w;
        };
        btnOk = add(new QPushButton(QStringLiteral("design")), "btnOk");
        lbName = add(new QLabel(QStringLiteral("design")), "lbName");
        lbEdit = add(new QLabel(QStringLiteral("design")), "lbEdit");
        edName = add(new QLineEdit, "edName");
        // With the buddy set, the line edit's A and B keys write the label's text and tooltip,
        // because a line edit has no text of its own to translate.
        lbEdit->setBuddy(edName);
        cbKind = add(new QComboBox, "cbKind");
        cbKind->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        // Index 1 is set in advance so the Apply test can check that replacing the item texts
        // keeps the selection and emits no change signals.
        cbKind->setCurrentIndex(1);
        lbxItems = add(new QListWidget, "lbxItems");
        lbxItems->addItems({QStringLiteral("a"), QStringLiteral("b")});
        rgDays = add(new QGroupBox(QStringLiteral("design")), "rgDays");
        auto *r0 = new QRadioButton(QStringLiteral("a"), rgDays);
        auto *r1 = new QRadioButton(QStringLiteral("b"), rgDays);
        auto *rl = new QVBoxLayout(rgDays);
        rl->addWidget(r0);
        rl->addWidget(r1);
        lvDisplays = add(new QTreeWidget, "lvDisplays");
        lvDisplays->setColumnCount(3);
        tabs = add(new QTabWidget, "pcPages");
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("tsFirst"));
        tabs->addTab(page, QStringLiteral("design"));
        // The action is a child of the form but not in the layout, so it can only be found by
        // walking the object tree.
        acSave = new QAction(QStringLiteral("design"), this);
        acSave->setObjectName(QStringLiteral("acSave"));
        frmInner = add(new TfrmInner(this), "frmInner");
    }
    QPushButton *btnOk;
    QLabel *lbName;
    QLabel *lbEdit;
    QLineEdit *edName;
    QComboBox *cbKind;
    QListWidget *lbxItems;
    QGroupBox *rgDays;
    QTreeWidget *lvDisplays;
    QTabWidget *tabs;
    QAction *acSave;
    TfrmInner *frmInner;
};

// Every line, including the last, is followed by the line end; the default is CRLF, and callers
// pass "\n" to test Unix line ends.
QString Lines(std::initializer_list<const char *> lines, const char *eol = "\r\n")
{
    QString text;
    for (const char *l : lines)
        text += QString::fromUtf8(l) + QString::fromLatin1(eol);
    return text;
}

// The message table is global state, so it is reset before and after each test to keep loaded
// languages from leaking into other tests. The changer is built with an empty path, so it has no
// file to read beside the program.
class LanguageChanger : public ::testing::Test
{
protected:
    void SetUp() override { ResetMessages(); }
    void TearDown() override { ResetMessages(); }
    TLanguageChanger changer{QString()};
};

} // namespace

TEST(MemIniFile, ReadingRules)
{
    TMemIniFile ini;
    // The text starts with a byte order mark, has a key before any section, a padded section name,
    // a comment line, duplicate keys differing in case, a line without "=", a duplicated section,
    // and keys beyond ASCII.
    ini.SetText(QStringLiteral("\uFEFFstray=before any section\r\n"
                               "[ First ]\r\n"
                               "; a comment=no\r\n"
                               "  Key = spaced value  \r\n"
                               "key=second of the same key\r\n"
                               "no equals sign\r\n"
                               "eq=a=b\n"
                               "\r\n"
                               "[first]\r\n"
                               "only=in the second copy\r\n"
                               "[Other]\r\n"
                               "x=\r\n"
                               "[Étape]\r\n"
                               "Zażółć=Polish letters\r\n"
                               "\U00010400=a letter beyond the first plane\r\n"));
    struct Case
    {
        const char *section, *key;
        bool exists;
        const char *value;
    } cases[] = {
        {"First", "Key", true, "spaced value"},
        {"FIRST", "KEY", true, "spaced value"}, // case ignored, first key wins
        {"First", "eq", true, "a=b"},           // split at the first "="
        {"First", "; a comment", false, ""},
        {"First", "no equals sign", false, ""},
        {"First", "only", false, ""},           // second copy of a section is never found
        {"First", "stray", false, ""},
        {"Other", "x", true, ""},
        {"Missing", "x", false, ""},
        {"éTAPE", "ZAŻÓŁĆ", true, "Polish letters"},   // letters beyond ASCII fold too
        {"Étape", "\U00010428", true, "a letter beyond the first plane"},
        {"Etape", "Zazolc", false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ini.ValueExists(QString::fromUtf8(c.section), QString::fromUtf8(c.key)), c.exists);
        EXPECT_EQ(ini.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), QString()),
                  QString::fromUtf8(c.value));
    }
    // Sections lists every copy in file order with its original spelling, even though lookups only
    // ever reach the first copy.
    EXPECT_EQ(ini.Sections(), (QStringList{QStringLiteral("First"), QStringLiteral("first"), QStringLiteral("Other"),
                                           QStringLiteral("Étape")}));
    // Keys returns the raw keys of the first copy, duplicates included, and leaves out the
    // comment, the line without "=", and the keys of the second copy.
    EXPECT_EQ(ini.Keys(QStringLiteral("first")),
              (QStringList{QStringLiteral("Key"), QStringLiteral("key"), QStringLiteral("eq")}));
}

TEST_F(LanguageChanger, FillsMessagesWithEscapesAndMissingKeys)
{
    // Escapes: \r\n and \R\N become CR LF only as a pair, and \t or \T becomes a tab on its own; a
    // lone \r or \n is kept exactly as written, as message 8 shows. Keys must be plain decimal
    // numbers, so "010" and "+11" fill nothing.
    changer.LoadText(Lines({"[MSG]", "5=first\\r\\nsecond", "6=a\\tb\\T c", "7=upper\\R\\Nbreak",
                            "8=kept \\r\\D and \\n alone", "172=Error", "293=never shown", "374=shared slot",
                            "9=first nine", "9=second nine", "010=not ten", "+11=not eleven"}));
    EXPECT_EQ(Msg(9), QStringLiteral("first nine")) << "the first of equal keys";
    EXPECT_EQ(Msg(10), QString()) << "a number is written without leading zeros";
    EXPECT_EQ(Msg(11), QString()) << "nor with a sign";
    EXPECT_EQ(Msg(5), QStringLiteral("first\r\nsecond"));
    EXPECT_EQ(Msg(6), QStringLiteral("a\tb\t c"));
    EXPECT_EQ(Msg(7), QStringLiteral("upper\r\nbreak"));
    EXPECT_EQ(Msg(8), QStringLiteral("kept \\r\\D and \\n alone"));
    // Missing keys take message 172 as it stands at that moment: empty below 172 on the
    // first load, "Error" after it.
    EXPECT_EQ(Msg(100), QString());
    // Message 100 was filled while 172 was still empty, because 172 was read from the same load,
    // whereas 200 comes after 172 and so receives "Error".
    EXPECT_EQ(Msg(200), QStringLiteral("Error"));
    EXPECT_EQ(Msg(0), QString()); // the identity line is replaced too
    // Messages 293 and 374 share a slot: the value read for 374 overwrites what 293's own key
    // gave.
    EXPECT_EQ(Msg(293), QStringLiteral("shared slot"));
    EXPECT_EQ(Msg(374), QStringLiteral("shared slot"));
    // On a second load message 172 already holds "Error".
    changer.LoadText(Lines({"[MSG]", "5=x"}));
    EXPECT_EQ(Msg(100), QStringLiteral("Error"));
    EXPECT_EQ(Msg(172), QStringLiteral("Error"));
}

TEST_F(LanguageChanger, BomAndLineEndsDoNotMatter)
{
    // The same text is loaded once with CRLF and once with LF line ends, each time preceded by a
    // UTF-8 byte order mark; the section name "[msg]" matches case-insensitively and " OK " is
    // trimmed.
    for (const char *eol : {"\r\n", "\n"}) {
        SCOPED_TRACE(eol);
        const QString text = Lines({"[msg]", "23= OK ", "48=Monday"}, eol);
        changer.LoadText(LanguageTextFromBytes("\xEF\xBB\xBF" + text.toUtf8()));
        EXPECT_EQ(Msg(23), QStringLiteral("OK"));
        // Message 48 is the first weekday name.
        EXPECT_EQ(WeekdayName(0), QStringLiteral("Monday"));
    }
}

TEST_F(LanguageChanger, TextWithoutMessagesKeepsTheTable)
{
    // The second text has no MSG section, so the table keeps "OK" from the first load while the
    // INI is replaced by the new text.
    changer.LoadText(Lines({"[MSG]", "23=OK"}));
    changer.LoadText(Lines({"[fTest]", "CbtnOk=Yes"}));
    EXPECT_EQ(Msg(23), QStringLiteral("OK"));
    EXPECT_TRUE(changer.Ini().ValueExists(QStringLiteral("fTest"), QStringLiteral("CbtnOk")));
}

TEST_F(LanguageChanger, LoadsShippedLanguagesAndRefusesUnknownCodes)
{
    ASSERT_TRUE(changer.LoadLanguage(QStringLiteral("EN")));
    EXPECT_EQ(WeekdayName(0), QStringLiteral("Monday"));
    EXPECT_EQ(WeekdayName(6), QStringLiteral("Sunday"));
    EXPECT_EQ(Msg(74), QStringLiteral("Not generated any frames.\r\n To generate frames, select one of effect available "
                                      "on the left side of window."));
    EXPECT_EQ(Msg(293), QStringLiteral("Choose spot before adding frames"));
    EXPECT_EQ(Msg(361), QStringLiteral("Number of elements"));
    EXPECT_EQ(Msg(380), QStringLiteral("Frame limit reached: a spot holds at most 65,535 frames"));
    QStringList english;
    // Messages from 2 onward are saved so that the Polish load can be compared against English
    // entry by entry.
    for (int i = 2; i < MessageCount; ++i)
        english << Msg(i);

    ASSERT_TRUE(changer.LoadLanguage(QStringLiteral("pl"))); // code case does not matter
    EXPECT_EQ(WeekdayName(0), QStringLiteral("Poniedziałek"));
    EXPECT_EQ(changer.Ini().ReadString(QStringLiteral("_SETTINGS_"), QStringLiteral("LNGCode")), QStringLiteral("PL"));
    int same = 0;
    for (int i = 2; i < MessageCount; ++i)
        same += Msg(i) == english.at(i - 2) ? 1 : 0;
    // Fewer than 10 equal entries shows that Polish really replaced almost the whole table.
    EXPECT_LT(same, 10); // only names that read the same in both: OK, Flash, Spot, Port, Laser, Las Vegas

    // An unknown code fails and leaves the INI and the table as they were.
    EXPECT_FALSE(changer.LoadLanguage(QStringLiteral("DE")));
    EXPECT_FALSE(changer.LoadLanguage(QString()));
    EXPECT_EQ(WeekdayName(0), QStringLiteral("Poniedziałek"));
    EXPECT_EQ(changer.Ini().ReadString(QStringLiteral("_SETTINGS_"), QStringLiteral("LNGCode")), QStringLiteral("PL"));
}

TEST_F(LanguageChanger, FrameTimeMessagesAreFilledAfterLoading)
{
    ASSERT_TRUE(changer.LoadLanguage(QStringLiteral("EN")));
    // The frame-time numbers are filled in by a separate call after loading; this test checks the
    // texts that call produces, 17 ms and 65,000.
    FormatFrameTimeMessages();
    EXPECT_EQ(Msg(93), QStringLiteral("Add many pictures - the fastest (17 ms)"));
    EXPECT_EQ(Msg(192), QStringLiteral("Number must be in range 17 - 65,000"));
    EXPECT_EQ(Msg(295), QStringLiteral("Add many monochromatic pictures - the fastest (17 ms)"));
}

TEST(LanguageChoice, SystemLanguageAndTheLanguageList)
{
    struct Case
    {
        QLocale::Language language;
        const char *code;
    } cases[] = {{QLocale::Polish, "PL"}, {QLocale::English, "EN"}, {QLocale::French, "EN"}, {QLocale::German, "EN"}};
    // Only Polish maps to PL; every other system language, French included, falls back to EN.
    for (const Case &c : cases)
        EXPECT_EQ(SystemLanguageCode(QLocale(c.language)), QString::fromLatin1(c.code));

    const std::vector<TLangData> list = TLanguageChanger::StandardLanguages();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].code, QStringLiteral("PL"));
    EXPECT_EQ(list[1].name, QStringLiteral("English"));
    EXPECT_EQ(list[2].name, QStringLiteral("Français"));
    EXPECT_EQ(list[2].imageIndex, 23);
    // The language code is upper-cased in the resource path.
    EXPECT_EQ(LanguageResourcePath(QStringLiteral("fr")), QStringLiteral(":/lang/ID_LANGINI_FR.ini"));
}

TEST(LanguageChoice, FileBesideTheProgramStandsUntilTheFirstLoad)
{
    // This test does not use the fixture, so it resets the table itself at both ends.
    ResetMessages();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VX5.INI"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file beside the program has a BOM and a form section but no MSG section, so it fills the
    // INI and leaves message 0 at its built-in text.
    file.write("\xEF\xBB\xBF[fTest]\r\nCbtnOk=From beside\r\n");
    file.close();

    TLanguageChanger changer(path);
    EXPECT_EQ(changer.Ini().ReadString(QStringLiteral("fTest"), QStringLiteral("CbtnOk")), QStringLiteral("From beside"));
    EXPECT_EQ(Msg(0), QStringLiteral("KRV - software for LED message displays")); // no MSG: table untouched
    ASSERT_TRUE(changer.LoadLanguage(QStringLiteral("EN")));
    // Loading a shipped language replaces the INI read from beside the program, so the file's key
    // is gone afterwards.
    EXPECT_FALSE(changer.Ini().ValueExists(QStringLiteral("fTest"), QStringLiteral("CbtnOk")));
    // A path that does not exist gives an empty INI rather than an error.
    EXPECT_FALSE(TLanguageChanger(dir.filePath(QStringLiteral("none.INI"))).Ini().SectionExists(QStringLiteral("fTest")));
    ResetMessages();
}

TEST_F(LanguageChanger, ApplyWritesTheSectionIntoTheFormAndItsComponents)
{
    changer.LoadText(Lines({
        "[fTest]",
        "CfTest=Test window",
        "CbtnOk=  Yes  ",
        "HbtnOk=Accept",
        "AedName=Name:",
        "BedName=The display's name",
        "DedName=type a name",
        "TcbKind=Choose",
        "ScbKind0=zero",
        "ScbKind1=one",
        "ScbKind2=two",
        "ScbKind3=never added",
        "SlbxItems1=second",
        "SrgDays1=Tuesday",
        "CrgDays=Days",
        "IlvDisplays0=Name",
        "IlvDisplays2=Port",
        "CtsFirst=First page",
        "CacSave=Save",
        "HacSave=Save the composition",
        "CfrmInner=inner caption",
        "ClbInner=not this level",
        "X1.frmInner.lbInner.ClbInner=inner label",
        "[fTest]",
        "ClbName=second copy, never read",
    }));
    TfTest form;
    // The spies show that renaming the combo's items emits neither change signal, and the current
    // index stays at 1.
    QSignalSpy indexSpy(form.cbKind, &QComboBox::currentIndexChanged);
    QSignalSpy textSpy(form.cbKind, &QComboBox::currentTextChanged);

    // Running Apply twice checks that a second pass reaches the same state and adds no items or
    // columns.
    for (int pass = 0; pass < 2; ++pass) { // applying twice gives the same result
        SCOPED_TRACE(pass);
        changer.Apply(&form, QStringLiteral("fTest"));
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Test window"));
        EXPECT_EQ(form.btnOk->text(), QStringLiteral("Yes"));
        EXPECT_EQ(form.btnOk->toolTip(), QStringLiteral("Accept"));
        EXPECT_EQ(form.lbName->text(), QStringLiteral("design"));
        EXPECT_EQ(form.lbEdit->text(), QStringLiteral("Name:"));
        EXPECT_EQ(form.lbEdit->toolTip(), QStringLiteral("The display's name"));
        EXPECT_EQ(form.edName->placeholderText(), QStringLiteral("type a name"));
        EXPECT_EQ(form.cbKind->placeholderText(), QStringLiteral("Choose"));
        ASSERT_EQ(form.cbKind->count(), 3);
        EXPECT_EQ(form.cbKind->itemText(0), QStringLiteral("zero"));
        EXPECT_EQ(form.cbKind->itemText(2), QStringLiteral("two"));
        EXPECT_EQ(form.cbKind->currentIndex(), 1);
        EXPECT_EQ(form.lbxItems->item(0)->text(), QStringLiteral("a"));
        EXPECT_EQ(form.lbxItems->item(1)->text(), QStringLiteral("second"));
        EXPECT_EQ(form.rgDays->title(), QStringLiteral("Days"));
        const auto radios = form.rgDays->findChildren<QRadioButton *>();
        EXPECT_EQ(radios.at(0)->text(), QStringLiteral("a"));
        EXPECT_EQ(radios.at(1)->text(), QStringLiteral("Tuesday"));
        EXPECT_EQ(form.lvDisplays->headerItem()->text(0), QStringLiteral("Name"));
        EXPECT_EQ(form.lvDisplays->headerItem()->text(2), QStringLiteral("Port"));
        EXPECT_EQ(form.lvDisplays->columnCount(), 3);
        EXPECT_EQ(form.tabs->tabText(0), QStringLiteral("First page"));
        EXPECT_EQ(form.acSave->text(), QStringLiteral("Save"));
        EXPECT_EQ(form.acSave->toolTip(), QStringLiteral("Save the composition"));
        EXPECT_EQ(form.frmInner->windowTitle(), QStringLiteral("inner caption"));
        EXPECT_EQ(form.frmInner->lbInner->text(), QStringLiteral("inner label"));
    }
    EXPECT_EQ(indexSpy.count(), 0);
    EXPECT_EQ(textSpy.count(), 0);

    // A missing section changes nothing.
    form.btnOk->setText(QStringLiteral("kept"));
    // Applying a section that does not exist leaves every component as it was.
    changer.Apply(&form, QStringLiteral("fNone"));
    EXPECT_EQ(form.btnOk->text(), QStringLiteral("kept"));
}

TEST(LanguageKeys, LettersFollowTheComponentKind)
{
    TfTest form;
    struct Case
    {
        QObject *component;
        const char *letters;
        bool needsText;
    } cases[] = {
        {form.btnOk, "CH", true},    {form.lbName, "CH", true},      {form.edName, "THABD", false},
        {form.cbKind, "THS", true},  {form.rgDays, "CHS", true},     {form.lvDisplays, "HI", true},
        {form.acSave, "CH", true},   {form.tabs->widget(0), "CH", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.component->objectName().toStdString());
        // KeyLetters lists the letters a component's kind accepts; NeedsLanguageText is false only
        // for the line edit, whose keys go to its buddy label or are optional.
        EXPECT_EQ(KeyLetters(c.component), QString::fromLatin1(c.letters));
        EXPECT_EQ(NeedsLanguageText(c.component), c.needsText);
    }
    QStringList names;
    // The walk includes the nested form itself and the tab page, but stops at the nested form's
    // children.
    ForEachOwnedComponent(&form, [&](QObject *o) { names << o->objectName(); });
    EXPECT_TRUE(names.contains(QStringLiteral("frmInner")));
    EXPECT_FALSE(names.contains(QStringLiteral("lbInner"))); // inside the frame's own level
    EXPECT_TRUE(names.contains(QStringLiteral("tsFirst")));
    EXPECT_EQ(OwnCaptionKey(&form), QStringLiteral("CfTest"));
}

namespace {

// A helper widget whose name happens to start like a form's: not a form.
class TfLookalike : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// A marked frame with a name of another shape: a form.
class ContentPanel : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")
public:
    using QWidget::QWidget;
};

// A subclass of a marked form stays a form.
class ContentPanelWide : public ContentPanel
{
    Q_OBJECT
public:
    using ContentPanel::ContentPanel;
};

} // namespace

TEST(LanguageKeys, FormsAreKnownByTheirMarkNotTheirName)
{
    // The host keeps every widget made by the cases, so each pass checks only that pass's own
    // widget and its inner label by their unique names w0, w1 and so on.
    QWidget host;
    struct Case
    {
        QWidget *widget;
        bool form;
    } cases[] = {
        {new TfLookalike(&host), false},
        {new ContentPanel(&host), true},
        {new ContentPanelWide(&host), true},
        {new QWidget(&host), false},
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.widget->metaObject()->className());
        c.widget->setObjectName(QStringLiteral("w%1").arg(index++));
        auto *inner = new QLabel(c.widget);
        inner->setObjectName(c.widget->objectName() + QStringLiteral("Inner"));
        // A form is recognised by the VX5Form class info, inherited by subclasses, not by a name
        // starting with "Tf"; TfLookalike has no mark and is not a form.
        EXPECT_EQ(IsOwnedForm(c.widget), c.form);
        QStringList names;
        ForEachOwnedComponent(&host, [&](QObject *o) { names << o->objectName(); });
        EXPECT_TRUE(names.contains(c.widget->objectName()));
        // A form keeps its components on its own level; any other widget is entered.
        EXPECT_EQ(names.contains(inner->objectName()), !c.form);
    }
    QAction action;
    // A QAction is not a widget, so it is never a form.
    EXPECT_FALSE(IsOwnedForm(&action));
}

#include "test_languagechanger.moc"
