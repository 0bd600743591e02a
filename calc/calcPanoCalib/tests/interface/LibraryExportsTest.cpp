#include "ExportedSymbols.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

TEST(CalcPanoCalibLibrary, ExportsNothingOfItsOwnYet)
{
    const QStringList symbols = ExportedSymbols(QStringLiteral(PANO_CALIB_LIBRARY));
    ASSERT_FALSE(symbols.isEmpty()); // the linker's markers at least
    // The linker's markers and what sanitizer builds add; nothing of the internals, not even
    // the standard library's templates instantiated over them.
    const QRegularExpression allowed(
        QStringLiteral("^(_edata|_end|__bss_start|_init|_fini)$|^(__odr_asan|__asan|__ubsan|__tsan)"));
    for (const QString &symbol : symbols)
        EXPECT_TRUE(allowed.match(symbol).hasMatch()) << symbol.toStdString();
}
