/*
 * Times a multi-board camera calibration step by step. A first parallel pass finds the boards of
 * each photograph; the calling thread then flattens them into one list in file order, calibrates
 * on it and projects the board points back. A second parallel pass rereads the photographs that
 * gave boards, to measure errors and write debug images, with one more task writing the coverage
 * image. Tasks share no timer: each laps its own StepTimes and adds it to the locked StepTotals
 * when done, so the steps' seconds are work summed over threads, not elapsed time.
 */
#include "PrescribedStepsPeer.h"

#include "camera_calib_steps.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <mutex>

namespace camgeombench {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFindFlags = cv::CALIB_CB_ADAPTIVE_THRESH | cv::CALIB_CB_NORMALIZE_IMAGE | cv::CALIB_CB_FAST_CHECK;
constexpr int kFastChecked = 3;
constexpr size_t kMaxBoards = 256;

/* Seconds of each step of one task, taken lap by lap. */
struct StepTimes {
    double seconds[kStepCount] = {};
    Clock::time_point last = Clock::now();

    // Charges all the time since the previous lap, or since construction, to this step. Call it
    // right after the work it measures: work without its own lap goes to the next step lapped, and
    // work after the last lap is not counted.
    void Lap(int step)
    {
        const Clock::time_point now = Clock::now();
        seconds[step] += std::chrono::duration<double>(now - last).count();
        last = now;
    }
};

class StepTotals
{
public:
    void Add(const StepTimes &times)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (int s = 0; s < kStepCount; ++s)
            m_seconds[s] += times.seconds[s];
    }
    // Takes no lock, so call it only once the parallel loops that call Add have returned.
    void CopyTo(double *seconds) const { std::copy(m_seconds, m_seconds + kStepCount, seconds); }

private:
    std::mutex m_mutex;
    double m_seconds[kStepCount] = {};
};

// Grows slowly with the pixel count and stays within 1 to 4. For 1920 x 1080, q is 2073599 /
// 2073600 = 0 and the factor 1; for 4000 x 3000, q is 5, 2^(5^0.25) is about 2.8 and the factor 2;
// from q = 16 on it is 4. The 64-bit product keeps large sizes from overflowing.
int ReductionFactor(cv::Size size)
{
    const int64_t q = (int64_t(size.width) * size.height - 1) / 2073600;
    const int f = static_cast<int>(std::pow(2.0, std::pow(double(q), 0.25)));
    return std::clamp(f, 1, 4);
}

