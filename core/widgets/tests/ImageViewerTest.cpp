/*
 * Checks how an image viewer widget fits, zooms, pans, selects and paints an image, by sending it
 * synthetic mouse and wheel events and reading back its state or its grabbed pixels. A setup
 * helper sizes a probe subclass, chooses the scale mode, sets an image and paints it, in that
 * order; the probe exposes the rectangle the image occupies. Tests that change the scale and then
 * rely on that rectangle paint again first. Grabbing paints without a visible window; the repaint
 * test alone shows one, because it counts paints that the event loop delivers.
 */
#include "widgets/ImageViewer.h"

#include "WidgetTestUtil.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// Reads the image rectangle and counts paints; an optional action runs inside the paint step.
class ProbeViewer : public ImageViewer
{
public:
    using ImageViewer::ImageViewer;
    QRect imageRect() const { return m_rcImage; }
    int paints = 0;
    std::function<void()> duringPaint;

    void DrawOnImage(QPainter *painter) override
    {
        // The base step runs first, so the action is called while the paint event is still being
        // handled, after the viewer's own drawing on the image.
        ImageViewer::DrawOnImage(painter);
        if (duringPaint)
            duringPaint();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        ImageViewer::paintEvent(event);
    }
};

QImage filledImage(int w, int h, QColor color = Qt::black)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// A viewer of the given size inside a parent, with the image set and painted once.
struct ViewerSetup {
    // Size and mode are set before the image because the fitted scale is worked out when the image
    // is set. With a parent, Qt's parent-child ownership deletes the viewer; without one, the
    // unique pointer does, so there is exactly one owner in either case.
    explicit ViewerSetup(QSize widget, QSize imageSize, ImageViewer::SCALE_MODE_E mode, bool withParent = true)
        : parent(withParent ? new QWidget : nullptr)
        , image(filledImage(imageSize.width(), imageSize.height()))
    {
        viewer = new ProbeViewer(parent.get());
        if (!parent)
            owned.reset(viewer);
        viewer->resize(widget);
        viewer->SetScaleMode(mode);
        viewer->SetImage(&image, false);
        paint();
    }
    // Grabbing renders the widget at once, even though it was never shown, so the image rectangle
    // is up to date when this returns.
    void paint() { viewer->grab(); }

    std::unique_ptr<QWidget> parent;
    std::unique_ptr<ProbeViewer> owned;
    QImage image;
    ProbeViewer *viewer = nullptr;
};

// The move carries the left button as held, because a widget without mouse tracking gets no move
// events while all buttons are up.
void dragLeft(QWidget &w, QPoint from, QPoint to)
{
    QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, from);
    sendMouseMove(w, to, Qt::LeftButton);
    QTest::mouseRelease(&w, Qt::LeftButton, Qt::NoModifier, to);
}

// The edges are inclusive pixel coordinates, as QRect stores them. All zeros therefore differs
// from a default QRect, whose right and bottom are -1; the tests use the all-zero rectangle for
// "no selection".
QRect selRect(int l, int t, int r, int b)
{
    QRect rect;
    rect.setCoords(l, t, r, b);
    return rect;
}

TEST(ImageViewer, FitUsesNinetyFivePercentOfTheLimitingSide)
{
    struct Case {
        QSize widget;
        QSize image;
        float minScale;
        float expected;
    };
    const Case cases[] = {
        {{800, 600}, {4000, 3000}, 0.25f, 0.25f},  // 760 / 4000 = 0.19, raised to the minimum
        {{800, 600}, {4000, 3000}, 0.1f, 0.19f},
        {{1000, 500}, {400, 400}, 0.25f, 1.1875f}, // 475 / 400
    };
    // The smaller of the two side ratios wins: for 1000 x 500 and a 400 x 400 image the width
    // would allow 950 / 400 = 2.375, but the height allows just 475 / 400. The limits are set
    // before the image, since the minimum takes part in the fit. No paint is needed to read the
    // scale.
    for (const Case &c : cases) {
        ImageViewer viewer;
        viewer.resize(c.widget);
        viewer.SetScaleMode(ImageViewer::SCALE_MODE_VIEW);
        viewer.SetParams(ImageViewer::SCALE_METHOD_ADD, c.minScale, 8.0f, 0.25f);
        const QImage image = filledImage(c.image.width(), c.image.height());
        viewer.SetImage(&image, false);
        EXPECT_FLOAT_EQ(viewer.GetScale(), c.expected) << c.widget.width() << "x" << c.widget.height();
        EXPECT_EQ(viewer.GetSel(), selRect(0, 0, 0, 0));
    }
}

