// The frame-time and spot dialogs: their rules as tables (the frame time by input and
// special flag, the seconds text, the repeats, the time handed in for the marked frames),
// then the dialogs themselves: the frame time's checks with the dialog staying open, the
// seconds beside the edit with the language's separator, Enter as OK; the spot dialog's
// fields by mode, what OK writes through the document, the refused repeats, Cancel.
#include "GuiFixture.h"

#include "mainwin/spots/Fr_frametime.h"
#include "mainwin/spots/Fr_spotedit.h"
#include "mainwin/spots/Uspotrules.h"
#include "model/Ulngstrings.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimeEdit>

using namespace vx5test;

namespace {

// Each test can build a one-spot document with known fields and run the frame-time dialog through
// the modal driver.
class SpotDialogs : public TGuiFixture
{
protected:
    // The document with one spot of known fields, saved (nothing changed).
    void OneSpot(uint8_t mode)
    {
        ASSERT_TRUE(UseDisplaySize(1, 1, mode));
        // The fields are name, repeats, hour, minute and day, as the expectations in
        // SpotFieldsByModeAndWhatOkWrites show. Clearing the change flags afterwards lets tests
        // expect IsModified to be false until OK writes.
        ASSERT_EQ(Dm().Document.SetSpotFields(0, {QStringLiteral("Morning"), 3, 7, 45, 2}), ecOK);
        Dm().Document.ClearChangeFlags();
    }

    int RunFrameTime(TfFrameTime &dialog, const std::function<void(QWidget &)> &steps)
    {
        // Stays -1 if the modal driver never runs the dialog, so a failed run cannot pass for 1 or
        // 2.
        int result = -1;
        QString why;
        EXPECT_TRUE(WorkModal([&] { result = dialog.exec(); }, QStringLiteral("fFrameTime"), steps, 5000, &why))
            << why.toStdString();
        return result;
    }
};

} // namespace

// Each row gives the typed text, the special flag, the message expected (0 means accepted) and the
// value written out.
TEST(FrameTimeRules, ChecksInOrder)
{
    struct Case
    {
        const char *text;
        bool special;
        int message;
        uint32_t value;
    };
    // The rows show the order of the checks. Empty, non-numeric and overflowing text gives 191
    // first; a number outside 17..65000 gives 192; a special frame then needs a multiple of 500
    // (193). So 16 on a special frame gets 192, not 193.
    const Case cases[] = {
        {"17", false, 0, 17},          {"65000", false, 0, 65000}, {"500", false, 0, 500},
        {"16", false, 192, 0},         {"0", false, 192, 0},       {"65001", false, 192, 0},
        {"", false, 191, 0},           {"abc", false, 191, 0},     {"99999999999", false, 191, 0},
        {"1000", true, 0, 1000},       {"1250", true, 193, 0},     {"16", true, 192, 0},
        {"", true, 191, 0},            {"65000", true, 0, 65000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.special ? " special" : ""));
        // Starts at 0 so that each refusal can be expected to leave 0.
        uint32_t value = 0;
        EXPECT_EQ(CheckFrameTime(QString::fromLatin1(c.text), c.special, &value), c.message);
        EXPECT_EQ(value, c.value);
    }
}

TEST(FrameTimeRules, SecondsInTheShortestForm)
{
    const QLocale english(QLocale::English);
    const QLocale polish(QLocale::Polish);
    // Milliseconds become seconds with trailing zeros dropped: 1500 gives 1.5, or 1,5 with the
    // Polish separator, and 2000 gives 2.
    EXPECT_EQ(SecondsText(QStringLiteral("1500"), english), QStringLiteral("1.5"));
    EXPECT_EQ(SecondsText(QStringLiteral("1500"), polish), QStringLiteral("1,5"));
    EXPECT_EQ(SecondsText(QStringLiteral("500"), english), QStringLiteral("0.5"));
    EXPECT_EQ(SecondsText(QStringLiteral("17"), english), QStringLiteral("0.017"));
    EXPECT_EQ(SecondsText(QStringLiteral("2000"), english), QStringLiteral("2"));
    EXPECT_EQ(SecondsText(QStringLiteral("0"), english), QStringLiteral("0"));
    // Leading zeros are accepted. A 15-digit value, beyond 32-bit range, still splits exactly:
    // 123456789012345 gives 123456789012.345. Empty text gives empty text.
    EXPECT_EQ(SecondsText(QStringLiteral("007"), english), QStringLiteral("0.007"));
    EXPECT_EQ(SecondsText(QStringLiteral("123456789012345"), english), QStringLiteral("123456789012.345"));
    EXPECT_EQ(SecondsText(QString(), english), QString());
}

