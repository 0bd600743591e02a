#include "ExportedSymbols.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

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
