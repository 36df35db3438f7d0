#pragma once
// The editor page of the main window (the content of tbEditor): at the left the content-kind
// radio buttons and the chosen effect's preset tiles, at the right the input editors (text
// panel, picture, Flash and video explorers, two pictures, two texts) with OK and Cancel, and
// the editor preview below them.
//
// The road from an effect tile to frames in a spot:
//   OnEffectTileClick(n, j)  a main-page tile: without a selected spot message 293; Two lines,
//                            Many lines and Counting open their dialogs, whose frames go
//                            straight to the selected spot; for a spot that holds 65535 frames
//                            message 380 and nothing more; every other effect opens this
//                            page with its presets (ShowEffectVariants) and inputs
//                            (SelectEditorForEffect), the work-mode actions off.
//   RegenerateFrames(k, j)   a preset tile: message 380 and no run when the spot has filled up
//                            meanwhile; else the inputs go into the generator's creation
//                            settings (FillCreationHelper) and the generation runs off the
//                            user-interface thread (TGenerationRunner); meanwhile the inputs,
//                            the preset tiles and OK are disabled, and after a short delay a
//                            progress line with a Cancel button shows the frames made so far.
//                            The generated frames are then moved into PendingSpot, which the
//                            editor preview plays: the frames exist once. The run stops at
//                            the room left in the selected spot; a run cut short by that room
//                            or the frame memory keeps the frames made until then and says
//                            why, with their number (app/Ugenerationcut.h).
//   acInsertFramesOk         moves PendingSpot's frames to the end of the selected spot
//                            through the editing seam (message 380, page kept, when the spot
//                            has filled meanwhile so that they would pass 65535 frames), then
//                            back to the edit page.
//   acInsertFramesCancel     drops the frames and goes back.
// A change in any input editor redraws the still source preview and drops the generated
// frames (OK then gives message 74); a change that comes while a generation runs, and a
// language change, are handled once it has ended.
//
// The main window creates the page once, after the language is loaded, docks it into
// tbEditor, binds its tiles to the main page's (OnEffectTileClick, OnSpecialTileClick) and
// calls ApplyLanguage after each language change. The page sets the generator's Flash and
// video callbacks for its lifetime.

#include "mainwin/editor/Ueditorhost.h"
#include "mainwin/editor/Ueditorrules.h"
#include "effects/Utgenerationrunner.h"
#include "model/Utspot.h"

#include <QTimer>
#include <QWidget>

class QAction;
class QButtonGroup;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class TActionButton;
class TTileBox;
class TfEffectSettings;
class TfImageChooser;
class TfImageExplorer;
class TfMovieExplorer;
class TfPreview;
class TfSWFExplorer;
class TfTextProperties;

class TEditorPage : public QWidget
{
    Q_OBJECT

public:
    // The progress line shows this long after a generation has started.
    static constexpr int ProgressDelayMs = 300;
    // Longest wait for a cancelled worker when the page is left during a generation.
    static constexpr int WorkerStopTimeoutMs = 10000;
    // Width of the left column (radio buttons and preset tiles).
    static constexpr int ChoiceColumnWidth = 240;

    TEditorPage(TEditorHost &host, QWidget *parent = nullptr);
    ~TEditorPage() override;

    // Texts of the page and its panels in the current language, the preset tiles built
    // again; while a generation runs, once it has ended.
    void ApplyLanguage();

    // ---- effect tiles and generation ----
    void OnEffectTileClick(int effectNumber, int presetIndex);
    // The special-frame tiles (their editors are not part of this page yet).
    void OnSpecialTileClick(int kind);
    void ShowEffectVariants(int entry);
    void RegenerateFrames(int entry, int preset);
    void acInsertFramesOkExecute();
    void acInsertFramesCancelExecute();
    void SetStripesChoices(int entry);
    // The generator's callbacks of the Flash and video effects (on the user-interface
    // thread, inside the generation).
    void OnFlashFrames();
    void OnMovieFrames(bool dithering);
    bool IsGenerating() const { return m_runner.IsRunning(); }
    // The runner of the generations (its signals: progress and end; FramesMade, Cancel and
    // WaitForWorker may be used while it runs).
    TGenerationRunner &Runner() { return m_runner; }
    // Stops a running generation (as the progress line's Cancel does).
    void CancelGeneration();

    // ---- content inputs ----
    void SelectEditorForEffect(int entry);
    void rbTextClick();
    void rbImageClick();
    void rbTwoPicturesClick();
    void rbSWFClick();
    void rbMovieClick();
    void rbTwoTextsClick();
    uint8_t CurrentContentKind() const;
    eErrorCode FillCreationHelper(int entry, int preset);
    void RegeneratePreview(bool picture);
    void SwapPictures();
    // The input whose radio is checked (none: no radio checked).
    std::optional<eContentInput> CheckedInput() const;
    // The widget the shared text panel is docked on.
    QWidget *TextPanelSite() const;

