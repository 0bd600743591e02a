// Rows of calcMeshShading: the mesh gains of a flat field, their pieces (the node measurement, the
// radial gains, the fisheye radius search) and the correction with the block's model. The
// configuration's fields take the impossible values as a caller's cast into them would.
#include "sweep.h"

#include "calc_grid_step.h"
#include "mlsc_calib.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 176;
constexpr int kBits = 12;
constexpr uint16_t kSeed = 0x5A5A;
constexpr uint32_t kSide = 8192; // the library's largest side
constexpr const char *kHeightFrom88 = "the height's own low bound is 88, below the width's";
// A register of 16 bits: the values beyond it are others in it.
constexpr const char *kField16 = "a 16-bit field: wider values are others in it";
const std::vector<std::string> kBeyond16 = {"-1", "INT_MIN", "INT_MAX", "UINT_MAX", "below low bound", "above high bound"};

// A flat field at 12 bits falling off to about 60 % in the corners, over a black level of 200.
double Vignetted(std::size_t i)
{
    const double x = double(i % kWidth) - kWidth / 2.0;
    const double y = double(i / kWidth) - kHeight / 2.0;
    const double r2 = (x * x + y * y) / (kWidth * kWidth / 4.0 + kHeight * kHeight / 4.0);
    return std::floor(200 + 3000 * (1 - 0.4 * r2));
}

// The calibrations' flat field: its signal above the black level at 12 bits, flat at kPeak over the
// brightest node's window (the level the white-level bound is taken at).
constexpr double kPeak = 2950;
double FlatSignal(std::size_t i) { return std::min(kPeak, Vignetted(i) - 200); }

// A sample of the sensor at a bit depth (the 12-bit signal scaled) over a black level, clipped at
// the white level.
int RenderedBits(long long rawBit) { return int(std::clamp<long long>(rawBit, 8, 16)); }
double AtDepth(double signal, long long rawBit) { return std::floor(std::ldexp(signal, RenderedBits(rawBit) - kBits)); }
double Rendered(double signal, double black, long long rawBit)
{
    return std::min(black + AtDepth(signal, rawBit), std::ldexp(1.0, RenderedBits(rawBit)) - 1);
}

// The black level leaves the flat field's peak below the white level of the bit depth: a brightest
// window at the white level holds no usable signal.
void BlackBelowWhite(sweep::Row &row)
{
    for (sweep::Param &param : row.params)
        if (param.name == "black_level")
            param.within({"raw_bit"}, "at most the white level minus the flat field's peak", [](const sweep::Args &a) {
                const long long rawBit = a.whole("raw_bit");
                const int bits = int(std::min<uint32_t>(uint32_t(rawBit), 32)); // as the 32-bit field is read
                return sweep::Bounds{0, std::ldexp(1.0, bits) - 2 - AtDepth(kPeak, rawBit)};
            });
}

// The black level lies within the bit depth's samples (and its domain's highest).
sweep::Param &BlackWithinDepth(sweep::Param &param, double highest)
{
    return param.within({"raw_bit"}, "at most 2^raw_bit - 1", [highest](const sweep::Args &a) {
        const int bits = int(std::clamp<long long>(a.whole("raw_bit"), 0, 31));
        return sweep::Bounds{0, std::min(highest, std::ldexp(1.0, bits) - 1)};
    });
}

// A centre column inside the frame, from the given least column.
sweep::Param &CentreInFrame(sweep::Param &param, double least)
{
    return param.within({"image"}, "a column inside the frame", [least](const sweep::Args &a) {
        return sweep::Bounds{least, double(a.extent("image").width - 1)};
    });
}

// A centre row inside the frame, from the given least row.
sweep::Param &CentreRowInFrame(sweep::Param &param, double least)
{
    return param.within({"image"}, "a row inside the frame", [least](const sweep::Args &a) {
        return sweep::Bounds{least, double(a.extent("image").height - 1)};
    });
}

