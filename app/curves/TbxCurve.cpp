/*
 * Holds the sampled points of a curve and reshapes the stretch around a key point when that key
 * moves. Points must be created before key flags are set, because the flags live in the points. A
 * move enters through UpdateKeyPoint or SetPoint, which write the coordinates and hand over to
 * Follow; Follow looks up the key among its neighbours and picks straight lines or a spline. The
 * constraint bits first pull the moved key back between its neighbours, then the points between
 * keys are recomputed and limited to the y range. Control points are a separate list, kept in x
 * order.
 */
#include "curves/TbxCurve.h"

#include "curves/TbxCurveModel.h"

#include "model/TbxRegItem.h"

#include <algorithm>
#include <cmath>

namespace {

// Coordinates in single precision, in which the interpolation is computed; results are widened
// again when stored in a point.
struct FloatPoint
{
    float x;
    float y;
};

FloatPoint ToFloat(const TbxCurvePoint &point)
{
    return {float(point.x), float(point.y)};
}

// 2·a - b, the phantom point beyond a curve end.
FloatPoint Mirror(const FloatPoint &a, const FloatPoint &b)
{
    return {2.0f * a.x - b.x, 2.0f * a.y - b.y};
}

// The lower limit is applied last, so yMin wins if the range is reversed. NaN passes through both
// comparisons unchanged.
float Limit(float y, double yMin, double yMax)
{
    double limited = std::min(double(y), yMax);
    return float(std::max(limited, yMin));
}

// Takes t from 0 at p1 to 1 at p2 and returns p1.y and p2.y there. Only y values enter, so the
// shape assumes evenly spaced keys.
float CatmullRom(float t, const FloatPoint &p0, const FloatPoint &p1, const FloatPoint &p2, const FloatPoint &p3)
{
    return p1.y + t * (-0.5f * p0.y + 0.5f * p2.y) + t * t * (p0.y - 2.5f * p1.y + 2.0f * p2.y - 0.5f * p3.y) +
           t * t * t * (-0.5f * p0.y + 1.5f * p1.y - 1.5f * p2.y + 0.5f * p3.y);
}

// Cubic through p1 and p2 that allows for uneven x spacing: each tangent is the slope between the
// outer neighbours, scaled to the segment width. With x at 0, 1 and 3, m1 is (p2.y - p0.y) * 2 /
// 3. Neighbours with equal x give a result that is not finite, which FollowSpline discards.
float Hermite(float t, const FloatPoint &p0, const FloatPoint &p1, const FloatPoint &p2, const FloatPoint &p3)
{
    const float m1 = (p2.y - p0.y) * (p2.x - p1.x) / (p2.x - p0.x);
    const float m2 = (p3.y - p1.y) * (p2.x - p1.x) / (p3.x - p1.x);
    return p1.y + m1 * t + (3.0f * p2.y - 3.0f * p1.y - 2.0f * m1 - m2) * t * t +
           (2.0f * p1.y - 2.0f * p2.y + m1 + m2) * t * t * t;
}

} // namespace

void TbxCurve::SetKeyPointRange(int min, int max)
{
    minKeyPoints = min;
    maxKeyPoints = max;
}

int TbxCurve::ModelPointCount() const
{
    return model ? model->pointCount : 0;
}

void TbxCurve::InitPoints(double a, double b)
{
    InitPointsFromItem(a, b, nullptr);
}

// Appends to whatever points exist; it does not clear them. The step comes from the model's count
// even when the item is shorter: 5 model points from 0 to 100 with a 3-element item give x 0, 25
// and 50.
void TbxCurve::InitPointsFromItem(double a, double b, const TbxRegItem *item)
{
    const int count = ModelPointCount();
    if (count < 1)
        return;
    // A single point sits at a; the general formula would divide by zero.
    const double step = count > 1 ? (b - a) / (count - 1) : 0.0;
    // The element count is unsigned, so it is capped before the cast to keep it from turning
    // negative.
    const int taken = item ? std::min(count, int(std::min<quint32>(item->GetElementCount(), INT_MAX))) : count;
    double x = a;
    for (int i = 0; i < taken; ++i) {
        TbxCurvePoint point;
        point.x = x;
        point.y = item ? item->GetValue(quint32(i)) : 0.0;
        points.push_back(point);
        x += step;
    }
}

