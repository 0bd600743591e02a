// Rows of calcNoise: the conversion of measured noise lines into curves over ISO, the checks of a
// calibration's configuration, the fits, and the sensor noise profiles.
#include "sweep.h"

#include "nr_calib.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Float parameters hold no 1e308: passed one they get inf, which the derived inf values already are.
const std::vector<std::string> kBeyondFloat{"NaN", "+inf", "-inf", "1e308", "-1e308"};

// A float holds no double next to a bound: it rounds to the bound.
const std::vector<std::string> kFloatBounds{"below low bound", "above high bound"};
const std::vector<std::string> kBeyondFloatOrBound{"NaN", "+inf", "-inf", "1e308", "-1e308", "below low bound",
                                                   "above high bound"};
constexpr const char *kFloatReason = "a float holds no 1e308 and no double next to a bound";

// The ISOs a sensor can have: up to ISO 100 at the largest analogue gain, 65536x; the analogue
// gain itself, 1024 = 1x.
constexpr double kHighestIso = 100.0 * 65536;
constexpr double kHighestAgain = 1024.0 * 65536;
// A noise line's slope (variance over mean, 8-bit units) and intercept (a variance).
constexpr double kLowestSlope = 1e-6, kHighestSlope = 1e6, kHighestVariance = 1e12;

// A flag field of 8 unsigned bits.
constexpr const char *kEightBitFlag = "the field is unsigned and 8 bits wide: INT_MIN is 0 there";

constexpr const char *kAnyFit = "a least-squares fit takes any finite values; one whose squares overflow gives no fit";

// The reference bounds of b have no failure result.
constexpr const char *kAnyReferenceSlope = "a reference curve gives b for every slope (no failure result); a negative b counts as 0";
constexpr const char *kAnyFactor = "scales the reference b whatever its size (no failure result)";
constexpr const char *kAnySensorType = "every type outside 0 to 8 takes the reference curves of types 4 to 8";

// The result record's messages: an entry reads their count and text only to append after them.
constexpr const char *kAppendsMessages = "the messages the entry appends to: it reads their count and text only to append after them";
const std::vector<std::string> kMessages{"nr_calibration_res.msg", "nr_calibration_res.msg_num"};
// The result record's fields only the run fills.
const std::vector<std::string> kRunResults{"nr_calibration_res.kb", "nr_calibration_res.iso_value", "nr_calibration_res.iso_num",
                                           "nr_calibration_res.coef_calib", "nr_calibration_res.coef_num",
                                           "nr_calibration_res.plot_points"};

const std::vector<double> kIsos{100, 200, 400, 800, 1600};

std::vector<double> Lines(double slope, double offset)
{
    std::vector<double> v;
    for (double iso : kIsos)
        v.push_back(slope * iso + offset);
    return v;
}

// b of the noise lines at kIsos: rising with the square of the ISO.
std::vector<double> NoiseLevels()
{
    std::vector<double> b;
    for (double v : kIsos)
        b.push_back(1e-7 * v * v + 1e-4 * v + 0.1);
    return b;
}

void CheckCoefficients(sweep::Call &c, const std::vector<double> &out, std::size_t count)
{
    c.expect(out.size() == count, std::to_string(count) + " coefficients");
    c.finite(out.data(), out.size(), "coefficients");
}

// The fits' failure result: coefficients that are not numbers.
bool NoFit(const std::vector<double> &out)
{
    return out.empty() || !std::all_of(out.begin(), out.end(), [](double v) { return std::isfinite(v); });
}

std::unique_ptr<nr_calibration_res> Result()
{
    std::unique_ptr<nr_calibration_res> res(new nr_calibration_res());
    return res;
}

// The ISO at the largest analogue gain (1024 = 1x gives ISO 100).
double IsoAtMaxGain(long long againMax) { return std::floor(double(againMax) * 100 / 1024); }

// A DCG level at most the last ISO up to the fit limit: the curves above the level are fitted from
// the ISOs from it up to the limit. The limit is the base ISO, the highest of the ascending ISOs
// within the largest analogue gain (within slack of it); a run without one (below 100) fits up to
// ISO 6400.
sweep::Bounds UpToFitLimit(const std::vector<double> &isos, long long againMax, double slack, bool run)
{
    double base = 0;
    for (std::size_t i = 0; i < isos.size() && isos[i] <= IsoAtMaxGain(againMax) + slack; ++i)
        base = isos[i];
    const double limit = run && base < 100 ? 6400 : base;
    double last = -1;
    for (double iso : isos)
        if (iso <= limit)
            last = iso;
    return {0, last};
}

} // namespace

SWEEP_ROW(calcNoise, "NRCalib_Version")
{
    row.noUserData = "writes its fixed version text into the caller's buffer of 128 bytes";
    row.call = [](const sweep::Args &, sweep::Call &c) {
        char text[128];
        c.expect(NRCalib_Version(text) == 0 && std::string(text) == "V1.1.1", "V1.1.1");
        return c.accepted();
    };
}

SWEEP_ROW(calcNoise, "GetNRCurIsoNum()")
{
    row.noUserData = "reads the progress of the running calibration";
    row.call = [](const sweep::Args &, sweep::Call &c) {
        c.within(GetNRCurIsoNum(), 0, NR_MAX_ISO, "ISO records walked");
        return c.accepted();
    };
}

SWEEP_ROW(calcNoise, "NrCalib_conv")
{
    // The ISOs ascend: the last lies above the fourth, 800.
    row.whole("iso_value[4]", sweep::Kind::Whole, 1600).field({"iso_value"}).domain(801, kHighestIso);
    // A count of the five records the row fills.
    row.whole("iso_num", sweep::Kind::Count, 5).field({"iso_num", "iso_value"}).domain(2, double(kIsos.size()));
    // At least 1x (1024), the gain of the lowest ISO, 100.
    row.whole("again_max", sweep::Kind::Whole, 16384).domain(1024, kHighestAgain);
    row.whole("dcg_level", sweep::Kind::Whole, 0).field({"dcg_level", "DCG"}).domain(0, kHighestIso)
        .within({"iso_value[4]", "again_max"}, "at most the base ISO", [](const sweep::Args &a) {
            std::vector<double> isos = kIsos;
            isos[4] = double(a.whole("iso_value[4]"));
            return UpToFitLimit(isos, a.whole("again_max"), 0, false);
        });
    row.real("k[0]", sweep::Kind::Real, 0.1).field({"kb", "k="}).domain(kLowestSlope, kHighestSlope);
    // A sensor's noise variance lies above 0.
    row.real("b[0]", sweep::Kind::Real, 0.111).field({"kb", "b=", "dark RAW"})
        .domain(std::numeric_limits<double>::denorm_min(), kHighestVariance);
    row.outputFields({"nr_calibration_convout"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        nr_calibration_convin in{};
        for (std::size_t i = 0; i < kIsos.size(); ++i) {
            in.iso_value[i] = int(kIsos[i]);
            in.kb[i].kb[0].k = 0.0005 * kIsos[i] + 0.05;
            in.kb[i].kb[0].b = 1e-7 * kIsos[i] * kIsos[i] + 1e-4 * kIsos[i] + 0.1;
        }
        in.iso_value[4] = int(a.whole("iso_value[4]"));
        in.kb[0].kb[0].k = a.real("k[0]");
        in.kb[0].kb[0].b = a.real("b[0]");
        in.iso_num = int(a.whole("iso_num"));
        in.again_max = int(a.whole("again_max"));
        in.dcg_level = int(a.whole("dcg_level"));
        nr_calibration_convout out;
        for (double &v : out.coef_calib)
            v = 42.5;
        out.coef_num = -3;
        c.output(out, "nr_calibration_convout");
        if (NrCalib_conv(&in, &out) != 0)
            return c.refused();
        c.expect(out.coef_num == 11, "11 coefficients");
        c.finite(out.coef_calib, 12, "coef_calib");
        c.within(out.coef_calib[11], 1, 6553600, "the fit limit, an ISO");
        return c.accepted();
    };
}

SWEEP_ROW(calcNoise, "nr_calib_checkcalibparm")
{
    row.unsweptFields(kMessages, kAppendsMessages);
    row.unsweptFields({"nr_calibration_res.kb", "iso_value", "coef_calib", "coef_num", "plot_points"}, sweep::kFieldNotRead);
    row.unsweptFields({"nr_calibration_res.iso_num"}, "read only for a line on the standard output before a refusal");
    row.unsweptFields({"reserved"}, sweep::kFieldReserved);
    row.unsweptFields({"block_rect", "iso_info.bright_path", "iso_info.dark_path", "iso_info.black_path",
                       "iso_info.blc", "iso_info.frame_num"},
                      "the blocks and the files are checked per ISO, not here");
    row.flag("iso_ext_enable", 0).field({"iso_ext_enable"}).without({"INT_MIN"}, kEightBitFlag);
    row.size("image", 64, 64).field({"width", "height"}).domain(17, 16384);
    // Samples of raw_byte bytes.
    row.whole("bit_depth", sweep::Kind::BitDepth, 12).field({"bit_depth"}).domain(8, 16)
        .within({"raw_byte"}, "fits a sample of raw_byte", [](const sweep::Args &a) {
            return sweep::Bounds{8, 8.0 * double(a.whole("raw_byte"))};
        });
    row.whole("raw_byte", sweep::Kind::Choice, 2).upTo(2).field({"raw_byte"}).codes({1, 2})
        .within({"bit_depth"}, "holds bit_depth", [](const sweep::Args &a) {
            return sweep::Bounds{std::ceil(double(a.whole("bit_depth")) / 8), 2};
        });
    row.whole("block_num", sweep::Kind::Count, 24).field({"block_num"}).domain(1, NR_MAX_BLOCK);
    // The entry check takes degrees 0 to 16; the per-ISO check narrows them to the models 0 and 1.
    row.whole("fit_degree", sweep::Kind::Whole, 1).field({"fit_degree"}).domain(0, 16);
    row.whole("dcg_level", sweep::Kind::Whole, 0).field({"dcg_level"}).domain(0, kHighestIso);
    row.whole("bayer_pattern", sweep::Kind::Choice, 0).upTo(3).codes(0, 3);
    row.whole("again_max", sweep::Kind::Whole, 16384).domain(1, kHighestAgain);
    // The records it counts: the row fills as many, each ISO twice the one before from the second.
    row.whole("iso_num", sweep::Kind::Count, 2).field({"iso_num", "iso_info"}).domain(2, NR_MAX_ISO);
    // The records ascend in ISO: the second lies at or above the first, 100.
    row.whole("iso", sweep::Kind::Whole, 200).field({"iso_info"}).domain(100, kHighestIso);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        std::unique_ptr<nr_calibration> cfg(new nr_calibration());
        cfg->iso_ext_enable = int(a.whole("iso_ext_enable"));
        cfg->block_num = int(a.whole("block_num"));
        cfg->width = int(a.extent("image").width);
        cfg->height = int(a.extent("image").height);
        cfg->bit_depth = int(a.whole("bit_depth"));
        cfg->bayer_pattern = int(a.whole("bayer_pattern"));
        cfg->raw_byte = int(a.whole("raw_byte"));
        cfg->fit_degree = int(a.whole("fit_degree"));
        cfg->dcg_level = int(a.whole("dcg_level"));
        cfg->again_max = int(a.whole("again_max"));
        cfg->iso_num = int(a.whole("iso_num"));
        cfg->iso_info[0].iso = 100;
        cfg->iso_info[1].iso = int(a.whole("iso"));
        for (long long j = 2; j < std::min<long long>(a.whole("iso_num"), NR_MAX_ISO); ++j)
            cfg->iso_info[j].iso = 2 * cfg->iso_info[j - 1].iso;
        std::unique_ptr<nr_calibration_res> res = Result();
        if (nr_calib_checkcalibparm(cfg.get(), res.get()) != 0)
            return c.refused(res->msg);
        c.expect(cfg->width >= 17 && cfg->width <= 16384 && cfg->bit_depth >= 8 && cfg->bit_depth <= 32 &&
                     cfg->iso_num >= 2 && cfg->iso_num <= NR_MAX_ISO && cfg->again_max >= 1,
                 "a configuration in range");
        return c.accepted();
    };
}

