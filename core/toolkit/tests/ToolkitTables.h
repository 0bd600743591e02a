#pragma once

#include "model/TbxDebugManager.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

// A small table: the macro "DEFAULT_ALIGN" (when align is not empty) and the page "CSC" with
// the group "isp_csc_attr" (15 signed values "csc_magtrx" at address 0x900).
inline std::string CscTable(const std::string &align)
{
    const std::string macro = align.empty() ? std::string() : "<MACRO ID=\"DEFAULT_ALIGN\" VALUE=\"" + align + "\"/>";
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<Tbx_XML VERSION="5.0">
  <DEVICE><FULL_NAME>Toolkit board</FULL_NAME><CODE_NAME>KV530</CODE_NAME><SDK_VERSION>V2.0.1</SDK_VERSION></DEVICE>
  <DEFINITIONS>
    <MACRO_DEF>)" + macro + R"(</MACRO_DEF>
    <ENUM_DEF/>
    <STRUCT_DEF>
      <STRUCT ID="isp_csc_attr" ADDRESS="0x900">
        <MEMBER ID="csc_magtrx" TYPE="OSAL_S32" COUNT="15" ACCESS="RW"/>
      </STRUCT>
    </STRUCT_DEF>
    <REG_DEF/>
  </DEFINITIONS>
  <FUNCTIONS>
    <FUNCTION ID="CSC" TYPE="REG_API_MPI">
      <CONTENTS><CONTENT>isp_csc_attr</CONTENT></CONTENTS>
      <PARAMETERS/>
    </FUNCTION>
  </FUNCTIONS>
  <SAVE_DATAS/>
  <LINKS/>
</Tbx_XML>
)";
}

// Resets the table manager and loads the text as its table.
inline bool LoadTable(QTemporaryDir &dir, const std::string &text)
{
    const QString path = dir.filePath(QStringLiteral("table.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(text.data(), qint64(text.size()));
    file.close();
    TbxDebugManager *manager = TbxDebugManager::getInstance();
    manager->Reset();
    const bool loaded = manager->LoadFromFile(path, 5, TbxComm::XML_TYPE_TBX);
    EXPECT_TRUE(loaded) << manager->lastError.toStdString();
    return loaded;
}
