// Rows of calcChromaAberration: the calibration of the lateral colour shift, the block's
// correction and the working buffers they share.
#include "sweep.h"

#include "gcac.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kBits = 12;
constexpr uint16_t kSeed = 0x5A5A;

// A checker of 8-pixel squares between 500 and 3000, in rows of a width.
double CheckerOf(std::size_t i, std::size_t width)
{
    const std::size_t x = i % width;
    const std::size_t y = i / width;
    return ((x / 8 + y / 8) % 2) != 0 ? 3000 : 500;
}

double Checker(std::size_t i)
{
    return CheckerOf(i, kWidth);
}

// A parameter's value, or the valid one of the rows that do not have it.
long long WholeOr(const sweep::Args &a, const std::string &name, long long valid)
{
    for (const auto &value : a.values)
        if (value.first == name)
            return value.second.whole;
    return valid;
}

double RealOr(const sweep::Args &a, const std::string &name, double valid)
{
    for (const auto &value : a.values)
        if (value.first == name)
            return value.second.real;
    return valid;
}

sweep::Fill FillOr(const sweep::Args &a, const std::string &name)
{
    for (const auto &value : a.values)
        if (value.first == name)
            return value.second.fill;
    return sweep::Fill::Valid;
}

// A double as the float the record holds, rounded away from 1: a value just outside a float bound
// stays outside it.
float AwayFromOne(double value)
{
    float f = float(value);
    if (std::isfinite(f) && value > 1 && double(f) < value)
        f = std::nextafter(f, INFINITY);
    else if (std::isfinite(f) && value < 1 && double(f) > value)
        f = std::nextafter(f, -INFINITY);
    return f;
}

// The record as the calibration tool fills it, with the row's size, Bayer order and mode.
gcac_calib_cfg ConfigOf(const sweep::Args &a)
{
    gcac_calib_cfg cfg{};
    cfg.aspect_ratio = AwayFromOne(RealOr(a, "aspect_ratio", 1.0));
    cfg.wb_auto = int32_t(WholeOr(a, "wb_auto", 1));
    cfg.wb_gain[0] = cfg.wb_gain[1] = cfg.wb_gain[2] = 256;
    cfg.wb_gain[0] = uint16_t(WholeOr(a, "wb_gain[0]", 256));
    cfg.weight_en = uint8_t(WholeOr(a, "weight_en", 1));
    cfg.dir_thr = uint16_t(WholeOr(a, "dir_thr", 4));
    cfg.red_scale = uint16_t(WholeOr(a, "red_scale", 1));
    cfg.blue_scale = uint16_t(WholeOr(a, "blue_scale", 1));
    cfg.edge_var_thr = int32_t(WholeOr(a, "edge_var_thr", 2000));
    cfg.var_map_thd = int32_t(WholeOr(a, "var_map_thd", 2000));
    cfg.calib_mode = int32_t(WholeOr(a, "calib_mode", 1));
    cfg.width = int32_t(a.extent("image").width);
    cfg.height = int32_t(a.extent("image").height);
    cfg.bit_depth = 12;
    cfg.ite_times = int32_t(WholeOr(a, "ite_times", 30));
    cfg.blc_enable = int32_t(WholeOr(a, "blc_enable", 1));
    for (int32_t &level : cfg.black_level)
        level = int32_t(WholeOr(a, "black_level", 200));
    cfg.bayer = int32_t(WholeOr(a, "bayer", 1));
    cfg.hor_offset = int32_t(WholeOr(a, "hor_offset", 0));
    cfg.ver_offset = int32_t(WholeOr(a, "ver_offset", 0));
    const int32_t start[3] = {5, 6, 7};
    std::copy(start, start + 3, cfg.init_red);
    std::copy(start, start + 3, cfg.init_blue);
    cfg.init_red[0] = int32_t(WholeOr(a, "init_red[0]", 5));
    cfg.init_blue[0] = int32_t(WholeOr(a, "init_blue[0]", 5));
    return cfg;
}

// The frame's sides, up to the library's 16384 (a frame of 9 pixels or fewer a side keeps the
// calibration's start values, as the calibration defines).
constexpr double kLargestSide = 16384;
// The aberration centre lies within 4196 pixels of the frame's corners (the radius normalisation's reach).
constexpr double kLargestOffset = 4196 - kWidth / 2;
constexpr double kLargestRowOffset = 4196 - kHeight / 2;

void BlackLevelAndBayer(sweep::Row &row)
{
    // A 12-bit sensor's black level.
    row.whole("black_level", sweep::Kind::Whole, 200).field({"black_level"}).domain(0, 4095);
    row.whole("bayer", sweep::Kind::Choice, 1).upTo(3).field({"bayer"}).codes({0, 1, 2, 3});
}

// The block's check of a normalisation: the corner's normalised radius within 255.
bool NormFits(long long c, long long e, int shift, long long factor, int verShift, long long verFactor)
{
    const long long across = ((((16 * c) >> shift) * factor) + 16) >> 5;
    const long long down = ((((16 * e) >> verShift) * verFactor) + 16) >> 5;
    const long long sum = across * across / 16 + down * down / 16;
    return std::floor(std::sqrt(16.0 * double(sum))) <= 255 && sum <= 4095;
}

// The vertical shift and factor of an aspect other than 1 (x is 16 e >> shift); false where none is adjusted.
bool AdjustedVertical(int shift, long long factor, double aspect, long long x, int &verShift, long long &verFactor)
{
    const long long g = (long long)std::floor(aspect * double(factor));
    const struct {
        bool when;
        int shiftBy;
        double times;
    } cases[] = {{g <= 7 && shift <= 5, 2, 4.0},
                 {g <= 15 && shift <= 6, 1, 2.0},
                 {g <= 31, 0, 0.0},
                 {g <= 62 && shift >= 1 && x <= 255, -1, 0.5},
                 {g >= 63 && shift >= 2 && x <= 127, -2, 0.25}};
    for (const auto &adjustment : cases)
        if (adjustment.when) {
            if (adjustment.times == 0.0)
                return false;
            verShift = shift + adjustment.shiftBy;
            verFactor = (long long)std::floor(adjustment.times * double(factor) * aspect);
            return true;
        }
    return false;
}