// The fields of the table an entry point neither reads nor writes.
constexpr const char *kOtherSteps = "the table's field of another step of the calibration: the entry does not read it";
const std::vector<std::string> kMeshGains = {"r_gain", "gr_gain", "gb_gain", "b_gain"};
const std::vector<std::string> kRadialGains = {"bnr_r_gain", "bnr_gr_gain", "bnr_gb_gain", "bnr_b_gain"};
// The fisheye circle is checked only with fish_eye_flag 1, by the configuration's check.
constexpr const char *kCircleUnused = "checked only with fish_eye_flag 1 (a valid circle is given): the entry does "
                                      "not use the circle";


// A frame of the configured size where it fits the library's sides (the valid content for the
// valid size, a flat field otherwise), else one of the valid size: the checks refuse before reading.
// Rendered at the configuration's bit depth over its black level.
std::vector<uint16_t> FrameOf(const sweep::Args &a, std::size_t width, std::size_t height)
{
    std::size_t count = width * height;
    if (width > kSide || height > kSide)
        count = std::size_t(kWidth) * kHeight;
    const bool valid = count == std::size_t(kWidth) * kHeight;
    const double black = double(uint16_t(a.whole("black_level")));
    const long long rawBit = a.whole("raw_bit");
    std::vector<uint16_t> samples = sweep::SamplesAs<uint16_t>(a.fill("frame"), count, kBits, [&](std::size_t i) {
        return Rendered(valid ? FlatSignal(i) : 1800.0, black, rawBit);
    });
    if (samples.empty())
        samples.push_back(0);
    return samples;
}

void ConfigParams(sweep::Row &row)
{
    // A flat field: a uniform frame is one (unity gains). The gain step refuses the all-0 and the
    // saturated frames (its brightest window at the black or the white level) and the noise frames
    // (its samples spread beyond their level); the correction takes any frame.
    row.frame("frame", kBits).field({"level", "signal", "channel", "data"});
    // Widths from 120, heights from 88, to 8192 (multiples of 4).
    row.size("image", kWidth, kHeight).field({"img_width", "img_height"}).domain(120, 8192)
        .without({"height below low bound"}, kHeightFrom88);
    row.whole("chip_type", sweep::Kind::Choice, 2).upTo(5).field({"chip"}).codes(0, 5);
    row.whole("bayer", sweep::Kind::Choice, 1).upTo(3).codes(0, 3);
    row.whole("raw_bit", sweep::Kind::BitDepth, kBits).codes({8, 10, 12, 14, 16});
    row.whole("mesh_scale", sweep::Kind::Choice, 1).upTo(7).codes(0, 7);
    // At the frame's bit depth: 12 bits.
    row.whole("black_level", sweep::Kind::Whole, 200).field({"black", "level", "signal"}).domain(0, 4095)
        .without({"INT_MIN"}, "the black level is an unsigned 16-bit number: INT_MIN is 0 there");
    row.deadlineSeconds = 30;
}

mlsc_calib_cfg ConfigOf(const sweep::Args &a)
{
    mlsc_calib_cfg cfg{};
    cfg.chip_type = uint32_t(a.whole("chip_type"));
    cfg.bayer = uint32_t(a.whole("bayer"));
    cfg.raw_bit = uint32_t(a.whole("raw_bit"));
    cfg.img_width = uint16_t(a.extent("image").width);
    cfg.img_height = uint16_t(a.extent("image").height);
    cfg.mesh_scale = uint32_t(a.whole("mesh_scale"));
    for (uint16_t &black : cfg.black_level)
        black = uint16_t(a.whole("black_level"));
    return cfg;
}

int Nodes(const mlsc_calib_cfg &cfg)
{
    return cfg.chip_type == 3 || cfg.chip_type == 5 ? 17 : 33;
}

// The symmetric grid of a configuration, as the calibration builds it.
lsc_grid_step_xy GridOf(const mlsc_calib_cfg &cfg)
{
    lsc_grid_step_xy grid{};
    const int nodes = Nodes(cfg);
    grid.grid_num_x = grid.grid_num_y = uint16_t(nodes);
    int16_t steps[MLSC_MAX_GRID] = {};
    calcgrid::calc_grid_step(cfg.img_width, uint16_t(nodes), steps);
    for (int k = 0; k < nodes; ++k)
        grid.step_x[k] = uint32_t(std::max<int16_t>(steps[k], 0));
    calcgrid::calc_grid_step(cfg.img_height, uint16_t(nodes), steps);
    for (int k = 0; k < nodes; ++k)
        grid.step_y[k] = uint32_t(std::max<int16_t>(steps[k], 0));
    return grid;
}

