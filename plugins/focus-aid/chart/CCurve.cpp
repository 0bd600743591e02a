/*
 * Keeps an ordered list of heap-allocated points: AddPoint builds one and passes it to
 * AppendPoint, while RemovePoint, ClearPoints and the destructor free them.
 */
#include "chart/CCurve.h"

#include <algorithm>

CCurve::CCurve(QObject *parent)
    : QObject(parent)
{
}

CCurve::~CCurve() { ClearPoints(); }

CCurvePoint *CCurve::AddPoint(double x, double y)
{
    auto *point = new CCurvePoint;
    point->x = x;
    point->y = y;
    return AppendPoint(point);
}

CCurvePoint *CCurve::AppendPoint(CCurvePoint *point)
{
    if (!point)
        return nullptr;
    point->curve = this;
    m_points.append(point);
    return point;
}

void CCurve::RemovePoint(CCurvePoint *point)
{
    // A pointer that is not in the list is left alone, and one appended twice loses both entries
    // before the single delete.
    if (m_points.removeAll(point) > 0)
        delete point;
}

void CCurve::ClearPoints()
{
    qDeleteAll(m_points);
    m_points.clear();
}

void CCurve::SortByX()
{
    std::stable_sort(m_points.begin(), m_points.end(),
                     [](const CCurvePoint *a, const CCurvePoint *b) { return a->x < b->x; });
}

CCurvePoint *CCurve::GetPoint(unsigned index) const
{
    return index < unsigned(m_points.size()) ? m_points.at(int(index)) : nullptr;
}

void CCurve::SetColor(const QColor &color)
{
    lineColor = color;
    pointColor = color;
}
