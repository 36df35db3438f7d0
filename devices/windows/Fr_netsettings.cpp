/*
 * Lays out four labelled line edits and OK and Cancel buttons for a controller's network settings.
 * edIPChange recolours the IP text on every edit with ParseIPv4, only as a visual hint.
 * acOkExecute passes the four texts to CheckNetworkSettings. If the check returns a nonzero
 * message, an error box appears and the input it names gets the focus. Otherwise the check's block
 * goes out with cmdSetNetwork through RunSingleCommand to the address and port given at
 * construction, and the result of the send picks the close code.
 */
#include "devices/windows/Fr_netsettings.h"

#include "app/Umsgroutines.h"
#include "devices/Udisplaycommands.h"
#include "devices/windows/Uformactions.h"
#include "devices/windows/Usinglecommand.h"
#include "model/Uhelpers.h"
#include "model/Ulngstrings.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

constexpr int ClientWidth = 302;
constexpr int ClientHeight = 188;
constexpr int PortDigits = 5;

QLineEdit *Edit(QWidget *parent, const char *name, const QString &text)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

QLabel *Label(QWidget *parent, const char *name, QWidget *buddy)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    // As the buddy, the label's mnemonic moves the focus to its edit.
    label->setBuddy(buddy);
    return label;
}

} // namespace

TfNetSettings::TfNetSettings(QWidget *owner, const QString &currentPort, const QString &currentIP)
    : QDialog(owner)
    , m_currentPort(currentPort)
    , m_currentIP(currentIP)
{
    setObjectName(QStringLiteral("fNetSettings"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    edIP = Edit(this, "edIP", currentIP);
    edSubnetMask = Edit(this, "edSubnetMask", QStringLiteral("255.255.255.0"));
    edGateway = Edit(this, "edGateway", QStringLiteral("192.168.0.1"));
    edPort = Edit(this, "edPort", currentPort);
    edPort->setMaxLength(PortDigits);
    // The validator accepts only digits, at most PortDigits of them, and also accepts an empty
    // text. An empty port therefore still reaches CheckNetworkSettings on OK.
    edPort->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edPort));
    Label1 = Label(this, "Label1", edIP);
    Label2 = Label(this, "Label2", edSubnetMask);
    Label3 = Label(this, "Label3", edGateway);
    Label4 = Label(this, "Label4", edPort);
    connect(edIP, &QLineEdit::textChanged, this, &TfNetSettings::edIPChange);

    acOk = FormAction(this, QStringLiteral("acOk"));
    acCancel = FormAction(this, QStringLiteral("acCancel"));
    connect(acOk, &QAction::triggered, this, &TfNetSettings::acOkExecute);
    connect(acCancel, &QAction::triggered, this, &TfNetSettings::reject);
    Button2 = ActionButton(acOk, this, QStringLiteral("Button2"));
    Button2->setDefault(true);
    Button2->setAutoDefault(true);
    Button1 = ActionButton(acCancel, this, QStringLiteral("Button1"));

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(Label1, edIP);
    form->addRow(Label2, edSubnetMask);
    form->addRow(Label3, edGateway);
    form->addRow(Label4, edPort);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(buttons);
    setMinimumSize(ClientWidth, ClientHeight);

    // Called once here so that an initial IP that does not parse already shows red.
    edIPChange();
    edIP->setFocus();
}

void TfNetSettings::edIPChange()
{
    std::array<uint8_t, 4> bytes{};
    QPalette p = edIP->palette();
    // A valid address takes the dialog's own text colour back. bytes is only the parser's output
    // and is discarded.
    p.setColor(QPalette::Text, ParseIPv4(edIP->text(), &bytes) ? palette().color(QPalette::Text) : QColor(Qt::red));
    edIP->setPalette(p);
}

void TfNetSettings::acOkExecute()
{
    const TNetworkCheck check = CheckNetworkSettings(edIP->text(), edSubnetMask->text(), edGateway->text(), edPort->text());
    if (check.message != 0) {
        MsgError(Msg(check.message), this);
        QLineEdit *input = nullptr;
        switch (check.input) {
        case niIP:
            input = edIP;
            break;
        case niSubnetMask:
            input = edSubnetMask;
            break;
        case niGateway:
            input = edGateway;
            break;
        case niPort:
            input = edPort;
            break;
        case niNone:
            break;
        }
        // The focus and selection go only to an input that can take them.
        if (input && input->isEnabled() && input->isVisible()) {
            input->setFocus();
            input->selectAll();
        }
        return;
    }
    // The target is m_currentIP and m_currentPort, not the edits, because the controller still
    // listens at its old address when it receives the new one.
    const bool sent = RunSingleCommand(this, m_currentIP, m_currentPort.toInt(), cmdSetNetwork, check.block);
    // A failed send also closes with 2, so the caller stores only settings the controller actually
    // took.
    done(sent ? 1 : 2);
}

void TfNetSettings::reject()
{
    done(2);
}
