/*
 * Holds the program's data module (TDM). At construction it sets up the per-version folders, loads
 * the digit strips and the languages, and reads the display list and the configuration; afterwards
 * it saves those two files while the program runs and again when it closes. Saves of the display
 * list go through TDisplaysSaver. When an outcome is Changed, TakeDisplaysSavedElsewhere reads the
 * file, rebases DisplayList on it and saves again, for up to DisplaysSaveAttempts tries. A failed
 * save is recorded in m_displaysFailure or m_configFailure and retried quietly by m_retryTimer,
 * and SaveBeforeClose asks the user while saves still fail. m_saving is held during each save and
 * while the close question is shown, so the retry timer never starts a save inside another.
 */
#include "app/Udm.h"

#include "app/Fr_help.h"
#include "app/Udialogs.h"
#include "app/Ulistviewhelpers.h"
#include "app/Umsgroutines.h"
#include "effects/Uspecialframedrawing.h"
#include "model/Ulngstrings.h"
#include "model/Utsendblocks.h"
#include "model/Uversion.h"
#include "platform/Ufileio.h"
#include "platform/Ufolders.h"

#include <QFileInfo>
#include <QScopedValueRollback>

#include <iterator>
#include <new>
#include <utility>

// The single data module: the constructor sets it, and the destructor clears it only when it still
// points at that instance.
TDM *DM = nullptr;

namespace {

// The English texts of the messages start-up may show before any language is loaded.
struct TStartupText
{
    int number;
    const char *text;
};
// StartupMessage searches this table one entry at a time. A number that is neither here nor in the
// loaded language yields an empty text.
constexpr TStartupText StartupTexts[] = {
    {26, "no memory"},
    {27, "exception"},
    {172, "Error"},
    {175, "Unsuccessful attempt to save"},
    {176, "Unsuccessful attempt to read"},
    {183, "Bitmap must have 24 bits per pixel:"},
    {184, "No bitmap file"},
    {MsgDisplaysSkipped, "Entries of the display list %s that could not be read were left out: %d"},
    {MsgDisplaySkippedAttribute, "%s: the attribute %s is missing or not valid"},
    {MsgDisplaySkippedTooLarge, "%s: more modules than the program can hold"},
    {MsgDisplaySkippedBoards, "%s: the list of modules is missing or not valid"},
    {MsgDisplaySkippedBrightness, "%s: the brightness settings are missing or not valid"},
    {MsgDisplaysSkippedMore, "and %d more"},
    {MsgDisplaysTooLarge, "The display list %s was not read: it holds more than %d entries or more than %d MB, more "
                          "than any list the program takes. Nothing was taken from it and the file was left as it is."},
    {MsgReasonNoSpace, "no space left on the disk"},
    {MsgReasonQuotaExceeded, "the disk quota is used up"},
    {MsgReasonPermissionDenied, "permission denied"},
    {MsgReasonReadOnly, "the disk is read-only"},
    {MsgReasonNotFound, "the file or folder does not exist"},
    {MsgReasonFileTooLarge, "the file is too large"},
    {MsgReasonTooManyFiles, "too many files are open"},
    {MsgReasonInputOutput, "input/output error of the disk"},
    {MsgReasonNameTooLong, "the name is too long"},
    {MsgReasonIsFolder, "it is a folder"},
    {MsgReasonNotRegularFile, "it is not a regular file (a named pipe, a device or a socket)"},
    {MsgReasonHeldByOtherCopy, "another running copy of the program holds it"},
    {MsgReasonSystemRefused, "the system refused the operation (error %d)"},
    {MsgSaveTriedAgain,
     "The change is kept: the program saves it as soon as it can, and asks before it closes without it."},
};

// The longest part of an entry's name a report shows.
constexpr int ShownNameLength = 40;

// Saves of the own list that find another copy's list, are made on it and tried again,
// before the save gives up (another copy would have to save between each).
constexpr int DisplaysSaveAttempts = 3;

// Reads the four bytes from `at` onward as an unsigned little-endian number: the bytes 40, 0, 0, 0
// give 40. The caller must make sure at + 3 lies inside the array.
uint32_t Le32(const QByteArray &b, int at)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) | (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8)
           | (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16)
           | (static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24);
}

// Reads two bytes as an unsigned little-endian number from 0 to 65535: the bytes 24, 0 give 24.
// The caller checks the length.
int Le16(const QByteArray &b, int at)
{
    return static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8);
}

// A plain message box: application title, OK, no icon.
void PlainMessage(const QString &text)
{
    TMessageBoxRequest request;
    request.caption = ApplicationTitle;
    request.text = text;
    request.icon = TDialogIcon::None;
    request.buttons = dbOk;
    Dialogs().MessageBox(nullptr, request);
}

