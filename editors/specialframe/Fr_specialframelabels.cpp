// The special-frame editor's text labels: the label rows, the label tab, the label pictures
// over the background and their drag, deleting labels and burning them into the frame.
#include "editors/specialframe/Fr_specialframeadvanced.h"

#include "app/Uimagelists.h"
#include "app/Ulistviewhelpers.h"
#include "editors/specialframe/Uspecialframegeometry.h"
#include "editors/specialframe/Uspecialframewidgets.h"
#include "platform/Ufonts.h"
#include "widgets/Ufontlist.h"
#include "widgets/Ulevelcolorbox.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Fixed height of each label row; the label group is sized to this times the row count, so three
// labels make it 135 pixels tall.
constexpr int LabelRowHeight = 45;
constexpr int LabelRowTextWidth = 160;
// Colour of the hint of a dragged label.
const QColor LabelHintColour(255, 251, 240);

// The row shows the label in its own face and style flags but always at the pixel size
// FontPixelSize(10) gives, whatever size the label has, so every row keeps the same height.
QFont RowFont(const TFontRecord &font)
{
    QFont face(ResolveFontFamily(font.name));
    face.setPixelSize(FontPixelSize(10));
    face.setBold(font.style & FontStyleBold);
    face.setItalic(font.style & FontStyleItalic);
    face.setUnderline(font.style & FontStyleUnderline);
    face.setStrikeOut(font.style & FontStyleStrikeOut);
    return face;
}

// The label pictures go by the label's number as its row shows it ("imgLabel1", ...).
QString LabelImageName(int label)
{
    // Label 0 gets "imgLabel1"; after a deletion the names are reassigned, so they stay numbered
    // without gaps.
    return QStringLiteral("imgLabel%1").arg(label + 1);
}

} // namespace

// ---- rows ------------------------------------------------------------------------------------

void TfSpecialFrameAdvanced::acAddTextLabelExecute()
{
    AddLabelRow(nullptr);
}

