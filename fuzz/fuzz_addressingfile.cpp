// A module addressing file, from untrusted bytes: no file may crash its reader; the boards
// of a file it accepts carry addresses of up to four hexadecimal digits and ports 0..7, and
// come back the same through a grid and its export.
#include "devices/Uaddressgrid.h"
#include "model/Utvx5display.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

void AddressingFile(const QByteArray &input)
{
    const TAddressFileRead read = ReadAddressingFile(input);
    if (read.outcome != TAddressFileRead::afBoards)
        return;
    for (const TBoard &b : read.boards) {
        if (b.port > 7 || b.address.size() > 4 || b.address != b.address.toUpper())
            std::abort();
        for (QChar c : b.address)
            if (!c.isDigit() && (c < QLatin1Char('A') || c > QLatin1Char('F')))
                std::abort();
    }
    // A grid of exactly that many boards takes them, and its file reads back the same.
    const size_t count = read.boards.size();
    if (count == 0 || count > 999)
        return;
    TVX5Display display;
    display.SetKind(int(count), 1, 0, 0, false);
    TAddressGrid grid;
    grid.SetDisplay(display);
    if (ImportAddressingBytes(grid, input).outcome != TAddressFileRead::afBoards)
        std::abort();
    const TAddressFileRead again = ReadAddressingFile(grid.ExportBytes());
    if (again.outcome != TAddressFileRead::afBoards || again.boards.size() != count)
        std::abort();
    for (size_t i = 0; i < count; ++i)
        if (again.boards[i].address != read.boards[i].address || again.boards[i].port != read.boards[i].port)
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    AddressingFile(QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    return 0;
}
