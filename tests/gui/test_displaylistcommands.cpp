// The device commands of the display list against the simulated controller, through real
// sending windows: the configuration upload (the controller decodes the display and the ten
// fonts of the digit strips), its refusals (nothing sent; the addressing window where the
// fault is an address or a board's place), the download (good, empty, refused, failed), the
// erase question, date and time from the clock or the inputs, reset, the information lines,
// and the network settings taken over.
#include "FastSending.h"
#include "GuiFixture.h"

#include "common/TestSupport.h"
#include "devices/Udisplaycommands.h"
#include "devices/UploadWiring.h"
#include "devices/windows/Fr_displaylist.h"
#include "devices/windows/Fr_netsettings.h"
#include "devices/windows/Fr_setdatetime.h"
#include "model/Ulngstrings.h"
#include "platform/Uclock.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidget>

#include <functional>

using namespace vx5test;

namespace {

// A rectangle at the simulator with every board addressed.
TVX5Display Addressed(TVX5Display d)
{
    // Board i gets the four-digit upper-case hexadecimal of 0x0A10 + i, so a 2 x 1 display gets
    // "0A10" and "0A11", and board 3 of a 4 x 1 display gets "0A13", the values the upload and
    // download tests check.
    for (size_t i = 0; i < d.boards.size(); ++i)
        d.boards[i].address = QStringLiteral("%1").arg(0x0A10 + i, 4, 16, QLatin1Char('0')).toUpper();
    return d;
}

// Each test appends one display to the display list and opens the list window on it, then drives
// the window's actions against the simulator that the fixture provides.
class DisplayCommands : public TGuiFixture
{
protected:
    // The display is appended, not swapped in, so a test that needs it at index 0 must first empty
    // the list, as the refusal loop does.
    std::unique_ptr<TfDisplayList> OpenWith(const TVX5Display &display)
    {
        DM->DisplayList.Append(display);
        return ShowTranslated(std::make_unique<TfDisplayList>(), QStringLiteral("fDisplayList"));
    }

    // Two boards by one at the simulator's TCP port, named "Sim"; the upload test expects this to
    // decode as 32 x 16 pixels.
    TVX5Display SimDisplay() { return Addressed(LoopbackDisplay(2, 1, Simulator().TcpPort(), QStringLiteral("Sim"))); }

