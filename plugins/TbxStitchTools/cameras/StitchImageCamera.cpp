/*
 * Builds the copy's base name, which LoadImage needs beforehand.
 */
#include "cameras/StitchImageCamera.h"

#include "shell/TbxStitchConstants.h"

void StitchImageCamera::SetIndex(int n) { m_name = TbxStitch::kImageCameraPrefix + QString::number(n); }
