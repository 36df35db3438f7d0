// A discovery or memory-query answer from the network, through both record walks and the
// port and capacity rules: nothing may be read past the datagram, a command port is 1..65535
// (or the probe port when the answer names none), and the card's capacity never wraps.
#include "devices/Udiscovery.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <cstdlib>
#include <limits>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView datagram(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    constexpr uint16_t probePort = 2101;

    const std::optional<uint16_t> recordPort = DiscoveryTcpPort(datagram);
    if (recordPort && *recordPort == 0)
        std::abort();
    const uint16_t commandPort = DiscoveryCommandPort(datagram, probePort);
    if (commandPort != recordPort.value_or(probePort))
        std::abort();
    if (size <= 4 && recordPort)
        std::abort(); // four bytes or fewer are not walked for a port

    constexpr uint64_t max = std::numeric_limits<uint64_t>::max();
    const uint64_t megabytes = DiscoveryCardSizeMB(datagram);
    const uint64_t capacity = CardCapacityFrames(megabytes);
    const uint64_t sectors = megabytes > max / 2048 ? max : megabytes * 2048;
    if (capacity != (sectors < 80 ? 0 : (sectors - 80) / 81))
        std::abort();
    if (capacity > (max - 80) / 81 || capacity > CardCapacityFrames(max))
        std::abort();

    (void)JudgeDiscoveryProbe(datagram);
    (void)IsListedDeviceInfo(datagram);
    (void)DiscoveryStateOf(true, datagram);
    return 0;
}
