#pragma once

// Flat-field RAW frames for the colour shading calibration, rendered by the synthetic-capture
// library with known gain surfaces: per light an R/G fall-off (Q t + 1 - t) P_rg, a B/G
// fall-off of the same form and a G vignetting, with t = (model strength) x kStrengthUnit
// so that the light's position in the model family is known.

#include "acs_calibration.h"

#include "SynthCapture.h"

#include <string>
#include <vector>

namespace acstest {

constexpr double kStrengthUnit = 0.3;

struct SceneLight {
    int slot;
    int rgModel;        // model number the light's R/G fall-off corresponds to
    int bgModel;        // same for B/G
    double vignetting;  // G falls to 1 - vignetting at the corners
};

class AcsScene
{
public:
    AcsScene(int width, int height, int bayer, std::string folder);

    // Plane coordinates (one per 2 x 2 cell); every surface is 1.0 at the plane centre.
    double ProfRg(double u, double v) const;
    double ProfBg(double u, double v) const;
    double QRg(double u, double v) const;
    double QBg(double u, double v) const;
    double Vignetting(double amount, double u, double v) const;
    double RhoSquared(double u, double v) const;

    // Model strengths of the configuration's defaults (-0.5 + 0.1 i and 0.15 i).
    static double RgStrength(int model) { return -0.5 + 0.1 * model; }
    static double BgStrength(int model) { return 0.15 * model; }

    // Writes one RAW per light (flat = every sample of a frame equal) and fills the
    // configuration; slots not listed are absent.
    isp_acs_calibration_cfg Render(const std::vector<SceneLight> &lights, bool flat = false) const;
    // The file of a slot, as Render names it.
    std::string RawPath(int slot) const;

    int width;
    int height;
    int bayer;
    int blackLevel[4] = {64, 60, 62, 66}; // by channel: R, Gr, Gb, B

    // The sensor the frames are read out from (noise-free by default) and the raw_bit given.
    struct Sensor {
        int bits = 12;
        int rawBit = 16;
        int iso = 100;
        double exposure = 0.6;
        synthcap::NoiseModel noise = [] {
            synthcap::NoiseModel none;
            none.enabled = false;
            return none;
        }();
        // Each light's colour from its colour temperature (LightCct) instead of a set balance.
        bool colorimetric = false;
    } sensor;

    // The colour temperature a slot's light is rendered at when colorimetric: H at 2300 K up to
    // D75 at 7500 K.
    static double LightCct(int slot);

private:
    void WriteRaw(const SceneLight &light, bool flat) const;

    std::string folder;
    mutable int upperGreen = 1; // channel of the G in the upper row of a cell
    mutable int lowerGreen = 2;
    double centreU;
    double centreV;
    double cornerSquared;
};

// A fresh empty folder below the system's temporary folder, removed with the object.
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();
    const std::string &Path() const { return path; }

private:
    std::string path;
};

} // namespace acstest
