/*
 * Runs the patch selection dialog without exec(), finding its controls by object name and
 * operating them as a user would. Slider values are thousandths of the image size and reach the
 * patch record behind GetRoi(), for all patches in coarse mode or for the clicked one otherwise.
 * Pressing OK turns the viewer's chart into pixel rectangles for GetPatchRect(); until then, and
 * after Cancel, they stay empty.
 */
#include "colour/XriteSelDlg.h"

#include "widgets/TbxFitRect.h"
#include "widgets/XriteViewer.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include <memory>

namespace {

QSlider *Slider(XriteSelDlg &dlg, const char *name)
{
    // Looks the slider up by object name; a renamed control gives a null pointer, which the
    // callers would dereference.
    return dlg.findChild<QSlider *>(name);
}

XriteViewer *Viewer(XriteSelDlg &dlg)
{
    return dlg.findChild<XriteViewer *>("imgView");
}

void Press(QDialogButtonBox::StandardButton which, XriteSelDlg &dlg)
{
    // Clicks the real button, so the dialog's own connections set result() and copy the
    // rectangles.
    dlg.findChild<QDialogButtonBox *>("buttonBox")->button(which)->click();
}

TEST(XriteSelDlg, SlidersStartFromTheImageShape)
{
    struct Case {
        int width;
        int height;
        int y;
    };
    // The y start is 55 x height / width, cut to whole numbers and kept within 10 to 200: 640 x
    // 480 gives 41.25, so 41; 4000 x 500 gives 6.9, raised to 10; 500 x 4000 gives 440, lowered to
    // 200. An image without a size keeps 55.
    const Case cases[] = {{640, 480, 41}, {480, 640, 73}, {4000, 500, 10}, {500, 4000, 200}, {0, 0, 55}};
    for (const Case c : cases) {
        QImage image(c.width, c.height, QImage::Format_RGB32);
        XriteSelDlg dlg(&image);
        EXPECT_EQ(Slider(dlg, "sldPSizeX")->value(), 55) << c.width << "x" << c.height;
        EXPECT_EQ(Slider(dlg, "sldPSizeY")->value(), c.y) << c.width << "x" << c.height;
        // The start values do not reach the viewer.
        EXPECT_FLOAT_EQ(dlg.GetRoi()->widths[0], 0.055f);
        EXPECT_FLOAT_EQ(dlg.GetRoi()->heights[0], 0.055f);
    }
    XriteSelDlg none(nullptr);
    EXPECT_EQ(Slider(none, "sldPSizeX")->value(), 55);
    EXPECT_EQ(Slider(none, "sldPSizeY")->value(), 55);
    EXPECT_EQ(none.windowTitle(), "Specify patches");
    EXPECT_FALSE(none.windowFlags() & Qt::WindowContextHelpButtonHint);
}

TEST(XriteSelDlg, CoarseXSliderSizesEveryPatch)
{
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::black);
    XriteSelDlg dlg(&image);
    Slider(dlg, "sldPSizeX")->setValue(100);
    Press(QDialogButtonBox::Ok, dlg);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    for (int i = 0; i < 24; ++i) {
        const QRect r = dlg.GetPatchRect(i);
        // 100 thousandths of 640 pixels are 64; the tolerance of 1 covers cutting both edges to
        // whole pixels.
        EXPECT_NEAR(r.right() - r.left(), 64, 1) << "patch " << i;
    }
}

TEST(XriteSelDlg, OkCopiesTheFirst24Rectangles)
{
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::black);
    XriteSelDlg dlg(&image);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(dlg.GetPatchRect(i), QRect()) << i;
    Press(QDialogButtonBox::Ok, dlg);
    // The viewer's default chart on 640 x 480: patches 0.055 of the image, corners at a quarter.
    EXPECT_EQ(dlg.GetPatchRect(0), QRect(QPoint(142, 106), QPoint(177, 133)));
    // Patch 0 is centred on (160, 120) and 35.2 x 26.4 pixels large, so its left edge 142.4 is cut
    // to 142. The next centre lies 0.1 of the width, 64 pixels, to the right.
    EXPECT_EQ(dlg.GetPatchRect(1), QRect(QPoint(206, 106), QPoint(241, 133)));
    EXPECT_EQ(dlg.GetPatchRect(23), QRect(QPoint(462, 346), QPoint(497, 373)));
    // Indices outside the 24 patches give an empty rectangle.
    EXPECT_EQ(dlg.GetPatchRect(24), QRect());
    EXPECT_EQ(dlg.GetPatchRect(-1), QRect());
}

