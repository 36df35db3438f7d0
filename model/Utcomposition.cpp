#include "model/Utcomposition.h"

#include "model/Ulngstrings.h"
#include "model/Ustreams.h"
#include "platform/Ufileio.h"
#include "platform/Usavefile.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <iterator>
#include <new>
#include <numeric>

namespace {

constexpr int SpotNameMessage = 170;
// Smallest spot record: empty name, number, frame count; the schedule fields add 5 bytes.
constexpr qint64 MinSpotRecord = 4 + 2 + 4;
constexpr qint64 ScheduleFieldsSize = 2 + 1 + 1 + 1;
// Smallest frame record: special byte, display time, pixel count.
constexpr qint64 MinFrameRecord = 1 + 4 + 4;
// Frames between two progress reports within a spot.
constexpr unsigned ProgressFrameStep = 256;

// Checks the ten magic bytes and gives the format version of the tenth; what was wrong
// when they are not a composition's.
eReadFault ReadMagic(TBinaryReader &in, int &version)
{
    char magic[CompositionMagicLength] = {};
    if (!in.ReadBytes(magic, CompositionMagicLength))
        return eReadFault::Truncated;
    // The magic is single-byte text up to its first zero byte: all ten bytes must be text,
    // and the first nine must be ours; the tenth is the version.
    const auto textLength = static_cast<int>(strnlen(magic, CompositionMagicLength));
    if (textLength != CompositionMagicLength
        || std::memcmp(magic, CompositionMagic, CompositionMagicLength - 1) != 0)
        return eReadFault::NotComposition;
    version = static_cast<uint8_t>(magic[CompositionMagicLength - 1]) - 'K';
    return eReadFault::None;
}

// What was wrong with a part whose read failed: a value no writer produces, or the end of
// the file (or of the data) before the part's end.
eReadFault FaultOf(const TBinaryReader &in)
{
    return in.damaged() ? eReadFault::Damaged : eReadFault::Truncated;
}

// The failure of a read in the part the failure names.
eErrorCode Failed(TCompositionReadFailure &failure, eReadFault fault)
{
    failure.fault = fault;
    return ecReadError;
}

// The magic, the mode and the size record; the failure names the part that failed.
bool ReadHeaderFields(TBinaryReader &in, int &version, uint8_t &mode, TSizeHelper &size,
                      TCompositionReadFailure &failure)
{
    failure.part = eCompositionPart::Header;
    failure.fault = ReadMagic(in, version);
    if (failure.fault != eReadFault::None)
        return false;
    failure.part = eCompositionPart::Settings;
    mode = in.ReadU8();
    if (!in.ok() || !size.LoadFromStream(in)) {
        failure.fault = FaultOf(in);
        return false;
    }
    return true;
}

// Collects the many small writes of the records and hands them to the file in large
// pieces; a composition file is mostly frames of a few kilobytes each.
class TChunkedWriter : public QIODevice
{
public:
    explicit TChunkedWriter(QIODevice &target) : m_target(target)
    {
        m_buffer.reserve(ChunkSize);
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }

    // Nothing the file was given has been refused so far.
    bool Ok() const { return m_ok; }

    // Writes what is collected; false when the file refused it.
    bool Flush()
    {
        if (!m_ok || m_buffer.isEmpty())
            return m_ok;
        m_ok = m_target.write(m_buffer) == m_buffer.size();
        m_buffer.resize(0);
        return m_ok;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }

    qint64 writeData(const char *data, qint64 size) override
    {
        if (m_buffer.size() + size > ChunkSize && !Flush())
            return -1;
        if (size >= ChunkSize) {
            m_ok = m_target.write(data, size) == size;
            return m_ok ? size : -1;
        }
        m_buffer.append(data, size);
        return size;
    }

private:
    static constexpr qsizetype ChunkSize = 1 << 20;
    QIODevice &m_target;
    QByteArray m_buffer;
    bool m_ok = true;
};

} // namespace

TComposition::TComposition()
{
    Spots.reserve(MaxSpots);
}

