// The network settings dialog: the inputs checked in their order with the focus on the
// first refused one, the red address, and the settings sent to the simulated controller at
// its old address (taken, refused, or nobody listening).
#include "FastSending.h"
#include "GuiFixture.h"

#include "common/TestSupport.h"
#include "devices/windows/Fr_netsettings.h"
#include "model/Ulngstrings.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>

using namespace vx5test;

namespace {

class NetSettings : public TGuiFixture
{
protected:
    // Opens the dialog with the given port and address and applies the language strings for
    // fNetSettings, so the title and labels read as checked; it is then shown and activated.
    std::unique_ptr<TfNetSettings> Open(const QString &port = QStringLiteral("2101"),
                                        const QString &ip = QStringLiteral("127.0.0.1"))
    {
        auto form = std::make_unique<TfNetSettings>(nullptr, port, ip);
        DM->LanguageChanger.Apply(form.get(), QStringLiteral("fNetSettings"));
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        return form;
    }

    static void Fill(TfNetSettings &form, const QString &ip, const QString &mask, const QString &gateway,
                     const QString &port)
    {
        form.edIP->setText(ip);
        form.edSubnetMask->setText(mask);
        form.edGateway->setText(gateway);
        form.edPort->setText(port);
    }
};

TEST_F(NetSettings, StartsWithTheDisplaysAddressAndTheUsualNetwork)
{
    auto form = Open(QStringLiteral("2105"), QStringLiteral("192.168.0.40"));
    EXPECT_EQ(form->edIP->text(), QStringLiteral("192.168.0.40"));
    EXPECT_EQ(form->edSubnetMask->text(), QStringLiteral("255.255.255.0"));
    EXPECT_EQ(form->edGateway->text(), QStringLiteral("192.168.0.1"));
    EXPECT_EQ(form->edPort->text(), QStringLiteral("2105"));
    EXPECT_EQ(form->edPort->maxLength(), 5);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Network settings"));
    EXPECT_EQ(form->Label3->text(), QStringLiteral("Default gateway"));
    EXPECT_EQ(QApplication::focusWidget(), form->edIP);

    // The address turns red while it is no dotted IPv4 address.
    const QColor normal = form->edIP->palette().color(QPalette::Text);
    // Three parts is no dotted IPv4 address, so the text turns red; a valid address restores the
    // colour it had before.
    form->edIP->setText(QStringLiteral("192.168.0"));
    EXPECT_EQ(form->edIP->palette().color(QPalette::Text), QColor(Qt::red));
    form->edIP->setText(QStringLiteral("10.0.0.7"));
    EXPECT_EQ(form->edIP->palette().color(QPalette::Text), normal);
    // The port takes digits only.
    form->edPort->clear();
    // Non-digits are dropped as they are typed: "2a1-01" leaves "2101".
    QTest::keyClicks(form->edPort, QStringLiteral("2a1-01"));
    EXPECT_EQ(form->edPort->text(), QStringLiteral("2101"));
}

TEST_F(NetSettings, RefusedInputsInTheirOrderWithTheFocusOnTheFirst)
{
    struct Case
    {
        const char *what;
        const char *ip, *mask, *gateway, *port;
        int message;
        const char *focus;
    };
    // In each case every field before the one under test is valid, so the cases show the checks
    // run in the order IP, mask, gateway, port and only the first refusal is reported; the gateway
    // uses the same message as the IP.
    const Case cases[] = {
        {"IP before everything", "10.1.2", "255.255", "x", "", 247, "edIP"},
        {"mask of three parts", "10.1.2.3", "255.255.0", "10.1.0.1", "2101", 248, "edSubnetMask"},
        {"gateway", "10.1.2.3", "255.255.0.0", "10.1.0.256", "2101", 247, "edGateway"},
        {"port above 65535", "10.1.2.3", "255.255.0.0", "10.1.0.1", "65536", 249, "edPort"},
        {"empty port", "10.1.2.3", "255.255.0.0", "10.1.0.1", "", 249, "edPort"},
        {"port 0 would become the display's port", "10.1.2.3", "255.255.0.0", "10.1.0.1", "0", 249, "edPort"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, so the recorded boxes hold only this case's message.
        Script().Clear();
        auto form = Open();
        Fill(*form, QString::fromLatin1(c.ip), QString::fromLatin1(c.mask), QString::fromLatin1(c.gateway),
             QString::fromLatin1(c.port));
        // Focus is moved away first, so landing on the refused edit comes from the check itself.
        form->Button1->setFocus();
        Script().AnswerMessageBox(dbOk);
        // Button2 accepts the input; the later tests show it closing with 1 on success, while
        // Button1 closes with 2.
        ASSERT_TRUE(ClickButton(*form, QStringLiteral("Button2")));
        ASSERT_EQ(Script().Asked().size(), 1u);
        EXPECT_EQ(Script().Asked()[0].text, Msg(c.message));
        EXPECT_EQ(Script().Asked()[0].icon, TDialogIcon::Error);
        auto *focused = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->objectName(), QString::fromLatin1(c.focus));
        // The refused field's whole text is selected, ready to be typed over.
        EXPECT_EQ(focused->selectedText(), focused->text());
        EXPECT_TRUE(form->isVisible()) << "the dialog stays open";
        EXPECT_EQ(form->result(), 0);
    }
}

TEST_F(NetSettings, TheSettingsGoToTheOldAddressAndCloseWithOk)
{
    TDeviceSimulator &sim = Simulator();
    TFastSending fast;
    auto form = Open(QString::number(sim.TcpPort()), QStringLiteral("127.0.0.1"));
    Fill(*form, QStringLiteral("10.1.2.3"), QStringLiteral("255.255.0.0"), QStringLiteral("10.1.0.1"),
         QStringLiteral("2101"));
    ASSERT_TRUE(ClickButton(*form, QStringLiteral("Button2")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isHidden(); }, 10000));
    EXPECT_EQ(form->result(), 1);
    EXPECT_EQ(fast.Windows(), 1);

