#pragma once
// The main window's effect area: the effect tiles on the main page (in place of the shell's
// empty sbEffects) and the editor page on tbEditor. The area is the editor page's host: the
// selected spot is the shell's, the editor page is a page of pcMain, and while it is open the
// four work-mode actions are off (the work mode cannot change); a generation in progress (on
// the editor page, in a text dialog or an extractor) also keeps New, Open, Include, Close and
// the composition settings off, since another composition or display size would re-bind the
// generator under the run.
//
// Made by the shell at start-up (Umainareas.cpp); the editor page is made the first time a
// tile asks for it. A language change rewrites the tiles' texts and re-applies the editor
// page's panels.

#include "mainwin/editor/Ueditorhost.h"
#include "mainwin/shell/Umainarea.h"

class TEditorPage;
class TEffectTiles;
class TfMain;

class TEffectArea : public TMainArea, public TEditorHost
{
public:
    explicit TEffectArea(TfMain &main);
    ~TEffectArea() override;

    // ---- TMainArea ----
    void ApplyLanguage() override;
    // The editor preview is cleared (a black picture, no frame count).
    void CompositionReset() override;
    void Closing() override;

    // ---- TEditorHost ----
    int SelectedSpotIndex() const override;
    void ShowEditorPage(bool editor) override;
    void SetModeActionsEnabled(bool enabled) override;
    void RefreshSpotList() override;

    // The editor page, docked on tbEditor when first asked for.
    TEditorPage &EditorPage();

    TEffectTiles *Tiles = nullptr;
    // Null until the editor page is first asked for.
    TEditorPage *Editor = nullptr;

private:
    TfMain &m_main;
};
