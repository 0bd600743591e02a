// Run by hand: the intrinsic calibration against plain OpenCV, a usual chessboard calibration and a
// program of the library's own steps (all on OpenCV's pool with one thread and with all, each side
// in processes of its own for its peak memory), the refusal of a
// photograph without a board against OpenCV's full-size search, and the two-segment fit of the
// DIS conversion against numpy's lstsq on the same grid.
//
//   calcCameraGeometryBench [--cap SECONDS] [--threads N] [--processes N] [--other-lens]
//   (rendered views are kept in $TMPDIR/camgeom-bench; --other-lens renders the views through a
//   milder lens of another focal length and principal point instead)

#include "BenchProcess.h"
#include "BenchUsage.h"
#include "PrescribedStepsPeer.h"
#include "camera_calib.h"

#include "RigViews.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sched.h>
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

// The steady clock is not moved by changes to the system time, so differences remain valid
// durations.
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
        // Text already buffered must leave before descriptor 1 is redirected, or it would be
        // discarded with the library's output.
        fflush(stdout);
        m_saved = dup(1);
        const int sink = open("/dev/null", O_WRONLY);
        dup2(sink, 1);
        close(sink);
    }
    ~QuietStdout()
    {
        // Flushed while descriptor 1 still points to the sink; after the restore, the library's
        // buffered text would appear on the real output.
        fflush(stdout);
        dup2(m_saved, 1);
        close(m_saved);
    }

private:
    // Duplicate of the original standard output, owned by this object and closed once it has been
    // restored.
    int m_saved;
};

struct LibraryRun {
    int code = 0;
    double seconds = 0.0;
    camera_calib_intrinsic_param result{};
    camera_calib_measurement measurement{};
};

// Calibrates the pictures in folder through the library with a 9 x 6 corner pattern and an
// all-zero starting guess. The time covers the call and the two switches of standard output, but
// not the filling of the options.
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

// Pictures already on disk are reused by name alone, without checking which camera rendered them.
// A folder must therefore belong to one camera, which is why main gives the other lens folders of
// its own.
ViewSet RenderSet(const KnownCamera &camera, int views, const std::string &folder)
{
    ViewSet set{camera, folder, {}};
    fs::create_directories(folder);
    const BoardViews renderer(camera);
    const std::vector<rigrender::Chessboard> boards = renderer.Covering(views);
    for (size_t i = 0; i < boards.size(); ++i) {
        // Numbering from 100 keeps the names at three digits for up to 900 views, so sorting them
        // as text gives the order of rendering.
        const std::string path = folder + "/view_" + std::to_string(100 + i) + ".jpg";
        if (!fs::exists(path))
            WriteJpeg(path, renderer.Render({boards[i]}, 100 + i));
        set.files.push_back(path);
    }
    return set;
}

constexpr int kCallsPerProcess = 2; // the first call of a fresh process, then a warm one

/* What one side's process reports: its calls' times, its results and its peak memory. */
struct SideRun {
    // Stays false until the whole report has been read, so a process that failed or printed too
    // little is not taken for a result.
    bool ok = false;
    double first = 0.0;
    double best = 0.0;
    int code = 0;
    int boards = 0;
    // The error differs by side: an average re-projection error for the library and the steps
    // program, the RMS from calibrateCamera for plain OpenCV.
    double fx = 0, cx = 0, cy = 0, k1 = 0, error = 0;
    // Filled by the OpenCV side only; an RMS of -1 means that the fisheye calibration was not run
    // or failed.
    double fisheyeSeconds = 0, fisheyeFx = 0, fisheyeRms = -1;
    double steps[camgeombench::kStepCount] = {}; // of the best call, for the steps program
    double peakMiB = 0.0;
    int poolThreads = 0; // the threads of OpenCV's pool in the side's process
    int cpus = 0;        // the CPUs of its affinity mask
};

/* The CPUs this process may run on. */
int AffinityCpus()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // A failed query counts as one CPU.
    return sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 1;
}

/* Plain OpenCV over the folder on OpenCV's pool, one image a task: the grey photograph at full
 * size, findChessboardCorners (adaptive threshold, normalised image), the usual 11 x 11
 * refinement, then one calibrateCamera with its default criteria. */
struct PeerResult {
    // imagePoints and objectPoints run in parallel, with one entry for each picture whose board
    // was found. Without any board both stay empty, and so do k and d.
    std::vector<std::vector<cv::Point2f>> imagePoints;
    std::vector<std::vector<cv::Point3f>> objectPoints;
    cv::Size size;
    cv::Mat k, d;
    double rms = 0.0;
};

