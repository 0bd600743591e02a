/*
 * Checks XriteViewer from outside: the tests set an image, mode or region record, send mouse and
 * key events, then read back the region record, the result rectangles, the cursor, the signals and
 * the painted pixels. Region positions and sizes are fractions of the image, while result
 * rectangles are whole pixels with both edges included. ChartSetup fixes a 1:1 scale so that
 * fractions, image pixels and mouse positions convert by 640 and 480 alone.
 */
#include "widgets/XriteViewer.h"

#include "WidgetTestUtil.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// A 640 x 480 viewer showing a 640 x 480 image: image pixels equal widget pixels.
struct ChartSetup {
    // Paints once before a test starts, because in coarse mode that paint places the inner patches
    // between the corners and mark() reads their centres.
    ChartSetup()
        : image(640, 480, QImage::Format_RGB32)
    {
        image.fill(Qt::black);
        viewer.resize(640, 480);
        viewer.SetImage(&image, false);
        paint();
    }
    QImage paint() { return viewer.grab().toImage(); }
    // Mark centre of patch i in widget pixels.
    QPoint mark(int i) const
    {
        // The cast drops the fraction: the default corner at 0.25, 0.25 gives 160, 120.
        const XRITE::XritePointF c = viewer.GetROI().centre[i];
        return QPoint(static_cast<int>(640 * c.x), static_cast<int>(480 * c.y));
    }

    // Members are destroyed in reverse order, so the viewer goes before the image it was given and
    // before its parent, which then has no child left to delete.
    QWidget parent;
    QImage image;
    XriteViewer viewer{&parent};
};

// Edges come in the order left, top, right, bottom; an array lets one EXPECT_EQ compare all four.
std::array<int, 4> rectOf(const XRITE::XRITE_RESULT_S *result, int i)
{
    return {result->rect[i][0], result->rect[i][1], result->rect[i][2], result->rect[i][3]};
}

void click(QWidget &w, QPoint p)
{
    QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, p);
    QTest::mouseRelease(&w, Qt::LeftButton, Qt::NoModifier, p);
}

// Counts pure red only. The image is black, so a red pixel in the shot was drawn by the viewer.
int countRed(const QImage &shot)
{
    int red = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            red += QColor(shot.pixel(x, y)) == QColor(255, 0, 0);
    return red;
}

TEST(XriteViewer, DefaultChartOn640x480GivesTheFirstPatchRectangles)
{
    XriteViewer viewer;
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::black);
    viewer.SetImage(&image, false);
    const XRITE::XRITE_RESULT_S *result = viewer.GetResult();
    EXPECT_EQ(result->mode, XRITE::XRITE_MODE_24);
    EXPECT_EQ(result->adjustMode, XRITE::ROI_ADJUST_COARSE);
    // The numbers agree with a centre at 0.25 and a size of 0.055: 160 - 17.6 and 160 + 17.6
    // truncate to 142 and 177, 120 - 13.2 and 120 + 13.2 to 106 and 133.
    EXPECT_EQ(rectOf(result, 0), (std::array<int, 4>{142, 106, 177, 133}));
    EXPECT_FLOAT_EQ(viewer.GetROI().centre[1].x, 0.35f); // a fifth of the way from patch 0 to patch 5
    EXPECT_EQ(rectOf(result, 1), (std::array<int, 4>{206, 106, 241, 133}));
    EXPECT_EQ(rectOf(result, 23), (std::array<int, 4>{462, 346, 497, 373}));
    for (int i = 0; i < 24; ++i)
        EXPECT_TRUE(result->enabled[i]) << i;
}