// The grid the measurement of the nodes walks: its node count (that of the chip kind) and steps.
void GridParams(sweep::Row &row)
{
    // The grid of chip kind 2 is 33 x 33, that of chip kinds 3 and 5 17 x 17; 32 equal steps span at
    // most the 120 cell columns and the 88 cell rows.
    row.whole("grid_num", sweep::Kind::Count, 33).field({"grid_num", "grid_num_x", "grid_num_y"}).codes({17, 33})
        .within({"chip_type"}, "the mesh of the chip kind", [](const sweep::Args &a) {
            const double nodes = a.whole("chip_type") == 3 || a.whole("chip_type") == 5 ? 17 : 33;
            return sweep::Bounds{nodes, nodes};
        });
    row.whole("step", sweep::Kind::Whole, 3).field({"step", "step_x"}).domain(1, kWidth / 2 / 32); // valid: the symmetric grid
    row.whole("step_y", sweep::Kind::Whole, 2).field({"step_y"}).domain(1, kHeight / 2 / 33);  // valid: the symmetric grid
}

// The configuration's grid with the row's node count and, for derived steps, equal steps.
lsc_grid_step_xy GridOf(const sweep::Args &a, const mlsc_calib_cfg &cfg)
{
    lsc_grid_step_xy grid = GridOf(cfg);
    grid.grid_num_x = grid.grid_num_y = uint16_t(a.whole("grid_num"));
    if (a["step"].label != "valid")
        std::fill(grid.step_x, grid.step_x + MLSC_MAX_GRID, uint32_t(a.whole("step")));
    if (a["step_y"].label != "valid")
        std::fill(grid.step_y, grid.step_y + MLSC_MAX_GRID, uint32_t(a.whole("step_y")));
    return grid;
}

// A valid fisheye circle in the frame of the valid configuration.
void ValidCircle(mlsc_calib_cfg &cfg)
{
    cfg.center_x = kWidth / 2;
    cfg.center_y = kHeight / 2;
    cfg.radius = 200; // the least the fisheye search takes
}

std::unique_ptr<mlsc_calib_table> SeededTable()
{
    std::unique_ptr<mlsc_calib_table> table(new mlsc_calib_table);
    std::memset(table.get(), 0x5A, sizeof(mlsc_calib_table));
    return table;
}

// Mesh gains of a flat field: 10 bits, at least unity for the unsigned formats.
void CheckMeshGains(sweep::Call &c, const mlsc_calib_table &table, int nodes, uint32_t scale)
{
    const uint16_t *planes[4] = {table.r_gain, table.gr_gain, table.gb_gain, table.b_gain};
    const double unity = scale <= 3 ? std::ldexp(1.0, 9 - int(scale)) : 0;
    for (const uint16_t *plane : planes)
        for (int i = 0; i < nodes * nodes; ++i) {
            c.inField(plane[i], 10, "mesh gain (10-bit value)");
            c.within(plane[i], unity, 1023, "mesh gain of at least unity");
        }
    c.expect(table.mesh_scale == scale, "mesh_scale of the configuration");
}

// Unity gains at every node of the configuration's grid.
std::unique_ptr<mlsc_calib_table> UnityTable(const mlsc_calib_cfg &cfg)
{
    std::unique_ptr<mlsc_calib_table> table(new mlsc_calib_table());
    const uint16_t unity = cfg.mesh_scale <= 3 ? uint16_t(1u << (9 - cfg.mesh_scale)) : 0;
    for (uint16_t *plane : {table->r_gain, table->gr_gain, table->gb_gain, table->b_gain})
        std::fill(plane, plane + MLSC_MAX_NODES, unity);
    const lsc_grid_step_xy grid = GridOf(cfg);
    for (int k = 0; k < MLSC_HALF_INTERVALS; ++k) {
        table->x_grid_width[k] = uint16_t(grid.step_x[k + 1]);
        table->y_grid_width[k] = uint16_t(grid.step_y[k + 1]);
    }
    table->mesh_scale = uint8_t(cfg.mesh_scale);
    return table;
}