void TbxCurve::SetPointFlags(int index, bool xMove, bool yMove)
{
    if (TbxCurvePoint *point = GetPoint(index)) {
        point->xMovable = xMove ? 1 : 0;
        point->yMovable = yMove ? 1 : 0;
    }
}

// Starts from no keys, marks both ends, then the midpoints. With 9 points and 2 levels the keys
// are 0, 8, 4, 2 and 6. Indices come from the model's count, and SetPointFlags ignores those
// beyond the points held.
void TbxCurve::SetKeyPoints(int levels, bool xMove, bool yMove)
{
    for (TbxCurvePoint &point : points)
        point.xMovable = point.yMovable = 0;
    if (points.empty())
        return;
    const int last = ModelPointCount() - 1;
    SetPointFlags(0, xMove, yMove);
    SetPointFlags(last, xMove, yMove);
    MarkHalves(0, last, levels, xMove, yMove);
}

void TbxCurve::MarkHalves(int start, int end, int levels, bool xMove, bool yMove)
{
    // Once neighbouring key points are adjacent, deeper levels mark nothing new.
    if (levels <= 0 || end <= 0 || end - start < 2)
        return;
    const int mid = (start + end) / 2;
    SetPointFlags(mid, xMove, yMove);
    MarkHalves(start, mid, levels - 1, xMove, yMove);
    MarkHalves(mid, end, levels - 1, xMove, yMove);
}

std::vector<TbxKeyPoint> TbxCurve::GetKeyPoints() const
{
    std::vector<TbxKeyPoint> keys;
    for (size_t i = 0; i < points.size(); ++i) {
        const TbxCurvePoint &point = points[i];
        if (point.IsKey())
            keys.push_back({point.x, point.y, point.xMovable, point.yMovable, int(i)});
    }
    return keys;
}

int TbxCurve::KeyPointCount() const
{
    return int(std::count_if(points.begin(), points.end(), [](const TbxCurvePoint &p) { return p.IsKey(); }));
}

TbxCurvePoint *TbxCurve::GetPoint(int index)
{
    return index >= 0 && size_t(index) < points.size() ? &points[size_t(index)] : nullptr;
}

const TbxCurvePoint *TbxCurve::GetPoint(int index) const
{
    return index >= 0 && size_t(index) < points.size() ? &points[size_t(index)] : nullptr;
}

// The strict comparison keeps the earlier of two equally near points. A distance that is NaN or at
// least INT_MAX is passed over, so 0 is returned when no point qualifies.
int TbxCurve::FindNearestPoint(double x) const
{
    int nearest = 0;
    double best = double(INT_MAX);
    for (size_t i = 0; i < points.size(); ++i) {
        const double distance = std::fabs(points[i].x - x);
        if (distance < best) {
            best = distance;
            nearest = int(i);
        }
    }
    return nearest;
}

// The strict limits are tested before the change, so with a minimum of 2 a removal is refused once
// 2 keys are left. The index matters only for MOVE_POINT, which fixed points refuse.
bool TbxCurve::CanChangeKeyPoints(int kind, int index) const
{
    switch (kind) {
    case REMOVE_KEY:
        return minKeyPoints < KeyPointCount();
    case ADD_KEY:
        return KeyPointCount() < maxKeyPoints;
    case MOVE_POINT:
        return std::find(fixedPoints.begin(), fixedPoints.end(), index) == fixedPoints.end();
    default:
        return false;
    }
}

void TbxCurve::UpdateKeyPoint(int index, const QPointF &position, double yMin, double yMax)
{
    TbxCurvePoint *point = GetPoint(index);
    if (!point)
        return;
    if (point->xMovable)
        point->x = position.x();
    if (point->yMovable)
        point->y = position.y();
    // Called even if neither flag is set; Follow then finds no such key and leaves the curve
    // alone.
    Follow(index, yMin, yMax);
}