TComposition::TComposition(const TComposition &other)
    : DeletedWithFrames(other.DeletedWithFrames), Mode(other.Mode), SettingsChanged(other.SettingsChanged),
      FileName(other.FileName), ReadVersion(other.ReadVersion), Size(other.Size),
      StripSpotIndex(other.StripSpotIndex)
{
    Spots.reserve(std::max<size_t>(MaxSpots, other.Spots.size()));
    Spots.insert(Spots.end(), other.Spots.begin(), other.Spots.end());
    BindSpots();
}

TComposition &TComposition::operator=(const TComposition &other)
{
    if (this == &other)
        return *this;
    TComposition copy(other);
    DeletedWithFrames = copy.DeletedWithFrames;
    Mode = copy.Mode;
    SettingsChanged = copy.SettingsChanged;
    Spots.clear();
    Spots.reserve(copy.Spots.size());
    for (TSpot &s : copy.Spots)
        Spots.push_back(std::move(s));
    FileName = copy.FileName;
    ReadVersion = copy.ReadVersion;
    Size = copy.Size;
    StripSpotIndex = copy.StripSpotIndex;
    BindSpots();
    return *this;
}

TComposition::~TComposition() = default;

int TComposition::TotalTime() const
{
    long long total = 0;
    for (const TSpot &s : Spots)
        total += s.TotalDuration();
    return static_cast<int>(std::min<long long>(total, INT_MAX));
}

unsigned TComposition::TotalFrames() const
{
    unsigned total = 0;
    for (const TSpot &s : Spots)
        total += s.FrameCount();
    return total;
}

int TComposition::SetSize(int widthModules, int heightModules, uint8_t displayType, eBoardType boardType,
                          bool halves)
{
    Size.Set(widthModules, heightModules, displayType, boardType, halves);
    BindSpots();
    return ecOK;
}

void TComposition::SetMode(uint8_t mode)
{
    if (mode != Mode)
        SettingsChanged = true;
    Mode = mode;
}

bool TComposition::IsModified() const
{
    return DeletedWithFrames || SettingsChanged
        || std::any_of(Spots.begin(), Spots.end(), [](const TSpot &s) { return s.Modified; });
}

void TComposition::Renumber()
{
    for (size_t i = 0; i < Spots.size(); ++i)
        Spots[i].Number = static_cast<uint16_t>(i);
}

void TComposition::BindSpots()
{
    for (TSpot &s : Spots)
        s.SetDisplaySize(Size);
}

int TComposition::AddSpot()
{
    TSpot spot(Size);
    spot.Name = FormatText(QStringLiteral("%s %d"), Msg(SpotNameMessage), Spots.size() + 1);
    Spots.push_back(std::move(spot));
    Renumber();
    SettingsChanged = true;
    return ecOK;
}

bool TComposition::DeleteSpot(int position)
{
    if (position < 0 || position >= static_cast<int>(Spots.size()))
        return false;
    if (!Spots[position].Frames.empty())
        DeletedWithFrames = true;
    Spots.erase(Spots.begin() + position);
    Renumber();
    if (StripSpotIndex >= position)
        StripSpotIndex = -1;
    SettingsChanged = true;
    return true;
}

int TComposition::DuplicateSpot(int position)
{
    if (position < 0 || position >= static_cast<int>(Spots.size()))
        return ecRangeExceeded;
    if (Spots.size() >= MaxSpots)
        return ecTooManySpots;
    TSpot copy(Spots[position]);
    AddSpot();
    Spots.back() = std::move(copy);
    SettingsChanged = true;
    return ecOK;
}

int TComposition::MergeSpotWithPrevious(int position)
{
    if (position <= 0 || position >= static_cast<int>(Spots.size()))
        return ecRangeExceeded;
    TSpot &previous = Spots[position - 1];
    TSpot &spot = Spots[position];
    if (previous.Frames.size() + spot.Frames.size() > MaxFramesPerSpot)
        return ecTooManyFrames;
    try {
        previous.Frames.insert(previous.Frames.end(), std::make_move_iterator(spot.Frames.begin()),
                               std::make_move_iterator(spot.Frames.end()));
    } catch (const std::bad_alloc &) {
        return ecNoMemory;
    }
    previous.Modified = true;
    Spots.erase(Spots.begin() + position);
    if (StripSpotIndex >= position)
        StripSpotIndex = -1;
    SettingsChanged = true;
    return ecOK;
}

