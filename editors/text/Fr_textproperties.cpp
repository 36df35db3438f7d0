/*
 * Builds the full text properties panel. A left column holds multi-line text, the font, a size
 * edit with -/+ buttons, a style toolbar and four size modes. A tab widget holds pages for text
 * and shadow colours with a shadow-direction grid, a 3 x 3 placement grid with a shift cross, four
 * background kinds on a stacked widget, and an effect-settings tab that starts hidden. SetOptions
 * binds a TEffectTextOptions record and loads the five level boxes from it. Style bits, placement,
 * shadow direction, shift, background kind and the selected-frame bitmap are written at once;
 * ApplyToOptions writes the rest after checking the inputs. Each control's number travels in its
 * "tag" property; every edit reaches OnChange through FireChange, and clicks on panels and shadow
 * pictures arrive through eventFilter.
 */
#include "editors/text/Fr_textproperties.h"

#include "app/Udm.h"
#include "app/Ulistviewhelpers.h"
#include "model/Utcomposition.h"
#include "widgets/Fr_imagechooser.h"
#include "widgets/Uactiontoolbutton.h"
#include "widgets/Uclickablelabel.h"
#include "widgets/Ufontlist.h"
#include "widgets/Ulevelcolorbox.h"
#include "widgets/Upictureview.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// The number a control stands for (placement cell, shadow direction, background kind,
// shift step).
const char *const TagProperty = "tag";

int Tag(const QObject *object)
{
    // A null object, or one never tagged, gives 0, because an invalid QVariant converts to 0.
    return object ? object->property(TagProperty).toInt() : 0;
}

void SetTag(QObject *object, int tag)
{
    object->setProperty(TagProperty, tag);
}

// Colours of the placement and shadow panels.
const QColor ButtonFace(240, 240, 240);
const QColor SkyBlue(166, 202, 240);
const QColor Silver(192, 192, 192);
const QColor Grey(128, 128, 128);

constexpr int AlignPanelWidth = 26;
constexpr int AlignPanelHeight = 16;
constexpr int ShadowPanelSide = 30;
constexpr int ShadowPictureSide = 20;

void Paint(QFrame *panel, const QColor &colour)
{
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, colour);
    panel->setPalette(palette);
}

QFrame *Panel(QWidget *parent, const char *name, int tag)
{
    // A clickable box, tagged with the number it stands for; a click reaches the panel through
    // eventFilter.
    auto *panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    panel->setCursor(Qt::PointingHandCursor);
    SetTag(panel, tag);
    return panel;
}

// A letter with its shadow one step towards the direction (0 top-left, 1 top-right,
// 2 bottom-left, 3 bottom-right; -1: the text alone).
QPixmap ShadowPicture(int direction)
{
    QPixmap picture(ShadowPictureSide, ShadowPictureSide);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(16);
    painter.setFont(font);
    const QRect area = picture.rect();
    if (direction >= 0) {
        // Each direction moves the shadow two pixels diagonally. Direction 0 draws it at (-2, -2)
        // and direction 3 at (+2, +2); the dark shadow is drawn first so the red letter lies on
        // top.
        const int dx = (direction == 0 || direction == 2) ? -2 : 2;
        const int dy = (direction == 0 || direction == 1) ? -2 : 2;
        painter.setPen(QColor(102, 0, 0));
        painter.drawText(area.translated(dx, dy), Qt::AlignCenter, QStringLiteral("A"));
    }
    painter.setPen(QColor(255, 0, 0));
    painter.drawText(area, Qt::AlignCenter, QStringLiteral("A"));
    return picture;
}

// A style action's picture: its letter in its style.
QIcon StyleIcon(const QString &letter, uint8_t style)
{
    QPixmap picture(18, 18);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    QFont font = painter.font();
    font.setPixelSize(14);
    // Equality tests turn on exactly one attribute, the one matching the action's own bit, so each
    // icon shows one style.
    font.setBold(style == tfsBold);
    font.setItalic(style == tfsItalic);
    font.setUnderline(style == tfsUnderline);
    font.setStrikeOut(style == tfsStrikeOut);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(picture.rect(), Qt::AlignCenter, letter);
    return QIcon(picture);
}

