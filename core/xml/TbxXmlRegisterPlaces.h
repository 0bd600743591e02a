#pragma once

#include <QString>

#include <vector>

class TbxXmlRegGroupDef;

// Where the registers of a table sit on the board (internal to the xml area). Element i of a
// register covers the bytes from its address + i * the type's size, and in them the bits LSB to
// MSB of its little-endian word (a floating-point register its whole word), in the address space
// of its address type. Registers may share a word as long as their bits are apart; two that hold
// one bit would put two values into one place.
class TbxXmlRegisterPlaces
{
public:
    // True when no two registers of the groups hold one bit; else false with error naming both
    // registers (as "group.register") and the address where the first shared bit lies.
    static bool FindShared(const std::vector<TbxXmlRegGroupDef *> &groups, QString &error);
};
