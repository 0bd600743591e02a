/*
 * Checks how a YUV file gets its geometry and route, bounds its frame range, counts its bytes and
 * packs a frame, and how the file list orders and owns its entries. The fixture makes real files
 * in a work folder, with a bare length where only the size matters and with samples where they are
 * read back. Files go through Open, and through ApplyOptions where the name does not give the
 * geometry, because the frame count that bounds the range is worked out there.
 */
#include "file/TbxYuvFile.h"
#include "file/TbxYuvFileList.h"

#include "WorkFolder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using TbxYuv::TbxYuvFile;
using TbxYuv::TbxYuvFileList;

namespace {

// One 8-bit 4:2:0 frame: 2073600 bytes of luma and half as many of chroma, 3110400 in all.
constexpr quint32 k1080pFrame = 1920 * 1080 * 3 / 2;

class YuvFiles : public ::testing::Test
{
protected:
    // A file of that name with size bytes (sparse: nothing is written).
    QString Make(const QString &name, qint64 size)
    {
        QFile file(folder.FilePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(file.resize(size));
        return file.fileName();
    }
    QString Make(const QString &name, const QByteArray &bytes)
    {
        QFile file(folder.FilePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(bytes), bytes.size());
        // The QFile closes, and so flushes, as it leaves scope, so the path that a test opens
        // holds all the bytes.
        return file.fileName();
    }
    // A file of frames whole 1080p 8-bit 4:2:0 frames, opened; its needs-options flag in needsOptions.
    std::unique_ptr<TbxYuvFile> Frames(quint32 frames, bool *needsOptions = nullptr)
    {
        auto file = std::make_unique<TbxYuvFile>();
        // Open needs a flag to write to, and the caller's pointer may be null.
        bool flag = false;
        // Multiplied in 64 bits: as quint32 the length would wrap from 1381 frames on. Each call
        // reuses the same name, which does for tests that look only at the frame count, the range
        // and the object's address.
        EXPECT_TRUE(file->Open(Make(QStringLiteral("a_1920x1080_8bits_420sp_linear.yuv"), qint64(k1080pFrame) * frames),
                               flag));
        if (needsOptions)
            *needsOptions = flag;
        return file;
    }

    WorkFolder folder;
};

// One file name and what Open has to make of it. Where needsOptions is true the test skips the
// fields after it, so the zeros in those rows claim nothing.
struct NameCase {
    const char *name;
    bool needsOptions;
    quint32 width, height, bitWidth, pixelType, videoType, pipe, chn;
};

TEST_F(YuvFiles, NamesGiveTheGeometryAndTheRoute)
{
    // Among the refused sizes, 1081 is odd, 118 and 8194 lie just outside the limits, and
    // 4294967776 is 2^32 + 480, which would pass as 480 if cut to 32 bits. A route counts only
    // when another part follows the channel: grp5_chn2_z gives 5 and 2, grp5_chn2 gives 0 and 0. A
    // bad channel drops the good pipe too, as in grp3_chnA.
    const NameCase cases[] = {
        {"a_1920x1080_8bits_420sp_linear.yuv", false, 1920, 1080, 0, 3, 0, 0, 0},
        {"a_1920x1081_8bits_420sp_linear.yuv", true, 0, 0, 0, 0, 0, 0, 0},
        {"a_118x120_8bits_420sp_linear.yuv", true, 0, 0, 0, 0, 0, 0, 0},
        {"a_8194x120_8bits_420sp_linear.yuv", true, 0, 0, 0, 0, 0, 0, 0},
        {"a_8192x120_8bits_400_linear.yuv", false, 8192, 120, 0, 4, 0, 0, 0},
        {"a_1920x1080_8Bits_420sp_linear.yuv", true, 0, 0, 0, 0, 0, 0, 0},
        {"a_1920x1080_8bits_420sp_linearDis.yuv", false, 1920, 1080, 0, 3, 3, 0, 0},
        {"a_1920x1080_10bits_422p_64x16.yuv", false, 1920, 1080, 1, 0, 1, 0, 0},
        {"a_1920x1080_8bits_422sp_16x8.yuv", false, 1920, 1080, 0, 2, 2, 0, 0},
        {"a_1920x1080_8bits_420sp.yuv", true, 0, 0, 0, 0, 0, 0, 0},
        {"a_x1080_8bits_420sp_linear.yuv", true, 0, 0, 0, 0, 0, 0, 0},
        {"a_1920x_8bits_420sp_linear.yuv", true, 0, 0, 0, 0, 0, 0, 0},
        {"a_1920x1080_8bits_420_linear.yuv", true, 0, 0, 0, 0, 0, 0, 0},
        {"a_1920x1080_8bits_420sp_tiled.yuv", true, 0, 0, 0, 0, 0, 0, 0},
        {"a_640x480_8bits_420sp_linear_0_grp5_chn2_z.yuv", false, 640, 480, 0, 3, 0, 5, 2},
        {"a_640x480_8bits_420sp_linear_0_grp5_chn2.yuv", false, 640, 480, 0, 3, 0, 0, 0},
        {"cam_1280x720_10bits_422p_64x16_a_pipe1_chn3_x.yuv", false, 1280, 720, 1, 0, 1, 1, 3},
        {"a_640x480_8bits_420sp_linear_0_pipe9_chn12_z_more.yuv", false, 640, 480, 0, 3, 0, 9, 12},
        {"a_640x480_8bits_420sp_linear_0_pipeX_chn2_z.yuv", false, 640, 480, 0, 3, 0, 0, 0},
        {"a_640x480_8bits_420sp_linear_0_pipe-1_chn2_z.yuv", false, 640, 480, 0, 3, 0, 0, 0},
        {"a_640x480_8bits_420sp_linear_0_pipe99999999999_chn2_z.yuv", false, 640, 480, 0, 3, 0, 0, 0},
        {"a_640x480_8bits_420sp_linear_0_grp3_chnA_z.yuv", false, 640, 480, 0, 3, 0, 0, 0},
        {"a_640x480_8bits_420sp_linear_0_grp3_chn4294967295_z.yuv", false, 640, 480, 0, 3, 0, 3, 4294967295u},
        {"a_+640x480_8bits_420sp_linear.yuv", false, 640, 480, 0, 3, 0, 0, 0},
        {"a_640x4294967776_8bits_420sp_linear.yuv", true, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const NameCase &c : cases) {
        // Four frames of the largest layout named, so every understood name holds whole frames.
        const QString path = Make(QString::fromLatin1(c.name), qint64(8192) * 8192 * 2);
        // A new object for each row, so no geometry or route of the row before can show through.
        TbxYuvFile file;
        bool needsOptions = false;
        // Open succeeds for a name it cannot read as well; only the flag tells the two apart.
        ASSERT_TRUE(file.Open(path, needsOptions)) << c.name;
        EXPECT_EQ(needsOptions, c.needsOptions) << c.name;
        EXPECT_EQ(file.GetFileName().toStdString(), c.name);
        if (c.needsOptions)
            continue;
        const TbxYUVData::YUVHead *head = file.GetHead();
        EXPECT_EQ(head->width, c.width) << c.name;
        EXPECT_EQ(head->height, c.height) << c.name;
        EXPECT_EQ(head->bitDepth, c.bitWidth) << c.name;
        EXPECT_EQ(head->pixelFormat, c.pixelType) << c.name;
        EXPECT_EQ(head->compactMode, c.videoType) << c.name;
        EXPECT_EQ(file.GetPipe(), c.pipe) << c.name;
        EXPECT_EQ(file.GetChn(), c.chn) << c.name;
        // A route that is no number is named; the others leave no word.
        const QString name = QLatin1String(c.name);
        // Matches the four rows whose route is in place but has an unreadable number. The row with
        // pipe9 is not caught by pipe999, and a route that is absent or cut short has to leave the
        // error empty.
        const bool badRoute = name.contains(QLatin1String("pipeX")) || name.contains(QLatin1String("pipe-1"))
                              || name.contains(QLatin1String("pipe999")) || name.contains(QLatin1String("chnA"));
        EXPECT_EQ(file.GetNameError().isEmpty(), !badRoute) << c.name << ": " << file.GetNameError().toStdString();
        EXPECT_EQ(file.GetStartFrame(), 0u);
        EXPECT_EQ(file.GetEndFrame(), file.GetFrameCount() - 1);
        EXPECT_EQ(file.GetCheckState(), 2u);
    }
}

TEST_F(YuvFiles, OneWholeFrameIsEnoughAndOneByteLessNeedsOptions)
{
    bool needsOptions = true;
    std::unique_ptr<TbxYuvFile> one = Frames(1, &needsOptions);
    EXPECT_FALSE(needsOptions);
    EXPECT_EQ(one->GetFrameCount(), 1u);
    EXPECT_EQ(one->GetStartFrame(), 0u);
    EXPECT_EQ(one->GetEndFrame(), 0u);
    EXPECT_TRUE(one->IsValid());

    // One byte short of a frame: the name is understood, yet the geometry does not fit the file,
    // so options are needed all the same.
    TbxYuvFile shorter;
    ASSERT_TRUE(shorter.Open(Make(QStringLiteral("b_1920x1080_8bits_420sp_linear.yuv"), qint64(k1080pFrame) - 1),
                             needsOptions));
    EXPECT_TRUE(needsOptions);
    EXPECT_EQ(shorter.GetFrameCount(), 0u);
    // With no frame the end is 0 - 1 in quint32. IsValid, not the end, tells whether there is a
    // range.
    EXPECT_EQ(shorter.GetEndFrame(), 0xFFFFFFFFu);
    EXPECT_FALSE(shorter.IsValid());
}

TEST_F(YuvFiles, AFileThatCannotBeOpenedReportsItAndKeepsTheFlagSet)
{
    TbxYuvFile file;
    // Starts false, so the true below can only come from Open, which sets it although it fails.
    bool needsOptions = false;
    EXPECT_FALSE(file.Open(folder.FilePath(QStringLiteral("missing_1920x1080_8bits_420sp_linear.yuv")), needsOptions));
    EXPECT_TRUE(needsOptions);
}

TEST_F(YuvFiles, OptionsGiveTheGeometryAndTheWholeRange)
{
    TbxYuvFile file;
    bool needsOptions = false;
    // 921600 bytes, two 4:2:0 frames of 460800 bytes each.
    ASSERT_TRUE(file.Open(Make(QStringLiteral("capture.yuv"), qint64(640) * 480 * 3), needsOptions));
    EXPECT_TRUE(needsOptions);
    // The zeroed head already means 8 bits and linear, so only the size and the pixel type are
    // set.
    TbxYUVData::YUVHead options = {};
    options.width = 640;
    options.height = 480;
    options.pixelFormat = 3;
    file.ApplyOptions(options);
    EXPECT_EQ(file.GetFrameCount(), 2u);
    EXPECT_EQ(file.GetEndFrame(), 1u);
    EXPECT_TRUE(file.IsValid());
}

TEST_F(YuvFiles, TheRangeSettersKeepTheRangeInsideTheFile)
{
    std::unique_ptr<TbxYuvFile> file = Frames(10);
    ASSERT_EQ(file->GetFrameCount(), 10u);
    // The step is set while ten frames are in range. Start 12 is then brought down to the last
    // frame, 9, the current frame follows it, and the one frame left in range cuts the step to 1.
    file->SetGop(3);
    file->SetStartFrame(12);
    EXPECT_EQ(file->GetStartFrame(), 9u);
    EXPECT_EQ(file->GetCurFrame(), 9u);
    EXPECT_EQ(file->GetGop(), 1u);

    file = Frames(10);
    file->SetStartFrame(5);
    // An end below the start is raised to the start, 5; one past the file is lowered to the last
    // frame, 9.
    file->SetEndFrame(3);
    EXPECT_EQ(file->GetEndFrame(), 5u);
    file->SetEndFrame(42);
    EXPECT_EQ(file->GetEndFrame(), 9u);

    file = Frames(10);
    file->SetStartFrame(2);
    file->SetEndFrame(7);
    // Frames 2 to 7 are six, and 6 / 4 rounded up gives two frames in a pass.
    file->SetGop(4);
    EXPECT_EQ(file->GetGop(), 4u);
    EXPECT_EQ(file->GetSendFrameCount(), 2u); // frames 2 and 6
    // The range length, 7 - 2 + 1 = 6, is the largest step. Shortening the range to 2..3 below
    // pulls the step down to 2 without another SetGop.
    file->SetGop(100);
    EXPECT_EQ(file->GetGop(), 6u);
    file->SetEndFrame(3);
    EXPECT_EQ(file->GetGop(), 2u);

    file = Frames(10);
    file->SetStartFrame(4);
    file->SetEndFrame(6);
    // Only three frames lie in 4..6, so a step of 5 becomes 3.
    file->SetGop(5);
    EXPECT_EQ(file->GetGop(), 3u);
    file->SetStartFrame(8); // above the end: the start moves to the end
    EXPECT_EQ(file->GetStartFrame(), 6u);
    EXPECT_EQ(file->GetGop(), 1u);
    // A pass begins at the start frame, not at frame 0.
    file->ResetCurFrame();
    EXPECT_EQ(file->GetCurFrame(), 6u);
    EXPECT_EQ(file->GetSendFrameCount(), 1u);
}

TEST_F(YuvFiles, SendBytesPassFourGibibytes)
{
    // 12441600 bytes a frame; 400 of them make 4976640000, above 2^32 = 4294967296.
    constexpr qint64 frame = qint64(3840) * 2160 * 3 / 2;
    auto file = std::make_unique<TbxYuvFile>();
    bool needsOptions = true;
    ASSERT_TRUE(file->Open(Make(QStringLiteral("uhd_3840x2160_8bits_420sp_linear.yuv"), frame * 400), needsOptions));
    ASSERT_EQ(file->GetFrameCount(), 400u);
    // Widened here because GetCompactFrameSize returns 32 bits, in which the expected product
    // below would wrap.
    const quint64 compact = file->GetCompactFrameSize();
    // A line of 3840 bytes is already a multiple of 32, so the board's layout adds no padding.
    EXPECT_EQ(compact, quint64(frame));
    EXPECT_EQ(file->GetSendBytes(), compact * 400);
    EXPECT_GT(file->GetSendBytes(), quint64(1) << 32);
}

// Packs 10-bit samples four into five bytes, line by line at the board's stride.
QByteArray Pack10Bit(const std::vector<quint16> &samples, quint32 width, quint32 lines, quint32 stride)
{
    // Filled with zeros, so the bytes between the packed samples and the stride stay 0.
    QByteArray packed(int(stride * lines), '\0');
    for (quint32 line = 0; line < lines; ++line) {
        uchar *out = reinterpret_cast<uchar *>(packed.data()) + line * stride;
        // Samples are taken in fours, so width must be a multiple of 4; otherwise the last group
        // would reach into the next line.
        for (quint32 x = 0; x < width; x += 4) {
            // Four samples take 40 bits, more than a 32-bit value holds. The first sample lies
            // lowest and the lowest byte goes out first: samples 1, 2, 3, 4 become the bytes 01 08
            // 30 00 01 in hex.
            quint64 group = 0;
            for (quint32 k = 0; k < 4; ++k)
                group |= quint64(samples[line * width + x + k] & 0x3FF) << (10 * k);
            for (int b = 0; b < 5; ++b)
                *out++ = uchar(group >> (8 * b));
        }
    }
    return packed;
}

TEST_F(YuvFiles, ATenBitFrameIsReadPackedAtTheBoardStride)
{
    // Six lines in all: four of luma and two of interleaved chroma, each 64 samples wide.
    constexpr quint32 width = 64, height = 4, lines = height * 3 / 2;
    constexpr quint32 stride = 96; // 80 bytes of packed samples rounded up to 32
    std::vector<quint16> frames[2];
    QByteArray bytes;
    for (int f = 0; f < 2; ++f) {
        for (quint32 i = 0; i < width * lines; ++i) {
            // The two frames differ by 501 modulo 1024 at every position, so reading the wrong
            // frame cannot pass.
            const quint16 sample = quint16((i * 37 + f * 501 + 3) % 1024);
            frames[f].push_back(sample);
            // In the file a sample takes two bytes, the low one first: 504 is stored as F8 01 in
            // hex.
            bytes.append(char(sample & 0xFF)).append(char(sample >> 8));
        }
    }
    TbxYuvFile file;
    bool needsOptions = true;
    ASSERT_TRUE(file.Open(Make(QStringLiteral("t_64x120_10bits_420sp_linear.yuv"), bytes), needsOptions));
    EXPECT_TRUE(needsOptions); // 120 lines named, 4 held
    TbxYUVData::YUVHead options = {};
    options.width = width;
    options.height = height;
    options.bitDepth = 1;
    options.pixelFormat = 3;
    file.ApplyOptions(options);
    ASSERT_EQ(file.GetFrameCount(), 2u);
    // 96 * 6 = 576 bytes in the board's layout, against 64 * 6 * 2 = 768 in the file.
    ASSERT_EQ(file.GetCompactFrameSize(), stride * lines);
    for (quint32 f = 0; f < 2; ++f) {
        QByteArray buffer(int(stride * lines), '\0');
        file.SetCurFrame(f);
        ASSERT_TRUE(file.ReadCurFrame(reinterpret_cast<uchar *>(buffer.data()), quint32(buffer.size())));
        // After a read the head gives the line length of the unpacked file, 128 bytes, not the
        // board's 96.
        EXPECT_EQ(file.GetHead()->lumaRowLength, 2 * width);
        const QByteArray expected = Pack10Bit(frames[f], width, lines, stride);
        // Compares the 80 sample bytes of each line and leaves the 16 bytes of padding open, as
        // their content is not part of what is promised here.
        for (quint32 line = 0; line < lines; ++line)
            EXPECT_EQ(buffer.mid(int(line * stride), 80), expected.mid(int(line * stride), 80)) << f << "/" << line;
    }
    // SetCurFrame stores any number unchecked, here one past the last frame, so ReadCurFrame has
    // to refuse it.
    file.SetCurFrame(2);
    QByteArray buffer(int(stride * lines), '\0');
    EXPECT_FALSE(file.ReadCurFrame(reinterpret_cast<uchar *>(buffer.data()), quint32(buffer.size())));
}

TEST_F(YuvFiles, TheListOwnsOrdersAndCountsItsFiles)
{
    // A list of its own, not the one from GetInstance, so the test starts empty and leaves nothing
    // behind for others.
    TbxYuvFileList list;
    EXPECT_FALSE(list.MoveUp(0));
    EXPECT_FALSE(list.MoveDown(0));
    EXPECT_EQ(list.At(0), nullptr);
    std::vector<TbxYuvFile *> files;
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<TbxYuvFile> file = Frames(1);
        // The address is noted before ownership passes to the list; it identifies the entry below
        // and is good only while the entry is listed.
        files.push_back(file.get());
        list.Append(std::move(file));
    }
    files[1]->SetCheckState(0);
    EXPECT_EQ(list.Count(), 3u);
    EXPECT_EQ(list.CheckedCount(), 2u);
    EXPECT_EQ(list.At(3), nullptr);
    EXPECT_FALSE(list.MoveUp(0));
    EXPECT_FALSE(list.MoveDown(2));
    EXPECT_EQ(list.At(0), files[0]);
    // The order becomes 1, 0, 2 here, and 1, 2, 0 after MoveUp(2).
    EXPECT_TRUE(list.MoveDown(0));
    EXPECT_EQ(list.At(0), files[1]);
    EXPECT_EQ(list.At(1), files[0]);
    EXPECT_TRUE(list.MoveUp(2));
    EXPECT_EQ(list.At(1), files[2]);
    list.Remove(files[2]);
    EXPECT_EQ(list.Count(), 2u);
    // Index 5 is past the end and changes nothing. Index 0 then removes files[1], which leaves
    // files[0] alone in the list.
    list.RemoveAt(5);
    list.RemoveAt(0);
    EXPECT_EQ(list.At(0), files[0]);
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
}

} // namespace
