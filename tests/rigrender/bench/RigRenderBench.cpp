// Rendering speed of the rig renderer: one 800 x 600 preset image per iteration. No peer: nothing
// else renders these scenes, so there is nothing to compare; a run fails on an empty image.

#include "rigrender/RigRender.h"

#include <benchmark/benchmark.h>

using namespace rigrender;

// The rig, scene and settings are built before the loop, so the measured time is that of
// renderImage() alone, for camera 0.
static void BM_FixtureFisheye(benchmark::State &state)
{
    const Rig rig = Rig::fisheye3();
    const Scene scene = Scene::withMixedFixture();
    RenderSettings settings;
    settings.threads = static_cast<int>(state.range(0));
    for (auto _ : state)
        if (renderImage(rig, 0, scene, settings).empty())
            state.SkipWithError("no image");
}
// Runs once with 1 thread and once with 8. Wall-clock time is needed to compare them, since the
// CPU time of the calling thread would leave out work done on other threads.
BENCHMARK(BM_FixtureFisheye)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// Same rig and loop as the fixture benchmark, so a difference between the two comes from the
// scene.
static void BM_EnvironmentFisheye(benchmark::State &state)
{
    const Rig rig = Rig::fisheye3();
    const Scene scene = Scene::withEnvironment();
    RenderSettings settings;
    settings.threads = static_cast<int>(state.range(0));
    for (auto _ : state)
        if (renderImage(rig, 0, scene, settings).empty())
            state.SkipWithError("no image");
}
BENCHMARK(BM_EnvironmentFisheye)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_ChessboardPinhole(benchmark::State &state)
{
    const Rig rig = Rig::pinhole2();
    Scene scene;
    Chessboard board;
    const Vec3 centre = rig.cameras[0].model.centre();
    // The board sits 800 mm from the centre of camera 0 along its pointing axis and faces back to
    // that centre, which puts it in the view of the camera being rendered.
    board.placeFacing(centre + 800.0 * rig.cameras[0].model.pointingAxis(), centre, 30.0, 20.0, 5.0);
    scene.boards.push_back(board);
    RenderSettings settings;
    settings.threads = static_cast<int>(state.range(0));
    for (auto _ : state)
        if (renderImage(rig, 0, scene, settings).empty())
            state.SkipWithError("no image");
}
BENCHMARK(BM_ChessboardPinhole)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
