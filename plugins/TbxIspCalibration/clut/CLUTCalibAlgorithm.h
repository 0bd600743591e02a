#pragma once

#include "common/TbxCalibSingleton.h"

#include "calc_color_lut.h"
#include "clut_lut_print.h"

#include <QColor>
#include <QString>

#include <vector>

struct CLUTRgbItem;

// The driver of the colour LUT library's four calibrations for the colour LUT manager, one
// per plug-in (CLUTCalibAlgorithm::GetInstance): it fills the library's records from the
// manager's settings, images, regions and RGB table, calls the entry point and turns the
// result into RGB table rows or the LUT. A run reports only through the failure flag and
// the error text, which the manager's task reads when the run returns; one run at a time in
// the whole tool. Runs on a pool thread.
class CLUTCalibAlgorithm : public TbxCalibSingleton<CLUTCalibAlgorithm>
{
public:
    CLUTCalibAlgorithm();
    ~CLUTCalibAlgorithm();
    CLUTCalibAlgorithm(const CLUTCalibAlgorithm &) = delete;
    CLUTCalibAlgorithm &operator=(const CLUTCalibAlgorithm &) = delete;

    // True when the last run failed.
    bool HasError() const { return m_failed; }
    // A copy of the text of the last failure; empty until the first one.
    QString GetErrorText() const { return m_errorText; }

    // Chart run on the RAW file and the target image; 18 rows (24 patches) or 81 (140).
    void CalibrateChecker(bool chart24, const QString &rawPath, const QString &targetPath);
    // One row per pair of the manager's source and target regions.
    void CalibratePair(const QString &sourcePath, const QString &targetPath);
    // One row per source region, its target the region's colour changed by the HSL values.
    void CalibrateHsl(const QString &sourcePath);
    // The LUT of the selected rows into table (27 or 17 nodes), with their fit errors.
    void CalibrateLut27(clut_calibrate_27v1 &table);
    void CalibrateLut17(clut_calibrate_17v1 &table);

    // The selected rows in table order; false with the failure set when there are none.
    bool SelectRgb(std::vector<CLUTRgbItem *> &selected);
    // No NaN in the output's colours.
    static bool HasValidOutput(const clut_colors &source, const clut_colors &target);
    // The first table has at least nodes planes of nodes rows of nodes values.
    static bool CheckLutSize(const clut_table_i &table, int nodes);

    // A swatch of a chart row: each channel through the curve, times 255, cut to 0..255.
    static QColor ChartColor(float r, float g, float b, const double *gamma);
    // A swatch of a free-region or HSL row: each channel times 255, invalid when one lies
    // outside 0..255.
    static QColor PlainColor(float r, float g, float b);

    // Longest path (bytes in the local 8-bit encoding) that the library's fields hold.
    static constexpr int MaxPathBytes = 1023;

private:
    enum class RowColour { Chart, Plain };

    void Fail(const QString &text);
    bool CheckStatus(int status);
    bool CopyPath(char (&field)[1024], const QString &path);
    void AppendRows(const clut_colors &source, const clut_colors &target, size_t count, RowColour colour,
                    const char *sizeError);
    template <typename Record>
    void CalibrateLut(Record &record, int nodes, int format);

    bool m_failed = false;
    QString m_errorText;
};
