// The capture tool against the emulator program over TCP, as a user tries it without a board:
// RAW, YUV and JPEG captures save the frames of the program's test card, and each kind of debug
// information is captured and decoded.

#include "EmulatorProgramBoard.h"
#include "EmulatorServices.h"
#include "GrabberTestSupport.h"
#include "TemplateTable.h"
#include "TestChild.h"
#include "TestWait.h"

#include "common/CaptureClock.h"
#include "common/CaptureRequest.h"
#include "debug/TbxDBIAgent.h"
#include "raw/TbxRawCaptureManager.h"
#include "window/TbxGrabberDlg.h"

#include "model/TbxDebugManager.h"
#include "toolkit/TbxYUVData.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

using namespace TbxGrab;

namespace {

// A saved 8-bit semi-planar 4:2:0 file of the card's size as the analysing tools convert it.
QImage Converted(const QByteArray &file, const EmulatorTestCard &card)
{
    const TbxYUVData::YUVHead head{card.Width(), card.Height(), card.Width(), card.Width(), 0, 0, 3, 0};
    QImage picture(int(card.Width()), int(card.Height()), QImage::Format_RGB888);
    // Pixels that the converter leaves unwritten show as gray instead of whatever the memory held.
    picture.fill(Qt::gray);
    // The size check expects rows padded to a multiple of four bytes: a width of 6 needs 18 bytes
    // and takes 20. If QImage laid them out differently, the empty picture returned here would
    // fail the comparison of the bars.
    const quint32 rowBytes = quint32(picture.bytesPerLine());
    if (rowBytes != (card.Width() * 3 + 3) / 4 * 4)
        return QImage();
    TbxYUVData::YUVtoRGB(TbxYUVData::VIDEO_STANDARD_BT601, false, &head, reinterpret_cast<const uchar *>(file.constData()),
                         picture.bits(), quint32(file.size()), quint32(picture.sizeInBytes()));
    // Blue, green, red in each pixel.
    return picture.rgbSwapped();
}

// Drives the real window against the emulator program, with a fixed clock and a temporary folder
// of the test's own.
class GrabberOnProgram : public EmulatorProgramBoard
{
protected:
    void SetUp() override
    {
        EmulatorProgramBoard::SetUp();
        SetCaptureSendInterval(TEST_STEP_MS);
        const QDateTime when = QDateTime::fromString(QLatin1String(TEST_STAMP), QStringLiteral("yyyyMMddhhmmss"));
        // The lambda holds a copy of the time, since it is called long after SetUp() has returned.
        CaptureClock::Set([when]() { return when; });
        TbxDBIAgent::SetTempFolder(work.FilePath(QStringLiteral("tmp/")));
        // Made last, so the window finds the send interval, the clock and the temporary folder
        // already in place.
        window = std::make_unique<TbxGrabberDlg>();
    }
    void TearDown() override
    {
        // The window goes first, while the folder and the clock its agents use are still set. The
        // debug manager is a singleton and would carry its state into the next test without the
        // Reset().
        window.reset();
        TbxDBIAgent::SetTempFolder(QString());
        CaptureClock::Set({});
        TbxDebugManager::getInstance()->Reset();
        EmulatorProgramBoard::TearDown();
    }

    QPushButton *Button(const char *name) { return Child<QPushButton>(window.get(), name); }
    // Both conditions count: starting must be possible again and cancelling must be over.
    bool WaitIdle()
    {
        return WaitUntil([this]() { return Button("btnRawCapture")->isEnabled() && !Button("btnCaptureCancel")->isEnabled(); },
                         4 * int(TEST_STEP_MS));
    }
    // The one file of the folder.
    QByteArray OnlyFile(const QString &folder, const QString &suffix)
    {
        // A wrong count is reported but does not stop the test. With no file the result is empty,
        // and with several the first one is compared.
        const QStringList files = Files(folder).filter(suffix);
        EXPECT_EQ(files.size(), 1) << qPrintable(files.join(' '));
        return files.isEmpty() ? QByteArray() : ReadFile(QDir(folder).filePath(files.first()));
    }
    QString Folder(const char *name)
    {
        const QString folder = work.FilePath(QLatin1String(name));
        EXPECT_TRUE(QDir().mkpath(folder));
        return folder;
    }

