// The simple text panel: LED colours of a level in each scheme, the scheme change that keeps
// the level, style bits, alignment while disabled, the unbound record, and text files of
// every encoding loaded through the scripted file dialog.
#include "GuiFixture.h"

#include "editors/text/Fr_simpletextproperties.h"
#include "editors/text/Usimpletext.h"
#include "model/Utsendblocks.h"
#include "platform/Ucodepage.h"
#include "widgets/Ufontlist.h"

#include <QFile>
#include <QTemporaryDir>

using namespace vx5test;

namespace {

// Each test gets a fresh panel bound to its own options record; every OnChange call appends its
// sender to changes, so tests can count the reports and see which control sent them.
class SimpleTextPanel : public TGuiFixture
{
protected:
    void SetUp() override
    {
        TGuiFixture::SetUp();
        panel = std::make_unique<TfSimpleTextProperties>();
        DM->LanguageChanger.Apply(panel.get(), QStringLiteral("fSimpleTextProperties"));
        panel->SetOptions(&options);
        // Hooked last, after the texts and the options record are set.
        panel->OnChange = [this](QObject *sender) { changes.push_back(sender); };
    }

    // Writes the bytes to a file of that name in the temporary folder and returns its path;
    // WriteOnly truncates, so reusing a name replaces the earlier content, and the file closes
    // when QFile leaves scope at the return.
    QString Write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // Removed together with its files when the fixture is destroyed.
    QTemporaryDir dir;
    // The record the panel reads and writes; ApplyToOptions and the style and alignment actions
    // store into it.
    TEffectTextOptions options;
    std::unique_ptr<TfSimpleTextProperties> panel;
    std::vector<QObject *> changes;
};

// Packs red into the low byte, green into the next and blue into the third: Rgb(0, 120, 255) is
// 0xFF7800.
int32_t Rgb(int r, int g, int b)
{
    return r | (g << 8) | (b << 16);
}

} // namespace

// The state right after construction, before any user action.
TEST_F(SimpleTextPanel, StartsWithTheRedSchemeAtFullLevelAndTheDefaultFace)
{
    EXPECT_EQ(panel->cbColorScheme->count(), 6);
    EXPECT_EQ(panel->cbColorScheme->itemText(2), Msg(289));
    EXPECT_EQ(panel->cbColor->count(), 16);
    EXPECT_EQ(panel->cbColor->itemText(0), QStringLiteral("1"));
    // Level 15 is the last of the 16 items, whose texts start at "1".
    EXPECT_EQ(panel->Level(), 15);
    EXPECT_EQ(panel->cbFont->FaceName(), ResolveFontFamily(DefaultTextFace)) << "never an empty face";
    EXPECT_TRUE(panel->acAlignLeft->isChecked());
    EXPECT_TRUE(changes.empty()) << "filling reports nothing";
}

// Each case picks a scheme and a level and checks the colour written to the options record. Every
// expected value equals the scheme's level-15 colour times level / 15, rounded down: for scheme 2
// at level 1, 120 / 15 = 8 and 255 / 15 = 17; level 0 is black.
TEST_F(SimpleTextPanel, TextColourIsTheLevelInTheChosenScheme)
{
    struct Case
    {
        int scheme;
        int level;
        int32_t colour;
    };
    const Case cases[] = {
        {0, 15, Rgb(255, 0, 0)},  {2, 15, Rgb(0, 120, 255)}, {2, 1, Rgb(0, 8, 17)},
        {4, 7, Rgb(119, 56, 0)},  {5, 10, Rgb(170, 170, 170)}, {1, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "scheme " << c.scheme << " level " << c.level);
        panel->cbColorScheme->setCurrentIndex(c.scheme);
        panel->cbColor->setCurrentIndex(c.level);
        // With a record bound, applying reports ecOK.
        EXPECT_EQ(panel->ApplyToOptions(), ecOK);
        EXPECT_EQ(options.TextColor, c.colour);
        EXPECT_EQ(panel->Level(), c.level);
        // The colour box's selected colour is compared by unpacking the int the other way round:
        // low byte red, then green, then blue.
        EXPECT_EQ(panel->cbColor->SelectedColor().rgb(), QColor(c.colour & 0xFF, (c.colour >> 8) & 0xFF, c.colour >> 16).rgb());
    }
    // Applying also copies the edit's text and the chosen font face into the record.
    panel->edText->setText(QStringLiteral("Hello"));
    panel->ApplyToOptions();
    EXPECT_EQ(options.Text, QStringLiteral("Hello"));
    EXPECT_EQ(options.FontName, panel->cbFont->FaceName());
}