PeerResult PeerCalibration(const std::vector<std::string> &files)
{
    // Corners are listed row by row, nine to a row, in the order findChessboardCorners returns
    // them. The squares have side 1, which scales the board positions but leaves the camera matrix
    // and distortion unaffected.
    std::vector<cv::Point3f> board;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 9; ++j)
            board.emplace_back(static_cast<float>(j), static_cast<float>(i), 0.0f);
    std::vector<std::vector<cv::Point2f>> found(files.size());
    std::vector<cv::Size> sizes(files.size());
    // Each task writes only to the entries of its own picture, so the vectors need their full size
    // beforehand but no lock.
    cv::parallel_for_(cv::Range(0, static_cast<int>(files.size())), [&](const cv::Range &range) {
        for (int i = range.start; i < range.end; ++i) {
            const cv::Mat grey = cv::imread(files[size_t(i)], cv::IMREAD_GRAYSCALE);
            sizes[size_t(i)] = grey.size();
            std::vector<cv::Point2f> corners;
            if (grey.empty()
                || !cv::findChessboardCorners(grey, cv::Size(9, 6), corners,
                                              cv::CALIB_CB_ADAPTIVE_THRESH | cv::CALIB_CB_NORMALIZE_IMAGE))
                continue;
            cv::cornerSubPix(grey, corners, cv::Size(11, 11), cv::Size(-1, -1),
                             cv::TermCriteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 30, 0.001));
            found[size_t(i)] = std::move(corners);
        }
    });
    PeerResult peer;
    for (size_t i = 0; i < files.size(); ++i) {
        // An empty entry marks a picture that could not be read or showed no board. Leaving it out
        // here, after the parallel part, keeps the remaining boards in file order whichever task
        // finished first.
        if (found[i].empty())
            continue;
        // The size of the last picture with a board is used for all, so the pictures in a folder
        // must share one size.
        peer.size = sizes[i];
        peer.imagePoints.push_back(std::move(found[i]));
        peer.objectPoints.push_back(board);
    }
    std::vector<cv::Mat> rvecs, tvecs;
    if (!peer.imagePoints.empty())
        peer.rms = cv::calibrateCamera(peer.objectPoints, peer.imagePoints, peer.size, peer.k, peer.d, rvecs, tvecs);
    return peer;
}

/* The fisheye model on the peer's corners (not part of the timed comparison). */
void FisheyeOnCorners(const PeerResult &peer, SideRun &run)
{
    std::vector<std::vector<cv::Point3d>> objectD(peer.objectPoints.size());
    std::vector<std::vector<cv::Point2d>> imageD(peer.imagePoints.size());
    for (size_t b = 0; b < peer.objectPoints.size(); ++b) {
        for (const cv::Point3f &p : peer.objectPoints[b])
            objectD[b].emplace_back(p);
        for (const cv::Point2f &p : peer.imagePoints[b])
            imageD[b].emplace_back(p);
    }
    cv::Matx33d fk;
    cv::Vec4d fd;
    std::vector<cv::Vec3d> fr, ft;
    const Clock::time_point start = Clock::now();
    try {
        run.fisheyeRms = cv::fisheye::calibrate(objectD, imageD, peer.size, fk, fd, fr, ft,
                                                cv::fisheye::CALIB_RECOMPUTE_EXTRINSIC | cv::fisheye::CALIB_FIX_SKEW);
        run.fisheyeFx = fk(0, 0);
    } catch (const cv::Exception &) {
        run.fisheyeRms = -1.0;
    }
    run.fisheyeSeconds = SecondsSince(start);
}

void TakeIntrinsics(const cv::Mat &cameraMatrix, const cv::Mat &distCoeffs, SideRun &run)
{
    // The matrix is empty when no board was found; the fields then keep their previous values.
    if (cameraMatrix.empty())
        return;
    run.fx = cameraMatrix.at<double>(0, 0);
    run.cx = cameraMatrix.at<double>(0, 2);
    run.cy = cameraMatrix.at<double>(1, 2);
    run.k1 = distCoeffs.at<double>(0);
}

/* The child's side of one process: kCallsPerProcess calls on `threads` threads, reported on
 * the saved standard output as one line of numbers. */
