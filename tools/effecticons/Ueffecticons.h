#pragma once
// The tile icons of the effects. Each preset of every catalogue entry that the generator
// makes frames for is generated on a small display with a sample content (the text "VX5",
// or sample pictures for the picture-only effects); a few of its frames, shown as LED
// pixels twice their size, become an animated GIF file named as the main window looks for
// it: <Key>-<preset number from 1>.gif. Presets whose generator is not part of the build
// (status 9) get no file. Entries that make no frames themselves (Flash, video, two lines,
// counting: dialogs of their own make them) show their still source instead.
//
// The five special-frame tiles get eefFrmSpec-1.gif (temperature), -2 (date), -3 (time),
// -4 (analog clock) and -5 (several elements), drawn with the special-frame drawing at a
// fixed moment that moves on by one second a frame.
//
// Every file is read back with Qt's GIF reader before it counts as made. The output is the
// same on every run (fixed random seed and clock).

#include <QString>
#include <QStringList>

// Display the icons are rendered at, and the picture size of an icon (two pixels an LED).
constexpr int IconDisplayWidth = 64;
constexpr int IconDisplayHeight = 32;
constexpr int IconScale = 2;
// At most this many frames of an effect go into its icon.
constexpr int IconMaxFrames = 24;

struct TIconRun
{
    QStringList written;  // file names made
    QStringList skipped;  // "<Key>-<n>: why"
    QStringList failures; // what went wrong; the run failed when not empty
};

// Writes every icon into `folder`, reading the digit strips KRV_1.bmp .. KRV_10.bmp from
// `digitFolder`. Files of the form eef*.gif in the folder that this run did not make are
// removed. Needs a QGuiApplication.
TIconRun WriteEffectIcons(const QString &folder, const QString &digitFolder);
