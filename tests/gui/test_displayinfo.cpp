// The display information dialog: both faces, Validate with its balloons, the modal results
// and Enter keys, and the connection test against the simulated controller (right kind,
// other device, no "Ok", nothing listening, no answer in time), which never blocks and
// always closes its connection.
#include "GuiFixture.h"

#include "devices/FailingSockets.h"

#include "devices/windows/Fr_displayinfo.h"
#include "model/Ulngstrings.h"
#include "widgets/Uactionbutton.h"
#include "widgets/Uballoonhint.h"
#include "widgets/Uwrapbutton.h"

#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace vx5test;

namespace {

class DisplayInfo : public TGuiFixture
{
protected:
    std::unique_ptr<TfDisplayInfo> Make(bool dialogMode)
    {
        auto info = std::make_unique<TfDisplayInfo>(nullptr, dialogMode);
        Dm().LanguageChanger.Apply(info.get(), QStringLiteral("fDisplayInfo"));
        return info;
    }
    // Reads the Text colour from the edit's palette, which is how the dialog marks a value that is
    // not an address or a port in red.
    static QColor TextColour(const QLineEdit *edit) { return edit->palette().color(QPalette::Text); }
};

TEST_F(DisplayInfo, FacesAndDefaults)
{
    std::unique_ptr<TfDisplayInfo> dialog = Make(true);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Basic data"));
    // The default name is the language's message 167, not a fixed string, so it follows whichever
    // language the fixture loaded.
    EXPECT_EQ(dialog->edDisplayName->text(), Msg(167));
    EXPECT_EQ(dialog->edIP->text(), QStringLiteral("192.168.0.11"));
    EXPECT_EQ(dialog->edPort->text(), QStringLiteral("2101"));
    EXPECT_EQ(dialog->Button3->text(), QStringLiteral("Confirm"));
    EXPECT_EQ(dialog->Button2->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(dialog->Label2->text(), QStringLiteral("IP or domain"));
    EXPECT_FALSE(dialog->pnlBottom->isHidden());
    // The dialog face keeps the normal window frame; only the page face is meant to sit inside
    // another window.
    EXPECT_FALSE(dialog->windowFlags() & Qt::FramelessWindowHint);

    // The docked page: no buttons, no Escape, Confirm only validates.
    std::unique_ptr<TfDisplayInfo> page = Make(false);
    EXPECT_TRUE(page->pnlBottom->isHidden());
    QWidget wizard;
    // Given a parent, the page face becomes a child widget of the wizard rather than a top-level
    // window.
    const TfDisplayInfo docked(&wizard, false);
    EXPECT_FALSE(docked.isWindow()) << "a page to dock, not a window of its own";
    EXPECT_EQ(dialog->windowType(), Qt::Dialog);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    // On the page face, Escape, acOk and reject all leave it visible, since only the hosting
    // window may close it.
    QTest::keyClick(page.get(), Qt::Key_Escape);
    EXPECT_TRUE(page->isVisible());
    page->acOk->trigger();
    EXPECT_TRUE(page->isVisible());
    page->reject();
    EXPECT_TRUE(page->isVisible());
}

TEST_F(DisplayInfo, ValidateMarksTheWrongFieldWithABalloon)
{
    // One Validate case: `balloonOn` is the object name of the field the balloon should point at,
    // and `message` is the number of the balloon's text.
    struct Case
    {
        const char *ip;
        const char *port;
        bool valid;
        const char *balloonOn; // "" none
        int message;
    };
    // The cases show the rules: ports run 1..65535, so 0 and 65536 fail and 65535 passes. A
    // leading zero in an address passes. A blank or space-only host fails. A host name passes but
    // still gets balloon 40. When both fields are odd, the port's balloon wins.
    const Case cases[] = {
        {"display.example", "2101", true, "edIP", 40}, // a host name passes with its balloon
        {"010.0.0.1", "2101", true, "", 0},
        {"10.0.0.1", "65535", true, "", 0},
        {"10.0.0.1", "0", false, "edPort", 41},
        {"10.0.0.1", "65536", false, "edPort", 41},
        {"10.0.0.1", "", false, "edPort", 41},
        {"", "2101", false, "edIP", 40},
        {"   ", "2101", false, "edIP", 40},
        {"display.example", "70000", false, "edPort", 41},
    };
    std::unique_ptr<TfDisplayInfo> info = Make(true);
    info->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(info.get()));
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.ip << "' port '" << c.port << "'");
        // The balloon is hidden first, so IsShown below reflects only this case's Validate call.
        info->BalloonHint->HideHint();
        info->edIP->setText(QString::fromLatin1(c.ip));
        info->edPort->setText(QString::fromLatin1(c.port));
        EXPECT_EQ(info->Validate(), c.valid);
        const QString on = QString::fromLatin1(c.balloonOn);
        EXPECT_EQ(info->BalloonHint->IsShown(), !on.isEmpty());
        if (on.isEmpty())
            continue;
        ASSERT_TRUE(info->BalloonHint->Anchor());
        EXPECT_EQ(info->BalloonHint->Anchor()->objectName(), on);
        // The title is message 172 for every field; only the text differs between address and
        // port.
        EXPECT_EQ(info->BalloonHint->Title(), Msg(172));
        EXPECT_EQ(info->BalloonHint->Text(), Msg(c.message));
        // Under the field, inside the window.
        const QWidget *anchor = info->BalloonHint->Anchor();
        // The balloon's top must be at or below the anchor's bottom edge, mapped into dialog
        // coordinates; the -1 allows one pixel of rounding.
        EXPECT_GE(info->BalloonHint->y(), anchor->mapTo(info.get(), QPoint(0, anchor->height())).y() - 1);
    }
    // Red text for what is not an address or a port.
    info->edIP->setText(QStringLiteral("display.example"));
    // A host name turns red even though Validate accepts it, because only a numeric address counts
    // as an address here.
    EXPECT_EQ(TextColour(info->edIP), QColor(255, 0, 0));
    info->edIP->setText(QStringLiteral("10.1.2.3"));
    EXPECT_NE(TextColour(info->edIP), QColor(255, 0, 0));
    info->edPort->setText(QStringLiteral("0"));
    EXPECT_EQ(TextColour(info->edPort), QColor(255, 0, 0));
    info->edPort->setText(QStringLiteral("2101"));
    EXPECT_NE(TextColour(info->edPort), QColor(255, 0, 0));
    // Typing in the field takes the balloon away.
    info->edPort->setText(QString());
    EXPECT_FALSE(info->Validate());
    // Any key typed into the field hides the balloon, and the field accepts digits only, so the
    // later A is dropped.
    QTest::keyClick(info->edPort, Qt::Key_5);
    EXPECT_FALSE(info->BalloonHint->IsShown());
    EXPECT_EQ(info->edPort->text(), QStringLiteral("5"));
    QTest::keyClick(info->edPort, Qt::Key_A);
    EXPECT_EQ(info->edPort->text(), QStringLiteral("5")) << "digits only";
}

