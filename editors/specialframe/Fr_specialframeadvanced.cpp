/*
 * Runs the dialog that edits one special frame of the composition: the constructor builds a tab
 * strip for the time, date, temperature, clock, text and background options, a working area, a
 * label panel and a bottom row of buttons driven by actions, then loads the frame's background and
 * labels (or the stored defaults for a new frame) and connects the controls. m_frame points either
 * at the caller's frame, when EditableFrame accepts it, or at the dialog's own m_standIn, and
 * m_accepted decides whether exec shows the window at all. m_background holds the label-free
 * background that LoadFromFrame fills, that RenderBackground redraws and that acOkExecute writes
 * back. On OK the background and the background with the labels drawn over it go into the frame,
 * and the options go both into the frame and into the stored settings. Cancel, Escape and closing
 * the window all end with result 2 and change nothing further; a 500 ms timer runs from
 * construction until done.
 */
#include "editors/specialframe/Fr_specialframeadvanced.h"

#include "app/Fr_question.h"
#include "app/Udm.h"
#include "app/Uimagelists.h"
#include "app/Ulistviewhelpers.h"
#include "app/Umsgroutines.h"
#include "editors/specialframe/Uspecialframegeometry.h"
#include "editors/specialframe/Uspecialframewidgets.h"
#include "editors/text/Ubackgroundpage.h"
#include "model/Uglobaldefs.h"
#include "platform/Ufonts.h"
#include "widgets/Fr_imagechooser.h"
#include "widgets/Ufontlist.h"
#include "widgets/Ulevelcolorbox.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Sets the object name and returns the same pointer, so a widget can be created, named and stored
// in one expression. These names are what the window's texts are matched by, which is why
// BuildOptions renames two buttons of the background page.
template <typename T>
T *Named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The button of an action in the bottom panel.
QPushButton *ActionButton(QAction *action, QWidget *parent, const char *name)
{
    // The button copies the action's text, icon, tool tip and enabled state once now and again on
    // every changed signal of the action. A click triggers the action, so the action's own
    // triggered connections do the work. Auto-default is off so that Enter in the dialog does not
    // press whichever of these buttons has focus.
    auto *button = Named(new QPushButton(parent), name);
    button->setAutoDefault(false);
    const auto follow = [button, action] {
        button->setText(action->text());
        button->setIcon(action->icon());
        button->setToolTip(action->toolTip());
        button->setEnabled(action->isEnabled());
    };
    follow();
    QObject::connect(action, &QAction::changed, button, follow);
    QObject::connect(button, &QPushButton::clicked, action, [action] { action->trigger(); });
    return button;
}

// A font size box that takes a typed size below its range as the smallest size.
class TFontSizeBox : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;

protected:
    // A typed number is clamped into the range instead of being rejected; with a range of 8 to 72,
    // typing 3 gives 8 and typing 100 gives 72. Any other input gets the spin box's own fixup.
    void fixup(QString &input) const override
    {
        bool ok = false;
        const int value = input.toInt(&ok);
        if (ok)
            input = QString::number(std::clamp(value, minimum(), maximum()));
        else
            QSpinBox::fixup(input);
    }
    // QSpinBox calls a positive number outside the range Invalid, which would block the keystroke;
    // Intermediate lets typing go on (a 1 on the way to 12) and leaves fixup to clamp the value
    // when editing ends. Empty input and non-positive numbers keep the base state.
    QValidator::State validate(QString &input, int &pos) const override
    {
        const QValidator::State state = QSpinBox::validate(input, pos);
        // A number below the range is what the user typed so far, or a size to be raised.
        return state == QValidator::Invalid && !input.isEmpty() && input.toInt() > 0 ? QValidator::Intermediate
                                                                                       : state;
    }
};

// The display size of the composition; the given size without a data module.
void CompositionSize(int &width, int &height)
{
    // Without a data module the width and height the caller passed stay as they are.
    if (!DM)
        return;
    width = DM->Composition.Size.widthPx;
    height = DM->Composition.Size.heightPx;
}

// A frame can be edited only when it is marked special, has special data and holds exactly width x
// height entries both in its pixels and in its special background; a 64 x 32 composition needs
// 2048 of each. The product is taken in size_t so that large sizes cannot overflow int.
bool EditableFrame(const TFrm *frame, int width, int height)
{
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    return frame && frame->Special && frame->SpecialFrame && frame->Pixels.size() == pixels
           && frame->SpecialFrame->background.size() == pixels;
}

} // namespace

