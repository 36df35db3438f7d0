/*
 * Builds the seven status panels once, in the constructor, as labels owned by the status bar, each
 * styled by its index and by OwnerDrawn. The index accessors give null, an empty string or 0 for
 * any index outside 0 .. 6. Panel widths stay at their starting values until FitPanels is called
 * after the texts change; setting a text does not resize anything.
 */
#include "mainwin/bars/Ustatuspanels.h"

#include "mainwin/shell/Umainrules.h"

#include <QFontMetrics>
#include <QLabel>

TStatusPanels::TStatusPanels(QWidget *parent) : QStatusBar(parent)
{
    setSizeGripEnabled(true);
    // Removes the frame Qt draws around each item, so that only panel 0's own sunken frame shows.
    setStyleSheet(QStringLiteral("QStatusBar::item { border: none; }"));
    for (int i = 0; i < PanelCount; ++i) {
        auto *label = new QLabel(this);
        // Plain text, so panel texts are never read as rich text.
        label->setTextFormat(Qt::PlainText);
        if (OwnerDrawn(i)) {
            QFont f = label->font();
            f.setBold(true);
            label->setFont(f);
            QPalette pal = label->palette();
            pal.setColor(QPalette::WindowText, QColor(0, 0, 128));
            label->setPalette(pal);
            // Panel 0 is centred; 1, 3 and 5 are right-aligned against the value that follows
            // them.
            label->setAlignment(Qt::AlignVCenter | (i == 0 ? Qt::AlignHCenter : Qt::AlignRight));
        } else {
            label->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
        }
        if (i == 0) {
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            // Panel 0 stays at 150 pixels; the others start at 50 until FitPanels measures their
            // texts.
            label->setFixedWidth(FirstPanelWidth);
        } else {
            label->setFixedWidth(StartWidth);
        }
        // Added in index order, so the panels' left-to-right order and m_panels both follow the
        // panel index.
        addWidget(label);
        m_panels.push_back(label);
    }
}

bool TStatusPanels::OwnerDrawn(int index)
{
    return index == 0 || index == 1 || index == 3 || index == 5;
}

QLabel *TStatusPanels::Panel(int index) const
{
    return index >= 0 && index < PanelCount ? m_panels[static_cast<size_t>(index)] : nullptr;
}

QString TStatusPanels::PanelText(int index) const
{
    const QLabel *label = Panel(index);
    return label ? label->text() : QString();
}

void TStatusPanels::SetPanelText(int index, const QString &text)
{
    if (QLabel *label = Panel(index))
        label->setText(text);
}

int TStatusPanels::PanelWidth(int index) const
{
    const QLabel *label = Panel(index);
    // setFixedWidth sets the minimum width too, so this reads the width a panel was last given.
    return label ? label->minimumWidth() : 0;
}

void TStatusPanels::FitPanels()
{
    for (int i = 1; i < PanelCount; ++i) {
        QLabel *label = m_panels[static_cast<size_t>(i)];
        // Measured in the label's own font, so the bold panels come out wider than plain text of
        // the same length.
        const int textWidth = QFontMetrics(label->font()).horizontalAdvance(label->text());
        label->setFixedWidth(StatusPanelWidth(textWidth, SpaceBetween));
    }
}
