// The window-test fixture on the windows that exist: the question dialog worked by its
// objectName through the real dialog layer, a window that never closes failing instead of
// hanging, a field typed into, the help window's title bar checked by its pixels, the
// language, the folders, the captured shell opens and the simulator.
#include "GuiFixture.h"

#include "app/Fr_help.h"
#include "app/Fr_question.h"
#include "app/Umsgroutines.h"
#include "model/Ulngstrings.h"
#include "platform/Ufolders.h"

#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpSocket>
#include <QTest>
#include <QVBoxLayout>

using namespace vx5test;

class Fixture : public TGuiFixture
{
protected:
    // The question dialog as the program shows it: through the Qt dialog layer.
    bool AskForReal(TfQuestion &question, bool showCheckBox, bool *askAgain)
    {
        // The scope holds the Qt dialogs only until Ask returns, so the question gets a real
        // window that WorkModal can find by its objectName "fQuestion".
        TDialogsScope real(MakeQtDialogs());
        return question.Ask(QStringLiteral("Delete?"), QStringLiteral("It cannot be undone."), showCheckBox, askAgain);
    }
};

// The fixture's setup loads the language named by Language(), so every test here starts in French,
// as the LangId check below confirms.
class FrenchFixture : public TGuiFixture
{
protected:
    QString Language() const override { return QStringLiteral("FR"); }
};