TEST(XriteViewer, ChartModesSetLayoutAndCorners)
{
    struct Case {
        XRITE::XriteModeE mode;
        int tr;
        int bl;
        int br;
    };
    // Patches are numbered row by row. With 14 columns and 10 rows the bottom left is 9 * 14 =
    // 126; with 6 columns and 4 rows it is 3 * 6 = 18.
    const Case cases[] = {
        {XRITE::XRITE_MODE_140, 13, 126, 139},
        {XRITE::XRITE_MODE_24, 5, 18, 23},
        {XRITE::XRITE_MODE_FLAT, 5, 18, 23},
    };
    for (const Case &c : cases) {
        XriteViewer viewer;
        // A size and a corner away from the defaults are set first, so that the checks can tell
        // the corners SetMode resets from the sizes it keeps.
        viewer.SetPatchBlockSizeX(0.02f);
        XRITE::XriteRoiS moved = viewer.GetROI();
        moved.centre[c.br] = {0.9f, 0.9f};
        viewer.ApplyROI(moved, false);
        viewer.SetMode(c.mode);
        const XRITE::XriteRoiS &roi = viewer.GetROI();
        EXPECT_FLOAT_EQ(roi.centre[0].x, 0.25f);
        EXPECT_FLOAT_EQ(roi.centre[c.tr].x, 0.75f);
        EXPECT_FLOAT_EQ(roi.centre[c.tr].y, 0.25f);
        EXPECT_FLOAT_EQ(roi.centre[c.bl].y, 0.75f);
        EXPECT_FLOAT_EQ(roi.centre[c.br].x, 0.75f);
        EXPECT_FLOAT_EQ(roi.width, 0.02f); // sizes are kept
        EXPECT_EQ(viewer.GetResult()->mode, c.mode);
    }
}

TEST(XriteViewer, ResultRectanglesStayInsideTheImage)
{
    XriteViewer viewer;
    QImage image(640, 480, QImage::Format_RGB32);
    viewer.SetImage(&image, false);
    // Centres on the image's very corners push half of each patch outside, so the outer edges must
    // stop at 0 and at the last pixel, 639 or 479.
    XRITE::XriteRoiS roi = viewer.GetROI();
    roi.centre[0] = {0.0f, 0.0f};
    roi.centre[23] = {1.0f, 1.0f};
    viewer.ApplyROI(roi, false);
    const XRITE::XRITE_RESULT_S *result = viewer.GetResult();
    EXPECT_EQ(result->rect[0][0], 0);
    EXPECT_EQ(result->rect[0][1], 0);
    EXPECT_EQ(result->rect[23][2], 639);
    EXPECT_EQ(result->rect[23][3], 479);
    for (int i = 0; i < 24; ++i) {
        EXPECT_GE(result->rect[i][0], 0);
        EXPECT_LE(result->rect[i][2], 639);
        EXPECT_LE(result->rect[i][3], 479);
    }
}

TEST(XriteViewer, RegionRecordWithWildValuesStaysDrawableAndInside)
{
    const float wild[] = {std::nanf(""), 1e30f, -1e30f, std::numeric_limits<float>::infinity()};
    for (XRITE::RoiAdjustMode adjust : {XRITE::ROI_ADJUST_COARSE, XRITE::ROI_ADJUST_PATCH}) {
        ChartSetup s;
        s.viewer.SetAdjustMode(adjust);
        XRITE::XriteRoiS roi{};
        // The shifted index gives each patch all four values in different roles: patch 0 has x
        // NaN, y 1e30, width -1e30 and an infinite height, and patch 1 starts one further on.
        for (int i = 0; i < XRITE::XRITE_PATCH_MAX; ++i) {
            roi.centre[i] = {wild[i % 4], wild[(i + 1) % 4]};
            roi.widths[i] = wild[(i + 2) % 4];
            roi.heights[i] = wild[(i + 3) % 4];
        }
        roi.width = 1e30f;
        roi.height = std::nanf("");
        s.viewer.ApplyROI(roi, true);
        // Painting and a click come before the rectangles are read, so drawing and mouse handling
        // meet the wild values too.
        s.paint();
        click(s.viewer, {320, 240});
        const XRITE::XRITE_RESULT_S *result = s.viewer.GetResult();
        for (int i = 0; i < 24; ++i) {
            for (int k = 0; k < 4; ++k) {
                EXPECT_GE(result->rect[i][k], 0);
                EXPECT_LE(result->rect[i][k], k % 2 == 0 ? 639 : 479);
            }
        }
    }
}