// Paints a found board white so that the next search cannot return it again. The corners must
// still be in the reduced image's pixels, row by row.
void MaskBoard(cv::Mat &reduced, const std::vector<cv::Point2f> &c, cv::Size board, cv::Size image)
{
    const size_t w = size_t(board.width);
    const size_t h = size_t(board.height);
    const size_t n = w * h;
    // Each outermost inner corner with its diagonal neighbour towards the board's middle; 2 *
    // outer - neighbour lies one square further out, so the outer squares are covered too. For 9 x
    // 6 the pairs are (0, 10), (8, 16), (53, 43) and (45, 37). They go round the board in order,
    // as fillConvexPoly needs.
    const size_t pairs[4][2] = {{0, w + 1}, {w - 1, 2 * w - 2}, {n - 1, (h - 1) * w - 2}, {n - w, (h - 2) * w + 1}};
    std::vector<cv::Point> polygon;
    for (const auto &pair : pairs) {
        cv::Point2f p = 2.0 * c[pair[0]] - c[pair[1]];
        clamp_value(p, image.width, image.height);
        polygon.emplace_back(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    cv::fillConvexPoly(reduced, polygon, cv::Scalar(255), cv::LINE_8, 0);
}

/* The boards of one photograph, each searched on the reduced image with those before it masked
 * out; none when the fast check of one of the first photographs fails. */
std::vector<std::vector<cv::Point2f>> DetectBoards(const std::string &path, int index, cv::Size board,
                                                   cv::Size &size, StepTimes &t)
{
    std::vector<std::vector<cv::Point2f>> boards;
    const cv::Mat colour = cv::imread(path, cv::IMREAD_COLOR);
    t.Lap(kStepRead);
    size = colour.size();
    if (colour.empty())
        return boards;
    const int f = ReductionFactor(colour.size());
    cv::Mat grey, reduced;
    cv::cvtColor(colour, grey, cv::COLOR_BGR2GRAY);
    cv::resize(grey, reduced, cv::Size(colour.cols / f, colour.rows / f), 0, 0, cv::INTER_LINEAR);
    cv::Mat drawing = colour.clone();
    t.Lap(kStepGrey);
    std::vector<cv::Point2f> corners;
    // Only the yes or no of this search counts: the loop below repeats it on the same image and
    // overwrites the corners.
    if (index < kFastChecked) {
        const bool found = cv::findChessboardCorners(reduced, board, corners, kFindFlags);
        t.Lap(kStepFastCheck);
        if (!found)
            return boards;
    }
    while (boards.size() < kMaxBoards) {
        const bool found = cv::findChessboardCorners(reduced, board, corners, kFindFlags);
        // The search that finds nothing more is timed too: a photograph with two boards has one
        // first search and two masked ones.
        t.Lap(boards.empty() ? kStepFirstSearch : kStepMaskedSearch);
        if (!found)
            break;
        // Must come before the corners are scaled up. The last board allowed needs no mask, as no
        // search follows it.
        if (boards.size() + 1 < kMaxBoards)
            MaskBoard(reduced, corners, board, colour.size());
        // Back to full-size pixels, where cornerSubPix refines on the unreduced grey image: with f
        // = 2, (100, 50) starts from (200, 100).
        for (cv::Point2f &c : corners)
            c *= float(f);
        cv::cornerSubPix(grey, corners, cv::Size(3, 3), cv::Size(-1, -1),
                         cv::TermCriteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 100, 0.001));
        t.Lap(kStepRefine);
        cv::drawChessboardCorners(drawing, board, corners, true);
        t.Lap(kStepDraw);
        boards.push_back(corners);
    }
    return boards;
}

void DrawProjection(cv::Mat &image, const std::vector<cv::Point2f> &projected, const cv::Scalar &inner,
                    const cv::Scalar &outer)
{
    for (const cv::Point2f &p : projected) {
        const cv::Point at(cvRound(p.x), cvRound(p.y));
        cv::circle(image, at, 2, inner, 1, cv::LINE_8);
        cv::circle(image, at, 3, outer, 1, cv::LINE_8);
    }
}

std::string DebugName(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    return "tmp/" + (slash == std::string::npos ? path : path.substr(slash + 1));
}

// Shared by the tasks of the second pass without a lock: firstOfImage and projected are complete
// before it starts, and each task writes only its own boards' errors.
struct Evaluation {
    std::vector<int> firstOfImage; // boards of photograph g: firstOfImage[g] .. firstOfImage[g + 1] - 1
    std::vector<std::vector<cv::Point2f>> projected;
    std::vector<double> boardErrors;
};

/* Photograph g read again, with each of its boards drawn, projected, measured and written. */
void EvaluateImage(int g, const std::vector<std::string> &files, const std::vector<int> &imageIndex,
                   const std::vector<std::vector<cv::Point2f>> &imagePoints, cv::Size board, Evaluation &e,
                   StepTimes &t)
{
    // g counts only photographs with boards, so the file is looked up through the group's first
    // board.
    const std::string &path = files[size_t(imageIndex[size_t(e.firstOfImage[size_t(g)])])];
    cv::Mat drawing = cv::imread(path, cv::IMREAD_COLOR);
    t.Lap(kStepReread);
    for (int k = e.firstOfImage[size_t(g)]; k < e.firstOfImage[size_t(g) + 1]; ++k) {
        const std::vector<cv::Point2f> &detected = imagePoints[size_t(k)];
        const std::vector<cv::Point2f> &projected = e.projected[size_t(k)];
        cv::drawChessboardCorners(drawing, board, detected, true);
        DrawProjection(drawing, projected, cv::Scalar(0, 255, 255), cv::Scalar(0, 255, 255));
        // The root of the summed squared distances, divided by the corner count, so not an RMS: 54
        // corners each 0.5 pixels off give 3.67 / 54, about 0.068.
        e.boardErrors[size_t(k)] = cv::norm(detected, projected, cv::NORM_L2) / double(detected.size());
        t.Lap(kStepEvaluate);
        // Written after each board under the same name, so the last write holds all the
        // photograph's boards.
        cv::imwrite(DebugName(path), drawing);
        t.Lap(kStepDebugWrite);
    }
}

} // namespace

const char *PrescribedStepName(int step)
{
    // In the order of PrescribedStep; a new step needs its name at the same place.
    static const char *const names[kStepCount] = {"read",    "grey+reduce", "fast check", "first search",
                                                  "masked search", "refine", "draw", "calibrate", "re-read",
                                                  "evaluate", "debug JPEG", "coverage PNG"};
    return step >= 0 && step < kStepCount ? names[step] : "?";
}

