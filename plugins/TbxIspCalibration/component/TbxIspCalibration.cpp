/*
 * Creates the main window on demand and owns it until Release or the destructor deletes it,
 * whichever comes first.
 */
#include "component/TbxIspCalibration.h"

#include "window/TbxIspCalibrationMainWin.h"

#include <new>
#include <utility>

TbxIspCalibration::TbxIspCalibration()
    : QObject(nullptr)
{
    name = QStringLiteral("Tbx ISP Calibration Tool");
}

TbxIspCalibration::~TbxIspCalibration()
{
    delete std::exchange(m_mainWindow, nullptr);
}

bool TbxIspCalibration::Initialize()
{
    return true;
}

void TbxIspCalibration::Release()
{
    if (!m_mainWindow)
        return;
    m_mainWindow->close();
    // The exchange nulls the pointer, so the destructor does not delete the window again and
    // GetMainWidget can build a new one.
    delete std::exchange(m_mainWindow, nullptr);
}

QWidget *TbxIspCalibration::GetMainWidget(QWidget *)
{
    if (!m_mainWindow)
        m_mainWindow = new (std::nothrow) TbxIspCalibrationMainWin(nullptr);
    return m_mainWindow;
}

bool TbxIspCalibration::KeepsWindowAcrossTables() const
{
    return true;
}
