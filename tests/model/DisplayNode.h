#pragma once
// A display's node as text: written inside an element "Display1" as the display-list writer
// does, and read back from text. Shared by the display record tests and the fuzz target, so
// both compare nodes the same way. Free of the test framework.

#include "model/Utvx5display.h"

#include <QDomDocument>
#include <QString>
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

// Parses the text and reads its root element into the display; false when the text is not
// XML or the display refuses the node.
inline bool ReadNode(TVX5Display &d, const QString &xml)
{
    QDomDocument doc;
    if (!doc.setContent(xml))
        return false;
    return d.ReadXml(doc.documentElement());
}

} // namespace vx5test
