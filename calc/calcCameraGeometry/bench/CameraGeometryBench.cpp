// Run by hand: the intrinsic calibration against plain OpenCV, the refusal of a photograph
// without a board against OpenCV's full-size search, and the two-segment fit of the DIS
// conversion against numpy's lstsq on the same grid.
//
//   calcCameraGeometryBench [--cap SECONDS]   (rendered views are kept in $TMPDIR/camgeom-bench)

#include "BenchUsage.h"
#include "camera_calib.h"

#include "RigViews.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace camgeomtest;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/* The library's diagnostics on standard output are discarded while a call runs. */
class QuietStdout
{
public:
    QuietStdout()
    {
        fflush(stdout);
        m_saved = dup(1);
        const int sink = open("/dev/null", O_WRONLY);
        dup2(sink, 1);
        close(sink);
    }
    ~QuietStdout()
    {
        fflush(stdout);
        dup2(m_saved, 1);
        close(m_saved);
    }

private:
    int m_saved;
};

struct LibraryRun {
    int code = 0;
    double seconds = 0.0;
    camera_calib_intrinsic_param result{};
    camera_calib_measurement measurement{};
};

LibraryRun CalibrateFolder(const std::string &folder)
{
    camera_calib_opt_param options{};
    snprintf(options.image_dir, sizeof(options.image_dir), "%s", folder.c_str());
    options.stCbDim = {9, 6};
    options.distortion_model = 7;
    const camera_calib_intrinsic_param guess{};
    LibraryRun run;
    const Clock::time_point start = Clock::now();
    {
        QuietStdout quiet;
        run.code = camera_calib_get_intrinsic_params(&options, &guess, &run.result, &run.measurement);
    }
    run.seconds = SecondsSince(start);
    return run;
}

struct ViewSet {
    KnownCamera camera;
    std::string folder;
    std::vector<std::string> files;
};

ViewSet RenderSet(const KnownCamera &camera, int views, const std::string &folder)
{
    ViewSet set{camera, folder, {}};
    fs::create_directories(folder);
    const BoardViews renderer(camera);
    const std::vector<rigrender::Chessboard> boards = renderer.Covering(views);
    for (size_t i = 0; i < boards.size(); ++i) {
        const std::string path = folder + "/view_" + std::to_string(100 + i) + ".jpg";
        if (!fs::exists(path))
            WriteJpeg(path, renderer.Render({boards[i]}, 100 + i));
        set.files.push_back(path);
    }
    return set;
}

