// Rows of calcColorShading: the colour and luminance shading calibrations from one flat-field
// RAW file per light, and the grid's sampling map. The RAW files are written by the row into the
// call's working folder.
#include "sweep.h"

#include "acs_calibration.h"

#include <opencv2/core.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 128;
constexpr int kHeight = 120;
constexpr int kBits = 12;
constexpr int kLights = 7; // slots 0..6: the required six and H

// The radial fall-off of a width x height frame at a squared distance from its centre; flat over
// the reader's centre window (20 plane elements, 40 pixels, about the centre), so that the
// white-level bound holds at its level.
double Fall(double squared, long long width, long long height)
{
    constexpr double kCentreWindow = 2 * 20.0 * 20.0;
    return 1 - 0.35 * std::max(squared, kCentreWindow) / (double(width * width) / 4.0 + double(height * height) / 4.0);
}

// The brightest level of the colour planes (B of slot 0) and of the luminance plane (G), at 12 bits.
constexpr double kBrightestColour = 2100;
constexpr double kBrightestGreen = 1800;

// The sensor at the configuration's bit depth (the 12-bit signal scaled).
int RenderedBits(long long rawBit) { return int(std::clamp<long long>(rawBit, 8, 16)); }
double AtDepth(double signal, long long rawBit) { return std::floor(std::ldexp(signal, RenderedBits(rawBit) - kBits)); }

struct Light {
    long long width = kWidth, height = kHeight;
    double black = 200;
    long long rawBit = kBits;
};

// A flat field of one light over the black level, clipped at the white level: its R and B levels
// move with the slot, the fall-off is radial.
double LightSample(int slot, std::size_t i, const Light &light)
{
    const std::size_t x = i % std::size_t(light.width);
    const std::size_t y = i / std::size_t(light.width);
    const double dx = double(x) - double(light.width) / 2.0;
    const double dy = double(y) - double(light.height) / 2.0;
    const double fall = Fall(dx * dx + dy * dy, light.width, light.height);
    const int code = int(((y & 1) << 1) | (x & 1)); // RGGB
    const double level = code == 0 ? 900 + 120 * slot : code == 3 ? kBrightestColour - 120 * slot : kBrightestGreen;
    const double colourFall = code == 0 ? 1 - 0.05 * slot * (1 - fall) : 1;
    const double signal = AtDepth(std::floor(level * fall * colourFall), light.rawBit);
    return std::min(light.black + signal, std::ldexp(1.0, RenderedBits(light.rawBit)) - 1);
}

// The black level leaves the brightest plane the call reads below the white level: a centre
// window at the white level is saturated.
void BlackBelowWhite(sweep::Row &row, double brightest)
{
    for (sweep::Param &param : row.params)
        if (param.name == "black_level")
            param.within({"raw_bit"}, "at most the white level minus the brightest plane's level", [brightest](const sweep::Args &a) {
                const long long rawBit = a.whole("raw_bit");
                const sweep::Extent image = a.extent("image");
                const double peak = AtDepth(std::floor(brightest * Fall(0, image.width, image.height)), rawBit);
                const int bits = int(std::clamp<long long>(rawBit, 0, 30));
                return sweep::Bounds{0, std::ldexp(1.0, bits) - 2 - peak};
            });
}

bool WriteRaw(const std::string &path, int slot, sweep::Fill fill, std::size_t count, const Light &light)
{
    const std::vector<uint16_t> samples = sweep::SamplesAs<uint16_t>(
        fill, count, kBits, [slot, &light](std::size_t i) { return LightSample(slot, i, light); });
    FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const bool written = std::fwrite(samples.data(), 2, samples.size(), f) == samples.size();
    return std::fclose(f) == 0 && written;
}

