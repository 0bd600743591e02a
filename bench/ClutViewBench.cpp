// The CLUT view's table computation, run by hand: the 17-point CLUT (4913 cubic mappings through
// the HSV table), which runs in the GUI thread after every edit, on the unedited table and on a
// table reshaped by a zone, against scipy: the grid, the edited table and the 4913 colours'
// brightness, saturation and hue go to a file in a temporary folder, which clut_scipy_bench.py
// interpolates with scipy's cubic RegularGridInterpolator. scipy does only part of the work (the
// table's interpolation, without the colour conversions) with another cubic (a spline through
// all nodes, ours a local cubic), and our interpolated values are not exposed: there is nothing
// equal to compare, so each of our runs is checked instead (every node mapped, the zone's edit
// moving the table and the unedited table leaving it within a code).

#include "paramviews/TbxClutTable.h"
#include "paramviews/TbxClutZone.h"

#include "toolkit/CIEColor.h"
#include "toolkit/HsvUtils.h"

#include "BenchCheck.h"
#include "BenchPairs.h"
#include "ScratchFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

TUNEBENCH::HSVCalibGrid Grid()
{
    TUNEBENCH::HSVCalibGrid grid{};
    TUNEBENCH::ClutInitHsvTab(grid, 24, 12, 1.17);
    return grid;
}

// A table pulled towards a greener orange by one wide zone.
TbxHsvTable EditedTable(TUNEBENCH::HSVCalibGrid &grid)
{
    TbxHsvTable table = MakeFreshHsvTable(grid);
    std::array<TbxClutZone, TbxClutZone::ZONES> zones;
    TbxClutZone &zone = zones[0];
    zone.origHsv = {30, 0.6, 0.5};
    zone.targetHsv = {50, 0.7, 0.5};
    zone.origRgb = {200, 120, 60};
    zone.targetRgb = {190, 170, 60};
    zone.hueExp = 6;
    zone.satExp = 10;
    zone.briExp = 8;
    zone.sampled = true;
    ApplyClutZones(zones, grid, table);
    return table;
}

// The largest change of the 17-point tables, or -1 when the gains are not set.
int LargestChange(const clut_calibrate_17v1 &lut)
{
    if (lut.red_gain != TbxClutTable::GAIN || lut.green_gain != TbxClutTable::GAIN || lut.blue_gain != TbxClutTable::GAIN)
        return -1;
    int largest = 0;
    for (const auto *channel : {&lut.red_lut, &lut.green_lut, &lut.blue_lut})
        for (const auto &plane : *channel)
            for (const auto &line : plane)
                for (const int32_t change : line)
                    largest = std::max(largest, std::abs(int(change)));
    return largest;
}

void Compute17(benchmark::State &state, bool edited)
{
    TUNEBENCH::HSVCalibGrid grid = Grid();
    const TbxHsvTable table = edited ? EditedTable(grid) : MakeFreshHsvTable(grid);
    for (auto _ : state) {
        TbxClutTable tables;
        tables.Compute17(table, grid);
        const int largest = LargestChange(tables.Lut17());
        if (largest < 0 || (edited ? largest == 0 : largest > 1))
            state.SkipWithError(edited ? "the edit does not move the table" : "the unedited table moves");
    }
}
BENCHMARK_CAPTURE(Compute17, Unedited, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Compute17, Edited, true)->Unit(benchmark::kMillisecond);

bool Dump(const std::string &path)
{
    FILE *file = std::fopen(path.c_str(), "w");
    if (!file)
        return false;
    TUNEBENCH::HSVCalibGrid grid = Grid();
    const TbxHsvTable table = EditedTable(grid);
    std::fprintf(file, "%d %d %d\n", grid.briCount, grid.satCount, grid.hueCount);
    for (int i = 0; i < grid.briCount; ++i)
        std::fprintf(file, "%.17g ", grid.briNodes[i]);
    std::fprintf(file, "\n");
    for (int i = 0; i < grid.satCount; ++i)
        std::fprintf(file, "%.17g ", grid.satNodes[i]);
    std::fprintf(file, "\n");
    for (int i = 0; i < grid.hueCount; ++i)
        std::fprintf(file, "%.17g ", grid.hueNodes[i]);
    std::fprintf(file, "\n");
    for (const auto &plane : table)
        for (const auto &ring : plane)
            for (const auto &e : ring)
                std::fprintf(file, "%.17g %.17g %.17g\n", e.h, e.s, e.v);
    for (int r = 0; r < 17; ++r)
        for (int g = 0; g < 17; ++g)
            for (int b = 0; b < 17; ++b) {
                const TUNEBENCH::rgb c{r / 16.0, g / 16.0, b / 16.0};
                TUNEBENCH::hsv hsl{0, 0, 0};
                TUNEBENCH::Rgb2hsl(c, &hsl);
                double L = 0;
                TUNEBENCH::Rgb2labByTool(c, &L, nullptr, nullptr);
                std::fprintf(file, "%.17g %.17g %.17g\n", L / 100, hsl.s, hsl.h);
            }
    return std::fclose(file) == 0;
}

// scipy's best time of one interpolation of the dumped lattice, timed inside Python.
void ScipyCubic17(benchmark::State &state)
{
    const ScratchFile grid("clut_view_bench", "clut_grid.txt");
    const std::string &path = grid.path();
    double ms = -1;
    if (!path.empty() && Dump(path)) {
        const std::string command = std::string("/usr/bin/python3 " CLUT_SCIPY_BENCH " ") + path;
        if (FILE *pipe = popen(command.c_str(), "r")) {
            char line[256] = {};
            while (std::fgets(line, sizeof(line), pipe) != nullptr) {
                const char *colon = std::strrchr(line, ':');
                if (colon == nullptr || !PeerNumber(colon + 1, "scipy's time", ms, "ms per call"))
                    ms = -1;
            }
            pclose(pipe);
        }
    }
    if (!(ms > 0)) {
        state.SkipWithError("the scipy run failed");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(ms / 1000.0);
}
BENCHMARK(ScipyCubic17)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksWithRatios(argc, argv, {
        {"CLUT 17, edited table (scipy interpolates the table only)", "Compute17/Edited", "scipy cubic RegularGridInterpolator",
         "ScipyCubic17"},
    });
}
