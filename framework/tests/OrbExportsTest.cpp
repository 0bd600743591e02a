#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Defined dynamic symbols of a shared library, demangled, one per entry.
QStringList ExportedSymbols(const QString &library)
{
    QProcess nm;
    nm.start(QStringLiteral(ORB_TEST_NM), {"-D", "--defined-only", "-C", "--format=posix", library});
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

TEST(OrbFrameworkLibrary, ExportsOnlyItsOwnApi)
{
    const QStringList symbols = ExportedSymbols(QStringLiteral(ORB_FRAMEWORK_LIBRARY));
    ASSERT_FALSE(symbols.isEmpty());
    EXPECT_TRUE(symbols.contains(QStringLiteral("OrbComponentManager::ScanComponents()")));
    EXPECT_TRUE(symbols.contains(QStringLiteral("MB_CRC32(unsigned char const*, unsigned int)")));

    // The framework's classes and functions (with their type information and
    // tables), the linker's section markers, and what sanitizer builds add
    // (UndefinedBehaviorSanitizer emits the type information of Qt bases).
    const QRegularExpression allowed(QStringLiteral(
        "^((typeinfo for |typeinfo name for |vtable for )?Orb|MB_CRC32\\(|_edata$|_end$|__bss_start$|_init$|_fini$"
        "|__odr_asan|__asan|__ubsan|__tsan|typeinfo (name )?for Q[A-Z])"));
    for (const QString &symbol : symbols)
        EXPECT_TRUE(allowed.match(symbol).hasMatch()) << symbol.toStdString();
}

TEST(BoundsCheckFunctions, StayInsideTheSharedLibrariesThatUseThem)
{
    const QStringList functions = {"memcpy_s", "memmove_s", "memset_s", "strcpy_s", "strncpy_s", "strcat_s",
                                   "sprintf_s", "snprintf_s", "vsnprintf_s", "sscanf_s", "fopen_s"};
    for (const char *library : {ORB_FRAMEWORK_LIBRARY, TBXCORE_LIBRARY}) {
        const QStringList symbols = ExportedSymbols(QString::fromUtf8(library));
        ASSERT_FALSE(symbols.isEmpty()) << library;
        for (const QString &function : functions)
            EXPECT_FALSE(symbols.contains(function)) << library << ": " << function.toStdString();
    }
}