void ConfigParams(sweep::Row &row)
{
    // Flat fields of the lights: a uniform frame is one (maps of 1.0). The reader refuses, for every
    // entry that reads the files, the all-0 and the saturated frames (no signal above the black
    // level, or saturated, at the frame centre) and the noise frames (the centre's samples spread
    // beyond their level).
    row.frame("frame", kBits).field({"signal", "level", "raw", "table"});
    row.size("image", kWidth, kHeight).field({"img_width", "img_height", "raw"}).domain(120, 8192);
    row.whole("bayer", sweep::Kind::Choice, 0).upTo(3).codes(0, 3);
    row.whole("raw_bit", sweep::Kind::BitDepth, kBits).codes({8, 10, 12, 14, 16});
    row.whole("black_level", sweep::Kind::Whole, 200).field({"black level", "signal", "table"}).domain(0, 4095);
    // The model strengths the calibration page takes: the first from -1 to 1, the step from 0 to 1.
    row.real("model_ar_min", sweep::Kind::Ratio, 0.2).domain(-1, 1);
    row.real("model_ar_step", sweep::Kind::Ratio, 0.05).domain(0, 1);
    row.real("model_ab_min", sweep::Kind::Ratio, 0.2).domain(-1, 1);
    row.real("model_ab_step", sweep::Kind::Ratio, 0.05).domain(0, 1);
    row.unsweptFields({"tmp_path", "isp_acs_calibration_cfg.grid_num_x", "isp_acs_calibration_cfg.grid_num_y"},
                      sweep::kFieldNotRead);
    row.deadlineSeconds = 60;
}

// The RAW file of slot A, which every calibration reads: the row writes it as light1.raw and gives
// the path the parameter holds.
constexpr const char *kRawPath = "raw_path[1]";

void RawPathParam(sweep::Row &row)
{
    row.text(kRawPath, sweep::Kind::FilePath, "light1.raw").field({"raw_path", "fopen", "raw"});
}

// The presence of slot U30, beyond the seven the row always gives: a caller gives the file of each
// light it marks present.
constexpr const char *kOptionalLight = "light_valid[7]";

void LightValidParam(sweep::Row &row)
{
    row.whole(kOptionalLight, sweep::Kind::Whole, 1).field({"light_valid", "light"})
        .anyValue("a slot is present when its entry is non-zero and absent when 0: every value is one of the two");
}

// The maps of the working records: caller's planes of (img_height / 2) x (img_width / 2) doubles.
constexpr const char *kPlanes = "the caller's planes of (img_height / 2) x (img_width / 2) doubles, passed without a "
                                "size: the row allocates them by the configuration it gives";

// Writes the RAW file of a slot at the configured size (up to the library's sides; beyond them, a
// file of the valid size) and names it in the configuration.
void AddLight(isp_acs_calibration_cfg &cfg, int slot, const sweep::Args &a)
{
    const bool fits = cfg.img_width > 0 && cfg.img_height > 0 && cfg.img_width <= 8192 && cfg.img_height <= 8192;
    Light light;
    if (fits) {
        light.width = cfg.img_width;
        light.height = cfg.img_height;
    }
    light.black = double(std::clamp<long long>(a.whole("black_level"), 0, 65535));
    light.rawBit = cfg.raw_bit;
    const std::string path = "light" + std::to_string(slot) + ".raw";
    std::snprintf(cfg.raw_path[slot], ACS_PATH_LEN, "%s", path.c_str());
    cfg.light_valid[slot] = WriteRaw(path, slot, a.fill("frame"), std::size_t(light.width * light.height), light) ? 1 : 0;
}

// The value of a parameter the row may not have.
const sweep::Value *Find(const sweep::Args &a, const std::string &name)
{
    for (const auto &value : a.values)
        if (value.first == name)
            return &value.second;
    return nullptr;
}

