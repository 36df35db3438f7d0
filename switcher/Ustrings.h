#pragma once
// Every text of the keypad program, in English and Polish. The keypad reads no language
// file: the language is chosen at start (Polish on a Polish system) and by its two
// language buttons, and is not stored.

#include <QLocale>
#include <QString>

#include <cstdint>

namespace switcher {

// Title of the program: window caption, message box caption, About window.
inline const QString SwitcherTitle = QStringLiteral("KRV VexoSwitcher5");
// The success text, the same in both languages.
inline const QString OkText = QStringLiteral("Ok");

enum class eLanguage : uint8_t { English, Polish };

struct TSwitcherTexts
{
    QString languageCode; // "EN" or "PL"

    // Status line and message boxes.
    QString incompleteSettings;
    QString connectFailed;
    QString reply204;
    QString reply206;
    QString unequalReply;     // two different reply bytes, %1 and %2 in decimal
    QString settingsNotSaved; // %1: the settings file

    // About window.
    QString slogan;
    QString allRights;

    // Settings dialog.
    QString settingsCaption;
    QString cancel;
    QString settingsInfo;

    // Hints of the keypad's actions.
    QString hintSpotUp;
    QString hintSpotDown;
    QString hintFrameUp;
    QString hintFrameDown;
    QString hintSettings;
    QString hintSend;
    QString hintClear;
    QString hintUpdown;
    QString hintAbout;
};

const TSwitcherTexts &EnglishTexts();
const TSwitcherTexts &PolishTexts();
const TSwitcherTexts &TextsOf(eLanguage language);
// "PL" gives Polish, any other code English.
eLanguage LanguageOfCode(const QString &code);
// Polish for a Polish locale, English for every other.
eLanguage LanguageOfLocale(const QLocale &locale);

} // namespace switcher
