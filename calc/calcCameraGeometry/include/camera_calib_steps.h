#pragma once

/* The steps of the intrinsic calibration, exported under their plain names for the tools that
 * reuse them (the DIS calibration pages list their photographs with get_files_name). */

#include "camera_calib.h"

#include <opencv2/core.hpp>

#include <string>
#include <vector>

/* Chessboard kinds of checkimgtype, combined as flags. */
enum camera_calib_board_kind {
    CAMERA_CALIB_BOARD_LARGE = 1,
    CAMERA_CALIB_BOARD_MEDIUM = 2,
    CAMERA_CALIB_BOARD_SMALL = 4
};

extern "C" {

/* The photographs of `path`: for a folder its regular files named "<name><extension>" with the
 * extension in any letter case, sorted by name, each as path "/" name; for a regular file that
 * file alone; for a missing path nothing. Returns 0, or 4 for a folder without such a file. */
CALC_CAMERA_GEOMETRY_EXPORT int get_files_name(const std::string &path, const std::string &extension,
                                               std::vector<std::string> &files);

/* The debug image name of a photograph: "tmp/" and the path from its last "/" on. */
CALC_CAMERA_GEOMETRY_EXPORT int get_file_log_name(const std::string &path, std::string &name);

/* The object points of one board: (j, i, 0) for row i and column j, rows outer, in squares. */
CALC_CAMERA_GEOMETRY_EXPORT int push_chessborad_to_vector(const camera_calib_cb_dim &dim,
                                                          std::vector<cv::Point3f> &points);

/* Starting camera matrix, distortion vector (k1, k2, p1, p2, k3) and calibration flags; 0, -1 for
 * a missing record, 6 for a used guess whose focal lengths or principal point are not numbers, or a
 * distortion coefficient the guess gives (used or held) that is not a finite number. */
CALC_CAMERA_GEOMETRY_EXPORT int camera_calib_inputpara2mat(const camera_calib_opt_param *options,
                                                           const camera_calib_intrinsic_param *guess,
                                                           cv::Mat &camera_matrix, cv::Mat &dist_coeffs,
                                                           int &flags);

/* fx, fy, cx, cy and k1, k2, k3 (distortion elements 0, 1, 4) into the record; -1, writing nothing,
 * for bad matrices or values that are not numbers. */
CALC_CAMERA_GEOMETRY_EXPORT int camera_calib_mat2struct(const cv::Mat &camera_matrix, const cv::Mat &dist_coeffs,
                                                        camera_calib_intrinsic_param *result);

/* Limits the point to x in [0, width] and y in [0, height]. */
CALC_CAMERA_GEOMETRY_EXPORT void clamp_value(cv::Point2f &point, int width, int height);

/* Large, medium and small flags of one board in a width x height image; -1 for an image without
 * width or height. */
CALC_CAMERA_GEOMETRY_EXPORT int checkimgtype(const std::vector<cv::Point2f> &corners, int width, int height,
                                             const camera_calib_cb_dim &dim);

/* The board's distance to the image corners (0,0), (W,0), (0,H), (W,H), capped at 100000; -1,
 * writing nothing, for corners that make no board or an image without width or height. */
CALC_CAMERA_GEOMETRY_EXPORT int dist2point(const std::vector<cv::Point2f> &corners, int width, int height,
                                           const camera_calib_cb_dim &dim, double distances[4]);

/* Appends the coverage warnings of the boards to result's message; 0, or -1 when the message
 * had to be cut. */
CALC_CAMERA_GEOMETRY_EXPORT int range_cover_cal(const std::vector<std::vector<cv::Point2f>> &image_points,
                                                int width, int height, const camera_calib_cb_dim &dim,
                                                camera_calib_intrinsic_param *result);

} // extern "C"
