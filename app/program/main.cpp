// Entry of the editor: the application, then the data module, then the main window, then the
// event loop. The main window is still a placeholder; until it exists the entry loads the
// language the way the main window will.
#include "app/Udm.h"
#include "app/Umsgroutines.h"
#include "platform/Umemorytuning.h"

#include <QApplication>
#include <QLabel>

#include <exception>
#include <memory>

int main(int argc, char **argv)
{
    TuneHeapForLargeReads();
    QApplication app(argc, argv);
    QApplication::setApplicationName(ApplicationTitle);
    QApplication::setApplicationDisplayName(ApplicationTitle);
    try {
        auto dm = std::make_unique<TDM>();
        dm->LoadLanguage();
        {
            QLabel window(ApplicationTitle);
            window.setWindowTitle(ApplicationTitle);
            window.resize(640, 400);
            window.show();
            QApplication::exec();
        }
        // The data module goes after the main window and saves config.xml.
        dm.reset();
    } catch (const std::exception &e) {
        MsgError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        MsgError(QString());
    }
    return 0;
}
