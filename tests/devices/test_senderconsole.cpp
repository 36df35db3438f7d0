// The sending window's console lines made from sender events, and where connections go.
#include "FailingSockets.h"

#include "devices/Uhostaddress.h"
#include "devices/Uprotocol.h"
#include "devices/Usenderconsole.h"
#include "devices/Usocketreason.h"
#include "model/Ulngstrings.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

// The messages of the console in English, as the language file has them.
class SenderConsole : public ::testing::Test
{
protected:
    // Fills the language table with the English texts the expected lines below are written in; the
    // last four use the program's own message constants.
    void SetUp() override
    {
        const std::pair<int, const char *> texts[] = {
            {23, "OK"},
            {25, "aborted"},
            {27, "exception"},
            {28, "data error"},
            {31, "range exceeded"},
            {32, "Connection failure"},
            {55, "Unknown command"},
            {66, "To big size of composition"},
            {67, "Size of animation frames incompatibile with display dimensions "},
            {70, "Frame number error"},
            {72, "Timeout - time of connection exceed"},
            {59, "Data value out of range"},
            {75, "repeat sending (%d of 5) for %d seconds"},
            {76, "Sending command resume"},
            {172, "Error"},
            {182, "Checking of device"},
            {190, "Unable to connect"},
            {196, "Connect to"},
            {197, "Connected"},
            {201, "Spot sent"},
            {274, "Sending failed"},
            {MsgSocketRefused, "connection refused"},
            {MsgSocketUnreachable, "network error (the network or the host cannot be reached)"},
            {MsgBoardsSharePosition, "Display \"%s\": its modules share one place on the grid, so it would show a "
                                     "wrong picture. Open Addressing for this display in the display list and press "
                                     "Confirm."},
            {MsgEraseGuardUnknown, "The erase guard value that the controllers expect is not known to this program: "
                                   "if the display refuses, set the value it expects as EraseGuard (16 hexadecimal "
                                   "digits) in config.xml."},
        };
        for (const auto &[n, text] : texts)
            SetMsg(n, QString::fromUtf8(text));
    }
    // Clears the texts so that a language set here, or changed by a test, does not carry into
    // other tests.
    void TearDown() override { ResetMessages(); }
};

// Builds an event from a message number, its two numbers w and l, an optional text and an error
// kind; w and l carry what each message needs, such as a reply code, a status and its kind, an
// address and port or a retry count and seconds.
TSenderEvent Event(int message, uint32_t w = 0, int32_t l = 0, const QString &text = {}, eSenderError error = seNone)
{
    return TSenderEvent{message, w, l, text, error};
}

// An exception event: the error kind picks the wording, the text adds a detail such as a display
// name or the library's words, and w and l carry a socket reason or a resume point.
TSenderEvent Failure(eSenderError error, const QString &text = {}, uint32_t w = 0, int32_t l = 0)
{
    return Event(WM_SENDER_EXCEPTION, w, l, text, error);
}

} // namespace

