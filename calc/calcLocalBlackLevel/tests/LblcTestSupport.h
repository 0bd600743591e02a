#pragma once

// Inputs of the local black level tests: configurations and RAW files of given frames.

#include "lblc_internal.h"

#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lblctest {

// 16-bit little-endian frames back to back.
bool WriteFrames(const std::string &path, const std::vector<std::vector<uint16_t>> &frames);

// A configuration of the given size and bit depth, RGGB, ROI off.
isp_lblc_calibration_cfg Config(const std::string &path, int width, int height, int bits, int frames);

std::unique_ptr<isp_cmos_lblc> Table();

// Every mesh node at `level` and every offset at `offset`, enabled at strength 256.
std::unique_ptr<isp_cmos_lblc> FlatTable(uint16_t level, uint16_t offset);

uint16_t *Mesh(isp_cmos_lblc &table, int channel);

// Calls visit(i, j, x, y) for each mesh node (row i, column j) whose plane position (x, y) lies at
// least margin plane samples inside the frame's channel planes.
void ForEachInteriorNode(int width, int height, int margin, const std::function<void(int, int, int, int)> &visit);

// A folder for the test's files.
class Folder
{
public:
    std::string File(const std::string &name) const;

private:
    QTemporaryDir m_dir;
};

} // namespace lblctest