// Only the last part of the path; the reports about digit strips and skipped entries use it.
QString FileNameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

// A display-list file the read could not take whole: it is kept aside before the list is
// next written there.
bool NotReadWhole(const TDisplaysReadResult &result)
{
    // A file that is Damaged, TooLarge or NoMemory, or that was Read with entries left out, counts
    // as not read whole. A Missing file does not, so it never owes a copy.
    return result.state == eFileState::Damaged || result.state == eFileState::TooLarge
           || result.state == eFileState::NoMemory || result.skipped > 0;
}

} // namespace

// A non-empty text from the loaded language wins. Otherwise the built-in English text is used, and
// when neither holds the number the result is the empty text from Msg.
QString StartupMessage(int n)
{
    const QString &loaded = Msg(n);
    if (!loaded.isEmpty())
        return loaded;
    for (const TStartupText &t : StartupTexts)
        if (t.number == n)
            return QString::fromLatin1(t.text);
    return loaded;
}

int BmpBitsPerPixel(const QByteArray &header)
{
    // File header (14 bytes), then the size of the information header: 12 for the old
    // core header (bit count at 24), 40 or more for the others (bit count at 28).
    if (header.size() < 26 || !header.startsWith("BM"))
        return 0;
    // Bytes 14 to 17 exist here, because the size was checked to be at least 26.
    const uint32_t infoSize = Le32(header, 14);
    // A core header: its bit count at bytes 24 and 25 lies inside the 26 bytes already checked.
    if (infoSize == 12)
        return Le16(header, 24);
    // A size from 13 to 39 gives 0. A 40-byte header needs 30 bytes so that bytes 28 and 29 exist:
    // a 54-byte header with 40 at offset 14 and 24 at offset 28 returns 24, the only depth
    // LoadDigitBitmaps takes.
    if (infoSize < 40 || header.size() < 30)
        return 0;
    return Le16(header, 28);
}

QString SystemReasonText(const TSystemError &error)
{
    // The message of each reason the table names, in the order of eSystemReason.
    constexpr int ReasonMessages[] = {
        MsgReasonNoSpace,     MsgReasonQuotaExceeded, MsgReasonPermissionDenied, MsgReasonReadOnly,
        MsgReasonNotFound,    MsgReasonFileTooLarge,  MsgReasonTooManyFiles,     MsgReasonInputOutput,
        MsgReasonNameTooLong, MsgReasonIsFolder,      MsgReasonNotRegularFile,
    };
    // The table must hold one message for each reason from NoSpace up to, but not including,
    // Other. A reason added without its message stops the build.
    static_assert(std::size(ReasonMessages) == size_t(eSystemReason::Other) - size_t(eSystemReason::NoSpace));
    const eSystemReason reason = error.Reason();
    // No reason gives an empty text, so WithSystemReason returns the message on its own.
    if (reason == eSystemReason::None)
        return QString();
    // Other is shown through MsgReasonSystemRefused together with the raw system code.
    if (reason == eSystemReason::Other)
        return FormatMessage(StartupMessage(MsgReasonSystemRefused), Ungrouped(error.code));
    // The index counts from NoSpace, so NoSpace picks MsgReasonNoSpace and the last reason before
    // Other picks MsgReasonNotRegularFile.
    return StartupMessage(ReasonMessages[size_t(reason) - size_t(eSystemReason::NoSpace)]);
}

QString WithSystemReason(const QString &message, const TSystemError &error)
{
    const QString reason = SystemReasonText(error);
    // Labelled joins the message and the reason; without a reason the message stands alone.
    return reason.isEmpty() ? message : Labelled(message, reason);
}

QString NoMemoryText()
{
    return StartupMessage(ErrorMessageNumber(ecNoMemory));
}

QString ExceptionText(const std::exception *exception)
{
    // A bad_alloc gives the no-memory text. Any other exception gives the general exception text,
    // and so does a null pointer, because dynamic_cast of a null pointer yields null.
    if (dynamic_cast<const std::bad_alloc *>(exception))
        return NoMemoryText();
    return StartupMessage(ErrorMessageNumber(ecException));
}

QString ReadNoMemoryText(const QString &path)
{
    // The read-failure text followed by the path, labelled with the no-memory text.
    return Labelled(StartupMessage(176) + QLatin1Char(' ') + path, NoMemoryText());
}

