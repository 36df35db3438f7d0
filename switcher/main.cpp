// Entry of the remote keypad. The keypad window is still a placeholder.
#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("KRV VexoSwitcher5"));
    window.setWindowTitle(QStringLiteral("KRV VexoSwitcher5"));
    window.resize(320, 240);
    window.show();
    return QApplication::exec();
}
