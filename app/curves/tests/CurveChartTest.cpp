/*
 * Drives a chart widget with synthetic mouse and key events and checks hit testing, drags,
 * keyboard steps, zoom, pan, emitted signals and painted pixels. The fixture maps one data unit to
 * one pixel, so expected values can be worked out by plain addition. Events are delivered
 * synchronously through QApplication::sendEvent, so spies and curve fields can be read on the next
 * line; the delayed report after an Up release is the exception and needs the event loop. The
 * fixture owns the models and curves, and the chart works on them through pointers, so tests
 * change them directly between events. The paint tests build their own chart and sample pixels of
 * a grabbed image.
 */
#include "curves/TbxCoordinateModel.h"
#include "curves/TbxCurve.h"
#include "curves/TbxCurveCtrl.h"
#include "curves/TbxCurveModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Sends a mouse event of that type to the widget at position p.
void Mouse(QWidget *widget, QEvent::Type type, Qt::MouseButton button, const QPoint &p)
{
    // A move carries no held button even in the middle of a drag, so the drags in these tests
    // depend on the chart remembering the press it received before.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : button;
    QMouseEvent event(type, QPointF(p), widget->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void Press(QWidget *w, const QPoint &p, Qt::MouseButton b = Qt::LeftButton) { Mouse(w, QEvent::MouseButtonPress, b, p); }
void Release(QWidget *w, const QPoint &p, Qt::MouseButton b = Qt::LeftButton) { Mouse(w, QEvent::MouseButtonRelease, b, p); }
void Move(QWidget *w, const QPoint &p) { Mouse(w, QEvent::MouseMove, Qt::NoButton, p); }
// Both events share one position, so the pointer has travelled no distance at the release. Tests
// that need a distance call Press and Release themselves.
void Click(QWidget *w, const QPoint &p, Qt::MouseButton b = Qt::LeftButton)
{
    Press(w, p, b);
    Release(w, p, b);
}

// The event goes straight to the widget whether or not it has the focus, so the keyboard tests
// need no focus setup.
bool Key(QWidget *widget, QEvent::Type type, int key)
{
    QKeyEvent event(type, key, Qt::NoModifier);
    return QApplication::sendEvent(widget, &event);
}

// A 600 x 400 chart: data x 0..500 and y 0..300 map one to one onto the plot (50, 50)-(549, 349),
// so data (x, y) stands at widget (50 + x, 349 - y). One curve of 11 points, x = 0, 50, ... 500,
// key points 0, 5 and 10 movable in y.
class CurveChart : public ::testing::Test
{
protected:
    // The model is set before InitPoints because its first field, 11, gives the number of points;
    // 0 to 500 in ten steps puts them 50 apart, all at y 0. The second curve is prepared but
    // neither added nor made current, so a test has to do both to use it. A failed ASSERT here
    // keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(coordinates.FromString(QStringLiteral("0,500,0,300,5,4,X,Y,0,0,1,1")));
        ASSERT_TRUE(look.FromString(QStringLiteral("11,0,4,1,GREEN,3,CIRCLE_SOLID,BLUE")));
        for (TbxCurve *c : {&curve, &second}) {
            c->SetModel(&look);
            c->InitPoints(0, 500);
            c->SetKeyPoints(1, false, true);
        }
        curve.current = true;
        chart = std::make_unique<TbxCurveCtrl>();
        chart->coordinateModel = &coordinates;
        chart->AddCurve(&curve);
        chart->resize(600, 400);
        chart->show();
        chart->ResetChartRect();
    }

    // Widget y grows downwards, so data y is subtracted: At(250, 100) is the pixel (300, 249).
    // Fractions are cut off.
    static QPoint At(double x, double y) { return QPoint(50 + int(x), 349 - int(y)); }

    TbxCoordinateModel coordinates;
    TbxCurveModel look;
    TbxCurve curve;
    TbxCurve second;
    // Declared last and therefore destroyed first, while the curves and models it points to still
    // exist. Being a unique_ptr, it can also be released to a parent widget, as the focus test
    // does.
    std::unique_ptr<TbxCurveCtrl> chart;
};

TEST_F(CurveChart, FormAndCurveList)
{
    TbxCurveCtrl fresh;
    EXPECT_EQ(fresh.objectName(), QStringLiteral("TbxCurveCtrl"));
    EXPECT_EQ(fresh.windowTitle(), QStringLiteral("Form"));
    EXPECT_EQ(fresh.size(), QSize(587, 600));
    EXPECT_EQ(fresh.maximumHeight(), 600);
    EXPECT_TRUE(fresh.hasMouseTracking());
    // SetUp has already added this curve, so a second add must leave the list at one entry.
    chart->AddCurve(&curve);
    EXPECT_EQ(chart->GetCurves().size(), 1u);
    // A margin of 50 pixels on each side of 600 x 400 leaves 500 x 300 pixels. QRect built from
    // two corners includes both of them, hence 549 and 349.
    EXPECT_EQ(chart->GetGeometry().plot, QRect(QPoint(50, 50), QPoint(549, 349)));
}

TEST_F(CurveChart, ClickNextToAPlainPointMakesItAKeyPoint)
{
    QSignalSpy modified(chart.get(), SIGNAL(CurveCtrlPtModify(int, int)));
    // Point 2 stands at data (100, 0). This click is 5 pixels off in both directions and the next
    // one 4, which pins the reach of a click to 4.
    Click(chart.get(), At(105, 5));
    EXPECT_EQ(modified.count(), 0) << "5 pixels away";
    EXPECT_FALSE(curve.points[2].IsKey());
    Click(chart.get(), At(104, 4));
    ASSERT_EQ(modified.count(), 1) << "4 pixels away";
    EXPECT_EQ(modified[0][0].toInt(), 0);
    EXPECT_EQ(modified[0][1].toInt(), 2);
    EXPECT_EQ(curve.points[2].yMovable, 1);

    // Two refusals share one final count. The first click near point 3 finds the feature switched
    // off. Then the maximum is set to the present number of key points, four by now (0, 2, 5 and
    // 10), so the second click may not add a fifth.
    chart->clickToKey = false;
    Click(chart.get(), At(151, 0));
    curve.SetKeyPointRange(0, curve.KeyPointCount());
    chart->clickToKey = true;
    Click(chart.get(), At(151, 0));
    EXPECT_EQ(modified.count(), 1) << "switched off, then at the key-point maximum";
}

TEST_F(CurveChart, KeyPointHitBoxReachesOneMoreToTheRightAndAbove)
{
    QSignalSpy selected(chart.get(), SIGNAL(CurveSelectChange(int, int)));
    struct Probe
    {
        QPoint offset;
        bool hit;
    };
    // Offsets are in widget pixels, so negative y is above the point. The box spans -3 to 4 across
    // and -4 to 3 down, 8 pixels each way, and the probes test the last pixel inside and the first
    // one outside on all four sides.
    const Probe probes[] = {
        {{-3, 0}, true}, {{-4, 0}, false}, {{4, 0}, true},  {{5, 0}, false},
        {{0, -4}, true}, {{0, -5}, false}, {{0, 3}, true},  {{0, 4}, false},
    };
    for (const Probe &probe : probes) {
        selected.clear();
        // While point 5 still lies at y 0, this position must select nothing, which proves that a
        // later hit comes from the point being moved there.
        Move(chart.get(), At(250, 100) + probe.offset);
        EXPECT_EQ(selected.count(), 0);
        curve.points[5].y = 100;
        Move(chart.get(), At(250, 100) + probe.offset);
        EXPECT_EQ(selected.count(), probe.hit ? 1 : 0) << probe.offset.x() << "," << probe.offset.y();
        curve.points[5].y = 0;
    }
}

TEST_F(CurveChart, HoverSelectsAtEveryMoveAndTakesTheFocus)
{
    QWidget window;
    auto *edit = new QLineEdit(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(edit);
    // Ownership passes to the window through the layout, which makes it the parent; keeping the
    // unique_ptr would delete the widget twice.
    TbxCurveCtrl *embedded = chart.release();
    layout->addWidget(embedded);
    embedded->setMinimumSize(600, 400);
    window.show();
    // Showing the window lets the layout resize the chart. At() is valid only for 600 x 400, so
    // that size is restored before any event is sent.
    embedded->resize(600, 400);
    edit->setFocus();
    ASSERT_EQ(window.focusWidget(), edit);

    second.current = true;
    embedded->AddCurve(&second);
    QSignalSpy selected(embedded, SIGNAL(CurveSelectChange(int, int)));
    // Both positions lie in the hit box of point 10 (offsets 0, 0 and -1, 1 in data units), so the
    // second signal shows that one is sent per move and not per change of selection.
    Move(embedded, At(500, 0));
    Move(embedded, At(499, 1));
    ASSERT_EQ(selected.count(), 2);
    EXPECT_EQ(selected[1][0].toInt(), 0) << "the earlier of two overlapping curves";
    EXPECT_EQ(selected[1][1].toInt(), 10);
    EXPECT_EQ(window.focusWidget(), embedded);
    EXPECT_EQ(embedded->cursor().shape(), Qt::SizeVerCursor);

    // QWidget normally uses Tab to pass the focus on, so an unchanged focus widget proves that the
    // chart handled the key itself.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    EXPECT_TRUE(QApplication::sendEvent(embedded, &tab)) << "the chart swallows every key";
    EXPECT_EQ(window.focusWidget(), embedded);
}

TEST_F(CurveChart, DragBeyondTheRangeIsPinnedToItsEnd)
{
    QSignalSpy moved(chart.get(), SIGNAL(CurveCtrlPtMove(double, double)));
    QSignalSpy movedLine(chart.get(), SIGNAL(CurveCtrlPtMoveWithLineIndex(int, int)));
    QSignalSpy hue(chart.get(), SIGNAL(SigUpdateHueValue(bool)));
    QSignalSpy modified(chart.get(), SIGNAL(CurveValueModify(bool)));
    // With this kind the points between two key points are put on the straight line joining them.
    // Raising point 5 to 300 while point 0 stays at 0 gives point 3 the value 300 * 3 / 5 = 180.
    curve.interpolation = TbxCurve::FOLLOW_LINEAR;
    Press(chart.get(), At(250, 0));
    EXPECT_EQ(curve.selectedPoint, 5);
    // Widget y -60 is data y 349 + 60 = 409, above the range end of 300. The position lies outside
    // the widget on purpose: a drag goes on there and the value is clamped, not dropped.
    Move(chart.get(), QPoint(300, -60));
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved[0][0].toDouble(), 250);
    EXPECT_EQ(moved[0][1].toDouble(), 300) << "clamped to the y maximum";
    EXPECT_EQ(movedLine[0][0].toInt(), 0);
    EXPECT_EQ(movedLine[0][1].toInt(), 5);
    EXPECT_EQ(curve.points[5].y, 300);
    EXPECT_EQ(curve.points[5].x, 250) << "x is not movable";
    EXPECT_EQ(curve.points[3].y, 180) << "the neighbours follow";
    EXPECT_EQ(modified.count(), 0);
    // CurveValueModify is held back during the drag and comes once with the release, so a listener
    // sees one finished change however many moves preceded it.
    Release(chart.get(), QPoint(300, -60));
    EXPECT_EQ(hue.count(), 1);
    ASSERT_EQ(modified.count(), 1);
    EXPECT_FALSE(modified[0][0].toBool());

    // A press on a key point and a release without moving report as well.
    Click(chart.get(), At(500, 0));
    EXPECT_EQ(hue.count(), 2);
    EXPECT_EQ(modified.count(), 2);
    EXPECT_EQ(moved.count(), 1);
}

TEST_F(CurveChart, UpReleasesEndInOneReport)
{
    QSignalSpy moved(chart.get(), SIGNAL(CurveCtrlPtMove(double, double)));
    QSignalSpy hue(chart.get(), SIGNAL(SigUpdateHueValue(bool)));
    QSignalSpy modified(chart.get(), SIGNAL(CurveValueModify(bool)));
    // The selection is set directly, without a mouse press, so no earlier release can add to the
    // counts.
    curve.selectedPoint = 5;
    QElapsedTimer clock;
    clock.start();
    QTimer *timer = nullptr;
    for (int i = 0; i < 4; ++i) {
        // One press raises the point by one pixel, here one data unit, giving y 4 after four
        // rounds. Nothing runs the event loop in here, so the timer cannot fire before the wait
        // below.
        Key(chart.get(), QEvent::KeyPress, Qt::Key_Up);
        Key(chart.get(), QEvent::KeyRelease, Qt::Key_Up);
        const QList<QTimer *> timers = chart->findChildren<QTimer *>();
        ASSERT_EQ(timers.size(), 1);
        if (i == 0)
            timer = timers[0];
        EXPECT_EQ(timers[0], timer) << "a running timer is not restarted";
    }
    EXPECT_EQ(curve.points[5].y, 4);
    EXPECT_EQ(moved.count(), 4);
    EXPECT_EQ(hue.count(), 4);
    ASSERT_TRUE(modified.wait(2000));
    // The clock started before the first release, so the lower bound holds even when the loop
    // itself takes some time.
    EXPECT_GE(clock.elapsed(), 90) << "the report waits for the timer";
    EXPECT_EQ(modified.count(), 1);

    // Up at the y maximum moves nothing; the release still reports.
    curve.points[5].y = 300;
    Key(chart.get(), QEvent::KeyPress, Qt::Key_Up);
    Key(chart.get(), QEvent::KeyRelease, Qt::Key_Up);
    EXPECT_EQ(moved.count(), 4);
    EXPECT_EQ(hue.count(), 5);
    ASSERT_TRUE(modified.wait(2000));
    EXPECT_EQ(modified.count(), 2);
    // Keeps the event loop running for a while after the report, so that a second one from the
    // same series would be counted.
    QTest::qWait(150);
    EXPECT_EQ(modified.count(), 2) << "one report per series";
}

TEST_F(CurveChart, LeftAndRightWalkTheKeyPoints)
{
    QSignalSpy selected(chart.get(), SIGNAL(CurveSelectChange(int, int)));
    curve.selectedPoint = 0;
    // Key point 0 is the first one, so Left has nowhere to go: the selection does not wrap around
    // and no signal is sent. The third Right below checks the same at the last key point.
    Key(chart.get(), QEvent::KeyPress, Qt::Key_Left);
    EXPECT_EQ(curve.selectedPoint, 0);
    EXPECT_EQ(selected.count(), 0);
    Key(chart.get(), QEvent::KeyPress, Qt::Key_Right);
    Key(chart.get(), QEvent::KeyPress, Qt::Key_Right);
    EXPECT_EQ(curve.selectedPoint, 10);
    Key(chart.get(), QEvent::KeyPress, Qt::Key_Right);
    EXPECT_EQ(selected.count(), 2);
    EXPECT_EQ(selected[1][1].toInt(), 10);

    // The edit mode swaps the roles of the arrow keys. In horizontal mode Left and Right move the
    // point, which needs its x flag, and Up and Down take over the walk along the key points.
    chart->SetEditMode(TbxCurveCtrl::EDIT_HORIZONTAL);
    curve.points[10].xMovable = 1;
    Key(chart.get(), QEvent::KeyPress, Qt::Key_Left);
    EXPECT_EQ(curve.points[10].x, 499);
    Key(chart.get(), QEvent::KeyPress, Qt::Key_Down);
    EXPECT_EQ(curve.selectedPoint, 5) << "Down selects the previous key point";
}

TEST_F(CurveChart, RubberBandZoomsAndResets)
{
    coordinates.zoomBox = true;
    // Exactly horizontal: never shown, its start follows the pointer.
    Press(chart.get(), QPoint(100, 100));
    Move(chart.get(), QPoint(200, 100));
    EXPECT_FALSE(chart->IsRubberBandShown());
    // The horizontal move has shifted the start from (100, 100) to (200, 100), so the band begins
    // there and not where the button went down.
    Move(chart.get(), QPoint(250, 150));
    ASSERT_TRUE(chart->IsRubberBandShown());
    EXPECT_EQ(chart->GetRubberBand(), QRect(QPoint(200, 100), QPoint(250, 150)));
    Release(chart.get(), QPoint(250, 150));
    // Both edge columns count, so the band is 51 pixels wide and the integer division gives factor
    // 11.
    EXPECT_EQ(chart->GetZoomFactor(), 600 / 51);

    // Resizing to the present size sends no resize event, so the height is changed and then set
    // back.
    chart->resize(600, 401);
    chart->resize(600, 400);
    EXPECT_EQ(chart->GetZoomFactor(), 1) << "a resize resets the zoom";

    // As wide as the widget: factor 1, the band's centre moves to the widget centre.
    Press(chart.get(), QPoint(0, 100));
    Move(chart.get(), QPoint(599, 200));
    Release(chart.get(), QPoint(599, 200));
    EXPECT_EQ(chart->GetZoomFactor(), 1);
    // The band's centre row is 150 and the widget's is 199, so the plot moves down by 49: 50
    // becomes 99 and 349 becomes 398. The centre columns agree, so x stays.
    EXPECT_EQ(chart->GetGeometry().plot, QRect(QPoint(50, 99), QPoint(549, 398)));

    // Factor 50, then a band asking for 2 more is refused.
    Press(chart.get(), QPoint(300, 300));
    // Columns 300 to 311 are 12 pixels, and 600 / 12 = 50. The later band from 10 to 309 is 300
    // wide and would double that to 100; the refusal must leave both factor and plot as they were.
    Move(chart.get(), QPoint(311, 311));
    Release(chart.get(), QPoint(311, 311));
    ASSERT_EQ(chart->GetZoomFactor(), 50);
    const QRect zoomed = chart->GetGeometry().plot;
    Press(chart.get(), QPoint(10, 10));
    Move(chart.get(), QPoint(309, 100));
    Release(chart.get(), QPoint(309, 100));
    EXPECT_EQ(chart->GetZoomFactor(), 50);
    EXPECT_EQ(chart->GetGeometry().plot, zoomed);

    // A band drawn leftwards resets the zoom.
    Press(chart.get(), QPoint(400, 300));
    Move(chart.get(), QPoint(300, 200));
    Release(chart.get(), QPoint(300, 200));
    EXPECT_EQ(chart->GetZoomFactor(), 1);
    // The reset also takes back the shifts made by the earlier bands, not just the factor.
    EXPECT_EQ(chart->GetGeometry().plot, QRect(QPoint(50, 50), QPoint(549, 349)));
}

TEST_F(CurveChart, PanWhileZoomed)
{
    coordinates.zoomBox = true;
    // The band is 300 pixels wide, so the factor is 600 / 300 = 2.
    Press(chart.get(), QPoint(200, 100));
    Move(chart.get(), QPoint(499, 300));
    Release(chart.get(), QPoint(499, 300));
    ASSERT_EQ(chart->GetZoomFactor(), 2);
    const QRect zoomed = chart->GetGeometry().plot;
    Press(chart.get(), QPoint(300, 200), Qt::RightButton);
    Move(chart.get(), QPoint(320, 190));
    // During the drag the distance is kept apart from the plot rectangle. The release adds it to
    // the rectangle and clears it, so the next pan starts from zero.
    EXPECT_EQ(chart->GetPanOffset(), QPoint(20, -10));
    EXPECT_EQ(chart->GetGeometry().plot, zoomed) << "the plot stays until the release";
    Release(chart.get(), QPoint(320, 190), Qt::RightButton);
    EXPECT_EQ(chart->GetPanOffset(), QPoint());
    EXPECT_EQ(chart->GetGeometry().plot, zoomed.translated(20, -10));
}

TEST_F(CurveChart, RightClickRemovesTheYFlagButADragDoesNot)
{
    QSignalSpy modified(chart.get(), SIGNAL(CurveCtrlPtModify(int, int)));
    Press(chart.get(), At(250, 0), Qt::RightButton);
    Release(chart.get(), At(256, 0), Qt::RightButton);
    EXPECT_TRUE(curve.points[5].IsKey()) << "a drag of 6 pixels";
    EXPECT_EQ(modified.count(), 0);

    // The curve has exactly three key points, so with a minimum of 3 the removal is refused.
    // Lowering the minimum to 0 allows the ones that follow.
    curve.SetKeyPointRange(3, 100);
    Click(chart.get(), At(250, 0), Qt::RightButton);
    EXPECT_TRUE(curve.points[5].IsKey()) << "at the key-point minimum";

    curve.SetKeyPointRange(0, 100);
    // With both flags set, the click clears the y flag alone and the x flag keeps the point a key
    // point. Point 10 has just the y flag, so the same click ends its being a key point. Both
    // changes are reported.
    curve.SetPointFlags(5, true, true);
    Click(chart.get(), At(250, 0), Qt::RightButton);
    EXPECT_EQ(curve.points[5].yMovable, 0);
    EXPECT_EQ(curve.points[5].xMovable, 1) << "stays a key point";
    Click(chart.get(), At(500, 0), Qt::RightButton);
    EXPECT_FALSE(curve.points[10].IsKey());
    ASSERT_EQ(modified.count(), 2);
    EXPECT_EQ(modified[1][1].toInt(), 10);

    chart->SetReadOnly(true);
    Click(chart.get(), At(0, 0), Qt::RightButton);
    EXPECT_TRUE(curve.points[0].IsKey()) << "read-only charts ignore the buttons";
}

TEST_F(CurveChart, NonFinitePositionsAreNeitherHitNorDrawn)
{
    // A logarithmic x axis that starts at 0 maps no point; nothing may be hit or crash.
    coordinates.xLogBase = 10;
    curve.points[5].y = std::nan("");
    QSignalSpy selected(chart.get(), SIGNAL(CurveSelectChange(int, int)));
    Move(chart.get(), At(250, 0));
    Click(chart.get(), At(250, 0));
    EXPECT_EQ(selected.count(), 0);
    // Grabbing runs the paint code with the same unmappable points, so drawing is covered as well
    // as hit testing.
    const QImage image = chart->grab().toImage();
    EXPECT_FALSE(image.isNull());
    coordinates.xLogBase = 1;
    Move(chart.get(), At(250, 0));
    EXPECT_EQ(selected.count(), 0) << "a NaN point is never hit";
    // Point 10 has finite values and the axis is linear again, so it is hit. This shows that the
    // missing hits before came from the bad positions and not from a chart that had stopped
    // reacting.
    Move(chart.get(), At(500, 0));
    EXPECT_EQ(selected.count(), 1);
}

TEST_F(CurveChart, AuxiliaryLinesControlPointsAndKneeSteps)
{
    // A vertical auxiliary line attached to point 5 moves it, kept between its neighbours.
    curve.auxLines.push_back({0, 250, 5});
    QSignalSpy auxMoved(chart.get(), SIGNAL(AuxLineModify(int, int)));
    QSignalSpy moved(chart.get(), SIGNAL(CurveCtrlPtMove(double, double)));
    Press(chart.get(), At(250, 150));
    Move(chart.get(), At(420, 150));
    Release(chart.get(), At(420, 150));
    ASSERT_EQ(auxMoved.count(), 1);
    // Data x 420 is beyond point 6 at 300. The line stops there and takes point 5 along although
    // its x flag is off, so the points stay in x order.
    EXPECT_EQ(curve.auxLines[0].value, 300) << "clamped to the x of point 6";
    EXPECT_EQ(curve.points[5].x, 300);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved[0][0].toDouble(), 300);

    // Knee mode: Left steps the keyboard line and the keyboard point.
    chart->SetEditMode(TbxCurveCtrl::EDIT_KNEE);
    // A press on the line, without a move, picks the line and the point that the arrow keys will
    // step.
    Press(chart.get(), At(300, 150));
    Release(chart.get(), At(300, 150));
    Key(chart.get(), QEvent::KeyPress, Qt::Key_Left);
    EXPECT_EQ(curve.auxLines[0].value, 299);
    EXPECT_EQ(auxMoved.count(), 2);

    // Control points of a kind-4 curve stay in x order while one is dragged.
    curve.auxLines.clear();
    curve.interpolation = TbxCurve::FOLLOW_CONTROL_POINTS;
    curve.ctrlPoints = {{0, 0, 1, 1}, {100, 100, 1, 1}, {200, 100, 1, 1}, {500, 300, 1, 1}};
    QSignalSpy bezier(chart.get(), SIGNAL(BezierPtModify(bool)));
    chart->SetEditMode(TbxCurveCtrl::EDIT_VERTICAL);
    Press(chart.get(), At(100, 100));
    Move(chart.get(), At(300, 50));
    Release(chart.get(), At(300, 50));
    EXPECT_EQ(bezier.count(), 1);
    ASSERT_EQ(curve.ctrlPoints.size(), 4u);
    // The point dragged from x 100 to 300 passes the one at 200, so the two swap places: index 1
    // is now the point that was passed and index 2 the dragged one. An index into ctrlPoints is
    // therefore not a lasting name for a point during a drag.
    EXPECT_EQ(curve.ctrlPoints[1].x, 200);
    EXPECT_EQ(curve.ctrlPoints[2].x, 300);
    EXPECT_EQ(curve.ctrlPoints[2].y, 50);
}

