#pragma once
// The work-mode tool bars of the main window (ToolBar1, ToolBar3): a band painted with a
// vertical gradient and a grey line along its bottom, holding tab-like buttons 103 x 52
// for the work-mode actions. The checked button stands 4 pixels higher than the others and
// is open at its bottom, like the tab of the page below; the others are grey. Each button
// shows its action's picture (the disabled picture while the action is disabled) and its
// caption in bold, blue while the mouse is over it.
//
// Buttons sit side by side from the bar's indent; a button the bar's width cannot show
// whole is hidden. The buttons follow their actions (text, checked, enabled, visible)
// and trigger them when clicked.

#include <QToolButton>
#include <QWidget>

#include <vector>

class QAction;
class TImageList;

class TModeToolButton : public QToolButton
{
    Q_OBJECT

public:
    static constexpr int ButtonWidth = 103;
    static constexpr int ButtonHeight = 52;

    TModeToolButton(QAction *action, int imageIndex, QWidget *parent);

    int ImageIndex() const { return m_image; }
    bool Hovered() const { return m_hover; }

    QSize sizeHint() const override { return {ButtonWidth, ButtonHeight}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int m_image = -1;
    bool m_hover = false;
};

class TModeToolBar : public QWidget
{
    Q_OBJECT

public:
    // The pictures come from the normal and the disabled list of the same indices.
    TModeToolBar(const TImageList *images, const TImageList *disabledImages, QWidget *parent = nullptr);

    // The first button starts this many pixels from the left.
    void SetIndent(int indent);
    int Indent() const { return m_indent; }
    TModeToolButton *AddButton(QAction *action, int imageIndex, const QString &objectName);
    const std::vector<TModeToolButton *> &Buttons() const { return m_buttons; }

    const TImageList *Images() const { return m_images; }
    const TImageList *DisabledImages() const { return m_disabled; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void PlaceButtons();

    const TImageList *m_images = nullptr;
    const TImageList *m_disabled = nullptr;
    int m_indent = 0;
    std::vector<TModeToolButton *> m_buttons;
};
