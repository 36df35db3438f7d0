#pragma once
// The pictograms of the program's image lists, drawn in code: one function per picture,
// each drawing into a square of 32 x 32 units that the caller scales to the cell (16 to 48
// pixels). One palette and one line weight give them a common look: a dark outline, flat
// fills, rounded corners.

#include <QImage>
#include <QString>
#include <QStringList>

class QPainter;

// Draws the named pictogram into the 32 x 32 unit square of the painter's coordinates.
// False for an unknown name.
bool DrawPictogram(QPainter &painter, const QString &name);

// Every name DrawPictogram knows.
QStringList PictogramNames();

// A cell of the given size with the pictogram centred in it (a square of the cell's
// smaller side); wide cells (the work-mode buttons, the fill modes) get the wide drawings
// where a name has one.
QImage PictogramCell(const QString &name, int width, int height);

// The disabled twin of a picture: grey by luminance, lighter, half transparent.
QImage DisabledTwin(const QImage &image);
