// The table loader's definitions whose bounds come from other values of the table: the SDK
// dimensions of an array against its COUNT, and two registers that share one board word.

#include "core_table.h"
#include "reader_kit.h"

#include "model/TbxDebugManager.h"
#include "model/TbxRegItem.h"
#include "xml/TbxXmlInstance.h"

#include <QString>

#include <algorithm>
#include <memory>

using sweep::readers::DrainedLog;
using sweep::readers::core::Hex;
using sweep::readers::WriteWhenValid;

namespace {

// The table's own values: the array's COUNT and the rows of its SDK dimensions (rows x 3), and the
// two fields of the word at 0x100, LOW from bit 0 to lowMsb and HIGH from highLsb to bit 31.
struct Definitions {
    long long count = 6;
    long long sdkRows = 2;
    long long lowMsb = 15;
    long long highLsb = 16;
};
constexpr long long kSdkColumns = 3;
// The array's 64-bit elements in a structure of at most the loader's bytes.
constexpr long long kMostElements = TbxXmlInstance::MAX_DEF_SIZE / 8;

Definitions DefinitionsOf(const sweep::Args &a)
{
    return {a.whole("count"), a.whole("sdkRows"), a.whole("lowMsb"), a.whole("highLsb")};
}

// The device names hold no digits, so that the first number of the file is the array's type (64) and
// the last HIGH's MSB, both of which the loader reads.
std::string DefinitionsText(const Definitions &d)
{
    return "<Tbx_XML>\n"
           "  <DEVICE><FULL_NAME>Sweep board</FULL_NAME><CODE_NAME>SWEEP</CODE_NAME>"
           "<SDK_VERSION>Vx</SDK_VERSION></DEVICE>\n"
           "  <DEFINITIONS>\n"
           "    <MACRO_DEF/>\n"
           "    <ENUM_DEF/>\n"
           "    <STRUCT_DEF>\n"
           "      <STRUCT ID=\"SWEEP_D\">\n"
           "        <MEMBER ID=\"auLut\" TYPE=\"OSAL_U64\" ACCESS=\"RW\" COUNT=\"" + Hex(d.count) +
           "\" SDK_COUNT=\"" + Hex(d.sdkRows) + "," + Hex(kSdkColumns) + "\"/>\n"
           "      </STRUCT>\n"
           "    </STRUCT_DEF>\n"
           "    <REG_DEF>\n"
           "      <GROUP ID=\"SWEEP_R\">\n"
           "        <REGISTER ID=\"LOW\" ADDRESS=\"0x100\" TYPE=\"OSAL_U32\" ACCESS=\"RW\" LSB=\"0\" MSB=\"" +
           std::to_string(d.lowMsb) + "\"/>\n"
           "        <REGISTER ID=\"HIGH\" ADDRESS=\"0x100\" TYPE=\"OSAL_U32\" ACCESS=\"RW\" LSB=\"" +
           std::to_string(d.highLsb) + "\" MSB=\"31\"/>\n"
           "      </GROUP>\n"
           "    </REG_DEF>\n"
           "  </DEFINITIONS>\n"
           "  <FUNCTIONS>\n"
           "    <FUNCTION ID=\"Sweep\" TYPE=\"REG_API_MPI\"><CONTENTS><CONTENT>SWEEP_D</CONTENT>"
           "<CONTENT>SWEEP_R</CONTENT></CONTENTS><PARAMETERS/></FUNCTION>\n"
           "  </FUNCTIONS>\n"
           "  <SAVE_DATAS/>\n"
           "  <LINKS/>\n"
           "</Tbx_XML>\n";
}

const TbxRegItem *Item(const char *path)
{
    return TbxDebugManager::getInstance()->QueryItem(QString::fromLatin1(path));
}

} // namespace

SWEEP_ROW(ReadersCore, "TbxXmlInstance::LoadFromFile (definitions)")
{
    const Definitions d;
    row.reads = {"core/xml/TbxXmlInstance.cpp"};
    row.textFile("table", "definitions.xml", DefinitionsText(d))
        .field({"table"})
        .bound(TbxXmlInstance::MAX_FILE_SIZE);
    row.whole("count", sweep::Kind::Count, d.count)
        .domain(1, double(kMostElements))
        .field({"auLut", "COUNT", "SWEEP_D"});
    // The SDK dimensions shape the array's own elements: rows x 3 of them at most.
    row.whole("sdkRows", sweep::Kind::Count, d.sdkRows)
        .domain(0, double(kMostElements))
        .field({"SDK_COUNT"})
        .within({"count"}, "SDK elements at most COUNT's", [](const sweep::Args &a) {
            return sweep::Bounds{0, double(a.whole("count") / kSdkColumns)};
        });
    // Bit positions of a 32-bit register word; HIGH begins above LOW's last bit.
    row.whole("lowMsb", sweep::Kind::Whole, d.lowMsb).domain(0, 31).field({"LOW", "MSB"});
    row.whole("highLsb", sweep::Kind::Whole, d.highLsb)
        .domain(0, 31)
        .field({"HIGH", "LSB"})
        .within({"lowMsb"}, "above the MSB of LOW at the same address", [](const sweep::Args &a) {
            return sweep::Bounds{double(a.whole("lowMsb") + 1), 31};
        });
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        sweep::readers::Application();
        const Definitions values = DefinitionsOf(a);
        WriteWhenValid(a, "table", DefinitionsText(values));
        auto document = std::make_unique<TbxXmlInstance>();
        if (!document->LoadFromFile(QString::fromStdString(a.text("table")), 1, TbxComm::XML_TYPE_TBX))
            return c.refused(document->GetLastError().toStdString());
        TbxDebugManager *manager = TbxDebugManager::getInstance();
        if (!manager->AdoptDocument(std::move(document), 1, TbxComm::XML_TYPE_TBX))
            return c.refused(sweep::readers::core::LastError());
        c.note(DrainedLog());
        const TbxRegItem *lut = Item("Sweep.SWEEP_D.auLut");
        const TbxRegItem *low = Item("Sweep.SWEEP_R.LOW");
        const TbxRegItem *high = Item("Sweep.SWEEP_R.HIGH");
        c.expect(lut && low && high, "the items of the table");
        if (!lut || !low || !high || a["table"].label != "valid")
            return c.accepted();
        c.expect(lut->GetValueNum() == quint32(values.count), "auLut holds COUNT elements");
        // The C initialiser text prints every element its SDK dimensions hold, none more.
        const std::string initialiser = lut->ToStructString().toStdString();
        c.expect(std::count(initialiser.begin(), initialiser.end(), '0') == values.sdkRows * kSdkColumns,
                 "the SDK text holds rows x 3 elements");
        quint32 sdkBlocks = 0, sdkRows = 0, sdkColumns = 0;
        lut->GetSDKCount(sdkBlocks, sdkRows, sdkColumns);
        c.expect(sdkBlocks == 1 && sdkColumns == quint32(kSdkColumns), "the SDK dimensions 1, rows, 3");
        c.used("count", lut->GetValueNum());
        c.used("sdkRows", sdkRows);
        c.used("lowMsb", low->GetMSB());
        c.used("highLsb", high->GetLSB());
        return c.accepted();
    };
}