TEST_F(SenderConsole, EveryEventMakesItsLine)
{
    struct Case
    {
        const char *name;
        TSenderEvent event;
        uint8_t command;
        std::optional<TConsoleLine> line;
    };
    // Builds the expected text and kind; none marks events that must make no line.
    auto line = [](const char *text, eConsoleKind kind) {
        return std::optional<TConsoleLine>(TConsoleLine{QString::fromUtf8(text), kind});
    };
    const std::optional<TConsoleLine> none;
    const Case cases[] = {
        {"device check", Event(WM_SENDER_CHECKING_DEVICE, 0x7F000001, 2101, "127.0.0.1"), cmdReset,
         line("Checking of device", ckInfo)},
        {"OK to an upload", Event(WM_SENDER_DEVICE_REPLY, drOk), cmdComposition, line("OK", ckSuccess)},
        {"OK to a single command", Event(WM_SENDER_DEVICE_REPLY, drOk), cmdReset, none},
        {"listed reply code", Event(WM_SENDER_DEVICE_REPLY, drFrameNumberError), cmdReset,
         line("Frame number error", ckError)},
        {"reply code with a trailing blank", Event(WM_SENDER_DEVICE_REPLY, drFrameSizeMismatch), cmdComposition,
         line("Size of animation frames incompatibile with display dimensions ", ckError)},
        {"unlisted reply code", Event(WM_SENDER_DEVICE_REPLY, 99), cmdReset, line("Error: 99", ckError)},
        {"erase refused", Event(WM_SENDER_DEVICE_REPLY, drValueOutOfRange), cmdErase,
         line("Data value out of range. The erase guard value that the controllers expect is not known to this program: if "
              "the display refuses, set the value it expects as EraseGuard (16 hexadecimal digits) in config.xml.",
              ckError)},
        {"erase done", Event(WM_SENDER_DEVICE_REPLY, drOk), cmdErase, none},
        {"status in its kind", Event(WM_SENDER_STATUS, ssSendingFailed, ckError), cmdComposition,
         line("Sending failed", ckError)},
        {"status without kind", Event(WM_SENDER_STATUS, ssConnected, ckNormal), cmdReset, line("Connected", ckNormal)},
        {"status 0", Event(WM_SENDER_STATUS, 0, ckNormal), cmdReset, none},
        {"status 12", Event(WM_SENDER_STATUS, 12, ckError), cmdReset, none},
        {"bad reply", Event(WM_SENDER_BAD_REPLY, 0xAA, 0), cmdComposition, line("Error: 170, 0", ckError)},
        {"connect to an address", Event(WM_SENDER_CONNECTING, 0xC0A8000B, 2101, "192.168.0.11"), cmdReset,
         line("Connect to 192.168.0.11:2101", ckNormal)},
        {"connect to an address with leading zeros", Event(WM_SENDER_CONNECTING, 0x0A000001, 2101, "010.0.0.01"),
         cmdReset, line("Connect to 10.0.0.1:2101", ckNormal)},
        {"connect to a host name", Event(WM_SENDER_CONNECTING, 0, 2101, "sign-3.local"), cmdComposition,
         line("Connect to sign-3.local:2101", ckNormal)},
        {"connect without a host text", Event(WM_SENDER_CONNECTING, 0x7F000001, 9), cmdReset,
         line("Connect to 127.0.0.1:9", ckNormal)},
        {"network error in the library's words", Failure(seNetwork, "Connection refused"), cmdReset,
         line("exception: Connection refused", ckError)},
        {"network error without words", Failure(seNetwork), cmdReset, line("exception: Connection failure", ckError)},
        {"network error of a named reason", Failure(seNetwork, "Connection refused", uint32_t(eSocketReason::Refused)),
         cmdReset, line("exception: connection refused", ckError)},
        {"network error of a reason without words of ours",
         Failure(seNetwork, "Proxy connection refused", uint32_t(eSocketReason::Other)), cmdReset,
         line("exception: Proxy connection refused", ckError)},
        {"network error of a reason out of range", Failure(seNetwork, "Odd", 200), cmdReset,
         line("exception: Odd", ckError)},
        {"time-out", Failure(seTimeout), cmdComposition, line("exception: Timeout - time of connection exceed", ckError)},
        {"stopped", Failure(seStopped), cmdComposition, line("exception: aborted", ckError)},
        {"wrong payload", Failure(seDataError), cmdSetConfig, line("exception: data error", ckError)},
        {"display skipped", Failure(seFrameSize, "Front"), cmdComposition,
         line("exception: Front: Size of animation frames incompatibile with display dimensions", ckError)},
        {"frame failed while sent", Failure(seFrameSize), cmdComposition,
         line("exception: Size of animation frames incompatibile with display dimensions", ckError)},
        {"schedule out of range", Failure(seScheduleRange, "Front"), cmdComposition,
         line("exception: Front: range exceeded", ckError)},
        {"boards at one position", Failure(seBoardPositions, "Front"), cmdComposition,
         line("exception: Display \"Front\": its modules share one place on the grid, so it would show a wrong "
              "picture. Open Addressing for this display in the display list and press Confirm.",
              ckError)},
        {"resume point", Failure(seResumePoint, {}, 2, 40000), cmdComposition,
         line("exception: Frame number error: 2, 40000", ckError)},
        {"resume point unknown", Failure(seResumePoint, {}, 0, -1), cmdComposition,
         line("exception: Frame number error", ckError)},
        {"other exception", Failure(seException, "std::bad_alloc"), cmdComposition,
         line("exception: std::bad_alloc", ckError)},
        {"other exception without words", Failure(seException), cmdComposition, line("exception", ckError)},
        {"countdown", Event(WM_SENDER_RETRY, 2, 7), cmdComposition,
         line("repeat sending (2 of 5) for 7 seconds", ckError)},
        {"spot sent", Event(WM_SENDER_SPOT_SENT, 0, 2, "Morning"), cmdComposition, line("Spot sent: Morning", ckSuccess)},
        {"spot name over lines", Event(WM_SENDER_SPOT_SENT, 0, 2, "a\r\nb\rc\nd"), cmdComposition,
         line("Spot sent: a; b; c; d", ckSuccess)},
        {"panel", Event(WM_SENDER_SHOW_PANEL, 1), cmdReset, none},
        {"bar position", Event(WM_SENDER_PROGRESS_POS, pgAll, 0), cmdComposition, none},
        {"bar step", Event(WM_SENDER_PROGRESS_STEP, pgFrames), cmdComposition, none},
        {"bar maximum", Event(WM_SENDER_PROGRESS_MAX, pgSpots, 3), cmdComposition, none},
        {"end", Event(WM_SENDER_FINISHED, 1, 1), cmdReset, none},
    };
    // For network errors a named reason in w gives our words, while Other and the number 200 keep
    // the library's text; a resume point of 2, 40000 is appended to its text but an l of -1 leaves
    // the numbers out, and the retry line fills its two %d from w = 2 and l = 7.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The line is made from the event and the command together; each expected text is built
        // from the messages set in SetUp, such as message 27 before a colon for exceptions.
        const std::optional<TConsoleLine> got = SenderConsoleLine(c.event, c.command);
        ASSERT_EQ(got.has_value(), c.line.has_value());
        if (got) {
            EXPECT_EQ(got->text.toStdString(), c.line->text.toStdString());
            EXPECT_EQ(got->kind, c.line->kind);
        }
    }
}

