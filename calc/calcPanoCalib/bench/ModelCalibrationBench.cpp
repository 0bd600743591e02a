// The model calibration of a rendered rig (three fisheyes by default) against OpenCV on the same
// frames: cv::findChessboardCorners and cornerSubPix per image (on OpenCV's pool),
// cv::fisheye::calibrate per camera and cv::fisheye::stereoCalibrate per camera pair, both sides
// on the same threads in rounds of alternating order. Both sides' detection is included; prints
// the RMS reprojection errors, the best and the first round's times and the ratio OpenCV / ours
// (above 1: ours is faster), names a side that fails or reprojects worse than a pixel (the exit
// status is ours), and times our board search on the pool against one thread; --images also
// times each image's search alone and names the slowest, which bound the pool's speed-up. The
// rendered job lives in a temporary folder, removed at the end. Run by hand:
// calcPanoCalibModelCalibrationBench [--threads N] [--rounds N] [--frames N] [--rig NAME] [--images]

#include "interface/chessboard.h"
#include "interface/image_input.h"
#include "pipelines/calibration_config.h"
#include "pipelines/camera_alignment.h"
#include "pipelines/chessboard_detection.h"
#include "pipelines/model_calibration.h"
#include "pipelines/set_configs.h"

#include "BenchUsage.h"

#include <rigrender/JobFolder.h>
#include <rigrender/Rig.h>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <numeric>
#include <stdexcept>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock does not jump when the system time is set, so a difference of two readings is a
// true duration.
double seconds_since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The processor time of the whole process so far (all its threads).
double process_cpu_seconds()
{
    // Processor time adds up over threads and can exceed the elapsed time: four threads busy for
    // one second read as about four seconds.
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

// OpenCV's corners of one image, refined as the model calibration refines them; empty when not
// found.
std::vector<cv::Point2f> detect(const std::string &path)
{
    const cv::Mat grey = cv::imread(path, cv::IMREAD_GRAYSCALE);
    std::vector<cv::Point2f> corners;
    // The size counts inner corners, 9 a row and 6 rows, so a found board yields 54 points. On
    // failure the vector may hold a partial set, which is why an empty one is returned instead.
    if (!cv::findChessboardCorners(grey, cv::Size(9, 6), corners,
                                   cv::CALIB_CB_ADAPTIVE_THRESH | cv::CALIB_CB_NORMALIZE_IMAGE))
        return {};
    // The window is a half size, so 3 x 3 searches 7 x 7 pixels around a corner; (-1, -1) means no
    // excluded zone in the middle. Refinement of a corner stops after 1000 steps or when it moves
    // by less than 0.001 px.
    cv::cornerSubPix(grey, corners, cv::Size(3, 3), cv::Size(-1, -1),
                     cv::TermCriteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 1000, 0.001));
    return corners;
}

// The corners of the flat board in its own frame, in the unit of square and row by row as
// findChessboardCorners lists them; the two orders must agree because calibration pairs points by
// index. With square 25, index 10 is row 1, column 1, that is (25, 25, 0).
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
    // Stays empty when the folder could not be created; main tests this before using it.
    std::string path;
    WorkFolder()
    {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and
        // pattern holds the real name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "model_benchXXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            path = pattern;
    }
    ~WorkFolder()
    {
        // The overload with an error code reports a failed removal without throwing, which a
        // destructor must not do.
        std::error_code ignored;
        if (!path.empty())
            std::filesystem::remove_all(path, ignored);
    }
};

// One side's run: its time and whether it calibrated within a pixel.
struct SideRun {
    double seconds = 0.0;
    // True when no step of the side failed and its reprojection errors stayed below 1 px; the time
    // is recorded either way.
    bool fine = false;
};

