// The table loader and the saved-value loaders of the table manager: a table opened as the
// program opens one, its saved values loaded into the open table, the tuning data and the legacy
// group images.

#include "core_table.h"
#include "reader_kit.h"

#include "model/TbxDebugManager.h"
#include "model/TbxRegItem.h"
#include "xml/TbxXmlInstance.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

using namespace sweep::readers::core;
using sweep::readers::DrainedLog;
using sweep::readers::WriteWhenValid;

namespace {

constexpr long long kTableBound = TbxXmlInstance::MAX_FILE_SIZE;
// The register group's bytes with an array of 4 elements, and the elements a legacy image numbers.
constexpr long long kGroupBytes = 16;
constexpr long long kLegacyElements = 50;

// Opens the table file at path as the program opens one: the document is read alone, then the
// manager takes it; false with the document's or the manager's error in refusal.
bool OpenAsProgram(const std::string &path, quint64 flags, TbxComm::XmlTypeE type, std::string &refusal)
{
    auto document = std::make_unique<TbxXmlInstance>();
    if (!document->LoadFromFile(QString::fromStdString(path), flags, type)) {
        refusal = document->GetLastError().toStdString();
        return false;
    }
    if (TbxDebugManager::getInstance()->AdoptDocument(std::move(document), flags, type))
        return true;
    refusal = LastError();
    return false;
}

// Loads the saved values of the text file parameter file, written with text() when valid once the
// table of open is open, into that table through load, with the open table's values recorded for
// a refusal; the refusal with the manager's error, or none.
std::optional<sweep::Outcome> LoadIntoOpenTable(const sweep::Args &a, sweep::Call &c, const TableValues &open,
                                                const std::string &file, const std::function<std::string()> &text,
                                                const std::function<bool(const QString &)> &load)
{
    if (!OpenTable(open, "open.xml"))
        return c.refused(LastError());
    WriteWhenValid(a, file, text());
    c.outputState(ItemValues, "the open table's values");
    if (!load(QString::fromStdString(a.text(file))))
        return c.refused(LastError());
    return std::nullopt;
}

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
        std::string refusal;
        if (!OpenAsProgram(a.text("table"), 5, TbxComm::XML_TYPE_TBX, refusal))
            return c.refused(refusal);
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
        // The array's COUNT is the open table's.
        const auto load = [](const QString &path) {
            return TbxDebugManager::getInstance()->LoadFromFile(path, TbxXmlInstance::LOAD_SAVE_DATAS,
                                                                TbxComm::XML_TYPE_TBX);
        };
        const auto text = [&a] { return ValuesTableText(ValuesOf(a)); };
        if (auto refused = LoadIntoOpenTable(a, c, ValuesOf(a), "values", text, load))
            return *refused;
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
        const auto load = [](const QString &path) { return TbxDebugManager::getInstance()->LoadSaveDatas(path); };
        const auto text = [&a] { return TuningDataText(ValuesOf(a)); };
        if (auto refused = LoadIntoOpenTable(a, c, ValuesOf(a), "tuning data", text, load))
            return *refused;
        CheckLoaded(a, c, "tuning data");
        return c.accepted();
    };
}

namespace {

// The legacy file: the register group's bytes of little-endian values as two hexadecimal digits a
// byte: the array's elements 1, 2, 3, ... (16 bits each), the enumeration (32 bits), the item the
// range dependency reads (16 bits), then zeros.
std::string LegacyText(long long bytes, long long elements, long long mode, long long low)
{
    std::vector<unsigned char> image(size_t(std::max(bytes, 0LL)), 0);
    auto put = [&image](long long at, unsigned long long value, int size) {
        for (int k = 0; k < size && at + k < (long long)image.size(); ++k)
            if (at + k >= 0)
                image[size_t(at + k)] = (unsigned char)(value >> (8 * k));
    };
    for (long long i = 0; i < elements && i < kLegacyElements; ++i)
        put(2 * i, (unsigned long long)(i + 1), 2);
    put(2 * elements, (unsigned long long)mode, 4);
    put(2 * elements + 4, (unsigned long long)low, 2);
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(2 * image.size());
    for (unsigned char byte : image) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return "<SAVE_V1>\n  <GROUP ID=\"SWEEP_S\">" + text + "</GROUP>\n</SAVE_V1>\n";
}

} // namespace

