/*
 * Turns a projection configuration into one world direction per output pixel. A configuration that
 * passes the checks goes through the fixed-point transform, whose result is scaled into the floats
 * of a ray_setup. From that, one table entry per column and one per row are computed, so sines,
 * cosines and tangent values are worked out width plus height times and not once per pixel. Each
 * row entry is then combined with all column entries through the rotation matrix, and the rays are
 * normalised where the mode needs it. Failed checks leave their reason in the last-error text.
 */
#include "projection_rays.h"

#include "last_error.h"

#include <cmath>
#include <cstdio>
#include <new>

namespace stitchcommon {

namespace {

constexpr double kPiFull = 3.141592653589793;
constexpr double kFixedOne = 1073741824.0; // 2^30
constexpr int kMinSize = 256;
constexpr int kMaxSize = 8192;

// Both bounds are inclusive: a value equal to low or high is accepted.
bool outside(std::int32_t value, std::int32_t low, std::int32_t high)
{
    return value < low || value > high;
}

bool rotation_outside(const stitch_rotation &r)
{
    return outside(r.Yaw, -18000, 18000) || outside(r.Pitch, -18000, 18000) || outside(r.Roll, -18000, 18000);
}

// Returns true with the reason set. The angles are in hundredths of a degree, so 36000 is a full
// turn. The comparisons are unsigned, so a value that was negative before conversion is huge here
// and fails the upper limit.
bool fov_invalid(const stitch_projection_cfg &cfg)
{
    const char *const kAngularX =
        "In PROJECTION_EQUIRECTANGULAR or PROJECTION_CYLINDRICAL mode\n FOVX should be [0,360*100], FOVX=%d\n ";
    const char *const kTangentY = "In PROJECTION_CYLINDRICAL or PROJECTION_RECTILINEAR mode \n  FOVY should be [0,150*100], FOVY=%d\n ";
    const int fovx = static_cast<int>(cfg.FOVX);
    const int fovy = static_cast<int>(cfg.FOVY);
    if (cfg.FOVX == 0 || cfg.FOVY == 0) {
        set_last_error("FOVX and FOVY should be above 0 (a view of no angle), FOVX=%d, FOVY=%d\n ", fovx, fovy);
        return true;
    }
    // Equirectangular returns from its own case because its FOVY may reach 180 degrees. The other
    // two modes break out to the shared 150 degree FOVY limit, since their rows use a tangent. The
    // default case serves rectilinear; check_projection_cfg has already refused modes outside
    // 0..2.
    switch (cfg.PrjMode) {
    case PROJECTION_EQUIRECTANGULAR:
        if (cfg.FOVX > 36000u) {
            set_last_error(kAngularX, fovx);
            return true;
        }
        if (cfg.FOVY > 18000u) {
            set_last_error("In PROJECTION_EQUIRECTANGULAR mode\n  FOVY should be [0,180*100], FOVY=%d\n ", fovy);
            return true;
        }
        return false;
    case PROJECTION_CYLINDRICAL:
        if (cfg.FOVX > 36000u) {
            set_last_error(kAngularX, fovx);
            return true;
        }
        break;
    default:
        if (cfg.FOVX > 15000u) {
            set_last_error("In PROJECTION_RECTILINEAR mode \n FOVX should be [0,150*100], FOVX=%d\n ", fovx);
            return true;
        }
        break;
    }
    if (cfg.FOVY > 15000u) {
        set_last_error(kTangentY, fovy);
        return true;
    }
    return false;
}

// The angular table entry: sin and cos of (position - centre) x step x 2^-13 x pi.
axis_entry angle_entry(float position, float centre, float step)
{
    // With a step of 8192 / focal length this is the offset from the centre in half turns. For a
    // focal length of 1024 the step is 8, and 512 pixels give 512 x 8 / 8192 = 0.5, an angle of pi
    // / 2. The product is rounded to float before the sine and cosine are taken in double.
    const float turns = ((position - centre) * step) * (1.0f / 8192.0f);
    const double angle = static_cast<double>(turns) * kPiFull;
    return {static_cast<float>(std::sin(angle)), static_cast<float>(std::cos(angle))};
}

// The tangent table entry: (position - centre) x step / (2^k x 8192), limited to +-limit, and 1 / 2^k.
axis_entry tangent_entry(float position, float centre, float step, int k, float limit)
{
    // The ratio of the two entry values is the offset in focal lengths, whatever k is. With step
    // 8, k = 1 and an offset of 512 the entry is (0.25, 0.5), and 0.25 / 0.5 = 512 / 1024.
    const float scaled = (position - centre) * step;
    float value = static_cast<float>(static_cast<double>(scaled) / (std::ldexp(1.0, k) * 8192.0));
    // Past the limit the value stays constant, so further positions would all get the same
    // direction. A larger k moves that point outwards: with limit 2 it lies at 2 focal lengths for
    // k = 0 and at 4 for k = 1.
    if (value > limit)
        value = limit;
    if (value < -limit)
        value = -limit;
    return {value, static_cast<float>(1.0 / std::ldexp(1.0, k))};
}

} // namespace

// Equality counts as far. With centre 960, size 1920 and focal length 480 both distances equal 2 x
// 480, so the result is true. This is the offset at which the table entries with the smaller k
// reach their limit.
bool centre_far_from_edge(float centre, std::int32_t size, std::int64_t focal)
{
    const double twice = 2.0 * static_cast<double>(focal);
    return static_cast<double>(centre) >= twice || static_cast<double>(static_cast<float>(size) - centre) >= twice;
}

std::vector<axis_entry> make_angle_table(int count, int spacing, float origin, float scale)
{
    std::vector<axis_entry> table(static_cast<std::size_t>(count));
    for (int t = 0; t < count; ++t)
        table[std::size_t(t)] = angle_entry(static_cast<float>(spacing * t), origin, scale);
    return table;
}

// The exponent e sets the limit: e = 0 gives 2, the value column_table uses, and e = 1 gives 1,
// the value row_table uses.
std::vector<axis_entry> make_plane_table(int count, int spacing, float origin, float scale, int k, int e)
{
    const float limit = static_cast<float>(2.0 / std::ldexp(1.0, e));
    std::vector<axis_entry> table(static_cast<std::size_t>(count));
    for (int t = 0; t < count; ++t)
        table[std::size_t(t)] = tangent_entry(static_cast<float>(spacing * t), origin, scale, k, limit);
    return table;
}

// The result still holds focal lengths, centre and rotation in fixed point; make_ray_setup does
// the scaling to float.
projection_transform projection_block_transform(const stitch_projection_cfg &cfg)
{
    projection_request request;
    request.u32OutWidth = static_cast<std::uint32_t>(cfg.DstWidth);
    request.u32OutHeight = static_cast<std::uint32_t>(cfg.DstHeight);
    request.stORIRotation = {cfg.ORIRotation.Yaw, cfg.ORIRotation.Pitch, cfg.ORIRotation.Roll};
    request.stRotation = {cfg.Rotation.Yaw, cfg.Rotation.Pitch, cfg.Rotation.Roll};
    request.u32FOVX = cfg.FOVX;
    request.u32FOVY = cfg.FOVY;
    request.s32CentreX = cfg.CenterX;
    request.s32CentreY = cfg.CenterY;
    request.enPrjMode = static_cast<std::uint32_t>(cfg.PrjMode);
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    projection_transform transform;
    projection_transform_compute(identity, &request, &transform);
    return transform;
}

// Both focal lengths must be non-zero, because the steps divide by them. The 16-bit casts keep the
// sizes intact since check_projection_cfg limits them to 8192.
ray_setup make_ray_setup(const stitch_projection_cfg &cfg, const projection_transform &transform)
{
    ray_setup setup;
    setup.mode = cfg.PrjMode;
    setup.width = static_cast<std::uint16_t>(cfg.DstWidth);
    setup.height = static_cast<std::uint16_t>(cfg.DstHeight);
    setup.dx = static_cast<std::uint32_t>(transform.focal_length_x);
    setup.dy = static_cast<std::uint32_t>(transform.focal_length_y);
    setup.step_x = static_cast<float>(8192.0 / setup.dx);
    setup.step_y = static_cast<float>(8192.0 / setup.dy);
    // The transform's centre counts 131072 units per pixel, so 125829120 becomes 960.0.
    setup.cx = static_cast<float>(transform.centre.x / 131072.0);
    setup.cy = static_cast<float>(transform.centre.y / 131072.0);
    for (int k = 0; k < 9; ++k)
        setup.m[k] = static_cast<float>(transform.rotation[k] / kFixedOne);
    return setup;
}

// In rectilinear mode an entry is a scaled tangent, in the other two the sine and cosine of the
// column's angle. Only the tangent needs k, so it stays 0 for the angular modes.
std::vector<axis_entry> column_table(const ray_setup &setup, int count, float spacing, float origin)
{
    std::vector<axis_entry> table(static_cast<std::size_t>(count));
    const int k = setup.mode == PROJECTION_RECTILINEAR && centre_far_from_edge(setup.cx, setup.width, setup.dx) ? 1 : 0;
    for (int i = 0; i < count; ++i) {
        const float position = origin + static_cast<float>(i) * spacing;
        table[i] = setup.mode == PROJECTION_RECTILINEAR ? tangent_entry(position, setup.cx, setup.step_x, k, 2.0f)
                                                        : angle_entry(position, setup.cx, setup.step_x);
    }
    return table;
}

std::vector<axis_entry> row_table(const ray_setup &setup, int count, float spacing, float origin)
{
    std::vector<axis_entry> table(static_cast<std::size_t>(count));
    // Rows start at k = 1 with a limit of 1, so they saturate at 2 focal lengths as the columns
    // do, and k = 2 extends this to 4. The equirectangular branch ignores k.
    const int k = centre_far_from_edge(setup.cy, setup.height, setup.dy) ? 2 : 1;
    // Equirectangular rows advance at half the rate of columns: an offset of dx pixels is half a
    // turn across, while dy pixels are a quarter turn up or down.
    const float half_step = setup.step_y * 0.5f;
    for (int j = 0; j < count; ++j) {
        const float position = origin + static_cast<float>(j) * spacing;
        table[j] = setup.mode == PROJECTION_EQUIRECTANGULAR ? angle_entry(position, setup.cy, half_step)
                                                            : tangent_entry(position, setup.cy, setup.step_y, k, 1.0f);
    }
    return table;
}

// Multiplies the matrix m by the vector (a0 q, -r, -a1 q), or by (a0 q, -a1 r, -a1 q) in
// rectilinear mode. With an identity matrix the centre of the view therefore looks along negative
// z. The output receives three floats per column entry.
void row_rays(const float *m, int mode, const std::vector<axis_entry> &columns, const axis_entry &row, float *out)
{
    const float r = row.first;
    const float q = row.second;
    const float p0 = m[0] * q, p2 = m[3] * q, p4 = m[6] * q;
    float p1, p3, p5;
    float ox = 0.0f, oy = 0.0f, oz = 0.0f;
    // Rectilinear columns and rows each carry their own power-of-two scale in a1 and q, so r has
    // to be multiplied by a1 to share the scale of the other components. For a0 = 0.5, a1 = 1, r =
    // 0.25, q = 0.5 the vector is (0.25, -0.25, -0.5), which is the direction (0.5, -0.5, -1).
    // Otherwise the r term is the same for the whole row and becomes a constant offset.
    if (mode == PROJECTION_RECTILINEAR) {
        p1 = -m[2] * q - m[1] * r;
        p3 = -m[5] * q - m[4] * r;
        p5 = -m[8] * q - m[7] * r;
    } else {
        p1 = -m[2] * q;
        p3 = -m[5] * q;
        p5 = -m[8] * q;
        ox = -m[1] * r;
        oy = -m[4] * r;
        oz = -m[7] * r;
    }
    for (const axis_entry &column : columns) {
        const float a0 = column.first;
        const float a1 = column.second;
        *out++ = (a0 * p0 + a1 * p1) + ox;
        *out++ = (a1 * p3 + a0 * p2) + oy;
        *out++ = (a1 * p5 + a0 * p4) + oz;
    }
}

void row_directions(const ray_setup &setup, const std::vector<axis_entry> &columns, const axis_entry &row,
                    float *out)
{
    row_rays(setup.m, setup.mode, columns, row, out);
    // Equirectangular entries are sine and cosine pairs on both axes, so a rotation matrix already
    // yields unit length up to rounding.
    if (setup.mode == PROJECTION_EQUIRECTANGULAR)
        return;
    for (std::size_t k = 0; k < columns.size(); ++k, out += 3) {
        const float x = out[0], y = out[1], z = out[2];
        // The squares are summed in float, and only the root and the divisions run in double. The
        // length cannot be zero for a rotation matrix, because q is a power of two in these modes
        // and never vanishes.
        const double n = std::sqrt(static_cast<double>((x * x + y * y) + z * z));
        out[0] = static_cast<float>(x / n);
        out[1] = static_cast<float>(y / n);
        out[2] = static_cast<float>(z / n);
    }
}

// Stops at the first failure, so the text describes only that one. The order matters: the mode is
// checked before the field of view limits that depend on it, and the output size before the centre
// range derived from it.
int check_projection_cfg(const stitch_projection_cfg &cfg)
{
    if (cfg.PrjMode < 0 || cfg.PrjMode > 2) {
        set_last_error("PrjMode should be PROJECTION_EQUIRECTANGULAR, PROJECTION_RECTILINEAR, or PROJECTION_CYLINDRICAL. \n");
        return -1;
    }
    if (outside(cfg.SrcWidth, kMinSize, kMaxSize) || outside(cfg.SrcHeight, kMinSize, kMaxSize)) {
        set_last_error("SrcSize Range should be [256, 8192], which SrcWidth=%u,  SrcHeight=%u \n ",
                       static_cast<unsigned>(cfg.SrcWidth), static_cast<unsigned>(cfg.SrcHeight));
        return -1;
    }
    if (outside(cfg.DstWidth, kMinSize, kMaxSize) || outside(cfg.DstHeight, kMinSize, kMaxSize)) {
        set_last_error("DstWidth Range should be [256, 8192], DstHeight Range should be [256, 8192], which "
                       "DstWidth=%u,  DstHeight=%u \n ",
                       static_cast<unsigned>(cfg.DstWidth), static_cast<unsigned>(cfg.DstHeight));
        return -1;
    }
    if (outside(cfg.Camera_num, 2, 4)) {
        set_last_error("Camera_num should be [2, %d], which Camera_num = %d \n ", 4, cfg.Camera_num);
        return -1;
    }
    // For a DstWidth of 1920 the centre may lie from -1920 to 3840. The size check above keeps the
    // doubled value at 16384 or less.
    if (outside(cfg.CenterX, -cfg.DstWidth, 2 * cfg.DstWidth) || outside(cfg.CenterY, -cfg.DstHeight, 2 * cfg.DstHeight)) {
        set_last_error("CenterX Range should be [-DstWidth, DstWidth*2], CenterY Range should be [-DstHeight, "
                       "DstHeight*2], which CenterX=%d,  CenterY=%d \n ",
                       cfg.CenterX, cfg.CenterY);
        return -1;
    }
    if (fov_invalid(cfg))
        return -1;
    if (rotation_outside(cfg.Rotation)) {
        set_last_error("Rotation should be [-18000,18000], which \n Yaw=%d,  Pitch=%d,  Roll=%d\n ", cfg.Rotation.Yaw,
                       cfg.Rotation.Pitch, cfg.Rotation.Roll);
        return -1;
    }
    if (rotation_outside(cfg.ORIRotation)) {
        set_last_error("ORIRotation should be [-18000,18000], ORI Yaw=%d,  ORI Pitch=%d,  ORI Roll=%d\n ",
                       cfg.ORIRotation.Yaw, cfg.ORIRotation.Pitch, cfg.ORIRotation.Roll);
        return -1;
    }
    return 0;
}

int generate_projection_rays(const stitch_projection_cfg &cfg, float *rays)
{
    if (check_projection_cfg(cfg) != 0)
        return 4;
    if (!rays) {
        set_last_error("ray buffer is null \n");
        return 4;
    }
    // The earlier check lets a centre reach twice the output size, 16384 at most, so this tighter
    // limit only takes effect for a size of 8192. The bounds in the message are exclusive.
    if (outside(cfg.CenterX, -16382, 16382)) {
        set_last_error("centre_x(%d) should between (%d,%d) \n", cfg.CenterX, -16383, 16383);
        return 4;
    }
    if (outside(cfg.CenterY, -16382, 16382)) {
        set_last_error("centre_y(%d) should between (%d,%d) \n", cfg.CenterY, -16383, 16383);
        return 4;
    }
    const ray_setup setup = make_ray_setup(cfg, projection_block_transform(cfg));
    std::vector<axis_entry> columns;
    std::vector<axis_entry> rows;
    // Both tables are allocated before the first write to rays, which keeps the caller's buffer
    // untouched when memory runs out.
    try {
        columns = column_table(setup, setup.width, 1.0f, 0.0f);
        rows = row_table(setup, setup.height, 1.0f, 0.0f);
    } catch (const std::bad_alloc &) {
        std::printf("config calloc failed! \n");
        return 6;
    }
    // The buffer must hold width x height x 3 floats: 6220800 for 1920 x 1080.
    const std::size_t row_floats = static_cast<std::size_t>(setup.width) * 3;
    for (int j = 0; j < setup.height; ++j)
        row_directions(setup, columns, rows[j], rays + j * row_floats);
    return 0;
}

} // namespace stitchcommon
