/*
 * Writes a small register table as XML text, has the debug manager load it, and compares the items
 * it then holds with the values written. TableValues carries the numbers through: ValuesOf takes
 * them from a call, the text builders write them, and CheckLoaded works out what the loader should
 * have made of them. The items are looked up in the one shared manager, so a table must be open
 * before they are read or checked. The paths used for the look-up repeat the IDs in TableText, and
 * the two must change together.
 */
#include "core_table.h"
#include "reader_kit.h"

#include "TestLog.h"

#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"
#include "xml/TbxXmlInstance.h"


#include <algorithm>

namespace sweep::readers::core {

namespace {

// The members of SWEEP_S in TableText. ItemValues dumps just these, so a member added to the table
// goes unwatched until it is named here.
const char *const kItems[] = {"auGrid", "enMode", "uLow", "uDependent"};

// The lower limit is applied last and would win if lo were above hi.
long long Clamp(long long value, long long lo, long long hi)
{
    return std::max(lo, std::min(hi, value));
}

} // namespace

std::string Hex(long long value)
{
    // The sign is written apart from the digits: 16 gives "10", 26 gives "1a" and -26 gives "-1a".
    return value < 0 ? "-" + QString::number(-value, 16).toStdString() : QString::number(value, 16).toStdString();
}

TableValues ValuesOf(const Args &a)
{
    // The values fill TableValues by position. All its fields are long long, so a change of their
    // order would swap values without a compile error.
    return {a.whole("gridCount"), a.whole("gridElements"), a.whole("mode"), a.whole("low"), a.whole("dependent")};
}

std::string GridText(long long elements)
{
    // Four elements give "1,2,3,4"; a count of 0 or less gives an empty value.
    std::string text;
    for (long long i = 0; i < elements; ++i)
        text += (i ? "," : "") + std::to_string(i + 1);
    return text;
}

std::string SaveDataElements(const TableValues &v)
{
    // The array is written with gridElements, not gridCount, so a file can hold a saved array that
    // disagrees with its COUNT. These paths start at the struct, without the "Sweep." that Item
    // puts in front.
    return "    <SAVE_DATA PATH=\"SWEEP_S.auGrid\" VALUE=\"" + GridText(v.gridElements) + "\"/>\n"
           "    <SAVE_DATA PATH=\"SWEEP_S.enMode\" VALUE=\"" + std::to_string(v.mode) + "\"/>\n"
           "    <SAVE_DATA PATH=\"SWEEP_S.uLow\" VALUE=\"" + std::to_string(v.low) + "\"/>\n"
           "    <SAVE_DATA PATH=\"SWEEP_S.uDependent\" VALUE=\"" + std::to_string(v.dependent) + "\"/>\n";
}

// The device names hold no digits, so that the first number of the file is one the loader reads
// (the array's type) and the last the dependent item's saved value.
std::string TableText(const TableValues &v, bool withSaves)
{
    // COUNT is hexadecimal, so 16 elements are written as "10". Each part of RANGE_DEPEND names an
    // item, a factor and an offset: with uLow at 100 the limits are 1 * 100 + 0 = 100 and 2 * 100
    // + 10 = 210. Without saves the SAVE_DATAS element stays, but empty.
    return "<Tbx_XML>\n"
           "  <DEVICE><FULL_NAME>Sweep board</FULL_NAME><CODE_NAME>SWEEP</CODE_NAME>"
           "<SDK_VERSION>Vx</SDK_VERSION></DEVICE>\n"
           "  <DEFINITIONS>\n"
           "    <MACRO_DEF/>\n"
           "    <ENUM_DEF><ENUM ID=\"MODE_E\"><ENUM_ITEM ID=\"MODE_OFF\"/><ENUM_ITEM ID=\"MODE_ON\"/></ENUM></ENUM_DEF>\n"
           "    <STRUCT_DEF>\n"
           "      <STRUCT ID=\"SWEEP_S\">\n"
           "        <MEMBER ID=\"auGrid\" TYPE=\"OSAL_U16\" ACCESS=\"RW\" COUNT=\"" + Hex(v.gridCount) +
           "\" RANGE=\"[0,100]\"/>\n"
           "        <MEMBER ID=\"enMode\" TYPE=\"MODE_E\" ACCESS=\"RW\"/>\n"
           "        <MEMBER ID=\"uLow\" TYPE=\"OSAL_U16\" ACCESS=\"RW\" RANGE=\"[0,1000]\"/>\n"
           "        <MEMBER ID=\"uDependent\" TYPE=\"OSAL_U16\" ACCESS=\"RW\" RANGE=\"[0,1000]\" "
           "RANGE_DEPEND=\"Sweep.SWEEP_S.uLow,1,0;Sweep.SWEEP_S.uLow,2,10\"/>\n"
           "      </STRUCT>\n"
           "    </STRUCT_DEF>\n"
           "    <REG_DEF/>\n"
           "  </DEFINITIONS>\n"
           "  <FUNCTIONS>\n"
           "    <FUNCTION ID=\"Sweep\" TYPE=\"REG_API_MPI\"><CONTENTS><CONTENT>SWEEP_S</CONTENT></CONTENTS>"
           "<PARAMETERS/></FUNCTION>\n"
           "  </FUNCTIONS>\n"
           "  <SAVE_DATAS>\n" + (withSaves ? SaveDataElements(v) : std::string()) + "  </SAVE_DATAS>\n"
           "  <LINKS/>\n"
           "</Tbx_XML>\n";
}

std::string ValuesTableText(const TableValues &v)
{
    return "<Tbx_XML>\n  <DEVICE/>\n  <DEFINITIONS/>\n  <FUNCTIONS/>\n  <SAVE_DATAS>\n" + SaveDataElements(v) +
           "  </SAVE_DATAS>\n  <LINKS/>\n</Tbx_XML>\n";
}

std::string TuningDataText(const TableValues &v)
{
    return "<SAVE_DATAS>\n" + SaveDataElements(v) + "</SAVE_DATAS>\n";
}

bool OpenTable(const TableValues &values, const std::string &path)
{
    TableValues open = values;
    open.gridElements = open.gridCount;
    // The definitions are written without saved values, so what the items hold after a later load
    // can be put down to that load.
    if (!WriteBytes(path, QByteArray::fromStdString(TableText(open, false))))
        return false;
    const bool opened =
        TbxDebugManager::getInstance()->LoadFromFile(QString::fromStdString(path), 5, TbxComm::XML_TYPE_TBX);
    // Drained whether or not the table opened, so that CheckLoaded notes only what was logged
    // after this point. The result is kept in a variable because the drain has to come after the
    // load.
    DrainedLog();
    return opened;
}

void AddSavedValueParams(Row &row)
{
    const TableValues v;
    row.whole("gridCount", Kind::Count, v.gridCount)
        .domain(1, double(TbxXmlInstance::MAX_DEF_ITEMS))
        .field({"auGrid", "COUNT", "SWEEP_S"});
    row.whole("gridElements", Kind::Count, v.gridElements)
        .domain(1, double(TbxXmlInstance::MAX_DEF_ITEMS))
        .field({"auGrid"})
        .without({"INT_MAX", "UINT_MAX"}, "a saved array of 2^31 elements is more than the table file's bound of "
                                          "256 MiB holds, which the file's own 'beyond the read bound' refuses");
    row.whole("mode", Kind::Choice, v.mode).upTo(1).codes({0, 1}).field({"enMode"});
    row.whole("low", Kind::Whole, v.low).domain(0, 1000).limited().field({"uLow"});
    // The domain is worked out once, from the default low of 100: 100 to 210, with the default 150
    // inside. A call that varies low as well gets its own limits in CheckLoaded.
    row.whole("dependent", Kind::Whole, v.dependent).domain(double(v.low), double(2 * v.low + 10)).limited().field({"uDependent"});
    // Two counts can each lie in their domain and still not fit together, such as a COUNT of 4
    // with 5 saved elements.
    row.group("saved array against its COUNT", {"gridCount", "gridElements"},
              [](const Args &a) { return a.whole("gridCount") == a.whole("gridElements"); });
}

Param &AddValueCount(Row &row, long long expected, std::vector<std::string> words)
{
    // The domain is a single number, so one value too few or too many is already outside it.
    return row.whole("values", Kind::Count, expected)
        .domain(double(expected), double(expected))
        .field(std::move(words))
        .without({"INT_MAX", "UINT_MAX"}, "a text of 2^31 values is more than the import's file bound holds, which the "
                                          "file's own 'beyond the read bound' refuses");
}

std::string ValueText(long long count, const std::function<long long(long long)> &value)
{
    // A count of 0 leaves a lone newline, which is a file with content but no values.
    std::string text;
    for (long long i = 0; i < count; ++i)
        text += (i ? "," : "") + std::to_string(value(i));
    return text + "\n";
}

TbxRegItem *Item(const char *name)
{
    return TbxDebugManager::getInstance()->QueryItem(QStringLiteral("Sweep.SWEEP_S.%1").arg(QLatin1String(name)));
}

std::string ItemValues()
{
    std::string dump;
    for (const char *name : kItems) {
        const TbxRegItem *item = Item(name);
        // A missing item is written as "(none)", so the dump works with no table open and shows an
        // item that disappeared.
        dump += std::string(name) + " = " + (item ? item->ToValueString().toStdString() : "(none)") + "\n";
    }
    return dump;
}

std::string PageValues(const TbxRegPage *page)
{
    std::string dump;
    // Groups are read by index until the first null one. A null page gives an empty string.
    for (quint32 g = 0; page && page->GetGroup(g); ++g)
        for (const TbxRegItem *item : page->GetGroup(g)->GetItems())
            dump += item->GetName().toStdString() + " = " + item->ToValueString().toStdString() + "\n";
    return dump;
}

void CheckLoaded(const Args &a, Call &c, const std::string &file)
{
    // True when the label begins with "number as". The file's first number is then spelt
    // differently, so element 0 is left out of the comparison below.
    const bool respelled = a[file].label.rfind("number as", 0) == 0;
    const TableValues v = ValuesOf(a);
    c.note(DrainedLog());
    const TbxRegItem *grid = Item("auGrid");
    const TbxRegItem *mode = Item("enMode");
    const TbxRegItem *low = Item("uLow");
    const TbxRegItem *dependent = Item("uDependent");
    c.expect(grid && mode && low && dependent, "the items of the table");
    // The items are dereferenced from here on, so a missing one ends the check after it has been
    // reported.
    if (!grid || !mode || !low || !dependent)
        return;
    c.expect(grid->GetValueNum() == quint32(v.gridCount), "auGrid holds COUNT elements");
    // Stops at the shorter of the item and the saved array. Element i was saved as i + 1 and is
    // limited to 100: element 99 reads 100, and so does element 100, saved as 101.
    for (quint32 i = respelled ? 1 : 0; i < grid->GetValueNum() && i < quint32(v.gridElements); ++i)
        c.expect(grid->GetValue(i) == double(Clamp(i + 1, 0, 100)), "auGrid element " + std::to_string(i));
    c.expect(mode->GetValue(0) == double(v.mode), "enMode as saved");
    const long long lowUsed = Clamp(v.low, 0, 1000);
    // The item's own range comes first, then the range set by the limited low. With low 600 and
    // dependent 1500 the result is 1000, where the second range alone would give 1210. With low 0
    // a dependent of 150 becomes 10.
    const long long dependentUsed = Clamp(Clamp(v.dependent, 0, 1000), lowUsed, 2 * lowUsed + 10);
    c.expect(low->GetValue(0) == double(lowUsed), "uLow limited into [0, 1000]");
    c.expect(dependent->GetValue(0) == double(dependentUsed), "uDependent limited into [uLow, 2 uLow + 10]");
    c.used("low", low->GetValue(0));
    c.used("dependent", dependent->GetValue(0));
}

std::string LastError()
{
    return TbxDebugManager::getInstance()->lastError.toStdString();
}

} // namespace sweep::readers::core
