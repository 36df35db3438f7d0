// vx5sim: simulated display controllers on loopback addresses that print what they receive.
// A developer tool: point the editor's display at the printed address and TCP port, or search
// for displays with the query sent to 127.255.255.255 (--instances, --broadcast).
#include "platform/Ufileio.h"
#include "tools/simulator/Udevicesimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Writes the line and a newline to stdout and flushes at once, so each line reaches a pipe as soon
// as it is printed rather than when the stdio buffer fills.
void PrintLine(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// The parsed command line; main checks every field against its range before any controller starts.
struct TArgs
{
    QHostAddress address;
    int instances = 1;
    // tcp and version are unsigned, so only their upper bounds are checked; probe and udp are
    // signed because -1 stands for none.
    uint tcp = 0;
    int probe = -1;
    int udp = 0;
    bool broadcast = false;
    int width = 0;
    int height = 0;
    uint version = 0;
    uint cardMB = 0;
    int delayMs = 0;
    int hangUpAfterFrames = 0;
    int storedSpots = 0;
    QString recordPath;
};

// Two lowercase hex digits per byte: the bytes 0x0A and 0xFF give "0aff".
QString Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

// What the first controller received, as JSON lines: a summary, then every command (command
// byte, payload and answer in hexadecimal) and every frame decoded, in arrival order.
QByteArray RecordLines(const TSimRecord &record)
{
    QByteArray out;
    // Each call appends one compact JSON object and a newline, so every line of the file is a
    // whole JSON document.
    const auto add = [&out](const QJsonObject &line) {
        out += QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';
    };
    add({{QStringLiteral("type"), QStringLiteral("summary")},
         {QStringLiteral("connections"), record.connections},
         {QStringLiteral("hangUps"), record.hangUps},
         {QStringLiteral("framesReceived"), record.framesReceived},
         {QStringLiteral("errors"), QJsonArray::fromStringList(record.errors)}});
    // All commands are written before any frame. Each group is in arrival order, but commands and
    // frames are not interleaved.
    for (const TSimCommand &c : record.commands)
        add({{QStringLiteral("type"), QStringLiteral("command")},
             {QStringLiteral("connection"), c.connection},
             {QStringLiteral("command"), Hex(QByteArray(1, char(c.command)))},
             {QStringLiteral("payload"), Hex(c.payload)},
             {QStringLiteral("answer"), Hex(c.answer)}});
    for (const TSimFrame &f : record.frames)
        add({{QStringLiteral("type"), QStringLiteral("frame")},
             {QStringLiteral("spot"), f.spot},
             {QStringLiteral("index"), f.index},
             {QStringLiteral("number"), f.head.number},
             {QStringLiteral("time"), f.head.displayTime},
             {QStringLiteral("special"), f.head.special},
             {QStringLiteral("pixels"), Hex(f.pixels)},
             {QStringLiteral("specialBlock"), Hex(f.specialBlock)}});
    return out;
}

// Rewrites the record file whenever the first controller's record grew.
void KeepRecord(const TDeviceSimulator &simulator, const QString &path)
{
    // The timer is a child of the application object, so it keeps firing after this function
    // returns, until the application ends.
    auto *timer = new QTimer(QCoreApplication::instance());
    // Shared so that the lambda holds one buffer across calls; it keeps the last text saved.
    auto written = std::make_shared<QByteArray>();
    // The simulator is captured by reference and must stay alive while the event loop runs. main
    // keeps it in its vector until exec returns.
    QObject::connect(timer, &QTimer::timeout, timer, [&simulator, path, written] {
        const QByteArray lines = RecordLines(simulator.Record());
        // The whole text is rebuilt every tick and compared, so an unchanged record causes no disk
        // write.
        if (lines == *written)
            return;
        // The buffer is updated only when the save succeeds, so a failed save is retried on the
        // next tick even if the record has not changed.
        if (SaveFileBytes(path, lines))
            *written = lines;
    });
    timer->start(50);
}

} // namespace