// With a stored label the row copies it; otherwise the label comes from the text tab and starts at
// the display origin. The row, its grip, text and delete button and the picture over the
// background are created, then the label is appended, selected and the text tab shown.
void TfSpecialFrameAdvanced::AddLabelRow(const TTextLabelContainer *stored)
{
    TLabelControls controls;
    if (stored) {
        controls.label = *stored;
        // The stored colour is snapped to a level and replaced by that level's colour, so the row
        // and the picture only use one of the level colours.
        controls.label.font.color = LevelColors[LabelLevelOfColour(stored->font.color)];
        // A size outside 1..255 is replaced by what LabelSizeOf makes of it; sizes inside the
        // range are kept as stored.
        if (controls.label.font.size < 1 || controls.label.font.size > 255)
            controls.label.font.size = LabelSizeOf(controls.label.font.size);
    } else {
        // An empty text box gives the text of message 286 rather than an empty label.
        controls.label.text = edLabelText->text().isEmpty() ? Msg(286) : edLabelText->text();
        controls.label.font.name = cbLabelFont->FaceName();
        controls.label.font.color = SelectedLevelColor(cbLabelColor);
        controls.label.font.size = LabelSizeOf(edFontSize->value());
        controls.label.font.style = static_cast<uint8_t>(
            (acTextBold->isChecked() ? FontStyleBold : 0) | (acTextItalic->isChecked() ? FontStyleItalic : 0)
            | (acTextUnderline->isChecked() ? FontStyleUnderline : 0)
            | (acTextStrikeOut->isChecked() ? FontStyleStrikeOut : 0));
        controls.label.position = QPoint(0, 0);
    }
    // Read before push_back, so it equals the position the new entry takes in m_labels.
    const int index = LabelCount();

    controls.row = new QWidget(gpLabels);
    controls.row->setFixedHeight(LabelRowHeight);
    controls.row->setAutoFillBackground(true);
    QPalette white = controls.row->palette();
    white.setColor(QPalette::Window, Qt::white);
    controls.row->setPalette(white);
    auto *fill = new QHBoxLayout(controls.row);
    fill->setContentsMargins(0, 0, 0, 0);
    controls.rowImage = new TRowImage(controls.row);
    // The row image's Tag is the label index the drag start uses; deletion renumbers it.
    controls.rowImage->Tag = index;
    controls.rowImage->setCursor(Qt::PointingHandCursor);
    controls.rowImage->setAcceptDrops(true);
    // Events of the row image, including drags over it, reach this window's event filter;
    // LabelIndexOf maps the widget back to its label.
    controls.rowImage->installEventFilter(this);
    controls.rowImage->OnPaint = [this](TRowImage *image, QPainter &painter) { DrawLabelRowGrip(image, painter); };
    controls.rowImage->OnStartDrag = [this](TRowImage *image) { LabelRowStartDrag(image->Tag); };
    fill->addWidget(controls.rowImage);

    controls.text = new QLabel(controls.rowImage);
    controls.text->setFixedWidth(LabelRowTextWidth);
    controls.text->setAcceptDrops(true);
    controls.text->installEventFilter(this);
    QPalette black = controls.text->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    controls.text->setPalette(black);
    controls.deleteButton = new QToolButton(controls.rowImage);
    controls.deleteButton->setFixedSize(17, 17);
    controls.deleteButton->setAutoRaise(true);
    QIcon cross = ilDelete->Icon(0);
    cross.addPixmap(ilDelete->Pixmap(1), QIcon::Active);
    controls.deleteButton->setIcon(cross);
    controls.deleteButton->setIconSize(QSize(12, 12));
    controls.deleteButton->setToolTip(acDeleteTextLabel->toolTip());
    // The button's current index is looked up at click time rather than captured, because deleting
    // an earlier label shifts every later label down one.
    connect(controls.deleteButton, &QToolButton::clicked, this, [this, button = controls.deleteButton] {
        for (int i = 0; i < LabelCount(); ++i)
            if (m_labels[static_cast<size_t>(i)].deleteButton == button) {
                acDeleteTextLabelExecute(i);
                return;
            }
    });
    auto *inside = new QGridLayout(controls.rowImage);
    // The left margin of 14 keeps the text clear of the grip dots DrawLabelRowGrip paints at x 2
    // and 7.
    inside->setContentsMargins(14, 1, 1, 1);
    inside->addWidget(controls.text, 0, 0, Qt::AlignVCenter | Qt::AlignLeft);
    inside->addWidget(controls.deleteButton, 0, 1, Qt::AlignTop | Qt::AlignRight);
    inside->setColumnStretch(0, 1);

    // The label's picture lives on the background content, apart from its row; its Tag and object
    // name follow the label index.
    controls.image = new TOverlayImage(pBkgContent);
    controls.image->setObjectName(LabelImageName(index));
    controls.image->Tag = index;
    controls.image->OnMouseDown = [this](TEditorWidget *w, QMouseEvent *e) { LabelImageMouseDown(w, e); };
    controls.image->OnMouseMove = [this](TEditorWidget *w, QMouseEvent *e) { LabelImageMouseMove(w, e); };
    controls.image->OnMouseUp = [this](TEditorWidget *w, QMouseEvent *e) { LabelImageMouseUp(w, e); };
    // The stored position is in display pixels; DisplayToScreen turns it into a widget position
    // from the background's origin and the current zoom.
    const int n = Zoom();
    controls.image->move(DisplayToScreen(controls.label.position.x(), pbBkg->x(), n),
                         DisplayToScreen(controls.label.position.y(), pbBkg->y(), n));
    controls.image->show();
    // Raised so the new picture lies above the pictures added before it.
    controls.image->raise();

    m_labels.push_back(controls);
    // The new label becomes selected, so edits in the text tab go to it.
    m_selectedLabel = index;
    static_cast<QVBoxLayout *>(gpLabels->layout())->addWidget(controls.row);
    gpLabels->setFixedHeight(LabelRowHeight * LabelCount());
    UpdateLabelRowText(index);
    RenderLabelImage(index);
    for (QWidget *top : {static_cast<QWidget *>(sHGuide), static_cast<QWidget *>(sVGuide)})
        top->raise();
    // A negative kind makes ShowOptionsTab show the text tab.
    ShowOptionsTab(-1);
}

