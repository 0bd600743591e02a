// The YUV frame reader on files written by the test: the name rules, colour bars converted as a
// conversion written here converts them, frame counts, short files, and a refused description
// that leaves the open file as it was; the components page offscreen.
#include "agent/TbxRAWAgent.h"
#include "dialogs/TbxYuvOptionsDlg.h"
#include "pages/RawCompoPage.h"
#include "yuv/TbxYuvFrameReader.h"

#include "DialogAnswers.h"
#include "TextFit.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

using namespace TbxFrame;

namespace {

// The values are on the 8-bit scale. Bars() shifts them for 10-bit files, so both depths are
// expected to give the same colours.
struct Yuv {
    int y, u, v;
};
// Eight bars: white, yellow, cyan, green, magenta, red, blue, black (BT.601 limited values).
const Yuv kBars[8] = {{235, 128, 128}, {210, 16, 146}, {170, 166, 16}, {145, 54, 34},
                      {106, 202, 222}, {81, 90, 240},  {41, 240, 110}, {16, 128, 128}};

// Semi-planar 4:2:0: the luma lines, then per 2 x 2 block V and U; 10 bits as words of value << 2.
QByteArray Bars(int width, int height, bool tenBits)
{
    // The planes are filled separately and joined at the end, luma first. For 160 x 120 that is
    // 19200 + 9600 = 28800 bytes at 8 bits and twice as many at 10.
    QByteArray luma, chroma;
    auto put = [tenBits](QByteArray &out, int value) {
        if (tenBits) {
            // The low byte goes first. White luma 235 becomes 940, or 0x3AC, and is written as
            // 0xAC, 0x03.
            const int word = value << 2;
            out.append(char(word & 0xff)).append(char(word >> 8));
        } else {
            out.append(char(value));
        }
    };
    // The width has to be a multiple of 8, or the last columns would give an index of 8, past the
    // end of the table. An even bar width also keeps each 2 x 2 chroma block within one bar.
    const int barWidth = width / 8;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            put(luma, kBars[x / barWidth].y);
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width / 2; ++x) {
            // A chroma column covers two luma columns, so x is doubled before the bar is looked
            // up. With bars of 20, chroma column 10 is luma column 20 and belongs to the second
            // bar. V is written before U.
            put(chroma, kBars[2 * x / barWidth].v);
            put(chroma, kBars[2 * x / barWidth].u);
        }
    return luma + chroma;
}

// The conversion with 12-bit fixed-point coefficients (4096 = 1.0), quotients truncated.
QColor Expected(const Yuv &s, int standard, bool limited)
{
    // Indexed by standard, then by full or limited range. The six numbers are the luma gain, V
    // into red, U and V taken from green, U into blue, and the luma offset. Limited range has the
    // offset 16 and larger gains.
    const int sets[2][2][6] = {{{4096, 5616, 1376, 2859, 7094, 0}, {4768, 6537, 1602, 3330, 8266, 16}},
                               {{4096, 6308, 750, 1880, 7438, 0}, {4768, 7344, 872, 2187, 8663, 16}}};
    const int *c = sets[standard][limited ? 1 : 0];
    // Chroma is centred on 128, so the white and black bars, with both values at 128, depend on
    // luma alone.
    const int y = s.y - c[5], u = s.u - 128, v = s.v - 128;
    // Strong colours leave the range 0 to 255 and are cut to it. Truncation shows as well: white
    // in limited range has y = 219, and 4768 x 219 / 4096 gives 254, not 255.
    auto clamp = [](int value) { return std::max(0, std::min(255, value)); };
    return QColor(clamp((c[0] * y + c[1] * v) / 4096), clamp((c[0] * y - c[2] * u - c[3] * v) / 4096),
                  clamp((c[0] * y + c[4] * u) / 4096));
}

// The reader is a singleton, so its description, open file, standard and range pass from one test
// to the next. The tests set what they depend on and put changed settings back. The directory is
// new for each test and is removed with its files.
class YuvReader : public ::testing::Test
{
protected:
    // The QFile is closed when the function returns, so the whole content is on disk before the
    // reader opens the path.
    QString Write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTemporaryDir dir;
    TbxYuvFrameReader *reader = TbxYuvFrameReader::GetInstance();
};

