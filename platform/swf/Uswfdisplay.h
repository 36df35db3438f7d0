#pragma once
// The display lists of a playing movie and their drawing. Each timeline instance (the
// movie's, and one per placed sprite) keeps its objects by depth; drawing walks them in
// depth order with matrices and colour transforms composed down the tree, an object with a
// clip depth masking the objects above it up to that depth.

#include "platform/swf/Uswfcharacters.h"
#include "platform/swf/Uswfmovie.h"

#include <QPainter>

#include <map>
#include <unordered_map>

struct TSwfInstance;

struct TSwfObject
{
    std::shared_ptr<const TSwfCharacter> character;
    QTransform matrix;
    TSwfColorTransform cxform;
    uint16_t ratio = 0;
    uint16_t clipDepth = 0;
    std::unique_ptr<TSwfInstance> sprite; // the sprite's own timeline, for sprites
};

struct TSwfInstance
{
    const TSwfTimeline *timeline = nullptr;
    int frame = -1;
    std::map<uint16_t, TSwfObject> objects;
};

using TSwfDictionary = std::unordered_map<uint16_t, std::shared_ptr<const TSwfCharacter>>;

struct TSwfDrawContext
{
    QPainter &painter;
    QRectF device;                // the picture
    const TSwfLimits &limits;
    const TSwfDictionary &dictionary;
    double stageScale = 1;        // device pixels per twip
    TSwfNotices notices = 0;
    qint64 work = 0;
};

void DrawSwfInstance(TSwfDrawContext &ctx, const TSwfInstance &instance, const QTransform &world,
                     const TSwfColorTransform &cx);
