/*
 * Splits a tag stream into a timeline's list of tags and frames. It also keeps the
 * colour-transformed copy of a bitmap, so drawing it again under the same transform reuses the
 * last result instead of transforming every pixel again.
 */
#include "platform/swf/Uswfcharacters.h"

bool ReadSwfTimeline(QByteArrayView body, size_t start, size_t end, int maxFrames, int maxTags, TSwfTimeline &timeline,
                     bool &cut)
{
    end = std::min(end, static_cast<size_t>(body.size()));
    size_t pos = start;
    bool whole = true;
    while (pos < end && timeline.FrameCount() < maxFrames) {
        if (static_cast<int>(timeline.tags.size()) >= maxTags) {
            cut = true;
            break;
        }
        TSwfReader in(body.sliced(static_cast<qsizetype>(pos), static_cast<qsizetype>(end - pos)));
        const uint16_t head = in.U16();
        // The low six bits hold the length, and the top ten bits hold the code. A length of 0x3F
        // means a 32-bit length follows, making the header six bytes instead of two.
        uint32_t length = head & 0x3F;
        if (length == 0x3F)
            length = in.U32();
        if (!in.Ok() || length > in.Left()) {
            whole = false;
            break;
        }
        const uint16_t code = head >> 6;
        if (code == swftag::End)
            break;
        // Moves past the header only, so the stored offset points at the tag's data rather than
        // its header.
        pos += in.Pos();
        timeline.tags.push_back({code, static_cast<uint32_t>(pos), length});
        if (code == swftag::ShowFrame)
            timeline.frameEnds.push_back(timeline.tags.size());
        pos += length;
    }
    // Drops the tags after the last ShowFrame, so only complete frames remain; with no ShowFrame
    // at all, the list ends empty.
    timeline.tags.resize(timeline.frameEnds.empty() ? 0 : timeline.frameEnds.back());
    return whole;
}

const QImage &TSwfBitmapCharacter::Image(const TSwfColorTransform &cx) const
{
    if (cx.IsIdentity())
        return image;
    // A cache hit needs an earlier image and all four mul and add entries equal. There is a single
    // slot, so two transforms used in turn recompute on every call.
    bool same = !m_lastImage.isNull();
    for (int i = 0; i < 4 && same; ++i)
        same = m_lastTransform.mul[i] == cx.mul[i] && m_lastTransform.add[i] == cx.add[i];
    if (!same) {
        m_lastTransform = cx;
        m_lastImage = TransformSwfImage(image, cx);
    }
    return m_lastImage;
}
