#include "app/Uformregistry.h"

#include "app/Fr_help.h"
#include "app/Fr_question.h"
#include "devices/windows/Fr_displayskindandsize.h"

const std::vector<TFormEntry> &LanguageForms()
{
    static const std::vector<TFormEntry> forms = {
        // The question and its explanation are the asker's texts.
        {QStringLiteral("fQuestion"), [] { return std::make_unique<TfQuestion>(); },
         {QStringLiteral("lbQuestion"), QStringLiteral("lbExplanation")}},
        {QStringLiteral("fHelp"), [] { return std::make_unique<TfHelp>(); }, {}},
        // The count and the surface are the form's own outputs; the buttons show their actions.
        {QStringLiteral("fDisplaysKindAndSize"), [] { return std::make_unique<TfDisplaysKindAndSize>(nullptr, true); },
         {QStringLiteral("lbBoardCount"), QStringLiteral("lbSurf"), QStringLiteral("btnOk"), QStringLiteral("btnCancel")}},
    };
    return forms;
}
