// Camera intrinsics from a folder of chessboard photographs: detection on a reduced image with
// sub-pixel refinement at full size, calibration, re-projection errors and image coverage.

#include "camera_calib.h"
#include "camera_calib_steps.h"

#include "board_quick_check.h"
#include "board_search.h"
#include "boundscheck.h"
#include "calib_files.h"
#include "drawn_rows.h"
#include "image_buffer_pool.h"
#include "jpeg_codec.h"
#include "jpeg_frame.h"
#include "board_dim.h"
#include "message_text.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iostream>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

namespace {

using camgeom::kMaxBoardDim;
using camgeom::kMinBoardDim;
using camgeom::MessageText;

constexpr int kFastCheckedImages = 3;
constexpr int kFastCheckFailuresToStop = 2;
// The working memory of a photograph searched or drawn: its colour and grey images and the
// encoded debug image (about 6 bytes a pixel), its grey image alone where it is decoded a few rows
// at a time, and the search's copies of the reduced image (OpenCV's binarised, eroded and dilated
// ones, about 8 bytes a reduced pixel). The photographs in flight hold at most 4 bytes a
// photograph pixel per thread of the pool, so that the peak stays within about 1.5 times that of a
// plain search of the full-size grey photographs on the same threads.
constexpr size_t kPhotographBytesPerPixel = 6;
// A debug image drawn: its colour photograph (or its drawn rows alone) and the encoded image.
constexpr size_t kDrawingBytesPerPixel = 4;
constexpr size_t kGreyBytesPerPixel = 1;
constexpr size_t kSearchBytesPerReducedPixel = 8;
constexpr double kInFlightBytesPerPixelAndThread = 4.0;
constexpr double kFullHdArea = 2073600.0;
// Rows a debug image's markers reach beyond their corners (a drawn corner's circle of radius 5,
// smoothed, is the widest), with a margin.
constexpr double kMarkerReach = 16.0;
// Rows a re-projected corner is taken to lie at most from its detected corner when a debug image
// is begun before the calibration ends (it is begun again where one lies farther).
constexpr double kReprojectionReach = 32.0;
// A debug image begun, besides its drawn rows: the photograph's bytes and the image encoded so far.
constexpr double kRedrawBytesPerPixel = 0.5;
constexpr int kMaxFactor = 4;
constexpr double kMinFocal = 64.0;
constexpr double kMaxFocal = 1173417.0;
constexpr double kMinPrincipalShare = 0.35f; // the guess bounds are single-precision shares
constexpr double kMaxPrincipalShare = 0.65f;

constexpr int kOk = 0;
constexpr int kCannotRead = 2;
constexpr int kInvalidDirectory = 4;
constexpr int kInvalidGuess = 6;
constexpr int kNoBoard = 8;
constexpr int kInconsistent = -1;

/* Reduction factor of the chessboard search, from the image area relative to 1920 x 1080. */
int ReductionFactor(int width, int height)
{
    const int64_t q = (int64_t(width) * height - 1) / static_cast<int64_t>(kFullHdArea);
    const int f = static_cast<int>(std::pow(2.0, std::pow(static_cast<double>(q), 0.25)));
    return std::clamp(f, 1, kMaxFactor);
}

/* Tasks run at once: at most one a thread of OpenCV's pool, as many as the memory share above
 * allows when each holds perTask bytes, at least one. */
int Workers(int tasks, double perTask, cv::Size size)
{
    const double pixels = double(size.width) * double(size.height);
    const int threads = cv::getNumThreads();
    const double affordable = perTask > 0 ? kInFlightBytesPerPixelAndThread * pixels * threads / perTask : threads;
    return std::max(1, std::min({tasks, threads, static_cast<int>(affordable)}));
}

double PhotographBytes(cv::Size size)
{
    return double(kPhotographBytesPerPixel) * double(size.width) * double(size.height);
}

/* Photographs searched at once, read as grey images decoded a few rows at a time or not; each
 * search may have the grey image of a photograph read ahead waiting beside it. */
int SearchWorkers(int images, cv::Size size, int factor, bool greyInRows)
{
    const double pixels = double(size.width) * double(size.height);
    const double read = greyInRows ? double(kGreyBytesPerPixel) * pixels : PhotographBytes(size);
    const double waiting = double(kGreyBytesPerPixel) * pixels;
    return Workers(images, read + waiting + double(kSearchBytesPerReducedPixel) * pixels / double(factor * factor),
                   size);
}

/* The order of the reads (task i reads photograph i) and the searches (task count + i searches
 * it) of `count` photographs: `ahead` photographs are read first, then each search is followed by
 * the read of the photograph `ahead` places further, so that no more than that many grey images
 * wait for their search and every search comes after its read. */
std::vector<int> ReadAndSearchOrder(int count, int ahead)
{
    std::vector<int> order;
    for (int i = 0; i < std::min(ahead, count); ++i)
        order.push_back(i);
    for (int i = 0; i < count; ++i) {
        order.push_back(count + i);
        if (i + ahead < count)
            order.push_back(i + ahead);
    }
    return order;
}

/* Whether every photograph's grey image is decoded a few rows at a time, by their frame headers. */
bool GreyInRows(const std::vector<camgeom::JpegFrame> &frames)
{
    return std::all_of(frames.begin(), frames.end(), camgeom::DecodesGreyInRows);
}

/* Photographs drawn at once. */
int DrawingWorkers(int images, cv::Size size)
{
    return Workers(images, double(kDrawingBytesPerPixel) * double(size.width) * double(size.height), size);
}

/* Gives the memory the pool's threads have freed back to the system, so that the images of one
 * phase held on some threads do not add to those of the next phase on others. */
void ReleaseFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

/* task(index) for every index from 0 to count - 1, on `workers` threads of OpenCV's pool, each
 * taking the next index as soon as it is free. */
void ForEachIndex(int count, int workers, const std::function<void(int)> &task)
{
    std::atomic<int> next(0);
    cv::parallel_for_(
        cv::Range(0, workers),
        [&](const cv::Range &range) {
            for (int w = range.start; w < range.end; ++w)
                for (int index; (index = next.fetch_add(1)) < count;)
                    task(index);
        },
        workers);
}

bool InRange(double v, double lo, double hi)
{
    return v >= lo && v <= hi;
}

int CheckIntrinsicGuess(const camera_calib_intrinsic_param &guess, camera_calib_intrinsic_param &result,
                        uint32_t width, uint32_t height)
{
    const double fx = guess.focal_lengths[0];
    const double fy = guess.focal_lengths[1];
    const double cx = guess.dPrincipalPoint[0];
    const double cy = guess.dPrincipalPoint[1];
    const double minX = kMinPrincipalShare * width;
    const double maxX = kMaxPrincipalShare * width;
    const double minY = kMinPrincipalShare * height;
    const double maxY = kMaxPrincipalShare * height;
    bool valid = true;
    if (!InRange(fx, kMinFocal, kMaxFocal) || !InRange(fy, kMinFocal, kMaxFocal)) {
        printf("\nERROR:While bUseIntrinsicGuess is true,                focal_lengths[0](now = %4.2f) must be [%d, %d],"
               "                focal_lengths[1](now = %4.2f) must  be [%d, %d]! Please check!! \n",
               fx, int(kMinFocal), int(kMaxFocal), fy, int(kMinFocal), int(kMaxFocal));
        valid = false;
    }
    if (!InRange(cx, minX, maxX) || !InRange(cy, minY, maxY)) {
        printf("\nERROR:While bUseIntrinsicGuess is true,                 dPrincipalPoint[0](now = %4.2f) must  be "
               "[%4.2f, %4.2f],                 dPrincipalPoint[1](now = %4.2f) must  be [%4.2f, %4.2f], !Please "
               "check!! \n",
               cx, minX, maxX, cy, minY, maxY);
        valid = false;
    }
    if (valid)
        return kOk;
    MessageText message(result.message, sizeof(result.message));
    message.Write("Error: While bUseIntrinsicGuess is true, Invalid focal_lengths or principal_point cfg.\n");
    message.Append("focal_lengths = (%g, %g), allowed %.10g..%.10g; dPrincipalPoint = (%g, %g), allowed %g..%g and "
                   "%g..%g\n",
                   fx, fy, kMinFocal, kMaxFocal, cx, cy, minX, maxX, minY, maxY);
    return kInvalidGuess;
}

/* The guess's distortion coefficients that the calibration starts from or holds (with the guess
 * used, or a coefficient fixed) must be numbers. */
int CheckGuessCoefficients(const camera_calib_opt_param &options, const camera_calib_intrinsic_param &guess,
                           camera_calib_intrinsic_param &result)
{
    const bool fixed[3] = {options.fix_k1, options.fix_k2, options.fix_k3};
    for (int i = 0; i < 3; ++i) {
        if ((options.bUseIntrinsicGuess || fixed[i]) && !std::isfinite(guess.dist_coeffs[i])) {
            MessageText(result.message, sizeof(result.message))
                .Write("Error: Invalid dist_coeffs[%d] of the guess (now = %g): it must be a finite number.\n", i,
                       guess.dist_coeffs[i]);
            return kInvalidGuess;
        }
    }
    return kOk;
}

/* Four points around the board, its outer corners moved outward by one square diagonally. */
std::vector<cv::Point> MaskPolygon(const std::vector<cv::Point2f> &c, const camera_calib_cb_dim &dim, int width,
                                   int height)
{
    const size_t w = dim.u32Width;
    const size_t h = dim.u32Height;
    const size_t n = w * h;
    const size_t pairs[4][2] = {{0, w + 1}, {w - 1, 2 * w - 2}, {n - 1, (h - 1) * w - 2}, {n - w, (h - 2) * w + 1}};
    std::vector<cv::Point> polygon;
    for (const auto &pair : pairs) {
        cv::Point2f p = 2.0 * c[pair[0]] - c[pair[1]];
        clamp_value(p, width, height);
        polygon.emplace_back(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    return polygon;
}

struct BoardSet {
    std::vector<std::vector<cv::Point3f>> objectPoints;
    std::vector<std::vector<cv::Point2f>> imagePoints;
    std::vector<int> imageIndex;

    int Count() const { return static_cast<int>(imagePoints.size()); }
};

/* What the search of one image found: whether it could be read and its size, whether the fast
 * check (first images only) found a board, and the refined boards in the order found, up to one
 * whose corner count does not match the board. While a further board may stand in the image,
 * `reduced` holds the reduced image with the boards found masked out. */
struct ImageSearch {
    bool empty = true;
    cv::Size size;
    bool fastFound = true;
    std::vector<std::vector<cv::Point2f>> boards;
    bool inconsistent = false;
    cv::Mat reduced;
    float smallestSquare = 0.0f; // side of the smallest square of the boards found, in the reduced image
    std::vector<std::vector<cv::Point>> masks; // of the boards found, in the reduced image
    cv::Mat half; // the half-size copy of the masked reduced image, kept in its place between searches
};

/* The search's outcome without its images. */
ImageSearch WithoutImages(const ImageSearch &search)
{
    ImageSearch copy;
    copy.empty = search.empty;
    copy.size = search.size;
    copy.fastFound = search.fastFound;
    copy.boards = search.boards;
    copy.inconsistent = search.inconsistent;
    return copy;
}

/* A debug image begun before its boards' re-projections are known: the rows above `top` decoded
 * and encoded, the rows [top, bottom) decoded. */
struct EarlyRedraw {
    int index = 0;
    int top = 0;
    int bottom = 0;
};

/* A photograph's debug image, or none when the photograph could not be read. */
struct DebugImage {
    camgeom::EncodedDebugImage encoded;
    bool readable = true;
};

/* The debug images of the photographs, written in photograph order as soon as each and those
 * before it are drawn, so that only those drawn ahead of their turn wait in memory; none is
 * written after a photograph that could not be read again. */
class DebugImageQueue
{
public:
    explicit DebugImageQueue(int images) : m_images(size_t(std::max(images, 0))), m_state(m_images.size(), kPending) {}

    /* The drawing of photograph g. */
    void Done(int g, DebugImage image)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_state[size_t(g)] = image.readable ? kDrawn : kUnreadable;
        m_images[size_t(g)] = std::move(image.encoded);
        for (; m_next < m_images.size() && m_state[m_next] == kDrawn; ++m_next) {
            m_state[m_next] = camgeom::WriteEncodedDebugImage(m_images[m_next]) ? kWritten : kNotWritten;
            m_images[m_next].bytes = std::vector<uchar>();
        }
    }

    bool Readable(int g) const { return m_state[size_t(g)] == kWritten || m_state[size_t(g)] == kNotWritten; }
    bool Written(int g) const { return m_state[size_t(g)] == kWritten; }
    const camgeom::EncodedDebugImage &Image(int g) const { return m_images[size_t(g)]; }

private:
    enum State { kPending, kUnreadable, kDrawn, kWritten, kNotWritten };

    std::mutex m_mutex;
    std::vector<camgeom::EncodedDebugImage> m_images;
    std::vector<State> m_state;
    size_t m_next = 0;
};

/* Whether the first photograph has set the scene, for the searches of the photographs read
 * beside it. */
class SceneGate
{
public:
    void Open(bool started)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_state = started ? kStarted : kRefused;
        }
        m_opened.notify_all();
    }

