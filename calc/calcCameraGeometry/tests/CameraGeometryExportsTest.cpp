/*
 * Runs nm on the built library and compares the exported names with a fixed list in both
 * directions, so a lost entry point fails the test as surely as a stray export.
 */
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

TEST(CameraGeometryLibrary, ExportsOnlyItsEntryPointsAndSteps)
{
    QProcess nm;
    // Reads the dynamic symbol table without imported names, printed bare and one to a line, which
    // the split below relies on. A function exported under a mangled C++ name would not match its
    // plain name in the list.
    nm.start(QStringLiteral(CAMGEOM_TEST_NM),
             {"-D", "--defined-only", "--format=just-symbols", QStringLiteral(CAMGEOM_LIBRARY)});
    ASSERT_TRUE(nm.waitForFinished(60000));
    ASSERT_EQ(0, nm.exitCode());
    const QStringList symbols = QString::fromUtf8(nm.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    const QStringList expected = {
        "camera_calib_get_version", "camera_calib_get_intrinsic_params", "check_input_param", "check_input_param2",
        "camera_calib_inputpara2mat", "camera_calib_mat2struct", "get_files_name", "push_chessborad_to_vector",
        "range_cover_cal", "checkimgtype", "dist2point", "get_file_log_name", "clamp_value",
        "camera_calib_convert_dis_para", "isp_calib_camera_dis_set_check_range",
        "camera_calib_convert_dis_para_soctype", "camera_calib_convert_dis_para_v3_r1_c0",
        "camera_calib_convert_dis_para_v3_r1_c1", "camera_calib_convert_dis_para_v3_r1_c2",
        "camera_calib_convert_dis_para_v3r1c2_ratio", "camera_calib_convert_ldcv3_para", "mpi_gdc_add_ldc_v3_task",
        "gdc_ldc_exp_cfg", "cal_scale_with_bi_search", "boarder_error_with_scale", "gdc_coor_convert_ldc_expert",
        "perspective_mapping_function"};
    for (const QString &name : expected)
        EXPECT_TRUE(symbols.contains(name)) << name.toStdString();
    // Besides them only the linker's markers and what sanitizer builds add.
    const QRegularExpression markers(
        QStringLiteral("^(_edata|_end|__bss_start|_init|_fini)$|__odr_asan|__asan|__ubsan|__tsan"));
    // The reverse check: a symbol outside both the list and the markers fails. Linker names must
    // match whole, sanitizer names anywhere in the symbol.
    const QSet<QString> allowed(expected.begin(), expected.end());
    for (const QString &symbol : symbols)
        EXPECT_TRUE(allowed.contains(symbol) || markers.match(symbol).hasMatch()) << symbol.toStdString();
}