// The block's radius normalisation of a centre hor_offset columns and ver_offset rows from the
// middle of a frame of width x height, the vertical distance weighted by the aspect: the centre
// within 4196 of the corners, and the corner's normalised radius, with the shifts and factors
// chosen for it, within the block's 255.
bool NormalisationFits(long long horOffset, long long verOffset, long long width, long long height,
                       float aspectRatio = 1.0f)
{
    const long long c = std::llabs(horOffset) + (width + 1) / 2, e = std::llabs(verOffset) + (height + 1) / 2;
    const double aspect = aspectRatio;
    if (width < 1 || height < 1 || c > 4196 || e > 4196 || !(aspect > 0) || !std::isfinite(aspect))
        return false;
    const double radius = std::sqrt(double(c * c) + (double(e) * aspect) * (double(e) * aspect));
    if (!(radius + 0.5 < 65536.0))
        return false;
    const long long w = (long long)std::floor(radius + 0.5);
    const long long bounds[] = {2047, 1023, 511, 255, 127, 63, 31};
    int shift = 0;
    for (int i = 0; i < 7 && shift == 0; ++i)
        if (w > bounds[i])
            shift = 7 - i;
    const long long factor = std::min(((1LL << (shift + 9)) - 1) / w, 31LL);
    if (!NormFits(c, e, shift, factor, shift, (long long)std::floor(aspect * double(factor))))
        return false;
    int verShift = shift;
    long long verFactor = 0;
    return aspect == 1.0 || !AdjustedVertical(shift, factor, aspect, (16 * e) >> shift, verShift, verFactor) ||
           NormFits(c, e, shift, factor, verShift, verFactor);
}

// The aspects the normalisation takes without a gap about the record's 1, within the domain.
constexpr float kLeastAspect = 0.5f;
constexpr float kMostAspect = 2.0f;

// The float next to a positive one, up or down.
float NextFloat(float value, bool up)
{
    return std::nextafter(value, up ? kMostAspect * 2 : 0.0f);
}

// The last aspect from 1 towards an end that fits with all before it (in steps of 1024 floats, then one by one).
float ReachedAspect(const std::function<bool(float)> &fits, bool up)
{
    const float end = up ? kMostAspect : kLeastAspect;
    float reached = 1.0f;
    while (reached != end) {
        float step = reached;
        for (int i = 0; i < 1024 && step != end; ++i)
            step = NextFloat(step, up);
        if (fits(step)) {
            reached = step;
            continue;
        }
        for (float next = NextFloat(reached, up); fits(next); next = NextFloat(next, up))
            reached = next;
        break;
    }
    return reached;
}

sweep::Bounds AspectsAboutOne(long long horOffset, long long verOffset, const sweep::Extent &e)
{
    static std::mutex mutex;
    static std::map<std::vector<long long>, sweep::Bounds> found;
    const std::vector<long long> key = {horOffset, verOffset, e.width, e.height};
    const std::lock_guard<std::mutex> lock(mutex);
    const auto known = found.find(key);
    if (known != found.end())
        return known->second;
    const auto fits = [&](float aspect) { return NormalisationFits(horOffset, verOffset, e.width, e.height, aspect); };
    const sweep::Bounds bounds = fits(1.0f) ? sweep::Bounds{ReachedAspect(fits, false), ReachedAspect(fits, true)}
                                            : sweep::Bounds{1, 0};
    found[key] = bounds;
    return bounds;
}

// One axis's centre offset: its parameter, the other axis's, and the domain's ends.
struct OffsetAxis {
    const char *name;
    const char *other;
    bool vertical;
    long long lowest, highest;
};

// The outermost centre offsets of an axis from lowest to highest that the normalisation fits with
// the other axis's offset (the fixed-point radius leaves a few offsets between them unfitted); none
// for a frame below the least sides the call filters.
sweep::Bounds ReachedOffsets(const sweep::Extent &e, const OffsetAxis &axis, long long other, float aspect,
                             long long leastColumns, long long leastRows, long long lowest, long long highest)
{
    if (e.width < leastColumns || e.height < leastRows)
        return sweep::Bounds{1, 0};
    const auto fits = [&](long long offset) {
        return axis.vertical ? NormalisationFits(other, offset, e.width, e.height, aspect)
                             : NormalisationFits(offset, other, e.width, e.height, aspect);
    };
    long long high = highest, low = lowest;
    while (high >= lowest && !fits(high))
        --high;
    while (low <= high && !fits(low))
        ++low;
    return high < lowest ? sweep::Bounds{1, 0} : sweep::Bounds{double(low), double(high)};
}

// An axis's centre offset: the calibration's centre lies within the frame, the block's within reach
// of the normalisation, with the other axis's offset.
void OffsetParam(sweep::Row &row, const OffsetAxis &axis, bool calibration, long long leastColumns, long long leastRows,
                 bool aspectSwept)
{
    const std::string word = axis.name;
    sweep::Param &offset = row.whole(axis.name, sweep::Kind::Coordinate, 0)
        .field({word, "centre", "center", "norm"})
        .domain(double(axis.lowest), double(axis.highest))
        .without({"UINT_MAX"}, word + " is a 32-bit int, in which UINT_MAX is -1, an offset inside the domain");
    const std::string what = calibration ? "a centre in the frame that the normalisation reaches"
                                         : "a centre the normalisation reaches, of a frame the call filters";
    std::vector<std::string> others = {"image", axis.other};
    if (aspectSwept)
        others.push_back("aspect_ratio");
    offset.within(others, what, [=](const sweep::Args &a) {
        const sweep::Extent e = a.extent("image");
        const long long other = WholeOr(a, axis.other, 0);
        // The aspect a call takes (an aspect it refuses is its own refusal's).
        const float given = float(RealOr(a, "aspect_ratio", 1.0));
        const float aspect = given > 0 && std::isfinite(given) ? given : 1.0f;
        if (!calibration)
            return ReachedOffsets(e, axis, other, aspect, leastColumns, leastRows, axis.lowest, axis.highest);
        // The centre (column hor_offset + width / 2 - 1, row ver_offset + height / 2 - 1) lies within the frame.
        const long long side = axis.vertical ? e.height : e.width;
        const long long otherSide = axis.vertical ? e.width : e.height;
        const long long otherAt = other + otherSide / 2 - 1;
        if (otherAt < 0 || otherAt >= otherSide)
            return sweep::Bounds{1, 0};
        const long long lowest = std::max(axis.lowest, 1 - side / 2);
        const long long highest = std::min(axis.highest, side - side / 2);
        return ReachedOffsets(e, axis, other, aspect, leastColumns, leastRows, lowest, highest);
    });
}

