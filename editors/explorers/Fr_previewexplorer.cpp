/*
 * Adds a preview pane to the simple explorer. The constructor moves LV out of pList's layout into
 * the splitter splPreview, next to pPreview, and puts the splitter back with stretch 1. It adds
 * two exclusive placement actions to the list's tool bar and replaces the image list. PlacePreview
 * switches the splitter's orientation and split and keeps the two actions in step. resizeEvent
 * gives the pane its designed width once, the first time the explorer is visible.
 */
#include "editors/explorers/Fr_previewexplorer.h"

#include "editors/explorers/Uexplorerlistview.h"

#include <QAction>
#include <QActionGroup>
#include <QBoxLayout>
#include <QResizeEvent>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

namespace {

// The preview's width in pixels, used at construction and at the first visible resize.
constexpr int PreviewWidth = 223;

} // namespace

TfPreviewExplorer::TfPreviewExplorer(QWidget *owner, const QStringList *extensions)
    : TfSimpleExplorer(owner, extensions)
{
    setObjectName(QStringLiteral("fPreviewExplorer"));
    // The image list is replaced before ApplyImages, so the view actions take their pictures from
    // this list; its indexes 4 to 7 are those of ImgPreviewExplorer.
    im = TImageList(QStringLiteral("il16x16PreviewExplorer"));

    splPreview = new QSplitter(Qt::Horizontal, pList);
    splPreview->setObjectName(QStringLiteral("splPreview"));
    // Neither the list nor the preview can be dragged down to nothing.
    splPreview->setChildrenCollapsible(false);
    // LV has to leave pList's layout before the splitter takes it; afterwards the layout holds the
    // tool bar and the splitter.
    ListLayout()->removeWidget(LV);
    splPreview->addWidget(LV);
    pPreview = new QWidget(splPreview);
    pPreview->setObjectName(QStringLiteral("pPreview"));
    pPreview->setMinimumSize(40, 40);
    m_previewLayout = new QBoxLayout(QBoxLayout::TopToBottom, pPreview);
    m_previewLayout->setContentsMargins(2, 2, 2, 2);
    m_previewLayout->setSpacing(2);
    splPreview->addWidget(pPreview);
    // Added width goes to the list, and the preview keeps its own.
    splPreview->setStretchFactor(0, 1);
    splPreview->setStretchFactor(1, 0);
    ListLayout()->addWidget(splPreview, 1);

    ToolButton3 = tbList->addSeparator();
    ToolButton3->setObjectName(QStringLiteral("ToolButton3"));
    m_placements = new QActionGroup(this);
    m_placements->setExclusive(true);
    // Like the view actions, the data holds the image index that the icon is read from below;
    // these actions only connect PlacePreview.
    const auto placement = [this](const char *name, int image, const char *buttonName, QToolButton *&button) {
        auto *action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(true);
        action->setData(image);
        m_placements->addAction(action);
        tbList->addAction(action);
        button = qobject_cast<QToolButton *>(tbList->widgetForAction(action));
        if (button)
            button->setObjectName(QString::fromLatin1(buttonName));
        return action;
    };
    acPreviewBottom = placement("acPreviewBottom", ImgPreviewExplorer::PreviewBottom, "ToolButton1", ToolButton1);
    acPreviewRight = placement("acPreviewRight", ImgPreviewExplorer::PreviewRight, "ToolButton2", ToolButton2);
    // Right is the starting placement, matching the splitter's horizontal orientation.
    acPreviewRight->setChecked(true);
    connect(acPreviewBottom, &QAction::triggered, this, [this] { PlacePreview(false); });
    connect(acPreviewRight, &QAction::triggered, this, [this] { PlacePreview(true); });

    ApplyImages();
    for (QAction *action : {acPreviewBottom, acPreviewRight})
        action->setIcon(im.Icon(action->data().toInt()));
    // ApplyImages set the tab icons from indexes 4 and 5, which in this list are the placement
    // pictures, so 6 and 7 replace them here.
    pcMain->setTabIcon(pcMain->indexOf(tbExplorer), im.Icon(ImgPreviewExplorer::PageExplorer));
    pcMain->setTabIcon(pcMain->indexOf(tbSettings), im.Icon(ImgPreviewExplorer::PageSettings));
    // pList may not have its final width yet; resizeEvent sets the split again once the explorer
    // is visible.
    splPreview->setSizes({pList->width() - PreviewWidth, PreviewWidth});
}

void TfPreviewExplorer::ShowTabs(bool flag)
{
    pcMain->tabBar()->setVisible(flag);
    if (flag) {
        pcMain->setTabIcon(pcMain->indexOf(tbExplorer), im.Icon(ImgPreviewExplorer::PageExplorer));
        pcMain->setTabIcon(pcMain->indexOf(tbSettings), im.Icon(ImgPreviewExplorer::PageSettings));
    } else {
        // With the tabs hidden, the explorer page is made current, so a settings page cannot
        // remain shown without a tab to leave it.
        pcMain->setCurrentWidget(tbExplorer);
    }
}

bool TfPreviewExplorer::PreviewAtRight() const
{
    // The splitter's orientation is the only record of the placement; the two actions only mirror
    // it.
    return splPreview->orientation() == Qt::Horizontal;
}

void TfPreviewExplorer::PlacePreview(bool right)
{
    if (right) {
        splPreview->setOrientation(Qt::Horizontal);
        const int total = pList->width();
        // The remainder of the integer division goes to the list: 1000 pixels split into 667 and
        // 333.
        splPreview->setSizes({total - total / 3, total / 3});
    } else {
        splPreview->setOrientation(Qt::Vertical);
        const int total = pList->height();
        splPreview->setSizes({total - total / 3, total / 3});
    }
    acPreviewRight->setChecked(right);
    acPreviewBottom->setChecked(!right);
}

void TfPreviewExplorer::resizeEvent(QResizeEvent *event)
{
    TfSimpleExplorer::resizeEvent(event);
    // This runs once, and only when the explorer is visible, so the splitter's own width is known:
    // at 900 pixels the split is 677 and 223, and below 223 pixels the list gets 0.
    if (!m_sized && isVisible()) {
        // The pane keeps its designed width until the explorer has a size of its own.
        m_sized = true;
        splPreview->setSizes({std::max(0, splPreview->width() - PreviewWidth), PreviewWidth});
    }
}
