// The new-display wizard: its buttons on every page, the pages that keep the user until
// their checks pass, addresses kept or reset by the way back and forth, a presentation on
// the LED surface ended however the wizard is left, Confirm with one schedule for all days,
// and a user's check against the simulated controller, followed by new network settings.
#include "FastSending.h"
#include "GuiFixture.h"

#include "devices/windows/Fr_displayadresses.h"
#include "devices/windows/Fr_displaybrightness.h"
#include "devices/windows/Fr_displayinfo.h"
#include "devices/windows/Fr_displayscreator.h"
#include "devices/windows/Fr_displayskindandsize.h"
#include "devices/windows/Fr_netsettings.h"
#include "devices/windows/Uaddressgridview.h"
#include "model/Ulngstrings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

#include <functional>

using namespace vx5test;

namespace {

// Fixture for the wizard tests. It opens the wizard over a display that the test owns, builds
// fully addressed displays, and reads what the simulated controller recorded.
class Wizard : public TGuiFixture
{
protected:
    // Applies the translated texts under the name fDisplaysCreator, sets a fixed size and shows
    // the wizard. The test fails if the window is never exposed, because clicks and keys sent
    // before that would not reach it. The wizard edits the passed display itself: the tests read
    // board addresses and schedules straight from it after Prev or Confirm.
    std::unique_ptr<TfDisplaysCreator> Open(TVX5Display &display)
    {
        auto wizard = std::make_unique<TfDisplaysCreator>(nullptr, display);
        DM->LanguageChanger.Apply(wizard.get(), QStringLiteral("fDisplaysCreator"));
        wizard->resize(760, 540);
        wizard->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(wizard.get()));
        return wizard;
    }

    // A display of 4 x 2 modules with every address typed, at the simulator when asked.
    TVX5Display Addressed(int width = 4, int height = 2, bool simulated = false)
    {
        TVX5Display d;
        d.Name = QStringLiteral("Pharmacy");
        if (simulated) {
            // A simulated display points at the local simulator's TCP port, so the wizard's LED
            // commands land in the simulator's record.
            d.IP = QStringLiteral("127.0.0.1");
            d.Port = Simulator().TcpPort();
        }
        // SetKind builds the boards for width x height, which is why addresses can only be filled
        // after this call.
        d.SetKind(width, height, dtRectSingle, eBoardType(0), false);
        // Each board gets 0x3C00 plus its index as four zero-padded upper-case hex digits. Board 0
        // gets 3C00, board 1 gets 3C01 and board 10 gets 3C0A.
        for (size_t i = 0; i < d.boards.size(); ++i)
            d.boards[i].address = QStringLiteral("%1").arg(0x3C00 + i, 4, 16, QLatin1Char('0')).toUpper();
        return d;
    }

    // An ASSERT inside a void helper returns only from the helper. A missing button fails the
    // test, but the calling test keeps running.
    static void Next(TfDisplaysCreator &w) { ASSERT_TRUE(ClickButton(w, QStringLiteral("btnNext"))); }
    static void Prev(TfDisplaysCreator &w) { ASSERT_TRUE(ClickButton(w, QStringLiteral("btnPrev"))); }

    // Returns the payloads of every show-ports command the simulator recorded, in the order
    // received.
    std::vector<QByteArray> Shown() { return Simulator().Record().PayloadsOf(cmdShowPorts); }
};

// Walks forward through the four pages and back again. On each page it checks which of Prev, Next
// and Confirm are shown, and that Cancel is always there.
TEST_F(Wizard, ButtonsOnEveryPage)
{
    TVX5Display display = Addressed();
    auto w = Open(display);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("New display"));
    EXPECT_EQ(w->btnNext->text(), QStringLiteral("Next"));
    EXPECT_EQ(w->btnFinnish->text(), QStringLiteral("Confirm"));
    struct Page
    {
        bool prev, next, confirm;
    };
    // Each entry gives the expected visibility of prev, next and confirm on one page. Only page 0
    // lacks Prev, and only page 3 swaps Next for Confirm.
    const Page pages[] = {{false, true, false}, {true, true, false}, {true, true, false}, {true, false, true}};
    for (int p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        ASSERT_EQ(w->PageIndex(), p);
        EXPECT_EQ(w->btnPrev->isVisible(), pages[p].prev);
        EXPECT_EQ(w->btnNext->isVisible(), pages[p].next);
        EXPECT_EQ(w->btnFinnish->isVisible(), pages[p].confirm);
        EXPECT_TRUE(w->btnCancel->isVisible());
        // The loop stops pressing Next at page 3, so the last page is checked without trying to go
        // past it.
        if (p < 3)
            Next(*w);
    }
    // Calling the action directly skips the hidden button. This checks that the action itself
    // refuses to move past the last page.
    w->acNextExecute(); // nothing on the last page
    EXPECT_EQ(w->PageIndex(), 3);
    // Three Prev clicks take the wizard from page 3 back to page 0.
    for (int p = 3; p > 0; --p)
        Prev(*w);
    EXPECT_EQ(w->PageIndex(), 0);
    w->acPrevExecute(); // nothing on the first page
    EXPECT_EQ(w->PageIndex(), 0);
}