// The record's fields a call reads; the search's mode and iteration count only the calibration.
// The call filters frames of leastColumns x leastRows and more.
void ConfigParams(sweep::Row &row, bool calibration, long long leastColumns, long long leastRows,
                  bool aspectSwept = false)
{
    sweep::Param &frame = row.frame("frame", kBits).field({"edge", "frame", "data"});
    // The calibration's frame is a chart, whose edges the fit follows.
    if (calibration)
        frame.measuredAsScene();
    row.size("image", kWidth, kHeight).field({"width", "height", "size"}).domain(1, kLargestSide);
    if (calibration) {
        // Mode 1 starts from preset values (mode 0 looks for edges a checker of the row's size need not hold).
        row.whole("calib_mode", sweep::Kind::Choice, 1).upTo(1).field({"calib_mode", "edge", "start"})
            .domain(INT32_MIN, INT32_MAX)
            .because("the record's calib_mode: 0 estimates the start values from edges and every other value takes "
                     "the presets")
            .without({"UINT_MAX", "below low bound", "above high bound"}, "calib_mode is a 32-bit signed field: those are others in it");
        // The calibration tool's iteration count.
        row.whole("ite_times", sweep::Kind::Count, 30).field({"ite_times"}).domain(0, 500);
    }
    BlackLevelAndBayer(row);
    // The calibration's centre lies within the frame; the block's within reach of the normalisation.
    const OffsetAxis columns = {"hor_offset", "ver_offset", false, calibration ? -(kWidth / 2 - 1) : -(long long)kLargestOffset,
                                calibration ? kWidth / 2 : (long long)kLargestOffset};
    const OffsetAxis rows = {"ver_offset", "hor_offset", true, calibration ? -(kHeight / 2 - 1) : -(long long)kLargestRowOffset,
                             calibration ? kHeight / 2 : (long long)kLargestRowOffset};
    OffsetParam(row, columns, calibration, leastColumns, leastRows, aspectSwept);
    OffsetParam(row, rows, calibration, leastColumns, leastRows, aspectSwept);
    row.deadlineSeconds = 60;
}

// The frame of the configured size (up to the library's sides; the checks refuse beyond them
// before reading: the row gives the valid size then).
std::vector<uint16_t> FrameOf(const sweep::Args &a, const gcac_calib_cfg &cfg)
{
    const bool fits = cfg.width > 0 && cfg.height > 0 && cfg.width <= 16384 && cfg.height <= 16384;
    const std::size_t count = fits ? std::size_t(cfg.width) * std::size_t(cfg.height) : std::size_t(kWidth) * kHeight;
    const std::size_t width = fits ? std::size_t(cfg.width) : std::size_t(kWidth);
    std::vector<uint16_t> frame = sweep::SamplesAs<uint16_t>(a.fill("frame"), count, kBits,
                                                             [&](std::size_t i) { return CheckerOf(i, width); });
    frame.push_back(0);
    return frame;
}

// The normalisation the tool writes into the 8-bit fields of ISP_GLOBAL_CAC_ATTR_S.
void CheckNormFields(sweep::Call &c, const gcac_calib_result &r)
{
    c.inField(r.hor_norm_shift, 8, "u8HorNormShift");
    c.inField(r.hor_norm_factor, 8, "u8HorNormFactor");
    c.inField(r.ver_norm_shift, 8, "u8VerNormShift");
    c.inField(r.ver_norm_factor, 8, "u8VerNormFactor");
}

// The calibration's results as the tool writes them into ISP_GLOBAL_CAC_ATTR_S: A, B and C of
// each colour into s16ParamRedA ... s16ParamBlueC, which the block takes from -256 to 255 (a
// 9-bit signed range), the centre into the 16-bit u16HorCoordinate and u16VerCoordinate.
void CheckResultFields(sweep::Call &c, const gcac_calib_result &r)
{
    for (const int16_t *p : {r.param_red, r.param_blue})
        for (int k = 0; k < 3; ++k)
            c.within(p[k], -256, 255, "s16ParamRedA ... s16ParamBlueC");
    c.inField(r.hor_coordinate, 16, "u16HorCoordinate");
    c.inField(r.ver_coordinate, 16, "u16VerCoordinate");
    CheckNormFields(c, r);
}

// The result's normalisation that the preparation computes for a frame of the record's size and
// centre; 0 when it computes none.
bool NormalisationFor(int32_t width, int32_t height, int32_t horOffset, int32_t verOffset, gcac_calib_result &result)
{
    gcac_calib_cfg cfg{};
    cfg.aspect_ratio = 1.0f;
    cfg.width = width;
    cfg.height = height;
    cfg.hor_offset = horOffset;
    cfg.ver_offset = verOffset;
    cfg.wb_auto = 1;
    cfg.dir_thr = 4;
    cfg.var_map_thd = 2000;
    std::vector<uint16_t> frame(std::size_t(width) * std::size_t(height));
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = uint16_t(CheckerOf(i, std::size_t(width)));
    gcac_buffer buffer{};
    const bool computed = allocate_buffer(&buffer, width, height, width + 2, height + 2) == 0 &&
                          gcac_interp(frame.data(), &buffer, width, height, &cfg) == 0;
    clear_buffer(&buffer);
    result = cfg.result;
    return computed;
}

