/*
 * Builds calibration inputs whose noise is known beforehand, so that fitted lines can be compared
 * with computed ones. The FlatSeries constructor renders two flats and a black per ISO through
 * FlatScene and RenderRaw, keeps their paths and derives the expected k and b. Config turns those
 * paths into a configuration, and ExpectIsoLine compares one result with one entry of truth().
 * Check ok() before Config, because a failed constructor leaves the path lists shorter than the
 * ISO list. The files live in the series' temporary folder, so the series must outlive the use of
 * its configuration.
 */
#include "NoiseTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace noisetest {

std::unique_ptr<nr_calibration> MakeConfig(int width, int height, const std::vector<nr_block_rect> &rects)
{
    auto cfg = std::make_unique<nr_calibration>();
    std::memset(cfg.get(), 0, sizeof(nr_calibration));
    cfg->reserved = 1;
    for (size_t i = 0; i < rects.size() && i < NR_MAX_BLOCK; ++i)
        cfg->block_rect[i] = rects[i];
    cfg->block_num = static_cast<int>(rects.size());
    cfg->width = width;
    cfg->height = height;
    cfg->bit_depth = 12;
    cfg->bayer_pattern = 0;
    cfg->raw_byte = 2;
    cfg->fit_degree = 1;
    cfg->iso_ext_enable = 1;
    cfg->again_max = 16384;
    return cfg;
}

std::unique_ptr<nr_calibration_res> MakeResult()
{
    // make_unique value-initialises, which zeroes a plain struct without a memset.
    return std::make_unique<nr_calibration_res>();
}

std::vector<nr_block_rect> GridRects(int cols, int rows, int w, int h)
{
    std::vector<nr_block_rect> rects;
    // Row by row, so rectangle r * cols + c sits at column c of row r: with 6 columns of 48 x 48,
    // index 7 starts at (48, 48). Offsets must fit int16_t.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            rects.push_back({int16_t(c * w), int16_t(r * h), int16_t(w), int16_t(h)});
    return rects;
}

bool WriteFrames(const std::string &path, const std::vector<std::vector<uint16_t>> &frames, int raw_byte)
{
    std::ofstream out(path, std::ios::binary);
    for (const auto &frame : frames) {
        for (uint16_t v : frame) {
            // Low byte first: 0x0ABC is written as BC 0A. With raw_byte 1 the high byte is
            // dropped, so samples must then fit 8 bits.
            const char bytes[2] = {char(v & 0xFF), char(v >> 8)};
            out.write(bytes, raw_byte);
        }
    }
    // Flushed before the state is tested, so that a failure of the last buffered bytes also gives
    // false, as does a file that did not open.
    out.flush();
    return bool(out);
}

void SetPath(char (&field)[NR_PATH_LEN], const std::string &path)
{
    std::memset(field, 0, NR_PATH_LEN);
    // The last byte keeps the zero from the memset, so a path that is too long is cut but still
    // terminated.
    std::strncpy(field, path.c_str(), NR_PATH_LEN - 1);
}

namespace {

// A gain map rising from 0.2 at the top-left to 1.0 at the bottom-right.
synthcap::GainModel Ramp()
{
    synthcap::GainModel gain;
    gain.kind = synthcap::GainModel::Kind::Map;
    gain.mapCols = 2;
    gain.mapRows = 2;
    // One flat thus covers many levels: at exposure 0.5 they run from about 0.1 to 0.5.
    for (auto &map : gain.map)
        map = {0.2, 0.6, 0.6, 1.0};
    return gain;
}

} // namespace

synthcap::SceneSpec FlatScene(const synthcap::NoiseModel &noise, int iso, double exposure, std::uint64_t seed, int frames,
                              const FlatOptions &options)
{
    synthcap::SceneSpec scene = synthcap::BasicScene(synthcap::SceneKind::Flat, "nr");
    scene.format.width = FlatSeries::kWidth;
    scene.format.height = FlatSeries::kHeight;
    scene.format.frames = frames;
    scene.useFlatSignal = true;
    scene.flatSignal = {1.0, 1.0, 1.0, 0.0};
    scene.format.bits = options.bits;
    scene.exposure = exposure;
    if (options.ramp)
        scene.gain = Ramp();
    scene.noise = noise;
    scene.iso = iso;
    scene.seed = seed;
    scene.black.levels = {options.pedestal, options.pedestal, options.pedestal, options.pedestal};
    return scene;
}

bool RenderRaw(synthcap::SceneSpec scene, const std::string &folder, const std::string &name, synthcap::Capture &capture,
               std::string &path, std::string &error)
{
    // The scene is a copy, so the caller's name stays as it was.
    scene.name = name;
    synthcap::WrittenFiles files;
    if (!synthcap::Render(scene, capture, error) || !synthcap::WriteCapture(capture, folder, files, error))
        return false;
    path = files.raw;
    return true;
}

