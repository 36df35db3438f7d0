#pragma once
// The numbered message table of the current language (messages 0..MessageCount-1), the fixed strings
// that are never translated, the one-byte result codes with their messages, and the filling
// of the messages that are format strings.

#include <QLocale>
#include <QString>

#include <cstdint>
#include <span>
#include <variant>

constexpr int MessageCount = 489;

// Message of result code 13: a spot would pass 65535 frames.
constexpr int MsgFrameLimitReached = 380;
// The video reader's messages: the file information of a video cannot be read; %d of %d
// frames of a video could not be read; a video's pictures are too large (%d x %d pixels,
// at most %d pixels).
constexpr int MsgVideoInfoError = 381;
constexpr int MsgVideoFramesUnreadable = 382;
constexpr int MsgVideoTooLarge = 383;
// A digit strip of another size than its font needs ("%d x %d" pixels, then the file name).
constexpr int MsgDigitStripSize = 384;
// A display of more board cells than a controller's configuration holds: the boards (320)
// and what they make in modules of the display's type ("%d ... %d ... %s"), filled by
// TooManyBoardCellsText (model/Uhelpers.h).
constexpr int MsgTooManyBoardCells = 385;

// Why a picture did not load, each followed by the file's path.
constexpr int MsgPictureMissing = 386;
constexpr int MsgPictureUnknownFormat = 387;
constexpr int MsgPictureDamaged = 388;
constexpr int MsgPictureTooLarge = 389;
constexpr int MsgPictureUnreadable = 390;

// Filter of the open-picture dialog: the picture files the program reads.
constexpr int MsgPictureFileFilter = 391;
// The kind-and-size dialog refuses a kind and size without a display format.
constexpr int MsgChooseDisplayFormat = 392;
// The loading window's line of the spot being read: its number from 1, its name and its
// frame count.
constexpr int MsgLoadingSpot = 393;

// Flash movies: an LZMA-compressed file; the notice of what a movie showed not
// ("... : %s" with the kinds joined), and one text per kind in the order of eSwfNotice's bits.
constexpr int MsgSwfLzma = 394;
constexpr int MsgSwfNotShown = 395;
constexpr int MsgSwfScripts = 396;
constexpr int MsgSwfButtons = 397;
constexpr int MsgSwfMorphShapes = 398;
constexpr int MsgSwfEditableText = 399;
constexpr int MsgSwfOtherContent = 400;
constexpr int MsgSwfDamaged = 401;
constexpr int MsgSwfDataLimit = 402;
constexpr int MsgSwfNestingLimit = 403;
constexpr int MsgSwfDisplayListLimit = 404;
constexpr int MsgSwfShapeRecordLimit = 405;
constexpr int MsgSwfBitmapLimit = 406;
constexpr int MsgSwfBoundsLimit = 407;
constexpr int MsgSwfWorkLimit = 408;

// A text file chosen for a text field cannot be read (followed by the file's path).
constexpr int MsgTextFileUnreadable = 409;
// The file lists of the explorers: the column titles of the details view (name, size,
// kind, date), the kind of a folder and the kind of a file ("%s file" with its extension).
constexpr int MsgExplorerColumnName = 410;
constexpr int MsgExplorerColumnSize = 411;
constexpr int MsgExplorerColumnKind = 412;
constexpr int MsgExplorerColumnDate = 413;
constexpr int MsgExplorerFolder = 414;
constexpr int MsgExplorerFileKind = 415;
// Frame export: a folder or file could not be written (followed by its path); the progress
// window's text ("%d of %d" frames) and its Cancel button.
constexpr int MsgExportCannotWrite = 416;
constexpr int MsgExportProgress = 417;
constexpr int MsgExportCancel = 418;

// A function whose window is not part of the program yet (an effect, a tile).
constexpr int MsgNotAvailableYet = 419;
// The progress line of a generation: the frames made so far ("%d").
constexpr int MsgFramesGenerated = 420;

