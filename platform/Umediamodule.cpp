/*
 * Loads the media module once per process. MediaModule runs Load under a once flag, and the result
 * is kept in a function-local static shared by every thread. Load tries each path from Candidates
 * in turn: it resolves the entry, calls it and keeps the first module that is not null. When every
 * path fails, it instead keeps a message joining each path's load error.
 */
#include "platform/Umediamodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QStringList>

#include <mutex>

namespace {

struct TLoaded
{
    const TMediaModule *module = nullptr;
    QString error;
};

QStringList Candidates()
{
    QStringList folders;
    // The program folder is added only when an application object exists, since applicationDirPath
    // needs one; removeDuplicates stops the same file being tried twice when both folders
    // coincide.
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath();
    folders << QStringLiteral(VX5_MEDIA_MODULE_DIR);
    QStringList paths;
    for (const QString &folder : folders)
        paths << QDir(folder).filePath(QString::fromLatin1(MediaModuleFileName));
    paths.removeDuplicates();
    return paths;
}

TLoaded Load()
{
    TLoaded loaded;
    QStringList reasons;
    for (const QString &path : Candidates()) {
        // The library stays loaded when the object goes (it is never unloaded).
        QLibrary library(path);
        library.setLoadHints(QLibrary::PreventUnloadHint);
        // A library whose entry resolves but returns null falls through, and its error string
        // joins the reasons.
        if (auto entry = reinterpret_cast<TMediaModuleEntry>(library.resolve(MediaModuleEntryName))) {
            loaded.module = entry();
            if (loaded.module)
                return loaded;
        }
        reasons << library.errorString();
    }
    loaded.error = QStringLiteral("The media module (video, GIF and embedded Flash video) cannot be loaded: %1")
                       .arg(reasons.join(QStringLiteral("; ")));
    qWarning("%s", qUtf8Printable(loaded.error));
    return loaded;
}

} // namespace

const TMediaModule *MediaModule(QString *error)
{
    static TLoaded loaded;
    static std::once_flag once;
    // Concurrent first callers wait until Load finishes, and a failed load is never retried.
    std::call_once(once, [] { loaded = Load(); });
    if (error && !loaded.module)
        *error = loaded.error;
    return loaded.module;
}
