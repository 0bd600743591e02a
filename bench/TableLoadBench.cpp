// Load, save and look-ups on a large generated table, with the load time set against
// tinyxml2's bare parse of the same file, timed in the same iterations.
//   tbx_table_bench [--benchmark_filter=...]
#include "BenchPairs.h"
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
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kLookUps = 10000;

const BenchTable &Table()
{
    static const BenchTable table;
    return table;
}

void BM_BareParse(benchmark::State &state)
{
    const QByteArray local = QFile::encodeName(Table().path);
    for (auto _ : state) {
        tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
        if (doc.LoadFile(local.constData()) != tinyxml2::XML_SUCCESS)
            state.SkipWithError("the bare parse failed");
    }
    state.counters["bytes"] = double(QFile(Table().path).size());
}

// The generated table with the given number of structures (200: about 6 MB, 800: about 25 MB).
const BenchTable &SizedTable(int structs)
{
    static std::map<int, std::unique_ptr<BenchTable>> tables;
    std::unique_ptr<BenchTable> &table = tables[structs];
    if (!table) {
        BenchTable::Shape shape;
        shape.structs = structs;
        table = std::make_unique<BenchTable>(shape);
    }
    return *table;
}

// Argument: structures of the table.
void BM_Load(benchmark::State &state)
{
    const BenchTable &table = SizedTable(int(state.range(0)));
    const QByteArray local = QFile::encodeName(table.path);
    double total = 0.0;
    double parse = 0.0;
    using Clock = std::chrono::steady_clock;
    // Both are timed up to the loaded document; neither destruction is part of the figure.
    for (auto _ : state) {
        auto start = Clock::now();
        auto doc = std::make_unique<TbxXmlInstance>();
        if (!doc->LoadFromFile(table.path, 5, TbxComm::XML_TYPE_TBX))
            state.SkipWithError(qPrintable(doc->GetLastError()));
        total += std::chrono::duration<double>(Clock::now() - start).count();
        doc.reset();
        start = Clock::now();
        auto bare = std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
        if (bare->LoadFile(local.constData()) != tinyxml2::XML_SUCCESS)
            state.SkipWithError("the bare parse failed");
        parse += std::chrono::duration<double>(Clock::now() - start).count();
        bare.reset();
    }
    state.counters["MB"] = double(QFile(table.path).size()) / 1e6;
    state.counters["items"] = table.items;
    state.counters["load_ms"] = total / double(state.iterations()) * 1e3;
    state.counters["parse_ms"] = parse / double(state.iterations()) * 1e3;
    state.counters["x_bare_parse"] = parse > 0.0 ? total / parse : 0.0;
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
BENCHMARK(BM_Load)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookUps)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return RunBenchmarksWithRatios(argc, argv, {}, {{"table load (the peer parses only)", "BM_Load", "load_ms", "tinyxml2 bare parse", "parse_ms", "ms"}});
}
