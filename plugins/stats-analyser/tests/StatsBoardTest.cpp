/*
 * Gives board tests a common start and end: the emulator's board gets a JPEG and a YUV handler,
 * and the shared manager gets short waits. The fixture keeps both handlers, so a helper called
 * after SetUp changes what a later capture receives. Teardown settles the traffic before it closes
 * the link.
 */
#include "StatsBoardTest.h"

#include "TestWait.h"

#include "comm/Communicator.h"
#include "model/TbxDebugManager.h"
#include "util/PathManager.h"

#include <QBuffer>
#include <QImage>

void StatsBoardTest::SetUpTestSuite()
{
    EmulatorLink::Prepare();
    PathManager::GetInstance()->InitPaths();
}

void StatsBoardTest::SetUp()
{
    jpeg->SetHeadLayout(EmulatorJpegCapture::HeadLayout::Statistics);
    link.board.SetHandler(EmulatorJpegCapture::COMMAND, jpeg);
    link.board.SetHandler(EmulatorYuvCapture::COMMAND, yuv);
    manager->SetWaitLimits(300, 100);
    manager->SetPictureTimeoutMs(0);
}

void StatsBoardTest::TearDown()
{
    // Release comes first, so no capture is outstanding while the reader gets up to 5 s to finish.
    // The link and the table go after that.
    manager->Release();
    Communicator *comm = Communicator::GetInstance();
    WaitUntil([comm]() { return comm->IsReadFinished(); }, 5000);
    link.Close();
    TbxDebugManager::getInstance()->Reset();
}

QByteArray StatsBoardTest::JpegBytes(int width, int height, const QColor &colour)
{
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

void StatsBoardTest::LoadTable(const StatsFixtureSpec &spec)
{
    ASSERT_TRUE(LoadStatsFixture(spec, dir.path()));
    manager->SetKeyStyle(spec.platform);
}

void StatsBoardTest::Pause(int ms)
{
    EmulatorCaptureFaults faults;
    // With ms 0 the default faults are still set, which clears an earlier pause.
    if (ms > 0) {
        faults.pauseBefore = 0;
        faults.pauseMs = ms;
    }
    jpeg->SetFaults(faults);
}

void StatsBoardTest::Picture(int width, int height, const QByteArray &data, int cut)
{
    EmulatorJpegPicture picture;
    picture.width = quint32(width);
    picture.height = quint32(height);
    picture.data = data;
    picture.cut = cut;
    jpeg->SetPictures({picture});
}