bool CompareIntrinsics(const ViewSet &set)
{
    const KnownCamera &c = set.camera;
    printf("\n%d x %d, %zu views, true fx %.2f cx %.2f cy %.2f k1 %.4f\n", c.width, c.height, set.files.size(), c.Fx(),
           c.Cx(), c.Cy(), c.k1);

    const LibraryRun run = CalibrateFolder(set.folder);
    printf("  %-34s %7.2f s  code %d  fx %.2f cx %.2f cy %.2f k1 %.4f  avr error %.4f\n", "calcCameraGeometry",
           run.seconds, run.code, run.result.focal_lengths[0], run.result.dPrincipalPoint[0],
           run.result.dPrincipalPoint[1], run.result.dist_coeffs[0], run.measurement.avr_reproj_error);

    // Plain OpenCV: full-size search, the usual 11 x 11 refinement window, one calibration.
    Clock::time_point start = Clock::now();
    std::vector<std::vector<cv::Point2f>> imagePoints;
    std::vector<std::vector<cv::Point3f>> objectPoints;
    std::vector<cv::Point3f> board;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 9; ++j)
            board.emplace_back(static_cast<float>(j), static_cast<float>(i), 0.0f);
    cv::Size size;
    for (const std::string &file : set.files) {
        const cv::Mat grey = cv::imread(file, cv::IMREAD_GRAYSCALE);
        size = grey.size();
        std::vector<cv::Point2f> corners;
        if (!cv::findChessboardCorners(grey, cv::Size(9, 6), corners,
                                       cv::CALIB_CB_ADAPTIVE_THRESH | cv::CALIB_CB_NORMALIZE_IMAGE))
            continue;
        cv::cornerSubPix(grey, corners, cv::Size(11, 11), cv::Size(-1, -1),
                         cv::TermCriteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 30, 0.001));
        imagePoints.push_back(corners);
        objectPoints.push_back(board);
    }
    const double detection = SecondsSince(start);
    cv::Mat k, d;
    std::vector<cv::Mat> rvecs, tvecs;
    start = Clock::now();
    const double rms = cv::calibrateCamera(objectPoints, imagePoints, size, k, d, rvecs, tvecs);
    const double calibration = SecondsSince(start);
    printf("  %-34s %7.2f s  (%zu boards, calibration %.2f s)  fx %.2f cx %.2f cy %.2f k1 %.4f  RMS %.4f px\n",
           "OpenCV findChessboardCorners+...", detection + calibration, imagePoints.size(), calibration,
           k.at<double>(0, 0), k.at<double>(0, 2), k.at<double>(1, 2), d.at<double>(0), rms);
    const size_t ourBoards = run.measurement.total_match_pts / board.size();
    const bool same = run.code == 0 && ourBoards == imagePoints.size()
                      && std::abs(run.result.focal_lengths[0] - k.at<double>(0, 0)) < 0.01 * k.at<double>(0, 0);
    printf("intrinsic calibration %d x %d, %zu views: ours %.3f s | OpenCV findChessboardCorners + calibrateCamera "
           "%.3f s | ratio %.2f (%s)\n",
           c.width, c.height, set.files.size(), run.seconds, detection + calibration,
           (detection + calibration) / run.seconds,
           same ? "same boards, focal lengths within 1 %" : "RESULTS DIFFER");

    // The fisheye model on the same corners.
    std::vector<std::vector<cv::Point3d>> objectD(objectPoints.size());
    std::vector<std::vector<cv::Point2d>> imageD(imagePoints.size());
    for (size_t b = 0; b < objectPoints.size(); ++b) {
        for (const cv::Point3f &p : objectPoints[b])
            objectD[b].emplace_back(p);
        for (const cv::Point2f &p : imagePoints[b])
            imageD[b].emplace_back(p);
    }
    cv::Matx33d fk;
    cv::Vec4d fd;
    std::vector<cv::Vec3d> fr, ft;
    start = Clock::now();
    double fisheyeRms = -1.0;
    try {
        fisheyeRms = cv::fisheye::calibrate(objectD, imageD, size, fk, fd, fr, ft,
                                            cv::fisheye::CALIB_RECOMPUTE_EXTRINSIC | cv::fisheye::CALIB_FIX_SKEW);
    } catch (const cv::Exception &e) {
        printf("  cv::fisheye::calibrate: %s\n", e.what());
    }
    printf("  %-34s %7.2f s  fx %.2f cx %.2f cy %.2f  RMS %.4f px\n", "cv::fisheye::calibrate (same corners)",
           SecondsSince(start), fk(0, 0), fk(0, 2), fk(1, 2), fisheyeRms);
    return same;
}

/* Runs OpenCV's full-size search on the image in a child process, for at most capSeconds. */
double FullSizeSearchSeconds(const std::string &path, double capSeconds, bool &finished)
{
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const cv::Mat grey = cv::imread(path, cv::IMREAD_GRAYSCALE);
        std::vector<cv::Point2f> corners;
        cv::findChessboardCorners(grey, cv::Size(9, 6), corners, cv::CALIB_CB_ADAPTIVE_THRESH | cv::CALIB_CB_NORMALIZE_IMAGE);
        _exit(0);
    }
    finished = false;
    while (SecondsSince(start) < capSeconds) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            finished = true;
            return SecondsSince(start);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return SecondsSince(start);
}

void CompareRefusal(const std::string &folder, double capSeconds)
{
    fs::create_directories(folder);
    const std::string path = folder + "/noise.jpg";
    cv::Mat noise(3000, 4000, CV_8UC3);
    cv::randu(noise, cv::Scalar::all(0), cv::Scalar::all(256));
    cv::imwrite(path, noise, {cv::IMWRITE_JPEG_QUALITY, 95});

    const LibraryRun run = CalibrateFolder(folder);
    bool finished = false;
    const double plain = FullSizeSearchSeconds(path, capSeconds, finished);
    printf("\nOne 4000 x 3000 noise photograph\n");
    printf("  %-34s %7.2f s  (code %d)\n", "calcCameraGeometry refuses it", run.seconds, run.code);
    printf("  %-34s %s%6.2f s  (ratio %s%.0f)\n", "OpenCV full-size search", finished ? " " : ">", plain,
           finished ? "" : ">", plain / run.seconds);
}

