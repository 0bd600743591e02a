#include "shell/TbxSettingToolBarPart.h"

#include "shell/TbxSettingToolBar.h"

const char *const TbxSettingToolBarPart::NAME = "com.orb.app.Settoolbar";

TbxSettingToolBarPart::TbxSettingToolBarPart()
{
    name = QLatin1String(NAME);
    owned = false;
}

TbxSettingToolBarPart::~TbxSettingToolBarPart() = default;

bool TbxSettingToolBarPart::CreateWidget()
{
    widget = new TbxSettingToolBar(nullptr);
    return true;
}
