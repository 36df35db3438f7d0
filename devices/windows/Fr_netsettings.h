#pragma once
// The network settings dialog: a display controller's new IP address, subnet mask, default
// gateway and TCP command port. On OK the four inputs are checked in that order (the first
// refused one is named in an error box and gets the focus with its text selected), then the
// settings go to the controller at its current address with cmdSetNetwork through a
// sending window. The dialog closes with 1 only when the controller took them; the caller
// then stores the new IP address and port (edIP, edPort) in the display.
//
//   TfNetSettings dialog(this, QString::number(display.Port), display.IP);
//   DM->LanguageChanger.Apply(&dialog, "fNetSettings");
//   if (dialog.exec() == 1) { display.IP = dialog.edIP->text(); display.Port = dialog.edPort->text().toInt(); }

#include <QDialog>
#include <QString>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

class TfNetSettings : public QDialog
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    // The display's current port and IP address: the command goes there.
    TfNetSettings(QWidget *owner, const QString &currentPort, const QString &currentIP);

    // Checks the inputs; sends; closes with 1 when the controller answered OK, else 2.
    void acOkExecute();
    // The IP text in red while it is not a dotted IPv4 address.
    void edIPChange();
    // Esc and the title bar: as Cancel.
    void reject() override;

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLineEdit *edIP = nullptr;
    QLineEdit *edSubnetMask = nullptr;
    QLineEdit *edGateway = nullptr;
    QLineEdit *edPort = nullptr;
    QAction *acOk = nullptr;
    QAction *acCancel = nullptr;
    QPushButton *Button2 = nullptr; // acOk
    QPushButton *Button1 = nullptr; // acCancel

private:
    QString m_currentPort;
    QString m_currentIP;
};
