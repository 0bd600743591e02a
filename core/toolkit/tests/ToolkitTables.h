#pragma once

#include "TableFile.h"

#include "model/TbxDebugManager.h"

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
