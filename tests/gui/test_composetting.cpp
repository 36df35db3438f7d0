// The composition settings dialog: the display list (only displays with a chosen type,
// their row texts), copying a display's kind and size into the docked panel by the button
// and by a double click, the mode buttons, Confirm refused with the panel's messages or
// taken with the values, Cancel and Esc, help.
#include "GuiFixture.h"

#include "app/Fr_help.h"
#include "devices/windows/Fr_displayskindandsize.h"
#include "mainwin/composition/Fr_composetting.h"
#include "model/Ulngstrings.h"

#include <QAction>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

using namespace vx5test;

namespace {

class CompoSetting : public TGuiFixture
{
protected:
    // Only the first and third displays get a kind, so the dialog lists two rows; the first keeps
    // its default port, which the list shows as 2101, and the third shows 2200.
    static std::vector<TVX5Display> Displays()
    {
        std::vector<TVX5Display> list(3);
        list[0].Name = QStringLiteral("Shop");
        list[0].IP = QStringLiteral("10.0.0.5");
        list[0].SetKind(4, 2, dtRectSingle, 1, false);
        list[1].Name = QStringLiteral("New one"); // no type chosen: not listed
        list[2].Name = QStringLiteral("Pharmacy");
        list[2].Port = 2200;
        list[2].SetKind(3, 3, dtCrossDouble, 2, false);
        return list;
    }

    // Runs exec while WorkModal performs the steps on the window named fCompoSetting, within 5000
    // ms; result stays -1 if exec never returns, and why carries WorkModal's reason into the
    // failure message.
    int Run(TfCompoSetting &dialog, const std::function<void(QWidget &)> &steps)
    {
        int result = -1;
        QString why;
        EXPECT_TRUE(WorkModal([&] { result = dialog.exec(); }, QStringLiteral("fCompoSetting"), steps, 5000, &why))
            << why.toStdString();
        return result;
    }
};

} // namespace

