// The editor page's road from tiles to frames: the main-page tile click (dialogs or this
// page), the preset tiles, the generation on the runner with its progress line, OK and Cancel.
#include "mainwin/editor/Fr_editorpage.h"

#include "app/Udm.h"
#include "app/Ugenerationcut.h"
#include "app/Umsgroutines.h"
#include "editors/explorers/Fr_movieexplorer.h"
#include "editors/extractors/Fr_moviecontentextractor.h"
#include "editors/extractors/Fr_swfcontentextractor.h"
#include "editors/panels/Frm_effect.h"
#include "editors/text/Utextdialogs.h"
#include "effects/Ugraphicsroutines.h"
#include "mainwin/tiles/Ueffecttilelayout.h"
#include "mainwin/tiles/Utilebox.h"
#include "editors/specialframe/Uspecialframetiles.h"
#include "widgets/Fr_preview.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QStackedWidget>

#include <new>

void TEditorPage::OnSpecialTileClick(int kind)
{
    if (m_runner.IsRunning())
        return;
    // The window of the tile, then its frame appended through the document; the strip and
    // the spot row follow the document's signals, the totals the spot list.
    const TSpecialTileOutcome outcome =
        RunSpecialTile(kind, window(), DM->Document, DM->Generator, m_host.SelectedSpotIndex());
    if (outcome.framesAppended > 0)
        m_host.RefreshSpotList();
}

void TEditorPage::OnEffectTileClick(int effectNumber, int presetIndex)
{
    const int spot = m_host.SelectedSpotIndex();
    if (spot < 0 || spot >= DM->Document.SpotCount()) {
        MsgInformation(Msg(293), window());
        return;
    }
    std::vector<TEffect> &catalogue = DM->Generator.Effects;
    const int entry = effectNumber - 1;
    if (entry < 0 || entry >= static_cast<int>(catalogue.size()) || m_runner.IsRunning())
        return;
    const TEffect &effect = catalogue[static_cast<size_t>(entry)];
    DM->Generator.CreationHelper->EffectType = effect.Id;

    if (const std::optional<eTextDialog> dialog = TextDialogOfTile(effect.Id, presetIndex)) {
        // The dialog generates on the generator as a run of this page does.
        emit GenerationRunningChanged(true);
        const TTextDialogOutcome outcome = RunTextDialog(*dialog, window(), DM->Document, DM->Generator, spot);
        emit GenerationRunningChanged(false);
        if (outcome.framesAppended > 0)
            m_host.RefreshSpotList();
        if (outcome.confirmed || outcome.framesAppended > 0)
            LeaveEditor();
        return;
    }
    if (effect.Id == eefTwoLines || effect.Id == eefCounting)
        return; // a tile of these effects without a dialog of its own
    if (FrameRoomOf(DM->Document, spot) == 0) {
        ShowError(ecTooManyFrames, window()); // a full spot takes no frames: the page stays shut
        return;
    }

    SetStripesChoices(entry);
    ShowEffectVariants(entry);
    SelectedEffectIndex = entry;
    SelectEditorForEffect(entry);
    DropGeneratedFrames();
    EditorPreview->SetSpot(&PendingSpot); // an empty spot: the preview shows black
    m_host.ShowEditorPage(true);
    m_host.SetModeActionsEnabled(false);
}

void TEditorPage::SetStripesChoices(int entry)
{
    std::vector<TEffect> &catalogue = DM->Generator.Effects;
    if (entry < 0 || entry >= static_cast<int>(catalogue.size()))
        return;
    const TSizeHelper &size = DM->Composition.Size;
    ::SetStripesChoices(catalogue[static_cast<size_t>(entry)], size.widthPx, size.heightPx);
}

void TEditorPage::ShowEffectVariants(int entry)
{
    sbEditorEffects->FreeTiles();
    std::vector<TEffect> &catalogue = DM->Generator.Effects;
    if (entry < 0 || entry >= static_cast<int>(catalogue.size()))
        return;
    const TEffect &effect = catalogue[static_cast<size_t>(entry)];
    const int width = sbEditorEffects->width() - PresetTileMargin;
    int y = PresetTileTop;
    for (size_t j = 0; j < effect.Presets.size(); ++j) {
        auto *tile = new TfrmEffect(sbEditorEffects->Content());
        tile->SetTitle(Msg(effect.Caption));
        tile->SetDescription(Msg(effect.Presets[j].Caption));
        tile->setObjectName(PresetTileName(static_cast<int>(j)));
        tile->setGeometry(0, y, width, tile->height());
        tile->LoadIcon(EffectIconPath(effect.Key, static_cast<int>(j)));
        tile->EffectNumber = entry;
        tile->PresetIndex = static_cast<int>(j);
        tile->OnTileClick = [this](int &k, int &preset) {
            const int e = k;
            const int p = preset;
            RegenerateFrames(e, p);
        };
        tile->FitHeight();
        tile->show();
        y += tile->height() + PresetTileGap;
    }
    sbEditorEffects->FitContent();
}

// ---- generation ----

void TEditorPage::DropGeneratedFrames()
{
    PendingSpot.Frames.clear();
    DM->Generator.Frames.clear();
}

