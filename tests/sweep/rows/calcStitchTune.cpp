// Rows of calcStitchTune: its small services (version, last-error text, LUT row stride) and its
// entry points on a back-to-back rig of two fisheyes.
#include "sweep.h"

#include "panorama_rig.h"
#include "stitch_tune.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

SWEEP_ROW(calcStitchTune, "stitch_version") { sweep::VersionRow(row, stitch_version, 256, "V1.0.5"); }

SWEEP_ROW(calcStitchTune, "mpi_stitch_get_debug_info")
{
    row.noUserData = "copies the library's last-error text (empty in a fresh process) into a buffer of 256 bytes";
    row.call = [](const sweep::Args &, sweep::Call &c) {
        char text[256];
        std::memset(text, 'x', sizeof text);
        if (mpi_stitch_get_debug_info(text) != 0)
            return c.refused("text");
        c.expect(std::memchr(text, '\0', sizeof text) != nullptr, "a terminated text");
        return c.accepted();
    };
}

SWEEP_ROW(calcStitchTune, "kz_gdc_get_lut_buf_stride")
{
    row.whole("width", sweep::Kind::Whole, 1920).width(32)
        .anyValue("every width has its stride; the LUTs' own checks bound the output width");
    row.whole("cell_size_index", sweep::Kind::Choice, 2).upTo(4).codes(0, 4);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const std::uint32_t stride =
            kz_gdc_get_lut_buf_stride(std::uint32_t(a.whole("width")), std::int32_t(a.whole("cell_size_index")));
        if (stride == 0)
            return c.refused("width or cell_size_index gives no stride");
        // Each row of points: one int32 pair per cell over the width and one more, padded to 16 bytes.
        const std::uint64_t cell = 16u << a.whole("cell_size_index");
        const std::uint64_t row_bytes = ((std::uint64_t(std::uint32_t(a.whole("width"))) + cell - 1) / cell + 1) * 8;
        c.expect(stride % 16 == 0 && stride >= row_bytes && stride < row_bytes + 16,
                 "a stride of 16-byte units that holds the row of points");
        return c.accepted();
    };
}

