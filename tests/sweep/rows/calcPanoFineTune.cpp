// Rows of calcPanoFineTune, the automatic fine tuning of a rig's mounting angles.
#include "sweep.h"

#include "FineTuneTestSupport.h"
#include "pano_fine_tune.h"
#include "panorama_rig.h"

#include <rigrender/RigRender.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

SWEEP_ROW(calcPanoFineTune, "rad_uvu_auto_fine_tuning_version") { sweep::VersionRow(row, rad_uvu_auto_fine_tuning_version, 128, "V1.0.1"); }

namespace {

constexpr int kCameras = 3;
constexpr int kViewWidth = 800, kViewHeight = 600;

// The three-camera fisheye rig (800 x 600, near the smallest frames a LUT takes) with camera 1
// turned by 1.5 degrees away from its calibration (the nominal models).
rigrender::Rig TurnedRig()
{
    return rigrender::Rig::fisheye3().withCameraError(1, rigrender::radians(1.5), 0.0);
}

// What each camera sees of the textured environment: camera<c>.bmp and .jpg.
bool RenderRig(const std::string &folder)
{
    rigrender::RenderSettings settings;
    settings.samples = 2;
    settings.edgeSamples = 4;
    for (const char *extension : {".bmp", ".jpg"})
        finetunetest::render_rig(TurnedRig(), folder + "/camera", extension, settings);
    return true;
}

// The rendered views, or in their place frames of no scene of the same size: the frame
// parameter's 8-bit samples in all three channels.
bool PlaceImages(const std::string &prepared, sweep::Fill fill)
{
    std::error_code error;
    for (int k = 0; k < kCameras; ++k)
        for (const char *extension : {".bmp", ".jpg"}) {
            const std::string name = "camera" + std::to_string(k) + extension;
            if (fill == sweep::Fill::Valid) {
                std::filesystem::create_symlink(prepared + "/" + name, name, error);
                if (error)
                    return false;
                continue;
            }
            const cv::Mat view = cv::imread(prepared + "/" + name);
            const std::vector<std::uint8_t> samples =
                sweep::SamplesAs<std::uint8_t>(fill, view.total(), 8, [](std::size_t) { return 0.0; });
            const cv::Mat grey(view.rows, view.cols, CV_8U, const_cast<std::uint8_t *>(samples.data()));
            cv::Mat image;
            cv::merge(std::vector<cv::Mat>{grey, grey, grey}, image);
            if (view.empty() || !cv::imwrite(name, image))
                return false;
        }
    return true;
}

// The fine tuning over the rig's nominal calibration with the call's values, a LUT buffer for
// each of the eight cameras.
struct FineTuning : finetunetest::FineTuningSetup {
    explicit FineTuning(const sweep::Args &a)
        : FineTuningSetup(TurnedRig(), a.text("pcFilePrefix"), std::uint32_t(a.extent("stDstSize").width),
                          std::uint32_t(a.extent("stDstSize").height))
    {
        set_calibration(rigrender::calibrationFileText(TurnedRig(), rigrender::ModelChoice::Nominal));
        config.stLutInput.lut_accuracy = AVS_LUT_ACCURACY_LOW;
        // Position 1 holds the camera asked for, positions 0 and 2 the other two in their order.
        const long long order = a.whole("stCamStatus[1].u32CamOrder");
        if (order >= 0 && order < kCameras) {
            config.stCamStatus[0].u32CamOrder = order == 0 ? 1 : 0;
            config.stCamStatus[2].u32CamOrder = order == 2 ? 1 : 2;
        }
        config.stCamStatus[1] = {std::uint32_t(order), std::uint32_t(a.whole("stCamStatus[1].enRotate"))};
        config.u32AnchorCam = std::uint32_t(a.whole("u32AnchorCam"));
        config.u32MaxOffset = std::uint32_t(a.whole("u32MaxOffset"));
        config.dScaleRatio = a.real("dScaleRatio");
        config.stAvsStitchConfig.u32Camera = std::uint32_t(a.whole("u32Camera"));
        config.stAvsStitchConfig.stFOV.u32FOVX = std::uint32_t(a.whole("stFOV.u32FOVX"));
        config.enImageFormat = std::uint32_t(a.whole("enImageFormat"));
        config.stLutInput.enType = std::uint32_t(a.whole("enType"));
        for (const char *turn : {"stRotation", "stORIRotation"}) {
            const std::int32_t angle = std::int32_t(a.whole(turn));
            (std::string(turn) == "stRotation" ? config.stAvsStitchConfig.stRotation
                                               : config.stAvsStitchConfig.stORIRotation) = {angle, angle, angle};
        }
        config.stLutInput.stitch_distance = float(a.real("stitch_distance"));
        avs_stitch_config &stitch = config.stAvsStitchConfig;
        stitch.stSrcSize = {std::uint32_t(a.whole("stSrcSize.u32Width")), std::uint32_t(a.whole("stSrcSize.u32Height"))};
        stitch.enPrjMode = std::uint32_t(a.whole("enPrjMode"));
        stitch.stCenter = {std::int32_t(a.whole("stCenter.s32X")), std::int32_t(a.whole("stCenter.s32Y"))};
        stitch.stFOV.u32FOVY = std::uint32_t(a.whole("stFOV.u32FOVY"));
        avs_lut_input &lut = config.stLutInput;
        lut.lut_accuracy = std::int32_t(a.whole("lut_accuracy"));
        lut.FineTuningEn = std::int32_t(a.whole("FineTuningEn"));
        // The anchor's camera starts from the adjustment asked for (the anchor keeps it).
        if (order >= 0 && order < kCameras && config.u32AnchorCam < std::uint32_t(kCameras))
            lut.adjust[config.stCamStatus[config.u32AnchorCam].u32CamOrder] = adjustment(a);
        lut_mask.same_mask = std::int32_t(a.whole("same_mask"));
        lut_mask.input_yuv_mask_flag = std::int32_t(a.whole("input_yuv_mask_flag"));
        // Every camera has the calibration's camera size: one mask serves them all.
        for (int k = 0; k < kCameras; ++k)
            lut_mask.mask_vir_addr[k] = mask.data();
        if (lut_mask.input_yuv_mask_flag == 1)
            std::fill(mask.begin(), mask.end(), std::uint16_t(0xFFFF));
        for (avs_mask_shape &shape : lut_mask.shape)
            shape = {std::int32_t(a.whole("MaskShape")), std::int32_t(a.whole("OffsetH")), std::int32_t(a.whole("OffsetV")),
                     std::uint32_t(a.whole("HalfMajorAxis")), std::uint32_t(a.whole("HalfMinorAxis"))};
        luts.assign(std::size_t(AVS_FINE_TUNING_CAMERAS), std::vector<std::uint64_t>(AVS_LUT_BUFFER_BYTES / 8, 7));
        for (int k = 0; k < AVS_FINE_TUNING_CAMERAS; ++k)
            output.lut_vir_addr[k] = luts[std::size_t(k)].data();
        for (avs_rotation &r : output.stAdjust)
            r = {-7, -7, -7};
    }