    // Works the date and time dialog the action opens.
    static bool WorkDateTime(TfDisplayList &form, const std::function<void(TfSetDateTime &)> &steps)
    {
        QString why;
        // The dialog must appear and be worked within 10 seconds; otherwise the reason comes back
        // in why and fails the test, and the result is still returned to the caller.
        const bool worked = WorkModal([&] { form.acSetDateTime->trigger(); }, QStringLiteral("fSetDateTime"),
                                      [&](QWidget &w) { steps(static_cast<TfSetDateTime &>(w)); }, 10000, &why);
        EXPECT_TRUE(worked) << why.toStdString();
        return worked;
    }
};

TEST_F(DisplayCommands, UploadSendsTheDisplayAndTheTenFonts)
{
    // Counts the sending windows and console texts the commands open, so a test can check what was
    // shown as well as what was sent.
    TFastSending fast;
    TDeviceSimulator &sim = Simulator();
    const TVX5Display display = SimDisplay();
    auto form = OpenWith(display);
    const QByteArray before = DM->Displays[0].Name.toUtf8();

    form->acUpload->trigger();
    EXPECT_EQ(fast.Windows(), 1);
    const TSimRecord rec = sim.Record();
    EXPECT_TRUE(rec.errors.isEmpty()) << rec.errors.join(QLatin1Char('\n')).toStdString();
    // One upload sends exactly one configuration command and one font command, not one per strip.
    ASSERT_EQ(rec.CountOf(cmdSetConfig), 1);
    ASSERT_EQ(rec.CountOf(cmdSetFonts), 1);

    QByteArray image;
    // A return of 0 means the image was built; the controller is sent only its first
    // ConfigRecordSize bytes, the configuration record.
    ASSERT_EQ(display.BuildConfigImage(image), 0);
    EXPECT_EQ(rec.configRecord, image.left(ConfigRecordSize));
    ASSERT_TRUE(rec.config.has_value());
    EXPECT_EQ(rec.config->pixelWidth, 32);
    EXPECT_EQ(rec.config->pixelHeight, 16);
    ASSERT_EQ(rec.config->boards.size(), 2u);
    EXPECT_EQ(rec.config->boards[1].address, 0x0A11);

    // The ten fonts the controller decoded are the committed strips.
    ASSERT_EQ(rec.fonts.size(), size_t(DigitStripCount));
    for (int f = 0; f < DigitStripCount; ++f) {
        SCOPED_TRACE(f + 1);
        const QImage &strip = *DM->DigitStrips[size_t(f)];
        const TSimFont &font = rec.fonts[size_t(f)];
        // Each strip holds 18 glyphs side by side, so a font's width is the strip's width divided
        // by 18.
        ASSERT_EQ(font.width, strip.width() / 18);
        ASSERT_EQ(font.height, strip.height());
        int wrong = 0;
        for (int g = 0; g < 18; ++g)
            for (int y = 0; y < font.height; ++y)
                for (int x = 0; x < font.width; ++x) {
                    const int red = qRed(strip.pixel(g * font.width + x, y));
                    // Glyphs 15 to 17 carry grey levels: red divided by 17 maps 0..255 to 0..15
                    // (red 255 gives 15, red 34 gives 2). Every other glyph is on where red is
                    // non-zero and off elsewhere.
                    const int want = g >= 15 ? red / 17 : (red != 0 ? 1 : 0);
                    wrong += font.Pixel(g, x, y) != want;
                }
        EXPECT_EQ(wrong, 0);
    }
    // Compares the name's bytes from before and after, to show that uploading leaves the display
    // in the list as it was.
    EXPECT_EQ(DM->Displays[0].Name.toUtf8(), before) << "an upload changes no display";
}

TEST_F(DisplayCommands, RefusedUploadsSendNothing)
{
    struct Case
    {
        const char *what;
        std::function<TVX5Display(TVX5Display)> display;
        std::function<void()> strips; // spoils the strips, or nothing
        QString text;
        // Whether the refusal opens the addressing window, which the loop must cancel before the
        // error box is checked.
        bool opensAddressing;
    };
    const auto shortAddress = [](TVX5Display d) {
        // Only two digits where an address needs four.
        d.boards[1].address = QStringLiteral("12");
        return d;
    };
    const auto notHex = [](TVX5Display d) {
        d.boards[0].address = QStringLiteral("00G1");
        return d;
    };
    const auto crowdedPort = [](TVX5Display d) {
        // The addresses are decimal 0001 to 0041, which still read as valid hexadecimal, and the x
        // positions differ, so the only fault left is the count of boards on port 1.
        d.SetKind(41, 1, dtRectSingle, eBoardType(0), false); // 41 boards, all on port 1
        for (size_t i = 0; i < d.boards.size(); ++i) {
            d.boards[i].x = uint32_t(i);
            d.boards[i].address = QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        }
        return d;
    };
    const auto tooManyCells = [](TVX5Display d) {
        // 21 x 16 gives 336 boards, more than the 320 allowed; this refusal does not open the
        // addressing window.
        d.SetKind(21, 16, dtRectSingle, eBoardType(0), false);
        for (TBoard &b : d.boards)
            b.address = QStringLiteral("0001");
        return d;
    };
    // Complete addresses, but boards that were never given their cells.
    const auto allAtOnePlace = [](TVX5Display d) {
        d.SetKind(2, 2, dtRectSingle, eBoardType(0), false);
        d = Addressed(d);
        for (TBoard &b : d.boards)
            b.x = 0, b.y = 0;
        return d;
    };
    const auto oneOntoAnother = [](TVX5Display d) {
        // Board 1 is moved onto board 0's column, so two boards share a place while the addresses
        // stay valid.
        d.boards[1].x = 0;
        return d;
    };
    // Leaves the display as it is, for the cases where only the strips are spoiled.
    const auto same = [](TVX5Display d) { return d; };
    const Case cases[] = {
        // (A display without boards cannot reach the list: a copy of it gets fresh boards.)
        {"an address too short", shortAddress, {}, Msg(256), true},
        {"an address not hexadecimal", notHex, {}, Msg(256), true},
        {"41 boards on one port", crowdedPort, {}, MsgFormat(188, 1, QStringLiteral("41"), QStringLiteral("1")), true},
        {"more than 320 board cells", tooManyCells, {},
         QStringLiteral("Too many modules: a controller drives at most 320 boards of 16 x 16 pixels, that is 320 "
                        "modules of type MA"),
         false},
        {"every board at one place", allAtOnePlace, {}, MsgFormat(MsgBoardsSharePosition, QStringLiteral("Sim")),
         true},
        {"one board moved onto another", oneOntoAnother, {},
         MsgFormat(MsgBoardsSharePosition, QStringLiteral("Sim")), true},
        {"a strip missing", same, [] { DM->DigitStrips[2].reset(); }, Msg(184) + QStringLiteral(" KRV_3.bmp"), false},
        {"a strip of another size",
         same,
         [] { DM->DigitStrips[0] = std::make_shared<QImage>(QImage(57, 5, QImage::Format_RGB888)); },
         MsgFormat(MsgDigitStripSize, 54, 5), false},
    };
    TFastSending fast;
    TDeviceSimulator &sim = Simulator();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Script().Clear();
        // Empties the list so each case's display is the only one, at index 0.
        while (!DM->Displays.empty())
            DM->DisplayList.Erase(0);
        // Keeps the strip pointers so that a case which spoils them can be undone at the end of
        // its turn and does not affect later cases.
        const auto strips = DM->DigitStrips;
        if (c.strips)
            c.strips();
        auto form = OpenWith(c.display(SimDisplay()));
        // Answers the single error box; any second box would fail the size check below.
        Script().AnswerMessageBox(dbOk);
        if (c.opensAddressing) {
            QString why;
            EXPECT_TRUE(WorkModal([&] { form->acUpload->trigger(); }, QStringLiteral("fDisplayAdresses"),
                                  [](QWidget &w) { ClickButton(w, QStringLiteral("btnCancel")); }, 5000, &why))
                << why.toStdString();
        } else {
            form->acUpload->trigger();
        }
        ASSERT_EQ(Script().Asked().size(), 1u);
        // Only the start is compared, since the message may go on after the expected text.
        EXPECT_TRUE(Script().Asked()[0].text.startsWith(c.text)) << Script().Asked()[0].text.toStdString();
        EXPECT_EQ(Script().Asked()[0].icon, TDialogIcon::Error);
        DM->DigitStrips = strips;
    }
    // Across every case, no sending window opened and the simulator never saw a connection.
    EXPECT_EQ(fast.Windows(), 0);
    EXPECT_EQ(sim.Record().connections, 0);
}

