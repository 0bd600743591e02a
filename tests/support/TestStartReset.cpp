/*
 * Hooks functions into GoogleTest's event listeners: both public functions register a listener
 * that holds the function and the one event it answers to.
 */
#include "TestStartReset.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// Calls its function at the start of every test, or once after the last one.
class CallingListener : public ::testing::EmptyTestEventListener
{
public:
    enum class When { EachTestStart, ProgramEnd };

    CallingListener(When when, std::function<void()> call) : m_when(when), m_call(std::move(call)) {}

private:
    // GoogleTest sends this event before it constructs the test's fixture, so the fixture already
    // sees the reset state.
    void OnTestStart(const ::testing::TestInfo &) override
    {
        if (m_when == When::EachTestStart)
            m_call();
    }
    void OnTestProgramEnd(const ::testing::UnitTest &) override
    {
        if (m_when == When::ProgramEnd)
            m_call();
    }

    When m_when;
    std::function<void()> m_call;
};

// Append() hands the listener over to GoogleTest, which deletes it.
bool Listen(CallingListener::When when, std::function<void()> call)
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new CallingListener(when, std::move(call)));
    // Always true; having a value to return lets a namespace-scope constant's initialiser make the
    // call before main runs.
    return true;
}

} // namespace

bool ResetAtEachTestStart(std::function<void()> reset)
{
    return Listen(CallingListener::When::EachTestStart, std::move(reset));
}

bool RunAtTestProgramEnd(std::function<void()> done)
{
    return Listen(CallingListener::When::ProgramEnd, std::move(done));
}
