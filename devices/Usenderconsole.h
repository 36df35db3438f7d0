#pragma once
// The sending window's console lines, made on the user-interface thread from the sender
// thread's events (devices/Umessages.h) in the current language. The window stays thin: it
// adds the line that SenderConsoleLine gives (if any) with its time stamp, the picture of
// ConsoleImageIndex and the colour of ConsoleTextColour, and handles the panel, the bars
// and the end itself.
//
// Lines by message (every other message makes none):
//   WM_SENDER_CHECKING_DEVICE  message 182, blue
//   WM_SENDER_DEVICE_REPLY     170: message 23 in green, only when the window sends a
//                              composition; 200..216: the reply's message, red; any other
//                              code: message 172 ": " and the code, red; a refused erase
//                              adds MsgEraseGuardUnknown
//   WM_SENDER_STATUS           the status's message (0 and values above 11: none) in the
//                              event's kind
//   WM_SENDER_BAD_REPLY        message 172 ": " first ", " second, red
//   WM_SENDER_CONNECTING       message 196 " " host ":" port, default colour; the host is the
//                              decimal address of a dotted text, else the name as given
//   WM_SENDER_EXCEPTION        message 27 ": " and what went wrong (eSenderError), red;
//                              seNetwork: the socket's reason in the language's words;
//                              seBoardPositions: MsgBoardsSharePosition with the name
//   WM_SENDER_RETRY            message 75 filled with attempt and seconds, red
//   WM_SENDER_SPOT_SENT        message 201 ": " and the spot's name, green
// Every ": " above is the language's (MsgLabelled: French sets a no-break space before the
// colon). Line breaks in a line (CR LF, CR or LF, each counting as one) become "; ".

#include "devices/Umessages.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <optional>

struct TConsoleLine
{
    QString text;
    eConsoleKind kind = ckNormal;

    bool operator==(const TConsoleLine &) const = default;
};

// The console line of one sender event for a window that runs command (cmdComposition for
// the composition page); none for events that make no line.
std::optional<TConsoleLine> SenderConsoleLine(const TSenderEvent &event, uint8_t command);

// What went wrong in a WM_SENDER_EXCEPTION, without the leading "exception: ".
QString SenderErrorText(const TSenderEvent &event);

// The host of a WM_SENDER_CONNECTING or WM_SENDER_CHECKING_DEVICE as the console shows it.
QString SenderHostText(const TSenderEvent &event);

// The text as one console line: every line break (CR LF, CR, LF) replaced by "; ".
QString OneConsoleLine(const QString &text);

// Picture of a console row in the shared 16 x 16 image list: ckError 4, ckSuccess 5,
// ckInfo 6, any other kind 7.
int ConsoleImageIndex(int kind);

// Text colour of a console row: red, green, blue for ckError, ckSuccess, ckInfo, black for
// any other kind but ckNormal, which keeps the list's own text colour (none).
std::optional<QColor> ConsoleTextColour(int kind);
