#pragma once

// Inputs of the noise calibration tests: configurations, RAW files written from given frames and
// flat-field sets rendered by the synthetic captures with a known noise model.

#include "nr_calib.h"

#include "SynthCapture.h"

#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace noisetest {

// A zeroed configuration of the given frame and rectangles, 12-bit, 2 bytes a sample, RGGB,
// line with intercept, extension on, maximum analogue gain 16x.
std::unique_ptr<nr_calibration> MakeConfig(int width, int height, const std::vector<nr_block_rect> &rects);

// A zeroed result.
std::unique_ptr<nr_calibration_res> MakeResult();

// Rectangles of w x h tiling the frame from the top-left in rows of `cols`.
std::vector<nr_block_rect> GridRects(int cols, int rows, int w, int h);

// Writes frames (each width x height samples) back to back: 1 or 2 bytes a sample.
bool WriteFrames(const std::string &path, const std::vector<std::vector<uint16_t>> &frames, int raw_byte);

void SetPath(char (&field)[NR_PATH_LEN], const std::string &path);

// One rendered ISO: its files and the truth in the 8-bit units of the fitted lines.
struct IsoTruth {
    int iso = 0;
    // In file units: the rendered k and b, rounding included.
    double k = 0.0;
    double b = 0.0;
    double k8 = 0.0;
    double b8 = 0.0;
};

// How a flat-field series is rendered: sample bits, the black level (the same in every channel),
// the dark and bright flats' exposures (of the full scale, for the brightest rectangle) and
// whether the flats carry the gain ramp.
struct FlatOptions {
    int bits = 12;
    double pedestal = 256.2;
    double dark = 0.04;
    double bright = 0.5;
    bool ramp = true;
};

// One flat field of the series' frame size: a flat signal of `exposure` of the full scale (with the
// options' ramp), the options' bits and black level, noise and ISO as given.
synthcap::SceneSpec FlatScene(const synthcap::NoiseModel &noise, int iso, double exposure, std::uint64_t seed, int frames,
                              const FlatOptions &options);

// Renders a scene and writes its RAW file as <folder>/<name>.raw; false with the reason.
bool RenderRaw(synthcap::SceneSpec scene, const std::string &folder, const std::string &name, synthcap::Capture &capture,
               std::string &path, std::string &error);

// The largest share, over the rectangles and their four channels (RGGB positions), of a capture's
// samples at 0 or at the white 2^bits - 1.
double WorstClipFraction(const synthcap::Capture &capture, const std::vector<nr_block_rect> &rects, int width, int bits);

// Flat fields with a gain ramp (the rectangles see a fifth to all of each flat's level), 16
// frames each unless asked otherwise, a dark, a bright and a black file per ISO, noise as given
// (12 bits, black level 256.2 unless the options say otherwise).
class FlatSeries
{
public:
    FlatSeries(const synthcap::NoiseModel &noise, const std::vector<int> &isos, int frames = kFrames,
               const FlatOptions &options = FlatOptions());

    bool ok() const { return m_ok; }
    const std::string &error() const { return m_error; }
    // A configuration naming the files (iso_num = the number of ISOs, the options' bit depth).
    std::unique_ptr<nr_calibration> Config() const;
    const std::vector<IsoTruth> &truth() const { return m_truth; }

    static constexpr int kWidth = 288;
    static constexpr int kHeight = 192;
    static constexpr int kFrames = 16;

private:
    bool Render(synthcap::SceneSpec scene, const std::string &name, std::string &path);

    QTemporaryDir m_dir;
    std::vector<int> m_isos;
    std::vector<std::string> m_dark, m_bright, m_black;
    std::vector<IsoTruth> m_truth;
    int m_frames = kFrames;
    FlatOptions m_options;
    bool m_ok = false;
    std::string m_error;
};

// Expects ISO j of the result to be truth[j], its line within 2 % (k) and 10 % (b) of the truth.
void ExpectIsoLine(const nr_calibration_res &res, size_t j, const IsoTruth &truth);

} // namespace noisetest
