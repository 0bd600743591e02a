/*
 * Drives the calibration managers without their dialogs, writes the converted lens attribute to an
 * emulated board and compares the registers with bytes the test builds itself. The usual path is
 * calibrate, convert, load a register table, open the link, choose a platform and apply. The
 * platform number decides which register group is written and where the attribute lies in it.
 * Managers, communication proxy and table are singletons, so a later step works on what an earlier
 * one left there. Writes finish in the background, so a request has to be waited for before the
 * registers are read or the request is deleted.
 */
#include "design/DesignCalibManager.h"
#include "ldcv3/Ldcv3CalibManager.h"
#include "product/ProductCalibManager.h"

#include "EmulatorLink.h"
#include "TemplateTable.h"
#include "DisTestTables.h"
#include "DisTestViews.h"
#include "TestWait.h"
#include "WorkFolder.h"

#include "comm/CommRequest.h"
#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "util/PathManager.h"

#include <QFile>
#include <QtEndian>
#include "ThreadSignalSpy.h"
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace camgeomtest;

namespace {

// Each test gets a new link and new folders, while the managers behind getInstance() and
// GetInstance() live on between tests.
class DisBoard : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        PathManager::GetInstance()->InitPaths();
        EmulatorLink::Prepare();
    }

    void TearDown() override
    {
        // The link closes first, so the proxy and the register table are reset with no connection
        // open. Both are singletons and would otherwise carry their state into the next test.
        link.Close();
        CommProxy::getInstance()->Reset();
        TbxDebugManager::getInstance()->Reset();
    }

    // Calibrates four rendered views.
    void Calibrate() { ASSERT_NO_FATAL_FAILURE(CalibrateDesign(photos.path())); }

    // Refines the design result on the first view.
    void CalibrateProduct()
    {
        // Needs a finished Calibrate(): the picture and the start intrinsics come from the design
        // manager, and first() must not be called on an empty list.
        ProductCalibManager *product = ProductCalibManager::GetInstance();
        ASSERT_TRUE(product->LoadImage(DesignCalibManager::GetInstance()->GetImageList().first()));
        ASSERT_TRUE(product->SetStartIntrinsics(*DesignCalibManager::GetInstance()->GetIntrinsicParam()));
        product->SetDistCoeffType(1);
        // The spy is connected before the start, so a quick finish cannot be missed.
        ThreadSignalSpy finished(product, SIGNAL(ProductCalibFinish(int, QString)));
        product->StartCalibration();
        ASSERT_TRUE(WaitUntil([&] { return finished.count() >= 1; }, 60000));
        // The signal's first argument is the result code, with 0 for success.
        ASSERT_EQ(finished.at(0).at(0).toInt(), 0);
    }

    // Applies a conversion with a request of the test's own and returns what the board holds.
    template <class Manager>
    QByteArray Apply(Manager *manager, int platform)
    {
        // The platform has to be set before ApplyToBoard, which looks up the register group by it.
        manager->SetPlatform(platform);
        auto request = std::make_unique<CommRequest>(CommRequest::TYPE_WRITE, nullptr, true, true);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(manager->ApplyToBoard(request.get())) << manager->GetLastMessage().toStdString();
        ExpectWritten(*request);
        // The buffer is four bytes longer than the attribute struct, so the comparison also covers
        // the filler in front of or behind it.
        return board.Register(1, 0x5000, DesignCalibManager::kBoardBufferSize);
    }

    // Waits until the worker is done with the request (idle again, its signal sent), so that
    // it may be deleted.
    static void ExpectWritten(const CommRequest &request)
    {
        // Idle alone is not enough: a request that has not run yet must not pass for a finished
        // one, so the result is looked at too.
        EXPECT_TRUE(WaitUntil([&] {
            return request.GetState() == CommRequest::STATE_IDLE && request.GetLastResult() != CommRequest::RESULT_NOT_EXECUTED;
        }));
        EXPECT_EQ(request.GetLastResult(), CommRequest::RESULT_SUCCESS);
    }

    static void ExpectSame(const QByteArray &held, const QByteArray &expected)
    {
        // The sizes must agree before the loop, which uses the length of one array to index both.
        // The loop then stops at the first differing byte and names its position.
        ASSERT_EQ(held.size(), expected.size());
        for (int i = 0; i < held.size(); ++i)
            ASSERT_EQ(held.at(i), expected.at(i)) << "byte " << i;
    }

    const WorkFolder work;
    QTemporaryDir tables;
    QTemporaryDir photos;
    EmulatorLink link;
    // A reference into link, so link has to stay declared above it: members are initialised in the
    // order of their declaration.
    BoardEmulator &board = link.board;
};