void TbxCurve::SetPoint(int index, const QPointF &position, double yMin, double yMax, bool noFollow)
{
    TbxCurvePoint *point = GetPoint(index);
    if (!point)
        return;
    point->x = position.x();
    point->y = position.y();
    if (!noFollow)
        Follow(index, yMin, yMax);
}

// Expects the point to hold its new coordinates already, since the key list is read afresh here.
// Other interpolation kinds, and points that are no keys, leave the neighbours as they are.
void TbxCurve::Follow(int index, double yMin, double yMax)
{
    if (interpolation != FOLLOW_LINEAR && interpolation != FOLLOW_CATMULL_ROM && interpolation != FOLLOW_HERMITE)
        return;
    const std::vector<TbxKeyPoint> keys = GetKeyPoints();
    if (keys.empty() || points.empty())
        return;
    const auto found = std::find_if(keys.begin(), keys.end(), [index](const TbxKeyPoint &k) { return k.index == index; });
    if (found == keys.end())
        return;
    // From here d counts keys, not points: with keys at 0, 4 and 8, point 4 has d = 1.
    const int d = int(found - keys.begin());
    if (interpolation == FOLLOW_LINEAR)
        FollowLinear(keys, d, yMin, yMax);
    else
        FollowSpline(keys, d, yMin, yMax);
}

// An outermost key may be passed as its own neighbour, in which case that comparison changes
// nothing.
void TbxCurve::KeepBetween(int moved, int prev, int next)
{
    TbxCurvePoint &point = points[size_t(moved)];
    const TbxCurvePoint &before = points[size_t(prev)];
    const TbxCurvePoint &after = points[size_t(next)];
    if (constraints & KEEP_X_BETWEEN_KEYS) {
        if (point.x > after.x)
            point.x = after.x;
        if (point.x < before.x)
            point.x = before.x;
    }
    if (constraints & KEEP_Y_BETWEEN_KEYS) {
        if (point.y > after.y)
            point.y = after.y;
        if (point.y < before.y)
            point.y = before.y;
    }
}

// Where a neighbouring key is missing, the end of the curve takes its place. KeepBetween has to
// run first, because both lines end at the moved point's final position.
void TbxCurve::FollowLinear(const std::vector<TbxKeyPoint> &keys, int d, double yMin, double yMax)
{
    const int n = int(keys.size());
    const int moved = keys[size_t(d)].index;
    const int prev = d > 0 ? keys[size_t(d - 1)].index : 0;
    const int next = d + 1 < n ? keys[size_t(d + 1)].index : int(points.size()) - 1;
    KeepBetween(moved, prev, next);
    InterpolateLine(prev, moved, yMin, yMax);
    InterpolateLine(moved, next, yMin, yMax);
}

// Rewrites the points strictly between start and end; start is only limited and end is left to the
// next segment. From (0, 0) to (4, 8), a point at x 1 gets y 2.
void TbxCurve::InterpolateLine(int start, int end, double yMin, double yMax)
{
    if (start >= end)
        return;
    const FloatPoint s = ToFloat(points[size_t(start)]);
    const FloatPoint e = ToFloat(points[size_t(end)]);
    // Ends that share an x have no slope, so the points between them keep their y apart from
    // limiting.
    const bool spans = e.x != s.x;
    for (int i = start; i < end; ++i) {
        TbxCurvePoint &point = points[size_t(i)];
        if (start < i && spans)
            point.y = s.y + (float(point.x) - s.x) * ((e.y - s.y) / (e.x - s.x));
        point.y = Limit(float(point.y), yMin, yMax);
    }
}