TEST_F(YuvReader, NamesOfYuvFiles)
{
    // The codes are 0 and 1 for 8 and 10 bits, 3, 4 and 0 for 420sp, 400 and 422p, and 0, 1 and 2
    // for linear, 64x16 and 16x8. Further fields after the video type are allowed. Refused are a
    // capital X, a missing field, an additional one before the size, an odd width, and unknown
    // depths or formats.
    const struct {
        const char *name;
        bool parsed;
        quint32 width, height, bits, pixel, video;
    } cases[] = {
        {"a_1920x1080_10bits_420sp_linear.yuv", true, 1920, 1080, 1, 3, 0},
        {"street_640x480_8bits_400_64x16.yuv", true, 640, 480, 0, 4, 1},
        {"s_640x480_8bits_422p_16x8_more_fields.yuv", true, 640, 480, 0, 0, 2},
        {"a_1920x1080_8bits_420sp_linearDis.yuv", true, 1920, 1080, 0, 3, 0},
        {"a_1920X1080_8bits_420sp_linear.yuv", false, 0, 0, 0, 0, 0},
        {"a_1920x1080_8bits_420sp", false, 0, 0, 0, 0, 0},
        {"a_b_1920x1080_8bits_420sp_linear.yuv", false, 0, 0, 0, 0, 0},
        {"a_121x720_8bits_420sp_linear.yuv", false, 121, 720, 0, 0, 0},
        {"a_1920x1080_12bits_420sp_linear.yuv", false, 1920, 1080, 0, 0, 0},
        {"a_1920x1080_8bits_444_linear.yuv", false, 1920, 1080, 0, 0, 0},
        {"a_1920x1080_8bits_420sp_tiled.yuv", false, 1920, 1080, 0, 0, 0},
    };
    for (const auto &c : cases) {
        *reader->GetHead() = TbxYUVData::YUVHead{};
        // The head was emptied just before, so a width left by the previous name cannot pass for
        // this one's.
        EXPECT_EQ(reader->ParseFileName(dir.filePath(QString::fromLatin1(c.name))), c.parsed) << c.name;
        const TbxYUVData::YUVHead &head = *reader->GetHead();
        if (!c.parsed) {
            EXPECT_EQ(reader->GetLastError(), QStringLiteral("Invalid yuv name.")) << c.name;
            // A name that fails at its size leaves 0, one that fails at a later field leaves the
            // width it had read. The odd 121 stays too, and the options dialog can offer it for
            // correction.
            EXPECT_EQ(head.width, c.width) << c.name << ": the fields before the failing one stay";
            continue;
        }
        EXPECT_EQ(head.width, c.width) << c.name;
        EXPECT_EQ(head.height, c.height) << c.name;
        EXPECT_EQ(head.bitDepth, c.bits) << c.name;
        EXPECT_EQ(head.pixelFormat, c.pixel) << c.name;
        EXPECT_EQ(head.compactMode, c.video) << c.name;
    }
    ASSERT_TRUE(reader->ParseFileName(QStringLiteral("a_1920x1080_10bits_420sp_linear.yuv")));
    // 1920 x 1080 x 3 / 2 = 3110400 samples of two bytes each, since 10-bit samples are stored as
    // words.
    EXPECT_EQ(TbxYUVData::CalcNonCompactFrameSize(reader->GetHead()), 6220800u);
}

TEST_F(YuvReader, ColourBarsInEveryStandardAndRange)
{
    for (bool tenBits : {false, true}) {
        const QString name = QStringLiteral("bars_160x120_%1bits_420sp_linear.yuv").arg(tenBits ? 10 : 8);
        // Two equal frames are written and the second is loaded, so the reader has to skip a frame
        // of the right size, 28800 bytes or 57600. A wrong offset would shift the bars or mix the
        // planes.
        const QString path = Write(name, Bars(160, 120, tenBits) + Bars(160, 120, tenBits));
        ASSERT_TRUE(reader->ParseFileName(path));
        for (int standard : {0, 1}) {
            for (bool limited : {false, true}) {
                // Standard and range are set before the frame is loaded, because loading also
                // converts it into the image that is checked.
                reader->SetVideoStandard(standard);
                reader->SetLimitedRange(limited);
                ASSERT_TRUE(reader->LoadFrame(2, path)) << qPrintable(reader->GetLastError());
                // The first entry is the number of whole frames in the file, the second the number
                // of the frame now held.
                EXPECT_EQ(reader->GetFrameCount()[0], 2u);
                EXPECT_EQ(reader->GetFrameCount()[1], 2u);
                const QImage &image = reader->GetImage();
                ASSERT_EQ(image.format(), QImage::Format_RGB888);
                ASSERT_EQ(image.size(), QSize(160, 120));
                // Samples the middle of each 20-pixel bar at half the height, for instance column
                // 30 for the second, so that the edges between bars play no part.
                for (int bar = 0; bar < 8; ++bar)
                    EXPECT_EQ(image.pixelColor(bar * 20 + 10, 60), Expected(kBars[bar], standard, limited))
                        << "bar " << bar << " standard " << standard << " limited " << limited << " ten " << tenBits;
            }
        }
    }
    // The reader is shared, so both settings go back to 0 and full range for the tests after this
    // one.
    reader->SetVideoStandard(0);
    reader->SetLimitedRange(false);
}

