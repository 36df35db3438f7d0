#include "mainwin/effects/Ueffectarea.h"

#include "mainwin/editor/Fr_editorpage.h"
#include "mainwin/shell/Fr_main.h"
#include "mainwin/tiles/Fr_effecttiles.h"
#include "widgets/Fr_preview.h"

#include <QAction>
#include <QLayout>
#include <QScrollArea>

TEffectArea::TEffectArea(TfMain &main) : m_main(main)
{
    // The tiles take the place of the shell's empty box on the main page.
    Tiles = new TEffectTiles(main.tbEffects);
    if (QLayout *layout = main.tbEffects->layout()) {
        delete layout->replaceWidget(main.sbEffects, Tiles);
        main.sbEffects->hide();
    }
    Tiles->OnEffectTileClick = [this](int n, int j) { EditorPage().OnEffectTileClick(n, j); };
    Tiles->OnSpecialTileClick = [this](int kind) { EditorPage().OnSpecialTileClick(kind); };
    Tiles->BuildEffectTiles();
}

TEffectArea::~TEffectArea() = default;

TEditorPage &TEffectArea::EditorPage()
{
    if (!Editor) {
        // The page applies the current language to itself as it is made.
        Editor = new TEditorPage(*this, m_main.tbEditor);
        m_main.tbEditor->layout()->addWidget(Editor);
        QObject::connect(Editor, &TEditorPage::GenerationRunningChanged, &m_main,
                         [this](bool running) { m_main.SetCompositionActionsEnabled(!running); });
    }
    return *Editor;
}

void TEffectArea::ApplyLanguage()
{
    Tiles->RefreshEffectTileTexts();
    if (Editor)
        Editor->ApplyLanguage();
}

void TEffectArea::CompositionReset()
{
    if (Editor)
        Editor->EditorPreview->Clear();
}

void TEffectArea::Closing()
{
    // A generation still running stops with the window; nothing of it is kept.
    if (Editor && Editor->IsGenerating())
        Editor->acInsertFramesCancelExecute();
}

int TEffectArea::SelectedSpotIndex() const
{
    return m_main.SelectedSpot();
}

void TEffectArea::ShowEditorPage(bool editor)
{
    m_main.ShowMainPage(editor ? m_main.tbEditor : m_main.tbEdtAndPrv);
}

void TEffectArea::SetModeActionsEnabled(bool enabled)
{
    m_main.SetWorkModeActionsEnabled(enabled);
}

void TEffectArea::RefreshSpotList()
{
    m_main.RefreshSpotList();
}
