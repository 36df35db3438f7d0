#pragma once
// Message boxes of both programs: information, warning and error, each with the running
// program's title as caption and one OK button; and the box of a result code.
// They return when the box is closed. All of them go through the dialog layer.
// Also the language of what Qt itself shows in them and in every window (the standard
// buttons, the file dialogs, the edit fields' menus, numbers and dates) and the number
// format of the texts the windows make.

#include <QLocale>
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
// The number formats of a language of the programs ("EN", "FR", "PL", in any case): its
// decimal separator among them. The C locale (a point) for any other code.
QLocale LanguageLocale(const QString &code);

// Makes what Qt shows follow a language of the programs: installs Qt's own translation of
// it (qtbase_<language>.qm from Qt's translations folder, in place of the one installed
// before; none for English, which Qt has built in), makes its locale the default one of the
// widgets made from now on and tells the open windows, whose Qt texts, numbers and dates
// follow. Called on the user-interface thread whenever a program takes a language, at
// start and on every change. False when Qt's translation of the language is not there
// (Qt's texts then stay English); the number formats follow the language all the same.
bool UseLanguageInQt(const QString &code);

// The number format of the language in use (UseLanguageInQt; the system's before the
// first), without group separators: every real number a window shows goes through it.
// User-interface thread only.
QLocale NumberLocale();
// A real number with that many decimals in the number format of the language in use.
QString LanguageNumber(double value, int decimals);
