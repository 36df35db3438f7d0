#include "app/Uformregistry.h"

#include "app/Fr_help.h"
#include "app/Fr_question.h"
#include "devices/windows/Fr_displayinfo.h"
#include "devices/windows/Fr_sending.h"
#include "widgets/Fr_preview.h"

const std::vector<TFormEntry> &LanguageForms()
{
    static const std::vector<TFormEntry> forms = {
        // The question and its explanation are the asker's texts.
        {QStringLiteral("fQuestion"), [] { return std::make_unique<TfQuestion>(); },
         {QStringLiteral("lbQuestion"), QStringLiteral("lbExplanation")}},
        {QStringLiteral("fHelp"), [] { return std::make_unique<TfHelp>(); }, {}},
        // The frame count and the zoom are the player's own texts; the grid menu pops up
        // without a title.
        {QStringLiteral("fPreview"), [] { return std::make_unique<TfPreview>(nullptr, false); },
         {QStringLiteral("lbFramesCount"), QStringLiteral("lbZoom"), QStringLiteral("PopupMenu")}},
        // The buttons show their actions, Stop is the same word in every language, and the
        // lists have no headers.
        {QStringLiteral("fSending"), [] { return std::make_unique<TfSending>(nullptr, nullptr, cmdComposition); },
         {QStringLiteral("Button2"), QStringLiteral("btnStart"), QStringLiteral("btnClose"), QStringLiteral("acStop"),
          QStringLiteral("lvDisplays"), QStringLiteral("lvConsole")}},
        // Confirm and Cancel show their actions.
        {QStringLiteral("fDisplayInfo"), [] { return std::make_unique<TfDisplayInfo>(nullptr, true); },
         {QStringLiteral("Button2"), QStringLiteral("Button3")}},
    };
    return forms;
}
