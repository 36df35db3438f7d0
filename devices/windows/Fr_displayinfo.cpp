/*
 * Builds the display-data form (name, address and port fields, a ping button, and an OK/Cancel
 * panel shown only in dialog mode), colours the address and port red while they do not parse, and
 * runs the connection test as a small state machine. acPingExecute creates one QTcpSocket and
 * starts the guard timer. Connected sends the probe. Received collects bytes until m_expected is
 * reached, then either sends the device-info request or ends the test. SocketError and
 * GuardElapsed end it early. Every end goes through EndTest, which stops the timer, drops the
 * socket, re-enables acPing and shows at most one message. m_step gates each handler, so a signal
 * arriving after the end does nothing.
 */
#include "devices/windows/Fr_displayinfo.h"

#include "app/Udm.h"
#include "app/Uimagelists.h"
#include "app/Umsgroutines.h"
#include "devices/Uhostaddress.h"
#include "devices/Uprotocol.h"
#include "devices/Usocketreason.h"
#include "model/Uhelpers.h"
#include "model/Ulngstrings.h"
#include "widgets/Uactionbutton.h"
#include "widgets/Uballoonhint.h"
#include "widgets/Uwrapbutton.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTcpSocket>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace {

// Messages of the dialog.
constexpr int MsgIncorrectIP = 40;
constexpr int MsgIncorrectPort = 41;
constexpr int MsgConnectionFailure = 32;
constexpr int MsgTimeout = 72;
constexpr int MsgDefaultName = 167;
constexpr int MsgErrorTitle = 172;
constexpr int MsgIncompatibleDevice = 242;
constexpr int MsgCorrectConnection = 243;

const QString DefaultHost = QStringLiteral("192.168.0.11");
constexpr int BottomPanelHeight = 53;

// A bold, right-aligned caption; the object name is the only text it gets here.
QLabel *FieldLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLineEdit *Edit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

QAction *NamedAction(QObject *parent, const char *name)
{
    auto *action = new QAction(parent);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// Only the parse result counts; the four parsed bytes are thrown away. Host names therefore count
// as not dotted.
bool IsDottedIPv4(const QString &text)
{
    std::array<uint8_t, 4> parts{};
    return ParseIPv4(text, &parts);
}

// A good value gets the style's standard text colour back rather than whatever the palette held
// before; a bad one turns pure red.
void SetTextColour(QLineEdit *edit, bool good)
{
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, good ? edit->style()->standardPalette().color(QPalette::Text) : QColor(255, 0, 0));
    edit->setPalette(palette);
}

// Runs a handler of the connection test; whatever it throws ends as a message, never
// leaving the slot.
template <typename F>
void Guarded(F &&handler)
{
    // A std::exception is shown with its own text; anything else falls back to the generic
    // error-title message.
    try {
        handler();
    } catch (const std::exception &e) {
        MsgError(ExceptionText(&e));
    } catch (...) {
        MsgError(Msg(MsgErrorTitle));
    }
}

} // namespace

// In dialog mode the window is a modal dialog over the owner's window. Otherwise it is a plain
// widget meant to be placed inside another window.
TfDisplayInfo::TfDisplayInfo(QWidget *owner, bool dialogMode)
    : QDialog(owner, dialogMode ? Qt::Dialog : Qt::Widget), m_dialogMode(dialogMode)
{
    setObjectName(QStringLiteral("fDisplayInfo"));
    if (!dialogMode)
        setWindowFlags(Qt::Widget); // a dialog would make itself a window of its own
    // Must run before the fields are filled, because it creates them and connects their
    // textChanged handlers.
    BuildComponents();
    // The OK and Cancel buttons exist only for the dialog; the docked page shows no bottom panel.
    pnlBottom->setVisible(dialogMode);
    // Defaults for a new display; a caller editing an existing one overwrites them after
    // construction. Each setText fires textChanged, so edIPChange and edPortChange colour the
    // fields at once.
    edPort->setText(QString::number(DefaultDevicePort));
    edDisplayName->setText(Msg(MsgDefaultName));
    edIP->setText(DefaultHost);
    // Only a start size: with an owner, the dialog then takes the owner window's whole geometry.
    resize(541, 335);
    if (dialogMode) {
        setSizeGripEnabled(true);
        acCancel->setShortcut(QKeySequence(Qt::Key_Escape));
        if (owner)
            setGeometry(owner->window()->geometry());
    }
}

