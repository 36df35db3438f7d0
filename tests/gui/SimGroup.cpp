/*
 * Starts simulated controllers on consecutive loopback addresses that share the first one's ports,
 * and builds discovery settings aimed at them. Settings reads the first simulator's ports, so it
 * needs a successful Start first; on an empty group sims.at(0) throws std::out_of_range.
 */
#include "SimGroup.h"

#include <QHostAddress>

namespace vx5test {

bool TSimGroup::Start(int count, bool probePorts)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        sims.clear();
        // The first simulator is started with port 0 and the port it reports is handed to every
        // later one, so they all share it; probe stays -1 when probe ports are off.
        int udp = 0;
        int probe = probePorts ? 0 : -1;
        bool all = true;
        for (int i = 0; i < count && all; ++i) {
            auto sim = std::make_unique<TDeviceSimulator>();
            TSimOptions options;
            options.address = QHostAddress(QStringLiteral("127.0.0.%1").arg(i + 2));
            options.udpPort = udp;
            options.probePort = probe;
            options.broadcast = true;
            all = sim->Start(options);
            if (all) {
                udp = sim->UdpPort();
                if (probePorts)
                    probe = sim->ProbePort();
                sims.push_back(std::move(sim));
            }
        }
        if (all)
            return true; // else a port was taken on another address: pick others
    }
    return false;
}

TDiscoverySettings TSimGroup::Settings(int answerMs, uint16_t probePort) const
{
    TDiscoverySettings s;
    s.queryAddress = QStringLiteral("127.255.255.255");
    s.queryPort = sims.at(0)->UdpPort();
    s.probePort = probePort != 0 ? probePort : sims.at(0)->ProbePort();
    s.connectTimeoutMs = 3000;
    s.probeAnswerTimeoutMs = answerMs;
    s.deviceInfoTimeoutMs = answerMs;
    return s;
}

} // namespace vx5test
