// The RAW agent and the YUV reader are one object each per plug-in library, shared by the tests
// of an executable: each test starts with both as a new plug-in has them.
#include "agent/TbxRAWAgent.h"
#include "yuv/TbxYuvFrameReader.h"

#include "TestStartReset.h"

namespace {

const bool kFreshSingletons = ResetAtEachTestStart([] {
    TbxFrame::TbxRAWAgent::GetInstance()->Reset();
    TbxFrame::TbxYuvFrameReader::GetInstance()->Reset();
});

} // namespace