TfDisplayInfo::~TfDisplayInfo()
{
    // Ends a test still in flight without waiting; the socket itself is a child of this dialog and
    // is deleted with it.
    if (m_tcp)
        m_tcp->abort();
}

void TfDisplayInfo::BuildComponents()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *fields = new QGridLayout;
    fields->setContentsMargins(20, 24, 24, 12);
    fields->setHorizontalSpacing(12);
    fields->setVerticalSpacing(10);
    Label1 = FieldLabel(this, "Label1");
    Label2 = FieldLabel(this, "Label2");
    Label3 = FieldLabel(this, "Label3");
    edDisplayName = Edit(this, "edDisplayName");
    edIP = Edit(this, "edIP");
    edIP->setMaximumWidth(260);
    edPort = Edit(this, "edPort");
    edPort->setMaximumWidth(90);
    // Digits only, empty text included, so PortValue never sees signs or blanks; the range is
    // checked there.
    edPort->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edPort));
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(edDisplayName, 0, 1);
    fields->addWidget(Label2, 1, 0);
    fields->addWidget(edIP, 1, 1);
    fields->addWidget(Label3, 2, 0);
    fields->addWidget(edPort, 2, 1);
    fields->setColumnStretch(1, 1);
    layout->addLayout(fields);

    acOk = NamedAction(this, "acOk");
    acCancel = NamedAction(this, "acCancel");
    acPing = NamedAction(this, "acPing");
    // Without DM the actions and the ping button stay without icons.
    if (DM) {
        acOk->setIcon(DM->Images.il32x32.Icon(Img32::Ok, &DM->Images.il32x32Disabled));
        acCancel->setIcon(DM->Images.il32x32.Icon(Img32::Cancel, &DM->Images.il32x32Disabled));
        acPing->setIcon(DM->Images.il32x32.Icon(Img32::Ping, &DM->Images.il32x32Disabled));
    }

    auto *ping = new QHBoxLayout;
    ping->setContentsMargins(20, 4, 24, 12);
    Button1 = new TWrapButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setIcon(acPing->icon());
    Button1->setIconSize(QSize(32, 32));
    QFont bold = Button1->font();
    bold.setBold(true);
    Button1->setFont(bold);
    // Only the Active and Inactive groups turn red, so while a test disables the button it shows
    // the style's disabled colour.
    QPalette red = Button1->palette();
    red.setColor(QPalette::Active, QPalette::ButtonText, QColor(255, 0, 0));
    red.setColor(QPalette::Inactive, QPalette::ButtonText, QColor(255, 0, 0));
    Button1->setPalette(red);
    ping->addWidget(Button1);
    layout->addLayout(ping);
    layout->addStretch(1);

    pnlBottom = new QWidget(this);
    pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    pnlBottom->setFixedHeight(BottomPanelHeight);
    auto *bottom = new QHBoxLayout(pnlBottom);
    bottom->setContentsMargins(12, 8, 12, 8);
    bottom->addStretch(1);
    Button3 = new TActionButton(acOk, pnlBottom);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button2 = new TActionButton(acCancel, pnlBottom);
    Button2->setObjectName(QStringLiteral("Button2"));
    for (TActionButton *button : {Button3, Button2}) {
        button->setIconSize(QSize(24, 24));
        button->setMinimumWidth(110);
        bottom->addWidget(button);
    }
    layout->addWidget(pnlBottom);

    BalloonHint = new TBalloonHint(this);
    // One timer guards every step; each step restarts it with its own limit, and EndTest stops it.
    m_guard = new QTimer(this);
    m_guard->setSingleShot(true);

    connect(acOk, &QAction::triggered, this, &TfDisplayInfo::acOkExecute);
    connect(acCancel, &QAction::triggered, this, &TfDisplayInfo::acCancelExecute);
    connect(acPing, &QAction::triggered, this, &TfDisplayInfo::acPingExecute);
    // Button1 is not an action button, so it copies acPing's enabled state whenever the action
    // changes, and its clicks trigger the action.
    connect(acPing, &QAction::changed, Button1, [this] { Button1->setEnabled(acPing->isEnabled()); });
    connect(Button1, &QPushButton::clicked, acPing, &QAction::trigger);
    connect(edIP, &QLineEdit::textChanged, this, &TfDisplayInfo::edIPChange);
    connect(edPort, &QLineEdit::textChanged, this, &TfDisplayInfo::edPortChange);
    connect(m_guard, &QTimer::timeout, this, [this] { Guarded([this] { GuardElapsed(); }); });
    // Return walks name, then address, then port; Return on the port triggers OK, which validates
    // first.
    connect(edDisplayName, &QLineEdit::returnPressed, this, [this] {
        if (edIP->isEnabled() && edIP->isVisible())
            edIP->setFocus();
    });
    connect(edIP, &QLineEdit::returnPressed, this, [this] {
        if (edPort->isEnabled() && edPort->isVisible())
            edPort->setFocus();
    });
    connect(edPort, &QLineEdit::returnPressed, acOk, &QAction::trigger);
}

