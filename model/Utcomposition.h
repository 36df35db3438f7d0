#pragma once
// The composition: what the user edits and sends. An ordered list of up to 512 spots for one
// display size, played by the controller in one of five modes, with change tracking and
// the composition file ("KRVT-VX5-" followed by a version byte).

#include "model/Utsizehelper.h"
#include "model/Utspot.h"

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

// Progress of a whole-file read: bytes read so far and bytes of the file.
using TReadProgress = std::function<void(qint64 done, qint64 total)>;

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

    // Checks the magic and reads mode and size record of a composition file.
    static bool ReadFileHeader(const QString &path, uint8_t &mode, TSizeHelper &size);
    static bool ReadFileHeader(TBinaryReader &in, uint8_t &mode, TSizeHelper &size);

    // Reads a whole composition file. The file is read into a scratch composition first;
    // only a complete, undamaged read replaces this composition's spots, mode, size and
    // file name. A failed read changes nothing.
    bool LoadFromFile(const QString &path, const TReadProgress &progress = {});
    bool LoadFromStream(TBinaryReader &in, const TReadProgress &progress = {});
    // Appends the spots of a composition file of the same size, with the numbers stored in
    // it; mode and file name stay. Fails, changing nothing, on a damaged file, another size
    // or more than MaxSpots spots in all.
    bool MergeFromFile(const QString &path, const TReadProgress &progress = {});
    bool MergeFromStream(TBinaryReader &in, const TReadProgress &progress = {});

    // The schedule block for a controller; defined with the device encodings.
    bool BuildScheduleBlock(QByteArray &block) const;

private:
    void Renumber();
    void BindSpots();
    static bool ReadInto(TBinaryReader &in, TComposition &target, const TReadProgress &progress);
};

// Exchange the spot at the position with its neighbour; nothing at the ends of the list.
void SwapSpotWithPrevious(TComposition &composition, int position);
void SwapSpotWithNext(TComposition &composition, int position);