// A corrected frame of unity gains: every sample kept, clipped to the bit depth.
void CheckUnityCorrection(sweep::Call &c, const std::vector<uint16_t> &in, const std::vector<uint16_t> &out,
                          std::size_t count, uint32_t rawBit)
{
    const uint32_t top = rawBit >= 16 ? 65535u : (1u << rawBit) - 1u;
    bool kept = true;
    for (std::size_t i = 0; i < count && i < out.size(); ++i)
        kept = kept && out[i] == std::min<uint32_t>(in[i], top);
    c.expect(kept, "unity gains keep every sample");
}

rlsc_gain_cfg RadialConfigOf(const sweep::Args &a)
{
    rlsc_gain_cfg cfg{};
    cfg.img_width = uint32_t(a.extent("image").width);
    cfg.img_height = uint32_t(a.extent("image").height);
    cfg.stride = uint32_t(a.whole("stride"));
    cfg.center_x = uint32_t(a.whole("center_x"));
    cfg.center_y = uint32_t(a.whole("center_y"));
    cfg.area_width = cfg.img_width;
    cfg.area_height = cfg.img_height;
    cfg.win_size = uint32_t(a.whole("win_size"));
    cfg.raw_bit = uint32_t(a.whole("raw_bit"));
    cfg.bayer = uint32_t(a.whole("bayer"));
    cfg.blc_enable = uint32_t(a.whole("blc_enable"));
    for (uint32_t &black : cfg.black_level)
        black = uint32_t(a.whole("black_level"));
    cfg.gain_scale = uint32_t(a.whole("gain_scale"));
    return cfg;
}

} // namespace

SWEEP_ROW(calcMeshShading, "mpi_isp_mlsc_version")
{
    row.noUserData = "writes its fixed version text into the caller's buffer of 128 bytes";
    row.call = [](const sweep::Args &, sweep::Call &c) {
        char text[128];
        c.expect(mpi_isp_mlsc_version(text) == 0 && std::string(text) == "V4.6.1", "V4.6.1");
        return c.accepted();
    };
}

SWEEP_ROW(calcMeshShading, "mpi_isp_mlsc_calibration")
{
    ConfigParams(row);
    BlackBelowWhite(row);
    row.flag("fish_eye_flag", 0).field({"fish_eye_flag", "center", "radius"});
    row.unsweptFields({"center_x", "center_y"}, "read only with fish_eye_flag 1, for the fisheye search, which the "
                                                "lsc_fisheye_calibration row sweeps them for");
    // Every field of the table is the calibration's (copied as given and written on success).
    row.outputFields({"mlsc_calib_table"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        mlsc_calib_cfg cfg = ConfigOf(a);
        cfg.fish_eye_flag = uint32_t(a.whole("fish_eye_flag"));
        ValidCircle(cfg);
        const std::vector<uint16_t> frame = FrameOf(a, cfg.img_width, cfg.img_height);
        std::unique_ptr<mlsc_calib_table> table = SeededTable();
        c.output(table.get(), sizeof(mlsc_calib_table), "mlsc_table");
        if (mpi_isp_mlsc_calibration(frame.data(), &cfg, table.get()) != 0)
            return c.refused();
        CheckMeshGains(c, *table, Nodes(cfg), cfg.mesh_scale);
        const lsc_grid_step_xy grid = GridOf(cfg);
        c.expect(std::equal(table->x_grid_width, table->x_grid_width + (Nodes(cfg) - 1) / 2, grid.step_x + 1),
                 "interval widths of the symmetric grid");
        return c.accepted();
    };
}

SWEEP_ROW(calcMeshShading, "lsc_generate_grid_info")
{
    ConfigParams(row);
    BlackBelowWhite(row);
    GridParams(row);
    row.flag("fish_eye_flag", 0);
    row.unsweptFields({"center_x", "center_y", "radius"}, kCircleUnused);
    row.outputFields(kMeshGains);
    row.unsweptFields({"x_grid_width", "y_grid_width", "bnr_r_gain", "bnr_gr_gain", "bnr_gb_gain", "bnr_b_gain"},
                      kOtherSteps);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        mlsc_calib_cfg cfg = ConfigOf(a);
        cfg.fish_eye_flag = uint32_t(a.whole("fish_eye_flag"));
        ValidCircle(cfg);
        const lsc_grid_step_xy grid = GridOf(a, cfg);
        const std::vector<uint16_t> frame = FrameOf(a, cfg.img_width, cfg.img_height);
        std::unique_ptr<mlsc_calib_table> table = SeededTable();
        c.output(table.get(), sizeof(mlsc_calib_table), "mlsc_table");
        if (lsc_generate_grid_info(frame.data(), &cfg, &grid, table.get()) != 0)
            return c.refused();
        CheckMeshGains(c, *table, std::min<int>(grid.grid_num_x, MLSC_MAX_GRID), cfg.mesh_scale);
        return c.accepted();
    };
}

