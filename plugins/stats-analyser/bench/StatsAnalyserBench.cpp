// The analyser's picture decoding against OpenCV, run by hand: the VO picture of a 3840 x 2160
// frame (conversion and picture) against cv::cvtColor of the same NV21 frame, and the JPEG load
// (temporary file and decode) against cv::imdecode of the same bytes. Both pictures are checked
// against OpenCV's first (exit 1 when they disagree); the temporary file goes to a temporary folder.
#include "BenchCheck.h"
#include "BenchUsage.h"
#include "manager/Tbx3AAnalyzeManager.h"

#include "toolkit/TbxYUVData.h"
#include "util/PathManager.h"
#include "OrbNumericLocale.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace {

constexpr int WIDTH = 3840;
constexpr int HEIGHT = 2160;
constexpr int ROUNDS = 10;

double BestMs(const std::function<void()> &run)
{
    double best = 1e30;
    for (int i = 0; i < ROUNDS; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        best = std::min(best, ms);
    }
    return best;
}

bool SameSize(const QImage &image)
{
    return image.width() == WIDTH && image.height() == HEIGHT;
}

// The mean difference of the picture (as RGB888) and OpenCV's conversion of theirs.
double MeanDifferenceRgb(const QImage &image, const cv::Mat &theirs, int code)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    cv::Mat converted;
    cv::cvtColor(theirs, converted, code);
    double sum = 0.0;
    for (int y = 0; y < HEIGHT; ++y)
        sum += MeanDifference(rgb.constScanLine(y), converted.ptr<uchar>(y), size_t(3 * WIDTH));
    return sum / HEIGHT;
}

} // namespace

int main(int argc, char **argv)
{
    if (BenchUsageAsked(argc, argv, "\n  The analyser's picture decoding against OpenCV."))
        return 0;
    QApplication app(argc, argv);
    OrbNumericLocale::KeepC();
    QTemporaryDir folder;
    if (!folder.isValid() || !PathManager::GetInstance()->InitPathsAt(folder.path()) ||
        !QDir().mkpath(PathManager::GetInstance()->GetTmpPath()))
        return 1;
    TUNEBENCH::Tbx3AAnalyzeManager *manager = TUNEBENCH::Tbx3AAnalyzeManager::GetInstance();

    std::mt19937 random(7);
    std::vector<uchar> frame(size_t(WIDTH) * HEIGHT * 3 / 2);
    for (uchar &b : frame)
        b = uchar(random());
    TbxYUVData::YUVHead head = {WIDTH, HEIGHT, WIDTH, WIDTH, 0, 0, 3, 0};
    std::vector<uchar> package(sizeof head + frame.size());
    memcpy(package.data(), &head, sizeof head);
    memcpy(package.data() + sizeof head, frame.data(), frame.size());

    // The frame's chroma lines hold V, U pairs (NV21). A different conversion by design: ours is
    // BT.709 in full range, OpenCV's BT.601 in video range; on uniform random bytes the two differ
    // by about 9 levels on average, 75 with the chroma bytes swapped.
    const cv::Mat nv21(HEIGHT * 3 / 2, WIDTH, CV_8UC1, frame.data());
    cv::Mat bgr;
    if (!manager->LoadYuvImage(package.data(), quint32(package.size())) || !SameSize(*manager->GetImage()) ||
        !BenchCheck("VO picture against cv::cvtColor (BT.709 full range against BT.601 video range)",
                    MeanDifferenceRgb(*manager->GetImage(), nv21, cv::COLOR_YUV2RGB_NV21), 12, "mean difference"))
        return 1;
    const double yuvMs = BestMs([&] { manager->LoadYuvImage(package.data(), quint32(package.size())); });
    const double cvYuvMs = BestMs([&] { cv::cvtColor(nv21, bgr, cv::COLOR_YUV2BGR_NV21); });
    std::printf("VO picture %dx%d: ours %.2f ms, cv::cvtColor %.2f ms, ratio %.2f\n", WIDTH, HEIGHT, yuvMs, cvYuvMs,
                cvYuvMs / yuvMs);

    cv::Mat picture(HEIGHT, WIDTH, CV_8UC3);
    cv::randu(picture, 0, 255);
    cv::GaussianBlur(picture, picture, cv::Size(15, 15), 4);
    std::vector<uchar> jpeg;
    cv::imencode(".jpg", picture, jpeg);
    const size_t headSize = TUNEBENCH::Tbx3AAnalyzeManager::JPEG_HEAD_SIZE;
    std::vector<uchar> jpegPackage(headSize + jpeg.size(), 0);
    memcpy(jpegPackage.data() + headSize, jpeg.data(), jpeg.size());
    jpegPackage[8] = uchar(WIDTH & 0xff);
    jpegPackage[9] = uchar(WIDTH >> 8);
    jpegPackage[10] = uchar(HEIGHT & 0xff);
    jpegPackage[11] = uchar(HEIGHT >> 8);
    // Qt's and OpenCV's JPEG decoders may round the colour conversion differently.
    if (!manager->LoadJpegImage(jpegPackage.data(), quint32(jpegPackage.size())) || !SameSize(*manager->GetImage()) ||
        !BenchCheck("JPEG picture against cv::imdecode",
                    MeanDifferenceRgb(*manager->GetImage(), cv::imdecode(jpeg, cv::IMREAD_COLOR), cv::COLOR_BGR2RGB), 1,
                    "mean difference"))
        return 1;
    const double jpegMs = BestMs([&] {
        if (!manager->LoadJpegImage(jpegPackage.data(), quint32(jpegPackage.size())))
            std::printf("JPEG load failed: %s\n", qPrintable(manager->GetLastError()));
    });
    const double cvJpegMs = BestMs([&] { cv::imdecode(jpeg, cv::IMREAD_COLOR); });
    std::printf("JPEG load %zu bytes (ours through a file): ours %.2f ms, cv::imdecode %.2f ms, ratio %.2f\n", jpeg.size(), jpegMs, cvJpegMs,
                cvJpegMs / jpegMs);
    return 0;
}