TEST_F(DisplayInfo, ModalResultsAndEnterKeys)
{
    // `steps` runs while the dialog is modal; `result` is what exec returns: 1 for Confirm, 2 for
    // Escape or closing, as the cases expect.
    struct Case
    {
        const char *what;
        std::function<void(QWidget &, TfDisplayInfo &)> steps;
        int result;
    };
    const Case cases[] = {
        {"a host name is confirmed",
         [](QWidget &w, TfDisplayInfo &) {
             EXPECT_TRUE(TypeInto(w, QStringLiteral("edIP"), QStringLiteral("display.example")));
             EXPECT_TRUE(ClickButton(w, QStringLiteral("Button3")));
         },
         1},
        {"a bad port keeps the dialog; Escape cancels",
         [](QWidget &w, TfDisplayInfo &info) {
             EXPECT_TRUE(TypeInto(w, QStringLiteral("edPort"), QStringLiteral("0")));
             EXPECT_TRUE(ClickButton(w, QStringLiteral("Button3")));
             // Confirm with port 0 fails validation, so the dialog stays open with its balloon
             // instead of returning.
             EXPECT_TRUE(w.isVisible());
             EXPECT_TRUE(info.BalloonHint->IsShown());
             QTest::keyClick(&w, Qt::Key_Escape);
         },
         2},
        {"Enter walks name, address, port and confirms",
         [](QWidget &, TfDisplayInfo &info) {
             // Focus shows once the dialog's window is active, which a busy machine may make it
             // a moment after it was shown.
             info.edDisplayName->setFocus();
             EXPECT_TRUE(QTest::qWaitFor([&] { return info.edDisplayName->hasFocus(); }));
             // Return moves focus from the name to the address to the port; Return on the port
             // confirms the dialog.
             QTest::keyClick(info.edDisplayName, Qt::Key_Return);
             EXPECT_TRUE(QTest::qWaitFor([&] { return info.edIP->hasFocus(); }));
             QTest::keyClick(info.edIP, Qt::Key_Return);
             EXPECT_TRUE(QTest::qWaitFor([&] { return info.edPort->hasFocus(); }));
             QTest::keyClick(info.edPort, Qt::Key_Return);
         },
         1},
        {"the title bar cancels", [](QWidget &w, TfDisplayInfo &) { w.close(); }, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh dialog for each case, so text typed in one case never reaches the next.
        std::unique_ptr<TfDisplayInfo> info = Make(true);
        int result = -1;
        QString why;
        // WorkModal runs exec, waits for the window named fDisplayInfo, then runs the steps on it.
        // It gives up after 5000 ms and fills `why` on failure.
        EXPECT_TRUE(WorkModal([&] { result = info->exec(); }, QStringLiteral("fDisplayInfo"),
                              [&](QWidget &w) { c.steps(w, *info); }, 5000, &why))
            << why.toStdString();
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(DisplayInfo, ConnectionTestAgainstTheSimulatedController)
{
    // `message` 0 means no box may appear; a non-zero `reason` expects the message labelled with
    // that second message.
    struct Case
    {
        const char *what;
        std::function<void(TDeviceSimulator &)> setUp;
        int message; // 0: no message at all
        TDialogIcon icon;
        int reason = 0; // the message that names why, after the message
    };
    // A version 1 probe answer is accepted like version 2. A reply without Ok ends silently. A
    // stall ends on the dialog's own time limit with message 72.
    const Case cases[] = {
        {"the right controller", [](TDeviceSimulator &) {}, 243, TDialogIcon::Information},
        {"the right controller, answer version 1 (21 bytes)", [](TDeviceSimulator &s) { s.SetProbeVersion(1); }, 243,
         TDialogIcon::Information},
        {"another device", [](TDeviceSimulator &s) { s.SetProbeFault(pfWrongDeviceInfo); }, 242, TDialogIcon::Error},
        {"no Ok to the probe", [](TDeviceSimulator &s) { s.SetProbeFault(pfWrongAnswer); }, 0, TDialogIcon::None},
        {"nothing listening", [](TDeviceSimulator &s) { s.SetRefuseConnections(true); }, 32, TDialogIcon::Error,
         MsgSocketRefused},
        {"the connection breaks", [](TDeviceSimulator &s) { s.SetProbeFault(pfHangUp); }, 32, TDialogIcon::Error,
         MsgSocketClosedByPeer},
        {"no answer in time", [](TDeviceSimulator &s) { s.SetStall(true); }, 72, TDialogIcon::Error},
    };
    const uint16_t port = SimulatedDisplay().Port;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Faults are cleared and the probe version is reset before each case, so one case's fault
        // cannot leak into the next.
        Simulator().ClearFaults();
        Simulator().SetProbeVersion(2);
        c.setUp(Simulator());
        Script().Clear();
        // An answer is scripted only when a box is expected, so an unexpected box fails the test.
        if (c.message)
            Script().AnswerMessageBox(dbOk);
        std::unique_ptr<TfDisplayInfo> info = Make(true);
        // Short limits make the stall case finish well inside the 5000 ms wait below.
        info->SetTestTimeouts(1000, 300);
        info->edIP->setText(QStringLiteral("127.0.0.1"));
        info->edPort->setText(QString::number(port));
        QSignalSpy finished(info.get(), &TfDisplayInfo::TestFinished);
        // The click returns while the test is still running; Button1 stays disabled so a second
        // test cannot start over the first.
        info->Button1->click();
        EXPECT_TRUE(info->IsTesting()) << "the test runs beside the user";
        EXPECT_FALSE(info->Button1->isEnabled());
        ASSERT_TRUE(finished.wait(5000));
        EXPECT_FALSE(info->IsTesting());
        EXPECT_TRUE(info->Button1->isEnabled());
        if (c.message) {
            ASSERT_EQ(Script().Asked().size(), 1u);
            // Connection failures show the message labelled with their reason; the other outcomes
            // show the bare message.
            EXPECT_EQ(Script().Asked()[0].text, c.reason ? Labelled(Msg(c.message), Msg(c.reason)) : Msg(c.message));
            EXPECT_EQ(Script().Asked()[0].icon, c.icon);
        } else {
            EXPECT_TRUE(Script().Asked().empty());
        }
        // After every outcome, failures included, the simulator must see its open connection count
        // fall to zero.
        EXPECT_TRUE(Simulator().WaitFor([](const TSimRecord &r) { return r.openConnections == 0; }, 3000))
            << "the connection is closed after the test";
    }
}

// A connection that cannot be made says why, in the words of the language, as the sending
// console does: a closed port and an address the system will not connect to.
TEST_F(DisplayInfo, AFailedConnectionNamesItsReasonInTheLanguage)
{
    // A return of 0 means no closed port could be found, and the whole test is meaningless without
    // one.
    const uint16_t closedPort = ClosedLocalPort();
    ASSERT_NE(closedPort, 0);
    const struct
    {
        const char *code;
        const char *failure;
    } languages[] = {{"FR", "Échec de la connexion\u00A0: "}, {"PL", "Błąd połączenia: "}};
    for (const auto &l : languages) {
        UseLanguage(QString::fromLatin1(l.code));
        // Each failing target pairs a host with the message number the system's refusal should map
        // to.
        for (const TFailingTarget &t : FailingTargets) {
            SCOPED_TRACE(std::string(l.code) + ", " + t.what);
            Script().Clear();
            Script().AnswerMessageBox(dbOk);
            std::unique_ptr<TfDisplayInfo> info = Make(true);
            info->edIP->setText(QString::fromLatin1(t.host));
            info->edPort->setText(QString::number(closedPort));
            QSignalSpy finished(info.get(), &TfDisplayInfo::TestFinished);
            info->Button1->click();
            // The system may refuse the address at once, before the click returns.
            ASSERT_TRUE(finished.count() > 0 || finished.wait(5000));
            ASSERT_EQ(Script().Asked().size(), 1u);
            ASSERT_FALSE(Msg(t.message).isEmpty());
            // The box text is the language's failure prefix followed by the target's message.
            EXPECT_EQ(Script().Asked()[0].text, QString::fromUtf8(l.failure) + Msg(t.message));
            EXPECT_EQ(Script().Asked()[0].icon, TDialogIcon::Error);
        }
    }
}

TEST_F(DisplayInfo, ConnectionTestDoesNotStartWithABadPortOrNoHost)
{
    const uint16_t port = SimulatedDisplay().Port;
    std::unique_ptr<TfDisplayInfo> info = Make(true);
    info->edIP->setText(QStringLiteral("127.0.0.1"));
    info->edPort->setText(QStringLiteral("0"));
    // With port 0, the ping action validates first and never starts a test.
    info->acPing->trigger();
    EXPECT_FALSE(info->IsTesting());
    // A space-only host fails the same way, and its balloon carries message 40.
    info->edIP->setText(QStringLiteral(" "));
    info->edPort->setText(QString::number(port));
    info->acPing->trigger();
    EXPECT_FALSE(info->IsTesting());
    EXPECT_EQ(info->BalloonHint->Text(), Msg(40));
    // A short pause lets any connection attempt reach the simulator before the count is checked.
    QTest::qWait(50);
    EXPECT_EQ(Simulator().Record().connections, 0);

    // Freed while a test runs: the connection goes with it.
    Simulator().SetStall(true);
    info->edIP->setText(QStringLiteral("127.0.0.1"));
    info->acPing->trigger();
    ASSERT_TRUE(Simulator().WaitFor([](const TSimRecord &r) { return r.connections == 1; }, 3000));
    // Destroying the dialog during the test must also close its socket, which the simulator then
    // sees.
    info.reset();
    EXPECT_TRUE(Simulator().WaitFor([](const TSimRecord &r) { return r.openConnections == 0; }, 3000));
}

} // namespace