// Each Next refused on page 1 or 2 raises one message box, answered OK by the script, and leaves
// the wizard on the same page.
TEST_F(Wizard, RefusedPagesKeepTheUser)
{
    // A new display: no format, then no module type.
    TVX5Display fresh;
    auto w = Open(fresh);
    Next(*w);
    ASSERT_EQ(w->PageIndex(), 1);
    // The answer is queued before the Next that raises the box.
    Script().AnswerMessageBox(dbOk);
    Next(*w);
    EXPECT_EQ(w->PageIndex(), 1);
    // The click at (6, 8) lands near the radio's indicator. It picks a format but still no module
    // type, so the second refusal has a different message.
    QTest::mouseClick(w->KindAndSize->rbRegular, Qt::LeftButton, Qt::NoModifier, QPoint(6, 8));
    Script().AnswerMessageBox(dbOk);
    Next(*w);
    EXPECT_EQ(w->PageIndex(), 1);
    // Exactly two boxes were asked: one per refused Next, and nothing more.
    ASSERT_EQ(Script().Asked().size(), 2u);
    EXPECT_EQ(Script().Asked()[0].text, Msg(MsgChooseDisplayFormat));
    EXPECT_EQ(Script().Asked()[1].text, Msg(187));

    // 41 boards on port 1 keep the addressing page.
    Script().Clear();
    // A 41 x 1 display puts 41 boards on port 1, which the addressing page refuses with the
    // message expected word for word below.
    TVX5Display wide = Addressed(41, 1);
    // The first wizard is still open; this second instance works on its own display.
    auto v = Open(wide);
    Next(*v);
    Next(*v);
    ASSERT_EQ(v->PageIndex(), 2);
    Script().AnswerMessageBox(dbOk);
    Next(*v);
    EXPECT_EQ(v->PageIndex(), 2);
    ASSERT_EQ(Script().Asked().size(), 1u);
    EXPECT_EQ(Script().Asked()[0].text, QStringLiteral("To many addresses on port 1 (41:1)"));
}

TEST_F(Wizard, AddressesStayWhileTheKindStaysAndResetWithANewKind)
{
    TVX5Display display = Addressed(2, 1);
    // Only board 0 loses its address; board 1 keeps 3C01, which shows below that untouched cells
    // survive the round trip.
    display.boards[0].address.clear();
    auto w = Open(display);
    Next(*w);
    Next(*w);
    // Grid cells are given column first, counting from 1. For this 2 x 1 display, (1, 1) is board
    // 0 and (2, 1) is board 1.
    w->Adresses->SG->SelectCell(1, 1);
    for (const Qt::Key key : {Qt::Key_A, Qt::Key_B, Qt::Key_C, Qt::Key_D})
        QTest::keyClick(w->Adresses->SG, key);
    // Going back writes the grid into the display even though no Confirm happened.
    Prev(*w);
    EXPECT_EQ(display.boards[0].address, QStringLiteral("ABCD")) << "going back keeps the grid";
    Next(*w);
    ASSERT_EQ(w->PageIndex(), 2);
    EXPECT_EQ(w->Adresses->Grid().CellText(1, 1), QStringLiteral("ABCD"));
    EXPECT_EQ(w->Adresses->Grid().CellText(2, 1), QStringLiteral("3C01"));

    // Another width: new boards with the default addressing.
    Prev(*w);
    // Changing the width on the kind page makes the next addressing page rebuild its boards. All
    // three columns come back empty, not with the 0x3C00 defaults of the old boards.
    ASSERT_TRUE(TypeInto(*w->KindAndSize, QStringLiteral("edWidth"), QStringLiteral("3")));
    Next(*w);
    ASSERT_EQ(w->PageIndex(), 2);
    EXPECT_EQ(w->Adresses->Grid().Columns(), 3);
    for (int c = 1; c <= 3; ++c)
        EXPECT_EQ(w->Adresses->Grid().CellText(c, 1), QString()) << c;
    // The new width is already in the display on reaching page 2.
    EXPECT_EQ(display.Width, 3);
}

