// Rows of calcLocalBlackLevel: the black level meshes from dark RAW frames, the correction that
// applies them and the pieces of its hardware model.
#include "sweep.h"

#include "lblc_calib.h"

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 88;
constexpr int kBits = 12;

// A dark frame: a black level of about 256 rising towards the right, with a little pattern.
double Dark(std::size_t i)
{
    return 240.0 + double(i % kWidth) / 8.0 + double((i * 7) % 5);
}

// The dark frame of a width at a bit depth (the 12-bit levels scaled).
double DarkAt(std::size_t i, std::size_t width, long long rawBit)
{
    const double level = 240.0 + double(i % width) / 8.0 + double((i * 7) % 5);
    return std::floor(std::ldexp(level, int(std::clamp<long long>(rawBit, 8, 16)) - kBits));
}

// The 16-bit little-endian frames of the configuration in dark.raw, from the row's frame fill: as
// many as frame_num counts, of the configured size at its bit depth, as a caller gives them (up to
// the library's limits, which it checks before reading; beyond them two of the valid size).
bool WriteDarkFile(const sweep::Args &a)
{
    const sweep::Extent image = a.extent("image");
    const bool fits = image.width >= 1 && image.height >= 1 && image.width <= 8192 && image.height <= 8192;
    const std::size_t width = fits ? std::size_t(image.width) : std::size_t(kWidth);
    const std::size_t height = fits ? std::size_t(image.height) : std::size_t(kHeight);
    const long long frames = a.whole("frame_num") >= 1 && a.whole("frame_num") <= 256 ? a.whole("frame_num") : 2;
    const long long rawBit = a.whole("raw_bit");
    const std::vector<uint16_t> frame = sweep::SamplesAs<uint16_t>(
        a.fill("frame"), width * height, kBits, [&](std::size_t i) { return DarkAt(i, width, rawBit); });
    FILE *f = fopen("dark.raw", "wb");
    if (f == nullptr)
        return false;
    bool ok = true;
    for (long long k = 0; k < frames; ++k)
        ok = ok && fwrite(frame.data(), 2, frame.size(), f) == frame.size();
    return fclose(f) == 0 && ok;
}

struct Config {
    std::string path;
    isp_lblc_calibration_cfg cfg{};

    explicit Config(const sweep::Args &a) : path(a.text("raw_file_path"))
    {
        cfg.raw_file_path = path.c_str();
        cfg.frame_num = int32_t(a.whole("frame_num"));
        cfg.bayer = int32_t(a.whole("bayer"));
        cfg.raw_bit = uint32_t(a.whole("raw_bit"));
        cfg.img_width = int32_t(a.extent("image").width);
        cfg.img_height = int32_t(a.extent("image").height);
        cfg.roi_enable = uint8_t(a.whole("roi_enable"));
        cfg.roi = {uint32_t(a.whole("roi.x")), uint32_t(a.whole("roi.y")), uint32_t(a.whole("roi.width")),
                   uint32_t(a.whole("roi.height"))};
    }
};

// The calibration's sides: 120 (88 rows) to 8192, in multiples of 4.
constexpr double kLeastSide = 88, kLargestSide = 8192;
constexpr const char *kWidthFrom120 = "the width's own low bound is 120, above the height's";
// The four Bayer patterns and the RAW depths the calibration takes.
void Bayer(sweep::Param &param) { param.codes({0, 1, 2, 3}); }
const std::vector<long long> kRawBits = {8, 10, 12, 14, 16};
// The pieces of the block's hardware model take the block's own registers and lines.
constexpr const char *kRegister = "a value of the block's own registers or lines, which the model takes as the "
                                  "block does";
constexpr const char *kCallersCount = "the count of the caller's buffer, whose length is not passed";
constexpr const char *kField16 = "a 16-bit field: wider values are others in it";
const std::vector<std::string> kBeyond16 = {"-1", "INT_MIN", "INT_MAX", "UINT_MAX", "below low bound", "above high bound"};
// The registers of the correction block a piece of its model does not read.
constexpr const char *kModelUnread = "a register of another piece of the block's model: the entry does not read it";
// Flags of the block that any non-zero value sets.
constexpr const char *kNonZeroOn = "the block's switch: any non-zero value is on";
// A switch of the block: an 8-bit field, any non-zero value on.
void Switch(sweep::Row &row, const char *name, long long valid)
{
    row.flag(name, valid).domain(0, 255).because(kNonZeroOn).without(kBeyond16, "an 8-bit field: wider values are others in it");
}
// The block's registers of 16 bits.
void Register16(sweep::Param &param) { param.domain(0, 65535).without(kBeyond16, kField16); }
// The model's shift: 0 to 15 bits.
void ShiftParam(sweep::Row &row)
{
    row.whole("shift", sweep::Kind::Whole, 0).field({"shift"}).domain(0, 15)
        .without({"INT_MIN"}, "the register is an unsigned 8-bit number: INT_MIN is 0 there");
}
// A signed 16-bit register: wider values are others in it.
void SignedRegister16(sweep::Param &param)
{
    param.domain(-32768, 32767).without({"INT_MIN", "INT_MAX", "UINT_MAX", "below low bound", "above high bound"}, kField16);
}
// The value of a derived register, or the valid one the row's registers hold.
template <typename T> void Fill(const sweep::Args &a, const char *name, T *begin, T *end)
{
    if (a[name].label != "valid")
        std::fill(begin, end, T(a.whole(name)));
}
// The largest RAW file of a calibration: 256 frames of 8192 x 8192 16-bit samples.
constexpr long long kLargestRawFile = 256LL * 8192 * 8192 * 2;

