#pragma once
// The program's settings and its two XML files in the per-version configuration folder:
//
// config.xml  - root "KRVWT5" (attribute ver): DefaultSettings with the size and mode of the
//               last composition, and AppSettings with the default look of special frames,
//               the language code and the transmission settings. The file is updated in
//               place, so elements and attributes the program does not know survive a save.
//               The bytes do not change from run to run: our attributes go in a fixed
//               order, the others after them sorted by name, elements in document order.
// displays.xml - root "KRVWT5" (attribute ver): Displays with one element "Display" + N per
//               installed display (N from 1 in list order). Display-list export and import
//               files have the same form. Rewritten whole at every save.
//
// Both are XML 1.0 in UTF-8 without whitespace between elements; booleans are "true" and
// "false" (read in any letter case), integers decimal. Every write goes through QSaveFile.
//
// Damaged files never stop the program: a display entry that cannot be read is skipped, a
// config.xml that cannot be parsed, or whose document would not read the same once written
// back (a file in another encoding can hold characters XML in UTF-8 cannot, lone surrogates),
// is kept aside as config.xml.bad and the defaults are used, a value that cannot be read
// leaves its setting as it was.

#include "devices/Uprotocol.h"
#include "model/Uglobaldefs.h"
#include "model/Utvx5display.h"
#include "platform/Ufileio.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class QDomElement;

// Root element of both files and the names of the files in the configuration folder.
inline const QString SettingsRootName = QStringLiteral("KRVWT5");
inline const QString ConfigFileName = QStringLiteral("config.xml");
inline const QString DisplaysFileName = QStringLiteral("displays.xml");
// Suffixes of the copies kept of a damaged or replaced file.
inline const QString DamagedFileSuffix = QStringLiteral(".bad");
inline const QString BackupFileSuffix = QStringLiteral(".bak");

// The background of a special frame.
struct TBackgroundSettings
{
    uint8_t Type = 0;               // 0 gradient, 1 single colour, 2 picture
    uint8_t PictureDisplayMode = 2; // how the picture is placed (image chooser)
    uint8_t GradientDirection = 0;  // 0 or 1
    uint8_t Color1 = 0;             // levels 0..15
    uint8_t Color2 = 15;
    uint8_t Color3 = 0;
    uint8_t PictureBackground = 0;  // colour box index (0..15) of the picture's background
    QString PicturePath;

    bool operator==(const TBackgroundSettings &) const = default;
};

class TAppSettings
{
public:
    // The default look of new special frames; colours are levels 0..15.
    struct TSpecialFrameSettings
    {
        bool TimeShowFrame = false;
        bool DateShowFrame = false;
        bool TempShowFrame = false;
        // Ask again before an empty special frame is added.
        bool EmptyFrameRepeatQuestion = true;
        TBackgroundSettings Background;
        uint8_t TimeColor = 15;
        uint8_t DateColor = 15;
        uint8_t TempColor = 15;
        uint8_t ClockFrameColor = 15;
        uint8_t ClockHourColor = 13;
        uint8_t ClockMinuteColor = 14;
        uint8_t ClockSecondColor = 15;

        bool operator==(const TSpecialFrameSettings &) const = default;

        // Reads the children Time, Date, Temp, Clock, Background and
        // EmptyFrameRepeatQuestion of a SpecialFrameAdvancedSettings element. A missing
        // child or attribute, or a value that is not a number in its range (not a boolean),
        // leaves its field as it was. Returns the number of values that could not be read.
        int Read(const QDomElement &element);
        // Finds or appends the children and sets their attributes and text.
        void Write(QDomElement &element) const;
    };

    TSpecialFrameSettings SpecialFrame;
    // Current language code ("EN", "FR", "PL"); empty until one is chosen.
    QString LangId;
    // Value the controller expects with the erase command.
    TEraseGuard EraseGuard = DefaultEraseGuard;
    // Code page of spot names sent to controllers ("windows-1250", "windows-1252"); empty
    // means: the one that goes with the language (Windows-1250 for Polish).
    QString DeviceCodePage;

    bool operator==(const TAppSettings &) const = default;

    // Reads an AppSettings element: SpecialFrameAdvancedSettings, LangId, EraseGuard (16
    // hexadecimal digits) and DeviceCodePage. Returns the number of values that could not
    // be read (their settings stay as they were).
    int Read(const QDomElement &element);
    // Writes into an AppSettings element. LangId, EraseGuard and DeviceCodePage are written
    // only when they hold something other than their defaults; an element already in the
    // file then stays as it is.
    void Write(QDomElement &element) const;
};