int RunSide(const std::string &side, const std::string &folder, int threads)
{
    cv::setNumThreads(threads);
    std::vector<std::string> files;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".jpg")
            files.push_back(entry.path().string());
    // Directory iteration has no defined order; sorting gives the OpenCV and steps sides the same
    // sequence in each process.
    std::sort(files.begin(), files.end());
    SideRun run;
    for (int call = 0; call < kCallsPerProcess; ++call) {
        double seconds = 0.0;
        if (side == "ours") {
            const LibraryRun ours = CalibrateFolder(folder);
            seconds = ours.seconds;
            run.code = ours.code;
            // A 9 x 6 board has 54 corners, so 1080 matched points mean 20 boards.
            run.boards = static_cast<int>(ours.measurement.total_match_pts / 54);
            run.fx = ours.result.focal_lengths[0];
            run.cx = ours.result.dPrincipalPoint[0];
            run.cy = ours.result.dPrincipalPoint[1];
            run.k1 = ours.result.dist_coeffs[0];
            run.error = ours.measurement.avr_reproj_error;
        } else if (side == "steps") {
            const Clock::time_point start = Clock::now();
            const camgeombench::PrescribedRun steps =
                camgeombench::RunPrescribedSteps(files, cv::Size(9, 6), "tmp/" + fs::path(folder).filename().string()
                                                                            + ".png");
            seconds = SecondsSince(start);
            run.code = steps.boards == 0 ? 8 : 0;
            run.boards = steps.boards;
            TakeIntrinsics(steps.cameraMatrix, steps.distCoeffs, run);
            run.error = steps.averageError;
            // This must run before best is updated below, because it asks whether the present call
            // beats the earlier ones. The first call is taken unconditionally, as best still holds
            // 0.
            if (call == 0 || seconds < run.best)
                std::copy(steps.seconds, steps.seconds + camgeombench::kStepCount, run.steps);
        } else {
            const Clock::time_point start = Clock::now();
            const PeerResult peer = PeerCalibration(files);
            seconds = SecondsSince(start);
            run.code = peer.imagePoints.empty() ? 8 : 0;
            run.boards = static_cast<int>(peer.imagePoints.size());
            TakeIntrinsics(peer.k, peer.d, run);
            run.error = peer.rms;
            // Run once, after the last timed call, so the fisheye fit does not enter any call's
            // seconds.
            if (call + 1 == kCallsPerProcess)
                FisheyeOnCorners(peer, run);
        }
        run.first = call == 0 ? seconds : run.first;
        run.best = call == 0 ? seconds : std::min(run.best, seconds);
    }
    // SpawnSide reads these fields in exactly this order, so both formats have to change together.
    // The 17 significant digits bring each double back unchanged, which the exact comparison in
    // CompareIntrinsics relies on.
    printf("%d %d %.6f %.6f %d %d %.17g %.17g %.17g %.17g %.17g %.6f %.6f %.6f", cv::getNumThreads(), AffinityCpus(),
           run.first, run.best, run.code, run.boards, run.fx, run.cx, run.cy, run.k1, run.error, run.fisheyeSeconds,
           run.fisheyeFx, run.fisheyeRms);
    for (double s : run.steps)
        printf(" %.6f", s);
    printf("\n");
    return 0;
}

/* One side in a fresh process of this program (so that its peak memory is its own), with its
 * report and the peak resident size the kernel gives for it. */
SideRun SpawnSide(const std::string &side, const std::string &folder, int threads)
{
    SideRun run;
    const BenchChild child = RunBenchChild({"calcCameraGeometryBench", "--side", side, folder, std::to_string(threads)});
    if (!child.ok)
        return run;
    const std::string &text = child.output;
    int used = 0;
    // The final %n stores the position reached but is not counted, so 14 numbers make a complete
    // first part.
    run.ok = sscanf(text.c_str(), "%d %d %lf %lf %d %d %lf %lf %lf %lf %lf %lf %lf %lf%n", &run.poolThreads, &run.cpus,
                    &run.first, &run.best, &run.code, &run.boards, &run.fx, &run.cx, &run.cy, &run.k1, &run.error,
                    &run.fisheyeSeconds, &run.fisheyeFx, &run.fisheyeRms, &used)
             == 14;
    const char *rest = text.c_str() + used;
    // The step times follow the 14 fixed numbers. Once ok is false the && skips further parsing,
    // so a short report is not read past its end.
    for (double &s : run.steps) {
        int step = 0;
        run.ok = run.ok && sscanf(rest, "%lf%n", &s, &step) == 1;
        rest += step;
    }
    run.peakMiB = child.peakMiB;
    return run;
}

