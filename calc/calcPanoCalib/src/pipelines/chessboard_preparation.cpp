/*
 * Finds the calibration boards seen by neighbouring cameras p and p + 1, pairs them by position
 * and writes one image per board and camera. match_chessboards does this by search:
 * ChessboardMatcher detects the boards of all pairs, then lays out, names and annotates them pair
 * by pair and turns the collected flags into a result. crop_chessboards_by_mask reaches the same
 * file names from given rectangles. In the search, the integer part of a board's mean corner
 * column is its key: it names the temporary image, orders the boards and leads back to the box.
 * Search and drawing use working orientation, saved images file orientation.
 */
#include "pipelines/chessboard_preparation.h"

#include "pipelines/preparation_texts.h"

#include "atomic_image.h"
#include "file_paths.h"
#include "interface/image_input.h"
#include "regular_file.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <vector>

namespace panocalib {

namespace text = preparation_text;

namespace {

// Channel order is blue, green, red, as OpenCV reads and writes colour images.
const cv::Scalar kGreen(0, 255, 0);
const cv::Scalar kRed(0, 0, 255);
constexpr int kLabelFont = cv::FONT_HERSHEY_SIMPLEX;
constexpr double kLabelScale = 1.0;
constexpr int kLabelThickness = 2;
constexpr int kMarkerRadius = 40;
// In working pixels: how far left of a board's column its label starts, and how far the label row
// lies from the marker row towards the middle of the image.
constexpr int kLabelShift = 100;
constexpr int kLabelRowOffset = 200;

double milliseconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// base is put in front unchanged here and in the other path helpers, so a directory has to end
// with its separator.
std::string camera_image_path(const std::string &base, int camera)
{
    return base + "camera" + std::to_string(camera) + ".jpg";
}

// The two numbers stand side by side without a separator: cameras 0 and 1 give "01".
std::string pair_text(int p, int q)
{
    return std::to_string(p) + std::to_string(q);
}

// k is the board's position in the pair, not its order of finding. Position 2 of camera 1 in pair
// 0, 1 gives "camera1_01_2.jpg". Both the search and the mask crop write under these names.
std::string board_image_path(const std::string &base, int camera, int p, int q, int k)
{
    return base + "camera" + std::to_string(camera) + "_" + pair_text(p, q) + "_" + std::to_string(k) + ".jpg";
}

// Temporary name, used between keep_board, which writes the image, and name_boards, which renames
// or removes it. Both must pass the same integer column or the file is not found again.
std::string found_board_path(const std::string &base, int camera, int p, int q, int column)
{
    return base + "camera" + std::to_string(camera) + "_" + pair_text(p, q) + "_" + std::to_string(column) +
           "_tmp.jpg";
}

// finish prints this name with a star for the camera number as its own literal, so a change here
// has to be repeated there.
std::string error_image_path(const std::string &base, int camera)
{
    return base + "ErrorLocations_camera" + std::to_string(camera) + ".jpg";
}

bool file_exists(const std::string &path)
{
    return calcfiles::check_regular_file(path, calcfiles::kAnySize) == calcfiles::FileCheck::Ok;
}

// The inclusive rectangle of rows r0..r1 and columns c0..c1, clamped to the image.
cv::Rect clamped_rect(const cv::Mat &image, int c0, int r0, int c1, int r1)
{
    // The limits are the last valid indices because the rectangle is inclusive: columns 90 to 130
    // of an image 100 wide become 90 to 99, hence the + 1 in the returned width of 10.
    c0 = std::clamp(c0, 0, image.cols - 1);
    c1 = std::clamp(c1, 0, image.cols - 1);
    r0 = std::clamp(r0, 0, image.rows - 1);
    r1 = std::clamp(r1, 0, image.rows - 1);
    // Corners in reversed order give an empty rectangle, which keep_only turns into an all-zero
    // image.
    if (c1 < c0 || r1 < r0)
        return {};
    return cv::Rect(c0, r0, c1 - c0 + 1, r1 - r0 + 1);
}

// image with every pixel outside the inclusive rectangle set to 0.
cv::Mat keep_only(const cv::Mat &image, const cv::Rect &keep)
{
    cv::Mat kept = cv::Mat::zeros(image.size(), image.type());
    if (!keep.empty())
        image(keep).copyTo(kept(keep));
    return kept;
}

// Turns the image through a second matrix and then rebinds it, so another cv::Mat that shares the
// old pixels keeps them unturned. No turn is coded as a negative number because 0 is itself a
// valid OpenCV code, ROTATE_90_CLOCKWISE.
void apply_turn(cv::Mat &image, int code)
{
    if (code < 0 || image.empty())
        return;
    cv::Mat turned;
    cv::rotate(image, turned, code);
    image = turned;
}

bool odd(int camera)
{
    return camera % 2 != 0;
}

// The rotate code of the turn to working orientation, or back to file orientation; -1 for none.
int orientation_turn(int long_edge, int rotate_180, int camera, bool to_file)
{
    // A half turn undoes itself, so to_file plays no part here.
    if (long_edge == 1 && rotate_180 == 0)
        return odd(camera) ? cv::ROTATE_180 : -1;
    if (long_edge == 0 && rotate_180 == 1)
        return to_file ? cv::ROTATE_90_CLOCKWISE : cv::ROTATE_90_COUNTERCLOCKWISE;
    // Odd and even cameras turn in opposite directions, and to_file flips each. Camera 1 goes
    // clockwise into working orientation and counterclockwise back; camera 0 does the reverse.
    if (long_edge == 0 && rotate_180 == 0)
        return odd(camera) != to_file ? cv::ROTATE_90_CLOCKWISE : cv::ROTATE_90_COUNTERCLOCKWISE;
    return -1;
}

// One found board: its corner box in working coordinates and its square size.
struct BoardBox {
    double min_column = 0.0;
    double max_column = 0.0;
    double min_row = 0.0;
    double max_row = 0.0;
    double square = 0.0;
};

struct FoundBoard {
    cv::Point2f centre;
    BoardBox box;
};

// Needs at least one corner to start the box from, and at least board_columns corners for the
// square size; detect calls it only after a successful search.
BoardBox board_box(const std::vector<cv::Point2f> &corners, int board_columns)
{
    BoardBox box{corners[0].x, corners[0].x, corners[0].y, corners[0].y, 0.0};
    for (const cv::Point2f &c : corners) {
        box.min_column = std::min(box.min_column, double(c.x));
        box.max_column = std::max(box.max_column, double(c.x));
        box.min_row = std::min(box.min_row, double(c.y));
        box.max_row = std::max(box.max_row, double(c.y));
    }
    // Only the first board row is measured. Taking the larger of the two axis steps keeps the size
    // usable when that row runs down the image: steps of (50, 3) and (4, 48) give a square of 50.
    for (int k = 0; k + 1 < board_columns; ++k) {
        const double dx = std::abs(corners[k + 1].x - corners[k].x);
        const double dy = std::abs(corners[k + 1].y - corners[k].y);
        box.square = std::max(box.square, std::max(dx, dy));
    }
    return box;
}

// The integer part of every board's mean corner column, in the order of finding.
std::vector<int> finding_columns(const std::vector<FoundBoard> &boards)
{
    // Entry i belongs to boards[i]. After the columns have been sorted elsewhere, index_of_value
    // on this list leads back to the board.
    std::vector<int> columns;
    for (const FoundBoard &b : boards)
        columns.push_back(int(b.centre.x));
    return columns;
}

// The corner list must not be empty, since the sum is divided by its size.
cv::Point2f mean_point(const std::vector<cv::Point2f> &corners)
{
    cv::Point2f sum(0.0f, 0.0f);
    for (const cv::Point2f &c : corners)
        sum += c;
    return sum * (1.0f / float(corners.size()));
}

struct MatchSettings {
    int chessboard_count = 0;
    int width = 0;  // file orientation
    int height = 0;
    // Size after the turn to working orientation; columns, gaps and boxes are measured in it.
    int work_width = 0;
    int work_height = 0;
    std::string base;
    // Fewest positions of a pair that both cameras must have found; with fewer the run fails at
    // the end.
    int min_count = 0;
    int long_edge = 0;
    int rotate_180 = 0;
    int board_columns = 0;
    int board_rows = 0;
};

// The gaps along one camera's sorted board columns and the insertion of its missing boards.
struct ZoneLayout {
    std::vector<int> columns; // sorted, 0 for a missing board
    std::vector<double> gaps;
};

// Good for one run: the flags and the search time only accumulate and are not reset. Boards are
// handed from detection to matching in memory, their images through the temporary files.
class ChessboardMatcher
{
public:
    explicit ChessboardMatcher(const MatchSettings &settings) : s_(settings) {}

