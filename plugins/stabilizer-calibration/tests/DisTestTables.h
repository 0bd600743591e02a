#pragma once

#include "LensTable.h"
#include "TableFile.h"

#include <QFile>

#include <string>

// A table with a lens-correction attribute of one platform: 2164 bytes at 0x5000 on that page
// and group, for a device of that code name.
inline std::string AttributeTable(const std::string &platform, const std::string &page, const std::string &group,
                                  const std::string &codeName = "KV530")
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<Tbx_XML VERSION="5.0">
  <DEVICE>)" + (platform.empty() ? std::string() : "<PLATFORM>" + platform + "</PLATFORM>") +
           R"(<FULL_NAME>DIS board</FULL_NAME><CODE_NAME>)" + codeName + R"(</CODE_NAME><SDK_VERSION>V2.0.1</SDK_VERSION></DEVICE>
  <DEFINITIONS>
    <MACRO_DEF/>
    <ENUM_DEF/>
    <STRUCT_DEF>
      <STRUCT ID=")" + group + R"(" ADDRESS="0x5000">
        <MEMBER ID="words" TYPE="OSAL_S32" COUNT="541" ACCESS="RW"/>
      </STRUCT>
    </STRUCT_DEF>
    <REG_DEF/>
  </DEFINITIONS>
  <FUNCTIONS>
    <FUNCTION ID=")" + page + R"(" TYPE="REG_API_MPI">
      <CONTENTS><CONTENT>)" + group + R"(</CONTENT></CONTENTS>
      <PARAMETERS/>
    </FUNCTION>
  </FUNCTIONS>
  <SAVE_DATAS/>
  <LINKS/>
</Tbx_XML>
)";
}

// The LDC v3 attribute (108 bytes at 0x5000) as the group "vi_ldc_v3" of the page "VI LDC".
inline std::string Ldcv3Table()
{
    std::string table = AttributeTable("V8", "VI LDC", "vi_ldc_v3");
    const std::string words = "COUNT=\"541\"";
    table.replace(table.find(words), words.size(), "COUNT=\"27\"");
    return table;
}

// Writes a lens table as the LDC v3 reader takes it: "height,angle" rows.
inline bool WriteLensTable(const QString &path, const camgeomtest::LensTable &lens, const char *lineEnd)
{
    QByteArray text;
    for (size_t i = 0; i < lens.heights.size(); ++i)
        text += QByteArray::number(lens.heights[i], 'g', 12) + "," + QByteArray::number(lens.angles[i], 'g', 12) + lineEnd;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}