    // Declared before the window, so it is destroyed after it, members being destroyed in reverse
    // order.
    TbxRawCaptureManager::Scope manager;
    std::unique_ptr<TbxGrabberDlg> window;
};

TEST_F(GrabberOnProgram, RawYuvAndJpegCapturesSaveTheCard)
{
    const EmulatorTestCard card = Card();
    const QString raws = Folder("raw");
    // Entry 2 of the depth list is the same depth code that is passed to RawFrame() below.
    Child<QComboBox>(window.get(), "cbRawBits")->setCurrentIndex(2);
    answers.File(raws);
    Button("btnRawCapture")->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(OnlyFile(raws, QStringLiteral(".raw")), UnpackedSamples(card.RawFrame(2)));

    const QString yuvs = Folder("yuv");
    answers.File(yuvs);
    Button("btnYuvCapture")->click();
    ASSERT_TRUE(WaitIdle());
    const EmulatorYuvFrame frame = card.YuvFrame();
    QByteArray planes;
    // The expected file is the whole luma plane followed by the chroma plane. Samples are held in
    // 16 bits, and only the low byte of each is kept for the 8-bit format.
    for (const std::vector<quint16> *plane : {&frame.luma, &frame.chroma}) {
        for (quint16 sample : *plane)
            planes.append(char(sample));
    }
    const QByteArray saved = OnlyFile(yuvs, QStringLiteral(".yuv"));
    EXPECT_EQ(saved, planes);
    // The file in the board's chroma order: the program's converter shows the bars as the card has them.
    EXPECT_EQ(EmulatorTestCard::BarsSeen(Converted(saved, card)), std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7}));

    const QString pictures = Folder("jpeg");
    answers.File(pictures);
    Button("btnJpegCapture")->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(OnlyFile(pictures, QStringLiteral(".jpg")), EmulatorServices::Jpeg(card));

    EXPECT_EQ(answers.Messages(),
              QStringList({QStringLiteral("Info: Successfully captured RAW image, The storage location is %1.\n").arg(raws),
                           QStringLiteral("Info: Successfully captured YUV image, The storage location is %1.\n").arg(yuvs),
                           QStringLiteral("Info: Successfully saved JPEG file, The storage location is %1.\n").arg(pictures)}));
}

TEST_F(GrabberOnProgram, EveryKindOfDebugInformationIsDecodedForTheLoadedChip)
{
    for (const char *chip : {"KV530", "CHIP14"}) {
        ASSERT_TRUE(TemplateTable::Load(QLatin1String(chip)));
        // A new window for each chip, made after its table is loaded. The old window is destroyed
        // only once the new one exists.
        window = std::make_unique<TbxGrabberDlg>();
        Child<QLineEdit>(window.get(), "edDbgNum")->setText(QStringLiteral("3"));
        emit Child<QLineEdit>(window.get(), "edDbgNum")->editingFinished();
        for (const char *kind : {"Ae", "Awb", "Dehaze", "Isp"}) {
            SCOPED_TRACE(std::string(chip) + " " + kind);
            // The names are put together from the kind: Ae gives btnDbgAeStart and btnDbgAeStop.
            const QByteArray start = QByteArray("btnDbg") + kind + "Start";
            const QByteArray stop = QByteArray("btnDbg") + kind + "Stop";
            Button(start.constData())->click();
            // Stop becomes available once the recording runs; clicking it before that would have
            // no effect, as a disabled button ignores clicks.
            ASSERT_TRUE(WaitUntil([&]() { return Button(stop.constData())->isEnabled(); }, 4 * int(TEST_STEP_MS)));
            // Each run has a file of its own, such as KV530_Ae.txt, so a file from an earlier run
            // cannot satisfy the check below.
            const QString text = work.FilePath(QStringLiteral("%1_%2.txt").arg(QLatin1String(chip), QLatin1String(kind)));
            answers.File(text);
            Button(stop.constData())->click();
            ASSERT_TRUE(WaitIdle());
            EXPECT_EQ(answers.Messages().last(), QStringLiteral("Information: Successfully captured debug information."));
            EXPECT_FALSE(ReadFile(text).isEmpty());
        }
    }
    EXPECT_EQ(answers.Messages().filter(QStringLiteral("ERROR")), QStringList());
    // Two chips with four kinds each make eight captures, and each shows exactly one message.
    EXPECT_EQ(answers.Messages().size(), 8);
}

} // namespace
