#pragma once

#include "camera_calib.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>

// The calibration data texts of the tool's three pages: key = "value" lines, LF line ends,
// UTF-8. The texts are built in memory and replace the target file as a whole.
class DisCalibDataText
{
public:
    enum class Kind { Design, Product, Ldcv3 };

    static constexpr int kRatioCount = 23;
    using Ratios = std::array<int32_t, kRatioCount>;

    // The 23 ratios of a conversion result in file order: source 0..8, destination 9..22.
    static Ratios RatiosOf(const camera_calib_dis_param &dis);

    // The design or product text (46 lines); platform selects the names and the ratio style.
    static QByteArray CalibrationText(Kind kind, const camera_calib_intrinsic_param &intrinsic,
                                      const camera_calib_measurement &measurement,
                                      const camera_calib_dis_param &dis, unsigned enable, int platform);
    // The LDC v3 text (35 lines, starting with an empty line).
    static QByteArray Ldcv3Text(const camera_calib_dis_param &dis, int platform);

    // "Design_Calibration_Data_<yyyyMMddhhmmss>.txt" and its product and LDC v3 forms.
    static QString DefaultFileName(Kind kind, const QDateTime &when);

    // Replaces the file at path; on failure the old file stays and message gets the text
    // for the user.
    static bool Save(const QString &path, const QByteArray &text, QString *message);

    static QString WriteFailedText();
};