TEST_F(DisplayCommands, DownloadFillsTheDisplayOnlyFromARecordItCanHold)
{
    TFastSending fast;
    TDeviceSimulator &sim = Simulator();
    auto form = OpenWith(SimDisplay());
    // Kept as it was, to show that every failure leaves the boards and the width untouched.
    const TVX5Display original = DM->Displays[0];

    struct Case
    {
        const char *what;
        std::function<void()> arrange;
        QString text;
        TDialogIcon icon;
    };
    QByteArray refused(ConfigRecordSize, '\0');
    // Bytes 1 and 3 give the 32 x 16 size; only byte 4 makes the record unusable.
    refused[1] = 32;
    refused[3] = 16;
    refused[4] = 9; // no such module type
    const Case failures[] = {
        {"zero size", [&] { sim.SetConfigRecord(QByteArray(ConfigRecordSize, '\0')); }, Msg(275), TDialogIcon::Error},
        {"a record the program refuses", [&] { sim.SetConfigRecord(refused); }, Msg(275), TDialogIcon::Error},
        {"the command failed", [&] { sim.SetRefuseConnections(true); }, Msg(73), TDialogIcon::None},
    };
    for (const Case &c : failures) {
        SCOPED_TRACE(c.what);
        Script().Clear();
        c.arrange();
        Script().AnswerMessageBox(dbOk);
        form->acDownload->trigger();
        ASSERT_EQ(Script().Asked().size(), 1u);
        EXPECT_EQ(Script().Asked()[0].text, c.text);
        EXPECT_EQ(Script().Asked()[0].icon, c.icon);
        EXPECT_EQ(DM->Displays[0].boards, original.boards);
        EXPECT_EQ(DM->Displays[0].Width, original.Width);
        // Lets the simulator accept connections again, so that the next case reaches it.
        sim.SetRefuseConnections(false);
    }

    // A controller configured as a 4 x 1 display: size and boards come from it, the name,
    // address and port stay.
    TVX5Display other = Addressed(LoopbackDisplay(4, 1, 1, QStringLiteral("Other")));
    // A schedule entry set on the controller's side, checked after the download to show that the
    // record carries it.
    other.schedule[5] = 3;
    QByteArray image;
    ASSERT_EQ(other.BuildConfigImage(image), 0);
    // The simulator answers the download with the first ConfigRecordSize bytes of the 4 x 1 image.
    sim.SetConfigRecord(image.left(ConfigRecordSize));
    Script().Clear();
    form->acDownload->trigger();
    // A good download asks nothing.
    EXPECT_TRUE(Script().Asked().empty());
    const TVX5Display &now = DM->Displays[0];
    EXPECT_EQ(now.Name, QStringLiteral("Sim"));
    EXPECT_EQ(now.Port, sim.TcpPort());
    EXPECT_EQ(now.Width, 4);
    EXPECT_EQ(now.boards.size(), 4u);
    // The addresses come from the record, so board 3 is the "0A13" that Addressed gave the other
    // display.
    EXPECT_EQ(now.boards[3].address, QStringLiteral("0A13"));
    EXPECT_EQ(now.schedule[5], 3);
    // The list row is refreshed: column 4 shows the boards and the pixels that follow from them.
    EXPECT_EQ(form->lvDisplays->topLevelItem(0)->text(4), QStringLiteral("4 x 1 (64px x 16px)"));
    std::vector<TVX5Display> saved;
    // The downloaded display is also written to displays.xml.
    ASSERT_TRUE(DM->LoadDisplaysXml(DM->ConfigFilePath(QStringLiteral("displays.xml")), &saved));
    EXPECT_EQ(saved.at(0).Width, 4);
}