void TEditorPage::RegenerateFrames(int entry, int preset)
{
    if (m_runner.IsRunning())
        return;
    // The run stops at what the spot can still take (it may have filled since the page opened).
    const size_t room = FrameRoomOf(DM->Document, m_host.SelectedSpotIndex());
    if (room == 0) {
        ShowError(ecTooManyFrames, window());
        return;
    }
    const eErrorCode status = FillCreationHelper(entry, preset);
    if (status != ecOK) {
        ShowError(status, window());
        return;
    }
    EditorPreview->SetSpot(nullptr); // stops playing; the picture shown stays
    DropGeneratedFrames();
    std::vector<TFrm>().swap(DM->Generator.Frames); // a new run starts from no storage
    m_dropResult = false;
    SetGenerating(true);
    if (!m_runner.Start(room))
        SetGenerating(false);
}

void TEditorPage::SetGenerating(bool running)
{
    pcEditors->setEnabled(!running);
    pEffectInputChoice->setEnabled(!running);
    sbEditorEffects->setEnabled(!running);
    acInsertFramesOk->setEnabled(!running);
    if (running) {
        lbGeneration->setText(MsgFormat(MsgFramesGenerated, 0));
        tmProgressDelay->start();
    } else {
        tmProgressDelay->stop();
        if (pGeneration->isVisible()) {
            // The preview takes the line's room now, not at the next pass of the event loop:
            // a resize of the preview empties its frame count, which must come after it.
            pGeneration->hide();
            pEditor->layout()->activate();
        }
    }
    emit GenerationRunningChanged(running);
}

void TEditorPage::GenerationProgress(int framesMade)
{
    lbGeneration->setText(MsgFormat(MsgFramesGenerated, framesMade));
}

void TEditorPage::CancelGeneration()
{
    m_runner.Cancel();
}

void TEditorPage::ShowGenerationError(eErrorCode status)
{
    if (status == ecFileError && DM->Generator.PictureProblem)
        MsgError(PictureErrorText(DM->Generator.PictureProblem), window());
    else
        ShowError(status, window());
}

void TEditorPage::GenerationFinished(eErrorCode status)
{
    SetGenerating(false);
    if (m_dropResult || status == ecAborted || m_runner.IsCancelled()) {
        // Cancelled (also when the last frame was made before the worker saw the request),
        // or the page was left meanwhile: nothing is kept or shown.
        DM->Generator.Frames.clear();
    } else if (status != ecOK && !(KeepsFramesWhenCut(status) && !DM->Generator.Frames.empty())) {
        // The frames made before the failure are not offered: the preview stays as it was.
        DM->Generator.Frames.clear();
        ShowGenerationError(status);
    } else {
        // Complete, or cut short by the frame limit or the frame memory: the frames made
        // until then are offered, and a cut is said once.
        PendingSpot.Frames.swap(DM->Generator.Frames);
        PendingSpot.SetDisplaySize(DM->Composition.Size);
        EditorPreview->SetSpot(&PendingSpot);
        EditorPreview->Play();
        if (status != ecOK)
            MsgWarning(GenerationCutText(status, static_cast<int>(PendingSpot.Frames.size())), window());
    }
    m_dropResult = false;
    if (m_languagePending)
        ApplyLanguage();
    if (m_changePending) {
        m_changePending = false;
        const bool picture = m_changePicture;
        m_changePicture = false;
        RegeneratePreview(picture);
    }
}

void TEditorPage::OnFlashFrames()
{
    // The extractor adds its frames to the generator's list itself; a run that ends early
    // keeps the frames it has added.
    ::OnFlashFrames(window());
}

void TEditorPage::OnMovieFrames(bool dithering)
{
    TfMovieContentExtractor extractor(window(), dithering);
    DM->LanguageChanger.Apply(&extractor, QStringLiteral("fSimpleContentExtractor"));
    if (extractor.exec() == 2)
        DM->Generator.Frames.clear(); // cancelled: the frames extracted so far go too
}

// ---- OK and Cancel ----

void TEditorPage::LeaveEditor(bool generatorFree)
{
    if (MovieExplorer)
        MovieExplorer->StopPreview();
    EditorPreview->SetSpot(nullptr);
    std::vector<TFrm>().swap(PendingSpot.Frames);
    if (generatorFree)
        std::vector<TFrm>().swap(DM->Generator.Frames);
    m_host.SetModeActionsEnabled(true);
    m_host.ShowEditorPage(false);
}

void TEditorPage::acInsertFramesOkExecute()
{
    if (m_runner.IsRunning())
        return;
    if (PendingSpot.Frames.empty()) {
        MsgWarning(Msg(74), window());
        return;
    }
    const int spot = m_host.SelectedSpotIndex();
    if (spot >= 0 && spot < DM->Document.SpotCount()) {
        EditorPreview->SetSpot(nullptr);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const eErrorCode result = DM->Document.AppendFrames(spot, PendingSpot.Frames);
        QApplication::restoreOverrideCursor();
        EditorPreview->SetSpot(&PendingSpot);
        if (result != ecOK) {
            // The spot would pass 65535 frames (or memory ran out): the frames and the page
            // stay, so the user may choose another way.
            ShowError(result, window());
            EditorPreview->Play();
            return;
        }
        m_host.RefreshSpotList();
    }
    LeaveEditor();
}

void TEditorPage::acInsertFramesCancelExecute()
{
    bool generatorFree = true;
    if (m_runner.IsRunning()) {
        // The worker stops at its next frame and drops what it made; once it has ended the
        // generator may be touched again. Its report, which comes later, keeps nothing.
        m_dropResult = true;
        m_runner.Cancel();
        generatorFree = m_runner.WaitForWorker(WorkerStopTimeoutMs);
    }
    LeaveEditor(generatorFree);
}