// The normalisation of the record's frame and centre, or the valid frame's.
gcac_calib_result NormalisationOf(const gcac_calib_cfg &record)
{
    gcac_calib_result result{};
    const bool sized = record.width > 0 && record.height > 0 && record.width <= 16382 && record.height <= 16382;
    if (!sized || !NormalisationFor(record.width, record.height, record.hor_offset, record.ver_offset, result))
        NormalisationFor(kWidth, kHeight, 0, 0, result);
    return result;
}

constexpr const char *kWholeField = "the field is a 32-bit int: the row cannot pass a value outside it";
constexpr const char *kNarrowField = "the field is an unsigned 16-bit number: the row cannot pass a value outside it";

// The fields of the configuration record that a stage of the preparation does not read: all but
// those it is given.
void StageReads(sweep::Row &row, std::initializer_list<std::string> read)
{
    static const char *const kFields[] = {"aspect_ratio", "wb_auto",   "wb_gain",  "weight_en",   "dir_thr",
                                          "red_scale",    "blue_scale", "edge_var_thr", "var_map_thd", "calib_mode",
                                          "bit_depth",    "ite_times", "blc_enable", "black_level", "bayer",
                                          "init_red",     "init_blue", "ver_offset", "hor_offset",  "result"};
    std::vector<std::string> unread;
    for (const char *field : kFields)
        if (std::find(read.begin(), read.end(), field) == read.end())
            unread.push_back(field);
    row.unsweptFields(unread, sweep::kFieldNotRead);
}

// A flag of the configuration whose every non-zero value is on.
void NonZeroFlag(sweep::Row &row, const char *name, long long valid, const char *on)
{
    const bool flagNamed = std::string(name).find("enable") != std::string::npos;
    (flagNamed ? row.flag(name, valid) : row.whole(name, sweep::Kind::Whole, valid)).domain(INT32_MIN, INT32_MAX)
        .because(std::string("every non-zero value ") + on + " and 0 does not")
        .without({"UINT_MAX", "below low bound", "above high bound"}, kWholeField);
}

constexpr const char *kCallersPlanes = "the addresses of the caller's planes of width x height samples: the row gives "
                                       "the buffers it allocates for the size it sweeps";
constexpr const char *kLibraryArrays = "the arrays the library's allocation gave, which the entry frees and sets null: "
                                       "a pointer of any other origin is no buffer of the library's";
constexpr const char *kWorkPlanes = "the working planes allocate_interp_buffer makes for the frame's size and borders, "
                                    "which the row sweeps";

} // namespace

SWEEP_ROW(calcChromaAberration, "gcac_version")
{
    row.whole("size", sweep::Kind::Buffer, 128).field({"size", "version"}).domain(1, UINT32_MAX)
        .because("any length of the caller's buffer: the text is cut to it")
        .without({"-1", "INT_MIN", "above high bound"},
                 "the size is an unsigned 32-bit argument, in which -1, INT_MIN and 2^32 are UINT_MAX, 2^31 and 0");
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
    row.outputFields({"gcac_buffer"});
    // The row's bordered planes are two wider and higher than the frame, within the library's sides.
    row.size("image", kWidth, kHeight).field({"width", "height"}).domain(1, kLargestSide - 2);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        gcac_buffer buffer;
        std::memset(&buffer, 0x5A, sizeof buffer);
        c.output(buffer, "buffer");
        const int32_t w = int32_t(a.extent("image").width);
        const int32_t h = int32_t(a.extent("image").height);
        // Sides up to the library's limit allocate about 60 bytes a pixel.
        const auto wider = [](int32_t side) { return int32_t(std::min<int64_t>(int64_t(side) + 2, INT32_MAX)); };
        if (allocate_buffer(&buffer, w, h, wider(w), wider(h)) != 0)
            return c.refused();
        c.expect(buffer.plane_g != nullptr && buffer.weight != nullptr, "arrays allocated");
        buffer.plane_g[std::size_t(w) * h - 1] = 1;
        c.expect(clear_buffer(&buffer) == 0 && buffer.plane_g == nullptr, "cleared");
        return c.accepted();
    };
}