// The configuration with the RAW files of the valid size written for slots 0..6 (up to the
// library's sides, the configured size; beyond them, files of the valid size).
std::unique_ptr<isp_acs_calibration_cfg> ConfigOf(const sweep::Args &a)
{
    std::unique_ptr<isp_acs_calibration_cfg> cfg(new isp_acs_calibration_cfg());
    cfg->bayer = int32_t(a.whole("bayer"));
    cfg->raw_bit = int32_t(a.whole("raw_bit"));
    cfg->img_width = int32_t(a.extent("image").width);
    cfg->img_height = int32_t(a.extent("image").height);
    cfg->grid_num_x = cfg->grid_num_y = ACS_GRID_NUM;
    for (int32_t &level : cfg->black_level)
        level = int32_t(a.whole("black_level"));
    cfg->model_ar_min = a.real("model_ar_min");
    cfg->model_ar_step = a.real("model_ar_step");
    cfg->model_ab_min = a.real("model_ab_min");
    cfg->model_ab_step = a.real("model_ab_step");
    cfg->y_light_type[0] = ACS_LIGHT_A;
    cfg->y_light_type[1] = ACS_LIGHT_D50;
    for (int slot = 0; slot < kLights; ++slot)
        AddLight(*cfg, slot, a);
    const sweep::Value *path = Find(a, kRawPath);
    if (path != nullptr)
        std::snprintf(cfg->raw_path[ACS_LIGHT_A], ACS_PATH_LEN, "%s", path->text.c_str());
    const sweep::Value *optional = Find(a, kOptionalLight);
    if (optional != nullptr && optional->whole != 0) {
        AddLight(*cfg, ACS_LIGHT_U30, a);
        cfg->light_valid[ACS_LIGHT_U30] = int32_t(optional->whole);
    }
    return cfg;
}

std::unique_ptr<isp_cmos_acs> SeededRecord()
{
    std::unique_ptr<isp_cmos_acs> acs(new isp_cmos_acs);
    std::memset(acs.get(), 0x5A, sizeof(isp_cmos_acs));
    return acs;
}

// Luminance gains: unsigned 16-bit fields with 10 fraction bits, at least 1.0 (the maximum over
// the map divided by each sample), up to rounding.
void CheckLuminance(sweep::Call &c, const isp_cmos_acs &acs)
{
    for (const auto *table : {&acs.acs_y_shading_lut.g_param_high_ct, &acs.acs_y_shading_lut.g_param_low_ct})
        for (const auto &row : *table)
            for (uint16_t gain : row) {
                c.inField(gain, 16, "luminance gain (16-bit field)");
                c.within(gain, 1000, 65535, "luminance gain of at least 1.0");
            }
}

// Colour tables: single-precision reciprocals of fall-offs, finite and above 0.
void CheckColour(sweep::Call &c, const isp_cmos_acs &acs)
{
    const isp_acs_color_shading_lut &lut = acs.acs_color_shading_lut;
    for (const auto *map : {&lut.avg_rg_map, &lut.avg_bg_map, &lut.prof_rg_map, &lut.prof_bg_map})
        for (const auto &row : *map) {
            c.finite(row, ACS_GRID_NUM, "colour shading table");
            for (float v : row)
                c.within(v, FLT_MIN, FLT_MAX, "colour shading table entry above 0");
        }
}

} // namespace

SWEEP_ROW(calcColorShading, "mpi_isp_acs_version")
{
    row.noUserData = "copies its fixed version text into the caller's buffer of 256 bytes";
    row.call = [](const sweep::Args &, sweep::Call &c) {
        char text[ACS_PATH_LEN];
        c.expect(mpi_isp_acs_version(text) == 0 && std::string(text) == "V1.0.0", "V1.0.0");
        return c.accepted();
    };
}

