/*
 * Checks the built library from outside: the names it exports and what its version call writes.
 */
#include "ExportedSymbols.h"

#include "pano_fine_tune.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cstring>

TEST(CalcPanoFineTuneLibrary, ExportsItsEntryPointsAndNothingElse)
{
    const QStringList entry_points = ExportedEntryPoints(QStringLiteral(PANO_FINE_TUNE_LIBRARY));
    EXPECT_EQ(entry_points.join(QLatin1Char(' ')).toStdString(),
              "rad_uvu_auto_fine_tuning rad_uvu_auto_fine_tuning_version");
}

TEST(CalcPanoFineTuneLibrary, Version)
{
    char version[128];
    std::memset(version, 'x', sizeof version);
    EXPECT_EQ(rad_uvu_auto_fine_tuning_version(version), 0);
    EXPECT_STREQ(version, "V1.0.1");
    // The text takes indices 0 to 5 and its terminator 6, so index 7 must still hold the fill.
    EXPECT_EQ(version[7], 'x');
    EXPECT_EQ(rad_uvu_auto_fine_tuning_version(nullptr), -1);
}