    /* Whether the scene is set, once the gate is open. */
    bool Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_opened.wait(lock, [this]() { return m_state != kPending; });
        return m_state == kStarted;
    }

private:
    enum State { kPending, kStarted, kRefused };

    std::mutex m_mutex;
    std::condition_variable m_opened;
    State m_state = kPending;
};

/* Which photographs have been read, for their searches. */
class ReadGates
{
public:
    explicit ReadGates(int count) : m_read(size_t(std::max(count, 0)), false) {}

    void Open(int index)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_read[size_t(index)] = true;
        }
        m_opened.notify_all();
    }

    void Wait(int index)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_opened.wait(lock, [&]() { return bool(m_read[size_t(index)]); });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    std::vector<bool> m_read;
};

/* The calibration's outputs. */
struct Calibrated {
    cv::Mat cameraMatrix;
    cv::Mat distCoeffs;
    std::vector<cv::Mat> rvecs;
    std::vector<cv::Mat> tvecs;
};

/* Every board's object points projected with its pose. */
std::vector<std::vector<cv::Point2f>> Projections(const BoardSet &boards, const Calibrated &c)
{
    std::vector<std::vector<cv::Point2f>> projections(boards.objectPoints.size());
    for (size_t k = 0; k < projections.size(); ++k)
        cv::projectPoints(boards.objectPoints[k], c.rvecs[k], c.tvecs[k], c.cameraMatrix, c.distCoeffs, projections[k]);
    return projections;
}