void TComposition::MoveSpot(int from, int to)
{
    const int count = static_cast<int>(Spots.size());
    if (from == to || from < 0 || to < 0 || from >= count || to >= count)
        return;
    const auto begin = Spots.begin();
    if (from < to)
        std::rotate(begin + from, begin + from + 1, begin + to + 1);
    else
        std::rotate(begin + to, begin + from, begin + from + 1);
    Renumber();
    SettingsChanged = true;
}

void TComposition::SortSpots()
{
    bool (*less)(const TSpot &, const TSpot &) = SpotLessByNumber;
    if (Mode == cmDaily)
        less = SpotLessByTime;
    else if (Mode == cmWeekly)
        less = SpotLessByWeekdayAndTime;

    // The order is worked out on positions while the spots stay where they are; then the
    // contents are moved into place. Numbers stay with positions.
    std::vector<size_t> order(Spots.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return less(Spots[a], Spots[b]); });
    bool changed = false;
    for (size_t i = 0; i < order.size() && !changed; ++i)
        changed = order[i] != i;
    if (!changed)
        return;

    std::vector<TSpot> sorted;
    sorted.reserve(Spots.size());
    for (size_t from : order)
        sorted.push_back(std::move(Spots[from]));
    for (size_t i = 0; i < sorted.size(); ++i)
        Spots[i] = std::move(sorted[i]);
    SettingsChanged = true;
}

void SwapSpotWithPrevious(TComposition &composition, int position)
{
    if (position <= 0 || position >= static_cast<int>(composition.Spots.size()))
        return;
    composition.Spots[position].Swap(composition.Spots[position - 1]);
    composition.SettingsChanged = true;
}

void SwapSpotWithNext(TComposition &composition, int position)
{
    if (position < 0 || position + 1 >= static_cast<int>(composition.Spots.size()))
        return;
    composition.Spots[position].Swap(composition.Spots[position + 1]);
    composition.SettingsChanged = true;
}

// ---- the composition file ----

bool TComposition::WriteToStream(TBinaryWriter &out, const TWriteProgress &progress) const
{
    // Refuse what the reader would take as damaged, before writing anything: a file that
    // cannot be opened again would lose the user's work.
    if (Spots.size() > MaxSpots)
        return false;
    // The size record must read back as it is (no size chosen yet, module counts outside
    // 1..999, an unknown module type): the reader takes such a record as damaged.
    {
        QByteArray record;
        TBinaryWriter sizeOut(&record);
        Size.SaveToStream(sizeOut);
        TBinaryReader sizeIn(record);
        TSizeHelper readBack;
        if (!readBack.LoadFromStream(sizeIn) || readBack != Size)
            return false;
    }
    const qint64 pixelCount = Size.PixelCount();
    qint64 framesTotal = 0;
    for (const TSpot &s : Spots) {
        if (s.Frames.size() > MaxFramesPerSpot || s.Hour > 23 || s.Minute > 59 || s.Weekday > 6)
            return false;
        for (const TFrm &f : s.Frames) {
            if (static_cast<qint64>(f.Pixels.size()) != pixelCount)
                return false;
            if (f.SpecialFrame && f.SpecialFrame->background.size() != f.Pixels.size())
                return false;
        }
        framesTotal += static_cast<qint64>(s.Frames.size());
    }

    QByteArray magic(CompositionMagic, CompositionMagicLength);
    magic[CompositionMagicLength - 1] = static_cast<char>('K' + CompositionFormatVersion);
    out.WriteBytes(magic);
    out.WriteU8(Mode);
    Size.SaveToStream(out);
    out.WriteI32(static_cast<int32_t>(Spots.size()));
    qint64 framesDone = 0;
    for (const TSpot &s : Spots) {
        s.WriteHeader(out);
        for (const TFrm &f : s.Frames) {
            if (!f.SaveToStream(out))
                return false;
            if (++framesDone % ProgressFrameStep == 0 && progress)
                progress(framesDone, framesTotal);
        }
        if (!out.ok())
            return false;
    }
    if (progress)
        progress(framesDone, framesTotal);
    return out.ok();
}