TEST_F(SenderConsole, TheSameEventSpeaksTheLanguageOfTheMomentItIsShown)
{
    // The thread reports kinds; a language change between the report and the line shows.
    const TSenderEvent timeout = Failure(seTimeout);
    // The event holds only kinds and numbers, so the text is looked up again each time a line is
    // made.
    EXPECT_EQ(SenderConsoleLine(timeout, cmdComposition)->text, "exception: Timeout - time of connection exceed");
    SetMsg(27, QStringLiteral("wyjątek"));
    SetMsg(72, QStringLiteral("Przekroczony czas połączenia"));
    EXPECT_EQ(SenderConsoleLine(timeout, cmdComposition)->text, "wyjątek: Przekroczony czas połączenia");
    // A language file without the text still makes a line.
    SetMsg(72, QString());
    // With the time-out text emptied, the line keeps only the exception word, with no colon.
    EXPECT_EQ(SenderConsoleLine(timeout, cmdComposition)->text, "wyjątek");
}

TEST_F(SenderConsole, ASocketsErrorIsNamedInTheLanguageAndInQtsWordsOnlyWithoutOurs)
{
    // Real sockets that fail at once; their reasons in the words of the table above.
    const uint16_t closedPort = vx5test::ClosedLocalPort();
    ASSERT_NE(closedPort, 0);
    for (const vx5test::TFailingTarget &t : vx5test::FailingTargets) {
        SCOPED_TRACE(t.what);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress(QString::fromLatin1(t.host)), closedPort);
        EXPECT_FALSE(socket.waitForConnected(5000));
        EXPECT_EQ(SocketReasonOf(socket.error()), t.reason);
        ASSERT_FALSE(Msg(t.message).isEmpty());
        // SocketErrorText gives our message for the socket's reason instead of the library's error
        // string.
        EXPECT_EQ(SocketErrorText(socket).toStdString(), Msg(t.message).toStdString());
    }

    // Every kind the table names has its words; the others keep the library's.
    const std::pair<QAbstractSocket::SocketError, eSocketReason> kinds[] = {
        {QAbstractSocket::ConnectionRefusedError, eSocketReason::Refused},
        {QAbstractSocket::RemoteHostClosedError, eSocketReason::ClosedByPeer},
        {QAbstractSocket::HostNotFoundError, eSocketReason::HostNotFound},
        {QAbstractSocket::SocketAccessError, eSocketReason::AccessDenied},
        {QAbstractSocket::SocketResourceError, eSocketReason::OutOfResources},
        {QAbstractSocket::SocketTimeoutError, eSocketReason::TimedOut},
        {QAbstractSocket::NetworkError, eSocketReason::Unreachable},
        {QAbstractSocket::AddressInUseError, eSocketReason::AddressInUse},
        {QAbstractSocket::SocketAddressNotAvailableError, eSocketReason::AddressNotAvailable},
        {QAbstractSocket::ProxyNotFoundError, eSocketReason::Other},
        {QAbstractSocket::UnknownSocketError, eSocketReason::Other},
    };
    // Each library socket error maps to one reason; proxy and unknown errors fall to Other.
    for (const auto &[kind, reason] : kinds)
        EXPECT_EQ(SocketReasonOf(kind), reason) << int(kind);
    // Other keeps the library text it is given; None with no text gives an empty string.
    EXPECT_EQ(SocketReasonText(eSocketReason::Other, QStringLiteral("Proxy not found")), QStringLiteral("Proxy not found"));
    EXPECT_EQ(SocketReasonText(eSocketReason::None, QString()), QString());
    // A language file without the words still says why.
    EXPECT_EQ(SocketReasonText(eSocketReason::HostNotFound, QStringLiteral("Host not found")),
              QStringLiteral("Host not found"));
    // A reason number just past Other reads as Other.
    EXPECT_EQ(SocketReasonFromNumber(uint32_t(eSocketReason::Other) + 1), eSocketReason::Other);
}

