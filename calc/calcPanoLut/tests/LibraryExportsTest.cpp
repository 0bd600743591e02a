#include "ExportedSymbols.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

TEST(CalcPanoLutLibrary, ExportsItsEntryPointAndNothingElse)
{
    const QStringList symbols = ExportedSymbols(QStringLiteral(PANO_LUT_LIBRARY));
    const QRegularExpression markers(
        QStringLiteral("^(_edata|_end|__bss_start|_init|_fini)$|^(__odr_asan|__asan|__ubsan|__tsan)"));
    QStringList entry_points;
    for (const QString &symbol : symbols)
        if (!markers.match(symbol).hasMatch())
            entry_points << symbol;
    EXPECT_EQ(entry_points.join(QLatin1Char(' ')).toStdString(), "rad_uvu_lut_generate");
}
