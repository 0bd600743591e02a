/*
 * Builds one deterministic model run from synthetic inputs and packs its results into a string.
 * Each of the two cameras gets a pseudo-random frame, a computed mesh and its own gain; then the
 * request is projected and the model is run. The result code, gains, ratio, output planes and
 * debug planes are appended in a fixed order. No sizes or tags are written between them, so the
 * order of the appends is the whole format.
 */
#include "ReproRun.h"

#include "ModelSetup.h"
#include "full_driver.h"

#include <cmath>
#include <cstring>
#include <memory>

using namespace stitchmodel;

namespace modeltest {

namespace {

constexpr int kSource = 256;

void append(std::string &bytes, const void *data, std::size_t size)
{
    bytes.append(static_cast<const char *>(data), size);
}

void append_samples(std::string &bytes, const std::uint16_t *plane, std::size_t count)
{
    append(bytes, plane, count * sizeof(std::uint16_t));
}

// A mesh with source positions that bend across the grid (fractions of every kind) and a
// weight that falls off to the right.
void fill_mesh(stitch_mesh &mesh, int camera)
{
    for (int row = 0; row < kMeshRows; ++row)
        for (int col = 0; col < kMeshColumns; ++col) {
            const double x = 40.0 + 0.2 * col + 3.0 * std::sin(0.01 * row + camera);
            const double y = 50.0 + 0.25 * row + 2.0 * std::cos(0.013 * col);
            // Camera 0 peaks at column 200 and camera 1 at column 450; 3 is lost per column, so
            // the weight is 0 from 341 columns away.
            const int weight = std::max(0, 1023 - std::abs(col - 200 - 250 * camera) * 3);
            mesh.entries[mesh_index(row, col)] =
                mesh_word(std::int64_t(x * 8192), std::int64_t(y * 8192), std::uint32_t(weight));
        }
}

void fill_frame(stitch_frame &frame, int camera)
{
    frame_alloc(kSource, kSource, &frame);
    // The seed is fixed per camera (12345 and 12346), so the samples repeat in every run.
    std::uint32_t state = 12345u + std::uint32_t(camera);
    const auto next = [&state] {
        // Unsigned arithmetic wraps by definition; bits 16 to 25 of the state give a sample of 0
        // to 1023.
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x3ffu;
    };
    for (std::size_t k = 0; k < luma_samples(kSource, kSource); ++k)
        frame.y[k] = std::uint16_t(next());
    // One sequence feeds u and v in turn, so changing the order of these draws changes the bytes.
    for (std::size_t k = 0; k < chroma_samples(kSource, kSource); ++k) {
        frame.u[k] = std::uint16_t(next());
        frame.v[k] = std::uint16_t(next());
    }
}

} // namespace

std::string repro_run_bytes()
{
    auto setup = model_setup(2);
    stitch_model_config &config = setup->config;
    for (int c = 0; c < 2; ++c) {
        fill_frame(*config.frame[c], c);
        fill_mesh(*config.mesh[c], c);
        config.gain[c] = std::uint16_t(16384 - 3000 * c);
    }
    projection_request request = output_request(0, 512, 256, 36000, 18000);
    request.stRotation = {1234, -567, 89};
    // A refusal is returned as text in place of the run's bytes, so a caller still has something
    // to compare.
    if (!setup->project(request, kCubeFocalHigh))
        return "projection refused";

    stitch_frame output, second;
    // Zeroed, as is the ratio, because both are appended whatever the run's result.
    std::uint16_t gains[kCameraSlots] = {};
    float ratio = 0.0f;
    stitch_debug_table debug;
    debug_table_alloc(kDebugTransform, &debug, 2);
    const int result = model_run(config, &output, &second, gains, &debug, &ratio);

    std::string bytes;
    append(bytes, &result, sizeof result);
    append(bytes, gains, sizeof gains);
    append(bytes, &ratio, sizeof ratio);
    if (frame_is_valid(&output)) {
        append_samples(bytes, output.y.get(), luma_samples(output.width, output.height));
        append_samples(bytes, output.u.get(), chroma_samples(output.width, output.height));
        append_samples(bytes, output.v.get(), chroma_samples(output.width, output.height));
    }
    for (int c = 0; c < 2; ++c) {
        const stitch_weighted_frame &w = *debug.entry[c];
        if (!wframe_is_valid(&w))
            continue;
        const std::size_t chroma = chroma_samples(w.width, w.height);
        append_samples(bytes, w.y.get(), luma_samples(w.width, w.height));
        append_samples(bytes, w.u.get(), chroma);
        append_samples(bytes, w.v.get(), chroma);
        // Alpha has one 16-bit sample, and presence one byte, per chroma position.
        append_samples(bytes, w.alpha.get(), chroma);
        append(bytes, w.present.get(), chroma);
    }
    // Freed only now, because the loop reads the table's frames by reference.
    debug_table_free(kDebugTransform, &debug, 2);
    return bytes;
}

} // namespace modeltest