// Paints the row white, then a grid of 7 rows by 2 columns of the grip image at a 5-pixel pitch,
// from (2, 4) to (7, 34).
void TfSpecialFrameAdvanced::DrawLabelRowGrip(TRowImage *image, QPainter &painter)
{
    painter.fillRect(image->rect(), Qt::white);
    for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 2; ++column)
            painter.drawImage(2 + 5 * column, 4 + 5 * row, m_grip);
}

// The row shows the elided text in the row font; the tooltip keeps the full text.
void TfSpecialFrameAdvanced::UpdateLabelRowText(int label)
{
    TLabelControls &controls = m_labels[static_cast<size_t>(label)];
    controls.text->setFont(RowFont(controls.label.font));
    controls.text->setText(
        controls.text->fontMetrics().elidedText(controls.label.text, Qt::ElideRight, LabelRowTextWidth));
    controls.text->setToolTip(controls.label.text);
}

// Uses at(), so an index out of range throws std::out_of_range, while the accessors below return
// null instead.
const TTextLabelContainer &TfSpecialFrameAdvanced::Label(int label) const
{
    return m_labels.at(static_cast<size_t>(label)).label;
}

// This accessor and the three below return nullptr for an index outside 0..LabelCount()-1.
TOverlayImage *TfSpecialFrameAdvanced::LabelImage(int label) const
{
    return label >= 0 && label < LabelCount() ? m_labels[static_cast<size_t>(label)].image : nullptr;
}

QLabel *TfSpecialFrameAdvanced::LabelRowText(int label) const
{
    return label >= 0 && label < LabelCount() ? m_labels[static_cast<size_t>(label)].text : nullptr;
}

QToolButton *TfSpecialFrameAdvanced::LabelDeleteButton(int label) const
{
    return label >= 0 && label < LabelCount() ? m_labels[static_cast<size_t>(label)].deleteButton : nullptr;
}

TRowImage *TfSpecialFrameAdvanced::LabelRowImage(int label) const
{
    return label >= 0 && label < LabelCount() ? m_labels[static_cast<size_t>(label)].rowImage : nullptr;
}

// Matches the row, its row image or its text, but neither the delete button nor the picture on the
// background; gives -1 when no label owns the widget.
int TfSpecialFrameAdvanced::LabelIndexOf(const QObject *widget) const
{
    for (int i = 0; i < LabelCount(); ++i) {
        const TLabelControls &c = m_labels[static_cast<size_t>(i)];
        if (widget == c.rowImage || widget == c.text || widget == c.row)
            return i;
    }
    return -1;
}

// ---- the label picture and the label tab -------------------------------------------------------

void TfSpecialFrameAdvanced::RenderLabelImage(int label)
{
    // Out-of-range indices are ignored; TextLabelImage draws the picture at the current zoom.
    if (label < 0 || label >= LabelCount())
        return;
    TLabelControls &controls = m_labels[static_cast<size_t>(label)];
    controls.image->SetPicture(TextLabelImage(controls.label, Zoom()));
}

// Writes every text-tab control into the selected label and redraws its row and picture; nothing
// happens while LoadLabelIntoTab fills the tab or when no label is selected, as after deleting the
// selected one.
void TfSpecialFrameAdvanced::edLabelTextChange()
{
    if (m_loadingLabel || m_selectedLabel < 0 || m_selectedLabel >= LabelCount())
        return;
    TLabelControls &controls = m_labels[static_cast<size_t>(m_selectedLabel)];
    TTextLabelContainer &label = controls.label;
    label.font.name = cbLabelFont->FaceName();
    // Unlike AddLabelRow, an empty text box here gives the fixed text "napis".
    label.text = edLabelText->text().isEmpty() ? QStringLiteral("napis") : edLabelText->text();
    label.font.size = LabelSizeOf(edFontSize->value());
    // Only the four style flags the tab shows are replaced; any other bits of the stored style are
    // kept.
    uint8_t style = label.font.style & ~(FontStyleBold | FontStyleItalic | FontStyleUnderline | FontStyleStrikeOut);
    if (acTextBold->isChecked())
        style |= FontStyleBold;
    if (acTextItalic->isChecked())
        style |= FontStyleItalic;
    if (acTextUnderline->isChecked())
        style |= FontStyleUnderline;
    if (acTextStrikeOut->isChecked())
        style |= FontStyleStrikeOut;
    label.font.style = style;
    label.font.color = SelectedLevelColor(cbLabelColor);
    UpdateLabelRowText(m_selectedLabel);
    RenderLabelImage(m_selectedLabel);
}

