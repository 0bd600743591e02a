#pragma once

#include "camera_calib.h"

#include <QtGlobal>

// The settings a lens calibration shares with its page: the library's options (chessboard
// size, the coefficients it fits), the coefficient type behind that choice and the dist ratio
// of the conversion. The setters clamp.
class DisLensSettings
{
public:
    // guessAndHold: start from the guess with the distortion held (the product calibration).
    explicit DisLensSettings(bool guessAndHold);

    quint32 GetCbDimWidth() const { return m_options.stCbDim.u32Width; }
    quint32 GetCbDimHeight() const { return m_options.stCbDim.u32Height; }
    // 3..1024.
    void SetCbDimWidth(quint32 width);
    void SetCbDimHeight(quint32 height);
    float GetDistRatio() const { return m_distRatio; }
    // 0..1.
    void SetDistRatio(float ratio);
    int GetDistCoeffType() const { return m_distCoeffType; }
    // 0..3 also select the coefficients the calibration fits; other values only are stored.
    void SetDistCoeffType(int type);
    quint32 GetDistortionMask() const { return m_options.distortion_model; }

protected:
    // The settings of a new plug-in.
    void ResetLensSettings(bool guessAndHold);

    camera_calib_opt_param m_options{};
    float m_distRatio = 1.0f;
    int m_distCoeffType = 3;
};
