/*
 * Builds the connection tool bar without a parent; the main window adopts it through addToolBar in
 * OnPartAdded.
 */
#include "shell/TbxConnToolBarPart.h"

#include "shell/TbxConnToolBar.h"

const char *const TbxConnToolBarPart::NAME = "com.orb.app.conntoolbar";

TbxConnToolBarPart::TbxConnToolBarPart()
{
    name = QLatin1String(NAME);
    owned = false;
}

TbxConnToolBarPart::~TbxConnToolBarPart() = default;

bool TbxConnToolBarPart::CreateWidget()
{
    widget = new TbxConnToolBar(nullptr);
    return true;
}