// OpenCV's side: every image's corners on OpenCV's pool, then cv::fisheye::calibrate per camera
// and cv::fisheye::stereoCalibrate per pair; its lines only when verbose.
SideRun peer_calibration(const rigrender::Rig &rig, const rigrender::JobOptions &options,
                         const rigrender::JobResult &job, bool verbose)
{
    // The first camera's image size is passed for the whole rig.
    const cv::Size size(rig.cameras.front().width(), rig.cameras.front().height());
    // Detection of every image on OpenCV's pool: its results do not depend on the order.
    auto start = Clock::now();
    // Indexed by frame, then by image within the frame. The slots are created before the parallel
    // loop, so each task writes to its own element and no lock is needed; an empty slot means no
    // board was found.
    std::vector<std::vector<std::vector<cv::Point2f>>> corners;
    // A flat list of (frame, image) lets the pool split the work evenly by image although frames
    // hold different numbers of them. Frames with one and two files give (0,0), (1,0), (1,1).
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
    // The side's time is the sum of three stages, detection, single cameras and pairs, with the
    // clock restarted for each so that the setup between them is left out.
    double peer = seconds_since(start);
    if (verbose)
        std::cout << "  cv::findChessboardCorners of " << job.frames.size() << " frames in parallel: " << peer
                  << " s\n";
    bool peerFine = true;

    // 25 is the square size in millimetres and must match options.board.squareMm in main; it sets
    // the unit of the translations found below.
    const std::vector<cv::Point3f> object = board_points(25.0);
    // Stops after 100 iterations or when the change falls below 1e-10.
    const cv::TermCriteria criteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 100, 1e-10);
    // Filled by the per-camera calibration. An entry still empty afterwards marks a camera without
    // a result, which the pair stage checks.
    std::vector<cv::Mat> K(rig.cameras.size()), D(rig.cameras.size());
    start = Clock::now();
    for (std::size_t c = 0; c < rig.cameras.size(); ++c) {
        std::vector<std::vector<cv::Point3f>> objects;
        std::vector<std::vector<cv::Point2f>> images;
        // Collects the boards of camera c from single and pair frames alike, since cameras[i]
        // names the camera that took file i. Object and image lists grow together, so entry k of
        // both belongs to the same view.
        for (std::size_t f = 0; f < job.frames.size(); ++f)
            for (std::size_t i = 0; i < job.frames[f].cameras.size(); ++i)
                if (std::size_t(job.frames[f].cameras[i]) == c && !corners[f][i].empty()) {
                    objects.push_back(object);
                    images.push_back(corners[f][i]);
                }
        std::vector<cv::Mat> rvecs, tvecs;
        try {
            // No initial guess is flagged, so K and D are estimated from the boards alone. The
            // board poses are recomputed after each intrinsic step and the skew stays at zero.
            const double rms = cv::fisheye::calibrate(objects, images, size, K[c], D[c], rvecs, tvecs,
                                                      cv::fisheye::CALIB_RECOMPUTE_EXTRINSIC
                                                          | cv::fisheye::CALIB_FIX_SKEW,
                                                      criteria);
            if (verbose)
                std::cout << "  cv::fisheye::calibrate camera " << c << ": " << images.size() << " boards, RMS " << rms
                          << " px\n";
            peerFine = peerFine && rms < 1.0;
        } catch (const cv::Exception &error) {
            // OpenCV reports unusable input, such as a camera without boards, by throwing. The
            // failure is printed even when not verbose, and the other cameras are still
            // calibrated.
            std::cout << "  cv::fisheye::calibrate camera " << c << " failed: " << error.what() << "\n";
            peerFine = false;
        }
    }
    peer += seconds_since(start);
    if (verbose)
        std::cout << "  cv::fisheye::calibrate, all cameras: " << seconds_since(start) << " s\n";

    start = Clock::now();
    // Keyed by the two cameras in the order the frame lists them. The two lists hold the first and
    // the second camera's corners, and entry k of both comes from the same frame, as stereo
    // calibration requires.
    std::map<std::pair<int, int>, std::pair<std::vector<std::vector<cv::Point2f>>, std::vector<std::vector<cv::Point2f>>>>
        pairs;
    // A pair frame counts when both images show the board; a view from one camera alone says
    // nothing about the pose between the two.
    for (std::size_t f = 0; f < job.frames.size(); ++f)
        if (job.frames[f].cameras.size() == 2 && !corners[f][0].empty() && !corners[f][1].empty()) {
            auto &p = pairs[{job.frames[f].cameras[0], job.frames[f].cameras[1]}];
            p.first.push_back(corners[f][0]);
            p.second.push_back(corners[f][1]);
        }
    for (auto &[pair, views] : pairs) {
        // The board is the same in each view, so its points are repeated once per frame.
        const std::vector<std::vector<cv::Point3f>> objects(views.first.size(), object);
        // stereoCalibrate takes the intrinsics as input and output. Clones keep the results in K
        // and D untouched for other pairs that share a camera.
        cv::Mat K1 = K[pair.first].clone(), D1 = D[pair.first].clone(), K2 = K[pair.second].clone(),
                D2 = D[pair.second].clone(), R, T;
        // The intrinsics are held fixed below, so a pair with an uncalibrated camera cannot be
        // solved; it is skipped and the side marked as not fine.
        if (K1.empty() || K2.empty()) {
            peerFine = false;
            continue;
        }
        try {
            // With the intrinsics fixed, the pose R, T between the two cameras and the board poses
            // are what remains to be solved. T is in millimetres because the object points are, so
            // its norm is the baseline.
            const double rms = cv::fisheye::stereoCalibrate(objects, views.first, views.second, K1, D1, K2, D2,
                                                            size, R, T,
                                                            cv::fisheye::CALIB_FIX_INTRINSIC, criteria);
            if (verbose)
                std::cout << "  cv::fisheye::stereoCalibrate pair " << pair.first << pair.second << ": "
                          << views.first.size() << " boards, RMS " << rms << " px, baseline " << cv::norm(T) << " mm\n";
            peerFine = peerFine && rms < 1.0;
        } catch (const cv::Exception &error) {
            std::cout << "  cv::fisheye::stereoCalibrate pair " << pair.first << pair.second
                      << " failed: " << error.what() << "\n";
            peerFine = false;
        }
    }
    // Adds the last stage; failed cameras and pairs have contributed the time they took until they
    // failed.
    peer += seconds_since(start);
    if (verbose)
        std::cout << "  cv::fisheye::stereoCalibrate, all pairs: " << seconds_since(start) << " s\n";

    return {peer, peerFine};
}

