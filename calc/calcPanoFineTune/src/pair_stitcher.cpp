/*
 * Renders one camera's still picture onto the panorama canvas and reports where it contributes.
 * stitch_single_camera checks the arguments and ranges, then hands over to SingleCameraRun, which
 * wraps the caller's LUT in a one-camera model configuration, allocates the debug table, counts
 * the tiles, decodes the image and runs the warp-only model. The result comes back through entry 0
 * of the debug table, not through an output frame, and becomes a BGR image, a content rectangle
 * and a presence mask. The range check has to come first because later steps narrow the sizes to
 * 16 bits. Failures travel as result codes, and std::bad_alloc and OpenCV exceptions are turned
 * into codes at the outer call.
 */
#include "pair_stitcher.h"

#include "config_check.h"
#include "model_files.h"
#include "model_run.h"
#include "projection_setup.h"
#include "image_file.h"
#include "regular_file.h"
#include "warp_driver.h"

#include <opencv2/videoio.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace panofinetune {

namespace {

using namespace stitchmodel;

constexpr std::uint32_t kPyramidLevels = 6;
// At 10 bits the warp driver's final shift to its 10-bit scale is 0, and its mid grey for absent
// samples is 512.
constexpr std::uint32_t kBitDepth = 10;
constexpr std::uint16_t kMaxTile = 256;
constexpr std::uint16_t kGainOneFixed = 16384;
constexpr std::uint32_t kSecondFrameShift = 6;
constexpr long long kMaxTiles = 64;
// Hundredths of a degree, so the limit is 180 degrees either way; both ends are accepted.
constexpr std::int32_t kAngleLimit = 18000;

bool inside(std::uint32_t value, std::uint32_t low, std::uint32_t high)
{
    return value >= low && value <= high;
}

bool angles_inside(const avs_rotation &r)
{
    const auto ok = [](std::int32_t a) { return a >= -kAngleLimit && a <= kAngleLimit; };
    return ok(r.s32Yaw) && ok(r.s32Pitch) && ok(r.s32Roll);
}

// The centre may lie up to one canvas size before the origin and up to two sizes after it: for a
// size of 1920 that is -1920 to 3840, ends included. Widening to 64 bits first matters, since
// negating the unsigned size would wrap to a large positive number.
bool centre_inside(std::int32_t centre, std::uint32_t size)
{
    const long long c = centre, s = size;
    return c >= -s && c <= 2 * s;
}

// The limits depend on the projection and are in hundredths of a degree: equirectangular allows
// 360 x 180 degrees, cylindrical 360 x 112 and rectilinear 112 x 112. Only upper limits are
// tested, so a field of view of 0 passes here.
bool fov_valid(const avs_stitch_config &c)
{
    const std::uint32_t mode = c.enPrjMode, fx = c.stFOV.u32FOVX, fy = c.stFOV.u32FOVY;
    if ((mode == AVS_PROJECTION_EQUIRECTANGULAR || mode == AVS_PROJECTION_CYLINDRICAL) && fx > 36000) {
        std::printf("In AVS_PROJECTION_EQUIRECTANGULAR or AVS_PROJECTION_CYLINDRICAL mode\n stFOV.u32FOVX should be "
                    "[0,360*100], stFOV.u32FOVX=%d\n ",
                    int(fx));
        return false;
    }
    if (mode == AVS_PROJECTION_EQUIRECTANGULAR && fy > 18000) {
        std::printf("In AVS_PROJECTION_EQUIRECTANGULAR mode\n  stFOV.u32FOVY should be [0,180*100], stFOV.u32FOVY=%d\n ",
                    int(fy));
        return false;
    }
    if (mode == AVS_PROJECTION_RECTILINEAR && fx > 11200) {
        std::printf("In AVS_PROJECTION_RECTILINEAR mode \n stFOV.u32FOVX should be [0,112*100], stFOV.u32FOVX=%d\n ",
                    int(fx));
        return false;
    }
    if ((mode == AVS_PROJECTION_RECTILINEAR || mode == AVS_PROJECTION_CYLINDRICAL) && fy > 11200) {
        std::printf("In AVS_PROJECTION_RECTILINEAR or AVS_PROJECTION_RECTILINEAR mode \n  stFOV.u32FOVY should be "
                    "[0,112*100], stFOV.u32FOVY=%d\n ",
                    int(fy));
        return false;
    }
    return true;
}

// The model configuration of one camera, the caller's LUT as its mesh.
int build_model_config(const avs_stitch_config &attr, std::int32_t accuracy, const void *lut,
                       stitch_model_config &c)
{
    projection_transform transform;
    if (!panostitch::setup_output_projection(attr, accuracy, &transform))
        return kPairConfigError;
    // The nothrow form lets a failed allocation return kPairAllocFailed; a thrown std::bad_alloc
    // would reach stitch_single_camera and come back as kModelOutOfMemory instead.
    c.frame[0].reset(new (std::nothrow) stitch_frame());
    c.mesh[0].reset(new (std::nothrow) stitch_mesh);
    if (!c.frame[0] || !c.mesh[0])
        return kPairAllocFailed;
    // The LUT is copied, so the mesh owned by the configuration is independent of the caller's
    // buffer. That buffer must hold at least kMeshBytes; its size cannot be checked from a bare
    // pointer.
    std::memcpy(c.mesh[0]->entries, lut, kMeshBytes);
    // pair_config_valid has limited the source to 8192 and the destination to 16384 x 8192, so
    // these sizes fit 16 bits. The frame has only its size at this point; read_camera_image
    // compares the picture with it and then allocates the planes.
    c.frame[0]->width = std::uint16_t(attr.stSrcSize.u32Width);
    c.frame[0]->height = std::uint16_t(attr.stSrcSize.u32Height);
    c.num_cameras = 1;
    c.pyramid_levels = kPyramidLevels;
    c.bit_depth = kBitDepth;
    c.max_tile_width = c.max_tile_height = kMaxTile;
    c.horz_tile_overlap = c.vert_tile_overlap = 0;
    for (std::uint16_t &gain : c.gain)
        gain = kGainOneFixed;
    c.second_frame_shift = kSecondFrameShift;
    c.gain_mode = 0;
    c.working_set_byte_count = 0;
    // Any accuracy other than AVS_LUT_ACCURACY_HIGH selects the low focal length.
    const std::uint16_t focal = accuracy == AVS_LUT_ACCURACY_HIGH ? kCubeFocalHigh : kCubeFocalLow;
    c.transform_config = transform_config_of(transform, attr.enPrjMode, std::uint16_t(attr.stDstSize.u32Width),
                                             std::uint16_t(attr.stDstSize.u32Height), focal);
    return kPairOk;
}

// Reads the one frame of camera's image into its frame.
int read_camera_image(const std::string &name, std::uint32_t camera, stitch_frame &frame)
{
    cv::VideoCapture capture;
    cv::Mat bgr;
    bool opened = false;
    std::string reason;
    // A file cut short would decode with grey rows, a view of no scene.
    const calcfiles::FileCheck check = calcfiles::check_image_file(name, &reason);
    try {
        // The check comes first in the chain, so OpenCV is not asked to open a file that failed
        // it.
        opened = check == calcfiles::FileCheck::Ok && capture.open(name, cv::CAP_IMAGES) && capture.isOpened();
        if (opened && !capture.read(bgr))
            bgr.release();
    } catch (const cv::Exception &) {
        // If open threw, opened is still false and the open error is reported below. If read
        // threw, opened is already true, and the emptied image is caught by the size and type test
        // instead.
        bgr.release();
    }
    if (!opened) {
        if (check == calcfiles::FileCheck::ReadFailed)
            std::printf("%s\n", reason.c_str());
        std::printf("Error opening input image %u, exit: %s\n", camera, name.c_str());
        return kPairInputError;
    }
    // No scaling or colour conversion is attempted: the picture must match the configured source
    // size exactly, because the planes are allocated from the frame's own width and height.
    if (bgr.empty() || bgr.type() != CV_8UC3 || bgr.cols != frame.width || bgr.rows != frame.height) {
        std::printf("Input image %u (%s) is not an 8-bit colour image of %d x %d\n", camera, name.c_str(),
                    int(frame.width), int(frame.height));
        std::printf("ERROR Return, Exit Codes= %d  \n", int(kPairInputError));
        return kPairInputError;
    }
    try {
        frame_alloc(frame.height, frame.width, &frame);
    } catch (const std::bad_alloc &) {
        std::printf("The planes of camera %u cannot be allocated\n", camera);
        return kPairAllocFailed;
    }
    return frame_from_bgr(bgr, &frame) == model_status::ok ? kPairOk : kPairInputError;
}

// Columns 2 x first .. 2 x last chroma column holding content, cut to the canvas.
content_rect content_of(const stitch_weighted_frame &frame, std::uint32_t out_height)
{
    const int cw = frame.width / 2, ch = frame.height / 2;
    // -1 marks that no column with content has been found yet; column 0 is a valid first column.
    int first = -1, last = -1;
    for (int x = 0; x < cw; ++x)
        for (int r = 0; r < ch; ++r)
            if (frame.alpha[std::size_t(r) * std::size_t(cw) + std::size_t(x)] != 0) {
                // One non-zero alpha in a column is enough, hence the break. Columns are visited
                // left to right, so first is set once while last keeps moving.
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    content_rect rect;
    // With first = 10 and last = 19 the rectangle starts at x = 20 and has w = 38 - 20 + 1 = 19,
    // which covers luma columns 20 to 38. With no content at all x and w stay 0.
    if (first >= 0) {
        rect.x = 2 * first;
        rect.w = 2 * last - rect.x + 1;
    }
    rect.w = std::max(0, std::min(rect.w, int(frame.width) - rect.x));
    // The height does not depend on the content: a frame 1088 rows high for a canvas of 1080 gives
    // 1080, even when the width is 0.
    rect.h = std::max(0, std::min(int(out_height), int(frame.height)));
    return rect;
}

// The flags are copied because the frame belongs to the debug table, which is freed when the run
// ends. A freshly created cv::Mat has no gaps between its rows, so one memcpy fills it; a frame of
// 2048 x 1024 gives 1024 x 512 flags.
cv::Mat presence_of(const stitch_weighted_frame &frame)
{
    const int cw = frame.width / 2, ch = frame.height / 2;
    cv::Mat present(ch, cw, CV_8UC1);
    std::memcpy(present.data, frame.present.get(), std::size_t(cw) * std::size_t(ch));
    return present;
}

// One call: the model configuration and the debug table, released on every path.
class SingleCameraRun
{
public:
    // The table is freed with the same kind and count it was allocated with, and only if that
    // allocation succeeded. This covers each early return of run as well as an exception passing
    // through it.
    ~SingleCameraRun()
    {
        if (debug_allocated_)
            debug_table_free(kDebugTransform, &debug_, 1);
    }

    // Each step returns its own code at the first failure. The camera number only names the
    // picture in messages; inside the model the camera is number 0. Of out, the rectangle and the
    // mask are written only after the BGR conversion has succeeded.
    int run(const avs_stitch_config &attr, std::uint32_t image_type, std::int32_t accuracy, const char *path,
            const void *lut, std::uint32_t camera, pair_image &out)
    {
        config_.reset(new (std::nothrow) stitch_model_config());
        if (!config_) {
            std::printf("The model configuration cannot be allocated\n");
            return kPairContextFailed;
        }
        if (const int result = build_model_config(attr, accuracy, lut, *config_); result != kPairOk)
            return result;
        if (debug_table_alloc(kDebugTransform, &debug_, 1) != model_status::ok)
            return kModelOutOfMemory;
        debug_allocated_ = true;
        // The tile count needs the finished configuration but not the picture, so an oversized job
        // is refused before anything is decoded. Exactly 64 tiles still pass.
        if (const long long tiles = panostitch::stitch_tile_count(*config_); tiles > kMaxTiles) {
            std::printf("Too many tiles %lld; maximum is %d.\n", tiles, int(kMaxTiles));
            return kPairTooManyTiles;
        }
        // The type is known to be BMP or JPG here, as pair_config_valid refuses other values, so
        // the second case can only be JPG.
        const std::string name = std::string(path) + (image_type == AVS_IMAGE_TYPE_BMP ? ".bmp" : ".jpg");
        if (const int result = read_camera_image(name, camera, *config_->frame[0]); result != kPairOk)
            return result;
        std::uint16_t gains[kCameraSlots] = {};
        // The output frames may be null because the warp-only driver does not use them. The gains
        // array only receives values that are then dropped.
        if (const int result = model_run(*config_, nullptr, nullptr, gains, &debug_); result != kModelOk) {
            std::printf("ERROR Return, Exit Codes= %d  \n", result);
            return result;
        }
        const stitch_weighted_frame &warped = *debug_.entry[0];
        if (wframe_to_bgr(warped, out.bgr) != model_status::ok) {
            std::printf("ERROR Return, Exit Codes= %d  \n", int(kModelRejected));
            return kModelRejected;
        }
        out.rect = content_of(warped, attr.stDstSize.u32Height);
        out.present = presence_of(warped);
        return kPairOk;
    }

private:
    // Owns the frame and the mesh as well, so both are released together with the run.
    std::unique_ptr<stitch_model_config> config_;
    stitch_debug_table debug_;
    bool debug_allocated_ = false;
};

} // namespace

// The tests run in a fixed order and stop at the first failure, so one message is printed. The
// mode precedes the field of view, whose limits depend on it, and the destination size precedes
// the centre, whose range is a multiple of that size.
bool pair_config_valid(const avs_stitch_config &c, std::uint32_t image_type)
{
    if (c.enPrjMode > AVS_PROJECTION_CYLINDRICAL) {
        std::printf("stAvsStitchConfig.enPrjMode should be AVS_PROJECTION_EQUIRECTANGULAR, AVS_PROJECTION_RECTILINEAR, "
                    "or AVS_PROJECTION_CYLINDRICAL. \n");
        return false;
    }
    if (!inside(c.stSrcSize.u32Width, 256, 8192) || !inside(c.stSrcSize.u32Height, 256, 8192)) {
        std::printf("stSrcSize Range should be [256, 8192], which stSrcSize.u32Width=%d,  stSrcSize.u32Height=%d \n ",
                    int(c.stSrcSize.u32Width), int(c.stSrcSize.u32Height));
        return false;
    }
    if (!inside(c.stDstSize.u32Width, 256, 16384) || !inside(c.stDstSize.u32Height, 256, 8192)) {
        std::printf("stDstSize.u32Width Range should be [256, 16384], stDstSize.u32Height Range should be [256, 8192], "
                    "which stDstSize.u32Width=%d,  stDstSize.u32Height=%d \n ",
                    int(c.stDstSize.u32Width), int(c.stDstSize.u32Height));
        return false;
    }
    if (!inside(c.u32Camera, 1, 6)) {
        std::printf("stAvsStitchConfig.u32Camera should be [1, 6], which stAvsStitchConfig.u32Camera=%d \n ",
                    int(c.u32Camera));
        return false;
    }
    if (image_type != AVS_IMAGE_TYPE_BMP && image_type != AVS_IMAGE_TYPE_JPG) {
        std::printf("enImageType should be AVS_IMAGE_TYPE_BMP or AVS_IMAGE_TYPE_JPG, which enImageType=%d\n ",
                    int(image_type));
        return false;
    }
    if (!centre_inside(c.stCenter.s32X, c.stDstSize.u32Width) || !centre_inside(c.stCenter.s32Y, c.stDstSize.u32Height)) {
        std::printf("stAvsStitchConfig.stCenter Range should be [-stDstSize, stDstSize*2], which "
                    "stAvsStitchConfig.stCenter.s32X=%d,  stAvsStitchConfig.stCenter.s32Y=%d \n ",
                    c.stCenter.s32X, c.stCenter.s32Y);
        return false;
    }
    if (!fov_valid(c))
        return false;
    if (!angles_inside(c.stRotation)) {
        std::printf("stAvsStitchConfig.stRotation should be [-18000,18000], which \n "
                    "stAvsStitchConfig.stRotation.s32Yaw=%d,  stAvsStitchConfig.stRotation.s32Pitch=%d,  "
                    "stAvsStitchConfig.stRotation.s32Roll=%d\n ",
                    c.stRotation.s32Yaw, c.stRotation.s32Pitch, c.stRotation.s32Roll);
        return false;
    }
    if (!angles_inside(c.stORIRotation)) {
        std::printf("stAvsStitchConfig.stORIRotation should be [-18000,18000], which \n "
                    "stAvsStitchConfig.stORIRotation.s32Yaw=%d,  stAvsStitchConfig.stORIRotation.s32Pitch=%d,  "
                    "stAvsStitchConfig.stORIRotation.s32Roll=%d\n ",
                    c.stORIRotation.s32Yaw, c.stORIRotation.s32Pitch, c.stORIRotation.s32Roll);
        return false;
    }
    return true;
}

int stitch_single_camera(const avs_stitch_config &config, std::uint32_t image_type, std::int32_t accuracy,
                         const char *path, const void *lut, std::uint32_t camera, pair_image *out)
{
    // Null pointers are refused without a message, before any of them is used.
    if (path == nullptr || lut == nullptr || out == nullptr)
        return kPairConfigError;
    if (!pair_config_valid(config, image_type)) {
        std::printf("Input config ERROR! \n");
        return kPairConfigError;
    }
    int result = kPairOk;
    try {
        // The run lives inside the try block, so its destructor has already released the debug
        // table when a handler executes.
        SingleCameraRun run;
        result = run.run(config, image_type, accuracy, path, lut, camera, *out);
    } catch (const std::bad_alloc &) {
        result = stitchmodel::kModelOutOfMemory;
    } catch (const cv::Exception &error) {
        std::printf("Stitching failed: %s\n", error.what());
        result = stitchmodel::kModelInternalError;
    }
    // printf output is buffered; flushing makes this camera's messages visible before the caller
    // goes on.
    std::fflush(stdout);
    return result;
}

} // namespace panofinetune
