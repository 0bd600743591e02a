#pragma once

// Small Tbx tables for the register name maps: the pages "CLUT", "RGBIR", "WB Attr",
// "MeshShading" and "CCM" with their structures named in the SDK style or in lower case.

#include "model/TbxDebugManager.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <set>
#include <string>
#include <vector>

struct NameMapTableSpec
{
    // Text of the DEVICE element's PLATFORM ("V8" gives 1, "UD" 2); empty leaves it out (0).
    std::string platform;
    std::string codeName = "KV530";
    // Structures and members named in lower case instead of the SDK style.
    bool lowerNames = false;
    // Members left out (by the name they would have).
    std::set<std::string> dropped;
};

namespace NameMapTables {

// One member of a fixture structure: its SDK and lower-case names, its type (an OSAL type
// or the index of a nested structure) and element count.
struct Member
{
    std::string sdk;
    std::string lower;
    std::string type;
    int nested = -1;
    int count = 1;
    // The nested structure is the lower-case table's only ("rgbir_cfg.in_rgbir_pattern").
    bool nestedLowerOnly = false;
};

struct Structure
{
    std::string sdk;
    std::string lower;
    std::string page; // empty for a nested structure
    unsigned address = 0;
    std::vector<Member> members;
};

inline const std::vector<Structure> &Structures()
{
    static const std::vector<Structure> structures = {
        // 0, 1: CLUT
        {"ISP_CLUT_ATTR_S", "isp_clut_attr", "CLUT", 0x1000,
         {{"bEnable", "en", "OSAL_U32"}, {"u32GainR", "gain_r", "OSAL_U32"}, {"u32GainG", "gain_g", "OSAL_U32"},
          {"u32GainB", "gain_b", "OSAL_U32"}}},
        {"ISP_CLUT_LUT_S", "isp_clut_lut", "CLUT", 0x1100, {{"au32lut", "lut", "OSAL_U32", -1, 8}}},
        // 2, 3: RGBIR with a nested configuration
        {"ISP_RGBIR_CFG_S", "isp_rgbir_cfg", "", 0, {{"enPattern", "in_rgbir_pattern", "OSAL_U32"}}},
        {"ISP_RGBIR_ATTR_S", "isp_rgbir_attr", "RGBIR", 0x1200,
         {{"enInPattern", "rgbir_cfg", "OSAL_U32", 2, 1, true}, {"enIRCvtMatMode", "ir_cvtmat_mode", "OSAL_U32"},
          {"as16CvtMatrix", "cvt_matrix", "OSAL_S16", -1, 12}}},
        // 4, 5: WB Attr
        {"ISP_CBCR_TRACK_S", "isp_cb_cr_track", "", 0,
         {{"au16CrMax", "cr_max", "OSAL_U16", -1, 16}, {"au16CrMin", "cr_min", "OSAL_U16", -1, 16},
          {"au16CbMax", "cb_max", "OSAL_U16", -1, 16}, {"au16CbMin", "cb_min", "OSAL_U16", -1, 16}}},
        {"ISP_AWB_ATTR_S", "isp_awb_attr", "WB Attr", 0x1300,
         {{"au16StaticWB", "static_wb", "OSAL_U16", -1, 4}, {"as32CurvePara", "curve_para", "OSAL_S32", -1, 6},
          {"stCbCrTrack", "cb_cr_track", "", 4}}},
        // 6, 7, 8: MeshShading
        {"ISP_LSC_GAIN_S", "isp_lsc_gain", "", 0,
         {{"au16RGain", "r_gain", "OSAL_U16", -1, 4}, {"au16GrGain", "gr_gain", "OSAL_U16", -1, 4},
          {"au16GbGain", "gb_gain", "OSAL_U16", -1, 4}, {"au16BGain", "b_gain", "OSAL_U16", -1, 4}}},
        {"ISP_BNR_LSC_GAIN_S", "isp_bnr_lsc_gain", "", 0,
         {{"au16RGain", "r_gain", "OSAL_U16", -1, 2}, {"au16GrGain", "gr_gain", "OSAL_U16", -1, 2},
          {"au16GbGain", "gb_gain", "OSAL_U16", -1, 2}, {"au16BGain", "b_gain", "OSAL_U16", -1, 2}}},
        {"ISP_SHADING_LUT_ATTR_S", "isp_shading_lut_attr", "MeshShading", 0x1400,
         {{"u8MeshScale", "mesh_scale", "OSAL_U8"}, {"au16XGridWidth", "x_grid_width", "OSAL_U16", -1, 4},
          {"au16YGridWidth", "y_grid_width", "OSAL_U16", -1, 4}, {"astLscGainLut", "lsc_gain_lut", "", 6, 2},
          {"stBNRLscGainLut", "bnr_lsc_gain_lut", "", 7}}},
        // 9, 10, 11: CCM
        {"ISP_COLORMATRIX_TAB_S", "isp_color_matrix_tab", "", 0,
         {{"u16ColorTemp", "color_temp", "OSAL_U16"}, {"au16CCM", "ccm", "OSAL_U16", -1, 9}}},
        {"ISP_COLORMATRIX_AUTO_S", "isp_color_matrix_auto", "", 0,
         {{"u16CCMTabNum", "ccm_tab_num", "OSAL_U16"}, {"astCCMTab", "ccm_tab", "", 9, 3}}},
        {"ISP_COLORMATRIX_ATTR_S", "isp_color_matrix_attr", "CCM", 0x1500, {{"stAuto", "auto_attr", "", 10}}},
    };
    return structures;
}

inline std::string Name(const NameMapTableSpec &spec, const std::string &sdk, const std::string &lower)
{
    return spec.lowerNames ? lower : sdk;
}

inline std::string Hex(unsigned value)
{
    return "0x" + QString::number(value, 16).toStdString();
}

inline std::string StructXml(const NameMapTableSpec &spec, const Structure &s)
{
    std::string xml = "<STRUCT ID=\"" + Name(spec, s.sdk, s.lower) + "\"";
    if (!s.page.empty())
        xml += " ADDRESS=\"" + Hex(s.address) + "\" ADDRESSW=\"" + Hex(s.address + 0x800) + "\"";
    xml += ">";
    for (const Member &m : s.members) {
        const std::string name = Name(spec, m.sdk, m.lower);
        if (spec.dropped.count(name))
            continue;
        const bool nested = m.nested >= 0 && (!m.nestedLowerOnly || spec.lowerNames);
        const std::string type = nested ? Name(spec, Structures()[size_t(m.nested)].sdk,
                                                      Structures()[size_t(m.nested)].lower)
                                               : m.type;
        xml += "<MEMBER ID=\"" + name + "\" TYPE=\"" + type + "\" ACCESS=\"RW\"";
        if (m.count > 1)
            xml += " COUNT=\"" + std::to_string(m.count) + "\"";
        xml += "/>";
    }
    if (xml.find("<MEMBER") == std::string::npos) // a table refuses a structure without members
        xml += "<MEMBER ID=\"u32Reserved\" TYPE=\"OSAL_U32\" ACCESS=\"RW\"/>";
    return xml + "</STRUCT>";
}

} // namespace NameMapTables