/* One call of the calibration, phase by phase. */
class IntrinsicCalibration
{
public:
    IntrinsicCalibration(const camera_calib_opt_param &options, const camera_calib_intrinsic_param &guess,
                         camera_calib_intrinsic_param &result, camera_calib_measurement &measurement)
        : m_pool(), m_options(options), m_guess(guess), m_result(result), m_measurement(measurement),
          m_message(result.message, sizeof(result.message)),
          m_boardSize(static_cast<int>(options.stCbDim.u32Width), static_cast<int>(options.stCbDim.u32Height))
    {
        m_checkShare.allocator = &m_pool;
    }

    int Run();

private:
    int Detect();
    int Collect(const std::vector<ImageSearch> &searches, bool report);
    int CheckImage(int index, const cv::Mat &image);
    int CheckImage(int index, const ImageSearch &search, bool report = true);
    int StartImageSet(const cv::Mat &image);
    int StartFrom(const cv::Mat &first);
    int StartBeside(SceneGate &scene, cv::Mat &first);
    cv::Mat FirstGrey();
    bool CalibrateFirstBoards(const std::vector<ImageSearch> &firstSearches, Calibrated &out);
    void SearchImage(int index, ImageSearch &search, const cv::Mat &grey);
    bool SearchFurther(int index, ImageSearch &search, cv::Mat &grey);
    void KeepHalfSize(ImageSearch &search) const;
    bool RestoreReduced(int index, ImageSearch &search, cv::Mat &grey);
    std::vector<EarlyRedraw> RedrawsToStart(const std::vector<ImageSearch> &firstSearches) const;
    void StartRedraw(const EarlyRedraw &redraw, const std::atomic<bool> &stop);
    bool ReadGrey(int index, ImageSearch &search, cv::Mat &grey);
    cv::Mat Reduced(const cv::Mat &grey);
    bool FindBoard(const cv::Mat &grey, ImageSearch &search) const;
    bool SearchReduced(ImageSearch &search, std::vector<cv::Point2f> &corners) const;
    void Refine(const cv::Mat &grey, std::vector<cv::Point2f> &corners, ImageSearch &search) const;
    void CommitBoards(int index, const ImageSearch &search, bool report);
    void AddBoard(int index, const std::vector<cv::Point2f> &corners, bool report);
    Calibrated Calibration(const BoardSet &boards) const;
    using Projected = std::vector<std::vector<cv::Point2f>>;
    cv::Mat CoverageImage(const BoardSet &boards, const Projected &projections);
    void DrawBoards(cv::Mat &drawing, int first, int end, const Projected &projections) const;
    std::pair<int, int> DrawnRows(int first, int end, const Projected &projections) const;
    DebugImage DrawnDebugImage(int first, int end, const Projected &projections);
    void DrawCoverage(const Projected &projections);
    void Calibrate();
    int Evaluate();
    void Summarise();
    // Whether every reprojection error of the summary is a finite number.
    bool ErrorsFinite() const;

    camgeom::ImageBufferPool m_pool; // first, so that it outlives every image of the call
    const camera_calib_opt_param &m_options;
    const camera_calib_intrinsic_param &m_guess;
    camera_calib_intrinsic_param &m_result;
    camera_calib_measurement &m_measurement;
    MessageText m_message;
    cv::Size m_boardSize;

    std::vector<std::string> m_files;
    std::vector<cv::Point3f> m_template;
    BoardSet m_boards;
    cv::Size m_imageSize;     // of the first image
    cv::Size m_lastImageSize; // of the last image read
    int m_factor = 1;
    mutable camgeom::PatternCheckShare m_checkShare; // of the searches' pattern checks, on the pool
    int m_fastCheckFailures = 0;
    bool m_inconsistent = false;
    camgeom::EncodedDebugImage m_coverageImage; // encoded beside the photographs' debug images
    bool m_calibrated = false; // m_calibration is that of m_boards
    // By image index: the debug images begun during the calibration.
    std::vector<std::unique_ptr<camgeom::StagedJpegRedraw>> m_redraws;

    Calibrated m_calibration;
    std::vector<double> m_cornerErrors;
    std::vector<double> m_boardErrors;
    double m_quadrantReach[4] = {0, 0, 0, 0};
};

int IntrinsicCalibration::Run()
{
    if (get_files_name(m_options.image_dir, ".jpg", m_files) != 0) {
        m_message.Write("Error: image directory is invalid...\n");
        if (!camgeom::IsFolderOrFile(m_options.image_dir))
            m_message.Append("image_dir %s is neither a folder nor a regular file\n", m_options.image_dir);
        return kInvalidDirectory;
    }
    const int detected = Detect();
    if (detected != kOk)
        return detected;
    range_cover_cal(m_boards.imagePoints, m_lastImageSize.width, m_lastImageSize.height, m_options.stCbDim,
                    &m_result);
    printf("%s", m_result.message);
    if (m_boards.Count() == 0 || m_fastCheckFailures >= kFastCheckFailuresToStop) {
        printf("\n!!ERROR: Cannot find chessboard [%d,%d]. Please check the chessboard dim config\n\n",
               m_options.stCbDim.u32Width, m_options.stCbDim.u32Height);
        m_message.Append("\nERROR: Cannot find chessboard [%d,%d]. Please check the chessboard dim config\n\n",
                         m_options.stCbDim.u32Width, m_options.stCbDim.u32Height);
        return kNoBoard;
    }
    Calibrate();
    const int evaluated = Evaluate();
    if (evaluated != kOk)
        return evaluated;
    Summarise();
    if (!ErrorsFinite()) {
        m_message.Append("Error: the calibration's reprojection errors (avr_reproj_error %g, max_reproj_error %g) are "
                         "not finite numbers: the fit failed (check the guess's fixed dist_coeffs).\n",
                         m_measurement.avr_reproj_error, m_measurement.max_reproj_error);
        return kInconsistent;
    }
    camera_calib_intrinsic_param calibrated = m_result;
    camera_calib_mat2struct(m_calibration.cameraMatrix, m_calibration.distCoeffs, &calibrated);
    const double values[7] = {calibrated.focal_lengths[0],   calibrated.focal_lengths[1], calibrated.dPrincipalPoint[0],
                              calibrated.dPrincipalPoint[1], calibrated.dist_coeffs[0],   calibrated.dist_coeffs[1],
                              calibrated.dist_coeffs[2]};
    if (!std::all_of(std::begin(values), std::end(values), [](double v) { return std::isfinite(v); })) {
        m_message.Append("Error: the calibration gives focal_lengths, dPrincipalPoint or dist_coeffs that are not "
                         "finite numbers.\n");
        return kInconsistent;
    }
    // A camera's principal point lies in its image and its focal lengths within the guess's bounds.
    if (!InRange(values[0], kMinFocal, kMaxFocal) || !InRange(values[1], kMinFocal, kMaxFocal)
        || !InRange(values[2], 0.0, m_imageSize.width) || !InRange(values[3], 0.0, m_imageSize.height)) {
        m_message.Append("Error: the calibration gives focal_lengths (%g, %g) or a dPrincipalPoint (%g, %g) no camera "
                         "of a %d x %d image has: check the chessboard photographs.\n",
                         values[0], values[1], values[2], values[3], m_imageSize.width, m_imageSize.height);
        return kInconsistent;
    }
    m_result = calibrated;
    return kOk;
}

