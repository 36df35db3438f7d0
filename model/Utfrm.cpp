/*
 * Implements the frame model, with the element containers of a special frame, the special frame
 * itself and TFrm, in three forms each: file records, controller bytes and copies. A frame record
 * carries a special byte, the special-frame block when set, the display time and then the pixels.
 * Within the block each slot writes a record that starts with its kind byte. On load,
 * TSpecialFrame reads that kind byte, builds the matching container through NewSpecialContainer
 * and lets it read the rest. EncodeForDevice appends a fixed 168-byte block, and each slot fills
 * its own 13-byte part through ReserveElement. StandardUtcOffsetHours keeps one cached answer
 * under a mutex, shared by every new time, date, temperature or clock element.
 */
#include "model/Utfrm.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <utility>

namespace {

// Smallest stored label: x, y, text length, then a font record with an empty name
// (length, charset, colour, size, style).
constexpr qint64 MinLabelRecord = 4 + 4 + 4 + (4 + 1 + 4 + 4 + 1);
// Pixel counts up to this size are allocated without asking the stream what is left (a
// short stream then fails the read itself); larger ones must fit in the rest of the stream.
constexpr uint32_t SmallPixelCount = 1 << 20;

// The index must already lie inside the packet; callers size it first through ReserveElement or
// resize.
void PutByte(QByteArray &packet, qsizetype at, uint8_t value)
{
    packet[at] = static_cast<char>(value);
}

// Big-endian two's complement, so 300 (0x012C) gives bytes 0x01, 0x2C and -2 (0xFFFE) gives 0xFF,
// 0xFE.
void PutI16BE(QByteArray &packet, qsizetype at, int16_t value)
{
    const auto v = static_cast<uint16_t>(value);
    PutByte(packet, at, static_cast<uint8_t>(v >> 8));
    PutByte(packet, at + 1, static_cast<uint8_t>(v & 0xFF));
}

// Makes room for one element record at pos.
qsizetype ReserveElement(QByteArray &packet, qsizetype &pos)
{
    // A negative pos means append at the current end of the packet.
    if (pos < 0)
        pos = packet.size();
    // Grows only when the 13 bytes do not fit, so an empty packet at pos 0 becomes 13 bytes. A
    // packet already sized by TSpecialFrame::EncodeForDevice is left alone.
    if (packet.size() < pos + SpecialElementDeviceSize)
        packet.resize(pos + SpecialElementDeviceSize, '\0');
    const qsizetype at = pos;
    pos += SpecialElementDeviceSize;
    return at;
}

} // namespace

int8_t StandardUtcOffsetHours()
{
    // Asking the system for its zone is slow and every new element asks (also the ones a
    // file reader fills at once), so the answer is kept for a second.
    using Clock = std::chrono::steady_clock;
    static std::mutex lock;
    static Clock::time_point asked;
    static int8_t hours = 0;
    static bool known = false;
    const std::lock_guard<std::mutex> guard(lock);
    const Clock::time_point now = Clock::now();
    // Refreshed on the first call and then whenever the cached answer is more than one second old.
    if (!known || now - asked > std::chrono::seconds(1)) {
        const QTimeZone zone = QTimeZone::systemTimeZone();
        const int seconds = zone.standardTimeOffset(QDateTime::currentDateTimeUtc());
        // Integer division truncates towards zero, so +5:30 (19800 s) gives 5 and -3:30 (-12600 s)
        // gives -3.
        hours = static_cast<int8_t>(seconds / 60 / 60);
        asked = now;
        known = true;
    }
    return hours;
}

// ---- containers ----

bool TSpecialFrameBaseContainer::SaveToStream(TBinaryWriter &out) const
{
    // Only the kind byte is written, and it is the same single byte a null slot produces in
    // TSpecialFrame::SaveToStream.
    out.WriteU8(kind);
    return out.ok();
}

bool TSpecialFrameBaseContainer::LoadFromStream(TBinaryReader &in)
{
    // Nothing follows the kind byte of an empty element, and the caller has already consumed that
    // byte.
    return in.ok();
}

void TSpecialFrameBaseContainer::EncodeForDevice(QByteArray &packet, qsizetype &pos) const
{
    const qsizetype at = ReserveElement(packet, pos);
    // Zeroed explicitly because the packet may already hold bytes at pos.
    std::fill(packet.begin() + at, packet.begin() + at + SpecialElementDeviceSize, '\0');
}

