/*
 * Makes the pure decisions of the discovery search and the card memory estimate: a queue that lets
 * each sender through once per search, verdicts on probe, device-information, configuration and
 * status answers, and the frame arithmetic of a card. Only the queue keeps state; its waiting
 * answers and known addresses change only through Offer, Take and Clear.
 */
#include "devices/Udiscovery.h"

#include "model/Ulngstrings.h"
#include "model/Utcomposition.h"
#include "model/Utvx5display.h"

#include <limits>
#include <utility>

// ---- discovery ----------------------------------------------------------------------------

TDiscoveryAnswerQueue::eOffer TDiscoveryAnswerQueue::Offer(QByteArray data, const QString &peer)
{
    if (m_known.contains(peer))
        return aoKnownAddress;
    if (Waiting() >= MaxWaitingAnswers)
        return aoQueueFull;
    // An address becomes known only when its answer is queued, so an answer dropped because the
    // queue was full can still be queued later.
    m_known.insert(peer);
    m_waiting.push_back({std::move(data), peer});
    return aoQueued;
}

std::optional<TDiscoveryAnswerQueue::TAnswer> TDiscoveryAnswerQueue::Take()
{
    if (m_waiting.empty())
        return std::nullopt;
    TAnswer next = std::move(m_waiting.front());
    m_waiting.pop_front();
    return next;
}

void TDiscoveryAnswerQueue::Clear()
{
    m_waiting.clear();
    m_known.clear();
}

uint16_t DiscoveryCommandPort(QByteArrayView answer, uint16_t probePort)
{
    return DiscoveryTcpPort(answer).value_or(probePort);
}

eDiscoveryProbe JudgeDiscoveryProbe(QByteArrayView probeAnswer)
{
    const std::optional<TProbeAnswer> probe = ParseProbeAnswer(probeAnswer);
    if (!probe || !probe->ok)
        return dpRefused;
    return probe->version == 1 ? dpVersionOne : dpAskInfo;
}

bool IsListedDeviceInfo(QByteArrayView info)
{
    return info.size() == DiscoveryInfoSize && IsAcceptedDeviceInfo(info);
}

bool ReadDownloadedConfiguration(const QByteArray &record, TVX5Display &display)
{
    if (record.size() < ConfigRecordSize)
        return false;
    const auto word = [&record](int at) {
        // Reads a big-endian 16-bit word at a byte offset: the bytes 0x01, 0x40 give 320.
        return (static_cast<uint8_t>(record[at]) << 8) | static_cast<uint8_t>(record[at + 1]);
    };
    if (word(0) == 0 || word(2) == 0)
        return false;
    return display.ReadConfigRecord(record);
}

eDiscoveryState DiscoveryStateOf(bool statusSuccess, QByteArrayView statusAnswer)
{
    if (!statusSuccess)
        return dsNoComposition;
    const std::optional<TDeviceStatus> status = ParseDeviceStatus(statusAnswer);
    return status && status->uploadState == usComplete ? dsOk : dsNoComposition;
}

int DiscoveryStateMessage(eDiscoveryState state)
{
    switch (state) {
    case dsOk:
        return 23;
    case dsNoComposition:
        return 63;
    default:
        // Covers dsNoConfiguration and any other value.
        return 62;
    }
}

// ---- memory estimate ----------------------------------------------------------------------

uint64_t CardCapacityFrames(uint64_t megabytes)
{
    constexpr uint64_t SectorsPerMB = 1024 * 1024 / 512;
    constexpr uint64_t ReservedSectors = 80;
    constexpr uint64_t SectorsPerFrame = 81;
    constexpr uint64_t Max = std::numeric_limits<uint64_t>::max();
    // Saturates instead of overflowing. 512 MB is 1 048 576 sectors, which leaves (1 048 576 - 80)
    // / 81 = 12 944 frames.
    const uint64_t sectors = megabytes > Max / SectorsPerMB ? Max : megabytes * SectorsPerMB;
    return sectors < ReservedSectors ? 0 : (sectors - ReservedSectors) / SectorsPerFrame;
}

TMemoryEstimate EstimateMemory(uint64_t cardMegabytes, const TComposition &composition)
{
    TMemoryEstimate estimate;
    estimate.capacity = CardCapacityFrames(cardMegabytes);
    for (const TSpot &spot : composition.Spots)
        estimate.total += spot.FrameCount();
    if (estimate.total > estimate.capacity) {
        // The estimate returns with only the totals and the message, and no slices.
        estimate.message = 216;
        return estimate;
    }
    estimate.slices.reserve(composition.Spots.size() + 1);
    for (const TSpot &spot : composition.Spots)
        estimate.slices.push_back({spot.Name, spot.FrameCount()});
    // This cannot underflow, because total is at most capacity on this path.
    estimate.slices.push_back({Msg(268), estimate.capacity - estimate.total});
    return estimate;
}
