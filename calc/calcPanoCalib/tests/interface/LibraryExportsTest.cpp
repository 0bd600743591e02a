#include "ExportedSymbols.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

TEST(CalcPanoCalibLibrary, ExportsItsEntryPointsAndNothingElse)
{
    const QStringList symbols = ExportedSymbols(QStringLiteral(PANO_CALIB_LIBRARY));
    // The linker's markers and what sanitizer builds add besides; nothing of the internals, not
    // even the standard library's templates instantiated over them.
    const QRegularExpression markers(
        QStringLiteral("^(_edata|_end|__bss_start|_init|_fini)$|^(__odr_asan|__asan|__ubsan|__tsan)"));
    QStringList entry_points;
    for (const QString &symbol : symbols)
        if (!markers.match(symbol).hasMatch())
            entry_points << symbol;
    entry_points.sort();
    EXPECT_EQ(entry_points.join(QLatin1Char(' ')).toStdString(),
              "rad_uvu_create_osd rad_uvu_lut_from_calibration rad_uvu_mask_transform rad_uvu_model_calibration "
              "rad_uvu_version");
}
