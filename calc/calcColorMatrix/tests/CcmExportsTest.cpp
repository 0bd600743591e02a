#include "ExportedSymbols.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

TEST(CcmExports, ExportsItsSevenEntryPointsAndNothingElse)
{
    const QStringList entryPoints = {"calc_ccm",         "ccm_calib_version", "ccm_finalize", "ccm_initialize",
                                     "manual_adjust_in", "ccm_point2lab",     "ccm_lab2img"};
    // The linker's markers and what sanitizer builds add.
    const QRegularExpression allowed(
        QStringLiteral("^(_edata|_end|__bss_start|_init|_fini)$|^(__odr_asan|__asan|__ubsan|__tsan)"));
    QStringList found;
    for (const QString &symbol : ExportedSymbols(QStringLiteral(CCM_LIBRARY))) {
        if (entryPoints.contains(symbol))
            found << symbol;
        else
            EXPECT_TRUE(allowed.match(symbol).hasMatch()) << symbol.toStdString();
    }
    found.sort();
    QStringList expected = entryPoints;
    expected.sort();
    EXPECT_EQ(found, expected);
}