/* Several processes a side, in rotating order: the best call (with its process's report), the best
 * first call and the largest peak memory. */
struct SideSummary {
    // One failed process makes the summary false for good, even if the others succeeded.
    bool ok = true;
    // The huge start value lets the first successful run replace it.
    double best = 1e300;
    double first = 1e300;
    double peakMiB = 0.0;
    SideRun bestRun;
};

// Merges one process into its side's summary. best, first and peakMiB are chosen independently and
// may come from different processes; only bestRun belongs to the process with the fastest call.
void Add(SideSummary &summary, const SideRun &run)
{
    summary.ok = summary.ok && run.ok;
    if (!run.ok)
        return;
    // Compared before best is lowered on the next statement; in the reverse order the condition
    // would never hold and bestRun would stay empty.
    if (run.best < summary.best)
        summary.bestRun = run;
    summary.best = std::min(summary.best, run.best);
    summary.first = std::min(summary.first, run.first);
    summary.peakMiB = std::max(summary.peakMiB, run.peakMiB);
}

/* "N threads", with the CPUs they shared when fewer. */
std::string PassLabel(int threads, int cpus)
{
    std::string label = std::to_string(threads) + (threads == 1 ? " thread" : " threads");
    if (cpus > 0 && cpus < threads)
        label += " on " + std::to_string(cpus) + (cpus == 1 ? " CPU" : " CPUs");
    return label;
}

/* The steps program's best call step by step, and the usual calibration's time as a share of
 * its: the share measured for a program that makes the calibration's calls as the steps program
 * does (a comparison of two OpenCV programs, not of ours). */
void PrintStepBudget(const SideRun &steps, double stepsSeconds, double peerSeconds, const std::string &pass)
{
    printf("  steps program, seconds summed over its tasks (%s):", pass.c_str());
    double total = 0.0;
    for (int s = 0; s < camgeombench::kStepCount; ++s) {
        total += steps.steps[s];
        printf("%s %s %.3f", s == 0 ? "" : ",", camgeombench::PrescribedStepName(s), steps.steps[s]);
    }
    printf("; sum %.3f s\n", total);
    printf("  the usual calibration's %.3f s against the steps program's %.3f s: %.2f of its time, as measured for "
           "the steps program's way of making the calls\n",
           peerSeconds, stepsSeconds, peerSeconds / stepsSeconds);
}

