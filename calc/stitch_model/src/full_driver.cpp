/*
 * Runs the whole stitching model for one parameter set: input checks, coordinate maps, camera
 * warps, Laplacian pyramids, then the blend of one tile into the output frame.
 * stitch_model_run_timed fixes the order of these stages; the other run functions wrap it to leave
 * out timings, to copy the parameters and turn exhausted memory into a code, or to start from a
 * configuration. Frames pass from stage to stage by move, so whatever needs the warped frames must
 * run before the pyramids are built. A stage that fails ends the run with its kModel code.
 */
#include "full_driver.h"

#include "cube_transform.h"
#include "masked_pyramid.h"
#include "plane_warp.h"
#include "pyramid_blend.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <new>
#include <string>
#include <utility>
#include <vector>

// Returns kModelInternalError, quoting the expression, from the enclosing function when it is false.
#define DRIVER_REQUIRE(expression)                                                                                     \
    do {                                                                                                               \
        if (!(expression)) {                                                                                           \
            ::stitchmodel::internal_error(#expression);                                                                \
            return ::stitchmodel::kModelInternalError;                                                                 \
        }                                                                                                              \
    } while (0)

// Evaluates the expression once and, unless it is ok, leaves the enclosing function with the code
// that result_of gives. The do/while makes it one statement, so it can stand under an if without
// braces.
#define DRIVER_CHECK(status_expression)                                                                                \
    do {                                                                                                               \
        const ::stitchmodel::model_status status_ = (status_expression);                                               \
        if (status_ != ::stitchmodel::model_status::ok)                                                                \
            return ::stitchmodel::result_of(status_);                                                                  \
    } while (0)

namespace stitchmodel {

namespace {

constexpr int kSourceBits = 10;

// Adds the time since the last lap to a stage of the timings, when there are timings.
class stage_clock
{
public:
    // Timing starts at construction, so the first lap also covers whatever ran before the first
    // stage, here the input checks and the tile walk.
    explicit stage_clock(driver_timings *timings) : timings_(timings), last_(std::chrono::steady_clock::now()) {}
    void lap(double driver_timings::*stage)
    {
        const auto now = std::chrono::steady_clock::now();
        // Laps are added, not assigned, so a timings struct reused over several runs holds their
        // sum.
        if (timings_ != nullptr)
            timings_->*stage += std::chrono::duration<double>(now - last_).count();
        last_ = now;
    }

private:
    driver_timings *timings_;
    std::chrono::steady_clock::time_point last_;
};

// The camera's frame warped into the padded geometry; absent samples mid grey, weight 0.
int warp_camera(const stitch_frame &source, const camera_maps &maps, const map_geometry &g, int b,
                stitch_weighted_frame &warped)
{
    const std::size_t Wp = std::size_t(g.width), Hp = std::size_t(g.height);
    wframe_alloc(std::uint32_t(Hp), std::uint32_t(Wp), &warped);
    // Each plane gets its own presence flags from the warp; the loop below merges them into the
    // single flag per chroma sample that the pyramid works with.
    std::vector<std::uint8_t> PY = presence_plane(Wp * Hp);
    std::vector<std::uint8_t> PU = presence_plane(Wp * Hp / 4);
    std::vector<std::uint8_t> PV = presence_plane(Wp * Hp / 4);
    const int sw = source.width, sh = source.height;
    auto *y = reinterpret_cast<std::int16_t *>(warped.y.get());
    auto *u = reinterpret_cast<std::int16_t *>(warped.u.get());
    auto *v = reinterpret_cast<std::int16_t *>(warped.v.get());
    DRIVER_CHECK(warp_plane(source.y.get(), sw, sh, maps.luma.data(), y, PY.data(), b, int(Wp), int(Hp)));
    DRIVER_CHECK(warp_plane(source.u.get(), sw / 2, sh / 2, maps.chroma.data(), u, PU.data(), b, int(Wp / 2), int(Hp / 2)));
    DRIVER_CHECK(warp_plane(source.v.get(), sw / 2, sh / 2, maps.chroma.data(), v, PV.data(), b, int(Wp / 2), int(Hp / 2)));
    // Half of the range: 512 for 10 bits, 128 for 8 bits. reduce_level gives its absent samples
    // the same value.
    const std::uint16_t mid = std::uint16_t(1u << (b - 1));
    const std::size_t cw = Wp / 2;
    for (std::size_t r = 0; r < Hp / 2; ++r)
        for (std::size_t x = 0; x < cw; ++x) {
            const std::size_t at = r * cw + x;
            // First luma sample of each of the two rows under this chroma sample. With Wp = 64, r
            // = 1 and x = 3, l0 is 134 and l1 is 198, so the block is 134, 135, 198 and 199.
            const std::size_t l0 = 2 * r * Wp + 2 * x, l1 = l0 + Wp;
            // One missing luma sample or a zero weight drops the whole 2 x 2 block, because luma
            // and chroma share one flag from here on.
            const bool present = PY[l0] && PY[l0 + 1] && PY[l1] && PY[l1 + 1] && PU[at] && maps.weight[at] != 0;
            warped.present[at] = present ? 1 : 0;
            warped.alpha[at] = present ? std::uint16_t(maps.weight[at]) : 0;
            // The warp may have filled part of a dropped block, so all its samples are
            // overwritten; the debug copy is taken with this grey in place.
            if (!present) {
                warped.y[l0] = warped.y[l0 + 1] = warped.y[l1] = warped.y[l1 + 1] = mid;
                warped.u[at] = warped.v[at] = mid;
            }
        }
    return kModelOk;
}

// The camera frames hold samples of 10 bits, whatever bits the blend keeps.
constexpr std::uint32_t kFrameSampleBits = 10;

// The first sample of a camera's planes above the largest of its 10 bits, or false.
bool sample_above_depth(const stitch_frame &frame, std::uint32_t &sample)
{
    const std::uint32_t largest = (1u << kFrameSampleBits) - 1u;
    const std::size_t luma = luma_samples(frame.width, frame.height);
    const std::size_t chroma = chroma_samples(frame.width, frame.height);
    for (const auto &[plane, count] : {std::pair{frame.y.get(), luma}, {frame.u.get(), chroma}, {frame.v.get(), chroma}})
        for (std::size_t k = 0; k < count; ++k)
            if (plane[k] > largest) {
                // Written only when a sample is found; otherwise the caller's value stays as it
                // was.
                sample = plane[k];
                return true;
            }
    return false;
}

// The order matters: the parameters are checked before num_cameras bounds the loop, and each frame
// is checked before its samples are read.
int check_inputs(const stitch_model_params &p)
{
    if (const std::string fault = model_params_fault(p, true); !fault.empty()) {
        std::printf("Stitching model configuration rejected: %s\n", fault.c_str());
        return kModelRejected;
    }
    for (std::uint32_t c = 0; c < p.num_cameras; ++c) {
        if (!frame_is_valid(p.frame[c]) || p.mesh[c] == nullptr)
            return kModelRejected;
        std::uint32_t sample = 0;
        if (sample_above_depth(*p.frame[c], sample)) {
            std::printf("Stitching model configuration rejected: frame of camera %u holds the sample %u, above its "
                        "%u bits\n",
                        c, sample, kFrameSampleBits);
            return kModelRejected;
        }
    }
    return kModelOk;
}

// The counters of the tile walk and its checks of the tile bounds against the warped frames.
int count_tiles(const stitch_model_params &p, const map_geometry &g, const std::vector<model_tile> &tiles,
                const std::vector<stitch_weighted_frame> &warped, std::uint64_t &area, std::uint64_t &quads)
{
    const int unit = 1 << g.levels, m = g.margin;
    const std::uint32_t bit_depth = p.bit_depth;
    for (const model_tile &t : tiles) {
        // Pixels of the tile with its margin on both sides. For n = 5, m = 96 and a tile of 10 x
        // 20 blocks this is 512 * 832 = 425984. The sums are added to, so the caller must start
        // them at zero.
        area += std::uint64_t((t.r1 - t.r0) * unit + 2 * m) * std::uint64_t((t.c1 - t.c0) * unit + 2 * m);
        // A tile of one block gives 2 * 168 + 1344 + 27 = 1707, the smallest value for a tile that
        // has any blocks.
        const std::uint32_t bracket = std::uint32_t(t.c1 - t.c0 + t.r1 - t.r0) * 168u +
                                      std::uint32_t(t.c1 - t.c0) * std::uint32_t(t.r1 - t.r0) * 1344u + 27u;
        quads += std::uint64_t(bracket) * p.num_cameras;
        DRIVER_REQUIRE(bit_depth <= 10);
        // Block bounds become pixels of the padded frame by adding the margin. The ends are
        // exclusive, so they may equal the frame's size.
        const int top = t.r0 * unit + m, bot = t.r1 * unit + m, lft = t.c0 * unit + m, rgt = t.c1 * unit + m;
        for (const stitch_weighted_frame &frame : warped) {
            DRIVER_REQUIRE(top >= 0 && top <= frame.height);
            DRIVER_REQUIRE(bot >= 0 && bot <= frame.height);
            DRIVER_REQUIRE(lft >= 0 && lft <= frame.width);
            DRIVER_REQUIRE(rgt >= 0 && rgt <= frame.width);
        }
    }
    return kModelOk;
}

// The blend of the single tile, in the planes of the Laplacian pyramid it takes over.
int blend_tile(const stitch_model_params &p, const map_geometry &g, const model_tile &t, weighted_levels laplacian,
               stitch_frame *output)
{
    const int n = g.levels, unit = 1 << n, m = g.margin;
    const int rows = (t.r1 - t.r0) * unit + 2 * m, columns = (t.c1 - t.c0) * unit + 2 * m;
    // Must come before the size check, which reads the first camera's frame of level 0.
    DRIVER_REQUIRE(laplacian.size() == std::size_t(n) && !laplacian[0].empty());
    DRIVER_REQUIRE(laplacian[0][0].width == columns && laplacian[0][0].height == rows);
    std::vector<stitch_frame> pyramid;
    DRIVER_CHECK(blend_levels(std::move(laplacian), std::vector<float>(p.gain, p.gain + p.num_cameras), int(p.bit_depth),
                              pyramid));
    // The tile covers whole blocks, but the output ends at the requested size: 1000 pixels at n =
    // 5 make 32 blocks or 1024 pixels, and only 1000 are copied.
    const int width = std::min(t.c1 * unit - t.c0 * unit, int(p.width) - t.c0 * unit);
    const int height = std::min(t.r1 * unit - t.r0 * unit, int(p.height) - t.r0 * unit);
    // Reading starts at (m, m) to leave the margin out. A single tile has tx = ty = 0 and so lands
    // at the output's origin. The shift is 2 for an 8-bit blend and 0 for a 10-bit one.
    DRIVER_CHECK(frame_copy_region(&pyramid[0], m, m, width, height, t.tx * int(p.max_tile_width) * unit,
                                   t.ty * int(p.max_tile_height) * unit, kSourceBits - int(p.bit_depth), output));
    return kModelOk;
}

} // namespace

std::vector<model_tile> tile_walk(const stitch_model_params &params, int block_width, int block_height)
{
    std::vector<model_tile> tiles;
    const int tw = int(params.max_tile_width), th = int(params.max_tile_height);
    const int ho = int(params.horz_tile_overlap), vo = int(params.vert_tile_overlap);
    // With such an overlap the next start would not lie beyond the current one, and the loops
    // would never end.
    if (ho >= tw || vo >= th)
        return tiles;
    int ty = 0;
    for (int r0 = 0;; ++ty) {
        const bool last_row = r0 + th >= block_height;
        const int r1 = last_row ? block_height : r0 + th;
        int tx = 0;
        for (int c0 = 0;; ++tx) {
            // The tile that reaches the edge is cut there and ends the row. For 50 blocks, tiles
            // of 30 and an overlap of 6, the row is [0, 30) and [24, 50).
            const bool last_column = c0 + tw >= block_width;
            const int c1 = last_column ? block_width : c0 + tw;
            tiles.push_back({c0, c1, r0, r1, tx, ty});
            if (last_column)
                break;
            c0 = c1 - ho;
        }
        if (last_row)
            break;
        r0 = r1 - vo;
    }
    return tiles;
}

// Tiles are laid side by side in the output, so each overlap counts twice. For size 1600, tiles of
// 30, overlap 6 and 5 levels, the step is 768 and the overlap 192 pixels; 2175 / 768 gives 2 tiles
// and a size of 1792, the 30 + 26 blocks of the walk.
std::uint16_t tiled_output_size(std::uint32_t size, std::uint32_t max_tile, std::uint32_t overlap, int levels)
{
    const std::uint32_t step = (max_tile - overlap) << levels;
    const std::uint32_t overlap_pixels = overlap << levels;
    // Tile and overlap of equal size would divide by zero below.
    if (step == 0)
        return std::uint16_t(size);
    const std::uint32_t tiles = (size + step - 1u - overlap_pixels) / step;
    return std::uint16_t(overlap_pixels < size ? size + overlap_pixels * (tiles - 1u) : size);
}

int stitch_model_run(const stitch_model_params &p, stitch_frame *output, stitch_frame *second_output, float *gains,
                     stitch_debug_table *debug, float *fetch_ratio)
{
    return stitch_model_run_timed(p, output, second_output, gains, debug, fetch_ratio, nullptr);
}

int stitch_model_run_timed(const stitch_model_params &p, stitch_frame *output, stitch_frame *second_output,
                           float *gains, stitch_debug_table *debug, float *fetch_ratio, driver_timings *timings)
{
    stage_clock clock(timings);
    // These three are required; debug, fetch_ratio and timings may be null.
    if (output == nullptr || second_output == nullptr || gains == nullptr)
        return kModelRejected;
    if (const int checked = check_inputs(p); checked != kModelOk)
        return checked;
    const int n = int(p.pyramid_levels), b = int(p.bit_depth);
    // Keeps the shifts by b - 1 and kSourceBits - b from going negative.
    DRIVER_REQUIRE(b >= 1 && b <= kSourceBits);
    const map_geometry g = make_map_geometry(n, p.width, p.height, true);
    const std::vector<model_tile> tiles = tile_walk(p, g.block_width, g.block_height);
    if (tiles.empty())
        return kModelRejected;
    if (tiles.size() > 1)
        return kModelTooManyTiles;
    const std::size_t cameras = p.num_cameras;

    // Coordinate maps and warp.
    std::int64_t fetch = 0;
    std::vector<stitch_weighted_frame> warped(cameras);
    {
        // The maps live only in this block, so their memory is free again before the pyramids are
        // allocated.
        std::vector<camera_maps> maps;
        for (std::size_t c = 0; c < cameras; ++c)
            maps.push_back(make_camera_maps(g, weight_format::sixteen_bit));
        const coordinate_maps_result built = build_coordinate_maps(p, g, maps);
        DRIVER_CHECK(built.status);
        fetch = built.fetch_count;
        clock.lap(&driver_timings::maps);
        for (std::size_t c = 0; c < cameras; ++c) {
            if (const int result = warp_camera(*p.frame[c], maps[c], g, b, warped[c]); result != kModelOk)
                return result;
            // Frees this camera's maps as soon as its warp is done, which keeps the peak memory
            // down.
            maps[c] = camera_maps();
            // The copy has to be made here, since the pyramid stage takes the warped frames over.
            // Cameras without a record in the table are skipped.
            if (debug != nullptr && debug->entry[c])
                DRIVER_CHECK(wframe_clone_shift(&warped[c], kSourceBits - b, debug->entry[c].get()));
        }
    }

    clock.lap(&driver_timings::warp);

    // The Laplacian pyramid from the Gaussian one.
    weighted_levels laplacian;
    // From here on warped holds no usable frames; level 0 of the result has their size and stands
    // in for them in the tile checks.
    DRIVER_CHECK(laplacian_pyramid(std::move(warped), n, b, laplacian));

    clock.lap(&driver_timings::pyramids);

    std::uint64_t area = 0, quads = 0;
    if (const int counted = count_tiles(p, g, tiles, laplacian[0], area, quads); counted != kModelOk)
        return counted;
    if (fetch_ratio != nullptr)
        *fetch_ratio = static_cast<float>(double(std::uint64_t(fetch)) * 4.0 / double(area));
    // 1707 is the count for one camera and a tile of one block, so a valid run cannot fall below
    // it.
    DRIVER_REQUIRE(quads >= 1707);

    for (std::size_t c = 0; c < cameras; ++c)
        gains[c] = p.gain[c];

    // With the single tile that got this far, the formula gives the requested size back.
    const std::uint16_t out_width = tiled_output_size(p.width, p.max_tile_width, p.horz_tile_overlap, n);
    const std::uint16_t out_height = tiled_output_size(p.height, p.max_tile_height, p.vert_tile_overlap, n);
    // A return before this point leaves both output frames untouched; if the blend fails later,
    // they stay allocated.
    frame_alloc(out_height, out_width, output);
    const std::uint32_t s = p.second_frame_shift + 1u;
    // Halving before doubling keeps the size even: 1080 with s = 4 gives 2 * 67 = 134. From s = 16
    // on a 16-bit size would be zero anyway, and the test avoids shifts as wide as the type, which
    // are undefined.
    const auto second_size = [s](std::uint16_t size) { return s >= 16u ? 0u : 2u * std::uint32_t(size >> s); };
    frame_alloc(second_size(out_height), second_size(out_width), second_output);

    if (const int result = blend_tile(p, g, tiles.front(), std::move(laplacian), output); result != kModelOk)
        return result;
    clock.lap(&driver_timings::blend);
    return kModelOk;
}

int stitch_model_execute(const stitch_model_params &params, stitch_frame *output, stitch_frame *second_output,
                         float *gains, stitch_debug_table *debug, float *fetch_ratio)
{
    const stitch_model_params copy = params;
    try {
        return stitch_model_run(copy, output, second_output, gains, debug, fetch_ratio);
    } catch (const std::bad_alloc &) {
        // Only exhausted memory becomes a code; other exceptions pass through. Gains, debug
        // entries or output frames may already have been written by then.
        return kModelOutOfMemory;
    }
}

int model_run(const stitch_model_config &config, stitch_frame *output, stitch_frame *second_output,
              std::uint16_t *gains_out, stitch_debug_table *debug, float *fetch_ratio)
{
    return model_run_with(stitch_model_execute, config, output, second_output, gains_out, debug, fetch_ratio);
}

} // namespace stitchmodel
