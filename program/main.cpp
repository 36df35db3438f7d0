// Entry of the editor: the application, then the data module, then the main window, then the
// event loop. When the main window's start-up is abandoned (the first-run question declined
// or its dialog cancelled, or the command-line file cannot be opened) the window is never
// shown, the event loop never runs and config.xml is not written.
#include "app/Udm.h"
#include "app/Uintrospection.h"
#include "app/Umsgroutines.h"
#include "mainwin/shell/Fr_main.h"
#include "platform/Ufileio.h"
#include "platform/Umemorytuning.h"

#include <QApplication>

#include <exception>
#include <memory>

int main(int argc, char **argv)
{
    IgnoreFileSizeSignal();
    TuneHeapForLargeReads();
    QApplication app(argc, argv);
    InstallIntrospection();
    QApplication::setApplicationName(ApplicationTitle);
    QApplication::setApplicationDisplayName(ApplicationTitle);
    try {
        auto dm = std::make_unique<TDM>();
        {
            TfMain window(nullptr, QApplication::arguments().mid(1));
            if (!dm->Terminating) {
                window.show();
                QApplication::exec();
            }
        }
        // The data module goes after the main window and saves config.xml (not after an
        // abandoned start-up).
        dm.reset();
    } catch (const std::exception &e) {
        MsgError(ExceptionText(&e));
    } catch (...) {
        MsgError(ExceptionText(nullptr));
    }
    return 0;
}
