// Rows of calcChromaAberration: the calibration of the lateral colour shift, the block's
// correction and the working buffers they share.
#include "sweep.h"

#include "gcac.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kBits = 12;
constexpr uint16_t kSeed = 0x5A5A;

// A checker of 8-pixel squares between 500 and 3000.
double Checker(std::size_t i)
{
    const std::size_t x = i % kWidth;
    const std::size_t y = i / kWidth;
    return ((x / 8 + y / 8) % 2) != 0 ? 3000 : 500;
}

// The record as the calibration tool fills it, with the row's size, Bayer order and mode.
gcac_calib_cfg ConfigOf(const sweep::Args &a)
{
    gcac_calib_cfg cfg{};
    cfg.aspect_ratio = 1.0f;
    cfg.wb_auto = 1;
    cfg.wb_gain[0] = cfg.wb_gain[1] = cfg.wb_gain[2] = 256;
    cfg.weight_en = 1;
    cfg.dir_thr = 4;
    cfg.red_scale = cfg.blue_scale = 1;
    cfg.edge_var_thr = cfg.var_map_thd = 2000;
    cfg.calib_mode = int32_t(a.whole("calib_mode"));
    cfg.width = int32_t(a.extent("image").width);
    cfg.height = int32_t(a.extent("image").height);
    cfg.bit_depth = 12;
    cfg.ite_times = int32_t(a.whole("ite_times"));
    cfg.blc_enable = 1;
    for (int32_t &level : cfg.black_level)
        level = int32_t(a.whole("black_level"));
    cfg.bayer = int32_t(a.whole("bayer"));
    cfg.hor_offset = int32_t(a.whole("hor_offset"));
    const int32_t start[3] = {5, 6, 7};
    std::copy(start, start + 3, cfg.init_red);
    std::copy(start, start + 3, cfg.init_blue);
    return cfg;
}

void ConfigParams(sweep::Row &row)
{
    row.frame("frame", kBits).field({"edge", "frame", "data"});
    row.size("image", kWidth, kHeight).field({"width", "height", "size"});
    // Mode 1 starts from preset values (mode 0 looks for edges a checker of the row's size need not hold).
    row.whole("calib_mode", sweep::Kind::Choice, 1).upTo(1).field({"calib_mode", "edge", "start"});
    row.whole("ite_times", sweep::Kind::Count, 30).field({"ite_times"});
    row.whole("black_level", sweep::Kind::Whole, 200).field({"black_level"});
    row.whole("bayer", sweep::Kind::Choice, 1).upTo(3).field({"bayer"});
    row.whole("hor_offset", sweep::Kind::Coordinate, 0).field({"hor_offset", "centre", "center", "norm"});
    row.deadlineSeconds = 60;
}

// The frame of the configured size (up to the library's sides; the checks refuse beyond them
// before reading: the row gives the valid size then).
std::vector<uint16_t> FrameOf(const sweep::Args &a, const gcac_calib_cfg &cfg)
{
    const bool fits = cfg.width > 0 && cfg.height > 0 && cfg.width <= 16384 && cfg.height <= 16384;
    const std::size_t count = fits ? std::size_t(cfg.width) * std::size_t(cfg.height) : std::size_t(kWidth) * kHeight;
    std::vector<uint16_t> frame = sweep::SamplesAs<uint16_t>(a.fill("frame"), count, kBits, [&](std::size_t i) {
        return count == std::size_t(kWidth) * kHeight ? Checker(i) : 2000.0;
    });
    frame.push_back(0);
    return frame;
}

// The result's normalisation that the preparation computes for the valid frame.
gcac_calib_result ValidNormalisation()
{
    gcac_calib_cfg cfg{};
    cfg.aspect_ratio = 1.0f;
    cfg.width = kWidth;
    cfg.height = kHeight;
    cfg.wb_auto = 1;
    cfg.dir_thr = 4;
    cfg.var_map_thd = 2000;
    std::vector<uint16_t> frame(std::size_t(kWidth) * kHeight);
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = uint16_t(Checker(i));
    gcac_buffer buffer{};
    if (allocate_buffer(&buffer, kWidth, kHeight, kWidth + 2, kHeight + 2) == 0)
        gcac_interp(frame.data(), &buffer, kWidth, kHeight, &cfg);
    clear_buffer(&buffer);
    return cfg.result;
}

} // namespace

