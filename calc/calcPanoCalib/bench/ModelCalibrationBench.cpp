// The model calibration of the rendered three-camera rig against OpenCV on the same frames:
// cv::findChessboardCorners and cornerSubPix per image (on OpenCV's pool), cv::fisheye::calibrate per
// camera and cv::fisheye::stereoCalibrate per camera pair. Both sides' detection is included;
// prints the RMS reprojection errors, the times and the ratio OpenCV / ours (above 1: ours is
// faster), and names a side that fails or reprojects worse than a pixel (the exit status is
// ours). The rendered job lives in a temporary folder, removed at the end. Run by hand:
// calcPanoCalibModelCalibrationBench

#include "interface/chessboard.h"
#include "pipelines/model_calibration.h"

#include "BenchUsage.h"

#include <rigrender/JobFolder.h>
#include <rigrender/Rig.h>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/core/utility.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// OpenCV's corners of one image, refined as the model calibration refines them; empty when not
// found.
std::vector<cv::Point2f> detect(const std::string &path)
{
    const cv::Mat grey = cv::imread(path, cv::IMREAD_GRAYSCALE);
    std::vector<cv::Point2f> corners;
    if (!cv::findChessboardCorners(grey, cv::Size(9, 6), corners,
                                   cv::CALIB_CB_ADAPTIVE_THRESH | cv::CALIB_CB_NORMALIZE_IMAGE))
        return {};
    cv::cornerSubPix(grey, corners, cv::Size(3, 3), cv::Size(-1, -1),
                     cv::TermCriteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 1000, 0.001));
    return corners;
}

std::vector<cv::Point3f> board_points(double square)
{
    std::vector<cv::Point3f> points;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 9; ++c)
            points.emplace_back(float(c * square), float(r * square), 0.0f);
    return points;
}

// A new folder under the temporary folder, removed with the object.
struct WorkFolder {
    std::string path;
    WorkFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "model_benchXXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            path = pattern;
    }
    ~WorkFolder()
    {
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
};

} // namespace

