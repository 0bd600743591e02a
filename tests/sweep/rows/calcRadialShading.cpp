// Rows of calcRadialShading: the radial gain table of a flat field and the correction that applies
// it. The configuration's fields take the impossible values as a caller's cast into them would.
#include "sweep.h"

#include "rlsc_calib.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kBits = 12;
constexpr uint16_t kSeed = 0x5A5A;
constexpr const char *kUnsigned16 = "the field is an unsigned 16-bit number: INT_MIN is 0 there";

// The signal of a flat field at 12 bits above its black level, falling off to about 60 % in the
// corners; flat at kPeak over the centre window, the level the white-level bound is taken at.
constexpr double kPeak = 2998;
double Vignetted(std::size_t i)
{
    const double x = double(i % kWidth) - kWidth / 2.0;
    const double y = double(i / kWidth) - kHeight / 2.0;
    const double r2 = (x * x + y * y) / (kWidth * kWidth / 4.0 + kHeight * kHeight / 4.0);
    return std::min(kPeak, std::floor(3000 * (1 - 0.4 * r2)));
}

// The sensor's signal at a bit depth (the 12-bit one scaled) and its white level.
int RenderedBits(long long rawBit) { return int(std::clamp<long long>(rawBit, 1, 16)); }
double AtDepth(double signal, long long rawBit) { return std::floor(std::ldexp(signal, RenderedBits(rawBit) - kBits)); }
double WhiteOf(long long rawBit) { return std::ldexp(1.0, RenderedBits(rawBit)) - 1; }

// The black level leaves the flat field's peak below the white level: a window at the white level
// holds no usable signal.
sweep::Bounds BelowWhite(const sweep::Args &a)
{
    return {0, WhiteOf(a.whole("raw_bit")) - 1 - AtDepth(kPeak, a.whole("raw_bit"))};
}

// The rows' frames are rendered at the configuration's bit depth over its black level: only the
// calibrations measure the signal against the white level.
void BlackBelowWhite(sweep::Row &row)
{
    for (sweep::Param &param : row.params)
        if (param.name == "blc_offset")
            param.within({"raw_bit"}, "at most the white level minus the flat field's peak", BelowWhite);
}

// The centre column (row) lies in the frame and is even.
double EvenInside(long long side)
{
    return double(std::max<long long>(0, (side - 1) / 2 * 2));
}

sweep::Bounds CentreInFrame(const sweep::Args &a)
{
    return {0, EvenInside(a.extent("image").width)};
}

sweep::Bounds CentreRowInFrame(const sweep::Args &a)
{
    return {0, EvenInside(a.extent("image").height)};
}

// The calibration core's radius runs from the centre to the end point: R2 from 131584 to 2^31. Given
// the other three coordinates, the values of one that give such a radius are one or two pieces of a
// line (a hole about the other point where the radius is too small); the piece is the one holding the
// coordinate's own value, or the nearest one. Within the range lo ... hi, even for a centre.
sweep::Bounds RadiusPiece(double own, double other, double across, double lo, double hi, bool even)
{
    const double least = 131584 - across * across;
    const double largest = std::ldexp(1.0, 31) - across * across;
    const sweep::Bounds none{hi + 2, hi + 1};
    if (largest < 0)
        return none;
    const double reachFar = std::floor(std::sqrt(largest));
    const double reachNear = least > 0 ? std::ceil(std::sqrt(least)) : 0;
    const auto cut = [&](double from, double to) {
        from = std::max(from, lo);
        to = std::min(to, hi);
        if (even) {
            from = std::ceil(from / 2) * 2;
            to = std::floor(to / 2) * 2;
        }
        return sweep::Bounds{from, to};
    };
    // Without a hole (the other axis alone gives the least radius) the line is one piece.
    const sweep::Bounds pieces[2] = {cut(other - reachFar, reachNear > 0 ? other - reachNear : other + reachFar),
                                     cut(other + reachNear, other + reachFar)};
    const sweep::Bounds *nearest = nullptr;
    double distance = 0;
    for (const sweep::Bounds &piece : pieces) {
        if (piece.lo > piece.hi)
            continue;
        const double d = own < piece.lo ? piece.lo - own : own > piece.hi ? own - piece.hi : 0;
        if (nearest == nullptr || d < distance) {
            nearest = &piece;
            distance = d;
        }
    }
    return nearest != nullptr ? *nearest : none;
}

double Coordinate(const sweep::Args &a, const char *name)
{
    return double(uint16_t(a.whole(name)));
}

