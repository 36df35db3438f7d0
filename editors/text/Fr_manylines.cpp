/*
 * The many-lines dialog edits text lines held in Lines, which is sized to the display. Each line
 * has text, font, alignment, spacing and a motion effect, and all lines share one top offset.
 * lvLines mirrors Lines row for row. Each editing handler writes the selected line's setting into
 * Lines, then Refresh lays the lines bitmap over Background in the preview. The preview overlay
 * draws guide rows when cbShowLine is checked. Generate plans the motion from the lines' geometry,
 * draws and adds each frame through the generator, adds a hold frame, and hands the result to Spot
 * for playback.
 */
#include "editors/text/Fr_manylines.h"

#include "app/Udm.h"
#include "app/Ulistviewhelpers.h"
#include "app/Umsgroutines.h"
#include "widgets/Fr_imagechooser.h"
#include "widgets/Fr_preview.h"
#include "widgets/Ufontlist.h"
#include "widgets/Ulevelcolorbox.h"

#include <QActionGroup>
#include <QGridLayout>
#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A flat tool button that shows and triggers `action`; it is used for the line commands and the
// style and alignment toggles.
QToolButton *ToolButton(QAction *action, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// m_context belongs to the base dialog, which is built before Lines, so the display size is ready
// when Lines is created.
TfManyLines::TfManyLines(QWidget *owner) : TTextDialog(owner), Lines(m_context.Width(), m_context.Height())
{
    setObjectName(QStringLiteral("fManyLines"));
    setWindowTitle(QStringLiteral("Many lines"));
    setSizeGripEnabled(true);
    setMinimumSize(840, 400);
    // The editing font starts from a default single line's font until ShowLine loads a real line.
    EditFont = TMLSingleLine().Font;

    acGenerate = MakeAction("acGenerate", QKeySequence(Qt::Key_F9));
    acOK = MakeAction("acOK");
    acCancel = MakeAction("acCancel", QKeySequence(Qt::Key_Escape));

    pcML = new QTabWidget(this);
    pcML->setObjectName(QStringLiteral("pcML"));
    tbContent = BuildContentPage();
    tbBkg = new QWidget(pcML);
    tbBkg->setObjectName(QStringLiteral("tbBkg"));
    // The background page starts with a solid background.
    BackgroundPage = std::make_unique<TBackgroundPage>(tbBkg, this, bkSolid);
    pcML->addTab(tbContent, QString());
    pcML->addTab(tbBkg, QString());
    pcML->setCurrentWidget(tbContent);

    Preview = new TfPreview(this, true);
    Preview->SetPlayerVisible(false);
    // The preview asks for its overlay through this callback; DrawOverlay draws the guide rows
    // there.
    Preview->OnDrawOverlay = [this](TfPreview *sender, QImage &overlay) { DrawOverlay(sender, overlay); };

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    auto *bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(6, 4, 6, 4);
    bottom->addWidget(lbProgress);
    bottom->addWidget(pgProgress, 1);
    bottom->addStretch(0);
    bottom->addWidget(ButtonOf(acGenerate, pnlBottom));
    bottom->addWidget(ButtonOf(acOK, pnlBottom));
    bottom->addWidget(ButtonOf(acCancel, pnlBottom));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pcML);
    layout->addWidget(Preview, 1);
    layout->addWidget(pnlBottom);

    // The top offset can move the lines by up to one display height either way; a display 16 high
    // allows -16 to 16.
    seOffset->setRange(-m_context.Height(), m_context.Height());
    if (DM) {
        DM->LanguageChanger.Apply(this, QStringLiteral("fManyLines"));
        DM->LanguageChanger.Apply(Preview, QStringLiteral("fPreview"));
        acOK->setIcon(DM->Images.il16x16Std.Icon(Img16::Ok));
        acCancel->setIcon(DM->Images.il16x16Std.Icon(Img16::Cancel));
    }
    BackgroundPage->RefreshLanguage();
    // The effect items follow ManyLinesMotionMessage in order; cbEffectSelect maps an item back
    // through ManyLinesMotionOfItem.
    for (size_t i = 0; i < ManyLinesMotionMessage.size(); ++i)
        cbEffect->addItem(Msg(ManyLinesMotionMessage[i]));
    cbEffect->setCurrentIndex(0);

    connect(acGenerate, &QAction::triggered, this, [this] { acGenerateExecute(); });
    connect(acOK, &QAction::triggered, this, [this] {
        if (!Generating())
            accept();
    });
    connect(acCancel, &QAction::triggered, this, [this] { reject(); });
    // A background change redraws the background and the composite preview.
    BackgroundPage->OnChange = [this] {
        RenderBackground();
        Refresh();
    };

    resize(1000, 640);
    setWindowState(windowState() | Qt::WindowMaximized);
    RenderBackground();
    // The dialog starts with one line, already selected, so the property controls have something
    // to edit.
    acAddLineExecute();
}