    static avs_lut_adjust adjustment(const sweep::Args &a)
    {
        return {std::int32_t(a.whole("adjust_enable")), std::int32_t(a.whole("yaw")), std::int32_t(a.whole("pitch")),
                std::int32_t(a.whole("roll")), std::int32_t(a.whole("offset_x")), std::int32_t(a.whole("offset_y"))};
    }

    // The angles a camera starts from: its adjustment when the fine tuning takes it, else none.
    avs_rotation start(std::uint32_t camera) const
    {
        const avs_lut_adjust &a = config.stLutInput.adjust[camera];
        if (config.stLutInput.FineTuningEn == 0 || a.adjust_enable == 0)
            return {0, 0, 0};
        return {a.yaw, a.pitch, a.roll};
    }
};

// The smallest scale ratio from 0.1 at which pair images of the stitched size are at least the
// 256 x 256 an output can be (the pair sizes truncated); 0.1 for a size no output has.
double SmallestRatio(const sweep::Extent &size)
{
    const auto holds = [&size](double ratio) {
        return std::uint32_t(double(std::uint32_t(size.width)) * ratio) >= 256 &&
               std::uint32_t(double(std::uint32_t(size.height)) * ratio) >= 256;
    };
    if (size.width < 256 || size.height < 256 || size.width > 16384 || size.height > 8192)
        return 0.1; // a size outside an output's is refused for itself
    double ratio = std::max(0.1, std::max(256.0 / double(size.width), 256.0 / double(size.height)));
    while (!holds(ratio) && ratio < 1.0)
        ratio = std::nextafter(ratio, 2.0);
    while (ratio > 0.1 && holds(std::nextafter(ratio, 0.0)))
        ratio = std::nextafter(ratio, 0.0);
    return ratio;
}

// The smallest offset that keeps a window of a pixel at the pair images' scale (truncated).
double SmallestOffset(double ratio)
{
    if (!(ratio >= 0.1 && ratio <= 1.0))
        return 0; // a ratio outside its range is refused for itself
    std::uint32_t offset = 1;
    while (std::uint32_t(double(offset) * ratio) == 0)
        ++offset;
    return offset;
}

} // namespace

