#include "app/Uformregistry.h"

#include "app/Fr_help.h"
#include "app/Fr_question.h"

const std::vector<TFormEntry> &LanguageForms()
{
    static const std::vector<TFormEntry> forms = {
        // The question and its explanation are the asker's texts.
        {QStringLiteral("fQuestion"), [] { return std::make_unique<TfQuestion>(); },
         {QStringLiteral("lbQuestion"), QStringLiteral("lbExplanation")}},
        {QStringLiteral("fHelp"), [] { return std::make_unique<TfHelp>(); }, {}},
    };
    return forms;
}
