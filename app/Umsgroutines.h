#pragma once
// Message boxes of the whole program: information, warning and error, each with the
// application title as caption and one OK button; and the box of a result code.
// They return when the box is closed. All of them go through the dialog layer.

#include <QString>

#include <cstdint>

class QWidget;

// Caption of every message box.
inline const QString ApplicationTitle = QStringLiteral("KRV VexoStudio 5");

void MsgInformation(const QString &text, QWidget *parent = nullptr);
void MsgWarning(const QString &text, QWidget *parent = nullptr);
void MsgError(const QString &text, QWidget *parent = nullptr);

// The message of a result code (ErrorText) in a box with the warning icon.
void ShowError(uint8_t code, QWidget *parent = nullptr);
