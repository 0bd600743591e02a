/*
 * Builds debug tables for the analyser's tests, puts their values on an emulated board and runs
 * the life cycle of tests that use that board. A table is written as a file and loaded through the
 * shared debug manager, and FrameGroup then finds its groups, so loading comes before all calls
 * that work on groups. PutNoiseModel goes through the table to reach the board: it sets the items,
 * copies the groups' bytes to the emulator and then zeroes the items again. FrameBoardTest joins
 * the link, the capture handler and the capture manager, and takes them down in a fixed order.
 */
#include "FrameBoardSupport.h"

#include "FixtureTable.h"
#include "TestWait.h"

#include "capture/TbxRawCaptureManager.h"

#include "comm/Communicator.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"

#include <QDir>
#include <QTest>
#include <QtEndian>

using Member = FixtureTable::Member;

bool LoadFrameTable(const FrameTableSpec &spec, const QString &folder)
{
    // Counts up over the whole process, so several tables written to one folder get their own
    // names: frame1.xml, then frame2.xml.
    static int serial = 0;
    FixtureTable table;
    if (spec.pipeGroup) {
        std::vector<Member> members;
        if (spec.pipeItem)
            members.emplace_back(QStringLiteral("s32ViPipe"), spec.pipeType);
        members.emplace_back(QStringLiteral("s32ViChn"), QStringLiteral("OSAL_S32"));
        table.Struct(QStringLiteral("ISP_DEV_NUMBER_S"), QStringLiteral("0x26000"), members);
        table.Page({QStringLiteral("Top"), QString(), {QStringLiteral("ISP_DEV_NUMBER_S")}, {}});
    }
    if (spec.coefficients) {
        table.Struct(QStringLiteral("TBX_RAW_DEBUG_COEF_S"), QStringLiteral("0x28000"),
                     {Member(QStringLiteral("calibration_coef"), QStringLiteral("OSAL_DOUBLE"), {16})});
        table.Page({QStringLiteral("Bin"), QString(), {QStringLiteral("TBX_RAW_DEBUG_COEF_S")}, {}});
    }
    if (spec.exposureInfo) {
        table.Struct(QStringLiteral("isp_exp_info"), QStringLiteral("0x29000"),
                     {Member(QStringLiteral("isp_d_gain"), QStringLiteral("OSAL_U32")),
                      Member(QStringLiteral("exposure"), QStringLiteral("OSAL_U32"))});
        table.Page({QStringLiteral("Exposure Info"), QString(), {QStringLiteral("isp_exp_info")}, {}});
    }
    const QString path = QDir(folder).filePath(QStringLiteral("frame%1.xml").arg(++serial));
    // A failed write returns before the reset, so the table loaded earlier stays in place.
    if (!table.Write(path))
        return false;
    TbxDebugManager *manager = TbxDebugManager::getInstance();
    manager->Reset();
    return manager->LoadFromFile(path, 5, TbxComm::XML_TYPE_TBX);
}

TbxRegGroup *FrameGroup(const char *page, const char *group)
{
    return TbxDebugManager::getInstance()->QueryGroup(QString::fromLatin1(page), QString::fromLatin1(group));
}

void PutOnBoard(BoardEmulator &board, TbxRegGroup *group)
{
    QByteArray bytes(int(group->GetByteSize()), '\0');
    group->ToBuffer(reinterpret_cast<unsigned char *>(bytes.data()), size_t(bytes.size()));
    // All bytes go out under the address type of the first item. A group without items has none to
    // ask, so type 1 is taken.
    const int addressType = group->GetItems().empty() ? 1 : group->GetItems().front()->GetAddressType();
    board.SetRegister(addressType, group->GetReadAddr(), bytes);
}