    const TSimRecord rec = sim.Record();
    // Exactly one set-network command reaches the simulator; both its raw block and its decoded
    // text are checked.
    ASSERT_EQ(rec.CountOf(cmdSetNetwork), 1);
    EXPECT_EQ(Hex(rec.networkBlock), Hex(FromHex("0A 01 02 03 FF FF 00 00 0A 01 00 01 08 35")));
    ASSERT_TRUE(rec.network.has_value());
    EXPECT_EQ(rec.network->Text(), QStringLiteral("IP 10.1.2.3, mask 255.255.0.0, gateway 10.1.0.1, port 2101"));
    // The caller then reads the new address and port.
    EXPECT_EQ(form->edIP->text(), QStringLiteral("10.1.2.3"));
    EXPECT_EQ(form->edPort->text().toInt(), 2101);
}

TEST_F(NetSettings, ARefusedReplyOrAClosedPortGivesTwo)
{
    struct Case
    {
        const char *what;
        bool refuseReply;
    };
    // Both a reply refused with a value-out-of-range code and a stopped simulator, with nobody
    // listening, close the dialog with result 2.
    for (const Case c : {Case{"refused reply", true}, Case{"nobody listening", false}}) {
        SCOPED_TRACE(c.what);
        TDeviceSimulator sim;
        // Each case uses its own simulator, so its fault or its stop leaves the fixture's
        // simulator untouched.
        ASSERT_TRUE(sim.Start(TSimOptions{}));
        uint16_t port = sim.TcpPort();
        if (c.refuseReply) {
            sim.SetCommandFault(cmdSetNetwork, TSimFault::Code(drValueOutOfRange));
        } else {
            sim.Stop(); // the port is closed again
        }
        TFastSending fast;
        auto form = Open(QString::number(port), QStringLiteral("127.0.0.1"));
        Fill(*form, QStringLiteral("10.1.2.3"), QStringLiteral("255.255.0.0"), QStringLiteral("10.1.0.1"),
             QStringLiteral("2101"));
        ASSERT_TRUE(ClickButton(*form, QStringLiteral("Button2")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->isHidden(); }, 15000));
        EXPECT_EQ(form->result(), 2);
        ASSERT_EQ(fast.Consoles().size(), 1u);
        if (c.refuseReply) {
            // A refusal shows the reply's message on the console, and the simulator stores no
            // network.
            EXPECT_TRUE(fast.Consoles()[0].contains(Msg(ReplyMessageNumber(drValueOutOfRange))))
                << fast.Consoles()[0].join(QLatin1Char('\n')).toStdString();
            EXPECT_FALSE(sim.Record().network.has_value());
        }
    }
}

TEST_F(NetSettings, CancelSendsNothing)
{
    TDeviceSimulator &sim = Simulator();
    auto form = Open(QString::number(sim.TcpPort()));
    ASSERT_TRUE(ClickButton(*form, QStringLiteral("Button1")));
    EXPECT_EQ(form->result(), 2);
    // Cancel closes with 2 without connecting at all: the simulator records no connections.
    EXPECT_EQ(sim.Record().connections, 0);
}

} // namespace
