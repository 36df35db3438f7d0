#pragma once
// A frame of a spot: one brightness level per pixel of the display and the time it is shown.
// A special frame also owns a TSpecialFrame: up to twelve elements (time, date, temperature,
// analog clock) that the display's controller draws live over a static picture, the text
// labels drawn into that picture and the options the background was made with.

#include "model/Uglobaldefs.h"
#include "model/Ulngstrings.h"
#include "model/Ustreams.h"
#include "model/Uteffect.h"
#include "model/Utpixelbuffer.h"

#include <QByteArray>
#include <QPoint>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class TPortHelper;

// Kind byte of a special-frame element.
enum eSpecialElementKind : uint8_t {
    sekEmpty = 0,
    sekTime = 1,
    sekDate = 2,
    sekTemperature = 3,
    sekClock = 4,
};

// Element slots of a special frame.
constexpr int SpecialFrameSlots = 12;
// Bytes of one element in the controller's element block, and of the whole block.
constexpr int SpecialElementDeviceSize = 13;
constexpr int SpecialFrameDeviceSize = 168;
// Shortest display time of a special frame in milliseconds.
constexpr uint32_t MinSpecialFrameTime = 500;

// Hours to add to UTC for local standard time (daylight saving not included), truncated
// towards zero; every new element starts with it.
int8_t StandardUtcOffsetHours();

// An element slot. A bare base container is the empty element (kind 0).
class TSpecialFrameBaseContainer
{
public:
    TSpecialFrameBaseContainer() = default;
    virtual ~TSpecialFrameBaseContainer() = default;
    TSpecialFrameBaseContainer &operator=(const TSpecialFrameBaseContainer &) = delete;

    const uint8_t kind = sekEmpty;
    int16_t x = 0; // top-left corner on the display, pixels
    int16_t y = 0;

    // Writes the element's file record (kind byte first); true while the stream is good.
    virtual bool SaveToStream(TBinaryWriter &out) const;
    // Reads the file record after its kind byte; true while the stream is good.
    virtual bool LoadFromStream(TBinaryReader &in);
    // Writes the element's 13 controller bytes at pos (the packet grows when it is too
    // short) and advances pos by 13.
    virtual void EncodeForDevice(QByteArray &packet, qsizetype &pos) const;

protected:
    explicit TSpecialFrameBaseContainer(uint8_t kindValue) : kind(kindValue) {}
    TSpecialFrameBaseContainer(const TSpecialFrameBaseContainer &) = default;
};

// Digits drawn by the controller: time, date or temperature.
class TSpecialFrameSimpleContainer : public TSpecialFrameBaseContainer
{
public:
    int8_t utcOffset = StandardUtcOffsetHours(); // hours added to UTC (not sent for temperature)
    uint8_t showIcon = 1;                        // 1 draws the kind's icon before the digits
    uint8_t reserved = 0;                        // stored and sent as it is
    uint8_t format = 0;                          // index into the kind's format list
    uint8_t colour = LevelMax;                   // level of the digits
    uint8_t size = 0;                            // digit strip 1..10; 0 not fitted yet

    bool SaveToStream(TBinaryWriter &out) const override;
    bool LoadFromStream(TBinaryReader &in) override;
    void EncodeForDevice(QByteArray &packet, qsizetype &pos) const override;

protected:
    explicit TSpecialFrameSimpleContainer(uint8_t kindValue) : TSpecialFrameBaseContainer(kindValue) {}
    TSpecialFrameSimpleContainer(const TSpecialFrameSimpleContainer &) = default;
};

class TSpecialFrameTimeContainer : public TSpecialFrameSimpleContainer
{
public:
    TSpecialFrameTimeContainer() : TSpecialFrameSimpleContainer(sekTime) {}
    TSpecialFrameTimeContainer(const TSpecialFrameTimeContainer &) = default;
};

class TSpecialFrameDateContainer : public TSpecialFrameSimpleContainer
{
public:
    TSpecialFrameDateContainer() : TSpecialFrameSimpleContainer(sekDate) {}
    TSpecialFrameDateContainer(const TSpecialFrameDateContainer &) = default;
};

class TSpecialFrameTempContainer : public TSpecialFrameSimpleContainer
{
public:
    TSpecialFrameTempContainer() : TSpecialFrameSimpleContainer(sekTemperature) {}
    TSpecialFrameTempContainer(const TSpecialFrameTempContainer &) = default;
};

// Face styles of the analog clock; any value above 1 draws an ellipse.
enum eClockFaceStyle : uint8_t {
    cfsRectangle = 0,
    cfsRoundedRectangle = 1,
    cfsEllipse = 2,
};

class TSpecialFrameClockContainer : public TSpecialFrameBaseContainer
{
public:
    TSpecialFrameClockContainer() : TSpecialFrameBaseContainer(sekClock) {}
    TSpecialFrameClockContainer(const TSpecialFrameClockContainer &) = default;

    int8_t utcOffset = StandardUtcOffsetHours();
    uint8_t reserved = 0;
    uint8_t faceStyle = cfsRectangle;
    uint8_t secondColour = 15;
    uint8_t minuteColour = 14;
    uint8_t hourColour = 13;
    uint8_t frameColour = 12; // face outline and hour marks
    uint8_t size = 0;         // clock size 1..10; 0 not fitted yet
    int16_t width = 0;        // side in pixels, 8 x size + 15
    int16_t height = 0;

