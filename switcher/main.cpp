// Entry of the remote keypad.
#include "app/Uintrospection.h"
#include "platform/Ufileio.h"
#include "switcher/Uentry.h"

#include <QApplication>

int main(int argc, char **argv)
{
    // Runs before the QApplication exists; introspection is installed only after it has been
    // created.
    IgnoreFileSizeSignal();
    QApplication app(argc, argv);
    InstallIntrospection();
    return switcher::RunSwitcher();
}