// The index is not checked, so the caller must pass a valid label. The blockers cover only the
// text and size boxes; m_loadingLabel makes edLabelTextChange return early while the rest of the
// tab is set.
void TfSpecialFrameAdvanced::LoadLabelIntoTab(int label)
{
    const TTextLabelContainer &stored = m_labels[static_cast<size_t>(label)].label;
    m_loadingLabel = true;
    {
        const QSignalBlocker text(edLabelText);
        const QSignalBlocker size(edFontSize);
        edLabelText->setText(stored.text);
        cbLabelFont->SelectDefaultFace(stored.font.name);
        SelectLevelColor(cbLabelColor, LevelColors[LabelLevelOfColour(stored.font.color)]);
        edFontSize->setValue(LabelSizeOf(stored.font.size));
        acTextBold->setChecked(stored.font.style & FontStyleBold);
        acTextItalic->setChecked(stored.font.style & FontStyleItalic);
        acTextUnderline->setChecked(stored.font.style & FontStyleUnderline);
        acTextStrikeOut->setChecked(stored.font.style & FontStyleStrikeOut);
    }
    m_loadingLabel = false;
}

// ---- dragging labels -------------------------------------------------------------------------

void TfSpecialFrameAdvanced::LabelImageMouseDown(TEditorWidget *image, QMouseEvent *event)
{
    // Only the left button starts a drag; a picture whose Tag names no label is ignored.
    if (event->button() != Qt::LeftButton)
        return;
    const int label = image->Tag;
    if (label < 0 || label >= LabelCount())
        return;
    // The move and release handlers act only while m_drag is eDrag::Label.
    m_drag = eDrag::Label;
    m_dragPoint = event->position().toPoint();
    ShowBands(image);
    // The tab is loaded before m_selectedLabel changes; with m_loadingLabel set meanwhile, loading
    // cannot write the new label's settings into the previously selected one.
    LoadLabelIntoTab(label);
    ShowPositionHint(image, LabelHintColour);
    m_selectedLabel = label;
    ShowOptionsTab(-1);
}

void TfSpecialFrameAdvanced::LabelImageMouseMove(TEditorWidget *image, QMouseEvent *event)
{
    if (m_drag != eDrag::Label)
        return;
    DragImage(image, event, LabelHintColour);
}

// The picture's screen position is turned back into display pixels and stored in the label; the
// bands and the hint are removed once a label drag ends.
void TfSpecialFrameAdvanced::LabelImageMouseUp(TEditorWidget *image, QMouseEvent *)
{
    if (m_drag != eDrag::Label)
        return;
    const int label = image->Tag;
    if (label >= 0 && label < LabelCount()) {
        const int n = Zoom();
        m_labels[static_cast<size_t>(label)].label.position =
            QPoint(ScreenToDisplay(image->x(), pbBkg->x(), n), ScreenToDisplay(image->y(), pbBkg->y(), n));
    }
    HideBands();
    m_drag = eDrag::None;
    stHint->hide();
}

// ---- deleting labels -------------------------------------------------------------------------

