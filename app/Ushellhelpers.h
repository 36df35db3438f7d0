#pragma once
// Thin wrappers of the desktop shell that several windows share: the folder chooser and
// opening a document or folder with the program the desktop associates with it.

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

// Shows the folder chooser (through the dialog layer) opened on the initial folder and
// returns the chosen folder's path, or "" when the user cancels.
QString BrowseForFolder(const QString &initialFolder, const QString &title, QWidget *parent = nullptr);

// Result codes of ShellOpen: a value above 32 is success, 32 or less failure.
constexpr int ShellOpenSucceeded = 42;
constexpr int ShellOpenFileNotFound = 2;
constexpr int ShellOpenNoAssociation = 31;

// Asks the desktop to open the document or folder; returns a code above 32 on success
// and one of 32 or less on failure (the caller reports it).
int ShellOpen(const QString &path);

inline bool ShellOpenOk(int code)
{
    return code > 32;
}

// Asks the desktop to open a web address (or any other address) with its program: the
// About window's link. False when the desktop has none.
bool ShellOpenUrl(const QUrl &url);

// Every open of the two functions above goes through one opener: the desktop's, until
// another is installed. Tests install one that records what would have opened.
using TShellOpener = std::function<bool(const QUrl &url)>;
// Installs an opener and returns the one it replaces (empty: the desktop's); an empty
// opener goes back to the desktop's.
TShellOpener InstallShellOpener(TShellOpener opener);

// Installs an opener for the lifetime of the scope and puts the previous one back.
class TShellOpenerScope
{
public:
    explicit TShellOpenerScope(TShellOpener opener) : m_previous(InstallShellOpener(std::move(opener))) {}
    ~TShellOpenerScope() { InstallShellOpener(m_previous); }
    TShellOpenerScope(const TShellOpenerScope &) = delete;
    TShellOpenerScope &operator=(const TShellOpenerScope &) = delete;

private:
    TShellOpener m_previous;
};
