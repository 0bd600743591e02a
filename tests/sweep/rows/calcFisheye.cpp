// Rows of calcFisheye: the image circle of a fisheye frame file, its search, its marks, its mask
// and the record conversions around them.
#include "sweep.h"

#include "fisheye_calib.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

constexpr int kFormatSemiPlanar = 19;
constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr double kCx = 322.0, kCy = 238.0, kRadius = 200.0;

// A bright disc on black: the image circle of a fisheye lens, on a frame of width x height (the
// circle of 640 x 480 in proportion).
std::function<double(std::size_t)> DiscOf(long long width, long long height)
{
    const double sx = double(width) / kWidth, sy = double(height) / kHeight;
    const double cx = kCx * sx, cy = kCy * sy, radius = kRadius * std::min(sx, sy);
    return [=](std::size_t i) {
        const double x = double(i % std::size_t(width)), y = double(i / std::size_t(width));
        return std::hypot(x - cx, y - cy) <= radius ? 190.0 : 12.0;
    };
}

uint32_t HalfUp(uint32_t v)
{
    return v / 2 + (v & 1u);
}

// A semi-planar 4:2:0 frame's planes and its description.
struct Frame {
    std::vector<uint8_t> luma, u, v;
    fisheye_video_frame_ex ex{};

    Frame(uint32_t w, uint32_t h, const std::vector<uint8_t> &samples)
        : luma(samples), u(size_t(HalfUp(w)) * HalfUp(h), 128), v(u)
    {
        luma.resize(size_t(w) * h);
        ex.enPixelFormat = kFormatSemiPlanar;
        ex.u32Width = w;
        ex.u32Height = h;
        ex.s32BitWidth = 8;
        ex.pVirAddr[0] = luma.data();
        ex.pVirAddr[1] = u.data();
        ex.pVirAddr[2] = v.data();
        ex.u32Stride[0] = w;
        ex.u32Stride[1] = ex.u32Stride[2] = HalfUp(w);
    }
};

// Records a file output where the kit can seed it: a path in an existing folder, naming a file
// or nothing (a pipe or device is no output to compare).
void RecordOutputFile(sweep::Call &c, const std::string &path, const std::string &what)
{
    struct stat info;
    const bool special = ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
    if (!path.empty() && path.size() < 4096 && path != "." && path.find('/') == std::string::npos && !special)
        c.outputFile(path, what);
}

// The frames' sides, up to the library's 16384.
constexpr double kLargestSide = 16384;

// Sizes the rows build frames of: at most the library's sides (larger ones are the entry point's to
// refuse from the size alone, which the rows test through func).
bool Buildable(const sweep::Extent &e)
{
    return e.width > 0 && e.height > 0 && e.width <= kLargestSide && e.height <= kLargestSide;
}

// The largest radius of a circle of a frame: its diagonal, rounded up.
sweep::Bounds RadiusOfFrame(const sweep::Args &a, double lowest)
{
    const sweep::Extent e = a.extent("size");
    return sweep::Bounds{lowest, std::ceil(std::hypot(double(e.width), double(e.height)))};
}

constexpr const char *kBytes = "the frame's samples are bytes, which hold 8 bits";
constexpr const char *kAnyFilter = "0, 1 and 2 give the box filters of 3, 5 and 9 and every other value 9, as the "
                                   "calibration tool gives it";
constexpr const char *kWritten = "the call writes the file, replacing a file of any size there";

// The conversions copy a frame's description; the stages that read the frame check it.
constexpr const char *kCopied = "the description is copied as it is; the stages that read the frame check it";

// A circle of the frame, and the board's fields the tool writes it into: the offsets into the
// signed 32-bit s32HorOffset and s32VerOffset, the radius into the unsigned 32-bit u32OutRadius
// of each region (the tool asks before it clips them to its ranges).
template <typename Circle>
void CheckCircle(sweep::Call &c, const Circle &r, double width, double height)
{
    c.within(r.Radius_X, 0, width - 1, "Radius_X");
    c.within(r.Radius_Y, 0, height - 1, "Radius_Y");
    c.within(r.Radius, 1, std::hypot(width, height), "Radius");
    c.expect(r.OffsetH == r.Radius_X - int(width) / 2 && r.OffsetV == r.Radius_Y - int(height) / 2,
             "offsets from the frame centre");
    c.within(r.OffsetH, INT32_MIN, INT32_MAX, "s32HorOffset");
    c.within(r.OffsetV, INT32_MIN, INT32_MAX, "s32VerOffset");
    c.inField(r.Radius, 32, "u32OutRadius");
}

