#pragma once

#include <QString>
#include <QtGlobal>

class TbxCalibRaw;

// One RAW of the noise calibration: a bright or dark flat field or a black frame, with its
// ISO and the frames of the file that are used.
class NRCalibUnit
{
public:
    enum Kind { Bright = 0, Dark = 1, Black = 2 };
    static constexpr qint32 MaxIso = 1600000;
    static constexpr qint32 MinFrames = 2;
    static constexpr qint32 MaxFrames = 500;

    NRCalibUnit(TbxCalibRaw *raw, qint32 kind);

    TbxCalibRaw *GetRaw() const { return m_raw; }
    QString GetRawPath() const;
    qint32 GetISO() const { return m_iso; }
    // Clamped to 0 .. MaxIso.
    void SetISO(qint32 iso);
    qint32 GetFrameNum() const { return m_frameNum; }
    // At most the frame maximum, at least MinFrames.
    void SetFrameNum(qint32 frames);
    qint32 GetFrameMax() const { return m_frameMax; }
    qint32 GetType() const { return m_kind; }
    bool IsPaired() const { return m_paired; }
    void SetPaired(bool paired) { m_paired = paired; }

private:
    TbxCalibRaw *m_raw; // borrowed from the RAW list
    qint32 m_iso = 0;
    qint32 m_frameNum = 0;
    qint32 m_frameMax = 0;
    qint32 m_kind;
    bool m_paired = false;
};