SWEEP_ROW(calcColorShading, "mpi_isp_acs_calibration")
{
    ConfigParams(row);
    BlackBelowWhite(row, kBrightestColour);
    RawPathParam(row);
    LightValidParam(row);
    row.unsweptFields({"y_light_type"}, "the colour calibration's luminance tables are those of slots A and D50 always");
    row.outputFields({"isp_cmos_acs", "isp_acs_light_coordinate"});
    row.siblings = "shading calibration configuration";
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const std::unique_ptr<isp_acs_calibration_cfg> cfg = ConfigOf(a);
        std::unique_ptr<isp_cmos_acs> acs = SeededRecord();
        isp_acs_light_coordinate coordinate;
        std::memset(&coordinate, 0x5A, sizeof coordinate);
        c.output(acs.get(), sizeof(isp_cmos_acs), "acs");
        c.output(coordinate, "coordinate");
        if (mpi_isp_acs_calibration(cfg.get(), acs.get(), &coordinate) != 0)
            return c.refused();
        CheckColour(c, *acs);
        for (int16_t index : acs->acs_calib_param.light_index)
            c.within(index, -1, 24, "light index: a model number or -1");
        for (const auto &point : coordinate.light_coord) {
            c.within(point.x, -1, 24, "light coordinate x: a B/G model number or -1");
            c.within(point.y, -1, 24, "light coordinate y: an R/G model number or -1");
        }
        c.finite(acs->acs_calib_param.model_ar_min, "model_ar_min");
        CheckLuminance(c, *acs);
        return c.accepted();
    };
}

namespace {

// The luminance calibration reads the RAW files of its two slots: the second is a parameter (the
// first is slot A). A slot of the ten; the row writes files for slots 0 to 6 and for the slot it
// names, as a caller gives the file of the light it names.
void LuminanceParams(sweep::Row &row)
{
    RawPathParam(row);
    row.whole("y_light_type", sweep::Kind::Choice, ACS_LIGHT_D50).upTo(ACS_LIGHT_NUM - 1)
        .field({"y_light_type", "raw"}).codes(0, ACS_LIGHT_NUM - 1);
    row.unsweptFields({"light_valid"}, "the luminance calibration reads the files of its two slots, marked or not");
}

std::unique_ptr<isp_acs_calibration_cfg> LuminanceConfigOf(const sweep::Args &a)
{
    std::unique_ptr<isp_acs_calibration_cfg> cfg = ConfigOf(a);
    cfg->y_light_type[1] = int32_t(a.whole("y_light_type"));
    if (cfg->y_light_type[1] >= kLights && cfg->y_light_type[1] < ACS_LIGHT_NUM)
        AddLight(*cfg, cfg->y_light_type[1], a);
    return cfg;
}

// What the luminance calibration leaves of the record it fills.
constexpr const char *kNotLuminance = "left as the caller gave it: the entry writes the luminance tables and their light types only";

} // namespace

SWEEP_ROW(calcColorShading, "mpi_isp_y_shading_calibration")
{
    ConfigParams(row);
    BlackBelowWhite(row, kBrightestGreen);
    LuminanceParams(row);
    row.outputFields({"acs_y_shading_lut", "light_type_g_high", "light_type_g_low"});
    row.unsweptFields({"acs_attr", "acs_color_shading_lut", "acs_calib_param.light_index", "acs_calib_param.model_ar_min",
                       "acs_calib_param.model_ar_step", "acs_calib_param.model_ab_min", "acs_calib_param.model_ab_step"},
                      kNotLuminance);
    row.siblings = "shading calibration configuration";
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const std::unique_ptr<isp_acs_calibration_cfg> cfg = LuminanceConfigOf(a);
        std::unique_ptr<isp_cmos_acs> acs = SeededRecord();
        c.output(acs.get(), sizeof(isp_cmos_acs), "acs");
        if (mpi_isp_y_shading_calibration(cfg.get(), acs.get()) != 0)
            return c.refused();
        CheckLuminance(c, *acs);
        c.expect(acs->acs_calib_param.light_type_g_high >= 0 && acs->acs_calib_param.light_type_g_low >= 0,
                 "light types of the luminance tables");
        return c.accepted();
    };
}

