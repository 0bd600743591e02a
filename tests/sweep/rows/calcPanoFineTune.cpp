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
        luts.assign(std::size_t(AVS_FINE_TUNING_CAMERAS), std::vector<std::uint64_t>(AVS_LUT_BUFFER_BYTES / 8, 7));
        for (int k = 0; k < AVS_FINE_TUNING_CAMERAS; ++k)
            output.lut_vir_addr[k] = luts[std::size_t(k)].data();
        for (avs_rotation &r : output.stAdjust)
            r = {-7, -7, -7};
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
        .without({"2^32"}, "a uint32_t: 2^32 is the field of view 0");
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
        const avs_rotation &anchor = run.output.stAdjust[run.config.stCamStatus[run.config.u32AnchorCam].u32CamOrder];
        c.expect(anchor.s32Yaw == 0 && anchor.s32Pitch == 0 && anchor.s32Roll == 0, "the anchor keeps its angles");
        for (std::uint32_t k = 0; k < n; ++k) {
            // The tool shows each angle in its field of -18000 to 18000 hundredths of a degree.
            const avs_rotation &r = run.output.stAdjust[k];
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
            c.within(r.s32Yaw, -yaw, yaw, "a yaw correction (hundredths of a degree)");
            c.within(r.s32Pitch, -pitch, pitch, "a pitch correction (hundredths of a degree)");
            c.expect(run.luts[k] != std::vector<std::uint64_t>(AVS_LUT_BUFFER_BYTES / 8, 7), "a LUT written");
        }
        if (a.fill("images") != sweep::Fill::Valid)
            for (std::uint32_t k = 0; k < n; ++k) {
                const avs_rotation &r = run.output.stAdjust[k];
                c.expect(r.s32Yaw == 0 && r.s32Pitch == 0 && r.s32Roll == 0,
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