bool TComposition::SaveToStream(TBinaryWriter &out)
{
    if (!WriteToStream(out))
        return false;
    for (TSpot &s : Spots)
        s.ClearModified();
    return true;
}

bool TComposition::WriteFile(const QString &path, const TWriteProgress &progress, TSystemError *why) const
{
    // The reason of a failure the system caused; none when the composition itself could
    // not be written.
    errno = 0;
    const auto refused = [why] {
        if (why)
            *why = LastSystemError();
        return false;
    };
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return refused();
    TChunkedWriter chunks(file);
    TBinaryWriter out(&chunks);
    const bool written = WriteToStream(out, progress);
    if (!written || !chunks.Flush()) {
        if (!chunks.Ok())
            refused();
        file.cancelWriting();
        return false;
    }
    return CommitSaveFile(file, why);
}

bool TComposition::SaveToFile(const QString &path)
{
    if (!WriteFile(path))
        return false;
    for (TSpot &s : Spots)
        s.ClearModified();
    FileName = path;
    DeletedWithFrames = false;
    SettingsChanged = false;
    return true;
}

bool TComposition::ReadFileHeader(TBinaryReader &in, uint8_t &mode, TSizeHelper &size,
                                  TCompositionReadFailure *failure)
{
    int version = 0;
    uint8_t storedMode = 0;
    TSizeHelper storedSize;
    TCompositionReadFailure where;
    if (!ReadHeaderFields(in, version, storedMode, storedSize, where)) {
        if (failure)
            *failure = where;
        return false;
    }
    mode = storedMode;
    size = storedSize;
    return true;
}

namespace {

// Buffer of a whole-file read: the many small fields of the records are taken from pieces
// of the file of this size in memory. Runs of plain frames are read past it straight into
// the frames, so what the buffer reads ahead of them is copied twice: it stays small.
constexpr qint64 WholeFileReadBuffer = 64 * 1024;

// The failure of a file that cannot be opened, with the reason OpenFileForReading gave.
TCompositionReadFailure OpenFailure(const TSystemError &why)
{
    TCompositionReadFailure failure;
    failure.fault = eReadFault::SystemError;
    failure.system = why;
    return failure;
}

// Opens the file for reading and hands its reader to read; false when it cannot be opened,
// with the system's reason in the failure when one is given. A whole-file read
// (bufferSize > 0) reads the file in pieces of that size, and runs of frames straight into
// the frames.
template <typename Read>
bool ReadFromFile(const QString &path, qint64 bufferSize, Read &&read, TCompositionReadFailure *failure = nullptr)
{
    QFile file(path);
    TSystemError why;
    if (!OpenFileForReading(file, bufferSize > 0 ? QIODevice::ReadOnly | QIODevice::Unbuffered : QIODevice::ReadOnly,
                            &why)) {
        if (failure)
            *failure = OpenFailure(why);
        return false;
    }
    TBinaryReader in(&file, bufferSize);
    return read(in);
}

// The fields of a spot record up to its frame count; what was wrong when they cannot be read.
eReadFault ReadSpotHeader(TBinaryReader &in, TSpot &spot, bool hasSchedule, uint32_t &frameCount)
{
    // A file that ends before the smallest record is cut short, whatever the fields it
    // still holds say.
    const bool room = in.Remaining() >= MinSpotRecord + (hasSchedule ? ScheduleFieldsSize : 0);
    const auto failed = [&] { return room ? FaultOf(in) : eReadFault::Truncated; };
    if (!ReadStreamStringBuf(in, spot.Name, StreamStringCapacity))
        return failed();
    spot.Number = in.ReadU16();
    if (hasSchedule) {
        spot.Repeats = in.ReadU16();
        spot.Hour = in.ReadU8();
        spot.Minute = in.ReadU8();
        spot.Weekday = in.ReadU8();
        if (in.ok() && (spot.Hour > 23 || spot.Minute > 59 || spot.Weekday > 6)) {
            in.SetDamaged();
            return eReadFault::Damaged;
        }
    }
    frameCount = in.ReadU32();
    if (!in.ok())
        return failed();
    if (frameCount > MaxFramesPerSpot) {
        in.SetDamaged();
        return eReadFault::Damaged;
    }
    if (frameCount > in.Remaining() / MinFrameRecord) {
        in.SetDamaged();
        return eReadFault::Truncated; // the file ends before the frames it names
    }
    return eReadFault::None;
}

// Reads the frame records of one spot. Most frames are plain: a special byte 0, the display
// time, the pixel count and the pixels. Runs of them are read in batches as if every frame
// were plain, the pixels straight into the frames' own buffers (a file is read with one call
// to the system for many frames); then the batch is checked, and from the first frame that
// is not plain as expected (a special frame, another pixel count, the end of the stream) the
// reader goes back and reads that frame field by field. After such a frame the batches start
// small again and grow while the frames stay plain.
class TSpotFrameReader
{
public:
    // Called with the frames of the spot read so far; false stops the read.
    using TReport = std::function<bool(uint32_t framesRead)>;

