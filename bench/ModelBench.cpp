// Look-ups and edits in the live register model of the large generated table. The look-ups by
// IDs scan pages, groups and items; the look-up by path uses the index built at load and is set
// against a QHash of the same paths (ratio_to_hash), at three table sizes. Each look-up
// benchmark makes 10,000 calls per iteration, spread evenly over the whole table.
//   tbx_model_bench [--benchmark_filter=...]
#include "BenchPairs.h"
#include "BenchTable.h"
#include "OrbNumericLocale.h"

#include "model/ModifyRecorder.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "xml/TbxCommTypes.h"

#include <QCoreApplication>
#include <QHash>
#include <QObject>
#include <QString>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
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
        : LoadedModel(BenchTable::Shape())
    {
    }

    explicit LoadedModel(const BenchTable::Shape &shape)
        : table(shape)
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

// The model with the default shape, or with the given number of structures; loading one
// replaces the other in the table manager.
const LoadedModel &Model(int structs = 0)
{
    static std::unique_ptr<LoadedModel> model;
    static int loaded = -1;
    if (!model || loaded != structs) {
        model.reset();
        BenchTable::Shape shape;
        if (structs > 0)
            shape.structs = structs;
        model = std::make_unique<LoadedModel>(shape);
        loaded = structs;
    }
    return *model;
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

// Argument: structures of the table (50, 200, 800: about 5 k, 21 k and 85 k items).
void BM_QueryItemByPath(benchmark::State &state)
{
    const LoadedModel &model = Model(int(state.range(0)));
    if (!model.error.isEmpty()) {
        state.SkipWithError(qPrintable(model.error));
        return;
    }
    const std::vector<ItemKey> &keys = model.items;
    const TbxDebugManager *manager = TbxDebugManager::getInstance();
    // Keys of its own, as an index holds them: no text shared with the paths looked up.
    QHash<QString, TbxRegItem *> hash;
    for (const ItemKey &key : keys)
        hash.insert(QString(key.path.constData(), key.path.size()), manager->QueryItem(key.path));
    using Clock = std::chrono::steady_clock;
    double indexed = 0.0;
    double hashed = 0.0;
    int found = 0;
    int agreed = 0;
    for (auto _ : state) {
        found = 0;
        agreed = 0;
        auto start = Clock::now();
        for (int i = 0; i < kLookUps; ++i)
            found += manager->QueryItem(keys[size_t(i) * kStride % keys.size()].path) != nullptr;
        indexed += std::chrono::duration<double>(Clock::now() - start).count();
        start = Clock::now();
        for (int i = 0; i < kLookUps; ++i)
            agreed += hash.value(keys[size_t(i) * kStride % keys.size()].path) != nullptr;
        hashed += std::chrono::duration<double>(Clock::now() - start).count();
    }
    if (found != kLookUps || agreed != kLookUps)
        state.SkipWithError("a look-up failed");
    const double calls = double(state.iterations()) * kLookUps;
    state.counters["items"] = double(keys.size());
    state.counters["ns_per_call"] = indexed / calls * 1e9;
    state.counters["hash_ns_per_call"] = hashed / calls * 1e9;
    state.counters["ratio_to_hash"] = indexed > 0.0 ? hashed / indexed : 0.0; // above 1: the index is faster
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
BENCHMARK(BM_QueryItemByPath)->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryGroupByStruct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryGroupByModuleAndStruct)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemEdit)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    OrbNumericLocale::KeepC();
    if (!Model().error.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(Model().error));
    return RunBenchmarksWithRatios(argc, argv, {},
                                   {{"look-up by path", "BM_QueryItemByPath", "ns_per_call", "QHash", "hash_ns_per_call", "ns"}});
}

#include "ModelBench.moc"