QString SkippedDisplaysText(const QString &fileName, const TDisplaysReadResult &result)
{
    // Nothing skipped gives an empty text, which callers do not show.
    if (result.skipped <= 0)
        return QString();
    const auto shown = [](const QString &text) {
        // Any text longer than 40 characters is cut to 40 characters plus an ellipsis: a
        // 50-character name shows only its first 40.
        return text.size() > ShownNameLength ? text.left(ShownNameLength) + QChar(0x2026) : text;
    };
    QStringList lines{FormatMessage(StartupMessage(MsgDisplaysSkipped), fileName, result.skipped)};
    // Only the entries the read kept details of get a line of their own; the others are only
    // counted below.
    for (const TSkippedDisplay &entry : result.firstSkipped) {
        QString label = shown(entry.element);
        if (!entry.name.isEmpty())
            label += QStringLiteral(" \"") + shown(entry.name) + QLatin1Char('"');
        switch (entry.fault.kind) {
        case eDisplayNodeFault::Attribute:
            lines << FormatMessage(StartupMessage(MsgDisplaySkippedAttribute), label, shown(entry.fault.attribute));
            break;
        case eDisplayNodeFault::TooLarge:
            lines << FormatMessage(StartupMessage(MsgDisplaySkippedTooLarge), label);
            break;
        case eDisplayNodeFault::Boards:
            lines << FormatMessage(StartupMessage(MsgDisplaySkippedBoards), label);
            break;
        case eDisplayNodeFault::Brightness:
            lines << FormatMessage(StartupMessage(MsgDisplaySkippedBrightness), label);
            break;
        // An entry with no recorded fault is labelled with the general error text.
        case eDisplayNodeFault::None:
            lines << Labelled(label, StartupMessage(172));
            break;
        }
    }
    // With 12 skipped and 5 detailed, 7 remain and go into the closing "and 7 more" line; 0 adds
    // no line.
    const int more = result.skipped - static_cast<int>(result.firstSkipped.size());
    if (more > 0)
        lines << FormatMessage(StartupMessage(MsgDisplaysSkippedMore), more);
    return lines.join(QLatin1Char('\n'));
}

// ---- Construction and destruction -----------------------------------------------------

TDM::TDM()
{
    // DM is set before anything else, so any code reached through DM from the steps below finds
    // this instance.
    DM = this;
    ProgramVersion = GetRunningProgramVersion();
    ParametersKnown = false;
    // The module-type and cross cut-out tables are compile-time constants (Uglobaldefs.h).
    LoadDigitBitmaps();
    FillLanguageList();
    // The generator starts bound to no display; BindGenerator binds it once a size is read or set.
    Generator.BindDisplay(nullptr);
    // The document asks this module to bind the generator to the composition's size; the result
    // tells whether that size is usable.
    Document.SetSizeBinder([this] { return BindGenerator(); });
    // Every change to the display list is saved through SaveOwnDisplays, either at once or on the
    // saver's worker, as the list asks.
    DisplayList.SetSaver([this](TDisplayList::eSaveWhen when) { return SaveOwnDisplays(when); });
    // A refused append is reported with the entry limit and the byte limit shifted down by 20,
    // that is, in whole megabytes.
    QObject::connect(&DisplayList, &TDisplayList::ChangeRefused, &DisplayList, [] {
        MsgError(MsgFormat(MsgDisplaysListFull, MaxDisplayEntries, static_cast<int>(MaxDisplaysFileBytes >> 20)));
    });
    // Outcomes of background saves are handled here, on the saver's thread. m_saving stays set
    // while each is handled, so the retry timer cannot start a save in the middle of one.
    QObject::connect(&m_displaysSaver, &TDisplaysSaver::Saved, &m_displaysSaver,
                     [this](const TDisplaysSaveOutcome &outcome) {
                         const QScopedValueRollback saving(m_saving, true);
                         DisplaysSaved(outcome);
                     });
    // The timer runs only while a failed save waits: SaveFailed starts it, and RetryFailedSaves or
    // Ignore at close stops it.
    m_retryTimer.setInterval(UnsavedRetryMs);
    m_retryTimer.callOnTimeout([this] { RetryFailedSaves(); });
    // Folders must come before files, because ConfigFilePath needs ConfigFolder. The device code
    // page is applied last, since it reads the settings just loaded.
    SetUpFolders();
    LoadDisplaysXml();
    ParametersKnown = LoadConfigXml();
    ApplyDeviceCodePage();
}

TDM::~TDM()
{
    // Set first, so that a save failing from here on does not start the retry timer again.
    m_ending = true;
    m_retryTimer.stop();
    // Jobs still waiting or running on the worker finish, and their outcomes are handled, before
    // the last save on this thread.
    FinishDisplaysSaves();
    // Nothing is saved when the program is terminating or when the user chose Ignore at close. The
    // display list is written only if it holds changes the file lacks.
    if (!Terminating && !m_leaveUnsaved) {
        if (DisplayList.HasUnsavedChanges())
            SaveOwnDisplays(TDisplayList::eSaveWhen::Now);
        SaveConfigXml();
    }
    Displays.clear();
    // Cleared only when DM still points at this instance, so a module that has taken DM since is
    // not unset.
    if (DM == this)
        DM = nullptr;
}

