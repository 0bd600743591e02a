/*
 * Tests TbxYUVData::CreateBmpFromYCbCr, which turns luma and interleaved chroma into a bitmap file
 * through the inverse of a colour-space matrix. The fixture loads a register table and a small
 * frame; a test then supplies the matrix either from the emulated board over the link or by
 * setting the register item directly. ExpectBitmap reads the written file back and compares its
 * pixels with Expected, a hand-made inverse of kCsc. The proxy, the register manager and the read
 * timeout are process-wide, so they are reset around each test.
 */
#include "ToolkitTables.h"

#include "EmulatorLink.h"
#include "TestLog.h"
#include "TestWait.h"

#include "model/CommProxy.h"
#include "comm/Communicator.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "toolkit/TbxImage.h"
#include "toolkit/TbxYUVData.h"
#include "util/PathManager.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// Colour-space matrix rows: three coefficients in thousandths, then two offsets.
const qint32 kCsc[15] = {2000, 0, 0, -10, 16, 0, 1000, 500, 4, 128, 0, 0, 1000, -3, 128};

// Negative entries go out as their 32-bit pattern, -10 as 0xFFFFFFF6, so the reader has to
// interpret them as signed.
QByteArray CscBytes()
{
    QByteArray bytes;
    for (qint32 v : kCsc)
        BoardEmulator::AppendU32(bytes, static_cast<quint32>(v));
    return bytes;
}

// The bitmap colour of one pixel: the inverse of the matrix above applied by hand.
QRgb Expected(int y, int even, int odd)
{
    // The offsets are taken from kCsc, but the factors 0.5 below are the inverted coefficients
    // written out by hand and must change together with the matrix. For y = 16 and chroma 128, 128
    // the three differences are 0, giving 10, -4 and 3, stored as 10, 0 and 3.
    const double u = y - kCsc[4];
    const double v = even - kCsc[9];
    const double w = odd - kCsc[14];
    const double first = 0.5 * u - kCsc[3];
    const double second = w - 0.5 * v - kCsc[8];
    const double third = v - kCsc[13];
    // Double2RGB returns -1 for values of 255 and above; the cast to uchar turns that into 255.
    auto byte = [](double x) { return static_cast<uchar>(TbxImage::Double2RGB(x)); };
    // Stored as third, second, first: blue, green, red.
    return qRgb(byte(first), byte(second), byte(third));
}

class CscBitmap : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        PathManager::GetInstance()->InitPaths();
        EmulatorLink::Prepare();
    }

    // A fatal failure here keeps the test body from running. The log is drained so that a later
    // DrainLog shows messages of this test alone, and the table is loaded after the reset so that
    // its registers are present.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        CommProxy::getInstance()->Reset();
        TbxYUVData::SetCscReadTimeout(0);
        DrainLog();
        ASSERT_TRUE(LoadTable(dir, CscTable(std::string())));
        // Frame: rows of 6 bytes (18 pixel bytes, padded to 20), two lines.
        head = TbxYUVData::YUVHead{5, 2, 6, 6, 0, 0, 3, 0};
        // Six luma bytes for each of two lines, but six chroma bytes in total: both lines share
        // one row of three chroma pairs.
        ASSERT_TRUE(luma.Alloc(12));
        ASSERT_TRUE(chroma.Alloc(6));
        const uchar y[12] = {16, 40, 80, 120, 200, 235, 60, 70, 90, 110, 130, 150};
        const uchar c[6] = {128, 128, 200, 60, 90, 180};
        std::memcpy(luma.data, y, sizeof(y));
        std::memcpy(chroma.data, c, sizeof(c));
    }

    // Closes the link before resetting the proxy, then restores the timeout and empties the
    // register manager so that nothing carries over to the next test in the process.
    void TearDown() override
    {
        link.Close();
        CommProxy::getInstance()->Reset();
        TbxYUVData::SetCscReadTimeout(0);
        TbxDebugManager::getInstance()->Reset();
    }

    // Called by the tests that need the board; without it the conversion runs with no link.
    bool Connect() { return link.OpenNetwork(); }

    // Each test writes its own file: the tests run in parallel over one tmp folder.
    void ExpectBitmap(const QString &name)
    {
        // The ASSERT lines leave this helper, not the calling test, which carries on with its next
        // statement.
        const QString path = TbxYUVData::CreateBmpFromYCbCr(name, head, luma, chroma);
        ASSERT_FALSE(path.isEmpty()) << TbxYUVData::GetLastError().toStdString();
        EXPECT_EQ(path, PathManager::GetInstance()->GetTmpPath() + name);
        EXPECT_EQ(QFile(path).size(), 54 + 2 * 20);
        const QImage image(path);
        ASSERT_EQ(image.size(), QSize(6, 2));
        for (int i = 0; i < 2; ++i) {
            for (int j = 0; j < 6; ++j) {
                // Clears the lowest bit, so columns 2 and 3 both use chroma bytes 2 and 3. The
                // line number plays no part in the chroma index.
                const int pair = j & ~1;
                EXPECT_EQ(image.pixel(j, i) & 0xFFFFFF,
                          Expected(luma.data[i * 6 + j], chroma.data[pair], chroma.data[pair + 1]) & 0xFFFFFF)
                    << i << "," << j;
            }
        }
    }

    QTemporaryDir dir;
    EmulatorLink link;
    // board and server are aliases into link, so link has to be declared before them.
    BoardEmulator &board = link.board;
    EmulatorTcpServer &server = link.server;
    TbxYUVData::YUVHead head{};
    OrbBuffer<uchar> luma;
    OrbBuffer<uchar> chroma;
};

} // namespace

