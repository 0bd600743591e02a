#include "TestStartReset.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

class ResetAtTestStart : public ::testing::EmptyTestEventListener
{
public:
    explicit ResetAtTestStart(std::function<void()> reset) : m_reset(std::move(reset)) {}

private:
    void OnTestStart(const ::testing::TestInfo &) override { m_reset(); }

    std::function<void()> m_reset;
};

} // namespace

bool ResetAtEachTestStart(std::function<void()> reset)
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetAtTestStart(std::move(reset)));
    return true;
}
