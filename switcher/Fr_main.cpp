/*
 * The switcher's main window: a fixed-size grey window with a column of flat buttons, a panel of
 * step keys, a number field, a keypad and a status line, all driven by named actions that also
 * carry the keyboard shortcuts. Digit actions append to the field; send turns it into a spot
 * index, and the step actions and hidden buttons send a switch mode, each through a new
 * TDataSender kept in m_pending until its Finished signal. The result shows in the status line for
 * StatusTicks ticks of Timer. The up/down action animates the height between the collapsed and
 * full sizes, and a failed send opens the status line again.
 */
#include "switcher/Fr_main.h"

#include "app/F_about.h"
#include "devices/Uprotocol.h"
#include "switcher/Fr_settings.h"
#include "switcher/Udm.h"
#include "switcher/Ukeypadart.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace switcher {

namespace {

// The left column of flat buttons and the column of panels right of it.
constexpr int SideX = 4;
constexpr int SideButton = 26;
// PanelX is SideX + SideButton + 4, so the panels sit 4 pixels right of the button column.
constexpr int PanelX = 34;
constexpr int PanelWidth = 152;
// Keypad keys.
constexpr int KeySize = 40;
// The keypad fills PanelWidth exactly: 2 * 10 margins + 3 * 40 keys + 2 * 6 gaps = 152.
constexpr int KeyGapX = 6;
constexpr int KeyGapY = 8;
constexpr int KeypadMarginX = 10;
constexpr int KeypadMarginY = 12;
// A second start finds the window active within this time, or the task bar is asked to
// draw attention to it.
constexpr int ActivationCheckMs = 250;

// Keys and side buttons are picked by the dynamic "key" and "side" properties that KeyButton and
// SideButtonOf set; the field and the label are picked by object name.
const char *const StyleSheet = R"(
QToolButton[key="true"] {
    color: white; font-weight: bold; font-size: 18px;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #646a73, stop:1 #3d4248);
    border: 1px solid #1b1d21; border-radius: 5px;
}
QToolButton[key="true"]:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #767d87, stop:1 #4a5058); }
QToolButton[key="true"]:pressed { background: #2b2f34; }
QToolButton[key="true"]:disabled { color: #9aa0a8; }
QToolButton[side="true"] { background: transparent; border: 1px solid transparent; border-radius: 4px; }
QToolButton[side="true"]:hover { background: rgba(255, 255, 255, 60); border-color: #5d636b; }
QToolButton[side="true"]:pressed { background: rgba(0, 0, 0, 50); }
QLineEdit#edNumber {
    color: white; background: #5d636b; border: 1px solid #1b1d21; border-radius: 4px;
    selection-background-color: #8a929c; selection-color: white;
}
QLabel#lbStatus { color: white; }
)";

// The action gives the button its icon, enabled state and trigger; NoFocus keeps the keyboard
// focus in the number field when a key is clicked.
QToolButton *KeyButton(QWidget *parent, const char *name, QAction *action, const QRect &geometry, int iconSize)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setDefaultAction(action);
    button->setProperty("key", true);
    button->setGeometry(geometry);
    button->setIconSize(QSize(iconSize, iconSize));
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QToolButton *SideButtonOf(QWidget *parent, const char *name, QAction *action, int y)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setDefaultAction(action);
    button->setProperty("side", true);
    button->setAutoRaise(true);
    button->setIconSize(QSize(16, 16));
    button->setGeometry(SideX, y, SideButton, SideButton);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// A panel with its background picture filling it.
QFrame *PanelOf(QWidget *parent, const char *name, const char *imageName, const QRect &geometry, QLabel **image)
{
    // The picture label is the panel's first child, so widgets added to the panel later stack
    // above it.
    auto *panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setGeometry(geometry);
    *image = new QLabel(panel);
    (*image)->setObjectName(QString::fromLatin1(imageName));
    (*image)->setGeometry(0, 0, geometry.width(), geometry.height());
    (*image)->setPixmap(PanelPicture(geometry.size()));
    return panel;
}

// Adding the action to the owner makes its shortcuts work in the window and lists it in actions(),
// which IsShortcut walks.
QAction *ActionOf(QWidget *owner, const char *name)
{
    auto *action = new QAction(owner);
    action->setObjectName(QString::fromLatin1(name));
    owner->addAction(action);
    return action;
}

} // namespace

TfMain::TfMain(TDM &dm, const TSwitchTimings &timings, const QLocale &locale, QWidget *owner)
    : QWidget(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      m_dm(dm), m_timings(timings)
{
    setObjectName(QStringLiteral("fMain"));
    setWindowTitle(SwitcherTitle);
    setWindowIcon(ProgramIcon());
    setFixedSize(FormWidth, FormHeight);
    setAutoFillBackground(true);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(0x8e, 0x94, 0x9c));
    setPalette(grey);
    setStyleSheet(QString::fromLatin1(StyleSheet));

    // Actions come first because the buttons made next take them, and the language is chosen only
    // after them because ApplyHints sets their tooltips.
    CreateActions();
    CreateLeftColumn();
    CreateStepPanel();
    CreateNumberPanel();
    CreateKeypad();
    CreateStatusPanel();

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(m_timings.statusTickMs);
    connect(Timer, &QTimer::timeout, this, &TfMain::TimerTimer);
    Timer->start();

    // Runs only while acUpdownExecute's animation is under way.
    m_animation = new QTimer(this);
    m_animation->setInterval(m_timings.animationStepMs);
    connect(m_animation, &QTimer::timeout, this, &TfMain::AnimationStep);

    if (LanguageOfLocale(locale) == eLanguage::Polish)
        acPLExecute();
    else
        acENExecute();
    m_dm.LoadSettings();
    // Typed digits go to the field until another widget takes the focus.
    edNumber->setFocus();
}

TfMain::~TfMain()
{
    // Senders still pending when the window goes are aborted and deleted; after closeEvent the
    // list is already empty.
    AbortSends();
}

void TfMain::CreateActions()
{
    static const char *const DigitNames[10] = {"ac0", "ac1", "ac2", "ac3", "ac4", "ac5", "ac6", "ac7", "ac8", "ac9"};
    for (int d = 0; d < 10; ++d) {
        QAction *action = ActionOf(this, DigitNames[d]);
        action->setText(QString::number(d));
        action->setData(d);
        // Key codes Key_0..Key_9 are consecutive, so d = 7 gives Key_7.
        const auto key = Qt::Key(Qt::Key_0 + d);
        // Both the keypad digit and the main-row digit trigger it.
        action->setShortcuts({QKeySequence(Qt::KeypadModifier | key), QKeySequence(key)});
        connect(action, &QAction::triggered, this, [this, d] { AddDigit(d); });
        acDigit[size_t(d)] = action;
    }
    acSend = ActionOf(this, "acSend");
    acSend->setIcon(KeypadIcon(eKeypadImage::Send, 32));
    // Return and both forms of Enter send the field.
    acSend->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::KeypadModifier | Qt::Key_Enter),
                          QKeySequence(Qt::Key_Enter)});
    connect(acSend, &QAction::triggered, this, &TfMain::acSendExecute);

    acClear = ActionOf(this, "acClear");
    acClear->setIcon(KeypadIcon(eKeypadImage::Clear, 32));
    // Both keys empty the whole field, since acClearExecute resets it to NoNumber.
    acClear->setShortcuts({QKeySequence(Qt::Key_Backspace), QKeySequence(Qt::Key_Delete)});
    connect(acClear, &QAction::triggered, this, &TfMain::acClearExecute);

    struct TStep
    {
        QAction **action;
        const char *name;
        eKeypadImage image;
        int iconSize;
        Qt::Key key;
        uint8_t mode;
    };
    // Each icon size matches the one its button in CreateStepPanel is given.
    const TStep steps[] = {
        {&acSpotUp, "acSpotUp", eKeypadImage::SpotUp, 48, Qt::Key_PageUp, smPreviousSpot},
        {&acSpotDown, "acSpotDown", eKeypadImage::SpotDown, 48, Qt::Key_PageDown, smNextSpot},
        {&acFrameUp, "acFrameUp", eKeypadImage::FrameUp, 32, Qt::Key_Up, smPreviousFrame},
        {&acFrameDown, "acFrameDown", eKeypadImage::FrameDown, 32, Qt::Key_Down, smNextFrame},
    };
    for (const TStep &s : steps) {
        QAction *action = ActionOf(this, s.name);
        action->setIcon(KeypadIcon(s.image, s.iconSize));
        action->setShortcut(QKeySequence(s.key));
        // Copied out so the lambda keeps the mode after the local table is gone.
        const uint8_t mode = s.mode;
        connect(action, &QAction::triggered, this, [this, mode] { StartSend(mode); });
        *s.action = action;
    }

    acSettings = ActionOf(this, "acSettings");
    acSettings->setIcon(KeypadIcon(eKeypadImage::Settings, 16));
    connect(acSettings, &QAction::triggered, this, &TfMain::acSettingsExecute);
    acAbout = ActionOf(this, "acAbout");
    acAbout->setIcon(KeypadIcon(eKeypadImage::About, 16));
    connect(acAbout, &QAction::triggered, this, &TfMain::acAboutExecute);
    acUpdown = ActionOf(this, "acUpdown");
    acUpdown->setIcon(KeypadIcon(eKeypadImage::Updown, 16));
    connect(acUpdown, &QAction::triggered, this, &TfMain::acUpdownExecute);
    acEN = ActionOf(this, "acEN");
    acEN->setIcon(KeypadIcon(eKeypadImage::FlagEN, 16));
    connect(acEN, &QAction::triggered, this, &TfMain::acENExecute);
    acPL = ActionOf(this, "acPL");
    acPL->setIcon(KeypadIcon(eKeypadImage::FlagPL, 16));
    connect(acPL, &QAction::triggered, this, &TfMain::acPLExecute);
}