constexpr const char *kAddresses = "the planes' addresses: the row gives each plane the buffer it allocates for the "
                                   "size and strides it sweeps";

// The fields of a frame description that the frame stages read nothing from.
void ReservedFrameFields(sweep::Row &row)
{
    row.unsweptFields({"s32Reserved0", "au64Reserved1", "u64Reserved2", "au32Reserved3", "s32Reserved4"},
                      sweep::kFieldReserved);
    row.unsweptFields({"u16OffsetTop", "u16OffsetBottom", "u16OffsetLeft", "u16OffsetRight"}, sweep::kFieldNotRead);
}

// A byte sample of the disc at a bit width of 1 to 8.
double AtBits(double sample, long long bits)
{
    const long long b = std::clamp(bits, 1LL, 8LL);
    return std::floor(sample * double((1 << b) - 1) / 255.0 + 0.5);
}

// A copy of the luma plane in rows of the stride given (from the width to the largest side); for any
// other stride the plane as it is (the entry point refuses those before reading).
std::vector<uint8_t> LumaAtStride(const std::vector<uint8_t> &luma, long long width, long long height, long long stride)
{
    if (stride <= width || stride > kLargestSide)
        return luma;
    std::vector<uint8_t> padded(size_t(stride) * size_t(height), 0);
    for (long long y = 0; y < height; ++y)
        std::copy_n(luma.begin() + y * width, width, padded.begin() + y * stride);
    return padded;
}

} // namespace

// Refusals inside the size's domain that the circle search decides, for which no closed bound exists.
constexpr const char *kCircleSearchDecides =
    "whether the disc of a frame at the size domain's ends (1 x 480, 640 x 1, 640 x 16384) is found is decided by "
    "the circle search; the bound lies between the two sides of one size, which a bound from others cannot state";

SWEEP_ROW(calcFisheye, "fisheye_version")
{
    row.whole("size", sweep::Kind::Buffer, 16).anyValue("any buffer length: the text is cut to it");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        char text[128];
        std::memset(text, 'x', sizeof(text));
        const long long size = a.whole("size");
        // The version text takes 7 bytes: a size beyond the 128 of the buffer writes no more.
        const int rc = fisheye_version(text, size_t(size < 0 ? 128 : size));
        c.expect(rc == 1, "returns 1");
        if (size >= 7)
            c.expect(std::string(text) == "V2.5.0", "V2.5.0");
        else if (size > 0)
            c.expect(std::strlen(text) == size_t(size - 1), "the text cut to the buffer");
        return c.accepted();
    };
}

SWEEP_ROW(calcFisheye, "getCalibResult")
{
    row.noUserData = "returns the address of the library's last result record";
    row.call = [](const sweep::Args &, sweep::Call &c) {
        c.expect(getCalibResult() == &result_output, "the last result record");
        return c.accepted();
    };
}

SWEEP_ROW(calcFisheye, "func")
{
    row.insidePending = kCircleSearchDecides;
    row.frame("frame", 8).field({"image circle", "frame", "in.yuv"}).without({"above the bit depth"}, kBytes)
        .measuredAsScene();
    row.size("size", kWidth, kHeight).field({"frame", "in.yuv", "width", "height", "circle"}).domain(1, kLargestSide);
    row.text("out_path", sweep::Kind::FilePath, "out.yuv").field({"output", "out"})
        .without({"beyond the read bound"}, kWritten);
    row.whole("filter", sweep::Kind::Whole, 1).field({"circle", "filter"}).anyValue(kAnyFilter);
    row.deadlineSeconds = 20;
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        // The file holds a frame of the size given (of the valid size where the size is none the row builds).
        const sweep::Extent given = a.extent("size");
        const sweep::Extent drawn = Buildable(given) ? given : sweep::Extent{kWidth, kHeight};
        const size_t pixels = size_t(drawn.width) * size_t(drawn.height);
        const std::vector<uint8_t> luma =
            sweep::SamplesAs<uint8_t>(a.fill("frame"), pixels, 8, DiscOf(drawn.width, drawn.height));
        std::vector<uint8_t> file(luma);
        file.resize(pixels + 2 * size_t(HalfUp(uint32_t(drawn.width))) * HalfUp(uint32_t(drawn.height)), 128);
        FILE *in = fopen("in.yuv", "wb");
        if (in == nullptr || fwrite(file.data(), 1, file.size(), in) != file.size() || fclose(in) != 0)
            return c.refused("the row cannot write in.yuv");
        const sweep::Extent e = a.extent("size");
        const std::string out = a.text("out_path");
        RecordOutputFile(c, out, "out_path");
        c.output(result_output, "result_output");
        if (func("in.yuv", out.c_str(), unsigned(e.width), unsigned(e.height), int(a.whole("filter"))) != 1)
            return c.refused();
        CheckCircle(c, result_output, double(e.width), double(e.height));
        if (a["size"].label == "valid" && a.fill("frame") == sweep::Fill::Valid) {
            c.within(result_output.Radius_X, kCx - 4, kCx + 4, "centre column of the disc");
            c.within(result_output.Radius_Y, kCy - 4, kCy + 4, "centre row of the disc");
            c.within(result_output.Radius, kRadius - 8, kRadius + 2, "radius of the disc");
        }
        return c.accepted();
    };
}

