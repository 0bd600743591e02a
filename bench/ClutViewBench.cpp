// The CLUT view's table computation, run by hand: the 17-point CLUT (4913 cubic mappings through
// the HSV table), which runs in the GUI thread after every edit, on the unedited table and on a
// table reshaped by a zone. With --dump=<file> the program first writes the grid, the edited
// table and the 4913 colours' brightness, saturation and hue, which clut_scipy_bench.py
// interpolates with scipy's cubic RegularGridInterpolator for comparison.

#include "paramviews/TbxClutTable.h"
#include "paramviews/TbxClutZone.h"

#include "toolkit/CIEColor.h"
#include "toolkit/HsvUtils.h"

#include <benchmark/benchmark.h>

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

void Compute17(benchmark::State &state, bool edited)
{
    TUNEBENCH::HSVCalibGrid grid = Grid();
    const TbxHsvTable table = edited ? EditedTable(grid) : MakeFreshHsvTable(grid);
    TbxClutTable tables;
    for (auto _ : state) {
        tables.Compute17(table, grid);
        benchmark::DoNotOptimize(tables.Lut17().red_lut[8][8][8]);
    }
}
BENCHMARK_CAPTURE(Compute17, Unedited, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Compute17, Edited, true)->Unit(benchmark::kMillisecond);

bool Dump(const char *path)
{
    FILE *file = std::fopen(path, "w");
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

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--dump=", 7) == 0) {
            if (!Dump(argv[i] + 7)) {
                std::fprintf(stderr, "cannot write %s\n", argv[i] + 7);
                return 1;
            }
            std::printf("wrote %s\n", argv[i] + 7);
            return 0;
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
