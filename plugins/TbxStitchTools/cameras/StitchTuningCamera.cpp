/*
 * Copies the calibration to one shared name, so the last camera to load decides its content.
 */
#include "cameras/StitchTuningCamera.h"

#include "shell/TbxStitchConstants.h"

void StitchTuningCamera::SetIndex(int n) { m_name = TbxStitch::kTuningCameraPrefix + QString::number(n); }

bool StitchTuningCamera::LoadCal(const QString &path)
{
    m_calLoaded = StitchCameraCopy::CopyFile(path, TbxStitch::kTuningCalibration);
    return m_calLoaded;
}