TEST(ImageViewer, SameSizeImageKeepsScaleAndSelectionOtherSizeRefits)
{
    ViewerSetup s({400, 300}, {400, 300}, ImageViewer::SCALE_MODE_VIEW);
    ImageViewer &viewer = *s.viewer;
    viewer.SetScale(2.0f, false);
    // Without this paint the drag would be mapped with the rectangle of the earlier fitted scale
    // instead of the one for scale 2.
    s.paint();
    dragLeft(viewer, {150, 100}, {250, 200});
    const QRect sel = viewer.GetSel();

    // The new image differs in content but not in size, which shows that the size alone decides
    // whether zoom and selection survive.
    const QImage same = filledImage(400, 300, Qt::white);
    viewer.SetImage(&same, true);
    EXPECT_FLOAT_EQ(viewer.GetScale(), 2.0f);
    EXPECT_EQ(viewer.GetSel(), sel);

    const QImage other = filledImage(200, 100);
    viewer.SetImage(&other, true);
    EXPECT_FLOAT_EQ(viewer.GetScale(), 1.9f); // int(400 * 0.95) / 200: the width decides
    EXPECT_EQ(viewer.GetSel(), selRect(0, 0, 0, 0));
}

TEST(ImageViewer, FixedModeStretchesWhenAskedAndIgnoresZoom)
{
    ViewerSetup s({500, 200}, {100, 100}, ImageViewer::SCALE_MODE_FIXED);
    ProbeViewer &viewer = *s.viewer;
    // The square image takes the full height of 200, so its left edge lies at (500 - 200) / 2 =
    // 150.
    EXPECT_EQ(viewer.imageRect(), QRect(150, 0, 200, 200));
    viewer.SetKeepAspect(false);
    viewer.grab();
    EXPECT_EQ(viewer.imageRect(), QRect(0, 0, 500, 200));
    viewer.SetScale(3.0f, true);
    // The spy is attached after the direct scale change, so the count below concerns the wheel
    // alone.
    QSignalSpy scaled(&viewer, SIGNAL(MsgImgViewScale()));
    sendWheel(viewer, {250, 100}, 1);
    EXPECT_FLOAT_EQ(viewer.GetScale(), 1.0f);
    EXPECT_EQ(scaled.count(), 0);
}

// Kept to its proportions (the default), a 640 x 480 image in an 800 x 300 widget is 400 x 300 in
// the middle, drawn there only, and a drag on it gives image pixels as on an undistorted view.
TEST(ImageViewer, FixedModeKeepsTheProportions)
{
    ViewerSetup s({800, 300}, {640, 480}, ImageViewer::SCALE_MODE_FIXED);
    ProbeViewer &viewer = *s.viewer;
    s.image.fill(Qt::red);
    viewer.SetImage(&s.image, false); // the viewer shows what it was given: the red image once set again
    viewer.setStyleSheet(QStringLiteral("background-color:rgb(255, 255, 255)"));
    const QImage shot = viewer.grab().toImage();
    // The height limits the fit: 300 / 480 = 0.625, and 640 * 0.625 = 400. The image covers
    // columns 200 to 599, so the probes at 195 and 605 fall just outside it and 205 just inside.
    EXPECT_EQ(viewer.imageRect(), QRect(200, 0, 400, 300));
    EXPECT_EQ(QColor(shot.pixel(400, 150)), QColor(Qt::red));
    EXPECT_EQ(QColor(shot.pixel(205, 150)), QColor(Qt::red));
    EXPECT_NE(QColor(shot.pixel(195, 150)), QColor(Qt::red));
    EXPECT_NE(QColor(shot.pixel(605, 150)), QColor(Qt::red));
    // Each point loses the image's left offset and is divided by 0.625: (250 - 200) / 0.625 = 80,
    // 75 / 0.625 = 120, (350 - 200) / 0.625 = 240 and 150 / 0.625 = 240.
    dragLeft(viewer, {250, 75}, {350, 150});
    EXPECT_EQ(viewer.GetSel(), selRect(80, 120, 240, 240));

    // A tall widget: the image across its width, centred in height.
    viewer.resize(300, 800);
    viewer.grab();
    // Now the width limits: 300 / 640 * 480 = 225 rows, and (800 - 225) / 2 = 287.5 is cut to 287.
    EXPECT_EQ(viewer.imageRect(), QRect(0, 287, 300, 225));
    viewer.SetKeepAspect(false);
    viewer.grab();
    EXPECT_EQ(viewer.imageRect(), QRect(0, 0, 300, 800));
}

