#pragma once
// The composition: what the user edits and sends. An ordered list of up to 512 spots for one
// display size, played by the controller in one of five modes, with change tracking and
// the composition file ("KRVT-VX5-" followed by a version byte).

#include "model/Ulngstrings.h"
#include "model/Utsizehelper.h"
#include "model/Utspot.h"

#include "platform/Ufileio.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QIODevice;

// How the controller plays the spots.
enum eCompositionMode : uint8_t {
    cmAutomatic = 0,    // one after another, each Repeats times
    cmDaily = 1,        // each at its hour and minute
    cmWeekly = 2,       // each at its hour and minute on its weekday
    cmManualSpots = 3,  // chosen by number
    cmManualFrames = 4, // spots and frames chosen
};

// Where a whole-file read stands.
struct TReadPosition
{
    qint64 bytesDone = 0;   // bytes of the file read so far
    qint64 bytesTotal = 0;  // bytes of the file
    int spotCount = 0;      // spots of the file, once known
    int spot = -1;          // the spot being read, from 0; -1 before the first
    uint16_t spotNumber = 0;
    QString spotName;
    uint32_t frameCount = 0; // frames of that spot
    uint32_t frame = 0;      // its frames read so far
};
// The parts of a composition file, in the order they are read.
enum class eCompositionPart : uint8_t {
    File,         // the file itself: opening it
    Header,       // the magic: the composition mark and the format version
    Settings,     // the mode and the size record
    SpotList,     // the number of spots
    Spot,         // a spot record's fields: name, number, schedule, frame count
    Frame,        // a frame record
    SpecialFrame, // a frame record that holds a special frame
};

// What was wrong with the part a read could not take.
enum class eReadFault : uint8_t {
    None,
    SystemError,    // the system refused to open or to read the file
    NotComposition, // the file does not begin with the composition mark
    Truncated,      // the file ends within the part
    Damaged,        // the part holds a value that no writer of the file produces
};

// Where and why a read of a composition file failed, by value: a worker fills it, the
// user-interface thread names it in the current language.
struct TCompositionReadFailure
{
    eReadFault fault = eReadFault::None;
    eCompositionPart part = eCompositionPart::File;
    int spot = -1;       // Spot, Frame, SpecialFrame: the spot's place in the file, from 0
    uint32_t frame = 0;  // Frame, SpecialFrame: the frame's place in its spot, from 0
    TSystemError system; // SystemError: the system's reason

    bool operator==(const TCompositionReadFailure &) const = default;
};

// Called as a read goes: after the spot count, at the start of every spot, after every
// 256 frames and at the end of every spot. Returning false stops the read, which then
// fails (ecAborted).
using TReadProgress = std::function<bool(const TReadPosition &)>;
// Called as a write goes, after every 256 frames and at the end: frame records written and
// frame records of the composition.
using TWriteProgress = std::function<void(qint64 framesDone, qint64 framesTotal)>;

class TComposition
{
public:
    bool DeletedWithFrames = false; // a spot holding frames was deleted since the last save
    uint8_t Mode = cmAutomatic;
    bool SettingsChanged = false;   // settings or spot list changed since the last save
    // Room for MaxSpots is reserved, so spots never move while the list holds at most 512.
    std::vector<TSpot> Spots;
    QString FileName;
    int ReadVersion = 0;            // format version of the file last read
    TSizeHelper Size;
    int StripSpotIndex = -1;        // spot whose frame was last clicked in the frame strip

    TComposition();
    // Copies are deep; the copy's spots refer to the copy's size record.
    TComposition(const TComposition &other);
    TComposition &operator=(const TComposition &other);
    ~TComposition();

    unsigned SpotCount() const { return static_cast<unsigned>(Spots.size()); }
    int TotalTime() const;
    unsigned TotalFrames() const;

    // Sets the size record and binds every spot to it; frames are not resized. Returns 0.
    int SetSize(int widthModules, int heightModules, uint8_t displayType, eBoardType boardType, bool halves);
    // Marks a change when the mode differs.
    void SetMode(uint8_t mode);
    void SetModeQuietly(uint8_t mode) { Mode = mode; }
    bool IsModified() const;

