/*
 * Drives a TunerInputViewer with synthetic mouse events and checks where it draws its image and
 * which image pixels a drag selects. Send delivers one event and Drag a full press, move and
 * release, both in widget coordinates. The viewer turns these into a selection in image pixels and
 * keeps it as a zone under currentZoneId. Tests set the widget size and image before dragging,
 * because both enter into that conversion.
 */
#include "curves/TunerInputViewer.h"

#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QApplication>
#include <gtest/gtest.h>

namespace {

// The event is handled before this returns, so results can be checked at once. A release reports
// no buttons held, as Qt does, since the state it carries is the one after the event.
void Send(QWidget *widget, QEvent::Type type, Qt::MouseButton button, const QPointF &p)
{
    QMouseEvent event(type, p, widget->mapToGlobal(p.toPoint()), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void Drag(TunerInputViewer &viewer, const QPointF &from, const QPointF &to)
{
    Send(&viewer, QEvent::MouseButtonPress, Qt::LeftButton, from);
    Send(&viewer, QEvent::MouseMove, Qt::LeftButton, to);
    Send(&viewer, QEvent::MouseButtonRelease, Qt::LeftButton, to);
}

// Takes the corners themselves, both inside the rectangle, unlike the QRect constructor with its
// width and height. Coords(75, 30, 125, 70) is 51 wide and 41 high.
QRect Coords(int left, int top, int right, int bottom)
{
    QRect r;
    r.setCoords(left, top, right, bottom);
    return r;
}

class TunerInputViewerTest : public ::testing::Test
{
protected:
    TunerInputViewer viewer;
};

} // namespace

TEST_F(TunerInputViewerTest, ImageRectangle)
{
    EXPECT_TRUE(viewer.ImageRect().isNull()) << "no image";
    const QImage image(50, 40, QImage::Format_RGB32);
    viewer.resize(200, 100);
    viewer.SetImage(&image);
    // The margins are (200 - 50) / 2 = 75 and (100 - 40) / 2 = 30. Adding the full image size for
    // the far corner gives 125 and 70.
    EXPECT_EQ(viewer.ImageRect(), Coords(75, 30, 125, 70)) << "centred, one pixel more each way";
    viewer.fitToWidget = true;
    // The smaller factor wins: 200 / 50 = 4 against 100 / 40 = 2.5. That makes 125 x 100, and the
    // left margin of 37.5 is cut to 37.
    EXPECT_EQ(viewer.ImageRect(), QRect(37, 0, 125, 100)) << "fitted in its proportions";
}

// Fitted, a 640 x 480 frame in an 800 x 300 widget is drawn 400 x 300 in the middle and nowhere
// else, and a tall widget takes it across its width; a drag names the frame's own pixels.
TEST_F(TunerInputViewerTest, TheFittedFrameKeepsItsProportions)
{
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::green);
    viewer.fitToWidget = true;
    // A white background makes the green probes below tell image from margin.
    viewer.setStyleSheet(QStringLiteral("background-color:rgb(255, 255, 255)"));
    viewer.resize(800, 300);
    viewer.SetImage(&image);
    EXPECT_EQ(viewer.ImageRect(), QRect(200, 0, 400, 300));
    const QImage shot = viewer.grab().toImage();
    // The frame covers x from 200 to 599, so these points lie just inside its edges and the next
    // two just outside.
    for (const QPoint p : {QPoint(205, 150), QPoint(400, 150), QPoint(594, 150)})
        EXPECT_EQ(QColor(shot.pixel(p)), QColor(Qt::green)) << p.x();
    for (const QPoint p : {QPoint(195, 150), QPoint(605, 150)})
        EXPECT_NE(QColor(shot.pixel(p)), QColor(Qt::green)) << p.x();
    Drag(viewer, QPointF(250, 75), QPointF(350, 150));
    // The scale is 300 / 480 = 0.625. The press gives (250 - 200) / 0.625 = 80 and 75 / 0.625 =
    // 120; the release gives 150 / 0.625 = 240 both ways.
    EXPECT_EQ(viewer.selectionRect, Coords(80, 120, 240, 240));

    viewer.resize(300, 800);
    // Here the width limits: 300 / 640 of 480 is 225, and (800 - 225) / 2 is cut to 287.
    EXPECT_EQ(viewer.ImageRect(), QRect(0, 287, 300, 225));
}

TEST_F(TunerInputViewerTest, AClickSelectsOneWidgetPixel)
{
    QSignalSpy selected(&viewer, SIGNAL(ZoneSelectClutImg()));
    viewer.fitToWidget = true;
    viewer.resize(200, 160);
    const QImage large(400, 320, QImage::Format_RGB32);
    viewer.SetImage(&large);
    // Press and release both round to the widget pixel (50, 40), so this counts as a click.
    // Cutting off the fractions would give two different pixels.
    Send(&viewer, QEvent::MouseButtonPress, Qt::LeftButton, QPointF(49.6, 40.2));
    Send(&viewer, QEvent::MouseButtonRelease, Qt::LeftButton, QPointF(50.4, 39.7));
    EXPECT_EQ(selected.count(), 1);
    // The image is twice the widget's size, so pixel 50 starts at 100 and its neighbour 51 at 102.
    EXPECT_EQ(viewer.selectionRect, Coords(100, 80, 102, 82)) << "a widget pixel covers several image pixels";

    const QImage small(50, 40, QImage::Format_RGB32);
    viewer.SetImage(&small);
    Send(&viewer, QEvent::MouseButtonPress, Qt::LeftButton, QPointF(100, 80));
    Send(&viewer, QEvent::MouseButtonRelease, Qt::LeftButton, QPointF(100, 80));
    // Now one image pixel spans four widget pixels: 100 / 4 and 101 / 4 both give 25, so the edges
    // coincide.
    EXPECT_EQ(viewer.selectionRect.left(), viewer.selectionRect.right()) << "an empty width on a smaller image";
    EXPECT_EQ(viewer.selectionRect.left(), 25);
}

TEST_F(TunerInputViewerTest, DragsStayInTheImage)
{
    const QImage image(50, 40, QImage::Format_RGB32);
    viewer.resize(200, 100);
    viewer.SetImage(&image);
    Drag(viewer, QPointF(100, 50), QPointF(190, -20));
    // The band ends at the image rectangle (75, 30, 125, 70).
    EXPECT_EQ(viewer.selectionRect, Coords(25, 0, 49, 20));
    Drag(viewer, QPointF(100, 50), QPointF(0, 99));
    EXPECT_EQ(viewer.selectionRect, Coords(0, 20, 25, 39));
    EXPECT_EQ(viewer.GetZones().size(), 1u) << "the same id moves its zone";
    // A new id makes the next drag add a zone instead of moving the existing one.
    viewer.currentZoneId = 4;
    Drag(viewer, QPointF(80, 35), QPointF(90, 45));
    ASSERT_EQ(viewer.GetZones().size(), 2u);
    EXPECT_EQ(viewer.GetZones()[1].second, 4);
    EXPECT_EQ(viewer.GetZones()[0].first, Coords(0, 20, 25, 39));
    viewer.show();
    EXPECT_FALSE(viewer.grab().isNull()) << "zones, labels and the band paint";
}

TEST_F(TunerInputViewerTest, ReleasesWithoutDragKeepTheSelection)
{
    QSignalSpy selected(&viewer, SIGNAL(ZoneSelectClutImg()));
    Send(&viewer, QEvent::MouseButtonPress, Qt::LeftButton, QPointF(10, 10));
    Send(&viewer, QEvent::MouseButtonRelease, Qt::LeftButton, QPointF(20, 20));
    EXPECT_EQ(selected.count(), 1) << "without an image the press is ignored, the release still tells";
    EXPECT_TRUE(viewer.GetZones().empty());
    // These corners describe a default QRect, so no selection has been made.
    EXPECT_EQ(viewer.selectionRect, Coords(0, 0, -1, -1));

    const QImage image(50, 40, QImage::Format_RGB32);
    viewer.resize(200, 100);
    viewer.SetImage(&image);
    Drag(viewer, QPointF(80, 35), QPointF(90, 45));
    const QRect selection = viewer.selectionRect;
    Send(&viewer, QEvent::MouseButtonPress, Qt::RightButton, QPointF(100, 50));
    Send(&viewer, QEvent::MouseButtonRelease, Qt::RightButton, QPointF(110, 60));
    // One signal from the release without an image, one from the drag and one from the right
    // button, which selects nothing.
    EXPECT_EQ(selected.count(), 3);
    EXPECT_EQ(viewer.selectionRect, selection);
    EXPECT_EQ(viewer.GetZones().size(), 1u);
}

TEST_F(TunerInputViewerTest, ZoneBookkeeping)
{
    const QImage image(50, 40, QImage::Format_RGB32);
    viewer.resize(200, 100);
    viewer.SetImage(&image);
    // Three zones on the same rectangle, with ids 1, 2 and 3.
    for (int id = 1; id <= 3; ++id) {
        viewer.currentZoneId = id;
        Drag(viewer, QPointF(80, 35), QPointF(90, 45));
    }
    const QRect same = viewer.selectionRect;
    // A zone on another rectangle, so calls that take the shared rectangle have one entry they
    // must leave alone.
    viewer.currentZoneId = 9;
    Drag(viewer, QPointF(100, 50), QPointF(110, 60));
    ASSERT_EQ(viewer.GetZones().size(), 4u);

    // The ids now run 7, 2, 3, 9. Relabelling takes the first match, but the removal below takes
    // the last, which is id 3.
    viewer.SetZoneId(same, 7);
    EXPECT_EQ(viewer.GetZones()[0].second, 7) << "the first match is relabelled";
    EXPECT_EQ(viewer.GetZones()[1].second, 2);
    viewer.RemoveZone(same);
    ASSERT_EQ(viewer.GetZones().size(), 3u);
    EXPECT_EQ(viewer.GetZones()[1].second, 2) << "the last match went";
    EXPECT_EQ(viewer.GetZones()[2].second, 9);
    // A rectangle that no zone has changes nothing.
    viewer.RemoveZone(Coords(1, 2, 3, 4));
    EXPECT_EQ(viewer.GetZones().size(), 3u);

    viewer.currentZoneId = 2;
    Drag(viewer, QPointF(76, 31), QPointF(78, 33));
    // Removal by id ignores the rectangle, and ids 7 and 9 remain.
    viewer.RemoveZonesById(2);
    ASSERT_EQ(viewer.GetZones().size(), 2u);
    EXPECT_EQ(viewer.GetZones()[0].second, 7);
    viewer.ClearZones();
    EXPECT_TRUE(viewer.GetZones().empty());
}