// An ROI of the configuration (valid: on, the whole frame): at least leastWidth x leastHeight,
// inside the frame (the calibration's also at even positions and sizes).
void ConfigRoi(sweep::Row &row, long long leastWidth, long long leastHeight)
{
    Switch(row, "roi_enable", 1);
    row.whole("roi.x", sweep::Kind::Coordinate, 0).field({"roi"}).domain(0, kLargestSide - leastWidth)
        .within({"image"}, "the least width inside the frame", [leastWidth](const sweep::Args &a) {
            return sweep::Bounds{0, double(a.extent("image").width - leastWidth)};
        });
    row.whole("roi.y", sweep::Kind::Coordinate, 0).field({"roi"}).domain(0, kLargestSide - leastHeight)
        .within({"image"}, "the least height inside the frame", [leastHeight](const sweep::Args &a) {
            return sweep::Bounds{0, double(a.extent("image").height - leastHeight)};
        });
    row.whole("roi.width", sweep::Kind::Count, kWidth).field({"roi"}).domain(double(leastWidth), kLargestSide)
        .within({"image", "roi.x"}, "inside the frame from roi.x", [leastWidth](const sweep::Args &a) {
            return sweep::Bounds{double(leastWidth), double(a.extent("image").width - a.whole("roi.x"))};
        });
    row.whole("roi.height", sweep::Kind::Count, kHeight).field({"roi"}).domain(double(leastHeight), kLargestSide)
        .within({"image", "roi.y"}, "inside the frame from roi.y", [leastHeight](const sweep::Args &a) {
            return sweep::Bounds{double(leastHeight), double(a.extent("image").height - a.whole("roi.y"))};
        });
}

void ConfigParams(sweep::Row &row)
{
    // Dark frames: a black level that may be uniform (the uniform grey frame is one). The calibration
    // refuses the frames that hold none by its meshes (all 0: no level; all saturated: the white
    // level) and by the spread of the samples about their level (noise over the whole range); the
    // read step and the correction take any frame within raw_bit.
    row.frame("frame", kBits).field({"raw", "frame", "mesh", "sample"});
    row.text("raw_file_path", sweep::Kind::FilePath, "dark.raw").field({"raw_file_path", "Input Files", "file"})
        .bound(kLargestRawFile);
    row.whole("frame_num", sweep::Kind::Count, 2).field({"frame_num"}).domain(1, 256);
    ConfigRoi(row, 120, 88);
    Bayer(row.whole("bayer", sweep::Kind::Choice, 0).upTo(3).field({"bayer"}));
    row.whole("raw_bit", sweep::Kind::BitDepth, kBits).field({"raw_bit"}).codes(kRawBits);
    row.size("image", kWidth, kHeight).field({"img_width", "img_height", "width", "height", "frame", "file"})
        .domain(kLeastSide, kLargestSide).without({"width at low bound"}, kWidthFrom120);
    row.deadlineSeconds = 30;
}

// The table's switch, strength and offsets (valid: on at strength 1, the offsets at the mesh level).
void TableParams(sweep::Row &row)
{
    Switch(row, "enable", 1);
    Register16(row.whole("strength", sweep::Kind::Whole, 256).field({"strength"}));
    Register16(row.whole("offset", sweep::Kind::Whole, 256 << 4).field({"offset_r", "offset_gr", "offset_gb", "offset_b"}));
}
void ApplyTable(const sweep::Args &a, isp_cmos_lblc &table)
{
    table.lblc_attr.enable = uint8_t(a.whole("enable"));
    table.lblc_attr.strength = uint16_t(a.whole("strength"));
    if (a["offset"].label != "valid") {
        isp_lblc_lut &lut = table.lblc_lut;
        lut.offset_r = lut.offset_gr = lut.offset_gb = lut.offset_b = uint16_t(a.whole("offset"));
    }
}

std::unique_ptr<isp_cmos_lblc> FlatTable(uint16_t level)
{
    std::unique_ptr<isp_cmos_lblc> table(new isp_cmos_lblc());
    table->lblc_attr.enable = 1;
    table->lblc_attr.strength = 256;
    uint16_t *meshes[4] = {table->lblc_lut.mesh_blc_r, table->lblc_lut.mesh_blc_gr, table->lblc_lut.mesh_blc_gb,
                           table->lblc_lut.mesh_blc_b};
    for (uint16_t *mesh : meshes)
        for (int i = 0; i < LBLC_NODES; ++i)
            mesh[i] = level;
    table->lblc_lut.offset_r = table->lblc_lut.offset_gr = table->lblc_lut.offset_gb = table->lblc_lut.offset_b = level;
    return table;
}

} // namespace

SWEEP_ROW(calcLocalBlackLevel, "mpi_isp_lblc_version")
{
    row.noUserData = "writes its fixed version text into the caller's buffer of 256 bytes";
    row.call = [](const sweep::Args &, sweep::Call &c) {
        char text[LBLC_DEBUG_INFO_LEN];
        c.expect(mpi_isp_lblc_version(text) == 0 && std::string(text) == "V1.0.1", "V1.0.1");
        return c.accepted();
    };
}

