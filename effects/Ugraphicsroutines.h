#pragma once
// Loading of content pictures: bmp, jpg/jpeg, gif (first frame), png and ico (first image),
// recognised by the lower-cased extension. Only local files are read. Transparent parts are
// composed over black. The colour converter turns the result into levels.
//
// A picture that does not load says why (ePictureError); PictureErrorText makes the line the
// user sees from it, in the current language (user-interface thread only).

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>

// Why a picture did not load.
enum class ePictureError : uint8_t {
    None,          // loaded
    Missing,       // no such local file (also an empty path or an address)
    UnknownFormat, // an extension we do not read, or content not of the extension's kind
    Damaged,       // the file is of its kind but its content cannot be decoded
    TooLarge,      // the picture is too large to be held in memory
    Unreadable,    // the file exists but cannot be read (permissions, a folder, a device)
};

// A picture that did not load: which file and why.
struct TPictureProblem
{
    QString path;
    ePictureError error = ePictureError::None;

    explicit operator bool() const { return error != ePictureError::None; }
};

// Loads the picture file at `path` into `picture`. A bmp file keeps its own pixel format;
// every other kind (and a bmp with transparency) becomes a 32-bit picture without alpha.
// False, with a null picture and the reason in `why` (when given), for another extension
// or a file that cannot be read or decoded.
bool LoadPictureFile(QImage &picture, const QString &path, ePictureError *why = nullptr);

// A picture for a preview: as LoadPictureFile, but a picture larger than `bound` is read
// reduced to fit into it, aspect ratio kept (a JPEG is decoded at the reduced size; other
// kinds are reduced right after decoding). The picture's own size goes to `fullSize` when
// given. An empty bound reads the picture at its own size. Safe on any thread.
bool LoadPicturePreview(QImage &picture, const QString &path, QSize bound, QSize *fullSize = nullptr,
                        ePictureError *why = nullptr);

// The GIF branch of LoadPictureFile: the first frame at its natural size.
bool LoadGifFile(QImage &picture, const QString &path, ePictureError *why = nullptr);

// Message number of a reason (0 for None).
int PictureErrorMessage(ePictureError error);
// "<message of the reason> <file name>" for the user; "" for no problem.
QString PictureErrorText(const TPictureProblem &problem);
