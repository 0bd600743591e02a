// The RAW agent and the YUV reader are one object each per plug-in library, shared by the tests
// of an executable: each test starts with both as a new plug-in has them.
#include "agent/TbxRAWAgent.h"
#include "yuv/TbxYuvFrameReader.h"

#include <gtest/gtest.h>

namespace {

class FreshFrameSingletons : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &) override
    {
        TbxFrame::TbxRAWAgent::GetInstance()->Reset();
        TbxFrame::TbxYuvFrameReader::GetInstance()->Reset();
    }
};

const bool kFreshSingletons = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshFrameSingletons);
    return true;
}();

} // namespace
