// Language files from outside: the ".INI" text a user may put beside the program, and the
// language texts read the same way. The bytes become text, the INI reader takes them, the
// message table is filled from the "MSG" section (escapes turned into breaks and tabs) and
// the messages that carry the shortest frame time are formatted. Every lookup the program
// makes must find what the listing shows, and every message must format with numbers and
// texts without failing, whatever directives it holds.
#include "app/Utlanguagechanger.h"
#include "model/Ulngstrings.h"
#include "model/Utmeminifile.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString text = LanguageTextFromBytes(input);

    // A text with a "MSG" section replaces every message; one without leaves the table as
    // it is. Either way no message of an earlier input shows through.
    TLanguageChanger changer{QString()};
    changer.LoadText(text);
    const TMemIniFile &ini = changer.Ini();
    for (const QString &section : ini.Sections()) {
        if (!ini.SectionExists(section))
            std::abort();
        for (const QString &key : ini.Keys(section))
            if (!ini.ValueExists(section, key))
                std::abort();
    }
    if (!ini.SectionExists(QStringLiteral("MSG")))
        return 0;
    FormatFrameTimeMessages();
    for (const QString &key : ini.Keys(QStringLiteral("MSG"))) {
        bool number = false;
        const int n = key.toInt(&number);
        if (!number)
            continue;
        (void)MsgFormat(n, 17, QStringLiteral("x"), 2.5);
        (void)MsgFormat(n);
    }
    return 0;
}