TEST_F(DisBoard, ConvertedAttributeReachesTheBoardInThePlatformsLayout)
{
    // A failed ASSERT inside a helper leaves just that helper; the wrapper makes the test stop as
    // well.
    ASSERT_NO_FATAL_FAILURE(Calibrate());
    DesignCalibManager *manager = DesignCalibManager::GetInstance();
    ASSERT_TRUE(LoadTable(tables, AttributeTable("", "LDCV2", "VI_LDCV2_ATTR_S")));
    ASSERT_TRUE(manager->ConvertDisParam()) << manager->GetLastMessage().toStdString();
    EXPECT_EQ(manager->GetChipType(), 2);
    // Points into the manager's own result. No second conversion follows, so both layouts below
    // are checked against the same attribute.
    const camera_calib_dis_param *dis = manager->GetDisParam();
    // Lengths are held x 100, so 90000 stands for about 900 pixels and the tolerance for 10.
    EXPECT_NEAR(dis->focal_len_x, 90000, 1000);

    ASSERT_TRUE(link.OpenNetwork());
    // Platform 0 expects four zero bytes and then the struct, taken as it lies in memory.
    QByteArray expected(4, '\0');
    expected += QByteArray(reinterpret_cast<const char *>(dis), int(sizeof(*dis)));
    ExpectSame(Apply(manager, 0), expected);

    // The table is exchanged while the link is closed, then the link is opened again for the
    // second layout.
    link.Close();
    ASSERT_TRUE(LoadTable(tables, AttributeTable("V8", "VI LDC", "vi_ldc_v2")));
    ASSERT_TRUE(link.OpenNetwork());
    // Platform 1 has the struct at offset 0 and the four zero bytes after it.
    expected = QByteArray(reinterpret_cast<const char *>(dis), int(sizeof(*dis))) + QByteArray(4, '\0');
    ExpectSame(Apply(manager, 1), expected);
}

TEST_F(DisBoard, ProductAttributeReachesTheBoardInThePlatformsLayout)
{
    ASSERT_NO_FATAL_FAILURE(Calibrate());
    // Comes after Calibrate(), whose pictures and intrinsics it refines.
    ASSERT_NO_FATAL_FAILURE(CalibrateProduct());
    ProductCalibManager *product = ProductCalibManager::GetInstance();
    ASSERT_TRUE(LoadTable(tables, AttributeTable("", "LDCV2", "VI_LDCV2_ATTR_S", "KV510")));
    ASSERT_TRUE(product->ConvertDisParam()) << product->GetLastMessage().toStdString();
    // The code name KV510 in the table selects chip type 1; the table without a name in the design
    // test gives 2.
    EXPECT_EQ(product->GetChipType(), 1);
    const camera_calib_dis_param *dis = product->GetDisParam();
    const QByteArray converted(reinterpret_cast<const char *>(dis), int(sizeof(*dis)));

    ASSERT_TRUE(link.OpenNetwork());
    // The one-byte flag first; the group's last three bytes stay zero.
    ExpectSame(Apply(product, 0), QByteArray(1, '\0') + converted + QByteArray(3, '\0'));
    link.Close();
    ASSERT_TRUE(LoadTable(tables, AttributeTable("V8", "VI LDC", "vi_ldc_v2", "KV510")));
    ASSERT_TRUE(link.OpenNetwork());
    // In this layout the product attribute lies just as the design one does; the two differ on
    // platform 0, with one leading byte here against four there.
    ExpectSame(Apply(product, 1), converted + QByteArray(4, '\0'));
}