// The width and height arguments are replaced by the composition size when there is a data module,
// then raised to at least 1, so the pixel count and the bitmap below are never zero.
TfSpecialFrameAdvanced::TfSpecialFrameAdvanced(QWidget *owner, const bool &editing, const int &height,
                                               const int &width, TFrm *frame)
    : QDialog(owner), m_editing(editing), m_width(width), m_height(height), m_clock(&SystemWallClock())
{
    setObjectName(QStringLiteral("fSpecialFrameAdvanced"));
    setSizeGripEnabled(true);
    CompositionSize(m_width, m_height);
    m_width = std::max(1, m_width);
    m_height = std::max(1, m_height);
    // A rejected frame is never written through: m_frame then points at m_standIn, a special frame
    // of the right size made here, and editing is turned off so nothing is loaded from it; exec
    // refuses to show the window in that case.
    m_accepted = EditableFrame(frame, m_width, m_height);
    if (m_accepted) {
        m_frame = frame;
    } else {
        // A stand-in, so that the window can be built; it is never shown.
        m_standIn = TFrm(m_width * m_height, MinFrameTime);
        m_standIn.SetSpecial(true);
        m_frame = &m_standIn;
        m_editing = false;
    }

    // Pictures, lists and actions.
    ImageList = std::make_unique<TImageList>(QStringLiteral("il24x24SpecialKinds"));
    ilDelete = std::make_unique<TImageList>(QStringLiteral("il12x12Delete"));
    // Each action is also added to the dialog, which a QAction needs for its shortcut to work, as
    // Escape on acCancel does.
    const auto action = [this](const char *name) {
        auto *a = Named(new QAction(this), name);
        addAction(a);
        return a;
    };
    acOk = action("acOk");
    acCancel = action("acCancel");
    acSetDefault = action("acSetDefault");
    acAddTextLabel = action("acAddTextLabel");
    acDeleteTextLabel = action("acDeleteTextLabel");
    acCenterH = action("acCenterH");
    acCenterV = action("acCenterV");
    acTextBold = action("acTextBold");
    acTextItalic = action("acTextItalic");
    acTextUnderline = action("acTextUnderline");
    acTextStrikeOut = action("acTextStrikeOut");
    // The four style actions are checkable, so each stays down or up as a toggle; BuildTextTab
    // shows the same actions on ToolBar2.
    for (QAction *style : {acTextBold, acTextItalic, acTextUnderline, acTextStrikeOut})
        style->setCheckable(true);
    // The standard icons come from the data module; the delete icon comes from the window's own
    // list and is set in any case.
    if (DM) {
        acOk->setIcon(DM->Images.il16x16Std.Icon(Img16::Ok));
        acCancel->setIcon(DM->Images.il16x16Std.Icon(Img16::Cancel));
        acSetDefault->setIcon(DM->Images.il16x16Std.Icon(Img16::Settings));
        acAddTextLabel->setIcon(DM->Images.il16x16Std.Icon(Img16::TextLabel));
    }
    acDeleteTextLabel->setIcon(ilDelete->Icon(0));

    // The order of building matters: BuildOptions creates pcOptions and BuildWorkingArea fills
    // center before both go into Panel1, and Panel2 and pnlBottom must exist before the layouts
    // below place them.
    BuildSlotList();
    BuildOptions();
    auto *center = new QWidget(this);
    BuildWorkingArea(center);
    Panel1 = Named(new QWidget(this), "Panel1");
    auto *panel1 = new QVBoxLayout(Panel1);
    panel1->setContentsMargins(0, 0, 0, 0);
    panel1->setSpacing(0);
    panel1->addWidget(pcOptions);
    panel1->addWidget(center, 1);
    BuildLabelPanel();
    BuildBottom();

    // Left to right: SB, Panel1 taking the spare width and Panel2 at its fixed width; the bottom
    // panel sits under all three.
    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    middle->addWidget(SB);
    middle->addWidget(Panel1, 1);
    middle->addWidget(Panel2);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(middle, 1);
    layout->addWidget(pnlBottom);

    // The timer ticks every 500 ms into TimerTimer; it starts at the end of the constructor and is
    // stopped in done and in the destructor.
    Timer = Named(new QTimer(this), "Timer");
    Timer->setInterval(500);
    PopupMenu = Named(new QMenu(this), "PopupMenu");
    PopupMenu->addAction(acCenterH);
    PopupMenu->addAction(acCenterV);

    // The texts, then what the window shows at first.
    if (DM)
        DM->LanguageChanger.Apply(this, QStringLiteral("fSpecialFrameAdvanced"));
    m_grip = QImage(SpecialFrameGripResource);
    // Escape cancels; closing the window reaches the same handler through reject.
    acCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    pcOptions->setCurrentWidget(tbTime);
    BackgroundPage->pcBkg->setCurrentWidget(BackgroundPage->tbColor);
    // The clock tab is hidden when the composition is under 32 pixels in either direction, e.g. 24
    // x 64; the tab stays in pcOptions, only invisible.
    if (m_width < 32 || m_height < 32)
        pcOptions->setTabVisible(pcOptions->indexOf(tbClock), false);
    // The background page's texts are refreshed after the language has been applied to the window.
    BackgroundPage->RefreshLanguage();
    // The background bitmap and the box that shows it both take the composition's pixel size.
    m_background.SetSize(m_width, m_height);
    pbBkg->resize(m_width, m_height);

    // These blockers last until the constructor returns, so the four format lists emit no signals
    // while they are filled and while everything after this line runs.
    const QSignalBlocker timeBlocker(cbTimeFormat);
    const QSignalBlocker dateBlocker(cbDateFormat);
    const QSignalBlocker tempBlocker(cbTempFormat);
    const QSignalBlocker clockBlocker(cbClockFormat);
    cbTimeFormat->addItems(TimeFormats);
    cbDateFormat->addItems(DateFormats);
    cbTempFormat->addItems(TemperatureFormats);
    // The clock formats are three texts of the message table, taken in the current language.
    cbClockFormat->addItems({Msg(250), Msg(251), Msg(252)});
    for (QComboBox *box : {cbTimeFormat, cbDateFormat, cbTempFormat, cbClockFormat})
        box->setCurrentIndex(0);

    // All eight colour boxes get the level colours; the label colour starts at the last level.
    for (TColorBox *box : {cbTimeColor, cbDateColor, cbTempColor, cbClockFrame, cbClockHourSign, cbClockMinuteSign,
                           cbClockSecondSign, cbLabelColor})
        BindLevelColorBox(box);
    SelectLevelColor(cbLabelColor, LevelColors[LevelMax]);
    for (QComboBox *box : {cbTimeGMT, cbDateGMT, cbClockGMT})
        FillOffsetList(box);

    // Slot rows come first, then LoadFromFrame selects values and adds label rows, then AutoScale
    // fits the zoom. An edited frame keeps the pixels LoadFromFrame wrote, while a new frame's
    // background is rendered from the settings.
    CreateSlotRows(m_editing);
    LoadFromFrame(m_editing);
    AutoScale();
    if (!m_editing)
        RenderBackground();
    // From here on every change on the background page renders the background again.
    BackgroundPage->OnChange = [this] { RenderBackground(); };
    ShowOptionsTab(sekEmpty);
    cbLabelFont->FillScreenFonts();
    cbLabelFont->SelectDefaultFace(DefaultTextFace);
    // The direction button shows the vertical icon when it is checked and the horizontal one
    // otherwise.
    if (DM)
        BackgroundPage->acGradient->setIcon(DM->Images.il32x32Std.Icon(
            BackgroundPage->acGradient->isChecked() ? Img32::GradientVertical : Img32::GradientHorizontal));
    // The handlers are connected last, so textChanged and valueChanged, which fire on programmatic
    // changes too, do not run edLabelTextChange for values set while building and loading.
    ConnectTabControls();

    connect(acOk, &QAction::triggered, this, [this] { acOkExecute(); });
    connect(acCancel, &QAction::triggered, this, [this] { acCancelExecute(); });
    connect(acSetDefault, &QAction::triggered, this, [this] { acSetDefaultExecute(); });
    connect(acAddTextLabel, &QAction::triggered, this, [this] { acAddTextLabelExecute(); });
    connect(acCenterH, &QAction::triggered, this, [this] { acCenterHExecute(); });
    connect(acCenterV, &QAction::triggered, this, [this] { acCenterVExecute(); });
    connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });
    Timer->start();

    resize(1100, 680);
}

