/*
 * Creates the converter window on demand, keeps it for later requests and deletes it with the
 * component.
 */
#include "component/TbxOSDUtils.h"

#include "window/TbxOverlayConverterDlg.h"

#include <new>
#include <utility>

TbxOSDUtils::TbxOSDUtils()
    : QObject(nullptr)
{
    name = QStringLiteral("Tbx OSD Converter");
}

TbxOSDUtils::~TbxOSDUtils() { delete std::exchange(mainWindow, nullptr); }

bool TbxOSDUtils::Initialize() { return true; }

void TbxOSDUtils::Release() {}

QWidget *TbxOSDUtils::GetMainWidget(QWidget *)
{
    // A failed allocation yields null instead of throwing, and the next call tries again.
    if (!mainWindow)
        mainWindow = new (std::nothrow) TbxOsd::TbxOverlayConverterDlg(nullptr);
    return mainWindow;
}