SWEEP_ROW(calcColorShading, "resample_image_map")
{
    // The grid is 33 x 33; its 32 equal steps span at most the largest half plane, 4096 pixels.
    row.whole("grid_num", sweep::Kind::Count, ACS_GRID_NUM).field({"grid_num_x", "grid_num_y", "grid", "acs_table"})
        .codes({ACS_GRID_NUM});
    row.whole("step", sweep::Kind::Whole, 2).field({"x_step", "y_step", "step", "grid"}).domain(1, 4096 / (ACS_GRID_NUM - 1));
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        isp_lsc_grid_step grid{};
        grid.grid_num_x = grid.grid_num_y = uint16_t(a.whole("grid_num"));
        for (int k = 1; k < ACS_GRID_NUM; ++k)
            grid.x_step[k] = grid.y_step[k] = uint16_t(a.whole("step"));
        cv::Mat mapX, mapY;
        if (resample_image_map(mapX, mapY, &grid) != 0)
            return c.refused();
        c.expect(mapX.rows == ACS_GRID_NUM && mapX.cols == ACS_GRID_NUM && mapX.type() == CV_32F, "33 x 33 map");
        std::vector<double> xy;
        for (int i = 0; i < ACS_GRID_NUM; ++i)
            for (int j = 0; j < ACS_GRID_NUM; ++j) {
                xy.push_back(mapX.at<float>(i, j));
                xy.push_back(mapY.at<float>(i, j));
            }
        const double side = double(a.whole("step") & 0xFFFF) * (ACS_GRID_NUM - 1);
        c.coversFrame(xy.data(), xy.size() / 2, side, side, 1, "grid nodes");
        return c.accepted();
    };
}

namespace {

// The pieces take maps the caller sizes by the configuration: their rows keep the valid size
// and sweep what the pieces themselves read.
void PieceParams(sweep::Row &row)
{
    ConfigParams(row);
    // The maps are the caller's, (img_height / 2) x (img_width / 2) doubles: other sizes would
    // be the caller's own overrun.
    row.params[1].without({"0 x 0", "0 wide", "0 high", "-1 x -1", "1 x 1", "odd", "2^20 wide", "2^20 high",
                           "INT_MAX x INT_MAX", "width at low bound", "width at high bound", "height at low bound",
                           "height at high bound", "width below low bound", "width above high bound",
                           "height below low bound", "height above high bound"},
                          "no size is passed with the caller's maps: they hold the valid size");
}

// The working maps of the seven lights and their fusion, of the valid size.
struct Maps {
    static constexpr std::size_t kPlane = std::size_t(kWidth / 2) * (kHeight / 2);
    std::vector<double> storage = std::vector<double>(kPlane * (3 * ACS_LIGHT_NUM + 2 * ACS_LIGHT_NUM + 2 + 6), 0.0);
    acs_light_avg avg[ACS_LIGHT_NUM] = {};
    acs_light_fusion fusion = {};

    Maps()
    {
        std::size_t next = 0;
        auto take = [&] { return storage.data() + kPlane * next++; };
        for (auto &light : avg) {
            light.rg_map = take();
            light.bg_map = take();
            light.g_map = take();
        }
        for (int k = 0; k < ACS_LIGHT_NUM; ++k) {
            fusion.rg_map[k] = take();
            fusion.bg_map[k] = take();
        }
        fusion.y_g_map[0] = take();
        fusion.y_g_map[1] = take();
        for (double **map : {&fusion.avg_rg, &fusion.avg_bg, &fusion.prof_rg, &fusion.prof_bg, &fusion.y_gain_high,
                             &fusion.y_gain_low})
            *map = take();
    }
};

} // namespace

