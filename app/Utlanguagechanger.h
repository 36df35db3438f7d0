#pragma once
// Languages: the list of languages the program speaks, loading one of them from the
// program's resources into the message table, and writing a window's texts into the
// window and the components it owns.
//
// A language is an INI text (UTF-8 with byte-order mark, CR LF): a section "_SETTINGS_",
// one section per window or embedded frame, and a section "MSG" with the messages by
// number. Within a window's section a key is a prefix letter and a component's name
// (plus an item index for list items): "CbtnOk", "IlvDisplays0", "SrgDays6".
// Components are found by their objectName.

#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "app/Umsgroutines.h"
#include "model/Utmeminifile.h"

class QAction;
class QObject;

// One language of the list.
struct TLangData
{
    QString code;     // "PL", "EN", "FR": names the language resource and the help texts
    QString name;     // the language's own name, shown in the Language menu
    int imageIndex = 0;
    QAction *menuEntry = nullptr; // created, owned and freed by the main window
};

class TLanguageChanger
{
public:
    // Reads the optional text file beside the program (named like it, extension ".INI")
    // into the INI; it stands until the first language is loaded. An empty path reads
    // nothing.
    explicit TLanguageChanger(const QString &programIniPath = ProgramIniPath());

    // The languages the program ships, in menu order: Polish, English, French.
    static std::vector<TLangData> StandardLanguages();

    // Loads the language of the code into the INI and the message table, with the number
    // format of its messages (SetMessageNumbers), and makes Qt's own texts and the number
    // formats follow it (UseLanguageInQt, app/Umsgroutines.h).
    // False when the program has no such language; the INI, the message table and Qt's
    // language then stay as they were.
    bool LoadLanguage(const QString &code);

    // Replaces the INI by the text and fills messages 0..MessageCount-1 from its "MSG"
    // section (when it has one), in ascending order: a missing key gives the text that
    // message 172 holds at that moment; "\r\n" becomes a line break and "\t" a tab.
    void LoadText(const QString &text);

    // Writes the section's texts into the control and every component it owns.
    // Callers pass an empty path and depth 0; the other values serve the recursion into
    // embedded frames and owned windows. Missing sections, keys or components leave
    // the control as it is.
    void Apply(QObject *control, const QString &section, const QString &path = QString(), int depth = 0) const;

    const TMemIniFile &Ini() const { return m_ini; }

    // Beside the program: its file name with the extension ".INI".
    static QString ProgramIniPath();

    std::vector<TLangData> Languages;

private:
    TMemIniFile m_ini;
};

// Resource path of a language's text: ":/lang/ID_LANGINI_" + code + ".ini" (code upper-cased).
QString LanguageResourcePath(const QString &code);

// The language chosen when none is set or the set one is unknown: "PL" for a Polish
// locale, "EN" for any other.
QString SystemLanguageCode(const QLocale &locale = QLocale::system());

// Fills the messages that carry the shortest frame time (93, 192 and 295) after a load.
void FormatFrameTimeMessages();

// Text of a language resource's bytes: UTF-8, a leading byte-order mark dropped.
QString LanguageTextFromBytes(const QByteArray &bytes);

// --- The key letters and the Qt properties they write ------------------------------

// The key letters that apply to a component, in the order Apply works through them
// (a subset of "CTHFISABD").
QString KeyLetters(const QObject *component);

// Whether the component shows a text of its own that a language must give (a caption
// or items): buttons, labels without a picture, group boxes, actions, menus, tab pages,
// lists with items.
bool NeedsLanguageText(const QObject *component);

// Number of items a list-letter ('I' or 'S') key can address on the component.
int KeyItemCount(const QObject *component, QChar letter);

// The components that a control owns at its own level, in ownership order: every
// named descendant, with embedded frames and owned windows (classes marked as forms)
// listed themselves but not entered.
void ForEachOwnedComponent(QObject *control, const std::function<void(QObject *)> &visit);

// The mark of a window or embedded frame of ours: every such class declares, next to
// Q_OBJECT,
//     Q_CLASSINFO("VX5Form", "")
// (inherited by its subclasses). The class name plays no part: a helper class called
// "T..." is never taken for a form, and a form needs no particular prefix.
inline constexpr char FormClassInfoName[] = "VX5Form";

// Whether the object is a window or embedded frame of ours (it keeps its own level):
// a widget whose class carries the form mark.
bool IsOwnedForm(const QObject *object);

// The caption key of a form or frame: "C" + its class name without the first letter.
QString OwnCaptionKey(const QObject *control);
