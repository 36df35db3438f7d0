#pragma once
// The basic data of one display: its name, its controller's IPv4 address or host name and
// its TCP port, with a test of whether a controller of the right kind answers there. The
// display list opens it as a modal dialog (to add a display or edit the selected one); the
// new-display wizard docks it borderless as its first page and asks Validate before it goes
// on. The dialog edits only its own fields; the caller reads them back.
//
//   TfDisplayInfo info(this, true);
//   DM->LanguageChanger.Apply(&info, "fDisplayInfo");
//   info.edDisplayName->setText(d.Name); info.edIP->setText(d.IP);
//   info.edPort->setText(QString::number(d.Port));          // when editing
//   if (info.exec() == 1) { d.Name = info.edDisplayName->text(); d.IP = info.edIP->text();
//                           d.Port = info.PortValue(); }
//
// Validate: a text that is not a dotted IPv4 address gets a balloon "Incorrect IP address"
// under the address field but passes (a host name is allowed), except an empty or blank one,
// which fails; a port outside 1..65535 gets "Incorrect port" and fails.
//
// The connection test runs beside the user: it connects (300 ms at most), sends the device
// check and waits for each answer (4000 ms at most); the button stays disabled meanwhile and
// the connection is closed after every test. Its result is a message box: the right kind of
// controller (243), another device (242), no answer in time (72), a connection that could not
// be made or broke (32, then why in the language's words: refused, closed by the other side,
// host not found, unreachable), any other network error in its own words; an answer other than "Ok"
// to the probe shows nothing.
//
// Modal results: 1 Confirm (after Validate), 2 Cancel (also Escape and the title bar). The
// docked page has no Escape and Confirm only validates.

#include <QDialog>
#include <QString>

#include <cstdint>

class QAction;
class QLabel;
class QLineEdit;
class QTcpSocket;
class QTimer;
class TActionButton;
class TBalloonHint;
class TWrapButton;

class TfDisplayInfo : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    // Time limits of the connection test, milliseconds.
    static constexpr int ConnectTimeoutMs = 300;
    static constexpr int ReadTimeoutMs = 4000;

    // dialogMode: a modal dialog with its buttons, border and Escape, over the owner's
    // window; otherwise a borderless page to dock.
    TfDisplayInfo(QWidget *owner, bool dialogMode);
    ~TfDisplayInfo() override;

    // Checks the address and the port, with a balloon on the field that is wrong.
    bool Validate();
    // The port as typed; 0 when it is not a number from 1 to 65535.
    int PortValue() const;
    bool DialogMode() const { return m_dialogMode; }
    // A connection test is running.
    bool IsTesting() const;
    // Other time limits for the connection test (tests).
    void SetTestTimeouts(int connectMs, int readMs);

    // ---- handlers ----
    void acOkExecute();
    void acCancelExecute();
    void acPingExecute();
    void edIPChange();
    void edPortChange();

    // ---- components ----
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *edDisplayName = nullptr;
    QLineEdit *edIP = nullptr;
    QLineEdit *edPort = nullptr;
    TWrapButton *Button1 = nullptr;
    QWidget *pnlBottom = nullptr;
    TActionButton *Button3 = nullptr;
    TActionButton *Button2 = nullptr;
    TBalloonHint *BalloonHint = nullptr;
    QAction *acOk = nullptr;
    QAction *acCancel = nullptr;
    QAction *acPing = nullptr;

signals:
    // A connection test has ended (its message, if any, was shown).
    void TestFinished();

public slots:
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void BuildComponents();
    // The steps of the connection test.
    void Connected();
    void Received();
    void SocketError();
    void GuardElapsed();
    // Closes the connection, gives the button back, then shows the message (if any).
    enum class eTestEnd : uint8_t { Silent, Accepted, Incompatible, Timeout, Failure, OtherError };
    void EndTest(eTestEnd end, const QString &errorText = QString());

    enum class eTestStep : uint8_t { Idle, Connecting, Probe, DeviceInfo };

    bool m_dialogMode = false;
    int m_connectTimeoutMs = ConnectTimeoutMs;
    int m_readTimeoutMs = ReadTimeoutMs;
    eTestStep m_step = eTestStep::Idle;
    QTcpSocket *m_tcp = nullptr; // one per test
    QTimer *m_guard = nullptr;
    QByteArray m_received;
    int m_expected = 0;
};
