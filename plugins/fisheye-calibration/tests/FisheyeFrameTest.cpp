// Frame names, the options dialog offscreen, and the calibration of rendered discs opened by name.

#include "FisheyeTestKit.h"

#include "agent/TbxYUVAgent.h"
#include "manager/FishEyeCalibManager.h"
#include "options/TbxYuvOptionsDlg.h"
#include "window/FishEyeCalibDlg.h"
#include "window/FishEyeImageView.h"

#include "TestWait.h"
#include "TextFit.h"

#include "util/PathManager.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>

#include <cmath>
#include <ctime>

using namespace TbxFishEye;
using fisheyekit::Disc;

namespace {

// One row per name. The eight values in head stand in the order of the struct: width, height,
// three row-length fields, bit depth, pixel format, video format.
struct NameCase {
    const char *name;
    bool ok;
    TbxYUVData::YUVHead head; // the fields the reading must have stored (0 where not reached)
};

} // namespace

TEST(FisheyeNames, FieldsAreReadInOrderAndFailuresKeepWhatWasStored)
{
    // The rows follow the reading step by step. At 8 bits the row lengths equal the width, at 10
    // bits they are twice it: 1920 x 2 = 3840. A failing row keeps what came before the bad field:
    // 12bits leaves only the size, NV12 also leaves the row lengths, and tiled even leaves format
    // 3. A missing field or a capital X in the size stores nothing.
    const std::vector<NameCase> cases = {
        {"/x/img_1920x1080_10bits_420sp_linear.yuv", true, {1920, 1080, 3840, 3840, 3840, 1, 3, 0}},
        {"cam_1280x720_8bits_420p_64x16", true, {1280, 720, 1280, 1280, 1280, 0, 1, 1}},
        {"cam_1280x720_8bits_400_16x8.yuv", true, {1280, 720, 1280, 1280, 1280, 0, 4, 2}},
        {"cam_1280x720_8bits_420sp_linearDis.yuv", true, {1280, 720, 1280, 1280, 1280, 0, 3, 0}},
        {"img_1920x1080_8bits_420sp", false, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"a_121x720_8bits_420sp_linear", false, {121, 720, 0, 0, 0, 0, 0, 0}},
        {"a_1920X1080_8bits_420sp_linear", false, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"a_1280x720_8bits_NV12_linear", false, {1280, 720, 1280, 1280, 1280, 0, 0, 0}},
        {"a_1280x720_12bits_420sp_linear", false, {1280, 720, 0, 0, 0, 0, 0, 0}},
        {"a_1280x720_8bits_420sp_tiled.yuv", false, {1280, 720, 1280, 1280, 1280, 0, 3, 0}},
    };
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh agent for each name, so that no field stored by an earlier row can show up in
        // this one.
        TbxYUVAgent agent;
        // A marker path: a failed reading must leave it alone, a good one must replace it with the
        // full name as given.
        agent.filePath = QStringLiteral("before");
        EXPECT_EQ(agent.ParseYuvFileName(QString::fromLatin1(c.name)), c.ok);
        // Comparing the 32 raw bytes checks all eight 4-byte fields at once, including those a
        // failed reading should not have touched.
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(&agent.frameHead), 32),
                  QByteArray(reinterpret_cast<const char *>(&c.head), 32));
        EXPECT_EQ(agent.filePath, c.ok ? QString::fromLatin1(c.name) : QStringLiteral("before"));
        // A name that cannot be read is reported by the return value alone; lastError stays empty
        // even then.
        EXPECT_TRUE(agent.lastError.isEmpty());
    }
}