bool TSpecialFrameSimpleContainer::SaveToStream(TBinaryWriter &out) const
{
    // The field order here must match LoadFromStream, which starts after the kind byte; it differs
    // from the order the members are declared in.
    out.WriteU8(kind);
    out.WriteI8(utcOffset);
    out.WriteU8(reserved);
    out.WriteU8(showIcon);
    out.WriteI16(x);
    out.WriteI16(y);
    out.WriteU8(format);
    out.WriteU8(colour);
    out.WriteU8(size);
    return out.ok();
}

bool TSpecialFrameSimpleContainer::LoadFromStream(TBinaryReader &in)
{
    utcOffset = in.ReadI8();
    reserved = in.ReadU8();
    showIcon = in.ReadU8();
    x = in.ReadI16();
    y = in.ReadI16();
    format = in.ReadU8();
    colour = in.ReadU8();
    size = in.ReadU8();
    return in.ok();
}

void TSpecialFrameSimpleContainer::EncodeForDevice(QByteArray &packet, qsizetype &pos) const
{
    const qsizetype at = ReserveElement(packet, pos);
    std::fill(packet.begin() + at, packet.begin() + at + SpecialElementDeviceSize, '\0');
    // Stored sizes 1..10 are sent as 0..9.
    const auto sizeByte = static_cast<uint8_t>(size - 1);
    // Temperature packs the same fields two bytes earlier, so bytes 9..12 keep the zeros from the
    // fill.
    if (kind == sekTemperature) {
        // The temperature element sends no UTC offset and no reserved byte.
        PutByte(packet, at, kind);
        PutByte(packet, at + 1, showIcon);
        PutI16BE(packet, at + 2, x);
        PutI16BE(packet, at + 4, y);
        PutByte(packet, at + 6, format);
        PutByte(packet, at + 7, colour);
        PutByte(packet, at + 8, sizeByte);
        return;
    }
    // The other digit kinds use bytes 0..10, leaving bytes 11 and 12 zero.
    PutByte(packet, at, kind);
    PutByte(packet, at + 1, static_cast<uint8_t>(utcOffset));
    PutByte(packet, at + 2, reserved);
    PutByte(packet, at + 3, showIcon);
    PutI16BE(packet, at + 4, x);
    PutI16BE(packet, at + 6, y);
    PutByte(packet, at + 8, format);
    PutByte(packet, at + 9, colour);
    PutByte(packet, at + 10, sizeByte);
}

// Keeps width and height tied to the size, so size 3 gives a side of 8 x 3 + 15 = 39 pixels.
void TSpecialFrameClockContainer::SetSize(uint8_t clockSize)
{
    size = clockSize;
    width = SideForSize(clockSize);
    height = width;
}

bool TSpecialFrameClockContainer::SaveToStream(TBinaryWriter &out) const
{
    out.WriteU8(kind);
    out.WriteI8(utcOffset);
    out.WriteU8(reserved);
    out.WriteU8(faceStyle);
    out.WriteI16(x);
    out.WriteI16(y);
    out.WriteU8(secondColour);
    out.WriteU8(minuteColour);
    out.WriteU8(hourColour);
    out.WriteU8(frameColour);
    out.WriteU8(size);
    return out.ok();
}

bool TSpecialFrameClockContainer::LoadFromStream(TBinaryReader &in)
{
    utcOffset = in.ReadI8();
    reserved = in.ReadU8();
    faceStyle = in.ReadU8();
    x = in.ReadI16();
    y = in.ReadI16();
    secondColour = in.ReadU8();
    minuteColour = in.ReadU8();
    hourColour = in.ReadU8();
    frameColour = in.ReadU8();
    // The size goes through SetSize so that width and height follow the value read.
    SetSize(in.ReadU8());
    return in.ok();
}

