// An empty Qt main window of the editor's size, started the way the journeys start the
// editor: the yardstick of the editor's start-up time.
#include "app/Uintrospection.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    InstallIntrospection();
    QMainWindow window;
    window.setObjectName(QStringLiteral("fBare"));
    window.resize(1024, 700);
    window.show();
    return QApplication::exec();
}
