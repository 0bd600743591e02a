#include "NoiseTestSupport.h"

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
    return std::make_unique<nr_calibration_res>();
}

std::vector<nr_block_rect> GridRects(int cols, int rows, int w, int h)
{
    std::vector<nr_block_rect> rects;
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
            const char bytes[2] = {char(v & 0xFF), char(v >> 8)};
            out.write(bytes, raw_byte);
        }
    }
    out.flush();
    return bool(out);
}

void SetPath(char (&field)[NR_PATH_LEN], const std::string &path)
{
    std::memset(field, 0, NR_PATH_LEN);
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
    for (auto &map : gain.map)
        map = {0.2, 0.6, 0.6, 1.0};
    return gain;
}

synthcap::SceneSpec FlatScene(const synthcap::NoiseModel &noise, int iso, double exposure, std::uint64_t seed, int frames)
{
    synthcap::SceneSpec scene = synthcap::BasicScene(synthcap::SceneKind::Flat, "nr");
    scene.format.width = FlatSeries::kWidth;
    scene.format.height = FlatSeries::kHeight;
    scene.format.frames = frames;
    scene.useFlatSignal = true;
    scene.flatSignal = {1.0, 1.0, 1.0, 0.0};
    scene.exposure = exposure;
    scene.gain = Ramp();
    scene.noise = noise;
    scene.iso = iso;
    scene.seed = seed;
    // A black level a fifth of a code above a whole code: the measured level rounds to 256.
    scene.black.levels = {256.2, 256.2, 256.2, 256.2};
    return scene;
}

} // namespace

FlatSeries::FlatSeries(const synthcap::NoiseModel &noise, const std::vector<int> &isos, int frames)
    : m_isos(isos), m_frames(frames)
{
    if (!m_dir.isValid()) {
        m_error = "no temporary folder";
        return;
    }
    for (int iso : isos) {
        std::string dark, bright, black;
        synthcap::SceneSpec scene = FlatScene(noise, iso, 0.04, std::uint64_t(iso) * 10 + 1, frames);
        if (!Render(scene, "dark_" + std::to_string(iso), dark))
            return;
        scene = FlatScene(noise, iso, 0.5, std::uint64_t(iso) * 10 + 2, frames);
        if (!Render(scene, "bright_" + std::to_string(iso), bright))
            return;
        scene = FlatScene(noise, iso, 0.0, std::uint64_t(iso) * 10 + 3, frames);
        scene.kind = synthcap::SceneKind::Black;
        scene.useFlatSignal = false;
        scene.gain = {};
        if (!Render(scene, "black_" + std::to_string(iso), black))
            return;
        m_dark.push_back(dark);
        m_bright.push_back(bright);
        m_black.push_back(black);
        // Rounding adds 1/12 to the variance; the 8-bit units divide k by 16 and b by 256.
        m_truth.push_back({iso, noise.K(iso) / 16.0, (noise.B(iso) + synthcap::NoiseModel::kQuantisationVariance) / 256.0});
    }
    m_ok = true;
}

bool FlatSeries::Render(synthcap::SceneSpec scene, const std::string &name, std::string &path)
{
    scene.name = name;
    synthcap::Capture capture;
    synthcap::WrittenFiles files;
    if (!synthcap::Render(scene, capture, m_error) ||
        !synthcap::WriteCapture(capture, m_dir.path().toStdString(), files, m_error))
        return false;
    path = files.raw;
    return true;
}

std::unique_ptr<nr_calibration> FlatSeries::Config() const
{
    auto cfg = MakeConfig(kWidth, kHeight, GridRects(6, 4, 48, 48));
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

} // namespace noisetest