TfSpecialFrameAdvanced::~TfSpecialFrameAdvanced()
{
    // The timer is stopped before the dialog's members are destroyed.
    Timer->stop();
}

// A rejected frame is reported with an error message to the parent and the call returns 2 at once,
// the same result as Cancel, without showing the window.
int TfSpecialFrameAdvanced::exec()
{
    if (!m_accepted) {
        MsgError(Msg(172), parentWidget());
        setResult(2);
        return 2;
    }
    return QDialog::exec();
}

// Closing the window or pressing Escape goes through Cancel, so the result is 2 rather than
// QDialog's 0.
void TfSpecialFrameAdvanced::reject()
{
    acCancelExecute();
}

// Null restores the system clock. Every slot image is redrawn so that the times shown follow the
// new clock at once.
void TfSpecialFrameAdvanced::SetWallClock(const TWallClock *clock)
{
    m_clock = clock ? clock : &SystemWallClock();
    for (int slot = 0; slot < SpecialFrameSlots; ++slot)
        DrawSlotImage(slot);
}

// Only the first show does this. The layout is activated first so the working area has its real
// size; the AutoScale in the constructor ran before the window had a size.
void TfSpecialFrameAdvanced::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // The working area has its size only now: the zoom that fits it, then the layout.
    if (QLayout *l = layout())
        l->activate();
    AutoScale();
    FormResize();
}

// Both OK (1) and Cancel (2) end here, so no timer tick reaches a closed dialog.
void TfSpecialFrameAdvanced::done(int result)
{
    Timer->stop();
    QDialog::done(result);
}

// ---- building --------------------------------------------------------------------------------

