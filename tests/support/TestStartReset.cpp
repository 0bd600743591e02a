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

class RunAtProgramEnd : public ::testing::EmptyTestEventListener
{
public:
    explicit RunAtProgramEnd(std::function<void()> done) : m_done(std::move(done)) {}

private:
    void OnTestProgramEnd(const ::testing::UnitTest &) override { m_done(); }

    std::function<void()> m_done;
};

} // namespace

bool ResetAtEachTestStart(std::function<void()> reset)
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetAtTestStart(std::move(reset)));
    return true;
}

bool RunAtTestProgramEnd(std::function<void()> done)
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new RunAtProgramEnd(std::move(done)));
    return true;
}
