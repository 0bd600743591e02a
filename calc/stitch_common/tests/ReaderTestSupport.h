#pragma once

// Runs a reader's parse on a text and captures what it prints.

#include "cal.h"

#include <gtest/gtest.h>

#include <string>

namespace stitchtest {

struct ParseOutcome {
    int result = 0;
    std::string console;
};

inline ParseOutcome parse_text(stitchcommon::cal &reader, const std::string &text)
{
    testing::internal::CaptureStdout();
    ParseOutcome outcome;
    outcome.result = reader.parse(text.data(), static_cast<std::int32_t>(text.size()));
    outcome.console = testing::internal::GetCapturedStdout();
    return outcome;
}

} // namespace stitchtest
