// Display records from outside: a controller's answer to the configuration query and a
// display node of a display-list file. Neither may crash the reader; a record the reader
// accepts must build a configuration image again that reads back to the same image, and a
// node it accepts must write a node that reads back to the same node.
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (input.startsWith('<'))
        DisplayNode(input);
    else
        ConfigRecord(input);
    return 0;
}
