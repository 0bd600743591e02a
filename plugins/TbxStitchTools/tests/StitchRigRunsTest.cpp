// A rendered two-fisheye rig through the three pages with the real libraries: the tuning page
// projects it and exports its stitch LUTs, the image page stitches the images through them and
// the preview page stitches them through the panorama LUT library's meshes with the hardware
// model. The results are compared with the texture the cameras see.

#include "image/TbxStitchImageDlg.h"
#include "preview/TbxStitchPreviewDlg.h"
#include "preview/TbxStitchPreviewManager.h"
#include "shell/TbxStitchToolsManager.h"
#include "tuning/TbxStitchTuningDlg.h"
#include "tuning/TbxStitchTuningManager.h"

#include "LutTestSupport.h"
#include "RigStitchSupport.h"
#include "StitchTestSupport.h"
#include "TestWait.h"

#include "util/PathManager.h"

#include <opencv2/imgcodecs.hpp>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The panorama size that the tuning and preview pages must reach by themselves. Projection() is
// built for the same size, so Psnr() only fits images of 2000 x 1000 pixels.
constexpr int kWidth = 2000, kHeight = 1000;
// Columns that both cameras cover, centred on the middle of the panorama: 1000 - 48 = 952 up to
// 1000 + 48 = 1048.
constexpr int kOverlap = 96;
constexpr int kMargin = 6;
constexpr int kBorder = 16;

// Both tests share one rendered rig, while the output folder and the dialog answers are new for
// each test. Files written to out are therefore gone when the test ends.
class StitchRigRuns : public ::testing::Test
{
protected:
    // Rendering once per suite keeps the cost down and gives both tests the same images,
    // calibration and texture. Everything that uses rig, such as Rig(), Projection() and Psnr(),
    // works only between this call and TearDownTestSuite().
    static void SetUpTestSuite() { rig = std::make_unique<stitchtest::RenderedRig>(stitchtest::back_to_back_rig()); }
    static void TearDownTestSuite() { rig.reset(); }
    void SetUp() override
    {
        PathManager::GetInstance()->InitPaths();
        ASSERT_TRUE(out.isValid());
    }

    static QLineEdit *Edit(QWidget &page, const char *name) { return page.findChild<QLineEdit *>(QLatin1String(name)); }
    static QPushButton *Button(QWidget &page, const char *name) { return page.findChild<QPushButton *>(QLatin1String(name)); }
    static void Type(QWidget &page, const char *name, const QString &text)
    {
        QLineEdit *edit = Edit(page, name);
        edit->setText(text);
        // setText() alone does not emit editingFinished, so the signal is sent by hand to make the
        // page see the text as typed input.
        emit edit->editingFinished();
    }
    static QString Rig(const std::string &name) { return QString::fromStdString(rig->file(name)); }
    QStringList Pngs() const { return {Rig("cam0.png"), Rig("cam1.png")}; }
    // Clicks a run's button and waits for its end on the page.
    void Run(QWidget &page, const char *button)
    {
        Button(page, button)->click();
        // Read straight after the click, so the job must already be counted when click() returns.
        // Without this check, a click that started nothing would pass the wait below at once.
        EXPECT_EQ(TbxStitchToolsManager::GetInstance()->BusyCount(), 1);
        EXPECT_TRUE(WaitUntil([] { return TbxStitchToolsManager::GetInstance()->BusyCount() == 0; }, 300000));
    }
    // Before the first box this gives an empty string, because back() must not be called on an
    // empty list. A missing box then shows up as a failed text comparison.
    QString LastBox() const { return answers.Boxes().isEmpty() ? QString() : answers.Boxes().back(); }

    static stitchtest::Regions Parts()
    {
        stitchtest::Regions regions;
        // The columns outside the shared band: left is {0, 952} and right is {1048, 2000}. The
        // inner ends also give the seam: camera 0 reaches to right[0] = 1048 and camera 1 starts
        // at left[1] = 952.
        regions.left = {0, kWidth / 2 - kOverlap / 2};
        regions.right = {kWidth / 2 + kOverlap / 2, kWidth};
        return regions;
    }
    static stitch_projection_cfg Projection()
    {
        return stitchtest::panorama_cfg(rig->rig, rig->calibration(), kWidth, kHeight).stitch_projection_cfg;
    }
    static double Psnr(const QImage &image)
    {
        // Qt's RGB888 holds red first, while OpenCV images hold blue first by convention, so the
        // channels are swapped before the comparison with the texture.
        const QImage rgb = image.convertToFormat(QImage::Format_RGB888).rgbSwapped();
        // The Mat only borrows the pixels of rgb, so rgb must outlive it. The row length is passed
        // because QImage pads rows to a multiple of 4 bytes: a width of 1999 needs 5997 bytes but
        // takes 6000.
        const cv::Mat view(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar *>(rgb.constBits()), size_t(rgb.bytesPerLine()));
        const stitch_projection_cfg prj = Projection();
        return stitchtest::panorama_psnr(view.clone(), stitchtest::coverage(rig->rig, prj, Parts(), kMargin), rig->texture, prj, kBorder);
    }

