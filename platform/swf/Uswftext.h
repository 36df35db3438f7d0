#pragma once
// Fonts (glyph outlines on a 1024-unit em square, 20480 for DefineFont3) and static texts:
// runs of glyphs of one font, height and colour, laid out by their advances and offsets.
// A text's glyph paths are placed and joined once, when the text is defined.

#include "platform/swf/Uswfreader.h"

#include <QPainterPath>

#include <functional>
#include <vector>

struct TSwfFont
{
    std::vector<QPainterPath> glyphs;
    double emSize = 1024;
    bool cut = false;      // a glyph stopped at the record limit
    bool damaged = false;
};

struct TSwfTextRun
{
    QColor color;
    QPainterPath path; // glyphs placed, in text units (before the text matrix)
};

struct TSwfText
{
    QTransform matrix;
    std::vector<TSwfTextRun> runs;
    QRectF bounds;     // of the runs, after the matrix
    int elements = 0;
    bool cut = false;  // glyphs left out at the element limit
    bool damaged = false;
};

// DefineFont after the id.
TSwfFont ReadSwfFont1(TSwfReader &in, int maxRecords);
// DefineFont2 or DefineFont3 after the id.
TSwfFont ReadSwfFont2(TSwfReader &in, bool font3, int maxRecords);
// DefineText or DefineText2 after the id; fonts are looked up by id as the text is read.
// Glyphs past maxElements path elements in all are left out.
TSwfText ReadSwfText(TSwfReader &in, bool withAlpha, int maxElements,
                     const std::function<const TSwfFont *(uint16_t)> &font);
