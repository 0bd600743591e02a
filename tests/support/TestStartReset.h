#pragma once

#include <functional>

// Runs reset at the start of every test of the executable, so that the tests of one process find
// the process-wide objects of the code under test as a new process has them. Meant for a
// namespace-scope constant: const bool kFresh = ResetAtEachTestStart([] { ... });
bool ResetAtEachTestStart(std::function<void()> reset);