SWEEP_ROW(calcFisheye, "fisheye_calibration")
{
    row.insidePending = kCircleSearchDecides;
    row.frame("frame", 8).field({"circle", "frame"}).without({"above the bit depth"}, kBytes).measuredAsScene();
    row.size("size", kWidth, kHeight).field({"width", "height", "frame", "u32Width", "u32Height"})
        .domain(1, kLargestSide);
    row.whole("filter", sweep::Kind::Whole, 2).field({"filter", "frame"}).anyValue(kAnyFilter);
    // The luma rows' pitch: at least the width, at most a row of the largest frame.
    row.whole("stride", sweep::Kind::Whole, kWidth).field({"u32Stride", "stride"}).domain(1, kLargestSide);
    row.group("the stride holds a row", {"size", "stride"},
              [](const sweep::Args &a) { return a.whole("stride") >= a.extent("size").width; });
    // The bits of the byte samples (the bright threshold is a third of their range).
    row.whole("s32BitWidth", sweep::Kind::BitDepth, 8).domain(1, 8);
    row.unsweptFields({"enPixelFormat"}, "the search reads the luma plane alone");
    row.unsweptFields({"pVirAddr"}, kAddresses);
    ReservedFrameFields(row);
    row.outputFields({"fisheye_calibrate_result"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const sweep::Extent e = a.extent("size");
        if (!Buildable(e))
            return c.refused("the row builds no frame of that width and height");
        const long long bits = a.whole("s32BitWidth");
        const std::function<double(std::size_t)> disc = DiscOf(e.width, e.height);
        Frame frame(uint32_t(e.width), uint32_t(e.height),
                    sweep::SamplesAs<uint8_t>(a.fill("frame"), size_t(e.width) * size_t(e.height), 8,
                                              [&](std::size_t i) { return AtBits(disc(i), bits); }));
        const long long stride = a.whole("stride");
        std::vector<uint8_t> luma = LumaAtStride(frame.luma, e.width, e.height, stride);
        frame.ex.pVirAddr[0] = luma.data();
        frame.ex.u32Stride[0] = uint32_t(stride);
        frame.ex.s32BitWidth = int32_t(bits);
        std::vector<uint8_t> work(luma.size(), 0);
        fisheye_calibrate_result result{-1, -1, -1, -1, -1};
        c.output(result, "result");
        if (fisheye_calibration(&frame.ex, &frame.ex, work.data(), &result, unsigned(a.whole("filter"))) != 0)
            return c.refused("fisheye_calibration refuses the frame's description (its u32Stride, s32BitWidth) or "
                             "finds no image circle in the frame");
        CheckCircle(c, result, double(e.width), double(e.height));
        if (a["size"].label == "valid" && a.fill("frame") == sweep::Fill::Valid) {
            c.within(result.Radius_X, kCx - 4, kCx + 4, "centre column of the disc");
            // At few bits the box filter's whole-number mean drops the partial sums at the disc's edge:
            // up to half the filter's width (4 pixels) less.
            const double shrink = bits < 8 ? 4 : 0;
            c.within(result.Radius, kRadius - 8 - shrink, kRadius + 2, "radius of the disc");
        }
        return c.accepted();
    };
}

SWEEP_ROW(calcFisheye, "fisheye_mark_result")
{
    row.size("size", kWidth, kHeight).field({"u32Width", "u32Height", "u32Stride"}).domain(1, kLargestSide);
    // A circle of the frame: its centre inside, its radius up to the frame's diagonal.
    row.whole("Radius", sweep::Kind::Whole, 200).field({"Radius"}).domain(1, 800)
        .within({"size"}, "up to the frame's diagonal", [](const sweep::Args &a) { return RadiusOfFrame(a, 1); });
    row.whole("Radius_X", sweep::Kind::Coordinate, 322).field({"Radius_X"}).domain(0, kWidth - 1)
        .within({"size"}, "the centre within the frame's width", [](const sweep::Args &a) {
            return sweep::Bounds{0, double(a.extent("size").width) - 1};
        });
    row.whole("Radius_Y", sweep::Kind::Coordinate, 238).field({"Radius_Y"}).domain(0, kHeight - 1)
        .within({"size"}, "the centre within the frame's height", [](const sweep::Args &a) {
            return sweep::Bounds{0, double(a.extent("size").height) - 1};
        });
    row.whole("enPixelFormat", sweep::Kind::Choice, kFormatSemiPlanar)
        .anyValue("16 (planar) and 19 (semi-planar) carry chroma, which is marked too; every other format is the "
                  "luma plane alone");
    row.unsweptFields({"OffsetV", "OffsetH"}, "the marks are drawn about Radius_X and Radius_Y");
    row.unsweptFields({"s32BitWidth"}, "the marks are bytes: the entry does not read it");
    row.unsweptFields({"pVirAddr"}, kAddresses);
    ReservedFrameFields(row);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const sweep::Extent e = a.extent("size");
        if (!Buildable(e))
            return c.refused("the row builds no frame of that u32Width and u32Height");
        const size_t count = size_t(e.width) * size_t(e.height);
        Frame src(uint32_t(e.width), uint32_t(e.height),
                  sweep::SamplesAs<uint8_t>(sweep::Fill::Valid, count, 8, DiscOf(e.width, e.height)));
        Frame dst(uint32_t(e.width), uint32_t(e.height), std::vector<uint8_t>(count, 3));
        src.ex.enPixelFormat = dst.ex.enPixelFormat = int32_t(a.whole("enPixelFormat"));
        fisheye_calibrate_result result{0, 0, int32_t(a.whole("Radius_X")), int32_t(a.whole("Radius_Y")),
                                        int32_t(a.whole("Radius"))};
        c.output(dst.luma.data(), dst.luma.size(), "dst luma");
        if (fisheye_mark_result(&src.ex, &dst.ex, &result) != 0)
            return c.refused();
        size_t changed = 0;
        for (size_t i = 0; i < count; ++i)
            changed += dst.luma[i] != src.luma[i];
        if (e.width >= 64 && e.height >= 64)
            c.expect(changed < count, "the marks leave most of the frame as it was");
        c.expect(dst.luma[0] == src.luma[0] || dst.luma[0] == 145 || dst.luma[0] == 82 || dst.luma[0] == 30,
                 "a pixel is the source's or a mark's");
        return c.accepted();
    };
}