    TSpotFrameReader(TBinaryReader &in, int version, qint64 pixelCount)
        : m_in(in), m_version(version), m_pixelCount(pixelCount), m_record(PlainFrameHeader + pixelCount),
          m_batches(in.CanSeekBack() && pixelCount > 0 && pixelCount <= INT_MAX)
    {
    }

    // ecReadError names the frame that failed and why in the failure.
    eErrorCode Read(TSpot &spot, uint32_t frameCount, const TReport &report, TCompositionReadFailure &failure)
    {
        spot.Frames.reserve(frameCount);
        uint32_t read = 0;
        uint32_t batch = MaxFrameBatch;
        uint32_t nextReport = ProgressFrameStep;
        while (read < frameCount) {
            const uint32_t wanted = std::min(batch, frameCount - read);
            const uint32_t taken = m_batches ? ReadPlainBatch(spot, wanted) : 0;
            read += taken;
            if (taken < wanted) {
                if (const eReadFault fault = ReadOne(spot); fault != eReadFault::None) {
                    failure.part = spot.Frames.back().SpecialFrame ? eCompositionPart::SpecialFrame
                                                                   : eCompositionPart::Frame;
                    failure.frame = read;
                    return Failed(failure, fault);
                }
                ++read;
                batch = 1;
            } else {
                batch = std::min(2 * batch, MaxFrameBatch);
            }
            if (read >= nextReport) {
                nextReport = (read / ProgressFrameStep + 1) * ProgressFrameStep;
                if (report && !report(read))
                    return ecAborted;
            }
        }
        if (!spot.Frames.empty())
            spot.Frames.front().Selected = true;
        return ecOK;
    }

private:
    // Bytes of a plain frame record before its pixels.
    static constexpr qint64 PlainFrameHeader = 1 + 4 + 4;
    static constexpr uint32_t MaxFrameBatch = 512;

    // Reads up to `count` plain frames; the number taken. The reader stands after them.
    uint32_t ReadPlainBatch(TSpot &spot, uint32_t count)
    {
        count = static_cast<uint32_t>(std::min<qint64>(count, m_in.Remaining() / m_record));
        if (count == 0)
            return 0;
        const size_t first = spot.Frames.size();
        m_parts.clear();
        for (uint32_t k = 0; k < count; ++k) {
            // The pixels are read straight into the frame's buffer, not filled first.
            spot.Frames.emplace_back(0, MinFrameTime);
            TPixelBuffer &pixels = spot.Frames.back().Pixels;
            pixels = TPixelBuffer(static_cast<size_t>(m_pixelCount), TPixelBuffer::TUninitialized{});
            m_parts.push_back({m_headers[k].data(), PlainFrameHeader});
            m_parts.push_back({reinterpret_cast<char *>(pixels.MutableData()), m_pixelCount});
        }
        const qint64 start = m_in.Position();
        const uint32_t filled = m_in.TryReadScatter(m_parts)
                                    ? count
                                    : static_cast<uint32_t>((m_in.Position() - start) / m_record);
        uint32_t taken = 0;
        for (; taken < filled; ++taken) {
            const char *h = m_headers[taken].data();
            if (h[0] != 0 || qFromLittleEndian<uint32_t>(h + 5) != static_cast<uint32_t>(m_pixelCount))
                break;
            spot.Frames[first + taken].DisplayTime = qFromLittleEndian<uint32_t>(h + 1);
        }
        spot.Frames.erase(spot.Frames.begin() + static_cast<std::ptrdiff_t>(first + taken), spot.Frames.end());
        if (!m_in.SeekBack(start + taken * m_record))
            m_batches = false;
        return taken;
    }

