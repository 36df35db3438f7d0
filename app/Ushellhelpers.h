#pragma once
// Thin wrappers of the desktop shell that several windows share: the folder chooser and
// opening a document or folder with the program the desktop associates with it.

#include <QString>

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
