#pragma once
// Numbers of the messages that worker threads send to their owner windows, and the small
// enumerations they carry. Both programs (the editor and the remote keypad) include this
// header. The numbers are kept as the original window messages had them (WM_USER based);
// in Qt a message travels by value as a TSenderEvent through a queued signal (a sending
// window takes the sender's through TSenderEventRelay, devices/Utdatasender.h), never as a
// raw pointer: data that the threads hand over travel in the event.

#include <QMetaType>
#include <QString>

#include <cstdint>

// First number free for a program's own window messages.
constexpr int WM_USER = 0x0400;

// A worker thread reports its end to its owner window. Editor: wParam 0. Keypad: wParam is
// the result of the switch command. lParam 0.
constexpr int WM_THREAD_RESULT = WM_USER + 1000;

// Messages of the sender thread to its sending window. The thread never makes a text of the
// message table: it reports numbers, kinds and data (the host as given, spot and display
// names, a socket's reason with the network library's own wording of it); the window turns
// an event into its console line in the current language with SenderConsoleLine (devices/Usenderconsole.h).
// wParam: target IPv4 address, first octet in the top byte (0 for a host name); lParam: target
// port; text: the host as given. The probe starts.
constexpr int WM_SENDER_CHECKING_DEVICE = WM_USER + 1100;
// wParam: reply code byte (170 = OK): a reply of two equal bytes, or a complete fixed-size answer.
constexpr int WM_SENDER_DEVICE_REPLY = WM_USER + 1101;
// wParam: eSenderStatus; lParam: eConsoleKind of the console line.
constexpr int WM_SENDER_STATUS = WM_USER + 1102;
// wParam: first reply byte; lParam: second reply byte. The two reply bytes differ.
constexpr int WM_SENDER_BAD_REPLY = WM_USER + 1103;
// wParam: 1 show, 0 hide the sending window's bottom panel (buttons and bars).
constexpr int WM_SENDER_SHOW_PANEL = WM_USER + 1104;
// wParam: eProgressBar (pgAll sets all three bars); lParam: position.
constexpr int WM_SENDER_PROGRESS_POS = WM_USER + 1105;
// wParam: eProgressBar (not pgAll): advance that bar by one.
constexpr int WM_SENDER_PROGRESS_STEP = WM_USER + 1106;
// wParam: eProgressBar (not pgAll); lParam: maximum.
constexpr int WM_SENDER_PROGRESS_MAX = WM_USER + 1107;
// wParam, lParam and text as for WM_SENDER_CHECKING_DEVICE. The thread's client starts to
// connect.
constexpr int WM_SENDER_CONNECTING = WM_USER + 1108;
// The thread has ended. wParam: 1 when the window may close itself (a single command that
// succeeded; always 0 after an upload, so a docked sending page stays open); lParam: the
// thread's verdict, 1 or 0 (TDataSender::Success), the window's success flag.
constexpr int WM_SENDER_FINISHED = WM_USER + 1109;
// A failure; the event's error tells which (eSenderError), its text and values what goes with it.
constexpr int WM_SENDER_EXCEPTION = WM_USER + 1110;
// wParam: attempt number from 1; lParam: seconds left before the next attempt.
constexpr int WM_SENDER_RETRY = WM_USER + 1111;
// A spot has been sent; the event's text is the spot's name; lParam 2.
constexpr int WM_SENDER_SPOT_SENT = WM_USER + 1112;

// A second start of the keypad program asks the running instance to come to the front.
constexpr int WM_ACTIVATE_INSTANCE = WM_USER + 2000;

// wParam of WM_SENDER_STATUS. 0 and values above 11 produce no console line.
enum eSenderStatus : uint8_t {
    ssSendingConfig = 1,        // message 258
    ssSendingFonts = 2,         // message 259
    ssStoppingPortDisplay = 3,  // message 195
    ssUnsupportedDevice = 4,    // message 181
    ssUnableToConnect = 5,      // message 190
    ssConnected = 6,            // message 197
    ssDisconnecting = 7,        // message 198
    ssDisconnected = 8,         // message 199
    ssPreparingComposition = 9, // message 200
    ssResuming = 10,            // message 76
    ssSendingFailed = 11,       // message 274
};

// Message number of a sender status line; -1 for a value that produces no line.
int SenderStatusMessageNumber(int status);

// Colour of a console line: default text colour, red, green, blue.
enum eConsoleKind : uint8_t {
    ckNormal = 0,
    ckError = 1,
    ckSuccess = 2,
    ckInfo = 3,
};

// The sending window's three progress bars; pgAll sets the position of all three.
enum eProgressBar : uint8_t {
    pgDisplays = 0,
    pgSpots = 1,
    pgFrames = 2,
    pgAll = 4,
};

// What went wrong, in a WM_SENDER_EXCEPTION. The kind, never a text, is what the thread and
// the window decide on.
enum eSenderError : uint8_t {
    seNone = 0,
    // The network library reported an error (refused, unreachable, closed by the peer ...);
    // wParam: the socket's reason (eSocketReason, devices/Usocketreason.h), shown in the
    // language's words; text: the library's own wording, shown for a reason without words
    // of ours, which may be empty (message 32 is shown then).
    seNetwork = 1,
    // A connect, read or write took longer than its time-out (message 72).
    seTimeout = 2,
    // The stop request ended the operation (message 25).
    seStopped = 3,
    // A single command's payload is not what the command needs (message 28).
    seDataError = 4,
    // The frames do not fit the display (message 67); text: the display's name when the
    // display is skipped before connecting, empty when a frame failed while it was sent.
    seFrameSize = 5,
    // The composition's schedule block cannot be built (the message of result code 9);
    // text: the display's name.
    seScheduleRange = 6,
    // After a broken connection the controller named a resume point outside the
    // composition (message 70); wParam: the spot, lParam: the frames it reported.
    seResumePoint = 7,
    // Anything else the thread caught (message 27); text: the exception's own wording, if any.
    seException = 8,
    // Boards of the display share one grid position (MsgBoardsSharePosition); text: the
    // display's name. The display is skipped before connecting.
    seBoardPositions = 9,
};

// One message of a worker thread, by value. wParam is 32-bit unsigned because it carries
// IPv4 addresses with the first octet in the top byte. text holds data only, never a text of
// the message table.
struct TSenderEvent
{
    int message = 0;
    uint32_t wParam = 0;
    int32_t lParam = 0;
    QString text;
    eSenderError error = seNone; // WM_SENDER_EXCEPTION only

    bool operator==(const TSenderEvent &) const = default;
};

Q_DECLARE_METATYPE(TSenderEvent)

// Registers TSenderEvent for queued signal connections; safe to call more than once.
void RegisterMessageTypes();