TEST_F(DisBoard, Ldcv3AttributeReachesTheBoard)
{
    // Needs no pictures: the attribute is derived from a lens table in a text file, the pixel size
    // and the image size.
    const LensTable lens = MakeLensTable(1.8, -0.1, 0.005, 60.0, 40);
    const QString path = photos.filePath(QStringLiteral("lens.txt"));
    ASSERT_TRUE(WriteLensTable(path, lens, "\n"));

    Ldcv3CalibManager *manager = Ldcv3CalibManager::GetInstance();
    manager->SetSourcePath(path);
    manager->SetPixelSize(2.0);
    manager->SetImageWidth(1280);
    manager->SetImageHeight(720);
    ThreadSignalSpy finished(manager, SIGNAL(Ldcv3CalibFinish(int, QString)));
    manager->StartConversion();
    ASSERT_TRUE(WaitUntil([&] { return finished.count() >= 1; }, 30000));
    ASSERT_EQ(finished.at(0).at(0).toInt(), 0);
    const camera_calib_dis_param *dis = manager->GetDisParam();

    ASSERT_TRUE(LoadTable(tables, Ldcv3Table()));
    // The link is still closed, so the call fails with its own message and no request is needed.
    EXPECT_FALSE(manager->ApplyToBoard(nullptr));
    EXPECT_EQ(manager->GetLastMessage(), QStringLiteral("Communication is not ready."));
    ASSERT_TRUE(link.OpenNetwork());
    manager->SetPlatform(1);
    auto request = std::make_unique<CommRequest>(CommRequest::TYPE_WRITE, nullptr, true, true);
    ASSERT_TRUE(manager->ApplyToBoard(request.get())) << manager->GetLastMessage().toStdString();
    ExpectWritten(*request);

    // Starts as zeros, so the bytes not set below (1 to 3, 48 to 63 and 72 to 99) are checked to
    // be zero on the board.
    QByteArray expected(108, '\0');
    // Writes four bytes, lowest first, whatever the host's byte order. Replacing four bytes by
    // four keeps the array at 108.
    auto put = [&](int offset, qint32 value) {
        char bytes[sizeof(qint32)];
        qToLittleEndian<qint32>(value, bytes);
        expected.replace(offset, int(sizeof bytes), bytes, int(sizeof bytes));
    };
    expected[0] = 1;
    put(4, 100);
    put(8, 100);
    put(12, 100);
    put(16, dis->focal_len_x);
    put(20, dis->focal_len_y);
    put(24, 64000); // the image centre x 100
    // Half of 720 is 360, x 100 gives 36000.
    put(28, 36000);
    // The first ratio is expected as a fixed 100000; the next three are taken from the conversion.
    put(32, 100000);
    put(36, dis->src_calibration_ratio[1]);
    put(40, dis->src_calibration_ratio[2]);
    put(44, dis->src_calibration_ratio[3]);
    put(64, 3200000);
    put(68, 100000);
    put(100, 3200000);
    put(104, 32768);
    ExpectSame(board.Register(1, 0x5000, 108), expected);

    // The link is open and platform 1 has just worked, so the missing group is the one reason left
    // for this failure.
    manager->SetPlatform(0);
    EXPECT_FALSE(manager->ApplyToBoard(nullptr));
    EXPECT_EQ(manager->GetLastMessage(), QStringLiteral("Can not find vi ldc v3."));
}

