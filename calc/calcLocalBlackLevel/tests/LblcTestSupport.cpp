/*
 * Builds the inputs the local black level tests share: RAW files in a temporary folder,
 * configurations that point at them, and zeroed or uniform tables. Tests write frames first, then
 * pass the path on through a configuration, which refers to the caller's string. The walk over
 * interior nodes takes its positions from the same grid builder as the calibration, so expected
 * values can be looked up at the places where the nodes sample.
 */
#include "LblcTestSupport.h"

#include <QDir>

#include <fstream>

namespace lblctest {

bool WriteFrames(const std::string &path, const std::vector<std::vector<uint16_t>> &frames)
{
    std::ofstream out(path, std::ios::binary);
    for (const auto &frame : frames)
        for (uint16_t v : frame) {
            const char bytes[2] = {char(v & 0xFF), char(v >> 8)};
            out.write(bytes, 2);
        }
    // Buffered bytes may fail only when they reach the disk, so the flush comes before the state
    // is read. A failed open or write also leaves the stream failed, so this one check covers them
    // all.
    out.flush();
    return bool(out);
}

isp_lblc_calibration_cfg Config(const std::string &path, int width, int height, int bits, int frames)
{
    isp_lblc_calibration_cfg cfg{};
    // Only the pointer is kept: the caller's string must outlive the configuration and stay
    // unchanged while the path is in use.
    cfg.raw_file_path = path.c_str();
    cfg.frame_num = frames;
    cfg.bayer = 0;
    cfg.raw_bit = uint32_t(bits);
    cfg.img_width = width;
    cfg.img_height = height;
    cfg.roi_enable = 0;
    return cfg;
}

std::unique_ptr<isp_cmos_lblc> Table()
{
    return std::make_unique<isp_cmos_lblc>();
}

uint16_t *Mesh(isp_cmos_lblc &table, int channel)
{
    // Bit 0 of the channel is the column and bit 1 the row within an RGGB cell. The index must be
    // 0 to 3; it is not checked.
    uint16_t *meshes[4] = {table.lblc_lut.mesh_blc_r, table.lblc_lut.mesh_blc_gr, table.lblc_lut.mesh_blc_gb,
                           table.lblc_lut.mesh_blc_b};
    return meshes[channel];
}

std::unique_ptr<isp_cmos_lblc> FlatTable(uint16_t level, uint16_t offset)
{
    auto table = Table();
    table->lblc_attr.enable = 1;
    table->lblc_attr.strength = 256;
    for (int ch = 0; ch < 4; ++ch)
        std::fill(Mesh(*table, ch), Mesh(*table, ch) + LBLC_NODES, level);
    table->lblc_lut.offset_r = table->lblc_lut.offset_gr = table->lblc_lut.offset_gb = table->lblc_lut.offset_b = offset;
    return table;
}

std::string Folder::File(const std::string &name) const
{
    return QDir(m_dir.path()).filePath(QString::fromStdString(name)).toStdString();
}

namespace {

// Plane position of node j along a side: 0, then the step sums less 1.
int NodePosition(const int16_t *steps, int j)
{
    int sum = 0;
    for (int k = 1; k <= j; ++k)
        sum += steps[k];
    return j == 0 ? 0 : sum - 1;
}

} // namespace

void ForEachInteriorNode(int width, int height, int margin, const std::function<void(int, int, int, int)> &visit)
{
    isp_lblc_grid_step grid;
    if (!lblc::BuildGrid(width, height, grid))
        return;
    const int pw = width / 2, ph = height / 2;
    for (int i = 0; i < LBLC_GRID; ++i) {
        const int y = NodePosition(grid.step_y, i);
        for (int j = 0; j < LBLC_GRID; ++j) {
            const int x = NodePosition(grid.step_x, j);
            // For a 640 x 480 frame and a margin of 60 the planes are 320 x 240, so nodes at x 60
            // to 259 and y 60 to 179 are visited.
            if (x >= margin && y >= margin && x <= pw - 1 - margin && y <= ph - 1 - margin)
                visit(i, j, x, y);
        }
    }
}

} // namespace lblctest