QAction *Action(QObject *parent, const char *name, const char *text)
{
    auto *action = new QAction(QString::fromLatin1(text), parent);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

QLabel *Caption(QWidget *parent, const char *name, const char *text)
{
    auto *label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QRadioButton *Radio(QWidget *parent, const char *name, const char *text, int tag)
{
    auto *radio = new QRadioButton(QString::fromLatin1(text), parent);
    radio->setObjectName(QString::fromLatin1(name));
    SetTag(radio, tag);
    return radio;
}

TColorBox *LevelBox(QWidget *parent, const char *name)
{
    auto *box = new TColorBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxVisibleItems(16);
    BindLevelColorBox(box);
    return box;
}

} // namespace

// Returns a zero-filled bitmap the size of the composition, with negative sizes clamped to 0. The
// pixels of the strip spot's anchor frame are copied in only when the spot index and the anchor
// are in range and the frame has exactly width x height pixels. Otherwise the bitmap stays all
// zeros.
TLevelBitmap SelectedFrameBitmap(const TComposition &composition)
{
    const int width = std::max(0, composition.Size.widthPx);
    const int height = std::max(0, composition.Size.heightPx);
    TLevelBitmap bitmap(width, height, 0);
    const int spotIndex = composition.StripSpotIndex;
    if (spotIndex < 0 || static_cast<size_t>(spotIndex) >= composition.Spots.size())
        return bitmap;
    const TSpot &spot = composition.Spots[static_cast<size_t>(spotIndex)];
    if (spot.Anchor >= spot.Frames.size())
        return bitmap;
    const TFrm &frame = spot.Frames[spot.Anchor];
    // For example, a 32 x 16 composition needs 512 pixels; a frame of any other size is not
    // copied.
    if (frame.Pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return bitmap;
    bitmap.WritePixels(frame.Pixels.data());
    return bitmap;
}

TfTextProperties::TfTextProperties(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fTextProperties"));
    resize(1130, 185);

    pcTextAdvanced = new QTabWidget(this);
    pcTextAdvanced->setObjectName(QStringLiteral("pcTextAdvanced"));
    tbTextColor = BuildColourPage();
    tbTextPosition = BuildPositionPage();
    tbImgBackground = BuildBackgroundPage();
    tbEffectSettings = new QWidget(pcTextAdvanced);
    tbEffectSettings->setObjectName(QStringLiteral("tbEffectSettings"));
    auto *settingsSite = new QVBoxLayout(tbEffectSettings);
    settingsSite->setContentsMargins(0, 0, 0, 0);
    pcTextAdvanced->addTab(tbTextColor, QStringLiteral("Text colors"));
    pcTextAdvanced->addTab(tbTextPosition, QStringLiteral("Position"));
    pcTextAdvanced->addTab(tbImgBackground, QStringLiteral("Background"));
    pcTextAdvanced->addTab(tbEffectSettings, QStringLiteral("Effect settings"));
    // The effect-settings tab stays hidden until SetEffectSettingsTabVisible shows it.
    pcTextAdvanced->setTabVisible(pcTextAdvanced->indexOf(tbEffectSettings), false);
    pcTextAdvanced->setCurrentWidget(tbTextColor);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(BuildTextColumn());
    layout->addWidget(pcTextAdvanced, 1);

    FillPanelLists();
    TranslateImageChooser();
    // The five colour boxes announce their changes.
    for (TColorBox *box : ColourBoxes())
        connect(box, &QComboBox::currentIndexChanged, this, [this, box] { mTextChange(box); });
}

TfTextProperties::~TfTextProperties() = default;

QWidget *TfTextProperties::BuildTextColumn()
{
    auto *column = new QWidget(this);
    column->setObjectName(QStringLiteral("pText"));
    column->setFixedWidth(330);

    mText = new QPlainTextEdit(column);
    mText->setObjectName(QStringLiteral("mText"));
    mText->setTabChangesFocus(true);
    // The column's controls all report through mTextChange, which only forwards the sender to
    // FireChange.
    connect(mText, &QPlainTextEdit::textChanged, this, [this] { mTextChange(mText); });

    cbTextFont = new TFontList(column);
    cbTextFont->setObjectName(QStringLiteral("cbTextFont"));
    connect(cbTextFont, &QComboBox::currentIndexChanged, this, [this] { mTextChange(cbTextFont); });

    edTextFontSize = new QLineEdit(QStringLiteral("16"), column);
    edTextFontSize->setObjectName(QStringLiteral("edTextFontSize"));
    // The validator allows up to four digits, including the empty string. Empty text is caught by
    // ApplyToOptions as ecMissingInput.
    edTextFontSize->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), edTextFontSize));
    edTextFontSize->setFixedWidth(40);
    edTextFontSize->setAlignment(Qt::AlignRight);
    // Each keystroke goes through edTextFontSizeChange, which reports only sizes within range.
    connect(edTextFontSize, &QLineEdit::textChanged, this, &TfTextProperties::edTextFontSizeChange);

    acFontSizeMinus = Action(this, "acFontSizeMinus", "-");
    acFontSizePlus = Action(this, "acFontSizePlus", "+");
    connect(acFontSizeMinus, &QAction::triggered, this, &TfTextProperties::acFontSizeMinusExecute);
    connect(acFontSizePlus, &QAction::triggered, this, &TfTextProperties::acFontSizePlusExecute);

    ToolBar1 = new QToolBar(column);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setIconSize(QSize(18, 18));
    // One row per style action: the member that receives it, its names, its letter and its style
    // bit.
    const struct
    {
        QAction **action;
        const char *name;
        const char *text;
        const char *letter;
        uint8_t bit;
    } styles[] = {
        {&acBold, "acBold", "Bold", "B", tfsBold},
        {&acItalic, "acItalic", "Italic", "I", tfsItalic},
        {&acUnderline, "acUnderline", "Underline", "U", tfsUnderline},
        {&acStrikeOut, "acStrikeOut", "Strike out", "S", tfsStrikeOut},
    };
    for (const auto &s : styles) {
        QAction *action = Action(this, s.name, s.text);
        action->setCheckable(true);
        action->setIcon(StyleIcon(QString::fromLatin1(s.letter), s.bit));
        // The tag carries the style bit, so acStyleExecute can set or clear it without knowing
        // which action was clicked.
        SetTag(action, s.bit);
        connect(action, &QAction::triggered, this, [this, action] { acStyleExecute(action); });
        ToolBar1->addAction(action);
        *s.action = action;
    }

    auto *sizeLabel = Caption(column, "Label3", "Size");
    auto *sizeRow = new QHBoxLayout;
    sizeRow->setSpacing(2);
    sizeRow->addWidget(sizeLabel);
    sizeRow->addWidget(edTextFontSize);
    for (QAction *action : {acFontSizeMinus, acFontSizePlus}) {
        // The -/+ buttons are text-only 22 x 22 tool buttons driven by their actions.
        auto *button = new TActionToolButton(action, column, Qt::ToolButtonTextOnly);
        button->setFixedSize(22, 22);
        sizeRow->addWidget(button);
    }
    sizeRow->addSpacing(6);
    sizeRow->addWidget(ToolBar1);
    sizeRow->addStretch();

    // The tags 0..3 match the numbers SizeMode returns for these choices.
    rbTextAlignAuto = Radio(column, "rbTextAlignAuto", "Fit to display", 0);
    rbTextAlignW = Radio(column, "rbTextAlignW", "Fit to width", 1);
    rbTextAlignH = Radio(column, "rbTextAlignH", "Fit to height", 2);
    rbTextAlignGivenSize = Radio(column, "rbTextAlignGivenSize", "Given size", 3);
    rbTextAlignAuto->setChecked(true);
    auto *modes = new QGridLayout;
    modes->setSpacing(0);
    modes->setHorizontalSpacing(6); // the second column's choices keep off the first's texts
    modes->addWidget(rbTextAlignAuto, 0, 0);
    modes->addWidget(rbTextAlignW, 0, 1);
    modes->addWidget(rbTextAlignH, 1, 0);
    modes->addWidget(rbTextAlignGivenSize, 1, 1);
    for (QRadioButton *radio : {rbTextAlignAuto, rbTextAlignW, rbTextAlignH, rbTextAlignGivenSize})
        connect(radio, &QRadioButton::clicked, this, [this, radio] { mTextChange(radio); });

    // Hidden at start; when shown, a click toggles the tab widget through Label6Click.
    Label6 = new TClickableLabel(column);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setText(QStringLiteral("Advanced view"));
    Label6->hide();
    connect(Label6, &TClickableLabel::Clicked, this, &TfTextProperties::Label6Click);

    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(mText, 1);
    layout->addWidget(cbTextFont);
    layout->addLayout(sizeRow);
    layout->addLayout(modes);
    layout->addWidget(Label6);
    return column;
}

