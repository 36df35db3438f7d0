/*
 * Maps sender status values to their message-table numbers and registers the event type that
 * queued signals carry.
 */
#include "devices/Umessages.h"

int SenderStatusMessageNumber(int status)
{
    switch (status) {
    case ssSendingConfig:
        return 258;
    case ssSendingFonts:
        return 259;
    case ssStoppingPortDisplay:
        return 195;
    case ssUnsupportedDevice:
        return 181;
    case ssUnableToConnect:
        return 190;
    case ssConnected:
        return 197;
    case ssDisconnecting:
        return 198;
    case ssDisconnected:
        return 199;
    case ssPreparingComposition:
        return 200;
    case ssResuming:
        return 76;
    case ssSendingFailed:
        return 274;
    // 0, values above 11 and any unlisted value give -1, so no console line is made.
    default:
        return -1;
    }
}

void RegisterMessageTypes()
{
    qRegisterMetaType<TSenderEvent>("TSenderEvent");
}