SWEEP_ROW(calcChromaAberration, "clear_buffer")
{
    row.unsweptFields({"gcac_buffer"}, kLibraryArrays);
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
    row.outputFields({"gcac_interp_buffer"});
    row.size("image", kWidth, kHeight).field({"width", "height"}).domain(1, kLargestSide);
    row.whole("border", sweep::Kind::Count, 2).field({"border_x", "border_y"}).domain(1, kLargestSide);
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
    row.unsweptFields({"gcac_interp_buffer"}, kLibraryArrays);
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
    // A black level at its domain's end (4095) leaves no edges: the chart's contrast as the calibration's cost
    // measures it decides, which no closed bound of the others states.
    row.insidePending = "refuses a black level of 4095 as a chart without edges: the chart's contrast as the cost "
                        "function measures it decides";
    // The calibration filters its frame as the preparation does: 4 columns and rows at least.
    ConfigParams(row, true, 4, 4);
    // The values the calibration requires of the block's fixed settings (others are refused as a
    // "Default parameter setting" that is incorrect).
    row.real("aspect_ratio", sweep::Kind::Real, 1.0).field({"aspect_ratio", "Default parameter"}).domain(1, 1)
        .without({"below low bound", "above high bound"}, "the field is a float: the doubles next to 1 are 1 in it");
    for (const auto &fixed : {std::make_pair("wb_auto", 1), std::make_pair("wb_gain[0]", 256), std::make_pair("weight_en", 1),
                              std::make_pair("dir_thr", 4), std::make_pair("red_scale", 1), std::make_pair("blue_scale", 1)})
        row.whole(fixed.first, sweep::Kind::Choice, fixed.second).codes({fixed.second})
            .field({std::string(fixed.first).substr(0, std::string(fixed.first).find('[')), "Default parameter"});
    NonZeroFlag(row, "blc_enable", 1, "subtracts the black levels");
    // The start values' variance thresholds (read with calib_mode 0): variances of 12-bit samples.
    for (const char *threshold : {"edge_var_thr", "var_map_thd"})
        row.whole(threshold, sweep::Kind::Whole, 2000).field({threshold, "variance"}).domain(0, INT32_MAX)
            .because("a bound of a window's variance, which any non-negative 32-bit value bounds");
    // A colour's start value of A (B and C the row's presets), in red_scale and blue_scale units.
    for (const char *start : {"init_red[0]", "init_blue[0]"})
        row.whole(start, sweep::Kind::Whole, 5).domain(INT32_MIN, INT32_MAX)
            .because("any start of the search: the results it finds are limited to the block's -256..255, "
                     "each limit noted")
            .without({"UINT_MAX", "below low bound", "above high bound"}, kWholeField);
    row.unsweptFields({"bit_depth"}, sweep::kFieldNotRead);
    row.outputFields({"result"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        gcac_calib_cfg cfg = ConfigOf(a);
        std::memset(&cfg.result, 0x5A, sizeof cfg.result);
        const std::vector<uint16_t> frame = FrameOf(a, cfg);
        c.output(cfg, "cfg");
        if (gcac_calib(frame.data(), &cfg) != 0)
            return c.refused();
        CheckResultFields(c, cfg.result);
        c.within(cfg.result.hor_coordinate, 0, cfg.width - 1, "hor_coordinate within the frame");
        c.within(cfg.result.ver_coordinate, 0, cfg.height - 1, "ver_coordinate within the frame");
        return c.accepted();
    };
}

SWEEP_ROW(calcChromaAberration, "gcac_cor")
{
    // The correction filters 4 columns and 8 rows at least.
    ConfigParams(row, false, 4, 8);
    row.unsweptFields({"gcac_rgb_planes"}, kCallersPlanes);
    // Red's A, and blue's the negative of it: both in the block's -256..255.
    row.whole("param", sweep::Kind::Whole, 3).field({"param", "norm", "param_red", "param_blue"}).domain(-255, 255)
        .without({"INT_MIN", "INT_MAX", "UINT_MAX"}, "param_red and param_blue are 16-bit fields, in which these are 0 and -1");
    NonZeroFlag(row, "blc_enable", 1, "subtracts the black levels");
    NonZeroFlag(row, "wb_auto", 1, "balances from the planes");
    row.unsweptFields({"wb_gain"}, "read only with wb_auto 0, which the white balance stage's row sweeps with it");
    row.whole("dir_thr", sweep::Kind::Whole, 4).domain(0, 65535)
        .without({"-1", "INT_MIN", "INT_MAX", "UINT_MAX", "below low bound", "above high bound"}, kNarrowField);
    row.unsweptFields({"hor_norm_shift", "hor_norm_factor", "ver_norm_shift", "ver_norm_factor"},
                      "the normalisation the library computes for the frame's size and centre offsets, which the row sweeps, "
                      "as a calibration leaves it");
    row.unsweptFields({"aspect_ratio", "weight_en", "red_scale", "blue_scale", "edge_var_thr", "var_map_thd",
                       "calib_mode", "bit_depth", "ite_times", "init_red", "init_blue", "hor_coordinate",
                       "ver_coordinate"},
                      sweep::kFieldNotRead);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        gcac_calib_cfg cfg = ConfigOf(a);
        // The normalisation the library computes for the frame and its centre, as a calibration leaves
        // it (the valid frame's where it computes none), and a small magnification.
        cfg.result = NormalisationOf(cfg);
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

namespace {

// The inside of the frame the preparation rows give: the record's size up to 256 a side, the
// valid size beyond (the checks refuse before reading then).
struct Prepared {
    gcac_calib_cfg cfg{};
    int32_t width = kWidth;
    int32_t height = kHeight;
    std::vector<uint16_t> frame;
    gcac_interp_buffer buffer{};
    uint8_t bayerRow[4] = {1, 0, 3, 2};

    Prepared(const sweep::Args &a, int32_t border)
    {
        cfg = ConfigOf(a);
        if (cfg.width > 0 && cfg.height > 0 && cfg.width <= 16384 && cfg.height <= 16384) {
            width = cfg.width;
            height = cfg.height;
        }
        frame = sweep::SamplesAs<uint16_t>(FillOr(a, "frame"), std::size_t(width) * height, kBits, Checker);
        allocate_interp_buffer(&buffer, width, height, border, border);
        for (int i = 0; i < 4; ++i)
            bayerRow[i] = uint8_t((cfg.bayer & 3) ^ i);
    }
    ~Prepared() { clear_interp_buffer(&buffer); }
    std::size_t Pixels() const { return std::size_t(width) * height; }
};

// The record's frame size, which the preparation pieces take the buffer's planes to have.
void ImageParam(sweep::Row &row)
{
    row.size("image", kWidth, kHeight).field({"width", "height", "size"}).domain(1, kLargestSide);
}

// The border of the caller's bordered planes, whose size no argument gives.
constexpr const char *kCallersBorder = "the border of the caller's planes, which no argument sizes: the call takes the "
                                       "border they have";

bool Within12Bits(const uint16_t *samples, std::size_t count)
{
    return std::all_of(samples, samples + count, [](uint16_t v) { return v <= 4095; });
}

// The caller's three bordered planes for a border (held to 64 by the row), a checker inside a
// last sample of kSeed, recorded as outputs.
struct BorderedPlanes {
    std::vector<uint16_t> planes[3];
    uint16_t *ext[3];

    BorderedPlanes(const Prepared &p, int32_t border, sweep::Call &c)
    {
        const int32_t held = std::clamp(border, 0, 64);
        for (int k = 0; k < 3; ++k) {
            planes[k].assign(std::size_t(p.width + 2 * held) * std::size_t(p.height + 2 * held) + 1, kSeed);
            for (std::size_t i = 0; i + 1 < planes[k].size(); ++i)
                planes[k][i] = uint16_t(Checker(i));
            ext[k] = planes[k].data();
            c.output(planes[k].data(), planes[k].size() * 2, "ext");
        }
    }

    void Check(sweep::Call &c) const
    {
        for (const auto &plane : planes) {
            c.expect(Within12Bits(plane.data(), plane.size() - 1), "12-bit samples");
            c.expect(plane.back() == kSeed, "nothing written past the planes");
        }
    }
};

} // namespace

SWEEP_ROW(calcChromaAberration, "separate_rgb")
{
    row.unsweptFields({"gcac_interp_buffer"}, kWorkPlanes);
    row.frame("frame", kBits).field({"frame"});
    ImageParam(row);
    BlackLevelAndBayer(row);
    NonZeroFlag(row, "blc_enable", 1, "subtracts the black levels");
    StageReads(row, {"blc_enable", "black_level", "bayer"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Prepared p(a, 1);
        c.output(p.buffer.sep_g, p.Pixels() * 2, "sep_g");
        if (separate_rgb(p.frame.data(), &p.buffer, p.bayerRow, &p.cfg) != 0)
            return c.refused();
        for (const int16_t *plane : {p.buffer.sep_r, p.buffer.sep_g, p.buffer.sep_b})
            c.expect(std::all_of(plane, plane + p.Pixels(), [](int16_t v) { return v >= 0 && v <= 4095; }),
                     "separated samples 0..4095");
        return c.accepted();
    };
}

SWEEP_ROW(calcChromaAberration, "mirror_cac_calib")
{
    row.unsweptFields({"gcac_interp_buffer"}, kWorkPlanes);
    ImageParam(row);
    // The bordered planes are the caller's, (W + 2 border) x (H + 2 border): 2^31 - 1 would be
    // planes of exabytes.
    row.whole("border", sweep::Kind::Count, 2).field({"border_x", "border_y"}).anyValue(kCallersBorder)
        .without({"INT_MAX"}, "a border of 2^31 - 1 would be planes of exabytes");
    StageReads(row, {});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Prepared p(a, 1);
        const int32_t border = int32_t(a.whole("border"));
        separate_rgb(p.frame.data(), &p.buffer, p.bayerRow, &p.cfg);
        BorderedPlanes planes(p, border, c);
        if (mirror_cac_calib(&p.buffer, planes.ext, border, border, &p.cfg) != 0)
            return c.refused();
        planes.Check(c);
        return c.accepted();
    };
}

SWEEP_ROW(calcChromaAberration, "cac_white_balance")
{
    ImageParam(row);
    row.whole("border", sweep::Kind::Count, 1).field({"border_x", "border_y"}).anyValue(kCallersBorder)
        .without({"INT_MAX"}, "a border of 2^31 - 1 would be planes of exabytes");
    // The manual gains (in 256ths), which the automatic balance replaces.
    NonZeroFlag(row, "wb_auto", 0, "balances from the planes");
    row.whole("wb_gain[0]", sweep::Kind::Whole, 256).field({"wb_gain"}).domain(1, 65535)
        .without({"-1", "INT_MIN", "INT_MAX", "UINT_MAX", "above high bound"}, kNarrowField);
    StageReads(row, {"wb_auto", "wb_gain"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Prepared p(a, 1);
        const int32_t border = int32_t(a.whole("border"));
        BorderedPlanes planes(p, border, c);
        if (cac_white_balance(planes.ext, border, border, &p.cfg) != 0)
            return c.refused();
        planes.Check(c);
        return c.accepted();
    };
}

SWEEP_ROW(calcChromaAberration, "get_cac_filter_value")
{
    // The plane is the caller's (its length is not passed): an index of 2^31 - 1 lies beyond any.
    row.whole("index", sweep::Kind::Coordinate, kWidth + 5).field({"index"})
        .anyValue("a sample of the caller's plane, whose length is not passed")
        .without({"INT_MAX"}, "the plane's length is not passed: an index of 2^31 - 1 lies beyond any");
    row.whole("row_length", sweep::Kind::Count, kWidth).field({"row_length"}).anyValue("the row length of the caller's plane, whose length is not passed");
    row.text("name", sweep::Kind::Text, "G").anyValue("G takes the five-point filter and every other name the nine-point one");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const int32_t index = int32_t(a.whole("index"));
        const int32_t rowLength = int32_t(a.whole("row_length"));
        // Reads reach index + row_length + 1: the row keeps them inside its plane. The plane is
        // zeroed by calloc, so a far index costs only the pages read, not gigabytes of stores.
        std::size_t samples = std::size_t(kWidth) * kHeight;
        if (index >= 0 && rowLength >= 0 && std::size_t(index) + std::size_t(rowLength) + 1 >= samples)
            samples = std::size_t(index) + std::size_t(rowLength) + 2;
        std::unique_ptr<uint16_t, decltype(&std::free)> plane(
            static_cast<uint16_t *>(std::calloc(samples, sizeof(uint16_t))), &std::free);
        if (!plane) {
            c.expect(false, "the row's plane allocated");
            return c.accepted();
        }
        for (std::size_t i = 0; i < std::size_t(kWidth) * kHeight; ++i)
            plane.get()[i] = uint16_t(Checker(i));
        double value = -7.5;
        c.output(value, "value");
        if (get_cac_filter_value(plane.get(), index, rowLength, a.text("name").c_str(), &value) != 0)
            return c.refused();
        c.within(value, 0, 4095, "filtered sample");
        return c.accepted();
    };
}

SWEEP_ROW(calcChromaAberration, "cac_ind_sci5x5")
{
    row.unsweptFields({"gcac_interp_buffer"}, kWorkPlanes);
    // The direction index's 5 x 5 windows need 4 columns and rows at least.
    row.size("image", kWidth, kHeight).field({"width", "height", "size"}).domain(4, kLargestSide);
    // The direction index reads the buffer's planes, bordered by 1.
    row.whole("border", sweep::Kind::Count, 1).field({"border_x", "border_y"}).codes({1});
    // The threshold of the direction index (a 16-bit field: every value is one).
    row.whole("dir_thr", sweep::Kind::Whole, 4).domain(0, 65535)
        .without({"-1", "INT_MIN", "INT_MAX", "UINT_MAX", "below low bound", "above high bound"}, kNarrowField);
    StageReads(row, {"dir_thr"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        Prepared p(a, 1);
        separate_rgb(p.frame.data(), &p.buffer, p.bayerRow, &p.cfg);
        uint16_t *const ext[3] = {p.buffer.ext_r, p.buffer.ext_g, p.buffer.ext_b};
        mirror_cac_calib(&p.buffer, ext, 1, 1, &p.cfg);
        std::memset(p.buffer.dir_hor, 0x5A, p.Pixels());
        c.output(p.buffer.dir_hor, p.Pixels(), "dir_hor");
        const int32_t border = int32_t(a.whole("border"));
        if (cac_ind_sci5x5(&p.buffer, border, border, p.bayerRow, &p.cfg) != 0)
            return c.refused();
        c.expect(std::all_of(p.buffer.dir_hor, p.buffer.dir_hor + p.Pixels(), [](uint8_t v) { return v <= 1; }),
                 "direction flags 0 or 1");
        return c.accepted();
    };
}

SWEEP_ROW(calcChromaAberration, "gcac_interp")
{
    row.unsweptFields({"gcac_buffer"}, "the arrays allocate_buffer makes for the frame's size, which the entry fills: "
                                       "the row sweeps the size");
    // The direction index filters 4 columns and rows at least.
    ConfigParams(row, false, 4, 4, true);
    // The vertical distance's weight in the radius, from half to twice the horizontal one, where the
    // block's fixed-point normalisation fits it without a gap from 1.
    row.real("aspect_ratio", sweep::Kind::Real, 1.0).field({"aspect_ratio"}).domain(kLeastAspect, kMostAspect)
        .without({"below low bound", "above high bound"}, "the field is a float: the doubles next to 0.5 and 2 are "
                                                          "0.5 and 2 in it")
        .within({"image", "hor_offset", "ver_offset"}, "an aspect about 1 that the normalisation fits",
                [](const sweep::Args &a) {
                    return AspectsAboutOne(a.whole("hor_offset"), a.whole("ver_offset"), a.extent("image"));
                });
    NonZeroFlag(row, "blc_enable", 1, "subtracts the black levels");
    NonZeroFlag(row, "wb_auto", 1, "balances from the planes");
    row.unsweptFields({"wb_gain"}, "read only with wb_auto 0, which the white balance stage's row sweeps with it");
    row.whole("dir_thr", sweep::Kind::Whole, 4).domain(0, 65535)
        .without({"-1", "INT_MIN", "INT_MAX", "UINT_MAX", "below low bound", "above high bound"}, kNarrowField);
    row.unsweptFields({"weight_en", "red_scale", "blue_scale", "edge_var_thr", "var_map_thd", "calib_mode", "bit_depth",
                       "ite_times", "init_red", "init_blue"},
                      sweep::kFieldNotRead);
    row.outputFields({"hor_norm_shift", "hor_norm_factor", "ver_norm_shift", "ver_norm_factor"});
    row.unsweptFields({"param_red", "param_blue", "hor_coordinate", "ver_coordinate"},
                      "results of the calibration, which the normalisation neither reads nor writes");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        gcac_calib_cfg cfg = ConfigOf(a);
        const bool held = cfg.width > 0 && cfg.height > 0 && cfg.width <= 256 && cfg.height <= 256;
        const int32_t w = held ? cfg.width : kWidth;
        const int32_t h = held ? cfg.height : kHeight;
        const std::vector<uint16_t> frame = FrameOf(a, cfg);
        gcac_buffer buffer{};
        allocate_buffer(&buffer, w, h, w + 2, h + 2);
        c.output(cfg.result, "cfg.result");
        const int result = gcac_interp(frame.data(), &buffer, cfg.width, cfg.height, &cfg);
        const bool planesOk = result == 0 && Within12Bits(buffer.plane_g, std::size_t(w) * h);
        const bool radiiOk = result == 0 && std::all_of(buffer.radius, buffer.radius + std::size_t(w) * h,
                                                        [](float r) { return std::isfinite(r) && r >= 0; });
        clear_buffer(&buffer);
        if (result != 0)
            return c.refused();
        c.expect(planesOk, "12-bit planes");
        c.expect(radiiOk, "finite radii");
        CheckNormFields(c, cfg.result);
        return c.accepted();
    };
}

SWEEP_ROW(calcChromaAberration, "gcac_raw_extend")
{
    // The sides are 16-bit arguments and the borders 8-bit ones.
    const char *narrow = "the sides are 16-bit and the borders 8-bit arguments: wider values are others in them";
    row.size("image", kWidth, kHeight).field({"width", "height"}).domain(1, 65535)
        .without({"-1 x -1", "2^20 wide", "2^20 high", "INT_MAX x INT_MAX", "width above high bound", "height above high bound"}, narrow);
    row.whole("border", sweep::Kind::Count, 2).field({"border_rows", "border_cols"}).domain(0, 255)
        .without({"-1", "INT_MIN", "INT_MAX", "UINT_MAX", "below low bound", "above high bound"}, narrow)
        .within({"image"}, "the bordered sides within 65535", [](const sweep::Args &a) {
            const sweep::Extent e = a.extent("image");
            return sweep::Bounds{0, double(std::min(255LL, (65535 - std::max(e.width, e.height)) / 2))};
        });
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const uint16_t width = uint16_t(a.extent("image").width);
        const uint16_t height = uint16_t(a.extent("image").height);
        const uint8_t border = uint8_t(a.whole("border"));
        // The destination the caller sizes (width + 2 border) x (height + 2 border), bounded by the row.
        const std::size_t rows = std::size_t(height) + 2u * border;
        const std::size_t cols = std::size_t(width) + 2u * border;
        if (rows * cols > (std::size_t(1) << 26) || std::size_t(width) * height > (std::size_t(1) << 26))
            return c.refused("width x height beyond what the row holds");
        std::vector<uint16_t> source(std::size_t(width) * height + 1);
        for (std::size_t i = 0; i < source.size(); ++i)
            source[i] = uint16_t(Checker(i));
        std::vector<uint16_t> destination(rows * cols + 1, kSeed);
        c.output(destination.data(), destination.size() * 2, "destination");
        if (gcac_raw_extend(source.data(), destination.data(), border, border, height, width) != 0)
            return c.refused();
        // An empty destination is the documented no-op: success without writing.
        if (uint16_t(rows) == 0 || uint16_t(cols) == 0)
            return c.refused("destination width or height 0: nothing written");
        bool kept = true;
        for (std::size_t y = 0; y < height; ++y)
            for (std::size_t x = 0; x < width; ++x)
                kept = kept && destination[(y + border) * cols + x + border] == source[y * width + x];
        c.expect(kept, "the plane in the middle");
        c.expect(destination.back() == kSeed, "nothing written past the destination");
        return c.accepted();
    };
}

SWEEP_ROW(calcChromaAberration, "variance_cal")
{
    // x, y and the row length are 16-bit arguments, the thresholds 32-bit unsigned ones.
    const char *narrow16 = "x, y and the row length are 16-bit arguments: wider values are others in them";
    const std::vector<std::string> beyond16 = {"-1", "INT_MIN", "INT_MAX", "UINT_MAX", "below low bound", "above high bound"};
    // The 5 x 5 window around x, y: two samples on every side.
    row.whole("x", sweep::Kind::Coordinate, 10).field({"x"}).domain(2, 65535).without(beyond16, narrow16);
    row.whole("y", sweep::Kind::Coordinate, 10).field({"y"}).domain(2, 65535).without(beyond16, narrow16);
    row.whole("row_length", sweep::Kind::Count, kWidth).field({"row_length"}).domain(1, 65535).without(beyond16, narrow16);
    const char *kAnyVariance = "a bound of the window's variance, which any unsigned 32-bit value bounds";
    const char *narrow32 = "the thresholds are unsigned 32-bit arguments: -1 and INT_MIN are UINT_MAX and 2^31 in them";
    row.whole("low_threshold", sweep::Kind::Whole, 10).field({"low_threshold", "threshold"}).domain(0, UINT32_MAX)
        .without({"-1", "INT_MIN", "below low bound", "above high bound"}, narrow32).because(kAnyVariance);
    row.whole("high_threshold", sweep::Kind::Whole, 1000000).field({"high_threshold", "threshold"}).domain(0, UINT32_MAX)
        .without({"-1", "INT_MIN", "below low bound", "above high bound"}, narrow32).because(kAnyVariance);
    row.group("the column within its row", {"x", "row_length"}, [](const sweep::Args &a) {
        return a.whole("x") < a.whole("row_length");
    });
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const uint16_t x = uint16_t(a.whole("x"));
        const uint16_t y = uint16_t(a.whole("y"));
        const uint16_t rowLength = uint16_t(a.whole("row_length"));
        // The plane holds the rows the call reads (two past y).
        std::vector<uint16_t> plane((std::size_t(y) + 3) * std::max<std::size_t>(rowLength, 1) + 3);
        for (std::size_t i = 0; i < plane.size(); ++i)
            plane[i] = uint16_t(Checker(i));
        uint32_t result = 0xDEADBEEF;
        c.output(result, "result");
        const uint32_t high = uint32_t(a.whole("high_threshold"));
        if (variance_cal(plane.data(), x, y, rowLength, uint32_t(a.whole("low_threshold")), high, &result) != 0)
            return c.refused();
        c.within(result, 0, high, "variance at most the high threshold");
        return c.accepted();
    };
}