// The library's diagnostics on standard output are discarded while quiet lives.
class QuietConsole
{
public:
    // Keeps a second descriptor for the real standard output, then flushes both the C++ and the C
    // buffers so that text printed earlier still reaches the console.
    QuietConsole() : saved_(dup(1))
    {
        std::cout.flush();
        std::fflush(stdout);
        const int sink = open("/dev/null", O_WRONLY);
        // Redirecting descriptor 1 itself silences printf and std::cout alike, from whichever
        // thread they are called. The sink can be closed at once because descriptor 1 now refers
        // to the same open file.
        dup2(sink, 1);
        close(sink);
    }
    ~QuietConsole()
    {
        // Flushing must come before the descriptor is restored; otherwise text still buffered from
        // the quiet phase would appear on the console.
        std::cout.flush();
        std::fflush(stdout);
        dup2(saved_, 1);
        close(saved_);
    }

private:
    // The duplicate of the original standard output, owned by this object and closed by the
    // destructor. A copy of the object would close it twice.
    int saved_;
};

// Our side: the whole model calibration job, detection included, run in folder.
SideRun our_calibration(const std::string &folder, const rigrender::JobOptions &options, panocalib::QaMeasures &qa,
                        int &result)
{
    std::filesystem::create_directories(folder + "/tmp");
    // The current directory belongs to the whole process, so relative paths used by the job
    // resolve inside folder while it runs, and no other work that depends on the directory may run
    // alongside.
    std::filesystem::current_path(folder);
    const auto start = Clock::now();
    {
        // The inner block ends the redirection before anything else is printed.
        const QuietConsole quiet;
        result = panocalib::model_calibration_job((options.folder + "/temp.yml").c_str(), qa);
    }
    // The clock is read here, before the directory changes back. The mean error is looked at when
    // the job returned 0, and must be below the same 1 px limit as OpenCV's errors.
    const SideRun run{seconds_since(start), result == 0 && qa.mean_reprojection_error < 1.0};
    // Leaves the work folder, so that it is not the current directory when WorkFolder removes it.
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    return run;
}

