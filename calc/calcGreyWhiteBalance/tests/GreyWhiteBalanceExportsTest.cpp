/*
 * Runs nm on the built library and checks that awb_auto_calibrate is exported and that every other
 * dynamic symbol is on a short allowed list.
 */
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

TEST(GreyWhiteBalanceLibrary, ExportsOnlyTheCalibration)
{
    QProcess nm;
    nm.start(QStringLiteral(GREYWB_TEST_NM),
             {"-D", "--defined-only", "-C", "--format=just-symbols", QStringLiteral(GREYWB_LIBRARY)});
    ASSERT_TRUE(nm.waitForFinished(60000));
    ASSERT_EQ(0, nm.exitCode());
    // Empty parts must be dropped, because the newline at the end of the output would otherwise
    // yield an empty name that the pattern rejects.
    const QStringList symbols = QString::fromUtf8(nm.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(symbols.contains(QStringLiteral("awb_auto_calibrate(awb_calib_sou*, awb_calib_res*)")));
    // Besides it only the linker's markers and what sanitizer builds add.
    const QRegularExpression allowed(QStringLiteral(
        "^(awb_auto_calibrate\\(awb_calib_sou\\*, awb_calib_res\\*\\)$|_edata$|_end$|__bss_start$|_init$|_fini$"
        "|__odr_asan|__asan|__ubsan|__tsan)"));
    for (const QString &symbol : symbols)
        EXPECT_TRUE(allowed.match(symbol).hasMatch()) << symbol.toStdString();
}
