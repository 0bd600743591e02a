/*
 * Gives the colour tests their input and a known starting state. Samples go to disk as RAW files,
 * and both LoadSide overloads pass a starting call to WaitForLoad, which turns the agent's start
 * and end signals into one blocking result. A listener registered during static initialisation
 * resets the two shared singletons before each test, so no test sees frames or matrices of the one
 * before.
 */
#include "StitchColourSupport.h"

#include "colour/TbxAVSRAWAgent.h"

#include "TestWait.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

bool WriteRawFile(const QString &path, const std::vector<uint16_t> &samples)
{
    QByteArray bytes;
    bytes.reserve(int(samples.size() * 2));
    for (uint16_t sample : samples) {
        // Low byte first whatever the host's byte order: 0x0123 is written as 0x23, 0x01.
        bytes.append(char(sample & 0xFF));
        bytes.append(char(sample >> 8));
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

namespace {

// The RAW agent and the colour manager are one object each per plug-in library: every test of
// an executable that links this kit starts with both as a new plug-in has them.
class FreshColourSingletons : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &) override
    {
        TbxAVSRAWAgent::GetInstance()->Reset();
        TbxStitchColorCorrectionManager::GetInstance()->Reset();
    }
};

// The initialiser exists for its side effect: it runs before main starts the tests. The listener
// list owns the appended object and deletes it.
const bool kFreshSingletons = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshColourSingletons);
    return true;
}();

bool WaitForLoad(bool left, const std::function<void()> &start)
{
    TbxAVSRAWAgent *agent = TbxAVSRAWAgent::GetInstance();
    // Context object of both connections: its destruction on return drops them, so no late signal
    // can reach the captured locals.
    QObject receiver;
    std::vector<std::pair<bool, bool>> ends;
    int starts = 0;
    QObject::connect(agent, &TbxAVSRAWAgent::RawLoadStart, &receiver, [&starts] { ++starts; }, Qt::QueuedConnection);
    QObject::connect(agent, &TbxAVSRAWAgent::RawLoadEnd, &receiver,
                     [&ends](bool side, bool success) { ends.emplace_back(side, success); }, Qt::QueuedConnection);
    // The connections must exist before this call, or a quick load could end unseen.
    start();
    EXPECT_TRUE(WaitUntil([&ends] { return !ends.empty(); }, 60000));
    if (ends.empty())
        return false;
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends.front().first, left);
    return ends.front().second;
}

} // namespace

bool LoadSide(bool left, const QString &path)
{
    bool started = false;
    const bool loaded = WaitForLoad(left, [&] {
        started = TbxAVSRAWAgent::GetInstance()->LoadRawFile(left, path);
        EXPECT_TRUE(started) << path.toStdString();
    });
    return started && loaded;
}

bool LoadSide(bool left, const QString &path, const RawFrameFormat &format)
{
    return WaitForLoad(left, [&] { TbxAVSRAWAgent::GetInstance()->StartLoad(left, path, format); });
}

std::vector<uint16_t> FlatFrame(int width, int height, uint16_t value)
{
    return std::vector<uint16_t>(size_t(width) * size_t(height), value);
}

TbxStitchColorCorrectionManager::PatchRects ChartGrid(int originX, int originY, int pitch, int size)
{
    TbxStitchColorCorrectionManager::PatchRects rects{};
    for (int p = 0; p < 24; ++p) {
        // Row by row, six to a row: with ChartGrid(2, 2, 10, 6), patch 7 is column 1, row 1,
        // giving left 12, top 12, right 18, bottom 18.
        const int left = originX + (p % 6) * pitch, top = originY + (p / 6) * pitch;
        rects[size_t(p)] = {left, top, left + size, top + size};
    }
    return rects;
}