// ---- fields ----------------------------------------------------------------------------------------

int TfDisplayInfo::PortValue() const
{
    // toInt fails on empty or overlong text, which gives 0. For example, "70000" parses but is out
    // of range, giving 0, and "0" also gives 0, so 0 always means unusable.
    bool ok = false;
    const int port = edPort->text().toInt(&ok);
    return ok && port >= 1 && port <= 65535 ? port : 0;
}

void TfDisplayInfo::edIPChange()
{
    // Colour only; the balloon comes from Validate.
    SetTextColour(edIP, IsDottedIPv4(edIP->text()));
}

void TfDisplayInfo::edPortChange()
{
    SetTextColour(edPort, PortValue() != 0);
}

bool TfDisplayInfo::Validate()
{
    // A text that is not dotted IPv4 shows the balloon but still passes, unless it is blank. For
    // example, "display.local" warns and goes on to the port check, while "   " fails here.
    if (!IsDottedIPv4(edIP->text())) {
        BalloonHint->ShowUnder(edIP, Msg(MsgErrorTitle), Msg(MsgIncorrectIP), TBalloonHint::ErrorIcon());
        if (edIP->text().trimmed().isEmpty())
            return false; // a name may stand here, nothing may not
    }
    if (PortValue() == 0) {
        BalloonHint->ShowUnder(edPort, Msg(MsgErrorTitle), Msg(MsgIncorrectPort), TBalloonHint::ErrorIcon());
        return false;
    }
    return true;
}

// ---- actions ----------------------------------------------------------------------------------------

void TfDisplayInfo::acOkExecute()
{
    // On the docked page OK only validates and closes nothing.
    if (Validate() && m_dialogMode)
        done(1);
}

void TfDisplayInfo::acCancelExecute()
{
    if (m_dialogMode)
        done(2);
}

// Without this override, QDialog::reject would hide the docked page. Here only the modal dialog
// closes, with result 2.
void TfDisplayInfo::reject()
{
    if (m_dialogMode)
        done(2);
}

