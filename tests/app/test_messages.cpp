// Message boxes and the question dialog, answered through the scripted dialog layer
// (and once through the real Qt layer, clicking the dialog's own buttons).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "app/Fr_question.h"
#include "app/Utlanguagechanger.h"
#include "app/Umsgroutines.h"
#include "app/Uscripteddialogs.h"
#include "common/ShownTexts.h"
#include "model/Ulngstrings.h"

namespace {

// Each test gets a fresh script, and a scope that routes every dialog to it for the test's life.
// Dialogs take the queued answers in order and are recorded in Asked(). script is declared before
// scope because scope is built from it.
struct ScriptedTest : ::testing::Test
{
    std::shared_ptr<TScriptedDialogs> script = std::make_shared<TScriptedDialogs>();
    TDialogsScope scope{script};
};

} // namespace

using MessageBoxes = ScriptedTest;
using Question = ScriptedTest;

TEST_F(MessageBoxes, EachRoutineShowsItsIconWithTheTitleAndOneOkButton)
{
    struct Case
    {
        void (*show)(const QString &, QWidget *);
        TDialogIcon icon;
    };
    const Case cases[] = {
        {MsgInformation, TDialogIcon::Information},
        {MsgWarning, TDialogIcon::Warning},
        {MsgError, TDialogIcon::Error},
    };
    // One dbOk answer is queued before each show, so Asked()[i] belongs to cases[i].
    for (const Case &c : cases) {
        script->AnswerMessageBox(dbOk);
        c.show(QStringLiteral("Some text"), nullptr);
    }
    script->AnswerMessageBox(dbOk);
    MsgError(QString(), nullptr); // an empty text shows an empty box

    // Three routines plus the empty-text call.
    ASSERT_EQ(script->Asked().size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        const TAskedDialog &d = script->Asked()[i];
        EXPECT_EQ(d.kind, TDialogKind::MessageBox);
        EXPECT_EQ(d.caption, QStringLiteral("KRV VexoStudio 5"));
        EXPECT_EQ(d.text, QStringLiteral("Some text"));
        EXPECT_EQ(d.icon, cases[i].icon);
        EXPECT_EQ(d.buttons, uint32_t(dbOk));
    }
    EXPECT_EQ(script->Asked()[3].text, QString());
}

TEST_F(MessageBoxes, ShowErrorShowsTheCodesMessageAsAWarning)
{
    // The texts for codes 6, 21 and 255 come from these two messages: 6 from 284, and both 21 and
    // 255 from 285, as the asserts show.
    SetMsg(284, QStringLiteral("input data error"));
    SetMsg(285, QStringLiteral("unknown error"));
    struct Case
    {
        uint8_t code;
        const char *text;
    };
    const Case cases[] = {{6, "input data error"}, {21, "unknown error"}, {255, "unknown error"}};
    for (const Case &c : cases) {
        ASSERT_EQ(ErrorText(c.code), QString::fromUtf8(c.text));
        script->AnswerMessageBox(dbOk);
        ShowError(c.code);
        EXPECT_EQ(script->Asked().back().text, QString::fromUtf8(c.text)) << int(c.code);
        EXPECT_EQ(script->Asked().back().icon, TDialogIcon::Warning);
        EXPECT_EQ(script->Asked().back().caption, ApplicationTitle);
    }
    // Puts the message table back so the texts set above do not reach later tests.
    ResetMessages();
}

TEST_F(Question, AskAgainFlagFollowsTheCheckBoxOnlyWhenItIsShown)
{
    struct Case
    {
        bool showCheckBox;
        bool yes;
        bool checked;
        bool flagBefore;
        bool expectedResult;
        bool expectedFlag;
    };
    const Case cases[] = {
        // no check box: the flag is never touched
        {false, true, false, false, true, false},
        {false, false, true, true, false, true},
        // with the check box: flag = not checked, whatever the answer
        {true, false, true, true, false, false},
        {true, true, false, false, true, true},
        {true, true, true, true, true, false},
        {true, false, false, false, false, true},
    };
    // A fresh dialog per case. AnswerQuestion queues both the answer and the check box state. For
    // example {true, false, true, true}: the box is shown and ticked, so the flag becomes false
    // even though the answer is no.
    for (const Case &c : cases) {
        TfQuestion dialog;
        dialog.setWindowTitle(QStringLiteral("Parameters of composition"));
        script->AnswerQuestion(c.yes, c.checked);
        bool flag = c.flagBefore;
        EXPECT_EQ(dialog.Ask(QStringLiteral("Add an empty frame?"), QStringLiteral("It shows nothing."),
                             c.showCheckBox, &flag),
                  c.expectedResult);
        EXPECT_EQ(flag, c.expectedFlag) << "box " << c.showCheckBox << " yes " << c.yes << " checked " << c.checked;
        const TAskedDialog &asked = script->Asked().back();
        EXPECT_EQ(asked.kind, TDialogKind::Question);
        EXPECT_EQ(asked.caption, QStringLiteral("Parameters of composition"));
        EXPECT_EQ(asked.text, QStringLiteral("Add an empty frame?"));
        EXPECT_EQ(asked.explanation, QStringLiteral("It shows nothing."));
        EXPECT_EQ(asked.checkBoxShown, c.showCheckBox);
    }
    // Every queued answer was used, so each Ask showed the dialog exactly once.
    EXPECT_TRUE(script->AllAnswered());
}