namespace {

constexpr int kSourceWidth = sweeprig::kCameraWidth, kSourceHeight = sweeprig::kCameraHeight, kWidth = 1080,
              kHeight = 540;
constexpr const char *kCalibration = sweeprig::kBackToBackCalibration;
constexpr const char *kEightBit = "the images are written as 8-bit: they hold no sample above their depth";
constexpr const char *kFileName = "a file name is bytes: the invalid UTF-8 name is a name as good as any";
constexpr const char *kOutputName = "an output file's name: any name, refused when the file cannot be written";

// The cameras a calibration text describes: its lines of a camera's size ("Width:...").
long long cameras_of(const std::string &calibration)
{
    std::istringstream lines(calibration);
    long long cameras = 0;
    for (std::string line; std::getline(lines, line);)
        cameras += line.rfind("Width:", 0) == 0;
    return cameras;
}

// The projection and calibration parameters every row derives.
void add_projection(sweep::Row &row)
{
    row.textFile("calibration", "rig.cal", kCalibration).field({"cal_file", "cal", "Calibration", "camera", "line", "rig.cal"});
    // The format the calibration text is written in.
    row.whole("enType", sweep::Kind::Choice, AVS_TYPE_AVSP).upTo(AVS_TYPE_HUGIN).field({"enType", "type", "Calibration"})
        .codes(AVS_TYPE_AVSP, AVS_TYPE_HUGIN)
        .within({"calibration"}, "the format of the calibration text", [](const sweep::Args &a) {
            return sweeprig::CalibrationTypes(a, "calibration");
        });
    // The cameras of the calibration, each with its region of the output.
    row.whole("Camera_num", sweep::Kind::Count, 2).width(32).field({"cameras", "Camera_num", "camera", "right_point"})
        .domain(2, 4)
        .within({"calibration"}, "at most the cameras the calibration describes", [](const sweep::Args &a) {
            // A text of another form than the row's is the calibration's own to refuse or take.
            const sweep::Value &text = a["calibration"];
            return sweep::Bounds{2, text.label == "valid" ? double(cameras_of(text.content)) : 4.0};
        });
    // The output's width is the last camera's right point.
    row.size("DstSize", kWidth, kHeight).field({"DstWidth", "DstHeight", "dst", "width", "height", "Width", "Height", "right_point"})
        .domain(256, 8192);
    // The cameras' frames: the size the projection is checked for.
    row.size("SrcSize", kSourceWidth, kSourceHeight).field({"SrcWidth", "SrcHeight", "SrcSize"}).domain(256, 8192);
    // The output's centre, from a width before the output to a width past it.
    row.whole("CenterX", sweep::Kind::Coordinate, kWidth / 2).width(32).field({"CenterX"}).domain(-8192, 16384)
        .without({"2^32", "UINT_MAX"}, "an int32_t: 2^32 and UINT_MAX are the columns 0 and -1")
        .within({"DstSize"}, "from -DstWidth to 2 DstWidth", [](const sweep::Args &a) {
            const double width = double(a.extent("DstSize").width);
            return sweep::Bounds{-width, 2 * width};
        });
    row.whole("CenterY", sweep::Kind::Coordinate, kHeight / 2).width(32).field({"CenterY"}).domain(-8192, 16384)
        .without({"2^32", "UINT_MAX"}, "an int32_t: 2^32 and UINT_MAX are the rows 0 and -1")
        .within({"DstSize"}, "from -DstHeight to 2 DstHeight", [](const sweep::Args &a) {
            const double height = double(a.extent("DstSize").height);
            return sweep::Bounds{-height, 2 * height};
        });
    row.whole("PrjMode", sweep::Kind::Choice, PROJECTION_EQUIRECTANGULAR).upTo(PROJECTION_CYLINDRICAL)
        .codes(PROJECTION_EQUIRECTANGULAR, PROJECTION_CYLINDRICAL).field({"PrjMode", "mode"});
    // Hundredths of a degree: a field of view of at most a turn, a yaw of at most half a turn either way.
    row.whole("FOVX", sweep::Kind::Whole, 36000).width(32).field({"FOVX", "fov"}).domain(1, 36000)
        .without({"2^32"}, "a uint32_t: 2^32 is the field of view 0")
        .within({"PrjMode"}, "at most 150 degrees in a rectilinear projection", [](const sweep::Args &a) {
            return sweep::Bounds{1, a.whole("PrjMode") == PROJECTION_RECTILINEAR ? 15000.0 : 36000.0};
        });
    // The vertical field of view: at most half a turn, 150 degrees where the projection is no
    // equirectangular one.
    row.whole("FOVY", sweep::Kind::Whole, 18000).width(32).field({"FOVY", "fov"}).domain(1, 18000)
        .without({"2^32"}, "a uint32_t: 2^32 is the field of view 0")
        .within({"PrjMode"}, "at most 150 degrees in a rectilinear or cylindrical projection", [](const sweep::Args &a) {
            return sweep::Bounds{1, a.whole("PrjMode") == PROJECTION_EQUIRECTANGULAR ? 18000.0 : 15000.0};
        });
    for (const char *angle : {"Rotation.Yaw", "Rotation.Pitch", "Rotation.Roll", "ORIRotation.Yaw", "ORIRotation.Pitch",
                              "ORIRotation.Roll"})
        row.whole(angle, sweep::Kind::Whole, std::string(angle) == "Rotation.Yaw" ? 500 : 0).width(32)
            .field({angle, std::strchr(angle, '.') + 1, "Rotation"}).domain(-18000, 18000)
            .without({"2^32", "UINT_MAX"}, "an int32_t: 2^32 and UINT_MAX are the angles 0 and -1");
    // The fine adjustment of camera 0 (camera 1's is enabled with no change).
    row.flag("FineTuningEn", 1).field({"FineTuningEn"});
    row.flag("adjust_enable", 1).field({"adjust_enable"});
    for (const char *angle : {"yaw", "pitch", "roll"})
        row.whole(angle, sweep::Kind::Whole, std::string(angle) == "yaw" ? 250 : 0).width(32).domain(-18000, 18000)
            .without({"2^32", "UINT_MAX"}, "an int32_t: 2^32 and UINT_MAX are the angles 0 and -1");
    // Hundredths of a pixel, up to half the camera's side either way.
    row.whole("offset_x", sweep::Kind::Whole, 0).width(32).domain(-100 * (kSourceWidth / 2), 100 * (kSourceWidth / 2))
        .without({"2^32", "UINT_MAX"}, "an int32_t: 2^32 and UINT_MAX are the offsets 0 and -1");
    row.whole("offset_y", sweep::Kind::Whole, 0).width(32).domain(-100 * (kSourceHeight / 2), 100 * (kSourceHeight / 2))
        .without({"2^32", "UINT_MAX"}, "an int32_t: 2^32 and UINT_MAX are the offsets 0 and -1");
    row.real("stitch_distance", sweep::Kind::Real, 10.0).field({"stitch_distance"}).domain(0.5, 10000)
        .without({"below low bound", "above high bound"}, "a float: the next double beyond a bound is the bound again as the float the call takes");
}

stitch_lut_cfg projection_of(const sweep::Args &a)
{
    stitch_lut_cfg cfg{};
    stitch_projection_cfg &p = cfg.stitch_projection_cfg;
    p.Camera_num = std::int32_t(a.whole("Camera_num"));
    p.SrcWidth = std::int32_t(a.extent("SrcSize").width);
    p.SrcHeight = std::int32_t(a.extent("SrcSize").height);
    p.DstWidth = std::int32_t(a.extent("DstSize").width);
    p.DstHeight = std::int32_t(a.extent("DstSize").height);
    p.PrjMode = std::int32_t(a.whole("PrjMode"));
    p.CenterX = std::int32_t(a.whole("CenterX"));
    p.CenterY = std::int32_t(a.whole("CenterY"));
    p.FOVX = std::uint32_t(a.whole("FOVX"));
    p.FOVY = std::uint32_t(a.whole("FOVY"));
    p.Rotation = {std::int32_t(a.whole("Rotation.Yaw")), std::int32_t(a.whole("Rotation.Pitch")),
                  std::int32_t(a.whole("Rotation.Roll"))};
    p.ORIRotation = {std::int32_t(a.whole("ORIRotation.Yaw")), std::int32_t(a.whole("ORIRotation.Pitch")),
                     std::int32_t(a.whole("ORIRotation.Roll"))};
    lut_input &input = cfg.lut_input;
    input.enType = std::int32_t(a.whole("enType"));
    input.cal_file = a.text("calibration").c_str();
    input.stitch_distance = float(a.real("stitch_distance"));
    input.FineTuningEn = std::int32_t(a.whole("FineTuningEn"));
    input.adjust[0] = {std::int32_t(a.whole("adjust_enable")), std::int32_t(a.whole("yaw")), std::int32_t(a.whole("pitch")),
                       std::int32_t(a.whole("roll")), std::int32_t(a.whole("offset_x")), std::int32_t(a.whole("offset_y"))};
    for (int k = 1; k < 4; ++k)
        input.adjust[k] = {1, 0, 0, 0, 0, 0};
    return cfg;
}

// The failure result's text, as the library keeps it.
std::string last_error()
{
    char text[256] = {};
    mpi_stitch_get_debug_info(text);
    return text;
}

// The camera images cam0 and cam1 of the input type: the frame parameter's 8-bit samples in all
// channels, as PNG images or as videos of a few motion JPEG frames, of the cameras' size (or of
// the size given, where a projection can have it).
bool write_images(sweep::Fill fill, long long input_type = STITCH_INPUT_PNG, sweep::Extent size = {kSourceWidth, kSourceHeight})
{
    if (size.width < 256 || size.height < 256 || size.width > 8192 || size.height > 8192)
        size = {kSourceWidth, kSourceHeight};
    const int width = int(size.width), height = int(size.height);
    const std::size_t count = std::size_t(width) * std::size_t(height);
    const std::vector<double> samples =
        sweep::Samples(fill, count, 8, [width](std::size_t i) { return double((i * 7 + i / std::size_t(width) * 3) % 256); });
    cv::Mat image(height, width, CV_8UC3);
    for (std::size_t i = 0; i < count; ++i)
        image.at<cv::Vec3b>(int(i / std::size_t(width)), int(i % std::size_t(width))) = cv::Vec3b::all(std::uint8_t(samples[i]));
    if (input_type != STITCH_INPUT_AVI)
        return cv::imwrite("cam0.png", image) && cv::imwrite("cam1.png", image);
    for (const char *name : {"cam0.avi", "cam1.avi"}) {
        cv::VideoWriter video(name, cv::CAP_OPENCV_MJPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 25,
                              image.size());
        if (!video.isOpened())
            return false;
        for (int frame = 0; frame < 4; ++frame)
            video.write(image);
    }
    return true;
}

// The even column at or below a share of an output's width (the shares of 1080 columns).
std::int32_t even_share(std::int64_t width, std::int64_t columns)
{
    const std::int64_t share = width * columns / kWidth;
    return std::int32_t(share - (share & 1));
}

// The columns of the two cameras: 0..560 and 520..1080 of an output of 1080 columns, in proportion
// (at even columns) for another width.
stitch_lut_points two_regions(std::int64_t width = kWidth)
{
    stitch_lut_points points{};
    points.right_point[0].x = even_share(width, 560);
    points.left_point[1].x = even_share(width, 520);
    points.right_point[1].x = std::int32_t(width);
    return points;
}

// The values of a LUT buffer for an output of width x height: a point of two int32 values for
// every cell corner.
std::size_t lut_values(std::int64_t width, std::int64_t height)
{
    return std::size_t((height + 15) / 16 + 1) * std::size_t((width + 15) / 16 + 1) * 2;
}

const std::size_t kLutValues = lut_values(kWidth, kHeight);

// The columns of image 0's region, and those it shares with image 1.
constexpr std::int64_t kFirstRegion = 560, kOverlap = 560 - 520;

// The largest even number below the limit.
std::int64_t last_even_below(std::int64_t limit)
{
    const std::int64_t below = limit - 1;
    return below - (below & 1);
}

// The cameras' LUTs in buffers for the output size (one for each camera a configuration can
// count), and the LUTs written to the working folder.
struct GeneratedLuts {
    std::size_t values;
    std::vector<std::int32_t> buffers[4];
    stitch_lut_output out{};

