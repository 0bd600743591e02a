#pragma once

#include <QtGlobal>

// Types shared by the table definitions, the register model and the board communication.
namespace TbxComm {

// Basic data types of register definitions; TBX_TYPE_NONE marks a member that names another definition.
enum TbxDataTypeE : qint32 {
    TBX_TYPE_BOOL = 0,
    TBX_TYPE_S8 = 1,
    TBX_TYPE_S16 = 2,
    TBX_TYPE_S32 = 3,
    TBX_TYPE_S64 = 4,
    TBX_TYPE_SL = 5,
    TBX_TYPE_U8 = 6,
    TBX_TYPE_U16 = 7,
    TBX_TYPE_U32 = 8,
    TBX_TYPE_U64 = 9,
    TBX_TYPE_UL = 10,
    TBX_TYPE_FLOAT = 11,
    TBX_TYPE_DOUBLE = 12,
    TBX_TYPE_STRING = 13,
    TBX_TYPE_NONE = 14,
};

// Kind of table file for load and save.
enum XmlTypeE : qint32 {
    XML_TYPE_TBX = 0,
    XML_TYPE_REGLIST = 1,
};

// Device platform of a table ("PLATFORM" of its DEVICE): it decides the board framing.
enum TbxDevicePlatformE : qint32 {
    PLATFORM_NONE = 0,
    PLATFORM_V8 = 1,
    PLATFORM_UD = 2,
};

// Display radix of a definition: unset, decimal or hexadecimal.
enum TbxDataRadixE : qint32 {
    RADIX_UNSET = -1,
    RADIX_DEC = 10,
    RADIX_HEX = 16,
};

// Access flags of members and registers.
enum : quint64 {
    ACCESS_READ = 1,
    ACCESS_WRITE = 2,
    ACCESS_HIDDEN = 4,
};

// One bound of an allowed interval; closed is 1 when the bound itself is allowed.
struct RangeInfo {
    quint32 closed = 1;
    double value = 0.0;
};

// Where one value sits in a byte buffer: its type and the bit positions of its field.
struct RegData {
    TbxDataTypeE type = TBX_TYPE_NONE;
    quint32 lsb = 0;
    quint32 msb = 0;
};

} // namespace TbxComm
