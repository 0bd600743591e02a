#pragma once

#include "model/TbxDebugManager.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

// A small Tbx table: five pages ("Pub Attr", "WDR", "Links", "Nest" of the module "emptytemplate",
// "Template" of the module "EmptyTemplate"), the links
// and saved values given, and the device code name given; the structures, register groups and
// functions given are added to its own.
inline std::string FixtureTable(const std::string &links = std::string(), const std::string &saves = std::string(),
                                const std::string &codeName = "KV530", const std::string &extraFunctions = std::string(),
                                const std::string &extraStructs = std::string(),
                                const std::string &extraRegGroups = std::string())
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<Tbx_XML VERSION="5.0">
  <DEVICE>
    <FULL_NAME>Fixture board</FULL_NAME>
    <CODE_NAME>)" + codeName + R"(</CODE_NAME>
    <SDK_VERSION>V2.0.1</SDK_VERSION>
  </DEVICE>
  <DEFINITIONS>
    <MACRO_DEF/>
    <ENUM_DEF>
      <ENUM ID="MODE_E"><ENUM_ITEM ID="MODE_OFF"/><ENUM_ITEM ID="MODE_ON"/></ENUM>
    </ENUM_DEF>
    <STRUCT_DEF>
      <STRUCT ID="SIZE_S">
        <MEMBER ID="u32Width" TYPE="OSAL_U32" ACCESS="RW"/>
        <MEMBER ID="u32Height" TYPE="OSAL_U32" ACCESS="RW"/>
      </STRUCT>
      <STRUCT ID="ISP_PUB_ATTR_S" ADDRESS="0x100">
        <MEMBER ID="stSnsSize" TYPE="SIZE_S" ACCESS="RW"/>
        <MEMBER ID="u32Count" TYPE="OSAL_U32" ACCESS="RW" RANGE="[0,10000]"/>
        <MEMBER ID="enMode" TYPE="MODE_E" ACCESS="RW"/>
      </STRUCT>
      <STRUCT ID="WDR_CFG_S">
        <MEMBER ID="u16Str" TYPE="OSAL_U16" ACCESS="RW"/>
        <MEMBER ID="au8Lut" TYPE="OSAL_U8" COUNT="3" ACCESS="RW"/>
      </STRUCT>
      <STRUCT ID="WDR_ATTR_S" ADDRESS="0x200">
        <MEMBER ID="u8Mode" TYPE="OSAL_U8" ACCESS="RW"/>
        <MEMBER ID="stCfg" TYPE="WDR_CFG_S" ACCESS="RW"/>
      </STRUCT>
      <STRUCT ID="LNK_S" ADDRESS="0x300">
        <MEMBER ID="u16A" TYPE="OSAL_U16" ACCESS="RW" RANGE="[0,1000]"/>
        <MEMBER ID="u16B" TYPE="OSAL_U16" ACCESS="RW" RANGE="[0,1000]"/>
        <MEMBER ID="u16C" TYPE="OSAL_U16" ACCESS="RW" RANGE="[0,1000]"/>
        <MEMBER ID="u8Flag" TYPE="OSAL_U8" ACCESS="RW"/>
        <MEMBER ID="s32Align" TYPE="OSAL_S32" ACCESS="RW"/>
        <MEMBER ID="u32Frames" TYPE="OSAL_U32" ACCESS="RW"/>
        <MEMBER ID="u16Center" TYPE="OSAL_U16" ACCESS="RW"/>
        <MEMBER ID="u16Size" TYPE="OSAL_U16" ACCESS="RW" RANGE="[640,2000]"/>
        <MEMBER ID="au16Grid" TYPE="OSAL_U16" COUNT="4" ACCESS="RW" RANGE="[0,100]"/>
        <MEMBER ID="u16Width" TYPE="OSAL_U16" ACCESS="RW"/>
        <MEMBER ID="u8Mount0" TYPE="OSAL_U8" ACCESS="RW"/>
        <MEMBER ID="u8Mount1" TYPE="OSAL_U8" ACCESS="RW"/>
        <MEMBER ID="u8View" TYPE="OSAL_U8" ACCESS="RW"/>
        <MEMBER ID="u8Mx" TYPE="OSAL_U8" ACCESS="RW"/>
        <MEMBER ID="u8Nr" TYPE="OSAL_U8" ACCESS="RW"/>
        <MEMBER ID="astRouteExNode" TYPE="OSAL_U32" COUNT="18" ACCESS="RW"/>
        <MEMBER ID="u32Qp" TYPE="OSAL_U32" ACCESS="RW"/>
        <MEMBER ID="u16Dep" TYPE="OSAL_U16" ACCESS="RW" RANGE="[0,1000]" RANGE_DEPEND="Links.LNK_S.u16A,1,0;Links.LNK_S.u16A,2,10"/>
        <MEMBER ID="u16Dep2" TYPE="OSAL_U16" ACCESS="RW" RANGE="[0,1000]" RANGE_DEPEND="Links.LNK_S.u16A,1,0;Links.LNK_S.u16A,2"/>
        <MEMBER ID="u16Dep3" TYPE="OSAL_U16" ACCESS="RW" RANGE="[0,1000]" RANGE_DEPEND="Links.LNK_S.u16A,1,0,R;Links.LNK_S.u16Dep3,1,500"/>
      </STRUCT>
      <STRUCT ID="LNK2_S" ADDRESS="0x400">
        <MEMBER ID="u16X" TYPE="OSAL_U16" ACCESS="RW"/>
      </STRUCT>
      <STRUCT ID="SKIP_S" ADDRESS="0x500" ISREADINGORE="TRUE" ISWRITEINGORE="TRUE">
        <MEMBER ID="u8S" TYPE="OSAL_U8" ACCESS="RW"/>
      </STRUCT>
      <STRUCT ID="TPL_S" ADDRESS="0x600">
        <MEMBER ID="u8T" TYPE="OSAL_U8" ACCESS="RW"/>
      </STRUCT>
      <STRUCT ID="B_S">
        <MEMBER ID="x" TYPE="OSAL_U8" ACCESS="RW"/>
        <MEMBER ID="y" TYPE="OSAL_U8" ACCESS="RW"/>
      </STRUCT>
      <STRUCT ID="C_S">
        <MEMBER ID="z" TYPE="OSAL_U8" ACCESS="RW"/>
      </STRUCT>
      <STRUCT ID="A_S">
        <MEMBER ID="b" TYPE="B_S" ACCESS="RW"/>
        <MEMBER ID="c" TYPE="C_S" ACCESS="RW"/>
      </STRUCT>
      <STRUCT ID="NEST_S" ADDRESS="0x700">
        <MEMBER ID="a" TYPE="A_S" ACCESS="RW"/>
        <MEMBER ID="w" TYPE="OSAL_U8" ACCESS="RW"/>
      </STRUCT>
    )" + extraStructs + R"(</STRUCT_DEF>
    <REG_DEF>
      <GROUP ID="REGS">
        <REGISTER ID="R1" ADDRESS="0x4000" TYPE="OSAL_U32" ACCESS="RW"/>
        <REGISTER ID="R2" ADDRESS="0x4004" TYPE="OSAL_U8" LSB="0" MSB="3" ACCESS="RW"/>
      </GROUP>)" + extraRegGroups + R"(
    </REG_DEF>
  </DEFINITIONS>
  <FUNCTIONS>
    <FUNCTION ID="Pub Attr" TYPE="REG_API_MPI">
      <CONTENTS><CONTENT>ISP_PUB_ATTR_S</CONTENT></CONTENTS>
      <PARAMETERS/>
    </FUNCTION>
    <FUNCTION ID="WDR" TYPE="REG_API_MPI">
      <CONTENTS><CONTENT>WDR_ATTR_S</CONTENT><CONTENT>SKIP_S</CONTENT></CONTENTS>
      <PARAMETERS><PARAM KEY="curves" VALUE="2"/><PARAM KEY="curves" VALUE="3"/></PARAMETERS>
      <EXPORT_STRUCTS>
        <EXPORT_STRUCT NAME="s_stAttr" COMMENT="Wdr attribute"><EXPORT_TYPE TYPE="WDR_ATTR_S"/></EXPORT_STRUCT>
      </EXPORT_STRUCTS>
    </FUNCTION>
    <FUNCTION ID="Links" TYPE="REG_API_MPI">
      <CONTENTS><CONTENT>LNK_S</CONTENT><CONTENT>LNK2_S</CONTENT><CONTENT>REGS</CONTENT></CONTENTS>
      <PARAMETERS/>
    </FUNCTION>
    <FUNCTION ID="Nest" TYPE="EXTERNAL" MODULE="emptytemplate">
      <CONTENTS><CONTENT>NEST_S</CONTENT></CONTENTS>
      <PARAMETERS/>
    </FUNCTION>
    <FUNCTION ID="Template" TYPE="EXTERNAL" MODULE="EmptyTemplate">
      <CONTENTS><CONTENT>TPL_S</CONTENT></CONTENTS>
      <PARAMETERS/>
    </FUNCTION>)" + extraFunctions + R"(
  </FUNCTIONS>
  <SAVE_DATAS>)" + saves + R"(</SAVE_DATAS>
  <LINKS>)" + links + R"(</LINKS>
</Tbx_XML>
)";
}

