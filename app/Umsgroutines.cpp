/*
 * Message boxes and Qt's side of the language switch. Each box is a TMessageBoxRequest with the
 * program title as its caption, sent to the dialog layer Dialogs() returns. The title and the
 * installed Qt translator live in function-local statics that every caller shares. UseLanguageInQt
 * swaps the translator, sets the default locale and sends a LocaleChange; NumberLocale then reads
 * that default.
 */
#include "app/Umsgroutines.h"

#include "app/Udialogs.h"
#include "model/Ulngstrings.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace {

QString &Title()
{
    // Made on first use from ApplicationTitle; SetProgramTitle writes through this same reference.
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

// Qt's translation in use; none for English.
std::unique_ptr<QTranslator> &QtTranslation()
{
    // Owns the translator while it is installed; QCoreApplication keeps only the raw pointer.
    static std::unique_ptr<QTranslator> installed;
    return installed;
}

// Qt's translation of the locale's language; null when Qt has none here.
std::unique_ptr<QTranslator> LoadQtTranslation(const QLocale &locale)
{
    auto translation = std::make_unique<QTranslator>();
    if (!translation->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    return translation;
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
    // Only the Yes button answers yes; closing the box or any other button gives false.
    return Dialogs().MessageBox(parent, request) == dbYes;
}

QLocale LanguageLocale(const QString &code)
{
    const QString upper = code.toUpper();
    if (upper == QStringLiteral("EN"))
        return QLocale(QLocale::English, QLocale::UnitedKingdom);
    if (upper == QStringLiteral("FR"))
        return QLocale(QLocale::French, QLocale::France);
    if (upper == QStringLiteral("PL"))
        return QLocale(QLocale::Polish, QLocale::Poland);
    // Codes are compared upper-cased, so "fr" and "Fr" give France's French; any other code, the
    // empty one included, gives the C locale.
    return QLocale::c();
}

bool UseLanguageInQt(const QString &code)
{
    const QLocale locale = LanguageLocale(code);

    std::unique_ptr<QTranslator> &installed = QtTranslation();
    if (installed) {
        // Removed before the reset, so the application never holds a pointer to a deleted
        // translator.
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    bool found = true;
    // English and the C locale use Qt's built-in texts: nothing is loaded and found stays true.
    if (locale.language() != QLocale::English && locale.language() != QLocale::C) {
        installed = LoadQtTranslation(locale);
        found = installed != nullptr;
        if (installed)
            QCoreApplication::installTranslator(installed.get());
    }
    // Widgets made from now on take the default locale; the open windows are told.
    QLocale::setDefault(locale);
    if (QCoreApplication *app = QCoreApplication::instance()) {
        QEvent changed(QEvent::LocaleChange);
        QCoreApplication::sendEvent(app, &changed);
    }
    return found;
}

QLocale NumberLocale()
{
    // The default locale: the language's once UseLanguageInQt made it so, the system's before.
    QLocale numbers;
    // Example: 1234.5 with 2 decimals gives "1234.50" in English, not "1,234.50".
    numbers.setNumberOptions(QLocale::OmitGroupSeparator);
    return numbers;
}

QString LanguageNumber(double value, int decimals)
{
    return NumberLocale().toString(value, 'f', decimals);
}
