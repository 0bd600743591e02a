#pragma once

#include "paramviews/TbxClutZone.h"

#include "clut_lut_print.h"

#include <QString>
#include <QStringList>

#include <memory>

// The CLUT tables of the CLUT view: the 17-point table computed from the HSV table and the
// 27-point table, which nothing here computes (it is printed as it stands, zeros), and their
// texts in the chip's layout ("27v1", "17v2" or "17v1").
class TbxClutTable
{
public:
    static constexpr int NODES = CLUT_NODES_17;
    static constexpr int GAIN = 512;
    static constexpr int CHANGE_MIN = -512;
    static constexpr int CHANGE_MAX = 511;

    TbxClutTable();
    ~TbxClutTable();
    TbxClutTable(const TbxClutTable &) = delete;
    TbxClutTable &operator=(const TbxClutTable &) = delete;

    // Every node (r, g, b) of the 17-point lattice mapped through the HSV table; the change
    // of each channel in units of 8 codes of 12 bits. Nothing for a table without planes.
    void Compute17(const TbxHsvTable &table, TUNEBENCH::HSVCalibGrid &grid);

    // Whether the writer of that layout exists (compared exactly).
    static bool IsKnownVersion(const QString &version);
    // The text of the tables in the layout; false with the reason ("Ver not match." for
    // another layout, empty for a writer failure).
    bool Print(const QString &version, QByteArray &text, QString &error) const;
    // The text written to path as a whole (a failed write keeps the old file); false with the
    // reason. The layout is checked before the file is touched.
    bool Write(const QString &path, const QString &version, QString &error) const;

    // Text without "\r", "\n", "\t" and " ".
    static QString RemoveWhitespace(QString text);

    const clut_calibrate_17v1 &Lut17() const { return *m_lut17; }
    const clut_calibrate_27v1 &Lut27() const { return *m_lut27; }
    clut_calibrate_27v1 &Lut27() { return *m_lut27; }

private:
    std::unique_ptr<clut_calibrate_17v1> m_lut17;
    std::unique_ptr<clut_calibrate_27v1> m_lut27;
};