TEST_F(YuvReader, FrameCountsShortFilesAndARefusedDescription)
{
    const QByteArray frame = Bars(160, 120, false); // 28,800 bytes
    // 28800 + 14400 bytes are one and a half frames, of which only the whole one counts.
    const QString half = Write(QStringLiteral("h_160x120_8bits_420sp_linear.yuv"), frame + frame.left(frame.size() / 2));
    ASSERT_TRUE(reader->ParseFileName(half));
    ASSERT_TRUE(reader->LoadFrame(1, half));
    EXPECT_EQ(reader->GetFrameCount()[0], 1u) << "1.5 frames";
    // An empty path means the file that is already open. The half frame is refused and not filled
    // up.
    EXPECT_FALSE(reader->LoadFrame(2, QString()));
    EXPECT_EQ(reader->GetLastError(), QStringLiteral("Frame 2 is not in %1, which holds 1 whole frames.").arg(half))
        << "a short frame";
    // After the refusal the reader still stands at frame 1, the last one it loaded.
    EXPECT_EQ(reader->GetFrameCount()[1], 1u);

    // 100 bytes hold no whole frame, so even frame 1 is refused.
    const QString shorter = Write(QStringLiteral("s_160x120_8bits_420sp_linear.yuv"), frame.left(100));
    ASSERT_TRUE(reader->ParseFileName(shorter));
    EXPECT_FALSE(reader->LoadFrame(1, shorter));
    EXPECT_EQ(reader->GetLastError(), QStringLiteral("Frame 1 is not in %1, which holds 0 whole frames.").arg(shorter));
    EXPECT_EQ(reader->GetOpenHead().width, 160u);

    // A description parsed for another file (which the window then refuses) changes nothing of
    // the file still open.
    ASSERT_TRUE(reader->ParseFileName(QStringLiteral("o_640x480_10bits_422p_linear.yuv")));
    // Succeeds only because the file of one and a half frames is still open: the shorter one has
    // no frame to give, and the 640 x 480 description was parsed but never used for a load.
    ASSERT_TRUE(reader->LoadFrame(1, QString())) << qPrintable(reader->GetLastError());
    EXPECT_EQ(reader->GetOpenHead().width, 160u);
    EXPECT_EQ(reader->GetImage().size(), QSize(160, 120));

    EXPECT_FALSE(reader->LoadFrame(1, dir.filePath(QStringLiteral("missing.yuv"))));
    EXPECT_EQ(reader->GetLastError(),
              QStringLiteral("The file does not exist, or it is opened by another program in a way that writes."));
    *reader->GetHead() = TbxYUVData::YUVHead{};
    // No pixel format has this code in the table of names above. The file itself exists and is
    // long enough, so the error comes from the description.
    reader->GetHead()->pixelFormat = 9;
    EXPECT_FALSE(reader->LoadFrame(1, half));
    EXPECT_EQ(reader->GetLastError(), QStringLiteral("Invalid yuv parameter."));
}

// Before any file the options dialog offers the board's frame in the format the analyser shows,
// and a frame of that description loads as offered.
TEST(YuvOptions, AFreshReaderOffersAFrameItShows)
{
    TbxYuvFrameReader *reader = TbxYuvFrameReader::GetInstance();
    // Earlier tests may have left a description in the shared reader. Reset brings back the one it
    // starts with, which the dialog is expected to show.
    reader->Reset();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("frame.yuv"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Bars(1920, 1080, false));
    file.close();
    // The name has no fields to read, so parsing fails at once and the starting description stays
    // in the head.
    EXPECT_FALSE(reader->ParseFileName(path));
    // The dialog works on the reader's own head through the pointer, so what is accepted here is
    // what LoadFrame uses below, with nothing to copy back.
    TbxYuvOptionsDlg dialog(nullptr, path, reader->GetHead());
    EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("edWidth"))->text(), QStringLiteral("1920"));
    EXPECT_EQ(dialog.findChild<QComboBox *>(QStringLiteral("cbPixelType"))->currentText(), QStringLiteral("SEMIPLANAR_420"));
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(reader->GetHead()->pixelFormat, 3u);
    EXPECT_EQ(reader->GetHead()->compactMode, 0u);
    ASSERT_TRUE(reader->LoadFrame(1, path)) << qPrintable(reader->GetLastError());
    EXPECT_EQ(reader->GetOpenHead().height, 1080u);
}

