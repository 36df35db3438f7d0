#pragma once
// The help window: a tool window that stays on top and shows the help page of the window
// that asked for it, in the current language. Pages are HTML resources under ":/help/"
// named "ID_HLP_" + window name + "_" + language code (names compare without case).
// Closing it (the title bar's button or Esc) only hides it; the data module owns the one
// instance.

#include <QString>
#include <QWidget>

class QLabel;
class QTextBrowser;

// The painted title bar: a blue frame, a grey-blue gradient and message 166 centred.
class THelpTitleBar : public QWidget
{
    Q_OBJECT

public:
    explicit THelpTitleBar(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

class TfHelp : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("VX5Form", "")

public:
    explicit TfHelp(QWidget *owner = nullptr);

    // Loads the page of the named window in the given language into RE, replacing the old
    // text, and brings a visible window to the top without moving it. Without such a page
    // RE is emptied. Returns whether a page was found.
    bool LoadHelp(const QString &windowName, const QString &languageCode);

    THelpTitleBar *pb = nullptr;
    QLabel *Image = nullptr;
    QTextBrowser *RE = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// Resource path of the help page "ID_HLP_<window>_<language>", found without regard to
// case; "" when there is none.
QString HelpResourcePath(const QString &windowName, const QString &languageCode);