SWEEP_ROW(ReadersCore, "TbxDebugManager::LoadLegacy")
{
    row.reads = {"core/model/TbxDebugManager.cpp"};
    row.textFile("legacy", "legacy.xml", LegacyText(kGroupBytes, 4, 1, 100)).field({"legacy", "group(SWEEP_S)"}).bound(kTableBound);
    row.whole("gridCount", sweep::Kind::Count, 4)
        .domain(1, double(TbxXmlInstance::MAX_DEF_ITEMS))
        .field({"auGrid", "COUNT", "SWEEP_S"});
    row.whole("imageBytes", sweep::Kind::Count, kGroupBytes)
        .domain(1, double(TbxXmlInstance::MAX_DEF_SIZE))
        .field({"group(SWEEP_S)"})
        .without({"INT_MAX", "UINT_MAX"}, "an image of 2^31 bytes is more than the legacy file's bound of 256 MiB "
                                          "holds, which the file's own 'beyond the read bound' refuses");
    row.whole("mode", sweep::Kind::Choice, 1).upTo(1).codes({0, 1}).field({"enMode"});
    row.whole("low", sweep::Kind::Whole, 100)
        .domain(0, 1000)
        .limited()
        .field({"uLow"})
        .without({"-1", "INT_MIN", "INT_MAX", "UINT_MAX", "below low bound"},
                 "the image holds the item's 16 bits: a value beyond them is no image of it");
    row.group("group image against the group's size", {"gridCount", "imageBytes"}, [](const sweep::Args &a) {
        return a.whole("imageBytes") == 2 * a.whole("gridCount") + kGroupBytes - 8;
    });
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        sweep::readers::Application();
        TableValues open;
        open.gridCount = a.whole("gridCount");
        const auto text = [&a] {
            return LegacyText(a.whole("imageBytes"), a.whole("gridCount"), a.whole("mode"), a.whole("low"));
        };
        const auto load = [](const QString &path) { return TbxDebugManager::getInstance()->LoadLegacy(path); };
        if (auto refused = LoadIntoOpenTable(a, c, open, "legacy", text, load))
            return *refused;
        c.note(DrainedLog());
        const TbxRegItem *grid = Item("auGrid");
        const TbxRegItem *mode = Item("enMode");
        const TbxRegItem *low = Item("uLow");
        c.expect(grid && mode && low, "the items of the table");
        if (!grid || !mode || !low)
            return c.accepted();
        for (quint32 i = 0; i < grid->GetValueNum() && i < quint32(kLegacyElements); ++i)
            c.expect(grid->GetValue(i) == double(i + 1), "auGrid element " + std::to_string(i));
        c.expect(mode->GetValue(0) == double(a.whole("mode")), "enMode as written");
        c.expect(low->GetValue(0) == double(std::min(a.whole("low"), 1000LL)), "uLow limited into [0, 1000]");
        c.used("low", low->GetValue(0));
        return c.accepted();
    };
}

namespace {

// A register list: one module of one group with one 8-bit register holding value.
std::string RegisterListText(long long value)
{
    return "<Chip>\n  <version>1</version>\n  <name>Sweep register list</name>\n  <IdentificationList/>\n"
           "  <Module>\n    <name>AE</name>\n    <group>\n      <name>_ATTR</name>\n      <item>\n"
           "        <name>Gain</name>\n        <signed>unsigned</signed>\n        <addr>0x20001000</addr>\n"
           "        <range>0~7</range>\n        <propety>rw</propety>\n        <value>" +
           std::to_string(value) + "</value>\n      </item>\n    </group>\n  </Module>\n</Chip>\n";
}

} // namespace

SWEEP_ROW(ReadersCore, "TbxXmlInstance::LoadFromFile (register list)")
{
    row.reads = {"core/xml/TbxXmlInstance.cpp"};
    row.textFile("register list", "reglist.xml", RegisterListText(31)).field({"table", "version"}).bound(kTableBound);
    // The register's bits 0 to 7 hold 0 to 255.
    row.whole("value", sweep::Kind::Whole, 31).domain(0, 255).limited().field({"value", "Gain"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        sweep::readers::Application();
        WriteWhenValid(a, "register list", RegisterListText(a.whole("value")));
        std::string refusal;
        if (!OpenAsProgram(a.text("register list"), 1, TbxComm::XML_TYPE_REGLIST, refusal))
            return c.refused(refusal);
        TbxDebugManager *manager = TbxDebugManager::getInstance();
        c.note(DrainedLog());
        const TbxRegItem *gain = manager->QueryItem(QStringLiteral("AE.AE_ATTR.GAIN"));
        c.expect(gain != nullptr, "the register of the list");
        if (gain && a["register list"].label == "valid") {
            c.expect(gain->GetValue(0) == double(std::clamp(a.whole("value"), 0LL, 255LL)), "the register's value limited into its bits");
            c.used("value", gain->GetValue(0));
        }
        return c.accepted();
    };
}