sweep::Bounds CentreForRadius(const sweep::Args &a)
{
    return RadiusPiece(Coordinate(a, "center_x"), Coordinate(a, "end_x"),
                       Coordinate(a, "center_y") - Coordinate(a, "end_y"), 0, CentreInFrame(a).hi, true);
}

sweep::Bounds CentreRowForRadius(const sweep::Args &a)
{
    return RadiusPiece(Coordinate(a, "center_y"), Coordinate(a, "end_y"),
                       Coordinate(a, "center_x") - Coordinate(a, "end_x"), 0, CentreRowInFrame(a).hi, true);
}

sweep::Bounds EndForRadius(const sweep::Args &a)
{
    return RadiusPiece(Coordinate(a, "end_x"), Coordinate(a, "center_x"),
                       Coordinate(a, "center_y") - Coordinate(a, "end_y"), 0, 65535, false);
}

sweep::Bounds EndRowForRadius(const sweep::Args &a)
{
    return RadiusPiece(Coordinate(a, "end_y"), Coordinate(a, "center_y"),
                       Coordinate(a, "center_x") - Coordinate(a, "end_x"), 0, 65535, false);
}

void RadiusBounds(sweep::Row &row)
{
    constexpr const char *kRadius = "a radius of 362.7 to 46341 pixels between the centre and the end point";
    for (sweep::Param &param : row.params) {
        if (param.name == "center_x")
            param.within({"center_y", "end_x", "end_y"}, kRadius, CentreForRadius);
        if (param.name == "center_y")
            param.within({"center_x", "end_x", "end_y"}, kRadius, CentreRowForRadius);
        if (param.name == "end_x")
            param.within({"center_x", "center_y", "end_y"}, kRadius, EndForRadius);
        if (param.name == "end_y")
            param.within({"center_x", "center_y", "end_x"}, kRadius, EndRowForRadius);
    }
}

constexpr const char *kCalibratedTable =
    "the table the calibration writes for the configuration (unity gains about its centre): the row sweeps the "
    "configuration it is read with";

void ConfigParams(sweep::Row &row, bool checked, bool calibration)
{
    // A flat field: a uniform frame is one (unity gains). The calibration refuses the all-0 and the
    // saturated frames (a window at the black or the white level) and the noise frames (the centre
    // window's samples spread beyond their level); the correction takes any frame.
    row.frame("frame", kBits).field({"level", "signal", "channel", "data_in"});
    // Sides are multiples of 4 from 120 to 16380. The calibrations need a radius of 362.7 pixels at
    // least (R2 of 131584), half the frame's diagonal without manual points: heights from 344 at the
    // valid width, widths from 544 at the valid height (one range of sides cannot say the latter).
    sweep::Param &image = row.size("image", kWidth, kHeight).field({"img_width", "img_height", "radius", "center"})
                              .domain(calibration ? 344 : 120, 16380);
    std::vector<std::string> skipped;
    std::string reasons;
    if (calibration) {
        skipped.push_back("width at low bound");
        reasons = "the least width depends on the height: 344 x 480 has a radius of 294 pixels";
    }
    // The cores without the configuration check read the frame the configuration describes:
    // a 65535 x 65535 frame (-1 and INT_MAX cast into the 16-bit fields) is 8 GB.
    if (!checked) {
        skipped.insert(skipped.end(), {"-1 x -1", "INT_MAX x INT_MAX"});
        reasons += std::string(reasons.empty() ? "" : "; ") +
                   "no length is passed with the frame: it is img_width x img_height samples";
    }
    if (!skipped.empty())
        image.without(skipped, reasons);
    row.whole("bayer", sweep::Kind::Choice, 1).upTo(3).codes(0, 3);
    row.whole("raw_bit", sweep::Kind::BitDepth, kBits).codes({8, 10, 12, 14, 16});
    row.whole("radial_scale", sweep::Kind::Choice, 1).upTo(13).field({"radial_scale", "mesh_scale"}).codes(0, 13)
        .without({"INT_MIN"}, kUnsigned16);
    // At the frame's bit depth: 12 bits.
    row.whole("blc_offset", sweep::Kind::Whole, 200).field({"blc", "level", "signal"}).domain(0, 4095)
        .without({"INT_MIN"}, kUnsigned16);
    row.flag("manual_enable", 0).field({"manual_enable", "radius", "center"});
    // The optical centre lies in the frame; the end point, which sets the radius, is any pixel
    // position (a radius too small or too large is refused).
    row.whole("center_x", sweep::Kind::Coordinate, kWidth / 2).field({"center", "radius", "Center_x"})
        .domain(0, kWidth - 2).without({"INT_MIN"}, kUnsigned16)
        .within({"image"}, "an even column inside the frame", CentreInFrame);
    row.whole("center_y", sweep::Kind::Coordinate, kHeight / 2).field({"center", "radius", "Center_x"})
        .domain(0, kHeight - 2).without({"INT_MIN"}, kUnsigned16)
        .within({"image"}, "an even row inside the frame", CentreRowInFrame);
    for (const char *end : {"end_x", "end_y"})
        row.whole(end, sweep::Kind::Coordinate, 0).field({"end", "radius"}).domain(0, 65535)
            .without({"-1", "INT_MIN", "INT_MAX", "UINT_MAX", "above high bound", "below low bound"},
                     "the end point is an unsigned 16-bit number: the row cannot pass one outside 0 to 65535");
    row.deadlineSeconds = 30;
}

