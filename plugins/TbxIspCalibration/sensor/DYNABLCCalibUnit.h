#pragma once

#include <QtGlobal>

class TbxCalibRaw;

// One 'Black' scene RAW of the dynamic black level calibration: its ISO and the frames
// the statistics read from the start of the file, out of those the file holds.
class DYNABLCCalibUnit
{
public:
    explicit DYNABLCCalibUnit(TbxCalibRaw *raw)
        : m_raw(raw)
    {
    }

    TbxCalibRaw *GetRaw() const { return m_raw; }
    qint32 GetISO() const { return m_iso; }
    void SetISO(qint32 iso) { m_iso = iso; }
    qint32 GetFrameUseNum() const { return m_frameUseNum; }
    void SetFrameUseNum(qint32 frames) { m_frameUseNum = frames; }
    qint32 GetFrameTotalNum() const { return m_frameTotalNum; }
    void SetFrameTotalNum(qint32 frames) { m_frameTotalNum = frames; }

private:
    TbxCalibRaw *m_raw; // borrowed from the RAW list
    qint32 m_iso = 0;
    qint32 m_frameUseNum = 0;
    qint32 m_frameTotalNum = 0;
};
