/*
 * Checks the bytes and files that a capture leaves on disk. The YUV encoder is compared with
 * hand-set golden values and with the rendered luma, and the calibration text with known camera
 * parameters. The capture test then renders a small rig with one misaligned camera and a board,
 * and reads the results back to compare them with the in-memory rig and CaptureResult. The last
 * test covers the failure path, where errors come back as a Status and not as an exception.
 */
#include "TestImages.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

using namespace rigrender;

namespace {

// Four by two pixels, given as RGB: white, black, red, green / blue, yellow, grey, (10, 200, 30).
cv::Mat goldenFrame()
{
    const int rgb[8][3] = {{255, 255, 255}, {0, 0, 0},     {255, 0, 0},     {0, 255, 0},
                           {0, 0, 255},     {255, 255, 0}, {128, 128, 128}, {10, 200, 30}};
    // OpenCV stores blue first, so the RGB table is reversed channel by channel as it is copied.
    // Index i runs row by row: i = 5 is row 1, column 1.
    cv::Mat bgr(2, 4, CV_8UC3);
    for (int i = 0; i < 8; ++i)
        bgr.at<cv::Vec3b>(i / 4, i % 4) = cv::Vec3b(rgb[i][2], rgb[i][1], rgb[i][0]);
    return bgr;
}

// Widens 8-bit samples to 10 bits in little-endian 16-bit words. The top two bits are repeated at
// the bottom so that full scale stays full scale: 255 becomes 1020 + 3 = 1023, stored as 0xFF
// 0x03, and 76 becomes 304 + 1 = 305, stored as 0x31 0x01.
std::vector<std::uint8_t> asWords(const std::vector<std::uint8_t> &bytes)
{
    std::vector<std::uint8_t> words;
    for (std::uint8_t v : bytes) {
        const int word = (v << 2) | (v >> 6);
        words.push_back(static_cast<std::uint8_t>(word & 0xFF));
        words.push_back(static_cast<std::uint8_t>(word >> 8));
    }
    return words;
}

// A file that cannot be opened gives an empty object, so a missing truth file shows up as failed
// size checks in the caller and not as a crash.
QJsonObject readJson(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

std::string readText(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// A small two-camera rectilinear rig, quick to render.
Rig smallRig()
{
    // With 90 degree views turned 30 degrees either way, the two cameras share a band about 30
    // degrees wide, which the overlap masks need.
    CameraSpec spec = testsupport::rectilinearSpec(320, 240, 90.0);
    CameraSpec second = spec;
    spec.yaw = radians(-30.0);
    second.yaw = radians(30.0);
    second.centre = {20.0, 0.0, 0.0};
    return Rig::fromSpecs({spec, second});
}

} // namespace

TEST(Yuv, GoldenBytesOfEveryFormat)
{
    // Full-range luma, one value per pixel in row order: white is 255, black 0, and pure red 0.299
    // * 255, about 76.
    const std::vector<std::uint8_t> luma = {255, 0, 76, 150, 29, 226, 128, 124};
    // In the 4:2:0 rows each chroma value averages a 2 x 2 block. In the 4:2:2 rows each value
    // averages two pixels one above the other, so all four columns remain: the first U is white
    // over blue, (128 + 255) / 2, about 192.
    const std::vector<std::vector<std::uint8_t>> chroma = {
        {128, 83, 128, 113},                        // 4:2:0 planar: U plane, V plane
        {128, 128, 83, 113},                        // 4:2:0 semi-planar: U, V pairs
        {192, 64, 106, 59, 118, 138, 192, 34},      // 4:2:2 planar
        {192, 118, 64, 138, 106, 192, 59, 34},      // 4:2:2 semi-planar
    };
    const cv::Mat frame = goldenFrame();
    for (int format = 1; format <= 8; ++format) {
        std::vector<std::uint8_t> expected = luma;
        // Formats 5 to 8 repeat the layouts of 1 to 4 in 16-bit words, so format 6 uses chroma[1]
        // and is then widened.
        const auto &c = chroma[(format - 1) % 4];
        expected.insert(expected.end(), c.begin(), c.end());
        if (format >= 5)
            expected = asWords(expected);
        EXPECT_EQ(encodeYuv(frame, format), expected) << "format " << format;
    }
    // The valid range is 1 to 8. The encoder throws outside it, whereas the file writer returns a
    // failed Status for the same bad format.
    EXPECT_THROW(encodeYuv(frame, 0), std::invalid_argument);
    EXPECT_THROW(encodeYuv(frame, 9), std::invalid_argument);
    EXPECT_FALSE(writeYuvFile("/nonexistent-folder/frame.yuv", frame, 9));
}

TEST(Yuv, LumaPlaneIsTheRenderedLuma)
{
    CameraSpec spec = Rig::fisheye3().cameras[0].spec;
    spec.width = 161; // odd sizes: the last column and row carry no chroma of their own
    spec.height = 121;
    const cv::Mat image = renderImage(Rig::fromSpecs({spec}), 0, Scene::withMixedFixture());
    const cv::Mat luma = lumaPlane(image);
    for (int format = 1; format <= 8; ++format) {
        const std::vector<std::uint8_t> bytes = encodeYuv(image, format);
        const bool wide = format >= 5;
        // Halves are rounded down: 60 chroma rows of 80 samples for 4:2:0, or of 161 for the other
        // layouts. Format 1 thus takes 19481 + 9600 = 29081 bytes.
        const size_t chromaSamples = 2u * (121 / 2) * ((format - 1) % 4 >= 2 ? 161 : 161 / 2);
        ASSERT_EQ(bytes.size(), (161u * 121u + chromaSamples) * (wide ? 2 : 1)) << "format " << format;
        bool same = true;
        // Stops at the first mismatch, so a broken format is reported once and not for each pixel.
        for (int i = 0; i < 161 * 121 && same; ++i) {
            // Undoes the widening: the word is put together low byte first, then the two repeated
            // bits are dropped, so 0xFF 0x03 gives 1023 and then 255.
            const int value = wide ? ((bytes[2 * i] | (bytes[2 * i + 1] << 8)) >> 2) & 0xFF : bytes[i];
            same = value == luma.at<uchar>(i / 161, i % 161);
        }
        EXPECT_TRUE(same) << "format " << format;
    }
}

TEST(CalibrationFile, CameraLinesThenParameterLines)
{
    CameraSpec spec = testsupport::rectilinearSpec(640, 480, 90.0);
    CameraSpec second = spec;
    // The second camera differs in field of view, lens, linearity and yaw, so values taken from
    // the wrong camera would show.
    second.hfovDeg = 190.5;
    second.lens = LensType::FullFrameFisheye;
    second.linearity = -0.5;
    second.yaw = radians(90.0);
    const std::string text = calibrationFileText(Rig::fromSpecs({spec, second}));
    // The focal length is 320 / tan(45 degrees) = 320. The offsets -319.5 and -239.5 are (640 - 1)
    // / 2 and (480 - 1) / 2 negated, the image centre when pixel centres lie on whole numbers.
    const std::string first = "Width:640 Height:480 Lens:0 Hfov:90\r\nWidth:640 Height:480 Lens:1 Hfov:190.5\r\n"
                              "C_0:0 C_1:0 C_2:0 A_th:3.14159265359 A_ph:0 H_0:320 H_1:0 H_2:-319.5 V_0:0 V_1:-320 "
                              "V_2:-239.5 O_th:3.14159265359 O_ph:0 rho_0:0 rho_1:0 rho_2:0 L:1\r\n";
    EXPECT_EQ(text.substr(0, first.size()), first);
    // The yaw of 90 degrees takes A_th from pi down to pi / 2.
    EXPECT_NE(text.find("A_th:1.57079632679 A_ph:0 "), std::string::npos);
    // The expected ending is 9 characters long, with CR and LF counted as one each.
    EXPECT_EQ(text.substr(text.size() - 9), " L:-0.5\r\n");
}

TEST(Capture, WritesImagesMasksCalibrationAndTruth)
{
    QTemporaryDir dir;
    const std::string folder = joinPath(dir.path().toStdString(), "capture");
    // Camera 1 is turned by one degree from its nominal pose, which makes the two calibration
    // files differ.
    const Rig rig = smallRig().withCameraError(1, radians(1.0), 0.0);
    Scene scene = Scene::withFixture(1500.0);
    Chessboard board;
    // The board stands 600 in front of camera 0, well inside the fixture of radius 1500, so the
    // fixture does not hide it.
    board.placeFacing(rig.cameras[0].model.centre() + 600.0 * rig.cameras[0].model.pointingAxis(),
                      rig.cameras[0].model.centre(), 10.0, 0.0, 0.0);
    scene.boards.push_back(board);
    CaptureOptions options;
    options.folder = folder;
    options.yuvFormats = {2, 7};
    options.imageType = ImageFileType::Jpeg;
    CaptureResult result;
    ASSERT_TRUE(writeCapture(rig, scene, RenderSettings(), options, &result));

    // Masks are PNG even though the images are JPEG, so their 0 and 255 values survive exactly.
    for (const char *name : {"frame_cam0.jpg", "frame_cam1.jpg", "frame_cam0_yuv2.yuv", "frame_cam1_yuv7.yuv",
                             "mask_cam0.png", "overlap_cam0_1.png", "overlap_cam1_0.png", "rig.cal",
                             "rig_nominal.cal", "frame.truth.json"})
        EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(joinPath(folder, name)))) << name;
    // Format 7 is a 16-bit layout with full-width chroma: 76800 luma and 76800 chroma samples at
    // two bytes each, 307200 bytes.
    EXPECT_EQ(QFileInfo(QString::fromStdString(joinPath(folder, "frame_cam1_yuv7.yuv"))).size(),
              (320 * 240 + 2 * 120 * 320) * 2);
    const cv::Mat overlap = cv::imread(joinPath(folder, "overlap_cam0_1.png"), cv::IMREAD_GRAYSCALE);
    EXPECT_EQ(overlap.at<uchar>(120, 319), 255); // camera 0's right edge looks into camera 1
    EXPECT_EQ(overlap.at<uchar>(120, 0), 0);
    EXPECT_EQ(readText(joinPath(folder, "rig.cal")), calibrationFileText(rig));
    EXPECT_EQ(readText(joinPath(folder, "rig_nominal.cal")), calibrationFileText(rig, ModelChoice::Nominal));
    EXPECT_NE(readText(joinPath(folder, "rig.cal")), readText(joinPath(folder, "rig_nominal.cal")));

