// Load, save and look-ups on a large generated table, with the load time set against
// tinyxml2's bare parse of the same file.
//   tbx_table_bench [--benchmark_filter=...]
#include "BenchTable.h"

#include "xml/TbxCommTypes.h"
#include "xml/TbxXmlInstance.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

constexpr int kLookUps = 10000;

const BenchTable &Table()
{
    static const BenchTable table;
    return table;
}

double BareParseSeconds()
{
    static const double seconds = [] {
        const QByteArray local = QFile::encodeName(Table().path);
        std::vector<double> runs;
        for (int i = 0; i < 7; ++i) {
            const auto start = std::chrono::steady_clock::now();
            tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
            doc.LoadFile(local.constData());
            runs.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        std::sort(runs.begin(), runs.end());
        return runs[runs.size() / 2];
    }();
    return seconds;
}

void BM_BareParse(benchmark::State &state)
{
    const QByteArray local = QFile::encodeName(Table().path);
    for (auto _ : state) {
        tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
        benchmark::DoNotOptimize(doc.LoadFile(local.constData()));
    }
    state.counters["bytes"] = double(QFile(Table().path).size());
}

void BM_Load(benchmark::State &state)
{
    const BenchTable &table = Table();
    const double parse = BareParseSeconds();
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        TbxXmlInstance doc;
        if (!doc.LoadFromFile(table.path, 5, TbxComm::XML_TYPE_TBX))
            state.SkipWithError(qPrintable(doc.GetLastError()));
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["structs"] = table.shape.structs;
    state.counters["items"] = table.items;
    state.counters["x_bare_parse"] = total / double(state.iterations()) / parse;
}

void BM_Save(benchmark::State &state)
{
    const BenchTable &table = Table();
    TbxXmlInstance doc;
    if (!doc.LoadFromFile(table.path, 5, TbxComm::XML_TYPE_TBX))
        state.SkipWithError(qPrintable(doc.GetLastError()));
    const QString out = table.dir.filePath(QStringLiteral("saved.xml"));
    for (auto _ : state) {
        if (!doc.SaveToFile(out, TbxComm::XML_TYPE_TBX))
            state.SkipWithError(qPrintable(doc.GetLastError()));
    }
}

void BM_LookUps(benchmark::State &state)
{
    const BenchTable &table = Table();
    TbxXmlInstance doc;
    if (!doc.LoadFromFile(table.path, 5, TbxComm::XML_TYPE_TBX))
        state.SkipWithError(qPrintable(doc.GetLastError()));
    for (auto _ : state) {
        int found = 0;
        for (int i = 0; i < kLookUps; ++i) {
            if (i % 2 == 0)
                found += doc.QueryDef(table.structIds[i % table.structIds.size()]) != nullptr;
            else
                found += !doc.QuerySaveData(table.savePaths[(i * 7919) % table.savePaths.size()]).isEmpty();
        }
        if (found != kLookUps)
            state.SkipWithError("a look-up failed");
    }
    state.counters["lookups"] = kLookUps;
}

} // namespace

BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookUps)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
