#pragma once

#include "EmulatorLink.h"
#include "EmulatorProgram.h"
#include "EmulatorTestCard.h"

#include "DialogAnswers.h"
#include "WorkFolder.h"

#include <QStringList>

#include <gtest/gtest.h>

// A tool tried against the emulator program as a user runs it: the program started as a child
// process with captures of WIDTH x HEIGHT, the communicator linked to it over TCP through the
// network back-end, the dialogs answered, a fresh working folder and the log drained. At the end
// the link closes, the program ends cleanly, and no error reached the log.
class EmulatorProgramBoard : public ::testing::Test
{
public:
    static constexpr quint32 WIDTH = 160;
    static constexpr quint32 HEIGHT = 120;

    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The card the program renders its frames from.
    static EmulatorTestCard Card() { return EmulatorTestCard(WIDTH, HEIGHT); }
    // The error lines the log has taken since the last call (or the start of the test).
    QStringList LogErrors();

    WorkFolder work;
    DialogAnswers answers;
    EmulatorProgram program{{QStringLiteral("--size"), QStringLiteral("%1x%2").arg(WIDTH).arg(HEIGHT)}};
    EmulatorLink link;

private:
    QStringList m_errors;
};