TEST(SpotRules, RepeatsAndTheTimeOfMarkedFrames)
{
    uint16_t repeats = 9;
    // The accepted range is 0..65535. The refused rows cover one past the top, empty text, a
    // trailing letter and a minus sign, all with message 191.
    EXPECT_EQ(CheckRepeats(QStringLiteral("0"), &repeats), 0);
    EXPECT_EQ(repeats, 0);
    EXPECT_EQ(CheckRepeats(QStringLiteral("65535"), &repeats), 0);
    EXPECT_EQ(repeats, 65535);
    for (const char *refused : {"65536", "99999", "", "1x", "-1"})
        EXPECT_EQ(CheckRepeats(QString::fromLatin1(refused), &repeats), 191) << refused;

    TSpot spot;
    // Four frames of 4 pixels with times 40, 70000, 600 and 90 ms, all marked at first.
    for (const uint32_t time : {40u, 70000u, 600u, 90u}) {
        spot.Frames.emplace_back(4, time);
        spot.Frames.back().Selected = true;
    }
    spot.Frames[1].Selected = false;
    // With 40, 600 and 90 marked (70000 unmarked), the dialog is handed 600 and no frame is
    // special.
    TFrameTimeInput in = FrameTimeInputOf(spot);
    EXPECT_TRUE(in.marked);
    EXPECT_EQ(in.initial, 600u);
    EXPECT_FALSE(in.multipleOf500);
    spot.Frames[1].Selected = true;
    // Marking 70000 again hands in 65000, the cap. One special frame among the marked ones turns
    // on the multiple-of-500 rule.
    spot.Frames[3].SetSpecial(true);
    in = FrameTimeInputOf(spot);
    EXPECT_EQ(in.initial, 65000u) << "capped";
    EXPECT_TRUE(in.multipleOf500);
    spot.SetAllSelected(false);
    // With nothing marked, there is nothing to hand in.
    EXPECT_FALSE(FrameTimeInputOf(spot).marked);
}

TEST_F(SpotDialogs, FrameTimeAcceptsOrStaysWithTheMessage)
{
    struct Case
    {
        const char *typed;
        bool special;
        int message; // 0: accepted
    };
    const Case cases[] = {
        {"17", false, 0}, {"65000", false, 0}, {"16", false, 192}, {"65001", false, 192},
        {"", false, 191}, {"1000", true, 0},   {"1250", true, 193},
    };
    // Each case needs a fresh dialog starting at 500 ms, because an accepted case closes the
    // previous one.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.special ? " special" : ""));
        TfFrameTime dialog(nullptr, 500, c.special);
        DM->LanguageChanger.Apply(&dialog, QStringLiteral("fFrameTime"));
        // A refusal shows exactly one message box, so one dbOk is queued for it.
        if (c.message != 0)
            Script().AnswerMessageBox(dbOk);
        const int result = RunFrameTime(dialog, [&](QWidget &w) {
            dialog.edValue->clear();
            QTest::keyClicks(dialog.edValue, QString::fromLatin1(c.typed));
            // Return in the edit acts as OK. On a refusal the dialog must still be visible after
            // the box is answered, and is then closed with Cancel.
            QTest::keyClick(dialog.edValue, Qt::Key_Return);
            if (c.message != 0) {
                EXPECT_TRUE(w.isVisible());
                EXPECT_TRUE(ClickButton(w, QStringLiteral("btnCancel")));
            }
        });
        // 1 means accepted and 2 cancelled; GetNumber must give back the typed value as a number.
        EXPECT_EQ(result, c.message == 0 ? 1 : 2);
        if (c.message == 0) {
            EXPECT_EQ(dialog.GetNumber(), QString::fromLatin1(c.typed).toUInt());
        } else {
            ASSERT_FALSE(Script().Asked().empty());
            EXPECT_EQ(Script().Asked().back().text, Msg(c.message));
        }
        // Clears the queued answers and asked messages, so the next case starts with an empty
        // record.
        Script().Clear();
    }
}

