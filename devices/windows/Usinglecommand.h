#pragma once
// One device command to one display, sent the way every display dialog sends one: a
// sending window is made for the command, aimed at the display's address and port, given
// the payload and shown modally; it connects, checks the device, sends and shows what
// happened in its console, and closes itself a second after success.

#include <QByteArray>
#include <QString>

#include <cstdint>

class QWidget;

// True when the controller answered OK. The window is owned by `owner` while it is shown
// and freed before the call returns.
bool RunSingleCommand(QWidget *owner, const QString &host, int port, uint8_t command, const QByteArray &payload);
