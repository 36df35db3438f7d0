// Entry of the editor. The main window is still a placeholder.
#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("KRV VexoStudio 5"));
    QLabel window(QStringLiteral("KRV VexoStudio 5"));
    window.setWindowTitle(QStringLiteral("KRV VexoStudio 5"));
    window.resize(640, 400);
    window.show();
    return QApplication::exec();
}