// ---- Folders ---------------------------------------------------------------------------

void TDM::SetUpFolders()
{
    const QString program = BaseFolder(eFolderKind::Program);
    // A folder kind with no per-version folder falls back to the program folder.
    const auto perVersion = [&](eFolderKind kind) {
        const QString folder = PerVersionFolder(BaseFolder(kind), CompanyName, ProductCode, ProgramVersion);
        return folder.isEmpty() ? program : folder;
    };
    ConfigFolder = perVersion(eFolderKind::ConfigBase);
    DocumentsFolder = perVersion(eFolderKind::DocumentsBase);
    // One box for whatever could not be made; later saves into such a folder stay quiet.
    QStringList problems;
    for (const QString &folder : {ConfigFolder, DocumentsFolder}) {
        TSystemError why;
        // m_reported is shared with SaveFailed, which consults it for the configuration folder, so
        // each folder is reported at most once a run.
        if (!EnsureFolder(folder, &why) && !m_reported.contains(folder)) {
            m_reported.append(folder);
            problems.append(WithSystemReason(StartupMessage(175) + QLatin1Char(' ') + folder, why));
        }
    }
    if (!problems.isEmpty())
        MsgError(problems.join(QLatin1Char('\n')));
}

QString TDM::ConfigFilePath(const QString &fileName) const
{
    return PathInFolder(ConfigFolder, fileName);
}

// ---- Digit strips ----------------------------------------------------------------------

void TDM::LoadDigitBitmaps()
{
    // Every strip is tried; the ones that fail stay null and are reported in one box.
    const QString prefix = PathInFolder(BaseFolder(eFolderKind::Program), QStringLiteral("gfx/KRV_"));
    QStringList problems;
    for (int n = 1; n <= DigitStripCount; ++n) {
        const QString path = prefix + QString::number(n) + QStringLiteral(".bmp");
        auto &slot = DigitStrips[static_cast<size_t>(n - 1)];
        // The slot is emptied first, so a strip that fails now does not keep an image from an
        // earlier load.
        slot.reset();
        if (!QFileInfo::exists(path)) {
            problems.append(StartupMessage(184) + QLatin1Char(' ') + FileNameOf(path));
            continue;
        }
        QByteArray bytes;
        ReadFileBytes(path, bytes);
        auto image = std::make_shared<QImage>();
        // The bit count is checked before decoding, so only 24-bit files are taken even when the
        // decoder could read another depth.
        if (BmpBitsPerPixel(bytes) != 24 || !image->loadFromData(bytes, "BMP") || image->isNull()) {
            problems.append(StartupMessage(183) + QLatin1Char(' ') + FileNameOf(path));
            continue;
        }
        slot = std::move(image);
    }
    if (!problems.isEmpty())
        MsgError(problems.join(QLatin1Char('\n')));

    // The special-frame drawing reads the strips it is given; a missing one leaves the
    // elements of its size undrawn.
    for (int n = 1; n <= DigitStripCount; ++n) {
        const auto &slot = DigitStrips[static_cast<size_t>(n - 1)];
        // A strip that failed is passed on as a null image.
        SpecialFrameStrips().SetDigitStrip(n, slot ? *slot : QImage());
    }
}

bool TDM::DigitStripsComplete() const
{
    // True only when every slot holds a non-null image.
    for (const auto &strip : DigitStrips)
        if (!strip || strip->isNull())
            return false;
    return true;
}

// ---- Help --------------------------------------------------------------------------------

TfHelp &TDM::Help()
{
    // The window is made on first use and given the current language's texts then; LoadLanguage
    // gives them again whenever the language changes.
    if (!m_help) {
        m_help = std::make_unique<TfHelp>();
        LanguageChanger.Apply(m_help.get(), QStringLiteral("fHelp"));
    }
    return *m_help;
}

void TDM::ShowHelp(const QString &formName)
{
    Help().LoadHelp(formName, Settings.LangId);
}

void TDM::ShowHelpWindow(const QString &formName)
{
    ShowHelp(formName);
    Help().show();
    Help().raise();
}

void TDM::ColorBoxGetColors(TColorBox *box, QList<TColorItem> &items) const
{
    Q_UNUSED(box);
    items = LevelColorItems();
}

// ---- Languages -----------------------------------------------------------------------------

void TDM::FillLanguageList()
{
    for (TLangData &language : TLanguageChanger::StandardLanguages())
        LanguageChanger.Languages.push_back(std::move(language));
}

