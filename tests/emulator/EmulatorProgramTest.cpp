// The emulator program as a user starts it: its options and a clean end on SIGTERM.

#include "EmulatorProgram.h"

#include <QProcess>

#include <gtest/gtest.h>

TEST(EmulatorProgram, ListensOnTheGivenSizeAndEndsCleanlyOnTerminate)
{
    EmulatorProgram program({QStringLiteral("--size"), QStringLiteral("64x48")});
    ASSERT_TRUE(program.Start()) << qPrintable(program.Errors());
    EXPECT_NE(program.Port(), 0);
    // Stop comes before Errors because it waits for the end: only then does the error text cover
    // the whole run. An exit code of 0 also shows that the program handled SIGTERM itself, as a
    // death by the signal would give -1.
    EXPECT_EQ(program.Stop(), 0);
    EXPECT_EQ(program.Errors(), QString());
}

TEST(EmulatorProgram, RefusesBadArgumentsWithItsUsage)
{
    // Each list breaks one thing: no transport, two at once, a port above 65535, an odd width, an
    // empty size, a width of 8194, a missing height, a negative width and an option without its
    // value.
    const QStringList cases[] = {
        {},
        {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--pty")},
        {QStringLiteral("--port"), QStringLiteral("70000")},
        {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--size"), QStringLiteral("63x48")},
        {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--size"), QStringLiteral("0x0")},
        {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--size"), QStringLiteral("8194x16")},
        {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--size"), QStringLiteral("640x")},
        {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--size"), QStringLiteral("-64x48")},
        {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--size")},
    };
    for (const QStringList &arguments : cases) {
        QProcess process;
        process.start(EmulatorProgram::Path(), arguments);
        // A program that accepted its arguments would go on listening, so the wait running out is
        // itself the failure, and it ends the loop at that case.
        ASSERT_TRUE(process.waitForFinished(EmulatorProgram::WAIT_MS)) << qPrintable(arguments.join(' '));
        EXPECT_EQ(process.exitCode(), 2) << qPrintable(arguments.join(' '));
        EXPECT_TRUE(process.readAllStandardError().startsWith("usage: tunebench-emulator")) << qPrintable(arguments.join(' '));
    }
}
