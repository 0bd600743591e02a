#pragma once

#include "SceneRenderer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace synthcap {

// The bytes of one frame in the RAW file format: headerless, row by row,
// 8-bit samples one byte each, 9 to 16 bits one 16-bit little-endian word
// each, samples in the low bits.
std::vector<std::uint8_t> EncodeFrame(const std::vector<std::uint16_t> &samples, int bits);

// Paths of the files written for one capture (empty when not written).
struct WrittenFiles
{
    std::string raw;
    std::string truth;
    std::string roi;
    std::string target;
};

// Writes "<name>.raw" (all frames back to back), "<name>.truth.json", for
// charts the ROI text file and, when made, the target image into a folder
// (created when missing). Each file is written whole or not at all.
bool WriteCapture(const Capture &capture, const std::string &folder, WrittenFiles &files, std::string &error);

// Reads the frames of a RAW file of a known format (the file size must be a
// whole number of frames).
bool ReadRawFile(const std::string &path, const SensorFormat &format, std::vector<std::vector<std::uint16_t>> &frames,
                 std::string &error);

// Reads "<name>.truth.json".
bool ReadTruthFile(const std::string &path, CaptureTruth &truth, std::string &error);

} // namespace synthcap