TEST_F(Fixture, QuestionDialogIsWorkedByItsButtons)
{
    // One row of the table: a label for the trace, the objectNames of the widgets clicked in
    // order, and the return value and askAgain flag expected after the clicks.
    struct Case
    {
        const char *what;
        std::vector<const char *> clicks;
        bool yes;
        bool askAgain;
    };
    // Only the third row ticks the check box before cancelling, so only there does askAgain come
    // back false.
    const Case cases[] = {
        {"yes", {"btnOk"}, true, true},
        {"no", {"btnCancel"}, false, true},
        {"no, do not ask again", {"chbDontAsk", "btnCancel"}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TfQuestion question;
        DM->LanguageChanger.Apply(&question, QStringLiteral("fQuestion"));
        // Both results start as the opposite of what is expected, so a call that never writes them
        // fails instead of passing by chance.
        bool yes = !c.yes;
        bool askAgain = !c.askAgain;
        QString why;
        // WorkModal runs the first lambda, which blocks inside the modal dialog, finds the window
        // named "fQuestion", runs the steps on it, and gives up after 3000 ms with the reason
        // written to why.
        const bool worked = WorkModal([&] { yes = AskForReal(question, true, &askAgain); }, QStringLiteral("fQuestion"),
                                      [&](QWidget &w) {
                                          // The label's text shows that the question passed to Ask
                                          // reached the dialog.
                                          EXPECT_EQ(Find<QLabel>(w, QStringLiteral("lbQuestion"))->text(),
                                                    QStringLiteral("Delete?"));
                                          // ClickButton returns whether the click took place; the
                                          // name is printed so a failure shows which widget was
                                          // missing.
                                          for (const char *name : c.clicks)
                                              EXPECT_TRUE(ClickButton(w, QString::fromLatin1(name))) << name;
                                      },
                                      3000, &why);
        EXPECT_TRUE(worked) << why.toStdString();
        EXPECT_EQ(yes, c.yes);
        EXPECT_EQ(askAgain, c.askAgain);
    }
}

TEST_F(Fixture, AWindowLeftOpenFailsAfterTheTimeOutInsteadOfHanging)
{
    TfQuestion question;
    QElapsedTimer clock;
    clock.start();
    QString why;
    // yes starts true, so the false value checked below can only come from the dialog being closed
    // by the driver.
    bool yes = true;
    const bool worked = WorkModal([&] { yes = AskForReal(question, false, nullptr); }, QStringLiteral("fQuestion"),
                                  [](QWidget &) { /* the steps forget to answer */ }, 300, &why);
    EXPECT_FALSE(worked);
    EXPECT_FALSE(yes) << "closed by the driver: no answer";
    EXPECT_TRUE(why.contains(QStringLiteral("still open"))) << why.toStdString();
    // The whole run must end well under 3000 ms, which shows the 300 ms limit ended the wait.
    EXPECT_LT(clock.elapsed(), 3000);

    // No window at all: the same, without waiting for one forever.
    EXPECT_FALSE(WorkModal([] {}, QStringLiteral("fQuestion"), [](QWidget &) {}, 100, &why));
    // With an empty lambda no dialog ever opens, and the reason names that case rather than a
    // window left open.
    EXPECT_TRUE(why.contains(QStringLiteral("no modal window"))) << why.toStdString();
}

TEST_F(Fixture, FieldsAreTypedIntoAndButtonsFoundByName)
{
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("fSample"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *edName = new QLineEdit(QStringLiteral("old"), &dialog);
    edName->setObjectName(QStringLiteral("edName"));
    auto *btnOk = new QPushButton(QStringLiteral("OK"), &dialog);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    auto *btnOff = new QPushButton(QStringLiteral("Off"), &dialog);
    btnOff->setObjectName(QStringLiteral("btnOff"));
    // A disabled button cannot be clicked: ClickButton on "btnOff" must return false.
    btnOff->setEnabled(false);
    layout->addWidget(edName);
    layout->addWidget(btnOk);
    layout->addWidget(btnOff);
    // Only OK ends exec(), and it ends it with Accepted, which the result check below relies on.
    QObject::connect(btnOk, &QPushButton::clicked, &dialog, &QDialog::accept);

    QString typed;
    QString why;
    int result = -1;
    const bool worked = WorkModal([&] { result = dialog.exec(); }, QStringLiteral("fSample"),
                                  [&](QWidget &w) {
                                      EXPECT_TRUE(TypeInto(w, QStringLiteral("edName"), QStringLiteral("Front door")));
                                      // No widget is named "edNone", so TypeInto reports failure
                                      // instead of typing elsewhere.
                                      EXPECT_FALSE(TypeInto(w, QStringLiteral("edNone"), QStringLiteral("x")));
                                      EXPECT_FALSE(ClickButton(w, QStringLiteral("btnOff")));
                                      // The text is read while the dialog is still open, before OK
                                      // closes it.
                                      typed = edName->text();
                                      EXPECT_TRUE(ClickButton(w, QStringLiteral("btnOk")));
                                  },
                                  3000, &why);
    EXPECT_TRUE(worked) << why.toStdString();
    EXPECT_EQ(result, int(QDialog::Accepted));
    EXPECT_EQ(typed, QStringLiteral("Front door"));
}

TEST_F(Fixture, HelpWindowTitleBarShowsItsFrameAndGradient)
{
    TfHelp &help = Dm().Help();
    Dm().ShowHelp(QStringLiteral("fCompoSetting"));
    help.resize(400, 300);
    help.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
    THelpTitleBar &bar = *help.pb;
    const int w = bar.width();
    const int h = bar.height();
    // The bar must be 50 high, because the pixel points below are placed from this height.
    ASSERT_EQ(h, 50);
    // Frame line on the edge; the gradient runs from light at the top to darker at the
    // bottom, the same across.
    EXPECT_TRUE(ColourNear(PixelAt(bar, {w / 2, 0}), QColor(0x33, 0x41, 0xAF), 2));
    EXPECT_TRUE(ColourNear(PixelAt(bar, {0, h / 2}), QColor(0x33, 0x41, 0xAF), 2));
    // Both points lie 3 px in from the right edge, clear of the frame line, in the top and bottom
    // rows of the gradient.
    const QColor top = PixelAt(bar, {w - 3, 2});
    const QColor bottom = PixelAt(bar, {w - 3, h - 3});
    EXPECT_TRUE(ColourNear(top, QColor(0xDB, 0xE0, 0xE8), 6)) << top.name().toStdString();
    EXPECT_TRUE(ColourNear(bottom, QColor(0xBA, 0xC1, 0xCA), 6)) << bottom.name().toStdString();
    // Two points 5 px apart on the same row may differ by at most 2 per channel, so the gradient
    // changes only from top to bottom.
    EXPECT_TRUE(ColourNear(PixelAt(bar, {w - 3, h / 2}), PixelAt(bar, {w - 8, h / 2}), 2));
    // (w, h) is one pixel past the last one, so PixelAt returns an invalid colour.
    EXPECT_FALSE(PixelAt(bar, {w, h}).isValid()) << "outside the widget";
    help.hide();
}

TEST_F(FrenchFixture, TheChosenLanguageIsLoadedAndApplied)
{
    EXPECT_EQ(Dm().Settings.LangId, QStringLiteral("FR"));
    // Message 172 comes from the loaded French strings.
    EXPECT_EQ(Msg(172), QStringLiteral("Erreur"));
    TfQuestion question;
    Dm().LanguageChanger.Apply(&question, QStringLiteral("fQuestion"));
    EXPECT_EQ(question.btnOk->text(), QStringLiteral("Oui"));
    // UseLanguage switches the language during the test, and Msg follows the new strings at once.
    UseLanguage(QStringLiteral("PL"));
    EXPECT_EQ(Msg(172), QStringLiteral("Błąd"));
}

TEST_F(Fixture, EachTestHasItsOwnFoldersAndDataModule)
{
    // The global DM and the fixture's Dm() are the same data module.
    EXPECT_EQ(DM, &Dm());
    EXPECT_EQ(BaseFolder(eFolderKind::ConfigBase), ConfigHome());
    // The documents home reaches the program through the environment variable VX5_DOCUMENTS_HOME.
    EXPECT_EQ(qEnvironmentVariable("VX5_DOCUMENTS_HOME"), DocumentsHome());
    EXPECT_EQ(BaseFolder(eFolderKind::Program), ProgramDir());
    EXPECT_TRUE(Dm().ConfigFolder.startsWith(ConfigHome()));
    EXPECT_TRUE(Dm().DocumentsFolder.startsWith(DocumentsHome()));
    EXPECT_TRUE(Dm().DigitStripsComplete());
    EXPECT_TRUE(Dm().Displays.empty());
    EXPECT_EQ(Dm().Images.il16x16Std.Count(), 39);

    // A scripted answer is taken; the desktop opens nothing but is asked.
    Script().AnswerMessageBox(dbOk);
    // MsgError takes the scripted OK, and Asked records the text it showed.
    MsgError(QStringLiteral("Broken"));
    ASSERT_EQ(Script().Asked().size(), 1u);
    EXPECT_EQ(Script().Asked()[0].text, QStringLiteral("Broken"));
    EXPECT_TRUE(ShellOpenUrl(QUrl(QStringLiteral("https://www.example.invalid/"))));
    // Once the answer is set to false, later ShellOpenUrl calls fail, but both calls are still
    // recorded, so two opens are listed.
    SetShellOpenAnswer(false);
    EXPECT_FALSE(ShellOpenUrl(QUrl(QStringLiteral("https://www.example.invalid/2"))));
    ASSERT_EQ(ShellOpens().size(), 2);
    EXPECT_EQ(ShellOpens()[0].host(), QStringLiteral("www.example.invalid"));
}

TEST_F(Fixture, TheSimulatorAnswersOnLoopback)
{
    const TVX5Display display = SimulatedDisplay();
    EXPECT_EQ(display.IP, QStringLiteral("127.0.0.1"));
    QTcpSocket socket;
    // The simulated display's port is given by SimulatedDisplay; only the address is fixed to
    // loopback.
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(display.Port));
    ASSERT_TRUE(socket.waitForConnected(3000));
    socket.write("KRV?");
    QByteArray answer;
    QElapsedTimer clock;
    clock.start();
    // The reply may arrive in pieces, so reading goes on until 3 bytes are in, 3 s have passed, or
    // a 100 ms wait brings nothing.
    while (answer.size() < 3 && clock.elapsed() < 3000 && socket.waitForReadyRead(100))
        answer += socket.readAll();
    EXPECT_TRUE(answer.startsWith("Ok"));
}
