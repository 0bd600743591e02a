/*
 * Supplies the fisheye tests with one rendered disc, as raw bytes, as a file or as an emulated
 * board's frame, and with helpers that run a calibration to its end. Input reaches the calibration
 * through the agent singleton, so UseFile or a parsed name has to come before Calibrate. The board
 * fixture resets the shared connection state before and after each test.
 */
#include "FisheyeTestKit.h"

#include "TestWait.h"
#include "agent/TbxYUVAgent.h"
#include "manager/FishEyeCalibManager.h"

#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "util/PathManager.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QCoreApplication>
#include <QObject>

using TbxFishEye::FishEyeCalibManager;
using TbxFishEye::TbxYUVAgent;

namespace fisheyekit {

const fisheyetest::DiscFrame &Disc()
{
    static const fisheyetest::DiscFrame disc;
    return disc;
}

const std::vector<uint8_t> &DiscBytes()
{
    // Rendered once on first use and shared by reference for the rest of the program.
    static const std::vector<uint8_t> bytes = fisheyetest::RenderDisc(Disc());
    return bytes;
}

EmulatorYuvFrame DiscPackage(quint32 bitFlag, quint32 stride)
{
    const std::vector<uint8_t> &bytes = DiscBytes();
    const size_t luma = Disc().LumaBytes();
    EmulatorYuvFrame f;
    f.width = quint32(Disc().width);
    f.height = quint32(Disc().height);
    f.bitFlag = bitFlag;
    f.lumaStride = stride;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Ten-bit samples carry the byte in the upper eight bits and a changing pattern below:
        // byte 16 at i = 5 gives 64 + 1 = 65.
        const quint16 s = bitFlag == 0 ? bytes[i] : quint16((bytes[i] << 2) | (i & 3));
        (i < luma ? f.luma : f.chroma).push_back(s);
    }
    return f;
}

QString WriteFile(const QString &folder, const QString &name, const std::vector<uint8_t> &bytes)
{
    const QString path = folder + QLatin1Char('/') + name;
    EXPECT_TRUE(fisheyetest::WriteBytes(QFile::encodeName(path).toStdString(), bytes));
    return path;
}

bool Calibrate()
{
    // The connection ends with this local object, so a later signal cannot write to the vector
    // after it is gone.
    QObject receiver;
    std::vector<bool> ends;
    QObject::connect(FishEyeCalibManager::GetInstance(), &FishEyeCalibManager::FishEyeCalibFinish, &receiver,
                     [&ends](bool ret) { ends.push_back(ret); });
    FishEyeCalibManager::GetInstance()->StartCalibration(2);
    EXPECT_TRUE(WaitUntil([&ends]() { return !ends.empty(); }, 60000));
    FishEyeCalibManager::GetInstance()->WaitForCalibration();
    // Delivers signals still queued, so that a second finish would be counted by the next check.
    QCoreApplication::processEvents();
    EXPECT_EQ(ends.size(), 1u);
    return !ends.empty() && ends.front();
}

std::function<void(QDialog *)> GiveFrameSize(quint32 width, quint32 height)
{
    return [width, height](QDialog *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("edWidth"))->setText(QString::number(width));
        dialog->findChild<QLineEdit *>(QStringLiteral("edHeight"))->setText(QString::number(height));
        dialog->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
    };
}

void UseFile(const QString &path, quint32 width, quint32 height, quint32 format, quint32 bits)
{
    TbxYUVData::YUVHead head{};
    head.width = width;
    head.height = height;
    // Row lengths are set to the width whatever the bit depth.
    head.lumaRowLength = width;
    head.chromaRowLength = width;
    head.pixelFormat = format;
    head.bitDepth = bits;
    TbxYUVAgent::getInstance()->SetYuvFile(path, head);
}

} // namespace fisheyekit

void FisheyeBoard::SetUpTestSuite() { EmulatorLink::Prepare(); }

void FisheyeBoard::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(PathManager::GetInstance()->InitPaths());
        ASSERT_TRUE(QDir().mkpath(PathManager::GetInstance()->GetTmpPath()));
    CommProxy::getInstance()->Reset();
    link.board.SetHandler(EmulatorYuvCapture::COMMAND, yuv);
    ASSERT_TRUE(link.OpenNetwork());
    TbxYUVAgent::getInstance()->InitRequest();
}

void FisheyeBoard::TearDown()
{
    // A run still going on must end before the link and the shared objects are reset.
    FishEyeCalibManager::GetInstance()->WaitForCalibration();
    link.Close();
    CommProxy::getInstance()->Reset();
    TbxDebugManager::getInstance()->Reset();
}