TEST(ImageViewer, WheelStepsAdditiveAndMultiplicative)
{
    struct Case {
        ImageViewer::SCALE_METHOD_E method;
        float step;
        std::vector<int> notches;
        std::vector<float> scales;
    };
    // Entry i of the scales is the value expected after notch i, so both lists need the same
    // length. The additive row runs down to the minimum 0.25 and stays there on one more notch;
    // the multiplicative row does the same at the maximum 8, then halves to 4.
    const Case cases[] = {
        {ImageViewer::SCALE_METHOD_ADD, 0.25f, {1, -1, -1, -1, -1, -1}, {1.25f, 1.0f, 0.75f, 0.5f, 0.25f, 0.25f}},
        {ImageViewer::SCALE_METHOD_MUL, 2.0f, {1, 1, 1, 1, -1}, {2.0f, 4.0f, 8.0f, 8.0f, 4.0f}},
    };
    for (const Case &c : cases) {
        ViewerSetup s({400, 300}, {400, 300}, ImageViewer::SCALE_MODE_VIEW);
        ImageViewer &viewer = *s.viewer;
        viewer.SetParams(c.method, 0.25f, 8.0f, c.step);
        // Setting up the image fitted it to 0.95, so the scale is put to 1 to give the steps a
        // round starting point.
        viewer.SetScale(1.0f, false);
        QSignalSpy scaled(&viewer, SIGNAL(MsgImgViewScale()));
        for (size_t i = 0; i < c.notches.size(); ++i) {
            // The wheel event stays unaccepted so that it also reaches the parent.
            EXPECT_FALSE(sendWheel(viewer, {10, 10}, c.notches[i]));
            EXPECT_FLOAT_EQ(viewer.GetScale(), c.scales[i]) << "method " << c.method << " step " << i;
        }
        // A notch that is stopped by a limit still sends the signal: the additive row has six
        // notches and expects six signals, though the last one leaves the scale at 0.25.
        EXPECT_EQ(scaled.count(), static_cast<int>(c.notches.size()));
    }
}