TEST(YuvOptions, EditsTheHeadInPlaceAndRefusesOddSizes)
{
    // The state a refused name leaves behind: an odd width next to codes that are valid. The codes
    // 1, 3 and 2 must appear as 10 bits, SEMIPLANAR_420 and 16x8.
    TbxYUVData::YUVHead head = {};
    head.width = 121;
    head.height = 720;
    head.bitDepth = 1;
    head.pixelFormat = 3;
    head.compactMode = 2;
    TbxYuvOptionsDlg dialog(nullptr, QStringLiteral("/data/a.yuv"), &head);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("YUV Information Settings"));
    auto *width = dialog.findChild<QLineEdit *>(QStringLiteral("edWidth"));
    auto *height = dialog.findChild<QLineEdit *>(QStringLiteral("edHeight"));
    EXPECT_EQ(width->text(), QStringLiteral("121")) << "as the failed name left it";
    EXPECT_EQ(dialog.findChild<QComboBox *>(QStringLiteral("cbBitWidth"))->currentText(), QStringLiteral("10 bits"));
    EXPECT_EQ(dialog.findChild<QComboBox *>(QStringLiteral("cbPixelType"))->currentText(), QStringLiteral("SEMIPLANAR_420"));
    EXPECT_EQ(dialog.findChild<QComboBox *>(QStringLiteral("cbVideoType"))->currentText(), QStringLiteral("16x8"));
    EXPECT_EQ(dialog.findChild<QLineEdit *>(QStringLiteral("edFilePathShow"))->text(), QStringLiteral("/data/a.yuv"));

    {
        // Each block has its own answers object, so its list of messages starts empty and can be
        // compared as a whole.
        DialogAnswers answers;
        dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(answers.Messages(), QStringList{QStringLiteral("Warning: Width is not divisible by 2.")});
        EXPECT_NE(dialog.result(), int(QDialog::Accepted));
    }
    // A width that is no number keeps the width and says so, naming the field; numbers are limited
    // to the sizes the reader takes.
    for (const auto &c : {std::make_pair("abc", 121u), std::make_pair("9000", 8192u), std::make_pair("640", 640u)}) {
        // "abc" is refused with one box and the old 121 returns to the field. "9000" is cut to
        // 8192 and "640" is taken as it is, both without a box. The 121 thus also marks the case
        // that expects a message.
        DialogAnswers answers;
        width->setText(QString::fromLatin1(c.first));
        QMetaObject::invokeMethod(width, "editingFinished");
        EXPECT_EQ(head.width, c.second) << c.first;
        EXPECT_EQ(width->text(), QString::number(c.second));
        EXPECT_EQ(answers.Messages().size(), c.second == 121u ? 1 : 0) << c.first;
        if (!answers.Messages().isEmpty()) {
            EXPECT_TRUE(answers.Messages().first().contains(QStringLiteral("Width"))) << answers.Messages().first().toStdString();
        }
    }
    // An odd height is accepted while editing and only refused at OK. The width is 640 by now, so
    // the message can only be about the height.
    height->setText(QStringLiteral("481"));
    QMetaObject::invokeMethod(height, "editingFinished");
    {
        DialogAnswers answers;
        dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(answers.Messages(), QStringList{QStringLiteral("Warning: Height is not divisible by 2.")});
    }
    auto *presets = dialog.findChild<QComboBox *>(QStringLiteral("cbResolution"));
    // Choosing a preset fills both sizes and the box then returns to entry 0. The same preset can
    // so be chosen again later, since a combo box signals only a change of index.
    presets->setCurrentIndex(4);
    EXPECT_EQ(head.width, 2592u);
    EXPECT_EQ(head.height, 1520u);
    EXPECT_EQ(presets->currentIndex(), 0);
    EXPECT_EQ(height->text(), QStringLiteral("1520"));
    dialog.findChild<QComboBox *>(QStringLiteral("cbVideoType"))->setCurrentIndex(0);
    dialog.findChild<QComboBox *>(QStringLiteral("cbBitWidth"))->setCurrentIndex(0);
    DialogAnswers answers;
    dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
    // With even sizes OK passes without a box, and the head holds the choices made in the combo
    // boxes.
    EXPECT_TRUE(answers.Messages().isEmpty());
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(head.bitDepth, 0u);
    EXPECT_EQ(head.pixelFormat, 3u);
    EXPECT_EQ(head.compactMode, 0u);
}

