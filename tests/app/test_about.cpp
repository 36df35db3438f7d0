// The About window: its texts and size, the keys that close it, the web address opened
// through the desktop (captured here) with the window staying, the closing picture, and
// dragging by everything but the address.
#include <gtest/gtest.h>

#include "app/F_about.h"

#include <QApplication>
#include <QDesktopServices>
#include <QTest>
#include <QUrl>

namespace {

// Takes the place of the web browser for https addresses.
class TUrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void Open(const QUrl &url) { opened << url; }
};

class About : public ::testing::Test
{
protected:
    TFAbout about{nullptr, QStringLiteral("Slogan"), QStringLiteral("Program"), QStringLiteral("5.08"),
                  QStringLiteral("Rights"), QStringLiteral("Extra")};

    void Show()
    {
        about.move(100, 100);
        about.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    }

    static QPoint Centre(const QWidget *w) { return w->geometry().center(); }

    // The widget that a press at the window's point reaches, as the window system routes
    // it (labels that let presses through are skipped), and the point in it.
    std::pair<QWidget *, QPoint> Target(QPoint at)
    {
        QWidget *child = about.childAt(at);
        QWidget *target = child ? child : &about;
        return {target, target->mapFrom(&about, at)};
    }

    void Click(QPoint at)
    {
        const auto [target, local] = Target(at);
        QTest::mouseClick(target, Qt::LeftButton, {}, local);
    }

    // Press, move and release; the move and release go to the widget that took the press.
    void Drag(QPoint from, QPoint by)
    {
        const auto [target, local] = Target(from);
        QTest::mousePress(target, Qt::LeftButton, {}, local);
        QTest::mouseMove(target, local + by);
        QTest::mouseRelease(target, Qt::LeftButton, {}, local + by);
    }
};

} // namespace

TEST_F(About, TheFiveTextsGoToTheirLabelsOnAPictureSizedWindow)
{
    EXPECT_EQ(about.lbProducerAd->text(), QStringLiteral("Slogan"));
    EXPECT_EQ(about.lbAppName->text(), QStringLiteral("Program"));
    EXPECT_EQ(about.lbAppVersion->text(), QStringLiteral("5.08"));
    EXPECT_EQ(about.lbAllRights->text(), QStringLiteral("Rights"));
    EXPECT_EQ(about.lbAdditionalInfo->text(), QStringLiteral("Extra"));
    EXPECT_EQ(about.LWWW->text(), AboutWebAddress);
    EXPECT_EQ(about.size(), about.imgBkg->pixmap().size());
    EXPECT_EQ(about.size(), QSize(AboutWidth, AboutHeight));
    EXPECT_FALSE(about.imgLogo->pixmap().isNull());
    EXPECT_TRUE(about.windowFlags() & Qt::FramelessWindowHint);
}

TEST_F(About, EnterEscAndSpaceCloseOtherKeysDoNothing)
{
    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool closes;
    };
    const Case cases[] = {
        {Qt::Key_Return, Qt::NoModifier, true}, {Qt::Key_Enter, Qt::KeypadModifier, true},
        {Qt::Key_Escape, Qt::NoModifier, true}, {Qt::Key_Space, Qt::NoModifier, true},
        {Qt::Key_A, Qt::NoModifier, false},     {Qt::Key_F1, Qt::NoModifier, false},
        {Qt::Key_Tab, Qt::NoModifier, false},   {Qt::Key_Down, Qt::NoModifier, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
        Show();
        QTest::keyClick(&about, c.key, c.modifiers);
        EXPECT_EQ(about.isVisible(), !c.closes);
    }
}

TEST_F(About, TheAddressOpensInTheBrowserAndTheWindowStays)
{
    TUrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "Open");
    Show();
    Click(Centre(about.LWWW));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened.front(), QUrl(AboutWebAddress));
    EXPECT_TRUE(about.isVisible());
    EXPECT_EQ(about.pos(), QPoint(100, 100));
}

TEST_F(About, TheSmallPictureCloses)
{
    Show();
    Click(Centre(about.Image));
    EXPECT_FALSE(about.isVisible());
}

TEST_F(About, DraggingByAnythingButTheAddressMovesTheWindow)
{
    struct Case
    {
        const char *name;
        QPoint start;
        bool moves;
    };
    const Case cases[] = {
        {"background", QPoint(30, 60), true},
        {"logo", Centre(about.imgLogo), true},
        {"program name", Centre(about.lbAppName), true},
        {"rights line", Centre(about.lbAllRights), true},
        {"web address", Centre(about.LWWW), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Show();
        Drag(c.start, QPoint(30, 20));
        EXPECT_EQ(about.pos(), c.moves ? QPoint(130, 120) : QPoint(100, 100));
        EXPECT_TRUE(about.isVisible());
    }
}

#include "test_about.moc"