void TfMain::CreateLeftColumn()
{
    sbEN = SideButtonOf(this, "sbEN", acEN, 6);
    sbPL = SideButtonOf(this, "sbPL", acPL, 34);
    SpeedButton1 = SideButtonOf(this, "SpeedButton1", acAbout, 70);
    SpeedButton3 = SideButtonOf(this, "SpeedButton3", acSettings, 98);
    // Placed 4 pixels above CollapsedHeight so the button stays visible, and reachable, when the
    // window is collapsed.
    SpeedButton2 = SideButtonOf(this, "SpeedButton2", acUpdown, CollapsedHeight - 4 - SideButton);
}

void TfMain::CreateStepPanel()
{
    // 149 high: keys at y 8 and 77, 64 high each, end at 141, leaving an 8-pixel margin.
    Panel1 = PanelOf(this, "Panel1", "Image1", QRect(PanelX, 4, PanelWidth, 149), &Image1);
    Button2 = KeyButton(Panel1, "Button2", acSpotUp, QRect(8, 8, 65, 64), 48);
    Button3 = KeyButton(Panel1, "Button3", acSpotDown, QRect(8, 77, 65, 64), 48);
    Button5 = KeyButton(Panel1, "Button5", acFrameUp, QRect(79, 8, 65, 64), 32);
    Button4 = KeyButton(Panel1, "Button4", acFrameDown, QRect(79, 77, 65, 64), 32);
}