TEST(FisheyeOptions, QuickSizesOddSizesAndCancel)
{
    DialogAnswers answers;
    // 7, 8 and 9 are markers in the row-length fields. The dialog has no say over them, so they
    // must come back unchanged even when the width is edited.
    TbxYUVData::YUVHead head{1920, 1080, 7, 8, 9, 0, 3, 0};
    {
        TbxYuvOptionsDlg dialog(QStringLiteral("/f/frame.yuv"), head);
        auto *quick = dialog.findChild<QComboBox *>(QStringLiteral("cbQuickReso"));
        auto *width = dialog.findChild<QLineEdit *>(QStringLiteral("edWidth"));
        auto *height = dialog.findChild<QLineEdit *>(QStringLiteral("edHeight"));
        ASSERT_TRUE(quick && width && height);
        // The numeric codes of the head select the entries: pixel format 3 shows as SEMIPLANAR_420
        // and video format 0 as LINEAR.
        EXPECT_EQ(dialog.findChild<QComboBox *>(QStringLiteral("cbPixel"))->currentText(), QStringLiteral("SEMIPLANAR_420"));
        EXPECT_EQ(dialog.findChild<QComboBox *>(QStringLiteral("cbVideo"))->currentText(), QStringLiteral("LINEAR"));
        EXPECT_TRUE(dialog.findChild<QLineEdit *>(QStringLiteral("edFilePath"))->isReadOnly());
        // The form is shown and its events are handled first, because widgets get their final
        // sizes only when the layout has run. Any faults are joined into one string, so a failure
        // prints them.
        dialog.show();
        QApplication::processEvents();
        EXPECT_EQ(TextFit::FormFaults(dialog).join(QLatin1Char('\n')).toStdString(), "");
        // Choosing a quick size fills both edits, then the box goes back to its prompt. Being back
        // there, it reports a change even if the same size is chosen again.
        quick->setCurrentIndex(4);
        EXPECT_EQ(width->text(), QStringLiteral("2592"));
        EXPECT_EQ(height->text(), QStringLiteral("1520"));
        EXPECT_EQ(quick->currentText(), QStringLiteral("<Quick Select>"));

        // Both numbers are odd, yet one message is expected: the width is checked first and the
        // first fault ends the check. The dialog is not accepted and can be corrected, as the next
        // step does.
        width->setText(QStringLiteral("121"));
        height->setText(QStringLiteral("721"));
        dialog.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        EXPECT_EQ(answers.Messages(), QStringList({QStringLiteral("Warning: Width is not divisible by 2.")}));
        EXPECT_EQ(dialog.result(), 0);

        width->setText(QStringLiteral("640"));
        height->setText(QStringLiteral("480"));
        dialog.findChild<QComboBox *>(QStringLiteral("cbBits"))->setCurrentIndex(1);
        dialog.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        // 1 is QDialog::Accepted. 0 is QDialog::Rejected, and also the result before the dialog
        // has been closed.
        EXPECT_EQ(dialog.result(), 1);
        // Only size and bit depth differ from the head passed in: index 1 of cbBits is stored as
        // bit depth 1, while the markers and both format codes stay.
        const TbxYUVData::YUVHead expected{640, 480, 7, 8, 9, 1, 3, 0};
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(&dialog.head), 32),
                  QByteArray(reinterpret_cast<const char *>(&expected), 32));
    }
    // The edit to 640 is dropped with the dialog: after Cancel the caller's head must still hold
    // 1920.
    TbxYuvOptionsDlg cancelled(QStringLiteral("/f/frame.yuv"), head);
    cancelled.findChild<QLineEdit *>(QStringLiteral("edWidth"))->setText(QStringLiteral("640"));
    cancelled.findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
    EXPECT_EQ(cancelled.result(), 0);
    EXPECT_EQ(head.width, 1920u);
}

// Gives each test its own temporary folder and a usable application temp path. The agent and the
// calibration manager are singletons that outlive a test, so a test must set its own input file
// and not count on what an earlier one left.
class FisheyeCalibration : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The paths must be set up before GetTmpPath is asked for the folder to create. A fatal
        // failure here keeps the test body from running.
        ASSERT_TRUE(PathManager::GetInstance()->InitPaths());
        ASSERT_TRUE(QDir().mkpath(PathManager::GetInstance()->GetTmpPath()));
    }
    // Writes the same disc bytes under any name, so a test chooses by the name alone whether the
    // layout can be read from it. Calling it again with a name rewrites that file.
    QString DiscFile(const char *name) { return fisheyekit::WriteFile(dir.path(), QLatin1String(name), fisheyekit::DiscBytes()); }

    // Deletes the folder and the files in it when the fixture object goes away at the end of the
    // test.
    QTemporaryDir dir;
};