TEST_F(SimpleTextPanel, ASchemeChangeKeepsTheLevel)
{
    // The level is set first and the reports are cleared, so only what the scheme change reports
    // is counted.
    panel->cbColor->setCurrentIndex(6);
    changes.clear();
    panel->cbColorScheme->setCurrentIndex(1); // green
    EXPECT_EQ(panel->cbColor->currentIndex(), 6);
    // Green at level 6 is 6 * 17 = 102.
    EXPECT_EQ(panel->cbColor->SelectedColor(), QColor(0, 6 * 17, 0));
    ASSERT_EQ(changes.size(), 1u) << "the change is reported once";
    // The one report names the colour box, not the scheme box.
    EXPECT_EQ(changes[0], panel->cbColor);
}

TEST_F(SimpleTextPanel, StylesAndAlignmentAreWrittenAtOnce)
{
    panel->acFontBold->trigger();
    panel->acFontUnderline->trigger();
    // The actions write the record on their own, with no ApplyToOptions call; the bits combine.
    EXPECT_EQ(options.FontStyle, tfsBold | tfsUnderline);
    panel->acFontBold->trigger();
    EXPECT_EQ(options.FontStyle, tfsUnderline) << "pressed twice, the bit is clear";
    // Three triggers, three reports.
    EXPECT_EQ(changes.size(), 3u);

    panel->acAlignCenter->trigger();
    // Centre writes 4, right 7; left writes 1 further down.
    EXPECT_EQ(options.Placement, 4);
    panel->acAlignRight->trigger();
    EXPECT_EQ(options.Placement, 7);
    // With alignment disabled, a trigger is ignored and the right button stays checked.
    panel->SetAlignmentEnabled(false);
    EXPECT_FALSE(panel->acAlignLeft->isEnabled());
    panel->acAlignLeft->trigger(); // a disabled action does nothing
    EXPECT_EQ(options.Placement, 7) << "kept while disabled";
    EXPECT_TRUE(panel->acAlignRight->isChecked());
    panel->SetAlignmentEnabled(true);
    panel->acAlignLeft->trigger();
    EXPECT_EQ(options.Placement, 1);

    // A panel with no SetOptions call has no record: applying returns ecDataError.
    TfSimpleTextProperties unbound;
    EXPECT_EQ(unbound.ApplyToOptions(), ecDataError);
    unbound.acFontItalic->trigger(); // no record: nothing to write, no crash
}