    explicit GeneratedLuts(std::size_t count = kLutValues) : values(count)
    {
        for (int k = 0; k < 4; ++k) {
            buffers[k].assign(values, 7);
            out.lut[k].data = buffers[k].data();
        }
    }
};

} // namespace

SWEEP_ROW(calcStitchTune, "stitch_lut_generate")
{
    row.siblings = sweeprig::kSiblings;
    add_projection(row);
    // The first camera's region ends at an even column, at least 64 past its start and past the second's start,
    // before the output's width.
    row.whole("right_point0", sweep::Kind::Coordinate, 560).width(32).field({"point", "right_point", "right_point[0].x"}).domain(0, kWidth)
        .within({"DstSize", "left_point1"}, "even, 64 past its start and past the second region's start, before the output's width",
                [](const sweep::Args &a) {
                    const std::int64_t width = a.extent("DstSize").width;
                    if (width & 1) // no even last point ends an odd width: no first region fits
                        return sweep::Bounds{1, 0};
                    const std::int64_t lowest = std::max<std::int64_t>(64, a.whole("left_point1") + 2);
                    return sweep::Bounds{double(lowest), double(width - 2)};
                });
    // The second camera's region starts at an even column after the first's start, before the first's
    // end and at least 64 before the output's width.
    row.whole("left_point1", sweep::Kind::Coordinate, 520).width(32).field({"point", "left_point", "left_point[1].x"})
        .domain(0, kWidth)
        .within({"DstSize", "right_point0"}, "even, after 0, at most the first region's end, 64 before the output's width",
                [](const sweep::Args &a) {
                    const std::int64_t width = a.extent("DstSize").width;
                    const std::int64_t end = a.whole("right_point0");
                    if ((width & 1) || (end & 1)) // no even point lies within an odd width or an odd end
                        return sweep::Bounds{1, 0};
                    return sweep::Bounds{2, double(std::min<std::int64_t>(end - 2, width - 64))};
                });
    row.unsweptFields({"left_point.y", "right_point.y"}, sweep::kFieldNotRead);
    row.unsweptFields({"stitch_lut_output.lut.data"},
                      "the caller's buffers of ((DstHeight + 15) / 16 + 1) x ((DstWidth + 15) / 16 + 1) points, passed "
                      "without a size: the row allocates them by the output size it gives");
    row.outputFields({"stitch_lut_output.lut.src_width", "stitch_lut_output.lut.src_height", "stitch_lut_output.lut.width",
                      "stitch_lut_output.lut.height", "points_per_row", "rows", "stitch_lut_output.lut.cell_size_index",
                      "data_size", "overlap"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        stitch_lut_cfg cfg = projection_of(a);
        stitch_lut_points points = two_regions(cfg.stitch_projection_cfg.DstWidth);
        points.right_point[0].x = std::int32_t(a.whole("right_point0"));
        points.left_point[1].x = std::int32_t(a.whole("left_point1"));
        // Buffers for the output size; beyond the sizes an output can have (which are refused
        // before anything is written), those of the row's size.
        const sweep::Extent size = a.extent("DstSize");
        const bool possible = size.width >= 1 && size.height >= 1 && size.width <= 8192 && size.height <= 8192;
        GeneratedLuts luts(possible ? lut_values(size.width, size.height) : kLutValues);
        c.output(luts.buffers[0].data(), luts.values * 4, "the LUT of camera 0");
        c.output(luts.buffers[1].data(), luts.values * 4, "the LUT of camera 1");
        c.outputFile("stitch_lut0.bin", "the LUT file of camera 0");
        c.outputFile("stitch_lut1.bin", "the LUT file of camera 1");
        if (stitch_lut_generate(&cfg, &points, &luts.out, ".") != 0)
            return c.refused(last_error());
        // Under fine tuning a camera without its adjustment keeps its LUT as it was: none is made.
        // The overlaps are measured against the neighbour's region: none lies beside a bypassed camera.
        const bool bypassed = cfg.lut_input.FineTuningEn == 1 && cfg.lut_input.adjust[0].adjust_enable == 0;
        for (int k = bypassed ? 1 : 0; k < 2; ++k) {
            const stitch_lut_info &lut = luts.out.lut[k];
            c.expect(lut.rows > 1 && lut.points_per_row > 1 && lut.data_size <= luts.values * 4,
                     "LUT " + std::to_string(k) + " of more than one row and column, within its buffer");
            std::vector<double> xy;
            for (std::size_t i = 0; i < std::size_t(lut.rows) * lut.points_per_row; ++i)
                for (int j = 0; j < 2; ++j)
                    xy.push_back(lut.data[2 * i + std::size_t(j)] / 16.0);
            // The points are the int32 pairs of the LUT file in 1/16 pixel; the frame bounds them closer.
            c.coversFrame(xy.data(), xy.size() / 2, kSourceWidth, kSourceHeight, 2 * kSourceWidth,
                          "LUT " + std::to_string(k));
            // The seams' columns within the camera's region, where the stitching takes them.
            for (int side = 0; side < 2 && !bypassed; ++side)
                c.within(luts.out.overlap[k][side].x, 0, double(lut.width),
                         "overlap[" + std::to_string(k) + "][" + std::to_string(side) + "].x within the region");
        }
        return c.accepted();
    };
}

SWEEP_ROW(calcStitchTune, "stitch_tuning")
{
    row.deadlineSeconds = 30; // frames of 960 x 720 warped into a panorama of 1080 x 540
    add_projection(row);
    // Frames to average into a panorama, measured as nothing: any samples are frames.
    row.frame("images", 8).without({"above the bit depth"}, kEightBit);
    row.whole("input_type", sweep::Kind::Choice, STITCH_INPUT_PNG).upTo(STITCH_INPUT_AVI)
        .field({"input", "type", "cam0", "file"}).codes(STITCH_INPUT_PNG, STITCH_INPUT_AVI);
    row.text("output_path", sweep::Kind::Text, "average.png").field({"output", "write the image"})
        .without({"invalid UTF-8"}, kFileName).anyValue(kOutputName);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        if (mkdir("tmp", 0755) != 0 || !write_images(a.fill("images"), a.whole("input_type"), a.extent("SrcSize")))
            return c.refused("the row's folder or images cannot be written");
        stitch_lut_cfg cfg = projection_of(a);
        const std::string output = a.text("output_path");
        if (!output.empty() && output.size() <= 255) // a name the folder can hold
            c.outputFile(output, "the average image");
        if (stitch_tuning(&cfg, int(a.whole("input_type")), "cam", output.c_str()) != 0)
            return c.refused(last_error());
        const cv::Mat average = cv::imread(output, cv::IMREAD_UNCHANGED);
        c.expect(average.cols == cfg.stitch_projection_cfg.DstWidth && average.rows == cfg.stitch_projection_cfg.DstHeight,
                 "an average image of the output size");
        return c.accepted();
    };
}

