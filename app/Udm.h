#pragma once
// The data module: created first at start, alive for the whole run, reached by every window
// through DM. It owns the long-lived objects (help window, languages, settings, digit
// strips, display list, the composition being edited and the one effect generator), sets up
// the configuration and documents folders, reads displays.xml and config.xml at start and
// saves config.xml when it is destroyed, unless start-up was abandoned.
//
// A change of the display list or a save of the settings that cannot be written (another
// running copy holds the file, no rights, a full disk) is reported once and kept: it is tried
// again every UnsavedRetryMs on the user-interface thread, at the next change, when the main
// window closes (SaveBeforeClose, which asks what to do when it still fails) and at the end.

#include "app/Ucompositiondocument.h"
#include "app/Udisplaylist.h"
#include "app/Udisplayssaver.h"
#include "app/Uimagelists.h"
#include "app/Utappsettings.h"
#include "app/Utlanguagechanger.h"
#include "devices/Udiscovery.h"
#include "effects/Uteffectgenerator.h"
#include "model/Uglobaldefs.h"
#include "model/Utcomposition.h"
#include "model/Utvx5display.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

class QWidget;
class TColorBox;
class TfHelp;
struct TColorItem;

class TDM
{
public:
    // Runs the whole start-up (folders, digit strips, displays.xml, config.xml) and sets DM.
    TDM();
    // Finishes the saves of the display list, then, unless Terminating is set or the user
    // chose at Close to go without them, saves the changes of the list not yet saved and
    // config.xml (a failure is reported), then empties the display list.
    ~TDM();
    TDM(const TDM &) = delete;
    TDM &operator=(const TDM &) = delete;

    // The one help window, made on first use (it is seldom asked for), with the texts of its
    // language section; LoadLanguage gives it those of the new language.
    TfHelp &Help();
    // Set when start-up is abandoned; config.xml is then not saved at the end.
    bool Terminating = false;
    TLanguageChanger LanguageChanger;
    TAppSettings Settings;
    // The image lists of the windows (DM->Images.il16x16Std ...; app/Uimagelists.h).
    TImageLists Images;
    // Digit strips of sizes 1..10 (index n - 1), 24-bit pictures from gfx/KRV_<n>.bmp beside
    // the program; null where the file was missing or not 24-bit. Handed to the special-frame
    // drawing at start (SpecialFrameStrips(), which also keeps the composed strips).
    std::array<std::shared_ptr<QImage>, DigitStripCount> DigitStrips;
    // config.xml held complete composition parameters.
    bool ParametersKnown = false;
    // The display list and the composition being edited. Windows read them here and change
    // them only through DisplayList and Document below (the editing seams), whose signals
    // tell every window of a change.
    std::vector<TVX5Display> Displays;
    TComposition Composition;
    TEffectGenerator Generator;
    // Fronts Composition: every edit of a window, and the signals after it. A new size is
    // bound to the generator here (refused when the generator cannot work at it).
    TCompositionDocument Document{Composition};
    // Fronts Displays: every change is saved to displays.xml and announced.
    TDisplayList DisplayList{Displays};

    // Where discovery broadcasts its query and probes the controllers that answer, where the
    // memory query goes, and how long each step waits. Not stored; tests aim it at
    // simulators on loopback addresses.
    TDiscoverySettings Discovery;

    // Holds config.xml and displays.xml: <XDG config>/KRV/VX5/VX5_<version>, or the
    // program's folder when the system gives none.
    QString ConfigFolder;
    // Where the composition, display-list and addressing file dialogs start.
    QString DocumentsFolder;

    // All ten digit strips are loaded; the font upload refuses to run otherwise.
    bool DigitStripsComplete() const;

    // Loads the help page of the named window in the current language (not shown).
    void ShowHelp(const QString &formName);
    // Loads the help page of the named window (F1 or its Help button was pressed there) and
    // shows the help window (not modal): the page loaded last may be another window's.
    void ShowHelpWindow(const QString &formName);

    // Loads the language of Settings.LangId into the message table and fills the messages
    // that carry the shortest frame time. An empty or unknown code is replaced by the
    // system's choice (Polish for a Polish system, English otherwise) first. Also sets the
    // code page of spot names sent to controllers. False only when no language could be
    // loaded at all.
    bool LoadLanguage();
    // Appends the program's languages to the language changer's list.
    void FillLanguageList();

