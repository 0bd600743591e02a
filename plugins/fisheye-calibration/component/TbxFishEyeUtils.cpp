/*
 * Keeps the window in one pointer that GetMainWidget fills and Release empties, so the destructor
 * can run Release again without a second delete.
 */
#include "component/TbxFishEyeUtils.h"

#include "manager/FishEyeCalibManager.h"
#include "window/FishEyeCalibDlg.h"

#include <new>
#include <utility>

TbxFishEyeUtils::TbxFishEyeUtils()
    : QObject(nullptr)
{
    name = QStringLiteral("Tbx Fish Eye Calibration Tool");
}

TbxFishEyeUtils::~TbxFishEyeUtils() { Release(); }

bool TbxFishEyeUtils::Initialize() { return true; }

void TbxFishEyeUtils::Release()
{
    TbxFishEye::FishEyeCalibManager::GetInstance()->WaitForCalibration();
    delete std::exchange(mainWindow, nullptr);
}

QWidget *TbxFishEyeUtils::GetMainWidget(QWidget *)
{
    if (!mainWindow) {
        auto *window = new (std::nothrow) TbxFishEye::FishEyeCalibDlg();
        // A failed allocation leaves mainWindow null, and the next call tries again.
        if (window)
            window->InitDialog();
        mainWindow = window;
    }
    return mainWindow;
}
