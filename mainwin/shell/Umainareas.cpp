// The areas of the main window and the windows of other areas its menus open: one line
// each (see Umainarea.h).

#include "app/Udm.h"
#include "devices/windows/Fr_displaylist.h"
#include "devices/windows/Fr_estmemamount.h"
#include "mainwin/effects/Ueffectarea.h"
#include "mainwin/shell/Umainarea.h"
#include "mainwin/strip/Ustripareas.h"

// Built on the first call and the same vector returned thereafter; each make builds a new area
// from the shell, and the order of the lines is the creation order.
const std::vector<TMainAreaEntry> &MainAreas()
{
    static const std::vector<TMainAreaEntry> areas = {
        {QStringLiteral("FrameStrip"), [](TfMain &main) { return std::make_unique<TFrameStripArea>(main); }},
        {QStringLiteral("SpotList"), [](TfMain &main) { return std::make_unique<TSpotListArea>(main); }},
        {QStringLiteral("Effects"), [](TfMain &main) { return std::make_unique<TEffectArea>(main); }},
    };
    return areas;
}

const TMainWindowDialogs &MainWindowDialogs()
{
    // Both entries are filled here; each lambda builds its dialog on the stack with the owner as
    // parent, applies the dialog's language section before showing it, and returns when the modal
    // loop ends, discarding the result.
    static const TMainWindowDialogs dialogs = {
        /* displayList */
        [](QWidget *owner) {
            TfDisplayList list(owner);
            DM->LanguageChanger.Apply(&list, QStringLiteral("fDisplayList"));
            list.exec();
        },
        /* estimateMemory */
        [](QWidget *owner) {
            TfEstMemAmount estimate(owner);
            DM->LanguageChanger.Apply(&estimate, QStringLiteral("fEstMemAmount"));
            estimate.exec();
        },
    };
    return dialogs;
}