TEST(YuvOptions, ShowsEveryTextWhole)
{
    TbxYUVData::YUVHead head{};
    TbxYuvOptionsDlg dialog(nullptr, QStringLiteral("/data/a.yuv"), &head);
    dialog.show();
    // The layout has to be finished before texts are measured against their widgets. The faults
    // are joined into one string so that a failure prints them.
    QApplication::processEvents();
    EXPECT_EQ(TextFit::FormFaults(dialog).join(QLatin1Char('\n')).toStdString(), "");
}

TEST(YuvReaderStart, ConvertingBeforeAnyFrameFails)
{
    // Uses a reader of its own, because the shared one may hold a frame from an earlier test.
    TbxYuvFrameReader reader;
    EXPECT_FALSE(reader.ConvertToRgb());
    EXPECT_EQ(reader.GetLastError(), QStringLiteral("Invalid operation."));
    EXPECT_TRUE(reader.GetImage().isNull());
}

TEST(RawComponents, BlackWithoutAFrameAndTheChannelNamesByBayerOrder)
{
    RawCompoPage page;
    CompoGraph *graph = page.Graph();
    // grab() paints the widget without showing it, so the page is never put on a screen.
    graph->resize(240, 240);
    const QImage empty = graph->grab().toImage();
    EXPECT_EQ(empty.pixelColor(200, 200), QColor(0, 0, 0));
    // Looks for any clearly green pixel in the top left 120 x 30, as the exact place of the
    // letters depends on the font.
    bool green = false;
    for (int y = 0; y < 30 && !green; ++y)
        for (int x = 0; x < 120 && !green; ++x)
            green = empty.pixelColor(x, y).green() > 100;
    EXPECT_TRUE(green) << "the message in green";

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.raw"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Every 2 x 2 block holds 40 and 80 in its upper row, 120 and 160 in its lower one. Each
    // component is therefore a single grey that tells where it came from.
    QByteArray bytes;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x)
            bytes.append(char(40 * (1 + 2 * (y & 1) + (x & 1))));
    file.write(bytes);
    file.close();
    TbxRAWAgent *agent = TbxRAWAgent::GetInstance();
    RawFrameInfoS info;
    info.width = info.height = 120;
    info.bits = 8;
    info.bayer = 3;
    // The name c.raw says nothing of the format, so it is set before the load, which takes only a
    // frame number and a path.
    ASSERT_TRUE(agent->SetRawInfo(info));
    ASSERT_TRUE(agent->LoadFrame(1, path));
    graph->resize(400, 240);
    const QImage shown = graph->grab().toImage();
    // The square frame's components drawn square in the middle of the wide graph.
    const QRect r = graph->ImageRect();
    // The height of 240 limits the square, and the remaining 160 of the width are shared: (400 -
    // 240) / 2 = 80 on each side.
    EXPECT_EQ(r, QRect(80, 0, 240, 240));
    EXPECT_EQ(shown.pixelColor(40, 120), QColor(0, 0, 0)) << "beside the frame";
    // Phase 0 (grey 40) top left ... phase 3 (grey 160) bottom right, away from the names.
    const int x = r.left(), y = r.top(), w = r.width(), h = r.height();
    // A quarter and three quarters of the sides hit the middle of each component. The first point
    // is (80 + 60, 60), in the upper left one.
    EXPECT_EQ(shown.pixelColor(x + w / 4, y + h / 4).red(), 40);
    EXPECT_EQ(shown.pixelColor(x + 3 * w / 4, y + h / 4).red(), 80);
    EXPECT_EQ(shown.pixelColor(x + w / 4, y + 3 * h / 4).red(), 120);
    EXPECT_EQ(shown.pixelColor(x + 3 * w / 4, y + 3 * h / 4).red(), 160);
}

} // namespace