// Starts a port presentation on the LED surface, then leaves the addressing page in each possible
// way. Every way must end the presentation with exactly one end command.
TEST_F(Wizard, LeavingTheAddressingPageEndsThePresentation)
{
    struct Case
    {
        const char *what;
        std::function<void(TfDisplaysCreator &)> leave;
        int page;   // after leaving, when the wizard stays
        int result; // 0 while open
    };
    // Next and Previous keep the wizard open (result 0) on page 3 or page 1. Cancel, Esc and
    // closing from the title bar all end it with result 2. Nothing was typed, so none of them asks
    // first.
    const Case cases[] = {
        {"Next", [](TfDisplaysCreator &w) { Next(w); }, 3, 0},
        {"Previous", [](TfDisplaysCreator &w) { Prev(w); }, 1, 0},
        {"Cancel", [](TfDisplaysCreator &w) { ASSERT_TRUE(ClickButton(w, QStringLiteral("btnCancel"))); }, 2, 2},
        {"Esc", [](TfDisplaysCreator &w) { QTest::keyClick(w.Adresses->SG, Qt::Key_Escape); }, 2, 2},
        {"title bar", [](TfDisplaysCreator &w) { w.close(); }, 2, 2},
    };
    // The count taken before the loop proves that no way of leaving adds a display to the data
    // module.
    const size_t displays = DM->Displays.size();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the record makes Shown() see only the commands of this case.
        Simulator().ClearRecord();
        TFastSending fast;
        TVX5Display display = Addressed(4, 2, true);
        auto w = Open(display);
        Next(*w);
        Next(*w);
        // Triggering this action is expected to send one show-ports payload of 2. Leaving then
        // sends the single EndPortPresentation payload; no other payload may appear.
        w->Adresses->alShowPorts[1]->trigger();
        c.leave(*w);
        EXPECT_EQ(Shown(), (std::vector<QByteArray>{QByteArray(1, 2), QByteArray(1, char(EndPortPresentation))}));
        EXPECT_EQ(w->result(), c.result);
        // The page only matters while the wizard stays open; a closed wizard must be hidden
        // instead.
        if (c.result == 0)
            EXPECT_EQ(w->PageIndex(), c.page);
        else
            EXPECT_FALSE(w->isVisible());
    }
    EXPECT_EQ(DM->Displays.size(), displays) << "the wizard adds nothing itself";
}