SWEEP_ROW(calcNoise, "nr_calib_check")
{
    row.unsweptFields(kMessages, kAppendsMessages);
    row.unsweptFields(kRunResults, sweep::kFieldNotRead);
    row.size("image", 64, 64).field({"width", "height", "block"}).domain(1, 10000);
    row.whole("bayer_pattern", sweep::Kind::Choice, 0).upTo(3).codes(0, 3);
    row.whole("frame_num", sweep::Kind::Count, 4).field({"frames"}).domain(2, 500);
    row.whole("block_num", sweep::Kind::Count, 1).field({"block"}).domain(1, NR_MAX_BLOCK);
    // Pixel coordinates in 16 bits; the rectangle lies inside the image.
    row.rect("block", {8, 8, 40, 40}).field({"block", "x", "y", "w", "h"}).domain(0, 32767);
    row.group("block inside the image", {"image", "block"}, [](const sweep::Args &a) {
        const sweep::Rect r = a.rect("block");
        return r.right <= a.extent("image").width && r.bottom <= a.extent("image").height;
    });
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const sweep::Rect r = a.rect("block");
        nr_block_rect blocks[NR_MAX_BLOCK] = {};
        blocks[0] = {int16_t(r.left), int16_t(r.top), int16_t(r.right - r.left), int16_t(r.bottom - r.top)};
        // As many rectangles as block_num counts.
        std::fill(blocks + 1, blocks + std::clamp<long long>(a.whole("block_num"), 1, NR_MAX_BLOCK), blocks[0]);
        std::unique_ptr<nr_calibration_res> res = Result();
        const int rc = nr_calib_check(int(a.extent("image").width), int(a.extent("image").height),
                                      int(a.whole("bayer_pattern")), 2, 1, int(a.whole("block_num")),
                                      int(a.whole("frame_num")), res.get(), blocks);
        if (rc != 0)
            return c.refused(res->msg[0] != '\0' ? std::string(res->msg) : std::string());
        c.expect(blocks[0].w > 0 && blocks[0].h > 0 && blocks[0].x >= 0 && blocks[0].y >= 0 &&
                     blocks[0].x + blocks[0].w <= a.extent("image").width &&
                     blocks[0].y + blocks[0].h <= a.extent("image").height,
                 "the block lies inside the frame");
        return c.accepted();
    };
}

SWEEP_ROW(calcNoise, "check_iso(nr_calibration_res*, int)")
{
    row.unsweptFields(kMessages, kAppendsMessages);
    row.unsweptFields({"nr_calibration_res.kb", "coef_calib", "coef_num", "plot_points"}, sweep::kFieldNotRead);
    // The result's ISO list: the ISOs of the records it counts.
    row.whole("iso_num", sweep::Kind::Count, 5).field({"iso_num"}).domain(0, NR_MAX_ISO);
    row.whole("iso_value[4]", sweep::Kind::Whole, 1600).field({"iso_value"}).domain(1, kHighestIso);
    row.whole("iso", sweep::Kind::Whole, 800).field({"ISO"}).domain(1, kHighestIso);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        std::unique_ptr<nr_calibration_res> res = Result();
        for (int i = 0; i < NR_MAX_ISO; ++i)
            res->iso_value[i] = 100 << (i % 8);
        res->iso_value[4] = int(a.whole("iso_value[4]"));
        res->iso_num = int(a.whole("iso_num"));
        const int rc = check_iso(res.get(), int(a.whole("iso")));
        if (rc != 0)
            return c.refused(res->msg);
        c.within(res->msg_num, 0, 2, "messages appended");
        return c.accepted();
    };
}

SWEEP_ROW(calcNoise, "check_iso(nr_calibration_res*, std::vector<double> const&, int)")
{
    row.unsweptFields(kMessages, kAppendsMessages);
    row.unsweptFields(kRunResults, sweep::kFieldNotRead);
    row.real("value[1]", sweep::Kind::Real, 200.0).field({"ISO", "iso"}).domain(1, kHighestIso);
    row.whole("n", sweep::Kind::Count, 5).field({"ISO", "iso"}).domain(1, NR_MAX_ISO);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        std::vector<double> values = kIsos;
        values[1] = a.real("value[1]");
        std::unique_ptr<nr_calibration_res> res = Result();
        const int rc = check_iso(res.get(), values, int(a.whole("n")));
        if (rc != 0)
            return c.refused(res->msg);
        c.within(res->msg_num, 0, 16, "messages appended");
        return c.accepted();
    };
}

SWEEP_ROW(calcNoise, "fitting2")
{
    row.real("y[2]", sweep::Kind::Real, 2.2).field({"y"}).domain(0, kHighestVariance);
    row.whole("bit_depth", sweep::Kind::BitDepth, 12).anyValue("the line is fitted to the samples as given: the bit depth is not read");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        std::vector<double> x, y;
        for (int i = 0; i < 40; ++i) {
            x.push_back(100.0 * (i + 1));
            y.push_back(0.005 * x.back() + 1.2);
        }
        y[2] = a.real("y[2]");
        double k = -9, b = -9;
        // Its failure result is the line k = b = -9999 (which the calibration then refuses).
        if (!fitting2(x, y, k, b, int(a.whole("bit_depth")))) {
            c.expect(k == -9999 && b == -9999, "the failure line");
            return c.refused("fitting2: no line through x, y");
        }
        c.finite(k, "k");
        c.finite(b, "b");
        return c.accepted();
    };
}

SWEEP_ROW(calcNoise, "m_fit2")
{
    row.real("y[0]", sweep::Kind::Real, 0.1).field({"y"}).anyValue(kAnyFit);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        std::vector<double> y = Lines(0.0005, 0.05);
        y[0] = a.real("y[0]");
        std::vector<double> out{-1};
        m_fit2(kIsos, y, out);
        if (NoFit(out))
            return c.refused("m_fit2: no fit through x, y");
        CheckCoefficients(c, out, 2);
        return c.accepted();
    };
}

SWEEP_ROW(calcNoise, "m_fit3")
{
    row.real("y[0]", sweep::Kind::Real, 0.1).field({"y"}).anyValue(kAnyFit);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        std::vector<double> y = Lines(0.0005, 0.05);
        y[0] = a.real("y[0]");
        std::vector<double> out{-1};
        m_fit3(kIsos, y, out);
        if (NoFit(out))
            return c.refused("m_fit3: no fit through x, y");
        CheckCoefficients(c, out, 3);
        return c.accepted();
    };
}

SWEEP_ROW(calcNoise, "m_c_fit2")
{
    row.real("xc", sweep::Kind::Real, 100.0).field({"x", "xc"}).anyValue(kAnyFit);
    row.real("yc", sweep::Kind::Real, 0.1).field({"y", "yc"}).anyValue(kAnyFit);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        std::vector<double> out{-1};
        m_c_fit2(kIsos, Lines(0.0005, 0.05), a.real("xc"), a.real("yc"), out);
        if (NoFit(out))
            return c.refused("m_c_fit2: no fit through x, y and xc, yc");
        c.finite(out.data(), out.size(), "coefficients");
        return c.accepted();
    };
}

SWEEP_ROW(calcNoise, "m_c_fit3")
{
    row.real("xc", sweep::Kind::Real, 100.0).field({"x", "xc"}).anyValue(kAnyFit);
    row.real("yc", sweep::Kind::Real, 0.1).field({"y", "yc"}).anyValue(kAnyFit);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        std::vector<double> out{-1};
        m_c_fit3(kIsos, Lines(0.0005, 0.05), a.real("xc"), a.real("yc"), out);
        if (NoFit(out))
            return c.refused("m_c_fit3: no fit through x, y and xc, yc");
        c.finite(out.data(), out.size(), "coefficients");
        return c.accepted();
    };
}

SWEEP_ROW(calcNoise, "print_vector")
{
    // It prints what it is given: a value that is no number is printed as one.
    row.real("value", sweep::Kind::Real, 0.5)
        .without({"NaN", "+inf", "-inf"}, "it has no failure result: it prints any value it is given")
        .anyValue("it prints any value it is given");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        print_vector({a.real("value"), 1.0});
        c.expect(true, "printed");
        return c.accepted();
    };
}

