/*
 * Turns calibration results into text files. CalibrationText and Ldcv3Text assemble the sections
 * from the same helpers: AttributeNames for the names that vary by platform, and RatioTable for
 * the ratios that RatiosOf has flattened into one array. The text is complete in memory before
 * Save passes it to the atomic writer, so building it touches no file.
 */
#include "common/DisCalibDataText.h"

#include "common/DisPlatformNames.h"

#include "util/TbxAtomicWriter.h"

#include <algorithm>

namespace {

// The key MaxDU with the value 5 becomes MaxDU = "5" and a line feed. Both arguments go into one
// arg call, so a percent sequence inside the key is not replaced by the value.
QByteArray Entry(const QString &key, const QString &value)
{
    return QStringLiteral("%1 = \"%2\"\n").arg(key, value).toUtf8();
}

// The 64-bit parameter takes the signed 32-bit ratios as well as the unsigned enable value without
// changing them.
QByteArray Entry(const QString &key, qint64 value)
{
    return Entry(key, QString::number(value));
}

// The format must hold exactly one conversion for a double. QString's own formatting writes a
// decimal point whatever the system locale is.
QByteArray Fixed(const char *format, double value)
{
    return QString::asprintf(format, value).toUtf8();
}

// Platform 0 names rows and junction points; the others number two flat lists.
QByteArray RatioTable(const DisCalibDataText::Ratios &ratios, bool styleA)
{
    QByteArray text;
    // Positions in ratios: 0-7 are two source rows of four, 8 the source junction point, 9-20
    // three destination rows of four, 21 and 22 the destination junction points. For example, i =
    // 6 in the first loop is written as SrcCaliRatio[1][2].
    if (styleA) {
        for (int i = 0; i < 8; ++i)
            text += Entry(QStringLiteral("SrcCaliRatio[%1][%2]").arg(i / 4).arg(i % 4), ratios[i]);
        text += Entry(QStringLiteral("SrcJunPt"), ratios[8]);
        for (int i = 0; i < 12; ++i)
            text += Entry(QStringLiteral("DstCaliRatio[%1][%2]").arg(i / 4).arg(i % 4), ratios[9 + i]);
        text += Entry(QStringLiteral("DstJunPt[0]"), ratios[21]);
        text += Entry(QStringLiteral("DstJunPt[1]"), ratios[22]);
        return text;
    }
    // The same 23 values in the same order, only named differently: position 8 is
    // src_calibration_ratio[8] here and position 21 is dst_calibration_ratio[12].
    for (int i = 0; i < 9; ++i)
        text += Entry(QStringLiteral("src_calibration_ratio[%1]").arg(i), ratios[i]);
    for (int i = 0; i < 14; ++i)
        text += Entry(QStringLiteral("dst_calibration_ratio[%1]").arg(i), ratios[9 + i]);
    return text;
}

QByteArray AttributeNames(const camera_calib_dis_param &dis, int platform)
{
    using namespace DisPlatformNames;
    return Entry(FocalLenX(platform), dis.focal_len_x) + Entry(FocalLenY(platform), dis.focal_len_y)
        + Entry(CoordShiftX(platform), dis.coord_shift_x) + Entry(CoordShiftY(platform), dis.coord_shift_y);
}

} // namespace

DisCalibDataText::Ratios DisCalibDataText::RatiosOf(const camera_calib_dis_param &dis)
{
    // The output iterator runs on from one copy to the next, so the lengths of the struct's arrays
    // must add up to kRatioCount: 8 + 1 + 12 + 2 = 23. RatioTable relies on this order.
    Ratios ratios{};
    auto out = std::copy(std::begin(dis.src_calibration_ratio), std::end(dis.src_calibration_ratio), ratios.begin());
    *out++ = dis.src_jun_pt;
    out = std::copy(std::begin(dis.dst_calibration_ratio), std::end(dis.dst_calibration_ratio), out);
    std::copy(std::begin(dis.dst_jun_pt), std::end(dis.dst_jun_pt), out);
    return ratios;
}

