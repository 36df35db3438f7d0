#pragma once
// The part of the main window around its effect tiles and editor page, for the window tests:
// the edit page with the main-page tiles (sbEffects) and the editor page, switched as the main
// window switches them, a selected spot and the work-mode actions' state. Header only, for the
// tests that include it.

#include "app/Udm.h"
#include "mainwin/editor/Fr_editorpage.h"
#include "mainwin/tiles/Fr_effecttiles.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace vx5test {

class TEditorStandIn : public QWidget, public TEditorHost
{
public:
    TEditorStandIn()
    {
        setObjectName(QStringLiteral("fMain"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        pcMain = new QStackedWidget(this);
        layout->addWidget(pcMain);
        Tiles = new TEffectTiles(pcMain);
        Editor = new TEditorPage(*this, pcMain);
        pcMain->addWidget(Tiles);
        pcMain->addWidget(Editor);
        Tiles->OnEffectTileClick = [this](int n, int j) { Editor->OnEffectTileClick(n, j); };
        Tiles->OnSpecialTileClick = [this](int kind) { Editor->OnSpecialTileClick(kind); };
        Tiles->BuildEffectTiles();
        resize(1100, 760);
    }

    int SelectedSpotIndex() const override { return SelectedSpot; }
    void ShowEditorPage(bool editor) override { pcMain->setCurrentWidget(editor ? static_cast<QWidget *>(Editor) : Tiles); }
    void SetModeActionsEnabled(bool enabled) override { ModeActionsEnabled = enabled; }
    void RefreshSpotList() override { ++SpotListRefreshes; }

    bool EditorShown() const { return pcMain->currentWidget() == Editor; }

    QStackedWidget *pcMain = nullptr;
    TEffectTiles *Tiles = nullptr;
    TEditorPage *Editor = nullptr;
    int SelectedSpot = 0;
    bool ModeActionsEnabled = true;
    int SpotListRefreshes = 0;
};

} // namespace vx5test
