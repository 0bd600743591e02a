#include "mlsc_internal.h"

#include "boundscheck.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace mlsc {

namespace {

constexpr int kPasses = 10;

struct Rect {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0; /* exclusive */
    int y1 = 0;
};

/* One frame seen as cells around the circle centre (cx, cy), all in cells. */
class CellFrame
{
public:
    CellFrame(uint16_t *data, const mlsc_calib_cfg *cfg)
        : data(data), width(cfg->img_width), cols(cfg->img_width / 2), rows(cfg->img_height / 2),
          cx(cfg->center_x >> 1), cy(cfg->center_y >> 1), black(cfg->black_level[0])
    {
    }

    /* Pixel p (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right) of cell (x, y). */
    uint16_t &Pixel(int x, int y, int p) const
    {
        return data[static_cast<size_t>(2 * y + (p >> 1)) * width + 2 * x + (p & 1)];
    }

    int Distance(int x, int y) const
    {
        const double dx = x - cx;
        const double dy = y - cy;
        return static_cast<int>(std::sqrt(dx * dx + dy * dy));
    }

    /* Every cell farther than r from the centre takes the pixels of the cell on the circle
     * along the same ray (clipped to the frame), each at least the R black level. */
    void FillOutside(int r) const
    {
        const int64_t limit = static_cast<int64_t>(r) * r;
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < cols; ++x) {
                const int64_t dx = std::abs(x - cx);
                const int64_t dy = std::abs(y - cy);
                if (dx * dx + dy * dy <= limit)
                    continue;
                const double d = std::sqrt(static_cast<double>(dx * dx + dy * dy));
                const int px = static_cast<int>(r * dx / d);
                const int py = static_cast<int>(r * dy / d);
                const int sx = std::clamp(x < cx ? cx - px : cx + px, 0, cols - 1);
                const int sy = std::clamp(y < cy ? cy - py : cy + py, 0, rows - 1);
                for (int p = 0; p < 4; ++p)
                    Pixel(x, y, p) = std::max<uint16_t>(Pixel(sx, sy, p), black);
            }
        }
    }

    /* Means of the four pixel positions over the cells of the rectangle within distance
     * limit of the centre; false when no cell counts. */
    bool PositionMeans(const Rect &rect, int limit, uint32_t means[4]) const
    {
        uint64_t sums[4] = {};
        uint64_t count = 0;
        for (int y = std::max(rect.y0, 0); y < std::min(rect.y1, rows); ++y) {
            for (int x = std::max(rect.x0, 0); x < std::min(rect.x1, cols); ++x) {
                if (limit >= 0 && Distance(x, y) > limit)
                    continue;
                for (int p = 0; p < 4; ++p)
                    sums[p] += Pixel(x, y, p);
                ++count;
            }
        }
        if (count == 0)
            return false;
        for (int p = 0; p < 4; ++p)
            means[p] = static_cast<uint32_t>(sums[p] / count);
        return true;
    }

    uint32_t WindowLevel(const Rect &rect, int limit) const
    {
        uint32_t means[4] = {};
        if (!PositionMeans(rect, limit, means))
            return 0;
        return (means[0] + means[1] + means[2] + means[3]) >> 2;
    }

    Rect CentreWindow() const
    {
        Rect rect;
        rect.x0 = std::max(cx, 5) - 5;
        rect.x0 += rect.x0 & 1;
        rect.y0 = std::max(cy, 5) - 5;
        rect.y0 += rect.y0 & 1;
        rect.x1 = rect.x0 + 10;
        rect.y1 = rect.y0 + 10;
        return rect;
    }

    int CentreLimit() const { return Distance(cols, rows); }

    /* The 20 x 20 window around a mesh corner, clipped as the node windows are. */
    Rect CornerWindow(int x, int y) const
    {
        Rect rect;
        rect.x0 = std::max(x - 10, 0);
        rect.x1 = x + 10 >= cols ? cols - 1 : x + 10;
        rect.y0 = std::max(y - 10, 0);
        rect.y1 = y + 10 >= rows ? rows - 1 : y + 10;
        return rect;
    }

    /* Scales the selected rectangle towards the centre's level: per pixel position a gain
     * at each corner, interpolated bilinearly over the rectangle's cells. */
    void EvenOut(const Rect &rect) const
    {
        uint32_t centre[4] = {};
        const bool haveCentre = PositionMeans(CentreWindow(), CentreLimit(), centre);
        const int cornerX[4] = {rect.x0, rect.x0, rect.x1, rect.x1};
        const int cornerY[4] = {rect.y0, rect.y1, rect.y0, rect.y1};
        int gain[4][4]; /* [corner][position] */
        for (int k = 0; k < 4; ++k) {
            uint32_t means[4] = {};
            const bool haveCorner = PositionMeans(CornerWindow(cornerX[k], cornerY[k]), -1, means);
            for (int p = 0; p < 4; ++p) {
                // A corner without cells or of mean 0 keeps its gain at 1.0.
                gain[k][p] = (haveCentre && haveCorner && means[p] != 0)
                                 ? static_cast<int>(static_cast<float>(centre[p]) / static_cast<float>(means[p]) * 1024.0f)
                                 : 1024;
            }
        }
        const double height = rect.y1 - rect.y0;
        const double width = rect.x1 - rect.x0;
        for (int y = rect.y0; y < rect.y1; ++y) {
            const double t = (y - rect.y0) / height;
            for (int x = rect.x0; x < rect.x1; ++x) {
                const double s = (x - rect.x0) / width;
                for (int p = 0; p < 4; ++p) {
                    const double left = gain[0][p] + (gain[1][p] - gain[0][p]) * t;
                    const double right = gain[2][p] + (gain[3][p] - gain[2][p]) * t;
                    const int64_t g = static_cast<int64_t>(left + (right - left) * s);
                    const int64_t scaled = (std::max<int64_t>(g, 0) * Pixel(x, y, p)) >> 10;
                    Pixel(x, y, p) = static_cast<uint16_t>(std::min<int64_t>(scaled, 65535));
                }
            }
        }
    }

    int Cols() const { return cols; }
    int Rows() const { return rows; }
    int CentreX() const { return cx; }
    int CentreY() const { return cy; }