void TfSpecialFrameAdvanced::BuildBottom()
{
    // Left to right: the default-settings button, the guides box, a stretch, then OK and Cancel.
    pnlBottom = Named(new QWidget(this), "pnlBottom");
    chbShowGuides = Named(new QCheckBox(pnlBottom), "chbShowGuides");
    btnSetDefault = ActionButton(acSetDefault, pnlBottom, "btnSetDefault");
    btnOk = ActionButton(acOk, pnlBottom, "btnOk");
    btnCancel = ActionButton(acCancel, pnlBottom, "btnCancel");
    auto *bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(8, 6, 8, 6);
    bottom->addWidget(btnSetDefault);
    bottom->addSpacing(16);
    bottom->addWidget(chbShowGuides);
    bottom->addStretch(1);
    bottom->addWidget(btnOk);
    bottom->addWidget(btnCancel);
    connect(chbShowGuides, &QCheckBox::clicked, this, [this] { chbShowGuidesClick(); });
}

// One item per offset from UtcOffsetFirst to UtcOffsetLast, each carrying its offset as item data.
// The standard offset is then selected, with signals blocked so that neither the filling nor the
// selection reaches a handler.
void TfSpecialFrameAdvanced::FillOffsetList(QComboBox *box)
{
    const QSignalBlocker blocker(box);
    box->clear();
    for (int offset = UtcOffsetFirst; offset <= UtcOffsetLast; ++offset)
        box->addItem(UtcOffsetText(offset), offset);
    box->setCurrentIndex(UtcOffsetItem(StandardUtcOffsetHours()));
}

// The object names are head + prefix + tail, so prefix "Time" gives cbTimeSize, chbTimeIcon,
// lbTimeGMT and so on. Without an offset, offset and labels[3] come back null and the offset row
// stays empty. Grid columns 0-1 and 3-4 hold label and control pairs, 2 and 5 are 16-pixel gaps, 6
// holds the two check boxes and 7 takes spare width.
QWidget *TfSpecialFrameAdvanced::BuildSimpleKindTab(const char *tabName, const char *prefix, bool withOffset,
                                                    QComboBox *&size, QComboBox *&format, TColorBox *&colour,
                                                    QComboBox *&offset, QCheckBox *&icon, QCheckBox *&showFrame,
                                                    QLabel *labels[4])
{
    auto *tab = Named(new QWidget(pcOptions), tabName);
    const QString p = QString::fromLatin1(prefix);
    const auto name = [&p](const char *head, const char *tail) {
        return QString::fromLatin1(head) + p + QString::fromLatin1(tail);
    };
    size = new QComboBox(tab);
    size->setObjectName(name("cb", "Size"));
    // Sizes run from 1 to DigitStripCount, so item index + 1 is the size.
    for (int s = 1; s <= DigitStripCount; ++s)
        size->addItem(QString::number(s));
    format = new QComboBox(tab);
    format->setObjectName(name("cb", "Format"));
    colour = new TColorBox(tab);
    colour->setObjectName(name("cb", "Color"));
    icon = new QCheckBox(tab);
    icon->setObjectName(name("chb", "Icon"));
    // The pictogram box starts checked, the show-frame box unchecked; LoadFromFrame sets the
    // show-frame boxes from the settings.
    icon->setChecked(true);
    showFrame = new QCheckBox(tab);
    showFrame->setObjectName(name("chb", "ShowFrame"));
    offset = nullptr;
    const char *const texts[4] = {"Size", "Format", "Color", "GMT"};
    for (int i = 0; i < 4; ++i) {
        labels[i] = nullptr;
        if (i == 3 && !withOffset)
            break;
        labels[i] = new QLabel(tab);
        labels[i]->setObjectName(name("lb", texts[i]));
    }
    auto *grid = new QGridLayout(tab);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->addWidget(labels[0], 0, 0);
    grid->addWidget(size, 0, 1);
    grid->addWidget(labels[1], 1, 0);
    grid->addWidget(format, 1, 1);
    grid->addWidget(labels[2], 0, 3);
    grid->addWidget(colour, 0, 4);
    if (withOffset) {
        offset = new QComboBox(tab);
        offset->setObjectName(name("cb", "GMT"));
        grid->addWidget(labels[3], 1, 3);
        grid->addWidget(offset, 1, 4);
    }
    grid->addWidget(icon, 0, 6);
    grid->addWidget(showFrame, 1, 6);
    grid->setColumnMinimumWidth(2, 16);
    grid->setColumnMinimumWidth(5, 16);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    grid->setColumnStretch(7, 1);
    grid->setRowStretch(2, 1);
    return tab;
}

