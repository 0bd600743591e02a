#pragma once

// Fixed names by which the register model, the board protocol, the main program
// and the tool plug-ins look things up in the loaded Tbx table. Every source unit
// that includes this header has its own copy; all copies are equal and read-only.

#include <QString>

// ---------------------------------------------------------------------------
// Register page IDs (also compared with a page's module: CCM, CLUT)
// ---------------------------------------------------------------------------
static const QString TBX_PAGE_PUB_ATTR = QStringLiteral("Pub Attr");
static const QString TBX_PAGE_EXPOSURE_ATTR = QStringLiteral("Exposure Attr");
static const QString TBX_PAGE_EXPOSURE_INFO = QStringLiteral("Exposure Info");
static const QString TBX_PAGE_WDR_EXPOSURE_ATTR = QStringLiteral("WDR Exposure Attr");
static const QString TBX_PAGE_WB_ATTR = QStringLiteral("WB Attr");
static const QString TBX_PAGE_ISP_INFO = QStringLiteral("ISP Info");
static const QString TBX_PAGE_SPEC_AWB_ATTR = QStringLiteral("Spec AWB Attr");
static const QString TBX_PAGE_WB_INFO = QStringLiteral("WB Info");
static const QString TBX_PAGE_CCM = QStringLiteral("CCM");
static const QString TBX_PAGE_RGBIR = QStringLiteral("RGBIR");
static const QString TBX_PAGE_CLUT = QStringLiteral("CLUT");
static const QString TBX_PAGE_CAC = QStringLiteral("CAC");
static const QString TBX_PAGE_MESH_SHADING = QStringLiteral("MeshShading");
static const QString TBX_PAGE_RADIAL_SHADING = QStringLiteral("RadialShading");
static const QString TBX_PAGE_BIN = QStringLiteral("Bin");
static const QString TBX_PAGE_AUTO_FINE_TUNING = QStringLiteral("AutoFineTuning");

// ---------------------------------------------------------------------------
// LDC page IDs, picked by index when a table lacks the page "DIS Calibration"
// ---------------------------------------------------------------------------
static constexpr int TBX_LDC_PAGE_ID_COUNT = 3;
static const QString TBX_LDC_PAGE_IDS[TBX_LDC_PAGE_ID_COUNT] = {
    QStringLiteral("LDCV2"),
    QStringLiteral("VI LDC"),
    QString(),
};

// ---------------------------------------------------------------------------
// Template module name and further page IDs
// ---------------------------------------------------------------------------
// Pages of this module are left out of read-all, write-all, saved data and search.
static const QString TBX_MODULE_EMPTY_TEMPLATE = QStringLiteral("EmptyTemplate");
static const QString TBX_PAGE_NAME_PUB_ATTR = QStringLiteral("Pub Attr");
static const QString TBX_PAGE_3DNR_X = QStringLiteral("3DNR X");
static const QString TBX_PAGE_3DNR_ATTR = QStringLiteral("3DNR Attr");
static const QString TBX_PAGE_STATISTICS_CONFIG = QStringLiteral("StatisticsConfig");
static const QString TBX_PAGE_YUV_SHARPEN = QStringLiteral("YUV Sharpen");

// ---------------------------------------------------------------------------
// Plug-in support table: which tool plug-in may be offered for which chip
// ---------------------------------------------------------------------------
static constexpr int TBX_PLUGIN_SUPPORT_CHIP_COUNT = 11;
static constexpr int TBX_PLUGIN_SUPPORT_ROW_COUNT = 21;

// Chip columns of the support table (not the order of the chip code names below).
static const QString TBX_PLUGIN_SUPPORT_CHIPS[TBX_PLUGIN_SUPPORT_CHIP_COUNT] = {
    QStringLiteral("KV520"), QStringLiteral("CHIP6"), QStringLiteral("KV510"),
    QStringLiteral("CHIP3"), QStringLiteral("CHIP4"), QStringLiteral("CHIP7"),
    QStringLiteral("CHIP5"), QStringLiteral("CHIP2"), QStringLiteral("CHIP9A"),
    QStringLiteral("KV530"), QStringLiteral("CHIP14"),
};

struct PluginSupport
{
    QString name;                               // the plug-in component's name
    bool chips[TBX_PLUGIN_SUPPORT_CHIP_COUNT];  // by column of TBX_PLUGIN_SUPPORT_CHIPS
};

