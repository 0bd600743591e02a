/*
 * Runs the stitching model only as far as the warp. model_run passes stitch_model_warp_execute to
 * the shared model_run_with, which supplies the parameters; the driver then validates them, builds
 * the coordinate maps of all cameras together and warps one camera at a time. Each warped frame is
 * stored in that camera's debug entry, the only place where results leave. Refused parameters and
 * exhausted memory come back as codes rather than exceptions.
 */
#include "warp_driver.h"

#include "cube_transform.h"
#include "model_run.h"
#include "plane_warp.h"

#include <cstdio>
#include <new>
#include <string>
#include <vector>

namespace panofinetune {

namespace {

using namespace stitchmodel;

constexpr int kSourceBits = 10;

// A fault in the parameters is printed, while an invalid frame or a missing mesh is refused
// silently. Checking this up front lets the warp loop dereference both without further tests.
bool inputs_valid(const stitch_model_params &p)
{
    if (const std::string fault = model_params_fault(p, false); !fault.empty()) {
        std::printf("Stitching model configuration rejected: %s\n", fault.c_str());
        return false;
    }
    for (std::uint32_t c = 0; c < p.num_cameras; ++c)
        if (!frame_is_valid(p.frame[c]) || p.mesh[c] == nullptr)
            return false;
    return true;
}

// The camera's frame warped into the geometry: present where the whole 2 x 2 luma block, the
// chroma sample and the weight bit are, mid grey elsewhere.
void warp_camera(const stitch_frame &source, const camera_maps &maps, const map_geometry &g, int b,
                 stitch_weighted_frame &warped)
{
    const std::size_t Wp = std::size_t(g.width), Hp = std::size_t(g.height), cw = Wp / 2;
    wframe_alloc(std::uint32_t(Hp), std::uint32_t(Wp), &warped);
    std::vector<std::uint8_t> PY = presence_plane(Wp * Hp);
    std::vector<std::uint8_t> PU = presence_plane(Wp * Hp / 4);
    std::vector<std::uint8_t> PV = presence_plane(Wp * Hp / 4);
    const int sw = source.width, sh = source.height;
    auto *y = reinterpret_cast<std::int16_t *>(warped.y.get());
    auto *u = reinterpret_cast<std::int16_t *>(warped.u.get());
    auto *v = reinterpret_cast<std::int16_t *>(warped.v.get());
    // The chain stops at the first plane that fails, and the flag then makes the whole camera
    // absent, so a half-warped picture is not passed on.
    const bool warped_all =
        warp_plane(source.y.get(), sw, sh, maps.luma.data(), y, PY.data(), b, int(Wp), int(Hp)) == model_status::ok &&
        warp_plane(source.u.get(), sw / 2, sh / 2, maps.chroma.data(), u, PU.data(), b, int(cw), int(Hp / 2)) ==
            model_status::ok &&
        warp_plane(source.v.get(), sw / 2, sh / 2, maps.chroma.data(), v, PV.data(), b, int(cw), int(Hp / 2)) ==
            model_status::ok;
    // Half of the range at the working depth: 512 for 10 bits. For chroma this is the neutral
    // value, so absent areas carry no colour.
    const std::uint16_t mid = std::uint16_t(1u << (b - 1));
    for (std::size_t r = 0; r < Hp / 2; ++r)
        for (std::size_t x = 0; x < cw; ++x) {
            const std::size_t at = r * cw + x;
            // Index of the upper left luma sample of the block. With Wp = 8, r = 1 and x = 2, at
            // is 6, l0 is 20 and l1 is 28, so the block is samples 20, 21, 28 and 29.
            const std::size_t l0 = 2 * r * Wp + 2 * x, l1 = l0 + Wp;
            const bool present = warped_all && PY[l0] && PY[l0 + 1] && PY[l1] && PY[l1 + 1] && PU[at] &&
                                 maps.weight_bit[at] != 0;
            warped.present[at] = present ? 1 : 0;
            warped.alpha[at] = present ? 1 : 0;
            // Overwrites partly covered blocks too, so a stray warped sample cannot remain where
            // the flags say absent.
            if (!present) {
                warped.y[l0] = warped.y[l0 + 1] = warped.y[l1] = warped.y[l1 + 1] = mid;
                warped.u[at] = warped.v[at] = mid;
            }
        }
}

} // namespace

bool stitch_model_warp_run(const stitch_model_params &p, stitch_debug_table *debug)
{
    if (!inputs_valid(p))
        return false;
    const int b = int(p.bit_depth);
    const map_geometry g = make_map_geometry(int(p.pyramid_levels), p.width, p.height, false);
    std::vector<camera_maps> maps;
    // One set of maps per camera has to exist before build_coordinate_maps fills them.
    for (std::uint32_t c = 0; c < p.num_cameras; ++c)
        maps.push_back(make_camera_maps(g, weight_format::one_bit));
    // A failed transform leaves the maps zero: every sample is then absent.
    build_coordinate_maps(p, g, maps);
    for (std::uint32_t c = 0; c < p.num_cameras; ++c) {
        stitch_weighted_frame warped;
        warp_camera(*p.frame[c], maps[c], g, b, warped);
        // Drops this camera's maps as soon as they are used, which lowers the peak memory while
        // the later cameras are warped.
        maps[c] = camera_maps();
        // Without a table or an entry the camera is still warped, but its result is discarded.
        if (debug != nullptr && debug->entry[c])
            wframe_clone_shift(&warped, kSourceBits - b, debug->entry[c].get());
    }
    return true;
}

int stitch_model_warp_execute(const stitch_model_params &params, stitch_frame *, stitch_frame *, float *,
                              stitch_debug_table *debug, float *)
{
    const stitch_model_params copy = params;
    try {
        return stitch_model_warp_run(copy, debug) ? kModelOk : kModelRejected;
    } catch (const std::bad_alloc &) {
        return kModelOutOfMemory;
    }
}

int model_run(const stitch_model_config &config, stitch_frame *output, stitch_frame *second_output,
              std::uint16_t *gains_out, stitch_debug_table *debug)
{
    return model_run_with(stitch_model_warp_execute, config, output, second_output, gains_out, debug, nullptr);
}

} // namespace panofinetune