TEST(XriteViewer, RectanglesFromACallerPlaceThePatches)
{
    XriteViewer viewer;
    QImage image(640, 480, QImage::Format_RGB32);
    viewer.SetImage(&image, false);
    // In coarse mode inner patches follow the corners; per-patch mode lets each rectangle keep its
    // own place.
    viewer.SetAdjustMode(XRITE::ROI_ADJUST_PATCH);
    XRITE::XRITE_RESULT_S detected{};
    for (int i = 0; i < 24; ++i) {
        detected.rect[i][0] = 20 * i;
        detected.rect[i][1] = 10 + i;
        detected.rect[i][2] = 20 * i + 15;
        detected.rect[i][3] = 10 + i + 9;
    }
    viewer.SetROIParam(&detected);
    // Both edges belong to the rectangle, so 20 * i to 20 * i + 15 is 16 pixels wide, and 10 rows
    // high likewise.
    EXPECT_FLOAT_EQ(viewer.GetROI().widths[3], 16.0f / 640);
    EXPECT_FLOAT_EQ(viewer.GetROI().heights[3], 10.0f / 480);
    const XRITE::XRITE_RESULT_S *result = viewer.GetResult();
    for (int i = 0; i < 24; ++i) {
        // One pixel of slack covers the way from whole pixels to float fractions and back.
        for (int k = 0; k < 4; ++k)
            EXPECT_LE(std::abs(result->rect[i][k] - detected.rect[i][k]), 1) << "patch " << i << " edge " << k;
    }
}

TEST(XriteViewer, NoPatchesDrawnForTheOtherChartKinds)
{
    struct Case {
        XRITE::XriteModeE mode;
        bool drawn;
    };
    const Case cases[] = {
        {XRITE::XRITE_MODE_24, true},
        {XRITE::XRITE_MODE_BLACK, false},
        {XRITE::XRITE_MODE_FLAT, false},
    };
    for (const Case &c : cases) {
        ChartSetup s;
        s.viewer.SetMode(c.mode);
        EXPECT_EQ(countRed(s.paint()) > 0, c.drawn) << "mode " << c.mode;
        const XRITE::XRITE_RESULT_S *result = s.viewer.GetResult();
        // The rectangles are still reported for the kinds that draw no patches.
        EXPECT_EQ(rectOf(result, 0), (std::array<int, 4>{142, 106, 177, 133}));
    }
}

TEST(XriteViewer, CoarseCornerDragMovesTheGrid)
{
    ChartSetup s;
    XriteViewer &viewer = s.viewer;
    struct Hover {
        int patch;
        Qt::CursorShape shape;
    };
    // Corners 0 and 23 lie on the falling diagonal, 5 and 18 on the rising one; patch 7 is an
    // inner patch and no handle in coarse mode.
    const Hover hovers[] = {
        {0, Qt::SizeFDiagCursor}, {23, Qt::SizeFDiagCursor}, {5, Qt::SizeBDiagCursor},
        {18, Qt::SizeBDiagCursor}, {7, Qt::ArrowCursor},
    };
    for (const Hover &h : hovers) {
        sendMouseMove(viewer, s.mark(h.patch));
        EXPECT_EQ(viewer.cursor().shape(), h.shape) << "patch " << h.patch;
    }

    QSignalSpy changed(&viewer, SIGNAL(MdgXriteSelChange()));
    click(viewer, {50, 50}); // not on a mark
    EXPECT_EQ(changed.count(), 0);

    const QPoint from = s.mark(5);
    QTest::mousePress(&viewer, Qt::LeftButton, Qt::NoModifier, from);
    // The left button must be passed as held, or the move would be a hover like those above. 560 /
    // 640 gives the 0.875 expected below.
    sendMouseMove(viewer, {560, from.y()}, Qt::LeftButton);
    QTest::mouseRelease(&viewer, Qt::LeftButton, Qt::NoModifier, {560, from.y()});
    // Press, move and release together report one change.
    EXPECT_EQ(changed.count(), 1);

    viewer.GetResult();
    const XRITE::XriteRoiS &roi = viewer.GetROI();
    EXPECT_FLOAT_EQ(roi.centre[5].x, 0.875f);
    // The right column now runs from 0.875 at the top to 0.75 at the bottom in three steps, so row
    // 1 is at about 0.8333 and its column 2 at 0.25 + 0.5833 * 2 / 5 = 0.4833.
    const float right1 = 0.875f + (0.75f - 0.875f) / 3; // right column, row 1
    EXPECT_NEAR(roi.centre[11].x, right1, 1e-5);
    EXPECT_NEAR(roi.centre[8].x, 0.25f + (right1 - 0.25f) * 2 / 5, 1e-5); // row 1, column 2
    EXPECT_NEAR(roi.centre[2].x, 0.25f + (0.875f - 0.25f) * 2 / 5, 1e-5);
    EXPECT_FLOAT_EQ(roi.centre[20].x, 0.25f + 0.5f * 2 / 5); // bottom row unchanged
}