SWEEP_ROW(calcFisheye, "CreatMask")
{
    row.text("path", sweep::Kind::FilePath, "mask.png").without({"beyond the read bound"}, kWritten);
    row.size("size", kWidth, kHeight).field({"width", "height", "mask"}).domain(1, kLargestSide);
    // The circle of the calibration's result: a radius up to the frame's diagonal (0 is the one
    // pixel at the centre), its centre
    // offset from the frame's centre within the frame.
    row.whole("Radius", sweep::Kind::Whole, 150).field({"Radius"}).domain(0, 800)
        .without({"UINT_MAX"}, "Radius is a 32-bit int, in which UINT_MAX is -1")
        .within({"size"}, "up to the mask's diagonal", [](const sweep::Args &a) { return RadiusOfFrame(a, 0); });
    row.whole("OffsetH", sweep::Kind::Coordinate, 10).field({"OffsetH"}).domain(-kWidth / 2, kWidth / 2 - 1)
        .without({"UINT_MAX"}, "OffsetH is a 32-bit int, in which UINT_MAX is -1, an offset inside the domain")
        .within({"size"}, "the centre within the mask's width", [](const sweep::Args &a) {
            const long long width = a.extent("size").width;
            return sweep::Bounds{double(-(width / 2)), double(width - 1 - width / 2)};
        });
    row.whole("OffsetV", sweep::Kind::Coordinate, -5).field({"OffsetV"}).domain(-kHeight / 2, kHeight / 2 - 1)
        .without({"UINT_MAX"}, "OffsetV is a 32-bit int, in which UINT_MAX is -1, an offset inside the domain")
        .within({"size"}, "the centre within the mask's height", [](const sweep::Args &a) {
            const long long height = a.extent("size").height;
            return sweep::Bounds{double(-(height / 2)), double(height - 1 - height / 2)};
        });
    row.unsweptFields({"Radius_X", "Radius_Y"}, "the mask is drawn about the offsets from the mask's centre");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const sweep::Extent e = a.extent("size");
        Result r{int32_t(a.whole("OffsetV")), int32_t(a.whole("OffsetH")), 0, 0, int32_t(a.whole("Radius"))};
        const std::string path = a.text("path");
        RecordOutputFile(c, path, "mask file");
        if (CreatMask(path.c_str(), unsigned(e.width), unsigned(e.height), &r) != 1)
            return c.refused();
        FILE *f = fopen(path.c_str(), "rb");
        c.expect(f != nullptr, "the mask file is there");
        if (f != nullptr) {
            fseek(f, 0, SEEK_END);
            c.expect(ftell(f) > 0, "the mask file holds an image");
            fclose(f);
        }
        return c.accepted();
    };
}