TfManyLines::~TfManyLines() = default;

// A checkable action whose icon text is a letter; the text-only buttons built in BuildContentPage
// show that letter.
QAction *TfManyLines::Toggle(const char *name, const QString &letter)
{
    QAction *action = MakeAction(name);
    action->setCheckable(true);
    action->setIconText(letter);
    return action;
}

QWidget *TfManyLines::BuildContentPage()
{
    auto *page = new QWidget(pcML);
    page->setObjectName(QStringLiteral("tbContent"));
    const auto named = [](auto *w, const char *name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };

    // The line list with its commands above it.
    acAddLine = MakeAction("acAddLine");
    acDeleteLine = MakeAction("acDeleteLine");
    acLineUp = MakeAction("acLineUp");
    acLineDown = MakeAction("acLineDown");
    if (DM) {
        acAddLine->setIcon(DM->Images.il16x16Std.Icon(Img16::Add));
        acDeleteLine->setIcon(DM->Images.il16x16Std.Icon(Img16::Remove));
        acLineUp->setIcon(DM->Images.il16x16Std.Icon(Img16::Up));
        acLineDown->setIcon(DM->Images.il16x16Std.Icon(Img16::Down));
    }
    // These commands stay off until a line exists; EnableLineActions sets them after each change.
    for (QAction *a : {acDeleteLine, acLineUp, acLineDown})
        a->setEnabled(false);
    lvLines = named(new QListWidget(page), "lvLines");
    lvLines->setSelectionMode(QAbstractItemView::SingleSelection);
    lvLines->setMinimumWidth(220);
    auto *commands = new QHBoxLayout;
    commands->setSpacing(1);
    for (QAction *a : {acAddLine, acDeleteLine, acLineUp, acLineDown})
        commands->addWidget(ToolButton(a, page));
    commands->addStretch(1);
    auto *list = new QVBoxLayout;
    list->addLayout(commands);
    list->addWidget(lvLines, 1);

    // The selected line's properties.
    Label1 = named(new QLabel(page), "Label1");
    edText = named(new QLineEdit(page), "edText");
    Label4 = named(new QLabel(page), "Label4");
    cbFont = named(new TFontList(page), "cbFont");
    cbFont->FillScreenFonts();
    cbFont->SelectDefaultFace();
    acFontBold = Toggle("acFontBold", QStringLiteral("B"));
    acFontItalic = Toggle("acFontItalic", QStringLiteral("I"));
    acFontUnderline = Toggle("acFontUnderline", QStringLiteral("U"));
    acFontStrikeOut = Toggle("acFontStrikeOut", QStringLiteral("S"));
    Label5 = named(new QLabel(page), "Label5");
    cbColor = named(new TColorBox(page), "cbColor");
    BindLevelColorBox(cbColor);
    {
        const QSignalBlocker blocker(cbColor);
        cbColor->setCurrentIndex(15);
    }
    Label6 = named(new QLabel(page), "Label6");
    seSize = named(new QSpinBox(page), "seSize");
    seSize->setRange(6, 72);
    seSize->setValue(10);
    acTextAlignLeft = Toggle("acTextAlignLeft", QString(QChar(0x21E4)));
    acTextAlignCenter = Toggle("acTextAlignCenter", QString(QChar(0x2194)));
    acTextAlignRight = Toggle("acTextAlignRight", QString(QChar(0x21E5)));
    // An action group is exclusive by default, so exactly one alignment stays checked.
    auto *alignment = new QActionGroup(this);
    for (QAction *a : {acTextAlignLeft, acTextAlignCenter, acTextAlignRight})
        alignment->addAction(a);
    acTextAlignLeft->setChecked(true);
    Label7 = named(new QLabel(page), "Label7");
    seSpace = named(new QSpinBox(page), "seSpace");
    seSpace->setRange(0, 36);
    seSpace->setValue(1);
    Label8 = named(new QLabel(page), "Label8");
    cbEffect = named(new QComboBox(page), "cbEffect");
    cbEffect->view()->setMinimumWidth(200);
    Label9 = named(new QLabel(page), "Label9");
    seOffset = named(new QSpinBox(page), "seOffset");
    cbShowLine = named(new QCheckBox(page), "cbShowLine");

    const auto letter = [page](QAction *action, void (QFont::*set)(bool)) {
        QToolButton *button = ToolButton(action, page);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        QFont f = button->font();
        f.setPointSizeF(f.pointSizeF() * 1.15);
        if (set)
            (f.*set)(true);
        button->setFont(f);
        return button;
    };
    auto *styles = new QHBoxLayout;
    styles->setSpacing(1);
    styles->addWidget(letter(acFontBold, &QFont::setBold));
    styles->addWidget(letter(acFontItalic, &QFont::setItalic));
    styles->addWidget(letter(acFontUnderline, &QFont::setUnderline));
    styles->addWidget(letter(acFontStrikeOut, &QFont::setStrikeOut));
    styles->addSpacing(8);
    for (QAction *a : {acTextAlignLeft, acTextAlignCenter, acTextAlignRight})
        styles->addWidget(letter(a, nullptr));
    styles->addStretch(1);

    auto *grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(edText, 0, 1, 1, 3);
    grid->addWidget(Label4, 1, 0);
    grid->addWidget(cbFont, 1, 1);
    grid->addLayout(styles, 1, 2, 1, 2);
    grid->addWidget(Label6, 2, 0);
    grid->addWidget(seSize, 2, 1);
    grid->addWidget(Label5, 2, 2);
    grid->addWidget(cbColor, 2, 3);
    grid->addWidget(Label8, 3, 0);
    grid->addWidget(cbEffect, 3, 1);
    grid->addWidget(Label7, 3, 2);
    grid->addWidget(seSpace, 3, 3);
    grid->addWidget(Label9, 4, 0);
    grid->addWidget(seOffset, 4, 1);
    grid->addWidget(cbShowLine, 4, 2, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(5, 1);

    auto *layout = new QHBoxLayout(page);
    layout->addLayout(list);
    layout->addSpacing(8);
    layout->addLayout(grid, 1);

    connect(acAddLine, &QAction::triggered, this, [this] { acAddLineExecute(); });
    connect(acDeleteLine, &QAction::triggered, this, [this] { acDeleteLineExecute(); });
    connect(acLineUp, &QAction::triggered, this, [this] { acLineUpExecute(); });
    connect(acLineDown, &QAction::triggered, this, [this] { acLineDownExecute(); });
    connect(lvLines, &QListWidget::currentRowChanged, this, [this] { lvLinesSelectItem(); });
    // textEdited is emitted only for user typing, not for the setText in ShowLine, so showing a
    // line does not write it back.
    connect(edText, &QLineEdit::textEdited, this, [this] { edTextChange(); });
    // Return adds a new line after the current one is typed.
    connect(edText, &QLineEdit::returnPressed, this, [this] { acAddLineExecute(); });
    connect(cbFont, &QComboBox::activated, this, [this] { FontChanged(); });
    // valueChanged also fires for setValue in ShowLine; FontChanged and seSpaceChange skip that
    // case through m_showing.
    connect(seSize, &QSpinBox::valueChanged, this, [this] { FontChanged(); });
    connect(cbColor, &QComboBox::activated, this, [this] { FontChanged(); });
    for (QAction *a : {acFontBold, acFontItalic, acFontUnderline, acFontStrikeOut})
        connect(a, &QAction::triggered, this, [this] { FontChanged(); });
    connect(acTextAlignLeft, &QAction::triggered, this, [this] { acTextAlignExecute(ManyLinesAlignLeft); });
    connect(acTextAlignCenter, &QAction::triggered, this, [this] { acTextAlignExecute(ManyLinesAlignCentre); });
    connect(acTextAlignRight, &QAction::triggered, this, [this] { acTextAlignExecute(ManyLinesAlignRight); });
    connect(seSpace, &QSpinBox::valueChanged, this, [this] { seSpaceChange(); });
    connect(cbEffect, &QComboBox::activated, this, [this] { cbEffectSelect(); });
    connect(seOffset, &QSpinBox::valueChanged, this, [this] { seOffsetChange(); });
    // Toggling the guides refreshes the preview; DrawOverlay reads the check state.
    connect(cbShowLine, &QCheckBox::clicked, this, [this] { Refresh(); });
    return page;
}

int TfManyLines::SelectedLine() const
{
    const int row = lvLines->currentRow();
    // A row outside Lines gives -1, as does the list having no current row, so callers test only
    // for index < 0.
    return row >= 0 && row < Lines.Count() ? row : -1;
}

void TfManyLines::EnableLineActions()
{
    const int row = SelectedLine();
    // With 3 lines and row 2 selected, delete and up are on and down is off; with no lines, all
    // three are off.
    acDeleteLine->setEnabled(Lines.Count() > 0);
    acLineUp->setEnabled(row > 0);
    acLineDown->setEnabled(row >= 0 && row + 1 < Lines.Count());
}

void TfManyLines::RenderBackground()
{
    // A picture that does not load leaves the chooser's level (the chooser has reported it).
    m_renderer.Render(BackgroundPage->Look(), m_context.Width(), m_context.Height(), Background);
}

void TfManyLines::Refresh()
{
    // The composite is rebuilt from Background each time; the transparent pixels of the lines
    // bitmap let the background show through.
    Composite.Assign(Background);
    const TLevelBitmap &lines = Lines.GetBitmap();
    Composite.TransparentCopy(Composite.ClientRect(), lines, lines.ClientRect());
    Preview->ShowBitmap(Composite);
}

void TfManyLines::DrawOverlay(TfPreview *sender, QImage &overlay)
{
    // The overlay is cleared on every call, so unchecking the guides removes the lines drawn
    // before.
    overlay.fill(Qt::transparent);
    if (!cbShowLine->isChecked())
        return;
    // Guide rows are in display pixels and scaled by the preview zoom: row 5 at zoom 8 is drawn at
    // y = 40. Without a sender, the zoom is 1.
    const int zoom = sender ? sender->Zoom() : 1;
    QPainter painter(&overlay);
    QPen pen(QColor(0, 255, 0));
    pen.setStyle(Qt::DashLine);
    painter.setPen(pen);
    for (const int row : ManyLinesGuideRows(Lines.Geometry(), Lines.GetTopOffset()))
        painter.drawLine(0, row * zoom, overlay.width(), row * zoom);
}

void TfManyLines::ShowLine(int index)
{
    if (index < 0)
        return;
    // While m_showing is set, handlers driven by the programmatic changes below, such as seSize
    // and seSpace valueChanged, leave the line untouched.
    m_showing = true;
    EditFont = Lines.GetFont(index);
    cbEffect->setCurrentIndex(ManyLinesItemOfMotion(Lines.GetEffect(index)));
    const QString text = Lines.GetText(index);
    edText->setText(text);
    // The default text is selected, so the first keystroke replaces it.
    if (text == Msg(ManyLinesDefaultTextMessage))
        edText->selectAll();
    {
        // Selecting the face with signals blocked keeps cbFont from reporting a change.
        const QSignalBlocker blocker(cbFont);
        cbFont->SelectDefaultFace(EditFont.name);
    }
    // Any alignment other than centre or right is shown as left.
    const int alignment = Lines.GetAlignment(index);
    (alignment == ManyLinesAlignCentre ? acTextAlignCenter : alignment == ManyLinesAlignRight ? acTextAlignRight
                                                                                                 : acTextAlignLeft)
        ->setChecked(true);
    acFontBold->setChecked((EditFont.style & FontStyleBold) != 0);
    acFontItalic->setChecked((EditFont.style & FontStyleItalic) != 0);
    acFontUnderline->setChecked((EditFont.style & FontStyleUnderline) != 0);
    acFontStrikeOut->setChecked((EditFont.style & FontStyleStrikeOut) != 0);
    seSize->setValue(EditFont.size);
    seSpace->setValue(Lines.GetSpacing(index));
    SelectLevelColor(cbColor, EditFont.color);
    m_showing = false;
}

void TfManyLines::lvLinesSelectItem()
{
    ShowLine(SelectedLine());
    EnableLineActions();
}

void TfManyLines::acAddLineExecute()
{
    if (Generating())
        return;
    // The list item is appended and made current at the index AddLine returns. Selecting it shows
    // the line and keeps list rows and Lines in step.
    const int index = Lines.AddLine(Msg(ManyLinesDefaultTextMessage));
    lvLines->addItem(Lines.GetText(index));
    lvLines->setCurrentRow(index);
    EnableLineActions();
    Refresh();
    edText->setFocus();
}

void TfManyLines::acDeleteLineExecute()
{
    const int index = SelectedLine();
    if (index < 0)
        return;
    // The line is removed from Lines and from the list at the same index, so the two stay
    // parallel; the command states are then recomputed.
    Lines.DeleteLine(index);
    delete lvLines->takeItem(index);
    EnableLineActions();
    Refresh();
}

void TfManyLines::acLineUpExecute()
{
    const int index = SelectedLine();
    // If Lines refuses the move, the list is left alone, so the two do not drift apart.
    if (index <= 0 || !Lines.MoveUp(index))
        return;
    // The item is taken out and put back one row higher, and selection follows it; Lines has
    // already swapped the same pair.
    QListWidgetItem *item = lvLines->takeItem(index);
    lvLines->insertItem(index - 1, item);
    lvLines->setCurrentRow(index - 1);
    Refresh();
}

void TfManyLines::acLineDownExecute()
{
    const int index = SelectedLine();
    if (index < 0 || index + 1 >= Lines.Count() || !Lines.MoveDown(index))
        return;
    QListWidgetItem *item = lvLines->takeItem(index);
    lvLines->insertItem(index + 1, item);
    lvLines->setCurrentRow(index + 1);
    Refresh();
}

void TfManyLines::edTextChange()
{
    const int index = SelectedLine();
    // The line is left alone when none is selected or when the text was set by ShowLine.
    if (index < 0 || m_showing)
        return;
    Lines.SetText(index, edText->text());
    // The list row shows the same text as the line.
    lvLines->item(index)->setText(edText->text());
    Refresh();
}

void TfManyLines::FontChanged()
{
    const int index = SelectedLine();
    if (index < 0 || m_showing)
        return;
    // Every font control is read together, so any single change writes the whole font; the size
    // comes from seSize, for example 10.
    EditFont.name = cbFont->FaceName();
    EditFont.size = seSize->value();
    EditFont.color = SelectedLevelColor(cbColor);
    uint8_t style = 0;
    // The style is a bit set: bold plus underline gives FontStyleBold | FontStyleUnderline.
    style |= acFontBold->isChecked() ? FontStyleBold : 0;
    style |= acFontItalic->isChecked() ? FontStyleItalic : 0;
    style |= acFontUnderline->isChecked() ? FontStyleUnderline : 0;
    style |= acFontStrikeOut->isChecked() ? FontStyleStrikeOut : 0;
    EditFont.style = style;
    Lines.SetFont(index, EditFont);
    Refresh();
}

// There is no m_showing check, because triggered comes only from a user click, not from setChecked
// in ShowLine.
void TfManyLines::acTextAlignExecute(int alignment)
{
    const int index = SelectedLine();
    if (index < 0)
        return;
    Lines.SetAlignment(index, alignment);
    Refresh();
}

void TfManyLines::seSpaceChange()
{
    const int index = SelectedLine();
    if (index < 0 || m_showing)
        return;
    Lines.SetSpacing(index, seSpace->value());
    Refresh();
}

void TfManyLines::cbEffectSelect()
{
    const int index = SelectedLine();
    const int item = cbEffect->currentIndex();
    // The item is range-checked before indexing ManyLinesMotionOfItem.
    if (index < 0 || item < 0 || item >= ManyLinesMotionCount)
        return;
    Lines.SetEffect(index, ManyLinesMotionOfItem[static_cast<size_t>(item)]);
    Refresh();
}

void TfManyLines::seOffsetChange()
{
    // The offset belongs to all lines, so no selection is needed.
    Lines.SetTopOffset(seOffset->value());
    Refresh();
}

void TfManyLines::acGenerateExecute()
{
    if (Generating())
        return;
    TEffectGenerator &generator = m_context.Generator();
    // Spot and the generator's frame list are emptied, and the preview points at the empty spot
    // for the run.
    Spot.Frames.clear();
    generator.Frames.clear();
    Preview->SetSpot(&Spot);
    // The background is drawn once for the whole run.
    RenderBackground();
    // The plan uses the lines' geometry, the display size and the shared top offset; plan.frames
    // is the last motion step.
    const TManyLinesPlan plan =
        PlanManyLines(Lines.Geometry(), m_context.Width(), m_context.Height(), Lines.GetTopOffset());
    TLevelBitmap frame;
    m_run.Lock({pcML}, {acGenerate, acOK});
    // Frames 0 .. N of 17 ms, then the last picture again for 400 ms.
    const bool made = RunFrames(plan.frames + 2, [&](int k) {
        // At step plan.frames + 1, nothing is drawn: the frame bitmap still holds step plan.frames
        // and is added again as the hold. With plan.frames = 10, steps 0 to 10 move and step 11
        // holds.
        if (k > plan.frames)
            return generator.AddFrame(&frame, ManyLinesHoldTime);
        DrawManyLinesFrame(frame, Background, Lines, plan, k);
        return generator.AddFrame(&frame, MinFrameTime);
    });
    if (!made) {
        // After an incomplete run, the preview goes back to the edited composite and nothing is
        // given to Spot.
        Refresh();
        return;
    }
    generator.AppendFramesToSpot(Spot, true);
    // The preview is pointed at Spot again once it is filled, then plays it.
    Preview->SetSpot(&Spot);
    Preview->Play();
}
