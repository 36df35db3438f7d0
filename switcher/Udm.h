#pragma once
// The keypad program's data module: its settings file, the display it controls, its
// language and texts, and the version text for the About window. One lives for the whole
// run; the windows get it by reference.
//
// The settings file "VXSwitcher5.ini" lies in the maker's company folder of the user's
// configuration folder (<XDG config>/KRV/, above the editor's per-version folders), or in
// the program's folder when there is no configuration folder. It is an INI file:
//
//   [Main]
//   DisplayIP=192.168.0.11
//   DisplayPort=2101
//
// It is read once at start (a missing file or key gives the defaults) and written only by
// the settings dialog.

#include "switcher/Ustrings.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace switcher {

inline const QString SettingsFileName = QStringLiteral("VXSwitcher5.ini");
inline const QString DefaultDisplayIP = QStringLiteral("192.168.0.11");
inline const QString DefaultDisplayPort = QStringLiteral("2101");

// The bytes of an INI file with the keys of the section set to the values, edited as
// QSettings reads the file: the occurrence of a key that QSettings reads (the last one, of the
// section's blocks merged) gets the value; a missing key is added after the last line of the
// section's last block, a missing section at the end, in the file's line breaks. Every other
// byte stays as it was. Values are written as QSettings writes them (quoted and escaped where
// needed); keys and the section are plain names. Empty when the edited bytes would not read
// back to the values (a file ending in an open quote would take an added line into it).
std::optional<QByteArray> WithIniValues(const QByteArray &text, const QString &section,
                                        const std::vector<std::pair<QString, QString>> &values);

class TDM
{
public:
    // Fixes the settings file's path; reads nothing.
    TDM();

    QString SettingsPath() const { return m_settingsPath; }

    // The display the keypad talks to, as texts (the port is checked when it is used).
    QString DisplayIP = DefaultDisplayIP;
    QString DisplayPort = DefaultDisplayPort;

    // Reads DisplayIP and DisplayPort, each with its default when missing. False only when
    // no settings path is known.
    bool LoadSettings();
    // Writes both values into the file (WithIniValues), creating the company folder. False,
    // with the system's reason when it gave one, when the file could not be read or written,
    // or would not read back to the values; the values stay in memory either way.
    bool SaveSettings(TSystemError *why = nullptr);

    // The language and every text of the program in it; Qt's own texts (message boxes,
    // the edit fields' menus) follow it (UseLanguageInQt, app/Umsgroutines.h).
    void SetPolishTexts();
    void SetEnglishTexts();
    void SetLanguage(eLanguage language);
    eLanguage Language() const { return m_language; }
    QString LanguageCode() const { return Texts().languageCode; }
    const TSwitcherTexts &Texts() const { return TextsOf(m_language); }

    // The program's version text for the About window.
    QString VersionText() const { return m_version; }

private:
    QString m_settingsPath;
    QString m_version;
    eLanguage m_language = eLanguage::English;
};

} // namespace switcher