int main(int argc, char **argv)
{
    int threads = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--threads" && i + 1 < argc) {
            if (BenchCountArgument("--threads", argv[++i], 1, 4096, threads))
                continue;
        }
        std::cout << "usage: " << argv[0] << " [--threads N]\n  Renders a three-fisheye rig job into a temporary "
                  << "folder and times the model calibration against OpenCV's\n  findChessboardCorners + "
                  << "fisheye::calibrate + fisheye::stereoCalibrate on its frames, both on N threads\n  (OpenCV's "
                  << "pool; default: all).\n";
        return arg == "--help" || arg == "-h" ? 0 : 2;
    }
    if (threads >= 1)
        cv::setNumThreads(threads);
    const WorkFolder work;
    if (work.path.empty()) {
        std::cerr << "no temporary folder\n";
        return 1;
    }
    const std::string folder = work.path;
    const rigrender::Rig rig = rigrender::Rig::fisheye3();
    rigrender::JobOptions options;
    options.folder = folder + "/job";
    options.board.cols = 9;
    options.board.rows = 6;
    options.board.squareMm = 25.0;
    options.framesPerCamera = 5;
    options.framesPerPair = 15;
    rigrender::JobResult job;
    if (!rigrender::writeJobFolder(rig, options, &job)) {
        std::cerr << "rendering failed\n";
        return 1;
    }

    // Detection of every image on OpenCV's pool: its results do not depend on the order.
    auto start = Clock::now();
    std::vector<std::vector<std::vector<cv::Point2f>>> corners;
    std::vector<std::pair<std::size_t, std::size_t>> images;
    for (std::size_t f = 0; f < job.frames.size(); ++f) {
        corners.emplace_back(job.frames[f].files.size());
        for (std::size_t i = 0; i < job.frames[f].files.size(); ++i)
            images.emplace_back(f, i);
    }
    cv::parallel_for_(cv::Range(0, int(images.size())), [&](const cv::Range &range) {
        for (int k = range.start; k < range.end; ++k) {
            const auto [f, i] = images[std::size_t(k)];
            corners[f][i] = detect(options.folder + "/" + job.frames[f].files[i]);
        }
    });
    double peer = seconds_since(start);
    std::cout << "cv::findChessboardCorners of " << job.frames.size() << " frames in parallel: " << peer << " s\n";
    bool peerFine = true;

    const std::vector<cv::Point3f> object = board_points(25.0);
    const cv::TermCriteria criteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 100, 1e-10);
    std::vector<cv::Mat> K(rig.cameras.size()), D(rig.cameras.size());
    start = Clock::now();
    for (std::size_t c = 0; c < rig.cameras.size(); ++c) {
        std::vector<std::vector<cv::Point3f>> objects;
        std::vector<std::vector<cv::Point2f>> images;
        for (std::size_t f = 0; f < job.frames.size(); ++f)
            for (std::size_t i = 0; i < job.frames[f].cameras.size(); ++i)
                if (std::size_t(job.frames[f].cameras[i]) == c && !corners[f][i].empty()) {
                    objects.push_back(object);
                    images.push_back(corners[f][i]);
                }
        std::vector<cv::Mat> rvecs, tvecs;
        try {
            const double rms = cv::fisheye::calibrate(objects, images, cv::Size(800, 600), K[c], D[c], rvecs, tvecs,
                                                      cv::fisheye::CALIB_RECOMPUTE_EXTRINSIC
                                                          | cv::fisheye::CALIB_FIX_SKEW,
                                                      criteria);
            std::cout << "cv::fisheye::calibrate camera " << c << ": " << images.size() << " boards, RMS " << rms
                      << " px\n";
            peerFine = peerFine && rms < 1.0;
        } catch (const cv::Exception &error) {
            std::cout << "cv::fisheye::calibrate camera " << c << " failed: " << error.what() << "\n";
            peerFine = false;
        }
    }
    peer += seconds_since(start);
    std::cout << "cv::fisheye::calibrate, all cameras: " << seconds_since(start) << " s\n";

    start = Clock::now();
    std::map<std::pair<int, int>, std::pair<std::vector<std::vector<cv::Point2f>>, std::vector<std::vector<cv::Point2f>>>>
        pairs;
    for (std::size_t f = 0; f < job.frames.size(); ++f)
        if (job.frames[f].cameras.size() == 2 && !corners[f][0].empty() && !corners[f][1].empty()) {
            auto &p = pairs[{job.frames[f].cameras[0], job.frames[f].cameras[1]}];
            p.first.push_back(corners[f][0]);
            p.second.push_back(corners[f][1]);
        }
    for (auto &[pair, views] : pairs) {
        const std::vector<std::vector<cv::Point3f>> objects(views.first.size(), object);
        cv::Mat K1 = K[pair.first].clone(), D1 = D[pair.first].clone(), K2 = K[pair.second].clone(),
                D2 = D[pair.second].clone(), R, T;
        if (K1.empty() || K2.empty()) {
            peerFine = false;
            continue;
        }
        try {
            const double rms = cv::fisheye::stereoCalibrate(objects, views.first, views.second, K1, D1, K2, D2,
                                                            cv::Size(800, 600), R, T,
                                                            cv::fisheye::CALIB_FIX_INTRINSIC, criteria);
            std::cout << "cv::fisheye::stereoCalibrate pair " << pair.first << pair.second << ": "
                      << views.first.size() << " boards, RMS " << rms << " px, baseline " << cv::norm(T) << " mm\n";
            peerFine = peerFine && rms < 1.0;
        } catch (const cv::Exception &error) {
            std::cout << "cv::fisheye::stereoCalibrate pair " << pair.first << pair.second
                      << " failed: " << error.what() << "\n";
            peerFine = false;
        }
    }
    peer += seconds_since(start);
    std::cout << "cv::fisheye::stereoCalibrate, all pairs: " << seconds_since(start) << " s\n";

    std::filesystem::create_directories(folder + "/tmp");
    std::filesystem::current_path(folder);
    start = Clock::now();
    panocalib::QaMeasures qa;
    const int result = panocalib::model_calibration_job((options.folder + "/temp.yml").c_str(), qa);
    const double elapsed = seconds_since(start);
    std::cout << "model calibration (detection included): result " << result << ", " << elapsed
              << " s, mean reprojection " << qa.mean_reprojection_error << " px, max "
              << qa.max_reprojection_error << " px, " << qa.matched_points << " points\n";
    const bool oursFine = result == 0 && qa.mean_reprojection_error < 1.0;
    std::cout << "model calibration: ours " << elapsed << " s | OpenCV " << peer << " s | ratio " << peer / elapsed
              << (oursFine ? "" : " | ours failed or reprojects above 1 px")
              << (peerFine ? "" : " | OpenCV failed or reprojects above 1 px") << "\n";
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    return oursFine ? 0 : 1;
}
