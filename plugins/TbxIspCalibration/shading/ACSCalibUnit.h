#pragma once

class TbxCalibRaw;

// One flat-field RAW of the colour shading calibration: its light type (0 .. 9 the light
// slots H .. 10K, 10 none), whether it takes part in the colour calibration and whether
// it is one of the two luminance sources.
class ACSCalibUnit
{
public:
    static constexpr int NoLight = 10;

    explicit ACSCalibUnit(TbxCalibRaw *raw)
        : m_raw(raw)
    {
    }

    TbxCalibRaw *GetRaw() const { return m_raw; }
    int GetLightType() const { return m_lightType; }
    void SetLightType(int type) { m_lightType = type; }
    bool IsColorSelected() const { return m_colorSelected; }
    void SetColorSelected(bool on) { m_colorSelected = on; }
    bool IsYSelected() const { return m_ySelected; }
    void SetYSelected(bool on) { m_ySelected = on; }

private:
    TbxCalibRaw *m_raw;
    int m_lightType = NoLight;
    bool m_colorSelected = true;
    bool m_ySelected = false;
};
