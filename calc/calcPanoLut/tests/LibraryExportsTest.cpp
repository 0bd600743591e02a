/*
 * Fails when the library exports anything but rad_uvu_lut_generate; joining the names into one
 * string makes a failure show them all.
 */
#include "ExportedSymbols.h"

#include <QStringList>

#include <gtest/gtest.h>

TEST(CalcPanoLutLibrary, ExportsItsEntryPointAndNothingElse)
{
    const QStringList entry_points = ExportedEntryPoints(QStringLiteral(PANO_LUT_LIBRARY));
    EXPECT_EQ(entry_points.join(QLatin1Char(' ')).toStdString(), "rad_uvu_lut_generate");
}
