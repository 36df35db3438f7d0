#include "switcher/Udm.h"

#include "app/Umsgroutines.h"

#include "model/Ulngstrings.h"
#include "model/Uversion.h"
#include "platform/Ufileio.h"
#include "platform/Ufolders.h"

#include <QFileInfo>
#include <QSettings>

#include <utility>

namespace switcher {

namespace {

const QString MainSection = QStringLiteral("Main");
const QString IPName = QStringLiteral("DisplayIP");
const QString PortName = QStringLiteral("DisplayPort");
const QString IPKey = MainSection + QLatin1Char('/') + IPName;
const QString PortKey = MainSection + QLatin1Char('/') + PortName;

bool IsSectionLine(const QString &line)
{
    return line.trimmed().startsWith(QLatin1Char('['));
}

bool IsLineOfKey(const QString &line, const QString &key)
{
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    return equals > 0 && line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) == 0;
}

} // namespace

QByteArray WithIniValues(const QByteArray &text, const QString &section,
                         const std::vector<std::pair<QString, QString>> &values)
{
    QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    const QString header = QLatin1Char('[') + section + QLatin1Char(']');
    qsizetype start = 0;
    while (start < lines.size() && lines[start].trimmed().compare(header, Qt::CaseInsensitive) != 0)
        ++start;
    if (start == lines.size()) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QString();
        lines << header;
        start = lines.size() - 1;
    }
    // The section's last line with content: missing keys follow it.
    qsizetype end = start + 1;
    qsizetype last = start;
    for (; end < lines.size() && !IsSectionLine(lines[end]); ++end)
        if (!lines[end].trimmed().isEmpty())
            last = end;
    for (const auto &[key, value] : values) {
        const QString line = key + QLatin1Char('=') + value;
        qsizetype at = start + 1;
        while (at < end && !IsLineOfKey(lines[at], key))
            ++at;
        if (at < end) {
            lines[at] = line;
        } else {
            lines.insert(++last, line);
            ++end;
        }
    }
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

TDM::TDM() : m_version(GetRunningProgramVersion())
{
    const QString base = BaseFolder(eFolderKind::ConfigBase);
    const QString folder = base.isEmpty() ? BaseFolder(eFolderKind::Program) : PathInFolder(base, CompanyName);
    m_settingsPath = PathInFolder(folder, SettingsFileName);
}

bool TDM::LoadSettings()
{
    if (m_settingsPath.isEmpty())
        return false;
    const QSettings ini(m_settingsPath, QSettings::IniFormat);
    DisplayIP = ini.value(IPKey, DefaultDisplayIP).toString();
    DisplayPort = ini.value(PortKey, DefaultDisplayPort).toString();
    return true;
}

bool TDM::SaveSettings(TSystemError *why)
{
    if (m_settingsPath.isEmpty() || !EnsureFolder(QFileInfo(m_settingsPath).absolutePath(), why))
        return false;
    // Written whole through the one file seam, which keeps the old file when the system
    // refuses the bytes; a missing file is made, an unreadable one is not written over.
    QByteArray text;
    if (QFileInfo::exists(m_settingsPath) && !ReadFileBytes(m_settingsPath, text, why))
        return false;
    const QByteArray written = WithIniValues(text, MainSection, {{IPName, DisplayIP}, {PortName, DisplayPort}});
    return SaveFileBytes(m_settingsPath, written, why);
}

void TDM::SetPolishTexts()
{
    SetLanguage(eLanguage::Polish);
}

void TDM::SetEnglishTexts()
{
    SetLanguage(eLanguage::English);
}

void TDM::SetLanguage(eLanguage language)
{
    m_language = language;
    UseLanguageInQt(Texts().languageCode);
}

} // namespace switcher