    // Reads one frame record field by field; what was wrong when it cannot.
    eReadFault ReadOne(TSpot &spot)
    {
        // Every frame record holds at least the fields and the pixels of a plain one: a file
        // that ends before them is cut short, whatever the fields it still holds say.
        const bool room = m_in.Remaining() >= m_record;
        spot.Frames.emplace_back(0, MinFrameTime);
        TFrm &frame = spot.Frames.back();
        if (!frame.LoadFromStream(m_in, m_version))
            return room ? FaultOf(m_in) : eReadFault::Truncated;
        if (static_cast<qint64>(frame.Pixels.size()) != m_pixelCount) {
            m_in.SetDamaged();
            return eReadFault::Damaged;
        }
        return eReadFault::None;
    }

    TBinaryReader &m_in;
    const int m_version;
    const qint64 m_pixelCount;
    const qint64 m_record;
    bool m_batches;
    std::array<std::array<char, PlainFrameHeader>, MaxFrameBatch> m_headers{};
    std::vector<TScatterPart> m_parts;
};

} // namespace

bool TComposition::ReadFileHeader(const QString &path, uint8_t &mode, TSizeHelper &size,
                                  TCompositionReadFailure *failure)
{
    return ReadFromFile(
        path, 0, [&](TBinaryReader &in) { return ReadFileHeader(in, mode, size, failure); }, failure);
}

eErrorCode TComposition::ReadInto(TBinaryReader &in, TComposition &target, const TReadProgress &progress,
                                  int maxSpots, const TSizeHelper *requiredSize, TCompositionReadFailure &failure)
{
    TReadPosition position;
    const qint64 start = in.Position();
    position.bytesTotal = in.Remaining();
    const auto report = [&] {
        if (!progress)
            return true;
        position.bytesDone = in.Position() - start;
        return progress(position);
    };

    int version = 0;
    uint8_t mode = 0;
    if (!ReadHeaderFields(in, version, mode, target.Size, failure))
        return ecReadError;
    target.ReadVersion = version;
    target.SetModeQuietly(mode);
    if (requiredSize && *requiredSize != target.Size)
        return ecDataError;

    const bool hasSchedule = version > 0;
    const qint64 minSpot = MinSpotRecord + (hasSchedule ? ScheduleFieldsSize : 0);
    failure.part = eCompositionPart::SpotList;
    const int32_t spotCount = in.ReadI32();
    if (!in.ok())
        return Failed(failure, eReadFault::Truncated);
    if (spotCount < 0 || spotCount > MaxSpots) {
        in.SetDamaged();
        return Failed(failure, eReadFault::Damaged);
    }
    if (spotCount > in.Remaining() / minSpot) {
        in.SetDamaged();
        return Failed(failure, eReadFault::Truncated); // the file ends before the spots it names
    }
    if (spotCount > maxSpots)
        return ecTooManySpots;
    position.spotCount = spotCount;
    if (!report())
        return ecAborted;

    TSpotFrameReader frames(in, version, target.Size.PixelCount());
    for (int32_t n = 0; n < spotCount; ++n) {
        target.Spots.emplace_back(target.Size);
        TSpot &spot = target.Spots.back();
        uint32_t frameCount = 0;
        failure.part = eCompositionPart::Spot;
        failure.spot = n;
        if (const eReadFault fault = ReadSpotHeader(in, spot, hasSchedule, frameCount); fault != eReadFault::None)
            return Failed(failure, fault);
        position.spot = n;
        position.spotNumber = spot.Number;
        position.spotName = spot.Name;
        position.frameCount = frameCount;
        position.frame = 0;
        if (!report())
            return ecAborted;
        const eErrorCode read = frames.Read(
            spot, frameCount,
            [&](uint32_t done) {
                position.frame = done;
                return report();
            },
            failure);
        if (read != ecOK)
            return read;
        spot.ClearModified();
        position.frame = frameCount;
        if (!report())
            return ecAborted;
    }
    return in.ok() ? ecOK : Failed(failure, FaultOf(in));
}