// Runs the three sides on one set of pictures, prints their figures and returns whether the
// results agree. Speed does not influence the return value, only the results do.
bool CompareIntrinsics(const ViewSet &set, int threads, int processes)
{
    const KnownCamera &c = set.camera;
    // The order fixes the indices used below: sides[0] is the library, sides[1] plain OpenCV and
    // sides[2] the steps program. The names are also what RunSide receives.
    const char *const names[3] = {"ours", "peer", "steps"};
    SideSummary sides[3];
    for (int p = 0; p < processes; ++p)
        for (int i = 0; i < 3; ++i) {
            // Rotates the starting side: process 0 runs 0, 1, 2, process 1 runs 1, 2, 0 and
            // process 2 runs 2, 0, 1. With three processes each side runs once in each place, so
            // effects such as a warm file cache are shared out.
            const int side = (p + i) % 3;
            Add(sides[side], SpawnSide(names[side], set.folder, threads));
        }
    const SideSummary &ours = sides[0];
    const SideSummary &peer = sides[1];
    const SideSummary &steps = sides[2];
    // Without this stop the ratios below would be formed from the 1e300 start values.
    if (!ours.ok || !peer.ok || !steps.ok) {
        printf("  a side's process failed (ours %s, OpenCV %s, steps %s)\n", ours.ok ? "fine" : "failed",
               peer.ok ? "fine" : "failed", steps.ok ? "fine" : "failed");
        return false;
    }
    const SideRun &o = ours.bestRun;
    const SideRun &q = peer.bestRun;
    const SideRun &r = steps.bestRun;
    // Uses the thread count the child reported, which may differ from the number requested.
    const std::string pass = PassLabel(o.poolThreads, o.cpus);
    printf("\n%d x %d, %zu views, %s, true fx %.2f cx %.2f cy %.2f k1 %.4f\n", c.width, c.height, set.files.size(),
           pass.c_str(), c.Fx(), c.Cx(), c.Cy(), c.k1);
    printf("  %-34s %7.3f s (first %.3f)  code %d  fx %.2f cx %.2f cy %.2f k1 %.4f  avr error %.4f  peak %.0f MiB\n",
           "calcCameraGeometry", ours.best, ours.first, o.code, o.fx, o.cx, o.cy, o.k1, o.error, ours.peakMiB);
    printf("  %-34s %7.3f s (first %.3f)  (%d boards)  fx %.2f cx %.2f cy %.2f k1 %.4f  RMS %.4f px  peak %.0f MiB\n",
           "OpenCV findChessboardCorners+...", peer.best, peer.first, q.boards, q.fx, q.cx, q.cy, q.k1, q.error,
           peer.peakMiB);
    printf("  %-34s %7.3f s (first %.3f)  (%d boards)  fx %.2f cx %.2f cy %.2f k1 %.4f  avr error %.4f  peak %.0f MiB\n",
           "OpenCV program of the same steps", steps.best, steps.first, r.boards, r.fx, r.cx, r.cy, r.k1, r.error,
           steps.peakMiB);
    printf("  %-34s %7.2f s  fx %.2f  RMS %.4f px\n", "cv::fisheye::calibrate (same corners)", q.fisheyeSeconds,
           q.fisheyeFx, q.fisheyeRms);
    PrintStepBudget(r, steps.best, peer.best, pass);
    // Needs a successful library call, equal board counts and focal lengths less than 1 % apart:
    // for 1000 the library must lie between 990 and 1010. If neither side found a board, 0 < 0 is
    // false and the result counts as different.
    const bool same = o.code == 0 && o.boards == q.boards && std::abs(o.fx - q.fx) < 0.01 * q.fx;
    // Exact equality is intended here, unlike the 1 % margin above: the steps program is expected
    // to reach the same doubles as the library.
    const bool identical = r.boards == o.boards && r.fx == o.fx && r.cx == o.cx && r.cy == o.cy && r.k1 == o.k1;
    // Time ratios divide the other side by the library, so values above 1 mean the library was
    // faster. The memory ratio is the other way round, and values below 1 mean it needed less.
    printf("intrinsic calibration %d x %d, %zu views, %s, best of %d calls (first calls in brackets): "
           "ours %.3f s (%.3f) | OpenCV findChessboardCorners + calibrateCamera %.3f s (%.3f), ratio %.2f (%.2f) | "
           "OpenCV program of the same steps %.3f s (%.3f), ratio %.2f (%.2f) | peak memory ours %.0f MiB, "
           "OpenCV %.0f MiB, ours / OpenCV %.2f, steps program %.0f MiB; %s; %s\n",
           c.width, c.height, set.files.size(), pass.c_str(), processes * kCallsPerProcess,
           ours.best, ours.first, peer.best, peer.first, peer.best / ours.best, peer.first / ours.first, steps.best,
           steps.first, steps.best / ours.best, steps.first / ours.first, ours.peakMiB, peer.peakMiB,
           ours.peakMiB / peer.peakMiB, steps.peakMiB,
           same ? "same boards as OpenCV, focal lengths within 1 %" : "RESULTS DIFFER from OpenCV",
           identical ? "steps program's intrinsics identical to ours" : "STEPS PROGRAM DIFFERS from ours");
    return same && identical;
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
        // _exit skips exit handlers and stdio flushing, so text buffered by the parent before the
        // fork is not printed twice.
        _exit(0);
    }
    finished = false;
    while (SecondsSince(start) < capSeconds) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) {
            finished = true;
            return SecondsSince(start);
        }
        // Polling every 50 ms can lengthen the measured time by about that much, which matters
        // little for a search lasting seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(child, SIGKILL);
    // Collects the killed child so that it does not remain as a zombie.
    waitpid(child, nullptr, 0);
    return SecondsSince(start);
}