    bool run(int pair_count, int &match_status)
    {
        const auto detection_start = std::chrono::steady_clock::now();
        // Two lists per pair, camera p at 2p and camera p + 1 at 2p + 1. An inner camera belongs
        // to two pairs and so has two separate lists. A negative pair_count is raised to 0 before
        // the unsigned conversion.
        std::vector<std::vector<FoundBoard>> found(std::size_t(std::max(pair_count, 0)) * 2);
        // The searched half alternates from pair to pair. Camera 1 is searched in the upper half
        // for pair 0 and in the lower half for pair 1, which keeps the boards of its two
        // neighbours apart.
        bool upper = true;
        for (int p = 0; p < pair_count; ++p) {
            for (int side = 0; side < 2; ++side)
                if (!detect(p + side, p, upper, found[std::size_t(2 * p + side)]))
                    return false;
            upper = !upper;
            std::cout << text::kDetectionFinished << p << text::kAndCamera << p + 1 << text::kBannerEnd << std::endl;
        }
        std::cout << text::kFindTime << find_time_ << text::kTimeEnd << std::endl;
        std::cout << text::kDetectionTime << std::int64_t(milliseconds_since(detection_start)) << text::kTimeEnd
                  << "\n" << std::endl;
        const auto matching_start = std::chrono::steady_clock::now();
        // One flag per camera: n pairs in a chain span n + 1 cameras.
        started_.assign(std::size_t(std::max(pair_count, 0)) + 1, false);
        // Must restart at the same half as the detection loop, because annotate places markers and
        // labels by it.
        upper = true;
        for (int p = 0; p < pair_count; ++p) {
            if (!match_pair(p, found[std::size_t(2 * p)], found[std::size_t(2 * p + 1)], upper))
                return false;
            upper = !upper;
        }
        return finish(match_status, matching_start);
    }

private:
    bool detect(int camera, int p, bool upper, std::vector<FoundBoard> &boards)
    {
        cv::Mat work = read_colour(camera_image_path(s_.base, camera));
        rotate_to_work_orientation(work, s_.long_edge, s_.rotate_180, camera);
        // The turned image must have exactly the configured working size; the zone and the later
        // layout rely on it. An unreadable image ends here with the same message.
        if (work.empty() || work.cols != s_.work_width || work.rows != s_.work_height) {
            std::cout << text::kWrongOrientation << std::endl;
            return false;
        }
        const int half = s_.work_height / 2;
        // With an odd height the lower zone takes the extra row: 2001 rows split into 1000 and
        // 1001.
        const cv::Rect zone = upper ? cv::Rect(0, 0, work.cols, half) : cv::Rect(0, half, work.cols, work.rows - half);
        // One search returns at most one board. keep_board blackens each hit in work, and the grey
        // image is made anew each time, so the next search sees the remaining boards. The list
        // therefore holds at most chessboard_count boards.
        for (int search = 0; search < s_.chessboard_count; ++search) {
            cv::Mat grey;
            cv::cvtColor(work(zone), grey, cv::COLOR_BGR2GRAY);
            std::vector<cv::Point2f> corners;
            const auto start = std::chrono::steady_clock::now();
            const bool hit = cv::findChessboardCorners(grey, cv::Size(s_.board_columns, s_.board_rows), corners,
                                                       cv::CALIB_CB_ADAPTIVE_THRESH | cv::CALIB_CB_NORMALIZE_IMAGE |
                                                           cv::CALIB_CB_FAST_CHECK);
            find_time_ += milliseconds_since(start);
            if (!hit || corners.empty())
                continue;
            // Corners come back relative to the zone. The lower half is shifted to whole-image
            // rows before keep_board uses them on work.
            if (!upper)
                for (cv::Point2f &c : corners)
                    c.y += float(half);
            boards.push_back(keep_board(work, corners, camera, p));
        }
        if (boards.empty()) {
            std::cout << text::kNoBoardFound << std::endl;
            return false;
        }
        return true;
    }