struct Frame {
    rlsc_calib_cfg cfg{};
    std::vector<uint16_t> samples;

    explicit Frame(const sweep::Args &a)
    {
        cfg.bayer = uint32_t(a.whole("bayer"));
        cfg.raw_bit = uint32_t(a.whole("raw_bit"));
        cfg.img_width = uint16_t(a.extent("image").width);
        cfg.img_height = uint16_t(a.extent("image").height);
        cfg.manual_enable = uint32_t(a.whole("manual_enable"));
        cfg.center_x = uint16_t(a.whole("center_x"));
        cfg.center_y = uint16_t(a.whole("center_y"));
        cfg.end_x = uint16_t(a.whole("end_x"));
        cfg.end_y = uint16_t(a.whole("end_y"));
        cfg.radial_scale = uint16_t(a.whole("radial_scale"));
        for (uint16_t &black : cfg.blc_offset)
            black = uint16_t(a.whole("blc_offset"));
        // The samples of the frame the configuration describes (the valid content where it fits).
        // Beyond the library's sides the checks refuse before reading: the row gives a frame of
        // the valid size then.
        std::size_t count = std::size_t(cfg.img_width) * cfg.img_height;
        if (cfg.img_width > 16383 || cfg.img_height > 16383)
            count = std::size_t(kWidth) * kHeight;
        const double black = double(cfg.blc_offset[0]);
        const long long rawBit = a.whole("raw_bit");
        samples = sweep::SamplesAs<uint16_t>(a.fill("frame"), count, kBits, [&](std::size_t i) {
            const double signal = count == std::size_t(kWidth) * kHeight ? Vignetted(i) : 1800.0;
            return std::min(black + AtDepth(signal, rawBit), WhiteOf(rawBit));
        });
        if (samples.empty())
            samples.push_back(0);
    }
};

// A table of unity gains at the given format.
rlsc_calib_table UnityTable(uint32_t scale)
{
    rlsc_calib_table table{};
    table.radial_scale = uint8_t(scale);
    const uint16_t unity = scale <= 6 ? uint16_t(1u << (15 - scale)) : 0;
    for (auto &channel : table.gain)
        for (uint16_t &gain : channel)
            gain = unity;
    return table;
}

// A calibrated table: every gain code a 16-bit field of at least unity, the format that of the
// configuration, the centre inside the frame and the radius normaliser floor(2^31 / R2) a 16-bit
// field above 0.
void CheckTable(sweep::Call &c, const rlsc_calib_table &table, const rlsc_calib_cfg &cfg)
{
    const uint32_t scale = cfg.radial_scale;
    c.expect(table.radial_scale == scale, "radial_scale of the configuration");
    const double unity = scale <= 6 ? std::ldexp(1.0, 15 - int(scale)) : 0;
    for (const auto &channel : table.gain) {
        for (uint16_t gain : channel) {
            c.inField(gain, 16, "gain code (16-bit field)");
            c.within(gain, unity, 65535, "gain code at least unity");
        }
    }
    c.within(table.center_x, 0, cfg.img_width - 1, "center_x inside the frame");
    c.within(table.center_y, 0, cfg.img_height - 1, "center_y inside the frame");
    c.inField(table.off_center, 16, "off_center (16-bit field)");
    c.expect(table.off_center > 0, "off_center of a calibrated radius");
}

int Calibrate(bool checked, const uint16_t *data, const rlsc_calib_cfg &cfg, rlsc_calib_table &table)
{
    return checked ? mpi_isp_rlsc_calibration(data, &cfg, &table) : isp_radial_shading_calibration(data, &cfg, &table);
}

