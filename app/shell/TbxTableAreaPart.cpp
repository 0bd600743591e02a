#include "shell/TbxTableAreaPart.h"

#include "shell/TbxTableArea.h"

const char *const TbxTableAreaPart::NAME = "com.orb.app.tablearea";

TbxTableAreaPart::TbxTableAreaPart()
{
    name = QLatin1String(NAME);
    title = QStringLiteral("Tbx Table");
    dockArea = 0;
}

TbxTableAreaPart::~TbxTableAreaPart() = default;

bool TbxTableAreaPart::CreateWidget()
{
    widget = new TbxTableArea(nullptr);
    return true;
}
