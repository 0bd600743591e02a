/*
 * Exercises the curve data classes without a chart or a panel: texts are parsed into models, then
 * points are built, marked as keys, moved and constrained. The parser tests run tables of texts
 * through FromString and look at the result and the fields it leaves. Many of the curve tests
 * build on CurveOf, which pairs a model with a curve of that many points. Keys are marked before a
 * point is moved, because the points between two keys are interpolated from them. The expected y
 * values are exact binary fractions, so doubles are compared directly.
 */
#include "CurvesFixture.h"

#include "curves/TbxCoordinateModel.h"
#include "curves/TbxCurve.h"
#include "curves/TbxCurveModel.h"

#include <QColor>

namespace {

struct CoordinateCase
{
    const char *text;
    bool parses;
};

TEST(CoordinateModel, TextsThatParseAndFail)
{
    // Optional fields after the eleventh are checked as well: 12abc is the twelfth field, and 1.5
    // as the fourteenth, the x log base, fails because only a whole number is accepted there.
    const CoordinateCase cases[] = {
        {"0,255,0,63,4,4,Input,Output,0,0,1", true},
        {"0,0,0,63,4,4,Input,Output,0,0,1", false},     // xMax not above xMin
        {"0,255,63,63,4,4,Input,Output,0,0,1", false},  // empty y range
        {"0,255,0,63,4,4,Input,Output,0,0", false},     // ten fields
        {"0,255,0,63,4,,4,Input,Output,0,0", false},    // an empty field drops out: ten left
        {"0,255,0,63,0,4,Input,Output,0,0,1", false},   // x grid below 1
        {"", false},
        // A numeric field that is no number refuses the text, whatever its value would allow.
        {"0,255,0,63,4,x,Input,Output,0,0,1", false},
        {"0,255abc,0,63,4,4,Input,Output,0,0,1", false},
        {"nan,255,0,63,4,4,Input,Output,0,0,1", false},
        {"0,inf,0,63,4,4,Input,Output,0,0,1", false},
        {"0,1e999,0,63,4,4,Input,Output,0,0,1", false},
        {"0,255,0,63,4,4,Input,Output,0x,0,1", false},
        {"0,255,0,63,4,4,Input,Output,0,0,abc", false},
        {"0,255,0,63,4,4,Input,Output,0,0,1,12abc", false},
        {"0,255,0,63,4,4,Input,Output,0,0,1,0,0,1.5", false},
    };
    for (const CoordinateCase &c : cases) {
        // A fresh model for each text, so that nothing left by one row can influence the next.
        TbxCoordinateModel model;
        EXPECT_EQ(model.FromString(QLatin1String(c.text)), c.parses) << c.text;
    }
}

TEST(CoordinateModel, FieldsOfTheElevenFieldText)
{
    TbxCoordinateModel model;
    ASSERT_TRUE(model.FromString(QStringLiteral("0,255,0,63,4,4,Input,Output,0,0,1")));
    EXPECT_EQ(model.xMin, 0);
    EXPECT_EQ(model.xMax, 255);
    EXPECT_EQ(model.yMax, 63);
    // The home range starts as a copy of the parsed limits.
    EXPECT_EQ(model.homeXMax, 255);
    EXPECT_EQ(model.homeYMax, 63);
    EXPECT_EQ(model.xGrid, 4);
    EXPECT_EQ(model.yGrid, 4);
    EXPECT_EQ(model.xName, QStringLiteral("Input"));
    EXPECT_EQ(model.yName, QStringLiteral("Output"));
    EXPECT_EQ(model.xFormat, QStringLiteral("%.0f"));
    EXPECT_EQ(model.yFormat, QStringLiteral("%.0f"));
    EXPECT_EQ(model.unit, 1.0);
    EXPECT_FALSE(model.zoomBox);
    EXPECT_FALSE(model.IsXLog());
    EXPECT_FALSE(model.IsYLog());

    // Sixteen fields, read into the same model, so each value checked below has replaced the
    // earlier one. The ninth and tenth fields give the decimals of the axis labels and are limited
    // to 0 to 6: 8 becomes "%.6f" and -2 becomes "%.0f".
    ASSERT_TRUE(model.FromString(QStringLiteral("1,1000,0,1,2,5,x,y,8,-2,0,1,7,10,2,9")));
    EXPECT_EQ(model.xFormat, QStringLiteral("%.6f"));
    EXPECT_EQ(model.yFormat, QStringLiteral("%.0f"));
    EXPECT_EQ(model.unit, 1.0) << "a unit of 0 becomes 1";
    EXPECT_TRUE(model.zoomBox);
    EXPECT_EQ(model.field12, 7);
    EXPECT_EQ(model.xLogBase, 10);
    EXPECT_EQ(model.yLogBase, 2);
    EXPECT_EQ(model.field15, 9);
    EXPECT_TRUE(model.IsXLog());
}

struct CurveModelCase
{
    const char *text;
    bool parses;
};

TEST(CurveModel, TextsThatParseAndFail)
{
    // "Value 3" below counts from 0, so it is the fourth field. The last two rows show that the
    // optional fields from the ninth on must also be proper numbers where a number is expected.
    const CurveModelCase cases[] = {
        {"33,0,0,2,GREEN,3,CIRCLE_HOLLOW,BLUE", true},
        {"33,0,0,2,green,3,circle_hollow,blue", true},
        {"1,0,0,2,GREEN,3,CIRCLE_HOLLOW,BLUE", false},   // point count 1
        {"33,0,0,0,GREEN,3,CIRCLE_HOLLOW,BLUE", false},  // value 3 of 0
        {"33,0,0,2,GREEN,0,CIRCLE_HOLLOW,BLUE", false},  // marker size 0
        {"33,0,0,2,GREEN,3,CIRCLE_HOLLOW", false},       // seven fields
        {"33,abc,0,2,GREEN,3,CIRCLE_HOLLOW,BLUE", false},
        {"33,0,nan,2,GREEN,3,CIRCLE_HOLLOW,BLUE", false},
        {"33,0,0,2,GREEN,1e999,CIRCLE_HOLLOW,BLUE", false},
        {"33,0,0,2,GREEN,3,CIRCLE_HOLLOW,BLUE,0x", false},
        {"33,0,0,2,GREEN,3,CIRCLE_HOLLOW,BLUE,0,RED,12abc", false},
    };
    for (const CurveModelCase &c : cases) {
        TbxCurveModel model;
        EXPECT_EQ(model.FromString(QLatin1String(c.text)), c.parses) << c.text;
    }

    TbxCurveModel model;
    ASSERT_TRUE(model.FromString(QStringLiteral("33,0,0,2,green,3,circle_hollow,blue")));
    EXPECT_EQ(model.pointCount, 33);
    EXPECT_EQ(model.markerSize, 3);
    EXPECT_EQ(model.markerShape, 1);
    // Plain colour names follow Qt's global colours: green is Qt::green (0, 255, 0), not the
    // darker SVG green (0, 128, 0).
    EXPECT_EQ(model.lineColor, QColor(0, 255, 0));
    EXPECT_EQ(model.markerColor, QColor(0, 0, 255));
    EXPECT_EQ(model.auxColor, QColor(0, 0, 0)) << "a missing aux colour is black";
    EXPECT_FALSE(model.pointsOnly);

    // An unknown colour name such as "nothing" does not refuse the text but gives black. The name
    // darkmagenta gives Qt::darkMagenta (128, 0, 128), where SVG has (139, 0, 139).
    ASSERT_TRUE(model.FromString(QStringLiteral("9,1,4,1,USE1,2,TRIANGLE_UPSIDE_DOWN_HOLLOW,nothing,1,darkmagenta,1")));
    EXPECT_EQ(model.lineColor, QColor(139, 200, 255));
    EXPECT_EQ(model.markerShape, 9);
    EXPECT_EQ(model.markerColor, QColor(0, 0, 0));
    EXPECT_EQ(model.auxLinesShown, 1);
    EXPECT_EQ(model.auxColor, QColor(128, 0, 128));
    EXPECT_TRUE(model.pointsOnly);
}

// A curve of the model's point count, x = 0 .. count - 1.
struct CurveOf
{
    explicit CurveOf(int count, int interpolation = TbxCurve::FOLLOW_NONE)
    {
        // The fields are set directly, so the checks of FromString do not run here.
        model.pointCount = count;
        model.markerSize = 3;
        curve.SetModel(&model);
        // With x from 0 to count - 1 the spacing is 1, so a point's x equals its index. The y
        // values start at 0.
        curve.InitPoints(0, count - 1);
        curve.interpolation = interpolation;
    }