// The composition parameters kept in DefaultSettings.
struct TDefaultSettings
{
    int Width = 1;  // modules, 1..MaxModulesPerSide
    int Height = 1;
    uint8_t DisplayType = 255; // 0..3, 255 not chosen
    eBoardType BoardType = BoardTypeNone;
    uint8_t Mode = 0; // 0..4
    bool Halves = false;

    bool operator==(const TDefaultSettings &) const = default;
};

enum class eFileState : uint8_t {
    Missing, // no such file
    Read,    // parsed (entries or values may still have been skipped)
    Damaged, // exists but could not be read or parsed
    TooLarge, // a display list beyond MaxDisplayEntries or MaxDisplaysFileBytes: nothing was taken
    NoMemory, // memory ran out while the file was read: nothing was taken, the file stays as it is
};

struct TConfigReadResult
{
    eFileState state = eFileState::Missing;
    // DefaultSettings held all six attributes with readable values.
    bool parametersKnown = false;
    TDefaultSettings defaults;
    // Settings values that could not be read and were left as they were.
    int badValues = 0;
    // The parser's message for a damaged file, and where the file was kept ("" when the
    // copy could not be made).
    QString error;
    QString keptAs;
    // Why the system did not let the file be read (none for a file that could not be parsed).
    TSystemError why;
};

// Reads config.xml: the root element, whatever its name; its first DefaultSettings child
// (used only when complete and readable); its first AppSettings child (read in any case).
// A file that cannot be parsed, or whose document written back as it is would not read to
// the same values, is damaged: it is moved to path + ".bad" and the settings stay as they are.
// Memory running out gives NoMemory (the file left where it is), never an exception.
TConfigReadResult ReadConfigFile(const QString &path, TAppSettings &settings);
// The same on the bytes of a config.xml (nothing is kept aside; state Read or Damaged).
TConfigReadResult ReadConfigBytes(const QByteArray &bytes, TAppSettings &settings);

struct TConfigWriteResult
{
    bool ok = false;
    // A copy of the file as it was, made when it could not be updated in place (not
    // parseable: path + ".bad"; another root element: path + ".bak"); "" when none.
    QString backup;
    QString error;
    // Why the system did not let the file be written.
    TSystemError why;
    // Another running copy held the lock beside the file (WriteConfigFileMerged): nothing
    // was written.
    bool heldElsewhere = false;
};

// Writes config.xml: updates the existing document in place (creating the folder when
// missing), or starts a fresh one. The root's ver attribute becomes the version.
TConfigWriteResult WriteConfigFile(const QString &path, const TDefaultSettings &defaults,
                                   const TAppSettings &settings, const QString &version);
// The bytes WriteConfigFile writes over the existing file's bytes (null: no file). When the
// existing bytes cannot be updated in place a fresh document is made and backupSuffix
// names the copy the caller keeps of the old file (".bad" damaged as ReadConfigFile finds
// it, ".bak" another root); otherwise it is emptied.
QByteArray ConfigFileBytes(const QByteArray *existing, const TDefaultSettings &defaults,
                           const TAppSettings &settings, const QString &version, QString *backupSuffix = nullptr);

// An entry of a display-list file that could not be read.
struct TSkippedDisplay
{
    QString element; // the entry's element name ("Display7")
    QString name;    // its Name attribute; empty when it has none
    TDisplayNodeFault fault;
};

struct TDisplaysReadResult
{
    eFileState state = eFileState::Missing;
    int appended = 0;
    // Display entries that could not be read and were left out.
    int skipped = 0;
    // The first SkippedDisplaysKept of them, in document order.
    std::vector<TSkippedDisplay> firstSkipped;
    QString error;
    // Why the system did not let the file be read (none for a file that could not be parsed).
    TSystemError why;
    // What the file held (FileDigest): "" when it was missing or could not be read.
    QByteArray digest;
};
constexpr int SkippedDisplaysKept = 5;

// The bounds of a display-list file, far above any list a user keeps (a large list holds a
// few hundred displays in a few MB): a damaged or foreign file cannot hold the program for
// long or fill its memory. A file beyond either is refused whole.
constexpr int MaxDisplayEntries = 100000;
constexpr qint64 MaxDisplaysFileBytes = 128LL * 1024 * 1024;

// Appends the displays of a display-list file to the list, in document order. The root's
// name is not checked; a file without Displays appends nothing. Every element child of
// Displays is one entry. Whatever state other than Read leaves the list as it was; memory
// running out gives NoMemory, never an exception.
TDisplaysReadResult ReadDisplaysFile(const QString &path, std::vector<TVX5Display> &list);
// The same on the bytes of a display-list file.
TDisplaysReadResult ReadDisplaysBytes(const QByteArray &bytes, std::vector<TVX5Display> &list);
// For tests: the read of the display-list entry after `passes` more fails once as when memory
// runs out (std::bad_alloc); -1 lets every entry pass again. Program-wide.
void FailDisplayEntryAllocation(int passes);