sweep::Outcome CalibrationCall(bool checked, const sweep::Args &a, sweep::Call &c)
{
    Frame frame(a);
    // The checked entry takes the frame's centre without manual points; the core is given it (or the
    // derived centre the row sweeps).
    if (!checked && frame.cfg.manual_enable == 0) {
        if (a["center_x"].label == "valid")
            frame.cfg.center_x = uint16_t(frame.cfg.img_width / 2);
        if (a["center_y"].label == "valid")
            frame.cfg.center_y = uint16_t(frame.cfg.img_height / 2);
    }
    rlsc_calib_table table = UnityTable(3);
    std::memset(&table, 0x5A, sizeof table);
    c.output(table, "rlsc_table");
    if (Calibrate(checked, frame.samples.data(), frame.cfg, table) != 0)
        return c.refused();
    CheckTable(c, table, frame.cfg);
    return c.accepted();
}

sweep::Outcome CorrectionCall(bool checked, const sweep::Args &a, sweep::Call &c)
{
    Frame frame(a);
    const rlsc_calib_table table = UnityTable(frame.cfg.radial_scale);
    std::vector<uint16_t> out(frame.samples.size(), kSeed);
    if (frame.samples.size() < std::size_t(frame.cfg.img_width) * frame.cfg.img_height)
        out.resize(1); // beyond the sides: nothing may be written
    c.output(out.data(), out.size() * 2, "data_out");
    if (checked) {
        if (mpi_isp_rlsc_correction(frame.samples.data(), out.data(), &frame.cfg, &table) != 0)
            return c.refused();
    } else {
        isp_rlsc_correction(frame.samples.data(), out.data(), &frame.cfg, &table);
        if (out[0] == kSeed && out.back() == kSeed)
            return c.refused();
    }
    // Unity gains keep every sample above the black level, clipped to the bit depth.
    const uint32_t top = frame.cfg.raw_bit >= 16 ? 65535u : (1u << frame.cfg.raw_bit) - 1u;
    const uint32_t black = frame.cfg.blc_offset[0];
    const std::size_t count = std::min(out.size(), std::size_t(frame.cfg.img_width) * frame.cfg.img_height);
    bool kept = true;
    for (std::size_t i = 0; i < count; ++i)
        kept = kept && out[i] == std::min<uint32_t>(std::max<uint32_t>(frame.samples[i], black), top);
    c.expect(kept, "unity gains keep every sample");
    return c.accepted();
}

} // namespace

SWEEP_ROW(calcRadialShading, "mpi_isp_rlsc_version")
{
    row.noUserData = "writes its fixed version text into the caller's buffer of 128 bytes";
    row.call = [](const sweep::Args &, sweep::Call &c) {
        char text[128];
        c.expect(mpi_isp_rlsc_version(text) == 0 && std::string(text) == "V1.4.1", "V1.4.1");
        return c.accepted();
    };
}

SWEEP_ROW(calcRadialShading, "mpi_isp_rlsc_calibration")
{
    ConfigParams(row, true, true);
    BlackBelowWhite(row);
    row.outputFields({"rlsc_calib_table"});
    row.call = [](const sweep::Args &a, sweep::Call &c) { return CalibrationCall(true, a, c); };
}

SWEEP_ROW(calcRadialShading, "isp_radial_shading_calibration")
{
    ConfigParams(row, false, true);
    BlackBelowWhite(row);
    RadiusBounds(row);
    row.outputFields({"rlsc_calib_table"});
    row.call = [](const sweep::Args &a, sweep::Call &c) { return CalibrationCall(false, a, c); };
}

SWEEP_ROW(calcRadialShading, "mpi_isp_rlsc_correction")
{
    ConfigParams(row, true, false);
    row.siblings = "radial correction configuration";
    row.params[0].limited(); // samples above the bit depth are clamped with a note
    row.unsweptFields({"rlsc_calib_table"}, kCalibratedTable);
    row.call = [](const sweep::Args &a, sweep::Call &c) { return CorrectionCall(true, a, c); };
}

SWEEP_ROW(calcRadialShading, "isp_rlsc_correction")
{
    ConfigParams(row, false, false);
    row.siblings = "radial correction configuration";
    row.params[0].limited(); // samples above the bit depth are clamped with a note
    row.unsweptFields({"rlsc_calib_table"}, kCalibratedTable);
    row.call = [](const sweep::Args &a, sweep::Call &c) { return CorrectionCall(false, a, c); };
}