// Our board search alone (Step 1 of the job) on threads threads, the sets read from the job file.
double our_board_search(const std::string &folder, const rigrender::JobOptions &options, int threads,
                        std::size_t &found, double &cpu)
{
    std::vector<panocalib::CameraInfo> cameras;
    std::vector<panocalib::CalibrationSetFiles> files;
    panocalib::CalibrationJobPaths paths;
    panocalib::StringPool pool;
    std::filesystem::current_path(folder);
    const int previous = cv::getNumThreads();
    // A negative time means that reading the job or the detection failed; main turns it into a
    // failed run.
    double seconds = -1.0;
    {
        const QuietConsole quiet;
        if (panocalib::read_calibration_config(cameras, files, paths, pool, options.folder + "/temp.yml", 0, true,
                                               panocalib::kModelCalibrationJob)
            == 0) {
            panocalib::drop_sets_without_frames(files); // as the job does
            std::vector<panocalib::CalibrationSetConfig> configs = panocalib::build_set_configs(files, cameras);
            std::vector<panocalib::SetDetections> detections;
            // The thread count is set after the job file is read and just before both clocks
            // start, so neither the reading nor the building of the sets enters the figures.
            cv::setNumThreads(threads);
            const auto start = Clock::now();
            const double cpuStart = process_cpu_seconds();
            // The elapsed time is stored on success alone, while the processor time below is taken
            // in both cases.
            if (panocalib::detect_chessboards(configs, detections) == 0)
                seconds = seconds_since(start);
            cpu = process_cpu_seconds() - cpuStart;
            // The setting is global to OpenCV, so the earlier count is restored for the
            // calibration runs that follow.
            cv::setNumThreads(previous);
            found = 0;
            // Counts found boards over sets, frames and images; main compares this number between
            // the pool and the one-thread run, which must agree.
            for (const panocalib::SetDetections &set : detections)
                for (const std::vector<panocalib::BoardDetection> &frame : set)
                    for (const panocalib::BoardDetection &detection : frame)
                        found += detection.found ? 1 : 0;
        }
    }
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    return seconds;
}

// Whether the job's pair frames link every camera to every other (through other cameras too).
bool CamerasRelated(const rigrender::Rig &rig, const rigrender::JobResult &job)
{
    std::vector<panocalib::CameraPairKey> pairs;
    for (const rigrender::JobFrame &frame : job.frames)
        if (frame.cameras.size() == 2)
            pairs.emplace_back(std::uint64_t(frame.cameras[0]), std::uint64_t(frame.cameras[1]));
    // The result is compared with the camera count, which stands for "no unlinked camera". Three
    // cameras with the pairs 0-1 and 1-2 are related although 0 and 2 share no frame.
    return panocalib::first_unlinked_camera(pairs, rig.cameras.size()) == rig.cameras.size();
}

