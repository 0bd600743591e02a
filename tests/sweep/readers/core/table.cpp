// The table loader and the saved-value loaders of the table manager: a table opened as the
// program opens one, its saved values loaded into the open table, the tuning data and the legacy
// group images.

#include "core_table.h"
#include "reader_kit.h"

#include "model/TbxDebugManager.h"
#include "model/TbxRegItem.h"
#include "xml/TbxXmlInstance.h"

#include <memory>

using namespace sweep::readers::core;

namespace {

constexpr long long kTableBound = TbxXmlInstance::MAX_FILE_SIZE;
// The register group's bytes with an array of 4 elements, and the elements a legacy image numbers.
constexpr long long kGroupBytes = 16;
constexpr long long kLegacyElements = 50;

} // namespace

SWEEP_ROW(ReadersCore, "TbxXmlInstance::LoadFromFile")
{
    row.reads = {"core/xml/TbxXmlInstance.cpp"};
    row.siblings = "saved values of a table";
    row.textFile("table", "table.xml", TableText(TableValues())).field({"table"}).bound(kTableBound);
    AddSavedValueParams(row);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        sweep::readers::Application();
        WriteWhenValid(a, "table", TableText(ValuesOf(a)));
        // As the program opens a table: the document is read alone, then the manager takes it.
        auto document = std::make_unique<TbxXmlInstance>();
        const QString path = QString::fromStdString(a.text("table"));
        if (!document->LoadFromFile(path, 5, TbxComm::XML_TYPE_TBX))
            return c.refused(document->GetLastError().toStdString());
        TbxDebugManager *manager = TbxDebugManager::getInstance();
        if (!manager->AdoptDocument(std::move(document), 5, TbxComm::XML_TYPE_TBX))
            return c.refused(LastError());
        CheckLoaded(a, c, "table");
        return c.accepted();
    };
}

SWEEP_ROW(ReadersCore, "TbxDebugManager::LoadFromFile")
{
    row.reads = {"core/model/TbxDebugManager.cpp"};
    row.siblings = "saved values of a table";
    row.textFile("values", "values.xml", ValuesTableText(TableValues())).field({"table"}).bound(kTableBound);
    AddSavedValueParams(row);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        sweep::readers::Application();
        if (!OpenTable(ValuesOf(a), "open.xml")) // the array's COUNT is the open table's
            return c.refused(LastError());
        WriteWhenValid(a, "values", ValuesTableText(ValuesOf(a)));
        c.outputState(ItemValues, "the open table's values");
        TbxDebugManager *manager = TbxDebugManager::getInstance();
        if (!manager->LoadFromFile(QString::fromStdString(a.text("values")), TbxXmlInstance::LOAD_SAVE_DATAS,
                                   TbxComm::XML_TYPE_TBX))
            return c.refused(LastError());
        CheckLoaded(a, c, "values");
        return c.accepted();
    };
}

SWEEP_ROW(ReadersCore, "TbxDebugManager::LoadSaveDatas")
{
    row.reads = {"core/model/TbxDebugManager.cpp"};
    row.siblings = "saved values of a table";
    row.textFile("tuning data", "tuning.xml", TuningDataText(TableValues())).field({"tuning data"}).bound(kTableBound);
    AddSavedValueParams(row);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        sweep::readers::Application();
        if (!OpenTable(ValuesOf(a), "open.xml"))
            return c.refused(LastError());
        WriteWhenValid(a, "tuning data", TuningDataText(ValuesOf(a)));
        c.outputState(ItemValues, "the open table's values");
        if (!TbxDebugManager::getInstance()->LoadSaveDatas(QString::fromStdString(a.text("tuning data"))))
            return c.refused(LastError());
        CheckLoaded(a, c, "tuning data");
        return c.accepted();
    };
}

namespace {

// The legacy file: the register group's bytes as two hexadecimal digits a byte, the array's
// elements 1, 2, 3, ... (little-endian 16 bits) and zeros after them.
std::string LegacyText(long long bytes)
{
    std::string image;
    for (long long i = 0; i < bytes; ++i) {
        const long long element = i / 2;
        const int byte = element < kLegacyElements && i % 2 == 0 ? int(element + 1) & 0xFF : 0;
        image += QString::asprintf("%02X", byte).toStdString();
    }
    return "<SAVE_V1>\n  <GROUP ID=\"SWEEP_S\">" + image + "</GROUP>\n</SAVE_V1>\n";
}

} // namespace

SWEEP_ROW(ReadersCore, "TbxDebugManager::LoadLegacy")
{
    row.reads = {"core/model/TbxDebugManager.cpp"};
    row.textFile("legacy", "legacy.xml", LegacyText(kGroupBytes)).field({"legacy", "group(SWEEP_S)"}).bound(kTableBound);
    row.whole("gridCount", sweep::Kind::Count, 4)
        .domain(1, double(TbxXmlInstance::MAX_DEF_ITEMS))
        .field({"auGrid", "COUNT", "SWEEP_S"});
    row.whole("imageBytes", sweep::Kind::Count, kGroupBytes)
        .domain(1, double(TbxXmlInstance::MAX_DEF_SIZE))
        .field({"group(SWEEP_S)"})
        .without({"INT_MAX", "UINT_MAX"}, "an image of 2^31 bytes is more than the legacy file's bound of 256 MiB "
                                          "holds, which the file's own 'beyond the read bound' refuses");
    row.group("group image against the group's size", {"gridCount", "imageBytes"}, [](const sweep::Args &a) {
        return a.whole("imageBytes") == 2 * a.whole("gridCount") + kGroupBytes - 8;
    });
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        sweep::readers::Application();
        TableValues open;
        open.gridCount = a.whole("gridCount");
        if (!OpenTable(open, "open.xml"))
            return c.refused(LastError());
        WriteWhenValid(a, "legacy", LegacyText(a.whole("imageBytes")));
        c.outputState(ItemValues, "the open table's values");
        if (!TbxDebugManager::getInstance()->LoadLegacy(QString::fromStdString(a.text("legacy"))))
            return c.refused(LastError());
        const TbxRegItem *grid = Item("auGrid");
        c.expect(grid != nullptr, "the array of the table");
        for (quint32 i = 0; grid && i < grid->GetValueNum() && i < quint32(kLegacyElements); ++i)
            c.expect(grid->GetValue(i) == double(i + 1), "auGrid element " + std::to_string(i));
        return c.accepted();
    };
}
