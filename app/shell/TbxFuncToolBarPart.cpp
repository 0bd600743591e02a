/*
 * Builds the function tool bar without a parent; TbxMainWindow reads its regAction after the part
 * is added.
 */
#include "shell/TbxFuncToolBarPart.h"

#include "shell/TbxFuncToolBar.h"

const char *const TbxFuncToolBarPart::NAME = "com.orb.app.functoolbar";

TbxFuncToolBarPart::TbxFuncToolBarPart()
{
    name = QLatin1String(NAME);
    owned = false;
}

TbxFuncToolBarPart::~TbxFuncToolBarPart() = default;

bool TbxFuncToolBarPart::CreateWidget()
{
    widget = new TbxFuncToolBar(nullptr);
    return true;
}
