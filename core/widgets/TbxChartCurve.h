#pragma once

#include "TbxCoreExport.h"
#include "widgets/TbxChartElement.h"

#include <cstddef>
#include <vector>

// A polyline through key points in plot units, walked with a read cursor.
class TBXCORE_EXPORT TbxChartCurve : public TbxChartElement
{
public:
    struct KeyPoint {
        float x;
        float y;
    };

    TbxChartCurve();
    ~TbxChartCurve() override;

    void AddKeyPoint(float x, float y);
    int GetKeyPtNum() const;
    void ResetPointer();
    // The key point at the cursor, then the cursor moves on; null past the last one.
    KeyPoint *GetCurPoint();
    void ClearKeyPoint();

private:
    std::vector<KeyPoint> m_points;
    std::size_t m_cursor = 0;
};