SWEEP_ROW(calcMeshShading, "rlsc_generate_gain_info")
{
    // A flat field, as for the mesh gains: the radial step refuses the all-0, saturated and noise
    // frames by its brightest and its centre window.
    row.frame("frame", kBits).field({"level", "signal", "channel"});
    // The radial step reads the frame its configuration describes (stride x img_height samples):
    // the row cannot hold a frame of 2^32 - 1 or 2^31 - 1 sides.
    // A frame narrower than the centre's column is refused naming the centre.
    row.size("image", kWidth, kHeight).field({"img_width", "img_height", "radius", "center"})
        .without({"-1 x -1", "INT_MAX x INT_MAX", "height below low bound"},
                 "no length is passed with the frame (stride x img_height samples); the height's own low bound is 88")
        .domain(120, 8192);
    // The profile's centre lies in the frame.
    CentreInFrame(row.whole("center_x", sweep::Kind::Coordinate, kWidth / 2).field({"center"}).domain(0, kWidth - 1), 0);
    CentreRowInFrame(row.whole("center_y", sweep::Kind::Coordinate, kHeight / 2).field({"center"}).domain(0, kHeight - 1),
                     0);
    // Samples from one frame row to the next: at least the width, at most the widest frame's 8192.
    row.whole("stride", sweep::Kind::Count, kWidth).field({"stride"}).domain(120, 8192)
        .within({"image"}, "at least img_width", [](const sweep::Args &a) {
            return sweep::Bounds{double(a.extent("image").width), 8192};
        });
    row.flag("blc_enable", 1);
    row.unsweptFields({"area_width", "area_height"}, sweep::kFieldNotRead);
    row.unsweptFields({"reserved"}, sweep::kFieldReserved);
    row.outputFields(kRadialGains);
    row.unsweptFields({"mesh_scale", "x_grid_width", "y_grid_width", "r_gain", "gr_gain", "gb_gain", "b_gain"},
                      kOtherSteps);
    // A window of 4 pixels is the least that holds the two cells a trimmed mean needs; at most the
    // valid frame's shorter side.
    row.whole("win_size", sweep::Kind::Count, 20).field({"win_size"}).domain(4, kHeight);
    row.whole("raw_bit", sweep::Kind::BitDepth, kBits).anyValue("the radial step does not read it");
    row.whole("bayer", sweep::Kind::Choice, 1).upTo(3).codes(0, 3);
    row.whole("black_level", sweep::Kind::Whole, 200).field({"black", "level", "signal"}).domain(0, 4095);
    // s of 6 or less stores g x 2^(15-s), above 6 (g - 1) x 2^(23-s).
    row.whole("gain_scale", sweep::Kind::Choice, 3).upTo(13).field({"gain_scale"}).codes(0, 23);
    BlackBelowWhite(row);
    row.deadlineSeconds = 30;
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const rlsc_gain_cfg cfg = RadialConfigOf(a);
        // The frame's rows lie stride samples apart (the width at most where the stride is shorter).
        // A stride above 8192 is refused before the frame is read.
        const std::size_t stride = cfg.stride <= kSide ? std::max(cfg.stride, cfg.img_width) : cfg.img_width;
        std::vector<uint16_t> frame = sweep::SamplesAs<uint16_t>(
            a.fill("frame"), stride * cfg.img_height, kBits, [&](std::size_t i) {
                const bool valid = cfg.img_width == kWidth && cfg.img_height == kHeight && i % stride < kWidth;
                const std::size_t at = i / stride * kWidth + i % stride;
                return Rendered(valid ? FlatSignal(at) : 1800.0, cfg.black_level[0], cfg.raw_bit);
            });
        frame.push_back(0);
        std::unique_ptr<mlsc_calib_table> table = SeededTable();
        c.output(table.get(), sizeof(mlsc_calib_table), "mlsc_table");
        if (rlsc_generate_gain_info(frame.data(), &cfg, table.get()) != 0)
            return c.refused();
        const double unity = cfg.gain_scale <= 6 ? std::ldexp(1.0, 15 - int(cfg.gain_scale)) : 0;
        for (const uint16_t *gains : {table->bnr_r_gain, table->bnr_gr_gain, table->bnr_gb_gain, table->bnr_b_gain})
            for (int k = 0; k < MLSC_RADIAL_NODES; ++k) {
                c.inField(gains[k], 16, "radial gain (16-bit field)");
                c.within(gains[k], std::min(unity, 65535.0), 65535, "radial gain at least unity");
            }
        return c.accepted();
    };
}

