#pragma once
// The keypad's settings dialog: the IP address and port of the display it controls.
//
// The IP text turns red while it is not a dotted IPv4 address (ParseIPv4); the port takes
// digits only. OK with an empty field or a refused address warns "Complete the data" and
// stays open; otherwise it stores both texts as typed in the data module, writes the
// settings file and closes with Accepted (a failed write is warned about, naming the file;
// the values stay in use for this run). Cancel closes without changes.

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace switcher {

class TDM;

class TfSettings : public QDialog
{
    Q_OBJECT

public:
    TfSettings(TDM &dm, QWidget *owner = nullptr);

    // Captions in the language of the code ("PL" Polish, anything else English).
    void ApplyLanguage(const QString &code);

    QLabel *lbInfo = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *edIP = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *edPort = nullptr;
    QWidget *Panel1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *btnCancel = nullptr;

private:
    void edIPChange();
    void Button1Click();
    void btnCancelClick();

    TDM &m_dm;
};

} // namespace switcher