TEST_F(CompoSetting, ListsDisplaysWithAKindAndCopiesOneIntoThePanel)
{
    TfCompoSetting dialog(nullptr, Displays(), cmAutomatic);
    // Applying the language gives the list header the translated text checked below.
    DM->LanguageChanger.Apply(&dialog, QStringLiteral("fCompoSetting"));
    // Two rows, not three: the display without a chosen type is skipped.
    ASSERT_EQ(dialog.lvDisplays->topLevelItemCount(), 2);
    const QTreeWidgetItem *shop = dialog.lvDisplays->topLevelItem(0);
    EXPECT_EQ(shop->text(0), QStringLiteral("Shop"));
    EXPECT_EQ(shop->text(1), QStringLiteral("10.0.0.5"));
    EXPECT_EQ(shop->text(2), QStringLiteral("2101"));
    EXPECT_EQ(shop->text(3), Msg(162));
    // Four by two modules is shown as 64 by 32 pixels, so this row implies 16 pixels per module.
    EXPECT_EQ(shop->text(4), QStringLiteral("4 x 2 (64px x 32px)"));
    EXPECT_EQ(shop->text(5), QStringLiteral("MB"));
    EXPECT_EQ(dialog.lvDisplays->topLevelItem(1)->text(2), QStringLiteral("2200"));
    EXPECT_EQ(dialog.lvDisplays->headerItem()->text(1), QStringLiteral("IP number / Domain"));
    // The first row starts out current, which is what the Get Settings button would copy.
    EXPECT_EQ(dialog.lvDisplays->currentItem(), shop);

    const int result = Run(dialog, [&](QWidget &w) {
        // A double click on the rectangle of 4 x 2 modules of type 1.
        const QRect row = dialog.lvDisplays->visualItemRect(shop);
        // The single click selects the row before the double click copies it into the panel.
        QTest::mouseClick(dialog.lvDisplays->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(dialog.lvDisplays->viewport(), Qt::LeftButton, {}, row.center());
        TfDisplaysKindAndSize &panel = *dialog.KindAndSize;
        // The panel reports its own type index: 0 for this single rectangle, 3 for the
        // double-sided cross below.
        EXPECT_EQ(panel.GetDisplayType(), 0);
        EXPECT_EQ(panel.GetWidthModules(), 4);
        EXPECT_EQ(panel.GetHeightModules(), 2);
        EXPECT_EQ(panel.GetBoardType(), 1);
        // Eight boards is 4 x 2 modules at one board each; the 10 for the cross is taken from the
        // panel as it counts.
        EXPECT_EQ(panel.lbBoardCount->text(), QStringLiteral("8"));
        // The button copies the selected row: the double-sided cross.
        dialog.lvDisplays->setCurrentItem(dialog.lvDisplays->topLevelItem(1));
        EXPECT_TRUE(ClickButton(w, QStringLiteral("btnGetSettings")));
        EXPECT_EQ(panel.GetDisplayType(), 3);
        EXPECT_EQ(panel.GetBoardType(), 2);
        EXPECT_EQ(panel.lbBoardCount->text(), QStringLiteral("10"));
        // The second manual button is the one GetMode reports as cmManualFrames after Confirm.
        QTest::mouseClick(dialog.rbManual2, Qt::LeftButton);
        EXPECT_TRUE(ClickButton(w, QStringLiteral("btnOk")));
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dialog.GetMode(), cmManualFrames);
    const TSizeHelper size = dialog.GetSize();
    EXPECT_EQ(size.displayType, dtCrossDouble);
    EXPECT_EQ(size.widthModules, 3);
    EXPECT_EQ(size.boardType, 2);
    EXPECT_EQ(size.widthPx, 96);
    // No box was shown, so Confirm was taken at once with the panel's values.
    EXPECT_TRUE(Script().Asked().empty());
}

// An empty list and a list holding only an untyped display both give no rows, so triggering Get
// Settings finds no current row and the values set by SetValues stay.
TEST_F(CompoSetting, AnEmptyListCopiesNothing)
{
    std::vector<TVX5Display> untyped(1);
    for (const std::vector<TVX5Display> &list : {std::vector<TVX5Display>(), untyped}) {
        TfCompoSetting dialog(nullptr, list, cmDaily);
        dialog.KindAndSize->SetValues(2, 1, 0, 0, false);
        EXPECT_EQ(dialog.lvDisplays->topLevelItemCount(), 0);
        dialog.acGetSettings->trigger();
        EXPECT_EQ(dialog.KindAndSize->GetWidthModules(), 2);
        EXPECT_EQ(dialog.KindAndSize->GetDisplayType(), 0);
    }
}

TEST_F(CompoSetting, ModeButtonsFollowTheComposition)
{
    struct Case
    {
        uint8_t mode;
        const char *checked;
    };
    // Each mode must check exactly its own radio button, and GetMode must return it unchanged when
    // nothing is clicked.
    const Case cases[] = {{cmAutomatic, "rbAuto"},
                          {cmDaily, "rbDay"},
                          {cmWeekly, "rbWeek"},
                          {cmManualSpots, "rbManual1"},
                          {cmManualFrames, "rbManual2"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.checked);
        TfCompoSetting dialog(nullptr, {}, c.mode);
        EXPECT_TRUE(dialog.findChild<QRadioButton *>(QString::fromLatin1(c.checked))->isChecked());
        EXPECT_EQ(dialog.GetMode(), c.mode);
    }
    // The data module's own mode and list.
    ASSERT_TRUE(UseDisplaySize(1, 1, cmWeekly));
    TfCompoSetting own(nullptr);
    EXPECT_TRUE(own.rbWeek->isChecked());
}

TEST_F(CompoSetting, ConfirmRefusedWithThePanelsMessageCancelAndEscChangeNothing)
{
    TfCompoSetting dialog(nullptr, Displays(), cmAutomatic);
    // The panel is given values it refuses, so Confirm shows the panel's message and leaves the
    // dialog open.
    dialog.KindAndSize->SetValues(4, 2, 0, -1, false);
    Script().AnswerMessageBox(dbOk);
    int result = Run(dialog, [&](QWidget &w) {
        EXPECT_TRUE(ClickButton(w, QStringLiteral("btnOk")));
        EXPECT_TRUE(w.isVisible());
        // Esc then ends the dialog with 2, the same result Cancel gives, without a second box.
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    EXPECT_EQ(result, 2);
    ASSERT_EQ(Script().Asked().size(), 1u);
    EXPECT_EQ(Script().Asked()[0].text, Msg(187));

    TfCompoSetting other(nullptr, Displays(), cmAutomatic);
    result = Run(other, [&](QWidget &w) {
        // Merely showing the dialog has loaded its help page before Help is triggered.
        EXPECT_FALSE(DM->Help().RE->toPlainText().isEmpty()) << "showing loads the help page";
        other.acHelp->trigger();
        EXPECT_TRUE(DM->Help().isVisible());
        // The help window is hidden again before Cancel, which also ends the dialog with 2.
        DM->Help().hide();
        EXPECT_TRUE(ClickButton(w, QStringLiteral("btnCancel")));
    });
    EXPECT_EQ(result, 2);
}
