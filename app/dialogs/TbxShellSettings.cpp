/*
 * Loads and saves three on/off preferences through INIAgent, two of them in a group named after
 * the communicator's current interface. Load and Save each work out that group afresh, so a Save
 * after the interface has changed writes the flags in memory under the new interface.
 */
#include "dialogs/TbxShellSettings.h"

#include "shared/TbxSettingsKeys.h"

#include "comm/Communicator.h"
#include "util/INIAgent.h"

namespace {

QString ActionGroup()
{
    // Interface index 1 gives a group ending in ".1".
    return QString::asprintf("%s.%u", qPrintable(TBX_INI_GROUP_ACTION),
                             Communicator::GetInstance()->GetCurInterfaceIdx());
}

bool ReadFlag(const QString &group, const QString &key)
{
    // The comparison is exact: a stored "true" reads as false.
    return INIAgent::ReadIni(group, key, TBX_INI_TRUE, 1, QString()) == TBX_INI_TRUE;
}

QString FlagText(bool flag)
{
    return flag ? TBX_INI_TRUE : TBX_INI_FALSE;
}

} // namespace

TbxShellSettings::TbxShellSettings() = default;

void TbxShellSettings::Load()
{
    const QString group = ActionGroup();
    autoRead = ReadFlag(group, TBX_INI_KEY_AUTO_READ);
    pageRead = ReadFlag(group, TBX_INI_KEY_PAGE_READ);
    showGuide = ReadFlag(TBX_INI_GROUP_GENERAL, TBX_INI_KEY_SHOW_GUIDE_DLG);
}

void TbxShellSettings::Save() const
{
    const QString group = ActionGroup();
    INIAgent::WriteIni(group, TBX_INI_KEY_AUTO_READ, FlagText(autoRead), QString());
    INIAgent::WriteIni(group, TBX_INI_KEY_PAGE_READ, FlagText(pageRead), QString());
    INIAgent::WriteIni(TBX_INI_GROUP_GENERAL, TBX_INI_KEY_SHOW_GUIDE_DLG, FlagText(showGuide), QString());
}
