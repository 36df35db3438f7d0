// Whatever a controller or a discovery answer sends: every reader of device bytes must
// judge it without reading past it, and what it accepts must build back to the same bytes.
#include "devices/Uprotocol.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    (void)ParseProbeAnswer(input);
    (void)IsAcceptedDeviceInfo(input);
    const TDeviceReply reply = ClassifyReply(input);
    if (reply.kind == rkOk && reply.Code() != drOk)
        std::abort();
    if (const auto status = ParseDeviceStatus(input)) {
        if (BuildDeviceStatus(*status) != input)
            std::abort();
        (void)IsResumePointValid(*status, {1, 2, 3});
    }
    if (const auto resume = ParseResumeRequest(input))
        if (BuildResumeRequest(resume->spot, resume->frame) != input)
            std::abort();
    if (const auto request = ParseSwitchPayload(input))
        (void)BuildSwitchPacket(request->mode, request->spot, request->frame);
    (void)ResumeRequestFromStatus(input);
    (void)DiscoveryTcpPort(input);
    (void)DiscoveryCardSizeMB(input);
    return 0;
}