int IntrinsicCalibration::CheckImage(int index, const cv::Mat &image)
{
    ImageSearch search;
    search.empty = image.empty();
    search.size = image.size();
    return CheckImage(index, search);
}

int IntrinsicCalibration::CheckImage(int index, const ImageSearch &search, bool report)
{
    const std::string &path = m_files[index];
    if (search.empty) {
        if (report) {
            printf("Error: Cannot open calibration image:%s.\n", path.c_str());
            m_message.Write("Error: Cannot open calibration image:%s.\n", path.c_str());
        }
        return kCannotRead;
    }
    if (index > 0 && search.size != m_imageSize) {
        if (report) {
            printf("Error: image size of %s differs from the first image.\n", path.c_str());
            m_message.Write("Error: image size of %s differs from the first image.\n", path.c_str());
        }
        return kCannotRead;
    }
    m_lastImageSize = search.size;
    return kOk;
}

/* First image: the image size, the reduction factor, the guess check and the object-point
 * template. */
int IntrinsicCalibration::StartImageSet(const cv::Mat &image)
{
    m_imageSize = image.size();
    m_result.image_width = static_cast<uint32_t>(m_imageSize.width);
    m_result.image_height = static_cast<uint32_t>(m_imageSize.height);
    m_factor = ReductionFactor(m_imageSize.width, m_imageSize.height);
    printf("\nimage=%d x %d,factor = %d\n", m_imageSize.width, m_imageSize.height, m_factor);
    const int guess = check_input_param2(&m_options, &m_guess, &m_result, m_result.image_width, m_result.image_height);
    if (guess != kOk)
        return guess;
    push_chessborad_to_vector(m_options.stCbDim, m_template);
    return kOk;
}

/* The first photograph checked and the scene set from it. */
int IntrinsicCalibration::StartFrom(const cv::Mat &first)
{
    const int status = CheckImage(0, first);
    return status == kOk ? StartImageSet(first) : status;
}

/* The first photograph's grey image, read as the others are. */
cv::Mat IntrinsicCalibration::FirstGrey()
{
    return m_pool.ReadGrey(m_files[0]);
}

/* The first photograph read into `first` (its grey image) and the scene set from it while the
 * other photographs are read: the gate opens whatever comes of it. */
int IntrinsicCalibration::StartBeside(SceneGate &scene, cv::Mat &first)
{
    int status = kInconsistent;
    try {
        first = FirstGrey();
        status = StartFrom(first);
    } catch (...) {
        scene.Open(false);
        throw;
    }
    scene.Open(status == kOk);
    return status;
}

/* The first image sets the scene; then every image is searched on OpenCV's thread pool. On one
 * thread each image is read and searched for its first board and then for further ones with the
 * found ones masked out. On more, each image's read and first search are tasks of their own, the
 * reads running ahead of the searches by as many images as there are threads; the first boards of
 * all images are searched first; then
 * one task calibrates them while the others search the images again with their boards masked out,
 * then read the first photographs with a board again for their debug images until the calibration
 * ends: when no further board turns up, that calibration is the one of the boards the detection
 * collects. The images' pixels are the call's buffer pool's; the buffers of a phase no later phase
 * uses go back to the system at its end.
 * The searches are taken in file order as one image after the other would give them. */
int IntrinsicCalibration::Detect()
{
    if (m_files.empty())
        return kOk;
    const int count = static_cast<int>(m_files.size());
    SceneGate scene;
    cv::Mat first;
    std::vector<camgeom::JpegFrame> frames;
    for (const std::string &file : m_files)
        frames.push_back(camgeom::ReadJpegFrame(file));
    cv::Size size = frames[0].size;
    const bool readFirst = size.empty();
    if (readFirst) {
        first = FirstGrey();
        const int status = StartFrom(first);
        if (status != kOk)
            return status;
        scene.Open(true);
        size = m_imageSize;
    }
    m_pool.UseSlotsFor(size);
    const int workers = SearchWorkers(count, size, ReductionFactor(size.width, size.height), GreyInRows(frames));
    const bool speculate = workers > 1;
    std::vector<ImageSearch> searches(m_files.size());
    int status = kOk;
    const auto read = [&](int index) {
        cv::Mat grey;
        if (index == 0 && !readFirst)
            status = StartBeside(scene, grey);
        else
            grey = index == 0 ? std::move(first) : m_pool.ReadGrey(m_files[index]);
        return grey;
    };
    if (!speculate) {
        ForEachIndex(count, workers, [&](int index) {
            cv::Mat grey = read(index);
            if (!scene.Wait())
                return;
            SearchImage(index, searches[size_t(index)], grey);
            SearchFurther(index, searches[size_t(index)], grey);
        });
    } else {
        // Reads and searches are tasks of their own, so that the last photographs are read beside
        // the searches of the first ones instead of after them.
        std::vector<cv::Mat> greys(m_files.size());
        ReadGates reads(count);
        const std::vector<int> order = ReadAndSearchOrder(count, workers);
        ForEachIndex(static_cast<int>(order.size()), workers, [&](int task) {
            const int index = order[size_t(task)] % count;
            if (order[size_t(task)] < count) {
                const struct OpenOnExit {
                    ReadGates &gates;
                    int index;
                    ~OpenOnExit() { gates.Open(index); }
                } open{reads, index};
                greys[size_t(index)] = read(index);
                return;
            }
            reads.Wait(index);
            cv::Mat grey = std::move(greys[size_t(index)]);
            if (!scene.Wait())
                return;
            SearchImage(index, searches[size_t(index)], grey);
            KeepHalfSize(searches[size_t(index)]);
        });
    }
    if (status != kOk)
        return status;
    const size_t photographBytes = camgeom::ImageBufferPool::BufferBytes(m_imageSize, CV_8UC3);
    // The colour buffers of as many photographs as their memory share holds whole, and one more, are
    // kept for the debug images' canvases.
    const int holders = Workers(count + 2, PhotographBytes(m_imageSize), m_imageSize);
    const size_t photographsLater = size_t(holders) + 1;
    Calibrated early;
    bool earlyDone = false;
    bool grown = false;
    if (!speculate) {
        m_pool.ReleaseFree(photographBytes, photographsLater);
        ReleaseFreedMemory();
    } else {
        std::vector<ImageSearch> firstSearches; // each image's first search, without its images
        for (const ImageSearch &search : searches)
            firstSearches.push_back(WithoutImages(search));
        const std::vector<EarlyRedraw> redraws = RedrawsToStart(firstSearches);
        m_redraws.clear();
        m_redraws.resize(m_files.size());
        std::atomic<bool> anyGrown(false);
        std::atomic<bool> calibrated(false);
        // Task 1 gives the searches' buffers back beside the calibration. The further searches, then
        // the debug images begun, take the other threads; where the calibration ends first, its
        // debug images go on from where they are.
        ForEachIndex(count + 2 + static_cast<int>(redraws.size()), workers, [&](int task) {
            cv::Mat grey;
            if (task == 0) {
                earlyDone = CalibrateFirstBoards(firstSearches, early);
                calibrated = true;
            } else if (task == 1) {
                m_pool.ReleaseFree(photographBytes, photographsLater);
                ReleaseFreedMemory();
            } else if (task > count + 1) {
                StartRedraw(redraws[size_t(task - count - 2)], calibrated);
            } else if (SearchFurther(task - 2, searches[size_t(task - 2)], grey)) {
                anyGrown = true;
            }
        });
        grown = anyGrown;
    }
    status = Collect(searches, true);
    if (status == kOk && earlyDone && !grown) {
        m_calibration = std::move(early);
        m_calibrated = true;
    }
    return status;
}