    // Writes the found board alone (with a margin of three squares) and blackens it in work.
    FoundBoard keep_board(cv::Mat &work, const std::vector<cv::Point2f> &corners, int camera, int p)
    {
        FoundBoard board{mean_point(corners), board_box(corners, s_.board_columns)};
        const BoardBox &b = board.box;
        const double margin = 3.0 * b.square;
        // The copy has to be taken before the board is blackened below. Boards found earlier are
        // already black in work. The margin is needed because the corners are inner ones and the
        // outer squares lie beyond their box.
        cv::Mat alone = keep_only(work, clamped_rect(work, int(std::floor(b.min_column) - margin),
                                                     int(std::floor(b.min_row) - margin),
                                                     int(std::floor(b.max_column) + margin),
                                                     int(std::floor(b.max_row) + margin)));
        rotate_to_file_orientation(alone, s_.long_edge, s_.rotate_180, camera);
        write_image(found_board_path(s_.base, camera, p, p + 1, int(board.centre.x)), alone);
        // Only the corner box, one pixel wider on each side, is blackened, without the margin, so
        // that a close neighbour stays intact for the next search.
        const cv::Rect box = clamped_rect(work, int(std::floor(b.min_column)) - 1, int(std::floor(b.min_row)) - 1,
                                          int(std::floor(b.max_column)) + 1, int(std::floor(b.max_row)) + 1);
        if (!box.empty())
            work(box).setTo(cv::Scalar::all(0));
        return board;
    }

