/*
 * Drives the colour wheel widget with synthetic mouse events and setters, and checks three things
 * against each other: where its points sit, what its nine-plane table holds and which signals it
 * sends. The fixture sets up a 768-pixel view with 24 hue lines, 15 degrees apart, and 12
 * saturation rings. A change made to a point on the screen is read back from the table entries
 * behind it. Later steps in a test often build on the state that earlier ones left, so their order
 * matters.
 */
#include "paramviews/TbxCLutHsvView.h"

#include "toolkit/HsvUtils.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

constexpr int SIDE = 768;
constexpr int N = 24;
constexpr int S = 12;

// sendEvent delivers at once, so the widget has handled the event when this returns. A release
// reports no button as still held.
void Send(QWidget *widget, QEvent::Type type, Qt::MouseButton button, const QPointF &p)
{
    QMouseEvent event(type, p, widget->mapToGlobal(p.toPoint()), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

class ClutHsvView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        picture.fill(Qt::gray);
        view.resize(SIDE, SIDE);
        view.SetImage(&picture, false);
        view.SetScaleMode(ImageViewer::SCALE_MODE_FIXED);
        view.InitHsvTable(N);
    }

    void Press(const QPointF &p, Qt::MouseButton button = Qt::LeftButton)
    {
        Send(&view, QEvent::MouseButtonPress, button, p);
    }
    void Move(const QPointF &p) { Send(&view, QEvent::MouseMove, Qt::LeftButton, p); }
    void Release(const QPointF &p) { Send(&view, QEvent::MouseButtonRelease, Qt::LeftButton, p); }

    QPointF At(int line, int ring) const { return view.GetPoint(line, ring)->curPos; }
    // Takes the ring before the hue, the other way round from At: the plane 4 entry behind At(3,
    // 6) is Entry(4, 6, 3). The result is a reference, so copy it to keep a value across an edit.
    const TUNEBENCH::zxHSV_COORDINATE &Entry(int plane, int ring, int hue) const
    {
        return view.HsvTable()[plane][ring][hue];
    }

    // Declared before the view, which is given its address: members are destroyed in reverse
    // order, so the picture outlives the view.
    QImage picture{2048, 2048, QImage::Format_RGB32};
    TbxCLutHsvView view;
};

} // namespace

TEST_F(ClutHsvView, LaysThePointsOnTheGrid)
{
    EXPECT_EQ(view.GetHueLines(), N);
    EXPECT_EQ(view.GetRings(), S);
    EXPECT_EQ(view.GetMarkerSize(), 9);
    EXPECT_EQ(view.GetKeyRadius(), 8);
    EXPECT_NEAR(At(0, 0).x(), SIDE / 2, 0.5);
    EXPECT_NEAR(At(0, 0).y(), SIDE / 2, 0.5);
    // The rim of line 0 on the right edge, line 6 (90 degrees) at the top.
    EXPECT_NEAR(At(0, S - 1).x(), SIDE, 0.5);
    EXPECT_NEAR(At(6, S - 1).y(), 0, 0.5);
    EXPECT_TRUE(view.GetPoint(0, 0)->anchor);
    EXPECT_TRUE(view.GetPoint(5, S - 1)->key);
    EXPECT_FALSE(view.GetPoint(5, 3)->key);
    EXPECT_EQ(view.GetCurrentPoint(), nullptr);
    // Painting the grid, the mesh, the points and the marker.
    view.zones[2].origHsv = {120, 0.5, 0.5};
    view.ShowZoneMarker(2);
    EXPECT_FALSE(view.grab().isNull());
    view.zones[2].origHsv = {0, 0, 0.5};
    view.ShowZoneMarker(2);
    // At saturation 0 the marker is the default point (0, 0), not the centre of the wheel at (384,
    // 384).
    EXPECT_EQ(view.GetZoneMarker(), QPointF());
}

TEST_F(ClutHsvView, PicksTheLowerLineFirstAndTheCentreOfLineZero)
{
    QSignalSpy selected(&view, SIGNAL(SignPointSelect(double, double, double)));
    QSignalSpy moving(&view, SIGNAL(SignPointMoving(double, double, double)));
    Press(QPointF(SIDE / 2 + 1, SIDE / 2));
    Release(QPointF(SIDE / 2 + 1, SIDE / 2));
    ASSERT_EQ(view.GetCurrentPoint(), view.GetPoint(0, 0));
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected[0][0].toDouble(), 0.0);
    EXPECT_EQ(selected[0][1].toDouble(), 0.0);
    EXPECT_EQ(moving.count(), 1);

    // Within reach of ring 1 of lines 0 and 1.
    const QPointF between = (At(0, 1) + At(1, 1)) / 2;
    // The midpoint is equally far from both points, so the search order decides here, not the
    // distance.
    Press(between);
    Release(between);
    EXPECT_EQ(view.GetCurrentPoint(), view.GetPoint(0, 1));
    EXPECT_EQ(selected.count(), 2);
    EXPECT_DOUBLE_EQ(selected[1][1].toDouble(), view.grid.satNodes[1]);
}