// The same column scheme as the simple tabs, with a third row for the offset and four colour boxes
// in place of the check boxes.
QWidget *TfSpecialFrameAdvanced::BuildClockTab()
{
    tbClock = Named(new QWidget(pcOptions), "tbClock");
    lbClockSize = Named(new QLabel(tbClock), "lbClockSize");
    cbClockSize = Named(new QComboBox(tbClock), "cbClockSize");
    for (int s = 1; s <= DigitStripCount; ++s)
        cbClockSize->addItem(QString::number(s));
    lbClockFormat = Named(new QLabel(tbClock), "lbClockFormat");
    cbClockFormat = Named(new QComboBox(tbClock), "cbClockFormat");
    lbClockGMT = Named(new QLabel(tbClock), "lbClockGMT");
    cbClockGMT = Named(new QComboBox(tbClock), "cbClockGMT");
    lbClockFrame = Named(new QLabel(tbClock), "lbClockFrame");
    cbClockFrame = Named(new TColorBox(tbClock), "cbClockFrame");
    lbClockHourSign = Named(new QLabel(tbClock), "lbClockHourSign");
    cbClockHourSign = Named(new TColorBox(tbClock), "cbClockHourSign");
    lbClockMinuteSign = Named(new QLabel(tbClock), "lbClockMinuteSign");
    cbClockMinuteSign = Named(new TColorBox(tbClock), "cbClockMinuteSign");
    lbClockSecondSign = Named(new QLabel(tbClock), "lbClockSecondSign");
    cbClockSecondSign = Named(new TColorBox(tbClock), "cbClockSecondSign");
    auto *grid = new QGridLayout(tbClock);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->addWidget(lbClockSize, 0, 0);
    grid->addWidget(cbClockSize, 0, 1);
    grid->addWidget(lbClockFormat, 1, 0);
    grid->addWidget(cbClockFormat, 1, 1);
    grid->addWidget(lbClockGMT, 2, 0);
    grid->addWidget(cbClockGMT, 2, 1);
    grid->addWidget(lbClockFrame, 0, 3);
    grid->addWidget(cbClockFrame, 0, 4);
    grid->addWidget(lbClockHourSign, 1, 3);
    grid->addWidget(cbClockHourSign, 1, 4);
    grid->addWidget(lbClockMinuteSign, 0, 6);
    grid->addWidget(cbClockMinuteSign, 0, 7);
    grid->addWidget(lbClockSecondSign, 1, 6);
    grid->addWidget(cbClockSecondSign, 1, 7);
    grid->setColumnMinimumWidth(2, 16);
    grid->setColumnMinimumWidth(5, 16);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    grid->setColumnStretch(7, 1);
    grid->setRowStretch(3, 1);
    return tbClock;
}

// The font size box starts at 10 within LabelMinSize..LabelMaxSize and uses TFontSizeBox's
// clamping of typed sizes.
QWidget *TfSpecialFrameAdvanced::BuildTextTab()
{
    tbText = Named(new QWidget(pcOptions), "tbText");
    lbLabelText = Named(new QLabel(tbText), "lbLabelText");
    edLabelText = Named(new QLineEdit(tbText), "edLabelText");
    lbLabelFont = Named(new QLabel(tbText), "lbLabelFont");
    cbLabelFont = Named(new TFontList(tbText), "cbLabelFont");
    lbLabelColor = Named(new QLabel(tbText), "lbLabelColor");
    cbLabelColor = Named(new TColorBox(tbText), "cbLabelColor");
    lbFontSize = Named(new QLabel(tbText), "lbFontSize");
    edFontSize = Named(new TFontSizeBox(tbText), "edFontSize");
    edFontSize->setRange(LabelMinSize, LabelMaxSize);
    edFontSize->setValue(10);
    ToolBar2 = Named(new QToolBar(tbText), "ToolBar2");
    ToolBar2->setIconSize(QSize(16, 16));
    ToolBar2->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QAction *style : {acTextBold, acTextItalic, acTextUnderline, acTextStrikeOut})
        ToolBar2->addAction(style);
    // The tab keeps room for every style button in any language: none goes behind the tool
    // bar's extension arrow.
    ToolBar2->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    auto *grid = new QGridLayout(tbText);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->addWidget(lbLabelText, 0, 0);
    grid->addWidget(edLabelText, 0, 1, 1, 4);
    grid->addWidget(lbLabelFont, 1, 0);
    grid->addWidget(cbLabelFont, 1, 1);
    grid->addWidget(lbFontSize, 1, 3);
    grid->addWidget(edFontSize, 1, 4);
    grid->addWidget(lbLabelColor, 2, 0);
    grid->addWidget(cbLabelColor, 2, 1);
    grid->addWidget(ToolBar2, 2, 3, 1, 2);
    grid->setColumnMinimumWidth(2, 16);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(3, 1);
    return tbText;
}