TEST_F(DisplayCommands, EraseOnlyAfterYesWithTheGuardValue)
{
    TFastSending fast;
    TDeviceSimulator &sim = Simulator();
    auto form = OpenWith(SimDisplay());
    // No answers the warning, and nothing is sent.
    Script().AnswerMessageBox(dbNo);
    form->acErase->trigger();
    ASSERT_EQ(Script().Asked().size(), 1u);
    EXPECT_EQ(Script().Asked()[0].text, Msg(355));
    EXPECT_EQ(Script().Asked()[0].icon, TDialogIcon::Warning);
    EXPECT_EQ(sim.Record().connections, 0);

    // The guard value is set both in the settings and in the simulator, so that the controller
    // accepts the erase.
    DM->Settings.EraseGuard = {1, 2, 3, 4, 5, 6, 7, 8};
    sim.SetEraseGuard(DM->Settings.EraseGuard);
    Script().AnswerMessageBox(dbYes);
    form->acErase->trigger();
    const std::vector<QByteArray> payloads = sim.Record().PayloadsOf(cmdErase);
    ASSERT_EQ(payloads.size(), 1u);
    // The erase payload is exactly the eight guard bytes, in order.
    EXPECT_EQ(Hex(payloads[0]), QStringLiteral("01 02 03 04 05 06 07 08"));
    EXPECT_EQ(fast.Consoles().size(), 1u);

    // A controller that expects another guard value refuses; the console says where to set it.
    sim.SetEraseGuard({8, 7, 6, 5, 4, 3, 2, 1});
    Script().AnswerMessageBox(dbYes);
    form->acErase->trigger();
    ASSERT_EQ(fast.Consoles().size(), 2u);
    // The second console's lines must include the failure text Msg(59), joined by ". " to the text
    // about the unknown guard value.
    EXPECT_TRUE(fast.Consoles()[1].contains(Msg(59) + QStringLiteral(". ") + Msg(MsgEraseGuardUnknown)))
        << fast.Consoles()[1].join(QLatin1Char('\n')).toStdString();
}