SWEEP_ROW(calcNoise, "malloc_s")
{
    // A block the calibration's buffers can need: 24 blocks of a 16384 x 16384 frame's statistics at most.
    row.whole("size", sweep::Kind::Count, 64).domain(1, 1LL << 31);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const long long size = a.whole("size");
        // More than a few megabytes is the caller's to ask for; the sweep asks for at most 2^31.
        void *p = malloc_s(size);
        if (p == nullptr)
            return c.refused("malloc_s: no block of that size");
        std::memset(p, 0, size_t(std::min(size, 4096LL)));
        free(p);
        c.expect(size > 0, "a block only for a size above 0");
        return c.accepted();
    };
}

SWEEP_ROW(calcNoise, "get_base_iso")
{
    row.unsweptFields(kMessages, kAppendsMessages);
    row.unsweptFields({"nr_calibration_res.kb", "iso_value", "coef_calib", "coef_num", "plot_points"}, sweep::kFieldNotRead);
    row.unsweptFields({"reserved", "block_rect", "block_num", "width", "height", "bit_depth", "bayer_pattern", "raw_byte",
                       "fit_degree", "iso_ext_enable", "iso_info.bright_path", "iso_info.dark_path", "iso_info.black_path",
                       "iso_info.blc", "iso_info.frame_num", "nr_calibration.iso_num", "dcg_level"},
                      "the base ISO is found from the largest analogue gain and the ISOs alone");
    // The ISO records the result counts, of the sixteen the row fills.
    row.whole("iso_num", sweep::Kind::Count, 5).field({"iso_num"}).domain(1, NR_MAX_ISO);
    row.whole("again_max", sweep::Kind::Whole, 16384).domain(1, kHighestAgain);
    row.whole("iso[2]", sweep::Kind::Whole, 400).field({"iso"}).domain(1, kHighestIso);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        std::unique_ptr<nr_calibration> cfg(new nr_calibration());
        cfg->again_max = int(a.whole("again_max"));
        for (int i = 0; i < NR_MAX_ISO; ++i)
            cfg->iso_info[i].iso = 100 << i;
        cfg->iso_info[2].iso = int(a.whole("iso[2]"));
        std::unique_ptr<nr_calibration_res> res = Result();
        res->iso_num = int(a.whole("iso_num"));
        int base = 0;
        if (get_base_iso(cfg.get(), res.get(), base) != 0)
            return c.refused(res->msg);
        bool listed = base == 0;
        for (int i = 0; i < NR_MAX_ISO; ++i)
            listed = listed || cfg->iso_info[i].iso == base;
        c.expect(listed, "the base ISO is one of the configured ISOs (or 0)");
        return c.accepted();
    };
}

SWEEP_ROW(calcNoise, "parse_noise_profile")
{
    constexpr const char *kStored = "the profile has no failure result: it takes a stored result's numbers as they are";
    row.real("coef[0]", sweep::Kind::Real, 3200.0).field({"coef"}).without(kBeyondFloat, kFloatReason).anyValue(kStored);
    row.real("coef[11]", sweep::Kind::Real, 6400.0).field({"coef"}).without(kBeyondFloat, kFloatReason).anyValue(kStored);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        std::vector<float> coef(12, 0.01f);
        coef[0] = float(a.real("coef[0]"));
        coef[11] = float(a.real("coef[11]"));
        const noise_profile p = parse_noise_profile(coef);
        c.expect(p.no_max_iso == (coef[11] < 1e-10f ? 1 : 0), "no_max_iso from coef[11]");
        for (float v : p.coef)
            c.finite(v, "profile coefficient");
        return c.accepted();
    };
}

namespace {

// A profile's fields as the row's parameters: the profile given, its fields those of the row.
void ProfileParams(sweep::Row &row)
{
    row.flag("no_max_iso", 0).field({"noise profile", "no_max_iso"})
        .without({"INT_MIN"}, kEightBitFlag);
    row.whole("upper_iso", sweep::Kind::Whole, 6400).field({"noise profile", "upper_iso"}).domain(1, kHighestIso);
    row.whole("dcg_iso", sweep::Kind::Whole, 0).field({"noise profile", "dcg_iso"}).domain(0, kHighestIso);
    // A curve coefficient: within the largest slope of a noise line the curves stay finite.
    for (const char *name : {"coef[0]", "coef[9]"})
        row.real(name, sweep::Kind::Real, 0.0002).field({"noise profile", "coef"})
            .without({"1e308", "-1e308", "below low bound", "above high bound"}, kFloatReason)
            .domain(-kHighestSlope, kHighestSlope);
}

noise_profile ProfileOf(const sweep::Args &a, noise_profile p)
{
    p.no_max_iso = uint8_t(a.whole("no_max_iso"));
    p.upper_iso = int(a.whole("upper_iso"));
    p.dcg_iso = int(a.whole("dcg_iso"));
    p.coef[0] = float(a.real("coef[0]"));
    p.coef[9] = float(a.real("coef[9]"));
    return p;
}

} // namespace

SWEEP_ROW(calcNoise, "get_sensor_kbmap")
{
    row.real("iso", sweep::Kind::Real, 800.0).without(kBeyondFloatOrBound, kFloatReason).domain(0, kHighestIso);
    ProfileParams(row);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        float kb[2] = {-1, -1};
        c.output(kb, "kb");
        get_sensor_kbmap(float(a.real("iso")), ProfileOf(a, get_imx485_noiseprofile()), kb);
        if (kb[0] == -1 && kb[1] == -1)
            return c.refused("kb unwritten: iso outside 0 to 6553600 or a noise profile that is not usable");
        c.finite(kb, 2, "k, b");
        return c.accepted();
    };
}

SWEEP_ROW(calcNoise, "get_b_value_frm_k")
{
    row.real("k", sweep::Kind::Real, 2.0).without(kBeyondFloat, kFloatReason).anyValue(kAnyReferenceSlope);
    // b at the ISO where the over-DCG k line reaches k: a slope of 0 gives no such ISO, and b 0.
    row.real("coef[0]", sweep::Kind::Real, 0.0002).field({"coef"}).without(kBeyondFloat, kFloatReason)
        .anyValue("b of the curves at the ISO where the k line reaches k, 0 where none is (no failure result)");
    row.unsweptFields({"no_max_iso", "upper_iso", "dcg_iso"}, "b is read from the over-DCG curves alone: not their ISO range");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        noise_profile profile = get_os08a_noiseprofile();
        profile.coef[0] = float(a.real("coef[0]"));
        const float b = get_b_value_frm_k(float(a.real("k")), profile);
        c.expect(b >= 0.0f, "b not below 0");
        return c.accepted();
    };
}

SWEEP_ROW(calcNoise, "get_up_b_frm_k")
{
    row.real("k", sweep::Kind::Real, 2.0).without(kBeyondFloat, kFloatReason).anyValue(kAnyReferenceSlope);
    row.real("factor", sweep::Kind::Gain, 1.2).without(kBeyondFloat, kFloatReason).anyValue(kAnyFactor);
    row.whole("sensor_type", sweep::Kind::Choice, 0).upTo(3).anyValue(kAnySensorType);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const float b = get_up_b_frm_k(float(a.real("k")), float(a.real("factor")), int(a.whole("sensor_type")));
        c.expect(!std::isnan(b), "b is a number");
        return c.accepted();
    };
}

SWEEP_ROW(calcNoise, "get_dn_b_frm_k")
{
    row.real("k", sweep::Kind::Real, 2.0).without(kBeyondFloat, kFloatReason).anyValue(kAnyReferenceSlope);
    row.real("factor", sweep::Kind::Gain, 0.8).without(kBeyondFloat, kFloatReason).anyValue(kAnyFactor);
    row.whole("sensor_type", sweep::Kind::Choice, 1).upTo(3).anyValue(kAnySensorType);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const float b = get_dn_b_frm_k(float(a.real("k")), float(a.real("factor")), int(a.whole("sensor_type")));
        c.expect(!std::isnan(b), "b is a number");
        return c.accepted();
    };
}

SWEEP_ROW(calcNoise, "get_up_b")
{
    row.real("k", sweep::Kind::Real, 2.0).without(kBeyondFloat, kFloatReason).anyValue(kAnyReferenceSlope);
    row.whole("sensor_type", sweep::Kind::Choice, 2).upTo(3).anyValue(kAnySensorType);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const float b = get_up_b(float(a.real("k")), 0.0f, 1.2f, int(a.whole("sensor_type")));
        c.expect(b >= 0.0f, "b not below 0");
        return c.accepted();
    };
}

SWEEP_ROW(calcNoise, "get_dn_b")
{
    row.real("k", sweep::Kind::Real, 2.0).without(kBeyondFloat, kFloatReason).anyValue(kAnyReferenceSlope);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const float b = get_dn_b(float(a.real("k")), 0.0f, 0.8f, 0);
        c.expect(b >= 0.0f, "b not below 0");
        return c.accepted();
    };
}

SWEEP_ROW(calcNoise, "get_score_from_sensor")
{
    row.whole("iso_from", sweep::Kind::Whole, 100).field({"iso_from", "ISO range"}).domain(0, kHighestIso);
    row.whole("iso_to", sweep::Kind::Whole, 6400).field({"iso_to", "ISO range"}).domain(0, kHighestIso);
    row.whole("sensor_type", sweep::Kind::Choice, 1).upTo(3).anyValue(kAnySensorType);
    ProfileParams(row);
    row.group("ISO range", {"iso_from", "iso_to"}, [](const sweep::Args &a) { return a.whole("iso_from") < a.whole("iso_to"); });
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const float score = get_score_from_sensor(int(a.whole("iso_from")), int(a.whole("iso_to")),
                                                  ProfileOf(a, get_os08b_noiseprofile()), int(a.whole("sensor_type")));
        if (score == -1.0f)
            return c.refused();
        c.within(score, 0.0, 100.0, "score");
        return c.accepted();
    };
}

SWEEP_ROW(calcNoise, "get_kb_maxrange_iso")
{
    // From at or above to is the empty range, whose answer is to.
    row.whole("iso_from", sweep::Kind::Whole, 100).field({"iso_from", "ISO range"}).domain(0, kHighestIso);
    row.whole("iso_to", sweep::Kind::Whole, 102400).field({"iso_to", "ISO range"}).domain(0, kHighestIso);
    ProfileParams(row);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const int from = int(a.whole("iso_from")), to = int(a.whole("iso_to"));
        const int iso = get_kb_maxrange_iso(from, to, ProfileOf(a, get_imx485_noiseprofile()));
        if (iso == -1)
            return c.refused();
        c.expect(iso == to || (iso >= from && iso < to), "an ISO of the range, or its end");
        return c.accepted();
    };
}

