#pragma once

// Fixed texts of the white balance and chromatic aberration calibrations: the white
// balance data records, the white balance page's tables, and the chromatic aberration
// manager's temporary files. The white balance page checks its number fields with
// UnsignedPattern, HexPattern and FloatPattern (common/TbxCalibPatterns.h).

#include <QString>

namespace AwbUnitData {

// One line of a white balance data text file:
// "RawTag = <tag>,KI = <int>,Temp = <int>,R/G = <float>,B/G = <float>".
static const QString AwbKeyRawTag = QStringLiteral("RawTag");
static const QString AwbKeyKI = QStringLiteral("KI");
static const QString AwbKeyTemp = QStringLiteral("Temp");
static const QString AwbKeyRG = QStringLiteral("R/G");
static const QString AwbKeyBG = QStringLiteral("B/G");
static const QString AwbFieldSeparator = QStringLiteral(",");
static const QString AwbRecordFormat = QStringLiteral("RawTag = %1,KI = %2,Temp = %3,R/G = %4,B/G = %5");

// The page's RAW table.
static constexpr int AwbRawTableColumns = 10;
static const QString AwbRawTableHeaders[AwbRawTableColumns] = {
    QString(),
    QStringLiteral("Tag"),
    QStringLiteral("KI"),
    QStringLiteral("Weight"),
    QStringLiteral("WZ"),
    QStringLiteral("In Temp.(K)"),
    QStringLiteral("R/G"),
    QStringLiteral("B/G"),
    QStringLiteral("Shift"),
    QStringLiteral("Es Temp.(K)"),
};

// The white-zone dialog's point table.
static constexpr int AwbPointTableColumns = 4;
static const QString AwbPointTableHeaders[AwbPointTableColumns] = {
    QStringLiteral("No."), QStringLiteral("R/G"), QStringLiteral("B/G"), QString()};

} // namespace AwbUnitData

namespace CacUnitData {

// The chromatic aberration calibration's input RAW and output bitmap in the working folders.
static const QString CacInputTempFileName = QStringLiteral("cac_in_tmp.raw");
static const QString CacOutputTempFileName = QStringLiteral("cac_out_tmp.bmp");

} // namespace CacUnitData
