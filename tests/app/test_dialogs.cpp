// The dialog layer: the scripted layer answers in order and refuses what was not
// scripted; the Qt layer really shows its boxes; filters turn into Qt form.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "app/Uscripteddialogs.h"

// Four answers are queued and four requests of matching kinds consume them in that order; each
// request is also recorded in Asked() with its fields, so the test checks both what came back and
// what was asked. An empty folder answer is returned as it was given.
TEST(Dialogs, ScriptedLayerAnswersInOrderAndRecords)
{
    auto script = std::make_shared<TScriptedDialogs>();
    // The scope makes script the layer that Dialogs() returns until the scope ends.
    TDialogsScope scope(script);
    script->AnswerMessageBox(dbNo);
    script->AnswerOpenFiles({QStringLiteral("/a.bmp"), QStringLiteral("/b.bmp")});
    script->AnswerSaveFile(QStringLiteral("/x.krvvn5"));
    script->AnswerChooseFolder(QString());

    TMessageBoxRequest box{QStringLiteral("Cap"), QStringLiteral("Text"), TDialogIcon::Warning, dbYes | dbNo};
    EXPECT_EQ(Dialogs().MessageBox(nullptr, box), uint32_t(dbNo));
    TFileDialogRequest open;
    open.folder = QStringLiteral("/docs");
    open.filter = QStringLiteral("Pictures|*.bmp;*.png");
    EXPECT_EQ(Dialogs().OpenFiles(nullptr, open), (QStringList{QStringLiteral("/a.bmp"), QStringLiteral("/b.bmp")}));
    TFileDialogRequest save;
    save.defaultSuffix = QStringLiteral("krvvn5");
    EXPECT_EQ(Dialogs().SaveFile(nullptr, save), QStringLiteral("/x.krvvn5"));
    EXPECT_EQ(Dialogs().ChooseFolder(nullptr, QStringLiteral("Pick"), QStringLiteral("/home")), QString());

    // AllAnswered confirms that no queued answer was left over after the four requests.
    ASSERT_EQ(script->Asked().size(), 4u);
    EXPECT_TRUE(script->AllAnswered());
    const TAskedDialog &first = script->Asked()[0];
    EXPECT_EQ(first.kind, TDialogKind::MessageBox);
    EXPECT_EQ(first.caption, QStringLiteral("Cap"));
    EXPECT_EQ(first.icon, TDialogIcon::Warning);
    EXPECT_EQ(first.buttons, uint32_t(dbYes | dbNo));
    EXPECT_EQ(script->Asked()[1].folder, QStringLiteral("/docs"));
    EXPECT_EQ(script->Asked()[1].filter, QStringLiteral("Pictures|*.bmp;*.png"));
    EXPECT_EQ(script->Asked()[2].defaultSuffix, QStringLiteral("krvvn5"));
    EXPECT_EQ(script->Asked()[3].folder, QStringLiteral("/home"));
}

