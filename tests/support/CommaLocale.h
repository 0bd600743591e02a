#pragma once

#include <gtest/gtest.h>

// The comma-decimal locale the suite also runs under (scripts/install-deps.sh generates it).
extern const char *const COMMA_LOCALE;

// Runs the test (its full name) of this test executable again in a child process under
// LC_ALL=COMMA_LOCALE, started by the test main as the program starts. Success when the test ran
// there and passed; else a failure with the child's output.
testing::AssertionResult PassesUnderCommaLocale(const char *test);

// True in such a child process.
bool InCommaLocaleChild();