void TfMain::CreateNumberPanel()
{
    // Starts at 157 = 4 + 149 + 4, below the step panel; 56 high, it ends at 213, 4 above the
    // keypad.
    Panel3 = PanelOf(this, "Panel3", "Image3", QRect(PanelX, 157, PanelWidth, 56), &Image3);
    edNumber = new QLineEdit(Panel3);
    edNumber->setObjectName(QStringLiteral("edNumber"));
    edNumber->setGeometry(8, 8, PanelWidth - 16, 40);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(29);
    edNumber->setFont(font);
    edNumber->setAlignment(Qt::AlignCenter);
    edNumber->setMaxLength(NumberFieldLength);
    // Only digits can be typed; edNumberChange also resets any text NumberFieldAccepts refuses.
    edNumber->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edNumber));
    edNumber->setText(NoNumber);
    // Lets eventFilter give the window's shortcuts priority over the field's own key handling.
    edNumber->installEventFilter(this);
    connect(edNumber, &QLineEdit::textChanged, this, &TfMain::edNumberChange);

    // Buttons kept hidden: switch modes 5, 6 and 7.
    struct THidden
    {
        QPushButton **button;
        const char *name;
        const char *caption;
        uint8_t mode;
    };
    const THidden hidden[] = {
        {&Button18, "Button18", ">", 5},
        {&Button19, "Button19", ">", 6},
        {&Button17, "Button17", "ST", 7},
    };
    // Never shown; clicking one (programmatically) starts a send with its mode, like the step
    // keys.
    for (const THidden &h : hidden) {
        auto *button = new QPushButton(QString::fromLatin1(h.caption), Panel3);
        button->setObjectName(QString::fromLatin1(h.name));
        button->setGeometry(8, 8, 24, 24);
        button->setVisible(false);
        const uint8_t mode = h.mode;
        connect(button, &QPushButton::clicked, this, [this, mode] { StartSend(mode); });
        *h.button = button;
    }
}

