/*
 * Unrolls a square logo into a rectangular strip: columns run around the logo's centre and rows
 * run from its rim inwards. create_osd checks the sizes and paths, reads the logo, has osd_strip
 * resample it, encodes the result in memory and commits it through an AtomicFile.
 */
#include "interface/osd_strip.h"

#include "atomic_file.h"
#include "file_paths.h"
#include "interface/image_input.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace panocalib {

namespace {

constexpr int kMinSide = 16;
constexpr int kMaxSide = 16384;
constexpr double kPi = 3.14159265358979323846;

bool side_in_range(int side)
{
    return side >= kMinSide && side <= kMaxSide;
}

// The path's extension from its last dot (".png"), or "" when its file name has none.
std::string extension_of(const std::string &path)
{
    const std::size_t dot = path.find_last_of('.');
    const std::size_t separator = path.find_last_of("/\\");
    // A dot before the last separator belongs to a directory: "out.d/strip" has no extension.
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator))
        return std::string();
    return path.substr(dot);
}

} // namespace

cv::Mat osd_strip(const cv::Mat &logo, int width, int height)
{
    const int side = logo.cols;
    const float centre = float(side / 2);
    const double rim = double(side / 2);
    // The radius shrinks by this much per row: a side of 200 and a height of 100 give step 1, so
    // row 0 lies at radius 100 and row 99 at radius 1.
    const double step = side * 0.5 / height;
    const int quarter = width >> 2;

    cv::Mat map_x(height, width, CV_32F), map_y(height, width, CV_32F);
    for (int i = 0; i < width; ++i) {
        // Starting a quarter turn in puts column 0 straight below the centre, as image rows grow
        // downwards. With width 400, column 100 is at angle pi, to the left of the centre.
        const float angle = float(double(quarter + i) / width * 2.0 * kPi);
        const float ca = float(std::cos(double(angle)));
        const float sa = float(std::sin(double(angle)));
        for (int j = 0; j < height; ++j) {
            const float t = float(rim - j * step);
            map_x.at<float>(j, i) = t * ca + centre;
            map_y.at<float>(j, i) = t * sa + centre;
        }
    }
    cv::Mat strip(height, width, CV_8UC3, cv::Scalar(255, 255, 255));
    // Interpolates between logo pixels, taking black for positions beyond its edge.
    cv::remap(logo, strip, map_x, map_y, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0, 0, 0));
    return strip;
}

int create_osd(const char *input_path, const char *output_path, int width, int height)
{
    if (!side_in_range(width) || !side_in_range(height)) {
        std::cout << "Width (" << width << ") and height (" << height << ") Range:16-16384\n";
        return 6;
    }
    if (input_path == nullptr || output_path == nullptr) {
        std::cout << "Null argument: input and output are needed\n";
        return 6;
    }
    const cv::Mat logo = read_colour_file(input_path);
    if (logo.empty()) {
        std::cout << "Couldn't open: " << input_path << "\n";
        return 2;
    }
    if (logo.rows != logo.cols) {
        std::cout << "Width (" << logo.cols << ") and height (" << logo.rows << ") must be the same\n";
        return 6;
    }

    // An extension without an image writer ends the call as an unexpected failure, named.
    if (!cv::haveImageWriter(output_path)) {
        std::cout << "Output file has no image format: " << output_path << "\n";
        return -1;
    }
    calcfiles::AtomicFile file;
    if (!file.open(output_path)) {
        std::cout << "Couldn't open: " << output_path << "\n";
        return 3;
    }
    std::vector<uchar> encoded;
    // Encoding to memory lets the image go through the staged file, and the extension selects the
    // format.
    const bool encoded_ok = cv::imencode(extension_of(output_path), osd_strip(logo, width, height), encoded);
    if (!encoded_ok || !file.write(std::string(encoded.begin(), encoded.end())) || !file.commit()) {
        std::cout << "Error writing output file: " << output_path << "\n";
        return 3;
    }
    return 0;
}

} // namespace panocalib
