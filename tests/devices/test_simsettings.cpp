// The simulated controller's settings commands (configuration, fonts, date and time, network,
// ports shown), several controllers on their own loopback addresses, the probe port and the
// answer delay.
#include <gtest/gtest.h>

#include "DisplayFixtures.h"
#include "SimClient.h"
#include "common/TestSupport.h"
#include "devices/Udiscovery.h"
#include "tools/simulator/Udevicesimulator.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QTcpSocket>

#include <functional>
#include <mutex>

using namespace vx5test;

namespace {

// Two 0xAA bytes are the controller's acknowledgement. The refusals in these tests answer CC CC,
// or CF CF for fonts.
const QByteArray OK = QByteArray::fromHex("AAAA");

QByteArray RecordOf(const TVX5Display &display)
{
    // BuildConfigImage returns 0 on success. The image is the configuration record followed by the
    // font block, so only the first ConfigRecordSize bytes are kept.
    QByteArray image;
    EXPECT_EQ(display.BuildConfigImage(image), 0);
    return image.left(ConfigRecordSize);
}

// The boards of a display as the controller decodes them.
std::vector<TSimConfigBoard> BoardsOf(const TVX5Display &display)
{
    std::vector<TSimConfigBoard> boards;
    for (const TBoard &b : display.boards)
        boards.push_back({b.x, b.y, b.port, uint16_t(b.address.toUInt(nullptr, 16))});
    return boards;
}

} // namespace

// ---- decoders -------------------------------------------------------------------------------

TEST(SimSettings, ConfigurationRecordsOfEveryKind)
{
    struct Case
    {
        const char *what;
        TVX5Display display;
        int columns;
        int rows;
    };
    // The double-sided cases expect more columns and rows than the display was built with: 2 x 1
    // decodes as 4 x 2, and the 3 x 3 cross as 6 x 6.
    std::vector<Case> cases = {
        {"rectangle 3 x 2 of type 0", AddressedDisplay(3, 2), 3, 2},
        {"double-sided 2 x 1 of type 2 with half boards", AddressedDisplay(2, 1, 1, 2, true), 4, 2},
        {"cross of type 1", AddressedDisplay(3, 3, 2, 1), 3, 3},
        {"double-sided cross of type 3", AddressedDisplay(3, 3, 3, 3), 6, 6},
    };
    // Ports spread so that every port's chain has several boards, on both faces.
    for (TBoard &b : cases[0].display.boards)
        b.port = uint8_t((b.x + b.y) % 8);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TSimConfig config;
        const TSimCheck check = DecodeConfigRecord(RecordOf(c.display), config);
        ASSERT_TRUE(check.ok()) << check.error.toStdString();
        EXPECT_EQ(config.pixelWidth, c.display.pixelWidth);
        EXPECT_EQ(config.pixelHeight, c.display.pixelHeight);
        EXPECT_EQ(config.boardType, c.display.BoardType);
        EXPECT_EQ(config.displayType, c.display.DisplayType);
        EXPECT_EQ(config.columns, c.columns);
        EXPECT_EQ(config.rows, c.rows);
        EXPECT_EQ(config.halves, c.display.Halves);
        EXPECT_EQ(config.boards, BoardsOf(c.display));
        // Every record built here carries a schedule of 168 bytes of 0x04 and the thresholds 25,
        // 50 and 75. The decoded configuration must also yield a display that validates.
        EXPECT_EQ(config.schedule, QByteArray(168, '\x04'));
        EXPECT_EQ(config.sensorThresholds, (std::array<uint8_t, 3>{25, 50, 75}));
        EXPECT_TRUE(config.Display().Validate().isEmpty());
    }
}