QWidget *TfTextProperties::BuildColourPage()
{
    auto *page = new QWidget(pcTextAdvanced);
    page->setObjectName(QStringLiteral("tbTextColor"));
    cbTextColor = LevelBox(page, "cbTextColor");
    cbShadowColor = LevelBox(page, "cbShadowColor");
    chb3D = new QCheckBox(QStringLiteral("3D shadow"), page);
    chb3D->setObjectName(QStringLiteral("chb3D"));
    // Shadow starts on; ApplyToOptions copies this state into Shadow.
    chb3D->setChecked(true);
    connect(chb3D, &QCheckBox::clicked, this, [this] { mTextChange(chb3D); });

    auto *colours = new QGridLayout;
    colours->addWidget(Caption(page, "Label1", "Text color"), 0, 0);
    colours->addWidget(cbTextColor, 0, 1);
    colours->addWidget(Caption(page, "Label2", "Shadow color"), 1, 0);
    colours->addWidget(cbShadowColor, 1, 1);
    colours->addWidget(chb3D, 2, 0, 1, 2);
    colours->setRowStretch(3, 1);

    // Four shadow directions in the corners of a 3 x 3 grid; the text in the middle.
    auto *shadowGrid = new QWidget(page);
    auto *grid = new QGridLayout(shadowGrid);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    const struct
    {
        QFrame **panel;
        const char *panelName;
        QLabel **picture;
        const char *pictureName;
        int tag, row, column;
    } corners[] = {
        {&pText3DShadowTL, "pText3DShadowTL", &Image2, "Image2", 0, 0, 0},
        {&pText3DShadowTR, "pText3DShadowTR", &Image1, "Image1", 1, 0, 2},
        {&pText3DShadowBL, "pText3DShadowBL", &Image3, "Image3", 2, 2, 0},
        {&pText3DShadowBR, "pText3DShadowBR", &Image4, "Image4", 3, 2, 2},
    };
    for (const auto &c : corners) {
        QFrame *panel = Panel(shadowGrid, c.panelName, c.tag);
        panel->setFrameShape(QFrame::NoFrame);
        panel->setFixedSize(ShadowPanelSide, ShadowPanelSide);
        auto *picture = new QLabel(panel);
        picture->setObjectName(QString::fromLatin1(c.pictureName));
        picture->setPixmap(ShadowPicture(c.tag));
        // (30 - 20) / 2 = 5, so the 20-pixel picture sits centred in the 30-pixel panel.
        const int border = (ShadowPanelSide - ShadowPictureSide) / 2;
        picture->setGeometry(border, border, ShadowPictureSide, ShadowPictureSide);
        picture->setCursor(Qt::PointingHandCursor);
        SetTag(picture, c.tag);
        // The picture, not its panel, gets the tag and the event filter. Image2Click then paints
        // the picture's parent panel.
        picture->installEventFilter(this);
        grid->addWidget(panel, c.row, c.column);
        *c.panel = panel;
        *c.picture = picture;
    }
    // The middle cell shows the letter without a shadow and takes no clicks.
    Image5 = new QLabel(shadowGrid);
    Image5->setObjectName(QStringLiteral("Image5"));
    Image5->setPixmap(ShadowPicture(-1));
    Image5->setFixedSize(ShadowPanelSide, ShadowPanelSide);
    Image5->setAlignment(Qt::AlignCenter);
    grid->addWidget(Image5, 1, 1);
    for (QFrame *panel : {pText3DShadowTL, pText3DShadowTR, pText3DShadowBR})
        Paint(panel, Silver);
    // Grey marks the chosen direction and silver the others; bottom-left starts grey.
    Paint(pText3DShadowBL, Grey);

    auto *layout = new QHBoxLayout(page);
    layout->addLayout(colours);
    layout->addSpacing(16);
    layout->addWidget(shadowGrid, 0, Qt::AlignTop);
    layout->addStretch();
    return page;
}

