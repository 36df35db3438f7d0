/*
 * Folder browsing and opening through the desktop. ShellOpen and ShellOpenUrl both go through
 * Open, which calls the opener held in a function-local static, or QDesktopServices when that
 * opener is empty.
 */
#include "app/Ushellhelpers.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "app/Udialogs.h"

QString BrowseForFolder(const QString &initialFolder, const QString &title, QWidget *parent)
{
    return Dialogs().ChooseFolder(parent, title, initialFolder);
}

namespace {

TShellOpener &Opener()
{
    static TShellOpener opener;
    return opener;
}

bool Open(const QUrl &url)
{
    const TShellOpener &opener = Opener();
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}

} // namespace

TShellOpener InstallShellOpener(TShellOpener opener)
{
    // The old opener is moved out before the new one goes in, so it comes back intact.
    TShellOpener previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}

bool ShellOpenUrl(const QUrl &url)
{
    return url.isValid() && Open(url);
}

int ShellOpen(const QString &path)
{
    // An empty or missing path fails before the desktop is asked; an existing one is made absolute
    // for the file address.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return ShellOpenFileNotFound;
    if (!Open(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath())))
        return ShellOpenNoAssociation;
    return ShellOpenSucceeded;
}
