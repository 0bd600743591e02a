#pragma once

#include "toolkit/ColorTypes.h"

#include <array>
#include <vector>

// The HSV table of the CLUT view: for every brightness plane, saturation node and hue node of
// the grid, the hue (degrees) and saturation the node's colour becomes and a brightness change,
// indexed [plane][saturation node][hue node].
using TbxHsvTable = std::vector<std::vector<std::vector<TUNEBENCH::zxHSV_COORDINATE>>>;

// A table that changes nothing: (hue node, saturation node, 0) everywhere.
TbxHsvTable MakeFreshHsvTable(const TUNEBENCH::HSVCalibGrid &grid);

// One colour zone of the CLUT view: the mean colour of pixels sampled on a frame, the colour
// it should become, and how far around it in hue, saturation and brightness the HSV table
// is pulled towards the target, with weights falling off with the distance.
class TbxClutZone
{
public:
    static constexpr int ZONES = 8;
    // Changes below this sum of hue, saturation and brightness differences are left out.
    static constexpr double LEAST_CHANGE = 3.0 / 255;

    std::array<double, 3> origRgb{};   // 0..255
    std::array<double, 3> targetRgb{}; // 0..255
    std::array<double, 3> origHsv{};   // hue (degrees), saturation, brightness 0..1
    std::array<double, 3> targetHsv{};
    int regionIdx = 0;
    int hueIdx = 0;
    int satIdx = 0;
    int briIdx = 0;
    int hueExp = 1;
    int satExp = 8;
    int briExp = 4;
    std::array<double, TUNEBENCH::HSV_GRID_MAX_HUE_NODES> hueWeights{};
    std::array<double, TUNEBENCH::HSV_GRID_MAX_SAT_NODES> satWeights{};
    std::array<double, TUNEBENCH::HSV_GRID_MAX_BRI_NODES> briWeights{};
    bool sampled = false;
    std::vector<std::array<double, 3>> samples;

    // One pixel, channels 0..1.
    void AddSample(double r, double g, double b);
    // The mean of the samples becomes the original and the target; false (nothing changed)
    // without samples.
    bool FinishSampling();
    // Everything but the weights back to the start.
    void Reset();

    // Whether the zone changes the table: sampled, off the grey axis and moved far enough.
    bool IsEffective(TUNEBENCH::HSVCalibGrid &grid) const;
    // The node indices, the weights and the zone's region table in the grid; false for a
    // hue in no region (the zone then has no effect).
    bool CalcWeights(TUNEBENCH::HSVCalibGrid &grid);
    void ApplyHueSat(const TUNEBENCH::HSVCalibGrid &grid, TbxHsvTable &table) const;
    void ApplyBri(const TUNEBENCH::HSVCalibGrid &grid, TbxHsvTable &table) const;

private:
    // Hue position j (hueIdx - hueExp .. hueIdx + hueExp) on the nodes 0..N.
    static int WrapHue(int j, int n);
    double BrightnessWeight(double x) const;
};

// The zones in order over the table; later zones decide nodes they share with earlier ones.
void ApplyClutZones(std::array<TbxClutZone, TbxClutZone::ZONES> &zones, TUNEBENCH::HSVCalibGrid &grid,
                    TbxHsvTable &table);