// A Catmull-Rom segment depends on four keys, so one moved key changes up to four segments, two on
// each side. The Hermite case recomputes just the two that touch the moved key.
void TbxCurve::FollowSpline(const std::vector<TbxKeyPoint> &keys, int d, double yMin, double yMax)
{
    const int n = int(keys.size());
    const int last = int(points.size()) - 1;
    const int moved = keys[size_t(d)].index;
    const auto key = [&keys](int j) { return keys[size_t(j)].index; };
    // Segment s runs from a[s] to b[s]. With keys 0, 4, 8, 12 and 16 and key 8 moved, a is 0, 4,
    // 8, 12 and b is 4, 8, 12, 16. Missing keys are replaced by a curve end or the moved point,
    // which leaves segments empty when the outer keys are the curve ends.
    const int a[4] = {d >= 2 ? key(d - 2) : 0, d >= 1 ? key(d - 1) : 0, moved, d + 1 < n ? key(d + 1) : moved};
    const int b[4] = {d >= 1 ? key(d - 1) : 0, moved, d + 1 < n ? key(d + 1) : moved, d + 2 < n ? key(d + 2) : last};
    KeepBetween(moved, a[1], a[3]);

    const bool catmullRom = interpolation == FOLLOW_CATMULL_ROM;
    const int firstSegment = catmullRom ? 0 : 1;
    const int lastSegment = catmullRom ? 3 : 2;
    for (int s = firstSegment; s <= lastSegment; ++s) {
        const FloatPoint p1 = ToFloat(points[size_t(a[s])]);
        const FloatPoint p2 = ToFloat(points[size_t(b[s])]);
        // The outer neighbours come from the adjoining segments; only the first and last segment
        // look one key further, or mirror a point when there is none.
        const FloatPoint p0 = s >= 1 ? ToFloat(points[size_t(a[s - 1])])
                                     : (d > 2 ? ToFloat(points[size_t(key(d - 3))]) : Mirror(p1, p2));
        const FloatPoint p3 = s <= 2 ? ToFloat(points[size_t(b[s + 1])])
                                     : (d + 3 < n ? ToFloat(points[size_t(key(d + 3))]) : Mirror(p2, p1));
        for (int i = a[s] + 1; i < b[s]; ++i) {
            TbxCurvePoint &point = points[size_t(i)];
            const float t = (float(point.x) - p1.x) / (p2.x - p1.x);
            const float y = catmullRom ? CatmullRom(t, p0, p1, p2, p3) : Hermite(t, p0, p1, p2, p3);
            // Segment ends with equal x make t a division by zero; the point then keeps its old y.
            if (std::isfinite(y))
                point.y = Limit(y, yMin, yMax);
        }
    }
}

// One forward pass that only raises values: 3, 5, 4, 6 becomes 3, 5, 5, 6. The moving methods here
// do not run it, so it needs its own call.
void TbxCurve::ApplyCurveConstraints()
{
    if (!(constraints & NON_DECREASING))
        return;
    for (size_t i = 1; i < points.size(); ++i) {
        if (points[i - 1].y > points[i].y)
            points[i].y = points[i - 1].y;
    }
}

// The old entry is erased first so that it cannot affect the new place. With x at 0, 5 and 10,
// moving index 1 to x 12 returns 2. An oldIndex outside the list, such as -1, just inserts, and a
// point with an equal x goes after the existing one.
int TbxCurve::MoveCtrlPoint(const TbxCurvePoint &point, int oldIndex)
{
    if (oldIndex >= 0 && size_t(oldIndex) < ctrlPoints.size())
        ctrlPoints.erase(ctrlPoints.begin() + oldIndex);
    TbxCurvePoint placed = point;
    placed.xMovable = placed.yMovable = 1;
    const auto at = std::find_if(ctrlPoints.begin(), ctrlPoints.end(),
                                 [&placed](const TbxCurvePoint &p) { return p.x > placed.x; });
    // Taken before the insertion, which invalidates the iterator.
    const int index = int(at - ctrlPoints.begin());
    ctrlPoints.insert(at, placed);
    return index;
}

void TbxCurve::AddFixedPoint(int index)
{
    if (std::find(fixedPoints.begin(), fixedPoints.end(), index) == fixedPoints.end())
        fixedPoints.push_back(index);
}