    // Side in pixels of a clock of the given size.
    static int16_t SideForSize(uint8_t clockSize) { return static_cast<int16_t>(8 * clockSize + 15); }
    // Sets the size together with width and height.
    void SetSize(uint8_t clockSize);

    bool SaveToStream(TBinaryWriter &out) const override;
    // Also recomputes width and height from the size read.
    bool LoadFromStream(TBinaryReader &in) override;
    void EncodeForDevice(QByteArray &packet, qsizetype &pos) const override;
};

using TSpecialContainerPtr = std::shared_ptr<TSpecialFrameBaseContainer>;

// A new container of the given kind with its starting values; kinds other than 1..4 give
// an empty container.
TSpecialContainerPtr NewSpecialContainer(uint8_t kind);
// A new container of the source's kind with its fields copied.
TSpecialContainerPtr CopySpecialContainer(const TSpecialFrameBaseContainer &source);

// A static text drawn into the frame's picture by the editor; the controller never sees it
// as a label.
class TTextLabelContainer
{
public:
    QString text = QStringLiteral("napis");
    QPoint position; // pixels
    TFontRecord font;

    // int32 x, int32 y, character-count text, font record.
    bool SaveToStream(TBinaryWriter &out) const;
    // A stored empty text gives an empty text.
    bool LoadFromStream(TBinaryReader &in);

    bool operator==(const TTextLabelContainer &) const = default;
};

class TSpecialFrame
{
public:
    // Picture without the labels, one level per pixel, rows from the top.
    std::vector<TPixelLevel> background;
    // Every slot always holds a container; kind 0 is an empty slot. Slot order is the
    // order of the file records and of the controller's element block.
    std::array<TSpecialContainerPtr, SpecialFrameSlots> containers;
    std::vector<TTextLabelContainer> labels; // in drawing order
    TEffectBackgroundOptions backgroundOptions;

    TSpecialFrame();
    // Deep copies: no container is shared with the source.
    TSpecialFrame(const TSpecialFrame &other);
    TSpecialFrame &operator=(const TSpecialFrame &other);
    ~TSpecialFrame() = default;

    void Swap(TSpecialFrame &other);

    // Slot 0 gets a new container of the kind (1..4; other values leave slot 0 as it is);
    // slots 1..11 get new empty containers.
    void SetType(uint8_t kind);
    // True when every slot holds kind 0; labels and background do not count.
    bool IsEmpty() const;

    // The special-frame block of a frame record.
    bool SaveToStream(TBinaryWriter &out) const;
    // Reads the block of a file of the given format version. A background or label count
    // that the rest of the stream cannot hold marks the stream damaged.
    bool LoadFromStream(TBinaryReader &in, int formatVersion);

    // Appends the controller's 168-byte element block to the packet.
    void EncodeForDevice(QByteArray &packet) const;
};

// One picture of a spot. Frames are values: a copy shares the pixels with its source until
// either writes to them (see TPixelBuffer); the special frame is copied deep.
class TFrm
{
public:
    bool Special = false;       // owns a special frame (kept together with SpecialFrame)
    uint32_t DisplayTime = 0;   // milliseconds
    bool Selected = false;      // marked in the frame strip
    bool AuxMark = false;
    TPixelBuffer Pixels;                      // widthPx x heightPx levels, rows from the top
    std::unique_ptr<TSpecialFrame> SpecialFrame; // present exactly while Special is true

    // A frame of pixelCount zero pixels, not special, not selected.
    TFrm(int pixelCount, uint32_t displayTime);
    TFrm(const TFrm &other);
    TFrm(TFrm &&other) noexcept;
    // Copy-and-swap: the target takes the source's content, its former content goes with
    // the argument.
    TFrm &operator=(TFrm other) noexcept;
    ~TFrm();

    // Exchanges marks, special flag and special frame, pixel buffers and display time.
    void Swap(TFrm &other) noexcept;

    // true: a new default special frame (elements, labels and background of an existing one
    // are discarded), display time at least 500 ms, background sized to the pixels.
    // false: no special frame.
    void SetSpecial(bool special);

    void ToggleSelected() { Selected = !Selected; }
    bool IsSelected() const { return Selected; }

    // Frame record: special byte, special-frame block when special, display time, pixel
    // count, pixels.
    bool SaveToStream(TBinaryWriter &out) const;
    // Reads a frame record of a file of the given format version into this frame. The
    // pixel buffer takes the stored count. A count beyond the end of the stream, or a
    // special frame whose background size differs from the pixel count, marks the stream
    // damaged.
    bool LoadFromStream(TBinaryReader &in, int formatVersion);

    // The frame packet for a controller; defined with the device encodings. The encoder's
    // working state is its own, so frames can be encoded on the sender thread. Returns
    // ecOK, or with an empty packet ecDataError when the frame does not fit the port map
    // and ecRangeExceeded when the packet would carry more than 65,535 packed bytes.
    eErrorCode EncodeForDevice(QByteArray &packet, const TPortHelper &ports) const;
};
