// Entry of the remote keypad.
#include "switcher/Uentry.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return switcher::RunSwitcher();
}