#define NOISE_PROFILE_ROW(name)                                                                   \
    SWEEP_ROW(calcNoise, #name)                                                                   \
    {                                                                                             \
        row.noUserData = "returns a built-in reference profile";                                 \
        row.call = [](const sweep::Args &, sweep::Call &c) {                                     \
            const noise_profile p = name();                                                       \
            for (float v : p.coef)                                                                \
                c.finite(v, "coefficient");                                                       \
            c.within(p.upper_iso, 100, 6553600, "upper_iso");                                     \
            return c.accepted();                                                                  \
        };                                                                                        \
    }

NOISE_PROFILE_ROW(get_imx485_noiseprofile)
NOISE_PROFILE_ROW(get_os08b_noiseprofile)
NOISE_PROFILE_ROW(get_os08b_snap_noiseprofile)
NOISE_PROFILE_ROW(get_os08a_noiseprofile)
NOISE_PROFILE_ROW(get_kestrel_noiseprofile)

namespace {

// The largest RAW file of a calibration: 500 frames of 16384 x 16384 samples of 2 bytes.
constexpr long long kLargestRaw = 500LL * 16384 * 16384 * 2;

// A RAW file of three frames of 16-bit samples, 16 x 8 or the given size.
bool WriteRaw(const char *path, std::size_t width = 16, std::size_t height = 8)
{
    std::vector<uint16_t> samples(3 * width * height);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = uint16_t(200 + i % 50);
    FILE *f = fopen(path, "wb");
    if (f == nullptr)
        return false;
    const bool written = fwrite(samples.data(), 2, samples.size(), f) == samples.size();
    return fclose(f) == 0 && written;
}

} // namespace

SWEEP_ROW(calcNoise, "calc_frame_num")
{
    row.text("path", sweep::Kind::FilePath, "frames.raw").field({"file", "path", "open"}).bound(kLargestRaw);
    row.whole("raw_byte", sweep::Kind::Whole, 2).field({"raw_byte", "divided"}).codes({1, 2});
    row.size("frame", 16, 8).field({"width", "height", "divided"}).domain(1, 16384);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        if (!WriteRaw("frames.raw"))
            return c.refused("the row cannot write frames.raw");
        int frames = -7;
        c.output(frames, "frame_num");
        if (calc_frame_num(a.text("path").c_str(), &frames, int(a.whole("raw_byte")), int(a.extent("frame").width),
                           int(a.extent("frame").height)) != 0)
            return c.refused();
        c.within(frames, 0, 3 * 16 * 8, "whole frames in the file");
        return c.accepted();
    };
}

SWEEP_ROW(calcNoise, "read_raw_blc")
{
    row.size("frame", 16, 8).field({"read raw", "memory", "width", "height"}).domain(1, 16384);
    row.whole("raw_byte", sweep::Kind::Whole, 2).field({"raw_byte", "read raw", "memory"}).codes({1, 2});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const sweep::Extent e = a.extent("frame");
        // The file holds three frames of the size given within the calibration's sides (else of
        // 16 x 8, whose length refuses the frame); the row's buffer holds the file's samples.
        const bool held = e.width >= 1 && e.height >= 1 && e.width <= 16384 && e.height <= 16384;
        const std::size_t width = held ? std::size_t(e.width) : 16, height = held ? std::size_t(e.height) : 8;
        if (!WriteRaw("frames.raw", width, height))
            return c.refused("the row cannot write frames.raw");
        std::vector<uint16_t> dst(3 * width * height, 7);
        c.output(dst.data(), dst.size() * 2, "dst");
        FILE *f = fopen("frames.raw", "rb");
        if (f == nullptr)
            return c.refused("the row cannot open frames.raw");
        const int rc = read_raw_blc(dst.data(), int(e.width), int(e.height), f, int(a.whole("raw_byte")));
        fclose(f);
        if (rc != 0)
            return c.refused();
        for (std::size_t i = 0; i < std::size_t(e.width * e.height); ++i)
            c.within(dst[i], 0, 65535, "sample");
        return c.accepted();
    };
}

namespace {

constexpr int kRunWidth = 288, kRunHeight = 192, kRunFrames = 3, kRunIsoCount = 5;
const int kRunIsos[5] = {100, 200, 400, 800, 1600};

long long WholeOr(const sweep::Args &a, const std::string &name, long long otherwise)
{
    for (const auto &value : a.values)
        if (value.first == name)
            return value.second.whole;
    return otherwise;
}

std::string TextOr(const sweep::Args &a, const std::string &name, const std::string &otherwise)
{
    for (const auto &value : a.values)
        if (value.first == name)
            return value.second.text;
    return otherwise;
}

// The ISO of each of the run's records, the second the row's "iso[1]".
std::vector<double> RunIsos(const sweep::Args &a)
{
    std::vector<double> isos(kRunIsos, kRunIsos + kRunIsoCount);
    isos[1] = double(WholeOr(a, "iso[1]", kRunIsos[1]));
    return isos;
}

// How the run's RAW files are written: samples of the bit depth in one byte or two, frames of the
// size given (the run's, 288 x 192).
struct RunFiles {
    int bits = 12;
    int bytes = 2;
    std::size_t width = kRunWidth, height = kRunHeight;
};

RunFiles RunFilesOf(const sweep::Args &a)
{
    RunFiles files;
    files.bits = int(std::clamp<long long>(WholeOr(a, "bit_depth", 12), 8, 16));
    files.bytes = WholeOr(a, "raw_byte", 2) == 1 ? 1 : 2;
    return files;
}

bool WriteSamples(const std::string &name, const std::vector<uint16_t> &samples, int bytes)
{
    FILE *f = fopen(name.c_str(), "wb");
    if (f == nullptr)
        return false;
    bool written = false;
    if (bytes == 1) {
        std::vector<uint8_t> narrow(samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i)
            narrow[i] = uint8_t(std::min<uint16_t>(samples[i], 255));
        written = fwrite(narrow.data(), 1, narrow.size(), f) == narrow.size();
    } else {
        written = fwrite(samples.data(), 2, samples.size(), f) == samples.size();
    }
    return fclose(f) == 0 && written;
}

// Three frames of a flat field at 12 bits over the black level 256: each 48 x 48 block at its own
// level (the ramp a lens gives), with sensor noise of variance k signal + b, k and b rising with ISO
// (a read noise of 8 DN at 12 bits, half a step at 8 bits); the frames of the fill in its place. At
// another bit depth the sensor's levels and noise scale with the converter's step.
bool WriteSeries(const std::string &name, double iso, double exposure, std::uint32_t seed, const RunFiles &files,
                 sweep::Fill fill = sweep::Fill::Valid)
{
    const double scale = std::ldexp(1.0, files.bits - 12), white = std::ldexp(1.0, files.bits) - 1;
    std::mt19937 random(seed);
    std::normal_distribution<double> unit(0.0, 1.0);
    std::vector<double> field;
    for (int f = 0; f < kRunFrames; ++f) {
        for (int y = 0; y < kRunHeight; ++y) {
            for (int x = 0; x < kRunWidth; ++x) {
                const int block = (y / 48) * 6 + x / 48;
                const double signal = exposure * (400.0 + 120.0 * block);
                const double k = 0.002 * iso / 100.0, b = 64.0 + 0.01 * iso / 100.0;
                const double v = scale * (256.0 + signal + std::sqrt(k * signal + b) * unit(random));
                field.push_back(std::min(white, std::max(0.0, std::round(v))));
            }
        }
    }
    return WriteSamples(name, sweep::SamplesAs<uint16_t>(fill, field.size(), 12, [&field](std::size_t i) { return field[i]; }),
                        files.bytes);
}

// The RAW files of the run, their bright flat fields those of the row's "bright" frame; each
// record's noise that of its ISO.
bool WriteRun(const sweep::Args &a)
{
    sweep::Fill bright = sweep::Fill::Valid;
    for (const auto &value : a.values)
        if (value.first == "bright")
            bright = value.second.fill;
    const RunFiles files = RunFilesOf(a);
    const std::vector<double> isos = RunIsos(a);
    for (int i = 0; i < kRunIsoCount; ++i) {
        const std::string s = std::to_string(kRunIsos[i]);
        const double iso = std::clamp(isos[i], 100.0, 1600.0);
        const std::uint32_t seed = std::uint32_t(kRunIsos[i]) * 10;
        if (!WriteSeries("dark_" + s + ".raw", iso, 0.05, seed + 1, files) ||
            !WriteSeries("bright_" + s + ".raw", iso, 1.0, seed + 2, files, bright) ||
            !WriteSeries("black_" + s + ".raw", iso, 0.0, seed + 3, files))
            return false;
    }
    return true;
}

// The run's files as a frame count reads them: three frames of the row's size and sample size, of
// zeros (sparse files, so that the largest sides cost no disk).
bool WriteRunSizes(const sweep::Args &a)
{
    const long long width = WholeOr(a, "width", kRunWidth), height = WholeOr(a, "height", kRunHeight);
    const bool held = width >= 1 && height >= 1 && width <= 16384 && height <= 16384;
    const long long bytes = (held ? width * height : kRunWidth * kRunHeight) * kRunFrames * RunFilesOf(a).bytes;
    for (int iso : kRunIsos)
        for (const char *role : {"dark_", "bright_"}) {
            const std::string name = role + std::to_string(iso) + ".raw";
            FILE *f = fopen(name.c_str(), "wb");
            if (f == nullptr)
                return false;
            const bool sized = ftruncate(fileno(f), off_t(bytes)) == 0;
            if (fclose(f) != 0 || !sized)
                return false;
        }
    return true;
}

void SetText(char (&field)[NR_PATH_LEN], const std::string &text)
{
    std::snprintf(field, NR_PATH_LEN, "%s", text.c_str());
}

// The 6 x 4 grid of 48 x 48 blocks over the run's frames, the first the row's "block_rect[0]".
std::vector<nr_block_rect> RunBlocks(const sweep::Args &a)
{
    std::vector<nr_block_rect> blocks;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c)
            blocks.push_back({int16_t(48 * c), int16_t(48 * r), 48, 48});
    for (const auto &value : a.values)
        if (value.first == "block_rect[0]") {
            const sweep::Rect r = value.second.rect;
            blocks[0] = {int16_t(r.left), int16_t(r.top), int16_t(r.right - r.left), int16_t(r.bottom - r.top)};
        }
    return blocks;
}