TEST_F(DisplayCommands, DateAndTimeFromTheClockOrFromTheInputs)
{
    TFastSending fast;
    TDeviceSimulator &sim = Simulator();
    auto form = OpenWith(SimDisplay());

    // Cancel sends nothing.
    WorkDateTime(*form, [](TfSetDateTime &d) { d.acCancel->trigger(); });
    // The cancelled dialog made no connection.
    EXPECT_EQ(sim.Record().connections, 0);

    // This computer's clock and zone.
    const QDateTime before = QDateTime::currentDateTime();
    WorkDateTime(*form, [](TfSetDateTime &d) { d.acOk->trigger(); });
    TSimRecord rec = sim.Record();
    ASSERT_TRUE(rec.dateTime.has_value());
    const QDateTime sent(QDate(rec.dateTime->year, rec.dateTime->month, rec.dateTime->day),
                         QTime(rec.dateTime->hour, rec.dateTime->minute, rec.dateTime->second));
    // The sent time has no zone attached, so it is compared with local time allowing five seconds
    // for the dialog to run.
    EXPECT_LE(std::abs(before.secsTo(sent)), 5);
    // The offset is the zone's standard offset in hours.
    EXPECT_EQ(rec.dateTime->utcOffset,
              ZoneStandardOffsetHours(SystemWallClock().timeZone(), SystemWallClock().utcNow()));

    // The inputs: 31 December 2099 23:59:59 at UTC -12:00.
    WorkDateTime(*form, [](TfSetDateTime &d) {
        // Switches the dialog from the clock to its date and time inputs; index 0 of the zone list
        // is the UTC -12:00 of the comment above.
        d.rbUseDTFromControls->click();
        d.dtpDate->setDate(QDate(2099, 12, 31));
        d.dtpTime->setTime(QTime(23, 59, 59));
        d.cbGMT->setCurrentIndex(0);
        d.acOk->trigger();
    });
    rec = sim.Record();
    // Traced: hour 0x17 = 23, minute and second 0x3B = 59, year 0x63 = 99, month 0x0C = 12, day
    // 0x1F = 31, and 0xF4 = -12 as a signed byte, then a zero byte.
    EXPECT_EQ(Hex(rec.dateTimeBlock), QStringLiteral("17 3B 3B 63 0C 1F F4 00"));
    // Two commands in all: the one from the clock and the one from the inputs.
    EXPECT_EQ(rec.CountOf(cmdSetDateTime), 2);
}