/* The debug images begun during the calibration: those of the photographs with a board whose
 * debug image is a JPEG, in photograph order, as many as half the memory share of the photographs
 * in flight holds. Each is made up to the rows its corners' markers and their re-projections may
 * reach, the drawn rows decoded. */
std::vector<EarlyRedraw> IntrinsicCalibration::RedrawsToStart(const std::vector<ImageSearch> &firstSearches) const
{
    const double pixels = double(m_imageSize.width) * double(m_imageSize.height);
    const double budget = kInFlightBytesPerPixelAndThread * pixels * cv::getNumThreads() / 2.0;
    double bytes = 0.0;
    std::vector<EarlyRedraw> redraws;
    for (int index = 0; index < static_cast<int>(firstSearches.size()); ++index) {
        const ImageSearch &search = firstSearches[size_t(index)];
        std::string name;
        if (search.boards.empty() || search.size != m_imageSize || get_file_log_name(m_files[index], name) != 0
            || !camgeom::IsJpegDebugImage(name))
            continue;
        std::vector<const std::vector<cv::Point2f> *> corners;
        for (const std::vector<cv::Point2f> &board : search.boards)
            corners.push_back(&board);
        const std::pair<int, int> rows =
            camgeom::RowsAround(corners, kMarkerReach + kReprojectionReach, m_imageSize.height);
        bytes += 3.0 * m_imageSize.width * (rows.second - rows.first) + kRedrawBytesPerPixel * pixels;
        if (bytes > budget)
            break;
        redraws.push_back({index, rows.first, rows.second});
    }
    return redraws;
}

/* The debug image begun until `stop` is set, if it is not set already. */
void IntrinsicCalibration::StartRedraw(const EarlyRedraw &redraw, const std::atomic<bool> &stop)
{
    if (stop)
        return;
    std::unique_ptr<camgeom::StagedJpegRedraw> started = m_pool.StartRedraw(m_files[redraw.index]);
    if (started && started->Advance(redraw.top, redraw.bottom, &stop))
        m_redraws[size_t(redraw.index)] = std::move(started);
}

/* The calibration of the boards of the images' first searches, as the detection collects them when
 * no image holds another; false when there is nothing to calibrate or it fails (it is run again
 * then, where its failure is reported). */
bool IntrinsicCalibration::CalibrateFirstBoards(const std::vector<ImageSearch> &firstSearches, Calibrated &out)
{
    if (Collect(firstSearches, false) != kOk || m_inconsistent || m_boards.Count() == 0
        || m_fastCheckFailures >= kFastCheckFailuresToStop)
        return false;
    try {
        out = Calibration(m_boards);
        return true;
    } catch (const cv::Exception &) {
        return false;
    }
}

/* The boards of the searches in file order, with the run's reports when report is set. */
int IntrinsicCalibration::Collect(const std::vector<ImageSearch> &searches, bool report)
{
    m_boards = BoardSet();
    m_fastCheckFailures = 0;
    m_inconsistent = false;
    for (int index = 0; index < static_cast<int>(searches.size()); ++index) {
        const ImageSearch &search = searches[size_t(index)];
        if (index > 0 || search.empty) {
            const int status = CheckImage(index, search, report);
            if (status != kOk)
                return status;
        }
        if (m_fastCheckFailures >= kFastCheckFailuresToStop)
            break;
        if (!search.fastFound) {
            if (report) {
                printf("\tError: Unable to find all the chessboards in the fast checked image.Fi=%d, %s  Please "
                       "check chessboard number config. \n",
                       index, m_files[index].c_str());
                m_message.Append("Error: chessboards not fully found in image:%s.\n\n", m_files[index].c_str());
            }
            ++m_fastCheckFailures;
            continue;
        }
        CommitBoards(index, search, report);
        if (m_inconsistent)
            return kInconsistent;
    }
    return kOk;
}

/* The first board of one image: found on the reduced image (the fast check of the first images
 * searched the same image with the same flags: its board is the first one), refined at full size
 * on grey. */
void IntrinsicCalibration::SearchImage(int index, ImageSearch &search, const cv::Mat &grey)
{
    search.empty = grey.empty();
    search.size = grey.size();
    if (search.empty || (index > 0 && search.size != m_imageSize))
        return;
    search.reduced = Reduced(grey);
    const bool found = FindBoard(grey, search);
    if (index < kFastCheckedImages)
        search.fastFound = found;
}

/* The further boards of one image, each searched with the boards before it masked out; whether
 * one was found. The grey image is read again for the refinement when it was let go (an image
 * that cannot be read again counts as unreadable). The reduced image and grey are let go. */
bool IntrinsicCalibration::SearchFurther(int index, ImageSearch &search, cv::Mat &grey)
{
    const size_t before = search.boards.size();
    if (!RestoreReduced(index, search, grey))
        return false;
    std::vector<cv::Point2f> corners;
    while (SearchReduced(search, corners) && (!grey.empty() || ReadGrey(index, search, grey)))
        Refine(grey, corners, search);
    search.reduced.release();
    grey.release();
    return search.boards.size() != before;
}

/* Between the first and the further searches an image whose further boards are looked for on a
 * half-size copy first keeps that copy only. */
void IntrinsicCalibration::KeepHalfSize(ImageSearch &search) const
{
    if (search.reduced.empty() || !camgeom::SeenAtHalfSize(search.smallestSquare))
        return;
    search.half = camgeom::HalfSizeCopy(search.reduced);
    search.reduced.release();
}

/* The masked reduced image of an image that kept its half-size copy only, made again (from the
 * photograph read again, with its boards masked out in the order found) when the copy shows a
 * board; false when it shows none or the photograph cannot be read again. */
bool IntrinsicCalibration::RestoreReduced(int index, ImageSearch &search, cv::Mat &grey)
{
    if (search.half.empty())
        return true;
    const bool shows = camgeom::HalfSizeShowsBoard(search.half, m_boardSize);
    search.half.release();
    if (!shows || (grey.empty() && !ReadGrey(index, search, grey)))
        return false;
    search.reduced = Reduced(grey);
    for (const std::vector<cv::Point> &polygon : search.masks)
        cv::fillConvexPoly(search.reduced, polygon, cv::Scalar(255), cv::LINE_8, 0);
    return true;
}

bool IntrinsicCalibration::ReadGrey(int index, ImageSearch &search, cv::Mat &grey)
{
    cv::Mat read = m_pool.ReadGrey(m_files[index]);
    if (read.empty() || read.size() != m_imageSize) {
        search.empty = true;
        return false;
    }
    grey = std::move(read);
    return true;
}

cv::Mat IntrinsicCalibration::Reduced(const cv::Mat &grey)
{
    cv::Mat reduced = m_pool.Image();
    cv::resize(grey, reduced, cv::Size(m_imageSize.width / m_factor, m_imageSize.height / m_factor), 0, 0,
               cv::INTER_LINEAR);
    return reduced;
}

/* One board searched on the reduced image, masked out there and refined on the full-size grey
 * image. */
