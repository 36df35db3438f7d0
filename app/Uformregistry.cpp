/*
 * Lists the windows whose texts come from the language file. Each entry gives a window's name and
 * a factory that builds the window with a null parent and fixed arguments, so no document or
 * device is needed. It also gives the names of that window's controls whose texts are kept apart
 * from the rest, for the reasons noted beside them. fHelp has an empty list.
 */
#include "app/Uformregistry.h"

#include "app/Fr_help.h"
#include "app/Fr_question.h"
#include "devices/windows/Fr_displayskindandsize.h"
#include "mainwin/composition/Fr_compoload.h"
#include "mainwin/composition/Fr_composave.h"
#include "mainwin/composition/Fr_composetting.h"
#include "mainwin/composition/Fr_spotlist.h"
#include "mainwin/spots/Fr_frametime.h"
#include "mainwin/spots/Fr_spotedit.h"
#include "model/Utcomposition.h"

// The list is built once and every caller gets the same vector, so it must not be changed. Its
// order is the order of the entries below.
const std::vector<TFormEntry> &LanguageForms()
{
    // A function-local static is initialised once, the first time this runs, and C++ makes that
    // first initialisation safe across threads.
    static const std::vector<TFormEntry> forms = {
        // The question and its explanation are the asker's texts.
        {QStringLiteral("fQuestion"), [] { return std::make_unique<TfQuestion>(); },
         {QStringLiteral("lbQuestion"), QStringLiteral("lbExplanation")}},
        {QStringLiteral("fHelp"), [] { return std::make_unique<TfHelp>(); }, {}},
        // The count and the surface are the form's own outputs; the buttons show their actions.
        {QStringLiteral("fDisplaysKindAndSize"), [] { return std::make_unique<TfDisplaysKindAndSize>(nullptr, true); },
         {QStringLiteral("lbBoardCount"), QStringLiteral("lbSurf"), QStringLiteral("btnOk"), QStringLiteral("btnCancel")}},
        {QStringLiteral("fCompoSetting"), [] { return std::make_unique<TfCompoSetting>(nullptr); },
         {QStringLiteral("btnGetSettings"), QStringLiteral("btnOk"), QStringLiteral("btnCancel"), QStringLiteral("btnHelp")}},
        // The path and the spot being read are the window's own texts.
        {QStringLiteral("fCompoLoad"), [] { return std::make_unique<TfCompoLoad>(nullptr, false, QString(), nullptr); },
         {QStringLiteral("lbCompoName"), QStringLiteral("lbSpot")}},
        {QStringLiteral("fCompoSave"), [] { return std::make_unique<TfCompoSave>(nullptr, QString(), nullptr); },
         {QStringLiteral("lbCompoName")}},
        {QStringLiteral("fSpotList"), [] { return std::make_unique<TfSpotList>(nullptr, TComposition()); },
         {QStringLiteral("imSpots"), QStringLiteral("btnOk")}},
        // The weekdays are messages.
        {QStringLiteral("fSpotEdit"), [] { return std::make_unique<TfSpotEdit>(nullptr, 0, -1, nullptr); },
         {QStringLiteral("cbDays"), QStringLiteral("btnOk"), QStringLiteral("btnCancel")}},
        {QStringLiteral("fFrameTime"), [] { return std::make_unique<TfFrameTime>(nullptr, 500, false); },
         {QStringLiteral("lbSeconds"), QStringLiteral("btnOk"), QStringLiteral("btnCancel")}},
    };
    return forms;
}
