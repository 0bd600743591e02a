#pragma once

#include "TbxCoreExport.h"
#include "toolkit/ColorBase.h"

// Process-wide reference values of the 24-patch colour checker: Lab and the display RGB
// derived from it. Overrides live in the default settings file, group "Color Checker".
class TBXCORE_EXPORT QValueMan
{
public:
    enum STD_COLOR_SET_E : qint32 {
        STD_COLOR_SET_IMATEST = 0,
    };

    static const float IMATEST_STD_LAB[ColorBase::CC_PATCH_NUM][3];

    ~QValueMan();

    static QValueMan *GetInstance();

    // Built-in values, then the settings overrides, then all display RGB in sRGB. Always true.
    bool Initialize();
    void LoadPreset(STD_COLOR_SET_E set);
    void SetDefaultLAB(int index, float L, float a, float b, ColorBase::CcModeE mode);
    void SetDefaultLAB(int index, ColorBase::CcModeE mode);
    void GetDefaultLAB(int index, float &L, float &a, float &b) const;
    void GetDefaultRGB(int index, float &r, float &g, float &b) const;
    // index < 0: all patches; 0..23: that patch; others: none.
    void RefreshStdRGB(ColorBase::CcModeE mode, int index);
    void SaveDefaultLAB();

    float defaultRgb[ColorBase::CC_PATCH_NUM][3];
    float defaultLab[ColorBase::CC_PATCH_NUM][3];

    static QValueMan m_instance;
};