SWEEP_ROW(calcMeshShading, "lsc_fisheye_calibration")
{
    ConfigParams(row);
    BlackBelowWhite(row);
    // Chip kinds 3 and 5 have no fisheye calibration.
    row.params[2].codes({0, 1, 2, 4});
    // A frame narrower than the centre's column is refused naming the centre.
    row.params[1].field({"img_width", "img_height", "center"});
    // The fisheye step needs a radius of 200 at least; the centre lies in the frame.
    row.whole("radius", sweep::Kind::Count, 200).field({"radius"}).domain(200, 8192);
    CentreInFrame(row.whole("center_x", sweep::Kind::Coordinate, kWidth / 2).field({"center"}).domain(120, kWidth - 1), 120);
    CentreRowInFrame(row.whole("center_y", sweep::Kind::Coordinate, kHeight / 2).field({"center"}).domain(88, kHeight - 1),
                     88);
    // The search runs as its configuration asks; 0 leaves the circle's fields unchecked.
    row.flag("fish_eye_flag", 1);
    GridParams(row);
    // The table is the search's scratch: the node gains, their format and the interval widths of
    // the grid are written before the scratch correction reads them.
    row.outputFields(kMeshGains);
    row.outputFields({"x_grid_width", "y_grid_width"});
    row.unsweptFields(kRadialGains, kOtherSteps);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        mlsc_calib_cfg cfg = ConfigOf(a);
        cfg.fish_eye_flag = uint32_t(a.whole("fish_eye_flag"));
        cfg.radius = uint16_t(a.whole("radius"));
        cfg.center_x = uint16_t(a.whole("center_x"));
        cfg.center_y = uint16_t(a.whole("center_y"));
        std::vector<uint16_t> frame = FrameOf(a, cfg.img_width, cfg.img_height);
        const lsc_grid_step_xy grid = GridOf(a, cfg);
        std::unique_ptr<mlsc_calib_table> table = SeededTable();
        c.output(frame.data(), frame.size() * 2, "data");
        if (lsc_fisheye_calibration(frame.data(), &cfg, &grid, table.get()) != 0)
            return c.refused();
        // The frame's samples outside the circle are copies of samples on it: at the RAW's bit depth.
        for (uint16_t sample : frame)
            c.inField(sample, int(std::min<uint32_t>(cfg.raw_bit, 16)), "sample (raw_bit bits)");
        return c.accepted();
    };
}