// Darkest grey value in the 3 x 3 pixels around p.
int Darkest(const QImage &image, const QPoint &p)
{
    // Searching the neighbours allows a line to be drawn one pixel off. The position must lie at
    // least one pixel inside the image, because the neighbours are read without a bounds check.
    int darkest = 255;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            darkest = std::min(darkest, qGray(image.pixel(p.x() + dx, p.y() + dy)));
    return darkest;
}

// Dark pixels along a horizontal or vertical run of pixels.
int DarkAlong(const QImage &image, QPoint from, const QPoint &step, int count)
{
    // The start point is a copy and moves on by step after each pixel. Grey below 160 counts as
    // dark, so faint antialiased edges are not counted.
    int dark = 0;
    for (int i = 0; i < count; ++i, from += step)
        dark += qGray(image.pixel(from)) < 160 ? 1 : 0;
    return dark;
}

TEST(CurveChartPaint, AxesArrowsAndGrid)
{
    TbxCoordinateModel coordinates;
    ASSERT_TRUE(coordinates.FromString(QStringLiteral("0,10,0,100,3,4,X,Y,0,0,1")));
    TbxCurveCtrl chart;
    chart.coordinateModel = &coordinates;
    // The readout is off, so the sampled pixels show the axes and the grid alone; no curve is
    // added either.
    chart.showReadout = false;
    chart.resize(600, 400);
    chart.ResetChartRect();
    const QImage image = chart.grab().toImage();
    ASSERT_EQ(image.size(), QSize(600, 400));

    const int background = qGray(image.pixel(300, 20));
    EXPECT_GT(background, 200);
    // The x axis to 589 with its arrow tips, the y axis up to 10.
    EXPECT_LT(Darkest(image, QPoint(589, 349)), 160);
    EXPECT_LT(Darkest(image, QPoint(583, 346)), 200);
    EXPECT_LT(Darkest(image, QPoint(583, 352)), 200);
    EXPECT_GT(Darkest(image, QPoint(583, 341)), 200);
    EXPECT_GT(Darkest(image, QPoint(594, 349)), 200);
    EXPECT_LT(Darkest(image, QPoint(50, 11)), 160);
    EXPECT_GT(Darkest(image, QPoint(50, 5)), 200);

    // Horizontal grid lines 75 pixels apart from the bottom; dotted.
    for (int y : {274, 199, 124, 49}) {
        // The line may fall on either of two neighbouring pixel rows, so the darker one counts.
        // More than 50 dark pixels prove that there is a line, and fewer than 400 that it has
        // gaps.
        const int dark = std::max(DarkAlong(image, QPoint(60, y), QPoint(1, 0), 400),
                                  DarkAlong(image, QPoint(60, y - 1), QPoint(1, 0), 400));
        EXPECT_GT(dark, 50) << y;
        EXPECT_LT(dark, 400) << y << " is dotted";
    }
    EXPECT_EQ(DarkAlong(image, QPoint(60, 236), QPoint(1, 0), 400), 0);
    // Vertical lines at the printed labels 3, 7 and 10: x 200, 400 and 550, not 216 or 383.
    for (int x : {200, 400, 550}) {
        const int dark = std::max(DarkAlong(image, QPoint(x, 60), QPoint(0, 1), 280),
                                  DarkAlong(image, QPoint(x - 1, 60), QPoint(0, 1), 280));
        EXPECT_GT(dark, 40) << x;
    }
    EXPECT_EQ(DarkAlong(image, QPoint(216, 60), QPoint(0, 1), 280), 0);
    EXPECT_EQ(DarkAlong(image, QPoint(383, 60), QPoint(0, 1), 280), 0);
}

