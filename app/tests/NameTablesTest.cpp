/*
 * Pins the contents of the shared name tables, so that an edit which shifts, drops or renames an
 * entry fails here. The first two tests go through TbxIsPlugInSupport, which answers by tool name
 * and chip name. The third reads fixed indexes of plain lists, where the position of an entry
 * carries its meaning. The last expands the key and file name patterns and compares the finished
 * texts.
 */
#include "names/TbxColorValueKeys.h"
#include "names/TbxNameTables.h"
#include "shared/TbxCurveFileDefs.h"
#include "shared/TbxDialogDefs.h"
#include "shared/TbxLayoutVocabulary.h"
#include "shared/TbxLogColors.h"

#include <gtest/gtest.h>

#include <iterator>

namespace {

struct SupportCase
{
    const char *plugin;
    const char *chip;
    bool expected;
};

TEST(NameTables, PlugInSupportByToolAndChip)
{
    // Rows with a false result matter as much as those with true: they cover known tools on chips
    // without support as well as names that differ by case, by a blank or by being empty.
    const SupportCase cases[] = {
        // CHIP9A is the fourth chip constant but support column 8.
        {"Tbx Stitching Tool", "CHIP9A", true},
        {"Abx Capture Tool", "CHIP9A", false},
        {"Tbx Auto Focus Simulator", "CHIP5", false},
        {"Tbx Focus Assistant", "CHIP5", false},
        {"Tbx Fish Eye Calibration Tool", "CHIP5", false},
        {"Tbx Stitching Tool", "CHIP5", false},
        {"Tbx LMF Converter", "CHIP5", false},
        {"Tbx OSD Converter", "CHIP5", false},
        {"Tbx DIS Calibration Tool", "CHIP5", true},
        {"Tbx DIS Calibration Tool", "CHIP7", false},
        {"Tbx Depth Map Tool", "KV530", true},
        {"Tbx Depth Map Tool", "CHIP14", true},
        {"Tbx Depth Map Tool", "KV520", false},
        {"Tbx FMU Tool", "CHIP14", true},
        {"Tbx FMU Tool", "KV530", false},
        {"Abx Audio Utilities", "CHIP4", true},
        // Two blanks between 3A and Analyser; one blank is another name.
        {"Tbx 3A  Analyser", "KV510", true},
        {"Tbx 3A Analyser", "KV510", false},
        // Exact, case-sensitive names only.
        {"tbx capture tool", "KV530", false},
        {"Tbx Capture Tool ", "KV530", false},
        {"Tbx Unknown Tool", "KV530", false},
        {"Tbx Capture Tool", "kv530", false},
        {"Tbx Capture Tool", "category5", false},
        {"Tbx Capture Tool", "", false},
        {"", "KV530", false},
    };
    for (const SupportCase &c : cases) {
        EXPECT_EQ(TbxIsPlugInSupport(QString::fromUtf8(c.plugin), QString::fromUtf8(c.chip)), c.expected)
            << c.plugin << " / " << c.chip;
    }
}

// Goes through the chip constants rather than literal names, so a constant whose text differs from
// its column name is caught.
TEST(NameTables, EveryChipCodeNameHasASupportColumn)
{
    const QString chips[] = {TBX_CHIP_KV520, TBX_CHIP_CHIP6, TBX_CHIP_KV510, TBX_CHIP_CHIP9A,
                             TBX_CHIP_CHIP3, TBX_CHIP_CHIP4, TBX_CHIP_CHIP7, TBX_CHIP_CHIP5,
                             TBX_CHIP_CHIP2, TBX_CHIP_KV530, TBX_CHIP_CHIP14};
    // Ties this list to the table: a column added or removed there fails here until the list
    // follows. The order of the two may differ, since the lookup goes by name.
    ASSERT_EQ(std::size(chips), std::size(TBX_PLUGIN_SUPPORT_CHIPS));
    for (const QString &chip : chips) {
        // Offered for every chip, so a miss means the chip has no column.
        EXPECT_TRUE(TbxIsPlugInSupport(QStringLiteral("Tbx Capture Tool"), chip)) << chip.toStdString();
    }
    // The counter-check: a tool offered for every chip is still refused for a name that is no chip
    // column, so the lookup does not simply accept any second argument.
    EXPECT_FALSE(TbxIsPlugInSupport(QStringLiteral("Tbx Capture Tool"), TBX_DEVICE_CATEGORY5));
}

TEST(NameTables, IndexedListsKeepTheirIndexes)
{
    struct IndexCase
    {
        // The lists have different lengths, so each is held as a pointer to its first entry with
        // its size beside it.
        const QString *list;
        size_t size;
        size_t index;
        const char *text;  // nullptr: the empty text
    };
    const IndexCase cases[] = {
        {TBX_LDC_PAGE_IDS, std::size(TBX_LDC_PAGE_IDS), 0, "LDCV2"},
        {TBX_LDC_PAGE_IDS, std::size(TBX_LDC_PAGE_IDS), 1, "VI LDC"},
        {TBX_LDC_PAGE_IDS, std::size(TBX_LDC_PAGE_IDS), 2, nullptr},
        {TBX_BASIC_TYPE_NAMES, std::size(TBX_BASIC_TYPE_NAMES), 0, "OSAL_BOOL"},
        {TBX_BASIC_TYPE_NAMES, std::size(TBX_BASIC_TYPE_NAMES), 3, "OSAL_S32"},
        {TBX_BASIC_TYPE_NAMES, std::size(TBX_BASIC_TYPE_NAMES), 5, "OSAL_SL"},
        {TBX_BASIC_TYPE_NAMES, std::size(TBX_BASIC_TYPE_NAMES), 10, "OSAL_UL"},
        {TBX_BASIC_TYPE_NAMES, std::size(TBX_BASIC_TYPE_NAMES), 13, "OSAL_STRING"},
        {TBX_LOG_COLORS, std::size(TBX_LOG_COLORS), 0, "green"},
        {TBX_LOG_COLORS, std::size(TBX_LOG_COLORS), 2, "orange"},
        {TBX_LOG_COLORS, std::size(TBX_LOG_COLORS), 3, "red"},
        {TBX_LAYOUT_PARAM_NUM_ITEMS, std::size(TBX_LAYOUT_PARAM_NUM_ITEMS), 0, "u32ParamNum"},
        {TBX_LAYOUT_PARAM_NUM_ITEMS, std::size(TBX_LAYOUT_PARAM_NUM_ITEMS), 1, "param_num"},
        {TBX_LAYOUT_PARAM_NUM_ITEMS, std::size(TBX_LAYOUT_PARAM_NUM_ITEMS), 2, nullptr},
        {TBX_LAYOUT_ISO_ITEMS, std::size(TBX_LAYOUT_ISO_ITEMS), 0, "au32ISO"},
        {TBX_LAYOUT_ISO_ITEMS, std::size(TBX_LAYOUT_ISO_ITEMS), 1, "iso"},
        {TBX_LAYOUT_ISO_ITEMS, std::size(TBX_LAYOUT_ISO_ITEMS), 2, nullptr},
    };
    for (const IndexCase &c : cases) {
        // Must come before the access below and must stop the test, because a list that became
        // shorter would otherwise be read past its end.
        ASSERT_LT(c.index, c.size);
        // QString compares a null and an empty text as equal, so an entry expected to be empty may
        // be either.
        EXPECT_EQ(c.list[c.index], c.text ? QString::fromUtf8(c.text) : QString()) << c.index;
    }
    // 14 names for the basic types 0 to 13; the value 14 has no name.
    EXPECT_EQ(std::size(TBX_BASIC_TYPE_NAMES), 14u);
    // The size is pinned apart from the entries, since an entry appended at the end would leave
    // all the indexes above unchanged.
    EXPECT_EQ(std::size(TBX_LOG_COLORS), 4u);
}

TEST(NameTables, PatternsExpandTheirNumberOrName)
{
    // The pattern is expanded while the table is built, so a row holds only the finished text and
    // can mix number and text arguments.
    struct ArgCase
    {
        QString expanded;
        const char *expected;
    };
    // arg() replaces the lowest-numbered place marker, so 12 gives "coordinate_model12" with both
    // digits. A pattern without a marker would come back unchanged and fail. An empty name is no
    // error: it leaves "binary_data_.bin".
    const ArgCase cases[] = {
        {TBX_COORDINATE_MODEL_KEY.arg(12), "coordinate_model12"},
        {TBX_COORDINATE_MODEL_KEY.arg(0), "coordinate_model0"},
        {TBX_CURVE_MODEL_KEY.arg(4), "curve_model4"},
        {TBX_LAYOUT_PARAM_SINGLE_ID.arg(3), "single_id3"},
        {TBX_LAYOUT_PARAM_MULTI_ID.arg(3), "multi_id3"},
        {TBX_STD_LAB_KEY.arg(7), "StdLAB_7"},
        {TBX_BIN_EXPORT_NAME.arg(QStringLiteral("KV530_DEMO")), "binary_data_KV530_DEMO.bin"},
        {TBX_BIN_EXPORT_NAME.arg(QString()), "binary_data_.bin"},
    };
    for (const ArgCase &c : cases)
        EXPECT_EQ(c.expanded, QString::fromUtf8(c.expected));
    // The key of model 0 also exists as a constant of its own. These two checks keep the constant
    // and the expanded pattern from drifting apart.
    EXPECT_EQ(TBX_COORDINATE_MODEL_KEY.arg(0), TBX_COORDINATE_MODEL0);
    EXPECT_EQ(TBX_CURVE_MODEL_KEY.arg(0), TBX_CURVE_MODEL0);
}

}  // namespace
