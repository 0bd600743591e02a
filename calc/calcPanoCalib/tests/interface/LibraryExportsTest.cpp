#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Defined dynamic symbols of a shared library, demangled, one per entry.
QStringList ExportedSymbols(const QString &library)
{
    QProcess nm;
    nm.start(QStringLiteral(PANO_TEST_NM), {"-D", "--defined-only", "-C", "--format=posix", library});
    if (!nm.waitForFinished(60000) || nm.exitStatus() != QProcess::NormalExit || nm.exitCode() != 0) {
        ADD_FAILURE() << "nm failed on " << library.toStdString();
        return {};
    }
    QStringList symbols;
    const QStringList lines = QString::fromUtf8(nm.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // POSIX format: "<name> <type> <value> [<size>]"; demangled names contain blanks.
    const QRegularExpression line(QStringLiteral("^(.*) [A-Za-z] [0-9a-fA-F]+( [0-9a-fA-F]*)?$"));
    for (const QString &text : lines) {
        const QRegularExpressionMatch match = line.match(text);
        EXPECT_TRUE(match.hasMatch()) << text.toStdString();
        if (match.hasMatch())
            symbols << match.captured(1);
    }
    return symbols;
}

} // namespace

TEST(CalcPanoCalibLibrary, ExportsNothingOfItsOwnYet)
{
    const QStringList symbols = ExportedSymbols(QStringLiteral(PANO_CALIB_LIBRARY));
    // Instantiations of the standard library's, OpenCV's and Eigen's templates over their own
    // types keep default visibility; the linker's markers and sanitizer hooks are allowed too.
    const QRegularExpression allowed(QStringLiteral(
        "^((typeinfo for |typeinfo name for |vtable for |guard variable for )?(std::|cv::|Eigen::|__gnu_cxx::)"
        "|_edata$|_end$|__bss_start$|_init$|_fini$|__odr_asan|__asan|__ubsan|__tsan)"));
    for (const QString &symbol : symbols) {
        EXPECT_FALSE(symbol.contains(QStringLiteral("panocalib"))) << symbol.toStdString();
        EXPECT_TRUE(allowed.match(symbol).hasMatch()) << symbol.toStdString();
    }
}
