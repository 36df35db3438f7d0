#include "app/Ushellhelpers.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "app/Udialogs.h"

QString BrowseForFolder(const QString &initialFolder, const QString &title, QWidget *parent)
{
    return Dialogs().ChooseFolder(parent, title, initialFolder);
}

int ShellOpen(const QString &path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return ShellOpenFileNotFound;
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())))
        return ShellOpenNoAssociation;
    return ShellOpenSucceeded;
}
