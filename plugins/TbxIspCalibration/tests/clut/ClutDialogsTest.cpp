// The three region dialogs of the colour LUT page: chart regions with their sliders, free
// region pairs and the HSL values with their checks.

#include "ClutTestKit.h"

#include "clut/CLUTCalibManager.h"
#include "clut/CLUTCalibROIDlg.h"
#include "clut/CLUTCalibROIFreeDlg.h"
#include "clut/CLUTCalibROIHSLDlg.h"
#include "colour/CLUTInputViewer.h"

#include "../colour/ViewerMouse.h"

#include "DialogAnswers.h"
#include "WorkFolder.h"

#include "widgets/XriteViewer.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds each region dialog of the colour LUT page, works its child widgets by object name and
// checks what lands in the singleton manager. The dialogs share that manager, so a test first puts
// images or region records there, then constructs the dialog, and looks at the manager again after
// OK or Cancel. Rectangles come from simulated mouse drags on the viewers, and warnings are read
// back as text from DialogAnswers. The fixture resets the manager after each test, because its
// state outlives the dialogs.
CLUTCalibManager *Clut()
{
    return CLUTCalibManager::GetInstance();
}

// The check is EXPECT_NE because a GoogleTest ASSERT can only stand in a function that returns
// void. A wrong name or type is reported and null still comes back, so a caller that dereferences
// the result at once relies on a widget of exactly this name and type.
template <typename T>
T *Child(QWidget &parent, const char *name)
{
    T *child = parent.findChild<T *>(QLatin1String(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

class ClutDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both images are in the manager before a test constructs its dialog. Their size is the
        // one Draw gives the viewers.
        QImage image(160, 120, QImage::Format_RGB32);
        image.fill(Qt::darkYellow);
        Clut()->GetSourceImage() = image;
        Clut()->GetTargetImage() = image;
    }
    void TearDown() override { clutkit::ResetClut(); }

    // Draws count rectangles on a viewer shown at 160 x 120.
    static void Draw(CLUTInputViewer &viewer, int count)
    {
        viewer.resize(160, 120);
        // Rectangle n spans x from 10 + 20n to 25 + 20n: three of them cover 10 to 25, 30 to 45
        // and 50 to 65, so they do not touch.
        for (int n = 0; n < count; ++n)
            viewermouse::Drag(viewer, QPoint(10 + 20 * n, 10), QPoint(25 + 20 * n, 40));
        // Counts every rectangle on the viewer, so Draw expects to start on an empty one. A
        // failure here returns from Draw only; the calling test goes on.
        ASSERT_EQ(viewer.GetSelRects().size(), count);
    }

    WorkFolder work;
    DialogAnswers answers;
};

TEST_F(ClutDialogsTest, ChartRegionsStartAtTheirDefaultsAndComeBackAsStored)
{
    synthcap::Capture capture;
    ASSERT_TRUE(clutkit::PrepareChart(work.Path(), true, capture));
    // The source record lives in the calibration data, the target record in the manager itself.
    // Both are marked unset so that the dialog has to show its defaults, whatever PrepareChart
    // left there.
    Clut()->GetCalibData().GetRoi(true)->set = false;
    Clut()->GetRoi(true).set = false;
    for (bool chart24 : {true, false}) {
        CLUTCalibROIDlg dialog(chart24 ? 1 : 0);
        EXPECT_EQ(Child<QSlider>(dialog, "inputPatchX")->value(), chart24 ? 55 : 20);
        EXPECT_EQ(Child<QSlider>(dialog, "outputPatchY")->value(), chart24 ? 55 : 20);
        EXPECT_TRUE(Child<QCheckBox>(dialog, "checkCoarse")->isChecked());
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Specify patches"));
    }

    // Stored regions: the sliders show the common size x 1000 rounded.
    CALIB_ROI_S &target = Clut()->GetRoi(true);
    target.set = true;
    // 0.0555 x 1000 is 55.5 and shows as 56, which also tells the stored size apart from the
    // default of 55.
    target.patchSize = {0.0555f, 0.04f};
    for (int i = 0; i < 24; ++i) {
        // Centres are fractions of the image on a grid of 6 columns and 4 rows. Patch 23 is column
        // 5, row 3, which gives 0.85 and 0.75.
        target.centre[i] = {0.1f + 0.15f * float(i % 6), 0.15f + 0.2f * float(i / 6)};
        target.patchSizes[i] = {0.0555f, 0.04f};
    }
    {
        CLUTCalibROIDlg dialog(1);
        EXPECT_EQ(Child<QSlider>(dialog, "outputPatchX")->value(), 56);
        EXPECT_EQ(Child<QSlider>(dialog, "outputPatchY")->value(), 40);
        EXPECT_EQ(Child<QSlider>(dialog, "inputPatchX")->value(), 55) << "the source record is not set";
        // A moved slider and Cancel keep the records.
        Child<QSlider>(dialog, "inputPatchX")->setValue(90);
        dialog.reject();
    }
    EXPECT_FALSE(Clut()->GetCalibData().GetRoi(true)->set);
    {
        CLUTCalibROIDlg dialog(1);
        // Off and on again ends in the state the dialog opened with; OK must still accept and
        // store after that.
        Child<QCheckBox>(dialog, "checkCoarse")->setChecked(false);
        Child<QCheckBox>(dialog, "checkCoarse")->setChecked(true);
        Child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    const CALIB_ROI_S &source = *Clut()->GetCalibData().GetRoi(true);
    EXPECT_TRUE(source.set);
    EXPECT_TRUE(Clut()->GetRoi(true).set);
    // The slider shows 56, which would read back as 0.056. Accepting without moving it must keep
    // the exact stored size instead of the rounded one.
    EXPECT_FLOAT_EQ(Clut()->GetRoi(true).patchSize.x, 0.0555f);
    EXPECT_FALSE(source.rect[0].isNull());
    EXPECT_LT(source.rect[0].right(), 240);
}

TEST_F(ClutDialogsTest, FreeRegionsMustPairUp)
{
    // One earlier region serves as a marker: a size of still 1 after the refused OK shows that
    // nothing was written.
    Clut()->GetSourceRegions() = {QRect(1, 1, 2, 2)};
    {
        CLUTCalibROIFreeDlg dialog;
        auto *source = Child<CLUTInputViewer>(dialog, "lblInputRAW_2");
        auto *target = Child<CLUTInputViewer>(dialog, "lblOutputRAW_2");
        EXPECT_TRUE(source->GetSelRects().isEmpty()) << "earlier regions are not shown";
        Draw(*source, 3);
        Draw(*target, 2);
        dialog.OnOK();
        EXPECT_EQ(answers.Messages(),
                  QStringList({"Warning: The selected number can not be zero and must be equal!"}));
        EXPECT_EQ(Clut()->GetSourceRegions().size(), 1u) << "nothing stored";
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        // This drag uses x 70 to 85, while the third source rectangle lies at 50 to 65. Only the
        // number of regions has to agree, not their places.
        viewermouse::Drag(*target, QPoint(70, 10), QPoint(85, 40));
        const QList<QRect> drawn = source->GetSelRects();
        dialog.OnOK();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        ASSERT_EQ(Clut()->GetSourceRegions().size(), 3u);
        ASSERT_EQ(Clut()->GetTargetRegions().size(), 3u);
        for (int n = 0; n < 3; ++n)
            EXPECT_EQ(Clut()->GetSourceRegions()[size_t(n)], drawn[n]);
        // The accepted dialog still exists on the stack, so its button can be tried here. One
        // click has to empty both viewers.
        Child<QPushButton>(dialog, "btnClear")->click();
        EXPECT_TRUE(source->GetSelRects().isEmpty());
        EXPECT_TRUE(target->GetSelRects().isEmpty());
    }
}

TEST_F(ClutDialogsTest, HslValuesAreCheckedAndKeptInRange)
{
    CLUTCalibROIHSLDlg dialog;
    auto *hue = Child<QLineEdit>(dialog, "edHue");
    auto *saturation = Child<QLineEdit>(dialog, "edSaturation");
    auto *lightness = Child<QLineEdit>(dialog, "edLightness");
    EXPECT_EQ(hue->text(), QStringLiteral("0"));
    EXPECT_EQ(saturation->text(), QStringLiteral("1.0"));
    EXPECT_EQ(lightness->text(), QStringLiteral("1.0"));
    // The hue slider is offset by 20, so hue 0 sits at position 20.
    EXPECT_EQ(Child<QSlider>(dialog, "sldHue")->value(), 20);

    struct Case {
        QLineEdit *edit;
        const char *typed, *shown;
        const char *warning; // null: none
    };
    // The cases run in order on one dialog and build on each other: refused text is replaced by
    // the last accepted value, as "7.5" falls back to the -20 left by "-30". Numbers outside the
    // range are moved to the nearest limit without a warning. Saturation 1.25 becomes 1.2 and
    // lightness 1.45 becomes 1.4, so a half is not rounded up.
    const Case cases[] = {
        {hue, "+25", "20", nullptr},
        {hue, "-30", "-20", nullptr},
        {hue, "7.5", "-20", "Warning: The hue can only be a interger number."},
        {hue, "", "-20", "Warning: The hue cannot be empty."},
        {hue, "5", "5", nullptr},
        {saturation, "2", "1.6", nullptr},
        {saturation, "0.1", "0.4", nullptr},
        {saturation, "1.25", "1.2", nullptr},
        {saturation, "-1", "1.2", "Warning: The saturation can only be a float number."},
        {lightness, "0.5", "0.6", nullptr},
        {lightness, "1.45", "1.4", nullptr},
        {lightness, "", "1.4", "Warning: The lightness cannot be empty."},
        // A digit string beyond the float range is beyond the upper limit, not 0.
        {saturation, "1000000000000000000000000000000000000000000000", "1.6", nullptr},
        {saturation, "nan", "1.6", "Warning: The saturation can only be a float number."},
        {saturation, "1e999", "1.6", "Warning: The saturation can only be a float number."},
        {saturation, "1.25", "1.2", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const int before = answers.Messages().size();
        // setText does not emit editingFinished, so the signal that starts the check is sent by
        // hand.
        c.edit->setText(QString::fromLatin1(c.typed));
        emit c.edit->editingFinished();
        EXPECT_EQ(c.edit->text(), QString::fromLatin1(c.shown));
        if (c.warning)
            EXPECT_EQ(answers.Messages().value(before), QString::fromLatin1(c.warning));
        else
            EXPECT_EQ(answers.Messages().size(), before);
    }
    // The positions follow from the last accepted texts: hue 5 + 20 is 25, and the factors 1.2 and
    // 1.4 are shown in tenths as 12 and 14.
    EXPECT_EQ(Child<QSlider>(dialog, "sldHue")->value(), 25);
    EXPECT_EQ(Child<QSlider>(dialog, "sldSat")->value(), 12);
    EXPECT_EQ(Child<QSlider>(dialog, "sldLightness")->value(), 14);

    // Return in an edit takes its value and keeps the dialog open.
    dialog.show();
    hue->setFocus();
    hue->setText(QStringLiteral("-3"));
    // A QDialog normally hands Return to its default button, which could close it. The hue must be
    // taken and the dialog must stay visible.
    QTest::keyClick(hue, Qt::Key_Return);
    EXPECT_EQ(dialog.GetHue(), -3);
    EXPECT_TRUE(dialog.isVisible());

    dialog.OnBnClickedOk();
    EXPECT_EQ(answers.Messages().last(), QStringLiteral("Warning: The selected number can not be zero!"));
    EXPECT_TRUE(dialog.isVisible());
    Draw(*Child<CLUTInputViewer>(dialog, "lblInputImage"), 1);
    dialog.OnBnClickedOk();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(Clut()->GetSourceRegions().size(), 1u);
    EXPECT_EQ(Clut()->GetHue(), -3);
    // The stored factor has to be the double 1.2. A value that had passed through float would be
    // off by about 5e-8 and fail this comparison.
    EXPECT_DOUBLE_EQ(Clut()->GetSaturation(), 1.2);
    EXPECT_DOUBLE_EQ(Clut()->GetLightness(), 1.4);
}

} // namespace