SWEEP_ROW(calcLocalBlackLevel, "mpi_isp_lblc_get_debug_info")
{
    row.noUserData = "copies the library's last diagnostic into the caller's buffer of 256 bytes";
    row.call = [](const sweep::Args &, sweep::Call &c) {
        char text[LBLC_DEBUG_INFO_LEN];
        c.expect(mpi_isp_lblc_get_debug_info(text) == 0 && std::string(text) == g_debug_info, "the last diagnostic");
        return c.accepted();
    };
}

SWEEP_ROW(calcLocalBlackLevel, "mpi_isp_lblc_calibration")
{
    ConfigParams(row);
    row.outputFields({"isp_cmos_lblc"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        if (!WriteDarkFile(a))
            return c.refused("the row cannot write dark.raw");
        const Config config(a);
        std::unique_ptr<isp_cmos_lblc> table = FlatTable(77);
        c.output(table.get(), sizeof(isp_cmos_lblc), "lblc_table");
        if (mpi_isp_lblc_calibration(&config.cfg, table.get()) != 0)
            return c.refused(g_debug_info);
        const isp_lblc_lut &lut = table->lblc_lut;
        const uint16_t *meshes[4] = {lut.mesh_blc_r, lut.mesh_blc_gr, lut.mesh_blc_gb, lut.mesh_blc_b};
        const uint16_t offsets[4] = {lut.offset_r, lut.offset_gr, lut.offset_gb, lut.offset_b};
        const double white = double((1u << config.cfg.raw_bit) - 1u) * double(1u << (16 - config.cfg.raw_bit));
        for (int ch = 0; ch < 4; ++ch) {
            double sum = 0;
            for (int i = 0; i < LBLC_NODES; ++i) {
                // The mesh nodes and offsets are 16-bit fields of the block's table.
                c.inField(meshes[ch][i], 16, "mesh node (16-bit field)");
                c.within(meshes[ch][i], 1, white - 1, "mesh node above 0 and below the white level");
                sum += meshes[ch][i];
            }
            c.inField(offsets[ch], 16, "offset (16-bit field)");
            c.within(offsets[ch], sum / LBLC_NODES - 1, sum / LBLC_NODES + 1, "offset = the mesh's mean");
        }
        c.expect(table->lblc_attr.enable == 1 && table->lblc_attr.strength == 256, "enabled at strength 1");
        return c.accepted();
    };
}

SWEEP_ROW(calcLocalBlackLevel, "mpi_isp_lblc_correction")
{
    ConfigParams(row);
    row.whole("mesh level", sweep::Kind::Whole, 256 << 4)
        .field({"lblc_table", "mesh", "offset", "mesh_blc_r", "mesh_blc_gr", "mesh_blc_gb", "mesh_blc_b"})
        .domain(0, 65535).without(kBeyond16, kField16);
    TableParams(row);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        if (!WriteDarkFile(a))
            return c.refused("the row cannot write dark.raw");
        const Config config(a);
        std::unique_ptr<isp_cmos_lblc> table = FlatTable(uint16_t(a.whole("mesh level")));
        ApplyTable(a, *table);
        // raw_out holds the frame of the configured size up to 8192 a side (the library's limit);
        // beyond that only a refusal before anything is written keeps the row's buffer safe.
        const auto side = [](int32_t v) { return std::size_t(v > 0 && v <= 8192 ? v : 0); };
        std::vector<uint16_t> out(std::max<std::size_t>(side(config.cfg.img_width) * side(config.cfg.img_height),
                                                        std::size_t(kWidth) * kHeight),
                                  0x7777);
        c.output(out.data(), out.size() * 2, "raw_out");
        if (mpi_isp_lblc_correction(&config.cfg, table.get(), out.data()) != 0)
            return c.refused(g_debug_info);
        // The corrected frame is left at the RAW's bit depth.
        for (std::size_t i = 0; i < std::size_t(config.cfg.img_width) * config.cfg.img_height; ++i)
            c.inField(out[i], int(config.cfg.raw_bit), "corrected sample (raw_bit bits)");
        return c.accepted();
    };
}

