/*
 * Builds each language's text table once, on first use, and maps languages, language codes and
 * locales to those tables. It also turns a TSystemError into a reason text and into the warning
 * shown when the settings could not be saved.
 */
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
    // StatusText fills %1 and %2 with the two reply bytes.
    t.unequalReply = QStringLiteral("Error: %1, %2");
    t.settingsNotSaved = QStringLiteral("The settings could not be saved to %1.\nThey are kept until the program ends.");
    t.settingsNotSavedWhy =
        QStringLiteral("The settings could not be saved to %1: %2.\nThey are kept until the program ends.");
    // These must follow eSystemReason from NoSpace onward in the same order. SystemReasonText
    // indexes them by enumerator offset, and its static_assert checks only their count.
    t.reasons = {
        QStringLiteral("no space left on the disk"),
        QStringLiteral("the disk quota is used up"),
        QStringLiteral("permission denied"),
        QStringLiteral("the disk is read-only"),
        QStringLiteral("the file or folder does not exist"),
        QStringLiteral("the file is too large"),
        QStringLiteral("too many files are open"),
        QStringLiteral("input/output error of the disk"),
        QStringLiteral("the name is too long"),
        QStringLiteral("it is a folder"),
        QStringLiteral("it is not a regular file (a named pipe, a device or a socket)"),
    };
    // %1 is the system's error number.
    t.systemRefused = QStringLiteral("the system refused the operation (error %1)");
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
    t.settingsNotSavedWhy = QStringLiteral("Nie udało się zapisać ustawień w pliku %1: %2.\n"
                                           "Pozostaną w użyciu do zamknięcia programu.");
    // The same order as the English reasons, since both tables are indexed the same way.
    t.reasons = {
        QStringLiteral("brak wolnego miejsca na dysku"),
        QStringLiteral("wyczerpany przydział miejsca na dysku"),
        QStringLiteral("brak uprawnień"),
        QStringLiteral("dysk jest tylko do odczytu"),
        QStringLiteral("plik lub folder nie istnieje"),
        QStringLiteral("plik jest za duży"),
        QStringLiteral("otwartych jest zbyt wiele plików"),
        QStringLiteral("błąd wejścia/wyjścia dysku"),
        QStringLiteral("nazwa jest za długa"),
        QStringLiteral("to jest folder"),
        QStringLiteral("to nie jest zwykły plik (potok nazwany, urządzenie lub gniazdo)"),
    };
    t.systemRefused = QStringLiteral("system odmówił wykonania operacji (błąd %1)");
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
    // A function-local static is built once, on the first call, and initialised safely across
    // threads. The returned reference stays valid until the program ends.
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
    // Every language other than Polish gets the English table.
    return language == eLanguage::Polish ? PolishTexts() : EnglishTexts();
}

eLanguage LanguageOfCode(const QString &code)
{
    // The comparison ignores case, so "pl" also gives Polish. An empty code gives English.
    return code.compare(QStringLiteral("PL"), Qt::CaseInsensitive) == 0 ? eLanguage::Polish : eLanguage::English;
}

eLanguage LanguageOfLocale(const QLocale &locale)
{
    return locale.language() == QLocale::Polish ? eLanguage::Polish : eLanguage::English;
}

QString SystemReasonText(const TSwitcherTexts &texts, const TSystemError &error)
{
    // Compilation fails unless the table has one entry for each enumerator from NoSpace up to, but
    // not including, Other.
    static_assert(std::tuple_size_v<decltype(texts.reasons)>
                  == size_t(eSystemReason::Other) - size_t(eSystemReason::NoSpace));
    const eSystemReason reason = error.Reason();
    if (reason == eSystemReason::None)
        return QString();
    if (reason == eSystemReason::Other)
        return texts.systemRefused.arg(error.code);
    // The offset from NoSpace is the index, so NoSpace maps to entry 0 and the next enumerator to
    // entry 1.
    return texts.reasons[size_t(reason) - size_t(eSystemReason::NoSpace)];
}

QString SettingsNotSavedText(const TSwitcherTexts &texts, const QString &path, const TSystemError &error)
{
    const QString reason = SystemReasonText(texts, error);
    // Without a known reason, the shorter text is used. The two-argument arg fills %1 and %2 in a
    // single pass, so a "%2" inside the path is not replaced by the reason.
    return reason.isEmpty() ? texts.settingsNotSaved.arg(path) : texts.settingsNotSavedWhy.arg(path, reason);
}

} // namespace switcher
