// Settings files from untrusted bytes: config.xml and a display-list file. Reading never
// crashes; a config.xml that reads is written back (updated in place) and must read again to
// the same settings and composition parameters; a display list that reads is written and
// must read again to as many displays.
#include "app/Utappsettings.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

void Put(const QString &path, const uint8_t *data, size_t size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    f.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    if (!folder.isValid())
        std::abort();
    const QString config = folder.filePath(QStringLiteral("config.xml"));
    const QString displays = folder.filePath(QStringLiteral("displays.xml"));

    Put(config, data, size);
    TAppSettings settings;
    const TConfigReadResult first = ReadConfigFile(config, settings);
    if (first.state == eFileState::Read) {
        if (!WriteConfigFile(config, first.defaults, settings, QStringLiteral("5.08")).ok)
            std::abort();
        TAppSettings again;
        const TConfigReadResult second = ReadConfigFile(config, again);
        if (second.state != eFileState::Read || !second.parametersKnown || second.defaults != first.defaults
            || !(again == settings))
            std::abort();
    }

    Put(displays, data, size);
    std::vector<TVX5Display> list;
    const TDisplaysReadResult read = ReadDisplaysFile(displays, list);
    if (read.state == eFileState::Read) {
        if (!WriteDisplaysFile(displays, list, QStringLiteral("5.08")))
            std::abort();
        std::vector<TVX5Display> back;
        const TDisplaysReadResult again = ReadDisplaysFile(displays, back);
        if (again.state != eFileState::Read || again.skipped != 0 || back.size() != list.size())
            std::abort();
    }
    return 0;
}
