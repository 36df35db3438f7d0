#pragma once
// Animated GIF files, written with FFmpeg's GIF encoder and muxer: the tile icons of the
// effects are made this way (tools/effecticons). Pictures of 256 colours or fewer keep their
// colours exactly: give them as indexed 8-bit pictures whose colour table is the palette.
// The file loops forever and is written atomically (nothing is left behind on failure).

#include <QImage>
#include <QString>

#include <vector>

struct TGifFrame
{
    QImage picture;   // every frame of one file has the same size
    int delayCs = 10; // how long it is shown, in hundredths of a second (at least 1)
};

// False, with the reason in *error when given, when there is no frame, the frames differ in
// size, FFmpeg refuses or the file cannot be written.
bool WriteAnimatedGif(const QString &path, const std::vector<TGifFrame> &frames, QString *error = nullptr);