    // Sorted columns of one camera's boards with the missing ones inserted as 0 where the gaps
    // leave the most room. first_camera walks from the left, the second from the right.
    ZoneLayout lay_out(const std::vector<FoundBoard> &boards, bool first_camera) const
    {
        // Example for the first camera, width 1000, three boards expected, boxes 100 to 200 and
        // 700 to 800: columns 150, 750 and gaps 100, 500, 200. The mean width is 100, so the
        // expected gap is (800 - 100) / 4 = 175. The gap of 500 takes the missing board, giving
        // columns 150, 0, 750 and gaps 100, 225, 175, 200.
        ZoneLayout layout;
        const std::vector<int> finding_order = finding_columns(boards);
        layout.columns = finding_order;
        if (first_camera)
            std::sort(layout.columns.begin(), layout.columns.end());
        else
            std::sort(layout.columns.begin(), layout.columns.end(), std::greater<int>());
        // The walk starts at the image edge it sorts from. The second camera runs right to left,
        // so that index i means the same board in both lists.
        int previous = first_camera ? 0 : s_.work_width;
        int width_sum = 0;
        for (int column : layout.columns) {
            const BoardBox &box = boards[std::size_t(index_of_value(finding_order, column))].box;
            if (first_camera) {
                layout.gaps.push_back(double(int(box.min_column) - previous));
                previous = int(box.max_column);
            } else {
                layout.gaps.push_back(double(previous - int(box.max_column)));
                previous = int(box.min_column);
            }
        }
        // The last gap runs to the opposite edge, so there is one gap more than columns; the
        // insertion below depends on this.
        layout.gaps.push_back(first_camera ? double(s_.work_width - previous) : double(previous));
        for (const FoundBoard &b : boards)
            width_sum = int(width_sum + (b.box.max_column - b.box.min_column));
        const int mean_width = boards.empty() ? 0 : width_sum / int(boards.size());
        const int missing = s_.chessboard_count - int(boards.size());
        double gap_sum = 0.0;
        for (double g : layout.gaps)
            gap_sum += g;
        const int expected = int(gap_sum - missing * mean_width) / (s_.chessboard_count + 1);
        for (int m = 0; m < missing; ++m) {
            std::size_t largest = 0;
            double largest_gap = 0.0;
            for (std::size_t g = 0; g < layout.gaps.size(); ++g)
                if (layout.gaps[g] > largest_gap) {
                    largest_gap = layout.gaps[g];
                    largest = g;
                }
            // The largest gap is split into the rest, a board of mean width and one expected gap.
            // The reduced value stays in the list, so a second missing board can go elsewhere. Of
            // equal gaps the first is taken.
            layout.gaps[largest] -= double(expected + mean_width);
            layout.gaps.insert(layout.gaps.begin() + std::ptrdiff_t(largest) + 1, double(expected));
            layout.columns.insert(layout.columns.begin() + std::ptrdiff_t(std::min(largest, layout.columns.size())), 0);
        }
        return layout;
    }