// Needs a loaded table that has both groups, as the results of the queries are used directly. The
// gain is the item's stored value, not the factor.
void PutNoiseModel(BoardEmulator &board, const std::vector<double> &coefficients, double digitalGain)
{
    TbxRegGroup *coef = FrameGroup("Bin", "TBX_RAW_DEBUG_COEF_S");
    TbxRegItem *item = coef->QueryItem(QStringLiteral("calibration_coef"));
    // All 16 entries are written: a list of 11 is filled up with five zeros, and entries past the
    // sixteenth are ignored.
    for (size_t i = 0; i < 16; ++i)
        item->SetValue(i < coefficients.size() ? coefficients[i] : 0.0, int(i), false);
    PutOnBoard(board, coef);
    TbxRegGroup *info = FrameGroup("Exposure Info", "isp_exp_info");
    info->QueryItem(QStringLiteral("isp_d_gain"))->SetValue(digitalGain, 0, false);
    PutOnBoard(board, info);
    // The board holds the values; the table starts from others so that a read shows.
    for (size_t i = 0; i < 16; ++i)
        item->SetValue(0.0, int(i), false);
    info->QueryItem(QStringLiteral("isp_d_gain"))->SetValue(0.0, 0, false);
}

EmulatorRawFrame BoardFrame(quint32 width, quint32 height, quint32 depthCode, quint32 bayer,
                            const std::vector<quint16> &samples, quint32 iso, quint32 blackR)
{
    EmulatorRawFrame frame;
    frame.width = width;
    frame.height = height;
    frame.depthCode = depthCode;
    frame.bayer = bayer;
    frame.samples = samples;
    frame.iso = iso;
    // Only the first black level can be chosen; the others keep the frame's defaults.
    frame.black[0] = blackR;
    return frame;
}

std::vector<quint16> PatternSamples(quint32 width, quint32 height, int bits, quint32 seed)
{
    std::vector<quint16> samples(size_t(width) * height);
    // For 12 bits the mask is 4095. From 16 bits on it is a constant, which fills a sample and
    // avoids a shift by the full width of the type. With seed 1 and 8 bits the first samples are
    // 977 & 255 = 209 and 1108 & 255 = 84.
    const quint32 mask = bits >= 16 ? 0xFFFFu : (1u << bits) - 1;
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = quint16((seed * 977u + i * 131u + (i >> 3) * 7u) & mask);
    return samples;
}

void FrameBoardTest::SetUpTestSuite() { EmulatorLink::Prepare(); }

void FrameBoardTest::SetUp()
{
    ASSERT_TRUE(work.IsValid());
    // Set before the link opens, so that the first capture command already finds its answer.
    link.board.SetHandler(EmulatorRawCapture::COMMAND, raw);
    ASSERT_TRUE(link.OpenNetwork());
}

void FrameBoardTest::TearDown()
{
    // Nothing may still be running when the manager is released, and the manager goes before the
    // link and the table do. The last call sets the shared manager up again for the next test.
    Settle();
    TbxFrame::TbxRawCaptureManager::GetInstance()->Release();
    link.Close();
    TbxDebugManager::getInstance()->Reset();
    TbxFrame::TbxRawCaptureManager::GetInstance()->Initialize();
}

void FrameBoardTest::LoadTable(const FrameTableSpec &spec)
{
    ASSERT_TRUE(LoadFrameTable(spec, work.Path()));
    TbxFrame::TbxRawCaptureManager::GetInstance()->Initialize();
}

void FrameBoardTest::Settle()
{
    Communicator *comm = Communicator::GetInstance();
    // Ends when the read is finished or the connection is gone, or after 10 seconds at the latest.
    // Running out of time is no failure here.
    WaitUntil([comm]() { return comm->GetState() != Communicator::STATE_CONNECTED || comm->IsReadFinished(); }, 10000);
    QTest::qWait(30);
}

std::vector<quint32> FrameBoardTest::LastCaptureParams() const
{
    std::vector<quint32> words;
    const QList<EmulatorPacket> packets = link.board.Packets();
    // Goes from the newest packet backwards and stops at the first capture command. If there is
    // none, the result is empty.
    for (auto packet = packets.crbegin(); packet != packets.crend(); ++packet) {
        if (packet->command != EmulatorRawCapture::COMMAND)
            continue;
        const uchar *bytes = reinterpret_cast<const uchar *>(packet->params.constData());
        // Only whole words are taken: 10 bytes give two words and the last two bytes are dropped.
        for (int offset = 0; offset + 4 <= packet->params.size(); offset += 4)
            words.push_back(qFromLittleEndian<quint32>(bytes + offset));
        break;
    }
    return words;
}
