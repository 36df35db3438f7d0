// A display node of a display-list file, from untrusted bytes: no node may crash its reader,
// and a node it accepts must write a node that reads back to the same node.
#include "model/Utvx5display.h"
#include "tests/model/DisplayNode.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    TVX5Display display;
    if (!vx5test::ReadNode(display, input))
        return 0;
    // What was read writes a node that reads back the same.
    const QString text = vx5test::NodeText(display);
    TVX5Display again;
    if (!vx5test::ReadNode(again, text) || vx5test::NodeText(again) != text)
        std::abort();
    return 0;
}