void TComposition::TakeRead(TComposition &scratch)
{
    Spots.clear();
    for (TSpot &s : scratch.Spots)
        Spots.push_back(std::move(s));
    Mode = scratch.Mode;
    Size = scratch.Size;
    ReadVersion = scratch.ReadVersion;
    DeletedWithFrames = false;
    SettingsChanged = false;
    StripSpotIndex = -1;
    BindSpots();
}

bool TComposition::LoadFromStream(TBinaryReader &in, const TReadProgress &progress)
{
    TComposition scratch;
    TCompositionReadFailure failure;
    try {
        if (ReadInto(in, scratch, progress, MaxSpots, nullptr, failure) != ecOK)
            return false;
    } catch (const std::bad_alloc &) {
        return false;
    }
    TakeRead(scratch);
    return true;
}

bool TComposition::LoadFromFile(const QString &path, const TReadProgress &progress)
{
    if (!ReadFromFile(path, WholeFileReadBuffer, [&](TBinaryReader &in) { return LoadFromStream(in, progress); }))
        return false;
    FileName = path;
    return true;
}

bool TComposition::MergeFromStream(TBinaryReader &in, const TReadProgress &progress)
{
    TComposition scratch;
    const int room = MaxSpots - static_cast<int>(Spots.size());
    TCompositionReadFailure failure;
    try {
        if (ReadInto(in, scratch, progress, room, &Size, failure) != ecOK)
            return false;
    } catch (const std::bad_alloc &) {
        return false;
    }
    for (TSpot &s : scratch.Spots)
        Spots.push_back(std::move(s));
    ReadVersion = scratch.ReadVersion;
    BindSpots();
    if (!scratch.Spots.empty())
        SettingsChanged = true;
    return true;
}

bool TComposition::MergeFromFile(const QString &path, const TReadProgress &progress)
{
    return ReadFromFile(path, WholeFileReadBuffer, [&](TBinaryReader &in) { return MergeFromStream(in, progress); });
}

eErrorCode TComposition::ReadWholeFile(const QString &path, const TReadProgress &progress, int maxSpots,
                                       const TSizeHelper *requiredSize, TCompositionReadFailure *failure)
{
    Spots.clear();
    QFile file(path);
    if (TSystemError why; !OpenFileForReading(file, QIODevice::ReadOnly | QIODevice::Unbuffered, &why)) {
        if (failure)
            *failure = OpenFailure(why);
        return ecStreamOpen;
    }
    TBinaryReader in(&file, WholeFileReadBuffer);
    eErrorCode result = ecOK;
    TCompositionReadFailure where;
    try {
        result = ReadInto(in, *this, progress, maxSpots, requiredSize, where);
    } catch (const std::bad_alloc &) {
        result = ecNoMemory;
    }
    if (result == ecReadError && file.error() == QFileDevice::ReadError) {
        // Not the end of the file: the system could not read on.
        const TSystemError why = LastSystemError();
        where.fault = eReadFault::SystemError;
        where.system = why.code != 0 ? why : TSystemError{EIO};
    }
    if (result != ecOK) {
        if (failure && result == ecReadError)
            *failure = where;
        Spots.clear();
        return result;
    }
    FileName = path;
    DeletedWithFrames = false;
    SettingsChanged = false;
    StripSpotIndex = -1;
    BindSpots();
    return ecOK;
}