TEST(SimSettings, ConfigurationRecordsThatDescribeNoDisplay)
{
    // Bytes 0-1 and 2-3 hold width and height, high byte first. Byte 4 is the module type and byte
    // 5 the display type. The grid of ports starts at byte 646, one cell per board, so cells 646
    // and 647 here.
    const QByteArray good = RecordOf(AddressedDisplay(2, 1)); // 32 x 16, ports 0
    struct Case
    {
        const char *what;
        std::function<void(QByteArray &)> change;
    };
    // In the "more than 320 cells" case, 0x0150 = 336 by 0x0100 = 256 pixels is 21 x 16 boards of
    // 16 pixels, which makes 336 cells.
    const Case cases[] = {
        {"a byte short", [](QByteArray &r) { r.chop(1); }},
        {"module type 4", [](QByteArray &r) { r[4] = 4; }},
        {"display type 4", [](QByteArray &r) { r[5] = 4; }},
        {"no width", [](QByteArray &r) { r[0] = r[1] = 0; }},
        {"no height", [](QByteArray &r) { r[2] = r[3] = 0; }},
        {"width not whole boards", [](QByteArray &r) { r[1] = 33; }},
        {"height neither whole nor half boards", [](QByteArray &r) { r[3] = 12; }},
        {"a cross of 2 x 1 modules", [](QByteArray &r) { r[5] = 2; }},
        {"more than 320 cells", [](QByteArray &r) { r[0] = 0x01; r[1] = 0x50; r[2] = 0x01; r[3] = 0x00; }},
        {"a grid cell without a port", [](QByteArray &r) { r[647] = 0; }},
        {"a grid cell on port 9", [](QByteArray &r) { r[646] = 9; }},
        {"a cell beyond the grid", [](QByteArray &r) { r[648] = 1; }},
        {"an address entry of no board", [](QByteArray &r) { r[6 + 4] = 0x12; }},
        {"41 boards on a port", [](QByteArray &r) {
             // 0x0290 = 2 x 256 + 144 = 656 = 41 x 16. The 41 grid cells are all set to 1, which
             // puts every board on one port.
             r[0] = 0x02; // 656 pixels: 41 x 1 boards
             r[1] = char(0x90);
             r.replace(646, 41, QByteArray(41, 1));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray record = good;
        c.change(record);
        TSimConfig config;
        // Width starts at -1 so that each refusal can be checked to leave the output untouched.
        config.pixelWidth = -1;
        const TSimCheck check = DecodeConfigRecord(record, config);
        EXPECT_FALSE(check.ok());
        EXPECT_EQ(check.code, drValueOutOfRange);
        EXPECT_EQ(config.pixelWidth, -1) << "nothing decoded";
    }
    // Half boards: 8 pixels less than whole boards.
    QByteArray halves = good;
    // Height 8 is half of a 16-pixel board row. It is accepted as one row of half boards.
    halves[3] = 24 - 16; // 8 pixels: one half board row
    TSimConfig config;
    EXPECT_TRUE(DecodeConfigRecord(halves, config).ok());
    EXPECT_TRUE(config.halves);
    EXPECT_EQ(config.rows, 1);
}

TEST(SimSettings, FontBlockDecodesIntoTheStrips)
{
    const TDigitStrips strips = PatternStrips();
    const QByteArray block = *BuildFontBlock(strips);
    std::vector<TSimFont> fonts;
    ASSERT_TRUE(DecodeFontBlock(block, fonts).ok());
    ASSERT_EQ(fonts.size(), 10u);
    // Each strip holds 18 glyphs side by side. Glyphs 0-14 decode to one bit (red nonzero), and
    // glyphs 15-17 decode to a level of red / 17. So red 255 gives 15, and red 136 gives 8.
    for (int n = 1; n <= DigitStripCount; ++n) {
        const TSimFont &font = fonts[size_t(n - 1)];
        const QImage &strip = *strips[size_t(n - 1)];
        ASSERT_EQ(font.width * 18, strip.width()) << n;
        ASSERT_EQ(font.height, strip.height()) << n;
        for (int g = 0; g < 18; ++g)
            for (int y = 0; y < font.height; ++y)
                for (int x = 0; x < font.width; ++x) {
                    const int red = qRed(strip.pixel(g * font.width + x, y));
                    const int expected = g < 15 ? (red != 0 ? 1 : 0) : red / 17;
                    ASSERT_EQ(font.Pixel(g, x, y), expected) << n << " " << g << " " << x << "," << y;
                }
    }

    struct Case
    {
        const char *what;
        std::function<void(QByteArray &)> change;
    };
    // Byte 22 lies just past font 1's levels, and byte 51 is in the padding after its mask. Any
    // set bit there, or a missing byte, refuses the whole block and leaves the font vector empty.
    const Case cases[] = {
        {"a byte short", [](QByteArray &b) { b.chop(1); }},
        {"the low nibble after font 1's levels", [](QByteArray &b) { b[22] = char(b[22] | 0x01); }},
        {"a padding bit after font 1's mask", [](QByteArray &b) { b[51] = char(b[51] | 0x01); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bad = block;
        c.change(bad);
        std::vector<TSimFont> none;
        EXPECT_FALSE(DecodeFontBlock(bad, none).ok());
        EXPECT_TRUE(none.empty());
    }
}

TEST(SimSettings, DateTimeAndNetworkBlocks)
{
    struct Case
    {
        const char *hex;
        bool ok;
    };
    const Case cases[] = {
        {"17 3B 3B 63 0C 1F 01 00", true},  {"00 00 00 00 01 01 F4 00", true},  {"00 00 00 18 02 1D 0E 00", true},
        {"18 00 00 18 01 01 00 00", false}, {"00 3C 00 18 01 01 00 00", false}, {"00 00 3C 18 01 01 00 00", false},
        {"00 00 00 18 00 01 00 00", false}, {"00 00 00 18 0D 01 00 00", false}, {"00 00 00 17 02 1D 00 00", false},
        {"00 00 00 18 04 1F 00 00", false}, {"00 00 00 18 01 00 00 00", false}, {"00 00 00 18 01 01 F3 00", false},
        {"00 00 00 18 01 01 0F 00", false}, {"00 00 00 18 01 01 00 01", false}, {"00 00 00 18 01 01 00", false},
    };
    for (const Case &c : cases) {
        TSimDateTime time;
        EXPECT_EQ(DecodeDateTimeBlock(FromHex(c.hex), time).ok(), c.ok) << c.hex;
    }
    // What the program builds the controller reads back.
    TSimDateTime time;
    ASSERT_TRUE(DecodeDateTimeBlock(*BuildDateTimeBlock(QDate(2099, 12, 31), QTime(23, 59, 58), -12), time).ok());
    // What BuildDateTimeBlock writes decodes back to the same fields, including the -12 offset.
    // Text prints the date first, then the time and the offset.
    EXPECT_EQ(time, (TSimDateTime{23, 59, 58, 2099, 12, 31, -12}));
    EXPECT_EQ(time.Text(), QStringLiteral("2099-12-31 23:59:58 UTC-12"));

    TSimNetwork network;
    // The last two bytes are the port, high byte first: 0x0835 = 8 x 256 + 53 = 2101. Port 0 is
    // refused, and a block holding only the address is too short.
    ASSERT_TRUE(DecodeNetworkBlock(FromHex("0A 01 02 03 FF FF 00 00 0A 01 00 01 08 35"), network).ok());
    EXPECT_EQ(network.Text(), QStringLiteral("IP 10.1.2.3, mask 255.255.0.0, gateway 10.1.0.1, port 2101"));
    EXPECT_FALSE(DecodeNetworkBlock(FromHex("0A 01 02 03 FF FF 00 00 0A 01 00 01 00 00"), network).ok()) << "port 0";
    EXPECT_FALSE(DecodeNetworkBlock(FromHex("0A 01 02 03"), network).ok());
}

// ---- the running simulator ------------------------------------------------------------------

namespace {

class SimSettingsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TSimOptions options;
        // The callback and Log() both lock m_logMutex, so appending a line never overlaps a read.
        // Log returns a copy taken under the lock.
        options.log = [this](const QString &line) {
            std::lock_guard lock(m_logMutex);
            m_log << line;
        };
        ASSERT_TRUE(sim.Start(options)) << sim.LastError().toStdString();
    }
    // The simulator logs into this fixture until it stops.
    void TearDown() override
    {
        client.Socket().abort();
        // Members are destroyed in reverse order, so m_log goes before sim. Stopping here ends the
        // callback's use of the list before that happens.
        sim.Stop();
    }

    void Open()
    {
        // Each call connects the client anew and probes. A second Open therefore starts a
        // connection that has no configuration of its own.
        ASSERT_TRUE(client.Connect(sim.TcpPort()));
        ASSERT_TRUE(IsAcceptedDeviceInfo(client.Probe()));
    }

    QStringList Log()
    {
        std::lock_guard lock(m_logMutex);
        return m_log;
    }

    TDeviceSimulator sim;
    TSimClient client;

private:
    std::mutex m_logMutex;
    QStringList m_log;
};

} // namespace

TEST_F(SimSettingsTest, ConfigurationThenFontsOnOneConnection)
{
    const QByteArray image = ConfigImage();
    Open();
    EXPECT_EQ(client.Command(cmdSetConfig, image.left(ConfigRecordSize)), OK);
    EXPECT_EQ(client.Command(cmdSetFonts, image.mid(ConfigRecordSize)), OK);
    TSimRecord rec = sim.Record();
    EXPECT_TRUE(rec.errors.isEmpty()) << rec.errors.join('\n').toStdString();
    ASSERT_TRUE(rec.config);
    EXPECT_EQ(rec.config->boards, BoardsOf(AddressedDisplay(2, 1)));
    EXPECT_EQ(rec.fonts.size(), 10u);

    // Fonts on a connection without a configuration; a refused configuration keeps the old.
    Open();
    // This new connection has no configuration yet, so fonts are refused with CF CF. Module type 9
    // is refused with CC CC and leaves the connection still without one, so fonts fail again.
    EXPECT_EQ(Hex(client.Command(cmdSetFonts, image.mid(ConfigRecordSize))), "CF CF");
    QByteArray bad = image.left(ConfigRecordSize);
    bad[4] = 9;
    EXPECT_EQ(Hex(client.Command(cmdSetConfig, bad)), "CC CC");
    EXPECT_EQ(Hex(client.Command(cmdSetFonts, image.mid(ConfigRecordSize))), "CF CF");
    rec = sim.Record();
    // Each of the three refusals adds one error. The stored configuration record remains the
    // first, accepted one.
    EXPECT_EQ(rec.errors.size(), 3);
    EXPECT_EQ(rec.configRecord, image.left(ConfigRecordSize));
    EXPECT_EQ(client.Command(cmdGetConfig), image.left(ConfigRecordSize));
    // ClearRecord forgets what was received, but the device keeps its settings. GetConfig still
    // returns the record, and ten fonts remain.
    sim.ClearRecord();
    EXPECT_EQ(client.Command(cmdGetConfig), image.left(ConfigRecordSize));
    EXPECT_EQ(sim.Record().fonts.size(), 10u);
    EXPECT_TRUE(Log().join('\n').contains(QStringLiteral("configuration: 32 x 16 pixels, module type 0, display type 0, "
                                                         "2 boards (port 1: 2)")));
}

TEST_F(SimSettingsTest, DateTimeNetworkAndShownPorts)
{
    Open();
    // Both blocks are refused and counted as errors. Neither leaves a stored date and time or
    // network setting.
    EXPECT_EQ(Hex(client.Command(cmdSetDateTime, FromHex("00 00 00 17 02 1D 00 00"))), "CC CC"); // 29 Feb 2023
    EXPECT_EQ(Hex(client.Command(cmdSetNetwork, FromHex("0A 01 02 03 FF FF 00 00 0A 01 00 01 00 00"))), "CC CC");
    TSimRecord rec = sim.Record();
    EXPECT_EQ(rec.errors.size(), 2);
    EXPECT_FALSE(rec.dateTime);
    EXPECT_FALSE(rec.network);

    EXPECT_EQ(client.Command(cmdSetDateTime, DateTimeBytes()), OK);
    EXPECT_EQ(client.Command(cmdSetNetwork, FromHex("0A 01 02 03 FF FF 00 00 0A 01 00 01 08 35")), OK);
    rec = sim.Record();
    ASSERT_TRUE(rec.dateTime);
    EXPECT_EQ(rec.dateTime->Text(), QStringLiteral("2024-12-31 23:59:59 UTC+1"));
    ASSERT_TRUE(rec.network);
    EXPECT_EQ(rec.network->port, 2101);

    struct Step
    {
        uint8_t payload;
        QByteArray answer;
        uint8_t shows;
    };
    // Payload 3 shows that port's addresses, as the log line below confirms. ShowAllPorts shows
    // all ports. Payload 9 is refused with CC CC and keeps the previous state. EndPortPresentation
    // returns to the picture.
    const Step steps[] = {
        {3, OK, 3}, {ShowAllPorts, OK, lsAllPorts}, {9, FromHex("CC CC"), lsAllPorts}, {EndPortPresentation, OK, lsPicture},
    };
    for (const Step &s : steps) {
        EXPECT_EQ(client.Command(cmdShowPorts, QByteArray(1, char(s.payload))), s.answer) << int(s.payload);
        EXPECT_EQ(sim.Record().ledShows, s.shows) << int(s.payload);
    }
    // Forgetting what was received keeps the device's settings.
    EXPECT_EQ(client.Command(cmdShowPorts, QByteArray(1, char(5))), OK);
    // ClearRecord drops the errors and the command list. It keeps the date and time, the network
    // settings and the state set by the last command, 5.
    sim.ClearRecord();
    rec = sim.Record();
    EXPECT_TRUE(rec.errors.isEmpty());
    EXPECT_TRUE(rec.commands.empty());
    EXPECT_TRUE(rec.dateTime && rec.network);
    EXPECT_EQ(rec.ledShows, 5);

    const QString log = Log().join('\n');
    EXPECT_TRUE(log.contains(QStringLiteral("date and time: 2024-12-31 23:59:59 UTC+1")));
    EXPECT_TRUE(log.contains(QStringLiteral("network settings: IP 10.1.2.3, mask 255.255.0.0, gateway 10.1.0.1, port 2101")));
    EXPECT_TRUE(log.contains(QStringLiteral("LED surface: the addresses of port 3")));
}

TEST(SimInstances, EachOnItsOwnAddressAnswersTheBroadcast)
{
    constexpr int Count = 3;
    TDeviceSimulator sims[Count];
    int udpPort = 0;
    for (int i = 0; i < Count; ++i) {
        TSimOptions options;
        options.address = QHostAddress(QStringLiteral("127.0.0.%1").arg(i + 2));
        options.udpPort = udpPort;
        options.broadcast = true;
        options.probePort = 0;
        ASSERT_TRUE(sims[i].Start(options)) << sims[i].LastError().toStdString();
        udpPort = sims[i].UdpPort();
        EXPECT_EQ(sims[i].Address(), options.address);
    }

    QUdpSocket udp;
    ASSERT_TRUE(udp.bind(QHostAddress::LocalHost, 0));
    // The 4-byte query goes to the loopback broadcast address. Answers are keyed by sender, so a
    // repeated answer cannot count twice. The loop gives up after 3000 ms.
    ASSERT_EQ(udp.writeDatagram(BuildDiscoveryQuery(), QHostAddress(QStringLiteral("127.255.255.255")), quint16(udpPort)),
              4);
    std::map<QString, QByteArray> answers;
    QElapsedTimer timer;
    timer.start();
    while (answers.size() < size_t(Count) && timer.elapsed() < 3000) {
        if (!udp.hasPendingDatagrams() && !udp.waitForReadyRead(100))
            continue;
        const QNetworkDatagram d = udp.receiveDatagram();
        answers[d.senderAddress().toString()] = d.data();
    }
    ASSERT_EQ(answers.size(), size_t(Count));
    for (int i = 0; i < Count; ++i) {
        const QString address = sims[i].Address().toString();
        ASSERT_TRUE(answers.count(address)) << address.toStdString();
        // DiscoveryCommandPort reads the TCP command port from the answer. Each controller must
        // have recorded exactly one datagram.
        EXPECT_EQ(DiscoveryCommandPort(answers[address], 1), sims[i].TcpPort());
        EXPECT_EQ(sims[i].Record().datagrams.size(), 1u) << "one copy of the query each";

        // The command port and the probe port, on the controller's own address only.
        for (uint16_t port : {sims[i].ProbePort(), sims[i].TcpPort()}) {
            QTcpSocket socket;
            socket.connectToHost(sims[i].Address(), port);
            ASSERT_TRUE(socket.waitForConnected(2000));
            socket.write(BuildProbe());
            ASSERT_TRUE(socket.waitForReadyRead(2000));
            EXPECT_EQ(socket.readAll().left(2), QByteArray("Ok"));
        }
        // Connections are recorded in the order they arrive: here the probe port first, then the
        // command port.
        EXPECT_EQ(sims[i].Record().connectionPorts, (std::vector<uint16_t>{sims[i].ProbePort(), sims[i].TcpPort()}));
        QTcpSocket other;
        other.connectToHost(QHostAddress::LocalHost, sims[i].TcpPort());
        EXPECT_FALSE(other.waitForConnected(1000)) << "not on 127.0.0.1";
    }
}

TEST(SimInstances, AnswersHeldBack)
{
    TDeviceSimulator sim;
    TSimOptions options;
    // With answerDelayMs set, TCP replies and the UDP discovery answer are each sent only after
    // that many milliseconds.
    options.answerDelayMs = 100;
    ASSERT_TRUE(sim.Start(options));

    QElapsedTimer timer;
    timer.start();
    TSimClient client;
    ASSERT_TRUE(client.Connect(sim.TcpPort()));
    ASSERT_TRUE(IsAcceptedDeviceInfo(client.Probe()));
    EXPECT_EQ(client.Command(cmdReset), OK);
    EXPECT_GE(timer.elapsed(), 3 * 100) << "probe, device information and reply, each held back";

    // The discovery answer comes late: not within 50 ms, but it comes.
    QUdpSocket udp;
    ASSERT_TRUE(udp.bind(QHostAddress::LocalHost, 0));
    udp.writeDatagram(BuildDiscoveryQuery(), QHostAddress::LocalHost, sim.UdpPort());
    EXPECT_FALSE(udp.waitForReadyRead(50));
    EXPECT_TRUE(udp.waitForReadyRead(2000));

    // SetAnswerDelay changes the delay on the running simulator. The next reply must therefore
    // arrive in under 100 ms.
    sim.SetAnswerDelay(0);
    timer.restart();
    EXPECT_EQ(client.Command(cmdReset), OK);
    EXPECT_LT(timer.elapsed(), 100);
}