TEST(CurveChartPaint, CurvesMarkersAndSelection)
{
    TbxCoordinateModel coordinates;
    ASSERT_TRUE(coordinates.FromString(QStringLiteral("0,500,0,300,1,1,NULL,NULL,0,0,1")));
    TbxCurveModel look;
    ASSERT_TRUE(look.FromString(QStringLiteral("11,0,4,1,RED,3,CIRCLE_SOLID,BLUE")));
    TbxCurve curve;
    curve.SetModel(&look);
    curve.InitPoints(0, 500);
    for (TbxCurvePoint &point : curve.points)
        point.y = 150;
    curve.SetKeyPoints(1, false, true);
    curve.current = true;
    curve.selectedPoint = 5;
    TbxCurveCtrl chart;
    chart.coordinateModel = &coordinates;
    chart.showReadout = false;
    chart.AddCurve(&curve);
    chart.resize(600, 400);
    const QImage image = chart.grab().toImage();
    // Data y 150 is widget row 349 - 150 = 199. Column 150 is point 2, which is not a key point,
    // so the line is seen there without a marker; column 550 is key point 10.
    const QColor line = image.pixelColor(150, 199);
    EXPECT_GT(line.red(), 200);
    EXPECT_LT(line.green(), 80) << "the red line at y 150";
    const QColor marker = image.pixelColor(50 + 500, 199);
    EXPECT_GT(marker.blue(), 200) << "a blue key-point marker";
    EXPECT_LT(Darkest(image, QPoint(300 - 5, 199 - 5)), 100) << "the dotted selection frame";

    // The same pixel is read again after a change of this flag alone, so a light value there shows
    // that the line itself has gone.
    curve.current = false;
    const QImage hidden = chart.grab().toImage();
    EXPECT_GT(hidden.pixelColor(150, 199).green(), 200) << "only current curves are drawn";
}

} // namespace