bool IntrinsicCalibration::FindBoard(const cv::Mat &grey, ImageSearch &search) const
{
    std::vector<cv::Point2f> corners;
    if (!SearchReduced(search, corners))
        return false;
    Refine(grey, corners, search);
    return true;
}

/* One board searched on the reduced image and masked out there, its corners scaled to full size;
 * the search ends (reduced released) at an image without a further board (or one of pixel noise,
 * turned away before the search), at a board of another corner count or when the image holds the
 * most boards. */
bool IntrinsicCalibration::SearchReduced(ImageSearch &search, std::vector<cv::Point2f> &corners) const
{
    if (search.reduced.empty() || search.boards.size() >= size_t(CAMERA_CALIB_MAX_BOARDS)
        || !camgeom::MayHoldBoard(search.reduced, m_boardSize)
        || !(search.boards.empty()
                 ? camgeom::FindBoard(search.reduced, m_boardSize, corners, &m_checkShare)
                 : camgeom::FindFurtherBoard(search.reduced, m_boardSize, search.smallestSquare, corners,
                                             &m_checkShare))) {
        search.reduced.release();
        return false;
    }
    if (corners.size() != m_template.size()) {
        search.inconsistent = true;
        search.reduced.release();
        return false;
    }
    const float side = camgeom::SmallestSquareSide(corners, m_boardSize);
    search.smallestSquare = search.boards.empty() ? side : std::min(search.smallestSquare, side);
    const std::vector<cv::Point> polygon = MaskPolygon(corners, m_options.stCbDim, m_imageSize.width,
                                                       m_imageSize.height);
    cv::fillConvexPoly(search.reduced, polygon, cv::Scalar(255), cv::LINE_8, 0);
    search.masks.push_back(polygon);
    for (cv::Point2f &c : corners)
        c *= static_cast<float>(m_factor);
    return true;
}

void IntrinsicCalibration::Refine(const cv::Mat &grey, std::vector<cv::Point2f> &corners, ImageSearch &search) const
{
    cv::cornerSubPix(grey, corners, cv::Size(3, 3), cv::Size(-1, -1),
                     cv::TermCriteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 100, 0.001));
    search.boards.push_back(corners);
}

/* The image's boards while the set has room; an image without any reports it. */
void IntrinsicCalibration::CommitBoards(int index, const ImageSearch &search, bool report)
{
    for (size_t k = 0; m_boards.Count() < CAMERA_CALIB_MAX_BOARDS; ++k) {
        if (k == search.boards.size()) {
            if (search.inconsistent) {
                m_inconsistent = true;
            } else if (k == 0 && report) {
                printf("\tError: Unable to find all the chessboards in the image.Only get Fi=%d,%d/%d chessboards!%s\n",
                       index, m_boards.Count(), CAMERA_CALIB_MAX_BOARDS, m_files[index].c_str());
                m_message.Append("Warning: chessboards not fully found in image:%s.\n", m_files[index].c_str());
            }
            return;
        }
        AddBoard(index, search.boards[k], report);
    }
}

void IntrinsicCalibration::AddBoard(int index, const std::vector<cv::Point2f> &corners, bool report)
{
    if (report)
        printf("FI:%d,Chessboard %d Finished.!%s \n", index, m_boards.Count(), m_files[index].c_str());
    m_boards.objectPoints.push_back(m_template);
    m_boards.imagePoints.push_back(corners);
    m_boards.imageIndex.push_back(index);
}

Calibrated IntrinsicCalibration::Calibration(const BoardSet &boards) const
{
    Calibrated out;
    int flags = 0;
    camera_calib_inputpara2mat(&m_options, &m_guess, out.cameraMatrix, out.distCoeffs, flags);
    cv::calibrateCamera(boards.objectPoints, boards.imagePoints, m_imageSize, out.cameraMatrix, out.distCoeffs,
                        out.rvecs, out.tvecs, flags,
                        cv::TermCriteria(cv::TermCriteria::COUNT + cv::TermCriteria::EPS, 100, 1e-9));
    return out;
}

/* The coverage image: white, with every board drawn, then every board's re-projected corners. */
cv::Mat IntrinsicCalibration::CoverageImage(const BoardSet &boards, const Projected &projections)
{
    cv::Mat coverage = m_pool.Create(m_imageSize, CV_8UC3);
    coverage.setTo(cv::Scalar::all(255));
    for (const std::vector<cv::Point2f> &corners : boards.imagePoints)
        cv::drawChessboardCorners(coverage, m_boardSize, corners, true);
    for (const std::vector<cv::Point2f> &projected : projections) {
        for (const cv::Point2f &p : projected) {
            const cv::Point at(cvRound(p.x), cvRound(p.y));
            cv::circle(coverage, at, 2, cv::Scalar::all(64), 1, cv::LINE_8);
            cv::circle(coverage, at, 3, cv::Scalar::all(72), 1, cv::LINE_8);
        }
    }
    return coverage;
}

/* The detected and re-projected corners of boards [first, end), all of one photograph, drawn on it. */
void IntrinsicCalibration::DrawBoards(cv::Mat &drawing, int first, int end, const Projected &projections) const
{
    for (int k = first; k < end; ++k) {
        cv::drawChessboardCorners(drawing, m_boardSize, m_boards.imagePoints[k], true);
        for (const cv::Point2f &p : projections[size_t(k)]) {
            const cv::Point at(cvRound(p.x), cvRound(p.y));
            cv::circle(drawing, at, 2, cv::Scalar(0, 255, 255), 1, cv::LINE_8);
            cv::circle(drawing, at, 3, cv::Scalar(0, 255, 255), 1, cv::LINE_8);
        }
    }
}

/* The rows DrawBoards changes: those of the corners and their projections with the markers' reach
 * around them. */
std::pair<int, int> IntrinsicCalibration::DrawnRows(int first, int end, const Projected &projections) const
{
    std::vector<const std::vector<cv::Point2f> *> points;
    for (int k = first; k < end; ++k) {
        points.push_back(&m_boards.imagePoints[k]);
        points.push_back(&projections[size_t(k)]);
    }
    return camgeom::RowsAround(points, kMarkerReach, m_imageSize.height);
}

/* The debug image of the photograph of boards [first, end): its boards drawn on the photograph read
 * again a few rows at a time where it can be (the drawn rows alone whole), going on from where the
 * debug image begun during the calibration is when its drawn rows are not encoded yet, else on the
 * photograph read whole; unreadable when it cannot be read. */
DebugImage IntrinsicCalibration::DrawnDebugImage(int first, int end, const Projected &projections)
{
    const int index = m_boards.imageIndex[first];
    DebugImage image;
    get_file_log_name(m_files[index], image.encoded.name);
    const auto draw = [&](cv::Mat &drawing) { DrawBoards(drawing, first, end, projections); };
    if (camgeom::IsJpegDebugImage(image.encoded.name)) {
        const std::pair<int, int> rows = DrawnRows(first, end, projections);
        std::unique_ptr<camgeom::StagedJpegRedraw> redraw;
        if (size_t(index) < m_redraws.size())
            redraw = std::move(m_redraws[size_t(index)]);
        if (!redraw || !redraw->CanDraw(rows.first))
            redraw = m_pool.StartRedraw(m_files[index]);
        image.encoded.encoded = redraw && redraw->Finish(rows.first, rows.second, draw, image.encoded.bytes);
        if (image.encoded.encoded)
            return image;
    }
    cv::Mat drawing = m_pool.Read(m_files[index], cv::IMREAD_COLOR);
    image.readable = !drawing.empty();
    if (image.readable) {
        draw(drawing);
        image.encoded = camgeom::EncodeDebugImage(image.encoded.name, drawing);
    }
    return image;
}