void TSpecialFrameClockContainer::EncodeForDevice(QByteArray &packet, qsizetype &pos) const
{
    // The clock writes all 13 bytes, so no zero fill is needed.
    const qsizetype at = ReserveElement(packet, pos);
    PutByte(packet, at, kind);
    PutByte(packet, at + 1, static_cast<uint8_t>(utcOffset));
    PutByte(packet, at + 2, reserved);
    PutByte(packet, at + 3, faceStyle);
    PutI16BE(packet, at + 4, x);
    PutI16BE(packet, at + 6, y);
    PutByte(packet, at + 8, secondColour);
    PutByte(packet, at + 9, minuteColour);
    PutByte(packet, at + 10, hourColour);
    PutByte(packet, at + 11, frameColour);
    PutByte(packet, at + 12, static_cast<uint8_t>(size - 1));
}

// Any kind outside 1..4 gives a base container, whose kind stays sekEmpty.
TSpecialContainerPtr NewSpecialContainer(uint8_t kind)
{
    switch (kind) {
    case sekTime:
        return std::make_shared<TSpecialFrameTimeContainer>();
    case sekDate:
        return std::make_shared<TSpecialFrameDateContainer>();
    case sekTemperature:
        return std::make_shared<TSpecialFrameTempContainer>();
    case sekClock:
        return std::make_shared<TSpecialFrameClockContainer>();
    default:
        return std::make_shared<TSpecialFrameBaseContainer>();
    }
}

// The four leaf classes do not derive from one another, so at most one cast succeeds. A bare base,
// or any other type, yields a fresh empty container.
TSpecialContainerPtr CopySpecialContainer(const TSpecialFrameBaseContainer &source)
{
    if (const auto *c = dynamic_cast<const TSpecialFrameTimeContainer *>(&source))
        return std::make_shared<TSpecialFrameTimeContainer>(*c);
    if (const auto *c = dynamic_cast<const TSpecialFrameDateContainer *>(&source))
        return std::make_shared<TSpecialFrameDateContainer>(*c);
    if (const auto *c = dynamic_cast<const TSpecialFrameTempContainer *>(&source))
        return std::make_shared<TSpecialFrameTempContainer>(*c);
    if (const auto *c = dynamic_cast<const TSpecialFrameClockContainer *>(&source))
        return std::make_shared<TSpecialFrameClockContainer>(*c);
    return std::make_shared<TSpecialFrameBaseContainer>();
}

// ---- labels ----

bool TTextLabelContainer::SaveToStream(TBinaryWriter &out) const
{
    out.WriteI32(position.x());
    out.WriteI32(position.y());
    // Paired with ReadStreamString in LoadFromStream; the two must stay compatible.
    WriteStreamCharString(out, text);
    WriteStreamFont(out, &font);
    return out.ok();
}

bool TTextLabelContainer::LoadFromStream(TBinaryReader &in)
{
    // Reads follow the order of SaveToStream: x, y, text and then font.
    const int32_t px = in.ReadI32();
    const int32_t py = in.ReadI32();
    QString stored;
    ReadStreamString(in, stored);
    ReadStreamFont(in, &font);
    position = QPoint(px, py);
    text = stored;
    return in.ok();
}

// ---- special frame ----

TSpecialFrame::TSpecialFrame()
{
    // Filled so that no slot is null after construction.
    for (TSpecialContainerPtr &slot : containers)
        slot = std::make_shared<TSpecialFrameBaseContainer>();
}

TSpecialFrame::TSpecialFrame(const TSpecialFrame &other)
    : background(other.background), labels(other.labels), backgroundOptions(other.backgroundOptions)
{
    // Each element is recreated through CopySpecialContainer so that no container is shared with
    // other, and a null slot in other becomes an empty one.
    for (int i = 0; i < SpecialFrameSlots; ++i)
        containers[i] = other.containers[i] ? CopySpecialContainer(*other.containers[i])
                                            : std::make_shared<TSpecialFrameBaseContainer>();
}

TSpecialFrame &TSpecialFrame::operator=(const TSpecialFrame &other)
{
    if (this != &other) {
        // The copy is built first, so a throw while copying leaves this frame unchanged.
        TSpecialFrame copy(other);
        background.swap(copy.background);
        containers.swap(copy.containers);
        labels.swap(copy.labels);
        backgroundOptions = std::move(copy.backgroundOptions);
    }
    return *this;
}

