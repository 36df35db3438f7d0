#include "app/Uformregistry.h"

const std::vector<TFormEntry> &LanguageForms()
{
    static const std::vector<TFormEntry> forms = {};
    return forms;
}