inline std::string Link(const std::string &publisher, const std::string &condition, const std::string &subscriber,
                        const std::string &action, const std::string &params = std::string())
{
    std::string text = "<LINK><PUBLISHERS><PUBLISHER PATH=\"" + publisher + "\" CONDITON=\"" + condition
        + "\"/></PUBLISHERS><SUBSCRIBERS><SUBSCRIBER PATH=\"" + subscriber + "\" ACTION=\"" + action + "\"";
    if (!params.empty())
        text += " PARAM=\"" + params + "\"";
    return text + "/></SUBSCRIBERS></LINK>";
}

inline std::string Save(const std::string &path, const std::string &value)
{
    return "<SAVE_DATA PATH=\"" + path + "\" VALUE=\"" + value + "\"/>";
}

// Files written into a temporary folder and loaded into the table manager.
class TableFiles
{
public:
    QString Write(const QString &name, const std::string &text)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), qint64(text.size()));
        return path;
    }

    // Resets the manager and loads the text as a new table.
    bool Load(const std::string &text, quint64 flags = 5)
    {
        TbxDebugManager *manager = TbxDebugManager::getInstance();
        manager->Reset();
        return manager->LoadFromFile(Write(QStringLiteral("table%1.xml").arg(++m_serial), text), flags,
                                     TbxComm::XML_TYPE_TBX);
    }

    QTemporaryDir dir;

private:
    int m_serial = 0;
};