TEST_F(CscBitmap, ConvertsWithTheMatrixReadFromTheBoard)
{
    ASSERT_TRUE(Connect());
    board.SetRegister(1, 0x900, CscBytes());
    ExpectBitmap(QStringLiteral("csc_board.bmp"));
    bool groupRead = false;
    // Correct pixels alone would not show where the matrix came from; a packet with command 10 for
    // 0x900 shows that the group was requested over the link.
    for (const EmulatorPacket &packet : board.Packets())
        groupRead = groupRead || (packet.command == 10 && packet.address == 0x900);
    EXPECT_TRUE(groupRead);
    TbxRegItem *item = TbxDebugManager::getInstance()->QueryItem(QStringLiteral("CSC"), QStringLiteral("isp_csc_attr"),
                                                                 QStringLiteral("csc_magtrx"));
    ASSERT_NE(item, nullptr);
    // Index 3 is the first negative entry, so this also checks that the sign survives the
    // transfer.
    EXPECT_EQ(item->GetValue(3), -10.0);
}

TEST_F(CscBitmap, TimesOutWhenTheBoardIsSilent)
{
    ASSERT_TRUE(Connect());
    // The connection stays open but replies are withheld, so the conversion can end just by its
    // timeout.
    board.SetHoldReplies(true);
    TbxYUVData::SetCscReadTimeout(300);
    QElapsedTimer clock;
    clock.start();
    const QString path = TbxYUVData::CreateBmpFromYCbCr(QStringLiteral("silent.bmp"), head, luma, chroma);
    EXPECT_TRUE(path.isEmpty());
    // The lower bound allows 10 ms of timer slack under the 300 ms timeout; the generous upper
    // bound tolerates a busy machine while still catching a wait that does not end.
    EXPECT_GE(clock.elapsed(), 290);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(TbxYUVData::GetLastError().isEmpty());
    EXPECT_FALSE(QFile::exists(PathManager::GetInstance()->GetTmpPath() + QStringLiteral("silent.bmp")));
    const QStringList log = DrainLog();
    EXPECT_TRUE(log.join(QString()).contains(QStringLiteral("isp_csc_attr"))) << log.join(QString()).toStdString();
}

TEST_F(CscBitmap, WithoutALinkUsesTheValuesLastRead)
{
    TbxRegItem *item = TbxDebugManager::getInstance()->QueryItem(QStringLiteral("CSC"), QStringLiteral("isp_csc_attr"),
                                                                 QStringLiteral("csc_magtrx"));
    ASSERT_NE(item, nullptr);
    // Fills in the 15 matrix values by hand; as there is no connection, the conversion has to take
    // them from the item.
    for (int k = 0; k < 15; ++k)
        item->SetValue(kCsc[k], k, false);
    ExpectBitmap(QStringLiteral("csc_last_read.bmp"));
}

TEST_F(CscBitmap, RefusesFramesItCannotWrite)
{
    // The tmp folder outlives a run: files an earlier build left there must not answer for this one.
    for (const char *name : {"a.bmp", "e.bmp"})
        QFile::remove(PathManager::GetInstance()->GetTmpPath() + QLatin1String(name));
    // Chroma shorter than the pairs the second line needs.
    OrbBuffer<uchar> shortChroma(5);
    EXPECT_TRUE(TbxYUVData::CreateBmpFromYCbCr(QStringLiteral("a.bmp"), head, luma, shortChroma).isEmpty());
    // One byte short of the 2 * 6 the frame needs.
    OrbBuffer<uchar> shortLuma(11);
    EXPECT_TRUE(TbxYUVData::CreateBmpFromYCbCr(QStringLiteral("a.bmp"), head, shortLuma, chroma).isEmpty());
    EXPECT_FALSE(QFile::exists(PathManager::GetInstance()->GetTmpPath() + QStringLiteral("a.bmp")));
    // No pixels: refused, and no file is left (not even a header).
    TbxYUVData::YUVHead empty{0, 0, 0, 0, 0, 0, 3, 0};
    EXPECT_TRUE(TbxYUVData::CreateBmpFromYCbCr(QStringLiteral("e.bmp"), empty, luma, chroma).isEmpty());
    EXPECT_FALSE(QFile::exists(PathManager::GetInstance()->GetTmpPath() + QStringLiteral("e.bmp")));
    // A table without the colour-space group.
    TbxDebugManager::getInstance()->Reset();
    // This case comes last because the reset removes the table, and the earlier refusals would
    // then fail for want of the group instead of for their own reason.
    EXPECT_TRUE(TbxYUVData::CreateBmpFromYCbCr(QStringLiteral("csc_no_group.bmp"), head, luma, chroma).isEmpty());
    EXPECT_FALSE(TbxYUVData::GetLastError().isEmpty());
}