PrescribedRun RunPrescribedSteps(const std::vector<std::string> &files, cv::Size boardSize,
                                 const std::string &coverageName)
{
    PrescribedRun run;
    StepTotals totals;
    const int count = static_cast<int>(files.size());
    // One slot per file, so tasks need no lock and the board order does not depend on scheduling.
    std::vector<std::vector<std::vector<cv::Point2f>>> found(files.size());
    std::vector<cv::Size> sizes(files.size());
    cv::parallel_for_(cv::Range(0, count), [&](const cv::Range &range) {
        for (int i = range.start; i < range.end; ++i) {
            StepTimes t;
            found[size_t(i)] = DetectBoards(files[size_t(i)], i, boardSize, sizes[size_t(i)], t);
            totals.Add(t);
        }
    });

    StepTimes t;
    const cv::Size imageSize = count > 0 ? sizes[0] : cv::Size();
    cv::Mat coverage(imageSize, CV_8UC3, cv::Scalar::all(255));
    // Board points in units of one square, in the row by row order of the detected corners; the
    // translations therefore come out in squares.
    std::vector<cv::Point3f> object;
    for (int i = 0; i < boardSize.height; ++i)
        for (int j = 0; j < boardSize.width; ++j)
            object.emplace_back(float(j), float(i), 0.0f);
    std::vector<std::vector<cv::Point3f>> objectPoints;
    std::vector<std::vector<cv::Point2f>> imagePoints;
    std::vector<int> imageIndex;
    for (int i = 0; i < count; ++i) {
        for (const std::vector<cv::Point2f> &corners : found[size_t(i)]) {
            cv::drawChessboardCorners(coverage, boardSize, corners, true);
            objectPoints.push_back(object);
            imagePoints.push_back(corners);
            imageIndex.push_back(i);
        }
    }
    t.Lap(kStepDraw);
    run.boards = static_cast<int>(imagePoints.size());
    // Without boards there is nothing to calibrate: the matrices stay empty and the average error
    // 0.
    if (run.boards == 0) {
        totals.Add(t);
        totals.CopyTo(run.seconds);
        return run;
    }

    run.cameraMatrix = cv::Mat::eye(3, 3, CV_64F);
    run.distCoeffs = cv::Mat::zeros(1, 5, CV_64F);
    std::vector<cv::Mat> rvecs, tvecs;
    cv::calibrateCamera(objectPoints, imagePoints, imageSize, run.cameraMatrix, run.distCoeffs, rvecs, tvecs,
                        cv::CALIB_ZERO_TANGENT_DIST,
                        cv::TermCriteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 100, 1e-9));
    t.Lap(kStepCalibrate);

    Evaluation e;
    e.projected.resize(imagePoints.size());
    e.boardErrors.resize(imagePoints.size());
    for (int k = 0; k < run.boards; ++k) {
        cv::projectPoints(objectPoints[size_t(k)], rvecs[size_t(k)], tvecs[size_t(k)], run.cameraMatrix,
                          run.distCoeffs, e.projected[size_t(k)]);
        DrawProjection(coverage, e.projected[size_t(k)], cv::Scalar::all(64), cv::Scalar::all(72));
        // Boards of one photograph are adjacent, so a change of index starts a group: imageIndex
        // {0, 0, 2} gives firstOfImage {0, 2, 3}, the closing 3 being the end of the last group.
        if (k == 0 || imageIndex[size_t(k)] != imageIndex[size_t(k) - 1])
            e.firstOfImage.push_back(k);
    }
    e.firstOfImage.push_back(run.boards);
    t.Lap(kStepEvaluate);
    totals.Add(t);
    const int images = static_cast<int>(e.firstOfImage.size()) - 1;
    // The extra last index writes the coverage image, which is fully drawn by now and only read
    // here.
    cv::parallel_for_(cv::Range(0, images + 1), [&](const cv::Range &range) {
        for (int task = range.start; task < range.end; ++task) {
            StepTimes times;
            if (task == images) {
                cv::imwrite(coverageName, coverage);
                times.Lap(kStepCoverage);
            } else {
                EvaluateImage(task, files, imageIndex, imagePoints, boardSize, e, times);
            }
            totals.Add(times);
        }
    });
    double sum = 0.0;
    for (double error : e.boardErrors)
        sum += error;
    run.averageError = sum / double(run.boards);
    totals.CopyTo(run.seconds);
    return run;
}

} // namespace camgeombench