// Whether `list` with `added` appended can be written and read back whole: at most
// maxEntries entries in a file of at most maxBytes bytes (the file counted as
// DisplaysFileBytes writes it, with a version text of up to 64 characters and every check
// mark cleared, the longer form, so that no later check mark can take it past the bound).
bool DisplaysFileTakes(const std::vector<TVX5Display> &list, const std::vector<TVX5Display> &added,
                       int maxEntries = MaxDisplayEntries, qint64 maxBytes = MaxDisplaysFileBytes);

// Writes a display list, replacing the file. False (with a description in error and the
// system's reason in why) when it could not be written.
bool WriteDisplaysFile(const QString &path, const std::vector<TVX5Display> &list, const QString &version,
                       QString *error = nullptr, TSystemError *why = nullptr);

// The bytes of a display-list file (what WriteDisplaysFile writes).
QByteArray DisplaysFileBytes(const std::vector<TVX5Display> &list, const QString &version);

// Copies a file atomically, replacing the copy. False when the file cannot be read or the
// copy cannot be written, with the system's reason.
bool KeepCopyOf(const QString &path, const QString &copyPath, TSystemError *why = nullptr);

// ---- Two running copies of the program ---------------------------------------------------
//
// The editor may run more than once; every copy writes the same two files. A copy never
// writes over what another wrote since it read the file: it checks the file, under a lock
// file beside it (path + LockFileSuffix), right before it writes. QLockFile takes over a lock
// whose owner is no longer running at once, and any lock older than SettingsLockStaleMs:
// a copy that crashed while it held one stops nothing.
//
// Saves run on the user-interface thread, so a save tries the lock only briefly
// (SettingsLockTryMs, time enough for another copy's own save to end) and otherwise fails
// with heldElsewhere set; the data module keeps the change and tries again later.
inline const QString LockFileSuffix = QStringLiteral(".lock");
constexpr int SettingsLockTryMs = 100;
constexpr int SettingsLockStaleMs = 30000;

// What a file held, to tell whether it changed: the MD5 digest of its bytes; a file beyond
// MaxDisplaysFileBytes (never read) by its size and time instead; "" when there is no file,
// nothing when it cannot be read.
QByteArray BytesDigest(const QByteArray &bytes);
std::optional<QByteArray> FileDigest(const QString &path);

enum class eDisplaysSaved : uint8_t {
    Written,
    Changed, // the file no longer held what the caller knew: nothing was written
    Failed,
};

struct TDisplaysSaveResult
{
    eDisplaysSaved outcome = eDisplaysSaved::Failed;
    // What the file holds now (Written).
    QByteArray digest;
    // The file that could not be written (Failed): the list, or its copy (path + ".bak").
    QString failedPath;
    // Why the system did not let it be written; none when another copy held the lock.
    TSystemError why;
    // Failed since another running copy held the lock beside the file.
    bool heldElsewhere = false;
};

// Writes the display list unless the file no longer holds what `known` says (FileDigest of
// what the caller last read or wrote there; a file that cannot be read is written over, one
// that is not a regular file never: Failed with that reason). With keepCopy the file as it
// stands is kept as path + ".bak" first.
TDisplaysSaveResult SaveDisplaysFileChecked(const QString &path, const std::vector<TVX5Display> &list,
                                            const QString &version, const QByteArray &known, bool keepCopy);

// The values of config.xml that the program sets, in the parts another copy's values are
// merged by: the composition parameters (when complete), the look of special frames, the
// language, the erase guard and the code page.
struct TConfigValues
{
    std::optional<TDefaultSettings> defaults;
    TAppSettings settings;

    bool operator==(const TConfigValues &) const = default;
};

// What one copy knows of config.xml: the values the file held when the copy last read or
// wrote it (nothing when it was missing or damaged then), and the copy's own values then.
struct TConfigBase
{
    std::optional<TConfigValues> file;
    TConfigValues own;
};

struct TConfigMerge
{
    TConfigValues values;
    // Parts changed both by this copy and in the file since, to different values: this
    // copy's value was taken.
    int conflicts = 0;
};

// Of each part, the own value when it changed since base.own, otherwise the file's.
TConfigMerge MergeConfig(const TConfigBase &base, const TConfigValues &own, const TConfigValues &file);

// Writes config.xml as WriteConfigFile does, from the own values merged with what the file
// holds now (MergeConfig; a file missing or damaged takes the own values whole), under the
// lock beside it. When written, base becomes what was written and the own values; conflicts
// says how many parts of the file's were replaced although changed there.
TConfigWriteResult WriteConfigFileMerged(const QString &path, const TConfigValues &own, TConfigBase &base,
                                         const QString &version, int *conflicts = nullptr);

