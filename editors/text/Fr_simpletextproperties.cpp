/*
 * Builds a one-line text panel: a title, a line edit with an open-file button and a character
 * count, then a row with the font list, four style toggles, three exclusive alignment toggles, a
 * level box and an LED scheme box. Every edit ends in FireChange, which calls OnChange with the
 * control that changed. Style bits and alignment go into the bound options record at once, while
 * text, colour and face are written only by ApplyToOptions. A scheme change sets m_scheme and
 * rebuilds the level box, whose colours are read from m_scheme. Opening a text file replaces the
 * line and reports a single change with acOpenFile as sender.
 */
#include "editors/text/Fr_simpletextproperties.h"

#include "app/Udialogs.h"
#include "app/Udm.h"
#include "app/Umsgroutines.h"
#include "editors/text/Usimpletext.h"
#include "model/Utsendblocks.h"
#include "platform/Utextfile.h"
#include "widgets/Ufontlist.h"

#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include <utility>

TfSimpleTextProperties::TfSimpleTextProperties(QWidget *owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("fSimpleTextProperties"));

    lbText = new QLabel(this);
    lbText->setObjectName(QStringLiteral("lbText"));
    QFont titleFont = lbText->font();
    titleFont.setPixelSize(16);
    lbText->setFont(titleFont);
    QPalette titlePalette = lbText->palette();
    titlePalette.setColor(QPalette::WindowText, QColor(0x33, 0x33, 0x33));
    lbText->setPalette(titlePalette);

    edText = new QLineEdit(this);
    edText->setObjectName(QStringLiteral("edText"));
    // The edit refuses input past SimpleTextMaxLength characters, so the count beside it never
    // exceeds that limit.
    edText->setMaxLength(SimpleTextMaxLength);
    lbCharCount = new QLabel(QStringLiteral("0"), this);
    lbCharCount->setObjectName(QStringLiteral("lbCharCount"));
    // Reserving the width of four digits keeps the label from resizing, and the edit from
    // shifting, as the count grows.
    lbCharCount->setMinimumWidth(lbCharCount->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
    lbCharCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    cbFont = new TFontList(this);
    cbFont->setObjectName(QStringLiteral("cbFont"));
    cbColor = new TColorBox(this);
    cbColor->setObjectName(QStringLiteral("cbColor"));
    cbColorScheme = new TColorBox(this);
    cbColorScheme->setObjectName(QStringLiteral("cbColorScheme"));

    // The style and alignment actions are checkable toggles; acOpenFile is a plain command.
    acFontBold = MakeAction("acFontBold", true);
    acFontItalic = MakeAction("acFontItalic", true);
    acFontUnderline = MakeAction("acFontUnderline", true);
    acFontStrikeOut = MakeAction("acFontStrikeOut", true);
    acAlignLeft = MakeAction("acAlignLeft", true);
    acAlignCenter = MakeAction("acAlignCenter", true);
    acAlignRight = MakeAction("acAlignRight", true);
    acOpenFile = MakeAction("acOpenFile", false);
    acOpenFile->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    // A QActionGroup is exclusive by default, so checking one alignment unchecks the other two.
    // The initial setChecked does not emit triggered, so no placement is written at construction.
    auto *alignment = new QActionGroup(this);
    for (QAction *a : {acAlignLeft, acAlignCenter, acAlignRight})
        alignment->addAction(a);
    acAlignLeft->setChecked(true);

    // The style buttons show their letter in their own style.
    const auto letter = [this](QAction *action, const QString &text, void (QFont::*set)(bool)) {
        // Builds the button for a style action and shows its letter in that style at 1.15 times
        // the button's point size; for example, the bold action's "B" is drawn in bold.
        QToolButton *button = ButtonFor(action);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        action->setIconText(text);
        QFont f = button->font();
        f.setPointSizeF(f.pointSizeF() * 1.15);
        (f.*set)(true);
        button->setFont(f);
        return button;
    };
    auto *row = new QHBoxLayout;
    row->setSpacing(2);
    row->addWidget(cbFont, 1);
    row->addSpacing(6);
    row->addWidget(letter(acFontBold, QStringLiteral("B"), &QFont::setBold));
    row->addWidget(letter(acFontItalic, QStringLiteral("I"), &QFont::setItalic));
    row->addWidget(letter(acFontUnderline, QStringLiteral("U"), &QFont::setUnderline));
    row->addWidget(letter(acFontStrikeOut, QStringLiteral("S"), &QFont::setStrikeOut));
    row->addSpacing(6);
    // Arrows to the edge (and both ways) show the alignments.
    for (auto [action, glyph] : {std::pair{acAlignLeft, u"\u21E4"}, std::pair{acAlignCenter, u"\u2194"},
                                 std::pair{acAlignRight, u"\u21E5"}}) {
        // Each alignment action gets a text-only button whose text is its arrow glyph.
        QToolButton *button = ButtonFor(action);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        action->setIconText(QString::fromUtf16(glyph));
        row->addWidget(button);
    }
    row->addSpacing(6);
    row->addWidget(cbColor);
    row->addWidget(cbColorScheme);

    auto *textRow = new QHBoxLayout;
    textRow->setSpacing(2);
    textRow->addWidget(edText, 1);
    textRow->addWidget(ButtonFor(acOpenFile));
    textRow->addWidget(lbCharCount);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(lbText);
    layout->addLayout(textRow);
    layout->addLayout(row);
    layout->addStretch(1);

    // Lists: the scheme first, then the levels in its colours, level 15 selected.
    cbColorScheme->SetOnGetColors([](TColorBox *, QList<TColorItem> &items) {
        // Fills the scheme list with one entry per LED scheme, each named by its message and shown
        // in that scheme's full colour.
        for (int s = 0; s < LedSchemeCount; ++s)
            items.append(TColorItem{Msg(LedColorSchemes[static_cast<size_t>(s)].message), LedSchemeFullColor(s)});
    });
    cbColor->SetOnGetColors([this](TColorBox *, QList<TColorItem> &items) {
        // Fills sixteen entries for levels 0..15, labelled 1..16 and coloured in the scheme held
        // in m_scheme. SchemeChanged therefore updates m_scheme before it rebuilds this list.
        for (int level = 0; level < 16; ++level)
            items.append(TColorItem{QString::number(level + 1), LedSchemeQColor(m_scheme, level)});
    });
    // These selections run before the connections below exist, so they report nothing. Index 15 is
    // the level labelled "16".
    cbColorScheme->setCurrentIndex(0);
    cbColor->setCurrentIndex(15);
    cbFont->FillScreenFonts();
    cbFont->SelectDefaultFace();

    connect(edText, &QLineEdit::textChanged, this, [this] {
        // The count is updated before OnChange runs, so a listener sees the new count.
        UpdateCharCount();
        FireChange(edText);
    });
    connect(cbFont, &QComboBox::currentIndexChanged, this, [this] { FireChange(cbFont); });
    connect(cbColor, &QComboBox::currentIndexChanged, this, [this] { FireChange(cbColor); });
    // A scheme change goes through SchemeChanged, which recolours the levels and reports cbColor
    // as the sender.
    connect(cbColorScheme, &QComboBox::currentIndexChanged, this, [this] { SchemeChanged(); });
    connect(acFontBold, &QAction::triggered, this, [this](bool on) { SetStyleBit(tfsBold, on, acFontBold); });
    connect(acFontItalic, &QAction::triggered, this, [this](bool on) { SetStyleBit(tfsItalic, on, acFontItalic); });
    connect(acFontUnderline, &QAction::triggered, this,
            [this](bool on) { SetStyleBit(tfsUnderline, on, acFontUnderline); });
    connect(acFontStrikeOut, &QAction::triggered, this,
            [this](bool on) { SetStyleBit(tfsStrikeOut, on, acFontStrikeOut); });
    // The placement numbers are the middle row of the 3 x 3 grid: 1 left, 4 centre, 7 right.
    connect(acAlignLeft, &QAction::triggered, this, [this] { SetAlignment(1, acAlignLeft); });
    connect(acAlignCenter, &QAction::triggered, this, [this] { SetAlignment(4, acAlignCenter); });
    connect(acAlignRight, &QAction::triggered, this, [this] { SetAlignment(7, acAlignRight); });
    connect(acOpenFile, &QAction::triggered, this, [this] { OpenFile(); });
}

