#pragma once

// Fixed texts and rules of the noise calibration: the noise-model file lists of the
// result check dialog with the model number rule, the rating of a result, and the
// page's RAW tables and exports.

#include <QString>
#include <QStringList>

namespace NrUnitData {

// The noise models, numbered 0 .. 8 across both lists: HNR models 0 .. 4, AIBNR models
// 5 .. 8. The names are shown only; no file of these names is read or written.
static constexpr int HnrModelCount = 5;
static const QString HnrModelFileNames[HnrModelCount] = {
    QStringLiteral("normal_hnr.bin"),        QStringLiteral("snap_hnr.bin"),
    QStringLiteral("high_profile_hnr.bin"),  QStringLiteral("color_denoise_hnr.bin"),
    QStringLiteral("large_range_hnr.bin"),
};
static constexpr int AibnrModelCount = 4;
static const QString AibnrModelFileNames[AibnrModelCount] = {
    QStringLiteral("aibnr_model_denoise_priority.bin"),
    QStringLiteral("aibnr_model_denoise_priority_lite.bin"),
    QStringLiteral("aibnr_model_detail_priority.bin"),
    QStringLiteral("aibnr_model_detail_priority_lite.bin"),
};

// The "Bin Name:" list for a device code name: the AIBNR models on "CHIP14" (exact
// comparison), the HNR models on every other device.
QStringList BinFileNames(const QString &codeName);
// The model number of a bin index: the index, plus HnrModelCount on "CHIP14".
int ModelNumber(int binIndex, const QString &codeName);

// The ISO range of the "snap_hnr.bin" bin (index 1, not on "CHIP14").
static constexpr int SnapBinIndex = 1;
static constexpr int SnapIsoMin = 100;
static constexpr int SnapIsoMax = 5000;
bool UsesSnapIsoRange(int binIndex, const QString &codeName);

// The rating of a result's score: above 95 supported, above 50 a risk, otherwise
// (a score that is not a number included) not supported.
enum NrRating { NrRatingSupport = 0, NrRatingRisk = 1, NrRatingNotSupport = 2 };
static constexpr int NrRatingCount = 3;
static constexpr double NrSupportScore = 95.0;
static constexpr double NrRiskScore = 50.0;
static const QString NrResultRatingNames[NrRatingCount] = {
    QStringLiteral("SUPPORT"),
    QStringLiteral("RISK"),
    QStringLiteral("NOT SUPPORT"),
};
// The message under the rating; none for a supported result.
static const QString NrResultRatingMessages[NrRatingCount] = {
    QString(),
    QStringLiteral(" Result have some risk at current iso range and Sensor Data.\r\n Please try again by zooming in "
                   "the range or contact product \r\n Technical Support."),
    QStringLiteral(" Not support the current ISO range and sensor Data Calib.\r\n Please reduce the ISO range."),
};
NrRating RatingOf(double score);

// The page's three RAW tables (bright, dark and black RAWs): column 1's header is the
// table's own name; the ISO and Frames cells take UnsignedPattern, and a refused cell
// brings a warning of its text followed by NrCellNotIntegerText.
static constexpr int NrRawTableColumns = 4;
static const QString NrRawTableHeaders[NrRawTableColumns] = {
    QString(), QString(), QStringLiteral("ISO"), QStringLiteral("Frames")};
static constexpr int NrRawTableCount = 3;
static const QString NrRawTableNames[NrRawTableCount] = {
    QStringLiteral("Bright"), QStringLiteral("Dark"), QStringLiteral("Black")};
static const QString NrCellNotIntegerText = QStringLiteral(" data must be integer");

// File names proposed by the page's header exports.
static const QString NrCalibHeaderFileName = QStringLiteral("alg_nr_calib_info.h");
static const QString NrKCurveHeaderFileName = QStringLiteral("alg_nr_k_curve_info.h");

} // namespace NrUnitData

// The local black level page's export dialogs and the refusal of paths it cannot take.
namespace LocalBlcUnitData {

static const QString LocalBlcTextFilterList = QStringLiteral("TXT Files (*.txt)|*.txt||");
static const QString LocalBlcRawFilterList = QStringLiteral("RAW Files (*.raw)|*.raw||");
// Shown (title "Warning") when an export path holds a character of ChineseCharRegExp.
static const QString ChineseTextPathText = QStringLiteral("Export txt file path can not contain Chinese.");
static const QString ChineseRawPathText = QStringLiteral("Export raw file path can not contain Chinese.");

} // namespace LocalBlcUnitData