// Times both programs on a picture without a board, where a search has nothing to find. The
// picture goes into a folder of its own, because the library is given a folder and not a file.
void CompareRefusal(const std::string &folder, double capSeconds)
{
    fs::create_directories(folder);
    const std::string path = folder + "/noise.jpg";
    cv::Mat noise(3000, 4000, CV_8UC3);
    // The upper bound is exclusive, so 256 lets the bytes take all values from 0 to 255.
    cv::randu(noise, cv::Scalar::all(0), cv::Scalar::all(256));
    cv::imwrite(path, noise, {cv::IMWRITE_JPEG_QUALITY, 95});

    const LibraryRun run = CalibrateFolder(folder);
    bool finished = false;
    const double plain = FullSizeSearchSeconds(path, capSeconds, finished);
    printf("\nOne 4000 x 3000 noise photograph\n");
    // When the search was stopped at the limit, its time and the ratio built from it are only
    // lower bounds, so both get the ">" sign.
    const char *bound = finished ? "" : ">";
    printf("  %-34s %7.2f s  (code %d)\n", "calcCameraGeometry refuses it", run.seconds, run.code);
    printf("  %-34s %s%.2f s%s\n", "OpenCV full-size search", bound, plain, finished ? "" : " (stopped there)");
    printf("refusal of a 4000 x 3000 noise photograph: ours %.2f s (code %d), OpenCV full-size search %s%.2f s, "
           "ratio %s%.0f\n",
           run.seconds, run.code, bound, plain, bound, plain / run.seconds);
}

// Maps an undistorted radius to the distorted one, r(1 + k1 r^2 + k2 r^4 + k3 r^6), on radii
// divided by the focal length. With k1 -0.28 and k2 0.07, a radius of 0.5 becomes 0.5 x 0.934375,
// about 0.467.
double Lens(const camera_calib_intrinsic_param &in, double r)
{
    const double r2 = r * r;
    return r * (1 + in.dist_coeffs[0] * r2 + in.dist_coeffs[1] * r2 * r2 + in.dist_coeffs[2] * r2 * r2 * r2);
}

// Describes a 1920 x 1080 camera with its principal point in the middle and equal focal lengths.
// Coefficients other than the first two stay zero.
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

// Times the family 2 conversion for several lenses, then compares a single grid search with numpy
// on samples written to folder. Nothing is returned, so the outcome has no effect on the exit
// status of the program.
void CompareTwoSegmentFit(const std::string &folder)
{
    printf("\nDIS family 2 (two-segment fit)\n");
    struct Case {
        const char *what;
        camera_calib_intrinsic_param lens;
    };
    // A lens folds when its distorted radius starts to shrink outwards. For k1 -1 this happens at
    // r = 1 / sqrt(3), about 0.58, and for k1 -2 at about 0.41, while the image corner lies at
    // 1101 / 1000, about 1.10. The first three lenses keep growing at all radii.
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
    // Takes the largest radius from the conversion just made, so that call has to come first. The
    // factor 0.98 must equal the ratio passed to the grid search below, or the two programs would
    // fit different ranges.
    const double m = out.max_du / 65536.0 * 0.98;
    const std::string samples = folder + "/family2_samples.txt";
    std::ofstream file(samples);
    double x = 0.0;
    for (int i = 0; i < 1000; ++i) {
        file << x << " " << Lens(lens, x) << "\n";
        // 1000 samples have 999 gaps between them, so the last one falls on m, apart from
        // rounding.
        x += m / 999;
    }
    // Closing writes out the buffered samples before the script opens the file.
    file.close();
    Clock::time_point start = Clock::now();
    {
        QuietStdout quiet;
        camera_calib_convert_dis_para_v3_r1_c2(lens, 1.0f, &out, 0.98);
    }
    printf("  %-34s %7.3f s\n", "one grid, calcCameraGeometry", SecondsSince(start));
    const std::string command = std::string("/usr/bin/python3 ") + CAMGEOM_BENCH_NUMPY_SCRIPT + " " + samples;
    // Keeps the lines printed so far ahead of anything the script prints when the output goes to a
    // file or pipe.
    fflush(stdout);
    if (std::system(command.c_str()) != 0)
        printf("  (numpy comparison not run)\n");
}

} // namespace