SWEEP_ROW(calcPanoFineTune, "rad_uvu_auto_fine_tuning")
{
    row.prepare = RenderRig;
    row.prepareSeconds = 120;
    row.deadlineSeconds = 60;
    // A pair whose images share too few features keeps its angles, by design (a turned image, say).
    row.successTexts = {"points matches less than 2", "Too few feature point matches in overlap"};
    // The rig has three cameras; positions and camera indices count from 0.
    // More cameras than the rig's three have no view and no camera of their own in stCamStatus.
    row.whole("u32Camera", sweep::Kind::Count, kCameras).width(32).field({"u32Camera", "u32AnchorCam", "stCamStatus"})
        .domain(1, AVS_FINE_TUNING_CAMERAS)
        .within({"images"}, "at most the cameras of the rig's views", [](const sweep::Args &) {
            return sweep::Bounds{1, kCameras};
        });
    row.whole("u32AnchorCam", sweep::Kind::Coordinate, 0).width(32).domain(0, AVS_FINE_TUNING_CAMERAS - 1)
        .without({"2^32"}, "a uint32_t: 2^32 is 0");
    row.group("anchor among the cameras", {"u32Camera", "u32AnchorCam"},
              [](const sweep::Args &a) { return a.whole("u32AnchorCam") < a.whole("u32Camera"); });
    // Pixels of the stitched image, at most its widest: a window of at least a pixel at the pair
    // images' scale, and within the stitched image.
    row.whole("u32MaxOffset", sweep::Kind::Whole, 20).width(32).domain(0, 16384)
        .within({"dScaleRatio"}, "a pixel at the pair scale, within the stitched image",
                [](const sweep::Args &a) {
                    const sweep::Extent size = a.extent("stDstSize");
                    return sweep::Bounds{SmallestOffset(a.real("dScaleRatio")),
                                         double(std::min(size.width, size.height))};
                });
    // A small ratio makes the pair images smaller than an output can be.
    row.real("dScaleRatio", sweep::Kind::Ratio, 0.5).field({"dScaleRatio", "stDstSize"}).domain(0.1, 1.0)
        .within({"stDstSize"}, "pair images of at least 256 x 256", [](const sweep::Args &a) {
            return sweep::Bounds{SmallestRatio(a.extent("stDstSize")), 1.0};
        });
    // The pair stitches read BMP and JPEG images only: PNG serves a single camera.
    row.whole("enImageFormat", sweep::Kind::Choice, AVS_IMAGE_FORMAT_JPG).upTo(AVS_IMAGE_FORMAT_PNG).width(32)
        .codes(AVS_IMAGE_FORMAT_BMP, AVS_IMAGE_FORMAT_PNG).field({"enImageFormat", "enImageType"})
        .without({"2^32"}, "a uint32_t: 2^32 is 0")
        .within({"u32Camera"}, "a kind the pair stitches read", [](const sweep::Args &a) {
            return sweep::Bounds{double(AVS_IMAGE_FORMAT_BMP),
                                 double(a.whole("u32Camera") > 1 ? AVS_IMAGE_FORMAT_JPG : AVS_IMAGE_FORMAT_PNG)};
        });
    row.whole("stCamStatus[1].u32CamOrder", sweep::Kind::Coordinate, 1).width(32).field({"u32CamOrder"})
        .domain(0, kCameras - 1);
    row.whole("stCamStatus[1].enRotate", sweep::Kind::Choice, ROTATE_0).upTo(ROTATE_270).width(32).field({"enRotate"})
        .codes(ROTATE_0, ROTATE_270).without({"2^32"}, "a uint32_t: 2^32 is 0");
    row.size("stDstSize", 2048, 1024).field({"stDstSize", "stDstSize.u32Width", "stDstSize.u32Height", "u32Width",
                                             "u32Height", "u32MaxOffset", "width", "height"})
        .domain(256, 8192)
        .without({"width above high bound"}, "the width's range reaches 16384, the height's 8192: the domain is the height's");
    // Hundredths of a degree: at most a turn.
    row.whole("stFOV.u32FOVX", sweep::Kind::Whole, 36000).width(32).field({"stFOV", "FOVX"}).domain(1, 36000)
        .without({"2^32"}, "a uint32_t: 2^32 is the field of view 0")
        .within({"enPrjMode"}, "112 degrees in the rectilinear projection", [](const sweep::Args &a) {
            return sweep::Bounds{1, a.whole("enPrjMode") == AVS_PROJECTION_RECTILINEAR ? 11200.0 : 36000.0};
        });
    // Hundredths of a degree: half a turn in the equirectangular projection, 112 degrees in the others.
    row.whole("stFOV.u32FOVY", sweep::Kind::Whole, 18000).width(32).field({"stFOV", "FOVY"}).domain(1, 18000)
        .without({"2^32"}, "a uint32_t: 2^32 is the field of view 0")
        .within({"enPrjMode"}, "112 degrees outside the equirectangular projection", [](const sweep::Args &a) {
            return sweep::Bounds{1, a.whole("enPrjMode") == AVS_PROJECTION_EQUIRECTANGULAR ? 18000.0 : 11200.0};
        });
    row.whole("enPrjMode", sweep::Kind::Choice, AVS_PROJECTION_EQUIRECTANGULAR).upTo(AVS_PROJECTION_CYLINDRICAL).width(32)
        .codes(AVS_PROJECTION_EQUIRECTANGULAR, AVS_PROJECTION_CYLINDRICAL).field({"enPrjMode", "stFOV"})
        .without({"2^32"}, "a uint32_t: 2^32 is the projection 0");
    // The panorama's centre, in pixels of the stitched image: within a side of it either way.
    row.whole("stCenter.s32X", sweep::Kind::Coordinate, 1024).width(32).field({"stCenter", "s32X"}).domain(-16384, 32768)
        .without({"2^32", "UINT_MAX"}, "an int32_t: 2^32 and UINT_MAX are the columns 0 and -1")
        .within({"stDstSize"}, "within a width either side of the stitched image", [](const sweep::Args &a) {
            const double w = double(a.extent("stDstSize").width);
            return sweep::Bounds{-w, 2 * w};
        });
    row.whole("stCenter.s32Y", sweep::Kind::Coordinate, 512).width(32).field({"stCenter", "s32Y"}).domain(-8192, 16384)
        .without({"2^32", "UINT_MAX"}, "an int32_t: 2^32 and UINT_MAX are the rows 0 and -1")
        .within({"stDstSize"}, "within a height either side of the stitched image", [](const sweep::Args &a) {
            const double h = double(a.extent("stDstSize").height);
            return sweep::Bounds{-h, 2 * h};
        });
    row.whole("lut_accuracy", sweep::Kind::Choice, AVS_LUT_ACCURACY_LOW).upTo(AVS_LUT_ACCURACY_LOW)
        .codes(AVS_LUT_ACCURACY_HIGH, AVS_LUT_ACCURACY_LOW);
    // The masks: drawn from the shapes (a rectangle over the whole 800 x 600 view by default) or
    // the caller's own (all set).
    row.flag("same_mask", 0).field({"same_mask"});
    row.flag("input_yuv_mask_flag", 0).field({"input_yuv_mask_flag"});
    row.whole("MaskShape", sweep::Kind::Choice, AVS_MASK_SHAPE_RECT).upTo(AVS_MASK_SHAPE_ELLIPSE)
        .codes({AVS_MASK_SHAPE_RECT, AVS_MASK_SHAPE_ELLIPSE});
    // The shape's centre, in pixels from the frame's centre, and its half extents in pixels.
    for (const char *offset : {"OffsetH", "OffsetV"})
        row.whole(offset, sweep::Kind::Coordinate, 0).width(32).domain(-(1 << 30), 1 << 30)
            .without({"2^32", "UINT_MAX"}, "an int32_t: 2^32 and UINT_MAX are the offsets 0 and -1");
    row.whole("HalfMajorAxis", sweep::Kind::Coordinate, 400).width(32).field({"HalfMajorAxis"}).domain(0, 1 << 30)
        .without({"2^32"}, "a uint32_t: 2^32 is the axis 0");
    row.whole("HalfMinorAxis", sweep::Kind::Coordinate, 300).width(32).field({"HalfMinorAxis", "half_minor_axis"})
        .domain(0, 1 << 30).without({"2^32"}, "a uint32_t: 2^32 is the axis 0");
    // The anchor camera's adjustment to start from, taken when the fine tuning is enabled.
    row.flag("FineTuningEn", 1).field({"FineTuningEn"});
    row.flag("adjust_enable", 1).field({"adjust_enable"});
    // Hundredths of a degree within half a turn either way.
    for (const char *angle : {"yaw", "pitch", "roll"})
        row.whole(angle, sweep::Kind::Whole, 0).domain(-18000, 18000)
            .without({"UINT_MAX"}, "an int32_t: UINT_MAX is the angle -1");
    // Hundredths of a pixel, up to half the 800 x 600 camera's side either way.
    row.whole("offset_x", sweep::Kind::Whole, 0).domain(-100 * 400, 100 * 400)
        .without({"UINT_MAX"}, "an int32_t: UINT_MAX is the offset -1");
    row.whole("offset_y", sweep::Kind::Whole, 0).domain(-100 * 300, 100 * 300)
        .without({"UINT_MAX"}, "an int32_t: UINT_MAX is the offset -1");
    // The cameras' image size, at most the 8192 x 8192 a stitched camera can have: each image read
    // must have it, and the rig's views are 800 x 600.
    const std::pair<const char *, int> sides[] = {{"u32Width", kViewWidth}, {"u32Height", kViewHeight}};
    for (const auto &side : sides) {
        const double view = side.second;
        row.whole(std::string("stSrcSize.") + side.first, sweep::Kind::Count, side.second).width(32)
            .field({"stSrcSize", side.first, "Input image"}).domain(256, 8192)
            .without({"2^32"}, "a uint32_t: 2^32 is the size 0")
            .within({"images"}, "the size of the rig's views", [view](const sweep::Args &) {
                return sweep::Bounds{view, view};
            });
    }
    row.unsweptFields({"file_input_vir_addr"}, "the rig's calibration text in its buffer of "
                                               "AVS_LUT_CALIBRATION_TEXT_SIZE, which the rendered views follow: its "
                                               "reading is rad_uvu_lut_generate's, swept in that row");
    // The cameras' views of the textured environment. A view of no scene (all 0, saturated, grey,
    // noise) is no scene to measure, yet no input to refuse: a pair whose images give too few
    // matched features keeps its angles by design, so that every such frame must leave each
    // camera's angles as they were.
    row.frame("images", 8).field({"images", "camera", "feature"})
        .without({"above the bit depth"}, "the views are written as 8-bit images: they hold no sample above their depth");
    row.text("pcFilePrefix", sweep::Kind::Text, "camera").field({"camera", "image", "prefix"})
        .anyValue("the images' name before the camera's number: any text, refused when the images cannot be read");
    // The fine tuning reads AVSP calibrations only (the row's is one).
    row.whole("enType", sweep::Kind::Choice, AVS_TYPE_AVSP).upTo(AVS_TYPE_AVSP).width(32).field({"enType", "AVSP"})
        .codes({AVS_TYPE_AVSP}).without({"2^32"}, "a uint32_t: 2^32 is the type 0");
    // Metres from the rig to the scene the cameras' views are stitched at (the environment's 5 m).
    row.real("stitch_distance", sweep::Kind::Real, 5.0).field({"stitch_distance"}).domain(0.5, 10000)
        .without({"below low bound", "above high bound"}, "a float: the next double beyond a bound is the bound again as the float the call takes");
    row.unsweptFields({"lut_vir_addr"}, "the caller's LUT buffers, AVS_LUT_BUFFER_BYTES each as the header states (no "
                                        "size is passed): the row allocates one so for each of the eight cameras");
    row.outputFields({"stAdjust"});
    // The panorama's turn and the rig's original one: the same angle, in hundredths of a degree
    // within half a turn either way, about each of the three axes.
    for (const std::string turn : {"stRotation", "stORIRotation"})
        row.whole(turn, sweep::Kind::Whole, 0).width(32)
            .field({turn, turn + ".s32Yaw", turn + ".s32Pitch", turn + ".s32Roll"}).domain(-18000, 18000)
            .without({"2^32", "UINT_MAX"}, "an int32_t: 2^32 and UINT_MAX are the angles 0 and -1");
    row.unsweptFields({"mask_vir_addr"}, "the caller's masks, allocated by the calibration's camera size, which the "
                                         "row's views have");
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        if (!PlaceImages(a.prepared, a.fill("images")))
            return c.refused("the row cannot place its images");
        std::filesystem::create_directory("tmp");
        FineTuning run(a);
        for (int k = 0; k < AVS_FINE_TUNING_CAMERAS; ++k)
            c.output(run.luts[std::size_t(k)].data(), AVS_LUT_BUFFER_BYTES, "LUT of camera " + std::to_string(k));
        c.output(run.output.stAdjust, "stAdjust");
        for (const char *stage : {"Ori", "AFT"})
            for (int k = 0; k < kCameras; ++k) {
                const std::string name = std::string("tmp/") + stage + "_lut_" + std::to_string(k) + ".bin";
                c.outputFile(name, name);
            }
        if (rad_uvu_auto_fine_tuning(&run.config, &run.output) != 0)
            return c.refused();
        const std::uint32_t n = run.config.stAvsStitchConfig.u32Camera;
        c.within(n, 1, AVS_FINE_TUNING_CAMERAS, "u32Camera");
        // The anchor is a position: the camera placed there keeps its angles.
        const std::uint32_t anchorCamera = run.config.stCamStatus[run.config.u32AnchorCam].u32CamOrder;
        const avs_rotation &anchor = run.output.stAdjust[anchorCamera], kept = run.start(anchorCamera);
        c.expect(anchor.s32Yaw == kept.s32Yaw && anchor.s32Pitch == kept.s32Pitch && anchor.s32Roll == kept.s32Roll,
                 "the anchor keeps its angles");
        for (std::uint32_t k = 0; k < n; ++k) {
            // The tool shows each angle in its field of -18000 to 18000 hundredths of a degree.
            const avs_rotation &r = run.output.stAdjust[k], from = run.start(k);
            c.within(r.s32Yaw, -18000, 18000, "stAdjust s32Yaw (edTuningYaw)");
            c.within(r.s32Pitch, -18000, 18000, "stAdjust s32Pitch (edTuningPitch)");
            c.within(r.s32Roll, -18000, 18000, "stAdjust s32Roll (edTuningRoll)");
            sweeprig::CheckMeshWords(c, run.luts[k].data(), run.luts[k].size(), "LUT of camera " + std::to_string(k));
            // Corrections of a few degrees at most, the rig being turned by 1.5 degrees, or of at most
            // the angle a wider matching window spans (matches are taken within it).
            const avs_stitch_config &stitch = run.config.stAvsStitchConfig;
            const double window = run.config.u32MaxOffset;
            const double yaw = std::max(1000.0, window * stitch.stFOV.u32FOVX / stitch.stDstSize.u32Width);
            const double pitch = std::max(1000.0, window * stitch.stFOV.u32FOVY / stitch.stDstSize.u32Height);
            c.within(r.s32Yaw - from.s32Yaw, -yaw, yaw, "a yaw correction (hundredths of a degree)");
            c.within(r.s32Pitch - from.s32Pitch, -pitch, pitch, "a pitch correction (hundredths of a degree)");
            c.expect(run.luts[k] != std::vector<std::uint64_t>(AVS_LUT_BUFFER_BYTES / 8, 7), "a LUT written");
        }
        if (a.fill("images") != sweep::Fill::Valid)
            for (std::uint32_t k = 0; k < n; ++k) {
                const avs_rotation &r = run.output.stAdjust[k], from = run.start(k);
                c.expect(r.s32Yaw == from.s32Yaw && r.s32Pitch == from.s32Pitch && r.s32Roll == from.s32Roll,
                         "camera " + std::to_string(k) + " keeps its angles on views of no scene");
            }
        // The valid call finds the turn of camera 1 (its correction counts the other way round).
        const bool valid = std::all_of(a.values.begin(), a.values.end(),
                                       [](const auto &value) { return value.second.label == "valid"; });
        if (valid)
            c.within(run.output.stAdjust[1].s32Yaw, -150 - 30, -150 + 30, "camera 1's yaw correction");
        return c.accepted();
    };
}