SWEEP_ROW(calcStitchTune, "stitch_image")
{
    row.deadlineSeconds = 30; // frames of 960 x 720 warped into a panorama of 1080 x 540
    // Images to warp, measured as nothing: any samples are an image.
    row.frame("images", 8).without({"above the bit depth"}, kEightBit);
    // The images the row gives, two with one seam: a count beyond leaves the seams it counts without their blend.
    row.whole("image_num", sweep::Kind::Count, 2).width(32).field({"image_num", "BlendRange", "OverlapPointX"}).domain(2, 2);
    row.whole("stitch_mode", sweep::Kind::Choice, STITCH_BLEND).upTo(STITCH_STIFF).codes(STITCH_BLEND, STITCH_STIFF);
    // The column of image 0 at which image 1 takes over: within its LUT's 560 columns, leaving one at least to overlap.
    row.whole("end_x", sweep::Kind::Coordinate, 520).width(32).field({"end_x", "end column", "range", "Overlap", "overlap"})
        .domain(1, kFirstRegion - 1);
    // The blend lies inside the seam's overlap of 40 columns, at even columns for an even number of them.
    row.whole("BlendPositionX", sweep::Kind::Coordinate, 8).width(32).field({"BlendPositionX"}).domain(0, kWidth)
        .without({"2^32"}, "an int32_t: 2^32 is the position 0")
        .within({"BlendRange", "start_x"}, "even, with the blend range before the overlap's end", [](const sweep::Args &a) {
            return sweep::Bounds{0, double(last_even_below(a.whole("start_x") - a.whole("BlendRange")))};
        });
    row.whole("BlendRange", sweep::Kind::Count, 16).width(32).field({"BlendRange"}).domain(2, kWidth)
        .within({"BlendPositionX", "start_x"}, "even, ending before the overlap's end", [](const sweep::Args &a) {
            return sweep::Bounds{2, double(last_even_below(a.whole("start_x") - a.whole("BlendPositionX")))};
        });
    // The columns image 1 shares with image 0 at the seam: even, past the blend's end and within
    // image 0's 560 columns.
    row.whole("start_x", sweep::Kind::Coordinate, kOverlap).width(32).field({"start_x", "OverlapPointX"})
        .domain(0, kFirstRegion - 2)
        .without({"2^32", "UINT_MAX"}, "an int32_t: 2^32 and UINT_MAX are the columns 0 and -1")
        .within({"BlendPositionX", "BlendRange"}, "even, past the blend's end, within image 0's columns",
                [](const sweep::Args &a) {
                    const std::int64_t end = a.whole("BlendPositionX") + a.whole("BlendRange");
                    return sweep::Bounds{double(end + 1 + ((end + 1) & 1)), double(kFirstRegion - 2)};
                });
    row.unsweptFields({"stitch_image_cfg.reserved0", "stitch_image_cfg.reserved1", "range.reserved0", "range.reserved1",
                       "image.reserved", "stitch_blend_param.reserved"},
                      sweep::kFieldReserved);
    row.unsweptFields({"image.lut"}, "the LUT records stitch_lut_generate fills for the row's two cameras, given as it "
                                     "wrote them (their buffers sized by the output)");
    row.whole("input_type", sweep::Kind::Choice, STITCH_INPUT_PNG).upTo(STITCH_INPUT_AVI)
        .field({"input", "type", "cam0", "file"}).codes(STITCH_INPUT_PNG, STITCH_INPUT_AVI);
    row.text("output_path", sweep::Kind::Text, "pano.png").field({"output", "write the image"})
        .without({"invalid UTF-8"}, kFileName).anyValue(kOutputName);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        if (mkdir("tmp", 0755) != 0 || !write_images(a.fill("images"), a.whole("input_type")))
            return c.refused("the row's folder or images cannot be written");
        std::ofstream("rig.cal", std::ios::binary) << kCalibration;
        stitch_lut_cfg lut_cfg{};
        stitch_projection_cfg &p = lut_cfg.stitch_projection_cfg;
        p = {2, kSourceWidth, kSourceHeight, kWidth, kHeight, PROJECTION_EQUIRECTANGULAR, kWidth / 2, kHeight / 2,
             36000, 18000, {}, {}};
        lut_cfg.lut_input.enType = AVS_TYPE_AVSP;
        lut_cfg.lut_input.cal_file = "rig.cal";
        lut_cfg.lut_input.stitch_distance = 10.0f;
        const stitch_lut_points points = two_regions();
        GeneratedLuts luts;
        if (stitch_lut_generate(&lut_cfg, &points, &luts.out, ".") != 0)
            return c.refused("the row's LUTs cannot be made: " + last_error());

        stitch_image_cfg cfg{};
        cfg.reserved0 = 1;
        cfg.image_num = std::int32_t(a.whole("image_num"));
        cfg.stitch_mode = std::int32_t(a.whole("stitch_mode"));
        for (int k = 0; k < 4; ++k)
            cfg.image[k].lut = luts.out.lut[k % 2];
        cfg.range[0].end_x = std::int32_t(a.whole("end_x"));
        cfg.range[1].start_x = std::int32_t(a.whole("start_x"));
        stitch_blend_param blend{};
        blend.seam[0] = {std::int32_t(a.whole("BlendPositionX")), std::int32_t(a.whole("BlendRange"))};
        const std::string output = a.text("output_path");
        if (!output.empty() && output.size() <= 255) // a name the folder can hold
            c.outputFile(output, "the stitched image");
        if (stitch_image(&cfg, &blend, int(a.whole("input_type")), "cam", output.c_str()) != 0)
            return c.refused(last_error());
        // Image 0 up to its end column, then image 1's 560 columns.
        const cv::Mat pano = cv::imread(output, cv::IMREAD_UNCHANGED);
        c.expect(pano.cols == a.whole("end_x") + kFirstRegion && pano.rows == kHeight, "a panorama of end_x + 560 x 540");
        return c.accepted();
    };
}
