#include "model/Utcomposition.h"

#include "model/Ulngstrings.h"
#include "model/Ustreams.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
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

// Checks the ten magic bytes and gives the format version of the tenth.
bool ReadMagic(TBinaryReader &in, int &version)
{
    char magic[CompositionMagicLength] = {};
    if (!in.ReadBytes(magic, CompositionMagicLength))
        return false;
    // The magic is single-byte text up to its first zero byte: all ten bytes must be text,
    // and the first nine must be ours; the tenth is the version.
    const auto textLength = static_cast<int>(strnlen(magic, CompositionMagicLength));
    if (textLength != CompositionMagicLength
        || std::memcmp(magic, CompositionMagic, CompositionMagicLength - 1) != 0)
        return false;
    version = static_cast<uint8_t>(magic[CompositionMagicLength - 1]) - 'K';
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

bool TComposition::SaveToStream(TBinaryWriter &out)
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
    for (const TSpot &s : Spots) {
        if (s.Frames.size() > MaxFramesPerSpot || s.Hour > 23 || s.Minute > 59 || s.Weekday > 6)
            return false;
        for (const TFrm &f : s.Frames) {
            if (static_cast<qint64>(f.Pixels.size()) != pixelCount)
                return false;
            if (f.SpecialFrame && f.SpecialFrame->background.size() != f.Pixels.size())
                return false;
        }
    }

    QByteArray magic(CompositionMagic, CompositionMagicLength);
    magic[CompositionMagicLength - 1] = static_cast<char>('K' + CompositionFormatVersion);
    out.WriteBytes(magic);
    out.WriteU8(Mode);
    Size.SaveToStream(out);
    out.WriteI32(static_cast<int32_t>(Spots.size()));
    for (TSpot &s : Spots) {
        if (!s.SaveToStream(out))
            return false;
    }
    return out.ok();
}

bool TComposition::SaveToFile(const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    std::vector<char> modified;
    modified.reserve(Spots.size());
    for (const TSpot &s : Spots)
        modified.push_back(s.Modified ? 1 : 0);

    TChunkedWriter chunks(file);
    TBinaryWriter out(&chunks);
    bool ok = SaveToStream(out) && chunks.Flush();
    if (ok)
        ok = file.commit();
    else
        file.cancelWriting();
    if (!ok) {
        for (size_t i = 0; i < Spots.size(); ++i)
            Spots[i].Modified = modified[i] != 0;
        return false;
    }
    FileName = path;
    DeletedWithFrames = false;
    SettingsChanged = false;
    return true;
}

bool TComposition::ReadFileHeader(TBinaryReader &in, uint8_t &mode, TSizeHelper &size)
{
    int version = 0;
    if (!ReadMagic(in, version))
        return false;
    const uint8_t storedMode = in.ReadU8();
    TSizeHelper storedSize;
    if (!in.ok() || !storedSize.LoadFromStream(in))
        return false;
    mode = storedMode;
    size = storedSize;
    return true;
}

namespace {

// Opens the file for reading and hands its reader to read; false when it cannot be opened.
template <typename Read>
bool ReadFromFile(const QString &path, Read &&read)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    TBinaryReader in(&file);
    return read(in);
}

} // namespace

bool TComposition::ReadFileHeader(const QString &path, uint8_t &mode, TSizeHelper &size)
{
    return ReadFromFile(path, [&](TBinaryReader &in) { return ReadFileHeader(in, mode, size); });
}

bool TComposition::ReadInto(TBinaryReader &in, TComposition &target, const TReadProgress &progress)
{
    const qint64 start = in.Position();
    const qint64 total = in.Remaining();
    const auto report = [&] {
        if (progress)
            progress(in.Position() - start, total);
    };

    int version = 0;
    if (!ReadMagic(in, version))
        return false;
    target.ReadVersion = version;
    target.SetModeQuietly(in.ReadU8());
    if (!in.ok() || !target.Size.LoadFromStream(in))
        return false;

    const bool hasSchedule = version > 0;
    const qint64 minSpot = MinSpotRecord + (hasSchedule ? ScheduleFieldsSize : 0);
    const int32_t spotCount = in.ReadI32();
    if (!in.ok())
        return false;
    if (spotCount < 0 || spotCount > MaxSpots || spotCount > in.Remaining() / minSpot) {
        in.SetDamaged();
        return false;
    }

    const qint64 pixelCount = target.Size.PixelCount();
    for (int32_t n = 0; n < spotCount; ++n) {
        target.Spots.emplace_back(target.Size);
        TSpot &spot = target.Spots.back();
        if (!ReadStreamStringBuf(in, spot.Name, StreamStringCapacity))
            return false;
        spot.Number = in.ReadU16();
        if (hasSchedule) {
            spot.Repeats = in.ReadU16();
            spot.Hour = in.ReadU8();
            spot.Minute = in.ReadU8();
            spot.Weekday = in.ReadU8();
            if (in.ok() && (spot.Hour > 23 || spot.Minute > 59 || spot.Weekday > 6)) {
                in.SetDamaged();
                return false;
            }
        }
        const uint32_t frameCount = in.ReadU32();
        if (!in.ok())
            return false;
        if (frameCount > MaxFramesPerSpot || frameCount > in.Remaining() / MinFrameRecord) {
            in.SetDamaged();
            return false;
        }
        spot.Frames.reserve(frameCount);
        for (uint32_t i = 0; i < frameCount; ++i) {
            // The frame takes its pixels from the record; it must match the size record.
            if (!spot.AddFrame(TFrm(0, MinFrameTime)))
                return false;
            TFrm &frame = spot.Frames.back();
            if (!frame.LoadFromStream(in, version))
                return false;
            if (static_cast<qint64>(frame.Pixels.size()) != pixelCount) {
                in.SetDamaged();
                return false;
            }
            if ((i + 1) % ProgressFrameStep == 0)
                report();
        }
        spot.ClearModified();
        report();
    }
    return in.ok();
}

bool TComposition::LoadFromStream(TBinaryReader &in, const TReadProgress &progress)
{
    TComposition scratch;
    try {
        if (!ReadInto(in, scratch, progress))
            return false;
    } catch (const std::bad_alloc &) {
        return false;
    }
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
    return true;
}

bool TComposition::LoadFromFile(const QString &path, const TReadProgress &progress)
{
    if (!ReadFromFile(path, [&](TBinaryReader &in) { return LoadFromStream(in, progress); }))
        return false;
    FileName = path;
    return true;
}

bool TComposition::MergeFromStream(TBinaryReader &in, const TReadProgress &progress)
{
    TComposition scratch;
    try {
        if (!ReadInto(in, scratch, progress))
            return false;
    } catch (const std::bad_alloc &) {
        return false;
    }
    if (!(scratch.Size == Size) || Spots.size() + scratch.Spots.size() > MaxSpots)
        return false;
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
    return ReadFromFile(path, [&](TBinaryReader &in) { return MergeFromStream(in, progress); });
}
