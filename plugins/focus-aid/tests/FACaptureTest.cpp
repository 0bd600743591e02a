// The frame capture through the emulated board over TCP: a frame with padded rows comes out in the
// colours it was drawn with, faulty replies are refused and the image stays, and a capture replaces
// the temporary file and the image.
#include "agent/TbxYUVAgent.h"

#include "FABoardTest.h"
#include "FACaptureKit.h"

#include "EmulatorYuvCapture.h"
#include "TestWait.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using TbxFocusAid::TbxYUVAgent;

namespace {

TbxYUVAgent &Agent() { return *TbxYUVAgent::GetInstance(); }

// A file that cannot be opened reads as empty, so a comparison with a package fails.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every pixel of the image within a few levels of its band's colour.
int WrongPixels(const QImage &image, const std::vector<FARgb> &bands, int bandWidth)
{
    // Rounding costs up to half a level in luma and half a level in chroma, which the blue factor
    // of 1.82 turns into 0.9, so a limit of 3 leaves room. Chroma blended across a band edge would
    // go far beyond it.
    int wrong = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel(image.pixel(x, y));
            const FARgb &want = FABandColour(bands, bandWidth, x, y, image.height());
            wrong += std::abs(pixel.red() - want.r) > 3 || std::abs(pixel.green() - want.g) > 3 ||
                     std::abs(pixel.blue() - want.b) > 3;
        }
    }
    return wrong;
}

class FACapture : public FACaptureBoardTest
{
};

TEST_F(FACapture, APaddedFrameComesOutUndistortedInItsColours)
{
    const std::vector<FARgb> bands = FABands();
    // Both sides have padded rows. The luma rows are 642 wide in a stride of 1928, and an RGB888
    // row of 642 pixels takes 1926 bytes, which QImage rounds up to 1928. Ignoring either padding
    // would shift each row against the one above.
    yuv->SetFrames({FABandFrame(642, 24, 1928, bands, 10)});
    ASSERT_TRUE(Capture(1));
    ASSERT_EQ(ends, std::vector<bool>({true}));
    EXPECT_EQ(link.board.Packets().last().command, TbxYUVAgent::COMMAND);
    EXPECT_EQ(link.board.Packets().last().address, 0xff092000u);
    // The capture point 1 as a little-endian 32-bit number; the explicit length keeps the zero
    // bytes, at which a plain C string would end.
    EXPECT_EQ(link.board.Packets().last().params.left(4), QByteArray("\x01\x00\x00\x00", 4));
    const QImage *image = Agent().GetImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->format(), QImage::Format_RGB888);
    EXPECT_EQ(image->size(), QSize(642, 24));
    EXPECT_EQ(WrongPixels(*image, bands, 10), 0);
    EXPECT_EQ(Agent().GetPath(), QStringLiteral("fecalib_temp.yuv"));
    // The file is the reply byte for byte, head and row padding included.
    EXPECT_EQ(ReadAll(QDir::current().filePath(QStringLiteral("fecalib_temp.yuv"))),
              FABandFrame(642, 24, 1928, bands, 10).Package());
}

TEST_F(FACapture, ASecondCaptureReplacesTheFileAndTheImage)
{
    const std::vector<FARgb> bands = FABands();
    yuv->SetFrames({FABandFrame(64, 16, 0, bands, 8)});
    ASSERT_TRUE(Capture(1));
    ASSERT_EQ(ends, std::vector<bool>({true}));
    ASSERT_NE(Agent().GetImage(), nullptr);
    EXPECT_EQ(Agent().GetImage()->size(), QSize(64, 16));

    // Reversed colours, with another size and stride, so that nothing of the first frame can pass
    // for the second.
    const std::vector<FARgb> reversed(bands.rbegin(), bands.rend());
    const EmulatorYuvFrame second = FABandFrame(96, 8, 128, reversed, 12);
    yuv->SetFrames({second});
    ASSERT_TRUE(Capture(1));
    ASSERT_EQ(ends, std::vector<bool>({true, true}));
    ASSERT_NE(Agent().GetImage(), nullptr);
    EXPECT_EQ(Agent().GetImage()->size(), QSize(96, 8));
    EXPECT_EQ(WrongPixels(*Agent().GetImage(), reversed, 12), 0);
    // Equality of the whole file also rules out a second package appended to the first.
    EXPECT_EQ(ReadAll(QStringLiteral("fecalib_temp.yuv")), second.Package());
}