    bool match_pair(int p, const std::vector<FoundBoard> &boards_p, const std::vector<FoundBoard> &boards_q, bool upper)
    {
        const int q = p + 1;
        ZoneLayout lp = lay_out(boards_p, true);
        ZoneLayout lq = lay_out(boards_q, false);
        std::vector<int> missing;
        // Both lists have chessboard_count entries after lay_out. A position counts as missing
        // when either camera lacks it, because a board seen by one camera cannot be paired.
        for (int i = 0; i < s_.chessboard_count; ++i)
            if (lp.columns[std::size_t(i)] == 0 || lq.columns[std::size_t(i)] == 0)
                missing.push_back(i);
        std::cout << text::kMatchingFinished << p << text::kAndCamera << q << text::kBannerEnd << std::endl;
        for (int i : missing)
            std::cout << text::kMissingIndex << i << std::endl;
        if (!missing.empty()) {
            missing_seen_ = true;
            // With 4 boards and a minimum of 3, one missing position is allowed and two set the
            // flag. The run still goes on, so the error images of later pairs are written before
            // finish fails.
            if (s_.chessboard_count - s_.min_count < int(missing.size()))
                too_many_ = true;
        }
        if (int(missing.size()) == s_.chessboard_count) {
            std::cout << text::kAllMissing << std::endl;
            return false;
        }
        // Stops at the first failure, in which case the second camera's temporary images are not
        // renamed.
        if (!name_boards(p, p, q, lp.columns, missing) || !name_boards(q, p, q, lq.columns, missing))
            return false;
        cv::Mat image_p = error_image(p);
        cv::Mat image_q = error_image(q);
        annotate(p, boards_p, lp.columns, lq.columns, missing, image_p, image_q, upper);
        // Drawing is done in working orientation, so the turn back comes after annotate and before
        // saving. The second image is read again by error_image when its camera leads the next
        // pair.
        rotate_to_file_orientation(image_p, s_.long_edge, s_.rotate_180, p);
        rotate_to_file_orientation(image_q, s_.long_edge, s_.rotate_180, q);
        write_image(error_image_path(s_.base, p), image_p);
        write_image(error_image_path(s_.base, q), image_q);
        if (uneven(lp.gaps) || uneven(lq.gaps))
            uneven_seen_ = true;
        return true;
    }

    // Moves camera's found boards to their positions; an all-black image for a missing position.
    bool name_boards(int camera, int p, int q, const std::vector<int> &columns, const std::vector<int> &missing)
    {
        for (int k = 0; k < s_.chessboard_count; ++k) {
            const std::string found = found_board_path(s_.base, camera, p, q, columns[std::size_t(k)]);
            const std::string final_path = board_image_path(s_.base, camera, p, q, k);
            bool done;
            if (std::find(missing.begin(), missing.end(), k) != missing.end()) {
                // The camera that did see the board still has its temporary image; it is dropped
                // because the partner has none.
                if (file_exists(found))
                    calcfiles::remove_file(found);
                // Created directly in file orientation, height by width, so it needs no turn.
                done = write_image(final_path, cv::Mat::zeros(s_.height, s_.width, CV_8UC3));
            } else {
                done = calcfiles::rename_file(found, final_path);
                if (!done) {
                    // A rename that fails is tried once more after whatever holds the final name
                    // has been removed.
                    calcfiles::remove_file(final_path);
                    done = calcfiles::rename_file(found, final_path);
                }
            }
            if (!done) {
                std::cout << "\n" << std::endl
                          << text::kNamingFailed << std::endl
                          << text::kPleaseCheck << final_path << std::endl
                          << "\n" << std::endl;
                return false;
            }
        }
        return true;
    }

    // The camera's error-location image in working orientation: the one of this run when it has
    // one, else the camera image (a leftover of an earlier run is removed).
    cv::Mat error_image(int camera)
    {
        const std::string path = error_image_path(s_.base, camera);
        cv::Mat image;
        if (file_exists(path)) {
            // An inner camera is drawn on by two pairs. The second must continue on the saved
            // image or the first pair's labels would be lost.
            if (started_[std::size_t(camera)])
                image = read_colour(path);
            else
                calcfiles::remove_file(path);
        }
        if (image.empty())
            image = read_colour(camera_image_path(s_.base, camera));
        // Both sources are in file orientation, so one turn serves either.
        rotate_to_work_orientation(image, s_.long_edge, s_.rotate_180, camera);
        started_[std::size_t(camera)] = true;
        return image;
    }