// Each image's board search (the search behind the quick check, and the refinement of a found
// board) alone on one thread, the images read as the job reads them; prints the total, the
// slowest searches and the bound they set: the walk cannot end before its slowest search.
void print_image_searches(const rigrender::Rig &rig, const rigrender::JobOptions &options,
                          const rigrender::JobResult &job)
{
    // One image's measurement: its file name within the job, the time of the search with
    // refinement, and whether a board was found.
    struct Search {
        std::string file;
        double seconds = 0.0;
        bool found = false;
    };
    std::vector<Search> searches;
    const int previous = cv::getNumThreads();
    // With one thread OpenCV does not split the work inside a call, so a time is the full serial
    // cost of its image.
    cv::setNumThreads(1);
    for (const rigrender::JobFrame &frame : job.frames)
        for (std::size_t i = 0; i < frame.files.size(); ++i) {
            const rigrender::RigCamera &camera = rig.cameras[std::size_t(frame.cameras[i])];
            cv::Mat grey;
            const std::string path = options.folder + "/" + frame.files[i];
            // Reading happens before the clock starts. An image that cannot be read is left out of
            // the list and so of the totals.
            if (panocalib::read_image_grey(grey, path.c_str(), 0, camera.width(), camera.height()) != 0)
                continue;
            std::vector<cv::Point2f> corners;
            const auto start = Clock::now();
            const panocalib::BoardShape shape{options.board.cols, options.board.rows};
            const bool found = panocalib::find_chessboard_checked(grey, shape, corners);
            // Refinement is part of the measured time, but a missed board has no corners to
            // refine, so its time is the search alone.
            if (found)
                cv::cornerSubPix(grey, corners, cv::Size(3, 3), cv::Size(-1, -1),
                                 cv::TermCriteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 1000, 0.001));
            searches.push_back({frame.files[i], seconds_since(start), found});
        }
    cv::setNumThreads(previous);
    // The code below divides by the time of searches[0], which needs at least one entry.
    if (searches.empty())
        return;
    const auto add = [](double sum, const Search &s) { return sum + s.seconds; };
    const double total = std::accumulate(searches.begin(), searches.end(), 0.0, add);
    // Misses are summed apart from the total to show how much of the time goes into images without
    // a board.
    double missed = 0.0;
    std::size_t misses = 0;
    for (const Search &search : searches)
        if (!search.found) {
            missed += search.seconds;
            ++misses;
        }
    // Slowest first: the first five entries are printed and searches[0] gives the bound.
    std::sort(searches.begin(), searches.end(), [](const Search &a, const Search &b) { return a.seconds > b.seconds; });
    std::cout << "board search per image, alone on one thread: " << searches.size() << " images, " << total
              << " s in all, " << misses << " without a board found " << missed << " s; the slowest:";
    for (std::size_t k = 0; k < std::min<std::size_t>(5, searches.size()); ++k)
        std::cout << (k == 0 ? " " : ", ") << searches[k].file << " " << searches[k].seconds << " s"
                  << (searches[k].found ? "" : " (none)");
    // An image's search counts as one indivisible piece here. With 30 s in all and a slowest
    // search of 3 s, the pool can be at most 30 / 3 = 10 times as fast, however many threads it
    // has.
    std::cout << "; no order of the work ends before the slowest, so the pool is at most "
              << total / searches[0].seconds << " times as fast as one thread\n";
}

// Best and first of the rounds of one figure.
struct Figures {
    // Both start values are placeholders: 1e300 is replaced by the first real time, and a negative
    // first means none has been recorded. Adding 4, 3 and 5 leaves best at 3 and first at 4.
    double best = 1e300;
    double first = -1.0;
    void add(double seconds)
    {
        best = std::min(best, seconds);
        if (first < 0)
            first = seconds;
    }
};

} // namespace