TEST_F(SpotDialogs, FrameTimeShowsSecondsAndTakesDigitsOnly)
{
    UseLanguage(QStringLiteral("PL"));
    {
        // 70000 ms handed in is shown as 65000, and the label reads 65 s.
        TfFrameTime dialog(nullptr, 70000, false);
        EXPECT_EQ(dialog.edValue->text(), QStringLiteral("65000")) << "the time handed in is capped";
        EXPECT_EQ(dialog.lbSeconds->text(), QStringLiteral("65"));
        dialog.edValue->clear();
        // Letters, the minus sign and the space are dropped as they are typed, leaving 1500. The
        // label follows at once with the Polish comma, and goes blank when the edit is emptied.
        QTest::keyClicks(dialog.edValue, QStringLiteral("1a5-0 0"));
        EXPECT_EQ(dialog.edValue->text(), QStringLiteral("1500"));
        EXPECT_EQ(dialog.lbSeconds->text(), QStringLiteral("1,5"));
        dialog.edValue->clear();
        EXPECT_EQ(dialog.lbSeconds->text(), QString());
        EXPECT_EQ(dialog.edValue->alignment() & Qt::AlignRight, Qt::AlignRight);
    }
    UseLanguage(QStringLiteral("EN"));
    // In English, 500 ms shows as 0.5, and the window takes its title and the seconds caption from
    // the language texts.
    TfFrameTime plain(nullptr, 500, false);
    DM->LanguageChanger.Apply(&plain, QStringLiteral("fFrameTime"));
    EXPECT_EQ(plain.windowTitle(), QStringLiteral("Frame time"));
    EXPECT_EQ(plain.lbSeconds->text(), QStringLiteral("0.5"));
    EXPECT_EQ(plain.Label3->text(), QStringLiteral("[s]"));
}

TEST_F(SpotDialogs, TheSecondsTakeTheDecimalSeparatorOfTheLanguageNotOfTheSystem)
{
    struct Case
    {
        const char *what;
        QLocale system; // the locale the program starts in
        const char *language;
        const char *seconds; // of 17 ms
    };
    const Case cases[] = {
        {"French on an English system", QLocale(QLocale::English, QLocale::UnitedStates), "FR", "0,017"},
        {"Polish on an English system", QLocale(QLocale::English, QLocale::UnitedStates), "PL", "0,017"},
        {"English on a French system", QLocale(QLocale::French, QLocale::France), "EN", "0.017"},
        {"English on a Polish system", QLocale(QLocale::Polish, QLocale::Poland), "EN", "0.017"},
    };
    // The starting default locale is kept so it can be restored, because setDefault changes it for
    // everything that runs after this test.
    const QLocale before;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QLocale::setDefault(c.system);
        UseLanguage(QString::fromLatin1(c.language));
        // MinFrameTime is handed in, so each row expects the 17 ms text written with the chosen
        // language's separator whatever the system locale.
        TfFrameTime dialog(nullptr, MinFrameTime, false);
        EXPECT_EQ(dialog.lbSeconds->text(), QString::fromLatin1(c.seconds));
    }
    QLocale::setDefault(before);
}