    // The tuning page from the rendered files to the exported LUTs in out.
    void TuneAndExport()
    {
        auto page = std::make_unique<TbxStitchTuningDlg>();
        page->Init();
        page->show();
        // The answer has to be queued before the click, since the file dialog asks for it while
        // the click is being handled. Each Select() in these tests comes before its button for
        // this reason.
        answers.Select(Rig("rig.cal"));
        Button(*page, "btnLoadCal")->click();
        EXPECT_EQ(LastBox(), QStringLiteral("Information: Load cal file successfully"));
        answers.Select(Pngs());
        Button(*page, "btnLoadImage")->click();
        EXPECT_EQ(LastBox(), QStringLiteral("Information: Load Image0-Image1 file successfully"));
        Type(*page, "edStitchDistance", QString::number(double(stitchtest::kStitchDistance)));
        // Camera 0 ends at column 1048 and camera 1 begins at 952, which makes the two overlap by
        // 96 columns.
        Type(*page, "lineEditImg0RightPointX", QString::number(Parts().right[0]));
        Type(*page, "lineEditImg1LeftPointX", QString::number(Parts().left[1]));

        // Clicked directly and not through Run(), because the state of the export button has to be
        // read between the start of the job and its end.
        Button(*page, "btnStitch")->click();
        EXPECT_FALSE(Button(*page, "btnExport")->isEnabled()) << "one job at a time";
        EXPECT_TRUE(WaitUntil([] { return TbxStitchToolsManager::GetInstance()->BusyCount() == 0; }, 300000));
        ASSERT_EQ(LastBox(), QStringLiteral("Information: Stitch successfully!"));
        EXPECT_TRUE(Button(*page, "btnSave")->isEnabled());
        EXPECT_EQ(page->OutputImage().size(), QSize(kWidth, kHeight));
        EXPECT_GE(Psnr(page->OutputImage()), 30.0);

        answers.Select(out.path());
        Run(*page, "btnExport");
        ASSERT_EQ(LastBox(), QStringLiteral("Information: Export successfully!"));
        EXPECT_TRUE(Button(*page, "btnExport")->isEnabled());
        EXPECT_TRUE(QFile::exists(out.filePath(QStringLiteral("stitch_lut0.bin"))));
        EXPECT_TRUE(QFile::exists(out.filePath(QStringLiteral("stitch_lut1.bin"))));
        // The text gives the points in each camera's own columns. Camera 0 starts at output column
        // 0, so it is alone up to 952. Camera 1 starts at output column 952, so its shared part
        // ends at 1048 - 952 = 96 and its whole width is 2000 - 952 = 1048.
        const int shared = Parts().right[0] - Parts().left[1];
        EXPECT_EQ(page->findChild<QTextEdit *>(QStringLiteral("textEditOverlap"))->toPlainText(),
                  QStringLiteral("overlap_point[0][0].x: 0\noverlap_point[0][1].x: %1\n"
                                 "overlap_point[1][0].x: %2\noverlap_point[1][1].x: %3")
                      .arg(Parts().left[1]).arg(shared).arg(Parts().right[1] - Parts().left[1]));
        EXPECT_FALSE(Edit(*page, "edSrcWidth")->isEnabled());
    }

    QTemporaryDir out;
    StitchAnswers answers;
    static std::unique_ptr<stitchtest::RenderedRig> rig;
};

// Empty until SetUpTestSuite() fills it, so nothing is rendered while the program's static objects
// are being built.
std::unique_ptr<stitchtest::RenderedRig> StitchRigRuns::rig;

