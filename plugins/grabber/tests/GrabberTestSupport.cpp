/*
 * Builds predictable RAW frames with the bytes expected for them, and runs capture tests against
 * an emulated board. The suite prepares the link and sets the send interval once. Each test then
 * installs the three command handlers, freezes the capture clock at TEST_STAMP and opens the
 * network link. Teardown lets a running request finish before it closes the link and releases the
 * clock.
 */
#include "GrabberTestSupport.h"

#include "TestWait.h"

#include "common/CaptureClock.h"
#include "common/CaptureRequest.h"

#include "comm/Communicator.h"

#include <QDir>
#include <QFile>
#include <QTest>

const char TEST_STAMP[] = "20240102030405";

EmulatorRawFrame TestRawFrame(quint32 width, quint32 height, quint32 depthCode, quint32 stride, quint32 seed)
{
    EmulatorRawFrame frame;
    frame.width = width;
    frame.height = height;
    frame.depthCode = depthCode;
    frame.stride = stride;
    const int bits = EmulatorRawFrame::Bits(depthCode);
    const quint32 mask = bits >= 16 ? 0xFFFFu : (1u << bits) - 1;
    frame.samples.resize(size_t(width) * height);
    // Each sample depends only on seed and position. With seed 1, sample 9 is 977 + 1179 + 7 =
    // 2163, which an 8-bit mask cuts to 115.
    for (size_t i = 0; i < frame.samples.size(); ++i)
        frame.samples[i] = quint16((seed * 977u + i * 131u + (i >> 3) * 7u) & mask);
    for (int i = 0; i < 4; ++i) {
        frame.black[i] = 240 + quint32(i);
        frame.exposure[i] = 10000 + quint32(i);
        frame.ispDGain[i] = 1024 + quint32(i);
        frame.aGain[i] = 2048 + quint32(i);
        frame.dGain[i] = 4096 + quint32(i);
    }
    frame.ratio[0] = 64;
    frame.ratio[1] = 16;
    frame.ratio[2] = 4;
    frame.iso = 100 + seed;
    frame.wdrMode = 0;
    frame.nrStrength = 3;
    frame.fNumber = 18;
    frame.sensorId = 7;
    frame.sensorMode = 1;
    frame.vcNumber = seed;
    // Needs more than 32 bits, so a reader that keeps only the low half would get just the seed.
    frame.pts = 0x100000000ull + seed;
    return frame;
}

QByteArray UnpackedSamples(const EmulatorRawFrame &frame)
{
    QByteArray bytes;
    for (quint16 s : frame.samples) {
        bytes.append(char(s & 0xFF));
        if (frame.depthCode != 0)
            bytes.append(char(s >> 8));
    }
    return bytes;
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList Files(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

void CaptureBoard::SetUpTestSuite()
{
    EmulatorLink::Prepare();
    TbxGrab::SetCaptureSendInterval(TEST_STEP_MS);
}

void CaptureBoard::SetUp()
{
    link.board.SetHandler(EmulatorRawCapture::COMMAND, raw);
    link.board.SetHandler(EmulatorYuvCapture::COMMAND, yuv);
    link.board.SetHandler(EmulatorJpegCapture::COMMAND, jpeg);
    const QDateTime when = QDateTime::fromString(QLatin1String(TEST_STAMP), QStringLiteral("yyyyMMddhhmmss"));
    TbxGrab::CaptureClock::Set([when]() { return when; });
    ASSERT_TRUE(link.OpenNetwork());
}

void CaptureBoard::TearDown()
{
    Settle();
    link.Close();
    TbxGrab::CaptureClock::Set({});
}

void CaptureBoard::Settle()
{
    Communicator *comm = Communicator::GetInstance();
    // A link that never opened or has dropped ends the wait at once, since GoogleTest runs
    // TearDown even after a failed SetUp.
    WaitUntil([comm]() { return comm->GetState() != Communicator::STATE_CONNECTED || comm->IsReadFinished(); },
              3 * int(TEST_STEP_MS));
    QTest::qWait(30);
}
