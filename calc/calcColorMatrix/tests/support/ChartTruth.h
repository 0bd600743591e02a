#pragma once

// A 24-patch chart rendered with known truth, for tests and benchmarks of the colour-matrix
// fit: the reference Lab of each patch is turned into linear light of the target primaries and
// taken back through a known CCM, white-balance gains and exposure to the sensor RGB (8-bit
// scale, unclipped) that the fit has to explain.

#include "ccm_calib.h"

#include <Eigen/Dense>

#include <array>
#include <string>
#include <vector>

namespace charttruth {

using Patches = std::array<std::array<double, 3>, CCM_PATCH_NUM>;

enum class Space { Srgb, Bt2020 };
enum class Gamma { Srgb, Bt2020, Identity };

// The chart's reference L*, a*, b*: the toolkit's built-in colour-checker values.
const Patches &ChartLab();

struct Truth {
    Eigen::Matrix3d ccm;   // rows sum to 1
    double exposure;
    double gainRed;
    double gainBlue;
};

// Off-diagonals up to 0.5 in size.
Truth KnownTruth();

Patches Render(Space space, const Truth &truth);

// The options record for a fit of the chart; the texts point at static storage.
struct FitOptions {
    Space space = Space::Srgb;
    const char *criterion = "CIE2000";
    const char *metric = "dEab";
    Gamma gamma = Gamma::Srgb;
    int userGamma = 1;
    int weighted = CCM_PATCH_NUM; // the first patches carry weight 1, the others 0
    int autoGain = 1;
    int autoWb = 1;
    double userWb[2] = {256.0, 256.0};
};
ccm_user_data MakeOptions(const FitOptions &fit);

// Lab of linear light in the primaries of space.
Eigen::Vector3d LabOfLight(const Eigen::Vector3d &light, Space space);

// Lab of the patches corrected with a result and shown through equal ISP and display gammas
// (which cancel).
std::vector<Eigen::Vector3d> CorrectedLab(const Patches &patches, const ccm_user_res &result, Space space);

// Mean CIEDE2000 difference of the corrected chart to the chart's reference.
double MeanCie2000(const std::vector<Eigen::Vector3d> &lab);

// Largest difference of the result's CCM to the truth's.
double MatrixError(const ccm_user_res &result, const Truth &truth);

} // namespace charttruth