TEST(XriteSelDlg, CancelLeavesTheRectanglesEmpty)
{
    QImage image(640, 480, QImage::Format_RGB32);
    XriteSelDlg dlg(&image);
    Press(QDialogButtonBox::Cancel, dlg);
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    for (int i = 0; i < 24; ++i) {
        // A default QRect has right and bottom at -1, which is how Qt marks it empty.
        const QRect r = dlg.GetPatchRect(i);
        EXPECT_EQ(r.left(), 0);
        EXPECT_EQ(r.top(), 0);
        EXPECT_EQ(r.right(), -1);
        EXPECT_EQ(r.bottom(), -1);
    }
}

// A record of 24 patches on a 6 x 4 grid, all 0.0423 x 0.06 of the image.
XRITE::XriteRoiS GridRecord()
{
    // Starts from zeros, then sizes the whole array up to XRITE_PATCH_MAX, while centres are set
    // for the first 24. Patch 7 is column 1, row 1, so its centre is (0.25, 0.4).
    XRITE::XriteRoiS roi{};
    roi.width = 0.0423f;
    roi.height = 0.06f;
    for (int i = 0; i < XRITE::XRITE_PATCH_MAX; ++i) {
        roi.widths[i] = 0.0423f;
        roi.heights[i] = 0.06f;
    }
    for (int i = 0; i < 24; ++i)
        roi.centre[i] = {0.1f + 0.15f * (i % 6), 0.2f + 0.2f * (i / 6)};
    return roi;
}

TEST(XriteSelDlg, ClickedPatchMovesTheSlidersToItsSize)
{
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::black);
    XriteSelDlg dlg(&image);
    dlg.resize(814, 448);
    dlg.SetRoi(GridRecord());
    dlg.findChild<QCheckBox *>("checkCoarse")->click(); // per-patch adjustment
    XriteViewer *viewer = Viewer(dlg);
    // Showing the dialog and processing events applies the layout, so the viewer has its final
    // size before the click position is computed from it.
    dlg.show();
    QApplication::processEvents();
    viewer->grab(); // lays the image out
    const XRITE::XritePointF c = dlg.GetRoi()->centre[7];
    // Inside patch 7, off its centre mark, on the image drawn in its proportions.
    const QRect shown = AspectFitRect(image.size(), viewer->rect());
    const QPoint p(shown.left() + static_cast<int>(shown.width() * c.x) + 6,
                   shown.top() + static_cast<int>(shown.height() * c.y) + 5);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), QPointF(viewer->mapToGlobal(p)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewer, &press);

    // 0.0423 is 42.3 thousandths, and the slider holds 42. Moving it writes 0.042 back to patch 7,
    // a slight change of its size, while patch 8 keeps 0.0423.
    EXPECT_EQ(Slider(dlg, "sldPSizeX")->value(), 42);
    EXPECT_EQ(Slider(dlg, "sldPSizeY")->value(), 60);
    // The moved sliders resize the clicked patch alone.
    EXPECT_FLOAT_EQ(dlg.GetRoi()->widths[7], 0.042f);
    EXPECT_FLOAT_EQ(dlg.GetRoi()->widths[8], 0.0423f);
}

TEST(XriteSelDlg, CoarseSwitchReturnsToOneCommonSize)
{
    QImage image(640, 480, QImage::Format_RGB32);
    XriteSelDlg dlg(&image);
    QCheckBox *coarse = dlg.findChild<QCheckBox *>("checkCoarse");
    EXPECT_TRUE(coarse->isChecked());
    coarse->click();
    Slider(dlg, "sldPSizeX")->setValue(80); // no patch picked: nothing changes
    EXPECT_FLOAT_EQ(dlg.GetRoi()->widths[3], 0.055f);
    coarse->click();
    // The value has to differ from the 80 left above, since a QSlider emits no change for an equal
    // value and the patches would keep their size.
    Slider(dlg, "sldPSizeX")->setValue(90);
    for (int i = 0; i < 24; ++i)
        EXPECT_FLOAT_EQ(dlg.GetRoi()->widths[i], 0.09f) << i;
}

} // namespace
