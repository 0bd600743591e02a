/*
 * Checks the calibration texts byte by byte against stored golden files, then the proposed file
 * names and the saving. The Records struct supplies the same hand-set numbers to the text tests,
 * so a changed layout, order or number format shows up as a difference from the golden text. The
 * save tests cover replacing a longer file, a missing folder and a full disk, where the old file
 * has to survive.
 */
#include "common/DisCalibDataText.h"

#include "FullDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A file that cannot be opened is reported here, but the function still returns, with empty bytes,
// so the comparison in the caller fails as well.
QByteArray Golden(const QString &name)
{
    QFile file(QStringLiteral(DISCAL_GOLDEN_DIR "/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// One set of records for every text; ratio k is 100000 - 7000 k, so the last ones are negative.
struct Records {
    camera_calib_intrinsic_param intrinsic;
    camera_calib_measurement measurement;
    camera_calib_dis_param dis;

    Records()
    {
        // Zeroes the fields not set below, so the texts do not depend on leftover memory. This
        // works only while all three records are plain data.
        std::memset(this, 0, sizeof(*this));
        intrinsic.focal_lengths[0] = 1234.5678;
        intrinsic.focal_lengths[1] = 1230.001;
        intrinsic.dPrincipalPoint[0] = 960.4;
        intrinsic.dPrincipalPoint[1] = 540.6;
        intrinsic.dist_coeffs[0] = -0.5;
        intrinsic.dist_coeffs[1] = 0.123456;
        intrinsic.dist_coeffs[2] = -0.01;
        intrinsic.image_width = 1920;
        intrinsic.image_height = 1080;
        measurement.max_reproj_error = 0.876;
        measurement.avr_reproj_error = 0.333;
        measurement.total_match_pts = 1782;
        // Set by hand to a hundred times the intrinsic values, rounded: 1234.5678 gives 123457 and
        // 960.4 gives 96040.
        dis.focal_len_x = 123457;
        dis.focal_len_y = 123000;
        dis.coord_shift_x = 96040;
        dis.coord_shift_y = 54060;
        // Lines up 8 source ratios, 1 source point, 12 destination ratios and 2 destination
        // points, 23 in all, so that each gets a different number and a swap of two fields is
        // noticed.
        int32_t *ratios[23];
        for (int i = 0; i < 8; ++i)
            ratios[i] = &dis.src_calibration_ratio[i];
        ratios[8] = &dis.src_jun_pt;
        for (int i = 0; i < 12; ++i)
            ratios[9 + i] = &dis.dst_calibration_ratio[i];
        ratios[21] = &dis.dst_jun_pt[0];
        ratios[22] = &dis.dst_jun_pt[1];
        // Entry 8, src_jun_pt, becomes 44000. Entry 14 is the last positive one with 2000, entry
        // 15 is -5000 and entry 22 is -54000.
        for (int k = 0; k < 23; ++k)
            *ratios[k] = 100000 - 7000 * k;
        dis.max_du = 70000;
    }
};

struct TextCase {
    DisCalibDataText::Kind kind;
    int platform;
    const char *golden;
};

class CalibrationText : public ::testing::TestWithParam<TextCase> {};

TEST_P(CalibrationText, MatchesTheGoldenText)
{
    const Records records;
    const TextCase c = GetParam();
    const QByteArray text = DisCalibDataText::CalibrationText(c.kind, records.intrinsic, records.measurement,
                                                              records.dis, 0, c.platform);
    EXPECT_EQ(text.toStdString(), Golden(QString::fromLatin1(c.golden)).toStdString());
    // The line count and the missing carriage returns are checked apart from the golden file, so a
    // golden file saved with other line ends cannot hide a change.
    EXPECT_EQ(text.count('\n'), 46);
    EXPECT_FALSE(text.contains('\r'));
}

// Both kinds are run on all three platform numbers, since each pair has a golden text of its own.
INSTANTIATE_TEST_SUITE_P(
    DisDataText, CalibrationText,
    ::testing::Values(TextCase{DisCalibDataText::Kind::Design, 0, "design_platform0.txt"},
                      TextCase{DisCalibDataText::Kind::Design, 1, "design_platform1.txt"},
                      TextCase{DisCalibDataText::Kind::Design, 2, "design_platform2.txt"},
                      TextCase{DisCalibDataText::Kind::Product, 0, "product_platform0.txt"},
                      TextCase{DisCalibDataText::Kind::Product, 1, "product_platform1.txt"},
                      TextCase{DisCalibDataText::Kind::Product, 2, "product_platform2.txt"}));

TEST(DisDataText, Ldcv3TextMatchesTheGoldenText)
{
    const Records records;
    const QByteArray text = DisCalibDataText::Ldcv3Text(records.dis, 1);
    EXPECT_EQ(text.toStdString(), Golden(QStringLiteral("ldcv3_platform1.txt")).toStdString());
    EXPECT_EQ(text.count('\n'), 35);
    EXPECT_TRUE(text.startsWith("\n[LDCV3Attr]\n"));
}

TEST(DisDataText, FirstCoefficientIsPaddedToSevenCharacters)
{
    Records records;
    records.intrinsic.dist_coeffs[0] = 0.000012;
    const QByteArray text = DisCalibDataText::CalibrationText(DisCalibDataText::Kind::Design, records.intrinsic,
                                                              records.measurement, records.dis, 0, 0);
    // Five decimals turn 0.000012 into "0.00001", which is exactly seven characters. Below, 12.5
    // gives "12.50000" with eight, so seven is a minimum width and longer numbers are not cut.
    EXPECT_TRUE(text.contains("DistCoeff0 = \"0.00001\"\n"));
    records.intrinsic.dist_coeffs[0] = 12.5;
    EXPECT_TRUE(DisCalibDataText::CalibrationText(DisCalibDataText::Kind::Design, records.intrinsic,
                                                  records.measurement, records.dis, 0, 0)
                    .contains("DistCoeff0 = \"12.50000\"\n"));
}

TEST(DisDataText, DefaultNamesCarryTheTimeStamp)
{
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
    EXPECT_EQ(DisCalibDataText::DefaultFileName(DisCalibDataText::Kind::Design, when),
              QStringLiteral("Design_Calibration_Data_20260304050607.txt"));
    EXPECT_EQ(DisCalibDataText::DefaultFileName(DisCalibDataText::Kind::Product, when),
              QStringLiteral("Product_Calibration_Data_20260304050607.txt"));
    EXPECT_EQ(DisCalibDataText::DefaultFileName(DisCalibDataText::Kind::Ldcv3, when),
              QStringLiteral("Calibration_Data_LDCV3_20260304050607.txt"));
}

TEST(DisDataText, SaveReplacesAnExistingFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("data.txt"));
    // The first text is much longer than the second, 500 bytes against 6, so any remainder of the
    // old file would show in the read below. A null message pointer has to be accepted too.
    ASSERT_TRUE(DisCalibDataText::Save(path, QByteArray(500, 'x'), nullptr));
    QString message;
    ASSERT_TRUE(DisCalibDataText::Save(path, "short\n", &message));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("short\n"));
    EXPECT_TRUE(message.isEmpty());
}

TEST(DisDataText, FailedSaveKeepsTheOldFileAndSaysSo)
{
    QString message;
    EXPECT_FALSE(DisCalibDataText::Save(QStringLiteral("/nonexistent-folder/x/data.txt"), "a\n", &message));
    EXPECT_EQ(message, QStringLiteral("Failed to open the target file for writing."));

    FullDisk disk;
    ASSERT_TRUE(disk.IsValid());
    const QString path = disk.Place(QStringLiteral("data.txt"), "old contents\n");
    ASSERT_TRUE(disk.Fill());
    // Both failures give the same text, so without clearing, the message of the first would
    // satisfy the second check.
    message.clear();
    EXPECT_FALSE(DisCalibDataText::Save(path, QByteArray(64 * 1024, 'n'), &message));
    EXPECT_EQ(message, QStringLiteral("Failed to open the target file for writing."));
    // The failed write of 64 KiB must leave the earlier contents whole, neither emptied nor partly
    // overwritten.
    EXPECT_EQ(disk.Read(QStringLiteral("data.txt")), QByteArray("old contents\n"));
}

} // namespace