TEST(XriteViewer, PerPatchClicksSelectToggleAndAdd)
{
    ChartSetup s; // the first paint spreads the grid in coarse mode
    XriteViewer &viewer = s.viewer;
    viewer.SetAdjustMode(XRITE::ROI_ADJUST_PATCH);
    QSignalSpy clicked(&viewer, SIGNAL(MsgXriteClicked(XriteViewer *, int)));
    QSignalSpy changed(&viewer, SIGNAL(MdgXriteSelChange()));
    // Ten pixels right of the centre is off the mark but within the patch's half width of 17.6
    // pixels.
    auto onFrame = [&](int patch) { return s.mark(patch) + QPoint(10, 0); };
    auto enabledPatches = [&]() {
        std::vector<int> on;
        const XRITE::XRITE_RESULT_S *result = viewer.GetResult();
        // Scans the whole array, not just the chart's 24 patches, so a stray flag beyond them
        // fails the comparison too.
        for (int i = 0; i < XRITE::XRITE_PATCH_MAX; ++i)
            if (result->enabled[i])
                on.push_back(i);
        return on;
    };
    EXPECT_TRUE(enabledPatches().empty());

    struct Step {
        int patch;
        bool control;
        std::vector<int> selected;
    };
    // In turn: a plain click selects, Control adds, a plain click on a selected patch removes it,
    // and one on an unselected patch replaces the selection.
    const Step steps[] = {
        {1, false, {1}},
        {2, true, {1, 2}},
        {1, false, {2}},
        {3, false, {3}},
    };
    for (const Step &step : steps) {
        // click() sends no modifier, so the Control state reaches the viewer through the key
        // events alone.
        if (step.control)
            QTest::keyPress(&viewer, Qt::Key_Control);
        click(viewer, onFrame(step.patch));
        if (step.control)
            QTest::keyRelease(&viewer, Qt::Key_Control);
        EXPECT_EQ(enabledPatches(), step.selected) << "patch " << step.patch;
        // takeFirst() needs a non-empty list, hence the ASSERT. Taking the entry also empties the
        // spy, so each step proves exactly one signal.
        ASSERT_FALSE(clicked.isEmpty());
        const QList<QVariant> args = clicked.takeFirst();
        EXPECT_EQ(args.at(0).value<XriteViewer *>(), &viewer);
        EXPECT_EQ(args.at(1).toInt(), step.patch);
        EXPECT_TRUE(clicked.isEmpty());
    }
    EXPECT_EQ(changed.count(), 4);

    // Sizes change for the selected patch only.
    viewer.SetPatchBlockSizeX(0.1f);
    EXPECT_FLOAT_EQ(viewer.GetROI().widths[3], 0.1f);
    EXPECT_FLOAT_EQ(viewer.GetROI().widths[2], 0.055f);

    // Any patch's mark can be dragged in this mode.
    QTest::mousePress(&viewer, Qt::LeftButton, Qt::NoModifier, s.mark(8));
    // The widget's middle, 320 / 640 and 240 / 480, is 0.5 on both axes.
    sendMouseMove(viewer, {320, 240}, Qt::LeftButton);
    QTest::mouseRelease(&viewer, Qt::LeftButton, Qt::NoModifier, {320, 240});
    EXPECT_FLOAT_EQ(viewer.GetROI().centre[8].x, 0.5f);
    EXPECT_FLOAT_EQ(viewer.GetROI().centre[8].y, 0.5f);
}

TEST(XriteViewer, DefaultPatchSizeIsSquareOnScreen)
{
    struct Case {
        XRITE::XriteModeE mode;
        float width;
    };
    for (const Case &c : {Case{XRITE::XRITE_MODE_24, 0.03f}, Case{XRITE::XRITE_MODE_140, 0.01f}}) {
        XriteViewer viewer;
        // The widget is twice as wide as high, so equal pixels need twice the fraction in height:
        // 0.03 * 400 and 0.06 * 200 are both 12.
        viewer.resize(400, 200);
        viewer.SetMode(c.mode);
        // Comes after SetMode because the default width depends on the mode.
        viewer.InitROISize();
        EXPECT_FLOAT_EQ(viewer.GetROI().width, c.width);
        EXPECT_FLOAT_EQ(viewer.GetROI().height, c.width * 2);
        EXPECT_FLOAT_EQ(viewer.GetROI().heights[139], c.width * 2);
    }
}

} // namespace
