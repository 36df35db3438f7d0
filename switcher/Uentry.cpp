/*
 * Sets the application's name, caption and icon, then claims the single-instance guard. When
 * another instance already runs, it is sent the activation message and this run ends with 1.
 * Otherwise the data module and keypad window are built, later starts are routed to the window,
 * and the event loop runs until the window closes.
 */
#include "switcher/Uentry.h"

#include "app/Umsgroutines.h"
#include "devices/Umessages.h"
#include "platform/Usingleinstance.h"
#include "switcher/Fr_main.h"
#include "switcher/Udm.h"
#include "switcher/Ukeypadart.h"
#include "switcher/Ustrings.h"

#include <QApplication>

#include <exception>

namespace switcher {

QByteArray ActivationMessage()
{
    // The text "VXSwitcher5 ", the decimal value of WM_ACTIVATE_INSTANCE, then a newline.
    return QByteArrayLiteral("VXSwitcher5 ") + QByteArray::number(WM_ACTIVATE_INSTANCE) + '\n';
}

int RunSwitcher()
{
    QApplication::setApplicationName(QStringLiteral("VXSwitcher5"));
    QApplication::setApplicationDisplayName(SwitcherTitle);
    QApplication::setWindowIcon(ProgramIcon());
    SetProgramTitle(SwitcherTitle);

    // Declared outside the try block, so it outlives the window and data module and is destroyed
    // after them.
    TSingleInstance guard(InstanceName, ActivationMessage());
    if (guard.Claim() == TSingleInstance::icRunning) {
        TSingleInstance::NotifyRunning(guard.ServerPath(), ActivationMessage());
        return 1;
    }
    try {
        TDM dm;
        TfMain window(dm);
        // Each later start's Activated signal brings this window forward.
        QObject::connect(&guard, &TSingleInstance::Activated, &window, &TfMain::ActivateInstance);
        window.show();
        QApplication::exec();
    } catch (const std::exception &e) {
        MsgError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        // An exception not derived from std::exception is shown with empty text.
        MsgError(QString());
    }
    return 0;
}

} // namespace switcher
