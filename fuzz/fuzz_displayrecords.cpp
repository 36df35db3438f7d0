// Display records from outside: a controller's answer to the configuration query, a
// display node of a display-list file and an addressing file. None may crash its reader; a
// record the reader accepts must build a configuration image again that reads back to the
// same image, a node it accepts must write a node that reads back to the same node, and the
// boards of an addressing file must carry addresses of up to four hexadecimal digits and
// ports 0..7 and come back the same through a grid and its export.
#include "devices/Uaddressgrid.h"
#include "model/Utvx5display.h"
#include "tests/model/DisplayNode.h"

#include <QByteArray>
#include <QDomDocument>

#include <cstdint>
#include <cstdlib>

namespace {

void ConfigRecord(const QByteArray &input)
{
    TVX5Display display;
    if (!display.ReadConfigRecord(input))
        return;
    QByteArray image;
    if (display.BuildConfigImage(image) != 0 || image.size() != DisplayConfigImageSize)
        std::abort();
    // The image holds what the controller takes (schedule levels clamped); from there on a
    // read and a build change nothing.
    TVX5Display again;
    QByteArray imageAgain;
    if (!again.ReadConfigRecord(image) || again.BuildConfigImage(imageAgain) != 0 || imageAgain != image)
        std::abort();
}

void DisplayNode(const QByteArray &input)
{
    QDomDocument doc;
    if (!doc.setContent(input))
        return;
    TVX5Display display;
    if (!display.ReadXml(doc.documentElement()))
        return;
    // What was read writes a node that reads back the same.
    const QString text = vx5test::NodeText(display);
    TVX5Display again;
    if (!vx5test::ReadNode(again, text) || vx5test::NodeText(again) != text)
        std::abort();
}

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
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (input.startsWith('<')) {
        DisplayNode(input);
        AddressingFile(input);
    } else {
        ConfigRecord(input);
    }
    return 0;
}
