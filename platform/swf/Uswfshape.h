#pragma once
// Shapes: fill and line styles, and the edge records turned into painter paths once, when
// the shape is defined.
//
// Edges carry a fill style on each side (fill0 on the left, fill1 on the right as the edge
// runs) and a line style. The edges of one fill style, fill1 edges as they run and fill0
// edges reversed, are joined end to start into closed contours. A style change that brings
// new style arrays starts a new group; groups are drawn in order, each its fills then its
// lines.

#include "platform/swf/Uswfreader.h"

#include <QGradientStops>
#include <QPainterPath>
#include <QPen>

#include <cstdint>
#include <vector>

enum class eSwfFillKind : uint8_t { Solid, Linear, Radial, Focal, Bitmap };

struct TSwfFillStyle
{
    eSwfFillKind kind = eSwfFillKind::Solid;
    QColor color;              // Solid
    QTransform matrix;         // gradient square or bitmap pixels to shape twips
    QGradientStops stops;      // gradients: colours as stored
    uint8_t spread = 0;        // 0 pad, 1 reflect, 2 repeat
    bool linearRgb = false;    // interpolate in linear light
    double focal = 0;          // Focal: -1..1 along the x axis of the gradient square
    uint16_t bitmapId = 0;     // Bitmap
    bool repeat = true;
    bool smooth = true;
};

struct TSwfLineStyle
{
    double width = 20;         // twips; 0 is a hairline
    QColor color;
    bool hasFill = false;      // stroked with `fill` instead of the colour
    TSwfFillStyle fill;
    Qt::PenCapStyle cap = Qt::RoundCap;
    Qt::PenJoinStyle join = Qt::RoundJoin;
    double miterLimit = 3;
    bool noScale = false;      // width does not follow the object's scaling
    bool noClose = false;
};

struct TSwfShapeGroup
{
    std::vector<TSwfFillStyle> fillStyles;
    std::vector<TSwfLineStyle> lineStyles;
    std::vector<std::pair<int, QPainterPath>> fills; // index into fillStyles, closed contours
    std::vector<std::pair<int, QPainterPath>> lines; // index into lineStyles
};

struct TSwfShapeData
{
    QRectF bounds; // twips
    std::vector<TSwfShapeGroup> groups;
    int elements = 0;          // path elements, a measure of drawing work
    bool recordsCut = false;   // stopped at the record limit
    bool damaged = false;      // records ran past the data
};

// A DefineShape tag body after the id (version 1..4).
TSwfShapeData ReadSwfShape(TSwfReader &in, int version, int maxRecords);
// A glyph: a SHAPE record without style arrays, filled with style 1.
QPainterPath ReadSwfGlyph(QByteArrayView bytes, int maxRecords, bool &cut);