void TfMain::CreateKeypad()
{
    // Four rows of keys: 4 * 40 + 3 * 8 + 2 * 12 = 208 pixels.
    const int height = 4 * KeySize + 3 * KeyGapY + 2 * KeypadMarginY;
    Panel2 = PanelOf(this, "Panel2", "Image2", QRect(PanelX, 217, PanelWidth, height), &Image2);
    // Rows 7 8 9 / 4 5 6 / 1 2 3 / 0 send clear.
    struct TKey
    {
        const char *name;
        QAction *action;
    };
    const TKey keys[12] = {
        {"btn7", acDigit[7]}, {"btn8", acDigit[8]}, {"btn9", acDigit[9]},     {"btn4", acDigit[4]},
        {"btn5", acDigit[5]}, {"btn6", acDigit[6]}, {"btn1", acDigit[1]},     {"btn2", acDigit[2]},
        {"btn3", acDigit[3]}, {"btn0", acDigit[0]}, {"btnSend", acSend}, {"btnClear", acClear},
    };
    for (int k = 0; k < 12; ++k) {
        // Key k sits at column k % 3 and row k / 3; btnSend (k = 10) goes to column 1, row 3, at x
        // = 10 + 46 = 56, y = 12 + 3 * 48 = 156.
        const QRect cell(KeypadMarginX + (k % 3) * (KeySize + KeyGapX), KeypadMarginY + (k / 3) * (KeySize + KeyGapY),
                         KeySize, KeySize);
        KeyButton(Panel2, keys[k].name, keys[k].action, cell, 26);
    }
}

void TfMain::CreateStatusPanel()
{
    // Lies wholly below CollapsedHeight, so a collapsed window cuts it off.
    pStatus = PanelOf(this, "pStatus", "Image4", QRect(0, CollapsedHeight, FormWidth, StatusPanelHeight), &Image4);
    lbStatus = new QLabel(pStatus);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    lbStatus->setGeometry(6, 3, FormWidth - 12, StatusPanelHeight - 6);
    lbStatus->setAlignment(Qt::AlignCenter);
    lbStatus->setWordWrap(true);
}

void TfMain::ApplyHints()
{
    // Called after each language switch, so the tooltips follow the chosen texts.
    const TSwitcherTexts &t = m_dm.Texts();
    acSpotUp->setToolTip(t.hintSpotUp);
    acSpotDown->setToolTip(t.hintSpotDown);
    acFrameUp->setToolTip(t.hintFrameUp);
    acFrameDown->setToolTip(t.hintFrameDown);
    acSettings->setToolTip(t.hintSettings);
    acSend->setToolTip(t.hintSend);
    acClear->setToolTip(t.hintClear);
    acUpdown->setToolTip(t.hintUpdown);
    acAbout->setToolTip(t.hintAbout);
}

bool TfMain::IsShortcut(const QKeyCombination &key) const
{
    const QKeySequence exact(key);
    // The same key without the keypad modifier, so a keypad key also matches a shortcut defined
    // plainly, such as keypad PageUp against acSpotUp's PageUp.
    const QKeySequence plain(QKeyCombination(key.keyboardModifiers() & ~Qt::KeypadModifier, key.key()));
    for (const QAction *action : actions()) {
        // A disabled action's keys are left to the field.
        if (!action->isEnabled())
            continue;
        for (const QKeySequence &shortcut : action->shortcuts())
            if (shortcut == exact || shortcut == plain)
                return true;
    }
    return false;
}

bool TfMain::eventFilter(QObject *watched, QEvent *event)
{
    // The number field would take digits, Return and the editing keys for itself; the
    // window's shortcuts come first.
    if (watched == edNumber && event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (IsShortcut(key->keyCombination())) {
            // An ignored ShortcutOverride means the field does not claim the key, so the window's
            // shortcut fires instead.
            event->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TfMain::AddDigit(int digit)
{
    // The namespace function builds the new text; the qualification keeps the call from reaching
    // this member again.
    edNumber->setText(switcher::AddDigit(edNumber->text(), digit));
}

void TfMain::edNumberChange()
{
    if (NumberFieldAccepts(edNumber->text()))
        return;
    // Selecting all makes the next typed digit replace the reset text.
    edNumber->setText(NoNumber);
    edNumber->selectAll();
}

void TfMain::acSendExecute()
{
    // Sends only when the field yields a spot index; the field is cleared either way.
    if (const std::optional<uint16_t> spot = SpotIndexOfField(edNumber->text()))
        StartSend(smSetSpot, *spot);
    edNumber->setText(NoNumber);
}

void TfMain::acClearExecute()
{
    edNumber->setText(NoNumber);
}

void TfMain::StartSend(uint8_t mode, uint16_t spot)
{
    // Every call makes its own sender, so several sends can be pending at once.
    auto *sender = new TDataSender(m_dm.DisplayIP, m_dm.DisplayPort, mode, spot, 0, m_timings, this);
    m_pending.push_back(sender);
    connect(sender, &TDataSender::Finished, this,
            [this, sender](const TSwitchResult &result) { OnSendFinished(sender, result); });
}

void TfMain::OnSendFinished(TDataSender *sender, const TSwitchResult &result)
{
    // Removes every entry of this sender from the pending list.
    m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), sender), m_pending.end());
    ShowResult(result);
}