/* The coverage image drawn and encoded. */
void IntrinsicCalibration::DrawCoverage(const Projected &projections)
{
    m_coverageImage =
        camgeom::EncodeDebugImage(camgeom::CoverageImageName(m_options.image_dir), CoverageImage(m_boards, projections));
}

void IntrinsicCalibration::Calibrate()
{
    if (!m_calibrated)
        m_calibration = Calibration(m_boards);
    std::cout << "start Evaluating\u2026\u2026\u2026\u2026\u2026\u2026\n";
    std::cout << "\t every image error\uff1a\n";
}

/* The re-projection of every board; the debug images (each photograph with its boards' detected and
 * re-projected corners) are drawn and encoded on OpenCV's thread pool, one photograph a task on as
 * many threads as their memory allows, written in photograph order and reported in board order.
 * The coverage image is drawn and encoded in a task beside them. */
int IntrinsicCalibration::Evaluate()
{
    const int count = m_boards.Count();
    const std::vector<std::vector<cv::Point2f>> projections = Projections(m_boards, m_calibration);
    std::vector<int> firstOfImage;
    for (int k = 0; k < count; ++k)
        if (k == 0 || m_boards.imageIndex[k] != m_boards.imageIndex[k - 1])
            firstOfImage.push_back(k);
    firstOfImage.push_back(count);
    const int images = static_cast<int>(firstOfImage.size()) - 1;
    DebugImageQueue drawings(images);
    // The photograph buffers the tasks not yet started may take are kept, the others given back.
    std::atomic<int> started(0);
    const auto releaseUnneeded = [&]() {
        m_pool.ReleaseFree(camgeom::ImageBufferPool::BufferBytes(m_imageSize, CV_8UC3),
                           size_t(std::max(0, images + 2 - started.load())));
    };
    // Task 0 draws and encodes the coverage image; task 1 gives back the memory the further searches
    // freed, beside the drawings.
    const int tasks = images + 2;
    ForEachIndex(tasks, DrawingWorkers(tasks, m_imageSize), [&](int task) {
        ++started;
        if (task == 0) {
            DrawCoverage(projections);
            releaseUnneeded();
            return;
        }
        if (task == 1) {
            releaseUnneeded();
            ReleaseFreedMemory();
            return;
        }
        const int g = task - 2;
        drawings.Done(g, DrawnDebugImage(firstOfImage[g], firstOfImage[g + 1], projections));
        releaseUnneeded();
    });
    m_redraws.clear();

    const cv::Point2f centre(static_cast<float>(m_imageSize.width / 2), static_cast<float>(m_imageSize.height / 2));
    const double n = static_cast<double>(m_template.size());
    for (int g = 0; g < images; ++g) {
        const int index = m_boards.imageIndex[firstOfImage[g]];
        if (!drawings.Readable(g)) {
            printf("Error: Cannot open calibration image:%s.\n", m_files[index].c_str());
            return kInvalidDirectory;
        }
        for (int k = firstOfImage[g]; k < firstOfImage[g + 1]; ++k) {
            const std::vector<cv::Point2f> &detected = m_boards.imagePoints[k];
            const std::vector<cv::Point2f> &projected = projections[size_t(k)];
            for (size_t j = 0; j < detected.size(); ++j) {
                m_cornerErrors.push_back(cv::norm(detected[j] - projected[j]));
                const cv::Point2f d = detected[j] - centre;
                const int quadrant = 2 * (d.x >= 0) + (d.y >= 0);
                m_quadrantReach[quadrant] =
                    std::max(m_quadrantReach[quadrant], std::sqrt(double(d.x) * d.x + double(d.y) * d.y));
            }
            const double error = cv::norm(detected, projected, cv::NORM_L2) / n;
            const double deviation = cv::norm(detected, projected, cv::NORM_INF);
            m_boardErrors.push_back(error);
            std::cout << k << ":\trepj_err_avr=" << error << ",\trepj_err_max=" << deviation << std::endl;
            m_measurement.max_reproj_error = std::max(m_measurement.max_reproj_error, deviation);
            camgeom::ReportDebugImage(drawings.Image(g), drawings.Written(g));
        }
    }
    return kOk;
}

void IntrinsicCalibration::Summarise()
{
    camgeom::ReportDebugImage(m_coverageImage, camgeom::WriteEncodedDebugImage(m_coverageImage));
    std::sort(m_cornerErrors.begin(), m_cornerErrors.end(), std::greater<double>());
    const float scale = std::sqrt(static_cast<float>(kFullHdArea) / m_imageSize.width / m_imageSize.height);
    const size_t worst = std::min(m_cornerErrors.size(), static_cast<size_t>(0.1 * m_cornerErrors.size() + 1));
    double worstSum = 0.0;
    for (size_t i = 0; i < worst; ++i)
        worstSum += m_cornerErrors[i];
    m_measurement.top_error_norm = worstSum / static_cast<double>(worst) * scale;
    m_measurement.max_error_norm = m_cornerErrors.front() * scale;
    const int halfDiagonal = static_cast<int>(
        0.5 * std::sqrt(double(m_imageSize.height) * m_imageSize.height + double(m_imageSize.width) * m_imageSize.width));
    for (int i = 0; i < 4; ++i)
        m_measurement.quadrant_cover[i] = m_quadrantReach[i] / halfDiagonal;

    double errorSum = 0.0;
    for (double e : m_boardErrors)
        errorSum += e;
    const double average = errorSum / static_cast<double>(m_boardErrors.size());
    std::cout << std::endl << "avr error new:" << m_measurement.top_error_norm << std::endl;
    std::cout << "\nFour quadrants Confidence =\uff1a";
    for (int i = 0; i < 4; ++i)
        printf(i == 0 ? "%2.2f%%" : ",%2.2f%%", m_measurement.quadrant_cover[i]);
    std::cout << "Total average error\uff1a" << average << "pixel" << std::endl;
    m_measurement.avr_reproj_error = average;
    m_measurement.total_match_pts = m_options.stCbDim.u32Width * m_options.stCbDim.u32Height
                                    * static_cast<uint32_t>(m_boards.Count());
}

bool IntrinsicCalibration::ErrorsFinite() const
{
    const double errors[4] = {m_measurement.max_reproj_error, m_measurement.avr_reproj_error,
                              m_measurement.max_error_norm, m_measurement.top_error_norm};
    return std::all_of(std::begin(errors), std::end(errors), [](double v) { return std::isfinite(v); });
}

/* OpenCV's distortion vector with k3: one row or column of 5, 8, 12 or 14 doubles. */
bool DistortionVector(const cv::Mat &d)
{
    const size_t n = d.total();
    return d.type() == CV_64F && d.isContinuous() && (d.rows == 1 || d.cols == 1) &&
           (n == 5 || n == 8 || n == 12 || n == 14);
}

} // namespace