// The right (or bottom) edge the blocks block_num counts reach.
double BlocksReach(const sweep::Args &a, bool across)
{
    const std::vector<nr_block_rect> blocks = RunBlocks(a);
    const long long counted = std::clamp<long long>(WholeOr(a, "block_num", NR_MAX_BLOCK), 1, NR_MAX_BLOCK);
    double reach = 0;
    for (long long r = 0; r < counted; ++r)
        reach = std::max(reach, across ? double(blocks[r].x) + blocks[r].w : double(blocks[r].y) + blocks[r].h);
    return reach;
}

std::unique_ptr<nr_calibration> RunConfig(const sweep::Args &a)
{
    std::unique_ptr<nr_calibration> cfg(new nr_calibration());
    const std::vector<nr_block_rect> blocks = RunBlocks(a);
    std::copy(blocks.begin(), blocks.end(), cfg->block_rect);
    cfg->block_num = int(WholeOr(a, "block_num", NR_MAX_BLOCK));
    cfg->width = int(WholeOr(a, "width", kRunWidth));
    cfg->height = int(WholeOr(a, "height", kRunHeight));
    cfg->bit_depth = int(WholeOr(a, "bit_depth", 12));
    cfg->bayer_pattern = int(WholeOr(a, "bayer_pattern", 0));
    cfg->raw_byte = int(WholeOr(a, "raw_byte", 2));
    cfg->fit_degree = int(WholeOr(a, "fit_degree", 1));
    cfg->iso_ext_enable = uint8_t(WholeOr(a, "iso_ext_enable", 1));
    cfg->again_max = int(WholeOr(a, "again_max", 16384));
    cfg->iso_num = int(WholeOr(a, "iso_num", kRunIsoCount));
    cfg->dcg_level = int(WholeOr(a, "dcg_level", 0));
    const std::vector<double> isos = RunIsos(a);
    for (int i = 0; i < kRunIsoCount; ++i) {
        nr_iso_info &info = cfg->iso_info[i];
        info.iso = int(isos[i]);
        const std::string s = std::to_string(kRunIsos[i]);
        // The row's paths and black level are those of the third record, ISO 400.
        SetText(info.dark_path, i == 2 ? TextOr(a, "dark_path", "dark_400.raw") : "dark_" + s + ".raw");
        SetText(info.bright_path, i == 2 ? TextOr(a, "bright_path", "bright_400.raw") : "bright_" + s + ".raw");
        SetText(info.black_path, i == 2 ? TextOr(a, "black_path", "black_400.raw") : "black_" + s + ".raw");
        info.frame_num = int(WholeOr(a, "frame_num", kRunFrames));
        if (i == 2)
            info.blc[0] = int(WholeOr(a, "blc[0]", 0));
    }
    return cfg;
}

// The samples of the RAW files: the bit depth and the bytes of a sample hold each other.
void SampleParams(sweep::Row &row)
{
    row.whole("bit_depth", sweep::Kind::BitDepth, 12).field({"bit_depth", "bit"}).domain(8, 16)
        .within({"raw_byte"}, "fits a sample of raw_byte", [](const sweep::Args &a) {
            return sweep::Bounds{8, 8.0 * double(a.whole("raw_byte"))};
        });
    row.whole("raw_byte", sweep::Kind::Choice, 2).upTo(2).field({"raw_byte"}).codes({1, 2})
        .within({"bit_depth"}, "holds bit_depth", [](const sweep::Args &a) {
            return sweep::Bounds{std::ceil(double(a.whole("bit_depth")) / 8), 2};
        });
}

// A side of the frames: the checks name it, the frame (the image) or the frame's read.
std::vector<std::string> SideWords(const std::string &side) { return {side, "frame", "image", "read raw"}; }

// The largest side the measurement's checks take, and the record's check (para_check and the run's).
constexpr double kMeasuredSide = 16384, kCheckedSide = 10000;

// The frame size the entry's checks take, and the one the RAW files were captured at: a RAW file
// without a header does not tell it (para_check's row sweeps the sizes against files of each size).
void CapturedFrameParams(sweep::Row &row, double lowestSide, double highestSide)
{
    row.whole("width", sweep::Kind::Whole, kRunWidth).field(SideWords("width")).domain(lowestSide, highestSide)
        .within({"height"}, "the frame the RAW files were captured at, 288 x 192", [](const sweep::Args &) {
            return sweep::Bounds{kRunWidth, kRunWidth};
        });
    row.whole("height", sweep::Kind::Whole, kRunHeight).field(SideWords("height")).domain(lowestSide, highestSide)
        .within({"width"}, "the frame the RAW files were captured at, 288 x 192", [](const sweep::Args &) {
            return sweep::Bounds{kRunHeight, kRunHeight};
        });
}

// The blocks measured: their Bayer order, count and the first one's rectangle. A line is fitted
// through the lower levels, 8 of them at least, and its slope must come out above 0: the fewest
// blocks that give it depend on the flat fields' noise. Of the row's flat fields, two blocks give
// ISO 400's line (the dark levels of the four channels of each) and five every ISO's (four leave
// ISO 200's slope at or below 0).
enum class Line { Fitted, NotFitted };
constexpr double kBlocksForIso400 = 2, kBlocksForEveryIso = 5;
void BlockParams(sweep::Row &row, Line line, double fewestBlocks = kBlocksForIso400)
{
    row.whole("bayer_pattern", sweep::Kind::Choice, 0).upTo(3).field({"bayer_pattern"}).codes(0, 3);
    sweep::Param &count = row.whole("block_num", sweep::Kind::Count, 24).field({"block_num", "block num"}).domain(1, NR_MAX_BLOCK);
    if (line == Line::Fitted)
        count.within({"fit_degree"}, "the blocks a line needs", [fewestBlocks](const sweep::Args &a) {
            return sweep::Bounds{a.whole("fit_degree") == 1 ? fewestBlocks : 1.0, NR_MAX_BLOCK};
        });
    // The first block, in 16-bit pixel coordinates; the entry refuses one that is not inside the frame.
    row.rect("block_rect[0]", {0, 0, 48, 48}).field({"block_rect", "x", "y", "w", "h", "rect"}).domain(0, 32767);
}

// The noise model: a line through the origin, or one with an intercept.
void FitDegreeParam(sweep::Row &row)
{
    row.whole("fit_degree", sweep::Kind::Choice, 1).upTo(1).field({"fit_degree"}).codes({0, 1});
}

// The records' own fields the walk over them reads: the extension of records above the base ISO and
// the second record's ISO.
void WalkFieldParams(sweep::Row &row)
{
    row.flag("iso_ext_enable", 1).field({"iso_ext_enable"}).without({"INT_MIN"}, kEightBitFlag);
    // The records ascend in ISO: the second lies from the first's (100) to the third's (400).
    row.whole("iso[1]", sweep::Kind::Whole, 200).field({"iso_info", "iso"}).domain(kRunIsos[0], kRunIsos[2]);
}

// The fields the fit of the curves over ISO reads: the largest analogue gain, the records counted
// and the DCG level.
void FitFieldParams(sweep::Row &row)
{
    row.whole("again_max", sweep::Kind::Whole, 16384).domain(1, kHighestAgain);
    // A count of the records the row fills.
    row.whole("iso_num", sweep::Kind::Count, kRunIsoCount).field({"iso_num", "iso_info"}).domain(2, kRunIsoCount);
    // A run that fits the curves: the DCG level at most the last ISO up to the fit limit (the run's
    // base ISO is the last within one ISO of the largest analogue gain's).
    row.whole("dcg_level", sweep::Kind::Whole, 0).field({"DCG", "dcg_level"}).domain(0, kHighestIso)
        .within({"again_max", "iso[1]", "iso_num"}, "at most the last ISO up to the fit limit", [](const sweep::Args &a) {
            std::vector<double> isos = RunIsos(a);
            isos.resize(std::size_t(std::clamp<long long>(a.whole("iso_num"), 1, kRunIsoCount)));
            return UpToFitLimit(isos, a.whole("again_max"), 1, true);
        });
}

// The black RAW may name no readable file: the configured black levels are then used.
constexpr const char *kNoBlackFile = "without a black RAW the configured black levels are used";

// The RAW files of a record, the frames taken of each, and the bright flat fields.
enum class Opens { Paths, OpenFiles };
void FileParams(sweep::Row &row, Opens opens)
{
    row.text("dark_path", sweep::Kind::FilePath, "dark_400.raw").field({"dark", "RAW", "raw", "file"}).bound(kLargestRaw);
    if (opens == Opens::Paths) {
        row.text("bright_path", sweep::Kind::FilePath, "bright_400.raw").field({"bright", "RAW", "raw", "file"}).bound(kLargestRaw);
        row.text("black_path", sweep::Kind::FilePath, "black_400.raw").field({"black", "RAW", "raw", "file"})
            .bound(kLargestRaw).mayOpenNone(kNoBlackFile);
        row.successTexts.push_back("cacl_ave_avr: black file open error!!");
    }
    // A count of the three frames the files hold (the library takes up to 500).
    row.whole("frame_num", sweep::Kind::Count, 3).field({"frames", "frame"}).domain(2, kRunFrames);
    row.deadlineSeconds = 60;
}

// The bright flat fields of every ISO, measured as a scene: its frames of no scene (all 0,
// saturated, uniform or noise over the whole range, frames without the noise of a sensor) must be
// refused.
void BrightParam(sweep::Row &row)
{
    row.frame("bright", 12).field({"bright", "noise", "k", "b", "ISO"}).measuredAsScene();
}

