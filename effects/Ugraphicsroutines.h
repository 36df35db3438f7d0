#pragma once
// Loading of content pictures: bmp, jpg/jpeg, gif (first frame), png and ico (first image),
// recognised by the lower-cased extension. Only local files are read. Transparent parts are
// composed over black. The colour converter turns the result into levels.

#include <QImage>
#include <QString>

// Loads the picture file at `path` into `picture`. A bmp file keeps its own pixel format;
// every other kind (and a bmp with transparency) becomes a 32-bit picture without alpha.
// False, with a null picture, for another extension or a file that cannot be read or decoded.
bool LoadPictureFile(QImage &picture, const QString &path);

// The GIF branch of LoadPictureFile: the first frame at its natural size.
bool LoadGifFile(QImage &picture, const QString &path);