void TfMain::AbortSends()
{
    std::vector<TDataSender *> pending;
    pending.swap(m_pending);
    for (TDataSender *sender : pending) {
        sender->Abort();
        delete sender;
    }
}

void TfMain::ShowResult(const TSwitchResult &result)
{
    Timer->stop();
    // The status text now stays StatusTicks ticks of statusTickMs each, counted anew from this
    // result.
    m_ticks = StatusTicks;
    // A failure must be seen: a collapse under way is turned back once it ends, and a collapsed,
    // still window expands now.
    if (!result.IsOk()) {
        if (IsAnimating() && m_animationDirection < 0)
            m_expandAfterCollapse = true;
        else if (m_collapsed && !IsAnimating())
            acUpdownExecute();
    }
    lbStatus->setText(StatusText(result, m_dm.Texts()));
    // Stopped and started around the change so the countdown restarts from a full tick.
    Timer->start();
}

void TfMain::TimerTimer()
{
    --m_ticks;
    if (m_ticks == 0) {
        lbStatus->clear();
        Timer->stop();
    }
}

void TfMain::acUpdownExecute()
{
    // A second press during the move is ignored; the action is also disabled until the move ends.
    if (IsAnimating())
        return;
    acUpdown->setEnabled(false);
    // +1 grows the window towards FormHeight, -1 shrinks it towards CollapsedHeight.
    m_animationDirection = m_collapsed ? 1 : -1;
    m_animatedHeight = m_collapsed ? CollapsedHeight : FormHeight;
    // The status panel is shown before growing so it comes into view as the height rises.
    if (m_collapsed)
        pStatus->show();
    // The window may take every height between the two while it moves.
    setMinimumHeight(CollapsedHeight);
    setMaximumHeight(FormHeight);
    // One pixel per animation tick, for StatusPanelHeight ticks.
    m_animationSteps = StatusPanelHeight;
    m_animation->start();
}

void TfMain::AnimationStep()
{
    if (!IsAnimating()) {
        m_animation->stop();
        return;
    }
    m_animatedHeight += m_animationDirection;
    resize(FormWidth, m_animatedHeight);
    if (--m_animationSteps > 0)
        return;
    m_animation->stop();
    // Locks the height again once the move ends.
    setFixedHeight(m_animatedHeight);
    m_collapsed = m_animationDirection < 0;
    if (m_collapsed)
        pStatus->hide();
    acUpdown->setEnabled(true);
    // A failure that arrived during the collapse queued an expansion; it starts now that the
    // collapse is over.
    if (m_collapsed && m_expandAfterCollapse) {
        m_expandAfterCollapse = false;
        acUpdownExecute();
    }
}

void TfMain::acSettingsExecute()
{
    // Modal; runs until the dialog closes.
    TfSettings settings(m_dm, this);
    settings.exec();
}

void TfMain::acAboutExecute()
{
    const TSwitcherTexts &t = m_dm.Texts();
    TFAbout about(this, t.slogan, SwitcherTitle, m_dm.VersionText(), t.allRights, QString());
    about.exec();
}

void TfMain::acENExecute()
{
    // Texts change in the data module first, so ApplyHints reads the new ones.
    m_dm.SetEnglishTexts();
    ApplyHints();
}

void TfMain::acPLExecute()
{
    m_dm.SetPolishTexts();
    ApplyHints();
}

void TfMain::ActivateInstance()
{
    // A minimized window is restored; otherwise it is only shown.
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
    // If the window is still not active after ActivationCheckMs, the task bar is asked to draw
    // attention to it.
    QTimer::singleShot(ActivationCheckMs, this, [this] {
        if (!isActiveWindow())
            QApplication::alert(this);
    });
}

void TfMain::closeEvent(QCloseEvent *event)
{
    // Pending senders are stopped before the window closes; the destructor then finds the list
    // empty.
    AbortSends();
    QWidget::closeEvent(event);
}

} // namespace switcher
