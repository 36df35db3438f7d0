// A user's journey: a composition of three spots goes to the simulated display with the
// editor's sender; the keypad then picks spot 3, steps through spots and frames, is pointed
// at a display that is not there, and shows its About window.
#include "KeypadFixture.h"

#include "app/F_about.h"
#include "switcher/Fr_settings.h"

#include <QPushButton>
#include <QTcpServer>

using namespace vx5test;

using Journey = KeypadTest;

TEST_F(Journey, PickAndStepSpotsThenLoseTheDisplayThenAbout)
{
    ASSERT_TRUE(UploadComposition({2, 3, 4}));
    switcher::TfMain &w = OpenKeypad();
    const auto playing = [this] {
        const TDeviceStatus s = sim.Record().status;
        return std::make_pair(int(s.currentSpot), int(s.frameInSpot));
    };

    struct Step
    {
        const char *name;
        std::vector<Qt::Key> keys;
        std::pair<int, int> spotAndFrame;
    };
    const Step steps[] = {
        {"type 3 and Enter", {Qt::Key_3, Qt::Key_Return}, {2, 0}},
        {"previous spot", {Qt::Key_PageUp}, {1, 0}},
        {"next frame", {Qt::Key_Down}, {1, 1}},
        {"next frame again", {Qt::Key_Down}, {1, 2}},
        {"previous frame", {Qt::Key_Up}, {1, 1}},
        {"next spot", {Qt::Key_PageDown}, {2, 0}},
        {"next spot wraps to the first", {Qt::Key_PageDown}, {0, 0}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        for (Qt::Key key : s.keys)
            QTest::keyClick(w.edNumber, key);
        ASSERT_TRUE(WaitForResults());
        EXPECT_EQ(Status(), QStringLiteral("Ok"));
        EXPECT_EQ(playing(), s.spotAndFrame);
    }
    EXPECT_EQ(sim.Record().probes, 1); // the editor's upload only

    // Settings: a port nobody listens on.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString closedPort = QString::number(closed.serverPort());
    closed.close();
    WorkNextModal([&](QWidget *modal) {
        auto *settings = qobject_cast<switcher::TfSettings *>(modal);
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->edIP->text(), QStringLiteral("127.0.0.1"));
        settings->edPort->setText(closedPort);
        settings->Button1->click();
    });
    w.acSettings->trigger();
    EXPECT_EQ(dm->DisplayPort, closedPort);
    w.activateWindow(); // the window system gives the focus back after a dialog
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    Collapse();
    QTest::keyClick(w.edNumber, Qt::Key_1);
    QTest::keyClick(w.edNumber, Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_TRUE(WaitForResults());
    EXPECT_EQ(Status(), QStringLiteral("connect failed;"));
    FinishAnimation();
    EXPECT_FALSE(w.IsCollapsed());
    EXPECT_TRUE(w.pStatus->isVisible());

    // About, in Polish.
    w.sbPL->click();
    WorkNextModal([](QWidget *modal) {
        auto *about = qobject_cast<TFAbout *>(modal);
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(about->lbAppName->text(), QStringLiteral("KRV VexoSwitcher5"));
        EXPECT_FALSE(about->lbAppVersion->text().isEmpty());
        EXPECT_EQ(about->lbProducerAd->text(), QStringLiteral("KRV - oprogramowanie dla wyświetlaczy LED"));
        EXPECT_EQ(about->lbAllRights->text(), QStringLiteral("Wszelkie prawa zastrzeżone"));
        EXPECT_EQ(about->lbAdditionalInfo->text(), QString());
        QTest::keyClick(about, Qt::Key_Escape);
        EXPECT_FALSE(about->isVisible());
    });
    w.acAbout->trigger();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
