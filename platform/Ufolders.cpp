/*
 * Resolves the programs' base folders and builds paths below them. BaseFolder looks in three
 * places in order: an override set by SetFolderOverride (read under a mutex), then the kind's
 * environment variable, then the system folder from Qt. Every answer passes through
 * WithoutTrailingSlash. PerVersionFolder joins the parts with PathInFolder. EnsureFolder creates
 * the folder and takes errno on failure.
 */
#include "platform/Ufolders.h"

#include "platform/Ufileio.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include <array>
#include <cerrno>

namespace {

QMutex overridesLock;
// One slot per eFolderKind, indexed by the enum's value; an empty slot means no override is set.
std::array<QString, 4> overrides;

size_t Index(eFolderKind kind)
{
    return static_cast<size_t>(kind);
}

QString WithoutTrailingSlash(QString folder)
{
    // The size > 1 test keeps a bare "/" as it is, while "/a/b//" becomes "/a/b".
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

QString SystemFolder(eFolderKind kind)
{
    switch (kind) {
    case eFolderKind::ConfigBase:
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    case eFolderKind::DocumentsBase:
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case eFolderKind::Program: {
        QString dir = QCoreApplication::applicationDirPath();
        // If the executable's folder is unknown, the current working folder is used instead.
        if (dir.isEmpty())
            dir = QDir::currentPath();
        return dir;
    }
    case eFolderKind::Runtime:
        return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    }
    return QString();
}

} // namespace

const char *FolderEnvironmentVariable(eFolderKind kind)
{
    switch (kind) {
    case eFolderKind::ConfigBase:
        return "VX5_CONFIG_HOME";
    case eFolderKind::DocumentsBase:
        return "VX5_DOCUMENTS_HOME";
    case eFolderKind::Program:
        return "VX5_PROGRAM_DIR";
    case eFolderKind::Runtime:
        return "VX5_RUNTIME_HOME";
    }
    return "";
}

QString BaseFolder(eFolderKind kind)
{
    {
        QMutexLocker lock(&overridesLock);
        // The reference is used while the lock is still held, so a concurrent SetFolderOverride
        // cannot change the string mid-read.
        const QString &set = overrides[Index(kind)];
        if (!set.isEmpty())
            return WithoutTrailingSlash(set);
    }
    // An environment variable that is unset and one that is set to "" are treated alike: both fall
    // through to the system folder.
    const QString fromEnvironment = qEnvironmentVariable(FolderEnvironmentVariable(kind));
    if (!fromEnvironment.isEmpty())
        return WithoutTrailingSlash(fromEnvironment);
    return WithoutTrailingSlash(SystemFolder(kind));
}

void SetFolderOverride(eFolderKind kind, const QString &folder)
{
    QMutexLocker lock(&overridesLock);
    overrides[Index(kind)] = folder;
}

QString PerVersionFolder(const QString &base, const QString &company, const QString &product,
                         const QString &version)
{
    if (base.isEmpty())
        return QString();
    // For example, base "b", company "c", product "p" and version "1" give "b/c/p/p_1".
    return PathInFolder(PathInFolder(PathInFolder(base, company), product),
                        product + QLatin1Char('_') + version);
}

QString PathInFolder(const QString &folder, const QString &fileName)
{
    // An empty folder leaves the file name as a relative path.
    if (folder.isEmpty())
        return fileName;
    if (folder.endsWith(QLatin1Char('/')))
        return folder + fileName;
    return folder + QLatin1Char('/') + fileName;
}

bool EnsureFolder(const QString &folder, TSystemError *why)
{
    // errno is cleared first so that LastSystemError reports only what mkpath set; for an empty
    // folder it stays 0, giving reason None.
    errno = 0;
    // Succeeds only if the path is a folder afterwards; an existing file at the path does not
    // count.
    const bool made =
        !folder.isEmpty() && (QFileInfo(folder).isDir() || (QDir().mkpath(folder) && QFileInfo(folder).isDir()));
    if (!made && why)
        *why = LastSystemError();
    return made;
}