SWEEP_ROW(calcLocalBlackLevel, "isp_local_blc_correction")
{
    row.frame("data_in", 16).field({"data_in"});
    row.whole("strength", sweep::Kind::Whole, 256).field({"strength", "lblc_table"}).domain(0, 65535).without(kBeyond16, kField16);
    row.whole("mesh level", sweep::Kind::Whole, 4096)
        .field({"lblc_table", "mesh", "mesh_blc_r", "mesh_blc_gr", "mesh_blc_gb", "mesh_blc_b"}).domain(0, 65535)
        .without(kBeyond16, kField16);
    Bayer(row.whole("bayer", sweep::Kind::Choice, 1).upTo(3).field({"bayer"}));
    // The frame's depth, which the dither takes as its output depth (the samples are in the 16-bit domain).
    row.whole("raw_bit", sweep::Kind::BitDepth, 16).field({"raw_bit"}).codes(kRawBits);
    // The caller's frames hold img_width x img_height samples: the row allocates them by the size.
    row.size("image", kWidth, kHeight).field({"img_width", "img_height"}).domain(kLeastSide, kLargestSide)
        .without({"width at low bound"}, kWidthFrom120);
    // The ROI lies inside the frame.
    ConfigRoi(row, 0, 0);
    Switch(row, "enable", 1);
    Register16(row.whole("offset", sweep::Kind::Whole, 4096).field({"offset_r", "offset_gr", "offset_gb", "offset_b"}));
    row.unsweptFields({"raw_file_path", "frame_num"}, "the calibration's and the RAW reader's: the entry does not read them");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        isp_lblc_calibration_cfg cfg{};
        cfg.frame_num = 1;
        cfg.bayer = int32_t(a.whole("bayer"));
        cfg.raw_bit = uint32_t(a.whole("raw_bit"));
        const sweep::Extent e = a.extent("image");
        cfg.img_width = int32_t(e.width);
        cfg.img_height = int32_t(e.height);
        cfg.roi_enable = uint8_t(a.whole("roi_enable"));
        cfg.roi = {uint32_t(a.whole("roi.x")), uint32_t(a.whole("roi.y")), uint32_t(a.whole("roi.width")),
                   uint32_t(a.whole("roi.height"))};
        std::unique_ptr<isp_cmos_lblc> table = FlatTable(uint16_t(a.whole("mesh level")));
        table->lblc_attr.strength = uint16_t(a.whole("strength"));
        ApplyTable(a, *table);
        // Frames beyond the library's sides are refused before they are read: the row gives the valid size.
        const bool held = e.width >= 1 && e.height >= 1 && e.width <= kLargestSide && e.height <= kLargestSide;
        const std::size_t samples = held ? std::size_t(e.width * e.height) : std::size_t(kWidth) * kHeight;
        const std::vector<uint32_t> in =
            sweep::SamplesAs<uint32_t>(a.fill("data_in"), samples, 16,
                                       [](std::size_t i) { return Dark(i) * 16 + 2000; });
        std::vector<uint32_t> out(in.size(), 0x12345678u);
        c.output(out.data(), out.size() * 4, "data_out");
        if (isp_local_blc_correction(in.data(), out.data(), &cfg, table.get()) != 0)
            return c.refused(g_debug_info);
        for (uint32_t v : out)
            c.inField(v, 16, "corrected sample (16-bit domain)");
        return c.accepted();
    };
}

SWEEP_ROW(calcLocalBlackLevel, "random_data")
{
    row.whole("state[0]", sweep::Kind::Whole, 1).field({"state"}).anyValue("a state bit: the generator keeps bit 0");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        uint16_t state[15];
        reg_prev_init_1(state, 15);
        state[0] = uint16_t(a.whole("state[0]") & 1);
        const uint16_t v = random_data(state);
        c.inField(v, 4, "a four-bit value");
        for (uint16_t s : state)
            c.inField(s, 1, "state bits stay 0 or 1");
        return c.accepted();
    };
}

SWEEP_ROW(calcLocalBlackLevel, "reg_prev_init_1")
{
    row.whole("count", sweep::Kind::Count, 15).anyValue(kCallersCount);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        std::vector<uint16_t> values(16, 9);
        const long long count = a.whole("count");
        // The buffer holds 16 values: a larger count is the caller's promise the row cannot keep.
        reg_prev_init_1(values.data(), int32_t(count > 16 ? 16 : count));
        for (long long i = 0; i < 16; ++i)
            c.expect(values[size_t(i)] == (i < count ? 1 : 9), "the first count values set to 1");
        return c.accepted();
    };
}

SWEEP_ROW(calcLocalBlackLevel, "copy_input_line")
{
    row.whole("count", sweep::Kind::Count, 8).anyValue(kCallersCount);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const std::vector<uint32_t> src{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        std::vector<uint32_t> dst(16, 0);
        const long long count = a.whole("count");
        // The lines hold 16 samples: a larger count is the caller's promise the row cannot keep.
        copy_input_line(src.data(), dst.data(), int32_t(count > 16 ? 16 : count));
        for (long long i = 0; i < 16; ++i)
            c.expect(dst[size_t(i)] == (i < count ? src[size_t(i)] : 0u), "the first count samples copied");
        return c.accepted();
    };
}

SWEEP_ROW(calcLocalBlackLevel, "bilinear_interp_func")
{
    row.whole("dist_x", sweep::Kind::Coordinate, 10).anyValue(kRegister);
    row.whole("inv_step_x", sweep::Kind::Whole, 256).anyValue(kRegister);
    row.whole("max_value", sweep::Kind::Whole, 65535).anyValue(kRegister);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        std::vector<uint16_t> mesh(LBLC_NODES);
        for (int i = 0; i < LBLC_NODES; ++i)
            mesh[size_t(i)] = uint16_t(1000 + 10 * (i % LBLC_GRID) + 3 * (i / LBLC_GRID));
        const int32_t v = bilinear_interp_func(mesh.data(), 4, 5, LBLC_GRID, int32_t(a.whole("dist_x")), 3,
                                               int32_t(a.whole("inv_step_x")), 512, int32_t(a.whole("max_value")));
        const int32_t largest = int32_t(a.whole("max_value"));
        c.within(v, 0, std::max(0, largest), "within 0..max_value");
        if (largest >= 2000)
            c.within(v, 1000 + 10 * 5 + 3 * 4, 1000 + 10 * 6 + 3 * 5, "between the cell's nodes");
        return c.accepted();
    };
}