SWEEP_ROW(calcChromaAberration, "bmp_show")
{
    // The planes and the picture are the caller's, width x height each: sides of 2^31 and more
    // would be buffers of exabytes.
    row.size("image", kWidth, kHeight).field({"width", "height"}).domain(1, kLargestSide)
        .without({"-1 x -1", "INT_MAX x INT_MAX"}, "the caller's planes and picture are width x height each, which no "
                                                 "argument sizes: sides of 2^31 and more would be exabytes");
    row.unsweptFields({"gcac_rgb_planes", "pVirAddr"}, kCallersPlanes);
    // The picture's size and layout come as the arguments: its planes are width x height bytes.
    row.unsweptFields({"enPixelFormat", "u32Width", "u32Height", "u32BitWidth", "u32Reserved0", "au32Reserved1",
                       "au8Reserved2", "u32Stride", "u16OffsetTop", "u16OffsetBottom", "u16OffsetLeft",
                       "u16OffsetRight", "au64Reserved3", "s32ShiftMode"},
                      sweep::kFieldNotRead);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const uint32_t w = uint32_t(a.extent("image").width);
        const uint32_t h = uint32_t(a.extent("image").height);
        const std::size_t n = std::size_t(w) * h;
        std::vector<uint16_t> r(n + 1), g(n + 1), b(n + 1);
        for (std::size_t i = 0; i < n; ++i)
            r[i] = g[i] = b[i] = uint16_t(Checker(i));
        gcac_rgb_planes planes{r.data(), g.data(), b.data()};
        std::vector<uint8_t> bytes[3];
        algVIDEO_FRAME_S picture{};
        for (int k = 0; k < 3; ++k) {
            bytes[k].assign(n + 1, 0x5A);
            picture.pVirAddr[k] = bytes[k].data();
            c.output(bytes[k].data(), bytes[k].size(), "picture");
        }
        if (bmp_show(&planes, &picture, w, h) != 0)
            return c.refused();
        for (const auto &plane : bytes)
            c.expect(plane.back() == 0x5A, "nothing written past the picture");
        return c.accepted();
    };
}