SWEEP_ROW(calcChromaAberration, "gcac_version")
{
    row.whole("size", sweep::Kind::Buffer, 128).field({"size", "version"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const std::size_t size = std::size_t(std::clamp<long long>(a.whole("size"), 0, 128));
        std::vector<char> text(129, 'x');
        c.output(text.data(), text.size(), "version");
        if (gcac_version(text.data(), uint32_t(size)) != 0)
            return c.refused();
        c.expect(std::string(text.data()) == std::string("V4.4.1").substr(0, size - 1), "V4.4.1, bounded");
        c.expect(text[128] == 'x', "nothing written past the buffer");
        return c.accepted();
    };
}

SWEEP_ROW(calcChromaAberration, "allocate_buffer")
{
    row.size("image", kWidth, kHeight).field({"width", "height"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        gcac_buffer buffer;
        std::memset(&buffer, 0x5A, sizeof buffer);
        c.output(buffer, "buffer");
        const int32_t w = int32_t(a.extent("image").width);
        const int32_t h = int32_t(a.extent("image").height);
        // Sides up to the library's limit allocate about 60 bytes a pixel.
        if (allocate_buffer(&buffer, w, h, w + 2, h + 2) != 0)
            return c.refused();
        c.expect(buffer.plane_g != nullptr && buffer.weight != nullptr, "arrays allocated");
        buffer.plane_g[std::size_t(w) * h - 1] = 1;
        c.expect(clear_buffer(&buffer) == 0 && buffer.plane_g == nullptr, "cleared");
        return c.accepted();
    };
}

SWEEP_ROW(calcChromaAberration, "clear_buffer")
{
    row.noUserData = "frees the arrays of a buffer the library allocated; a second clear finds them null";
    row.call = [](const sweep::Args &, sweep::Call &c) {
        gcac_buffer buffer{};
        c.expect(allocate_buffer(&buffer, kWidth, kHeight, kWidth + 2, kHeight + 2) == 0, "allocated");
        c.expect(clear_buffer(&buffer) == 0 && clear_buffer(&buffer) == 0 && buffer.radius == nullptr, "cleared twice");
        return c.accepted();
    };
}

SWEEP_ROW(calcChromaAberration, "allocate_interp_buffer")
{
    row.size("image", kWidth, kHeight).field({"width", "height"});
    row.whole("border", sweep::Kind::Count, 2).field({"border_x", "border_y"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        gcac_interp_buffer buffer;
        std::memset(&buffer, 0x5A, sizeof buffer);
        c.output(buffer, "buffer");
        const int32_t w = int32_t(a.extent("image").width);
        const int32_t h = int32_t(a.extent("image").height);
        const int32_t border = int32_t(a.whole("border"));
        if (allocate_interp_buffer(&buffer, w, h, border, border) != 0)
            return c.refused();
        c.expect(buffer.ext_g != nullptr && buffer.interp_g != nullptr, "planes allocated");
        buffer.ext_g[std::size_t(w + 2 * border) * std::size_t(h + 2 * border) - 1] = 1;
        c.expect(clear_interp_buffer(&buffer) == 0 && buffer.ext_g == nullptr, "cleared");
        return c.accepted();
    };
}

SWEEP_ROW(calcChromaAberration, "clear_interp_buffer")
{
    row.noUserData = "frees the planes of a buffer the library allocated; a second clear finds them null";
    row.call = [](const sweep::Args &, sweep::Call &c) {
        gcac_interp_buffer buffer{};
        c.expect(allocate_interp_buffer(&buffer, kWidth, kHeight, 1, 1) == 0, "allocated");
        c.expect(clear_interp_buffer(&buffer) == 0 && clear_interp_buffer(&buffer) == 0 && buffer.sep_g == nullptr,
                 "cleared twice");
        return c.accepted();
    };
}

SWEEP_ROW(calcChromaAberration, "gcac_calib")
{
    ConfigParams(row);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        gcac_calib_cfg cfg = ConfigOf(a);
        std::memset(&cfg.result, 0x5A, sizeof cfg.result);
        const std::vector<uint16_t> frame = FrameOf(a, cfg);
        c.output(cfg, "cfg");
        if (gcac_calib(frame.data(), &cfg) != 0)
            return c.refused();
        for (const int16_t *p : {cfg.result.param_red, cfg.result.param_blue})
            for (int k = 0; k < 3; ++k)
                c.within(p[k], -256, 255, "A, B, C");
        c.within(cfg.result.hor_coordinate, 0, cfg.width, "hor_coordinate within the frame");
        c.within(cfg.result.ver_coordinate, 0, cfg.height, "ver_coordinate within the frame");
        return c.accepted();
    };
}

SWEEP_ROW(calcChromaAberration, "gcac_cor")
{
    ConfigParams(row);
    row.whole("param", sweep::Kind::Whole, 3).field({"param", "norm"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        gcac_calib_cfg cfg = ConfigOf(a);
        // The normalisation the library computes for the valid frame, and a small magnification.
        cfg.result = ValidNormalisation();
        cfg.result.param_red[0] = int16_t(a.whole("param"));
        cfg.result.param_blue[0] = int16_t(-a.whole("param"));
        const std::vector<uint16_t> frame = FrameOf(a, cfg);
        std::vector<uint16_t> r(frame.size(), kSeed), g(frame.size(), kSeed), b(frame.size(), kSeed);
        gcac_rgb_planes planes{r.data(), g.data(), b.data()};
        c.output(r.data(), r.size() * 2, "planes.r");
        c.output(g.data(), g.size() * 2, "planes.g");
        c.output(b.data(), b.size() * 2, "planes.b");
        if (gcac_cor(frame.data(), &planes, &cfg) != 0)
            return c.refused();
        for (const std::vector<uint16_t> *plane : {&r, &g, &b}) {
            c.expect(std::all_of(plane->begin(), plane->end() - 1, [](uint16_t v) { return v <= 4095; }),
                     "12-bit samples everywhere");
            c.expect(plane->back() == kSeed, "nothing written past the frame");
        }
        return c.accepted();
    };
}
