/*
 * Sets up and takes down the emulator program and the link to it around each test. The program
 * starts first because the link needs its port, and the link closes before the program is stopped.
 */
#include "EmulatorProgramBoard.h"

#include "TestLog.h"

void EmulatorProgramBoard::SetUpTestSuite() { EmulatorLink::Prepare(); }

void EmulatorProgramBoard::SetUp()
{
    ASSERT_TRUE(work.IsValid());
    ASSERT_TRUE(program.Start()) << qPrintable(program.Errors());
    ASSERT_TRUE(link.Open(QStringLiteral("Network"), QStringLiteral("127.0.0.1"), program.Port(), {},
                          EmulatorLink::WAIT_MS));
    // Drops the lines logged while connecting, so that LogErrors reports only what the test itself
    // causes.
    DrainLog();
}

void EmulatorProgramBoard::TearDown()
{
    link.Close();
    EXPECT_EQ(program.Stop(), 0);
    EXPECT_EQ(program.Errors(), QString());
    EXPECT_EQ(LogErrors(), QStringList());
}

QStringList EmulatorProgramBoard::LogErrors()
{
    QList<OrbLogLevel> levels;
    // Draining takes the lines of every level, so TearDown sees only errors that no earlier call
    // has fetched.
    const QStringList lines = DrainLog(&levels);
    QStringList errors;
    for (int i = 0; i < lines.size(); ++i) {
        if (levels.at(i) == ORB_LOG_ERROR)
            errors << lines.at(i);
    }
    return errors;
}