SWEEP_ROW(calcLocalBlackLevel, "local_blc_processing")
{
    row.whole("sample", sweep::Kind::Whole, 3000).anyValue(kRegister);
    row.whole("mean", sweep::Kind::Whole, 4096).anyValue(kRegister);
    row.whole("strength", sweep::Kind::Whole, 256).field({"cfg"}).anyValue(kRegister);
    row.whole("shift", sweep::Kind::Whole, 0).field({"shift"})
        .anyValue("the block's shift register: the piece takes its low five bits, as the block does");
    row.unsweptFields({"enable", "dither_enable", "bayer", "bit_width", "x_offset", "grid_num_x", "y_offset",
                       "grid_num_y", "step_x", "step_y", "inv_step_x", "inv_step_y", "lut", "roi_enable", "roi"},
                      kModelUnread);
    row.unsweptFields({"reserved"}, sweep::kFieldReserved);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        std::unique_ptr<local_blc_hw_cfg> cfg(new local_blc_hw_cfg());
        cfg->strength = uint16_t(a.whole("strength"));
        cfg->shift = uint8_t(a.whole("shift"));
        const uint16_t v = local_blc_processing(uint32_t(a.whole("sample")), int32_t(a.whole("mean")), 4000, cfg.get(), true);
        // The exact scaled difference, in 128 bits.
        const __int128 expected = (__int128)int32_t(uint32_t(a.whole("sample"))) +
                                  (__int128)((long long)int32_t(a.whole("mean")) - 4000LL) * cfg->strength *
                                      ((__int128)1 << (cfg->shift & 31)) / 256;
        c.expect(v == (expected < 0 ? 0 : (expected > 65535 ? 65535 : (long long)expected)) ||
                     uint32_t(a.whole("sample")) > 65535,
                 "the sample moved by the scaled difference, within 16 bits");
        return c.accepted();
    };
}

namespace {

// The correction block's registers for a 120 x 88 frame: every mesh node at 4096, even steps.
std::unique_ptr<local_blc_hw_cfg> Registers()
{
    std::unique_ptr<local_blc_hw_cfg> cfg(new local_blc_hw_cfg());
    cfg->enable = 1;
    cfg->dither_enable = 1;
    cfg->bit_width = 12;
    cfg->strength = 256;
    cfg->grid_num_x = cfg->grid_num_y = LBLC_GRID;
    for (int i = 0; i < 32; ++i) {
        cfg->step_x[i] = 2;
        cfg->inv_step_x[i] = 2048;
    }
    for (int i = 0; i < 16; ++i) {
        cfg->step_y[i] = 2;
        cfg->inv_step_y[i] = 2048;
    }
    for (auto &lut : cfg->lut)
        for (uint16_t &node : lut)
            node = 4096;
    for (uint16_t &mean : cfg->mean)
        mean = 4000;
    return cfg;
}

// The registers of the mesh a line's black levels are read from: the shift, the offset, the steps
// and their inverses (each filling every entry; valid: the frame's even steps) and every node.
void MeshParams(sweep::Row &row)
{
    ShiftParam(row);
    SignedRegister16(row.whole("x_offset", sweep::Kind::Whole, 0));
    Register16(row.whole("step_x", sweep::Kind::Whole, 2));
    Register16(row.whole("step_y", sweep::Kind::Whole, 2));
    Register16(row.whole("inv_step_x", sweep::Kind::Whole, 2048));
    Register16(row.whole("inv_step_y", sweep::Kind::Whole, 2048));
    Register16(row.whole("lut", sweep::Kind::Whole, 4096).field({"lut", "mesh"})); // a flat mesh
}
void ApplyMesh(const sweep::Args &a, local_blc_hw_cfg &cfg)
{
    cfg.shift = uint8_t(a.whole("shift"));
    cfg.x_offset = int16_t(a.whole("x_offset"));
    Fill(a, "step_x", std::begin(cfg.step_x), std::end(cfg.step_x));
    Fill(a, "step_y", std::begin(cfg.step_y), std::end(cfg.step_y));
    Fill(a, "inv_step_x", std::begin(cfg.inv_step_x), std::end(cfg.inv_step_x));
    Fill(a, "inv_step_y", std::begin(cfg.inv_step_y), std::end(cfg.inv_step_y));
    for (auto &lut : cfg.lut)
        Fill(a, "lut", std::begin(lut), std::end(lut));
}

// The ROI registers: its switch and its position and size (valid: on, the whole frame).
constexpr const char *kRoiRegister = "an ROI register: every position and size is one (the part past the frame "
                                     "holds no sample)";
void RoiParams(sweep::Row &row)
{
    Switch(row, "roi_enable", 1);
    const std::vector<std::string> beyond32 = {"-1", "INT_MIN", "below low bound", "above high bound"};
    const std::pair<const char *, long long> fields[] = {{"roi.x", 0}, {"roi.y", 0}, {"roi.width", kWidth},
                                                         {"roi.height", kHeight}};
    for (const auto &field : fields)
        row.whole(field.first, sweep::Kind::Whole, field.second).field({field.first}).domain(0, 4294967295.0)
            .because(kRoiRegister).without(beyond32, "a 32-bit unsigned field: wider values are others in it");
}
void ApplyRoi(const sweep::Args &a, local_blc_hw_cfg &cfg)
{
    cfg.roi_enable = uint8_t(a.whole("roi_enable"));
    cfg.roi = {uint32_t(a.whole("roi.x")), uint32_t(a.whole("roi.y")), uint32_t(a.whole("roi.width")),
               uint32_t(a.whole("roi.height"))};
}

// The node counts down whose cells the vertical walk can mirror about the middle: odd, 3 to 33.
std::vector<long long> OddGridCounts()
{
    std::vector<long long> counts;
    for (long long n = 3; n <= LBLC_GRID; n += 2)
        counts.push_back(n);
    return counts;
}

// The registers the correction of a line reads: its grid's node counts, strength and means.
void LineParams(sweep::Row &row)
{
    row.whole("grid_num_x", sweep::Kind::Whole, LBLC_GRID).field({"grid_num"}).domain(2, LBLC_GRID);
    row.whole("grid_num_y", sweep::Kind::Count, LBLC_GRID).field({"grid_num"}).codes(OddGridCounts());
    Register16(row.whole("strength", sweep::Kind::Whole, 256).field({"strength"}));
    Register16(row.whole("mean", sweep::Kind::Whole, 4000).field({"mean"})); // every channel's
    RoiParams(row);
}
void ApplyLine(const sweep::Args &a, local_blc_hw_cfg &cfg)
{
    cfg.grid_num_x = uint16_t(a.whole("grid_num_x"));
    cfg.grid_num_y = uint16_t(a.whole("grid_num_y"));
    cfg.strength = uint16_t(a.whole("strength"));
    std::fill(std::begin(cfg.mean), std::end(cfg.mean), uint16_t(a.whole("mean")));
    ApplyRoi(a, cfg);
}

} // namespace