TEST_F(SimpleTextPanel, TextFilesOfEveryEncoding)
{
    // The sample text holds non-ASCII letters, so each encoding below must be decoded correctly
    // for the result to match.
    const QString polish = QString::fromUtf8("Za\xC5\xBC\xC3\xB3\xC5\x82\xC4\x87 g\xC4\x99\xC5\x9Bl\xC4\x85");
    QByteArray utf16;
    // UTF-16 LE built by hand: the low byte of each code unit, then its high byte.
    for (const QChar c : polish)
        utf16.append(static_cast<char>(c.unicode() & 0xFF)).append(static_cast<char>(c.unicode() >> 8));
    const QString crlf = QStringLiteral("\r\n");

    // The single-byte case is decoded with the device code page, so windows-1250 is set for the
    // loop and the previous page is restored after it.
    const eDeviceCodePage previous = DeviceCodePage();
    SetDeviceCodePage(dcpWindows1250);
    struct Case
    {
        const char *what;
        QByteArray bytes;
        QString text;
    };
    // LF line ends come back as CR LF and the last empty line is dropped. In the long case the
    // first 2000 characters are 1998 "y" and 2 blanks; cutting the blanks leaves 1998.
    const Case cases[] = {
        {"UTF-8", (polish + QStringLiteral("\nline 2\n")).toUtf8(), polish + crlf + QStringLiteral("line 2")},
        {"UTF-8 with mark", QByteArray("\xEF\xBB\xBF") + polish.toUtf8(), polish},
        {"UTF-16 LE with mark", QByteArray("\xFF\xFE") + utf16, polish},
        {"windows-1250", ToSingleByteCodePage(polish, "WINDOWS-1250"), polish},
        // 3000 characters: the first 2000, the trailing blanks cut off.
        {"3000 characters", QString(1998, QLatin1Char('y')).toLatin1() + "  " + QString(1000, QLatin1Char('z')).toLatin1(),
         QString(1998, QLatin1Char('y'))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The edit is emptied first, so a leftover text cannot pass for the loaded one.
        panel->edText->clear();
        changes.clear();
        // Queues the path the scripted file dialog answers with at the next request, after writing
        // this case's bytes.
        Script().AnswerOpenFile(Write(QStringLiteral("text.txt"), c.bytes));
        panel->acOpenFile->trigger();
        EXPECT_EQ(panel->edText->text(), c.text);
        // The count label follows the loaded text's length.
        EXPECT_EQ(panel->lbCharCount->text(), QString::number(c.text.size()));
        EXPECT_EQ(changes.size(), 1u);
        ASSERT_FALSE(Script().Asked().empty());
        // The last question asked is the file dialog, offered with the Msg(281) filter.
        EXPECT_EQ(Script().Asked().back().filter, Msg(281));
    }
    SetDeviceCodePage(previous);

    // A file that cannot be read: an error naming it, the edit as it was.
    panel->edText->setText(QStringLiteral("kept"));
    changes.clear();
    const QString missing = dir.filePath(QStringLiteral("missing.txt"));
    Script().AnswerOpenFile(missing);
    // An OK is queued for the error box the failed read shows.
    Script().AnswerMessageBox(dbOk);
    panel->acOpenFile->trigger();
    EXPECT_EQ(panel->edText->text(), QStringLiteral("kept"));
    EXPECT_TRUE(changes.empty());
    ASSERT_EQ(Script().Asked().back().kind, TDialogKind::MessageBox);
    EXPECT_EQ(Script().Asked().back().icon, TDialogIcon::Error);
    // The error starts with the unreadable-file message and names the file.
    EXPECT_TRUE(Script().Asked().back().text.startsWith(Msg(MsgTextFileUnreadable)));
    EXPECT_TRUE(Script().Asked().back().text.contains(QStringLiteral("missing.txt")));

    // Cancelled: nothing happens.
    Script().AnswerOpenFile(QString());
    // An empty answer means the file dialog was cancelled: no text, no report.
    panel->acOpenFile->trigger();
    EXPECT_EQ(panel->edText->text(), QStringLiteral("kept"));
    EXPECT_TRUE(changes.empty());
}

// Fields are joined with commas; an empty field, one with a blank and one with a quote are quoted,
// with inner quotes doubled. ab,c is 4; "a b","" is 5 + 1 + 2 = 8; "say ""hi""" is 12; an empty
// list is 0.
TEST(SimpleText, DelimitedLengthQuotesWhereNeeded)
{
    EXPECT_EQ(DelimitedTextLength({}), 0);
    EXPECT_EQ(DelimitedTextLength({QStringLiteral("ab"), QStringLiteral("c")}), 4);            // ab,c
    EXPECT_EQ(DelimitedTextLength({QStringLiteral("a b"), QStringLiteral("")}), 8);             // "a b",""
    EXPECT_EQ(DelimitedTextLength({QStringLiteral("say \"hi\"")}), 12);                        // "say ""hi"""
    // Short texts stay whole, lines joined by CR LF, blanks kept.
    EXPECT_EQ(SimpleTextFromLines({QStringLiteral("a "), QStringLiteral("b ")}), QStringLiteral("a \r\nb "));
}