int main(int argc, char **argv)
{
    // Zero means not given: OpenCV's own thread count is then kept, and likewise the default
    // numbers of frames.
    int threads = 0;
    int rounds = 3;
    int frames = 0;
    std::string rigName = "fisheye3";
    bool usage = false;
    bool perImage = false;
    for (int i = 1; i < argc && !usage; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value is recognised when another argument follows; as the last
        // argument it falls through to the usage text.
        const bool more = i + 1 < argc;
        if (arg == "--images")
            perImage = true;
        else if (arg == "--threads" && more)
            usage = !BenchCountArgument("--threads", argv[++i], 1, 4096, threads);
        else if (arg == "--rounds" && more)
            usage = !BenchCountArgument("--rounds", argv[++i], 1, 100, rounds);
        else if (arg == "--frames" && more)
            usage = !BenchCountArgument("--frames", argv[++i], 1, 200, frames);
        else if (arg == "--rig" && more)
            rigName = argv[++i];
        else
            usage = true;
        // Handled inside the loop, while arg still holds the option that led here: --help and -h
        // are matched by no branch above and exit with 0, other unusable arguments with 2.
        if (usage) {
            std::cout << "usage: " << argv[0] << " [--threads N] [--rounds N] [--frames N] [--rig NAME] [--images]\n"
                      << "  Renders a rig job (NAME: fisheye3 by default, fisheye4, pinhole2; N frames\n"
                      << "  a set, by default 5 a camera and 15 a pair) into a temporary folder and times the model\n"
                      << "  calibration against OpenCV's findChessboardCorners + fisheye::calibrate +\n"
                      << "  fisheye::stereoCalibrate on its frames, both on N threads (OpenCV's pool; default: all),\n"
                      << "  and our board search on N threads against one thread; rounds in alternating order.\n"
                      << "  --images: each image's board search alone on one thread, the slowest named.\n";
            return arg == "--help" || arg == "-h" ? 0 : 2;
        }
    }
    if (threads >= 1)
        cv::setNumThreads(threads);
    // Reads back the count OpenCV really uses; this number is printed and later passed to the
    // pool's board search.
    threads = cv::getNumThreads();
    rigrender::Rig rig;
    try {
        rig = rigrender::Rig::preset(rigName);
    } catch (const std::invalid_argument &) {
        std::cerr << "unknown rig " << rigName << "\n";
        return 2;
    }
    // Declared before the job is rendered, so each return below removes the folder with what was
    // written into it.
    const WorkFolder work;
    if (work.path.empty()) {
        std::cerr << "no temporary folder\n";
        return 1;
    }
    const std::string folder = work.path;
    rigrender::JobOptions options;
    // The rendered input gets its own subfolder, while our calibration runs in the folder above
    // it.
    options.folder = folder + "/job";
    // These values are repeated as cv::Size(9, 6) in detect and as 6, 9 and 25.0 in and around
    // board_points; they have to change together, or OpenCV's side would look for another board.
    options.board.cols = 9;
    options.board.rows = 6;
    options.board.squareMm = 25.0;
    // One --frames value replaces both defaults, so --frames 8 renders 8 a camera and 8 a pair
    // instead of 5 and 15.
    options.framesPerCamera = frames > 0 ? frames : 5;
    options.framesPerPair = frames > 0 ? frames : 15;
    rigrender::JobResult job;
    if (!rigrender::writeJobFolder(rig, options, &job)) {
        std::cerr << "rendering failed\n";
        return 1;
    }
    // Checked before any timing: without a chain of pair frames the poses of the cameras relative
    // to one another are undetermined, and neither side could complete the rig.
    if (!CamerasRelated(rig, job)) {
        std::cerr << "the rendered " << rigName << " job cannot be calibrated: no board pose fits both cameras of";
        for (const auto &[a, b] : job.pairsWithoutFrames)
            std::cerr << " pair " << a << "-" << b;
        std::cerr << ", so no frame relates every camera to the others\n";
        return 2;
    }
    std::size_t images = 0;
    for (const rigrender::JobFrame &frame : job.frames)
        images += frame.files.size();
    std::cout << "Model calibration of the rendered " << rigName << " rig (" << rig.cameras.size() << " cameras, "
              << options.framesPerCamera << " frames a camera set, " << options.framesPerPair << " a pair set, "
              << images << " images): both sides on OpenCV's pool with " << threads << " thread"
              << (threads == 1 ? "" : "s") << ", on the same frames, detection included; " << rounds
              << " rounds, OpenCV first in the odd rounds and ours first in the even ones; the best round and the "
              << "first round (a fresh process's first call) of each\n"
              << "  ours: model_calibration_job (board search behind the quick check, 3 x 3 refinement, debug "
              << "images, lens, pose and full optimisation, reprojection images)\n"
              << "  OpenCV: findChessboardCorners (adaptive threshold, normalised image) and cornerSubPix 3 x 3 per "
              << "image on the pool, fisheye::calibrate per camera, fisheye::stereoCalibrate per pair\n";

    // One set of figures per side, and for the board search one each for elapsed and processor
    // time on the pool and on one thread.
    Figures ours, peer, poolSearch, serialSearch, poolCpu, serialCpu;
    bool oursFine = true;
    bool peerFine = true;
    // qa, result and the found counts are overwritten from round to round, so the lines printed
    // after the loop describe the last round, while the fine flags gather failures from all
    // rounds.
    panocalib::QaMeasures qa;
    int result = 0;
    std::size_t foundPool = 0, foundSerial = 0;
    for (int round = 0; round < rounds; ++round) {
        // round counts from 0, so index 0 is the first, odd round of the printed text. Round 0
        // runs OpenCV then ours, round 1 ours then OpenCV, which keeps warm caches from favouring
        // one side throughout.
        const bool peerFirst = round % 2 == 0;
        if (peerFirst) {
            // OpenCV's detailed lines are printed in round 0 alone; that round has OpenCV first,
            // so the later call for the other order can pass false.
            const SideRun run = peer_calibration(rig, options, job, round == 0);
            peer.add(run.seconds);
            peerFine = peerFine && run.fine;
        }
        const SideRun run = our_calibration(folder, options, qa, result);
        ours.add(run.seconds);
        oursFine = oursFine && run.fine;
        if (!peerFirst) {
            const SideRun other = peer_calibration(rig, options, job, false);
            peer.add(other.seconds);
            peerFine = peerFine && other.fine;
        }
        // Our board search on the pool against one thread, in alternating order too.
        for (int side = 0; side < 2; ++side) {
            // In round 0 side 0 is the pool and side 1 the single thread; in round 1 peerFirst is
            // false and the order is swapped.
            const bool pool = (side == 0) == peerFirst;
            // A reference, so the search writes straight into the count of the variant being run.
            std::size_t &found = pool ? foundPool : foundSerial;
            double cpu = 0.0;
            const double seconds = our_board_search(folder, options, pool ? threads : 1, found, cpu);
            (pool ? poolSearch : serialSearch).add(seconds);
            (pool ? poolCpu : serialCpu).add(cpu);
            oursFine = oursFine && seconds >= 0;
        }
    }
    std::cout << "model calibration (detection included): result " << result << ", mean reprojection "
              << qa.mean_reprojection_error << " px, max " << qa.max_reprojection_error << " px, " << qa.matched_points
              << " points\n";
    // The ratio divides the best times, which need not come from the same round: 12 s for OpenCV
    // against 4 s for ours gives 3. The first rounds have a ratio of their own, as they include
    // one-off start-up costs.
    std::cout << "model calibration, " << rig.cameras.size() << " cameras, " << images << " images, " << threads
              << " threads: ours " << ours.best << " s | OpenCV " << peer.best << " s | ratio " << peer.best / ours.best
              << " (best of " << rounds << "; first rounds ours " << ours.first << " s, OpenCV " << peer.first
              << " s, ratio " << peer.first / ours.first << ")"
              << (oursFine ? "" : " | ours failed or reprojects above 1 px")
              << (peerFine ? "" : " | OpenCV failed or reprojects above 1 px") << "\n";
    // The processor times show what the pool's speed-up costs: similar values mean the same work
    // was spread over threads, a higher one on the pool means overhead or contention.
    std::cout << "board search, " << rig.cameras.size() << " cameras, " << images << " images: ours on " << threads
              << " threads " << poolSearch.best << " s | ours on one thread " << serialSearch.best << " s | ratio "
              << serialSearch.best / poolSearch.best << " (best of " << rounds << "; first rounds " << poolSearch.first
              << " s and " << serialSearch.first << " s; processor time " << poolCpu.best << " s and " << serialCpu.best
              << " s; boards found " << foundPool << " and " << foundSerial << ")"
              << (foundPool == foundSerial ? "" : " | THE BOARDS FOUND DIFFER") << "\n";
    if (perImage)
        print_image_searches(rig, options, job);
    // Success needs our runs fine and equal board counts on the pool and on one thread. A failure
    // on OpenCV's side is printed above but does not change the status.
    return oursFine && foundPool == foundSerial ? 0 : 1;
}