TEST_F(FisheyeCalibration, FindsTheRenderedCircleAndDrawsItsMarksAndMask)
{
    TbxYUVAgent *agent = TbxYUVAgent::getInstance();
    // Reading the name sets both path and layout in the agent, which is all the input the
    // calibration run needs.
    ASSERT_TRUE(agent->ParseYuvFileName(DiscFile("disc_1280x720_8bits_420sp_linear.yuv")));
    ASSERT_TRUE(fisheyekit::Calibrate());
    FishEyeCalibManager *m = FishEyeCalibManager::GetInstance();
    const Result r = m->calibResult;
    EXPECT_NEAR(r.Radius_X, Disc().cx, 2.0);
    EXPECT_NEAR(r.Radius_Y, Disc().cy, 2.0);
    EXPECT_NEAR(r.Radius, fisheyekit::DiscEdge(), 2.0);
    // Offsets are measured from the middle of the frame, 1280 / 2 = 640 and 720 / 2 = 360, and are
    // positive to the right and downwards.
    EXPECT_EQ(r.OffsetH, r.Radius_X - 640);
    EXPECT_EQ(r.OffsetV, r.Radius_Y - 360);

    ASSERT_EQ(m->maskImage.size(), QSize(1280, 720));
    EXPECT_EQ(m->maskImage.format(), QImage::Format_BGR888);
    // The mask is white inside the circle and black outside. Probing 5 pixels to each side of the
    // edge keeps the check clear of how the edge pixel itself is drawn.
    EXPECT_EQ(m->maskImage.pixelColor(r.Radius_X, r.Radius_Y), QColor(Qt::white));
    EXPECT_EQ(m->maskImage.pixelColor(r.Radius_X + r.Radius - 5, r.Radius_Y), QColor(Qt::white));
    EXPECT_EQ(m->maskImage.pixelColor(r.Radius_X + r.Radius + 5, r.Radius_Y), QColor(Qt::black));
    EXPECT_EQ(m->maskImage.pixelColor(2, 2), QColor(Qt::black));

    const QImage &out = m->outputImage;
    ASSERT_EQ(out.size(), QSize(1280, 720));
    // The leftmost point of the drawn circle, far from both centre dots, so only the ring's red
    // can be there.
    const QColor ring = out.pixelColor(r.Radius_X - r.Radius, r.Radius_Y);
    EXPECT_GT(ring.red(), 200);
    EXPECT_LT(ring.green(), 60);
    const QColor centreDot = out.pixelColor(640, 360);
    const QColor circleDot = out.pixelColor(r.Radius_X, r.Radius_Y);
    // If the circle's centre falls exactly on the frame's centre, both dots share one pixel and
    // their colours cannot be told apart, so these two checks apply only when the centres differ.
    if (r.Radius_X != 640 || r.Radius_Y != 360) {
        EXPECT_EQ(circleDot, QColor(Qt::blue));
        EXPECT_EQ(centreDot, QColor(224, 64, 224));
    }
    // Holds in both cases: where the dots coincide, the blue one must be on top, since the other
    // has a blue value of only 224.
    EXPECT_EQ(circleDot.blue(), 255);

    // QImage picks the file format from the suffix, so each of these must have a working writer.
    for (const char *suffix : {".jpg", ".bmp", ".png"}) {
        SCOPED_TRACE(suffix);
        const QString path = dir.filePath(QStringLiteral("saved") + QLatin1String(suffix));
        EXPECT_TRUE(out.save(path));
        EXPECT_EQ(QImage(path).size(), QSize(1280, 720));
    }
    // Without a suffix there is no format to pick and saving fails, so whoever builds a file name
    // has to add one.
    EXPECT_FALSE(out.save(dir.filePath(QStringLiteral("FishEye_20240102030405"))));
}