SWEEP_ROW(calcLocalBlackLevel, "get_line_blc")
{
    row.whole("row", sweep::Kind::Coordinate, 10).anyValue(kRegister);
    row.whole("ch_even", sweep::Kind::Choice, 1).upTo(3).codes({0, 1, 2, 3});
    row.whole("grid_num_x", sweep::Kind::Whole, LBLC_GRID).field({"grid_num"}).domain(2, LBLC_GRID);
    row.whole("grid_num_y", sweep::Kind::Count, LBLC_GRID).field({"grid_num"}).codes(OddGridCounts());
    MeshParams(row);
    row.unsweptFields({"enable", "dither_enable", "bayer", "bit_width", "strength", "y_offset", "mean", "roi_enable",
                       "roi"},
                      kModelUnread);
    row.unsweptFields({"reserved"}, sweep::kFieldReserved);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        std::unique_ptr<local_blc_hw_cfg> cfg = Registers();
        cfg->grid_num_x = uint16_t(a.whole("grid_num_x"));
        cfg->grid_num_y = uint16_t(a.whole("grid_num_y"));
        ApplyMesh(a, *cfg);
        const uint16_t level = uint16_t(a.whole("lut"));
        std::vector<uint16_t> line(kWidth, 7);
        c.output(line.data(), line.size() * 2, "line_blc");
        get_line_blc(int32_t(a.whole("row")), kWidth, line.data(), int32_t(a.whole("ch_even")), 2, cfg.get());
        if (line == std::vector<uint16_t>(kWidth, 7) && level != 7)
            return c.refused("get_line_blc: row, ch_even, grid_num or shift out of range (line_blc untouched)");
        for (uint16_t v : line)
            c.expect(v == level, "a flat mesh gives its level");
        return c.accepted();
    };
}

SWEEP_ROW(calcLocalBlackLevel, "lblc_line_processing")
{
    row.whole("sample", sweep::Kind::Whole, 3000).anyValue(kRegister);
    row.whole("ch_odd", sweep::Kind::Choice, 3).upTo(3).codes({0, 1, 2, 3});
    row.whole("shift", sweep::Kind::Whole, 0).anyValue(kRegister);
    LineParams(row);
    row.unsweptFields({"enable", "dither_enable", "bayer", "bit_width", "x_offset", "y_offset", "step_x", "step_y",
                       "inv_step_x", "inv_step_y", "lut"},
                      kModelUnread);
    row.unsweptFields({"reserved"}, sweep::kFieldReserved);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        std::unique_ptr<local_blc_hw_cfg> cfg = Registers();
        cfg->shift = uint8_t(a.whole("shift"));
        ApplyLine(a, *cfg);
        const std::vector<uint32_t> in(kWidth, uint32_t(a.whole("sample")));
        const std::vector<uint16_t> blc(kWidth, 4096);
        std::vector<uint32_t> out(kWidth, 0x12345678u);
        c.output(out.data(), out.size() * 4, "line_out");
        lblc_line_processing(in.data(), out.data(), kWidth, 5, blc.data(), 0, int32_t(a.whole("ch_odd")), cfg.get());
        if (out == std::vector<uint32_t>(kWidth, 0x12345678u))
            return c.refused("lblc_line_processing: ch_odd, grid_num or shift out of range (line_out untouched)");
        for (uint32_t v : out)
            c.inField(v, 16, "a 16-bit sample");
        return c.accepted();
    };
}

