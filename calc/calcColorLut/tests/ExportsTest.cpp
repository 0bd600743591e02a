/*
 * Compares the names a built library really exports with a fixed list, in both directions, so a
 * lost entry point and a leaked helper both fail. The symbols are reduced to bare names and freed
 * of toolchain additions before they are compared.
 */
#include "ExportedSymbols.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

TEST(ColorLutLibrary, ExportsItsEntryPointsAndNothingElse)
{
    const QSet<QString> expected = {
        "lut_gamma_fit", "lut_gamma_map", "mean_3d", "clut_rgb2yuv_jpeg", "clut_yuv2rgb_jpeg", "image_type",
        "clut_int2double", "clut_rgb2lab_2020", "clut_rgb2lab_srgb", "clut_lab2rgb_2020", "clut_lab2rgb_srgb",
        "clut_convert_linear_space", "clut_convert_rgb_to_xyz", "clut_convert_xyz_to_lms", "clut_convert_lms_to_ipt",
        "clut_convert_xyz_to_ipt", "clut_matrix_cal_checker", "clut_matrix_cal_pair", "clut_matrix_cal_hsl",
        "clut_matrix_cal_lut", "median_int32", "lr_model::lr_model", "lr_model::~lr_model",
        "lr_model::coords_to_indx", "lr_model::indx_to_coords", "lr_model::init_adj_lattice_points",
        "lr_model::get_weights", "lr_model::predict", "lr_model::get_rmse", "lr_model::make_training_weights_and_adj",
        "lr_model::train_model", "lr_model::write_to_disk1", "lr_model::write_to_disk2", "vtable for lr_model",
        "typeinfo for lr_model", "typeinfo name for lr_model"};
    /* What the linker and sanitizer builds add. */
    const QRegularExpression tooling(QStringLiteral("^(_edata|_end|__bss_start|_init|_fini)$|^__(asan|ubsan|tsan|odr_asan)"));
    QSet<QString> exported;
    for (const QString &symbol : ExportedSymbols(QStringLiteral(CLUT_LIBRARY))) {
        // Overloads fall together into one set entry, so the test compares names and not
        // signatures. A symbol without a parenthesis, such as "vtable for lr_model", gives indexOf
        // -1, and left(-1) returns the whole string.
        const QString name = symbol.left(symbol.indexOf('(')).trimmed(); /* without the argument list */
        if (!tooling.match(name).hasMatch())
            exported.insert(name);
    }
    // Two loops instead of one set comparison, so that a failure names each symbol concerned.
    for (const QString &name : expected)
        EXPECT_TRUE(exported.contains(name)) << "missing: " << name.toStdString();
    for (const QString &name : exported)
        EXPECT_TRUE(expected.contains(name)) << "not part of the interface: " << name.toStdString();
}
