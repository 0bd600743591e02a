/*
 * Runs a design calibration on rendered photographs and checks the bytes that its conversion
 * writes to an emulated board. The fixture loads a small device table, opens a link to the
 * emulator, applies the data and reads the registers back. Manager, proxy and debug manager are
 * shared singletons, so TearDown closes the link and resets the last two between tests. A table is
 * loaded before the network is opened.
 */
#include "design/DesignCalibManager.h"

#include "EmulatorLink.h"
#include "DisTestViews.h"
#include "TestWait.h"
#include "WorkFolder.h"

#include "comm/CommRequest.h"
#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "util/PathManager.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace camgeomtest;

namespace {

// A table with the design attribute of one platform: 2164 bytes at 0x5000 on the page and
// group of that platform.
std::string DesignTable(const std::string &platform, const std::string &page, const std::string &group)
{
    // An empty platform leaves out the PLATFORM element altogether, which is a different case from
    // an empty element. The 541 words of 4 bytes make up the 2164 bytes.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<Tbx_XML VERSION="5.0">
  <DEVICE>)" + (platform.empty() ? std::string() : "<PLATFORM>" + platform + "</PLATFORM>") +
           R"(<FULL_NAME>DIS board</FULL_NAME><CODE_NAME>KV530</CODE_NAME><SDK_VERSION>V2.0.1</SDK_VERSION></DEVICE>
  <DEFINITIONS>
    <MACRO_DEF/>
    <ENUM_DEF/>
    <STRUCT_DEF>
      <STRUCT ID=")" + group + R"(" ADDRESS="0x5000">
        <MEMBER ID="words" TYPE="OSAL_S32" COUNT="541" ACCESS="RW"/>
      </STRUCT>
    </STRUCT_DEF>
    <REG_DEF/>
  </DEFINITIONS>
  <FUNCTIONS>
    <FUNCTION ID=")" + page + R"(" TYPE="REG_API_MPI">
      <CONTENTS><CONTENT>)" + group + R"(</CONTENT></CONTENTS>
      <PARAMETERS/>
    </FUNCTION>
  </FUNCTIONS>
  <SAVE_DATAS/>
  <LINKS/>
</Tbx_XML>
)";
}

bool LoadTable(QTemporaryDir &dir, const std::string &text)
{
    const QString path = dir.filePath(QStringLiteral("table.xml"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(text.data(), qint64(text.size()));
    // Closing flushes the buffered text, so the loader reads the whole table.
    file.close();
    TbxDebugManager *manager = TbxDebugManager::getInstance();
    // Drops the previous table first, since one test loads two in a row.
    manager->Reset();
    const bool loaded = manager->LoadFromFile(path, 5, TbxComm::XML_TYPE_TBX);
    EXPECT_TRUE(loaded) << manager->lastError.toStdString();
    return loaded;
}

class DesignBoard : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        PathManager::GetInstance()->InitPaths();
        EmulatorLink::Prepare();
    }

    void TearDown() override
    {
        // The link goes first, so that nothing is still communicating when the proxy and the table
        // are reset.
        link.Close();
        CommProxy::getInstance()->Reset();
        TbxDebugManager::getInstance()->Reset();
    }

    // Calibrates four rendered views.
    void Calibrate()
    {
        // A fatal assertion inside RenderViews leaves only that function; the macro makes this one
        // stop as well.
        ASSERT_NO_FATAL_FAILURE(RenderViews(photos.path(), DisTestCamera(), 4, 3));
        DesignCalibManager *manager = DesignCalibManager::GetInstance();
        ASSERT_TRUE(manager->SetImageFolder(photos.path()));
        ASSERT_TRUE(manager->LoadImageFolder(photos.path()));
        manager->SetDistCoeffType(1);
        // The spy is attached before the start, so the finish signal cannot be missed. wait() runs
        // an event loop for at most 120 seconds.
        QSignalSpy finished(manager, SIGNAL(DesignCalibFinish(int, QString)));
        manager->StartCalibration();
        ASSERT_TRUE(finished.wait(120000));
        ASSERT_EQ(finished.at(0).at(0).toInt(), 0);
    }

    // Applies the conversion with a request of the test's own and returns what the board holds.
    QByteArray Apply(int platform)
    {
        DesignCalibManager *manager = DesignCalibManager::GetInstance();
        manager->SetPlatform(platform);
        // The request is owned here and must outlive the write, which is why the function waits
        // before returning.
        auto request = std::make_unique<CommRequest>(CommRequest::TYPE_WRITE, nullptr, true, true);
        EXPECT_TRUE(manager->ApplyToBoard(request.get())) << manager->GetLastMessage().toStdString();
        // Idle alone could also describe a request that has not run yet, so the result must have
        // changed as well.
        EXPECT_TRUE(WaitUntil([&] {
            return request->GetState() == CommRequest::STATE_IDLE && request->GetLastResult() != CommRequest::RESULT_NOT_EXECUTED;
        }));
        EXPECT_EQ(request->GetLastResult(), CommRequest::RESULT_SUCCESS);
        return board.Register(1, 0x5000, DesignCalibManager::kBoardBufferSize);
    }

    static void ExpectSame(const QByteArray &held, const QByteArray &expected)
    {
        // The sizes are compared first because the loop indexes both arrays by the length of held.
        // It stops at the first differing byte and names its position.
        ASSERT_EQ(held.size(), expected.size());
        for (int i = 0; i < held.size(); ++i)
            ASSERT_EQ(held.at(i), expected.at(i)) << "byte " << i;
    }

    const WorkFolder work;
    QTemporaryDir tables;
    QTemporaryDir photos;
    EmulatorLink link;
    // Refers into link, so it has to be declared after it.
    BoardEmulator &board = link.board;
};