double Lens(const camera_calib_intrinsic_param &in, double r)
{
    const double r2 = r * r;
    return r * (1 + in.dist_coeffs[0] * r2 + in.dist_coeffs[1] * r2 * r2 + in.dist_coeffs[2] * r2 * r2 * r2);
}

camera_calib_intrinsic_param DisLens(double f, double k1, double k2)
{
    camera_calib_intrinsic_param in{};
    in.focal_lengths[0] = in.focal_lengths[1] = f;
    in.dPrincipalPoint[0] = 960;
    in.dPrincipalPoint[1] = 540;
    in.dist_coeffs[0] = k1;
    in.dist_coeffs[1] = k2;
    in.image_width = 1920;
    in.image_height = 1080;
    return in;
}

void CompareTwoSegmentFit(const std::string &folder)
{
    printf("\nDIS family 2 (two-segment fit)\n");
    struct Case {
        const char *what;
        camera_calib_intrinsic_param lens;
    };
    for (const Case &c : {Case{"barrel lens, accepted at once", DisLens(1400, -0.28, 0.07)},
                          Case{"wide barrel lens", DisLens(1000, -0.28, 0.07)},
                          Case{"strong barrel lens", DisLens(900, -0.6, 0.3)},
                          Case{"folding lens, many crop ratios (worst)", DisLens(1000, -1.0, 0.0)},
                          Case{"folding lens that never fits", DisLens(1000, -2.0, 0.0)}}) {
        camera_calib_dis_param out{};
        const Clock::time_point start = Clock::now();
        int code = 0;
        {
            QuietStdout quiet;
            code = camera_calib_convert_dis_para(2, &c.lens, 1.0f, &out);
        }
        printf("  %-40s %7.3f s  (code %d)\n", c.what, SecondsSince(start), code);
    }

    // One grid search on the samples of the first crop ratio, against numpy.
    const camera_calib_intrinsic_param lens = DisLens(1400, -0.28, 0.07);
    camera_calib_dis_param out{};
    {
        QuietStdout quiet;
        camera_calib_convert_dis_para(2, &lens, 1.0f, &out);
    }
    const double m = out.max_du / 65536.0 * 0.98;
    const std::string samples = folder + "/family2_samples.txt";
    std::ofstream file(samples);
    double x = 0.0;
    for (int i = 0; i < 1000; ++i) {
        file << x << " " << Lens(lens, x) << "\n";
        x += m / 999;
    }
    file.close();
    Clock::time_point start = Clock::now();
    {
        QuietStdout quiet;
        camera_calib_convert_dis_para_v3_r1_c2(lens, 1.0f, &out, 0.98);
    }
    printf("  %-34s %7.3f s\n", "one grid, calcCameraGeometry", SecondsSince(start));
    const std::string command = std::string("/usr/bin/python3 ") + CAMGEOM_BENCH_NUMPY_SCRIPT + " " + samples;
    fflush(stdout);
    if (std::system(command.c_str()) != 0)
        printf("  (numpy comparison not run)\n");
}

} // namespace

int main(int argc, char **argv)
{
    if (BenchUsageAsked(argc, argv, "[--cap seconds]\n  The intrinsic calibration against OpenCV's findChessboardCorners + calibrateCamera."))
        return 0;
    double cap = 120.0;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--cap") == 0 && i + 1 < argc && !BenchNumberArgument("--cap", argv[++i], 1.0, 86400.0, cap))
            return 2;
    const std::string work = (fs::temp_directory_path() / "camgeom-bench").string();
    fs::create_directories(work);
    fs::current_path(work);

    KnownCamera hd;
    hd.focal = 1000.0;
    hd.k1 = -0.28;
    hd.k2 = 0.07;
    hd.dx = 5.5;
    hd.dy = -4.5;
    bool same = CompareIntrinsics(RenderSet(hd, 20, work + "/hd"));
    KnownCamera uhd = hd;
    uhd.width = 3840;
    uhd.height = 2160;
    uhd.focal = 2000.0;
    uhd.dx = 11.0;
    uhd.dy = -9.0;
    same = CompareIntrinsics(RenderSet(uhd, 20, work + "/uhd")) && same;
    CompareRefusal(work + "/noise", cap);
    CompareTwoSegmentFit(work);
    return same ? 0 : 1;
}
