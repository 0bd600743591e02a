/*
 * Runs nm on the library and compares its defined dynamic symbols with the eight C entry points,
 * so that a helper leaking out or a printer going missing fails the test.
 */
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>

TEST(ColorLutTextLibrary, ExportsTheVersionAndThePrintersOnly)
{
    QProcess nm;
    nm.start(QStringLiteral(CLUT_TEST_NM), {"-D", "--defined-only", "--format=just-symbols", QStringLiteral(CLUT_LIBRARY)});
    ASSERT_TRUE(nm.waitForFinished(60000));
    ASSERT_EQ(0, nm.exitCode());
    QStringList symbols = QString::fromUtf8(nm.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // The linker's markers and what sanitizer builds add.
    const QRegularExpression tooling(QStringLiteral("^(_edata|_end|__bss_start|_init|_fini)$|^__(odr_)?asan|^__ubsan|^__tsan"));
    // remove_if only moves the kept names forward; erase then drops the tail.
    symbols.erase(std::remove_if(symbols.begin(), symbols.end(),
                                 [&](const QString &s) { return tooling.match(s).hasMatch(); }),
                  symbols.end());
    // The comparison depends on order, so a new name goes into the expected list at its sorted
    // place.
    symbols.sort();
    const QStringList expected = {"clut_lut_print_17v0",         "clut_lut_print_17v1",
                                  "clut_lut_print_17v1_cmos_ex", "clut_lut_print_17v2",
                                  "clut_lut_print_17v2_cmos_ex", "clut_lut_print_27v1",
                                  "clut_lut_print_27v1_cmos_ex", "clut_version"};
    EXPECT_EQ(expected, symbols);
}
