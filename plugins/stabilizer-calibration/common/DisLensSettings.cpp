/*
 * Holds and limits the calibration settings in the options struct that goes to the library: a
 * reset writes the start values, and the setters bring later input into range before storing it.
 */
#include "common/DisLensSettings.h"

#include <algorithm>

namespace {

constexpr quint32 kMinCbDim = 3;
constexpr quint32 kMaxCbDim = 1024;
// Indexed by coefficient type; type n sets the n lowest bits, so type 2 gives 3.
constexpr quint32 kMaskOfType[] = {0, 1, 3, 7};

} // namespace

DisLensSettings::DisLensSettings(bool guessAndHold) { ResetLensSettings(guessAndHold); }

void DisLensSettings::ResetLensSettings(bool guessAndHold)
{
    // Clears the whole struct, the stored image folder included, so the assignments below must
    // come after it.
    m_options = {};
    m_distRatio = 1.0f;
    m_distCoeffType = 3;
    m_options.stCbDim.u32Width = 9;
    m_options.stCbDim.u32Height = 6;
    m_options.distortion_model = kMaskOfType[3];
    m_options.bUseIntrinsicGuess = guessAndHold;
    m_options.fix_k1 = m_options.fix_k2 = m_options.fix_k3 = guessAndHold;
}

void DisLensSettings::SetCbDimWidth(quint32 width)
{
    m_options.stCbDim.u32Width = std::clamp(width, kMinCbDim, kMaxCbDim);
}

void DisLensSettings::SetCbDimHeight(quint32 height)
{
    m_options.stCbDim.u32Height = std::clamp(height, kMinCbDim, kMaxCbDim);
}

void DisLensSettings::SetDistRatio(float ratio)
{
    m_distRatio = ratio > 1.0f ? 1.0f : (ratio < 0.0f ? 0.0f : ratio);
}

void DisLensSettings::SetDistCoeffType(int type)
{
    m_distCoeffType = type;
    if (type >= 0 && type <= 3)
        m_options.distortion_model = kMaskOfType[type];
}
