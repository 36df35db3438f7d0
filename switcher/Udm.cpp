#include "switcher/Udm.h"

#include "app/Umsgroutines.h"

#include "model/Ulngstrings.h"
#include "model/Uversion.h"
#include "platform/Ufolders.h"

#include <QFileInfo>
#include <QSettings>

namespace switcher {

namespace {

const QString IPKey = QStringLiteral("Main/DisplayIP");
const QString PortKey = QStringLiteral("Main/DisplayPort");

} // namespace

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

bool TDM::SaveSettings()
{
    if (m_settingsPath.isEmpty() || !EnsureFolder(QFileInfo(m_settingsPath).absolutePath()))
        return false;
    QSettings ini(m_settingsPath, QSettings::IniFormat);
    ini.setValue(IPKey, DisplayIP);
    ini.setValue(PortKey, DisplayPort);
    ini.sync();
    return ini.status() == QSettings::NoError;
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