SWEEP_ROW(calcLocalBlackLevel, "isp_local_blc_hw")
{
    row.frame("data_in", 16);
    row.size("frame", kWidth, kHeight).field({"width"}).domain(1, kLargestSide);
    Bayer(row.whole("bayer", sweep::Kind::Choice, 2).upTo(3).field({"bayer"}));
    Switch(row, "enable", 1);
    MeshParams(row);
    LineParams(row);
    row.unsweptFields({"dither_enable", "bit_width", "y_offset"}, kModelUnread);
    row.unsweptFields({"reserved"}, sweep::kFieldReserved);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        std::unique_ptr<local_blc_hw_cfg> cfg = Registers();
        cfg->bayer = int32_t(a.whole("bayer"));
        cfg->enable = uint8_t(a.whole("enable"));
        ApplyMesh(a, *cfg);
        ApplyLine(a, *cfg);
        const sweep::Extent e = a.extent("frame");
        // The row's buffers hold the frame of its size up to 8192 a side and 2^24 samples.
        const bool held = e.width > 0 && e.height > 0 && e.width <= kLargestSide && e.height <= kLargestSide &&
                          e.width * e.height <= (1LL << 24);
        const std::size_t samples = held ? std::size_t(e.width * e.height) : std::size_t(kWidth) * kHeight;
        const std::vector<uint32_t> in = sweep::SamplesAs<uint32_t>(a.fill("data_in"), samples, 16,
                                                                    [](std::size_t i) { return Dark(i) * 16; });
        std::vector<uint32_t> out(samples, 0x12345678u);
        c.output(out.data(), out.size() * 4, "data_out");
        if (samples != std::size_t(std::max(0LL, e.width) * std::max(0LL, e.height)) && e.width > 0 && e.height > 0
            && e.width <= 10000)
            return c.refused("the row holds no frame of that width and height");
        isp_local_blc_hw(in.data(), out.data(), int32_t(e.width), int32_t(e.height), cfg.get());
        if (out == std::vector<uint32_t>(samples, 0x12345678u))
            return c.refused("isp_local_blc_hw: width, height, bayer, grid_num or shift out of range (data_out untouched)");
        for (uint32_t v : out)
            c.inField(v, 16, "a 16-bit sample");
        return c.accepted();
    };
}

SWEEP_ROW(calcLocalBlackLevel, "isp_dither")
{
    row.frame("bayer_in", 16); // the corrected samples, in the 16-bit domain
    row.whole("bit_width", sweep::Kind::BitDepth, 12).field({"bit_width"}).codes(kRawBits);
    Switch(row, "dither_enable", 1);
    RoiParams(row);
    row.unsweptFields({"enable", "bayer", "shift", "strength", "x_offset", "grid_num_x", "y_offset", "grid_num_y",
                       "step_x", "step_y", "inv_step_x", "inv_step_y", "lut", "mean"},
                      kModelUnread);
    row.unsweptFields({"reserved"}, sweep::kFieldReserved);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        std::unique_ptr<local_blc_hw_cfg> cfg = Registers();
        cfg->bit_width = uint16_t(a.whole("bit_width"));
        cfg->dither_enable = uint8_t(a.whole("dither_enable"));
        ApplyRoi(a, *cfg);
        const std::vector<uint32_t> in = sweep::SamplesAs<uint32_t>(a.fill("bayer_in"), std::size_t(kWidth) * kHeight,
                                                                    16, [](std::size_t i) { return Dark(i) * 16; });
        std::vector<uint32_t> out(in.size(), 0x12345678u);
        c.output(out.data(), out.size() * 4, "bayer_out");
        isp_dither(in.data(), out.data(), kWidth, kHeight, cfg.get());
        if (std::all_of(out.begin(), out.end(), [](uint32_t v) { return v == 0x12345678u; }))
            return c.refused("isp_dither: bit_width out of range (bayer_out untouched)");
        for (std::size_t i = 0; i < out.size(); ++i)
        {
            c.inField(out[i], 16, "a 16-bit sample");
            c.within(out[i], std::min<double>(in[i], 65535), 65535, "the sample, dithered upward");
        }
        return c.accepted();
    };
}

namespace {

// The working planes of one calibration of a size (the valid one for sizes outside the
// calibration's, which it refuses before reading).
struct Planes {
    std::vector<int32_t> sum;
    std::vector<int32_t> channel[4];
    lblc_proc proc{};

    explicit Planes(long long width = kWidth, long long height = kHeight)
    {
        if (width < 1 || height < 1 || width > 8192 || height > 8192) {
            width = kWidth;
            height = kHeight;
        }
        sum.assign(std::size_t(width) * std::size_t(height), 0);
        proc.sum_plane = sum.data();
        for (int ch = 0; ch < 4; ++ch) {
            // At least one value, so that a plane of a frame of one row or column has storage.
            channel[ch].assign(std::max<std::size_t>(std::size_t(width / 2) * std::size_t(height / 2), 1), 4000 + 10 * ch);
            proc.ch_plane[ch] = channel[ch].data();
        }
    }
};

// A frame of the row's size at the valid bit depth.
isp_lblc_calibration_cfg FrameConfig(const sweep::Args &a)
{
    isp_lblc_calibration_cfg cfg{};
    cfg.raw_bit = uint32_t(a.whole("raw_bit"));
    cfg.bayer = int32_t(a.whole("bayer"));
    cfg.img_width = int32_t(a.extent("image").width);
    cfg.img_height = int32_t(a.extent("image").height);
    return cfg;
}

// The frame the smoothing and the resampling check: its size, Bayer pattern and depth; the fields
// of the file and the ROI are the read step's.
void FrameParams(sweep::Row &row)
{
    row.size("image", kWidth, kHeight).field({"img_width", "img_height"}).domain(kLeastSide, kLargestSide)
        .without({"width at low bound"}, kWidthFrom120);
    Bayer(row.whole("bayer", sweep::Kind::Choice, 0).upTo(3).field({"bayer"}));
    row.whole("raw_bit", sweep::Kind::BitDepth, kBits).field({"raw_bit"}).codes(kRawBits);
    row.unsweptFields({"raw_file_path", "frame_num", "roi_enable", "roi"}, "the read step's: the entry does not read it");
    row.unsweptFields({"sum_plane", "ch_mean"}, "the read step's working plane and means: the entry does not read them");
    row.unsweptFields({"ch_plane"}, "the caller's channel planes of (img_width / 2) x (img_height / 2) samples, which "
                                    "the row allocates by the image's size and fills with flat levels");
}

} // namespace