    // 0-based catalogue index of the effect whose page was opened last; -1 before.
    int SelectedEffectIndex = -1;
    // The generated frames, played by the editor preview; OK moves them into the spot.
    TSpot PendingSpot;

    // ---- components ----
    QWidget *pEffectsChoice = nullptr;
    QLabel *lbChooseEffect = nullptr;
    QFrame *pEffectInputChoice = nullptr;
    QRadioButton *rbText = nullptr;
    QRadioButton *rbImage = nullptr;
    QRadioButton *rbTwoLInes = nullptr;
    QRadioButton *rbTwoPictures = nullptr;
    QRadioButton *rbSWF = nullptr;
    QRadioButton *rbMovie = nullptr;
    QRadioButton *rbTwoTexts = nullptr;
    TTileBox *sbEditorEffects = nullptr;
    QWidget *pEditor = nullptr;
    QSplitter *Splitter2 = nullptr;
    QWidget *pEditors = nullptr;
    QScrollArea *sbEditors = nullptr; // holds pcEditors
    QStackedWidget *pcEditors = nullptr;
    QWidget *tbText = nullptr;
    QWidget *tbImageExplorer = nullptr;
    QWidget *tbTwoImages = nullptr;
    QTabWidget *pcTwoImages = nullptr;
    QWidget *tbTwoPictures1 = nullptr;
    QWidget *tbTwoPictures2 = nullptr;
    QWidget *tbTwoPicturesText = nullptr;
    QWidget *tbTwoPicturesEffectSettings = nullptr;
    QWidget *tbSWFExplorer = nullptr;
    QWidget *tbMovieExplorer = nullptr;
    QWidget *tbTwoTexts = nullptr;
    QTabWidget *pcTwoTexts = nullptr;
    QWidget *tbTwoTexts1 = nullptr;
    QWidget *tbTwoTexts2 = nullptr;
    QWidget *Panel5 = nullptr;
    QAction *acInsertFramesOk = nullptr;
    QAction *acInsertFramesCancel = nullptr;
    TActionButton *Button1 = nullptr;
    TActionButton *Button2 = nullptr;
    QWidget *pGeneration = nullptr;
    QLabel *lbGeneration = nullptr; // the frames made so far
    QProgressBar *pbGeneration = nullptr;
    QPushButton *btnGenerationCancel = nullptr;
    // Shows the progress line ProgressDelayMs after a generation has started.
    QTimer *tmProgressDelay = nullptr;

    TfPreview *EditorPreview = nullptr;
    TfTextProperties *TextPanel1 = nullptr;
    TfTextProperties *TextPanel2 = nullptr;
    TfImageChooser *Chooser1 = nullptr;
    TfImageChooser *Chooser2 = nullptr;
    TfEffectSettings *SettingsPanel = nullptr;
    // Made on their first use and kept.
    TfImageExplorer *ImageExplorer = nullptr;
    TfSWFExplorer *SWFExplorer = nullptr;
    TfMovieExplorer *MovieExplorer = nullptr;

signals:
    // A generation started (true) or ended (false), on this page or in a text dialog it
    // opened: the main window keeps what would change the generator's binding (another
    // composition, the composition's size) off meanwhile.
    void GenerationRunningChanged(bool running);

private:
    void BuildComponents();
    QWidget *BuildChoiceColumn();
    QWidget *BuildEditorColumn();
    QWidget *BuildInputPages();
    QWidget *BuildGenerationLine();
    void DockPanels();
    // Each page control of the inputs as wide as the page it shows (the input area scrolls
    // when that is more than the window leaves); again for the explorers made later.
    void FitInputsToShownPages();
    void WireGenerator();

    QRadioButton *RadioOf(eContentInput input) const;
    QWidget *PageOf(eContentInput input) const;
    // Checks the input's radio, shows its page and runs its click handler.
    void ChooseInput(eContentInput input);
    // The shared text panel onto a site (nothing when it is there already).
    bool DockTextPanel(QWidget *site);
    // The settings panel onto a site, built for the effect.
    void DockSettingsPanel(QWidget *site, TEffect &effect);
    void MakeImageExplorer();
    void MakeSWFExplorer();
    void MakeMovieExplorer();
    void SetEditorsHeight(int height);
    // The picture inputs' fields of the creation settings from the explorers and choosers.
    TFileInputs ReadFileInputs(uint8_t kind) const;
    void WriteFileInputs(const TFileInputs &inputs);

    void GenerationProgress(int framesMade);
    void GenerationFinished(eErrorCode status);
    void SetGenerating(bool running);
    void ShowGenerationError(eErrorCode status);
    // Back to the edit page with nothing pending (the generator's frames too unless a worker
    // still runs).
    void LeaveEditor(bool generatorFree = true);
    void DropGeneratedFrames();

    TEditorHost &m_host;
    QButtonGroup *m_radios = nullptr;
    TGenerationRunner m_runner;
    // Handled once the running generation has ended.
    bool m_changePending = false;
    bool m_changePicture = false;
    bool m_languagePending = false;
    // The editor page was left while the generation ran: its result is dropped.
    bool m_dropResult = false;
};
