#include "ExportedSymbols.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

TEST(CalcStitchTuneLibrary, ExportsItsEntryPointsAndNothingElse)
{
    const QStringList symbols = ExportedSymbols(QStringLiteral(STITCH_TUNE_LIBRARY));
    const QRegularExpression markers(
        QStringLiteral("^(_edata|_end|__bss_start|_init|_fini)$|^(__odr_asan|__asan|__ubsan|__tsan)"));
    QStringList entry_points;
    for (const QString &symbol : symbols)
        if (!markers.match(symbol).hasMatch())
            entry_points << symbol;
    entry_points.sort();
    EXPECT_EQ(entry_points.join(QLatin1Char(' ')).toStdString(),
              "kz_gdc_get_lut_buf_stride mpi_stitch_get_debug_info stitch_version");
}
