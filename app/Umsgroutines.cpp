#include "app/Umsgroutines.h"

#include "app/Udialogs.h"
#include "model/Ulngstrings.h"

namespace {

void Show(const QString &text, TDialogIcon icon, QWidget *parent)
{
    TMessageBoxRequest request;
    request.caption = ApplicationTitle;
    request.text = text;
    request.icon = icon;
    request.buttons = dbOk;
    Dialogs().MessageBox(parent, request);
}

} // namespace

void MsgInformation(const QString &text, QWidget *parent)
{
    Show(text, TDialogIcon::Information, parent);
}

void MsgWarning(const QString &text, QWidget *parent)
{
    Show(text, TDialogIcon::Warning, parent);
}

void MsgError(const QString &text, QWidget *parent)
{
    Show(text, TDialogIcon::Error, parent);
}

void ShowError(uint8_t code, QWidget *parent)
{
    Show(ErrorText(code), TDialogIcon::Warning, parent);
}