// Exits with 0 when all intrinsic comparisons agree, 1 when one differs or a side fails, and 2 for
// bad arguments. The refusal and the two-segment fit are only reported.
int main(int argc, char **argv)
{
    // Handled before the normal options, since a child must print nothing but its report line for
    // SpawnSide to parse.
    if (argc == 5 && std::strcmp(argv[1], "--side") == 0) // one side's process, started below
        return RunSide(argv[2], argv[3], std::atoi(argv[4]));
    if (BenchUsageAsked(argc, argv,
                        "[--cap seconds] [--threads N] [--processes N] [--other-lens]\n  The intrinsic calibration against OpenCV's "
                        "findChessboardCorners + calibrateCamera, both on OpenCV's pool with one thread and with N "
                        "(default: all), each side in processes of its own."))
        return 0;
    double cap = 120.0;
    int threads = cv::getNumThreads();
    int processes = 3;
    bool otherLens = false;
    for (int i = 1; i < argc; ++i) {
        // An option given last without its value fails this test and ends in the unknown-argument
        // branch.
        const bool more = i + 1 < argc;
        if (std::strcmp(argv[i], "--cap") == 0 && more) {
            if (!BenchNumberArgument("--cap", argv[++i], 1.0, 86400.0, cap))
                return 2;
        } else if (std::strcmp(argv[i], "--threads") == 0 && more) {
            if (!BenchCountArgument("--threads", argv[++i], 1, 4096, threads))
                return 2;
        } else if (std::strcmp(argv[i], "--processes") == 0 && more) {
            if (!BenchCountArgument("--processes", argv[++i], 1, 100, processes))
                return 2;
        } else if (std::strcmp(argv[i], "--other-lens") == 0) {
            otherLens = true;
        } else {
            fprintf(stderr, "unknown argument %s (see --help)\n", argv[i]);
            return 2;
        }
    }
    // A thread count of 1 gives a single pass, so the same measurement is not repeated.
    const std::vector<int> passes = threads == 1 ? std::vector<int>{1} : std::vector<int>{1, threads};
    const std::string passText = threads == 1 ? "1" : "1, then " + std::to_string(threads);
    printf("Intrinsic calibration: three sides on OpenCV's pool with the same threads (%s), on the same 20 "
           "photographs a set (1920 x 1080, then 3840 x 2160), each side in %d processes of its own (%d calls each, "
           "best call shown with the first call of a fresh process beside it; peak resident memory of the process), "
           "the order of the sides rotating from process to process.\n"
           "  ours: camera_calib_get_intrinsic_params (colour read, search on the reduced image behind the pattern "
           "check and again with the found board masked, first on a half-size copy, 3 x 3 refinement, calibration to "
           "1e-9, re-projection, debug images)\n"
           "  OpenCV: per image a task on the pool: grey read, findChessboardCorners at full size (adaptive "
           "threshold, normalised image), cornerSubPix 11 x 11 (30 iterations); then calibrateCamera (default "
           "criteria)\n"
           "  steps program: plain OpenCV doing ours' steps one after the other, per image a task on the pool: colour "
           "read, grey, reduction, drawing copy, fast check of the first three, then the search again with each board "
           "found masked until none is found, cornerSubPix 3 x 3 at full size, drawChessboardCorners; "
           "calibrateCamera to 1e-9; then per image a task: colour read again, projectPoints, drawings, JPEG debug "
           "image for each board; the PNG coverage image as one more task\n",
           passText.c_str(), processes, kCallsPerProcess);
    const std::string work = (fs::temp_directory_path() / "camgeom-bench").string();
    fs::create_directories(work);
    // Relative output paths, such as the "tmp/" one in RunSide, then resolve inside the work
    // folder and not where the program was started.
    fs::current_path(work);

    KnownCamera hd;
    hd.focal = otherLens ? 1400.0 : 1000.0;
    hd.k1 = otherLens ? -0.12 : -0.28;
    hd.k2 = otherLens ? 0.02 : 0.07;
    hd.dx = otherLens ? -8.0 : 5.5;
    hd.dy = otherLens ? 6.5 : -4.5;
    KnownCamera uhd = hd;
    uhd.width = 3840;
    uhd.height = 2160;
    // Twice the size with twice the focal length and centre offset gives the same view at double
    // resolution. k1 and k2 stay as they are, because they act on radii already divided by the
    // focal length.
    uhd.focal = 2.0 * hd.focal;
    uhd.dx = 2.0 * hd.dx;
    uhd.dy = 2.0 * hd.dy;
    const std::string lens = otherLens ? "-other" : "";
    bool same = true;
    // Both sets are rendered before the first comparison starts, so the rendering does not run
    // between the timed processes.
    for (const ViewSet &set : {RenderSet(hd, 20, work + "/hd" + lens), RenderSet(uhd, 20, work + "/uhd" + lens)})
        for (int count : passes)
            same = CompareIntrinsics(set, count, processes) && same;
    CompareRefusal(work + "/noise", cap);
    CompareTwoSegmentFit(work);
    return same ? 0 : 1;
}
