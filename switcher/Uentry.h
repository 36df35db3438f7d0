#pragma once
// The keypad program's run, after the application object exists: the single-instance
// guard, the data module, the keypad window and the event loop.

#include <QByteArray>
#include <QString>

namespace switcher {

// Names of the single-instance lock and socket in the user's runtime folder.
inline const QString InstanceName = QStringLiteral("KRVVexoSwitcher5");
// What a second start sends the running instance: "WM_ACTIVATE_INSTANCE".
QByteArray ActivationMessage();

// Returns the program's exit code: 1 when another instance runs (it is asked to come to
// the front, and this one shows no window), else 0 after the keypad window closed. An
// exception that reaches it is shown in a message box; the result is then 0 as well.
int RunSwitcher();

} // namespace switcher
