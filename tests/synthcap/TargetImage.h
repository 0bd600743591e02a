#pragma once

#include "SceneDescription.h"

#include <cstdint>
#include <string>
#include <vector>

namespace synthcap {

// The encoding curve of a target image, normalised: n rising values from
// about 0 to 1, linear input i / (n - 1). An empty table in the scene gives
// the sRGB curve at 1025 points.
std::vector<double> EncodingTable(const TargetSpec &spec);
double EncodeValue(const std::vector<double> &table, double linear); // 0..1 -> 0..1
double DecodeValue(const std::vector<double> &table, double encoded); // inverse of EncodeValue

// An encoded target image with its decoded pixels (R, G, B bytes, row by row).
struct TargetImage
{
    std::vector<std::uint8_t> file;
    std::vector<std::uint8_t> rgb;
};

// Encodes 8-bit R, G, B pixels as BMP or JPEG (spec.format) and decodes the
// result again, as a reader of the file would see it.
bool EncodeTargetImage(const std::vector<std::uint8_t> &rgb, int width, int height, const TargetSpec &spec,
                       TargetImage &out, std::string &error);

} // namespace synthcap