SWEEP_ROW(calcMeshShading, "mpi_isp_mlsc_correction")
{
    ConfigParams(row);
    row.params[0].limited(); // samples above the bit depth are clamped with a note
    for (sweep::Param &param : row.params)
        if (param.name == "black_level")
            BlackWithinDepth(param, 4095);
    row.flag("fish_eye_flag", 0);
    row.unsweptFields({"center_x", "center_y", "radius"}, kCircleUnused);
    // The table holds the block's registers (a board's as well as a calibration's): 16-bit gains
    // (valid: unity for the mesh_scale) and interval widths of 1 to 4096 cells, the steps the block
    // walks (past the frame it keeps the last interval); the row gives every interval the width.
    row.whole("gain", sweep::Kind::Whole, 256).field({"r_gain", "gr_gain", "gb_gain", "b_gain"}).domain(0, 65535)
        .without(kBeyond16, kField16);
    row.whole("x_grid_width", sweep::Kind::Whole, 3).domain(1, 4096);
    row.whole("y_grid_width", sweep::Kind::Whole, 2).domain(1, 4096);
    row.unsweptFields(kRadialGains, kOtherSteps);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        mlsc_calib_cfg cfg = ConfigOf(a);
        cfg.fish_eye_flag = uint32_t(a.whole("fish_eye_flag"));
        ValidCircle(cfg);
        const std::vector<uint16_t> frame = FrameOf(a, cfg.img_width, cfg.img_height);
        const std::unique_ptr<mlsc_calib_table> table = UnityTable(cfg);
        const bool unity = a["gain"].label == "valid";
        if (!unity)
            for (uint16_t *plane : {table->r_gain, table->gr_gain, table->gb_gain, table->b_gain})
                std::fill(plane, plane + MLSC_MAX_NODES, uint16_t(a.whole("gain")));
        std::fill(std::begin(table->x_grid_width), std::end(table->x_grid_width), uint16_t(a.whole("x_grid_width")));
        std::fill(std::begin(table->y_grid_width), std::end(table->y_grid_width), uint16_t(a.whole("y_grid_width")));
        std::vector<uint16_t> out(frame.size(), kSeed);
        c.output(out.data(), out.size() * 2, "data_out");
        if (mpi_isp_mlsc_correction(frame.data(), out.data(), &cfg, table.get()) != 0)
            return c.refused();
        const std::size_t count = std::size_t(cfg.img_width) * cfg.img_height;
        if (unity)
            CheckUnityCorrection(c, frame, out, count, cfg.raw_bit);
        for (std::size_t i = 0; i < count; ++i)
            c.inField(out[i], int(cfg.raw_bit), "corrected sample (raw_bit bits)");
        return c.accepted();
    };
}

