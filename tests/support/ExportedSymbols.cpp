/*
 * Runs nm on a library and parses its output into names; ExportedEntryPoints then filters and
 * sorts that list, so a failed nm leaves it empty too.
 */
#include "ExportedSymbols.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

QStringList ExportedSymbols(const QString &library)
{
    QProcess nm;
    nm.start(QStringLiteral(TB_TEST_NM), {"-D", "--defined-only", "-C", "--format=posix", library});
    if (!nm.waitForFinished(60000) || nm.exitStatus() != QProcess::NormalExit || nm.exitCode() != 0) {
        ADD_FAILURE() << "nm failed on " << library.toStdString();
        return {};
    }
    QStringList symbols;
    const QStringList lines = QString::fromUtf8(nm.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // POSIX format: "<name> <type> <value> [<size>]"; demangled names contain blanks.
    const QRegularExpression line(QStringLiteral("^(.*) [A-Za-z] [0-9a-fA-F]+( [0-9a-fA-F]*)?$"));
    // The greedy first group keeps the blanks inside a name: "f(int, char) T 1139 1a" yields
    // "f(int, char)".
    for (const QString &text : lines) {
        const QRegularExpressionMatch match = line.match(text);
        EXPECT_TRUE(match.hasMatch()) << text.toStdString();
        if (match.hasMatch())
            symbols << match.captured(1);
    }
    return symbols;
}

QStringList ExportedEntryPoints(const QString &library)
{
    // The first group must match the whole name, the second only its start: _init is dropped,
    // _initTable stays, and __asan_init goes.
    const QRegularExpression tooling(
        QStringLiteral("^(_edata|_end|__bss_start|_init|_fini)$|^(__odr_asan|__asan|__ubsan|__tsan)"));
    QStringList entryPoints;
    for (const QString &symbol : ExportedSymbols(library))
        if (!tooling.match(symbol).hasMatch())
            entryPoints << symbol;
    entryPoints.sort();
    return entryPoints;
}