SWEEP_ROW(calcColorShading, "acs_single_light_average")
{
    PieceParams(row);
    BlackBelowWhite(row, kBrightestColour);
    RawPathParam(row);
    LightValidParam(row);
    row.unsweptFields({"y_light_type"}, sweep::kFieldNotRead);
    row.unsweptFields({"acs_light_avg"}, std::string("filled: ") + kPlanes);
    row.whole("light_num", sweep::Kind::Count, ACS_LIGHT_NUM).field({"light_num"}).domain(ACS_LIGHT_NUM, INT32_MAX)
        .because("the length of the caller's array of maps: any that holds the lights the library writes");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const std::unique_ptr<isp_acs_calibration_cfg> cfg = ConfigOf(a);
        Maps maps;
        if (acs_single_light_average(cfg.get(), maps.avg, int(a.whole("light_num"))) != 0)
            return c.refused();
        for (int slot = 0; slot < kLights; ++slot) {
            c.finite(maps.avg[slot].rg_map, Maps::kPlane, "rg_map");
            c.finite(maps.avg[slot].g_map, Maps::kPlane, "g_map");
        }
        return c.accepted();
    };
}

SWEEP_ROW(calcColorShading, "acs_calc_light_index")
{
    PieceParams(row);
    BlackBelowWhite(row, kBrightestColour);
    LightValidParam(row);
    row.unsweptFields({"raw_path", "y_light_type"}, "the entry reads the fused maps, not the RAW files");
    row.unsweptFields({"acs_light_fusion.rg_map", "acs_light_fusion.bg_map", "avg_rg", "avg_bg", "prof_rg", "prof_bg"},
                      std::string("the fused maps of the row's RAW files: ") + kPlanes);
    row.unsweptFields({"y_g_map", "y_gain_high", "y_gain_low", "acs_light_fusion.light_type_g_high",
                       "acs_light_fusion.light_type_g_low"},
                      sweep::kFieldNotRead);
    // The size of the caller's index array: at least the 64 the library writes.
    row.whole("index_num", sweep::Kind::Count, ACS_LIGHT_INDEX_NUM).field({"index_num"}).domain(ACS_LIGHT_INDEX_NUM, INT32_MAX)
        .because("the length of the caller's index array: any that holds the 64 the library writes");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const std::unique_ptr<isp_acs_calibration_cfg> cfg = ConfigOf(a);
        Maps maps;
        int16_t index[ACS_LIGHT_INDEX_NUM];
        std::fill(index, index + ACS_LIGHT_INDEX_NUM, int16_t(77));
        if (acs_single_light_average(cfg.get(), maps.avg, ACS_LIGHT_NUM) != 0)
            return c.refused();
        acs_src_valid lists;
        acs_multi_light_fusion(cfg.get(), maps.avg, &lists, &maps.fusion, ACS_LIGHT_NUM);
        c.output(index, "light_index");
        if (acs_calc_light_index(cfg.get(), &maps.fusion, index, int(a.whole("index_num"))) != 0)
            return c.refused();
        for (int16_t entry : index)
            c.within(entry, -1, 24, "light index: a model number or -1");
        return c.accepted();
    };
}

SWEEP_ROW(calcColorShading, "y_shading_calibration")
{
    PieceParams(row);
    BlackBelowWhite(row, kBrightestGreen);
    // A slot of the ten; the row writes files for slots 0 to 6 and for the slot it names, as a
    // caller gives the file of the light it names.
    LuminanceParams(row);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const std::unique_ptr<isp_acs_calibration_cfg> cfg = LuminanceConfigOf(a);
        std::vector<double> high(Maps::kPlane, -7.5), low(Maps::kPlane, -7.5);
        int16_t highType = 77;
        int16_t lowType = 77;
        c.output(high.data(), high.size() * sizeof(double), "high");
        c.output(highType, "high_type");
        if (y_shading_calibration(cfg.get(), high.data(), low.data(), highType, lowType) != 0)
            return c.refused();
        c.finite(high.data(), high.size(), "high gains");
        c.finite(low.data(), low.size(), "low gains");
        c.expect(highType >= 0 && lowType >= 0, "light types of the luminance gains");
        return c.accepted();
    };
}