// Esc and the title bar leave the wizard as Cancel does, but once anything was entered on any
// page they ask first; No keeps the wizard on its page with what was entered.
TEST_F(Wizard, EscAndTheTitleBarAskFirstWhenAnythingWasEntered)
{
    // NotAsked means no message box is expected, so such a case queues no answer.
    enum eAnswer : uint8_t { NotAsked, Yes, No };
    using TStep = std::function<void(TfDisplaysCreator &)>;
    using TCheck = std::function<bool(TfDisplaysCreator &)>;
    // Returns a step that presses Next until PageIndex reaches the page. It never goes back, so a
    // case that is already past the page stays put. For example, to(3) from page 0 presses Next
    // three times.
    const auto to = [](int page) {
        return [page](TfDisplaysCreator &w) {
            while (w.PageIndex() < page)
                Next(w);
        };
    };
    const TStep name = [](TfDisplaysCreator &w) {
        ASSERT_TRUE(TypeInto(*w.DisplayInfo, QStringLiteral("edDisplayName"), QStringLiteral("Bakery")));
    };
    const TCheck nameKept = [](TfDisplaysCreator &w) { return w.DisplayInfo->edDisplayName->text() == "Bakery"; };
    // Entering a width first moves to page 1, where the width edit lives. The entering steps
    // capture to by reference, which works because the cases are used only inside this test.
    const TStep width = [&](TfDisplaysCreator &w) {
        to(1)(w);
        ASSERT_TRUE(TypeInto(*w.KindAndSize, QStringLiteral("edWidth"), QStringLiteral("3")));
    };
    const TCheck widthKept = [](TfDisplaysCreator &w) { return w.KindAndSize->GetWidthModules() == 3; };
    // Deleting the address in cell (1, 1) on page 2 counts as input, even though it removes text.
    const TStep address = [&](TfDisplaysCreator &w) {
        to(2)(w);
        w.Adresses->SG->SelectCell(1, 1);
        QTest::keyClick(w.Adresses->SG, Qt::Key_Delete);
    };
    const TStep hour = [&](TfDisplaysCreator &w) {
        to(3)(w);
        // Sets hour 9 to level 1 on the brightness page. hourKept reads schedule[9], which is hour
        // 9 of day 0 under the index day * ScheduleHours + hour.
        w.Brightness->SetHourValue(9, 1);
    };
    const TCheck hourKept = [](TfDisplaysCreator &w) { return w.Display().schedule[9] == 1; };
    // The key goes to the focused widget of the current page, or to the page itself when nothing
    // has focus, so it travels the way a user's key would.
    const TStep esc = [](TfDisplaysCreator &w) {
        QWidget *page = w.pcMain->currentWidget();
        QTest::keyClick(page->focusWidget() ? page->focusWidget() : page, Qt::Key_Escape);
    };
    const TStep titleBar = [](TfDisplaysCreator &w) { w.close(); };
    struct Case
    {
        const char *what;
        TStep enter;
        int page; // where the wizard is left
        TStep leave;
        eAnswer answer;
        TCheck kept; // after No
    };
    const Case cases[] = {
        {"nothing entered, Esc on the last page", [](TfDisplaysCreator &) {}, 3, esc, NotAsked, {}},
        {"an hour of the last page, Esc, No", hour, 3, esc, No, hourKept},
        {"an hour of the last page, Esc, Yes", hour, 3, esc, Yes, {}},
        {"a name, Esc on the last page, No", name, 3, esc, No, nameKept},
        {"a name, Esc on the first page, No", name, 0, esc, No, nameKept},
        {"a width, the title bar on the next page, No", width, 2, titleBar, No, widthKept},
        {"an address deleted, Esc on its page, Yes", address, 2, esc, Yes, {}},
        {"an address deleted, back a page, Esc, No",
         [&](TfDisplaysCreator &w) {
             // Deletes the address and then goes back one page. After No, board 0's empty address
             // shows that the deletion already reached the display on Prev.
             address(w);
             Prev(w);
         },
         1, esc, No, [](TfDisplaysCreator &w) { return w.Display().boards[0].address.isEmpty(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TVX5Display display = Addressed(4, 2);
        auto w = Open(display);
        c.enter(*w);
        to(c.page)(*w);
        ASSERT_EQ(w->PageIndex(), c.page);
        // Counting the boxes before leaving lets the check below demand exactly one more box for
        // asked cases and none otherwise.
        const size_t asked = Script().Asked().size();
        if (c.answer != NotAsked)
            Script().AnswerMessageBox(c.answer == Yes ? dbYes : dbNo);
        c.leave(*w);
        ASSERT_EQ(Script().Asked().size(), asked + (c.answer == NotAsked ? 0 : 1));
        if (c.answer != NotAsked) {
            const TAskedDialog &question = Script().Asked().back();
            // The question must carry the drop-input text, Yes and No buttons, and the question
            // icon.
            EXPECT_EQ(question.text, Msg(MsgDropCreatorInput));
            EXPECT_EQ(question.buttons, uint32_t(dbYes | dbNo));
            EXPECT_EQ(question.icon, TDialogIcon::Question);
        }
        // Yes and NotAsked both close the wizard with result 2, as Cancel does. Only No keeps it
        // open on the same page with the input intact.
        const bool closed = c.answer != No;
        EXPECT_EQ(w->isVisible(), !closed);
        EXPECT_EQ(w->result(), closed ? 2 : 0);
        if (!closed) {
            EXPECT_EQ(w->PageIndex(), c.page);
            EXPECT_TRUE(c.kept(*w));
        }
    }
    // Every queued answer was used, so each case that expected a question really raised one.
    EXPECT_TRUE(Script().AllAnswered());
}

TEST_F(Wizard, ConfirmWithOneScheduleGivesEveryDayMondaysHours)
{
    TVX5Display display = Addressed(2, 1);
    // Per-day schedules are switched on, and Friday's hour 9 (day 4, index 4 * ScheduleHours + 9)
    // differs from Monday's. This lets the test prove that Confirm overwrites it.
    display.BrightnessForAllDays = false;
    display.schedule[size_t(4 * ScheduleHours + 9)] = 0; // Friday differs
    auto w = Open(display);
    for (int p = 0; p < 3; ++p)
        Next(*w);
    ASSERT_EQ(w->PageIndex(), 3);
    EXPECT_TRUE(w->Brightness->chbAllDay->isChecked());
    QTest::mouseClick(w->Brightness->chbAllDay, Qt::LeftButton, Qt::NoModifier, QPoint(6, 8));
    // The chart layout converts hours and levels into pixels. A click at hour 7's centre at level
    // 1.5 is expected to store level 1 in hour 7.
    const TBrightnessChartLayout layout = w->Brightness->ChartLayout();
    QTest::mouseClick(w->Brightness->Chart, Qt::LeftButton, Qt::NoModifier,
                      QPointF(layout.HourCentreX(7), layout.LevelY(1.5)).toPoint());
    ASSERT_TRUE(ClickButton(*w, QStringLiteral("btnFinnish")));
    // Confirm ends the wizard with result 1, as opposed to the result 2 that Cancel gives.
    EXPECT_EQ(w->result(), 1);
    EXPECT_TRUE(display.BrightnessForAllDays);
    // Every day from 1 on must equal day 0 hour for hour. This includes Friday's hour 9, which was
    // 0 before Confirm.
    for (int day = 1; day < ScheduleDays; ++day)
        for (int h = 0; h < ScheduleHours; ++h)
            ASSERT_EQ(display.schedule[size_t(day * ScheduleHours + h)], display.schedule[size_t(h)]) << day << " " << h;
    EXPECT_EQ(display.schedule[7], 1);
}

// A user describes a new display on the simulated controller, then gives it new network
// settings.
TEST_F(Wizard, UserCheckAgainstTheSimulatedController)
{
    TDeviceSimulator &sim = Simulator();
    TFastSending fast;
    TVX5Display display;
    // A default display starts with no format and no module type, so every value checked at the
    // end comes from the wizard.
    auto w = Open(display);

    // Basic data.
    ASSERT_TRUE(TypeInto(*w->DisplayInfo, QStringLiteral("edDisplayName"), QStringLiteral("Bakery")));
    ASSERT_TRUE(TypeInto(*w->DisplayInfo, QStringLiteral("edIP"), QStringLiteral("127.0.0.1")));
    ASSERT_TRUE(TypeInto(*w->DisplayInfo, QStringLiteral("edPort"), QString::number(sim.TcpPort())));
    Next(*w);
    // Kind and size: a rectangle of 2 x 1 modules of type MA.
    QTest::mouseClick(w->KindAndSize->rbRegular, Qt::LeftButton, Qt::NoModifier, QPoint(6, 8));
    ASSERT_TRUE(TypeInto(*w->KindAndSize, QStringLiteral("edWidth"), QStringLiteral("2")));
    ASSERT_TRUE(TypeInto(*w->KindAndSize, QStringLiteral("edHeight"), QStringLiteral("1")));
    w->KindAndSize->cbBoardType->setCurrentIndex(0);
    Next(*w);
    ASSERT_EQ(w->PageIndex(), 2);
    // Addressing: one address typed, one pasted, port 1 shown on the LED surface.
    TfDisplayAdresses &a = *w->Adresses;
    // The grid takes focus first, so the typed keys, the paste and the Shift+1 all reach it.
    a.SG->setFocus();
    a.SG->SelectCell(1, 1);
    for (const Qt::Key key : {Qt::Key_1, Qt::Key_0, Qt::Key_F, Qt::Key_3})
        QTest::keyClick(a.SG, key);
    // The clipboard holds lower-case hex with a CRLF line end. The stored address is expected as
    // 20E7, so pasting upper-cases the text and drops the line end.
    QApplication::clipboard()->setText(QStringLiteral("20e7\r\n"));
    a.SG->SelectCell(2, 1);
    QTest::keyClick(a.SG, Qt::Key_V, Qt::ControlModifier);
    // Shift+1 on the grid is expected to start the presentation of port 1. The simulator records
    // one LED show, and Shown() later finds payload 1.
    QTest::keyClick(a.SG, Qt::Key_1, Qt::ShiftModifier);
    EXPECT_EQ(sim.Record().ledShows, 1);
    Next(*w);
    ASSERT_EQ(w->PageIndex(), 3);
    // After leaving the addressing page, the simulator's LED record is expected to hold lsPicture.
    EXPECT_EQ(sim.Record().ledShows, lsPicture);
    // Brightness: the night hours from the sensor.
    const TBrightnessChartLayout layout = w->Brightness->ChartLayout();
    // The auto button is clicked at the x of hour box 2's centre. This is expected to set hour 2
    // to BrightnessAutomatic on every day, as checked below.
    QTest::mouseClick(w->Brightness->pbAutoB, Qt::LeftButton, Qt::NoModifier,
                      QPoint(int(layout.HourBoxRect(2).center().x()), w->Brightness->pbAutoB->height() / 2));
    ASSERT_TRUE(ClickButton(*w, QStringLiteral("btnFinnish")));
    ASSERT_EQ(w->result(), 1);

    EXPECT_EQ(display.Name, QStringLiteral("Bakery"));
    EXPECT_EQ(display.IP, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(display.Port, sim.TcpPort());
    EXPECT_EQ(display.Width, 2);
    EXPECT_EQ(display.DisplayType, dtRectSingle);
    EXPECT_EQ(display.BoardType, 0);
    ASSERT_EQ(display.boards.size(), 2u);
    EXPECT_EQ(display.boards[0].address, QStringLiteral("10F3"));
    // Board 0 sits on port 0, and board 1 is the second column of the single row, at x 1.
    EXPECT_EQ(display.boards[0].port, 0);
    EXPECT_EQ(display.boards[1].address, QStringLiteral("20E7"));
    EXPECT_EQ(display.boards[1].x, 1u);
    EXPECT_TRUE(display.AddressesComplete());
    for (int day = 0; day < ScheduleDays; ++day)
        EXPECT_EQ(display.schedule[size_t(day * ScheduleHours + 2)], BrightnessAutomatic) << day;
    // The one presentation started by Shift+1 is ended exactly once, by the time the wizard is
    // confirmed.
    EXPECT_EQ(Shown(), (std::vector<QByteArray>{QByteArray(1, 1), QByteArray(1, char(EndPortPresentation))}));

    // New network settings for it, sent to where it is now.
    TfNetSettings net(nullptr, QString::number(display.Port), display.IP);
    DM->LanguageChanger.Apply(&net, QStringLiteral("fNetSettings"));
    net.show();
    ASSERT_TRUE(TypeInto(net, QStringLiteral("edIP"), QStringLiteral("192.168.1.77")));
    ASSERT_TRUE(TypeInto(net, QStringLiteral("edGateway"), QStringLiteral("192.168.1.1")));
    ASSERT_TRUE(TypeInto(net, QStringLiteral("edPort"), QStringLiteral("2102")));
    ASSERT_TRUE(ClickButton(net, QStringLiteral("Button2")));
    // The dialog hides only after it has sent the settings. qWaitFor keeps events flowing for up
    // to 10 seconds meanwhile.
    ASSERT_TRUE(QTest::qWaitFor([&] { return net.isHidden(); }, 10000));
    ASSERT_EQ(net.result(), 1);
    // The dialog does not change the display; the caller copies the new IP and port back from its
    // edits.
    display.IP = net.edIP->text();
    display.Port = net.edPort->text().toInt();
    ASSERT_TRUE(sim.Record().network.has_value());
    EXPECT_EQ(sim.Record().network->Text(), QStringLiteral("IP 192.168.1.77, mask 255.255.255.0, gateway 192.168.1.1, port 2102"));
    EXPECT_EQ(display.IP, QStringLiteral("192.168.1.77"));
    EXPECT_EQ(display.Port, 2102);
}

} // namespace
