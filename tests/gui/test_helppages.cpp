// F1 and the Help buttons: every window that offers them (F1 in the display list, a Help
// button in the addressing window, also on the Creator's addressing page, and in the
// composition settings) shows its own help page when they are pressed, whatever page the one
// help window held before (each window loads its page when shown, so the last window shown,
// not the one the user is in, had put its page there).
#include "GuiFixture.h"

#include "app/Fr_help.h"
#include "devices/windows/Fr_displayadresses.h"
#include "devices/windows/Fr_displaylist.h"
#include "devices/windows/Fr_displayscreator.h"
#include "mainwin/composition/Fr_composetting.h"

#include <QAction>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>

#include <functional>
#include <memory>

using namespace vx5test;

namespace {

class HelpPages : public TGuiFixture
{
protected:
    // A display with a kind and every board addressed.
    static TVX5Display Addressed()
    {
        TVX5Display d;
        d.Name = QStringLiteral("Pharmacy");
        d.IP = QStringLiteral("192.168.0.40");
        d.SetKind(2, 1, dtRectSingle, eBoardType(0), false);
        for (size_t i = 0; i < d.boards.size(); ++i)
            d.boards[i].address = QStringLiteral("%1").arg(0x3C00 + i, 4, 16, QLatin1Char('0')).toUpper();
        return d;
    }

    // The text of a window's page in the language, as the help window shows it.
    static QString PageText(const QString &window, const QString &code)
    {
        TfHelp page;
        EXPECT_TRUE(page.LoadHelp(window, code)) << window.toStdString() << " " << code.toStdString();
        return page.RE->toPlainText();
    }
};

TEST_F(HelpPages, F1AndEveryHelpButtonShowTheWindowsOwnPage)
{
    const TVX5Display display = Addressed();
    std::vector<TVX5Display> displays{display};
    TVX5Display made = display; // what the Creator works on
    struct TWindow
    {
        const char *what;
        std::function<std::unique_ptr<QWidget>()> open; // shown, with its language's texts
        std::function<void(QWidget &)> press;           // F1 or the Help button
        const char *page;                               // the window's own page
        const char *other;                              // a page another window loaded since
    };
    const TWindow windows[] = {
        {"display list, F1",
         [&] { return ShowTranslated(std::make_unique<TfDisplayList>(), QStringLiteral("fDisplayList")); },
         [](QWidget &w) { QTest::keyClick(&w, Qt::Key_F1); }, "fDisplayList", "fDisplayAdresses"},
        {"addressing, Help button",
         [&] {
             auto form = std::make_unique<TfDisplayAdresses>(nullptr, true);
             form->SetDisplay(display);
             return ShowTranslated(std::move(form), QStringLiteral("fDisplayAdresses"));
         },
         [](QWidget &w) { static_cast<TfDisplayAdresses &>(w).acHelp->trigger(); }, "fDisplayAdresses",
         "fDisplayList"},
        {"the Creator's addressing page, Help button",
         [&] {
             auto wizard = ShowTranslated(std::make_unique<TfDisplaysCreator>(nullptr, made),
                                          QStringLiteral("fDisplaysCreator"));
             for (int page = 0; page < 2; ++page)
                 EXPECT_TRUE(ClickButton(*wizard, QStringLiteral("btnNext"))) << page;
             EXPECT_TRUE(wizard->Adresses->isVisible());
             return wizard;
         },
         [](QWidget &w) { static_cast<TfDisplaysCreator &>(w).Adresses->acHelp->trigger(); }, "fDisplayAdresses",
         "fDisplayList"},
        {"composition settings, Help button",
         [&] {
             return ShowTranslated(std::make_unique<TfCompoSetting>(nullptr, displays, cmAutomatic),
                                   QStringLiteral("fCompoSetting"));
         },
         [](QWidget &w) { EXPECT_TRUE(ClickButton(w, QStringLiteral("btnHelp"))); }, "fCompoSetting",
         "fDisplayList"},
    };
    for (const char *code : {"EN", "FR", "PL"}) {
        UseLanguage(QString::fromLatin1(code));
        for (const TWindow &window : windows) {
            SCOPED_TRACE(std::string(window.what) + " in " + code);
            const QString own = PageText(QString::fromLatin1(window.page), QString::fromLatin1(code));
            const QString other = PageText(QString::fromLatin1(window.other), QString::fromLatin1(code));
            ASSERT_NE(own, other);
            const std::unique_ptr<QWidget> form = window.open();
            DM->ShowHelp(QString::fromLatin1(window.other)); // another window was shown meanwhile
            ASSERT_EQ(DM->Help().RE->toPlainText(), other);
            window.press(*form);
            EXPECT_TRUE(DM->Help().isVisible());
            EXPECT_EQ(DM->Help().RE->toPlainText(), own);
            DM->Help().hide();
        }
    }
}

} // namespace