namespace {

// Maps averaged from the row's RAW files and fused as the calibration fuses them.
bool Fused(const isp_acs_calibration_cfg &cfg, Maps &maps)
{
    if (acs_single_light_average(&cfg, maps.avg, ACS_LIGHT_NUM) != 0)
        return false;
    const acs_src_valid lists;
    acs_multi_light_fusion(&cfg, maps.avg, &lists, &maps.fusion, ACS_LIGHT_NUM);
    return true;
}

// The symmetric grid of the valid size, its inner steps replaced by the row's step when derived.
isp_lsc_grid_step GridOf(const sweep::Args &a)
{
    isp_lsc_grid_step grid{};
    grid.grid_num_x = grid.grid_num_y = uint16_t(a.whole("grid_num"));
    for (int k = 1; k < ACS_GRID_NUM; ++k) {
        grid.x_step[k] = 2;
        grid.y_step[k] = k <= 2 || k >= ACS_GRID_NUM - 2 ? 1 : 2;
        if (a["step"].label != "valid")
            grid.x_step[k] = uint16_t(a.whole("step"));
        if (a["y_step"].label != "valid")
            grid.y_step[k] = uint16_t(a.whole("y_step"));
    }
    return grid;
}

void GridParams(sweep::Row &row)
{
    // The grid is 33 x 33, and its 32 steps span at most the 64 columns and 60 rows of the half
    // plane: uniform steps of 1 or 2 columns, of 1 row.
    row.whole("grid_num", sweep::Kind::Count, ACS_GRID_NUM).field({"grid_num_x", "grid_num_y", "grid_num"})
        .codes({ACS_GRID_NUM});
    row.whole("step", sweep::Kind::Whole, 2).field({"x_step"}).codes({1, 2});
    row.whole("y_step", sweep::Kind::Whole, 2).field({"y_step"}).codes({1});
    row.unsweptFields({"raw_path", "light_valid", "y_light_type"}, "the entry reads the fused maps, not the RAW files");
}

// The lights of the fused maps, each list of the one slot its parameter names.
constexpr const char *kLightLists[] = {"avg_rg_lights", "avg_bg_lights", "prof_rg_lights", "prof_bg_lights", "y_lights"};

acs_src_valid ListsOf(const sweep::Args &a)
{
    acs_src_valid lists;
    std::vector<acs_light_list> *members[] = {&lists.avg_rg_lights, &lists.avg_bg_lights, &lists.prof_rg_lights,
                                             &lists.prof_bg_lights, &lists.y_lights};
    for (std::size_t k = 0; k < std::size(kLightLists); ++k)
        members[k]->push_back(static_cast<acs_light_list>(int32_t(a.whole(kLightLists[k]))));
    return lists;
}

} // namespace

