// vx5sim: simulated display controllers on loopback addresses that print what they receive.
// A developer tool: point the editor's display at the printed address and TCP port, or search
// for displays with the query sent to 127.255.255.255 (--instances, --broadcast).
#include "tools/simulator/Udevicesimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

void PrintLine(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

struct TArgs
{
    QHostAddress address;
    int instances = 1;
    uint tcp = 0;
    int probe = -1;
    int udp = 0;
    bool broadcast = false;
    int width = 0;
    int height = 0;
    uint version = 0;
    uint cardMB = 0;
    int delayMs = 0;
};

} // namespace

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
    parser.addOptions({address, instances, port, probePort, udpPort, broadcast, width, height, version, card, delay});
    parser.process(app);

    TArgs a;
    bool ok[10] = {};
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
    a.broadcast = parser.isSet(broadcast) || a.instances > 1;
    const bool halves = ok[5] && a.height % 16 == 8;
    const bool loopback = a.address.protocol() == QAbstractSocket::IPv4Protocol && a.address.isLoopback();
    bool valid = loopback;
    for (int i = 0; i < 9; ++i)
        valid = valid && ok[i];
    if (!valid || a.instances < 1 || a.instances > 250 || a.tcp > 65535 || a.probe < -1 || a.probe > 65535
        || a.udp < -1 || a.udp > 65535 || a.width <= 0 || a.width % 16 != 0 || a.height <= 0
        || (a.height % 16 != 0 && !halves) || a.version > 255 || a.delayMs < 0) {
        std::fputs(qPrintable(parser.helpText()), stderr);
        return 2;
    }

    std::vector<std::unique_ptr<TDeviceSimulator>> simulators;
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
        options.display = TSimDisplay::Rectangle(static_cast<uint32_t>(a.width / 16), (a.height + 8) / 16, halves);
        const QString name = at.toString();
        options.log = [name, several = a.instances > 1](const QString &line) {
            PrintLine(several ? name + QStringLiteral(": ") + line : line);
        };
        auto simulator = std::make_unique<TDeviceSimulator>();
        simulator->SetProbeVersion(static_cast<uint8_t>(a.version));
        simulator->SetCardSizeMB(a.cardMB);
        if (!simulator->Start(options)) {
            std::fputs(qPrintable(name + QStringLiteral(": ") + simulator->LastError() + QLatin1Char('\n')), stderr);
            return 1;
        }
        // Every controller shares the discovery port of the first one.
        if (udp == 0)
            udp = simulator->UdpPort();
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
    return app.exec();
}