    // xp and xq are taken by value because missing positions are filled with estimated columns
    // here, while the caller's lists keep their zeros.
    void annotate(int p, const std::vector<FoundBoard> &boards_p, std::vector<int> xp, std::vector<int> xq,
                  const std::vector<int> &missing, cv::Mat &image_p, cv::Mat &image_q, bool upper)
    {
        const int q = p + 1;
        const int w = s_.work_width;
        const int h4 = s_.work_height / 4;
        // The middle row of the half that was searched for this pair.
        const int circle_row = upper ? h4 : 3 * h4;
        const int label_row = upper ? h4 + kLabelRowOffset : 3 * h4 - kLabelRowOffset;
        const std::vector<int> finding_order = finding_columns(boards_p);
        for (int i = 0; i < s_.chessboard_count; ++i) {
            const std::size_t k = std::size_t(i);
            const std::string suffix = "_" + pair_text(p, q) + "_" + std::to_string(i);
            cv::Scalar colour = kRed;
            if (std::find(missing.begin(), missing.end(), i) == missing.end()) {
                const BoardBox &b = boards_p[std::size_t(index_of_value(finding_order, xp[k]))].box;
                // Half of the box width plus four squares. Box width 200 and square 50 give 200.
                // With w = 4000 and xq = 3300 the mirrored column is 700, so xp matches from 500
                // to 900.
                const int tolerance = int(0.5 * (b.max_column - b.min_column + 4.0 * b.square));
                const int mirror = w - xq[k];
                const bool matched = xp[k] >= mirror - tolerance && xp[k] <= mirror + tolerance;
                std::cout << "match camera" << p << suffix << " and camera" << q << suffix
                          << (matched ? " ..Successfully" : "..Failed") << std::endl;
                if (matched)
                    colour = kGreen;
                else
                    mismatch_ = true;
            } else {
                const int d = w / (s_.chessboard_count + 1);
                if (xp[k] == 0) {
                    // Estimated places are one step d apart, counted from the previous position,
                    // which already has a value because i rises. For w = 4000 and three boards d
                    // is 1000: position 0 goes to 500 here and to 3500 in the second image, where
                    // the count runs leftwards.
                    xp[k] = i == 0 ? d / 2 : xp[k - 1] + d;
                    cv::circle(image_p, cv::Point(xp[k], circle_row), kMarkerRadius, kRed, cv::FILLED, cv::LINE_8);
                }
                if (xq[k] == 0) {
                    xq[k] = i == 0 ? w - d / 2 : xq[k - 1] - d;
                    cv::circle(image_q, cv::Point(xq[k], circle_row), kMarkerRadius, kRed, cv::FILLED, cv::LINE_8);
                }
            }
            draw_board_label(image_p, "Cam" + std::to_string(p) + suffix, cv::Point(xp[k] - kLabelShift, label_row),
                             colour, s_.long_edge, s_.rotate_180, p);
            draw_board_label(image_q, "Cam" + std::to_string(q) + suffix, cv::Point(xq[k] - kLabelShift, label_row),
                             colour, s_.long_edge, s_.rotate_180, q);
        }
    }

    // Compares whole-pixel gaps, the ones to the image edges included. Gaps of 50 and 300 are
    // uneven since 300 exceeds 250; 100 and 225 are not.
    bool uneven(const std::vector<double> &gaps) const
    {
        int largest = 0;
        int smallest = s_.work_width;
        for (double g : gaps) {
            largest = std::max(largest, int(g));
            smallest = std::min(smallest, int(g));
        }
        return largest > 5 * smallest;
    }

    bool finish(int &match_status, std::chrono::steady_clock::time_point matching_start) const
    {
        const std::string pattern = s_.base + "ErrorLocations_camera*.jpg";
        std::cout << "\n" << std::endl;
        // Too many missing boards take precedence over a mismatch, so one reason is printed even
        // when both occurred.
        const char *fatal = too_many_ ? text::kTooManyFaulty : mismatch_ ? text::kUnevenAndFaulty : nullptr;
        if (fatal != nullptr) {
            std::cout << text::kMatchFailed << std::endl
                      << fatal << std::endl
                      << text::kPleaseCheck << pattern << std::endl
                      << "\n" << std::endl;
            return false;
        }
        const char *warning = missing_seen_ ? text::kFaultyWarning : uneven_seen_ ? text::kUnevenWarning : nullptr;
        if (warning != nullptr) {
            std::cout << warning << std::endl << text::kPleaseCheck << pattern << std::endl << "\n" << std::endl;
            // 2 for missing boards, 1 for uneven gaps alone. Otherwise, and on failure, the
            // caller's value is left as it was, so it has to be set before the call.
            match_status = missing_seen_ ? 2 : 1;
        }
        std::cout << text::kMatchSucceeded << std::endl
                  << text::kMatchingTime << std::int64_t(milliseconds_since(matching_start)) << text::kTimeEnd << "\n"
                  << std::endl;
        return true;
    }

