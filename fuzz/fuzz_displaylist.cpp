// A display-list file (displays.xml, an exported list) from untrusted bytes, read and
// written on memory: reading never crashes, and a list that reads is written and must read
// again to as many displays, none of them left out.
#include "app/Utappsettings.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    std::vector<TVX5Display> list;
    const TDisplaysReadResult read = ReadDisplaysBytes(input, list);
    if (read.state != eFileState::Read)
        return 0;
    const QByteArray written = DisplaysFileBytes(list, QStringLiteral("5.08"));
    std::vector<TVX5Display> back;
    const TDisplaysReadResult again = ReadDisplaysBytes(written, back);
    if (again.state != eFileState::Read || again.skipped != 0 || back.size() != list.size())
        std::abort();
    return 0;
}