void TfDisplayInfo::keyPressEvent(QKeyEvent *event)
{
    // Escape is handled before QDialog's default handling, which would call reject.
    if (event->key() == Qt::Key_Escape) {
        if (m_dialogMode)
            acCancel->trigger();
        else
            event->ignore(); // the docked page has no Escape
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---- connection test -------------------------------------------------------------------------------

bool TfDisplayInfo::IsTesting() const
{
    return m_step != eTestStep::Idle;
}

void TfDisplayInfo::SetTestTimeouts(int connectMs, int readMs)
{
    m_connectTimeoutMs = connectMs;
    m_readTimeoutMs = readMs;
}

void TfDisplayInfo::acPingExecute()
{
    // Validate runs before anything opens, so a test never starts with a blank address or port 0.
    // IsTesting refuses a second test while one runs.
    if (IsTesting() || !Validate())
        return;
    Guarded([this] {
        m_received.clear();
        // A fresh socket for each test, owned by the dialog until EndTest schedules its deletion.
        // Every signal is wrapped in Guarded so a throw becomes a message.
        m_tcp = new QTcpSocket(this);
        connect(m_tcp, &QTcpSocket::connected, this, [this] { Guarded([this] { Connected(); }); });
        connect(m_tcp, &QTcpSocket::readyRead, this, [this] { Guarded([this] { Received(); }); });
        connect(m_tcp, &QTcpSocket::errorOccurred, this, [this] { Guarded([this] { SocketError(); }); });
        m_step = eTestStep::Connecting;
        acPing->setEnabled(false);
        // The timer starts before ConnectToHost, so a connection that never completes still ends
        // as a timeout.
        m_guard->start(m_connectTimeoutMs);
        // PortValue is 1..65535 after Validate, so the cast keeps the value.
        ConnectToHost(*m_tcp, edIP->text().trimmed(), static_cast<uint16_t>(PortValue()));
    });
}

void TfDisplayInfo::Connected()
{
    // Ignores a late connected signal after the test has ended or moved on.
    if (m_step != eTestStep::Connecting || !m_tcp)
        return;
    m_step = eTestStep::Probe;
    m_expected = ProbeAnswerSize;
    // From here on the limit is the read limit, restarted for each answer.
    m_guard->start(m_readTimeoutMs);
    m_tcp->write(BuildProbe());
}

void TfDisplayInfo::Received()
{
    if (!m_tcp || (m_step != eTestStep::Probe && m_step != eTestStep::DeviceInfo))
        return;
    // Bytes collect across readyRead calls. With m_expected 8 and chunks of 5 and 6 bytes, the
    // first call returns early; the second takes 8 bytes as the answer and leaves 3.
    m_received += m_tcp->readAll();
    if (m_received.size() < m_expected)
        return;
    const QByteArray answer = m_received.left(m_expected);
    m_received.remove(0, m_expected);
    if (m_step == eTestStep::Probe) {
        const std::optional<TProbeAnswer> probe = ParseProbeAnswer(answer);
        // An answer that cannot be parsed, or that does not report ok, ends the test without any
        // message.
        if (!probe || !probe->ok) {
            EndTest(eTestEnd::Silent);
            return;
        }
        m_step = eTestStep::DeviceInfo;
        // The size of the info answer depends on the version the probe reported.
        m_expected = DeviceInfoAnswerSize(probe->version);
        m_received.clear(); // nothing may run ahead of the request
        m_guard->start(m_readTimeoutMs);
        m_tcp->write(BuildDeviceInfoRequest());
        return;
    }
    EndTest(IsAcceptedDeviceInfo(answer) ? eTestEnd::Accepted : eTestEnd::Incompatible);
}

void TfDisplayInfo::SocketError()
{
    // Ignores socket errors from a test that has already ended, such as errors raised while
    // EndTest aborts.
    if (!m_tcp || m_step == eTestStep::Idle)
        return;
    // A socket timeout gets the timeout text. Refused, closed, not found and network errors get
    // the failure text plus the reason. Any other error shows its own text alone.
    switch (m_tcp->error()) {
    case QAbstractSocket::SocketTimeoutError:
        EndTest(eTestEnd::Timeout);
        return;
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::RemoteHostClosedError:
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::NetworkError:
        EndTest(eTestEnd::Failure, SocketErrorText(*m_tcp));
        return;
    default:
        EndTest(eTestEnd::OtherError, SocketErrorText(*m_tcp));
        return;
    }
}

void TfDisplayInfo::GuardElapsed()
{
    // Ignores a timeout that arrives after the test has already ended.
    if (m_step != eTestStep::Idle)
        EndTest(eTestEnd::Timeout);
}

void TfDisplayInfo::EndTest(eTestEnd end, const QString &errorText)
{
    // The timer stops and m_step goes Idle first, so anything the abort emits finds the test
    // ended.
    m_guard->stop();
    m_step = eTestStep::Idle;
    if (m_tcp) {
        // Detaches the socket's signals from this dialog before abort. deleteLater rather than
        // delete, since EndTest may run inside one of that socket's own signals.
        m_tcp->disconnect(this);
        m_tcp->abort();
        m_tcp->deleteLater();
        m_tcp = nullptr;
    }
    m_received.clear();
    // The button comes back before the message is shown, and TestFinished is emitted only after
    // the message call returns.
    acPing->setEnabled(true);
    switch (end) {
    case eTestEnd::Silent:
        break;
    case eTestEnd::Accepted:
        MsgInformation(Msg(MsgCorrectConnection), this);
        break;
    case eTestEnd::Incompatible:
        MsgError(Msg(MsgIncompatibleDevice), this);
        break;
    case eTestEnd::Timeout:
        MsgError(Msg(MsgTimeout), this);
        break;
    case eTestEnd::Failure: // with the reason, as the sending console names it
        MsgError(errorText.isEmpty() ? Msg(MsgConnectionFailure) : Labelled(Msg(MsgConnectionFailure).trimmed(), errorText),
                 this);
        break;
    case eTestEnd::OtherError:
        MsgError(errorText.isEmpty() ? Msg(MsgConnectionFailure) : errorText, this);
        break;
    }
    emit TestFinished();
}