TEST(ImageViewer, ZoomAtPointerKeepsTheImagePointUnderThePointer)
{
    ViewerSetup s({400, 300}, {400, 300}, ImageViewer::SCALE_MODE_POINTER);
    ProbeViewer &viewer = *s.viewer;
    viewer.SetScale(1.0f, false);
    s.paint();
    // The pointer is off the centre (200, 150) on purpose. A zoom about the centre would move the
    // image point under it by about 20 columns and 10 rows, far beyond the tolerance of one pixel
    // that rounding needs.
    const QPoint pointer(300, 200);
    QPoint before;
    ASSERT_TRUE(viewer.DQPointToImgPoint(pointer, before));

    QSignalSpy scaled(&viewer, SIGNAL(MsgImgViewScale()));
    sendWheel(viewer, pointer, 1);
    s.paint();
    EXPECT_FLOAT_EQ(viewer.GetScale(), 1.25f);
    EXPECT_EQ(scaled.count(), 1);
    QPoint after;
    ASSERT_TRUE(viewer.DQPointToImgPoint(pointer, after));
    EXPECT_LE(std::abs(after.x() - before.x()), 1);
    EXPECT_LE(std::abs(after.y() - before.y()), 1);

    // Outside the image rectangle the wheel changes nothing.
    viewer.SetScale(0.5f, false);
    s.paint();
    const QRect rect = viewer.imageRect();
    // At half scale the image is about 200 x 150, so the corner should be free. The assertion
    // confirms it, because the zoom at the pointer has moved the image away from the centre.
    ASSERT_FALSE(rect.contains(QPoint(5, 5)));
    sendWheel(viewer, {5, 5}, 1);
    EXPECT_FLOAT_EQ(viewer.GetScale(), 0.5f);
    EXPECT_EQ(scaled.count(), 1);
}

TEST(ImageViewer, RightButtonPansInZoomModesOnly)
{
    struct Case {
        ImageViewer::SCALE_MODE_E mode;
        QPoint shift;
    };
    // The drag goes from (100, 100) to (130, 80), so a zoom mode shifts the image by (30, -20),
    // while the fixed mode leaves it in place.
    const Case cases[] = {
        {ImageViewer::SCALE_MODE_VIEW, {30, -20}},
        {ImageViewer::SCALE_MODE_FIXED, {0, 0}},
    };
    for (const Case &c : cases) {
        ViewerSetup s({400, 300}, {400, 300}, c.mode);
        ProbeViewer &viewer = *s.viewer;
        viewer.SetScale(1.0f, false);
        s.paint();
        const QRect before = viewer.imageRect();
        QTest::mousePress(&viewer, Qt::RightButton, Qt::NoModifier, {100, 100});
        sendMouseMove(viewer, {130, 80}, Qt::RightButton);
        // The cursor during the drag is checked for the zoom mode alone; after the release both
        // modes must show the arrow.
        if (c.mode != ImageViewer::SCALE_MODE_FIXED) {
            EXPECT_EQ(viewer.cursor().shape(), Qt::SizeAllCursor);
        }
        QTest::mouseRelease(&viewer, Qt::RightButton, Qt::NoModifier, {130, 80});
        s.paint();
        EXPECT_EQ(viewer.imageRect(), before.translated(c.shift)) << "mode " << c.mode;
        EXPECT_EQ(viewer.cursor().shape(), Qt::ArrowCursor);
    }
}

TEST(ImageViewer, SelectionInImagePixelsStaysInsideTheImage)
{
    struct Case {
        ImageViewer::SCALE_MODE_E mode;
        float scale;
        QSize widget;
        QSize image;
        QPoint from;
        QPoint to;
        QRect expected;
    };
    // Widget points become image pixels by subtracting the image's corner and dividing by the
    // scale, rounded down. In the last row (299 - 100) / 2 = 99.5 gives 99 and (224 - 75) / 2 =
    // 74.5 gives 74, so a click without movement selects one pixel. The second row drags backwards
    // and must give the same ordered rectangle as the first.
    const Case cases[] = {
        {ImageViewer::SCALE_MODE_FIXED, 1.0f, {400, 300}, {400, 300}, {40, 30}, {120, 90}, selRect(40, 30, 120, 90)},
        {ImageViewer::SCALE_MODE_FIXED, 1.0f, {400, 300}, {400, 300}, {120, 90}, {40, 30}, selRect(40, 30, 120, 90)},
        // Widget larger than the image: the far corner is the last pixel, not one beyond.
        {ImageViewer::SCALE_MODE_FIXED, 1.0f, {800, 600}, {400, 300}, {2, 2}, {799, 599}, selRect(1, 1, 399, 299)},
        // Zoomed to 2: image rectangle (100, 75)-(300, 225); the drag runs past it.
        {ImageViewer::SCALE_MODE_VIEW, 2.0f, {400, 300}, {100, 75}, {100, 75}, {390, 290}, selRect(0, 0, 99, 74)},
        {ImageViewer::SCALE_MODE_VIEW, 2.0f, {400, 300}, {100, 75}, {299, 224}, {299, 224}, selRect(99, 74, 99, 74)},
    };
    for (const Case &c : cases) {
        ViewerSetup s(c.widget, c.image, c.mode);
        ImageViewer &viewer = *s.viewer;
        viewer.SetScale(c.scale, false);
        s.paint();
        QSignalSpy selected(&viewer, SIGNAL(SelectImg()));
        dragLeft(viewer, c.from, c.to);
        // Press, move and release together must send one selection signal.
        EXPECT_EQ(selected.count(), 1);
        EXPECT_EQ(viewer.GetSel(), c.expected)
            << "from " << c.from.x() << "," << c.from.y() << " to " << c.to.x() << "," << c.to.y();
    }
}

