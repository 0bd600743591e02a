/*
 * Sets up the raw register editor as a view part: the constructor fills the inherited name, title
 * and dock area, and CreateWidget builds the editor without a parent.
 */
#include "dialogs/TbxRegEditorPart.h"

#include "dialogs/TbxRegEditor.h"

const char *const TbxRegEditorPart::NAME = "com.orb.app.regeditor";

TbxRegEditorPart::TbxRegEditorPart()
{
    name = QLatin1String(NAME);
    title = QStringLiteral("Register Bar");
    dockArea = 1;
}

TbxRegEditorPart::~TbxRegEditorPart() = default;

bool TbxRegEditorPart::CreateWidget()
{
    widget = new TbxRegEditor(nullptr);
    return true;
}
