/*
 * Keeps one RAW's ISO and frame count within limits: a file of one frame still gets a frame
 * maximum of 2, and the count starts at that maximum.
 */
#include "sensor/NRCalibUnit.h"

#include "rawlist/TbxCalibRaw.h"

#include <algorithm>

NRCalibUnit::NRCalibUnit(TbxCalibRaw *raw, qint32 kind)
    : m_raw(raw)
    , m_frameMax(std::clamp(raw->GetFrameCount(), MinFrames, MaxFrames))
    , m_kind(kind)
{
    m_frameNum = m_frameMax;
}

QString NRCalibUnit::GetRawPath() const
{
    return m_raw->GetRawPath();
}

void NRCalibUnit::SetISO(qint32 iso)
{
    m_iso = std::clamp(iso, 0, MaxIso);
}

void NRCalibUnit::SetFrameNum(qint32 frames)
{
    m_frameNum = std::max(std::min(frames, m_frameMax), MinFrames);
}
