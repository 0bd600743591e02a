#include "shell/TbxMenuToolBarPart.h"

#include "shell/TbxMenuToolBar.h"

const char *const TbxMenuToolBarPart::NAME = "com.orb.app.menutoolbar";

TbxMenuToolBarPart::TbxMenuToolBarPart()
{
    name = QLatin1String(NAME);
    owned = false;
}

TbxMenuToolBarPart::~TbxMenuToolBarPart() = default;

bool TbxMenuToolBarPart::CreateWidget()
{
    widget = new TbxMenuToolBar(nullptr);
    return true;
}
