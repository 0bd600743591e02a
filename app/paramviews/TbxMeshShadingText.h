#pragma once

#include <QString>

#include <array>
#include <vector>

class TbxRegItem;

// The file texts of the mesh shading view: the C header of the eight gain tables with the mesh
// grid widths, and the control-point text. A table of R rows of C values holds row r's value c
// at element r * C + c.
class TbxMeshShadingText
{
public:
    static constexpr int LIGHT_SOURCES = 2;
    static constexpr int CHANNELS = 4;
    static constexpr int TABLES = LIGHT_SOURCES * CHANNELS;
    static constexpr int POINTS_PER_LINE = 16;

    using GainItems = std::array<const TbxRegItem *, TABLES>;

    // "        {\r\n", R lines of twelve blanks and C values "%4d, ", "        },\r\n".
    static QString GainTableText(const TbxRegItem &item, int rows, int cols);
    // The whole header; the gain items in the order light 0 R, Gr, Gb, B, then light 1.
    static QString HeaderText(const GainItems &gains, const TbxRegItem &xGrid, const TbxRegItem &yGrid, int rows,
                              int cols);
    // One control point in the number type (0 Float: y / scale, 1 DEC, 2 HEX).
    static QString FormatPoint(double y, double scale, int saveType);
    // The points separated by ",", a line break after every sixteenth separator.
    static QString LutText(const std::vector<double> &ys, double scale, int saveType);
};