// The bundled template's "VI LDC" page takes the converted attribute and the LDC v3 one in
// the V8 layout, each in its own group.
TEST_F(DisBoard, TheBundledTemplateTakesBothLensAttributes)
{
    ASSERT_NO_FATAL_FAILURE(Calibrate());
    DesignCalibManager *design = DesignCalibManager::GetInstance();
    ASSERT_TRUE(TemplateTable::Load(QStringLiteral("KV530")));
    // Taken from the loaded template instead of a fixed number, so both managers look for the
    // layout the template describes.
    const int platform = TbxDebugManager::getInstance()->GetDevicePlatform();
    ASSERT_TRUE(design->ConvertDisParam()) << design->GetLastMessage().toStdString();
    const camera_calib_dis_param *dis = design->GetDisParam();
    ASSERT_TRUE(link.OpenNetwork());
    design->SetPlatform(platform);
    auto request = std::make_unique<CommRequest>(CommRequest::TYPE_WRITE, nullptr, true, true);
    ASSERT_TRUE(design->ApplyToBoard(request.get())) << design->GetLastMessage().toStdString();
    ExpectWritten(*request);
    TbxRegGroup *v2 = TemplateTable::Group(QStringLiteral("VI LDC"), QStringLiteral("vi_ldc_v2"));
    ASSERT_NE(v2, nullptr);
    const QByteArray held = TemplateTable::BoardImage(board, *v2);
    // The group may be longer than the struct; in this layout the struct comes first, so comparing
    // the leading bytes is enough.
    ExpectSame(held.left(int(sizeof(*dis))), QByteArray(reinterpret_cast<const char *>(dis), int(sizeof(*dis))));
    // Reading by item name also checks that the template's fields sit at the struct's offsets,
    // which the byte comparison cannot show.
    EXPECT_EQ(v2->QueryItem(QStringLiteral("focal_len_x"))->GetValue(0), dis->focal_len_x);
    EXPECT_EQ(v2->QueryItem(QStringLiteral("max_du"))->GetValue(0), dis->max_du);

    Ldcv3CalibManager *ldcv3 = Ldcv3CalibManager::GetInstance();
    ldcv3->SetPlatform(platform);
    // A new request is needed, since the old one already holds a success and ExpectWritten would
    // return at once. The old one is finished, so replacing it here is allowed.
    request = std::make_unique<CommRequest>(CommRequest::TYPE_WRITE, nullptr, true, true);
    ASSERT_TRUE(ldcv3->ApplyToBoard(request.get())) << ldcv3->GetLastMessage().toStdString();
    ExpectWritten(*request);
    TbxRegGroup *v3 = TemplateTable::Group(QStringLiteral("VI LDC"), QStringLiteral("vi_ldc_v3"));
    ASSERT_NE(v3, nullptr);
    EXPECT_EQ(v3->GetByteSize(), quint32(Ldcv3CalibManager::kAttributeSize));
    EXPECT_EQ(v3->QueryItem(QStringLiteral("enable"))->GetValue(0), 1);
    // No lens table is converted in this test, so the board is compared with the register model
    // and not with a known attribute.
    ExpectSame(TemplateTable::BoardImage(board, *v3), TemplateTable::ModelImage(*v3));
}

TEST_F(DisBoard, MissingGroupIsReported)
{
    DesignCalibManager *manager = DesignCalibManager::GetInstance();
    ASSERT_TRUE(LoadTable(tables, AttributeTable("UD", "LDCV2", "VI_LDCV2_ATTR_S")));
    // With the link open, the failures below come from the group lookup and not from missing
    // communication.
    ASSERT_TRUE(link.OpenNetwork());
    manager->SetPlatform(2);
    EXPECT_FALSE(manager->ApplyToBoard(nullptr));
    EXPECT_EQ(manager->GetLastMessage(), QStringLiteral("can not find dis design group"));
    // Platform 1 looks for the V8 group, which this table does not hold either.
    manager->SetPlatform(1);
    EXPECT_FALSE(manager->ApplyToBoard(nullptr));
    EXPECT_EQ(manager->GetLastMessage(), QStringLiteral("can not find dis design group"));
    ProductCalibManager *product = ProductCalibManager::GetInstance();
    product->SetPlatform(2);
    EXPECT_FALSE(product->ApplyToBoard(nullptr));
    EXPECT_EQ(product->GetLastMessage(), QStringLiteral("Can not find product ldc attr"));
}

} // namespace
