#pragma once

#include <functional>

// Runs reset at the start of every test of the executable, so that the tests of one process find
// the process-wide objects of the code under test as a new process has them. Meant for a
// namespace-scope constant: const bool kFresh = ResetAtEachTestStart([] { ... });
bool ResetAtEachTestStart(std::function<void()> reset);

// Runs done once, after the last test of the executable and before main returns (while the
// application object exists), for work that the code under test may leave running.
bool RunAtTestProgramEnd(std::function<void()> done);