QAction *TfSimpleTextProperties::MakeAction(const char *name, bool checkable)
{
    auto *action = new QAction(this);
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(checkable);
    // Adding the action to the panel lists it among the panel's actions.
    addAction(action);
    return action;
}

QToolButton *TfSimpleTextProperties::ButtonFor(QAction *action)
{
    auto *button = new QToolButton(this);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    return button;
}

eErrorCode TfSimpleTextProperties::ApplyToOptions()
{
    // Nothing is written when no record is bound.
    if (!m_options)
        return ecDataError;
    m_options->Text = edText->text();
    // The colour stored is derived from the scheme and the level, not the box index. For example,
    // level 15 in scheme 2 stores LedSchemeColor(2, 15).
    m_options->TextColor = LedSchemeColor(m_scheme, Level());
    m_options->FontName = cbFont->FaceName();
    return ecOK;
}

void TfSimpleTextProperties::SetTitle(const QString &title)
{
    lbText->setText(title);
}

void TfSimpleTextProperties::SetAlignmentEnabled(bool enabled)
{
    for (QAction *a : {acAlignLeft, acAlignCenter, acAlignRight})
        a->setEnabled(enabled);
}

int TfSimpleTextProperties::Level() const
{
    // An empty box gives currentIndex -1; that case falls back to the top level, 15.
    return cbColor->currentIndex() < 0 ? 15 : cbColor->currentIndex();
}