// Exits with 2 and prints the help to stderr for bad arguments, and with 1 when a controller fails
// to start; otherwise returns what the event loop returns.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vx5sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated display controllers on loopback addresses"));
    parser.addHelpOption();
    const QCommandLineOption address(QStringLiteral("address"),
                                     QStringLiteral("Loopback address of the (first) controller."),
                                     QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption instances(QStringLiteral("instances"),
                                       QStringLiteral("Controllers on consecutive addresses from --address; more than "
                                                      "one listens for discovery on 127.255.255.255 too."),
                                       QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("TCP command port (0: any free port)."),
                                  QStringLiteral("port"), QString::number(DefaultDevicePort));
    const QCommandLineOption probePort(QStringLiteral("probe-port"),
                                       QStringLiteral("A second TCP command port (-1: none, 0: any free port)."),
                                       QStringLiteral("port"), QStringLiteral("-1"));
    const QCommandLineOption udpPort(QStringLiteral("udp-port"),
                                     QStringLiteral("UDP discovery port (0: any free port, -1: none)."),
                                     QStringLiteral("port"), QString::number(DiscoveryPort));
    const QCommandLineOption broadcast(QStringLiteral("broadcast"),
                                       QStringLiteral("Also answer discovery queries sent to 127.255.255.255."));
    const QCommandLineOption width(QStringLiteral("width"), QStringLiteral("Display width in pixels (a multiple of 16)."),
                                   QStringLiteral("pixels"), QStringLiteral("32"));
    const QCommandLineOption height(QStringLiteral("height"),
                                    QStringLiteral("Display height in pixels (a multiple of 16, or 8 more for half boards)."),
                                    QStringLiteral("pixels"), QStringLiteral("16"));
    const QCommandLineOption version(QStringLiteral("probe-version"), QStringLiteral("Version byte of the probe answer."),
                                     QStringLiteral("n"), QStringLiteral("2"));
    const QCommandLineOption card(QStringLiteral("card-mb"), QStringLiteral("Memory card size in MB (0: not reported)."),
                                  QStringLiteral("MB"), QStringLiteral("512"));
    const QCommandLineOption delay(QStringLiteral("answer-delay"),
                                   QStringLiteral("Milliseconds every answer is held back."), QStringLiteral("ms"),
                                   QStringLiteral("0"));
    const QCommandLineOption record(QStringLiteral("record"),
                                    QStringLiteral("Keeps what the first controller received in this file, as JSON lines."),
                                    QStringLiteral("file"));
    const QCommandLineOption hangUp(QStringLiteral("hang-up-after-frames"),
                                    QStringLiteral("The first upload connection that has delivered this many frames is "
                                                   "aborted (0: never)."),
                                    QStringLiteral("frames"), QStringLiteral("0"));
    const QCommandLineOption stored(QStringLiteral("stored-spots"),
                                    QStringLiteral("The controller holds a composition of this many one-frame spots "
                                                   "from an earlier upload (0: none)."),
                                    QStringLiteral("spots"), QStringLiteral("0"));
    parser.addOptions({address, instances, port, probePort, udpPort, broadcast, width, height, version, card, delay,
                       record, hangUp, stored});
    // QCommandLineParser::process handles --help itself and exits on unknown options, before any
    // value below is read.
    parser.process(app);

    TArgs a;
    // Each flag records whether its number parsed. Any value that fails to parse makes the whole
    // command line invalid.
    bool ok[12] = {};
    // An address that does not parse gives a null QHostAddress, which is not IPv4, so the loopback
    // test below rejects it.
    a.address = QHostAddress(parser.value(address));
    a.instances = parser.value(instances).toInt(&ok[0]);
    a.tcp = parser.value(port).toUInt(&ok[1]);
    a.probe = parser.value(probePort).toInt(&ok[2]);
    a.udp = parser.value(udpPort).toInt(&ok[3]);
    a.width = parser.value(width).toInt(&ok[4]);
    a.height = parser.value(height).toInt(&ok[5]);
    a.version = parser.value(version).toUInt(&ok[6]);
    a.cardMB = parser.value(card).toUInt(&ok[7]);
    a.delayMs = parser.value(delay).toInt(&ok[8]);
    a.hangUpAfterFrames = parser.value(hangUp).toInt(&ok[9]);
    a.storedSpots = parser.value(stored).toInt(&ok[10]);
    a.recordPath = parser.value(record);
    // More than one instance turns on broadcast answering even without --broadcast.
    a.broadcast = parser.isSet(broadcast) || a.instances > 1;
    // A height 8 above a multiple of 16 means half boards: 24 gives halves, 32 does not.
    const bool halves = ok[5] && a.height % 16 == 8;
    const bool loopback = a.address.protocol() == QAbstractSocket::IPv4Protocol && a.address.isLoopback();
    bool valid = loopback;
    for (int i = 0; i < 11; ++i)
        valid = valid && ok[i];
    // Width must be a positive multiple of 16. Height must be a multiple of 16, or one 8 above it
    // with halves, so 24 passes and 20 does not. Stored spots are limited to 0..512.
    if (!valid || a.instances < 1 || a.instances > 250 || a.tcp > 65535 || a.probe < -1 || a.probe > 65535
        || a.udp < -1 || a.udp > 65535 || a.width <= 0 || a.width % 16 != 0 || a.height <= 0
        || (a.height % 16 != 0 && !halves) || a.version > 255 || a.delayMs < 0 || a.hangUpAfterFrames < 0 || a.storedSpots < 0 || a.storedSpots > 512) {
        std::fputs(qPrintable(parser.helpText()), stderr);
        return 2;
    }

    std::vector<std::unique_ptr<TDeviceSimulator>> simulators;
    // Starts as the requested discovery port. When 0 was asked, it becomes the port the first
    // controller received, so later controllers bind that same port; -1 stays -1 for all of them.
    int udp = a.udp;
    for (int i = 0; i < a.instances; ++i) {
        const QHostAddress at(a.address.toIPv4Address() + quint32(i));
        TSimOptions options;
        options.address = at;
        options.tcpPort = static_cast<uint16_t>(a.tcp);
        options.probePort = a.probe;
        options.udpPort = udp;
        options.broadcast = a.broadcast;
        options.answerDelayMs = a.delayMs;
        // Columns are width / 16. Rows round a half board up: height 24 gives (24 + 8) / 16 = 2
        // rows with halves, and height 16 gives 1 row.
        options.display = TSimDisplay::Rectangle(static_cast<uint32_t>(a.width / 16), (a.height + 8) / 16, halves);
        const QString name = at.toString();
        // The controller's name prefixes its lines only when several run. The name is captured by
        // value because the log outlives this iteration.
        options.log = [name, several = a.instances > 1](const QString &line) {
            PrintLine(several ? name + QStringLiteral(": ") + line : line);
        };
        auto simulator = std::make_unique<TDeviceSimulator>();
        simulator->SetProbeVersion(static_cast<uint8_t>(a.version));
        simulator->SetCardSizeMB(a.cardMB);
        if (a.hangUpAfterFrames > 0)
            simulator->SetHangUpAfterFrames(a.hangUpAfterFrames);
        // A composition of storedSpots spots, each entry 1; with 0 the vector is empty.
        simulator->SetStoredComposition(std::vector<uint16_t>(size_t(a.storedSpots), 1));
        // On failure main returns 1 at once; controllers already started are destroyed with the
        // vector.
        if (!simulator->Start(options)) {
            std::fputs(qPrintable(name + QStringLiteral(": ") + simulator->LastError() + QLatin1Char('\n')), stderr);
            return 1;
        }
        // Every controller shares the discovery port of the first one.
        if (udp == 0)
            udp = simulator->UdpPort();
        // Prints the ports actually bound, which differ from the arguments when 0 asked for any
        // free port.
        PrintLine(QStringLiteral("%1: display %2 x %3 pixels; TCP port %4; probe port %5; UDP port %6%7")
                      .arg(name)
                      .arg(a.width)
                      .arg(a.height)
                      .arg(simulator->TcpPort())
                      .arg(a.probe < 0 ? QStringLiteral("none") : QString::number(simulator->ProbePort()))
                      .arg(a.udp < 0 ? QStringLiteral("none") : QString::number(simulator->UdpPort()))
                      .arg(a.broadcast && a.udp >= 0 ? QStringLiteral(" (also on 127.255.255.255)") : QString()));
        simulators.push_back(std::move(simulator));
    }
    // Only the first controller's record is kept; the vector holds at least one simulator because
    // instances is at least 1.
    if (!a.recordPath.isEmpty())
        KeepRecord(*simulators.front(), a.recordPath);
    return app.exec();
}
