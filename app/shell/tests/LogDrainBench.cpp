// Benchmark (run by hand): one log tick draining a burst of 10,000 entries, the GUI
// thread's longest stop while a burst is shown. No peer: nothing else drains this log, so there
// is no ratio and nothing to compare.

#include "shell/TbxLogPage.h"

#include "util/TbxLogger.h"
#include "OrbNumericLocale.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

void BM_DrainBurst(benchmark::State &state)
{
    const int burst = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        TbxLogPage page;
        for (int i = 0; i < burst; ++i)
            TbxLogger::getInstance()->AddLog(OrbLogLevel(i % 4), QStringLiteral("entry %1 of the burst\n").arg(i));
        state.ResumeTiming();
        page.OnShowNewLog();
    }
    state.SetItemsProcessed(state.iterations() * burst);
}

BENCHMARK(BM_DrainBurst)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    OrbNumericLocale::KeepC();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