    // Spot list. Every successful change of the list marks the composition changed.
    // Appends "Spot n" and renumbers the spots by position. Returns 0. The caller keeps the
    // list at MaxSpots.
    int AddSpot();
    // False for a position outside the list.
    bool DeleteSpot(int position);
    // Appends a copy of the spot at the position (it keeps its own number). 9: position
    // outside the list; 14: MaxSpots spots exist.
    int DuplicateSpot(int position);
    // Moves the frames of the spot to the end of the previous one and removes the spot.
    // 9: position 0 or outside the list; 13: the two spots would exceed MaxFramesPerSpot.
    int MergeSpotWithPrevious(int position);
    // Moves the spot at from so that it stands at to; renumbers by position.
    void MoveSpot(int from, int to);
    // Sorts by (hour, minute) in daily mode, (weekday, hour, minute) in weekly mode, else by
    // number. Contents move, numbers stay with positions; equal keys keep their order.
    void SortSpots();

    // The composition file. Written through a temporary file: a failed save leaves the old
    // file as it was and the composition modified.
    bool SaveToFile(const QString &path);
    // The bytes of the composition file; each spot written clears its modified flag.
    bool SaveToStream(TBinaryWriter &out);
    // Writes the composition file (through a temporary file, as SaveToFile) and changes
    // nothing of the composition: no flag, no file name. For a worker thread while the
    // composition stays as it is; the caller takes the saved state afterwards (file name,
    // change flags). False, with the system's reason in why when one is known, when not
    // written.
    bool WriteFile(const QString &path, const TWriteProgress &progress = {}, TSystemError *why = nullptr) const;
    bool WriteToStream(TBinaryWriter &out, const TWriteProgress &progress = {}) const;

    // Checks the magic and reads mode and size record of a composition file. False, with
    // where and why in failure when one is given, when it cannot.
    static bool ReadFileHeader(const QString &path, uint8_t &mode, TSizeHelper &size,
                               TCompositionReadFailure *failure = nullptr);
    static bool ReadFileHeader(TBinaryReader &in, uint8_t &mode, TSizeHelper &size,
                               TCompositionReadFailure *failure = nullptr);

    // Reads a whole composition file. The file is read into a scratch composition first;
    // only a complete, undamaged read replaces this composition's spots, mode, size and
    // file name. A failed read changes nothing.
    bool LoadFromFile(const QString &path, const TReadProgress &progress = {});
    bool LoadFromStream(TBinaryReader &in, const TReadProgress &progress = {});
    // Appends the spots of a composition file of the same size, with the numbers stored in
    // it; mode and file name stay. Fails, changing nothing, on a damaged file, another size
    // or more than MaxSpots spots in all (the last two known from the file's header, before
    // its spots are read).
    bool MergeFromFile(const QString &path, const TReadProgress &progress = {});
    bool MergeFromStream(TBinaryReader &in, const TReadProgress &progress = {});

    // Reads a whole composition file into this composition, which must be empty (a scratch
    // composition, on a worker thread for instance): spots, mode, size, format version and
    // the path as file name; nothing is marked changed. On failure the composition is left
    // empty. A file of more than maxSpots spots fails before its spots are read, and so does
    // one whose size record differs from requiredSize when one is given. Results: ecOK;
    // ecStreamOpen (the file cannot be opened); ecReadError (damaged or truncated);
    // ecTooManySpots; ecDataError (another size); ecAborted (the progress stopped it);
    // ecNoMemory. With ecStreamOpen and ecReadError, failure (when given) tells which part
    // could not be read and why; it is left as it is otherwise.
    eErrorCode ReadWholeFile(const QString &path, const TReadProgress &progress = {}, int maxSpots = MaxSpots,
                             const TSizeHelper *requiredSize = nullptr, TCompositionReadFailure *failure = nullptr);

    // The schedule block for a controller; defined with the device encodings.
    bool BuildScheduleBlock(QByteArray &block) const;

private:
    void Renumber();
    void BindSpots();
    // Reads the file's records into the empty target; see ReadWholeFile for the limits and
    // the results. A damaged or truncated read (ecReadError) tells where and why in failure.
    static eErrorCode ReadInto(TBinaryReader &in, TComposition &target, const TReadProgress &progress, int maxSpots,
                               const TSizeHelper *requiredSize, TCompositionReadFailure &failure);
    // Takes the spots, mode, size and format version read into the scratch composition.
    void TakeRead(TComposition &scratch);
};

// Exchange the spot at the position with its neighbour; nothing at the ends of the list.
void SwapSpotWithPrevious(TComposition &composition, int position);
void SwapSpotWithNext(TComposition &composition, int position);
