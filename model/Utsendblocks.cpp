/*
 * Holds the device code page setting and builds the two byte records an upload sends besides
 * frames. The setting is a relaxed atomic byte, and BuildSendHeader reads it through
 * DeviceCodePage(), so each spot header uses whatever setting is current when it is built. The
 * schedule block is zero-filled and then gets the big-endian width, height and spot count, the
 * mode byte, one 16-bit frame count per spot, and per-spot timing whose layout depends on the
 * mode.
 */
#include "model/Utsendblocks.h"

#include "model/Utcomposition.h"
#include "platform/Ucodepage.h"

#include <atomic>

namespace {

// Relaxed order suffices: the value is a single byte, and nothing else is published along with it.
std::atomic<uint8_t> g_deviceCodePage{dcpWindows1252};

// Offsets inside the schedule block.
constexpr int BlockWidth = 0;
constexpr int BlockHeight = 2;
constexpr int BlockSpotCount = 4;
constexpr int BlockMode = 6;
// Frame counts take 2 bytes for each of up to 512 spots: 7 + 2 x 512 = 1031, where the timing
// starts.
constexpr int BlockFrameCounts = 7;
constexpr int BlockTiming = 1031;
// Weekly timing repeats the 2-byte-per-spot table once per day, 1024 bytes apart, so day d of spot
// i sits at 1031 + 1024d + 2i.
constexpr int DaySectionSize = 1024;
constexpr int DaysPerWeek = 7;
constexpr uint8_t NotThisDay = 255;

// Writes the low 16 bits of v, high byte first, and drops any higher bits. Example: 0x0140 gives
// 0x01, 0x40.
void PutU16BE(QByteArray &a, qsizetype pos, uint32_t v)
{
    a[pos] = static_cast<char>((v >> 8) & 0xFF);
    a[pos + 1] = static_cast<char>(v & 0xFF);
}

} // namespace

eDeviceCodePage DeviceCodePage()
{
    return static_cast<eDeviceCodePage>(g_deviceCodePage.load(std::memory_order_relaxed));
}

void SetDeviceCodePage(eDeviceCodePage codePage)
{
    g_deviceCodePage.store(codePage, std::memory_order_relaxed);
}

eDeviceCodePage DeviceCodePageForLanguage(const QString &languageCode)
{
    return languageCode.compare(QLatin1String("PL"), Qt::CaseInsensitive) == 0 ? dcpWindows1250 : dcpWindows1252;
}

const char *DeviceCodePageName(eDeviceCodePage codePage)
{
    return codePage == dcpWindows1250 ? "WINDOWS-1250" : "WINDOWS-1252";
}

bool DeviceCodePageFromName(const QString &name, eDeviceCodePage &codePage)
{
    // The comparison ignores case, so "windows-1250" matches; codePage is written only on a match.
    for (eDeviceCodePage page : {dcpWindows1250, dcpWindows1252})
        if (name.compare(QLatin1String(DeviceCodePageName(page)), Qt::CaseInsensitive) == 0) {
            codePage = page;
            return true;
        }
    return false;
}

void BuildSpotHeader(const QString &name, uint16_t number, eDeviceCodePage codePage, QByteArray &header)
{
    // fill resizes the header to 70 bytes and zeroes it, so any name bytes that are not used stay
    // 0.
    header.fill(0, SpotHeaderLength);
    // One byte of the name field always stays 0 to end the name.
    const QByteArray bytes = ToSingleByteCodePage(name, DeviceCodePageName(codePage), SpotNameFieldLength - 1);
    // Replacing with the same length overwrites the leading bytes without changing the size.
    header.replace(0, bytes.size(), bytes);
    // The number follows the name field, in bytes 68 and 69.
    PutU16BE(header, SpotNameFieldLength, number);
}

bool BuildCompositionScheduleBlock(const TComposition &composition, QByteArray &block)
{
    const std::vector<TSpot> &spots = composition.Spots;
    // The frame-count table has room for 512 spots; a longer list gets an empty block rather than
    // a truncated one.
    if (spots.size() > MaxSpots) {
        block.clear();
        return false;
    }
    block.fill(0, ScheduleBlockLength);
    PutU16BE(block, BlockWidth, static_cast<uint32_t>(composition.Size.widthPx));
    PutU16BE(block, BlockHeight, static_cast<uint32_t>(composition.Size.heightPx));
    PutU16BE(block, BlockSpotCount, static_cast<uint32_t>(spots.size()));
    block[BlockMode] = static_cast<char>(composition.Mode);
    for (size_t i = 0; i < spots.size(); ++i) {
        // A spot with more frames than MaxFramesPerSpot is announced with the capped count.
        const size_t frames = std::min<size_t>(spots[i].Frames.size(), MaxFramesPerSpot);
        PutU16BE(block, BlockFrameCounts + 2 * static_cast<qsizetype>(i), static_cast<uint32_t>(frames));
    }
    for (size_t i = 0; i < spots.size(); ++i) {
        const TSpot &s = spots[i];
        const qsizetype at = BlockTiming + 2 * static_cast<qsizetype>(i);
        // The timing holds a repeat count, an hour and minute, or an hour and minute on one
        // weekday with 255 on the others; the remaining modes leave zeros.
        switch (composition.Mode) {
        case cmAutomatic:
            PutU16BE(block, at, s.Repeats);
            break;
        case cmDaily:
            block[at] = static_cast<char>(s.Hour);
            block[at + 1] = static_cast<char>(s.Minute);
            break;
        case cmWeekly:
            for (int d = 0; d < DaysPerWeek; ++d) {
                // Example: Weekday 2 at 9:30 puts 9, 30 in day section 2 and 255, 255 in the six
                // others.
                const bool today = s.Weekday == d;
                block[at + DaySectionSize * d] = static_cast<char>(today ? s.Hour : NotThisDay);
                block[at + DaySectionSize * d + 1] = static_cast<char>(today ? s.Minute : NotThisDay);
            }
            break;
        default:
            break; // manual modes: no timing
        }
    }
    return true;
}

void TSpot::BuildSendHeader(QByteArray &header) const
{
    BuildSpotHeader(Name, Number, DeviceCodePage(), header);
}

bool TComposition::BuildScheduleBlock(QByteArray &block) const
{
    return BuildCompositionScheduleBlock(*this, block);
}