TEST_F(ClutHsvView, ALineZeroDragChangesHueNodeZeroOfTheFirstEightPlanes)
{
    QSignalSpy fresh(&view, SIGNAL(SignFresh()));
    const QPointF start = At(0, 5);
    Press(start);
    Move(start + QPointF(0, -30));
    EXPECT_EQ(fresh.count(), 0);
    Release(start + QPointF(0, -30));
    EXPECT_EQ(fresh.count(), 1);
    for (int b = 0; b < 8; ++b) {
        EXPECT_GT(Entry(b, 5, 0).h, 5) << b;
        EXPECT_EQ(Entry(b, 5, 0).h, Entry(4, 5, 0).h);
    }
    // Plane 8, hue node N and the other lines keep the grid.
    EXPECT_EQ(Entry(8, 5, 0).h, 0.0);
    EXPECT_EQ(Entry(4, 5, N).h, 360.0);
    EXPECT_EQ(Entry(4, 5, 1).h, 15.0);
    // The points between the key points follow on their line; the anchors stay.
    EXPECT_GT(Entry(4, 3, 0).h, 1);
    EXPECT_GT(Entry(4, 8, 0).h, 1);
    EXPECT_NEAR(Entry(4, S - 1, 0).h, 0, 1e-9);
}

TEST_F(ClutHsvView, SingleModeMovesOnePointAndARightClickShowsItsNodeAgain)
{
    view.SetSingleMode(true);
    // This spot is about 402 pixels from the centre, past the rim at 384, so the press meets empty
    // background.
    Press(QPointF(100, 100));
    EXPECT_FALSE(view.IsRubberBandRunning());
    Release(QPointF(100, 100));

    const QPointF start = At(3, 6);
    Press(start);
    Move(start + QPointF(12, 0));
    Release(start + QPointF(12, 0));
    EXPECT_NE(Entry(4, 6, 3).h, 45.0);
    EXPECT_EQ(Entry(4, 5, 3).h, 45.0) << "no interpolation";
    const TUNEBENCH::zxHSV_COORDINATE moved = Entry(4, 6, 3);

    // The right click puts the point back on its grid node on the screen while the table keeps the
    // moved entry, so from here At and Entry disagree.
    Press(At(3, 6), Qt::RightButton);
    EXPECT_EQ(At(3, 6), view.GetPoint(3, 6)->origPos);
    EXPECT_EQ(Entry(4, 6, 3).h, moved.h);
    EXPECT_EQ(Entry(4, 6, 3).s, moved.s);
}

TEST_F(ClutHsvView, RubberBandsSelectWhatTheyHoldAndAnchorsStayKey)
{
    // A band around the middle rings of line 6 (straight up).
    const QPointF a = At(6, 3);
    const QPointF b = At(6, 5);
    QSignalSpy selected(&view, SIGNAL(SignPointSelect(double, double, double)));
    // Corners out of the points' reach, so that the press starts a band.
    Press(QPointF(a.x() - 10, a.y() + 10));
    Move(QPointF(b.x() + 10, b.y() - 10));
    Release(QPointF(b.x() + 10, b.y() - 10));
    ASSERT_EQ(view.GetSelection().size(), 3u);
    EXPECT_EQ(view.GetCurrentPoint(), view.GetSelection().front());
    // One signal for the whole band, not one for each of its three points.
    EXPECT_EQ(selected.count(), 1);
    for (const TbxHsvPoint *point : view.GetSelection())
        EXPECT_TRUE(point->key);

    // Too small a band keeps the selection; a large one over nothing empties it, the current stays.
    const TbxHsvPoint *current = view.GetCurrentPoint();
    Press(QPointF(20, 20));
    Release(QPointF(25, 25));
    // A band of 5 by 5 pixels is too small to count; the 55 by 55 one below counts and holds no
    // point.
    EXPECT_EQ(view.GetSelection().size(), 3u);
    Press(QPointF(5, 5));
    Release(QPointF(60, 60));
    EXPECT_TRUE(view.GetSelection().empty());
    EXPECT_EQ(view.GetCurrentPoint(), current);

    // Right clicks: a key point loses its mark, an anchor keeps it.
    Press(At(6, 4), Qt::RightButton);
    EXPECT_FALSE(view.GetPoint(6, 4)->key);
    Press(At(6, S - 1), Qt::RightButton);
    EXPECT_TRUE(view.GetPoint(6, S - 1)->key);
}

