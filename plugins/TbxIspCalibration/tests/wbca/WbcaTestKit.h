#pragma once

// Support of the white balance and chromatic aberration tests: rendered 24-patch charts
// under known lights in the RAW list, the AWB and CAC register groups of the emulated
// board on both platforms, and the little-endian words of its memory.

#include "SynthCapture.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class TbxCalibRaw;

namespace wbcakit {

// The AWB attribute group: static gains (4 x u16), curve (6 x s32), the CbCr track (4 x 16 x u16).
constexpr int kStaticWbAt = 0;
constexpr int kCurveAt = 8;
constexpr int kCrMaxAt = 32;
constexpr int kCbCrTableBytes = 32;
constexpr int kAwbGroupBytes = kCrMaxAt + 4 * kCbCrTableBytes;
// The CAC attribute group: twelve items in the order the table lists them.
constexpr int kCacGroupBytes = 4 * 2 + 6 * 2 + 4;

// A noise-free 24-patch chart (320 x 240 by default) under a light with a flat black level.
synthcap::SceneSpec ChartScene(const std::string &light, int bits = 12, int width = 320, int height = 240);
// Renders the scene into folder as a selected RAW of the 24-patch scene with its chart
// region set from the truth, the light's temperature and the scene's black levels as the
// RAW manager's. Null with a test failure.
TbxCalibRaw *AddChartRaw(const synthcap::SceneSpec &scene, const QString &folder, synthcap::Capture *capture);
// The truth's R/G and B/G of a patch, black removed.
double TruthRg(const synthcap::CaptureTruth &truth, int patch);
double TruthBg(const synthcap::CaptureTruth &truth, int patch);

// Loads a table with the AWB group on page "WB Attr" (platform "" for 0, "V8" for 1),
// without the items named in dropped.
bool LoadAwbTable(const QString &folder, quint32 address, const QString &platform,
                  const QStringList &dropped = QStringList());
// Loads a table with the CAC group on page "CAC", without the items named in dropped.
bool LoadCacTable(const QString &folder, quint32 address, const QStringList &dropped = QStringList());

quint16 Word(const QByteArray &bytes, int offset);
qint32 Long(const QByteArray &bytes, int offset);

} // namespace wbcakit