TEST(ConsoleRows, PicturesAndColoursByKind)
{
    struct Case
    {
        int kind;
        int image;
        std::optional<QColor> colour;
    };
    // Normal rows use picture 7 and no colour; an unknown kind such as 9 shares that picture but
    // is painted black.
    const Case cases[] = {
        {ckNormal, 7, std::nullopt},           {ckError, 4, QColor(255, 0, 0)}, {ckSuccess, 5, QColor(0, 128, 0)},
        {ckInfo, 6, QColor(0, 0, 255)},        {9, 7, QColor(0, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(ConsoleImageIndex(c.kind), c.image);
        EXPECT_EQ(ConsoleTextColour(c.kind), c.colour);
    }
}

TEST(ConsoleRows, EveryLineBreakCountsOnce)
{
    // CR LF, CR and LF each count as one break and become "; "; empty lines stay as empty parts,
    // so "a\n\nb" becomes "a; ; b".
    const std::pair<const char *, const char *> cases[] = {
        {"one\r\ntwo", "one; two"}, {"one\rtwo", "one; two"},   {"one\ntwo", "one; two"},
        {"a\n\nb", "a; ; b"},       {"a\r\n\r\nb", "a; ; b"},   {"\n", "; "},
        {"plain", "plain"},         {"", ""},
    };
    for (const auto &[text, line] : cases)
        EXPECT_EQ(OneConsoleLine(QString::fromUtf8(text)).toStdString(), line) << text;
}

TEST(HostAddress, DottedTextsAreDecimalAddressesAndNamesStayNames)
{
    struct Case
    {
        const char *host;
        std::optional<uint32_t> ipv4;
    };
    // Four decimal parts make an address, with leading zeros still read as decimal; three parts,
    // hex parts and empty text stay names and give no address.
    const Case cases[] = {
        {"192.168.0.11", 0xC0A8000B},
        {"010.0.0.1", 0x0A000001},      // never 8.0.0.1
        {"127.000.000.010", 0x7F00000A}, // never 127.0.0.8
        {"0.0.0.0", 0},
        {"display-7", std::nullopt},
        {"localhost", std::nullopt},
        {"1.2.3", std::nullopt},        // the library would read it as 1.2.0.3
        {"0x7f.0.0.1", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.host);
        const QString host = QString::fromUtf8(c.host);
        EXPECT_EQ(HostIPv4(host), c.ipv4);
        const std::optional<QHostAddress> address = HostAddressOf(host);
        // HostAddressOf has a value exactly when HostIPv4 does, and it then holds the same
        // address.
        ASSERT_EQ(address.has_value(), c.ipv4.has_value());
        if (address) {
            EXPECT_EQ(address->toIPv4Address(), *c.ipv4);
        }
    }
}

TEST(HostAddress, ASocketGoesToTheDecimalAddress)
{
    // 127.0.0.010 is 127.0.0.10; read as octal it would be 127.0.0.8. Both are loopback, so
    // the wrong one would be refused, not sent anywhere.
    QTcpServer server;
    if (!server.listen(QHostAddress(QStringLiteral("127.0.0.10")), 0))
        GTEST_SKIP() << "no loopback address 127.0.0.10 here";
    for (const char *host : {"127.0.0.010", "127.0.0.10"}) {
        SCOPED_TRACE(host);
        QTcpSocket socket;
        // ConnectToHost reads the text as a decimal dotted address, so both spellings must reach
        // the same peer.
        ConnectToHost(socket, QString::fromUtf8(host), server.serverPort());
        ASSERT_TRUE(socket.waitForConnected(5000)) << socket.errorString().toStdString();
        EXPECT_EQ(socket.peerAddress(), QHostAddress(QStringLiteral("127.0.0.10")));
        ASSERT_TRUE(server.waitForNewConnection(5000));
        // Accepting and deleting the connection empties the pending queue, so the next pass's wait
        // sees only its own connection.
        delete server.nextPendingConnection();
    }
}

TEST(HostAddress, AHostNameIsLookedUp)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QTcpSocket socket;
    // "localhost" is not a dotted address, so it goes through name lookup; the server listens only
    // on the IPv4 loopback, which the peer must match.
    ConnectToHost(socket, QStringLiteral("localhost"), server.serverPort());
    ASSERT_TRUE(socket.waitForConnected(5000)) << socket.errorString().toStdString();
    EXPECT_EQ(socket.peerAddress(), QHostAddress(QHostAddress::LocalHost));
}
