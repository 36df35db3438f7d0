#pragma once
// Payloads and checks of the single commands the display list sends to one display: the
// configuration upload (configuration record and digit-font block), the date and time and
// the network settings. The windows collect the values; everything they decide with them is
// here, as pure functions.

#include "devices/Ufontblock.h"
#include "devices/Uprotocol.h"
#include "model/Ulngstrings.h"
#include "model/Utvx5display.h"

#include <QByteArray>
#include <QString>

// ---- configuration upload ---------------------------------------------------------------

// What keeps a display from having its configuration sent, in the order the user is told:
// display type (185), boards (257), addresses (256, the addressing window opens), the size
// of the grid (MsgTooManyBoardCells), boards at one grid position (MsgBoardsSharePosition,
// the addressing window opens), a port's capacity (188, the addressing window opens), then
// the digit strips (184, MsgDigitStripSize).
struct TUploadCheck
{
    TConfigProblem config; // message 0 when the display fits
    TStripProblem strips;  // message 0 when the strips are fine
    uint8_t boardType = BoardTypeNone; // the display's module type, named by MsgTooManyBoardCells
    QString displayName;               // named by MsgBoardsSharePosition

    // The message number of the first problem; 0 when the upload may go.
    int Message() const { return config.message != 0 ? config.message : strips.message; }
    // After 256, MsgBoardsSharePosition and 188 the addressing window opens for the display.
    bool OpensAddressing() const
    {
        return config.message == 256 || config.message == MsgBoardsSharePosition || config.message == 188;
    }
    // The message to show: 188 filled with the port (1..8) and the cell (column:row from
    // 1); MsgTooManyBoardCells with the limit in modules of the display's type;
    // MsgBoardsSharePosition with the display's name; the strip problems with their file
    // name.
    QString Text() const;
};
TUploadCheck CheckUpload(const TVX5Display &display, const TDigitStrips &strips);

// The 34,154-byte configuration image: the display's record followed by the font block.
// Empty when CheckUpload finds a problem (the reason goes to check).
QByteArray BuildUploadImage(const TVX5Display &display, const TDigitStrips &strips, TUploadCheck *check = nullptr);

// ---- date and time ------------------------------------------------------------------------

// The offsets of the date and time dialog's list: 27 items, index i = offset i - 12.
constexpr int UtcOffsetItemCount = MaxUtcOffsetHours - MinUtcOffsetHours + 1;
// "UTC -12:00" .. "UTC -01:00", "UTC", "UTC +01:00" .. "UTC +14:00".
QString UtcOffsetItemText(int offsetHours);
// Offset of list item i (i - 12).
int UtcOffsetOfItem(int index);
// List item of an offset; offsets beyond the list take its first or last item.
int UtcOffsetItemIndex(int offsetHours);

// ---- network settings ---------------------------------------------------------------------

// Which input of the network settings dialog is refused.
enum eNetworkInput : uint8_t {
    niNone = 0,
    niIP = 1,
    niSubnetMask = 2,
    niGateway = 3,
    niPort = 4,
};

struct TNetworkCheck
{
    int message = 0; // 0, or 247 IP, 248 subnet mask, 247 gateway, 249 port
    eNetworkInput input = niNone;
    QByteArray block; // the 14-byte payload when message is 0
};
// Checks the four texts in the order IP, subnet mask, gateway, port and stops at the first
// that is refused. The port must be 1..65535 in decimal digits: port 0 would become the
// display's command port.
TNetworkCheck CheckNetworkSettings(const QString &ip, const QString &subnetMask, const QString &gateway,
                                   const QString &port);