void TSpecialFrame::Swap(TSpecialFrame &other)
{
    if (this == &other)
        return;
    background.swap(other.background);
    containers.swap(other.containers);
    labels.swap(other.labels);
    std::swap(backgroundOptions, other.backgroundOptions);
}

void TSpecialFrame::SetType(uint8_t kind)
{
    // Slot 0 is replaced only for kinds 1..4, while slots 1..11 are reset whatever the kind.
    if (kind >= sekTime && kind <= sekClock)
        containers[0] = NewSpecialContainer(kind);
    for (int i = 1; i < SpecialFrameSlots; ++i)
        containers[i] = std::make_shared<TSpecialFrameBaseContainer>();
}

bool TSpecialFrame::IsEmpty() const
{
    // A null slot counts as empty, just as a kind-0 container does.
    return std::all_of(containers.begin(), containers.end(),
                       [](const TSpecialContainerPtr &c) { return !c || c->kind == sekEmpty; });
}

bool TSpecialFrame::SaveToStream(TBinaryWriter &out) const
{
    for (const TSpecialContainerPtr &slot : containers) {
        // A null slot writes a lone sekEmpty byte, so the loader reads kind 0 and nothing after
        // it.
        if (slot)
            slot->SaveToStream(out);
        else
            out.WriteU8(sekEmpty);
    }
    // Sizes are written as u32 ahead of their data, and the background options come last, matching
    // the read order in LoadFromStream.
    out.WriteU32(static_cast<uint32_t>(background.size()));
    out.WriteBytes(reinterpret_cast<const char *>(background.data()), static_cast<qint64>(background.size()));
    out.WriteU32(static_cast<uint32_t>(labels.size()));
    for (const TTextLabelContainer &label : labels)
        label.SaveToStream(out);
    backgroundOptions.SaveToStream(out);
    return out.ok();
}

bool TSpecialFrame::LoadFromStream(TBinaryReader &in, int formatVersion)
{
    for (TSpecialContainerPtr &slot : containers) {
        const uint8_t kind = in.ReadU8();
        if (!in.ok())
            return false;
        // For any other kind the slot keeps its current container and no further bytes are read
        // for it. The slot is assigned before the element reads its fields.
        if (kind >= sekTime && kind <= sekClock) {
            TSpecialContainerPtr element = NewSpecialContainer(kind);
            slot = element;
            if (!element->LoadFromStream(in))
                return false;
        }
    }

    const uint32_t backgroundSize = in.ReadU32();
    if (!in.ok())
        return false;
    // The size is checked against the bytes left before anything is allocated; a claimed 4 GB
    // background in a 100-byte stream is refused.
    if (backgroundSize > in.Remaining()) {
        in.SetDamaged();
        return false;
    }
    if (!in.ReadInto(background, backgroundSize))
        return false;

    const uint32_t labelCount = in.ReadU32();
    if (!in.ok())
        return false;
    // Dividing avoids overflowing count x 26, where the minimum record is 4+4+4+14 = 26 bytes; 260
    // bytes left allow at most 10 labels.
    if (labelCount > in.Remaining() / MinLabelRecord) {
        in.SetDamaged();
        return false;
    }
    for (uint32_t i = 0; i < labelCount; ++i) {
        TTextLabelContainer label;
        if (!label.LoadFromStream(in))
            return false;
        // Labels are appended to any the frame already holds; TFrm::LoadFromStream calls this on a
        // frame just made by SetSpecial.
        labels.push_back(std::move(label));
    }

    // Files of version 0 have no options record, so the options keep their defaults.
    if (formatVersion > 0)
        backgroundOptions.LoadFromStream(in, formatVersion);
    return in.ok();
}

void TSpecialFrame::EncodeForDevice(QByteArray &packet) const
{
    qsizetype pos = packet.size();
    // The whole block is zeroed up front: 12 slots x 13 bytes = 156, with the rest of the 168
    // bytes left as zeros.
    packet.resize(pos + SpecialFrameDeviceSize, '\0');
    for (const TSpecialContainerPtr &slot : containers) {
        if (slot) {
            // Each container advances pos by 13; the room already exists, so ReserveElement does
            // not grow the packet here.
            slot->EncodeForDevice(packet, pos);
        } else {
            pos += SpecialElementDeviceSize; // already zero
        }
    }
    // The last 12 bytes of the block stay zero.
}

