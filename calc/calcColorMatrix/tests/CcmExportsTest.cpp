/*
 * Compares the entry points that the built library at CCM_LIBRARY exports with a fixed list of
 * seven, sorted first because list equality depends on order.
 */
#include "ExportedSymbols.h"

#include <QStringList>

#include <gtest/gtest.h>

TEST(CcmExports, ExportsItsSevenEntryPointsAndNothingElse)
{
    const QStringList entryPoints = {"calc_ccm",         "ccm_calib_version", "ccm_finalize", "ccm_initialize",
                                     "manual_adjust_in", "ccm_point2lab",     "ccm_lab2img"};
    QStringList expected = entryPoints;
    expected.sort();
    EXPECT_EQ(ExportedEntryPoints(QStringLiteral(CCM_LIBRARY)), expected);
}
