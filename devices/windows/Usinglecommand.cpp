#include "devices/windows/Usinglecommand.h"

#include "devices/windows/Fr_sending.h"

#include <limits>

bool RunSingleCommand(QWidget *owner, const QString &host, int port, uint8_t command, const QByteArray &payload)
{
    TfSending sending(owner, nullptr, command);
    // A port the display list could not hold is no target: the window reports the failed
    // connection.
    const bool portFits = port >= 0 && port <= std::numeric_limits<uint16_t>::max();
    sending.SetTarget(host, portFits ? static_cast<uint16_t>(port) : 0);
    sending.SendBuffer = payload;
    sending.exec();
    return sending.Success();
}