void TfSpecialFrameAdvanced::acDeleteTextLabelExecute(int label)
{
    if (label < 0 || label >= LabelCount())
        return;
    acDeleteTextLabel->setEnabled(false);
    TLabelControls &controls = m_labels[static_cast<size_t>(label)];
    // A running label drag is ended first, since its picture may be the one being removed.
    if (m_drag == eDrag::Label) {
        m_drag = eDrag::None;
        HideBands();
        stHint->hide();
    }
    // If the insert indicator was moved into this row during a row drag, it is handed back to
    // SBContent, since deleting the row also deletes its child widgets.
    if (controls.row->isAncestorOf(imgInsertIndicator)) {
        imgInsertIndicator->hide();
        imgInsertIndicator->setParent(SBContent);
    }
    controls.image->hide();
    // deleteLater defers destruction to the event loop, so the delete button whose click may have
    // led here is not destroyed while its signal is still being delivered.
    controls.image->deleteLater();
    gpLabels->layout()->removeWidget(controls.row);
    controls.row->hide();
    controls.row->deleteLater();
    m_labels.erase(m_labels.begin() + label);
    gpLabels->setFixedHeight(LabelRowHeight * LabelCount());
    // Tags and object names are renumbered so each again equals the label's index: deleting label
    // 1 of 3 gives the old label 2 Tag 1 and "imgLabel2".
    for (int i = 0; i < LabelCount(); ++i) {
        m_labels[static_cast<size_t>(i)].image->Tag = i;
        m_labels[static_cast<size_t>(i)].rowImage->Tag = i;
        m_labels[static_cast<size_t>(i)].image->setObjectName(LabelImageName(i));
    }
    // The selection never names a removed label.
    if (m_selectedLabel == label)
        m_selectedLabel = -1;
    else if (m_selectedLabel > label)
        --m_selectedLabel;
    acDeleteTextLabel->setEnabled(true);
}

// ---- label row drags (no drop action) ------------------------------------------------------------

bool TfSpecialFrameAdvanced::LabelRowStartDrag(int label)
{
    // Builds the drag picture: the text red on black at pixel size FontPixelSize(16), in a box 1.3
    // times its advance and height, at least 1 by 1; an advance of 100 and a height of 20 give 130
    // by 26.
    if (label < 0 || label >= LabelCount())
        return false;
    const TTextLabelContainer &stored = m_labels[static_cast<size_t>(label)].label;
    QFont font(ResolveFontFamily(stored.font.name));
    font.setPixelSize(FontPixelSize(16));
    const QFontMetrics metrics(font);
    const QSize size(std::max(1, static_cast<int>(metrics.horizontalAdvance(stored.text) * 1.3)),
                     std::max(1, static_cast<int>(metrics.height() * 1.3)));
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    painter.setFont(font);
    painter.setPen(Qt::red);
    painter.drawText(picture.rect(), Qt::AlignCenter | Qt::TextSingleLine, stored.text);
    painter.end();
    // Label drags are tagged 'L' with this window and the index, which LabelRowDragOver checks
    // through RowDragIndex.
    return StartRowDrag(m_labels[static_cast<size_t>(label)].rowImage, NewRowDragData('L', this, label), picture);
}

// Accepts only a label drag from this window onto another label row and shows the insert indicator
// at (5, 6) in the target's row image; RowDragEvent does nothing further on a drop onto a label
// row.
bool TfSpecialFrameAdvanced::LabelRowDragOver(int target, const QMimeData *data)
{
    const int dragged = RowDragIndex(data, 'L', this);
    if (dragged < 0 || dragged >= LabelCount() || target < 0 || target >= LabelCount() || dragged == target)
        return false;
    MoveInsertIndicator(m_labels[static_cast<size_t>(target)].rowImage, QPoint(5, 6));
    return true;
}

// ---- OK: the labels into the frame -----------------------------------------------------------

void TfSpecialFrameAdvanced::DrawLabels(TLevelBitmap &bitmap)
{
    // Replaces the frame's stored labels with the editor's labels in row order and draws each one
    // into the bitmap in that same order.
    std::vector<TTextLabelContainer> &labels = m_frame->SpecialFrame->labels;
    labels.clear();
    for (const TLabelControls &controls : m_labels) {
        labels.push_back(controls.label);
        DrawTextLabel(bitmap, controls.label);
    }
}
