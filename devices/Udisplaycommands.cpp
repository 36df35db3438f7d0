/*
 * Decides and builds the payloads of the single commands sent to one display: the upload check and
 * image, the UTC offset list items, and the network settings block. CheckUpload runs the display's
 * own configuration check first and checks the digit strips only when it passes, so at most one
 * problem is carried. BuildUploadImage reuses that check, has the display write its record into
 * the image and overlays the font block at DisplayConfigFontOffset. CheckNetworkSettings parses
 * the four texts in order and stops at the first refused one.
 */
#include "devices/Udisplaycommands.h"

#include "model/Uhelpers.h"
#include "model/Ulngstrings.h"

#include <algorithm>

// ---- configuration upload ---------------------------------------------------------------

QString TUploadCheck::Text() const
{
    // Only the config message is switched on. When it is 0, the strips' own text is shown, which
    // is empty when they are fine too.
    switch (config.message) {
    case 0:
        return strips.Text();
    case 188:
        // Port, column and row are held from 0 and shown from 1: port 0, column 2, row 0 reads as
        // port 1, cell 3:1.
        return MsgFormat(188, Ungrouped(config.port + 1), QString::number(config.column + 1),
                         QString::number(config.row + 1));
    case MsgTooManyBoardCells:
        return TooManyBoardCellsText(boardType);
    case MsgBoardsSharePosition:
        return MsgFormat(MsgBoardsSharePosition, displayName);
    default:
        // Any other config message has no placeholders to fill.
        return Msg(config.message);
    }
}

TUploadCheck CheckUpload(const TVX5Display &display, const TDigitStrips &strips)
{
    TUploadCheck check;
    check.config = display.CheckConfig();
    check.boardType = display.BoardType;
    check.displayName = display.Name;
    // Strips are checked only after the configuration fits. Otherwise strips stays at message 0
    // and Message() reports the config problem.
    if (check.config.message == 0)
        check.strips = CheckDigitStrips(strips);
    return check;
}

QByteArray BuildUploadImage(const TVX5Display &display, const TDigitStrips &strips, TUploadCheck *check)
{
    TUploadCheck found = CheckUpload(display, strips);
    QByteArray image;
    if (found.Message() == 0) {
        // BuildFontBlock checks the strips again and overwrites found.strips with its result;
        // fonts is empty when they fail.
        const std::optional<QByteArray> fonts = BuildFontBlock(strips, &found.strips);
        // A non-zero result of the record build or missing fonts leaves the image empty, which
        // tells the caller nothing may be sent.
        if (fonts && display.BuildConfigImage(image) == 0)
            image.replace(DisplayConfigFontOffset, fonts->size(), *fonts);
        else
            image.clear();
    }
    // check is optional; it receives the problem found, including the strip result of the font
    // build.
    if (check)
        *check = found;
    return image;
}

// ---- date and time ------------------------------------------------------------------------

QString UtcOffsetItemText(int offsetHours)
{
    if (offsetHours == 0)
        return QStringLiteral("UTC");
    // Negative offsets are shown by their magnitude, zero-padded to two digits: -5 gives "UTC
    // -05:00", 14 gives "UTC +14:00".
    if (offsetHours < 0)
        return QStringLiteral("UTC -%1:00").arg(-offsetHours, 2, 10, QLatin1Char('0'));
    return QStringLiteral("UTC +%1:00").arg(offsetHours, 2, 10, QLatin1Char('0'));
}

int UtcOffsetOfItem(int index)
{
    // Inverse of UtcOffsetItemIndex for indices 0..UtcOffsetItemCount-1; the index is not
    // range-checked.
    return index + MinUtcOffsetHours;
}

int UtcOffsetItemIndex(int offsetHours)
{
    // With a minimum of -12, offset -20 clamps to index 0 and offset 3 gives index 15.
    return std::clamp(offsetHours, MinUtcOffsetHours, MaxUtcOffsetHours) - MinUtcOffsetHours;
}

// ---- network settings ---------------------------------------------------------------------

TNetworkCheck CheckNetworkSettings(const QString &ip, const QString &subnetMask, const QString &gateway,
                                   const QString &port)
{
    TNetworkCheck check;
    TIPv4Bytes ipBytes{}, maskBytes{}, gatewayBytes{};
    // The three address inputs, each with the message and the input to report when its text is
    // refused.
    const struct
    {
        const QString &text;
        TIPv4Bytes *bytes;
        int message;
        eNetworkInput input;
    } addresses[] = {
        {ip, &ipBytes, 247, niIP},
        {subnetMask, &maskBytes, 248, niSubnetMask},
        {gateway, &gatewayBytes, 247, niGateway},
    };
    // The addresses are parsed in table order, and the first failure returns with no block.
    for (const auto &a : addresses) {
        if (!ParseIPv4(a.text, a.bytes)) {
            check.message = a.message;
            check.input = a.input;
            return check;
        }
    }
    // Only 1 to 5 characters, all ASCII digits, are accepted, so signs, spaces or longer texts are
    // refused before conversion.
    bool digits = !port.isEmpty() && port.size() <= 5;
    for (QChar c : port)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    // A non-digit text becomes 0 and is refused with the out-of-range values; "99999" passes the
    // digit test but fails the 65535 limit.
    const uint value = digits ? port.toUInt() : 0;
    if (value < 1 || value > 65535) {
        check.message = 249;
        check.input = niPort;
        return check;
    }
    // The value is within 1..65535 here, so the 16-bit cast keeps it whole.
    check.block = BuildNetworkBlock(ipBytes, maskBytes, gatewayBytes, static_cast<uint16_t>(value));
    return check;
}