SWEEP_ROW(calcLocalBlackLevel, "lblc_calibration_read_and_split_frames")
{
    ConfigParams(row);
    row.outputFields({"sum_plane", "ch_plane", "ch_mean"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        if (!WriteDarkFile(a))
            return c.refused("the row cannot write dark.raw");
        const Config config(a);
        Planes planes(config.cfg.img_width, config.cfg.img_height);
        c.output(planes.channel[0].data(), planes.channel[0].size() * 4, "ch_plane[0]");
        if (lblc_calibration_read_and_split_frames(&config.cfg, &planes.proc) != 0)
            return c.refused(g_debug_info);
        for (int ch = 0; ch < 4; ++ch)
            c.inField(planes.proc.ch_mean[ch], 16, "ch_mean in the 16-bit domain");
        return c.accepted();
    };
}

SWEEP_ROW(calcLocalBlackLevel, "lblc_calibration_image_process")
{
    FrameParams(row);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const isp_lblc_calibration_cfg cfg = FrameConfig(a);
        Planes planes(cfg.img_width, cfg.img_height);
        c.output(planes.channel[1].data(), planes.channel[1].size() * 4, "ch_plane[1]");
        g_debug_info[0] = '\0';
        lblc_calibration_image_process(&cfg, &planes.proc);
        if (g_debug_info[0] != '\0') // the refusal's diagnostic
            return c.refused(g_debug_info);
        for (int32_t v : planes.channel[1])
            c.expect(v == 4010, "a flat plane stays flat");
        return c.accepted();
    };
}

SWEEP_ROW(calcLocalBlackLevel, "resample_image")
{
    FrameParams(row);
    // Steps from node 1 on of a sample at least, the 32 within the channel plane's side (valid: the
    // grid of the valid frame, steps of 2 and 1; the others fill every step).
    const auto within = [](long long side) { return sweep::Bounds{1, std::floor(double(std::max(side, 0LL) / 2) / 32)}; };
    row.whole("step_x", sweep::Kind::Whole, 1).field({"step_x"}).domain(1, kLargestSide / 2 / 32)
        .within({"image"}, "the nodes on the channel plane", [within](const sweep::Args &a) {
            return within(a.extent("image").width);
        });
    row.whole("step_y", sweep::Kind::Whole, 1).field({"step_y"}).domain(1, kLargestSide / 2 / 32)
        .within({"image"}, "the nodes on the channel plane", [within](const sweep::Args &a) {
            return within(a.extent("image").height);
        });
    row.unsweptFields({"grid_num_x", "grid_num_y"}, "the resampling takes the 33 x 33 nodes of every mesh");
    row.outputFields({"mesh_blc_r", "mesh_blc_gr", "mesh_blc_gb", "mesh_blc_b"});
    row.unsweptFields({"lblc_attr", "offset_r", "offset_gr", "offset_gb", "offset_b"},
                      "set by the calibration after the resampling: the entry does not read them");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const isp_lblc_calibration_cfg cfg = FrameConfig(a);
        Planes planes(cfg.img_width, cfg.img_height);
        isp_lblc_grid_step grid{};
        grid.grid_num_x = grid.grid_num_y = LBLC_GRID;
        for (int i = 1; i < LBLC_GRID; ++i) {
            grid.step_x[i] = int16_t(i <= 28 ? 2 : 1);
            grid.step_y[i] = int16_t(i <= 12 ? 2 : 1);
        }
        if (a["step_x"].label != "valid")
            std::fill(grid.step_x + 1, grid.step_x + LBLC_GRID, int16_t(a.whole("step_x")));
        if (a["step_y"].label != "valid")
            std::fill(grid.step_y + 1, grid.step_y + LBLC_GRID, int16_t(a.whole("step_y")));
        std::unique_ptr<isp_cmos_lblc> table = FlatTable(77);
        c.output(table.get(), sizeof(isp_cmos_lblc), "lblc_table");
        g_debug_info[0] = '\0';
        resample_image(&cfg, &planes.proc, &grid, table.get());
        if (table->lblc_lut.mesh_blc_r[0] == 77)
            return c.refused(g_debug_info);
        const uint16_t *meshes[4] = {table->lblc_lut.mesh_blc_r, table->lblc_lut.mesh_blc_gr,
                                     table->lblc_lut.mesh_blc_gb, table->lblc_lut.mesh_blc_b};
        for (const uint16_t *mesh : meshes)
            for (int i = 0; i < LBLC_NODES; ++i)
                c.inField(mesh[i], 16, "mesh node (16-bit field)");
        for (int i = 0; i < LBLC_NODES; ++i)
            c.within(table->lblc_lut.mesh_blc_gr[i], 4009, 4011, "a flat plane gives a flat mesh");
        return c.accepted();
    };
}
