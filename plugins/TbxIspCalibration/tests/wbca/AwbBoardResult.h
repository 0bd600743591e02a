#pragma once

// The white balance result the board tests write: static gains 384 (R) and 416 (B), a curve
// with negative terms, CbCr limit k's entry i = 1000 k + i.

#include "wbca/AWBCalibManager.h"

#include <algorithm>
#include <iterator>

namespace awbresult {

constexpr qint32 kCurve[6] = {64, 300, -100, 2000, 128, -40000};

inline void Fill(AWBCalibManager &awb)
{
    awb.m_rGain = 384;
    awb.m_bGain = 416;
    std::copy(std::begin(kCurve), std::end(kCurve), awb.m_curvePara);
    for (int limit = 0; limit < AWBCalibManager::CbCrLimitCount; ++limit) {
        for (int i = 0; i < AWBCalibManager::CbCrEntries; ++i)
            awb.m_cbcr[size_t(limit)][size_t(i)] = quint16(1000 * limit + i);
    }
}

} // namespace awbresult