double WorstClipFraction(const synthcap::Capture &capture, const std::vector<nr_block_rect> &rects, int width, int bits)
{
    const int white = (1 << bits) - 1;
    double worst = 0.0;
    for (const nr_block_rect &rect : rects) {
        // Counted per rectangle and summed over the frames, so one clipped rectangle is not
        // averaged away by the others.
        long long clipped[4] = {};
        long long samples[4] = {};
        for (const auto &frame : capture.frames)
            for (int y = rect.y; y < rect.y + rect.h; ++y)
                for (int x = rect.x; x < rect.x + rect.w; ++x) {
                    // Taken from frame coordinates, not from the rectangle's corner, so a
                    // rectangle at an odd offset keeps its channels right: x = 3, y = 2 gives
                    // channel 1.
                    const int channel = 2 * (y & 1) + (x & 1);
                    const int v = frame[static_cast<size_t>(y) * width + x];
                    clipped[channel] += v == 0 || v == white;
                    ++samples[channel];
                }
        for (int c = 0; c < 4; ++c)
            worst = std::max(worst, double(clipped[c]) / double(samples[c]));
    }
    return worst;
}

FlatSeries::FlatSeries(const synthcap::NoiseModel &noise, const std::vector<int> &isos, int frames,
                       const FlatOptions &options)
    : m_isos(isos), m_frames(frames), m_options(options)
{
    if (!m_dir.isValid()) {
        m_error = "no temporary folder";
        return;
    }
    for (int iso : isos) {
        std::string dark, bright, black;
        // Seeds and file names both derive from the ISO, so the ISOs must differ. ISO 100 uses
        // seeds 1001, 1002 and 1003, which makes runs repeatable and gives each file its own
        // noise.
        synthcap::SceneSpec scene = FlatScene(noise, iso, options.dark, std::uint64_t(iso) * 10 + 1, frames, options);
        if (!Render(scene, "dark_" + std::to_string(iso), dark))
            return;
        scene = FlatScene(noise, iso, options.bright, std::uint64_t(iso) * 10 + 2, frames, options);
        if (!Render(scene, "bright_" + std::to_string(iso), bright))
            return;
        scene = FlatScene(noise, iso, 0.0, std::uint64_t(iso) * 10 + 3, frames, options);
        // Starting from a flat keeps size, bits, pedestal and noise equal to those of the flats;
        // the signal and the ramp are then removed.
        scene.kind = synthcap::SceneKind::Black;
        scene.useFlatSignal = false;
        scene.gain = {};
        if (!Render(scene, "black_" + std::to_string(iso), black))
            return;
        // Stored once all three files exist, so index i means the same ISO in every list.
        m_dark.push_back(dark);
        m_bright.push_back(bright);
        m_black.push_back(black);
        // Rounding adds 1/12 to the variance; above 12 bits the statistics drop the low bits, a
        // step of s codes that adds (s^2 - 1) / 12. The 8-bit units divide k by 2^(bits - 8)
        // and b by its square.
        const double step = std::ldexp(1.0, std::max(options.bits - 12, 0));
        const double k = noise.K(iso);
        // At 14 bits the step is 4 and adds (16 - 1) / 12 = 1.25; up to 12 bits the step is 1 and
        // adds nothing.
        const double b = noise.B(iso) + synthcap::NoiseModel::kQuantisationVariance + (step * step - 1.0) / 12.0;
        // At 12 bits the scale is 16, so k = 1.6 becomes 0.1 and b = 256 becomes 1.
        const double scale = std::ldexp(1.0, options.bits - 8);
        m_truth.push_back({iso, k, b, k / scale, b / (scale * scale)});
    }
    m_ok = true;
}

bool FlatSeries::Render(synthcap::SceneSpec scene, const std::string &name, std::string &path)
{
    synthcap::Capture capture;
    return RenderRaw(scene, m_dir.path().toStdString(), name, capture, path, m_error);
}

std::unique_ptr<nr_calibration> FlatSeries::Config() const
{
    // 6 x 48 = 288 and 4 x 48 = 192, so the 24 rectangles cover the frame exactly; a change of
    // kWidth or kHeight has to be matched here.
    auto cfg = MakeConfig(kWidth, kHeight, GridRects(6, 4, 48, 48));
    cfg->bit_depth = m_options.bits;
    cfg->iso_num = static_cast<int>(m_isos.size());
    for (size_t i = 0; i < m_isos.size(); ++i) {
        nr_iso_info &info = cfg->iso_info[i];
        info.iso = m_isos[i];
        SetPath(info.dark_path, m_dark[i]);
        SetPath(info.bright_path, m_bright[i]);
        SetPath(info.black_path, m_black[i]);
        info.frame_num = m_frames;
    }
    return cfg;
}

void ExpectIsoLine(const nr_calibration_res &res, size_t j, const IsoTruth &truth)
{
    EXPECT_EQ(res.iso_value[j], truth.iso);
    // Compared with k8 and b8, since k and b are in file units. The tolerance is relative: k8 =
    // 0.1 allows 0.002 either way.
    EXPECT_NEAR(res.kb[j].kb[0].k, truth.k8, 0.02 * truth.k8);
    EXPECT_NEAR(res.kb[j].kb[0].b, truth.b8, 0.10 * truth.b8);
}

} // namespace noisetest
