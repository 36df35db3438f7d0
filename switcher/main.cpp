// Entry of the remote keypad.
#include "app/Uintrospection.h"
#include "switcher/Uentry.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    InstallIntrospection();
    return switcher::RunSwitcher();
}