TEST_F(FACapture, FaultyRepliesFailAndKeepTheImage)
{
    const std::vector<FARgb> bands = FABands();
    yuv->SetFrames({FABandFrame(64, 16, 0, bands, 8)});
    ASSERT_TRUE(Capture(1));
    ASSERT_EQ(ends, std::vector<bool>({true}));
    // The pointer shows that the agent still has the same image object, the copy below that its
    // pixels are unchanged. QImage shares data until a write, so a later write by the agent would
    // not reach the copy.
    const QImage *kept = Agent().GetImage();
    ASSERT_NE(kept, nullptr);
    const QImage before = *kept;

    struct Case {
        const char *what;
        QByteArray package;
        int packages;      // announced packages; -1 as asked
        const char *error; // null: the text stays as it was
    };
    const EmulatorYuvFrame good = FABandFrame(64, 16, 0, bands, 8);
    EmulatorYuvFrame tiles = good;
    tiles.compactMode = 2;
    tiles.block = QByteArray(64 * 16 * 3 / 2, '\x40');
    const QByteArray whole = good.Package();
    // Each case changes one thing in a reply that is otherwise good. In the wrapping case 0x10001
    // x 0x10000 is 0x100010000, which 32 bits cut to 65536, a harmless looking size; the product
    // has to be judged in a wider type or side by side.
    const std::vector<Case> cases = {
        {"no package", whole, 0, nullptr},
        {"two packages", whole, 2, nullptr},
        {"a head alone", whole.left(32), -1, nullptr},
        {"tiles of 16 x 8", tiles.Package(), -1, "Not support display tile16x8 yuv at this time."},
        {"a frame shorter than its head", whole.left(whole.size() - 1), -1, "Read temp file error!"},
        {"a width past the limit", FAWithSides(whole, 8193, 16), -1, "YUV buffer allocation failed!"},
        {"sides whose product wraps in 32 bits", FAWithSides(whole, 0x10001, 0x10000), -1,
         "YUV buffer allocation failed!"},
        {"no rows", FAWithSides(whole, 64, 0), -1, "YUV buffer allocation failed!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        yuv->SetRawPackages({c.package});
        EmulatorCaptureFaults faults;
        faults.packageCount = c.packages;
        yuv->SetFaults(faults);
        // Read anew for each case, because the text of an earlier failure stays and the cases
        // without a text of their own expect just that.
        const QString previous = Agent().GetLastError();
        ends.clear();
        // Capture tells only that an end arrived; the failure itself is the false in ends.
        ASSERT_TRUE(Capture(1));
        EXPECT_EQ(ends, std::vector<bool>({false}));
        EXPECT_EQ(Agent().GetLastError(), c.error ? QString::fromLatin1(c.error) : previous);
        EXPECT_EQ(Agent().GetImage(), kept);
        EXPECT_EQ(*Agent().GetImage(), before);
    }
}

TEST_F(FACapture, NothingIsQueuedWithTheLinkDownOrForAnUnknownPoint)
{
    // The link is still up here, so the index alone is the reason for the refusal.
    EXPECT_FALSE(Agent().CaptureYuv(3));
    EXPECT_FALSE(Agent().CaptureYuv(-1));
    const QString previous = Agent().GetLastError();
    link.Close();
    // Point 1 works in the other tests, which leaves the closed link as the reason.
    EXPECT_FALSE(Agent().CaptureYuv(1));
    // The condition never holds, so this waits its full time and gives a late YuvCaptureEnd the
    // chance to show up in ends.
    WaitUntil([] { return false; }, 100);
    EXPECT_TRUE(ends.empty());
    EXPECT_EQ(Agent().GetLastError(), previous);
}

} // namespace
