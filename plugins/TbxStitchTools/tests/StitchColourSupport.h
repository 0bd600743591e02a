#pragma once

#include "colour/RawFrameFormat.h"
#include "colour/TbxStitchColorCorrectionManager.h"

#include <QString>

#include <cstdint>
#include <vector>

// Writes samples as a headerless RAW file of 16-bit little-endian words; false when it cannot.
bool WriteRawFile(const QString &path, const std::vector<uint16_t> &samples);

// Loads a side through the RAW agent (by its file name, or in format when one is given) and
// waits for the load's end; the success the end reported, false also without an end.
bool LoadSide(bool left, const QString &path);
bool LoadSide(bool left, const QString &path, const RawFrameFormat &format);

// A frame of one value at every sample.
std::vector<uint16_t> FlatFrame(int width, int height, uint16_t value);

// 24 rectangles, right and bottom exclusive, each w x h at the grid of a 6 x 4 chart.
TbxStitchColorCorrectionManager::PatchRects ChartGrid(int originX, int originY, int pitch, int size);
