#pragma once
// The rules of the spot dialog and the frame-time dialog, without the windows: what their
// fields take, what they refuse with which message, the seconds shown beside a frame time,
// and the time and flag a host hands to the frame-time dialog for the marked frames.

#include <QLocale>
#include <QString>

#include <cstdint>

class TSpot;

// Longest display time the frame-time dialog takes, in milliseconds.
constexpr uint32_t MaxFrameTimeInput = 65000;
// Frame times of special frames are multiples of this, in milliseconds.
constexpr uint32_t SpecialFrameTimeStep = 500;

// The frame-time edit's text checked, in this order: not a whole number (191), outside
// MinFrameTime..65000 (192), not a multiple of 500 when a special frame is among the frames
// (193). 0 when it is taken; the time then goes to *milliseconds.
int CheckFrameTime(const QString &text, bool multipleOf500, uint32_t *milliseconds);

// The time of a text of decimal digits (milliseconds) in seconds, in its shortest form with
// the locale's decimal separator: "1500" gives "1.5", "500" "0.5", "2000" "2", "17"
// "0.017". Empty for an empty text. Any number of digits is shown exactly.
QString SecondsText(const QString &digits, const QLocale &locale);

// The repeats edit's text: a whole number 0..65535 (191 otherwise). 0 when it is taken;
// the count then goes to *repeats.
int CheckRepeats(const QString &text, uint16_t *repeats);

// What the frame-time dialog starts with for the marked frames of a spot: the largest of
// their display times (compared in 32 bits), capped at 65000, and whether one of them is a
// special frame. marked is false when no frame is marked (the dialog is then not offered).
struct TFrameTimeInput
{
    bool marked = false;
    uint32_t initial = 0;
    bool multipleOf500 = false;
};
TFrameTimeInput FrameTimeInputOf(const TSpot &spot);