TEST_F(ClutHsvView, TypedValuesSpreadTheBrightnessAlongTheLine)
{
    view.SetCurPointHsv(50, 0.7, 0.2);
    EXPECT_EQ(Entry(4, 6, 3).h, 45.0) << "no current point";

    Press(At(3, 6));
    Release(At(3, 6));
    view.SetCurPointHsv(50, 0.7, 0.2);
    // Typed hue and saturation reach all nine planes, whereas a drag leaves plane 8 as it was.
    for (int b = 0; b < 9; ++b) {
        EXPECT_DOUBLE_EQ(Entry(b, 6, 3).h, 50);
        EXPECT_DOUBLE_EQ(Entry(b, 6, 3).s, 0.7);
    }
    // Plane 4: up from the centre to the point's ring, down to the rim.
    EXPECT_NEAR(Entry(4, 6, 3).v, 0.2, 1e-12);
    // The point is on ring 6, so ring 3 gets 0.2 * 3 / 6 = 0.1. Ring 8 is three of the five steps
    // from the rim and gets 0.2 * 3 / 5 = 0.12.
    EXPECT_NEAR(Entry(4, 3, 3).v, 0.1, 1e-12);
    EXPECT_NEAR(Entry(4, 0, 3).v, 0, 1e-12);
    EXPECT_NEAR(Entry(4, 8, 3).v, 0.12, 1e-12);
    EXPECT_NEAR(Entry(4, S - 1, 3).v, 0, 1e-12);
    // Planes away from the middle get less, the darkest and the brightest none.
    EXPECT_NEAR(Entry(2, 6, 3).v, 0.15, 1e-12);
    // The fall-off over the planes is not linear: two planes from the middle still get 0.15 of
    // 0.2, which fits 1 - (2/4)^2 = 0.75, and four planes away that gives 0.
    EXPECT_NEAR(Entry(0, 6, 3).v, 0, 1e-12);
    EXPECT_NEAR(Entry(8, 6, 3).v, 0, 1e-12);
    EXPECT_EQ(Entry(4, 6, 4).v, 0.0) << "other lines";

    view.SetSingleMode(true);
    view.SetCurPointHsv(50, 0.7, 0.3);
    // In single mode even plane 0 gets the full brightness, and ring 3 still holds the 0.1 of the
    // earlier call.
    EXPECT_NEAR(Entry(0, 6, 3).v, 0.3, 1e-12);
    EXPECT_NEAR(Entry(4, 3, 3).v, 0.1, 1e-12) << "single mode: only the point";
}

TEST_F(ClutHsvView, EntriesOutsideTheTableAreRefused)
{
    const TUNEBENCH::zxHSV_COORDINATE entry{100, 0.5, 0.1};
    struct Case { int plane, sat, hue; bool ok; };
    for (const Case c : {Case{9, 0, 0, false}, Case{-1, 0, 0, false}, Case{0, S, 0, false}, Case{0, -1, 0, false},
                         Case{0, 0, N + 1, false}, Case{0, 0, -1, false}, Case{8, S - 1, N, true}}) {
        EXPECT_EQ(view.SetHsvEntry(c.plane, c.sat, c.hue, entry), c.ok) << c.plane << "," << c.sat << "," << c.hue;
    }
    EXPECT_EQ(Entry(8, S - 1, N).h, 100.0);
    EXPECT_EQ(Entry(0, 0, 0).h, 0.0);
    ASSERT_TRUE(view.SetHsvEntryAndUpdate(4, 7, 2, entry));
    EXPECT_EQ(At(2, 7), view.PositionOf(100, 0.5));

    // Reset: the grid again, and the host is told.
    QSignalSpy fresh(&view, SIGNAL(SignFresh()));
    view.OnReSetHSV();
    EXPECT_EQ(fresh.count(), 1);
    EXPECT_EQ(Entry(4, 7, 2).h, 30.0);
    EXPECT_EQ(At(2, 7), view.GetPoint(2, 7)->origPos);
}

TEST_F(ClutHsvView, ZonesReshapeTheTableAndThePoints)
{
    TbxClutZone &zone = view.zones[1];
    // Sampling comes first because a zone that is not sampled changes nothing. Hue 60 is node 4,
    // and 0.53 is nearest to node 5 (5 * 1.17 / 11 = 0.532), so entry (4, 5, 4) takes the full 15
    // degrees.
    zone.AddSample(0.6, 0.5, 0.2);
    ASSERT_TRUE(zone.FinishSampling());
    zone.origHsv = {60, 0.53, 0.5};
    zone.targetHsv = {75, 0.6, 0.5};
    view.ApplyZones();
    EXPECT_NEAR(Entry(4, 5, 4).h, 75, 1e-9);
    EXPECT_EQ(At(4, 5), view.PositionOf(Entry(4, 5, 4).h, Entry(4, 5, 4).s));
}