    std::vector<double> Ys() const
    {
        std::vector<double> ys;
        for (const TbxCurvePoint &point : curve.points)
            ys.push_back(point.y);
        return ys;
    }

    std::vector<int> KeyIndexes() const
    {
        std::vector<int> indexes;
        for (const TbxKeyPoint &key : curve.GetKeyPoints())
            indexes.push_back(key.index);
        return indexes;
    }

    // Declared before the curve and so destroyed after it, because the curve is given this model's
    // address.
    TbxCurveModel model;
    TbxCurve curve;
};

TEST(Curve, KeyPointsByHalving)
{
    CurveOf long33(33);
    // Four halvings cut the 32 steps between the end points to 2, which leaves 17 keys at the even
    // indexes. The two flags make the keys movable in y but not in x.
    long33.curve.SetKeyPoints(4, false, true);
    std::vector<int> even;
    for (int i = 0; i <= 32; i += 2)
        even.push_back(i);
    EXPECT_EQ(long33.KeyIndexes(), even);
    for (const TbxKeyPoint &key : long33.curve.GetKeyPoints()) {
        EXPECT_EQ(key.xMovable, 0);
        EXPECT_EQ(key.yMovable, 1);
    }

    CurveOf short9(9);
    // Eight steps allow only three halvings. The fourth finds adjacent points and adds nothing, so
    // every point is a key once.
    short9.curve.SetKeyPoints(4, false, true);
    EXPECT_EQ(short9.KeyIndexes(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    short9.curve.SetKeyPoints(1, true, true);
    EXPECT_EQ(short9.KeyIndexes(), (std::vector<int>{0, 4, 8})) << "earlier key points are cleared";
    short9.curve.SetKeyPoints(30, false, true);
    EXPECT_EQ(short9.curve.KeyPointCount(), 9) << "deep levels end at adjacent points";
}

TEST_F(CurvesTable, PointsFromAnItemStopAtItsElements)
{
    TbxRegItem *item = Item(QStringLiteral("LONG_S"), QStringLiteral("au16Long"));
    ASSERT_NE(item, nullptr);
    for (int i = 0; i < 17; ++i)
        item->SetValue(i * 10, i, false);
    TbxCurveModel model;
    model.pointCount = 33;
    TbxCurve curve;
    // The spacing comes from the model's point count, not from the item: 64 / (33 - 1) = 2. The
    // item's 17 elements therefore reach only x = 32, half of the range.
    curve.SetModel(&model);
    curve.InitPointsFromItem(0, 64, item);
    ASSERT_EQ(curve.points.size(), 17u);
    EXPECT_DOUBLE_EQ(curve.points[1].x, 2.0) << "spaced as for 33 points";
    EXPECT_DOUBLE_EQ(curve.points[16].x, 32.0);
    EXPECT_EQ(curve.points[16].y, 160);
    EXPECT_FALSE(curve.points[3].IsKey());
}

TEST(Curve, KeyPointLimitsFixedPointsAndNearest)
{
    CurveOf c(9);
    // One halving gives three keys, 0, 4 and 8, the count that the limits below are measured
    // against.
    c.curve.SetKeyPoints(1, false, true);
    EXPECT_TRUE(c.curve.CanChangeKeyPoints(TbxCurve::ADD_KEY, 0));
    EXPECT_TRUE(c.curve.CanChangeKeyPoints(TbxCurve::REMOVE_KEY, 0));
    // The maximum is now 0, so a further key is refused. With the minimum at 3, taking one of the
    // three away is refused too.
    c.curve.SetKeyPointRange(0, 0);
    EXPECT_FALSE(c.curve.CanChangeKeyPoints(TbxCurve::ADD_KEY, 3));
    c.curve.SetKeyPointRange(3, 10);
    EXPECT_FALSE(c.curve.CanChangeKeyPoints(TbxCurve::REMOVE_KEY, 0)) << "exactly at the minimum";
    c.curve.AddFixedPoint(4);
    c.curve.AddFixedPoint(4);
    EXPECT_EQ(c.curve.fixedPoints.size(), 1u);
    EXPECT_FALSE(c.curve.CanChangeKeyPoints(TbxCurve::MOVE_POINT, 4));
    EXPECT_TRUE(c.curve.CanChangeKeyPoints(TbxCurve::MOVE_POINT, 5));
    // An action that is none of the known constants is refused.
    EXPECT_FALSE(c.curve.CanChangeKeyPoints(7, 5));

    EXPECT_EQ(c.curve.FindNearestPoint(2.5), 2) << "the first of two equally near points";
    EXPECT_EQ(c.curve.FindNearestPoint(100), 8);
    // A curve without points also answers 0, so the result alone does not prove that a point
    // exists. GetPoint returns null for an index outside the curve.
    EXPECT_EQ(TbxCurve().FindNearestPoint(3), 0);
    EXPECT_EQ(c.curve.GetPoint(9), nullptr);
    EXPECT_EQ(c.curve.GetPoint(-1), nullptr);
    // Index 42 does not exist. Both calls must leave the curve alone, so the key count stays 3.
    c.curve.SetPointFlags(42, true, true);
    c.curve.UpdateKeyPoint(42, QPointF(1, 1), 0, 10);
    EXPECT_EQ(c.curve.KeyPointCount(), 3);
}

struct FollowCase
{
    const char *what;
    int interpolation;
    std::vector<int> keys;
    double yMin, yMax;
    int moved;
    double newY;
    std::vector<double> expected;
};

TEST(Curve, NeighboursFollowAMovedKeyPoint)
{
    // Clamping comes after interpolation: the first case heads for 20, so point 1 gets 20 / 4 = 5,
    // and only results above 10 are cut. Catmull-Rom looks two keys out, so the outer segments
    // change as well, with a midpoint of (9 * 0 + 9 * 0 - 0 - 8) / 16 = -0.5. Hermite recomputes
    // just the segments next to the moved key, so point 1 stays 0 there.
    const FollowCase cases[] = {
        {"linear above yMax", TbxCurve::FOLLOW_LINEAR, {0, 4, 8}, 0, 10, 4, 20,
         {0, 5, 10, 10, 10, 10, 10, 5, 0}},
        {"linear within range", TbxCurve::FOLLOW_LINEAR, {0, 4, 8}, 0, 100, 4, 8,
         {0, 2, 4, 6, 8, 6, 4, 2, 0}},
        {"Catmull-Rom, all four segments", TbxCurve::FOLLOW_CATMULL_ROM, {0, 2, 4, 6, 8}, -100, 100, 4, 8,
         {0, -0.5, 0, 4.5, 8, 4.5, 0, -0.5, 0}},
        {"Catmull-Rom limited to yMin", TbxCurve::FOLLOW_CATMULL_ROM, {0, 2, 4, 6, 8}, 0, 100, 4, 8,
         {0, 0, 0, 4.5, 8, 4.5, 0, 0, 0}},
        {"Hermite, the two middle segments", TbxCurve::FOLLOW_HERMITE, {0, 2, 4, 8}, -100, 100, 4, 8,
         {0, 0, 0, 4.5, 8, 7.125, 5, 2.375, 0}},
        {"no interpolation", TbxCurve::FOLLOW_NONE, {0, 4, 8}, 0, 100, 4, 8,
         {0, 0, 0, 0, 8, 0, 0, 0, 0}},
    };
    for (const FollowCase &c : cases) {
        CurveOf curve(9, c.interpolation);
        for (int key : c.keys)
            curve.curve.SetPointFlags(key, false, true);
        // The x of 99 must have no effect, because the keys were marked movable in y only.
        curve.curve.UpdateKeyPoint(c.moved, QPointF(99, c.newY), c.yMin, c.yMax);
        EXPECT_EQ(curve.Ys(), c.expected) << c.what;
        EXPECT_EQ(curve.curve.points[size_t(c.moved)].x, c.moved) << c.what << ": x is not movable";
    }
}

TEST(Curve, ConstraintsKeepTheMovedPointBetweenItsNeighbours)
{
    CurveOf c(9, TbxCurve::FOLLOW_LINEAR);
    for (int key : {0, 4, 8})
        c.curve.SetPointFlags(key, true, true);
    c.curve.points[8].y = 6;
    c.curve.constraints = TbxCurve::KEEP_X_BETWEEN_KEYS | TbxCurve::KEEP_Y_BETWEEN_KEYS;
    // The limits come from the key points 0 and 8, not from the plain points 3 and 5. The target
    // (12, 9) is held at (8, 6), so a moved point may coincide with its neighbour key.
    c.curve.UpdateKeyPoint(4, QPointF(12, 9), 0, 100);
    EXPECT_EQ(c.curve.points[4].x, 8);
    EXPECT_EQ(c.curve.points[4].y, 6);

    c.curve.SetPoint(4, QPointF(4, 3), 0, 100, true);
    EXPECT_EQ(c.curve.points[3].y, 2.25) << "no follow leaves the neighbours";
    // Writing to the point directly runs no constraint, so ApplyCurveConstraints is called
    // explicitly. It raises point 5 from 1 to 3, the largest y before it, and leaves the 6 at the
    // end.
    c.curve.points[5].y = 1;
    c.curve.constraints = TbxCurve::NON_DECREASING;
    c.curve.ApplyCurveConstraints();
    EXPECT_EQ(c.Ys(), (std::vector<double>{0, 0.75, 1.5, 2.25, 3, 3, 3, 3, 6}));
}

TEST(Curve, ControlPointsStayInXOrder)
{
    TbxCurve curve;
    // An old index of -1 inserts a new point, and the result is the index it lands on. The 1 goes
    // in front of the 5, and the 9 behind both.
    EXPECT_EQ(curve.MoveCtrlPoint({5, 1, 0, 0}, -1), 0);
    EXPECT_EQ(curve.MoveCtrlPoint({1, 1, 0, 0}, -1), 0);
    EXPECT_EQ(curve.MoveCtrlPoint({9, 1, 0, 0}, -1), 2);
    // Taking out index 0 (x = 1) leaves 5 and 9, so 7 lands at 1. Counted with the old point still
    // in place it would be 2.
    EXPECT_EQ(curve.MoveCtrlPoint({7, 2, 0, 0}, 0), 1) << "the old point is taken out first";
    ASSERT_EQ(curve.ctrlPoints.size(), 3u);
    EXPECT_EQ(curve.ctrlPoints[0].x, 5);
    EXPECT_EQ(curve.ctrlPoints[1].x, 7);
    // The point was passed with zeros in its last two fields, yet it is kept as movable in both
    // directions.
    EXPECT_EQ(curve.ctrlPoints[1].xMovable, 1);
    EXPECT_EQ(curve.ctrlPoints[1].yMovable, 1);
}

} // namespace
