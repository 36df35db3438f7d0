#pragma once
// Simulated controllers on their own loopback addresses (127.0.0.2, 127.0.0.3 ...), all with
// one discovery port and one probe port and all hearing the query broadcast to
// 127.255.255.255, as discovery meets controllers on a network.

#include "devices/Udiscovery.h"
#include "tools/simulator/Udevicesimulator.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vx5test {

class TSimGroup
{
public:
    // Starts `count` controllers, with probe ports unless `probePorts` is false; a port taken
    // on one of the addresses is tried again with others. False when they did not start.
    bool Start(int count, bool probePorts = true);

    TDeviceSimulator &operator[](size_t i) { return *sims.at(i); }
    size_t size() const { return sims.size(); }

    // Discovery aimed at the group, roomy time-outs unless given.
    TDiscoverySettings Settings(int answerMs = 3000, uint16_t probePort = 0) const;

    std::vector<std::unique_ptr<TDeviceSimulator>> sims;
};

} // namespace vx5test