namespace {

// The fields the conversions copy between the two descriptions, as parameters of their rows (the
// names of both records' fields).
void CopiedFrameParams(sweep::Row &row)
{
    row.size("size", kWidth, kHeight).field({"u32Width", "u32Height"}).anyValue(kCopied);
    row.whole("stride", sweep::Kind::Whole, kWidth).field({"u32Stride", "stride"}).anyValue(kCopied);
    row.whole("enPixelFormat", sweep::Kind::Choice, kFormatSemiPlanar).anyValue(kCopied);
    row.whole("reserved word", sweep::Kind::Whole, 7).field({"u32Reserved0", "s32Reserved0"}).anyValue(kCopied);
    row.whole("reserved words", sweep::Kind::Whole, 9).field({"au32Reserved1", "au64Reserved1"}).anyValue(kCopied);
    row.whole("margin", sweep::Kind::Whole, 16)
        .field({"u16OffsetTop", "u16OffsetBottom", "u16OffsetLeft", "u16OffsetRight"}).anyValue(kCopied);
    row.whole("trailing words", sweep::Kind::Whole, 11).field({"au64Reserved3", "u64Reserved2", "au32Reserved3"})
        .anyValue(kCopied);
    row.unsweptFields({"pVirAddr"}, "the planes' addresses, copied as they are: nothing is read through them");
}

// A picture of the parameters' values, its planes at three marks of an array.
algVIDEO_FRAME_S PictureOf(const sweep::Args &a, uint8_t *planes)
{
    algVIDEO_FRAME_S picture{};
    picture.enPixelFormat = uint32_t(a.whole("enPixelFormat"));
    picture.u32Width = uint32_t(a.extent("size").width);
    picture.u32Height = uint32_t(a.extent("size").height);
    picture.u32Reserved0 = uint32_t(a.whole("reserved word"));
    for (int i = 0; i < 3; ++i) {
        picture.au32Reserved1[i] = uint32_t(a.whole("reserved words"));
        picture.pVirAddr[i] = planes + i;
        picture.u32Stride[i] = uint32_t(a.whole("stride"));
    }
    picture.u16OffsetTop = picture.u16OffsetBottom = picture.u16OffsetLeft = picture.u16OffsetRight =
        uint16_t(a.whole("margin"));
    picture.au64Reserved3[0] = picture.au64Reserved3[1] = uint64_t(a.whole("trailing words"));
    return picture;
}

// Whether the two descriptions agree in every field the conversions copy.
bool SameDescription(const algVIDEO_FRAME_S &picture, const fisheye_video_frame_ex &ex)
{
    bool same = ex.enPixelFormat == int32_t(picture.enPixelFormat) && ex.u32Width == picture.u32Width &&
                ex.u32Height == picture.u32Height && ex.s32Reserved0 == int32_t(picture.u32Reserved0) &&
                ex.u16OffsetTop == picture.u16OffsetTop && ex.u16OffsetBottom == picture.u16OffsetBottom &&
                ex.u16OffsetLeft == picture.u16OffsetLeft && ex.u16OffsetRight == picture.u16OffsetRight &&
                ex.u64Reserved2 == picture.au64Reserved3[0] &&
                std::memcmp(ex.au32Reserved3, &picture.au64Reserved3[1], sizeof ex.au32Reserved3) == 0;
    for (int i = 0; i < 3; ++i)
        same = same && ex.au64Reserved1[i] == picture.au32Reserved1[i] && ex.pVirAddr[i] == picture.pVirAddr[i] &&
               ex.u32Stride[i] == picture.u32Stride[i];
    return same;
}

} // namespace

