// The help window: pages found by window and language without regard to case, an empty
// page where there is none, and a visible window staying visible and on top.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QTextBrowser>

#include "app/Fr_help.h"

// Each case gives a window, a language, whether a page exists and a text it must show; the
// upper-case "FCOMPOSETTING"/"en" row checks that lookup ignores case, while fMain and DE have no
// page.
TEST(Help, PagesOfEveryShippedWindowAndLanguage)
{
    struct Case
    {
        const char *window;
        const char *language;
        bool exists;
        const char *contains;
    };
    const Case cases[] = {
        {"fCompoSetting", "EN", true, "Composition settings"},
        {"fCompoSetting", "FR", true, "Paramètres de la composition"},
        {"fCompoSetting", "PL", true, "Ustawienia kompozycji"},
        {"fDisplayAdresses", "EN", true, "Ctrl+V"},
        {"fDisplayAdresses", "FR", true, "Adressage des modules"},
        {"fDisplayAdresses", "PL", true, "Adresowanie modułów"},
        {"fDisplayList", "EN", true, "Send configuration"},
        {"fDisplayList", "FR", true, "Liste des afficheurs"},
        {"fDisplayList", "PL", true, "Lista wyświetlaczy"},
        {"FCOMPOSETTING", "en", true, "Composition settings"},
        {"fMain", "EN", false, ""},
        {"fCompoSetting", "DE", false, ""},
    };
    TfHelp help;
    for (const Case &c : cases) {
        const QString window = QString::fromUtf8(c.window), language = QString::fromUtf8(c.language);
        EXPECT_EQ(!HelpResourcePath(window, language).isEmpty(), c.exists) << c.window << " " << c.language;
        // Old text is put in before each load, so a load that finds no page is seen to empty the
        // browser rather than leave the previous page shown.
        help.RE->setPlainText(QStringLiteral("old text"));
        EXPECT_EQ(help.LoadHelp(window, language), c.exists);
        const QString shown = help.RE->toPlainText();
        if (c.exists) {
            EXPECT_TRUE(shown.contains(QString::fromUtf8(c.contains))) << c.window << " " << c.language;
        } else {
            EXPECT_TRUE(shown.isEmpty()) << c.window << " " << c.language;
        }
    }
}

TEST(Help, WindowIsAToolWindowOnTopThatHidesOnClose)
{
    TfHelp help;
    // The window's fixed form: its object name, a tool window kept on top, a minimum width of 250,
    // and a 50-pixel title bar whose image is the same height.
    EXPECT_EQ(help.objectName(), QStringLiteral("fHelp"));
    EXPECT_TRUE(help.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(help.windowType(), Qt::Tool);
    EXPECT_EQ(help.minimumWidth(), 250);
    EXPECT_EQ(help.pb->height(), 50);
    EXPECT_EQ(help.Image->height(), help.pb->height());
    EXPECT_TRUE(help.RE->isReadOnly());

    help.show();
    // Loading a page while the window is shown leaves it shown.
    EXPECT_TRUE(help.LoadHelp(QStringLiteral("fDisplayAdresses"), QStringLiteral("EN")));
    EXPECT_TRUE(help.isVisible());
    help.close();
    EXPECT_FALSE(help.isVisible());
    // Loading while hidden changes the text but does not show the window.
    EXPECT_TRUE(help.LoadHelp(QStringLiteral("fCompoSetting"), QStringLiteral("PL")));
    EXPECT_FALSE(help.isVisible());
    EXPECT_TRUE(help.RE->toPlainText().contains(QStringLiteral("Ustawienia")));
}

TEST(Help, EscHidesTheWindowWhereverTheFocusIs)
{
    TfHelp help;
    EXPECT_TRUE(help.LoadHelp(QStringLiteral("fDisplayList"), QStringLiteral("EN")));
    // Esc goes once to the text browser and once to the window itself; the window is shown and
    // exposed again before each key so the key reaches a visible window.
    for (QWidget *target : {static_cast<QWidget *>(help.RE), static_cast<QWidget *>(&help)}) {
        SCOPED_TRACE(target->objectName().toStdString());
        help.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&help));
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_FALSE(help.isVisible());
    }
    // Other keys leave it open.
    help.show();
    // A key other than Esc, sent to the browser, leaves the window open.
    QTest::keyClick(help.RE, Qt::Key_Down);
    EXPECT_TRUE(help.isVisible());
}

TEST(Help, TitleBarPaintsFrameGradientAndWord)
{
    TfHelp help;
    // The title bar is grabbed at a set size: its top-left corner and its right edge at y 25 are
    // frame colour, and a pixel ten in from the right has more red near the top than near the
    // bottom.
    help.resize(266, 572);
    const QImage image = help.pb->grab().toImage();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelColor(0, 0), QColor(0x33, 0x41, 0xAF));                  // frame
    EXPECT_EQ(image.pixelColor(image.width() - 1, 25), QColor(0x33, 0x41, 0xAF)); // frame
    const QColor top = image.pixelColor(image.width() - 10, 1);
    const QColor bottom = image.pixelColor(image.width() - 10, image.height() - 2);
    EXPECT_GT(top.red(), bottom.red()); // light at the top, darker below
}