private:
    uint16_t *data;
    int width;
    int cols;
    int rows;
    int cx;
    int cy;
    uint16_t black;
};

/* The brightest mesh rectangle whose centre lies on the ring r0 +- r0 / 10. */
Rect SelectRingRectangle(const CellFrame &frame, const lsc_grid_step_xy *grid, int r0)
{
    int nodeX[MLSC_MAX_GRID];
    int nodeY[MLSC_MAX_GRID];
    NodePositions(grid->step_x, grid->grid_num_x, nodeX);
    NodePositions(grid->step_y, grid->grid_num_y, nodeY);
    const int tolerance = r0 / 10;
    Rect best;
    uint32_t bestLevel = 0;
    for (int k = 0; k + 1 < grid->grid_num_y; ++k) {
        for (int m = 0; m + 1 < grid->grid_num_x; ++m) {
            const Rect rect{nodeX[m], nodeY[k], nodeX[m + 1], nodeY[k + 1]};
            const int d = frame.Distance((rect.x0 + rect.x1) >> 1, (rect.y0 + rect.y1) >> 1);
            if (d <= r0 - tolerance || d >= r0 + tolerance)
                continue;
            const uint32_t level = frame.WindowLevel(rect, r0);
            if (level > bestLevel) {
                bestLevel = level;
                best = rect;
            }
        }
    }
    return best;
}

} // namespace

} // namespace mlsc

using namespace mlsc;

int lsc_fisheye_calibration(uint16_t *data, const mlsc_calib_cfg *cfg, const lsc_grid_step_xy *grid,
                            mlsc_calib_table *table)
{
    static const char *const kName = "lsc_fisheye_calibration";
    if (data == nullptr || cfg == nullptr || grid == nullptr || table == nullptr) {
        printf("input ptr null!\n");
        return -1;
    }
    if (grid->grid_num_x > MLSC_MAX_GRID || grid->grid_num_y > MLSC_MAX_GRID) {
        MLSC_REPORT(kName, "%s: LINE: %d invalid grid_num_x/grid_num_y %u x %u: at most %d\n", grid->grid_num_x,
                    grid->grid_num_y, MLSC_MAX_GRID);
        return -1;
    }
    // The frame is copied by the configured size: a configuration the entry point has not
    // checked is checked here first.
    if (isp_mlsc_check_cfg(cfg) != 0)
        return -1;
    const int r0 = cfg->radius >> 1;
    const int dec = r0 / 100;
    if (dec == 0) {
        printf("radius is too small!\n");
        return -1;
    }
    const size_t samples = static_cast<size_t>(cfg->img_width) * cfg->img_height;
    const size_t bytes = samples * sizeof(uint16_t);
    std::unique_ptr<uint16_t[]> work(new (std::nothrow) uint16_t[samples]);
    if (!work) {
        MLSC_REPORT(kName, "%s: LINE: %d temp_data malloc failure !\n");
        return -1;
    }
    const CellFrame frame(work.get(), cfg);

    memcpy_s(work.get(), bytes, data, bytes);
    frame.FillOutside(r0);
    if (GenerateGridInfo(work.get(), cfg, grid, table, false) != 0) {
        MLSC_REPORT(kName, "%s: LINE: %d lsc_single_process return failure\n");
        return -1;
    }
    // The scratch correction walks the grid given, not interval widths the caller's table held.
    for (int k = 0; k < (grid->grid_num_x - 1) / 2; ++k)
        table->x_grid_width[k] = static_cast<uint16_t>(grid->step_x[k + 1]);
    for (int k = 0; k < (grid->grid_num_y - 1) / 2; ++k)
        table->y_grid_width[k] = static_cast<uint16_t>(grid->step_y[k + 1]);
    if (mpi_isp_mlsc_correction(work.get(), work.get(), cfg, table) != 0) {
        MLSC_REPORT(kName, "%s: LINE: %d lsc_correct_frame_debug_internal return failure\n");
        return -1;
    }
    const uint32_t centreLevel = frame.WindowLevel(frame.CentreWindow(), frame.CentreLimit());
    const Rect ring = SelectRingRectangle(frame, grid, r0);

    int radius = r0;
    if (frame.WindowLevel(ring, r0) >= centreLevel) {
        radius = r0 - dec;
        for (int pass = 2; pass <= kPasses; ++pass) {
            memcpy_s(work.get(), bytes, data, bytes);
            frame.FillOutside(radius);
            frame.EvenOut(ring);
            if (frame.WindowLevel(ring, radius) < centreLevel)
                break;
            radius -= dec;
        }
    }
    CellFrame(data, cfg).FillOutside(radius);
    return 0;
}