// A run's parameters: every field of the configuration it reads. The whole run fits the curves over
// ISO, which need each ISO's intercept (the line with one); the walk over the records measures each
// record's line and leaves the curves to its caller.
enum class Run { Whole, Walk };
void RunParams(sweep::Row &row, Run run = Run::Whole)
{
    SampleParams(row);
    CapturedFrameParams(row, 17, kCheckedSide);
    if (run == Run::Whole)
        row.whole("fit_degree", sweep::Kind::Choice, 1).upTo(1).field({"fit_degree"}).codes({1});
    else
        FitDegreeParam(row);
    BlockParams(row, Line::Fitted, kBlocksForEveryIso);
    WalkFieldParams(row);
    if (run == Run::Whole)
        FitFieldParams(row);
    FileParams(row, Opens::Paths);
    BrightParam(row);
    row.unsweptFields({"reserved"}, sweep::kFieldReserved);
    row.unsweptFields({"iso_info.blc"}, "replaced by the levels of the black RAW the row renders (without one the "
                                        "configured levels are used: cacl_ave_var_frames's row sweeps them)");
}

void CheckCurves(sweep::Call &c, const nr_calibration_res &res)
{
    c.within(res.iso_num, 2, NR_MAX_ISO, "iso_num");
    for (int j = 0; j < std::min(res.iso_num, NR_MAX_ISO); ++j) {
        c.within(res.kb[j].kb[0].k, 1e-9, 1e6, "k of an ISO");
        c.within(res.kb[j].kb[0].b, 0, 1e12, "b of an ISO");
    }
    c.finite(res.coef_calib, 12, "coef_calib");
}

} // namespace

SWEEP_ROW(calcNoise, "NrCalibMainCall2Raw_wrap")
{
    RunParams(row);
    // The entry starts from an empty result.
    row.outputFields({"nr_calibration_res"});
    row.siblings = "noise run configuration";
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        if (!WriteRun(a))
            return c.refused("the row cannot write its RAW files");
        std::unique_ptr<nr_calibration> cfg = RunConfig(a);
        std::unique_ptr<nr_calibration_res> res = Result();
        if (NrCalibMainCall2Raw_wrap(cfg.get(), res.get()) != 0)
            return c.refused(res->msg);
        CheckCurves(c, *res);
        return c.accepted();
    };
}

SWEEP_ROW(calcNoise, "nr_calib_main_call2_raw_wrap0")
{
    RunParams(row);
    row.unsweptFields(kMessages, kAppendsMessages);
    row.outputFields({"nr_calibration_res.kb", "iso_value", "nr_calibration_res.iso_num", "coef_calib", "coef_num",
                      "plot_points"});
    row.siblings = "noise run configuration";
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        if (!WriteRun(a))
            return c.refused("the row cannot write its RAW files");
        std::unique_ptr<nr_calibration> cfg = RunConfig(a);
        std::unique_ptr<nr_calibration_res> res = Result();
        // The run without the entry's check: the configuration check is the caller's.
        if (nr_calib_checkcalibparm(cfg.get(), res.get()) != 0)
            return c.refused(res->msg);
        if (nr_calib_main_call2_raw_wrap0(cfg.get(), res.get()) != 0)
            return c.refused(res->msg);
        CheckCurves(c, *res);
        return c.accepted();
    };
}

SWEEP_ROW(calcNoise, "para_check")
{
    row.unsweptFields(kMessages, kAppendsMessages);
    row.unsweptFields(kRunResults, sweep::kFieldNotRead);
    row.unsweptFields({"reserved"}, sweep::kFieldReserved);
    row.unsweptFields({"bit_depth", "iso_ext_enable", "again_max", "iso_info.iso", "iso_info.black_path", "iso_info.blc",
                       "nr_calibration.iso_num", "dcg_level"},
                      "the check of one record's frames, blocks and files: no samples, black level or ISO are read");
    // The files hold three frames of each size the row gives, so the sides are bounded by the blocks alone.
    row.whole("width", sweep::Kind::Whole, kRunWidth).field(SideWords("width")).domain(1, kCheckedSide)
        .within({"block_num", "block_rect[0]"}, "holds the blocks counted", [](const sweep::Args &a) {
            return sweep::Bounds{BlocksReach(a, true), kCheckedSide};
        });
    row.whole("height", sweep::Kind::Whole, kRunHeight).field(SideWords("height")).domain(1, kCheckedSide)
        .within({"block_num", "block_rect[0]"}, "holds the blocks counted", [](const sweep::Args &a) {
            return sweep::Bounds{BlocksReach(a, false), kCheckedSide};
        });
    row.whole("raw_byte", sweep::Kind::Choice, 2).upTo(2).field({"raw_byte"}).codes({1, 2});
    FitDegreeParam(row);
    BlockParams(row, Line::NotFitted);
    row.text("dark_path", sweep::Kind::FilePath, "dark_400.raw").field({"dark", "RAW", "raw", "file"}).bound(kLargestRaw);
    row.text("bright_path", sweep::Kind::FilePath, "bright_400.raw").field({"bright", "RAW", "raw", "file"}).bound(kLargestRaw);
    row.whole("frame_num", sweep::Kind::Count, 3).field({"frames", "frame"}).domain(2, kRunFrames);
    row.whole("iso_idx", sweep::Kind::Coordinate, 2).field({"iso_idx", "dark", "frames"}).domain(0, kRunIsoCount - 1);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        if (!WriteRunSizes(a))
            return c.refused("the row cannot write its RAW files");
        std::unique_ptr<nr_calibration> cfg = RunConfig(a);
        std::unique_ptr<nr_calibration_res> res = Result();
        if (para_check(cfg.get(), int(a.whole("iso_idx")), res.get()) != 0)
            return c.refused(res->msg);
        c.within(a.whole("iso_idx"), 0, NR_MAX_ISO - 1, "a record of the configuration");
        c.expect(BlocksReach(a, true) <= cfg->width && BlocksReach(a, false) <= cfg->height, "the blocks inside the frame");
        return c.accepted();
    };
}

SWEEP_ROW(calcNoise, "frame_num_check")
{
    row.unsweptFields(kMessages, kAppendsMessages);
    row.unsweptFields(kRunResults, sweep::kFieldNotRead);
    row.text("dark_path", sweep::Kind::FilePath, "dark_400.raw").field({"dark", "raw"}).bound(kLargestRaw);
    // A count of the three frames the files hold (the library takes up to 500).
    row.whole("frame_num", sweep::Kind::Count, 3).field({"frames", "frame"}).domain(2, kRunFrames);
    row.size("frame", kRunWidth, kRunHeight).field({"width", "height", "divided", "frames", "raw"}).domain(1, 16384);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        // The files hold three frames of the size given, up to 2^24 samples (else of the run's size).
        const sweep::Extent e = a.extent("frame");
        const bool held = e.width >= 1 && e.height >= 1 && e.width * e.height <= (1LL << 24);
        const std::size_t width = held ? std::size_t(e.width) : kRunWidth, height = held ? std::size_t(e.height) : kRunHeight;
        if (!WriteRaw("dark_400.raw", width, height) || !WriteRaw("bright_400.raw", width, height))
            return c.refused("the row cannot write its RAW files");
        std::unique_ptr<nr_calibration_res> res = Result();
        if (frame_num_check(a.text("dark_path").c_str(), "bright_400.raw", int(a.whole("frame_num")), 2,
                            int(a.extent("frame").width), int(a.extent("frame").height), res.get()) != 0)
            return c.refused(res->msg);
        c.within(a.whole("frame_num"), 1, 500, "frames the files hold");
        return c.accepted();
    };
}

SWEEP_ROW(calcNoise, "cacl_k_b")
{
    row.unsweptFields(kMessages, kAppendsMessages);
    row.unsweptFields({"nr_calibration_res.kb", "iso_value", "iso_num", "coef_num", "plot_points"}, sweep::kFieldNotRead);
    row.unsweptFields({"calib_tmp_result"}, "the entry does not read the line table it is given");
    row.outputFields({"coef_calib"});
    row.real("k[0]", sweep::Kind::Real, 0.1).field({"k=", "ISO"}).domain(kLowestSlope, kHighestSlope);
    // The curves above the DCG level are fitted from the ISOs from it up to the fit limit: one at least.
    row.whole("fit_limit", sweep::Kind::Whole, 1600).field({"ISO", "fit"}).domain(1, kHighestIso)
        .within({"dcg_level"}, "at least the first ISO from the DCG level", [](const sweep::Args &a) {
            const auto first = std::find_if(kIsos.begin(), kIsos.end(), [&](double iso) { return iso >= double(a.whole("dcg_level")); });
            return sweep::Bounds{first == kIsos.end() ? kHighestIso + 1 : *first, kHighestIso};
        });
    row.whole("dcg_level", sweep::Kind::Whole, 0).field({"DCG", "ISO"}).domain(0, kHighestIso)
        .within({"fit_limit"}, "at most the last ISO up to the fit limit", [](const sweep::Args &a) {
            double last = -1;
            for (double iso : kIsos)
                if (iso <= double(a.whole("fit_limit")))
                    last = iso;
            return sweep::Bounds{0, last};
        });
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        std::vector<double> k = Lines(0.0005, 0.05), b = NoiseLevels(), iso = kIsos;
        k[0] = a.real("k[0]");
        calib_tmp_result table[NR_MAX_ISO] = {};
        std::unique_ptr<nr_calibration_res> res = Result();
        res->iso_num = 5;
        if (cacl_k_b(5, k, b, iso, int(a.whole("fit_limit")), int(a.whole("dcg_level")), table, res.get()) != 0)
            return c.refused(res->msg);
        c.finite(res->coef_calib, 12, "coef_calib");
        return c.accepted();
    };
}

SWEEP_ROW(calcNoise, "abnorm_iso")
{
    row.unsweptFields(kMessages, kAppendsMessages);
    row.unsweptFields({"iso_value", "iso_num", "coef_num", "plot_points"}, sweep::kFieldNotRead);
    row.unsweptFields({"calib_tmp_result"}, "the entry does not read the line table it is given");
    row.unsweptFields({"coef_calib"}, sweep::kFieldNotRead);
    row.real("k[1]", sweep::Kind::Real, 0.15).field({"ISO", "noise level", "RAW"}).domain(kLowestSlope, kHighestSlope);
    // A sensor's noise variance lies above 0.
    row.real("b[1]", sweep::Kind::Real, 0.124).field({"ISO", "noise level", "RAW"})
        .domain(std::numeric_limits<double>::denorm_min(), kHighestVariance);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        std::vector<double> k = Lines(0.0005, 0.05), b = NoiseLevels();
        k[1] = a.real("k[1]");
        b[1] = a.real("b[1]");
        std::unique_ptr<nr_calibration_res> res = Result();
        const int rc = abnorm_iso(res.get(), nullptr, k, b, kIsos);
        if (rc != 0)
            return c.refused(res->msg);
        c.expect(k[1] > 0 && b[1] > 0 && std::isfinite(k[1]) && std::isfinite(b[1]), "lines above 0");
        return c.accepted();
    };
}

