#pragma once
// Every text of the keypad program, in English and Polish. The keypad reads no language
// file: the language is chosen at start (Polish on a Polish system) and by its two
// language buttons, and is not stored.

#include "platform/Ufileio.h"

#include <QLocale>
#include <QString>

#include <array>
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
    QString unequalReply;        // two different reply bytes, %1 and %2 in decimal
    QString settingsNotSaved;    // %1: the settings file
    QString settingsNotSavedWhy; // %1: the settings file, %2: why (SystemReasonText)

    // Why the system refused a file operation, as the editor's messages say it: the reasons of
    // eSystemReason from NoSpace to NotRegularFile in that order, and any other with the
    // system's error number (%1).
    std::array<QString, 11> reasons;
    QString systemRefused;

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

// The system's reason for a failed file operation in the texts' language; "" when none is
// known.
QString SystemReasonText(const TSwitcherTexts &texts, const TSystemError &error);
// The warning that the settings could not be saved to the file, with the reason when one is
// known; the values stay until the program ends.
QString SettingsNotSavedText(const TSwitcherTexts &texts, const QString &path, const TSystemError &error);

} // namespace switcher