bool TDM::LoadLanguage()
{
    // The stored code is tried first. An empty code, or one that fails to load, is replaced in
    // Settings by the system's code, which is then tried.
    bool loaded = !Settings.LangId.isEmpty() && LanguageChanger.LoadLanguage(Settings.LangId);
    if (!loaded) {
        // No code yet, or one this program does not speak (an edited config.xml).
        Settings.LangId = SystemLanguageCode();
        loaded = LanguageChanger.LoadLanguage(Settings.LangId);
    }
    // These run after every load, whether it succeeded or not, since the language code may have
    // changed.
    FormatFrameTimeMessages();
    ApplyDeviceCodePage();
    // The help window, once made, takes the texts of the new language too.
    if (m_help)
        LanguageChanger.Apply(m_help.get(), QStringLiteral("fHelp"));
    m_languageLoaded = true;
    // A skipped-entries report that ReportDisplaysRead held back before any language was loaded is
    // shown here. std::exchange clears it, so a later load does not show it again.
    if (m_waitingSkipped.skipped > 0) {
        // What start-up left out of the display list, now in the user's language.
        const TDisplaysReadResult waiting = std::exchange(m_waitingSkipped, TDisplaysReadResult());
        PlainMessage(SkippedDisplaysText(m_waitingSkippedFile, waiting));
    }
    return loaded;
}

void TDM::ApplyDeviceCodePage()
{
    // The language's code page is the default. A non-empty DeviceCodePage setting is passed to
    // DeviceCodePageFromName along with it.
    eDeviceCodePage codePage = DeviceCodePageForLanguage(Settings.LangId);
    if (!Settings.DeviceCodePage.isEmpty())
        DeviceCodePageFromName(Settings.DeviceCodePage, codePage);
    SetDeviceCodePage(codePage);
}

// ---- Settings files ------------------------------------------------------------------------

bool TDM::SaveDisplaysXml(const QString &path, const std::vector<TVX5Display> *displays)
{
    // An empty path means the program's own file, which is saved through the saver and its check
    // against other running copies.
    if (path.isEmpty())
        return SaveOwnDisplays(TDisplayList::eSaveWhen::Now);
    const std::vector<TVX5Display> &list = displays ? *displays : Displays;
    QString error;
    TSystemError why;
    // Any other path gets the given list, or the module's own when none is given, written
    // directly; the saver's record of the own file is left untouched.
    if (!WriteDisplaysFile(path, list, ProgramVersion, &error, &why)) {
        MsgError(WithSystemReason(StartupMessage(175) + QLatin1Char(' ') + path, why));
        return false;
    }
    return true;
}

bool TDM::SaveOwnDisplays(TDisplayList::eSaveWhen when)
{
    // m_saving keeps the retry timer from starting a save until this returns.
    const QScopedValueRollback saving(m_saving, true);
    // A configuration folder that cannot be made is recorded as a display-list failure, so the
    // retry timer tries the save again.
    if (TSystemError why; !EnsureConfigFolder(&why)) {
        SaveFailed(m_displaysFailure, {ConfigFolder, why, false});
        return false;
    }
    if (when == TDisplayList::eSaveWhen::Now)
        return SaveOwnNow();
    // A background save returns true as soon as it is handed over; its outcome arrives later
    // through Saved and DisplaysSaved.
    m_displaysSaver.SaveInBackground(OwnDisplaysJob());
    return true;
}

void TDM::FinishDisplaysSaves()
{
    m_displaysSaver.Finish();
}

bool TDM::EnsureConfigFolder(TSystemError *why)
{
    return EnsureFolder(ConfigFolder, why);
}

void TDM::SaveFailed(std::optional<TSaveFailure> &slot, TSaveFailure failure)
{
    // The newest failure replaces any older one in the slot.
    slot = std::move(failure);
    // A list without changes of its own loses nothing: nothing to try again.
    const bool kept = !m_ending && (&slot == &m_configFailure || DisplayList.HasUnsavedChanges());
    if (kept && !m_retryTimer.isActive())
        m_retryTimer.start();
    // Quiet failures are still recorded and retried; they are only not reported.
    if (m_quietFailures)
        return;
    // The configuration folder that cannot be made is told once a run, at start or by the
    // first save that needs it; a file each time a save of it fails.
    if (slot->path == ConfigFolder) {
        if (m_reported.contains(ConfigFolder))
            return;
        m_reported.append(ConfigFolder);
    }
    // The box reads: the save-failure text, then the path with its reason, and, when the save will
    // be retried, the note that the change is kept.
    QString text = StartupMessage(175) + QLatin1Char(' ') + FailureLine(*slot);
    if (kept)
        text += QLatin1Char('\n') + StartupMessage(MsgSaveTriedAgain);
    MsgError(text);
}

