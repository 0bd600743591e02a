/*
 * Stores key points in the order they are added and hands them out one by one through a cursor
 * kept in the object, so two walks cannot overlap.
 */
#include "widgets/TbxChartCurve.h"

TbxChartCurve::TbxChartCurve() = default;

TbxChartCurve::~TbxChartCurve() = default;

void TbxChartCurve::AddKeyPoint(float x, float y)
{
    m_points.push_back({x, y});
}

int TbxChartCurve::GetKeyPtNum() const
{
    return static_cast<int>(m_points.size());
}

void TbxChartCurve::ResetPointer()
{
    m_cursor = 0;
}

TbxChartCurve::KeyPoint *TbxChartCurve::GetCurPoint()
{
    if (m_cursor >= m_points.size())
        return nullptr;
    // The pointer goes into the vector, so it holds only until key points are added or cleared.
    return &m_points[m_cursor++];
}

void TbxChartCurve::ClearKeyPoint()
{
    m_points.clear();
    m_cursor = 0;
}