SWEEP_ROW(calcNoise, "cacl_k_b_iso_min")
{
    row.unsweptFields(kMessages, kAppendsMessages);
    row.unsweptFields({"nr_calibration_res.kb", "iso_value", "iso_num", "coef_num", "plot_points"}, sweep::kFieldNotRead);
    row.outputFields({"coef_calib"});
    row.real("k[0]", sweep::Kind::Real, 0.1).field({"k"}).domain(kLowestSlope, kHighestSlope);
    // The slope of k over ISO of the over-DCG group, the line the under-DCG group must meet.
    row.real("k slope", sweep::Kind::Real, -0.001).field({"k_coef"}).anyValue(kAnyFit);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        std::vector<double> k = Lines(0.0005, 0.05), b = NoiseLevels();
        k[0] = a.real("k[0]");
        std::vector<double> kCoef{0.05, a.real("k slope")}, bCoef{0.1, 1e-4, 1e-7};
        std::unique_ptr<nr_calibration_res> res = Result();
        const std::vector<double> kBefore = kCoef, bBefore = bCoef;
        c.output(res->coef_calib, "coef_calib");
        // It has no result code: a refusal is a message with the curves left as they were.
        cacl_k_b_iso_min(res.get(), k, b, kIsos, kCoef, bCoef);
        if (res->msg[0] != '\0') {
            c.expect(kCoef == kBefore && bCoef == bBefore, "the curves kept on a refusal");
            return c.refused(res->msg);
        }
        if (NoFit(kCoef) || NoFit(bCoef))
            return c.refused("cacl_k_b_iso_min: no fit of k over the ISO from k and k_coef");
        c.expect(kCoef.size() >= 2 && bCoef.size() >= 3, "the curves' coefficients");
        return c.accepted();
    };
}

SWEEP_ROW(calcNoise, "fit_kb")
{
    row.whole("iso_idx", sweep::Kind::Coordinate, 2).domain(0, NR_MAX_ISO - 1);
    // The line is fitted through the means in the lower 45 % of their range, 8 of them at least: the
    // row's means rise by 20 from 100, and three blocks' put 8 there (two blocks' 7).
    row.whole("block_num", sweep::Kind::Count, 24).field({"block_num"}).domain(1, NR_MAX_BLOCK)
        .within({"fit_degree"}, "8 means in the lower 45 % of their range for a line", [](const sweep::Args &a) {
            return sweep::Bounds{a.whole("fit_degree") == 1 ? 3.0 : 1.0, NR_MAX_BLOCK};
        });
    // A block's mean on the 8-bit scale of the statistics.
    row.real("mean[0]", sweep::Kind::Real, 400.0).field({"means", "iso_idx"}).domain(0, 65535);
    row.whole("fit_degree", sweep::Kind::Choice, 1).upTo(1).codes({0, 1});
    // The depth the levels are scaled from to 8 bits: that of samples of raw_byte bytes.
    SampleParams(row);
    row.unsweptFields({"reserved"}, sweep::kFieldReserved);
    row.unsweptFields({"block_rect", "width", "height", "bayer_pattern", "iso_ext_enable", "again_max",
                       "iso_info", "nr_calibration.iso_num", "dcg_level"},
                      "the line is fitted to the block statistics it is given: the frames and ISOs are not read");
    row.outputFields({"calib_tmp_result.kb.k"});
    // The record's b, kept by the line through the origin: a variance.
    row.real("table b", sweep::Kind::Real, 0.0).field({"kb.b", "b ="}).domain(0, kHighestVariance);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        std::unique_ptr<nr_calibration> cfg = RunConfig(a);
        std::vector<double> means(8 * NR_MAX_BLOCK), vars(8 * NR_MAX_BLOCK);
        for (std::size_t i = 0; i < means.size(); ++i) {
            means[i] = 100.0 + 20.0 * double(i);
            vars[i] = 0.05 * means[i] + 2.0;
        }
        means[0] = a.real("mean[0]");
        calib_tmp_result table[NR_MAX_ISO] = {};
        table[a.whole("iso_idx") >= 0 && a.whole("iso_idx") < NR_MAX_ISO ? a.whole("iso_idx") : 0].kb[0].b = a.real("table b");
        c.output(table, sizeof(table), "tmp_result");
        if (fit_kb(cfg.get(), int(a.whole("iso_idx")), 400, means.data(), vars.data(), table) != 0)
            return c.refused();
        const calib_tmp_result &line = table[a.whole("iso_idx")];
        // A line that is no noise line is the run's to refuse (its result check), as the run's row shows.
        c.finite(line.kb[0].k, "k of the line");
        c.finite(line.kb[0].b, "b of the line");
        return c.accepted();
    };
}

SWEEP_ROW(calcNoise, "nr_calib_main_call2_raw")
{
    SampleParams(row);
    CapturedFrameParams(row, 1, kCheckedSide);
    FitDegreeParam(row);
    BlockParams(row, Line::Fitted);
    FileParams(row, Opens::Paths);
    BrightParam(row);
    row.whole("iso_idx", sweep::Kind::Coordinate, 2).field({"iso_idx", "dark", "frames"}).domain(0, kRunIsoCount - 1);
    row.unsweptFields(kMessages, kAppendsMessages);
    row.unsweptFields(kRunResults, sweep::kFieldNotRead);
    row.unsweptFields({"reserved"}, sweep::kFieldReserved);
    row.unsweptFields({"iso_ext_enable", "again_max", "nr_calibration.iso_num", "dcg_level"},
                      "one record's measurement: the run's fields are not read");
    row.unsweptFields({"iso_info.iso"}, "read only to name the ISO in a message");
    row.unsweptFields({"iso_info.blc"}, "replaced by the levels of the black RAW the row renders (without one the "
                                        "configured levels are used: cacl_ave_var_frames's row sweeps them)");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        if (!WriteRun(a))
            return c.refused("the row cannot write its RAW files");
        std::unique_ptr<nr_calibration> cfg = RunConfig(a);
        std::unique_ptr<nr_calibration_res> res = Result();
        calib_tmp_result table[NR_MAX_ISO] = {};
        const long long idx = a.whole("iso_idx");
        if (nr_calib_main_call2_raw(cfg.get(), int(idx), table, 1600, res.get()) != 0)
            return c.refused(res->msg);
        c.within(table[idx].kb[0].k, 1e-9, 1e6, "k of the ISO");
        c.within(table[idx].kb[0].b, 0, 1e12, "b of the ISO");
        return c.accepted();
    };
}

SWEEP_ROW(calcNoise, "cacl_tmp_result")
{
    RunParams(row, Run::Walk);
    row.unsweptFields({"again_max", "nr_calibration.iso_num", "dcg_level"},
                      "the walk is given the base ISO and walks the result's iso_num records: the gain, the "
                      "configuration's count and the DCG level are the run's");
    // The records walked: those of the configuration the row fills.
    row.whole("result iso_num", sweep::Kind::Count, kRunIsoCount).field({"nr_calibration_res.iso_num", "iso_num"})
        .domain(0, kRunIsoCount);
    row.unsweptFields(kMessages, kAppendsMessages);
    row.outputFields({"nr_calibration_res.iso_value"});
    row.unsweptFields({"nr_calibration_res.kb", "coef_calib", "coef_num", "plot_points"}, sweep::kFieldNotRead);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        if (!WriteRun(a))
            return c.refused("the row cannot write its RAW files");
        std::unique_ptr<nr_calibration> cfg = RunConfig(a);
        std::unique_ptr<nr_calibration_res> res = Result();
        // The walk's configuration check is its caller's (the run's entry).
        if (nr_calib_checkcalibparm(cfg.get(), res.get()) != 0)
            return c.refused(res->msg);
        res->iso_num = int(a.whole("result iso_num"));
        calib_tmp_result table[NR_MAX_ISO] = {};
        cacl_tmp_result(cfg.get(), res.get(), table, 1600);
        if (res->msg_num > 0)
            return c.refused(res->msg);
        for (int j = 0; j < cfg->iso_num; ++j) {
            c.finite(table[j].kb[0].k, "k of an ISO");
            if (j < res->iso_num)
                c.within(table[j].kb[0].k, 1e-9, 1e6, "k of a record walked");
        }
        return c.accepted();
    };
}

namespace {

// The buffers and open files of one ISO's measurement: buffers that hold any frame the run's files
// hold, and the statistics of every block.
struct IsoFrames {
    std::vector<uint16_t> a = std::vector<uint16_t>(std::size_t(kRunFrames) * kRunWidth * kRunHeight, 0);
    std::vector<uint16_t> b = std::vector<uint16_t>(std::size_t(kRunFrames) * kRunWidth * kRunHeight, 0);
    std::vector<double> means = std::vector<double>(12 * NR_MAX_BLOCK, 0.0);
    std::vector<double> vars = std::vector<double>(12 * NR_MAX_BLOCK, 0.0);
    FILE *dark = nullptr, *bright = nullptr, *black = nullptr;

    explicit IsoFrames(const nr_calibration &cfg, int idx)
    {
        const nr_iso_info &info = cfg.iso_info[idx >= 0 && idx < NR_MAX_ISO ? idx : 2];
        dark = fopen(info.dark_path, "rb");
        bright = fopen(info.bright_path, "rb");
        black = fopen(info.black_path, "rb");
    }
    ~IsoFrames()
    {
        for (FILE *f : {dark, bright, black})
            if (f != nullptr)
                fclose(f);
    }
};

// The configuration of the run, the ISO record of the row and its open files and buffers.
struct IsoRun {
    std::unique_ptr<nr_calibration> cfg;
    int idx;
    std::unique_ptr<IsoFrames> frames;

