/*
 * Drives a CLUTInputViewer with synthetic mouse drags and checks the selection rectangles it
 * reports and the pixels it paints. A test sets the viewer's size, display mode and image, sends a
 * drag in widget coordinates and reads the result back from GetSelRects() in image pixels.
 * Positions are scaled by the area the image is drawn over and rounded to the nearest image pixel,
 * so an expected value depends on viewer size, image size and mode together. Painting is checked
 * on a grab of the widget, without showing it.
 */
#include "colour/CLUTInputViewer.h"

#include "ViewerMouse.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <ostream>

// Rectangles in test messages.
inline void PrintTo(const QRect &r, std::ostream *os)
{
    *os << "(" << r.left() << ", " << r.top() << ", " << r.right() << ", " << r.bottom() << ")";
}

namespace {

// The colour in which the viewer outlines a selection; the resize test looks for it at the
// computed edges.
const QColor kRed(255, 0, 0);

using viewermouse::Drag;
using viewermouse::SendMouse;

// A 4 x 4 black image stretched over a 400 x 400 viewer: 100 widget pixels an image pixel.
struct StretchedViewer {
    StretchedViewer()
        : image(4, 4, QImage::Format_RGB32)
    {
        image.fill(Qt::black);
        viewer.resize(400, 400);
        viewer.SetDisplayMode(CLUTInputViewer::DisplayStretch);
        viewer.SetImage(&image);
    }
    // Renders the widget anew on each call, so it sees the current selections and size. The
    // coordinates equal widget pixels at a device pixel ratio of 1.
    QColor Pixel(int x, int y) { return QColor(viewer.grab().toImage().pixel(x, y)); }