TEST_F(DesignBoard, ConvertedAttributeReachesTheBoardInThePlatformsLayout)
{
    ASSERT_NO_FATAL_FAILURE(Calibrate());
    DesignCalibManager *manager = DesignCalibManager::GetInstance();
    ASSERT_TRUE(LoadTable(tables, DesignTable("", "LDCV2", "VI_LDCV2_ATTR_S")));
    ASSERT_TRUE(manager->ConvertDisParam()) << manager->GetLastMessage().toStdString();
    EXPECT_EQ(manager->GetChipType(), 2);
    const camera_calib_dis_param *dis = manager->GetDisParam();
    EXPECT_NEAR(dis->focal_len_x, 90000, 1000);

    ASSERT_TRUE(link.OpenNetwork());
    // The two layouts hold the same record and differ in where four zero bytes stand: in front of
    // it for platform 0, behind it for platform 1. The conversion is done once and serves both
    // writes.
    QByteArray expected(4, '\0');
    expected += QByteArray(reinterpret_cast<const char *>(dis), int(sizeof(*dis)));
    ExpectSame(Apply(0), expected);

    link.Close();
    ASSERT_TRUE(LoadTable(tables, DesignTable("V8", "VI LDC", "vi_ldc_v2")));
    ASSERT_TRUE(link.OpenNetwork());
    expected = QByteArray(reinterpret_cast<const char *>(dis), int(sizeof(*dis))) + QByteArray(4, '\0');
    ExpectSame(Apply(1), expected);
}

TEST_F(DesignBoard, MissingGroupIsReported)
{
    DesignCalibManager *manager = DesignCalibManager::GetInstance();
    ASSERT_TRUE(LoadTable(tables, DesignTable("UD", "LDCV2", "VI_LDCV2_ATTR_S")));
    // Without an open link ApplyToBoard would stop earlier with "Communication is not ready." and
    // the group would never be looked up.
    ASSERT_TRUE(link.OpenNetwork());
    manager->SetPlatform(2);
    // A null request will do, because the missing group ends the call before a write. The loaded
    // table suits neither platform 2 nor platform 1.
    EXPECT_FALSE(manager->ApplyToBoard(nullptr));
    EXPECT_EQ(manager->GetLastMessage(), QStringLiteral("can not find dis design group"));
    manager->SetPlatform(1);
    EXPECT_FALSE(manager->ApplyToBoard(nullptr));
    EXPECT_EQ(manager->GetLastMessage(), QStringLiteral("can not find dis design group"));
}

} // namespace