    // Writes a display list (the own list when none is given) to a file, or the own list to
    // displays.xml in the configuration folder when the path is empty. A failure is
    // reported; the result says whether the file was written. Before the first rewrite of
    // displays.xml after a load that had to leave entries out, the old file is kept as
    // displays.xml.bak.
    //
    // The own list is written to displays.xml only over the file this copy of the program
    // last read or wrote: when another running copy saved the list meanwhile, the file is
    // read again, the changes made here not yet saved are made on it (TDisplayList::Rebase),
    // the user is told, and that list is written.
    bool SaveDisplaysXml(const QString &path = QString(), const std::vector<TVX5Display> *displays = nullptr);
    // The own list to displays.xml as the display list's saver: now, or on the saver's
    // worker (its failure reported, or the file read again, once the worker is done).
    bool SaveOwnDisplays(TDisplayList::eSaveWhen when);
    // Waits for the saves of the display list handed to the worker and handles their
    // outcomes now.
    void FinishDisplaysSaves();

    // Before the main window closes: saves the changes of the display list not yet saved, and
    // config.xml when a save of it failed or the settings changed since it was written. What
    // still cannot be saved is shown (each file with its reason), and the user chooses: Retry
    // tries again, Ignore closes without it (then nothing is saved at the end either), Cancel
    // keeps the window open (false). While the question is shown the retry timer saves
    // nothing, so what it names stays unsaved until it is answered. True when the window may
    // close.
    bool SaveBeforeClose(QWidget *parent);
    // A save that failed waits to be tried again (the retry timer runs).
    bool SaveRetryPending() const { return m_retryTimer.isActive(); }
    // What the retry timer does: tries the failed saves again, reporting nothing (each
    // failure was reported when it happened); the timer stops once all are saved. Skipped
    // while another save or its message is under way (a box's own event loop runs the timer).
    void RetryFailedSaves();
    // Appends the displays of a file (displays.xml in the configuration folder when the path
    // is empty) to a list (the own list when none is given). False when the file does not
    // exist or cannot be parsed, or lies beyond the bounds the program reads (reported; then
    // nothing is taken from it); true otherwise. Entries that cannot be read are left out and
    // reported in one message box (SkippedDisplaysText); before the first language is loaded
    // that box waits for LoadLanguage.
    bool LoadDisplaysXml(const QString &path = QString(), std::vector<TVX5Display> *displays = nullptr);
    // Reads config.xml: the composition's size and mode (binding the generator to it) and
    // the settings. True when the file held complete composition parameters. A file that
    // cannot be parsed is reported and kept as config.xml.bad; the defaults stay.
    bool LoadConfigXml();
    // Writes config.xml from the composition's size and mode and the settings. A failure is
    // reported; the result says whether the file was written. What another running copy of
    // the program saved there since this one read or wrote the file stays, unless this copy
    // changed the same part of the settings (WriteConfigFileMerged); then the user is told.
    bool SaveConfigXml();

    // The colour-list handler of level colour boxes: entries "1" to "16" showing levels 0..15.
    void ColorBoxGetColors(TColorBox *box, QList<TColorItem> &items) const;

    // Binds the generator to the composition's size (and forgets the stripe counts chosen
    // for another size); false when the generator cannot work at that size.
    bool BindGenerator();