    // Declared before the viewer that is given its address: members are destroyed in reverse
    // order, so the image outlives the viewer.
    QImage image;
    CLUTInputViewer viewer;
};

TEST(CLUTInputViewer, ClicksAndStraightDragsAddNothing)
{
    const QPoint ends[] = {{100, 100}, {300, 100}, {100, 300}};
    // The first drag does not move, the second keeps its y and the third its x, so each rectangle
    // has no extent in at least one direction. A new viewer per drag keeps the cases apart.
    for (const QPoint end : ends) {
        StretchedViewer s;
        Drag(s.viewer, QPoint(100, 100), end);
        EXPECT_TRUE(s.viewer.GetSelRects().isEmpty()) << end.x() << "," << end.y();
    }
}

TEST(CLUTInputViewer, DragGivesImagePixelRectangle)
{
    StretchedViewer s;
    Drag(s.viewer, QPoint(0, 0), QPoint(100, 100));
    ASSERT_EQ(s.viewer.GetSelRects().size(), 1);
    EXPECT_EQ(s.viewer.GetSelRects()[0], QRect(QPoint(0, 0), QPoint(1, 1)));
    // Less than one image pixel: left == right and top == bottom, not added.
    Drag(s.viewer, QPoint(100, 100), QPoint(110, 110));
    EXPECT_EQ(s.viewer.GetSelRects().size(), 1);
    // Corners in any order give an ordered rectangle.
    Drag(s.viewer, QPoint(300, 100), QPoint(150, 250));
    ASSERT_EQ(s.viewer.GetSelRects().size(), 2);
    // x 300 and 150 are 3 and 1.5 image pixels, y 100 and 250 are 1 and 2.5; the halves round up,
    // giving 2 to 3 and 1 to 3.
    EXPECT_EQ(s.viewer.GetSelRects()[1], QRect(QPoint(2, 1), QPoint(3, 3)));
}

TEST(CLUTInputViewer, DragLeavingTheImageIsClamped)
{
    StretchedViewer s;
    Drag(s.viewer, QPoint(200, 200), QPoint(-50, 1000));
    ASSERT_EQ(s.viewer.GetSelRects().size(), 1);
    // x -50 is clamped to 0 and y 1000 to the lower edge at 400, which is 4: one past the last row
    // index of a 4-row image.
    EXPECT_EQ(s.viewer.GetSelRects()[0], QRect(QPoint(0, 2), QPoint(2, 4)));
}

TEST(CLUTInputViewer, SelectionLimits)
{
    struct Case {
        int flags;
        int limit;
    };
    for (const Case c : {Case{0, 8}, Case{CLUTInputViewer::SelectSingle, 1}}) {
        StretchedViewer s;
        s.viewer.SetSelectMode(c.flags);
        // Nine drags, one more than the larger limit. Their starts fall on image columns 0 to 2,
        // so several rectangles are equal and still count separately.
        for (int i = 0; i < 9; ++i)
            Drag(s.viewer, QPoint(10 + 20 * i, 10), QPoint(390, 390));
        EXPECT_EQ(s.viewer.GetSelRects().size(), c.limit) << c.flags;
        s.viewer.ClearSelRects();
        EXPECT_TRUE(s.viewer.GetSelRects().isEmpty());
        Drag(s.viewer, QPoint(10, 10), QPoint(390, 390));
        EXPECT_EQ(s.viewer.GetSelRects().size(), 1) << "a new selection after clearing";
    }
}

TEST(CLUTInputViewer, RectanglesFollowAResize)
{
    StretchedViewer s;
    Drag(s.viewer, QPoint(0, 0), QPoint(100, 100)); // image (0, 0, 1, 1)
    EXPECT_EQ(s.Pixel(100, 50), kRed);             // right edge
    EXPECT_EQ(s.Pixel(50, 100), kRed);             // bottom edge
    EXPECT_EQ(s.Pixel(50, 50), QColor(Qt::black));
    // At 800 pixels an image pixel is 200 wide, so the right edge moves from x 100 to 200 and the
    // old place turns black again.
    s.viewer.resize(800, 800);
    EXPECT_EQ(s.Pixel(200, 100), kRed);
    EXPECT_EQ(s.Pixel(100, 200), kRed);
    EXPECT_EQ(s.Pixel(100, 50), QColor(Qt::black));
}

// Fitted, a wide image keeps its shape: 8 x 4 in 400 x 400 is 400 x 200 in the middle, and a drag
// names the image's own pixels.
TEST(CLUTInputViewer, TheFittedImageKeepsItsProportions)
{
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(QColor(0, 255, 0));
    CLUTInputViewer viewer;
    viewer.resize(400, 400);
    viewer.SetDisplayMode(CLUTInputViewer::DisplayStretch);
    viewer.SetImage(&image);
    const QImage shot = viewer.grab().toImage();
    // The scale is the smaller of 400 / 8 and 400 / 4, that is 50; the 200 rows left over are
    // split into 100 above and 100 below.
    EXPECT_EQ(viewer.ImageArea(), QRect(0, 100, 400, 200));
    EXPECT_EQ(QColor(shot.pixel(200, 110)), QColor(0, 255, 0));
    EXPECT_NE(QColor(shot.pixel(200, 90)), QColor(0, 255, 0));
    EXPECT_NE(QColor(shot.pixel(200, 310)), QColor(0, 255, 0));
    Drag(viewer, QPoint(0, 100), QPoint(100, 200));
    ASSERT_EQ(viewer.GetSelRects().size(), 1);
    EXPECT_EQ(viewer.GetSelRects()[0], QRect(QPoint(0, 0), QPoint(2, 2)));
}

TEST(CLUTInputViewer, CentredImageAndPressesOutsideIt)
{
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(QColor(0, 255, 0));
    CLUTInputViewer viewer;
    viewer.resize(400, 400);
    viewer.SetImage(&image);
    const QImage shot = viewer.grab().toImage();
    // Centred at scale 1: drawn over (150, 150) .. (250, 250).
    for (const QPoint p : {QPoint(150, 150), QPoint(200, 200), QPoint(250, 250)})
        EXPECT_EQ(QColor(shot.pixel(p)), QColor(0, 255, 0)) << p.x();
    for (const QPoint p : {QPoint(148, 200), QPoint(200, 252)})
        EXPECT_NE(QColor(shot.pixel(p)), QColor(0, 255, 0)) << p.x();

    // The press decides: it lies outside the image, so nothing is selected although the release is
    // inside.
    Drag(viewer, QPoint(100, 100), QPoint(200, 200));
    EXPECT_TRUE(viewer.GetSelRects().isEmpty());
    Drag(viewer, QPoint(150, 150), QPoint(400, 400)); // ends clamped to the image's corner
    ASSERT_EQ(viewer.GetSelRects().size(), 1);
    const QRect r = viewer.GetSelRects()[0];
    EXPECT_EQ(r.topLeft(), QPoint(0, 0));
    EXPECT_EQ(r.right(), 99); // (250 - 150) / 101 of the image
    EXPECT_EQ(r.bottom(), 99);
}

TEST(CLUTInputViewer, WithoutAnImageNothingHappens)
{
    CLUTInputViewer viewer;
    viewer.resize(200, 200);
    Drag(viewer, QPoint(10, 10), QPoint(100, 100));
    EXPECT_TRUE(viewer.GetSelRects().isEmpty());
    // A null QImage has to behave like no image at all, in the stretched mode too, where its size
    // would enter the scaling.
    QImage empty;
    viewer.SetImage(&empty);
    viewer.SetDisplayMode(CLUTInputViewer::DisplayStretch);
    Drag(viewer, QPoint(10, 10), QPoint(100, 100));
    EXPECT_TRUE(viewer.GetSelRects().isEmpty());
    EXPECT_FALSE(viewer.grab().isNull());
}

} // namespace