// ---- frame ----

TFrm::TFrm(int pixelCount, uint32_t displayTime)
    : DisplayTime(displayTime), Pixels(static_cast<size_t>(std::max(0, pixelCount)), LevelOff)
{
}

TFrm::TFrm(const TFrm &other)
    : Special(other.Special), DisplayTime(other.DisplayTime), Selected(other.Selected), Pixels(other.Pixels)
{
    if (other.SpecialFrame)
        SpecialFrame = std::make_unique<TSpecialFrame>(*other.SpecialFrame);
    // The flag is recomputed from the copied pointer, so the copy keeps Special and SpecialFrame
    // in step.
    Special = SpecialFrame != nullptr;
}

TFrm::TFrm(TFrm &&other) noexcept
    : Special(other.Special), DisplayTime(other.DisplayTime), Selected(other.Selected),
      AuxMark(other.AuxMark), Pixels(std::move(other.Pixels)), SpecialFrame(std::move(other.SpecialFrame))
{
    // A moved-from unique_ptr is null, so clearing the flag keeps the source consistent.
    other.Special = false;
}

TFrm &TFrm::operator=(TFrm other) noexcept
{
    // The argument was already copied or moved at the call, so only non-throwing swaps remain.
    Swap(other);
    return *this;
}

TFrm::~TFrm() = default;

void TFrm::Swap(TFrm &other) noexcept
{
    if (this == &other)
        return;
    std::swap(Selected, other.Selected);
    std::swap(Special, other.Special);
    std::swap(AuxMark, other.AuxMark);
    Pixels.swap(other.Pixels);
    SpecialFrame.swap(other.SpecialFrame);
    std::swap(DisplayTime, other.DisplayTime);
}

void TFrm::SetSpecial(bool special)
{
    // An existing special frame is always discarded, even when special is true.
    SpecialFrame.reset();
    Special = false;
    if (!special)
        return;
    SpecialFrame = std::make_unique<TSpecialFrame>();
    Special = true;
    // A display time of 200 ms becomes 500 ms, while 800 ms stays as it is.
    DisplayTime = std::max(DisplayTime, MinSpecialFrameTime);
    // The background is sized to the pixel count, which LoadFromStream later requires.
    SpecialFrame->background.resize(Pixels.size(), LevelOff);
}

bool TFrm::SaveToStream(TBinaryWriter &out) const
{
    // The frame counts as special only with both the flag and a frame present, so the special byte
    // and the block cannot disagree.
    const bool special = Special && SpecialFrame;
    out.WriteBool(special);
    if (special)
        SpecialFrame->SaveToStream(out);
    out.WriteU32(DisplayTime);
    out.WriteU32(static_cast<uint32_t>(Pixels.size()));
    out.WriteBytes(reinterpret_cast<const char *>(Pixels.data()), static_cast<qint64>(Pixels.size()));
    return out.ok();
}

bool TFrm::LoadFromStream(TBinaryReader &in, int formatVersion)
{
    // Any nonzero byte means special.
    const uint8_t special = in.ReadU8();
    if (!in.ok())
        return false;
    if (special != 0) {
        // SetSpecial may raise DisplayTime, but the stored display time read below overwrites it.
        SetSpecial(true);
        if (!SpecialFrame->LoadFromStream(in, formatVersion))
            return false;
    }
    DisplayTime = in.ReadU32();
    const uint32_t count = in.ReadU32();
    if (!in.ok())
        return false;
    // Counts up to 1,048,576 are allocated without checking, and a short stream then fails
    // ReadBytes. Larger counts must fit what is left, so 2,000,000 with 1,500,000 bytes remaining
    // is refused. A special frame's background must match the count exactly.
    if ((count > SmallPixelCount && count > in.Remaining())
        || (SpecialFrame && SpecialFrame->background.size() != count)) {
        in.SetDamaged();
        return false;
    }
    // The levels go straight into the new buffer, without filling it first.
    Pixels = TPixelBuffer(count, TPixelBuffer::TUninitialized{});
    if (!in.ReadBytes(reinterpret_cast<char *>(Pixels.MutableData()), count)) {
        // Cleared so that no unread levels stay in the buffer after a failed read.
        Pixels.clear();
        return false;
    }
    return true;
}