    // Path of a file in the configuration folder.
    QString ConfigFilePath(const QString &fileName) const;

private:
    void LoadDigitBitmaps();
    void SetUpFolders();
    void ApplyDeviceCodePage();
    // The composition parameters and settings as config.xml would hold them now.
    TConfigValues OwnConfigValues() const;
    // Makes the configuration folder when missing; false with the reason when it cannot be
    // made (the save that needed it reports it, SaveFailed).
    bool EnsureConfigFolder(TSystemError *why = nullptr);
    // A file of the configuration folder that could not be written, and why.
    struct TSaveFailure
    {
        QString path;
        TSystemError why;
        bool heldElsewhere = false;
    };
    // Keeps a failure of a save of the own list or of config.xml (of the configuration folder
    // when it cannot be made): the retry timer is started when changes wait (not at the end),
    // and the failure reported, with the line saying the change is kept when one is, unless
    // saves are quiet or the folder was already reported.
    void SaveFailed(std::optional<TSaveFailure> &slot, TSaveFailure failure);
    // The file and, after the language's ": ", why it could not be written (when known).
    static QString FailureLine(const TSaveFailure &failure);
    // The own list's changes and config.xml, where they wait to be saved, saved now; the
    // failures as lines for the question at Close.
    QStringList SaveWhatWaits();
    // config.xml waits to be saved: a save of it failed, or the settings changed since.
    bool ConfigWaits() const;
    // Applies what was read from config.xml (reporting a damaged file); true when it held
    // complete composition parameters the generator works with.
    bool ApplyConfigRead(const QString &path, const TConfigReadResult &result);
    // The own list as a save of it: its snapshot and where it goes.
    TDisplaysSaveJob OwnDisplaysJob();
    // Saves the own list here, after the worker's saves; true when written.
    bool SaveOwnNow();
    // What became of a save of the own list: true when written. A failure is reported; when
    // another copy changed the file, it is taken (TakeDisplaysSavedElsewhere) and saved.
    bool DisplaysSaved(const TDisplaysSaveOutcome &outcome);
    // Another copy saved displays.xml: the file read again, the changes made here and not yet
    // saved made on its list (TDisplayList::Rebase), and the user told when there were such
    // changes or the file could not be read whole.
    void TakeDisplaysSavedElsewhere();
    // Reads displays.xml into the list for the own list: the saver learns what the file held,
    // and that it keeps the file before it writes over it when it could not be read whole.
    TDisplaysReadResult ReadOwnDisplays(const QString &path, std::vector<TVX5Display> &into);
    // Reports what a read of a display-list file could not take; true when it was read.
    bool ReportDisplaysRead(const QString &path, const TDisplaysReadResult &result);

    // The last save of the own list, or of config.xml, failed so: tried again until saved.
    std::optional<TSaveFailure> m_displaysFailure;
    std::optional<TSaveFailure> m_configFailure;
    QTimer m_retryTimer;
    // A save (or its message) is under way; failures are not reported (retries, Close); the
    // data module is ending (no retry, no line saying there will be one); the user chose at
    // Close to go without what could not be saved.
    bool m_saving = false;
    bool m_quietFailures = false;
    bool m_ending = false;
    bool m_leaveUnsaved = false;
    // Writes displays.xml, now or on its worker, never over another copy's list.
    TDisplaysSaver m_displaysSaver;
    // What this copy last read from or wrote to config.xml.
    TConfigBase m_configBase;
    // A language has been loaded; until then the report of skipped display entries waits.
    bool m_languageLoaded = false;
    QString m_waitingSkippedFile;
    TDisplaysReadResult m_waitingSkipped;
    // Folders already reported as impossible to make.
    QStringList m_reported;
    std::unique_ptr<TfHelp> m_help;
};

// The one data module, valid from its construction to its destruction.
extern TDM *DM;

// Message n, or its English text while no language is loaded yet (start-up reports come
// before the first language is loaded). Known for the messages start-up can show.
QString StartupMessage(int n);

// The system's reason for a failed file operation in the language's words (the English
// words before a language is loaded): a reason the message table names, else the general
// one with the system's error number; "" when none is known.
QString SystemReasonText(const TSystemError &error);
// The failure message followed by the language's ": " (Labelled) and the reason, or alone
// when none is known.
QString WithSystemReason(const QString &message, const TSystemError &error);

// How often a failed save of the display list or of the settings is tried again.
constexpr int UnsavedRetryMs = 3000;

// The message that memory ran out, in the language's words (English before a language is
// loaded).
QString NoMemoryText();
// What a box says of an exception that reached a handler: the memory message for
// std::bad_alloc, the message "exception" for any other; never the exception's own text.
QString ExceptionText(const std::exception *exception);
// The report of a file that could not be read because memory ran out.
QString ReadNoMemoryText(const QString &path);

// The one report of the entries a display-list file had to leave out: the file's name and
// how many, then why for each of the first few, then how many more; empty when none was.
QString SkippedDisplaysText(const QString &fileName, const TDisplaysReadResult &result);

// Bits per pixel stored in a BMP file's header; 0 when the bytes are not a BMP header.
int BmpBitsPerPixel(const QByteArray &header);