SWEEP_ROW(calcMeshShading, "zxisp_lsc_hw")
{
    // Samples above the bit depth are clamped with a note.
    row.frame("frame", kBits).field({"data", "frame"}).limited();
    // The model reads and writes 2 x cell_rows rows of stride samples: cell counts of 2^31 and
    // more would be frames of gigabytes.
    // Cells of frames up to 8192 x 8192.
    row.whole("cell_cols", sweep::Kind::Count, kWidth / 2).field({"cell_cols", "stride"}).domain(1, 4096);
    row.whole("cell_rows", sweep::Kind::Count, kHeight / 2).field({"cell_rows"}).domain(1, 4096);
    // The register takes odd node counts from 3 to 33.
    row.whole("grid", sweep::Kind::Count, 33).field({"grid_rows", "grid_cols"}).codes({3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31, 33});
    // Samples per frame row: at least the two of every cell, at most 8192.
    row.whole("stride", sweep::Kind::Count, kWidth).field({"stride"}).domain(2, 8192);
    row.whole("raw_bit", sweep::Kind::BitDepth, kBits).domain(1, 16);
    row.whole("mesh_scale", sweep::Kind::Choice, 1).upTo(7).codes(0, 7)
        .without({"INT_MIN"}, "the register is an unsigned 8-bit number: INT_MIN is 0 there");
    // The gain registers are 16 bits wide (valid: unity for the mesh_scale), as is the gain unit.
    row.whole("gain", sweep::Kind::Whole, 256).field({"r_gain", "gr_gain", "gb_gain", "b_gain"}).domain(0, 65535)
        .without(kBeyond16, kField16);
    row.whole("gain_unit", sweep::Kind::Whole, 4096).field({"gain_unit"}).domain(0, 65535).without(kBeyond16, kField16);
    // Intervals of 1 to 4096 cells (valid: the calibration's widths), inverses of 1 to 4095.
    row.whole("x_step", sweep::Kind::Whole, 4).domain(1, 4096);
    row.whole("y_step", sweep::Kind::Whole, 3).domain(1, 4096);
    row.whole("x_inv", sweep::Kind::Whole, 1024).domain(1, 4095);
    row.whole("y_inv", sweep::Kind::Whole, 1365).domain(1, 4095);
    row.flag("blc_sub_enable", 1);
    row.flag("blc_add_enable", 1);
    row.whole("bayer", sweep::Kind::Choice, 0).upTo(3).codes(0, 3)
        .without({"INT_MIN"}, "the register is an unsigned 16-bit number: INT_MIN is 0 there");
    BlackWithinDepth(row.whole("black_level", sweep::Kind::Whole, 200).field({"black_level"}).domain(0, 65535), 65535);
    row.group("the stride holds the cells", {"cell_cols", "stride"},
              [](const sweep::Args &a) { return a.whole("stride") >= 2 * a.whole("cell_cols"); });
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        mlsc_calib_cfg calib{};
        calib.img_width = kWidth;
        calib.img_height = kHeight;
        calib.chip_type = 2;
        calib.mesh_scale = uint8_t(a.whole("mesh_scale"));
        const std::unique_ptr<mlsc_calib_table> table = UnityTable(calib);
        std::unique_ptr<lsc_hw_cfg> hw(new lsc_hw_cfg());
        hw->grid_rows = hw->grid_cols = int32_t(a.whole("grid"));
        hw->stride = int32_t(a.whole("stride"));
        const bool unity = a["gain"].label == "valid";
        const uint16_t gain = unity ? table->r_gain[0] : uint16_t(a.whole("gain"));
        for (uint16_t *plane : {hw->r_gain, hw->gr_gain, hw->gb_gain, hw->b_gain})
            std::fill(plane, plane + MLSC_MAX_NODES, gain);
        const auto valid = [&a](const char *name) { return a[name].label == "valid"; };
        const auto inverse = [](int32_t step) { return step > 0 ? ((4095 * 1024) / step + 512) >> 10 : 1; };
        for (int k = 0; k < MLSC_HALF_INTERVALS; ++k) {
            hw->x_step[k] = valid("x_step") ? table->x_grid_width[k] : int32_t(a.whole("x_step"));
            hw->y_step[k] = valid("y_step") ? table->y_grid_width[k] : int32_t(a.whole("y_step"));
            hw->x_inv[k] = valid("x_inv") ? inverse(hw->x_step[k]) : int32_t(a.whole("x_inv"));
            hw->y_inv[k] = valid("y_inv") ? inverse(hw->y_step[k]) : int32_t(a.whole("y_inv"));
        }
        hw->blc_sub_enable = int32_t(a.whole("blc_sub_enable"));
        hw->blc_add_enable = int32_t(a.whole("blc_add_enable"));
        for (int32_t &black : hw->black_level)
            black = int32_t(a.whole("black_level"));
        hw->raw_bit = int32_t(a.whole("raw_bit"));
        hw->bayer = uint16_t(a.whole("bayer"));
        hw->mesh_scale = uint8_t(a.whole("mesh_scale"));
        hw->gain_unit = uint16_t(a.whole("gain_unit"));
        const uint32_t cols = uint32_t(a.whole("cell_cols"));
        const uint32_t rows = uint32_t(a.whole("cell_rows"));
        // The frame the model walks (2 x rows rows of the stride), bounded to what the row can hold.
        const std::size_t stride = std::size_t(std::max<int32_t>(hw->stride, 0));
        const std::size_t count = std::min<std::size_t>(2 * std::size_t(rows) * stride, std::size_t(1) << 26);
        std::vector<uint16_t> in = sweep::SamplesAs<uint16_t>(a.fill("frame"), count + 1, kBits, Vignetted);
        std::vector<uint16_t> out(in.size(), kSeed);
        c.output(out.data(), out.size() * 2, "data_out");
        zxisp_lsc_hw(in.data(), out.data(), cols, rows, hw.get());
        if (std::all_of(out.begin(), out.end(), [](uint16_t v) { return v == kSeed; }))
            return c.refused();
        // Only the cells' samples are written; in a frame of the row's own layout they are all. Unity
        // gains keep them where the black level taken off is added back.
        if (stride == 2 * std::size_t(cols) && unity && hw->blc_sub_enable == hw->blc_add_enable)
            CheckUnityCorrection(c, in, out, count, uint32_t(hw->raw_bit));
        for (std::size_t i = 0; i < count && stride == 2 * std::size_t(cols); ++i)
            c.inField(out[i], int(hw->raw_bit), "corrected sample (raw_bit bits)");
        c.expect(out.back() == kSeed, "nothing written past the frame");
        return c.accepted();
    };
}