// The lines of the information command about a controller's status ("...: %u" each): the
// spot being played, the frame in that spot, the frame from the start; the upload state
// (partly uploaded, uploaded correctly, any other value); the last spot uploaded correctly
// and the frames uploaded correctly of the spot under way.
constexpr int MsgInfoSpotPlaying = 421;
constexpr int MsgInfoFrameInSpot = 422;
constexpr int MsgInfoFrameFromStart = 423;
constexpr int MsgInfoPartlyUploaded = 424;
constexpr int MsgInfoUploaded = 425;
constexpr int MsgInfoUnknownState = 426;
constexpr int MsgInfoLastGoodSpot = 427;
constexpr int MsgInfoGoodFrames = 428;
// The help guide could not be opened: where it lies, to be opened by hand ("%s" the path).
constexpr int MsgGuideByHand = 429;

// An upload refuses a display whose boards share one grid position ("%s": its name).
constexpr int MsgBoardsSharePosition = 430;
// Discovery: the query could not be sent (followed by the system's reason).
constexpr int MsgDiscoveryNotSent = 431;
// After a controller refused to erase: the erase guard value is not known, where to set it.
constexpr int MsgEraseGuardUnknown = 432;
// Counting refuses a value above its limit, naming the largest one ("%s": the number or
// the time).
constexpr int MsgCountingAboveLimit = 433;
// A run of frames cut short by the frame limit or the frame memory keeps what it made: the
// line after the reason, with the frames kept ("%d").
constexpr int MsgGenerationCut = 434;

// Entries of a display-list file that could not be read: one box with the file's name and
// how many were left out ("%s", "%d"), then one line for each of the first few ("%s" the
// entry, then why: an attribute "%s" missing or not valid, more modules than the program
// holds, the module list or the brightness settings missing or not valid), and "and %d
// more" for the rest.
constexpr int MsgDisplaysSkipped = 435;
constexpr int MsgDisplaySkippedAttribute = 436;
constexpr int MsgDisplaySkippedTooLarge = 437;
constexpr int MsgDisplaySkippedBoards = 438;
constexpr int MsgDisplaySkippedBrightness = 439;
constexpr int MsgDisplaysSkippedMore = 440;

// Why the system refused a file operation, shown after a failure message (platform/Ufileio.h,
// eSystemReason): no space left, the quota used up, permission denied, a read-only disk, no
// such file or folder, a file too large, too many files open, an input/output error, a name
// too long, a folder where a file was expected, a file that is not a regular file (a named
// pipe, a device, a socket).
constexpr int MsgReasonNoSpace = 441;
constexpr int MsgReasonQuotaExceeded = 442;
constexpr int MsgReasonPermissionDenied = 443;
constexpr int MsgReasonReadOnly = 444;
constexpr int MsgReasonNotFound = 445;
constexpr int MsgReasonFileTooLarge = 446;
constexpr int MsgReasonTooManyFiles = 447;
constexpr int MsgReasonInputOutput = 448;
constexpr int MsgReasonNameTooLong = 449;
constexpr int MsgReasonIsFolder = 450;
constexpr int MsgReasonNotRegularFile = 488;

// Esc or the title bar on windows that drop what the user did: the addressing window after
// cells were changed, the new-display wizard after anything was entered (questions, Yes
// closes).
constexpr int MsgDropAddressChanges = 451;
constexpr int MsgDropCreatorInput = 452;
// Why a socket failed, shown after a failure message (devices/Usocketreason.h,
// eSocketReason): the connection refused, closed by the other side, the host not found,
// access to the network denied, no resources left, a time-out, the network or host
// unreachable, the address in use, an address that is not this computer's.
constexpr int MsgSocketRefused = 453;
constexpr int MsgSocketClosedByPeer = 454;
constexpr int MsgSocketHostNotFound = 455;
constexpr int MsgSocketAccessDenied = 456;
constexpr int MsgSocketOutOfResources = 457;
constexpr int MsgSocketTimeout = 458;
constexpr int MsgSocketUnreachable = 459;
constexpr int MsgSocketAddressInUse = 460;
constexpr int MsgSocketAddressNotAvailable = 461;