TEST_F(FisheyeCalibration, RefusesWhatItCannotCalibrateAndKeepsTheLastResult)
{
    FishEyeCalibManager *m = FishEyeCalibManager::GetInstance();
    const QString disc = DiscFile("disc_1280x720_8bits_420sp_linear.yuv");
    fisheyekit::UseFile(disc, 1280, 720);
    // A successful run first, so that there is a result for the refused runs to preserve.
    ASSERT_TRUE(fisheyekit::Calibrate());
    const Result before = m->calibResult;

    // The error may hold %1 for the path of the input file.
    struct Case {
        const char *what;
        quint32 format, bits;
        bool remove;
        const char *error;
    };
    // The planar 10-bit row breaks both rules and expects the sp420 text, which pins the order:
    // pixel format is checked before bit depth.
    const std::vector<Case> cases = {
        {"planar", 1, 0, false, "FishEye only supports sp420!"},
        {"planar 10-bit", 1, 1, false, "FishEye only supports sp420!"},
        {"10-bit", 3, 1, false, "FishEye only supports 8 bits!"},
        {"removed input", 3, 0, true, "Calibration failed: cannot open the input file %1."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The file is written anew in each round and removed only for the last row, so the other
        // rows can fail for their layout alone.
        const QString path = DiscFile("copy.yuv");
        if (c.remove)
            QFile::remove(path);
        fisheyekit::UseFile(path, 1280, 720, c.format, c.bits);
        EXPECT_FALSE(fisheyekit::Calibrate());
        // replace is used instead of arg because most of the texts have no %1, and arg warns when
        // there is no place marker to fill.
        EXPECT_EQ(m->errorText, QString::fromLatin1(c.error).replace(QStringLiteral("%1"), path));
        EXPECT_EQ(m->calibResult.Radius, before.Radius);
        EXPECT_EQ(m->calibResult.Radius_X, before.Radius_X);
    }
}

TEST(FisheyeImageView, ShowsTheImageWithItsAspectRatioAndMapsThePointerThroughIt)
{
    QImage frame(640, 480, QImage::Format_RGB32);
    frame.fill(QColor(0, 0, 255));
    QWidget window;
    // The view is declared after its parent and so is destroyed first, taking itself off the
    // parent's child list. In the other order the parent would delete an object on the stack.
    TbxFishEye::FishEyeImageView view(&window);
    view.resize(1000, 480); // wider than the frame: bars left and right
    view.SetImage(&frame, false);
    // The height limits the scale to 480 / 480 = 1, so the frame keeps its 640 pixels of width and
    // each bar is (1000 - 640) / 2 = 180 wide.
    EXPECT_EQ(view.ImageRect(), QRect(180, 0, 640, 480));
    const QImage shown = view.grab().toImage();
    EXPECT_EQ(shown.pixelColor(500, 240), QColor(0, 0, 255));
    // x = 90 is the middle of the left bar, which is painted grey and not with the frame's blue.
    EXPECT_EQ(shown.pixelColor(90, 240), QColor(127, 127, 127));

    view.resize(320, 600); // taller: bars above and below, the frame at half its size
    // The width limits the scale to 320 / 640, giving a height of 240 and a top margin of (600 -
    // 240) / 2 = 180.
    EXPECT_EQ(view.ImageRect(), QRect(0, 180, 320, 240));
    view.grab();
    view.setMouseTracking(true);
    QSignalSpy moved(&view, SIGNAL(MsgImgViewMove(int, int)));
    QMouseEvent move(QEvent::MouseMove, QPointF(160, 300), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers the event before it returns, so the spy can be read on the next line.
    QApplication::sendEvent(&view, &move);
    ASSERT_EQ(moved.size(), 1);
    EXPECT_EQ(moved.at(0).at(0).toInt(), 320); // (160 - 0) / 320 * 640
    EXPECT_EQ(moved.at(0).at(1).toInt(), 240); // (300 - 180) / 240 * 480
    // With no image the rectangle must be empty, not the one left from the earlier frame.
    view.SetImage(nullptr, false);
    EXPECT_TRUE(view.ImageRect().isEmpty());
}

TEST(FisheyeMaxRadius, SixTenthsOfTheLongerSide)
{
    // The product is cut, not rounded: 4096 x 0.6 = 2457.6 gives 2457. The last row is taller than
    // wide, so its height counts: 1280 x 0.6 = 768.
    const quint32 sizes[][3] = {{1920, 1080, 1152}, {4096, 2160, 2457}, {2592, 1944, 1555}, {720, 1280, 768}};
    for (const auto &s : sizes) {
        // Only the size in the head matters here; the test writes no such file.
        fisheyekit::UseFile(QStringLiteral("f.yuv"), s[0], s[1]);
        EXPECT_EQ(FishEyeCalibManager::GetInstance()->GetMaxRadius(), int(s[2])) << s[0] << "x" << s[1];
    }
}

TEST_F(FisheyeCalibration, WindowCalibratesAnOpenedFileAndAsksForTheLayoutOfAnUnnamedOne)
{
    DialogAnswers answers;
    FishEyeCalibDlg window;
    window.InitDialog();
    auto *calibrate = window.findChild<QPushButton *>(QStringLiteral("btnCalibrate"));
    auto *result = window.findChild<QLineEdit *>(QStringLiteral("edResult"));
    auto *status = window.findChild<QLabel *>(QStringLiteral("statusLabel"));
    ASSERT_TRUE(calibrate && result && status);
    // Calibrating needs an input file, so the button is off until one has been opened.
    EXPECT_FALSE(calibrate->isEnabled());
    EXPECT_EQ(result->text(), QStringLiteral("Pending calibration..."));
    window.repaint();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tbx Fish Eye Calibration Tool  [disconnect]"));

    answers.File(DiscFile("disc_1280x720_8bits_420sp_linear.yuv"));
    window.OnClickOpenYUV();
    // Opening returns while the run is still going on. The wait for Ready relies on the status
    // having changed inside this call; otherwise it would end at once on the old text.
    EXPECT_EQ(status->text(), QStringLiteral("Calibrating..."));
    ASSERT_TRUE(WaitUntil([status]() { return status->text() == QStringLiteral("Ready."); }, 60000));
    const Result r = FishEyeCalibManager::GetInstance()->calibResult;
    EXPECT_EQ(result->text(), QStringLiteral("Center: (%1, %2)  Radius: %3  Offset: (%4, %5)")
                                  .arg(r.Radius_X).arg(r.Radius_Y).arg(r.Radius).arg(r.OffsetH).arg(r.OffsetV));
    // Text fit can be judged only once the window is shown and laid out, and with the real result
    // in the edit.
    window.show();
    ASSERT_TRUE(WaitForLayout(window));
    EXPECT_EQ(TextFit::Faults(*result).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_TRUE(calibrate->isEnabled());
    EXPECT_TRUE(window.findChild<QPushButton *>(QStringLiteral("btnApply"))->isEnabled());

    // An unnamed file: the options dialog gives its layout; cancelling it changes nothing.
    const QString unnamed = DiscFile("unnamed.yuv");
    answers.File(unnamed);
    window.OnClickOpenYUV();
    // No run was started, so the status is still Ready right after the call.
    EXPECT_EQ(status->text(), QStringLiteral("Ready."));
    // From here on the options dialog is answered by typing the size and pressing OK, which starts
    // a run as a readable name does.
    answers.dialog = fisheyekit::GiveFrameSize(1280, 720);
    answers.File(unnamed);
    window.OnClickOpenYUV();
    ASSERT_TRUE(WaitUntil([status]() { return status->text() == QStringLiteral("Ready."); }, 60000));
    EXPECT_EQ(TbxYUVAgent::getInstance()->filePath, unnamed);
    EXPECT_EQ(TbxYUVAgent::getInstance()->frameHead.width, 1280u);
    EXPECT_TRUE(answers.Messages().isEmpty()) << answers.Messages().join(QLatin1Char('\n')).toStdString();

    // A failed run: the message says why once, save and apply go off, the earlier result goes.
    QFile::remove(unnamed);
    calibrate->click();
    ASSERT_TRUE(WaitUntil([status]() { return status->text() == QStringLiteral("Ready."); }, 60000));
    // The path in the message is expected as it reads after being encoded as a file name and
    // decoded again.
    EXPECT_EQ(answers.Messages(),
              QStringList({QStringLiteral("Error: Calibration failed: cannot open the input file %1.")
                               .arg(QString::fromLocal8Bit(QFile::encodeName(unnamed)))}));
    EXPECT_FALSE(window.findChild<QPushButton *>(QStringLiteral("btnApply"))->isEnabled());
    // The window clears its text although the manager keeps its last result after a refused run,
    // so the edit never shows numbers that belong to another file.
    EXPECT_TRUE(result->text().isEmpty());
}

namespace {

/* The result the window shows in edResult. */
Result ShownResult(const QLineEdit &edit)
{
    // Only the offsets may carry a minus sign. The pattern is compiled once and must follow the
    // window's wording exactly, including the double spaces.
    static const QRegularExpression form(
        QStringLiteral("^Center: \\((\\d+), (\\d+)\\)  Radius: (\\d+)  Offset: \\((-?\\d+), (-?\\d+)\\)$"));
    const QRegularExpressionMatch m = form.match(edit.text());
    EXPECT_TRUE(m.hasMatch()) << edit.text().toStdString();
    // The members go in with the vertical offset first, so the captures are out of order: "Center:
    // (401, 297)  Radius: 285  Offset: (1, -3)" becomes {-3, 1, 401, 297, 285}. Without a match
    // every capture is empty and reads as 0.
    return {m.captured(5).toInt(), m.captured(4).toInt(), m.captured(1).toInt(), m.captured(2).toInt(),
            m.captured(3).toInt()};
}

/* The circular fisheye of the rig renderer's two-camera rig, its first camera seeing the
 * environment sphere: a disc whose rim is partly darker than the search's threshold. */
std::vector<uint8_t> EnvironmentDisc()
{
    rigrender::RenderSettings settings;
    // A fixed seed makes the rendered frame the same on each run.
    settings.seed = 1;
    const cv::Mat bgr = rigrender::renderImage(rigrender::Rig::circular2(), 0, rigrender::Scene::withEnvironment(),
                                               settings);
    return rigrender::encodeYuv(bgr, 2);
}

} // namespace

// A frame whose name does not describe it, opened in the window at the default level with its
// size given in the options dialog: the window shows what the library finds in the same file at
// that level, and on a rendered lens circle that is the circle within a pixel or two.
// A frame file with bytes after its whole frames is calibrated at its first frame and named with
// both sizes.
TEST_F(FisheyeCalibration, AFileThatIsNoWholeNumberOfFramesIsNamedWithBothSizes)
{
    DialogAnswers answers;
    FishEyeCalibDlg window;
    window.InitDialog();
    auto *status = window.findChild<QLabel *>(QStringLiteral("statusLabel"));
    const QString path = DiscFile("over_1280x720_8bits_420sp_linear.yuv");
    {
        // The inner block closes the file, so the ten extra bytes are on disk before the window
        // opens it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(QByteArray(10, char(16)));
    }
    answers.File(path);
    window.OnClickOpenYUV();
    ASSERT_TRUE(WaitUntil([status]() { return status->text() == QStringLiteral("Ready."); }, 60000));
    // A whole frame takes 1280 x 720 x 3 / 2 = 1382400 bytes, so 1382410 bytes hold one frame with
    // 10 left over. It is a warning only: the run still goes on to Ready.
    EXPECT_EQ(answers.Messages(),
              QStringList(QStringLiteral("Warning: %1 holds 1382410 bytes, which is not a whole number of frames of 1280 "
                                         "x 720, 8 bits (1382400 bytes each): 1 whole frame is read and the last 10 "
                                         "bytes are left out.")
                              .arg(QDir::toNativeSeparators(path))));
}

TEST_F(FisheyeCalibration, WindowShowsTheCircleTheLibraryFindsInAnUnnamedFrame)
{
    // The lens is set off the middle of the frame (400, 300), so the offsets are not zero and a
    // swapped or missing sign would show.
    fisheyetest::DiscFrame lens;
    lens.width = 800;
    lens.height = 600;
    lens.cx = 401.5;
    lens.cy = 297.5;
    lens.radius = 290.5;
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        bool knownCircle; // an evenly lit disc: the circle found is the lens circle
    };
    const std::vector<Case> cases = {{"evenly lit disc", fisheyetest::RenderDisc(lens), true},
                                     {"environment seen through the lens", EnvironmentDisc(), false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = fisheyekit::WriteFile(dir.path(), QStringLiteral("frame_cam0_yuv2.yuv"), c.bytes);
        DialogAnswers answers;
        answers.dialog = fisheyekit::GiveFrameSize(800, 600);
        FishEyeCalibDlg window;
        window.InitDialog();
        auto *status = window.findChild<QLabel *>(QStringLiteral("statusLabel"));
        auto *edit = window.findChild<QLineEdit *>(QStringLiteral("edResult"));
        ASSERT_TRUE(status && edit);
        // The library is called below with level 2, so the comparison makes sense only if the
        // window starts at that same level.
        ASSERT_EQ(window.findChild<QComboBox *>(QStringLiteral("cbLevel"))->currentIndex(), 2);

        // The search draws its points from a generator seeded with the time in seconds: the
        // window and the library agree when both run within one second.
        Result shown{}, alone{};
        for (int attempt = 0; attempt < 5; ++attempt) {
            // Taken before the window's run and compared after the library's. If the second is
            // still the same, both runs fell within it; if not, the pair is run again, up to five
            // times, and the last pair is compared.
            const time_t start = time(nullptr);
            answers.File(path);
            window.OnClickOpenYUV();
            ASSERT_TRUE(WaitUntil([status]() { return status->text() == QStringLiteral("Ready."); }, 60000));
            ASSERT_TRUE(answers.Messages().isEmpty()) << answers.Messages().join(QLatin1Char('\n')).toStdString();
            shown = ShownResult(*edit);
            // The encoded names are kept in variables because func gets bare pointers into them.
            const QByteArray in = QFile::encodeName(path);
            const QByteArray out = QFile::encodeName(dir.filePath(QStringLiteral("alone.yuv")));
            ASSERT_EQ(func(in.constData(), out.constData(), 800, 600, 2), 1);
            // Copied out through the pointer at once, so the comparison does not depend on what
            // the library holds later.
            alone = *getCalibResult();
            if (time(nullptr) == start)
                break;
        }
        EXPECT_EQ(TbxYUVAgent::getInstance()->frameHead.width, 800u);
        EXPECT_EQ(TbxYUVAgent::getInstance()->frameHead.height, 600u);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(&shown), sizeof(Result)),
                  QByteArray(reinterpret_cast<const char *>(&alone), sizeof(Result)));
        const QImage &image = FishEyeCalibManager::GetInstance()->outputImage;
        EXPECT_EQ(image.size(), QSize(800, 600));
        // For the environment frame only the agreement with the library is checked, as its partly
        // dark rim can move the circle found away from the lens circle.
        if (!c.knownCircle)
            continue;
        EXPECT_NEAR(shown.Radius_X, lens.cx, 1.5);
        EXPECT_NEAR(shown.Radius_Y, lens.cy, 1.5);
        // The library reports its radius 3 pixels inside the edge it finds; the soft edge crosses the
        // search's threshold about a pixel inside the lens circle, and the radius is truncated twice.
        EXPECT_NEAR(shown.Radius, lens.radius - 3.0 - 2.0, 1.5);
        EXPECT_EQ(shown.OffsetH, shown.Radius_X - 400);
        EXPECT_EQ(shown.OffsetV, shown.Radius_Y - 300);
        // The rightmost point of the ring, which must be drawn in red at the radius the window
        // shows.
        const QColor ring = image.pixelColor(shown.Radius_X + shown.Radius, shown.Radius_Y);
        EXPECT_GT(ring.red(), 200);
        EXPECT_LT(ring.green(), 60);
    }
}