TEST_F(StitchRigRuns, TheTuningPageExportsLutsThatTheImagePageStitchesWith)
{
    TuneAndExport();
    auto page = std::make_unique<TbxStitchImageDlg>();
    page->Init();
    page->show();
    answers.Select(Pngs());
    Button(*page, "btnLoadImage")->click();
    EXPECT_EQ(LastBox(), QStringLiteral("Information: Load Image0-Image1 file successfully"));
    answers.Select(QStringList{out.filePath(QStringLiteral("stitch_lut0.bin")), out.filePath(QStringLiteral("stitch_lut1.bin"))});
    Button(*page, "btnLoadLut")->click();
    EXPECT_EQ(LastBox(), QStringLiteral("Information: Load Lut0-Lut1 file successfully"));
    // Both transform widths are 1048, and the page must read them from the LUT files. With the
    // overlap of 96 typed below, the result is 1048 + 1048 - 96 = 2000 columns wide, the full
    // panorama, so Psnr() can compare it with the same projection.
    const int t0 = Parts().right[0], t1 = Parts().right[1] - Parts().left[1];
    EXPECT_EQ(Edit(*page, "ldtTransformWidth0")->text(), QString::number(t0));
    EXPECT_EQ(Edit(*page, "ldtTransformWidth1")->text(), QString::number(t1));
    Type(*page, "ldtOverlapPointX0", QString::number(kOverlap));
    Type(*page, "ldtBlendPositionX0", QStringLiteral("16"));
    Type(*page, "ldtBlendRange0", QStringLiteral("64"));
    Run(*page, "btnStitch");
    ASSERT_EQ(LastBox(), QStringLiteral("Information: Stitch successfully!"));
    EXPECT_EQ(Edit(*page, "ldtDstWidth")->text(), QString::number(t0 + t1 - kOverlap));
    EXPECT_EQ(Edit(*page, "ldtDstHeight")->text(), QString::number(kHeight));
    ASSERT_EQ(page->ResultImage().size(), QSize(t0 + t1 - kOverlap, kHeight));
    EXPECT_GE(Psnr(page->ResultImage()), 30.0);

    // Save as PNG: a PNG file.
    const QString saved = out.filePath(QStringLiteral("result.png"));
    answers.Select(saved);
    Button(*page, "btnSave")->click();
    EXPECT_EQ(LastBox(), QStringLiteral("Notice: Save successfully!"));
    // Naming the format makes Qt read the file as PNG whatever its suffix says. Other content
    // would give a null image, whose size does not match.
    EXPECT_EQ(QImage(saved, "PNG").size(), page->ResultImage().size());
}

TEST_F(StitchRigRuns, ThePreviewPageStitchesThroughTheLutLibrarysMeshes)
{
    // The meshes come straight from the panorama LUT library and not from the tuning page's
    // export, so this test does not depend on TuneAndExport(). Both use the same stitch distance.
    panoluttest::LutCall call(rig->rig, stitchtest::kStitchDistance);
    ASSERT_EQ(call.run(), 0) << call.console;
    QStringList meshes;
    for (int k = 0; k < rig->cameras(); ++k) {
        meshes << out.filePath(QStringLiteral("mesh%1.bin").arg(k));
        // The explicit length keeps zero bytes inside the mesh from ending the data early, and
        // each file gets exactly one buffer of AVS_LUT_BUFFER_BYTES.
        ASSERT_TRUE(WriteBytes(meshes.back(), QByteArray(reinterpret_cast<const char *>(call.buffers[size_t(k)].data()),
                                                         AVS_LUT_BUFFER_BYTES)));
    }
    auto page = std::make_unique<TbxStitchPreviewDlg>();
    page->Init();
    page->show();
    answers.Select(Pngs());
    Button(*page, "btnLoadImage")->click();
    answers.Select(meshes);
    Button(*page, "btnLoadLut")->click();
    // The flag of slot 1 is read because it shows that the second file of the selection was taken
    // too.
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("labLutFlag1"))->text(), QStringLiteral("LUT Loaded"));
    Type(*page, "edCamera", QStringLiteral("2"));
    Run(*page, "btnStitch");
    ASSERT_EQ(LastBox(), QStringLiteral("Information: Stitch successfully!"));
    auto *fps = page->findChild<QLabel *>(QStringLiteral("labFps"));
    EXPECT_TRUE(fps->isVisible());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Fps:\\d+\\.\\d\\d\\(in 600MHz\\)$")).match(fps->text()).hasMatch()) << fps->text().toStdString();
    EXPECT_GT(TbxStitchPreviewManager::GetInstance()->GetFps(), 0.0);
    ASSERT_EQ(page->OutputImage().size(), QSize(kWidth, kHeight));
    EXPECT_GE(Psnr(page->OutputImage()), 28.0);
}

} // namespace