SWEEP_ROW(calcFisheye, "convert_frame")
{
    CopiedFrameParams(row);
    row.unsweptFields({"u32BitWidth", "au8Reserved2", "s32ShiftMode"}, sweep::kFieldNotRead);
    row.outputFields({"fisheye_video_frame_ex"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        uint8_t planes[3] = {};
        const algVIDEO_FRAME_S picture = PictureOf(a, planes);
        algVIDEO_FRAME_S given = picture;
        fisheye_video_frame_ex ex{};
        if (convert_frame(&given, &ex) != 0)
            return c.refused();
        c.expect(SameDescription(picture, ex) && ex.s32BitWidth == 8 && ex.s32Reserved4 == 0,
                 "the description is copied");
        return c.accepted();
    };
}

SWEEP_ROW(calcFisheye, "convert_frame_ex")
{
    CopiedFrameParams(row);
    row.unsweptFields({"s32BitWidth", "s32Reserved4"}, sweep::kFieldNotRead);
    row.unsweptFields({"au8Reserved2", "s32ShiftMode"}, "the entry neither reads nor writes it");
    row.outputFields({"u32BitWidth"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        uint8_t planes[3] = {};
        const algVIDEO_FRAME_S wanted = PictureOf(a, planes);
        fisheye_video_frame_ex ex{};
        ex.enPixelFormat = int32_t(wanted.enPixelFormat);
        ex.u32Width = wanted.u32Width;
        ex.u32Height = wanted.u32Height;
        ex.s32Reserved0 = int32_t(wanted.u32Reserved0);
        for (int i = 0; i < 3; ++i) {
            ex.au64Reserved1[i] = wanted.au32Reserved1[i];
            ex.pVirAddr[i] = wanted.pVirAddr[i];
            ex.u32Stride[i] = wanted.u32Stride[i];
        }
        ex.u16OffsetTop = ex.u16OffsetBottom = ex.u16OffsetLeft = ex.u16OffsetRight = wanted.u16OffsetTop;
        ex.u64Reserved2 = wanted.au64Reserved3[0];
        std::memcpy(ex.au32Reserved3, &wanted.au64Reserved3[1], sizeof ex.au32Reserved3);
        algVIDEO_FRAME_S picture{};
        if (convert_frame_ex(&picture, &ex) != 0)
            return c.refused();
        c.expect(SameDescription(picture, ex) && picture.u32BitWidth == 8, "the description is copied back");
        return c.accepted();
    };
}

SWEEP_ROW(calcFisheye, "convert_result")
{
    const char *copied = "the record is copied as it is";
    row.whole("Radius", sweep::Kind::Whole, 200).anyValue(copied);
    row.whole("Radius_X", sweep::Kind::Coordinate, 322).anyValue(copied);
    row.whole("Radius_Y", sweep::Kind::Coordinate, 238).field({"fisheye_calibrate_result.Radius_Y"}).anyValue(copied);
    row.whole("OffsetV", sweep::Kind::Coordinate, -2).field({"fisheye_calibrate_result.OffsetV"}).anyValue(copied);
    row.whole("OffsetH", sweep::Kind::Coordinate, 2).field({"fisheye_calibrate_result.OffsetH"}).anyValue(copied);
    row.outputFields({"Result"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        fisheye_calibrate_result from{int32_t(a.whole("OffsetV")), int32_t(a.whole("OffsetH")),
                                      int32_t(a.whole("Radius_X")), int32_t(a.whole("Radius_Y")),
                                      int32_t(a.whole("Radius"))};
        Result to{};
        c.expect(convert_result(&from, &to) == 0, "returns 0");
        c.expect(std::memcmp(&from, &to, sizeof(to)) == 0, "the record is copied");
        return c.accepted();
    };
}
