// The date and time dialog: the offset list and its start in different zones, the radio
// buttons and what they enable, the timer that keeps the pickers current only while the
// system date is chosen, OK and Cancel, and the block the choice gives.
#include "GuiFixture.h"

#include "common/TestSupport.h"
#include "devices/windows/Fr_setdatetime.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <functional>

using namespace vx5test;

namespace {

// A click on a radio button where its mark is.
void ClickMark(QRadioButton *button)
{
    // A real mouse press and release go through the button's own event handling, so the dialog
    // reacts through the same signals as a user's click; the point 6 pixels in and halfway down
    // lies on the mark rather than on the caption, and the button must already have its laid-out
    // height.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

// Dialog tests on the shared GUI fixture; each test builds its own dialog, most of them on a fixed
// clock, so the pickers' expected values can be written down exactly.
class SetDateTime : public TGuiFixture
{
protected:
    // Builds the instant the fixed clock reports: Utc(2024, 3, 1, 23, 30, 5) is 23:30:05 UTC,
    // which a zone of +1 shows as 00:30:05 on 2 March.
    static QDateTime Utc(int y, int mo, int d, int h, int mi, int s)
    {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
    }
};

// Whole hours from -12 to +14 are 12 negative items, UTC and 14 positive ones, 27 in all; item i
// carries i - 12 as its data, so index 12 is UTC with 0 and index 26 is +14.
TEST_F(SetDateTime, OffsetListHoldsTwentySevenItemsWithTheirOffsets)
{
    TFixedWallClock clock(Utc(2024, 1, 15, 12, 0, 0), QTimeZone::utc());
    TfSetDateTime dialog(nullptr, clock);
    // ASSERT, since the checks by index below would read past a shorter list.
    ASSERT_EQ(dialog.cbGMT->count(), 27);
    EXPECT_EQ(dialog.cbGMT->itemText(0), QStringLiteral("UTC -12:00"));
    EXPECT_EQ(dialog.cbGMT->itemText(11), QStringLiteral("UTC -01:00"));
    EXPECT_EQ(dialog.cbGMT->itemText(12), QStringLiteral("UTC"));
    EXPECT_EQ(dialog.cbGMT->itemText(13), QStringLiteral("UTC +01:00"));
    EXPECT_EQ(dialog.cbGMT->itemText(26), QStringLiteral("UTC +14:00"));
    // The streamed index names the item when one of the 27 checks fails.
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ(dialog.cbGMT->itemData(i).toInt(), i - 12) << i;
}

TEST_F(SetDateTime, StartsAtTheZonesStandardOffsetAndTheLocalNow)
{
    // One starting case: the clock's zone and instant, the offset item expected (index and text),
    // and the local date and time the pickers must show.
    struct Case
    {
        const char *what;
        QTimeZone zone;
        QDateTime utc;
        int index;
        const char *item;
        QDate date;
        QTime time;
    };
    // 03:00 UTC at -5 is 22:00 on the day before, 29 February because 2024 is a leap year, at
    // index -5 + 12 = 7. For +5:30 and -3:30 the list shows +05:00 (17) and -03:00 (9), so the
    // half hour is dropped toward zero, while the pickers still show the whole local time, 17:30
    // and 08:30. In July Warsaw shows 12:00 for 10:00 UTC yet keeps index 13.
    const Case cases[] = {
        {"UTC+1", QTimeZone(3600), Utc(2024, 3, 1, 23, 30, 5), 13, "UTC +01:00", QDate(2024, 3, 2), QTime(0, 30, 5)},
        {"UTC-5", QTimeZone(-5 * 3600), Utc(2024, 3, 1, 3, 0, 0), 7, "UTC -05:00", QDate(2024, 2, 29), QTime(22, 0, 0)},
        {"UTC+5:30", QTimeZone(5 * 3600 + 1800), Utc(2024, 3, 1, 12, 0, 0), 17, "UTC +05:00", QDate(2024, 3, 1),
         QTime(17, 30, 0)},
        {"UTC-3:30", QTimeZone(-(3 * 3600 + 1800)), Utc(2024, 3, 1, 12, 0, 0), 9, "UTC -03:00", QDate(2024, 3, 1),
         QTime(8, 30, 0)},
        // Summer time in a zone of +1: the offset stays +1, the pickers show the clock.
        {"Warsaw in July", QTimeZone("Europe/Warsaw"), Utc(2024, 7, 1, 10, 0, 0), 13, "UTC +01:00", QDate(2024, 7, 1),
         QTime(12, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A named zone such as Europe/Warsaw is only valid when the system's zone data knows it;
        // an invalid one would make the case meaningless, so it stops the case here.
        ASSERT_TRUE(c.zone.isValid());
        TFixedWallClock clock(c.utc, c.zone);
        TfSetDateTime dialog(nullptr, clock);
        EXPECT_EQ(dialog.cbGMT->currentIndex(), c.index);
        EXPECT_EQ(dialog.cbGMT->currentText(), QString::fromLatin1(c.item));
        EXPECT_EQ(dialog.dtpDate->date(), c.date);
        EXPECT_EQ(dialog.dtpTime->time(), c.time);
        // Every case starts with the system date chosen and the one-second timer running, whatever
        // the zone.
        EXPECT_TRUE(dialog.rbUseSystemDate->isChecked());
        EXPECT_FALSE(dialog.rbUseDTFromControls->isChecked());
        EXPECT_TRUE(dialog.Timer->isActive());
        EXPECT_EQ(dialog.Timer->interval(), 1000);
    }
}

TEST_F(SetDateTime, InputsAreEnabledExactlyWithTheOwnSettings)
{
    TFixedWallClock clock(Utc(2024, 1, 15, 12, 0, 0), QTimeZone::utc());
    TfSetDateTime dialog(nullptr, clock);
    // The "fSetDateTime" texts are applied so the caption and title checks at the end compare
    // against the English strings.
    DM->LanguageChanger.Apply(&dialog, QStringLiteral("fSetDateTime"));
    // Shown so the radio buttons have their laid-out height before ClickMark aims at them.
    dialog.show();
    // Returns the date picker's state and checks that the time picker, the offset list and its
    // label agree with it, so each call covers all four inputs together.
    auto inputsEnabled = [&] {
        const bool d = dialog.dtpDate->isEnabled();
        EXPECT_EQ(dialog.dtpTime->isEnabled(), d);
        EXPECT_EQ(dialog.cbGMT->isEnabled(), d);
        EXPECT_EQ(dialog.lbGMT->isEnabled(), d);
        return d;
    };
    EXPECT_FALSE(inputsEnabled());
    ClickMark(dialog.rbUseDTFromControls);
    EXPECT_TRUE(inputsEnabled());
    ClickMark(dialog.rbUseSystemDate);
    EXPECT_FALSE(inputsEnabled());
    EXPECT_EQ(dialog.rbUseSystemDate->text(), QStringLiteral("Use system date"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Date and time"));
}

TEST_F(SetDateTime, TheTimerFollowsTheClockOnlyWhileTheSystemDateIsChosen)
{
    TFixedWallClock clock(Utc(2024, 5, 10, 8, 0, 0), QTimeZone::utc());
    TfSetDateTime dialog(nullptr, clock);
    DM->LanguageChanger.Apply(&dialog, QStringLiteral("fSetDateTime"));
    dialog.show();
    // The window must be exposed before the mouse clicks below can reach the radio buttons.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    // The slot is called directly instead of waiting for the real timer: 08:00:00 plus 61 seconds
    // reads 08:01:01.
    clock.addSecs(61);
    dialog.TimerTimer();
    EXPECT_EQ(dialog.dtpTime->time(), QTime(8, 1, 1));

    // A manual choice: it stays however long the dialog is open and wherever the focus is.
    ClickMark(dialog.rbUseDTFromControls);
    // Values far from the clock's, so any refresh by a tick would show at once.
    dialog.dtpDate->setDate(QDate(2030, 12, 24));
    dialog.dtpTime->setTime(QTime(18, 45, 0));
    dialog.cbGMT->setCurrentIndex(0);
    // Focus leaves the pickers, so the kept values cannot be due to an edit in progress.
    dialog.Button2->setFocus();
    // An hour passes and two ticks run; with the manual choice the three inputs must stay as set.
    clock.addSecs(3600);
    dialog.TimerTimer();
    dialog.TimerTimer();
    EXPECT_EQ(dialog.dtpDate->date(), QDate(2030, 12, 24));
    EXPECT_EQ(dialog.dtpTime->time(), QTime(18, 45, 0));
    EXPECT_EQ(dialog.cbGMT->currentIndex(), 0);

    // Back to the system date: the pickers follow the clock again.
    ClickMark(dialog.rbUseSystemDate);
    // One tick after returning to the system date: 08:00:00 plus 61 and 3600 seconds gives
    // 09:01:01 on the clock's date.
    dialog.TimerTimer();
    EXPECT_EQ(dialog.dtpDate->date(), QDate(2024, 5, 10));
    EXPECT_EQ(dialog.dtpTime->time(), QTime(9, 1, 1));
}

// Each way of closing is run against a modal exec, with the timer checked afterwards.
TEST_F(SetDateTime, OkCancelAndEscStopTheTimerAndCloseWithTheirResults)
{
    struct Case
    {
        const char *what;
        // The action that closes the open dialog, given the dialog's widget.
        std::function<void(QWidget &)> close;
        // The value exec must return: 1 for OK, 2 for Cancel and for Esc.
        int result;
    };
    const Case cases[] = {
        {"OK", [](QWidget &w) { EXPECT_TRUE(ClickButton(w, QStringLiteral("Button2"))); }, 1},
        {"Cancel", [](QWidget &w) { EXPECT_TRUE(ClickButton(w, QStringLiteral("Button1"))); }, 2},
        {"Esc", [](QWidget &w) { QTest::keyClick(&w, Qt::Key_Escape); }, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Built without a fixed clock, since only the closing matters here.
        TfSetDateTime dialog;
        DM->LanguageChanger.Apply(&dialog, QStringLiteral("fSetDateTime"));
        // Starts at -1, a value no case expects, so a dialog that never returned from exec fails
        // the comparison.
        int result = -1;
        QString why;
        // exec blocks, so the closing action goes to WorkModal with the dialog's object name and a
        // 3000 ms limit; on failure, why holds the text streamed into the message.
        EXPECT_TRUE(WorkModal([&] { result = dialog.exec(); }, QStringLiteral("fSetDateTime"), c.close, 3000, &why))
            << why.toStdString();
        EXPECT_EQ(result, c.result);
        // All three ways of closing must leave the timer stopped.
        EXPECT_FALSE(dialog.Timer->isActive());
    }
}

TEST_F(SetDateTime, TheChoiceGivesTheDateAndTimeBlock)
{
    // 31 December 2099, 23:59:59 in a zone of +1.
    TFixedWallClock clock(Utc(2099, 12, 31, 22, 59, 59), QTimeZone(3600));
    TfSetDateTime dialog(nullptr, clock);
    // With the system date chosen, the block comes from the clock's local time: 22:59:59 UTC in a
    // zone of +1 is 23:59:59 on 31 December 2099.
    const auto system = dialog.DateTimeBlock();
    ASSERT_TRUE(system.has_value());
    // Both sides go through Hex, so a failure prints the two blocks byte by byte.
    EXPECT_EQ(Hex(*system), Hex(FromHex("17 3B 3B 63 0C 1F 01 00")));

    // click() rather than ClickMark: the dialog is never shown, so there is no laid-out geometry
    // to aim a mouse at.
    dialog.rbUseDTFromControls->click();
    dialog.dtpDate->setDate(QDate(2000, 1, 1));
    dialog.dtpTime->setTime(QTime(0, 0, 0));
    dialog.cbGMT->setCurrentIndex(0); // "UTC -12:00"
    const auto own = dialog.DateTimeBlock();
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(Hex(*own), Hex(FromHex("00 00 00 00 01 01 F4 00")));
    // The offset comes from the chosen item's data, -12 for index 0.
    EXPECT_EQ(dialog.UtcOffsetHours(), -12);

    // The date picker keeps to the years the block holds.
    dialog.dtpDate->setDate(QDate(1999, 12, 31));
    // A date before the picker's range is raised to its first day, and one after it is lowered to
    // its last day.
    EXPECT_EQ(dialog.dtpDate->date(), QDate(2000, 1, 1));
    dialog.dtpDate->setDate(QDate(2256, 1, 1));
    EXPECT_EQ(dialog.dtpDate->date(), QDate(2255, 12, 31));
}

} // namespace