QString TDM::FailureLine(const TSaveFailure &failure)
{
    // A lock held by another running copy is named as the reason in place of any system error.
    if (failure.heldElsewhere)
        return Labelled(failure.path, StartupMessage(MsgReasonHeldByOtherCopy));
    return WithSystemReason(failure.path, failure.why);
}

bool TDM::ConfigWaits() const
{
    // Config waits when its last save failed, or when its values differ from m_configBase.own,
    // which LoadConfigXml sets after reading.
    return m_configFailure || OwnConfigValues() != m_configBase.own;
}

void TDM::RetryFailedSaves()
{
    // Skipped while a save runs or the close question is shown; the next tick tries again.
    if (m_saving)
        return;
    const QScopedValueRollback quiet(m_quietFailures, true);
    // A display-list failure without unsaved changes is left alone, since nothing can be lost.
    if (m_displaysFailure && DisplayList.HasUnsavedChanges())
        SaveOwnDisplays(TDisplayList::eSaveWhen::Now);
    if (m_configFailure)
        SaveConfigXml();
    // The timer stops only when neither file waits any longer.
    if (!m_configFailure && !(m_displaysFailure && DisplayList.HasUnsavedChanges()))
        m_retryTimer.stop();
}

QStringList TDM::SaveWhatWaits()
{
    const QScopedValueRollback quiet(m_quietFailures, true);
    // Background jobs finish first, so the check for unsaved changes sees their outcomes.
    FinishDisplaysSaves();
    QStringList failed;
    // A save that gave up without a failure of the system (another copy saved the list each
    // time it was read again) names the file alone (SaveOwnNow).
    if (DisplayList.HasUnsavedChanges() && !SaveOwnDisplays(TDisplayList::eSaveWhen::Now))
        failed << FailureLine(m_displaysFailure.value_or(TSaveFailure{ConfigFilePath(DisplaysFileName), {}, false}));
    // Config is saved only when it waits, so closing does not rewrite an unchanged config.xml.
    if (ConfigWaits() && !SaveConfigXml())
        failed << FailureLine(m_configFailure.value_or(TSaveFailure{ConfigFilePath(ConfigFileName), {}, false}));
    // Empty when everything was saved; otherwise one line for each file that was not.
    return failed;
}

bool TDM::SaveBeforeClose(QWidget *parent)
{
    // Repeats until the saves succeed or the user decides; true lets the program close.
    for (;;) {
        const QStringList failed = SaveWhatWaits();
        if (failed.isEmpty())
            return true;
        TMessageBoxRequest request;
        request.caption = ApplicationTitle;
        request.text = QStringList{Msg(MsgUnsavedAtClose), failed.join(QLatin1Char('\n')), Msg(MsgUnsavedAtCloseChoice)}
                           .join(QLatin1Char('\n'));
        request.icon = TDialogIcon::Warning;
        request.buttons = dbRetry | dbIgnore | dbCancel;
        request.defaultButton = dbRetry;
        uint32_t answer = dbCancel;
        {
            // The question stays true while it is shown: the retry timer saves nothing under
            // it (Retry saves, and says what it found).
            const QScopedValueRollback asking(m_saving, true);
            answer = Dialogs().MessageBox(parent, request);
        }
        // Retry saves again from the top of the loop. Ignore closes without the changes and keeps
        // the destructor from saving them. Any other answer returns false, and the program stays
        // open.
        switch (answer) {
        case dbRetry:
            continue;
        case dbIgnore:
            m_leaveUnsaved = true;
            m_retryTimer.stop();
            return true;
        default:
            return false;
        }
    }
}

TDisplaysSaveJob TDM::OwnDisplaysJob()
{
    // A copy of the list together with the number of its newest change, so a Written outcome marks
    // exactly those changes as saved even if the list has changed since.
    return TDisplaysSaveJob{ConfigFilePath(DisplaysFileName), Displays, ProgramVersion, DisplayList.LastChange()};
}

bool TDM::SaveOwnNow()
{
    // The worker's saves first, in order: one may find another copy's list and make the
    // changes on it. Their failures are not reported: the save here writes the whole list
    // again and reports its own.
    {
        // Failures of those jobs are recorded but not shown.
        const QScopedValueRollback quiet(m_quietFailures, true);
        m_displaysSaver.Finish();
    }
    // With 3 attempts, a file found changed twice and then written returns true on the third try;
    // a file found changed three times makes the save give up below.
    for (int attempt = 0; attempt < DisplaysSaveAttempts; ++attempt) {
        const TDisplaysSaveOutcome outcome = m_displaysSaver.SaveNow(OwnDisplaysJob());
        if (outcome.result.outcome != eDisplaysSaved::Changed)
            return DisplaysSaved(outcome);
        // The other copy's file is read, this copy's changes are made on it, and its digest is
        // recorded, so the next SaveNow checks against it.
        TakeDisplaysSavedElsewhere();
    }
    // Another copy saved the list each time it was read again: no failure of the system, and
    // no longer the one a save before met. Tried again, as any failure; nothing more to report.
    const QScopedValueRollback quiet(m_quietFailures, true);
    // Recorded with no system reason, so the retry timer keeps trying while changes wait.
    SaveFailed(m_displaysFailure, {ConfigFilePath(DisplaysFileName), {}, false});
    return false;
}

