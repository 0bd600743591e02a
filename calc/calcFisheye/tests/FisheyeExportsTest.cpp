/*
 * Lists the dynamic symbols of the built library with nm and compares them with a fixed list in
 * both directions. A listed name that is absent fails the test, and so does an exported name that
 * is neither listed nor a toolchain marker. A new export therefore needs an entry in the list.
 */
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

TEST(FisheyeLibrary, ExportsItsEntryPointsConversionsAndVariables)
{
    QProcess nm;
    // With -C the C++ functions appear with their parameter types, while extern "C" functions and
    // variables appear as bare names, so a changed parameter type also fails the test.
    nm.start(QStringLiteral(FISHEYE_TEST_NM),
             {"-D", "--defined-only", "-C", "--format=just-symbols", QStringLiteral(FISHEYE_LIBRARY)});
    ASSERT_TRUE(nm.waitForFinished(60000));
    ASSERT_EQ(0, nm.exitCode());
    const QStringList symbols = QString::fromUtf8(nm.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    const QStringList expected = {"fisheye_version",
                                  "func",
                                  "getCalibResult",
                                  "fisheye_calibration",
                                  "fisheye_mark_result",
                                  "CreatMask",
                                  "convert_frame(algVIDEO_FRAME_S*, fisheye_video_frame_ex*)",
                                  "convert_frame_ex(algVIDEO_FRAME_S*, fisheye_video_frame_ex*)",
                                  "convert_result(fisheye_calibrate_result*, Result*)",
                                  "result_output",
                                  "Height",
                                  "Width",
                                  "YUVMat",
                                  "YUVMatSrc",
                                  "nameout",
                                  "readYUVorRGB"};
    for (const QString &name : expected)
        EXPECT_TRUE(symbols.contains(name)) << name.toStdString();
    // Linker marks must match as whole names; sanitizer names may match anywhere, so instrumented
    // builds pass too.
    const QRegularExpression markers(
        QStringLiteral("^(_edata|_end|__bss_start|_init|_fini)$|__odr_asan|__asan|__ubsan|__tsan"));
    const QSet<QString> allowed(expected.begin(), expected.end());
    for (const QString &symbol : symbols)
        EXPECT_TRUE(allowed.contains(symbol) || markers.match(symbol).hasMatch()) << symbol.toStdString();
}