// Tab order: time, date, temperature, clock, text and background settings. The temperature tab has
// no offset, so only its first three labels are kept.
void TfSpecialFrameAdvanced::BuildOptions()
{
    pcOptions = Named(new QTabWidget(this), "pcOptions");
    QLabel *timeLabels[4];
    QLabel *dateLabels[4];
    QLabel *tempLabels[4];
    tbTime = BuildSimpleKindTab("tbTime", "Time", true, cbTimeSize, cbTimeFormat, cbTimeColor, cbTimeGMT, chbTimeIcon,
                                chbTimeShowFrame, timeLabels);
    tbDate = BuildSimpleKindTab("tbDate", "Date", true, cbDateSize, cbDateFormat, cbDateColor, cbDateGMT, chbDateIcon,
                                chbDateShowFrame, dateLabels);
    QComboBox *noOffset = nullptr;
    tbTemp = BuildSimpleKindTab("tbTemp", "Temp", false, cbTempSize, cbTempFormat, cbTempColor, noOffset, chbTempIcon,
                                chbTempShowFrame, tempLabels);
    lbTimeSize = timeLabels[0];
    lbTimeFormat = timeLabels[1];
    lbTimeColor = timeLabels[2];
    lbTimeGMT = timeLabels[3];
    lbDateSize = dateLabels[0];
    lbDateFormat = dateLabels[1];
    lbDateColor = dateLabels[2];
    lbDateGMT = dateLabels[3];
    lbTempSize = tempLabels[0];
    lbTempFormat = tempLabels[1];
    lbTempColor = tempLabels[2];
    BuildClockTab();
    BuildTextTab();
    tbSettings = Named(new QWidget(pcOptions), "tbSettings");
    // The background page lives on tbSettings, starts as solid and owns the image chooser that
    // Chooser points to.
    BackgroundPage = std::make_unique<TBackgroundPage>(tbSettings, this, bkSolid);
    Chooser = BackgroundPage->Chooser;
    // The direction button and the swap button carry the names this window's texts use.
    BackgroundPage->Button4->setObjectName(QStringLiteral("btnGradientDirection"));
    BackgroundPage->Button5->setObjectName(QStringLiteral("Button4"));
    for (QWidget *tab : {tbTime, tbDate, tbTemp, tbClock, tbText, tbSettings})
        pcOptions->addTab(tab, QString());
    // At least 150 pixels, and as high as its highest page needs (a picture background
    // with its fill buttons).
    pcOptions->setFixedHeight(std::max(150, pcOptions->minimumSizeHint().height()));
    // Setting the first tab emits no currentChanged.
    const QSignalBlocker blocker(pcOptions);
    pcOptions->setCurrentWidget(tbTime);
}

// gpLabels sits on top of a stretch inside the scrolled holder, so label rows stack from the top;
// it starts at height 0 with no rows. The holder follows the panel's fixed 212-pixel width, and no
// horizontal bar appears.
void TfSpecialFrameAdvanced::BuildLabelPanel()
{
    Panel2 = Named(new QWidget(this), "Panel2");
    Panel2->setFixedWidth(212);
    ToolBar1 = Named(new QToolBar(Panel2), "ToolBar1");
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolBar1->addAction(acAddTextLabel);
    ScrollBox1 = Named(new QScrollArea(Panel2), "ScrollBox1");
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *holder = new QWidget;
    gpLabels = Named(new QWidget(holder), "gpLabels");
    auto *rows = new QVBoxLayout(gpLabels);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    gpLabels->setFixedHeight(0);
    auto *holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->setSpacing(0);
    holderLayout->addWidget(gpLabels);
    holderLayout->addStretch(1);
    ScrollBox1->setWidget(holder);
    auto *layout = new QVBoxLayout(Panel2);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(ScrollBox1, 1);
}

void TfSpecialFrameAdvanced::ConnectTabControls()
{
    // The 21 controls of the kind tabs: size, format, colour and offset lists and the
    // pictogram boxes; and the three show-frame boxes.
    const std::initializer_list<QComboBox *> lists = {
        cbTimeSize,   cbTimeFormat,  cbTimeColor,     cbTimeGMT,       cbDateSize,        cbDateFormat,
        cbDateColor,  cbDateGMT,     cbTempSize,      cbTempFormat,    cbTempColor,       cbClockSize,
        cbClockFormat, cbClockFrame, cbClockHourSign, cbClockMinuteSign, cbClockSecondSign, cbClockGMT};
    // Every list and pictogram box goes to cbTimeSizeSelect with itself as the control. activated
    // and clicked fire only on user actions, so the selections made in code do not reach it. The
    // colour boxes sit in this QComboBox list, so TColorBox is a combo box.
    for (QComboBox *box : lists)
        connect(box, &QComboBox::activated, this, [this, box] { cbTimeSizeSelect(box); });
    for (QCheckBox *box : {chbTimeIcon, chbDateIcon, chbTempIcon})
        connect(box, &QCheckBox::clicked, this, [this, box] { cbTimeSizeSelect(box); });
    for (QCheckBox *box : {chbTimeShowFrame, chbDateShowFrame, chbTempShowFrame})
        connect(box, &QCheckBox::clicked, this, [this, box] { chbTimeShowFrameClick(box); });

    // The label's text, size, font, colour and the four styles all go to one handler.
    connect(edLabelText, &QLineEdit::textChanged, this, [this] { edLabelTextChange(); });
    connect(edFontSize, &QSpinBox::valueChanged, this, [this] { edLabelTextChange(); });
    connect(cbLabelFont, &QComboBox::activated, this, [this] { edLabelTextChange(); });
    connect(cbLabelColor, &QComboBox::activated, this, [this] { edLabelTextChange(); });
    for (QAction *style : {acTextBold, acTextItalic, acTextUnderline, acTextStrikeOut})
        connect(style, &QAction::triggered, this, [this] { edLabelTextChange(); });
}

