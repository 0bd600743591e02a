/*
 * Builds the depth-map window on demand and keeps it; the destructor is defined here because
 * deleting the window needs its full type.
 */
#include "component/TbxDepthMapUtils.h"

#include "window/TbxStereoDepthDlg.h"

TbxDepthMapUtils::TbxDepthMapUtils()
    : QObject(nullptr)
{
    name = QStringLiteral("Tbx Depth Map Tool");
}

TbxDepthMapUtils::~TbxDepthMapUtils() = default;

bool TbxDepthMapUtils::Initialize() { return true; }

void TbxDepthMapUtils::Release() {}

QWidget *TbxDepthMapUtils::GetMainWidget(QWidget *)
{
    if (!mainWindow)
        mainWindow = std::make_unique<TbxStereoDepth::TbxStereoDepthDlg>();
    return mainWindow.get();
}
