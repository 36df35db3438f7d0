// vx5sim: a simulated display controller on 127.0.0.1 that prints what it receives.
// A developer tool: point the editor's display at 127.0.0.1 and the printed TCP port.
#include "tools/simulator/Udevicesimulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

namespace {

void PrintLine(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vx5sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated display controller on 127.0.0.1"));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("TCP command port (0: any free port)."),
                                  QStringLiteral("port"), QString::number(DefaultDevicePort));
    const QCommandLineOption udpPort(QStringLiteral("udp-port"),
                                     QStringLiteral("UDP discovery port (0: any free port, -1: none)."),
                                     QStringLiteral("port"), QString::number(DiscoveryPort));
    const QCommandLineOption width(QStringLiteral("width"), QStringLiteral("Display width in pixels (a multiple of 16)."),
                                   QStringLiteral("pixels"), QStringLiteral("32"));
    const QCommandLineOption height(QStringLiteral("height"),
                                    QStringLiteral("Display height in pixels (a multiple of 16, or 8 more for half boards)."),
                                    QStringLiteral("pixels"), QStringLiteral("16"));
    const QCommandLineOption version(QStringLiteral("probe-version"), QStringLiteral("Version byte of the probe answer."),
                                     QStringLiteral("n"), QStringLiteral("2"));
    const QCommandLineOption card(QStringLiteral("card-mb"), QStringLiteral("Memory card size in MB (0: not reported)."),
                                  QStringLiteral("MB"), QStringLiteral("512"));
    parser.addOptions({port, udpPort, width, height, version, card});
    parser.process(app);

    bool okPort = false, okUdp = false, okWidth = false, okHeight = false, okVersion = false, okCard = false;
    const uint tcp = parser.value(port).toUInt(&okPort);
    const int udp = parser.value(udpPort).toInt(&okUdp);
    const int w = parser.value(width).toInt(&okWidth);
    const int h = parser.value(height).toInt(&okHeight);
    const uint v = parser.value(version).toUInt(&okVersion);
    const uint mb = parser.value(card).toUInt(&okCard);
    const bool halves = okHeight && h % 16 == 8;
    if (!okPort || tcp > 65535 || !okUdp || udp < -1 || udp > 65535 || !okWidth || w <= 0 || w % 16 != 0 || !okHeight
        || h <= 0 || (h % 16 != 0 && !halves) || !okVersion || v > 255 || !okCard) {
        std::fputs(qPrintable(parser.helpText()), stderr);
        return 2;
    }

    TSimOptions options;
    options.tcpPort = static_cast<uint16_t>(tcp);
    options.udpPort = udp;
    options.display = TSimDisplay::Rectangle(static_cast<uint32_t>(w / 16), (h + 8) / 16, halves);
    options.log = PrintLine;

    TDeviceSimulator simulator;
    simulator.SetProbeVersion(static_cast<uint8_t>(v));
    simulator.SetCardSizeMB(mb);
    if (!simulator.Start(options)) {
        std::fputs(qPrintable(simulator.LastError() + QLatin1Char('\n')), stderr);
        return 1;
    }
    PrintLine(QStringLiteral("display %1 x %2 pixels; TCP port %3; UDP port %4")
                  .arg(w)
                  .arg(h)
                  .arg(simulator.TcpPort())
                  .arg(udp < 0 ? QStringLiteral("none") : QString::number(simulator.UdpPort())));
    return app.exec();
}