inline std::string NameMapTable(const NameMapTableSpec &spec)
{
    using namespace NameMapTables;
    std::string structs;
    for (const Structure &s : Structures())
        structs += StructXml(spec, s);

    std::string functions;
    for (const char *page : {"CLUT", "RGBIR", "WB Attr", "MeshShading", "CCM"}) {
        std::string contents;
        for (const Structure &s : Structures()) {
            if (s.page == page)
                contents += "<CONTENT>" + Name(spec, s.sdk, s.lower) + "</CONTENT>";
        }
        functions += std::string("<FUNCTION ID=\"") + page + "\" TYPE=\"REG_API_MPI\"><CONTENTS>" + contents
                     + "</CONTENTS><PARAMETERS/></FUNCTION>";
    }
    const std::string platform = spec.platform.empty() ? std::string() : "<PLATFORM>" + spec.platform + "</PLATFORM>";
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<Tbx_XML VERSION="5.0">
  <DEVICE>)" + platform + R"(
    <FULL_NAME>Name map board</FULL_NAME>
    <CODE_NAME>)" + spec.codeName + R"(</CODE_NAME>
    <SDK_VERSION>V2.0.1</SDK_VERSION>
  </DEVICE>
  <DEFINITIONS><MACRO_DEF/><ENUM_DEF/><STRUCT_DEF>)" + structs + R"(</STRUCT_DEF><REG_DEF/></DEFINITIONS>
  <FUNCTIONS>)" + functions + R"(</FUNCTIONS>
  <SAVE_DATAS/>
  <LINKS/>
</Tbx_XML>
)";
}

// Writes the table into folder as name and loads it into the table manager, replacing
// the loaded table.
inline bool LoadNameMapTable(const QString &folder, const QString &name, const NameMapTableSpec &spec)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const std::string text = NameMapTable(spec);
    const bool written = file.write(text.data(), qint64(text.size())) == qint64(text.size());
    file.close();
    TbxDebugManager *manager = TbxDebugManager::getInstance();
    manager->Reset();
    return written && manager->LoadFromFile(path, 5, TbxComm::XML_TYPE_TBX);
}
