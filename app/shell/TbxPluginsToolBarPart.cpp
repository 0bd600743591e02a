#include "shell/TbxPluginsToolBarPart.h"

#include "shell/TbxPluginsToolBar.h"
#include "shell/TbxPluginSelectCombo.h"

const char *const TbxPluginsToolBarPart::NAME = "com.orb.app.chipselecttoolbar";

TbxPluginsToolBarPart::TbxPluginsToolBarPart()
{
    name = QLatin1String(NAME);
    owned = false;
}

TbxPluginsToolBarPart::~TbxPluginsToolBarPart() = default;

bool TbxPluginsToolBarPart::CreateWidget()
{
    widget = new TbxPluginsToolBar(nullptr);
    return true;
}

void TbxPluginsToolBarPart::Refresh()
{
    auto *bar = qobject_cast<TbxPluginsToolBar *>(widget);
    if (!bar)
        return;
    bar->selector->Fill();
    bar->setWindowTitle(QStringLiteral("Component"));
}
