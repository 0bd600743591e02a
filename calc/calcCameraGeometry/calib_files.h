#pragma once

#include <opencv2/core.hpp>

#include <string>

namespace camgeom {

/* The part of a path after its last "/" (the whole path when it has none). */
std::string LastPathComponent(const std::string &path);

/* "tmp/<name>.png" for the coverage image of a photograph folder (or file). */
std::string CoverageImageName(const std::string &imageDir);

/* Writes a debug image below "tmp", creating the folder when missing; a failure is printed and
 * otherwise ignored. */
void WriteDebugImage(const std::string &name, const cv::Mat &image);

} // namespace camgeom