SWEEP_ROW(calcColorShading, "acs_multi_light_fusion")
{
    PieceParams(row);
    BlackBelowWhite(row, kBrightestColour);
    LightValidParam(row);
    row.whole("light_num", sweep::Kind::Count, ACS_LIGHT_NUM).field({"light_num"}).domain(ACS_LIGHT_NUM, INT32_MAX)
        .because("the length of the caller's array of maps: any that holds the lights the library writes");
    // Each list of the lights that form a fused map: the slot the row's one-light list names (an
    // absent slot leaves the map without lights).
    for (const char *list : kLightLists)
        row.whole(list, sweep::Kind::Choice, ACS_LIGHT_D50).upTo(ACS_LIGHT_NUM - 1).codes(0, ACS_LIGHT_NUM - 1)
            .width(32).without({"2^32"}, "an int32_t: 2^32 is the slot 0");
    row.unsweptFields({"raw_path"}, "printed as the name of the light in the progress lines only");
    row.unsweptFields({"y_light_type"}, sweep::kFieldNotRead);
    row.unsweptFields({"acs_light_avg"}, std::string("the maps of the row's RAW files: ") + kPlanes);
    row.unsweptFields({"acs_light_fusion.rg_map", "acs_light_fusion.bg_map", "y_g_map", "avg_rg", "avg_bg", "prof_rg",
                       "prof_bg", "y_gain_high", "y_gain_low"},
                      std::string("filled: ") + kPlanes);
    row.outputFields({"acs_light_fusion.light_type_g_high", "acs_light_fusion.light_type_g_low"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const std::unique_ptr<isp_acs_calibration_cfg> cfg = ConfigOf(a);
        Maps maps;
        if (acs_single_light_average(cfg.get(), maps.avg, ACS_LIGHT_NUM) != 0)
            return c.refused();
        std::fill(maps.fusion.avg_rg, maps.fusion.avg_rg + Maps::kPlane, -7.5);
        c.output(maps.fusion.avg_rg, Maps::kPlane * sizeof(double), "avg_rg");
        const acs_src_valid lists = ListsOf(a);
        acs_multi_light_fusion(cfg.get(), maps.avg, &lists, &maps.fusion, int(a.whole("light_num")));
        if (maps.fusion.avg_rg[0] == -7.5 && maps.fusion.avg_rg[Maps::kPlane - 1] == -7.5)
            return c.refused();
        for (const double *map : {maps.fusion.avg_rg, maps.fusion.avg_bg, maps.fusion.prof_rg, maps.fusion.prof_bg})
            c.finite(map, Maps::kPlane, "fused map");
        return c.accepted();
    };
}

namespace {

// Resamples the fused maps of the row's files on the row's grid: the colour and luminance
// tables, or the luminance tables alone.
sweep::Outcome ResampleCall(bool colour, const sweep::Args &a, sweep::Call &c)
{
    const std::unique_ptr<isp_acs_calibration_cfg> cfg = ConfigOf(a);
    Maps maps;
    if (!Fused(*cfg, maps))
        return c.refused();
    const isp_lsc_grid_step grid = GridOf(a);
    std::unique_ptr<isp_cmos_acs> acs = SeededRecord();
    c.output(acs.get(), sizeof(isp_cmos_acs), "acs");
    const int result = colour ? resample_image(cfg.get(), &maps.fusion, &grid, acs.get())
                              : resample_y_image(cfg.get(), maps.fusion.y_gain_high, maps.fusion.y_gain_low, &grid,
                                                 acs.get());
    if (result != 0)
        return c.refused();
    if (colour)
        CheckColour(c, *acs);
    CheckLuminance(c, *acs);
    return c.accepted();
}

} // namespace

SWEEP_ROW(calcColorShading, "resample_image")
{
    PieceParams(row);
    BlackBelowWhite(row, kBrightestColour);
    GridParams(row);
    row.unsweptFields({"avg_rg", "avg_bg", "prof_rg", "prof_bg", "y_gain_high", "y_gain_low"},
                      std::string("the fused maps of the row's RAW files: ") + kPlanes);
    row.unsweptFields({"acs_light_fusion.rg_map", "acs_light_fusion.bg_map", "y_g_map",
                       "acs_light_fusion.light_type_g_high", "acs_light_fusion.light_type_g_low"},
                      sweep::kFieldNotRead);
    row.outputFields({"acs_y_shading_lut", "acs_color_shading_lut"});
    row.unsweptFields({"acs_attr", "acs_calib_param"}, "left as the caller gave it: the entry writes the tables only");
    row.call = [](const sweep::Args &a, sweep::Call &c) { return ResampleCall(true, a, c); };
}

SWEEP_ROW(calcColorShading, "resample_y_image")
{
    PieceParams(row);
    BlackBelowWhite(row, kBrightestColour);
    GridParams(row);
    row.outputFields({"acs_y_shading_lut"});
    row.unsweptFields({"acs_attr", "acs_calib_param", "acs_color_shading_lut"},
                      "left as the caller gave it: the entry writes the luminance tables only");
    row.call = [](const sweep::Args &a, sweep::Call &c) { return ResampleCall(false, a, c); };
}
