// Look-ups and edits in the live register model of the large generated table. Every look-up
// of the table manager is a linear scan over pages, groups and items; each look-up benchmark
// makes 10,000 calls per iteration, spread evenly over the whole table.
//   tbx_model_bench [--benchmark_filter=...]
#include "BenchTable.h"

#include "model/ModifyRecorder.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "xml/TbxCommTypes.h"

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int kLookUps = 10000;
// A prime stride, so that consecutive look-ups land far apart in the table.
constexpr int kStride = 7919;

struct ItemKey {
    QString page;
    QString group;
    QString item;
    QString path; // "<page>.<group>.<item>"
};

// The large table loaded into the table manager, and the keys of every item and group.
struct LoadedModel {
    BenchTable table;
    std::vector<ItemKey> items;
    std::vector<std::pair<QString, QString>> groups; // page, group
    QString error;

    LoadedModel()
    {
        TbxDebugManager *manager = TbxDebugManager::getInstance();
        if (!table.IsValid() || !manager->LoadFromFile(table.path, 5, TbxComm::XML_TYPE_TBX)) {
            error = QStringLiteral("table not loaded: ") + manager->lastError;
            return;
        }
        const int perFunction = table.shape.structsPerFunction;
        for (int s = 0; s < table.structIds.size(); ++s)
            groups.emplace_back(table.functionIds.at(s / perFunction), table.structIds.at(s));
        for (const QString &save : table.savePaths) {
            const int dot = save.indexOf(QLatin1Char('.'));
            ItemKey key;
            key.group = save.left(dot);
            key.item = save.mid(dot + 1);
            key.page = table.functionIds.at(table.structIds.indexOf(key.group) / perFunction);
            key.path = key.page + QLatin1Char('.') + save;
            items.push_back(key);
        }
    }
};

const LoadedModel &Model()
{
    static const LoadedModel model;
    return model;
}

bool Ready(benchmark::State &state)
{
    if (!Model().error.isEmpty()) {
        state.SkipWithError(qPrintable(Model().error));
        return false;
    }
    return true;
}

void CountCalls(benchmark::State &state, int found)
{
    if (found != kLookUps)
        state.SkipWithError("a look-up failed");
    state.SetItemsProcessed(state.iterations() * kLookUps);
    state.counters["calls"] = kLookUps;
    state.counters["items"] = double(Model().items.size());
    state.counters["per_call"] =
        benchmark::Counter(kLookUps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_QueryItemByIds(benchmark::State &state)
{
    if (!Ready(state))
        return;
    const std::vector<ItemKey> &keys = Model().items;
    const TbxDebugManager *manager = TbxDebugManager::getInstance();
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (int i = 0; i < kLookUps; ++i) {
            const ItemKey &key = keys[size_t(i) * kStride % keys.size()];
            found += manager->QueryItem(key.page, key.group, key.item) != nullptr;
        }
    }
    CountCalls(state, found);
}

void BM_QueryItemByPath(benchmark::State &state)
{
    if (!Ready(state))
        return;
    const std::vector<ItemKey> &keys = Model().items;
    const TbxDebugManager *manager = TbxDebugManager::getInstance();
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (int i = 0; i < kLookUps; ++i)
            found += manager->QueryItem(keys[size_t(i) * kStride % keys.size()].path) != nullptr;
    }
    CountCalls(state, found);
}

// The group with this structure name on any page.
void BM_QueryGroupByStruct(benchmark::State &state)
{
    if (!Ready(state))
        return;
    const auto &keys = Model().groups;
    const TbxDebugManager *manager = TbxDebugManager::getInstance();
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (int i = 0; i < kLookUps; ++i)
            found += manager->QueryGroup(keys[size_t(i) * kStride % keys.size()].second) != nullptr;
    }
    CountCalls(state, found);
}

// The group with this structure name on the page of this module.
void BM_QueryGroupByModuleAndStruct(benchmark::State &state)
{
    if (!Ready(state))
        return;
    const auto &keys = Model().groups;
    const TbxDebugManager *manager = TbxDebugManager::getInstance();
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (int i = 0; i < kLookUps; ++i) {
            const auto &key = keys[size_t(i) * kStride % keys.size()];
            found += manager->QueryGroup(key.first, key.second) != nullptr;
        }
    }
    CountCalls(state, found);
}

// A view that listens to the item, as an editor does.
class ChangeListener : public QObject
{
    Q_OBJECT

public:
    long changes = 0;

public slots:
    void OnItemChange(TbxRegItem *) { ++changes; }
};

// One edit as a value editor makes it: set the value, notify, then OnValueChange without the
// automatic write (links and the undo record). Argument 0 edits a scalar member in the last
// structure, 1 the look-up table member of the middle one (one element of a few thousand set).
void BM_ItemEdit(benchmark::State &state)
{
    if (!Ready(state))
        return;
    const BenchTable &table = Model().table;
    const bool lut = state.range(0) == 1;
    const int s = lut ? table.shape.structs / 2 : table.shape.structs - 1;
    const QString path = table.functionIds.at(s / table.shape.structsPerFunction) + QLatin1Char('.')
        + table.structIds.at(s) + (lut ? QStringLiteral(".au16Lut") : QStringLiteral(".u16Param0"));
    TbxRegItem *item = TbxDebugManager::getInstance()->QueryItem(path);
    if (!item) {
        state.SkipWithError("item not found");
        return;
    }
    ChangeListener listener;
    QObject::connect(item, SIGNAL(ItemChangeNotify(TbxRegItem *)), &listener, SLOT(OnItemChange(TbxRegItem *)));
    double value = 1.0;
    for (auto _ : state) {
        item->SetValue(value, 0, true);
        item->NotifyChange();
        item->OnValueChange(false, nullptr);
        value = value == 1.0 ? 2.0 : 1.0;
    }
    if (listener.changes != long(state.iterations()))
        state.SkipWithError("change notifications lost");
    QObject::disconnect(item, nullptr, &listener, nullptr);
    ModifyRecorder::getInstance()->ReSet();
    state.counters["elements"] = item->GetElementCount();
    state.SetLabel(lut ? "look-up table member" : "scalar member");
}

} // namespace

BENCHMARK(BM_QueryItemByIds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryItemByPath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryGroupByStruct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryGroupByModuleAndStruct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemEdit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QCoreApplication app(argc, argv);
    if (!Model().error.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(Model().error));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#include "ModelBench.moc"