TEST_F(Question, CheckBoxStartsUncheckedAndANullFlagIsAllowed)
{
    TfQuestion dialog;
    // Ticked by hand before asking: Ask must untick it, as checked below, and a null flag must be
    // accepted with the box shown.
    dialog.chbDontAsk->setChecked(true);
    script->AnswerQuestion(true, false);
    EXPECT_TRUE(dialog.Ask(QStringLiteral("Q"), QString(), true, nullptr));
    EXPECT_FALSE(dialog.chbDontAsk->isChecked());
    EXPECT_EQ(dialog.objectName(), QStringLiteral("fQuestion"));
    // The child widgets the form must own under these names.
    for (const char *name : {"pHeader", "imgQ", "lbQuestion", "lbExplanation", "chbDontAsk", "pFooter", "btnOk",
                             "btnCancel"})
        EXPECT_NE(dialog.findChild<QWidget *>(QString::fromLatin1(name)), nullptr) << name;
}

TEST(QuestionLayout, WidthIsAQuarterOfTheScreen)
{
    TfQuestion dialog;
    dialog.lbQuestion->setText(QStringLiteral("Short?"));
    // The width is a quarter of the screen: 1920 / 4 = 480 and 800 / 4 = 200.
    dialog.LayoutForScreen(1920);
    EXPECT_EQ(dialog.width(), 480);
    dialog.LayoutForScreen(800);
    EXPECT_EQ(dialog.width(), 200);
}

TEST(QuestionLayout, LongQuestionGetsMoreHeaderLinesAndTheCheckBoxAddsItsHeight)
{
    TfQuestion dialog;
    const int lineHeight = QFontMetrics(dialog.lbQuestion->font()).height();
    dialog.lbQuestion->setText(QStringLiteral("Yes?"));
    dialog.LayoutForScreen(1920);
    // The header is one line of the question's font plus 6 pixels for a short question.
    EXPECT_EQ(dialog.pHeader->height(), lineHeight + 6);
    const int plainHeight = dialog.height();

    dialog.lbQuestion->setText(
        QStringLiteral("Do you really want to replace every spot of this composition with the new ones now?"));
    // At 480 pixels the long question wraps, so the header grows to at least two lines plus 6, and
    // the explanation starts 3 pixels below it.
    dialog.LayoutForScreen(1920);
    EXPECT_GE(dialog.pHeader->height(), 2 * lineHeight + 6);
    EXPECT_EQ(dialog.lbExplanation->y(), dialog.pHeader->height() + 3);

    EXPECT_GT(dialog.height(), plainHeight);
}

TEST_F(Question, CheckBoxAddsItsHeightToTheDialog)
{
    const QString question = QStringLiteral("Add an empty special frame?");
    TfQuestion without, with;
    // Two answers, used in order by without and then with.
    script->AnswerQuestion(false);
    script->AnswerQuestion(false);
    without.Ask(question, QStringLiteral("It shows nothing."), false, nullptr);
    with.Ask(question, QStringLiteral("It shows nothing."), true, nullptr);
    // Showing the check box adds 17 + 3 = 20 pixels. The footer starts right below the box
    // (bottom() + 1, because a QRect's bottom is inclusive).
    EXPECT_EQ(with.height() - without.height(), 17 + 3);
    EXPECT_EQ(with.chbDontAsk->geometry().bottom() + 1, with.pFooter->y());
}

TEST(QuestionLayout, WordsAndLineCounts)
{
    struct WordCase
    {
        const char *text;
        QStringList words;
    };
    const WordCase wordCases[] = {
        {"one  two\tthree\r\nfour", {"one", "two", "three", "four"}},
        {"open \"My file.krvvn5\" now", {"open", "My file.krvvn5", "now"}},
        {"   ", {}},
        {"\"unclosed quote", {"unclosed quote"}},
    };
    // Words split on runs of spaces, tabs and CR LF. A quoted part is one word without its quotes,
    // and an unclosed quote runs to the end of the text. Blank text gives no words.
    for (const WordCase &c : wordCases)
        EXPECT_EQ(QuestionWords(QString::fromUtf8(c.text)), c.words) << c.text;

    QFont font;
    font.setPixelSize(13);
    const QFontMetrics m(font);
    const QString word = QStringLiteral("abcd");
    const int w = m.horizontalAdvance(word + QLatin1Char(' '));
    const QStringList four{word, word, word, word};
    // Room for exactly two words before the running width reaches width - 10.
    const int labelWidth = 2 * w + 10 + 1;
    // No words still count as one line.
    EXPECT_EQ(QuestionLineCount({}, m, labelWidth, true), 1);
    EXPECT_EQ(QuestionLineCount(four, m, labelWidth, true), 2);  // the overflowing word starts line 2
    EXPECT_EQ(QuestionLineCount(four, m, labelWidth, false), 2); // restart at 0
    // A running width of exactly two words reaches the limit: carrying the overflowing
    // word makes every later word overflow too, restarting at 0 only every second one.
    EXPECT_EQ(QuestionLineCount(four, m, 2 * w + 10, true), 4);
    EXPECT_EQ(QuestionLineCount(four, m, 2 * w + 10, false), 3);
}

