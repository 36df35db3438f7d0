#pragma once
// The main window's status bar (sbMain): seven panels in a row, each a label of a fixed
// width. Panels 0, 1, 3 and 5 hold the fixed labels of the language file (keys IsbMain0 ..,
// the list letter of a status bar) in bold navy, panel 0 centred with a sunken bevel, the
// others right-aligned; panels 2, 4 and 6 hold the composition's size, display type and
// module type in plain type, left-aligned.
//
// FitPanels sizes panels 1 to 6 to their texts (StatusPanelWidth, mainwin/shell/Umainrules.h);
// panel 0 keeps its width.

#include <QStatusBar>

#include <vector>

class QLabel;

class TStatusPanels : public QStatusBar
{
    Q_OBJECT

public:
    static constexpr int PanelCount = 7;
    static constexpr int FirstPanelWidth = 150;
    static constexpr int StartWidth = 50;
    // The space a status bar keeps between two panels.
    static constexpr int SpaceBetween = 2;

    explicit TStatusPanels(QWidget *parent = nullptr);

    QLabel *Panel(int index) const;
    QString PanelText(int index) const;
    void SetPanelText(int index, const QString &text);
    int PanelWidth(int index) const;
    // Whether the panel is drawn by the window (bold navy) rather than plainly.
    static bool OwnerDrawn(int index);

    // Panels 1 .. 6 take (text width + SpaceBetween) x 1.2.
    void FitPanels();

private:
    std::vector<QLabel *> m_panels;
};