bool TDM::DisplaysSaved(const TDisplaysSaveOutcome &outcome)
{
    const TDisplaysSaveResult &result = outcome.result;
    switch (result.outcome) {
    case eDisplaysSaved::Written:
        // Changes up to the job's number are now in the file; newer ones, made while the job ran,
        // stay remembered.
        DisplayList.ChangesSaved(outcome.lastChange);
        m_displaysFailure.reset();
        return true;
    case eDisplaysSaved::Failed:
        // A copy still owed is made by the save that next gets through (TDisplaysSaver).
        SaveFailed(m_displaysFailure, {result.failedPath, result.why, result.heldElsewhere});
        return false;
    // The file changed under the save: it is taken, the changes are made on it, and the list is
    // saved again at once on this thread through SaveOwnNow's own attempts.
    case eDisplaysSaved::Changed:
        break;
    }
    TakeDisplaysSavedElsewhere();
    return SaveOwnNow();
}

void TDM::TakeDisplaysSavedElsewhere()
{
    const QString path = ConfigFilePath(DisplaysFileName);
    std::vector<TVX5Display> fromFile;
    // Reading through ReadOwnDisplays hands the saver the new digest and drops any job still
    // waiting.
    const TDisplaysReadResult read = ReadOwnDisplays(path, fromFile);
    // Without changes of its own this copy simply takes the other's list.
    const bool ownChanges = DisplayList.HasUnsavedChanges();
    QStringList lines{FormatMessage(StartupMessage(MsgDisplaysChangedElsewhere), path)};
    // A file that cannot be read whole leaves the list as this copy holds it; the file is
    // kept before it is written over.
    if (read.state == eFileState::Read) {
        // Rebase makes this copy's remembered changes on the file's list. The names it could not
        // handle as asked become lines of the report.
        const TDisplayList::TRebaseResult redone = DisplayList.Rebase(std::move(fromFile));
        for (const QString &name : redone.notMade)
            lines << FormatMessage(StartupMessage(MsgDisplayChangeNotMade), name);
        for (const QString &name : redone.appended)
            lines << FormatMessage(StartupMessage(MsgDisplayChangeAppended), name);
    }
    // The user is told only when this copy had changes of its own or the file could not be taken;
    // otherwise the other copy's list is taken without a word.
    if (ownChanges || read.state != eFileState::Read)
        PlainMessage(lines.join(QLatin1Char('\n')));
    // Read failures and skipped entries get their own reports.
    ReportDisplaysRead(path, read);
}

TDisplaysReadResult TDM::ReadOwnDisplays(const QString &path, std::vector<TVX5Display> &into)
{
    const TDisplaysReadResult result = ReadDisplaysFile(path, into);
    // Every read of the own file into the module's list passes through here, so the saver's known
    // digest and its duty to keep a copy follow that read.
    m_displaysSaver.FileRead(result.digest, !NotReadWhole(result));
    return result;
}

bool TDM::LoadDisplaysXml(const QString &path, std::vector<TVX5Display> *displays)
{
    const bool own = path.isEmpty();
    const QString source = own ? ConfigFilePath(DisplaysFileName) : path;
    std::vector<TVX5Display> &into = displays ? *displays : Displays;
    // Only reading the own file into the module's list changes what the saver knows. Reading it
    // into another list only asks for a copy, and only when it was not read whole.
    if (own && &into == &Displays)
        return ReportDisplaysRead(source, ReadOwnDisplays(source, into));
    const TDisplaysReadResult result = ReadDisplaysFile(source, into);
    if (own && NotReadWhole(result))
        m_displaysSaver.KeepCopy();
    return ReportDisplaysRead(source, result);
}

