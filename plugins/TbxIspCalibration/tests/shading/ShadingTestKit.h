#pragma once

// Support of the shading page tests: flat fields rendered into the RAW list, the mesh and
// radial shading register tables for the emulated board, and byte helpers.

#include "ShadingScenes.h"
#include "mlsc_calib.h"
#include "WorkFolder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

class TbxCalibRaw;

// Readable failure messages of texts and text lists.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList &texts, std::ostream *out)
{
    *out << '{';
    for (const QString &text : texts)
        *out << "\n  \"" << text.toStdString() << '"';
    *out << " }";
}

namespace shadingkit {

// A flat field of the size with its own fall-off centre, noise off (fast and exact).
shadingtest::FlatScene Flat(int width, int height, int bayer = 0, double shiftX = 0.0);

// Renders the scene as name.raw into folder, reads it as a RAW of that scene into the RAW
// list (checked), the RAW options following the scene; the RAW (null with a failure).
TbxCalibRaw *AddRaw(const synthcap::SceneSpec &scene, const QString &folder, int sceneIndex = 3);
// The scene's black levels become the RAW manager's.
void UseBlackLevels(const shadingtest::FlatScene &scene);

// A recognisable mesh table: scale 3, x widths 40 + i, y widths 70 + i, node i of the gain
// channels R, Gr, Gb, B = (1000, 3000, 5000, 7000 + i) modulo modulo, entry i of the BNR
// channels = 100, 300, 500, 700 + i.
void FillMeshPattern(mlsc_calib_table &table, int modulo = 65536);
// Little-endian 16-bit words.
QByteArray Words16(const std::vector<quint16> &values);

// The mesh shading table of the loaded register table: ISP_SHADING_LUT_ATTR_S (or the
// lower-case names) on the page "MeshShading" at address with the grid macros given
// (none when 0); the BNR table included.
bool LoadMeshTable(const QString &folder, const QString &codeName, quint32 address, const QString &platform = QString(),
                   int gridMacro = 0);
// ISP_RADIAL_SHADING_LUT_ATTR_S on the page "RadialShading" at address, with gainLuts gain tables.
bool LoadRadialTable(const QString &folder, quint32 address, int gainLuts = 2);

// Offsets in the mesh table's layout (natural alignment): u8 scale at 0, 16 x widths at 2,
// 16 y widths at 34, two gain tables of 4 x 1089 words from 66, the BNR table of 4 x 129
// words at 17490; 18522 bytes.
constexpr quint32 kMeshScale = 0;
constexpr quint32 kMeshX = 2;
constexpr quint32 kMeshY = 34;
constexpr quint32 kMeshLut = 66;
constexpr quint32 kMeshLutBytes = 4 * 1089 * 2;
constexpr quint32 kMeshBnr = kMeshLut + 2 * kMeshLutBytes;
constexpr quint32 kMeshBytes = kMeshBnr + 4 * 129 * 2;

// Clears the shading managers' units and the RAW list, the loaded table and the link state.
void ResetAll();

} // namespace shadingkit
