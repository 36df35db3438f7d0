#pragma once
// The explorer with a preview: the list of TfSimpleExplorer shares its place with a preview
// pane (pPreview) at its right or below it, a third of the list's width or height, in the
// splitter splPreview. The derived explorers put their preview and its information line
// into pPreview. ShowTabs shows or hides the two pages' tabs (the owner shows them once it
// has docked a panel into the settings page).

#include "editors/explorers/Fr_simpleexplorer.h"

class QBoxLayout;

// Pictures of the preview explorers' image list (im): the four views, the two placements of
// the preview, then the two pages.
namespace ImgPreviewExplorer {
constexpr int PreviewBottom = 4;
constexpr int PreviewRight = 5;
constexpr int PageExplorer = 6;
constexpr int PageSettings = 7;
} // namespace ImgPreviewExplorer

class TfPreviewExplorer : public TfSimpleExplorer
{
    Q_OBJECT

public:
    explicit TfPreviewExplorer(QWidget *owner = nullptr, const QStringList *extensions = nullptr);

    // true: both tabs shown with their pictures; false: both hidden and the explorer page
    // shown.
    void ShowTabs(bool flag);

    // The preview is at the right (true) or below the list.
    bool PreviewAtRight() const;

    QWidget *pPreview = nullptr;
    QSplitter *splPreview = nullptr;
    QAction *ToolButton3 = nullptr; // separator
    QToolButton *ToolButton1 = nullptr;
    QToolButton *ToolButton2 = nullptr;
    QAction *acPreviewBottom = nullptr;
    QAction *acPreviewRight = nullptr;

protected:
    // pPreview's layout: the preview over its information line.
    QBoxLayout *PreviewLayout() const { return m_previewLayout; }
    void PlacePreview(bool right);
    void resizeEvent(QResizeEvent *event) override;

private:
    QActionGroup *m_placements = nullptr;
    QBoxLayout *m_previewLayout = nullptr;
    bool m_sized = false;
};
