#pragma once

#include <QPointF>
#include <QString>

#include <climits>
#include <vector>

class TbxCurveModel;
class TbxRegItem;

// One point of a curve. A point with either flag set is a key point that the chart lets the
// user drag, along x only where xMovable is set and along y only where yMovable is set.
struct TbxCurvePoint
{
    double x = 0;
    double y = 0;
    quint8 xMovable = 0;
    quint8 yMovable = 0;

    bool IsKey() const { return xMovable != 0 || yMovable != 0; }
};

// A key point with its index in the curve.
struct TbxKeyPoint
{
    double x = 0;
    double y = 0;
    quint8 xMovable = 0;
    quint8 yMovable = 0;
    int index = 0;
};

// A line the chart draws beside a curve: horizontal at a data y or vertical at a data x,
// optionally attached to a point that it moves.
struct TbxAuxLine
{
    quint8 horizontal = 0;
    int value = 0;
    int pointIndex = -1;
};

// The points of one curve, which of them are key points and how the points between key
// points follow when a key point moves. Refers to its model without owning it.
class TbxCurve
{
public:
    // How points between key points follow a moved key point.
    enum Interpolation {
        FOLLOW_NONE = 0,
        FOLLOW_LINEAR = 1,
        FOLLOW_CATMULL_ROM = 2,
        FOLLOW_HERMITE = 3,
        FOLLOW_CONTROL_POINTS = 4,
    };
    // Constraint bits.
    enum Constraint {
        KEEP_X_BETWEEN_KEYS = 1,
        KEEP_Y_BETWEEN_KEYS = 2,
        NON_DECREASING = 8,
    };
    // Kinds of CanChangeKeyPoints.
    enum Change { REMOVE_KEY = 0, ADD_KEY = 1, MOVE_POINT = 2 };

    void SetModel(TbxCurveModel *curveModel) { model = curveModel; }
    void SetKeyPointRange(int min, int max);
    // Appends the model's point count of points evenly spaced from a to b, y 0.
    void InitPoints(double a, double b);
    // The same with y from the item's values; at most as many points as the item holds.
    void InitPointsFromItem(double a, double b, const TbxRegItem *item);
    // Marks the key points by recursive halving of the index range, levels deep.
    void SetKeyPoints(int levels, bool xMove, bool yMove);
    void SetPointFlags(int index, bool xMove, bool yMove);
    std::vector<TbxKeyPoint> GetKeyPoints() const;
    int KeyPointCount() const;
    TbxCurvePoint *GetPoint(int index);
    const TbxCurvePoint *GetPoint(int index) const;
    // Index of the first point whose x is nearest; 0 for an empty curve.
    int FindNearestPoint(double x) const;
    bool CanChangeKeyPoints(int kind, int index) const;
    // Moves a key point within its movable directions; the neighbours follow.
    void UpdateKeyPoint(int index, const QPointF &position, double yMin, double yMax);
    // Sets both coordinates; unless noFollow, the neighbours follow.
    void SetPoint(int index, const QPointF &position, double yMin, double yMax, bool noFollow = false);
    // With NON_DECREASING: y never decreases from one point to the next.
    void ApplyCurveConstraints();
    // Replaces control point oldIndex by point, kept in x order; the point's new index.
    int MoveCtrlPoint(const TbxCurvePoint &point, int oldIndex);
    void AddFixedPoint(int index);

    QString name;
    TbxCurveModel *model = nullptr;
    int interpolation = FOLLOW_NONE;
    int constraints = 0;
    std::vector<TbxCurvePoint> points;
    std::vector<TbxCurvePoint> ctrlPoints;
    bool current = false;
    int selectedPoint = -1;
    int maxKeyPoints = INT_MAX;
    int minKeyPoints = 0;
    std::vector<int> fixedPoints;
    std::vector<TbxAuxLine> auxLines;
    // A fixed read-out shown once when the selector is 0 and the flag is set.
    int readoutSelector = 9;
    double pendingX = 0;
    double pendingY = 0;
    bool pendingReadout = false;

private:
    int ModelPointCount() const;
    void MarkHalves(int start, int end, int levels, bool xMove, bool yMove);
    void Follow(int index, double yMin, double yMax);
    void FollowLinear(const std::vector<TbxKeyPoint> &keys, int d, double yMin, double yMax);
    void FollowSpline(const std::vector<TbxKeyPoint> &keys, int d, double yMin, double yMax);
    void KeepBetween(int moved, int prev, int next);
    void InterpolateLine(int start, int end, double yMin, double yMax);
};