TEST_F(SpotDialogs, SpotFieldsByModeAndWhatOkWrites)
{
    struct Case
    {
        const char *what;
        uint8_t mode;
        bool repeatsShown, timeShown, dayShown;
        const char *repeats; // typed ("" keeps)
        QTime time;          // set (null keeps)
        int day;             // chosen (-1 keeps)
        const char *enterIn; // the field Enter is pressed in
        TSpotFields want;
    };
    // Every case renames the spot to Evening. Fields the mode hides keep their values: the daily
    // case keeps repeats 3 and day 2, and the manual modes change only the name.
    const Case cases[] = {
        {"automatic", cmAutomatic, true, false, false, "12", {}, -1, "edRepeats", {QStringLiteral("Evening"), 12, 7, 45, 2}},
        {"24 h", cmDaily, false, true, false, "", QTime(18, 5), -1, "edTime", {QStringLiteral("Evening"), 3, 18, 5, 2}},
        {"weekly, Sunday", cmWeekly, false, true, true, "", QTime(6, 30), 6, "edTime",
         {QStringLiteral("Evening"), 3, 6, 30, 6}},
        {"manual spots: the name only", cmManualSpots, false, false, false, "", {}, -1, "edSpotName",
         {QStringLiteral("Evening"), 3, 7, 45, 2}},
        {"manual frames: the name only", cmManualFrames, false, false, false, "", {}, -1, "edSpotName",
         {QStringLiteral("Evening"), 3, 7, 45, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        OneSpot(c.mode);
        // Created after OneSpot, so only the dialog's single write is counted.
        QSignalSpy spots(&DM->Document, &TCompositionDocument::SpotsChanged);
        TfSpotEdit dialog(nullptr, c.mode, 0, &DM->Document);
        DM->LanguageChanger.Apply(&dialog, QStringLiteral("fSpotEdit"));
        EXPECT_EQ(dialog.edSpotName->text(), QStringLiteral("Morning"));
        // The day box starts on the spot's stored day, index 2.
        EXPECT_EQ(dialog.cbDays->currentText(), WeekdayName(2));
        int result = -1;
        QString why;
        EXPECT_TRUE(WorkModal([&] { result = dialog.exec(); }, QStringLiteral("fSpotEdit"),
                              [&](QWidget &w) {
                                  EXPECT_EQ(dialog.edRepeats->isVisible(), c.repeatsShown);
                                  EXPECT_EQ(dialog.edTime->isVisible(), c.timeShown);
                                  EXPECT_EQ(dialog.cbDays->isVisible(), c.dayShown);
                                  // The name is limited to 60 characters in every mode.
                                  EXPECT_EQ(dialog.edSpotName->maxLength(), 60);
                                  if (*c.repeats) {
                                      EXPECT_TRUE(TypeInto(w, QStringLiteral("edRepeats"), QString::fromLatin1(c.repeats)));
                                  }
                                  if (c.time.isValid())
                                      dialog.edTime->setTime(c.time);
                                  if (c.day >= 0)
                                      dialog.cbDays->setCurrentIndex(c.day);
                                  EXPECT_TRUE(TypeInto(w, QStringLiteral("edSpotName"), QStringLiteral("Evening")));
                                  // Return is pressed in a different field per mode; in each of
                                  // them it must act as OK.
                                  QWidget *enter = Find(w, QString::fromLatin1(c.enterIn));
                                  enter->setFocus();
                                  QTest::keyClick(enter, Qt::Key_Return);
                              },
                              5000, &why))
            << why.toStdString();
        EXPECT_EQ(result, 1);
        EXPECT_EQ(SpotFieldsOf(*DM->Document.Spot(0)), c.want);
        EXPECT_TRUE(DM->Composition.Spots[0].Modified);
        EXPECT_TRUE(DM->Document.IsModified()) << "closing asks the saving question";
        EXPECT_EQ(spots.size(), 1);
    }
}

TEST_F(SpotDialogs, RefusedRepeatsKeepTheDialogAndCancelChangesNothing)
{
    OneSpot(cmAutomatic);
    TfSpotEdit dialog(nullptr, cmAutomatic, 0, &DM->Document);
    // Two refusals each show one message box, so two answers are queued.
    Script().AnswerMessageBox(dbOk);
    Script().AnswerMessageBox(dbOk);
    int result = -1;
    QString why;
    EXPECT_TRUE(WorkModal([&] { result = dialog.exec(); }, QStringLiteral("fSpotEdit"),
                          [&](QWidget &w) {
                              // 70000 is above the 65535 limit; like the emptied field after it,
                              // it gives 191 and the dialog stays open.
                              EXPECT_TRUE(TypeInto(w, QStringLiteral("edRepeats"), QStringLiteral("70000")));
                              QTest::keyClick(dialog.edRepeats, Qt::Key_Return);
                              EXPECT_TRUE(w.isVisible());
                              dialog.edRepeats->clear();
                              QTest::keyClick(dialog.edRepeats, Qt::Key_Return);
                              EXPECT_TRUE(w.isVisible());
                              EXPECT_TRUE(TypeInto(w, QStringLiteral("edSpotName"), QStringLiteral("Gone")));
                              // Escape cancels even after the name was retyped, so the stored
                              // fields and the change flag must stay as OneSpot left them.
                              QTest::keyClick(&w, Qt::Key_Escape);
                          },
                          5000, &why))
        << why.toStdString();
    EXPECT_EQ(result, 2);
    ASSERT_EQ(Script().Asked().size(), 2u);
    EXPECT_EQ(Script().Asked()[0].text, Msg(191));
    EXPECT_EQ(Script().Asked()[1].text, Msg(191));
    EXPECT_EQ(SpotFieldsOf(*DM->Document.Spot(0)), (TSpotFields{QStringLiteral("Morning"), 3, 7, 45, 2}));
    EXPECT_FALSE(DM->Document.IsModified());
}
