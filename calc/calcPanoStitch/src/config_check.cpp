/*
 * Checks a stitching configuration, sets up its output projection, prints the model configuration
 * built for a run and counts the tiles of an output. Nothing here keeps state: results leave
 * through return values, the caller's transform and printf. The range check collects failures
 * instead of stopping at the first, so one call can report several bad fields. Projection setup
 * works the other way and returns at its first refusal. Field of view and rotation are held in
 * hundredths of a degree.
 */
#include "config_check.h"

#include <algorithm>
#include <cstdio>

namespace panostitch {

namespace {

// Inclusive limits. Several messages below spell these numbers out as text, so a changed limit
// needs its message changed too.
constexpr std::uint32_t kMinSize = 256;
constexpr std::uint32_t kMaxSource = 8192;
constexpr std::uint32_t kMaxOutputWidth = 16384;
constexpr std::uint32_t kMaxOutputHeight = 8192;
constexpr std::uint32_t kMaxCameras = 6;
// Angles count hundredths of a degree: 36000 is 360 degrees, 18000 is 180 and 11200 is 112.
constexpr std::uint32_t kFullTurn = 36000;
constexpr std::uint32_t kHalfTurn = 18000;
constexpr std::uint32_t kRectilinearFov = 11200;
// Signed, unlike kHalfTurn with the same number, so that -kAngleLimit is a real negative bound for
// the signed rotation fields.
constexpr std::int32_t kAngleLimit = 18000;

bool inside(std::uint32_t value, std::uint32_t low, std::uint32_t high)
{
    return value >= low && value <= high;
}

// Both ends are allowed for yaw, pitch and roll: -18000 and 18000 pass, 18001 fails.
bool angles_inside(const avs_rotation &r)
{
    const auto ok = [](std::int32_t a) { return a >= -kAngleLimit && a <= kAngleLimit; };
    return ok(r.s32Yaw) && ok(r.s32Pitch) && ok(r.s32Roll);
}

// The centre may lie outside the picture by up to one picture size on either side. For a size of
// 512 the accepted values run from -512 to 1024.
bool centre_inside(std::int32_t centre, std::uint32_t size)
{
    // Both values are widened to a signed 64-bit type first. Comparing int32 with uint32 directly
    // would turn a negative centre into a huge unsigned number, and -s would wrap.
    const long long c = centre, s = size;
    return c <= 2 * s && c >= -s;
}

// The upper limits depend on the projection. Equirectangular allows 36000 x 18000, cylindrical
// 36000 x 11200 and rectilinear 11200 x 11200. Each test stands alone, so a bad width and a bad
// height are both printed.
bool fov_valid(const avs_stitch_config &c)
{
    bool valid = true;
    const std::uint32_t mode = c.enPrjMode;
    // Zero is refused for every projection, even for a mode value that none of the tests below
    // match.
    if (c.stFOV.u32FOVX == 0 || c.stFOV.u32FOVY == 0) {
        std::printf("stFOV should be above 0, which u32FOVX=%u, u32FOVY=%u\n ", c.stFOV.u32FOVX, c.stFOV.u32FOVY);
        valid = false;
    }
    if ((mode == AVS_PROJECTION_EQUIRECTANGULAR || mode == AVS_PROJECTION_CYLINDRICAL) && c.stFOV.u32FOVX > kFullTurn) {
        std::printf("In AVS_PROJECTION_EQUIRECTANGULAR or AVS_PROJECTION_CYLINDRICAL mode\n stFOV.u32FOVX should be "
                    "[0,360*100], stFOV.u32FOVX=%d\n ",
                    int(c.stFOV.u32FOVX));
        valid = false;
    }
    if (mode == AVS_PROJECTION_RECTILINEAR && c.stFOV.u32FOVX > kRectilinearFov) {
        std::printf("In AVS_PROJECTION_RECTILINEAR mode \n stFOV.u32FOVX should be [0,112*100], stFOV.u32FOVX=%d\n ",
                    int(c.stFOV.u32FOVX));
        valid = false;
    }
    if (mode == AVS_PROJECTION_EQUIRECTANGULAR && c.stFOV.u32FOVY > kHalfTurn) {
        std::printf("In AVS_PROJECTION_EQUIRECTANGULAR mode\n  stFOV.u32FOVY should be [0,180*100], stFOV.u32FOVY=%d\n ",
                    int(c.stFOV.u32FOVY));
        valid = false;
    }
    // The vertical limit is shared by rectilinear and cylindrical, while the horizontal one is
    // shared by cylindrical and equirectangular. That is why the modes are paired differently in
    // the two directions.
    if ((mode == AVS_PROJECTION_RECTILINEAR || mode == AVS_PROJECTION_CYLINDRICAL) && c.stFOV.u32FOVY > kRectilinearFov) {
        std::printf("In AVS_PROJECTION_RECTILINEAR or AVS_PROJECTION_RECTILINEAR mode \n  stFOV.u32FOVY should be "
                    "[0,112*100], stFOV.u32FOVY=%d\n ",
                    int(c.stFOV.u32FOVY));
        valid = false;
    }
    return valid;
}

} // namespace

bool stitch_config_valid(const avs_stitch_config &c, std::uint32_t image_type)
{
    // Starts true and is only ever cleared, so a later check that passes cannot hide an earlier
    // failure.
    bool valid = true;
    // Relies on the cylindrical mode having the highest value of the three projections. A mode
    // added after it would be refused until this bound moves.
    if (c.enPrjMode > AVS_PROJECTION_CYLINDRICAL) {
        std::printf("avs_config.enPrjMode should be AVS_PROJECTION_EQUIRECTANGULAR, AVS_PROJECTION_RECTILINEAR, or "
                    "AVS_PROJECTION_CYLINDRICAL. \n");
        valid = false;
    }
    if (!inside(c.stSrcSize.u32Width, kMinSize, kMaxSource) || !inside(c.stSrcSize.u32Height, kMinSize, kMaxSource)) {
        std::printf("stSrcSize Range should be [256, 8192], which stSrcSize.u32Width=%d,  stSrcSize.u32Height=%d \n ",
                    int(c.stSrcSize.u32Width), int(c.stSrcSize.u32Height));
        valid = false;
    }
    // The output may be twice as wide as a source, 16384 against 8192, but its height has the same
    // limit of 8192.
    if (!inside(c.stDstSize.u32Width, kMinSize, kMaxOutputWidth) ||
        !inside(c.stDstSize.u32Height, kMinSize, kMaxOutputHeight)) {
        std::printf("stDstSize.u32Width Range should be [256, 16384], stDstSize.u32Height Range should be [256, 8192], "
                    "which stDstSize.u32Width=%d,  stDstSize.u32Height=%d \n ",
                    int(c.stDstSize.u32Width), int(c.stDstSize.u32Height));
        valid = false;
    }
    // Frames of 4:2:0 samples: every side even.
    if ((c.stSrcSize.u32Width | c.stSrcSize.u32Height | c.stDstSize.u32Width | c.stDstSize.u32Height) & 1u) {
        // The four sides are ORed together, so the lowest bit is set as soon as one of them is
        // odd. 512 | 256 | 256 | 513 ends in 1 and is refused, and all four values are printed
        // because the test does not tell which side it was.
        std::printf("stSrcSize and stDstSize must be even, which stSrcSize.u32Width=%u,  stSrcSize.u32Height=%u,  "
                    "stDstSize.u32Width=%u,  stDstSize.u32Height=%u \n ",
                    c.stSrcSize.u32Width, c.stSrcSize.u32Height, c.stDstSize.u32Width, c.stDstSize.u32Height);
        valid = false;
    }
    if (!inside(c.u32Camera, 1, kMaxCameras)) {
        std::printf("avs_config.u32Camera should be [1, 6], which avs_config.u32Camera=%d \n ", int(c.u32Camera));
        valid = false;
    }
    // The centre is measured against the output size, not the source size. An output size that is
    // itself out of range can therefore trigger this message as well.
    if (!centre_inside(c.stCenter.s32X, c.stDstSize.u32Width) || !centre_inside(c.stCenter.s32Y, c.stDstSize.u32Height)) {
        std::printf("avs_config.stCenter Range should be [-stDstSize, stDstSize*2], which avs_config.stCenter.s32X=%d,  "
                    "avs_config.stCenter.s32Y=%d \n ",
                    c.stCenter.s32X, c.stCenter.s32Y);
        valid = false;
    }
    // fov_valid stands on the left so that it always runs. With the operands swapped, an earlier
    // failure would short-circuit the call and its messages would be lost.
    valid = fov_valid(c) && valid;
    if (!angles_inside(c.stRotation)) {
        std::printf("avs_config.stRotation should be [-18000,18000], which \n avs_config.stRotation.s32Yaw=%d,  "
                    "avs_config.stRotation.s32Pitch=%d,  avs_config.stRotation.s32Roll=%d\n ",
                    c.stRotation.s32Yaw, c.stRotation.s32Pitch, c.stRotation.s32Roll);
        valid = false;
    }
    if (!angles_inside(c.stORIRotation)) {
        std::printf("avs_config.stORIRotation should be [-18000,18000], which \n avs_config.stORIRotation.s32Yaw=%d,  "
                    "avs_config.stORIRotation.s32Pitch=%d,  avs_config.stORIRotation.s32Roll=%d\n ",
                    c.stORIRotation.s32Yaw, c.stORIRotation.s32Pitch, c.stORIRotation.s32Roll);
        valid = false;
    }
    if (image_type > AVS_IMAGE_TYPE_PNG) {
        std::printf("enImageType should be AVS_IMAGE_TYPE_YUV420, AVS_IMAGE_TYPE_BMP or AVS_IMAGE_TYPE_JPG, which "
                    "enImageType=%d\n ",
                    int(image_type));
        valid = false;
    }
    return valid;
}

// The casts make the arguments match %d whatever integer type a field has. Labels and spacing are
// compared literally by the tests, so a changed space breaks them. frame[0] is dereferenced and
// must point to a frame.
void print_model_config(const stitchmodel::stitch_model_config &config)
{
    const stitchmodel::transform_config &t = config.transform_config;
    std::printf("config->bit_depth                 =   %d  \n", int(config.bit_depth));
    std::printf("config->num_cameras               =   %d  \n", int(config.num_cameras));
    std::printf("config->gain_mode                 =   %d  \n", int(config.gain_mode));
    std::printf("config->frame[0]->width           =   %d  \n", int(config.frame[0]->width));
    std::printf("config->frame[0]->height          =   %d  \n", int(config.frame[0]->height));
    std::printf("config->transform_config.width    =   %d  \n", int(t.width));
    std::printf("config->transform_config.height   =   %d  \n", int(t.height));
    std::printf("config->transform_config.centre.x =   %d  \n", int(t.centre.x));
    std::printf("config->transform_config.centre.y =   %d  \n", int(t.centre.y));
    std::printf("config->transform_config.focal_length_x =   %d  \n", int(t.focal_length_x));
    std::printf("config->transform_config.focal_length_y =   %d  \n", int(t.focal_length_y));
    std::printf("config->transform_config.mode        =   %d  \n", int(t.mode));
    std::printf("config->transform_config.cube.centre =   %d  \n", int(t.cube.centre));
    std::printf("config->transform_config.cube.focal  =   %d  \n", int(t.cube.focal));
    std::printf("config->transform_config.cube.offset =   %d  \n", int(t.cube.offset));
    // Printed as a double because the byte count can exceed a 32-bit int: 2147483648 is already
    // one above its maximum.
    std::printf("config->working_set_byte_count =   %f  \n", double(config.working_set_byte_count));
    std::printf("config->max_tile_width         =   %d  \n", int(config.max_tile_width));
    std::printf("config->max_tile_height        =   %d  \n", int(config.max_tile_height));
    std::printf("config->horz_tile_overlap      =   %d  \n", int(config.horz_tile_overlap));
    std::printf("config->vert_tile_overlap      =   %d  \n", int(config.vert_tile_overlap));
}

// Tiles are counted separately across and down, then multiplied. The shift by pyramid_levels
// requires a value below 32.
long long stitch_tile_count(const stitchmodel::stitch_model_config &config)
{
    const std::uint32_t s = config.pyramid_levels;
    const auto tiles = [s](std::uint32_t size, std::uint32_t max_tile, std::uint32_t overlap) -> long long {
        // Size in blocks of 2^s, rounded up so that a partly filled block counts: 1000 at s = 3
        // gives (1000 + 7) >> 3 = 125. Sizes up to 16384 fit the 16 bits.
        const std::uint16_t units = std::uint16_t((size + (1u << s) - 1u) >> s);
        // Each further tile adds only the part that does not overlap its neighbour. The signed
        // type lets an overlap larger than the tile show up as a negative step.
        const long long step = (long long)max_tile - (long long)overlap;
        // Without a positive step no further tile would advance, and a step of 0 would divide by
        // zero below.
        if (step <= 0)
            return 1;
        // This is (units - overlap) / step rounded up. With 125 units, tiles of 64 and an overlap
        // of 8, step is 56 and 172 / 56 gives 3; three tiles reach 64 + 56 + 56 = 176, two only
        // 120. The floor of 1 covers a picture smaller than the overlap.
        return std::max((units + step - (long long)overlap - 1) / step, 1LL);
    };
    const stitchmodel::transform_config &t = config.transform_config;
    return tiles(t.width, config.max_tile_width, config.horz_tile_overlap) *
           tiles(t.height, config.max_tile_height, config.vert_tile_overlap);
}

bool setup_output_projection(const avs_stitch_config &config, std::int32_t accuracy,
                             stitchmodel::projection_transform *transform)
{
    // The request copies the fields unchanged, still in pixels and hundredths of a degree. Only
    // the source size and the camera count stay behind.
    stitchmodel::projection_request request;
    request.u32OutWidth = config.stDstSize.u32Width;
    request.u32OutHeight = config.stDstSize.u32Height;
    request.stRotation = {config.stRotation.s32Yaw, config.stRotation.s32Pitch, config.stRotation.s32Roll};
    request.stORIRotation = {config.stORIRotation.s32Yaw, config.stORIRotation.s32Pitch,
                             config.stORIRotation.s32Roll};
    request.u32FOVX = config.stFOV.u32FOVX;
    request.u32FOVY = config.stFOV.u32FOVY;
    request.s32CentreX = config.stCenter.s32X;
    request.s32CentreY = config.stCenter.s32Y;
    request.enPrjMode = config.enPrjMode;
    // Zero means success. This can still refuse values that passed the range check, so both have
    // to succeed before the transform is used.
    if (stitchmodel::projection_setup(&request, transform) != 0) {
        std::printf("The output projection cannot be set up\nInput config ERROR! \n");
        return false;
    }
    // Checked after the setup, so transform may already be filled when this returns false. Callers
    // must go by the return value, not by the transform's contents.
    if (accuracy != AVS_LUT_ACCURACY_HIGH && accuracy != AVS_LUT_ACCURACY_LOW) {
        std::printf("enLutAccuracy should be AVS_LUT_ACCURACY_HIGH or AVS_LUT_ACCURACY_LOW, which enLutAccuracy=%d\n"
                    "Input config ERROR! \n",
                    int(accuracy));
        return false;
    }
    return true;
}

} // namespace panostitch
