#pragma once

// Support of the colour LUT tests: register tables with the CLUT and gamma groups of the
// emulated board, rendered chart captures, test cubes and the reset of the colour LUT state.

#include "clut_lut_print.h"

#include "ClutTextDecoder.h"
#include "SynthCapture.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <vector>

class QSignalSpy;
class TbxCalibRaw;

namespace clutkit {

constexpr quint32 kAttrAddress = 0x5000;
constexpr quint32 kLutAddress = 0x5100;
constexpr quint32 kGammaAddress = 0x9000;
constexpr int kGammaEntries = 1025;
// The longest wait for a calculation task, below the test's own time limit.
constexpr int kTaskWaitMs = 540000;

struct TableSpec
{
    QString codeName = QStringLiteral("KV530");
    int platform = 0;           // 0 chip SDK names, 1 lower-case names
    int lutElements = 4913;     // 0: the LUT group lacks its LUT item
    bool gammaGroup = false;    // "isp_gamma_attr" on the page "Gamma"
};

// Writes and loads the table into the register table manager.
bool LoadTable(const QString &folder, const TableSpec &spec);

// The little-endian 32-bit word at word index of bytes.
quint32 Word32(const QByteArray &bytes, int index);

// A cube of 64 x 64 x 64 samples whose sample (r, g, b) is f applied to the cell levels.
using CubeMap = std::array<int, 3> (*)(int r, int g, int b);
std::vector<qint16> MakeCube(CubeMap map);
// The identity gamma curve (entry i = i / 1024).
std::vector<double> IdentityCurve();

// A packed LUT value of a decoded text as a signed number (bits of the layout).
int Signed(int32_t value, int bits);

// Reads a text file written by an export.
std::string ReadText(const QString &path);

// Renders a chart (24 or 140 patches) with a target image of the same patches into folder
// and reads its RAW into the RAW list, with the RAW manager's options and black levels;
// the source RAW record's regions of that chart and the manager's target regions come from
// the truth, and the manager's target image is the rendered one. Null on failure.
// With targetFromRaw the target image shows each patch as the RAW holds it (through the
// sRGB curve), so that source and target colours agree.
TbxCalibRaw *PrepareChart(const QString &folder, bool chart24, synthcap::Capture &capture, bool targetFromRaw = false);

// Waits for the manager's task and its finish signal; the signal's state.
bool WaitForFinish(const QSignalSpy &spy, int count);

// Clears the colour LUT manager, the RAW list, the loaded table and the proxy.
void ResetClut();

} // namespace clutkit