extern "C" {

int camera_calib_get_version(char *buf)
{
    return snprintf_s(buf, 8, 7, "%s", "V1.3.6") > 0 ? 0 : 6;
}

int check_input_param(const camera_calib_opt_param *options, camera_calib_intrinsic_param *result,
                      camera_calib_measurement *measurement)
{
    if (options == nullptr || result == nullptr || measurement == nullptr)
        return kInconsistent;
    const uint32_t w = options->stCbDim.u32Width;
    const uint32_t h = options->stCbDim.u32Height;
    if (w < kMinBoardDim || w > kMaxBoardDim || h < kMinBoardDim || h > kMaxBoardDim) {
        printf("\nERROR:stCbDim.u32Width or stCbDim.u32Height (%d,%d)must be [%d,%d] in %s!Please check!!\n", w, h,
               kMinBoardDim, kMaxBoardDim, "check_input_param");
        MessageText(result->message, sizeof(result->message))
            .Append("Error: stCbDim (%d,%d)must be in the range of [%d,%d]!Please check!!.\n", w, h, kMinBoardDim,
                    kMaxBoardDim);
        return kNoBoard;
    }
    memset_s(result, sizeof(*result), 0, sizeof(*result));
    memset_s(measurement, sizeof(*measurement), 0, sizeof(*measurement));
    return kOk;
}

int check_input_param2(const camera_calib_opt_param *options, const camera_calib_intrinsic_param *guess,
                       camera_calib_intrinsic_param *result, uint32_t width, uint32_t height)
{
    if (options == nullptr || guess == nullptr || result == nullptr)
        return kInconsistent;
    const int coefficients = CheckGuessCoefficients(*options, *guess, *result);
    if (coefficients != kOk)
        return coefficients;
    return options->bUseIntrinsicGuess ? CheckIntrinsicGuess(*guess, *result, width, height) : kOk;
}

int push_chessborad_to_vector(const camera_calib_cb_dim &dim, std::vector<cv::Point3f> &points)
{
    if (!camgeom::BoardDimInRange(dim)) {
        printf("push_chessborad_to_vector: stCbDim (%u, %u) must be in the range of [%u, %u]\n", dim.u32Width,
               dim.u32Height, kMinBoardDim, kMaxBoardDim);
        return kNoBoard;
    }
    points.clear();
    for (uint32_t i = 0; i < dim.u32Height; ++i)
        for (uint32_t j = 0; j < dim.u32Width; ++j)
            points.emplace_back(static_cast<float>(j), static_cast<float>(i), 0.0f);
    return 0;
}

int camera_calib_inputpara2mat(const camera_calib_opt_param *options, const camera_calib_intrinsic_param *guess,
                               cv::Mat &camera_matrix, cv::Mat &dist_coeffs, int &flags)
{
    camera_matrix = cv::Mat::eye(3, 3, CV_64F);
    dist_coeffs = cv::Mat::zeros(1, 5, CV_64F);
    flags = cv::CALIB_ZERO_TANGENT_DIST;
    if (options == nullptr || guess == nullptr)
        return kInconsistent;
    double *d = dist_coeffs.ptr<double>();
    const int distIndex[3] = {0, 1, 4}; // k1, k2, k3 in OpenCV's (k1, k2, p1, p2, k3)
    const double guessed[4] = {guess->focal_lengths[0], guess->focal_lengths[1], guess->dPrincipalPoint[0],
                               guess->dPrincipalPoint[1]};
    if (options->bUseIntrinsicGuess
        && !std::all_of(std::begin(guessed), std::end(guessed), [](double v) { return std::isfinite(v); })) {
        printf("camera_calib_inputpara2mat: the guess's focal_lengths or dPrincipalPoint are not numbers\n");
        return kInvalidGuess;
    }
    const bool fixed[3] = {options->fix_k1, options->fix_k2, options->fix_k3};
    for (int i = 0; i < 3; ++i) {
        if ((options->bUseIntrinsicGuess || fixed[i]) && !std::isfinite(guess->dist_coeffs[i])) {
            printf("camera_calib_inputpara2mat: the guess's dist_coeffs[%d] (%g) is not a number\n", i,
                   guess->dist_coeffs[i]);
            return kInvalidGuess;
        }
    }
    if (options->bUseIntrinsicGuess) {
        flags |= cv::CALIB_USE_INTRINSIC_GUESS;
        camera_matrix.at<double>(0, 0) = guess->focal_lengths[0];
        camera_matrix.at<double>(1, 1) = guess->focal_lengths[1];
        camera_matrix.at<double>(0, 2) = guess->dPrincipalPoint[0];
        camera_matrix.at<double>(1, 2) = guess->dPrincipalPoint[1];
        for (int i = 0; i < 3; ++i)
            d[distIndex[i]] = guess->dist_coeffs[i];
    }
    const int fixFlags[3] = {cv::CALIB_FIX_K1, cv::CALIB_FIX_K2, cv::CALIB_FIX_K3};
    for (int i = 0; i < 3; ++i) {
        if (fixed[i]) {
            flags |= fixFlags[i];
            d[distIndex[i]] = guess->dist_coeffs[i];
        }
    }
    // Coefficients the model leaves out are held at zero.
    int firstOmitted = 3;
    if (options->distortion_model == 0)
        firstOmitted = 0;
    else if (options->distortion_model == 1)
        firstOmitted = 1;
    else if (options->distortion_model == 3)
        firstOmitted = 2;
    for (int i = firstOmitted; i < 3; ++i) {
        flags |= fixFlags[i];
        d[distIndex[i]] = 0.0;
    }
    return kOk;
}

int camera_calib_mat2struct(const cv::Mat &camera_matrix, const cv::Mat &dist_coeffs,
                            camera_calib_intrinsic_param *result)
{
    if (result == nullptr || camera_matrix.rows != 3 || camera_matrix.cols != 3 || camera_matrix.type() != CV_64F
        || !DistortionVector(dist_coeffs) || !cv::checkRange(camera_matrix) || !cv::checkRange(dist_coeffs))
        return kInconsistent;
    result->focal_lengths[0] = camera_matrix.at<double>(0, 0);
    result->focal_lengths[1] = camera_matrix.at<double>(1, 1);
    result->dPrincipalPoint[0] = camera_matrix.at<double>(0, 2);
    result->dPrincipalPoint[1] = camera_matrix.at<double>(1, 2);
    const double *d = dist_coeffs.ptr<double>();
    result->dist_coeffs[0] = d[0];
    result->dist_coeffs[1] = d[1];
    result->dist_coeffs[2] = d[4];
    return kOk;
}

int camera_calib_get_intrinsic_params(const camera_calib_opt_param *options, const camera_calib_intrinsic_param *guess,
                                      camera_calib_intrinsic_param *result, camera_calib_measurement *measurement)
{
    if (options == nullptr || guess == nullptr || result == nullptr || measurement == nullptr) {
        printf("camera_calib_get_intrinsic_params: missing record\n");
        return kInconsistent;
    }
    const int checked = check_input_param(options, result, measurement);
    if (checked != kOk)
        return checked;
    // The folder name is taken up to its terminator or the end of its field.
    camera_calib_opt_param terminated = *options;
    terminated.image_dir[sizeof(terminated.image_dir) - 1] = '\0';
    try {
        const int code = IntrinsicCalibration(terminated, *guess, *result, *measurement).Run();
        ReleaseFreedMemory(); // the call's images, freed on the pool's threads
        return code;
    } catch (const std::exception &e) {
        printf("camera_calib_get_intrinsic_params: %s\n", e.what());
        MessageText(result->message, sizeof(result->message)).Append("Error: %s\n", e.what());
        return kInconsistent;
    }
}

} // extern "C"
