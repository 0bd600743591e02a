#include "component/TbxFMUUtils.h"

#include "window/TbxFmuCalculatorDlg.h"

#include <new>
#include <utility>

TbxFMUUtils::TbxFMUUtils()
    : QObject(nullptr)
{
    name = QStringLiteral("Tbx FMU Tool");
}

TbxFMUUtils::~TbxFMUUtils() { delete std::exchange(mainWindow, nullptr); }

bool TbxFMUUtils::Initialize() { return true; }

void TbxFMUUtils::Release() {}

QWidget *TbxFMUUtils::GetMainWidget(QWidget *)
{
    if (!mainWindow)
        mainWindow = new (std::nothrow) TbxFmu::TbxFmuCalculatorDlg(nullptr);
    return mainWindow;
}
