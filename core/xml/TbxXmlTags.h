/*
 * Holds the names and fixed texts of two XML formats as constants, so that reading and writing
 * share one spelling. Each string is part of the file format: changing one means that files with
 * the old text are no longer matched, while renaming a constant affects only the code. The
 * constants are inline, so every source file that includes them refers to the same objects. They
 * are plain char arrays, which callers wrap in QLatin1String to compare with a QString.
 */
#pragma once

// Element, attribute and value names of the Tbx table XML and of the older register-list XML.
// All names are exact and case-sensitive.
namespace TbxXmlTags {

// Root, device information, routes and device parameters.
inline constexpr char TAG_ROOT[] = "Tbx_XML";
inline constexpr char ATTR_VERSION[] = "VERSION";
inline constexpr char VAL_VERSION[] = "5.0";
inline constexpr char TAG_DEVICE[] = "DEVICE";
inline constexpr char TAG_PLATFORM[] = "PLATFORM";
inline constexpr char TAG_FULL_NAME[] = "FULL_NAME";
inline constexpr char TAG_CODE_NAME[] = "CODE_NAME";
inline constexpr char TAG_SDK_VERSION[] = "SDK_VERSION";
inline constexpr char TAG_COMM_PROTOCOL[] = "COMM_PROTOCOL";
inline constexpr char TAG_ROUTES[] = "ROUTES";
inline constexpr char TAG_ROUTE[] = "ROUTE";
// The names that differ only by a final S or a _DEF ending are separate elements, a container and
// an entry in it, so the two must not be swapped.
inline constexpr char TAG_PARAMETERS[] = "PARAMETERS";
inline constexpr char TAG_PARAM[] = "PARAM";
inline constexpr char VAL_PLATFORM_V8[] = "V8";
inline constexpr char VAL_PLATFORM_UD[] = "UD";

// Definition containers and the definition elements inside them.
inline constexpr char TAG_DEFINITIONS[] = "DEFINITIONS";
inline constexpr char TAG_MACRO_DEF[] = "MACRO_DEF";
inline constexpr char TAG_ENUM_DEF[] = "ENUM_DEF";
inline constexpr char TAG_STRUCT_DEF[] = "STRUCT_DEF";
inline constexpr char TAG_REG_DEF[] = "REG_DEF";
inline constexpr char TAG_MACRO[] = "MACRO";
inline constexpr char TAG_ENUM[] = "ENUM";
inline constexpr char TAG_ENUM_ITEM[] = "ENUM_ITEM";
inline constexpr char TAG_STRUCT[] = "STRUCT";
// TbxXmlStructDef and TbxXmlRegGroupDef walk all child elements without filtering them by name, so
// any additional kind of child would reach the reader of members or registers.
inline constexpr char TAG_MEMBER[] = "MEMBER";
inline constexpr char TAG_GROUP[] = "GROUP";
inline constexpr char TAG_REGISTER[] = "REGISTER";

// Functions and their contents.
inline constexpr char TAG_FUNCTIONS[] = "FUNCTIONS";
inline constexpr char TAG_FUNCTION[] = "FUNCTION";
inline constexpr char TAG_CONTENTS[] = "CONTENTS";
inline constexpr char TAG_CONTENT[] = "CONTENT";
inline constexpr char TAG_EXPORT_STRUCTS[] = "EXPORT_STRUCTS";
inline constexpr char TAG_EXPORT_STRUCT[] = "EXPORT_STRUCT";
inline constexpr char TAG_EXPORT_TYPE[] = "EXPORT_TYPE";
// Upper case here, while the register list has its own lower-case "name"; the exact comparison
// keeps the two apart.
inline constexpr char ATTR_NAME[] = "NAME";

// Saved values; PATH also names link paths.
inline constexpr char TAG_SAVE_DATAS[] = "SAVE_DATAS";
inline constexpr char TAG_SAVE_DATA[] = "SAVE_DATA";
inline constexpr char ATTR_PATH[] = "PATH";

// Common definition attributes; ID also of ROUTE and FUNCTION.
inline constexpr char ATTR_ID[] = "ID";
inline constexpr char ATTR_ALIAS[] = "ALIAS";
inline constexpr char ATTR_COMMENT[] = "COMMENT";

// ROUTE attributes.
inline constexpr char ATTR_NUMBER[] = "NUMBER";
inline constexpr char ATTR_DEFAULT[] = "DEFAULT";

// PARAM attributes; VALUE also of SAVE_DATA and of definitions.
inline constexpr char ATTR_KEY[] = "KEY";
inline constexpr char ATTR_VALUE[] = "VALUE";

// Definition attributes; TYPE also of FUNCTION.
inline constexpr char ATTR_ADDRESS[] = "ADDRESS";
// On a structure, a missing value means the same address as ADDRESS, so it is written only when
// the two differ.
inline constexpr char ATTR_ADDRESSW[] = "ADDRESSW";
inline constexpr char ATTR_ADDRTYPE[] = "ADDRTYPE";
inline constexpr char ATTR_UNION[] = "UNION";
// The spelling of this name and of the next is what the files contain and has to stay as it is, or
// the flags would be read as not set.
inline constexpr char ATTR_ISREADINGORE[] = "ISREADINGORE";
inline constexpr char ATTR_ISWRITEINGORE[] = "ISWRITEINGORE";
inline constexpr char ATTR_ADDITIONAL[] = "ADDITIONAL";
// A member writes its two conversion texts here, joined by a semicolon.
inline constexpr char ATTR_DISPLAYCALC[] = "DISPLAYCALC";
// On a member this is either the name of a basic type or the ID of another definition, and it may
// not be empty.
inline constexpr char ATTR_TYPE[] = "TYPE";
// From 1 to the width of the type; a missing value means the full width.
inline constexpr char ATTR_BITS[] = "BITS";
inline constexpr char ATTR_ACCESS[] = "ACCESS";
inline constexpr char ATTR_RANGE[] = "RANGE";
inline constexpr char ATTR_RANGE_DEPEND[] = "RANGE_DEPEND";
// For groups and structures a missing value is kept as -1, which in turn is not written.
inline constexpr char ATTR_RADIX[] = "RADIX";
inline constexpr char ATTR_TITLE[] = "TITLE";
inline constexpr char ATTR_FORMAT[] = "FORMAT";
inline constexpr char ATTR_COUNT[] = "COUNT";
// On a member a missing value means the dimensions of COUNT. At no level may the dimensions hold
// more elements than COUNT gives: with a COUNT of 6, 2,3 is accepted and 3,3 is not.
inline constexpr char ATTR_SDK_COUNT[] = "SDK_COUNT";
inline constexpr char ATTR_LSB[] = "LSB";
inline constexpr char ATTR_MSB[] = "MSB";
inline constexpr char ATTR_AUTOREAD[] = "AUTOREAD"; // no reader or writer uses it

// FUNCTION attributes and TYPE values.
inline constexpr char ATTR_MODULE[] = "MODULE";
inline constexpr char ATTR_IMAGE[] = "IMAGE";
inline constexpr char ATTR_SELECTED_IMAGE[] = "SELECTED_IMAGE";
inline constexpr char VAL_REG_API_MPI[] = "REG_API_MPI";
inline constexpr char VAL_EXTERNAL[] = "EXTERNAL";
inline constexpr char VAL_EMPTY_TEMPLATE[] = "EmptyTemplate";

// Links.
inline constexpr char TAG_LINKS[] = "LINKS";
inline constexpr char TAG_LINK[] = "LINK";
inline constexpr char TAG_PUBLISHERS[] = "PUBLISHERS";
inline constexpr char TAG_PUBLISHER[] = "PUBLISHER";
inline constexpr char TAG_SUBSCRIBERS[] = "SUBSCRIBERS";
inline constexpr char TAG_SUBSCRIBER[] = "SUBSCRIBER";
// The spelling is part of the format, so it must be kept here as well.
inline constexpr char ATTR_CONDITON[] = "CONDITON";
inline constexpr char ATTR_ACTION[] = "ACTION";
// The same text as TAG_PARAM, but for an attribute instead of an element.
inline constexpr char ATTR_PARAM[] = "PARAM";

// Flag value, access letters, radix, separators and brackets of the value syntax.
inline constexpr char VAL_TRUE[] = "TRUE";
inline constexpr char VAL_ACCESS_READ[] = "R";
inline constexpr char VAL_ACCESS_WRITE[] = "W";
inline constexpr char VAL_ACCESS_HIDDEN[] = "H";
inline constexpr char VAL_ACCESS_ONLY[] = "O";
// Compared as text, not as a number: for groups and structures any other text that is not empty
// selects 10.
inline constexpr char VAL_RADIX_HEX[] = "16";
inline constexpr char SEP_POINT[] = ".";
inline constexpr char SEP_COMMA[] = ",";
inline constexpr char SEP_SEMICOLON[] = ";";
inline constexpr char SEP_TILDE[] = "~";
inline constexpr char VAL_HEX_PREFIX[] = "0x";
// OPEN and CLOSED name the kind of bound, as in interval notation, not the side: round brackets
// are OPEN and square ones CLOSED, with LOW on the left and HIGH on the right. So the closing
// round bracket is BRACKET_OPEN_HIGH.
inline constexpr char BRACKET_OPEN_LOW[] = "(";
inline constexpr char BRACKET_OPEN_HIGH[] = ")";
inline constexpr char BRACKET_CLOSED_LOW[] = "[";
inline constexpr char BRACKET_CLOSED_HIGH[] = "]";
inline constexpr char VAL_CCM_SUFFIX[] = "|ccm"; // no reader or writer of the table uses it

// Register-list XML.
inline constexpr char RL_TAG_CHIP[] = "Chip";
// Differs from ATTR_VERSION only by case, so the constants of the two formats cannot replace each
// other.
inline constexpr char RL_TAG_VERSION[] = "version";
inline constexpr char RL_VAL_VERSION[] = "1";
inline constexpr char RL_TAG_IDENTIFICATION_LIST[] = "IdentificationList";
inline constexpr char RL_TAG_MODULE[] = "Module";
inline constexpr char RL_TAG_NAME[] = "name";
inline constexpr char RL_TAG_GROUP[] = "group";
inline constexpr char RL_TAG_ITEM[] = "item";
inline constexpr char RL_TAG_ADDR[] = "addr";
inline constexpr char RL_TAG_RANGE[] = "range";
inline constexpr char RL_TAG_HEX[] = "hex";
inline constexpr char RL_TAG_VALUE[] = "value";
// Another spelling that belongs to the format and must not be changed.
inline constexpr char RL_TAG_PROPETY[] = "propety";
inline constexpr char RL_TAG_TYPE[] = "type";
inline constexpr char RL_TAG_SIGNED[] = "signed";
inline constexpr char RL_TAG_DESCRIPTION[] = "description";
// The same text as RL_TAG_SIGNED, here as a value rather than a name.
inline constexpr char RL_VAL_SIGNED[] = "signed";
inline constexpr char RL_VAL_UNSIGNED[] = "unsigned";
inline constexpr char RL_VAL_PHYSIC[] = "physic";
inline constexpr char RL_VAL_VIRTUAL[] = "virtual";

// Further register-list constants that no reader or writer uses.
inline constexpr char RL_DECLARATION[] = "xml version=\"1.0\" encoding=\"UTF-8\"";
// Only the inner text of an XML declaration, without the angle brackets and question marks around
// it.
inline constexpr char RL_VAL_GBK[] = "GBK";
inline constexpr char RL_TAG_INDENTIFICATION[] = "Indentification";
inline constexpr char RL_TAG_ADDRESS[] = "address";
inline constexpr char RL_TAG_MSB[] = "msb";
inline constexpr char RL_TAG_LSB[] = "lsb";
inline constexpr char RL_TAG_ATTRIBUTE[] = "attribute";
inline constexpr char RL_VAL_EMPTY[] = "";
inline constexpr char RL_VAL_RADIX_HEX[] = "16";

} // namespace TbxXmlTags