// A composition file that could not be read (model/Utcomposition.h,
// TCompositionReadFailure), the lines after the failure message and the file's name: not a
// composition file; it cannot be opened ("%s" the system's reason); a part the system could
// not read ("%s" the part, "%s" the reason); the file ends inside a part ("%s"); a damaged
// part ("%s"). The parts: the header, the composition settings, the number of spots, spot
// "%d", frame "%d" of spot "%d", special frame "%d" of spot "%d" (numbers from 1).
constexpr int MsgCompositionNotComposition = 462;
constexpr int MsgCompositionCannotOpen = 463;
constexpr int MsgCompositionUnreadable = 464;
constexpr int MsgCompositionTruncated = 465;
constexpr int MsgCompositionDamaged = 466;
constexpr int MsgCompositionPartHeader = 467;
constexpr int MsgCompositionPartSettings = 468;
constexpr int MsgCompositionPartSpotList = 469;
constexpr int MsgCompositionPartSpot = 470;
constexpr int MsgCompositionPartFrame = 471;
constexpr int MsgCompositionPartSpecialFrame = 472;
// A display-list file beyond the bounds the program reads (app/Utappsettings.h) is refused
// whole: the file's name ("%s"), the most entries ("%d") and megabytes ("%d") it reads.
constexpr int MsgDisplaysTooLarge = 473;

// Another running copy of the program saved the display list ("%s": the file) after this
// one read it: the list was read again and this copy's changes made on it. Then one line
// for each change that could not be made as it was ("%s": the display's name): not made,
// since the other copy changed or removed that display; or, for a replaced display, added
// at the end of the list.
constexpr int MsgDisplaysChangedElsewhere = 474;
constexpr int MsgDisplayChangeNotMade = 475;
constexpr int MsgDisplayChangeAppended = 476;
// Another running copy of the program saved config.xml ("%s") after this one read it, and
// both changed the same settings: this copy's were saved.
constexpr int MsgSettingsChangedElsewhere = 477;

// A save of the display list or of the settings that failed: why, when another running copy
// of the program held the file (shown after the failure message like the system's reasons);
// the line after the failure saying the change is kept and saved later. At Close, what still
// could not be saved: the first line, one line per file with its reason, then the choice
// (Retry, Ignore: close without the changes, Cancel).
constexpr int MsgReasonHeldByOtherCopy = 478;
constexpr int MsgSaveTriedAgain = 479;
constexpr int MsgUnsavedAtClose = 480;
constexpr int MsgUnsavedAtCloseChoice = 481;
// The display list window asks before it deletes the selected display ("%s": its name).
constexpr int MsgAskDeleteDisplay = 482;
// The sending page names the displays it cannot list since they have no kind and size yet
// ("%s": their names, comma-separated), and tells where these are set.
constexpr int MsgDisplaysNeedKindAndSize = 483;
// An append refused because the display list would grow past what its file can hold (%d
// entries, %d MB).
constexpr int MsgDisplaysListFull = 484;
// A label and what it labels on one line ("%s: %s": "Exception: connection refused"), with
// the language's spacing around the colon (French keeps a no-break space before it).
constexpr int MsgLabelled = 485;
// Why the system refused a file operation when none of the reasons above says it: the
// system's error number ("%d").
constexpr int MsgReasonSystemRefused = 486;
// A share in percent as the language writes it ("%s": the number, "12.5%", "12,5 %").
constexpr int MsgPercent = 487;

// Message n of the current language; "" for a number outside 0..MessageCount-1.
// Until a language is loaded every message is empty except the identity lines 0 and 1.
const QString &Msg(int n);
// Weekday name, 0 = Monday .. 6 = Sunday (messages 48..54).
const QString &WeekdayName(int day);

// Writes message n; used by the language loader and its post-load formatting only.
// Messages 293 and 374 share one slot, and so do 349 and 361.
void SetMsg(int n, const QString &text);
// Back to the built-in state: every message empty except the identity lines 0 and 1.
void ResetMessages();

// Fixed strings, never translated.
inline const QString CompanyName = QStringLiteral("KRV");
inline const QString ProductCode = QStringLiteral("VX5");
inline const QString SecondProductCode = QStringLiteral("krvvn5");
inline const QString ModuleCodes[4] = {QStringLiteral("MA"), QStringLiteral("MB"), QStringLiteral("MC"),
                                       QStringLiteral("MD")};

