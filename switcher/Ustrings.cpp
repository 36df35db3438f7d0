#include "switcher/Ustrings.h"

namespace switcher {

namespace {

TSwitcherTexts MakeEnglish()
{
    TSwitcherTexts t;
    t.languageCode = QStringLiteral("EN");
    t.incompleteSettings = QStringLiteral("Complete the data");
    t.connectFailed = QStringLiteral("connect failed;");
    t.reply204 = QStringLiteral("Wrong order code or data out of range");
    t.reply206 = QStringLiteral("Wrong composition mode in the display");
    t.unequalReply = QStringLiteral("Error: %1, %2");
    t.settingsNotSaved = QStringLiteral("The settings could not be saved to %1.\nThey are kept until the program ends.");
    t.slogan = QStringLiteral("KRV - software for LED message displays");
    t.allRights = QStringLiteral("All rights reserved");
    t.settingsCaption = QStringLiteral("Settings");
    t.cancel = QStringLiteral("Cancel");
    t.settingsInfo = QStringLiteral("Enter the IP number and port of the display you want to control");
    t.hintSpotUp = QStringLiteral("Previous spot");
    t.hintSpotDown = QStringLiteral("Next spot");
    t.hintFrameUp = QStringLiteral("Previous frame");
    t.hintFrameDown = QStringLiteral("Next frame");
    t.hintSettings = QStringLiteral("Settings");
    t.hintSend = QStringLiteral("Set spot");
    t.hintClear = QStringLiteral("Clear");
    t.hintUpdown = QStringLiteral("Collapse / Expand");
    t.hintAbout = QStringLiteral("Producer");
    return t;
}

TSwitcherTexts MakePolish()
{
    TSwitcherTexts t;
    t.languageCode = QStringLiteral("PL");
    t.incompleteSettings = QStringLiteral("Uzupełnij dane");
    t.connectFailed = QStringLiteral("Nie udało się połączyć");
    t.reply204 = QStringLiteral("Błędny kod rozkazu lub nieprawidłowy zakres przesłanych danych");
    t.reply206 = QStringLiteral("Niepoprawny tryb kompozycji w wyświetlaczu");
    t.unequalReply = QStringLiteral("Błąd: %1, %2");
    t.settingsNotSaved =
        QStringLiteral("Nie udało się zapisać ustawień w pliku %1.\nPozostaną w użyciu do zamknięcia programu.");
    t.slogan = QStringLiteral("KRV - oprogramowanie dla wyświetlaczy LED");
    t.allRights = QStringLiteral("Wszelkie prawa zastrzeżone");
    t.settingsCaption = QStringLiteral("Ustawienia");
    t.cancel = QStringLiteral("Anuluj");
    t.settingsInfo = QStringLiteral("Podaj numer IP oraz port wyświetlacza, którym chcesz sterować");
    t.hintSpotUp = QStringLiteral("Poprzedni spot");
    t.hintSpotDown = QStringLiteral("Następny spot");
    t.hintFrameUp = QStringLiteral("Poprzednia klatka");
    t.hintFrameDown = QStringLiteral("Następna klatka");
    t.hintSettings = QStringLiteral("Ustawienia");
    t.hintSend = QStringLiteral("Ustaw spot");
    t.hintClear = QStringLiteral("Wyczyść");
    t.hintUpdown = QStringLiteral("Zwiń / rozwiń");
    t.hintAbout = QStringLiteral("Producent");
    return t;
}

} // namespace

const TSwitcherTexts &EnglishTexts()
{
    static const TSwitcherTexts texts = MakeEnglish();
    return texts;
}

const TSwitcherTexts &PolishTexts()
{
    static const TSwitcherTexts texts = MakePolish();
    return texts;
}

const TSwitcherTexts &TextsOf(eLanguage language)
{
    return language == eLanguage::Polish ? PolishTexts() : EnglishTexts();
}

eLanguage LanguageOfCode(const QString &code)
{
    return code.compare(QStringLiteral("PL"), Qt::CaseInsensitive) == 0 ? eLanguage::Polish : eLanguage::English;
}

eLanguage LanguageOfLocale(const QLocale &locale)
{
    return locale.language() == QLocale::Polish ? eLanguage::Polish : eLanguage::English;
}

} // namespace switcher
