// config.xml from untrusted bytes, read and written on memory (the file functions are these
// plus a read or an atomic save). Reading never crashes; a config.xml that reads is updated
// in place and must read again to the same settings and composition parameters, and written
// once more over itself it settles.
#include "app/Utappsettings.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString version = QStringLiteral("5.08");

    TAppSettings settings;
    const TConfigReadResult first = ReadConfigBytes(input, settings);
    if (first.state == eFileState::Read) {
        QString backup;
        const QByteArray written = ConfigFileBytes(&input, first.defaults, settings, version, &backup);
        TAppSettings again;
        const TConfigReadResult second = ReadConfigBytes(written, again);
        if (second.state != eFileState::Read || !second.parametersKnown || second.defaults != first.defaults
            || !(again == settings))
            std::abort();
        // Written once more over itself, the file settles.
        if (ConfigFileBytes(&written, second.defaults, again, version) != written)
            std::abort();
    }
    return 0;
}
