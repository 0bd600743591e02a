/*
 * Names the camera's two temporary copies from its index, so SetIndex has to run before LoadImage
 * or LoadLut.
 */
#include "cameras/StitchPreviewCamera.h"

#include "shell/TbxStitchConstants.h"

void StitchPreviewCamera::SetIndex(int n)
{
    m_imageName = (m_prefix.isEmpty() ? TbxStitch::kPreviewCameraPrefix : m_prefix) + QString::number(n);
    m_lutName = TbxStitch::kPreviewMeshPrefix + QString::number(n);
}

bool StitchPreviewCamera::LoadLut(const QString &path)
{
    m_lutLoaded = StitchCameraCopy::CopyFile(path, m_lutName + TbxStitch::kLutSuffix);
    return m_lutLoaded;
}