// With nothing queued, a message box throws TUnexpectedDialog. With a save-file answer queued, a
// message box still throws, and the error text names both the box's text and the kind of answer
// that was waiting.
TEST(Dialogs, ScriptedLayerFailsLoudlyOnUnscriptedDialogs)
{
    auto script = std::make_shared<TScriptedDialogs>();
    TDialogsScope scope(script);
    TMessageBoxRequest box{QStringLiteral("Cap"), QStringLiteral("Surprise")};
    EXPECT_THROW(Dialogs().MessageBox(nullptr, box), TUnexpectedDialog);

    script->AnswerSaveFile(QStringLiteral("/x"));
    try {
        Dialogs().MessageBox(nullptr, box);
        FAIL() << "a message box answered with a save-file answer";
    } catch (const TUnexpectedDialog &e) {
        EXPECT_NE(std::string(e.what()).find("Surprise"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("save file"), std::string::npos);
    }
    // The answer of the wrong kind is not used up by the refused request, so it stays pending.
    EXPECT_EQ(script->Pending(), 1u);
}

// A loop time of 30 ms makes each scripted dialog process events before it answers, as a modal box
// would. With -1 nothing runs, so queued calls stay queued.
TEST(Dialogs, ScriptedDialogsRunTheEventLoopBeforeTheyAnswerWhenAsked)
{
    struct TCase
    {
        const char *name;
        int loopMs; // < 0: answers at once
        bool queuedCallRuns;
    };
    const TCase cases[] = {
        {"answers at once", -1, false},
        {"runs the loop for a moment", 30, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto script = std::make_shared<TScriptedDialogs>();
        TDialogsScope scope(script);
        script->RunEventLoopInDialogs(c.loopMs);
        script->AnswerMessageBox(dbOk);
        script->AnswerSaveFile(QStringLiteral("/x"));
        int queued = 0, late = 0;
        QObject context;
        // The queued call and the zero-delay timer both fit inside a 30 ms loop. The 10-second
        // timer must never fire, which shows the loop runs only briefly.
        QMetaObject::invokeMethod(&context, [&] { ++queued; }, Qt::QueuedConnection);
        QTimer::singleShot(0, &context, [&] { ++queued; });
        QTimer::singleShot(10000, &context, [&] { ++late; });
        TMessageBoxRequest box{QStringLiteral("Cap"), QStringLiteral("Text")};
        EXPECT_EQ(Dialogs().MessageBox(nullptr, box), uint32_t(dbOk));
        // With a loop both zero-delay calls have run, giving 2; without one, neither has, giving
        // 0.
        EXPECT_EQ(queued, c.queuedCallRuns ? 2 : 0);
        // A call queued while the code that showed the box goes on runs in the next box.
        QMetaObject::invokeMethod(&context, [&] { ++queued; }, Qt::QueuedConnection);
        EXPECT_EQ(Dialogs().SaveFile(nullptr, TFileDialogRequest{}), QStringLiteral("/x"));
        // The third queued call runs only inside the save-file dialog's loop, which brings the
        // count to 3.
        EXPECT_EQ(queued, c.queuedCallRuns ? 3 : 0);
        EXPECT_EQ(late, 0);
        // Posted events still waiting for context are dropped, so the -1 case leaves nothing
        // queued behind it.
        QCoreApplication::removePostedEvents(&context);
    }
}

// The inner scope's end restores the outer layer rather than clearing the layer.
TEST(Dialogs, ScopePutsThePreviousLayerBack)
{
    auto outer = std::make_shared<TScriptedDialogs>();
    TDialogsScope a(outer);
    {
        auto inner = std::make_shared<TScriptedDialogs>();
        TDialogsScope b(inner);
        EXPECT_EQ(&Dialogs(), inner.get());
    }
    EXPECT_EQ(&Dialogs(), outer.get());
}

TEST(Dialogs, QtLayerShowsAMessageBoxAndReportsThePressedButton)
{
    TDialogsScope scope(MakeQtDialogs());
    QString seenCaption, seenText;
    // The zero-delay timer fires only once the box's own modal event loop is running. It then
    // finds the box as the active modal widget and clicks No, so the layer's mapping of that
    // button back to dbNo is tested.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seenCaption = box->windowTitle();
        seenText = box->text();
        box->button(QMessageBox::No)->click();
    });
    TMessageBoxRequest request{QStringLiteral("KRV VexoStudio 5"), QStringLiteral("Continue?"),
                               TDialogIcon::Warning, dbYes | dbNo};
    EXPECT_EQ(Dialogs().MessageBox(nullptr, request), uint32_t(dbNo));
    EXPECT_EQ(seenCaption, QStringLiteral("KRV VexoStudio 5"));
    EXPECT_EQ(seenText, QStringLiteral("Continue?"));
}

// Each "description|patterns" pair becomes Qt's "description (patterns)", with ';' turned into
// spaces, and the pairs are joined by ";;". An empty description uses the patterns, text with no
// '|' passes unchanged, and a pair with no pattern gives an empty filter.
TEST(Dialogs, FiltersBecomeQtFilters)
{
    struct Case
    {
        const char *ours;
        const char *qt;
    };
    const Case cases[] = {
        {"Compositions (*.krvvn5)|*.krvvn5", "Compositions (*.krvvn5) (*.krvvn5)"},
        {"Pictures|*.bmp;*.jpg|All files|*.*", "Pictures (*.bmp *.jpg);;All files (*.*)"},
        {"|*.xml", "*.xml (*.xml)"},
        {"Text (*.txt);;Any (*)", "Text (*.txt);;Any (*)"},
        {"Broken|", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QtFileFilter(QString::fromUtf8(c.ours)), QString::fromUtf8(c.qt)) << c.ours;
}