QWidget *TfTextProperties::BuildPositionPage()
{
    auto *page = new QWidget(pcTextAdvanced);
    page->setObjectName(QStringLiteral("tbTextPosition"));
    // Placement cells: the tag is column x 3 + row.
    auto *cells = new QGridLayout;
    cells->setSpacing(2);
    const struct
    {
        QFrame **panel;
        const char *name;
    } grid[] = {
        {&pTextRectAlignLT, "pTextRectAlignLT"}, {&pTextRectAlignLC, "pTextRectAlignLC"}, {&pTextRectAlignLB, "pTextRectAlignLB"},
        {&pTextRectAlignCT, "pTextRectAlignCT"}, {&pTextRectAlignCC, "pTextRectAlignCC"}, {&pTextRectAlignCB, "pTextRectAlignCB"},
        {&pTextRectAlignRT, "pTextRectAlignRT"}, {&pTextRectAlignRC, "pTextRectAlignRC"}, {&pTextRectAlignRB, "pTextRectAlignRB"},
    };
    for (int i = 0; i < 9; ++i) {
        QFrame *panel = Panel(page, grid[i].name, i);
        panel->setFixedSize(AlignPanelWidth, AlignPanelHeight);
        // The centre cell, tag 4, starts highlighted.
        Paint(panel, i == 4 ? SkyBlue : ButtonFace);
        panel->installEventFilter(this);
        cells->addWidget(panel, i % 3, i / 3);
        *grid[i].panel = panel;
    }

    // The shift: a cross of four steps around the way back to no shift.
    acTextLeft = Action(this, "acTextLeft", "Left");
    acTextRight = Action(this, "acTextRight", "Right");
    acTextUp = Action(this, "acTextUp", "Up");
    acTextDown = Action(this, "acTextDown", "Down");
    acTextRevert = Action(this, "acTextRevert", "No shift");
    // The tag is the step added to the offset: -1 or +1 on x for Left and Right, and on y for Up
    // and Down.
    SetTag(acTextLeft, -1);
    SetTag(acTextRight, 1);
    SetTag(acTextUp, -1);
    SetTag(acTextDown, 1);
    acTextLeft->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    acTextRight->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    acTextUp->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    acTextDown->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    acTextRevert->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
    for (QAction *action : {acTextLeft, acTextRight})
        connect(action, &QAction::triggered, this, [this, action] { acTextLeftExecute(action); });
    for (QAction *action : {acTextUp, acTextDown})
        connect(action, &QAction::triggered, this, [this, action] { acTextUpExecute(action); });
    connect(acTextRevert, &QAction::triggered, this, &TfTextProperties::acTextRevertExecute);
    auto *shift = new QGridLayout;
    shift->setSpacing(1);
    shift->addWidget(new TActionToolButton(acTextUp, page), 0, 1);
    shift->addWidget(new TActionToolButton(acTextLeft, page), 1, 0);
    shift->addWidget(new TActionToolButton(acTextRevert, page), 1, 1);
    shift->addWidget(new TActionToolButton(acTextRight, page), 1, 2);
    shift->addWidget(new TActionToolButton(acTextDown, page), 2, 1);

    auto *layout = new QGridLayout(page);
    layout->addWidget(Caption(page, "Label8", "Place in the display"), 0, 0);
    layout->addLayout(cells, 1, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(Caption(page, "Label9", "Shift"), 0, 1);
    layout->addLayout(shift, 1, 1, Qt::AlignLeft | Qt::AlignTop);
    layout->setColumnMinimumWidth(0, 140);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(2, 1);
    return page;
}

QWidget *TfTextProperties::BuildBackgroundPage()
{
    auto *page = new QWidget(pcTextAdvanced);
    page->setObjectName(QStringLiteral("tbImgBackground"));
    // Each radio's tag is its background kind, and rbGradientClick shows the stacked page whose
    // index equals that tag. The pages are therefore added in this same order.
    rbGradient = Radio(page, "rbGradient", "Gradient", bkGradient);
    rbColor = Radio(page, "rbColor", "Color", bkSolid);
    rbPicture = Radio(page, "rbPicture", "Picture", bkPicture);
    rbSelectedFrame = Radio(page, "rbSelectedFrame", "Selected frame", bkBitmap);
    // Solid colour is the starting kind, matching the tbColor page shown below.
    rbColor->setChecked(true);
    for (QRadioButton *radio : {rbGradient, rbColor, rbPicture, rbSelectedFrame})
        connect(radio, &QRadioButton::clicked, this, [this, radio] { rbGradientClick(radio); });

    pcBkg = new QStackedWidget(page);
    pcBkg->setObjectName(QStringLiteral("pcBkg"));

    tbGradient = new QWidget(pcBkg);
    tbGradient->setObjectName(QStringLiteral("tbGradient"));
    cbColor1 = LevelBox(tbGradient, "cbColor1");
    cbColor2 = LevelBox(tbGradient, "cbColor2");
    acGradient = Action(this, "acGradient", "Gradient direction");
    acGradient->setCheckable(true);
    acGradient->setChecked(true);
    acFlip = Action(this, "acFlip", "Swap colors");
    // Without DM, both actions have no icon.
    if (DM) {
        acGradient->setIcon(DM->Images.il32x32Std.Icon(Img32::GradientVertical));
        acFlip->setIcon(DM->Images.il32x32Std.Icon(Img32::Flip));
    }
    connect(acGradient, &QAction::triggered, this, &TfTextProperties::acGradientExecute);
    connect(acFlip, &QAction::triggered, this, &TfTextProperties::acFlipExecute);
    auto *gradient = new QGridLayout(tbGradient);
    gradient->addWidget(Caption(tbGradient, "Label4", "Color 1"), 0, 0);
    gradient->addWidget(cbColor1, 0, 1);
    gradient->addWidget(Caption(tbGradient, "Label5", "Color 2"), 1, 0);
    gradient->addWidget(cbColor2, 1, 1);
    auto *gradientButton = new TActionToolButton(acGradient, tbGradient);
    gradientButton->setIconSize(QSize(32, 32));
    auto *flipButton = new TActionToolButton(acFlip, tbGradient);
    flipButton->setIconSize(QSize(32, 32));
    gradient->addWidget(gradientButton, 0, 2, 2, 1);
    gradient->addWidget(flipButton, 0, 3, 2, 1);
    gradient->setColumnStretch(4, 1);
    gradient->setRowStretch(2, 1);

    tbColor = new QWidget(pcBkg);
    tbColor->setObjectName(QStringLiteral("tbColor"));
    cbColor3 = LevelBox(tbColor, "cbColor3");
    auto *solid = new QGridLayout(tbColor);
    solid->addWidget(Caption(tbColor, "Label7", "Background color"), 0, 0);
    solid->addWidget(cbColor3, 0, 1);
    solid->setColumnStretch(2, 1);
    solid->setRowStretch(1, 1);

    tbPicture = new QWidget(pcBkg);
    tbPicture->setObjectName(QStringLiteral("tbPicture"));
    ImageChooser = new TfImageChooser(tbPicture);
    auto *picture = new QVBoxLayout(tbPicture);
    picture->setContentsMargins(0, 0, 0, 0);
    picture->addWidget(ImageChooser);
    // Picture edits in the chooser reach OnChange with the chooser's own sender.
    ImageChooser->OnChange = [this](QObject *sender) { FireChange(sender); };

    tbSelFrame = new QWidget(pcBkg);
    tbSelFrame->setObjectName(QStringLiteral("tbSelFrame"));
    imSelFrame = new TPictureView(tbSelFrame);
    imSelFrame->setObjectName(QStringLiteral("imSelFrame"));
    auto *frame = new QVBoxLayout(tbSelFrame);
    frame->setContentsMargins(4, 4, 4, 4);
    frame->addWidget(imSelFrame);

    for (QWidget *p : {tbGradient, tbColor, tbPicture, tbSelFrame})
        pcBkg->addWidget(p);
    pcBkg->setCurrentWidget(tbColor);

    auto *radios = new QVBoxLayout;
    radios->setSpacing(2);
    for (QRadioButton *radio : {rbGradient, rbColor, rbPicture, rbSelectedFrame})
        radios->addWidget(radio);
    radios->addStretch();
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(radios);
    layout->addWidget(pcBkg, 1);
    return page;
}

void TfTextProperties::FillPanelLists()
{
    // The list follows tag order, so a panel's index in AlignPanels equals its tag.
    AlignPanels = {pTextRectAlignLT, pTextRectAlignLC, pTextRectAlignLB, pTextRectAlignCT, pTextRectAlignCC,
                   pTextRectAlignCB, pTextRectAlignRT, pTextRectAlignRC, pTextRectAlignRB};
    ShadowPanels = {pText3DShadowTL, pText3DShadowTR, pText3DShadowBL, pText3DShadowBR};
}

QList<TColorBox *> TfTextProperties::ColourBoxes() const
{
    // The five level boxes that SetOptions loads and that report their index changes.
    return {cbTextColor, cbShadowColor, cbColor1, cbColor3, cbColor2};
}

void TfTextProperties::InitControls()
{
    // Refills the panel lists and the font list, selects DefaultTextFace, and returns to the
    // colour tab.
    FillPanelLists();
    cbTextFont->FillScreenFonts();
    cbTextFont->SelectDefaultFace(DefaultTextFace);
    pcTextAdvanced->setCurrentWidget(tbTextColor);
}

void TfTextProperties::SetOptions(TEffectTextOptions *options)
{
    // A null record only unbinds; the controls keep their values.
    m_options = options;
    if (!m_options)
        return;
    // SelectLevelColor selects with the box's signals blocked: nothing is announced.
    SelectLevelColor(cbTextColor, m_options->TextColor);
    SelectLevelColor(cbShadowColor, m_options->ShadowColor);
    // The gradient's first colour and the solid colour share Color1, so both boxes load from it.
    SelectLevelColor(cbColor1, m_options->Background.Color1);
    SelectLevelColor(cbColor3, m_options->Background.Color1);
    SelectLevelColor(cbColor2, m_options->Background.Color2);
}

uint8_t TfTextProperties::SizeMode() const
{
    // Maps the checked size mode to 0..3; with none checked it gives 3.
    if (rbTextAlignAuto->isChecked())
        return 0;
    if (rbTextAlignW->isChecked())
        return 1;
    if (rbTextAlignH->isChecked())
        return 2;
    return 3;
}

uint8_t TfTextProperties::BackgroundKind() const
{
    // Returns the checked radio's tag; with none checked it gives bkSolid.
    for (QRadioButton *radio : {rbGradient, rbColor, rbPicture, rbSelectedFrame})
        if (radio->isChecked())
            return static_cast<uint8_t>(Tag(radio));
    return bkSolid;
}

eErrorCode TfTextProperties::ApplyToOptions()
{
    // The checks run in order and write nothing on failure: an unbound record gives
    // ecInputDataError; an empty size, or the picture kind without an existing file, gives
    // ecMissingInput.
    if (!m_options)
        return ecInputDataError;
    if (edTextFontSize->text().isEmpty())
        return ecMissingInput;
    const QString path = ImageChooser->PicturePath;
    if (rbPicture->isChecked() && (path.isEmpty() || !QFileInfo(path).isFile()))
        return ecMissingInput;

    TEffectTextOptions &o = *m_options;
    QString text = mText->toPlainText();
    // Line breaks are stored as CR LF; for example, "A\nB" becomes "A\r\nB".
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    o.Text = text;
    const uint8_t kind = BackgroundKind();
    o.Background.Kind = kind;
    // Color1 comes from the page of the chosen kind. The picture and selected-frame kinds take the
    // chooser's background colour.
    switch (kind) {
    case bkGradient:
        o.Background.Color1 = SelectedLevelColor(cbColor1);
        break;
    case bkSolid:
        o.Background.Color1 = SelectedLevelColor(cbColor3);
        break;
    default:
        o.Background.Color1 = ImageChooser->BackgroundColor();
        break;
    }
    // Color2 is always written from cbColor2, whatever kind is chosen.
    o.Background.Color2 = SelectedLevelColor(cbColor2);
    o.TextColor = SelectedLevelColor(cbTextColor);
    o.ShadowColor = SelectedLevelColor(cbShadowColor);
    o.Shadow = chb3D->isChecked();
    o.FontName = cbTextFont->FaceName();
    bool number = false;
    const int size = edTextFontSize->text().toInt(&number);
    // When the text does not parse as a number, FallbackFontSize is stored.
    o.FontSize = number ? size : FallbackFontSize;
    o.SizeMode = SizeMode();
    // Checked gives 1; this matches the vertical icon that acGradientExecute shows when the action
    // is checked.
    o.Background.GradientDirection = acGradient->isChecked() ? 1 : 0;
    o.Background.Image.Path = path;
    o.Background.Image.DisplayMode = ImageChooser->FillMode;
    o.Background.Image.FillColor = ImageChooser->BackgroundColor();
    return ecOK;
}

void TfTextProperties::ShowImageBackgroundTab(bool visible)
{
    pcTextAdvanced->setTabVisible(pcTextAdvanced->indexOf(tbImgBackground), visible);
    // Switching to the first tab keeps a hidden background tab from staying current.
    pcTextAdvanced->setCurrentIndex(0);
}

void TfTextProperties::SetEffectSettingsTabVisible(bool visible)
{
    pcTextAdvanced->setTabVisible(pcTextAdvanced->indexOf(tbEffectSettings), visible);
}

void TfTextProperties::TranslateImageChooser()
{
    ImageChooser->RefreshLanguage();
}

void TfTextProperties::FireChange(QObject *sender)
{
    if (OnChange)
        OnChange(sender);
}

void TfTextProperties::mTextChange(QObject *sender)
{
    FireChange(sender);
}

void TfTextProperties::edTextFontSizeChange()
{
    bool number = false;
    const int size = edTextFontSize->text().toInt(&number);
    // Text outside MinFontSize..MaxFontSize while typing is not reported.
    if (number && size >= MinFontSize && size <= MaxFontSize)
        FireChange(edTextFontSize);
}

void TfTextProperties::acFontSizeMinusExecute()
{
    bool number = false;
    const int size = edTextFontSize->text().toInt(&number);
    // The buttons only set the text: textChanged then runs edTextFontSizeChange, which does the
    // reporting. The size stops at MinFontSize here and at MaxFontSize in the plus handler.
    if (number && size > MinFontSize)
        edTextFontSize->setText(QString::number(size - 1));
}

void TfTextProperties::acFontSizePlusExecute()
{
    bool number = false;
    const int size = edTextFontSize->text().toInt(&number);
    if (number && size < MaxFontSize)
        edTextFontSize->setText(QString::number(size + 1));
}

void TfTextProperties::acStyleExecute(QAction *action)
{
    if (m_options) {
        // The tag set in BuildTextColumn is the style bit to set or clear, following the action's
        // checked state.
        const auto bit = static_cast<uint8_t>(Tag(action));
        if (action->isChecked())
            m_options->FontStyle = static_cast<uint8_t>(m_options->FontStyle | bit);
        else
            m_options->FontStyle = static_cast<uint8_t>(m_options->FontStyle & ~bit);
    }
    FireChange(action);
}

// Handles all nine placement cells: it paints the clicked one sky blue and the others button face,
// then stores the clicked cell's tag as Placement.
void TfTextProperties::pTextRectAlignLTClick(QFrame *panel)
{
    for (QFrame *p : AlignPanels)
        Paint(p, p == panel ? SkyBlue : ButtonFace);
    if (m_options)
        m_options->Placement = static_cast<uint8_t>(Tag(panel));
    FireChange(panel);
}

void TfTextProperties::Image2Click(QLabel *picture)
{
    // The panel whose picture was clicked turns grey and the other three silver; the picture's tag
    // is stored as ShadowDirection.
    for (QFrame *p : ShadowPanels)
        Paint(p, p == picture->parentWidget() ? Grey : Silver);
    if (m_options)
        m_options->ShadowDirection = static_cast<uint8_t>(Tag(picture));
    FireChange(picture);
}

void TfTextProperties::acTextLeftExecute(QAction *action)
{
    // For example, from (0, 0), two clicks of Left give (-2, 0) and one click of Right then gives
    // (-1, 0).
    if (m_options)
        m_options->Offset.rx() += Tag(action);
    FireChange(action);
}

void TfTextProperties::acTextUpExecute(QAction *action)
{
    if (m_options)
        m_options->Offset.ry() += Tag(action);
    FireChange(action);
}

void TfTextProperties::acTextRevertExecute()
{
    if (m_options)
        m_options->Offset = QPoint(0, 0);
    FireChange(acTextRevert);
}

void TfTextProperties::acFlipExecute()
{
    // The first index is kept before the swap so the second box can receive it.
    const int first = cbColor1->currentIndex();
    {
        // The two boxes change as one: the flip announces itself once, below.
        const QSignalBlocker b1(cbColor1);
        const QSignalBlocker b2(cbColor2);
        cbColor1->setCurrentIndex(cbColor2->currentIndex());
        cbColor2->setCurrentIndex(first);
    }
    FireChange(acFlip);
}

void TfTextProperties::acGradientExecute()
{
    // The icon follows the checked state: checked shows vertical, unchecked shows horizontal.
    if (DM)
        acGradient->setIcon(DM->Images.il32x32Std.Icon(acGradient->isChecked() ? Img32::GradientVertical
                                                                              : Img32::GradientHorizontal));
    FireChange(acGradient);
}

void TfTextProperties::Label6Click()
{
    // Shows or hides the whole tab widget.
    pcTextAdvanced->setVisible(!pcTextAdvanced->isVisible());
    FireChange(Label6);
}

void TfTextProperties::rbGradientClick(QObject *sender)
{
    const int kind = Tag(sender);
    // The range check keeps an out-of-range tag from selecting a page, but the tag is still stored
    // as the kind.
    if (kind >= 0 && kind < pcBkg->count())
        pcBkg->setCurrentIndex(kind);
    if (m_options)
        m_options->Background.Kind = static_cast<uint8_t>(kind);
    // The frame picture is taken again on each click, so it shows the current anchor frame.
    // Without DM it is an empty bitmap, which is also what the record receives.
    if (pcBkg->currentWidget() == tbSelFrame) {
        const TLevelBitmap picture = DM ? SelectedFrameBitmap(DM->Composition) : TLevelBitmap();
        imSelFrame->SetPicture(picture.ToImage());
        if (m_options)
            m_options->Bitmap.Assign(picture);
    }
    FireChange(sender);
}

bool TfTextProperties::eventFilter(QObject *watched, QEvent *event)
{
    // The filter is installed on the nine placement panels and the four shadow pictures. The only
    // QLabels that reach it are therefore shadow pictures.
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        // A left release counts as a click only inside the widget, so dragging off a panel before
        // releasing selects nothing.
        if (widget && mouse->button() == Qt::LeftButton && widget->rect().contains(mouse->position().toPoint())) {
            if (auto *panel = qobject_cast<QFrame *>(watched); panel && AlignPanels.contains(panel)) {
                pTextRectAlignLTClick(panel);
                return true;
            }
            if (auto *picture = qobject_cast<QLabel *>(watched)) {
                Image2Click(picture);
                return true;
            }
        }
    }
    // Every other event takes the base class's path.
    return QWidget::eventFilter(watched, event);
}