    explicit IsoRun(const sweep::Args &a)
        : cfg(RunConfig(a)), idx(int(a.whole("iso_idx"))), frames(new IsoFrames(*cfg, idx))
    {
    }
};

// The entry points of one ISO's measurement are given the open files: the row opens the file
// whose path it sweeps, and the files that are none are the opener's (the row's) to refuse.
void IsoParams(sweep::Row &row, const std::string &file, Line line, double highestSide = kCheckedSide)
{
    SampleParams(row);
    CapturedFrameParams(row, 1, highestSide);
    BlockParams(row, line);
    row.text(file + "_path", sweep::Kind::FilePath, file + "_400.raw")
        .field({file, "RAW", "raw", "file"})
        .bound(kLargestRaw)
        .without({"named pipe", "device /dev/zero", "device /dev/urandom", "beyond the read bound"},
                 "the entry point is given the open file, not its path");
    row.whole("frame_num", sweep::Kind::Count, 3).field({"frames", "frame"}).domain(2, kRunFrames);
    // A record of the five the run's configuration fills.
    row.whole("iso_idx", sweep::Kind::Coordinate, 2).field({"iso_idx", "dark", "frames", "file"}).domain(0, kRunIsoCount - 1);
    row.unsweptFields({"reserved"}, sweep::kFieldReserved);
    row.unsweptFields({"iso_ext_enable", "again_max", "nr_calibration.iso_num", "dcg_level"},
                      "one record's measurement: the run's fields are not read");
    row.deadlineSeconds = 60;
}

void CheckLevels(sweep::Call &c, const IsoFrames &frames, std::size_t count)
{
    c.finite(frames.means.data(), count, "means");
    c.finite(frames.vars.data(), count, "vars");
    for (std::size_t i = 0; i < count; ++i)
        c.within(frames.vars[i], 0, 1e12, "a variance");
}

} // namespace

SWEEP_ROW(calcNoise, "cacl_ave_var_rect")
{
    row.rect("rect", {8, 8, 40, 40}).field({"rectangle"}).domain(0, 32767);
    // The row's buffers hold the frame the call is told of: none holds INT_MAX x INT_MAX samples.
    row.size("frame", 64, 48).field({"frame", "width", "height", "outside"})
        .without({"INT_MAX x INT_MAX"}, "no length is passed with the frames").domain(1, 16384);
    // The second frame of a pair of flat-field frames: statistics of any pair, so no frame is a
    // frame of no scene here; the measurement of an ISO refuses flat fields without a sensor's
    // noise (the rows whose bright frames are measured as a scene).
    row.frame("frame_b", 12).field({"frame", "sample"});
    row.whole("bayer_pattern", sweep::Kind::Choice, 1).upTo(3).codes(0, 3);
    row.whole("bit_depth", sweep::Kind::BitDepth, 12).domain(8, 16);
    row.group("rectangle inside the frame", {"rect", "frame"}, [](const sweep::Args &a) {
        const sweep::Rect r = a.rect("rect");
        return r.right <= a.extent("frame").width && r.bottom <= a.extent("frame").height;
    });
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const sweep::Rect r = a.rect("rect");
        const sweep::Extent e = a.extent("frame");
        const std::size_t count = e.width > 0 && e.height > 0 ? std::size_t(e.width * e.height) : 1;
        // A pair of flat-field frames at the bit depth (the 12-bit levels scaled).
        const double scale = std::ldexp(1.0, int(std::clamp<long long>(a.whole("bit_depth"), 8, 16)) - 12);
        const std::vector<uint16_t> frameA(count, uint16_t(std::floor(1000 * scale)));
        const std::vector<uint16_t> frameB = sweep::SamplesAs<uint16_t>(
            a.fill("frame_b"), count, 12, [scale](std::size_t i) { return std::floor(scale * (1000.0 + double(i % 7) - 3.0)); });
        double means[4] = {-7.5, -7.5, -7.5, -7.5}, vars[4] = {-7.5, -7.5, -7.5, -7.5};
        c.output(means, "means");
        c.output(vars, "vars");
        const int bits = int(a.whole("bit_depth"));
        if (cacl_ave_var_rect(int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top), frameA.data(),
                              frameB.data(), int(a.whole("bayer_pattern")), int(e.width), int(e.height), bits, means,
                              vars) != 0)
            return c.refused();
        c.expect(r.left >= 0 && r.top >= 0 && r.right <= e.width && r.bottom <= e.height, "a rectangle inside the frame");
        c.finite(means, 4, "means");
        c.finite(vars, 4, "vars");
        // Samples of the bit depth: a mean within it, half the variance of a difference of two of them.
        const double white = std::ldexp(1.0, bits) - 1;
        for (int ch = 0; ch < 4; ++ch) {
            c.within(means[ch], 0, white, "a channel's mean within bit_depth");
            c.within(vars[ch], -1e-6, white * white / 2, "a channel's variance within bit_depth");
        }
        return c.accepted();
    };
}

SWEEP_ROW(calcNoise, "cacl_ave_var_frames2")
{
    IsoParams(row, "dark", Line::NotFitted, kMeasuredSide);
    row.unsweptFields({"fit_degree", "iso_info.iso", "iso_info.bright_path", "iso_info.black_path", "iso_info.blc"},
                      "the entry sums the block statistics of the open dark file's frames: no fit, black level or ISO");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        if (!WriteRun(a))
            return c.refused("the row cannot write its RAW files");
        IsoRun run(a);
        nr_calibration *cfg = run.cfg.get();
        const int idx = run.idx;
        IsoFrames &frames = *run.frames;
        c.output(frames.means.data(), frames.means.size() * sizeof(double), "buf_avg");
        if (cacl_ave_var_frames2(frames.a.data(), frames.b.data(), frames.means.data(), frames.vars.data(), frames.dark,
                                 cfg, idx) != 0)
            return c.refused();
        CheckLevels(c, frames, 4 * std::size_t(cfg->block_num));
        return c.accepted();
    };
}

SWEEP_ROW(calcNoise, "cacl_ave_var_frames")
{
    row.unsweptFields(kMessages, kAppendsMessages);
    row.unsweptFields(kRunResults, sweep::kFieldNotRead);
    IsoParams(row, "bright", Line::NotFitted);
    FitDegreeParam(row);
    row.frame("bright", 12).field({"bright", "noise", "k", "b", "ISO"});
    // The black level the means are taken from: a sample of the bit depth.
    row.whole("blc[0]", sweep::Kind::Whole, 0).field({"blc"}).domain(0, 65535)
        .within({"bit_depth"}, "a sample of bit_depth", [](const sweep::Args &a) {
            return sweep::Bounds{0, std::ldexp(1.0, int(std::clamp<long long>(a.whole("bit_depth"), 8, 16))) - 1};
        });
    row.unsweptFields({"iso_info.iso", "iso_info.dark_path", "iso_info.black_path"},
                      "the entry is given the open file of the frames it measures: no other file and no ISO");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        if (!WriteRun(a))
            return c.refused("the row cannot write its RAW files");
        IsoRun run(a);
        nr_calibration *cfg = run.cfg.get();
        const int idx = run.idx;
        IsoFrames &frames = *run.frames;
        std::unique_ptr<nr_calibration_res> res = Result();
        c.output(frames.means.data(), frames.means.size() * sizeof(double), "means");
        if (cacl_ave_var_frames(frames.a.data(), frames.b.data(), frames.bright, cfg, idx, 0, frames.means.data(),
                                frames.vars.data(), res.get()) != 0)
            return c.refused(res->msg);
        CheckLevels(c, frames, 4 * std::size_t(cfg->block_num));
        return c.accepted();
    };
}

SWEEP_ROW(calcNoise, "black_level")
{
    row.unsweptFields(kMessages, kAppendsMessages);
    row.unsweptFields(kRunResults, sweep::kFieldNotRead);
    IsoParams(row, "black", Line::NotFitted);
    FitDegreeParam(row);
    row.outputFields({"iso_info.blc"});
    row.unsweptFields({"iso_info.iso", "iso_info.dark_path", "iso_info.bright_path"},
                      "the entry is given the open black file: no other file and no ISO");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        if (!WriteRun(a))
            return c.refused("the row cannot write its RAW files");
        IsoRun run(a);
        nr_calibration *cfg = run.cfg.get();
        const int idx = run.idx;
        IsoFrames &frames = *run.frames;
        std::unique_ptr<nr_calibration_res> res = Result();
        if (black_level(cfg, idx, frames.black, frames.a.data(), frames.b.data(), frames.means.data(),
                        frames.vars.data(), res.get()) != 0)
            return c.refused(res->msg);
        const nr_iso_info &info = cfg->iso_info[idx];
        // The black levels are samples of the RAW's bit depth, subtracted from its means.
        for (int level : info.blc)
            c.inField(level, cfg->bit_depth, "a black level (bit_depth bits)");
        return c.accepted();
    };
}

SWEEP_ROW(calcNoise, "cacl_ave_avr")
{
    row.unsweptFields(kMessages, kAppendsMessages);
    row.unsweptFields(kRunResults, sweep::kFieldNotRead);
    IsoParams(row, "dark", Line::Fitted);
    FitDegreeParam(row);
    BrightParam(row);
    row.unsweptFields({"iso_info.iso", "iso_info.bright_path", "iso_info.black_path"},
                      "the entry is given the open files: the ISO and the paths are read only to name them in a message");
    row.unsweptFields({"iso_info.blc"}, "replaced by the levels of the black file the row gives (cacl_ave_var_frames's "
                                        "row sweeps the configured levels)");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        if (!WriteRun(a))
            return c.refused("the row cannot write its RAW files");
        IsoRun run(a);
        nr_calibration *cfg = run.cfg.get();
        const int idx = run.idx;
        IsoFrames &frames = *run.frames;
        std::unique_ptr<nr_calibration_res> res = Result();
        calib_tmp_result table[NR_MAX_ISO] = {};
        if (cacl_ave_avr(cfg, idx, table, 1600, frames.dark, frames.bright, frames.black, frames.a.data(),
                         frames.b.data(), frames.means.data(), frames.vars.data(), res.get()) != 0)
            return c.refused(res->msg);
        c.within(table[idx].kb[0].k, 1e-9, 1e6, "k of the ISO");
        c.within(table[idx].kb[0].b, 0, 1e12, "b of the ISO");
        return c.accepted();
    };
}
