/*
 * Builds the log viewer for the main window to dock; code 3 selects the bottom area in its
 * DockArea function.
 */
#include "shell/TbxLogViewerPart.h"

#include "shell/TbxLogViewer.h"

const char *const TbxLogViewerPart::NAME = "com.orb.app.logviewer";

TbxLogViewerPart::TbxLogViewerPart()
{
    name = QLatin1String(NAME);
    title = QStringLiteral("Log Viewer");
    dockArea = 3;
}

TbxLogViewerPart::~TbxLogViewerPart() = default;

bool TbxLogViewerPart::CreateWidget()
{
    widget = new TbxLogViewer(nullptr);
    return true;
}

// Searching and focusing do nothing for this part.
void TbxLogViewerPart::OnSearch(const QString &, OrbUISearchCollection *)
{
}

void TbxLogViewerPart::FocusWidget(QWidget *)
{
}