bool TDM::ReportDisplaysRead(const QString &path, const TDisplaysReadResult &result)
{
    // Returns true only for a file that was read; a missing file returns false and shows nothing.
    switch (result.state) {
    case eFileState::Missing:
        return false;
    case eFileState::Damaged:
        MsgError(WithSystemReason(StartupMessage(176) + QLatin1Char(' ') + path, result.why));
        return false;
    case eFileState::TooLarge:
        MsgError(FormatMessage(StartupMessage(MsgDisplaysTooLarge), path, MaxDisplayEntries,
                               static_cast<int>(MaxDisplaysFileBytes >> 20)));
        return false;
    case eFileState::NoMemory:
        MsgError(ReadNoMemoryText(path));
        return false;
    case eFileState::Read:
        break;
    }
    if (result.skipped > 0) {
        // Before a language is loaded the report waits for LoadLanguage; only the most recent
        // waiting report is kept.
        if (m_languageLoaded) {
            PlainMessage(SkippedDisplaysText(FileNameOf(path), result));
        } else {
            m_waitingSkippedFile = FileNameOf(path);
            m_waitingSkipped = result;
        }
    }
    return true;
}

bool TDM::LoadConfigXml()
{
    const QString path = ConfigFilePath(ConfigFileName);
    const TConfigReadResult result = ReadConfigFile(path, Settings);
    // The base is cleared first, so a failed read leaves no base from an earlier one.
    m_configBase.file.reset();
    if (result.state == eFileState::Read) {
        // Defaults enter the base only when the file held known parameters.
        TConfigValues read{std::nullopt, Settings};
        if (result.parametersKnown)
            read.defaults = result.defaults;
        m_configBase.file = read;
    }
    const bool known = ApplyConfigRead(path, result);
    // The own values are taken after they were applied, so ConfigWaits stays false until something
    // changes.
    m_configBase.own = OwnConfigValues();
    return known;
}

bool TDM::ApplyConfigRead(const QString &path, const TConfigReadResult &result)
{
    if (result.state == eFileState::NoMemory) {
        MsgError(ReadNoMemoryText(path));
        return false;
    }
    if (result.state == eFileState::Damaged) {
        QString text = WithSystemReason(StartupMessage(176) + QLatin1Char(' ') + path, result.why);
        // keptAs, when not empty, adds a line saying where the damaged file was kept.
        if (!result.keptAs.isEmpty())
            text += QLatin1Char('\n') + result.keptAs;
        MsgError(text);
        return false;
    }
    // Without known parameters the composition is left as it was.
    if (!result.parametersKnown)
        return false;

    const TDefaultSettings &d = result.defaults;
    const TSizeHelper before = Composition.Size;
    const uint8_t modeBefore = Composition.Mode;
    // The mode is set without notice, then the size; both are restored below if the generator
    // refuses the size.
    Composition.SetModeQuietly(d.Mode);
    Composition.SetSize(d.Width, d.Height, d.DisplayType, d.BoardType, d.Halves);
    if (!BindGenerator()) {
        // A size the generator cannot work with is as good as none: ask for the parameters.
        Composition.SetSize(before.widthModules, before.heightModules, before.displayType, before.boardType,
                            before.halves);
        Composition.SetModeQuietly(modeBefore);
        return false;
    }
    return true;
}

bool TDM::BindGenerator()
{
    // Stripe settings are reset only when the size binds; a refused size leaves them as they were.
    if (!Generator.BindDisplay(&Composition.Size))
        return false;
    // Stripe counts are chosen for a display size.
    Generator.ResetStripeSettings();
    return true;
}

TConfigValues TDM::OwnConfigValues() const
{
    const TSizeHelper &size = Composition.Size;
    // The composition's width, height, display type, board type, mode and halves, together with
    // the current settings.
    return TConfigValues{TDefaultSettings{size.widthModules, size.heightModules, size.displayType, size.boardType,
                                          Composition.Mode, size.halves},
                         Settings};
}

bool TDM::SaveConfigXml()
{
    const QScopedValueRollback saving(m_saving, true);
    // The same guards as SaveOwnDisplays: m_saving is held and the folder is made first.
    if (TSystemError why; !EnsureConfigFolder(&why)) {
        SaveFailed(m_configFailure, {ConfigFolder, why, false});
        return false;
    }
    const QString path = ConfigFilePath(ConfigFileName);
    int conflicts = 0;
    // The merged write is based on m_configBase; when it reports any conflict, the user is told
    // that another copy changed the settings.
    const TConfigWriteResult result = WriteConfigFileMerged(path, OwnConfigValues(), m_configBase, ProgramVersion,
                                                            &conflicts);
    if (!result.ok) {
        SaveFailed(m_configFailure, {path, result.why, result.heldElsewhere});
        return false;
    }
    // Success clears the config failure, so ConfigWaits and RetryFailedSaves find nothing pending
    // from it.
    m_configFailure.reset();
    if (conflicts > 0)
        PlainMessage(FormatMessage(StartupMessage(MsgSettingsChangedElsewhere), path));
    return true;
}