TEST(ImageViewer, PointerAndZoomSignalsNeedAParentSelectionDoesNot)
{
    for (bool withParent : {true, false}) {
        ViewerSetup s({400, 300}, {400, 300}, ImageViewer::SCALE_MODE_FIXED, withParent);
        ImageViewer &viewer = *s.viewer;
        QSignalSpy moved(&viewer, SIGNAL(MsgImgViewMove(int, int)));
        QSignalSpy selected(&viewer, SIGNAL(SelectImg()));
        QSignalSpy scaled(&viewer, SIGNAL(MsgImgViewScale()));
        sendMouseMove(viewer, {200, 150}); // dropped by Qt: no button held, no mouse tracking
        dragLeft(viewer, {10, 10}, {200, 150});
        // The mode changes after the drag because the fixed mode ignores the wheel and would send
        // no zoom signal even with a parent.
        viewer.SetScaleMode(ImageViewer::SCALE_MODE_VIEW);
        sendWheel(viewer, {200, 150}, 1);

        EXPECT_EQ(selected.count(), 1);
        EXPECT_EQ(scaled.count(), withParent ? 1 : 0);
        // The one move expected is the one inside the drag. This has to be an ASSERT, since
        // reading the first entry of an empty spy would be invalid.
        ASSERT_EQ(moved.count(), withParent ? 1 : 0);
        if (withParent) {
            EXPECT_EQ(moved.first().at(0).toInt(), 200);
            EXPECT_EQ(moved.first().at(1).toInt(), 150);
        }
    }
}

// Being null depends on whether an image was set, not on its content: a QImage without pixels ends
// the null state, and the reset brings it back. Converting a point must then report failure, as
// there is no pixel to map to.
TEST(ImageViewer, EmptyImageCountsAsSetButConvertsNothing)
{
    ImageViewer viewer;
    EXPECT_TRUE(viewer.IsNull());
    const QImage empty;
    viewer.SetImage(&empty, true);
    EXPECT_FALSE(viewer.IsNull());
    QPoint p;
    EXPECT_FALSE(viewer.DQPointToImgPoint({1, 1}, p));
    viewer.ReSetImage(true);
    EXPECT_TRUE(viewer.IsNull());
}

TEST(ImageViewer, AssistLinesOnlyInFixedModeWithBothFlags)
{
    struct Case {
        ImageViewer::SCALE_MODE_E mode;
        bool show;
        bool overlay;
        bool drawn;
    };
    const Case cases[] = {
        {ImageViewer::SCALE_MODE_FIXED, true, true, true},
        {ImageViewer::SCALE_MODE_FIXED, false, true, false},
        {ImageViewer::SCALE_MODE_FIXED, true, false, false},
        {ImageViewer::SCALE_MODE_VIEW, true, true, false},
    };
    const QColor cyan(0, 255, 255);
    for (const Case &c : cases) {
        ViewerSetup s({400, 300}, {200, 150}, c.mode);
        ImageViewer &viewer = *s.viewer;
        viewer.AddAssistLine(true, 75);  // row 75 of 150: widget row 150
        viewer.AddAssistLine(false, 50); // column 50 of 200: widget column 100
        viewer.SetIsDrawOnImage(c.overlay);
        viewer.SetShowAssistLines(c.show);
        const QImage shot = viewer.grab().toImage();
        // Each probe sits on one line and away from the other: (20, 150) on the row line, (100,
        // 20) on the column line. Comparing with the expected flag covers drawn and undrawn cases
        // alike.
        EXPECT_EQ(QColor(shot.pixel(20, 150)) == cyan, c.drawn) << "mode " << c.mode;
        EXPECT_EQ(QColor(shot.pixel(100, 20)) == cyan, c.drawn) << "mode " << c.mode;
    }
}