// ---- the frame and the settings ----------------------------------------------------------

void TfSpecialFrameAdvanced::LoadFromFrame(bool editing)
{
    // Settings come from the data module, or from default-constructed settings without one. The
    // three page colour boxes are blocked while they are selected.
    TBackgroundPage &page = *BackgroundPage;
    const TAppSettings::TSpecialFrameSettings defaults;
    const TAppSettings::TSpecialFrameSettings &settings = DM ? DM->Settings.SpecialFrame : defaults;
    const QSignalBlocker b1(page.cbColor1);
    const QSignalBlocker b2(page.cbColor2);
    const QSignalBlocker b3(page.cbColor3);

    chbTimeShowFrame->setChecked(settings.TimeShowFrame);
    chbDateShowFrame->setChecked(settings.DateShowFrame);
    chbTempShowFrame->setChecked(settings.TempShowFrame);
    // The digits take the stored colours for a new element in either case: an edited frame
    // would otherwise offer black digits.
    SelectLevelColor(cbTimeColor, ColorOfLevel(settings.TimeColor));
    SelectLevelColor(cbDateColor, ColorOfLevel(settings.DateColor));
    SelectLevelColor(cbTempColor, ColorOfLevel(settings.TempColor));
    SelectLevelColor(cbClockFrame, ColorOfLevel(settings.ClockFrameColor));
    SelectLevelColor(cbClockHourSign, ColorOfLevel(settings.ClockHourColor));
    SelectLevelColor(cbClockMinuteSign, ColorOfLevel(settings.ClockMinuteColor));
    SelectLevelColor(cbClockSecondSign, ColorOfLevel(settings.ClockSecondColor));

    // A stored kind above bkPicture falls back to solid in both branches.
    uint8_t kind = bkSolid;
    if (editing) {
        const TSpecialFrame &special = *m_frame->SpecialFrame;
        const TEffectBackgroundOptions &options = special.backgroundOptions;
        SelectLevelColor(page.cbColor1, options.Color1);
        // Color1 fills both the first gradient colour and the solid colour box, because
        // StoreSettings takes Color1 from cbColor3 for a non-gradient kind.
        SelectLevelColor(page.cbColor3, options.Color1);
        SelectLevelColor(page.cbColor2, options.Color2);
        page.acGradient->setChecked(options.GradientDirection != 0);
        Chooser->SetValues(options.Image.FillColor, options.Image.DisplayMode, options.Image.Path);
        kind = options.Kind <= bkPicture ? options.Kind : uint8_t{bkSolid};
        // With labels, the frame's pixels contain the labels drawn over the background, so the
        // label-free copy in special.background is loaded and the rows are rebuilt from the
        // labels. Without labels, the pixels are the background itself.
        if (!special.labels.empty()) {
            m_background.WritePixels(special.background.data());
            for (const TTextLabelContainer &label : special.labels)
                AddLabelRow(&label);
        } else {
            m_background.WritePixels(m_frame->Pixels.data());
        }
    } else {
        // Settings store colours as levels, so each goes through ColorOfLevel, including the
        // chooser's fill colour.
        const TBackgroundSettings &background = settings.Background;
        SelectLevelColor(page.cbColor1, ColorOfLevel(background.Color1));
        SelectLevelColor(page.cbColor2, ColorOfLevel(background.Color2));
        SelectLevelColor(page.cbColor3, ColorOfLevel(background.Color3));
        page.acGradient->setChecked(background.GradientDirection != 0);
        Chooser->SetValues(ColorOfLevel(background.PictureBackground), background.PictureDisplayMode,
                           background.PicturePath);
        kind = background.Type <= bkPicture ? background.Type : uint8_t{bkSolid};
    }
    if (DM)
        page.acGradient->setIcon(DM->Images.il32x32Std.Icon(page.acGradient->isChecked() ? Img32::GradientVertical
                                                                                          : Img32::GradientHorizontal));
    // The kind is used directly as the page index of pcBkg, so its pages follow the order of the
    // kind values; solid selects rbColor.
    QRadioButton *radio = kind == bkGradient ? page.rbGradient : kind == bkPicture ? page.rbPicture : page.rbColor;
    radio->setChecked(true);
    page.pcBkg->setCurrentIndex(kind);
    pbBkg->SetPicture(m_background.ToImage());
}

