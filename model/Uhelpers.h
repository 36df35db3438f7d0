#pragma once
// Small free functions many windows share: checking and splitting an IPv4 address and a
// hexadecimal module address, the texts that name a display kind, a module type and a
// display size, and the time-and-rate line of Flash movies and videos.

#include <QString>

#include <array>
#include <cstdint>

// True when the text is a dotted IPv4 address: exactly three dots and four pieces of
// decimal digits, each 0..255; the numbers are then stored in text order. Signs, blanks
// and other number forms are refused. Without an output the result is false. On failure
// the output may hold the first values; use it only on success.
bool ParseIPv4(const QString &text, std::array<uint8_t, 4> *out);

// True when every character is a hexadecimal digit (0-9, A-F, a-f); the empty text too.
bool IsHexString(const QString &text);

// Display type 0..3 as messages 162..165, 255 as message 239 "None", any other as 172 "Error".
QString DisplayKindText(uint8_t displayType);
// Module type 0..3 as "MA".."MD", 255 as message 239 "None", any other as 172 "Error".
QString BoardTypeText(uint8_t boardType);
// Message MsgTooManyBoardCells for a display of the module type: the boards a controller
// addresses (MaxBoardCells) and the modules of that type they make.
QString TooManyBoardCellsText(uint8_t boardType);
// "4 x 2 (64px x 32px)".
QString DisplaySizeText(int widthModules, int heightModules, int widthPx, int heightPx);

// A spot's frame count as the spot rows, the spot schedule and the frames' drag picture show
// it: message 226 (the label, "Frame:"), a space, the count.
QString FrameCountText(qint64 frames);
// A spot's repeats as the spot rows and the spot schedule show them: message 211 (the label
// with the language's colon, "repeats:"), a space, the count.
QString RepeatsText(qint64 repeats);

// Message 235 filled for a movie of `count` frames at `framesPerSecond`: its length in
// minutes, seconds and milliseconds, the count and the rate. The frame time in ms goes to
// frameTimeMs when given. A rate that is not above 0 has no length: the text is empty and
// frameTimeMs is left alone.
QString FramesTimeTextFromRate(int count, double framesPerSecond, int *frameTimeMs = nullptr);

// Message 235 filled for a video of `totalMs` milliseconds and `count` frames. The frame
// time (total / count) goes to frameTimeMs when given. A total or count of 0 (or below)
// gives the empty text and leaves frameTimeMs alone; a frame time below 1 ms shows rate 0.
QString FramesTimeText(int totalMs, int count, int *frameTimeMs = nullptr);