    const MatchSettings s_;
    double find_time_ = 0.0;
    bool missing_seen_ = false;
    bool mismatch_ = false;
    bool too_many_ = false;
    bool uneven_seen_ = false;
    std::vector<bool> started_; // per camera: its error-location image belongs to this run
};

} // namespace

cv::Mat read_colour(const std::string &path)
{
    return read_colour_file(path);
}

bool write_image(const std::string &path, const cv::Mat &image)
{
    return calcfiles::write_image_atomically(path, image);
}

// Each written image keeps the full camera size with zeros outside its rectangle. A failure
// returns at once, leaving the images already written and the origins already appended.
bool crop_chessboards_by_mask(const std::vector<MaskRect> &mask_rects, const std::string &base_directory,
                              int pair_count, int chessboard_count, std::vector<cv::Point2f> &crop_origins)
{
    for (int p = 0; p < pair_count; ++p) {
        const int q = p + 1;
        const cv::Mat images[2] = {read_colour(camera_image_path(base_directory, p)),
                                   read_colour(camera_image_path(base_directory, q))};
        if (images[0].empty() || images[1].empty()) {
            std::cout << text::kInsufficientMaskInput << std::endl;
            return false;
        }
        for (int i = 0; i < chessboard_count; ++i) {
            for (int side = 0; side < 2; ++side) {
                // Rectangles are grouped by pair, then camera, then board. With three boards, pair
                // 1, second camera, board 2 is entry 1 * 6 + 2 + 3 = 11.
                const std::size_t entry = std::size_t(p) * 2 * std::size_t(chessboard_count) + std::size_t(i) +
                                          (side == 1 ? std::size_t(chessboard_count) : 0);
                const cv::Mat &image = images[side];
                if (entry >= mask_rects.size()) {
                    std::cout << text::kMaskOutOfRange << std::endl;
                    return false;
                }
                const MaskRect &m = mask_rects[entry];
                const int x0 = int(float(m.x)), y0 = int(float(m.y));
                const int x1 = int(float(m.x) + float(m.width)), y1 = int(float(m.y) + float(m.height));
                // The far edges may equal the image size; clamped_rect then pulls them back to the
                // last column or row.
                const bool inside = x0 >= 0 && x0 <= image.cols && x1 >= 0 && x1 <= image.cols && y0 >= 0 &&
                                    y0 <= image.rows && y1 >= 0 && y1 <= image.rows;
                if (!inside) {
                    std::cout << text::kMaskOutOfRange << std::endl;
                    return false;
                }
                const cv::Mat crop = keep_only(image, clamped_rect(image, x0, y0, x1, y1));
                if (!write_image(board_image_path(base_directory, p + side, p, q, i), crop)) {
                    std::cout << text::kNamingFailed << std::endl
                              << text::kPleaseCheck << board_image_path(base_directory, p + side, p, q, i)
                              << std::endl;
                    return false;
                }
                // Origins alternate between the two cameras for each board, unlike the order of
                // mask_rects, and keep the fraction that the crop cuts off.
                crop_origins.emplace_back(float(m.x), float(m.y));
            }
        }
    }
    return true;
}

bool match_chessboards(int pair_count, int chessboard_count, int width, int height, const std::string &base_directory,
                       int min_chessboard_count, int long_edge, int rotate_180, int &match_status, int board_columns,
                       int board_rows)
{
    if (chessboard_count < min_chessboard_count) {
        std::cout << text::kMinCountAboveCount << std::endl;
        return false;
    }
    // Later steps rely on these limits: board_box needs two columns to measure a square, and the
    // matcher indexes by board count.
    if (chessboard_count < 1 || board_columns < 2 || board_rows < 2 || width < 1 || height < 1) {
        std::cout << text::kAllMissing << std::endl;
        return false;
    }
    MatchSettings settings;
    settings.chessboard_count = chessboard_count;
    settings.width = width;
    settings.height = height;
    // long_edge 0 goes with a quarter turn, which swaps the sides: a 6000 x 4000 file is searched
    // as 4000 x 6000.
    settings.work_width = long_edge != 0 ? width : height;
    settings.work_height = long_edge != 0 ? height : width;
    settings.base = base_directory;
    settings.min_count = min_chessboard_count;
    settings.long_edge = long_edge;
    settings.rotate_180 = rotate_180;
    settings.board_columns = board_columns;
    settings.board_rows = board_rows;
    return ChessboardMatcher(settings).run(pair_count, match_status);
}

void rotate_to_work_orientation(cv::Mat &image, int long_edge, int rotate_180, int camera)
{
    apply_turn(image, orientation_turn(long_edge, rotate_180, camera, false));
}

void rotate_to_file_orientation(cv::Mat &image, int long_edge, int rotate_180, int camera)
{
    apply_turn(image, orientation_turn(long_edge, rotate_180, camera, true));
}

// Draws on an image in working orientation, but turns the text the opposite way to
// rotate_to_file_orientation, so it reads upright in the saved file. For long_edge 0, rotate_180 0
// and camera 1 the label turns clockwise and the image later counterclockwise. A change in
// orientation_turn has to be mirrored here.
void draw_board_label(cv::Mat &image, const std::string &text, cv::Point origin, const cv::Scalar &colour,
                      int long_edge, int rotate_180, int camera)
{
    const auto upright = [&] {
        cv::putText(image, text, origin, kLabelFont, kLabelScale, colour, kLabelThickness, cv::LINE_8);
    };
    if (long_edge == 1 && rotate_180 == 1)
        upright();
    else if (long_edge == 1 && rotate_180 == 0)
        odd(camera) ? draw_rotated_label(image, origin, text, colour, 0) : upright();
    else if (long_edge == 0 && rotate_180 == 1)
        draw_rotated_label(image, origin, text, colour, -1);
    else if (long_edge == 0 && rotate_180 == 0)
        draw_rotated_label(image, origin, text, colour, odd(camera) ? 1 : -1);
}

// mode below 0 turns the text counterclockwise, above 0 clockwise, and 0 by half a turn. The text
// is drawn on a white patch, turned, and copied over the image.
void draw_rotated_label(cv::Mat &image, cv::Point origin, const std::string &text, const cv::Scalar &colour, int mode)
{
    if (image.empty())
        return;
    int baseline = 0;
    const cv::Size size = cv::getTextSize(text, kLabelFont, kLabelScale, kLabelThickness, &baseline);
    // The patch takes the image's type so that copyTo writes into the image view below instead of
    // allocating a new matrix.
    cv::Mat canvas(size.height + 2 * baseline + 2, size.width, image.type(), cv::Scalar::all(255));
    cv::putText(canvas, text, cv::Point(0, canvas.rows - baseline), kLabelFont, kLabelScale, colour, kLabelThickness,
                cv::LINE_8);
    apply_turn(canvas, mode < 0 ? cv::ROTATE_90_COUNTERCLOCKWISE : mode > 0 ? cv::ROTATE_90_CLOCKWISE : cv::ROTATE_180);
    // After a quarter turn canvas.rows is the text length. Half of it moves the narrow patch
    // right, offsetting the label shift: column 700 gives origin 600, and a length of 200 puts the
    // left edge at 700.
    const cv::Point top_left = mode != 0 ? cv::Point(int(origin.x + 0.5 * canvas.rows), origin.y) : origin;
    const cv::Rect target(top_left, canvas.size());
    const cv::Rect inside = target & cv::Rect(0, 0, image.cols, image.rows);
    if (inside.empty())
        return;
    // Subtracting top_left gives the visible part in patch coordinates. A patch 100 wide placed at
    // column -20 is copied from its column 20, 80 columns wide, to image column 0.
    canvas(inside - top_left).copyTo(image(inside));
}

// Returns the first match, or -1 when there is none. lay_out and annotate use the result as an
// index without a test, so they may pass only values taken from the same list.
int index_of_value(const std::vector<int> &values, int value)
{
    const auto it = std::find(values.begin(), values.end(), value);
    return it == values.end() ? -1 : int(it - values.begin());
}

} // namespace panocalib
