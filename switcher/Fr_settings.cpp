/*
 * Builds the settings dialog, fills its IP and port fields from the data module and keeps the IP
 * text coloured by whether ParseIPv4 accepts it. OK checks both fields, copies them into the data
 * module, saves the settings and closes the dialog; Cancel closes it without changes.
 */
#include "switcher/Fr_settings.h"

#include "app/Umsgroutines.h"
#include "model/Uhelpers.h"
#include "switcher/Udm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <array>

namespace switcher {

namespace {

constexpr int ClientWidth = 175;
constexpr int ClientHeight = 138;

} // namespace

TfSettings::TfSettings(TDM &dm, QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_dm(dm)
{
    setObjectName(QStringLiteral("fSettings"));
    // The size is fixed, so the layout below has to fit in 175 x 138.
    setFixedSize(ClientWidth, ClientHeight);

    lbInfo = new QLabel(this);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    lbInfo->setWordWrap(true);
    lbInfo->setAlignment(Qt::AlignCenter);
    QFont infoFont = lbInfo->font();
    infoFont.setBold(true);
    infoFont.setPixelSize(11);
    lbInfo->setFont(infoFont);
    QPalette infoPalette = lbInfo->palette();
    infoPalette.setColor(QPalette::WindowText, QColor(0x00, 0x33, 0xcc));
    lbInfo->setPalette(infoPalette);

    Label1 = new QLabel(QStringLiteral("IP"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    edIP = new QLineEdit(this);
    edIP->setObjectName(QStringLiteral("edIP"));
    Label1->setBuddy(edIP);
    Label2 = new QLabel(QStringLiteral("Port"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    edPort = new QLineEdit(this);
    edPort->setObjectName(QStringLiteral("edPort"));
    // The pattern also accepts an empty text, so an empty port is not caught here; OK checks for
    // it.
    edPort->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edPort));
    Label2->setBuddy(edPort);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Button1 = new QPushButton(QStringLiteral("Ok"), Panel1);
    Button1->setObjectName(QStringLiteral("Button1"));
    // As the default button, OK is pressed when Return is typed in either field.
    Button1->setDefault(true);
    btnCancel = new QPushButton(Panel1);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(6);
    fields->setVerticalSpacing(3);
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(edIP, 0, 1);
    fields->addWidget(Label2, 1, 0);
    fields->addWidget(edPort, 1, 1);

    auto *buttons = new QHBoxLayout(Panel1);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(6);
    buttons->addWidget(Button1);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(4);
    // Stretch 1 gives the info label all the spare height above the fields.
    layout->addWidget(lbInfo, 1);
    layout->addLayout(fields);
    layout->addWidget(Panel1);

    connect(edIP, &QLineEdit::textChanged, this, &TfSettings::edIPChange);
    connect(Button1, &QPushButton::clicked, this, &TfSettings::Button1Click);
    connect(btnCancel, &QPushButton::clicked, this, &TfSettings::btnCancelClick);

    edIP->setText(m_dm.DisplayIP);
    edPort->setText(m_dm.DisplayPort);
    // If DisplayIP is empty, setText does not change the text and no textChanged is emitted, so
    // the colour is set here directly.
    edIPChange();
    // Sets the title, the Cancel caption and the info text; "Ok" and the field labels stay as they
    // are.
    ApplyLanguage(m_dm.LanguageCode());
    edIP->setFocus();
}

void TfSettings::ApplyLanguage(const QString &code)
{
    const TSwitcherTexts &texts = TextsOf(LanguageOfCode(code));
    setWindowTitle(texts.settingsCaption);
    btnCancel->setText(texts.cancel);
    lbInfo->setText(texts.settingsInfo);
}

void TfSettings::edIPChange()
{
    std::array<uint8_t, 4> ip{};
    QPalette palette = edIP->palette();
    palette.setColor(QPalette::Text, ParseIPv4(edIP->text(), &ip) ? QPalette().color(QPalette::Text) : QColor(Qt::red));
    edIP->setPalette(palette);
}

void TfSettings::Button1Click()
{
    std::array<uint8_t, 4> ip{};
    // The IP field can be red and still reach this check, which is the one that refuses a bad
    // address.
    if (edIP->text().isEmpty() || edPort->text().isEmpty() || !ParseIPv4(edIP->text(), &ip)) {
        MsgWarning(m_dm.Texts().incompleteSettings, this);
        return;
    }
    m_dm.DisplayIP = edIP->text();
    m_dm.DisplayPort = edPort->text();
    // When saving fails, the dialog warns but still accepts, and the new values stay in the data
    // module.
    if (TSystemError why; !m_dm.SaveSettings(&why))
        MsgWarning(SettingsNotSavedText(m_dm.Texts(), m_dm.SettingsPath(), why), this);
    accept();
}

void TfSettings::btnCancelClick()
{
    reject();
}

} // namespace switcher