TEST(ImageViewer, ZoomedFarInStillShowsTheImage)
{
    // At scale 100 a 1000 x 1000 image spans 100001 x 100001 widget pixels, far more than a
    // scaled copy of the whole image could hold; the widget shows image columns 498 to 501.
    QImage image(1000, 1000, QImage::Format_RGB32);
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            image.setPixel(x, y, x < 500 ? qRgb(0, 0, 255) : qRgb(255, 255, 0));
    ImageViewer viewer;
    viewer.resize(400, 300);
    viewer.SetScaleMode(ImageViewer::SCALE_MODE_VIEW);
    // The upper limit is raised to 100 first, so that the scale set below lies within the limits.
    viewer.SetParams(ImageViewer::SCALE_METHOD_ADD, 0.25f, 100.0f, 0.25f);
    viewer.SetImage(&image, false);
    viewer.SetScale(100.0f, false);
    const QImage shot = viewer.grab().toImage();
    // The widget shows 400 / 100 = 4 image columns, and the colour edge between columns 499 and
    // 500 lies at the widget's middle, 200. The probes stand 100 pixels to either side of it.
    EXPECT_EQ(QColor(shot.pixel(100, 150)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(shot.pixel(300, 150)), QColor(255, 255, 0));
}

TEST(ImageViewer, RepaintRequestsFromThePaintStepAreDropped)
{
    QWidget window;
    window.resize(400, 300);
    const QImage image = filledImage(400, 300);
    ProbeViewer *viewer = new ProbeViewer(&window);
    viewer->resize(400, 300);
    viewer->SetScaleMode(ImageViewer::SCALE_MODE_VIEW);
    viewer->SetImage(&image, false);
    // If one of these requests got through, every paint would schedule the next and the counter
    // would keep climbing.
    viewer->duringPaint = [viewer]() {
        viewer->SetShowAssistLines(true);
        viewer->SetScale(2.0f, true);
        viewer->Reset(true, true);
    };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The first wait lets the paints caused by showing the window finish; the count is then taken,
    // and a second, longer wait must not add to it.
    QTest::qWait(50);
    const int settled = viewer->paints;
    EXPECT_GE(settled, 1);
    QTest::qWait(150);
    EXPECT_EQ(viewer->paints, settled);
}

} // namespace

// The viewer shares the image it was given: the caller may change or free its own at once, and the
// viewer shows the image as it was given until it is given another.
TEST(ImageViewer, TheShownImageStaysAsGivenWhenTheCallerChangesOrFreesIt)
{
    ViewerSetup s({200, 100}, {200, 100}, ImageViewer::SCALE_MODE_FIXED);
    ProbeViewer &viewer = *s.viewer;
    auto given = std::make_unique<QImage>(200, 100, QImage::Format_RGB32);
    given->fill(Qt::blue);
    viewer.SetImage(given.get(), false);
    // QImage copies its pixels on write, so this fill gives the caller's object new data and
    // leaves the viewer's blue pixels untouched.
    given->fill(Qt::green);
    EXPECT_EQ(QColor(viewer.grab().toImage().pixel(100, 50)), QColor(Qt::blue));
    given.reset();
    EXPECT_EQ(QColor(viewer.grab().toImage().pixel(100, 50)), QColor(Qt::blue));
    viewer.ReSetImage(false);
    EXPECT_TRUE(viewer.IsNull());
}