    const QJsonObject json = readJson(joinPath(folder, "frame.truth.json"));
    const QJsonArray cameras = json["cameras"].toArray();
    ASSERT_EQ(cameras.size(), 2);
    // The truth holds both poses: model is the one used for rendering, with the error in it, and
    // nominal_model the intended one.
    EXPECT_DOUBLE_EQ(cameras[1].toObject()["model"].toObject()["A_th"].toDouble(), rig.cameras[1].model[A_th]);
    EXPECT_DOUBLE_EQ(cameras[1].toObject()["yaw_error_deg"].toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(cameras[1].toObject()["nominal_model"].toObject()["H_0"].toDouble(),
                     rig.cameras[1].nominalModel[H_0]);

    const QJsonObject boardJson = json["scene"].toObject()["boards"].toArray()[0].toObject();
    const QJsonArray seen = boardJson["image_points"].toArray();
    ASSERT_EQ(seen.size(), 2);
    const QJsonArray first = seen[0].toArray();
    ASSERT_EQ(first.size(), 54);
    // Image points are optional, so this dereference needs corner 0 to be visible to camera 0.
    EXPECT_DOUBLE_EQ(first[0].toArray()[0].toDouble(), result.truth.boards[0].imagePoints[0][0]->x);
    // A hidden corner is written as null and not left out, so positions in the array still match
    // corner numbers.
    int hiddenFromCamera1 = 0;
    for (const QJsonValue &value : seen[1].toArray())
        hiddenFromCamera1 += value.isNull();
    EXPECT_EQ(hiddenFromCamera1, 54 - result.truth.boards[0].visibleCount(1));

    const QJsonObject fixture = json["scene"].toObject()["fixture"].toObject();
    EXPECT_EQ(fixture["sectors"].toInt(), 80);
    const QJsonArray corners = fixture["corners"].toArray();
    // 80 x 31 = 2480 corners go with the 80 x 32 = 2560 cells checked below: one row fewer than
    // the cells, but the same number of sectors.
    ASSERT_EQ(corners.size(), 80 * 31);
    int seenFixture = 0, hiddenFixture = 0;
    for (const QJsonValue &corner : corners) {
        // The entry for camera 0 is an object where the corner is seen and null where it is not.
        const QJsonValue view = corner.toObject()["views"].toArray()[0];
        seenFixture += view.isObject();
        hiddenFixture += view.isNull();
    }
    EXPECT_GT(seenFixture, 100);
    EXPECT_GT(hiddenFixture, 1000);
    EXPECT_EQ(fixture["cells"].toArray().size(), 80 * 32);
    EXPECT_EQ(json["files"].toArray().size(), static_cast<int>(result.files.size()) - 1); // all but itself
}

TEST(Capture, ReportsAFolderItCannotCreate)
{
    QTemporaryDir dir;
    // An ordinary file takes the place of the parent folder, so creating a folder below it must
    // fail whatever the user's rights are.
    const std::string blocker = joinPath(dir.path().toStdString(), "file");
    ASSERT_TRUE(writeFileBytes(blocker, "x"));
    CaptureOptions options;
    options.folder = joinPath(blocker, "capture");
    const Status status = writeCapture(smallRig(), Scene::withFixture(), RenderSettings::clean(), options);
    EXPECT_FALSE(status);
    // The message has to name the path, so that a user can tell which folder failed.
    EXPECT_NE(status.error.find("capture"), std::string::npos);
    EXPECT_FALSE(writeImageFile(joinPath(blocker, "a.png"), goldenFrame(), ImageFileType::Png));
}
