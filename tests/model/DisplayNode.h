#pragma once
// A display's node as text: written inside an element "Display1" as the display-list writer
// does, and read back from text. Shared by the display record tests and the fuzz target, so
// both compare nodes the same way. Free of the test framework.

#include "model/Utvx5display.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace vx5test {

// The display written as the node "Display1".
inline QString NodeText(const TVX5Display &d)
{
    QString out;
    QXmlStreamWriter w(&out);
    w.writeStartElement(QStringLiteral("Display1"));
    d.WriteXml(w);
    w.writeEndElement();
    return out;
}

// Reads the root element of the text (a QString or the bytes of a file) into the display, as
// the display-list reader does; false, with the display unchanged, when the text is not XML
// or the display refuses the node.
template <typename TText>
bool ReadNode(TVX5Display &d, const TText &xml, TDisplayNodeFault *fault = nullptr)
{
    QXmlStreamReader check(xml);
    check.setNamespaceProcessing(false);
    while (!check.atEnd())
        check.readNext();
    if (check.hasError())
        return false;
    QXmlStreamReader reader(xml);
    reader.setNamespaceProcessing(false);
    return reader.readNextStartElement() && d.ReadXml(reader, fault);
}

} // namespace vx5test