QByteArray DisCalibDataText::CalibrationText(Kind kind, const camera_calib_intrinsic_param &intrinsic,
                                             const camera_calib_measurement &measurement,
                                             const camera_calib_dis_param &dis, unsigned enable, int platform)
{
    // Any kind other than Product gets the design heading.
    QByteArray text = kind == Kind::Product ? "[Product Calibration Results]\n" : "[Design Calibration Results]\n";
    text += Fixed("FocalLengthX = \"%.2f\"\n", intrinsic.focal_lengths[0]);
    text += Fixed("FocalLengthY = \"%.2f\"\n", intrinsic.focal_lengths[1]);
    text += Fixed("PrincipalPtX = \"%.2f\"\n", intrinsic.dPrincipalPoint[0]);
    text += Fixed("PrincipalPtY = \"%.2f\"\n", intrinsic.dPrincipalPoint[1]);
    // For a finite number the width of 7 adds no padding, as one digit, the point and five
    // decimals already fill it.
    text += Fixed("DistCoeff0 = \"%7.5f\"\n", intrinsic.dist_coeffs[0]);
    text += Fixed("DistCoeff1 = \"%.5f\"\n", intrinsic.dist_coeffs[1]);
    text += Fixed("DistCoeff2 = \"%.5f\"\n", intrinsic.dist_coeffs[2]);
    text += Entry(QStringLiteral("ImageWidth"), intrinsic.image_width);
    text += Entry(QStringLiteral("ImageHeight"), intrinsic.image_height);
    text += "\n[Measurement Results]\n";
    text += Fixed("MaxReprojError = \"%.2f\"\n", measurement.max_reproj_error);
    text += Fixed("AvrReprojError = \"%.2f\"\n", measurement.avr_reproj_error);
    text += Entry(QStringLiteral("TotalMatchPts"), measurement.total_match_pts);
    text += "\n[LDCV2Attr]\n";
    text += Entry(QStringLiteral("Enable"), enable);
    text += AttributeNames(dis, platform);
    text += RatioTable(RatiosOf(dis), DisPlatformNames::Index(platform) == 0);
    text += Entry(QStringLiteral("MaxDU"), dis.max_du);
    return text;
}

QByteArray DisCalibDataText::Ldcv3Text(const camera_calib_dis_param &dis, int platform)
{
    QByteArray text = "\n[LDCV3Attr]\n"
                      "Enable = \"0\"\n"
                      "aspect = \"1\"\n"
                      "x_ratio = \"100\"\n"
                      "y_ratio = \"100\"\n"
                      "xy_ratio = \"100\"\n";
    text += AttributeNames(dis, platform);
    // The flat ratio names are used here even for platform 0, while the attribute names above
    // still follow the platform.
    text += RatioTable(RatiosOf(dis), false);
    text += Entry(QStringLiteral("MaxDU"), dis.max_du);
    return text;
}

QString DisCalibDataText::DefaultFileName(Kind kind, const QDateTime &when)
{
    // Fourteen digits in 24-hour form, so names of one kind sort by time; two made within the same
    // second are equal.
    const QString stamp = when.toString(QStringLiteral("yyyyMMddhhmmss"));
    switch (kind) {
    case Kind::Design:
        return QStringLiteral("Design_Calibration_Data_%1.txt").arg(stamp);
    case Kind::Product:
        return QStringLiteral("Product_Calibration_Data_%1.txt").arg(stamp);
    // Ldcv3 leaves the switch for the final return, which also gives the function a result on
    // every path.
    case Kind::Ldcv3:
        break;
    }
    return QStringLiteral("Calibration_Data_LDCV3_%1.txt").arg(stamp);
}

bool DisCalibDataText::Save(const QString &path, const QByteArray &text, QString *message)
{
    if (TbxAtomicWriter::Write(path, text))
        return true;
    // A null message is allowed; on success the string is not touched.
    if (message)
        *message = WriteFailedText();
    return false;
}

QString DisCalibDataText::WriteFailedText()
{
    return QStringLiteral("Failed to open the target file for writing.");
}