// clang-format off
static const PluginSupport TBX_PLUGIN_SUPPORT_TABLE[TBX_PLUGIN_SUPPORT_ROW_COUNT] = {
    //                                                 KV520  CHIP6  KV510  CHIP3  CHIP4  CHIP7  CHIP5  CHIP2  CHIP9A KV530  CHIP14
    { QStringLiteral("Tbx Depth Map Tool"),            {false, false, false, false, false, false, false, false, false, true,  true } },
    { QStringLiteral("Tbx FMU Tool"),                  {false, false, false, false, false, false, false, false, false, false, true } },
    { QStringLiteral("Tbx 3A  Analyser"),              {true,  true,  true,  true,  true,  true,  true,  true,  true,  true,  true } },
    { QStringLiteral("Tbx Auto Focus Simulator"),      {true,  true,  true,  true,  true,  true,  false, true,  true,  true,  true } },
    { QStringLiteral("Tbx Stitching Tool"),            {true,  true,  true,  false, false, false, false, true,  true,  true,  true } },
    { QStringLiteral("Tbx Capture Tool"),              {true,  true,  true,  true,  true,  true,  true,  true,  true,  true,  true } },
    { QStringLiteral("Tbx Color Checker"),             {true,  true,  true,  true,  true,  true,  true,  true,  true,  true,  true } },
    { QStringLiteral("Tbx DIS Calibration Tool"),      {true,  true,  true,  true,  true,  false, true,  false, true,  true,  true } },
    { QStringLiteral("Tbx DIS Debug Tool"),            {true,  true,  true,  true,  true,  true,  true,  true,  true,  true,  true } },
    { QStringLiteral("Tbx Fish Eye Calibration Tool"), {true,  true,  true,  true,  true,  false, false, true,  true,  true,  true } },
    { QStringLiteral("Tbx Focus Assistant"),           {true,  true,  true,  true,  true,  true,  false, true,  true,  true,  true } },
    { QStringLiteral("Tbx I2C Editor"),                {true,  true,  true,  true,  true,  true,  true,  true,  true,  true,  true } },
    { QStringLiteral("Tbx ISP Calibration Tool"),      {true,  true,  true,  true,  true,  true,  true,  true,  true,  true,  true } },
    { QStringLiteral("Tbx LMF Converter"),             {true,  true,  true,  false, false, false, false, true,  true,  true,  true } },
    { QStringLiteral("Tbx OSD Converter"),             {true,  true,  true,  false, false, false, false, true,  true,  true,  true } },
    { QStringLiteral("Tbx RAW YUV Analyzer"),          {true,  true,  true,  true,  true,  true,  true,  true,  true,  true,  true } },
    { QStringLiteral("Tbx RAW Utilities"),             {true,  true,  true,  true,  true,  true,  true,  true,  true,  true,  true } },
    { QStringLiteral("Tbx SPI Editor"),                {true,  true,  true,  true,  true,  true,  true,  true,  true,  true,  true } },
    { QStringLiteral("Tbx YUV Utilities"),             {true,  true,  true,  true,  true,  true,  true,  true,  true,  true,  true } },
    { QStringLiteral("Abx Capture Tool"),              {true,  false, false, false, true,  true,  false, true,  false, true,  true } },
    { QStringLiteral("Abx Audio Utilities"),           {true,  false, false, false, true,  true,  false, true,  false, true,  true } },
};
// clang-format on

// Whether the plug-in named pluginName may be offered for a table whose device
// code name is codeName (empty with no table). Exact, case-sensitive matches;
// an unknown chip or an unknown plug-in is never supported.
static inline bool TbxIsPlugInSupport(const QString &pluginName, const QString &codeName)
{
    int column = -1;
    for (int i = 0; i < TBX_PLUGIN_SUPPORT_CHIP_COUNT; ++i) {
        if (TBX_PLUGIN_SUPPORT_CHIPS[i] == codeName) {
            column = i;
            break;
        }
    }
    if (column < 0)
        return false;
    for (const PluginSupport &row : TBX_PLUGIN_SUPPORT_TABLE) {
        if (row.name == pluginName)
            return row.chips[column];
    }
    return false;
}

// ---------------------------------------------------------------------------
// Chip code names (CODE_NAME of a table's DEVICE element)
// ---------------------------------------------------------------------------
static const QString TBX_CHIP_KV520 = QStringLiteral("KV520");
static const QString TBX_CHIP_CHIP6 = QStringLiteral("CHIP6");
static const QString TBX_CHIP_KV510 = QStringLiteral("KV510");
static const QString TBX_CHIP_CHIP9A = QStringLiteral("CHIP9A");
static const QString TBX_CHIP_CHIP3 = QStringLiteral("CHIP3");
static const QString TBX_CHIP_CHIP4 = QStringLiteral("CHIP4");
static const QString TBX_CHIP_CHIP7 = QStringLiteral("CHIP7");
static const QString TBX_CHIP_CHIP5 = QStringLiteral("CHIP5");
static const QString TBX_CHIP_CHIP2 = QStringLiteral("CHIP2");
static const QString TBX_CHIP_KV530 = QStringLiteral("KV530");
static const QString TBX_CHIP_CHIP14 = QStringLiteral("CHIP14");

// ---------------------------------------------------------------------------
// Device categories ("category5" selects the serial head variant of the protocol)
// ---------------------------------------------------------------------------
static const QString TBX_DEVICE_CATEGORY1 = QStringLiteral("category1");
static const QString TBX_DEVICE_CATEGORY2 = QStringLiteral("category2");
static const QString TBX_DEVICE_CATEGORY3 = QStringLiteral("category3");
static const QString TBX_DEVICE_CATEGORY4 = QStringLiteral("category4");
static const QString TBX_DEVICE_CATEGORY5 = QStringLiteral("category5");

// ---------------------------------------------------------------------------
// Basic type names, indexed by TbxComm::TbxDataTypeE (14, no basic type, has none)
// ---------------------------------------------------------------------------
static constexpr int TBX_BASIC_TYPE_NAME_COUNT = 14;
static const QString TBX_BASIC_TYPE_NAMES[TBX_BASIC_TYPE_NAME_COUNT] = {
    QStringLiteral("OSAL_BOOL"),  QStringLiteral("OSAL_S8"),     QStringLiteral("OSAL_S16"),
    QStringLiteral("OSAL_S32"),   QStringLiteral("OSAL_S64"),    QStringLiteral("OSAL_SL"),
    QStringLiteral("OSAL_U8"),    QStringLiteral("OSAL_U16"),    QStringLiteral("OSAL_U32"),
    QStringLiteral("OSAL_U64"),   QStringLiteral("OSAL_UL"),     QStringLiteral("OSAL_FLOAT"),
    QStringLiteral("OSAL_DOUBLE"), QStringLiteral("OSAL_STRING"),
};
