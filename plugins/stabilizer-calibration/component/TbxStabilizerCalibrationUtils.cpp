/*
 * Creates the tool's window on demand and keeps it as its sole owner, so repeated requests return
 * the same window.
 */
#include "component/TbxStabilizerCalibrationUtils.h"

#include "window/TbxStabilizerCalibrationDlg.h"

TbxStabilizerCalibrationUtils::TbxStabilizerCalibrationUtils()
    : QObject(nullptr)
{
    name = QStringLiteral("Tbx DIS Calibration Tool");
}

TbxStabilizerCalibrationUtils::~TbxStabilizerCalibrationUtils() = default;

bool TbxStabilizerCalibrationUtils::Initialize() { return true; }

void TbxStabilizerCalibrationUtils::Release() { m_window.reset(); }

QWidget *TbxStabilizerCalibrationUtils::GetMainWidget(QWidget *)
{
    if (!m_window) {
        m_window = std::make_unique<TbxStabilizerCalibrationDlg>(nullptr);
        // Runs once per window, before the caller first gets the pointer.
        m_window->InitPages();
    }
    return m_window.get();
}