// Result of model and generator operations; 0 is success.
enum eErrorCode : uint8_t {
    ecOK = 0,
    ecNoElements = 1,
    ecAborted = 2,
    ecNoMemory = 3,
    ecException = 4,
    ecDataError = 5,
    ecInputDataError = 6,
    ecFileError = 7,
    ecMissingInput = 8,
    ecRangeExceeded = 9,
    ecConnectionFailure = 10,
    ecNoEffectOptions = 11,
    ecNoEffectSettings = 12,
    ecTooManyFrames = 13,
    ecTooManySpots = 14,
    ecStreamOpen = 15,
    ecStreamError = 16,
    ecReadError = 17,
    ecWriteError = 18,
    ecUnknownFile = 19,
    ecFileLength = 20,
};

// Message number of a result code; codes that are never produced give 285 "unknown error".
int ErrorMessageNumber(uint8_t code);
// The code's message in the current language.
QString ErrorText(uint8_t code);

// A whole number that a message shows as it is, without group separators (FormatMessage):
// a number that names something (an address, a port, a spot or frame number), a part of a
// time.
struct TUngrouped
{
    qint64 value;
};
inline TUngrouped Ungrouped(qint64 value)
{
    return TUngrouped{value};
}

// One argument of a format string: a whole number, a real number or a text.
class TFormatArg
{
public:
    TFormatArg(int v) : m_value(static_cast<qint64>(v)) {}
    TFormatArg(unsigned v) : m_value(static_cast<qint64>(v)) {}
    TFormatArg(long v) : m_value(static_cast<qint64>(v)) {}
    TFormatArg(long long v) : m_value(static_cast<qint64>(v)) {}
    TFormatArg(unsigned long v) : m_value(static_cast<qint64>(v)) {}
    TFormatArg(unsigned long long v) : m_value(static_cast<qint64>(v)) {}
    TFormatArg(double v) : m_value(v) {}
    TFormatArg(const QString &v) : m_value(v) {}
    TFormatArg(const char *v) : m_value(QString::fromUtf8(v)) {}
    TFormatArg(TUngrouped v) : m_value(v.value), m_grouped(false) {}

    const std::variant<qint64, double, QString> &value() const { return m_value; }
    // A message may write the number with group separators.
    bool grouped() const { return m_grouped; }

private:
    std::variant<qint64, double, QString> m_value;
    bool m_grouped = true;
};

// Fills a format string as printf does: %d %i %u %x %X %s %f %c and %%, with the flags
// '-', '0', '+' and ' ', a width and a precision (%.2d gives at least two digits, %.3s at
// most three characters). Arguments are taken in order and converted to what the
// directive asks. A directive without an argument, or one that is not understood, is kept
// as it stands, so a faulty translation shows instead of failing.
QString FormatText(const QString &format, std::span<const TFormatArg> args);

template <typename... Args>
QString FormatText(const QString &format, const Args &...args)
{
    if constexpr (sizeof...(Args) == 0) {
        return FormatText(format, std::span<const TFormatArg>());
    } else {
        const TFormatArg list[] = {TFormatArg(args)...};
        return FormatText(format, std::span<const TFormatArg>(list));
    }
}

// Fills a message of the program's language: as FormatText, and the whole numbers of %d, %i
// and %u without a precision or a '0' flag are written with the group separators of the
// messages' number format ("100,000" in English, "100 000" in French and Polish), except
// those given as Ungrouped. User-interface thread only, as the message table.
QString FormatMessage(const QString &format, std::span<const TFormatArg> args);

template <typename... Args>
QString FormatMessage(const QString &format, const Args &...args)
{
    if constexpr (sizeof...(Args) == 0) {
        return FormatMessage(format, std::span<const TFormatArg>());
    } else {
        const TFormatArg list[] = {TFormatArg(args)...};
        return FormatMessage(format, std::span<const TFormatArg>(list));
    }
}

// Message n filled with the arguments (FormatMessage).
template <typename... Args>
QString MsgFormat(int n, const Args &...args)
{
    return FormatMessage(Msg(n), args...);
}

// The number format of the messages (FormatMessage): the loaded language's, set by the
// language loader with its messages; English, as the built-in texts, until then and after
// ResetMessages.
void SetMessageNumbers(const QLocale &locale);

// "label: text" as the language writes it (MsgLabelled); "label: text" while the language has
// no such line.
QString Labelled(const QString &label, const QString &text);