// The page's kind is read once and used in both places. The stored settings take levels and keep
// all three colours apart; the frame's options take colours and keep only two.
void TfSpecialFrameAdvanced::StoreSettings()
{
    const TBackgroundPage &page = *BackgroundPage;
    const uint8_t kind = page.Kind();
    if (DM) {
        TAppSettings::TSpecialFrameSettings &settings = DM->Settings.SpecialFrame;
        settings.TimeShowFrame = chbTimeShowFrame->isChecked();
        settings.DateShowFrame = chbDateShowFrame->isChecked();
        settings.TempShowFrame = chbTempShowFrame->isChecked();
        const auto level = [](const TColorBox *box) { return LevelOfColor(SelectedLevelColor(box)); };
        settings.TimeColor = level(cbTimeColor);
        settings.DateColor = level(cbDateColor);
        settings.TempColor = level(cbTempColor);
        settings.ClockFrameColor = level(cbClockFrame);
        settings.ClockHourColor = level(cbClockHourSign);
        settings.ClockMinuteColor = level(cbClockMinuteSign);
        settings.ClockSecondColor = level(cbClockSecondSign);
        TBackgroundSettings &background = settings.Background;
        background.Type = kind;
        background.Color1 = level(page.cbColor1);
        background.Color2 = level(page.cbColor2);
        background.Color3 = level(page.cbColor3);
        background.GradientDirection = page.Vertical() ? 1 : 0;
        background.PictureBackground = LevelOfColor(Chooser->BackgroundColor());
        background.PictureDisplayMode = Chooser->FillMode;
        background.PicturePath = Chooser->PicturePath;
    }
    TEffectBackgroundOptions &options = m_frame->SpecialFrame->backgroundOptions;
    options.Kind = kind;
    // For a gradient Color1 is its first colour; for any other kind it is the solid colour from
    // cbColor3. Color2 comes from cbColor2 in either case.
    options.Color1 = SelectedLevelColor(kind == bkGradient ? page.cbColor1 : page.cbColor3);
    options.Color2 = SelectedLevelColor(page.cbColor2);
    options.GradientDirection = page.Vertical() ? 1 : 0;
    options.Image.Path = Chooser->PicturePath;
    options.Image.DisplayMode = Chooser->FillMode;
    options.Image.FillColor = Chooser->BackgroundColor();
}

// ---- OK, Cancel, default settings ----------------------------------------------------------

void TfSpecialFrameAdvanced::acOkExecute()
{
    // Nothing is written for a rejected frame.
    if (!m_accepted)
        return;
    TSpecialFrame &special = *m_frame->SpecialFrame;
    // An empty frame asks first, when the setting asks for that; the pointer to the setting is
    // passed along to the question, and a false answer leaves the dialog open with nothing
    // written.
    if (DM && DM->Settings.SpecialFrame.EmptyFrameRepeatQuestion && special.IsEmpty()) {
        TfQuestion question(this);
        DM->LanguageChanger.Apply(&question, QStringLiteral("fQuestion"));
        if (!question.Ask(Msg(237), Msg(238), true, &DM->Settings.SpecialFrame.EmptyFrameRepeatQuestion))
            return;
    }
    // The background as levels (it is held as levels already, so nothing can fail here),
    // then the labels over it into the frame's pixels.
    special.background.assign(m_background.Bits(), m_background.Bits() + m_background.ByteCount());
    // The label-free background is kept in special.background so the next edit can redraw the
    // labels over it, while the frame's pixels get a copy with the labels drawn in.
    TLevelBitmap pixels;
    pixels.Assign(m_background);
    DrawLabels(pixels);
    m_frame->Pixels.assign(pixels.Bits(), pixels.Bits() + pixels.ByteCount());
    // The settings are stored last, and done(1) then stops the timer and closes with result 1.
    StoreSettings();
    done(1);
}

void TfSpecialFrameAdvanced::acCancelExecute()
{
    // Closes with result 2; this handler itself writes nothing to the frame or the settings.
    done(2);
}

void TfSpecialFrameAdvanced::acSetDefaultExecute()
{
    TBackgroundPage &page = *BackgroundPage;
    // The defaults: the first and the solid colour at level 0, the second colour and the picture
    // fill at the last level, stretched display and no picture path.
    SelectLevelColor(page.cbColor1, LevelColors[0]);
    SelectLevelColor(page.cbColor2, LevelColors[LevelMax]);
    SelectLevelColor(page.cbColor3, LevelColors[0]);
    Chooser->SetValues(LevelColors[LevelMax], idmStretch, QString());
    page.rbGradient->setChecked(true);
    // setChecked emits no clicked, so the gradient handler is called here as a click would call
    // it.
    rbGradientClick();
    // Both the stored settings and the frame's background options take the defaults at once,
    // before OK; RenderBackground then redraws the working area.
    StoreSettings();
    RenderBackground();
}