void TfSimpleTextProperties::FireChange(QObject *sender)
{
    if (OnChange)
        OnChange(sender);
}

void TfSimpleTextProperties::UpdateCharCount()
{
    lbCharCount->setText(QString::number(edText->text().size()));
}

void TfSimpleTextProperties::SetStyleBit(uint8_t bit, bool on, QObject *sender)
{
    // Sets or clears only the given bit and leaves the other style bits as they were. The change
    // is reported even when no record is bound.
    if (m_options)
        m_options->FontStyle = static_cast<uint8_t>(on ? m_options->FontStyle | bit : m_options->FontStyle & ~bit);
    FireChange(sender);
}

void TfSimpleTextProperties::SetAlignment(uint8_t placement, QObject *sender)
{
    if (m_options)
        m_options->Placement = placement;
    FireChange(sender);
}

void TfSimpleTextProperties::SchemeChanged()
{
    // currentIndex is -1 when the box is empty; the clamp keeps m_scheme a valid scheme number.
    m_scheme = std::max(0, cbColorScheme->currentIndex());
    {
        // The levels take the scheme's colours; the chosen level stays chosen.
        const QSignalBlocker blocker(cbColor);
        // Rebuilding can move the current index; blocking the signals keeps that from firing a
        // change with a stale scheme, and one change is reported afterwards.
        cbColor->Rebuild();
    }
    FireChange(cbColor);
}

void TfSimpleTextProperties::OpenFile()
{
    TFileDialogRequest request;
    request.caption = acOpenFile->toolTip();
    // Without DM, the dialog opens with no start folder.
    request.folder = DM ? DM->DocumentsFolder : QString();
    request.filter = Msg(281);
    const QString path = Dialogs().OpenFile(this, request);
    if (path.isEmpty())
        return;
    QStringList lines;
    // The file is read in the device's code page. On failure, the error names the path in native
    // separators with the system's reason, and the text stays unchanged.
    if (TSystemError why; !ReadTextFileLines(path, DeviceCodePageName(DeviceCodePage()), lines, &why)) {
        MsgError(WithSystemReason(Msg(MsgTextFileUnreadable) + QLatin1Char(' ') + QDir::toNativeSeparators(path), why),
                 this);
        return;
    }
    {
        // Blocking the edit's signals stops the textChanged handler from reporting edText; the
        // count is updated by hand and the change is reported once, with acOpenFile as sender.
        const QSignalBlocker blocker(edText);
        edText->setText(SimpleTextFromLines(lines));
    }
    UpdateCharCount();
    FireChange(acOpenFile);
}