TEST(QuestionQt, YesWithTheBoxTickedAndTheCloseButtonAnswerNo)
{
    // MakeQtDialogs installs the real Qt layer. The single shots run from the dialog's own event
    // loop, once Ask is showing it.
    TDialogsScope scope(MakeQtDialogs());
    {
        TfQuestion dialog;
        QTimer::singleShot(0, [&] {
            dialog.chbDontAsk->setChecked(true);
            dialog.btnOk->click();
        });
        bool askAgain = true;
        EXPECT_TRUE(dialog.Ask(QStringLiteral("Add?"), QStringLiteral("Explained"), true, &askAgain));
        // Ticked box with OK: the answer is yes and askAgain turns false.
        EXPECT_FALSE(askAgain);
    }
    {
        TfQuestion dialog;
        // Closing answers no. The box was left unticked, so askAgain turns from false to true.
        QTimer::singleShot(0, [&] { dialog.close(); });
        bool askAgain = false;
        EXPECT_FALSE(dialog.Ask(QStringLiteral("Add?"), QString(), true, &askAgain));
        EXPECT_TRUE(askAgain);
    }
}

// A French question keeps its mark with the last word: at every width the dialog takes (a
// quarter of screens from 800 to 1920 pixels), no line of the question or its explanation
// starts with "?", "!", ":" or ";".
TEST(QuestionLanguage, AFrenchLineNeverStartsWithAPunctuationMark)
{
    TLanguageChanger changer{QString()};
    ASSERT_TRUE(changer.LoadLanguage(QStringLiteral("FR")));
    // The questions the program asks with this dialog, and an explanation.
    const struct
    {
        int question;
        int explanation;
    } asked[] = {{207, 208}, {207, 210}, {237, 238}, {174, 355}};
    QStringList found;
    for (const auto &a : asked) {
        TfQuestion dialog;
        changer.Apply(&dialog, QStringLiteral("fQuestion"));
        dialog.lbQuestion->setText(Msg(a.question));
        dialog.lbExplanation->setText(Msg(a.explanation));
        // Screens in 4-pixel steps change the label width about one pixel at a time, so every
        // possible wrap point is tried.
        for (int screen = 800; screen <= 1920; screen += 4) {
            dialog.LayoutForScreen(screen);
            for (const QLabel *label : {dialog.lbQuestion, dialog.lbExplanation}) {
                const QString text = label->text();
                for (const auto &[start, length] : vx5test::WrappedLines(*label, label->width())) {
                    // Trimmed, so a space at the wrap cannot hide a mark that starts the line.
                    const QString line = text.mid(start, length).trimmed();
                    if (!line.isEmpty() && QStringLiteral("?!:;").contains(line.at(0)))
                        found << QStringLiteral("%1 px: \"%2\"").arg(label->width()).arg(line);
                }
            }
        }
    }
    // The same bad line shows at many widths; each is reported once.
    found.removeDuplicates();
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
    // Loading French replaced the messages; this puts them back for later tests.
    ResetMessages();
}

TEST(QuestionLanguage, TextsComeFromTheLanguageSection)
{
    struct Case
    {
        const char *code;
        const char *yes;
    };
    // Only English is checked against a literal word. Polish and French, with nullptr, are
    // compared with their own file alone.
    for (const Case &c : {Case{"EN", "Yes"}, Case{"PL", nullptr}, Case{"FR", nullptr}}) {
        TLanguageChanger changer{QString()};
        ASSERT_TRUE(changer.LoadLanguage(QString::fromLatin1(c.code)));
        TfQuestion dialog;
        changer.Apply(&dialog, QStringLiteral("fQuestion"));
        const QString section = QStringLiteral("fQuestion");
        // Each text comes from the key "C" plus the form's or component's object name.
        EXPECT_EQ(dialog.windowTitle(), changer.Ini().ReadString(section, QStringLiteral("CfQuestion")));
        EXPECT_EQ(dialog.btnOk->text(), changer.Ini().ReadString(section, QStringLiteral("CbtnOk")));
        EXPECT_EQ(dialog.btnCancel->text(), changer.Ini().ReadString(section, QStringLiteral("CbtnCancel")));
        EXPECT_EQ(dialog.chbDontAsk->text(), changer.Ini().ReadString(section, QStringLiteral("CchbDontAsk")));
        EXPECT_FALSE(dialog.btnOk->text().isEmpty()) << c.code;
        if (c.yes) {
            EXPECT_EQ(dialog.btnOk->text(), QString::fromLatin1(c.yes));
        }
    }
    ResetMessages();
}