TEST_F(DisplayCommands, ResetAndTheInformationLines)
{
    TFastSending fast;
    TDeviceSimulator &sim = Simulator();
    auto form = OpenWith(SimDisplay());
    form->acReset->trigger();
    // Reset sends its command once.
    EXPECT_EQ(sim.Record().CountOf(cmdReset), 1);

    // Nothing uploaded: no box.
    form->acDisplayInfo->trigger();
    // The information command is sent even though no box follows.
    EXPECT_EQ(sim.Record().CountOf(cmdInfo), 1);
    EXPECT_TRUE(Script().Asked().empty());

    struct Case
    {
        uint8_t state;
        int stateMessage;
    };
    for (const Case c : {Case{usComplete, MsgInfoUploaded}, Case{usPartlyUploaded, MsgInfoPartlyUploaded},
                         Case{7, MsgInfoUnknownState}}) {
        SCOPED_TRACE(int(c.state));
        TDeviceStatus status;
        status.currentSpot = 3;
        // 65535 and 4000000000 are large enough that grouping would put separators into them.
        status.frameInSpot = 65535;
        status.frameFromStart = 4000000000u;
        status.uploadState = c.state;
        status.lastGoodSpot = 4;
        status.goodFrames = 12;
        sim.SetStatusOverride(status);
        Script().Clear();
        Script().AnswerMessageBox(dbOk);
        form->acDisplayInfo->trigger();
        ASSERT_EQ(Script().Asked().size(), 1u);
        EXPECT_EQ(Script().Asked()[0].icon, TDialogIcon::Information);
        // Six lines joined by newlines, with the state's line fourth; the frame numbers go through
        // Ungrouped.
        EXPECT_EQ(Script().Asked()[0].text,
                  QStringList({MsgFormat(MsgInfoSpotPlaying, 3), MsgFormat(MsgInfoFrameInSpot, Ungrouped(65535)),
                               MsgFormat(MsgInfoFrameFromStart, Ungrouped(4000000000)), Msg(c.stateMessage),
                               MsgFormat(MsgInfoLastGoodSpot, 4), MsgFormat(MsgInfoGoodFrames, 12)})
                      .join(QLatin1Char('\n')));
    }
    // Frame numbers name frames: never grouped.
    EXPECT_TRUE(Script().Asked()[0].text.contains(QStringLiteral("4000000000")));
    EXPECT_TRUE(Script().Asked()[0].text.contains(QStringLiteral("65535")));

    // A failed command shows nothing beyond its sending window.
    sim.SetRefuseConnections(true);
    Script().Clear();
    // With connections refused, only the sending window reports the failure, and no box is shown.
    form->acDisplayInfo->trigger();
    EXPECT_TRUE(Script().Asked().empty());
}

TEST_F(DisplayCommands, NetworkSettingsAreTakenOverAfterTheControllerTookThem)
{
    TFastSending fast;
    TDeviceSimulator &sim = Simulator();
    auto form = OpenWith(SimDisplay());
    QString why;
    // The dialog is given a new address and port, then confirmed.
    EXPECT_TRUE(WorkModal([&] { form->acIPSet->trigger(); }, QStringLiteral("fNetSettings"),
                          [](QWidget &w) {
                              auto &net = static_cast<TfNetSettings &>(w);
                              net.edIP->setText(QStringLiteral("10.1.2.3"));
                              net.edPort->setText(QStringLiteral("2200"));
                              net.acOk->trigger();
                          },
                          10000, &why))
        << why.toStdString();
    EXPECT_EQ(sim.Record().CountOf(cmdSetNetwork), 1);
    // The display takes the new address and port only after the controller has taken them, and the
    // list's column 1 shows the new address.
    EXPECT_EQ(DM->Displays[0].IP, QStringLiteral("10.1.2.3"));
    EXPECT_EQ(DM->Displays[0].Port, 2200);
    EXPECT_EQ(form->lvDisplays->topLevelItem(0)->text(1), QStringLiteral("10.1.2.3"));
}

} // namespace
