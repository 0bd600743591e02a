#pragma once

#include <QString>

class TbxRegGroup;

// The sharpen attribute group as the C initialiser of the SDK's sensor configuration: one
// comment piece before each written member, by position, the manual and ISO arrays in their
// own layouts. The enable and operation-type members and the weak detail gains are left out.
class TbxSharpenHeader
{
public:
    static constexpr int PIECES = 40;

    // Names of the platform's (0 or 1) attribute group; empty for any other platform.
    static QString GroupId(int platform);
    // The initialiser text of the group's values; empty for a platform without names.
    static QString Text(const TbxRegGroup &group, int platform);
    // The comment piece before written member w (0 to PIECES - 1).
    static QString Piece(int w);
};
