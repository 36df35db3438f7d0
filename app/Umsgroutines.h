#pragma once
// Message boxes of both programs: information, warning and error, each with the running
// program's title as caption and one OK button; and the box of a result code.
// They return when the box is closed. All of them go through the dialog layer.

#include <QString>

#include <cstdint>

class QWidget;

// Title of the editor.
inline const QString ApplicationTitle = QStringLiteral("KRV VexoStudio 5");

// Title of the running program, the caption of every message box: the editor's title
// unless the program set its own at start.
QString ProgramTitle();
void SetProgramTitle(const QString &title);

void MsgInformation(const QString &text, QWidget *parent = nullptr);
void MsgWarning(const QString &text, QWidget *parent = nullptr);
void MsgError(const QString &text, QWidget *parent = nullptr);

// The message of a result code (ErrorText) in a box with the warning icon.
void ShowError(uint8_t code, QWidget *parent = nullptr);

// A question in a box with the question icon and the buttons Yes and No; true when the user
// answered Yes (No and closing the box answer no).
bool MsgAskYesNo(const QString &text, QWidget *parent = nullptr);
