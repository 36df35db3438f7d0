#include "app/Umsgroutines.h"

#include "app/Udialogs.h"
#include "model/Ulngstrings.h"

namespace {

QString &Title()
{
    static QString title = ApplicationTitle;
    return title;
}

void Show(const QString &text, TDialogIcon icon, QWidget *parent)
{
    TMessageBoxRequest request;
    request.caption = ProgramTitle();
    request.text = text;
    request.icon = icon;
    request.buttons = dbOk;
    Dialogs().MessageBox(parent, request);
}

} // namespace

QString ProgramTitle()
{
    return Title();
}

void SetProgramTitle(const QString &title)
{
    Title() = title;
}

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

bool MsgAskYesNo(const QString &text, QWidget *parent)
{
    TMessageBoxRequest request;
    request.caption = ProgramTitle();
    request.text = text;
    request.icon = TDialogIcon::Question;
    request.buttons = dbYes | dbNo;
    return Dialogs().MessageBox(parent, request) == dbYes;
}
