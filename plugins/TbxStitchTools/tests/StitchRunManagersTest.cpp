// The managers of the image stitching, preview and tuning runs: the LUT file reader, the settings
// and their ranges, the checks before a run and the texts of failed runs.

#include "cameras/StitchImageCamera.h"
#include "cameras/StitchPreviewCamera.h"
#include "cameras/StitchTuningCamera.h"
#include "image/StitchLutFile.h"
#include "image/TbxStitchImageManager.h"
#include "preview/TbxStitchPreviewManager.h"
#include "tuning/TbxStitchTuningManager.h"

#include "StitchRunTestSupport.h"
#include "StitchTestSupport.h"
#include "TestWait.h"
#include "ThreadSignalSpy.h"

#include "util/PathManager.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstring>
#include <utility>

#include <gtest/gtest.h>

#include <vector>

using namespace stitchruntest;

namespace {

// The managers are singletons and this fixture has no step that resets them. Tests that expect
// initial values, such as an empty slot or a source size of 3840 x 2160, need a process in which
// no other test has changed them.
class StitchRunManagers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PathManager::GetInstance()->InitPaths();
        ASSERT_TRUE(dir.isValid());
    }

    // The default of 320 x 260 lies just above the lower limit of 256 that the managers set for
    // source sizes. A failed write is reported with EXPECT, since ASSERT cannot be used in a
    // function that returns a value.
    QString Image(const QString &name, int width = 320, int height = 260)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(WriteImage(path, width, height));
        return path;
    }
    // The spec can describe a broken header or a wrong number of row bytes; this helper only
    // checks that the file was written. A second call with the same name is meant to replace the
    // file.
    QString Lut(const QString &name, const LutSpec &spec)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(WriteLut(path, spec));
        return path;
    }
    // The run's end, once its signal has arrived.
    static bool Finished(QSignalSpy &spy)
    {
        EXPECT_TRUE(WaitUntil([&] { return spy.count() > 0; }, 60000));
        // True needs exactly one signal, carrying true. False can therefore mean a failed run, a
        // repeated signal or none at all; in the last case the wait above has already recorded a
        // failure.
        return spy.count() == 1 && spy.at(0).at(0).toBool();
    }

    QTemporaryDir dir;
};

TEST_F(StitchRunManagers, TheLutReaderBoundsTheHeaderByTheFile)
{
    const std::uint32_t stride = kz_gdc_get_lut_buf_stride(100, 0);
    // The sizes in the table rest on this value: 4 rows of 64 bytes make 256 bytes after the
    // 100-byte header. The test stops here if the library computes another stride.
    ASSERT_EQ(stride, 64u);
    const QString header = QStringLiteral("Lut Header Read Failed!");
    const QString end = QStringLiteral("Error reading Lut.bin: unexpected end of file!");
    struct Case {
        const char *name;
        LutSpec spec;
        QString error; // empty: read
    };
    // Each case starts from a spec that reads well and changes only what the case is about, so a
    // refusal can be traced to that change.
    const auto spec = [](auto change) {
        LutSpec s;
        change(s);
        return s;
    };
    // Wrong header values are refused before the rows are looked at: the case that is too wide has
    // no row bytes at all and still gets the header text. The huge row count guards the size
    // calculation: 0x40000000 rows of 64 bytes are 2^36 bytes, which would wrap to 0 in 32 bits
    // and seem to fit in the file. The case without a width sets one point, so that the point
    // count is not zero as well.
    const Case cases[] = {
        {"exactly 100 + stride x rows", LutSpec{}, QString()},
        {"a byte more", spec([&](LutSpec &s) { s.rowBytes = stride * 4 + 1; }), QString()},
        {"one byte less", spec([&](LutSpec &s) { s.rowBytes = stride * 4 - 1; }), end},
        {"words 2 and 3 differ", spec([](LutSpec &s) { s.word2 = 1; }), header},
        {"no points", spec([](LutSpec &s) { s.points = 0; }), header},
        {"no rows", spec([](LutSpec &s) { s.rows = 0; }), header},
        {"too wide", spec([](LutSpec &s) { s.width = 9000; s.rowBytes = 0; }), header},
        {"points beyond the stride", spec([](LutSpec &s) { s.points = 9; }), header},
        {"points short of the width", spec([](LutSpec &s) { s.points = 7; }), header},
        {"no width", spec([](LutSpec &s) { s.width = 0; s.points = 1; }), header},
        {"no height", spec([](LutSpec &s) { s.height = 0; }), header},
        {"an unknown cell size", spec([](LutSpec &s) { s.word2 = s.word3 = 5; }), header},
        {"a huge row count", spec([](LutSpec &s) { s.rows = 0x40000000; s.rowBytes = 256; }), end},
        {"a cut header", spec([](LutSpec &s) { s.rowBytes = 0; }), end},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Lut(QStringLiteral("lut.bin"), c.spec);
        // The source width is filled in beforehand to show that the reader leaves it alone; it
        // must still be 640 after a good read.
        stitch_lut_info info{};
        info.src_width = 640;
        std::vector<std::int32_t> rows;
        QString error;
        const bool read = StitchLutFile::Read(path, info, rows, error);
        EXPECT_EQ(read, c.error.isEmpty());
        // Only the beginning is compared, because the reader adds details such as the path. For a
        // case that reads, the expected text is empty and this holds for any error, so the check
        // of read above decides.
        EXPECT_TRUE(error.startsWith(c.error)) << error.toStdString();
        if (!read) {
            EXPECT_TRUE(error.contains(path)) << error.toStdString();
        }
        if (!read) {
            // A refused file must leave no partly read rows behind.
            EXPECT_TRUE(rows.empty());
            continue;
        }
        EXPECT_EQ(info.width, 100u);
        EXPECT_EQ(info.height, 50u);
        EXPECT_EQ(info.points_per_row, 8u);
        EXPECT_EQ(info.rows, 4u);
        EXPECT_EQ(info.data_size, stride * 4);
        EXPECT_EQ(info.src_width, 640u) << "the source size is the image's";
        // The info does not own its rows but points into the vector, so the vector must outlive it
        // and must not be resized while the info is in use.
        ASSERT_EQ(info.data, rows.data());
        // Each word of the test file holds its own byte offset. The 4 rows of 16 words end at
        // index 63 with 63 x 4 = 252, which shows that the data starts right after the header and
        // is read to its end.
        EXPECT_EQ(rows[1], 4);
        EXPECT_EQ(rows[63], 252);
    }
    // A file that is no longer there, and one shorter than six words.
    stitch_lut_info info{};
    std::vector<std::int32_t> rows;
    QString error;
    EXPECT_FALSE(StitchLutFile::Read(dir.filePath(QStringLiteral("none.bin")), info, rows, error));
    EXPECT_EQ(error, QStringLiteral("Cannot open mesh input file.\n"));
    // 20 bytes are five words, one short of the six the header check needs, so the header text is
    // expected and not the one for a file that ends early. The error variable still holds the
    // previous text, which must be replaced.
    ASSERT_TRUE(WriteBytes(dir.filePath(QStringLiteral("short.bin")), QByteArray(20, '\1')));
    EXPECT_FALSE(StitchLutFile::Read(dir.filePath(QStringLiteral("short.bin")), info, rows, error));
    EXPECT_EQ(error, header);
}

// A refused image leaves each run's camera with the image it had.
TEST_F(StitchRunManagers, AnImageThatDoesNotDecodeKeepsTheLoadedOne)
{
    const QString good = Image(QStringLiteral("good.png"), 640, 480);
    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    // The file exists and is not empty, so it gets past the file checks and fails only when it is
    // decoded.
    ASSERT_TRUE(WriteBytes(broken, "not a picture"));
    const QString failed = QStringLiteral("Load(%1) Failed!").arg(broken);
    // The lambda is generic so that the same steps run on three manager types. Both loads go to
    // slot 1, because only then could the broken file displace the good image.
    auto check = [&](auto *manager) {
        ASSERT_TRUE(manager->LoadImage(1, good));
        EXPECT_FALSE(manager->LoadImage(1, broken));
        EXPECT_EQ(manager->TakeLastError(), failed);
        EXPECT_TRUE(manager->GetCamera(1)->IsLoaded());
        EXPECT_EQ(manager->GetCamera(1)->GetWidth(), 640);
        EXPECT_EQ(manager->GetCamera(1)->GetHeight(), 480);
    };
    check(TbxStitchImageManager::GetInstance());
    check(TbxStitchPreviewManager::GetInstance());
    check(TbxStitchTuningManager::GetInstance());
}

TEST_F(StitchRunManagers, TheImageManagerChecksItsFilesSlotsAndSizes)
{
    TbxStitchImageManager *manager = TbxStitchImageManager::GetInstance();
    const QString image = Image(QStringLiteral("a.png"));
    const QString lut = Lut(QStringLiteral("a.bin"), LutSpec{});
    // Slots run from 0 to 3, so 4 is the first number refused. The file itself is good, which
    // leaves the slot as the only reason.
    EXPECT_FALSE(manager->LoadImage(4, image));
    EXPECT_EQ(manager->TakeLastError(), QStringLiteral("Image number out of range (4)"));
    EXPECT_FALSE(manager->LoadLut(4, lut));
    EXPECT_EQ(manager->TakeLastError(), QStringLiteral("Lut number out of range (4)"));
    EXPECT_EQ(manager->TakeLastError(), QString()) << "taken once";
    // The folder exists, so this shows that a path must lead to a file and not merely exist.
    EXPECT_FALSE(manager->LoadLut(0, dir.path()));
    EXPECT_EQ(manager->TakeLastError(), QStringLiteral("File(%1) is not a valid file!").arg(dir.path()));
    ASSERT_TRUE(WriteBytes(dir.filePath(QStringLiteral("empty.png")), QByteArray()));
    EXPECT_FALSE(manager->LoadImage(0, dir.filePath(QStringLiteral("empty.png"))));
    EXPECT_EQ(manager->TakeLastError(), QStringLiteral("File(%1) is empty!").arg(dir.filePath(QStringLiteral("empty.png"))));

    EXPECT_FALSE(manager->SetSrcSize(200, 300, 0));
    EXPECT_EQ(manager->TakeLastError(), QStringLiteral("SrcWidth 200 out of range[256~8192]"));
    EXPECT_FALSE(manager->SetSrcSize(300, 8193, 0));
    EXPECT_EQ(manager->TakeLastError(), QStringLiteral("SrcHeight 8193 out of range[256~8192]"));
    // The second call had a valid width of 300 and a bad height. The width is still 0, so a
    // refused size is not stored by halves.
    EXPECT_EQ(manager->GetSrcWidth(0), 0);

    // A read that fails leaves the slot without a LUT.
    ASSERT_TRUE(manager->LoadLut(1, lut));
    EXPECT_TRUE(manager->GetCamera(1)->IsLutLoaded());
    // Word 2 stays 0 and word 3 becomes 2, so the header is refused. Unlike a refused image, which
    // keeps the loaded one, a refused LUT also drops the LUT that was in the slot.
    EXPECT_FALSE(manager->LoadLut(1, Lut(QStringLiteral("bad.bin"), [] { LutSpec s; s.word3 = 2; return s; }())));
    EXPECT_FALSE(manager->GetCamera(1)->IsLutLoaded());
    EXPECT_EQ(manager->TakeLastError(), QStringLiteral("Lut Header Read Failed!\n%1: word 2 (cell-size index) 0 differs from word 3 2")
                                            .arg(dir.filePath(QStringLiteral("bad.bin"))));
}

TEST_F(StitchRunManagers, TheImageManagersCheckStopsAtTheFirstIncompleteSlot)
{
    TbxStitchImageManager *manager = TbxStitchImageManager::GetInstance();
    // Taking the text also clears it, so each call sees only the message of its own check.
    const auto check = [&] {
        EXPECT_FALSE(manager->CheckConfig());
        return manager->TakeLastError();
    };
    // Each step below repairs just what the last message named, and the next message shows how far
    // the check got. An image and a LUT that are both missing share one message.
    EXPECT_EQ(check(), QStringLiteral("Image0 and LUT0 not loaded"));
    ASSERT_TRUE(manager->LoadLut(0, Lut(QStringLiteral("0.bin"), LutSpec{})));
    EXPECT_EQ(check(), QStringLiteral("Image0 not loaded"));
    ASSERT_TRUE(manager->LoadImage(0, Image(QStringLiteral("0.png"), 1920, 1080)));
    // The wanted type is taken from image 0, a PNG, so that the JPG loaded into slot 1 further
    // down is the one that does not match.
    manager->SetImageType(manager->GetCamera(0)->GetFormat());
    // The height of 1088 already differs from image 0, yet the missing LUT is named first: sizes
    // are compared only once the slots are complete.
    ASSERT_TRUE(manager->LoadImage(1, Image(QStringLiteral("1.png"), 1920, 1088)));
    EXPECT_EQ(check(), QStringLiteral("LUT1 not loaded"));
    ASSERT_TRUE(manager->LoadLut(1, Lut(QStringLiteral("1.bin"), LutSpec{})));
    EXPECT_EQ(check(), QStringLiteral("The width and height of each image should be consistent, please reselect\n"
                                      "Image0 Width:1920 Height:1080\nImage1 Width:1920 Height:1088\n"));
    ASSERT_TRUE(manager->LoadImage(1, Image(QStringLiteral("1.jpg"), 1920, 1080)));
    EXPECT_EQ(check(), QStringLiteral("Image1 ImageType:jpg not match"));
    ASSERT_TRUE(manager->LoadImage(1, Image(QStringLiteral("1b.png"), 1920, 1080)));
    EXPECT_TRUE(manager->CheckConfig());

    manager->SetCameraCount(3);
    EXPECT_EQ(check(), QStringLiteral("Image2 and LUT2 not loaded"));
    // The setter keeps any count and CheckConfig() refuses it later. The preview manager works the
    // other way round and limits the count in its setter.
    for (int count : {1, 5, -1}) {
        manager->SetCameraCount(count);
        EXPECT_EQ(check(), QStringLiteral("Camera %1 out of range[2~4]").arg(count));
    }
}

TEST_F(StitchRunManagers, ThePartsOfTheOutputFollowTheTransformWidthsAndOverlaps)
{
    stitch_image_cfg cfg{};
    const std::uint32_t widths[] = {1000, 1100, 1200, 1300};
    for (int k = 0; k < 4; ++k)
        cfg.image[k].lut.width = widths[k];
    // Only two cameras are in use, but all four parts are computed. Part k starts at the overlap
    // before it, or at 0 for the first, and ends at its width minus the overlap after it: part 0
    // ends at 1000 - 100 = 900, part 2 runs from 200 to 1200 - 300 = 900.
    TbxStitchImageManager::PrepareConfig(cfg, 2, {100, 200, 300});
    EXPECT_EQ(cfg.reserved0, 1);
    EXPECT_EQ(cfg.reserved1, 1);
    EXPECT_EQ(cfg.image_num, 2);
    const auto part = [&](int k) { return std::make_pair(cfg.range[k].start_x, cfg.range[k].end_x); };
    EXPECT_EQ(part(0), std::make_pair(0, 900));
    EXPECT_EQ(part(1), std::make_pair(100, 1100)) << "the last camera keeps its whole width";
    EXPECT_EQ(part(2), std::make_pair(200, 900));
    EXPECT_EQ(part(3), std::make_pair(300, 1300));
    TbxStitchImageManager::PrepareConfig(cfg, 4, {100, 200, 300});
    // With four cameras, camera 1 is no longer the last and gives up its overlap: 1100 - 200 = 900
    // in place of 1100.
    EXPECT_EQ(part(1), std::make_pair(100, 900));
    EXPECT_EQ(part(3), std::make_pair(300, 1300));
}

TEST_F(StitchRunManagers, AFailedImageRunReportsTheLibrarysText)
{
    TbxStitchImageManager *manager = TbxStitchImageManager::GetInstance();
    // The spy must exist before the start, or a run that fails at once could send its signal
    // unseen. The other runs here keep the same order.
    ThreadSignalSpy finished(manager, SIGNAL(MessageAvsStitchFinish(bool)));
    // Started without CheckConfig() and without inputs in this test, so that the refusal comes
    // from the library and its text has to pass through the manager.
    manager->StartStitch();
    EXPECT_FALSE(Finished(finished));
    EXPECT_EQ(manager->TakeLastError(), QStringLiteral("Please check OverlapPointX[0]!\n"));
}

TEST_F(StitchRunManagers, ThePreviewSettersKeepTheModelsRanges)
{
    TbxStitchPreviewManager *manager = TbxStitchPreviewManager::GetInstance();
    // The count is kept within 2 to 6. A negative count ends at the upper limit and not at the
    // lower one.
    for (const auto &c : {std::make_pair(1, 2), std::make_pair(7, 6), std::make_pair(-1, 6), std::make_pair(3, 3)}) {
        manager->SetCameraCount(c.first);
        EXPECT_EQ(manager->GetCameraCount(), c.second) << c.first;
    }
    manager->SetFovX(500);
    EXPECT_EQ(manager->GetFovX(), 1000);
    manager->SetFovY(20000);
    EXPECT_EQ(manager->GetFovY(), 18000);
    manager->SetCenterX(20000);
    EXPECT_EQ(manager->GetCenterX(), 16383);
    manager->SetCenterY(-20000);
    EXPECT_EQ(manager->GetCenterY(), -16383);
    manager->SetYaw(-20000);
    EXPECT_EQ(manager->GetYaw(), -18000);
    manager->SetOriRoll(18001);
    EXPECT_EQ(manager->GetOriRoll(), 18000);
    manager->SetDstWidth(0);
    EXPECT_EQ(manager->GetDstWidth(), 256);
    manager->SetDstHeight(9000);
    EXPECT_EQ(manager->GetDstHeight(), 8192);
    // A source size out of range is refused with a text and not moved to the nearest limit like
    // the values above, so the width stays at 3840.
    EXPECT_FALSE(manager->SetSrcSize(200, 300));
    EXPECT_EQ(manager->TakeLastError(), QStringLiteral("SrcWidth 200 out of range[256~8192]"));
    EXPECT_EQ(manager->GetSrcWidth(), 3840);

    // The model's configuration: the geometry as a block, the preview mode and the accuracy.
    manager->SetLutAccuracy(1);
    // The configuration carries what the setters kept and not what was asked for: 3 cameras from
    // the last pair of the loop and a yaw of -18000 in place of -20000.
    const avs_stitch_attr attr = manager->BuildConfig();
    EXPECT_EQ(attr.stConfig.u32Camera, 3u);
    EXPECT_EQ(attr.stConfig.stSrcSize.u32Width, 3840u);
    EXPECT_EQ(attr.stConfig.stRotation.s32Yaw, -18000);
    std::int32_t reserved[3];
    // The reserved field is an array of bytes, so its words are copied out with memcpy and not
    // read through a cast pointer, which could break alignment and aliasing rules.
    std::memcpy(reserved, attr.au8Reserved, sizeof reserved);
    EXPECT_EQ(reserved[0], 2);
    EXPECT_EQ(reserved[1], 0);
    EXPECT_EQ(reserved[2], 1);
}

TEST_F(StitchRunManagers, ThePreviewCheckNamesTheFirstMismatch)
{
    TbxStitchPreviewManager *manager = TbxStitchPreviewManager::GetInstance();
    manager->SetCameraCount(2);
    const auto check = [&] {
        EXPECT_FALSE(manager->CheckConfig());
        return manager->TakeLastError();
    };
    EXPECT_EQ(check(), QStringLiteral("Image0 and LUT0 not loaded"));
    EXPECT_FALSE(manager->LoadImage(6, Image(QStringLiteral("six.png"))));
    EXPECT_EQ(manager->TakeLastError(), QString()) << "index 6 leaves the text alone";
    ASSERT_TRUE(manager->LoadImage(0, Image(QStringLiteral("0.jpg"), 3840, 2160)));
    EXPECT_EQ(check(), QStringLiteral("LUT0 not loaded"));
    const QString mesh = dir.filePath(QStringLiteral("mesh.bin"));
    // Any bytes will do here: loading a mesh does not judge its content, and this test never
    // starts a run.
    ASSERT_TRUE(WriteBytes(mesh, QByteArray(64, '\7')));
    ASSERT_TRUE(manager->LoadLut(0, mesh));
    EXPECT_EQ(check(), QStringLiteral("Image0 ImageType:jpg not match"));
    // The type follows the file's suffix: .jpg is known but not accepted, while .jpeg is not known
    // at all. Both images load and are stopped only by the check.
    ASSERT_TRUE(manager->LoadImage(0, Image(QStringLiteral("0.jpeg"), 3840, 2160)));
    EXPECT_EQ(check(), QStringLiteral("Image0 ImageType:unkown not match"));
    ASSERT_TRUE(manager->LoadImage(0, Image(QStringLiteral("0.bmp"), 3840, 2160)));
    EXPECT_EQ(check(), QStringLiteral("Image1 and LUT1 not loaded")) << "3840 x 2160 is the initial source size";
    // Width and height are both wrong now, and the width is named first. The mismatch in slot 0
    // also comes before the missing image and LUT of slot 1.
    ASSERT_TRUE(manager->SetSrcSize(1920, 1080));
    EXPECT_EQ(check(), QStringLiteral("Image0 Width:3840 not match"));
    ASSERT_TRUE(manager->SetSrcSize(3840, 2000));
    EXPECT_EQ(check(), QStringLiteral("Image0 Height:2160 not match"));
}

TEST_F(StitchRunManagers, EveryModelResultHasItsText)
{
    // Codes with a text of their own are followed by two without one, 12 and -1, which must fall
    // back to a text that shows the number.
    const std::pair<int, const char *> texts[] = {
        {1, "Algorithm error: output image malloc error"},
        {2, "Algorithm error: input frame or mesh malloc error"},
        {3, "Algorithm error: internal malloc error \r\nreduce output resolution and try again"},
        {4, "Algorithm error: invalid configuration"},
        {5, "Algorithm error: precision mismatch"},
        {6, "Algorithm error: config malloc error"},
        {7, "Algorithm error: too many tiles"},
        {8, "Algorithm error: error to open input image"},
        {9, "Algorithm error: error to open output image"},
        {12, "Algorithm error: return 12"},
        {-1, "Algorithm error: return -1"}};
    for (const auto &text : texts)
        EXPECT_EQ(TbxStitchPreviewManager::AlgorithmErrorText(text.first), QLatin1String(text.second)) << text.first;
}

TEST_F(StitchRunManagers, APreviewRunWithoutInputsEndsWithTheModelsText)
{
    TbxStitchPreviewManager *manager = TbxStitchPreviewManager::GetInstance();
    manager->SetCameraCount(2);
    // The smallest sizes the manager accepts, with the centre at half of 256, keep these settings
    // in range, so the run fails for its missing inputs.
    ASSERT_TRUE(manager->SetSrcSize(256, 256));
    manager->SetDstWidth(256);
    manager->SetDstHeight(256);
    manager->SetCenterX(128);
    manager->SetCenterY(128);
    ThreadSignalSpy finished(manager, SIGNAL(MessageAvsStitchFinish(bool)));
    manager->StartStitch();
    EXPECT_FALSE(Finished(finished));
    // Only the prefix is compared, so the test does not depend on which code the model returns.
    EXPECT_TRUE(manager->TakeLastError().startsWith(QStringLiteral("Algorithm error: ")));
    EXPECT_EQ(manager->GetFps(), 0.0);
}

TEST_F(StitchRunManagers, TheTuningManagerChecksCalibrationTypesAndSizes)
{
    TbxStitchTuningManager *manager = TbxStitchTuningManager::GetInstance();
    ASSERT_TRUE(manager->SetSrcSize(0, 320, 260));
    // The first bad value of each pair is named together with its image number, and the sizes that
    // were refused leave the 320 set above in place.
    EXPECT_FALSE(manager->SetSrcSize(2, 9000, 1080));
    EXPECT_EQ(manager->TakeLastError(), QStringLiteral("Image2 SrcWidth 9000 out of range[256~8192]"));
    EXPECT_FALSE(manager->SetSrcSize(1, 1000, 100));
    EXPECT_EQ(manager->TakeLastError(), QStringLiteral("Image1 SrcHeight 100 out of range[256~8192]"));
    EXPECT_EQ(manager->GetSrcWidth(), 320);
    EXPECT_FALSE(manager->LoadImage(4, Image(QStringLiteral("four.png"))));
    EXPECT_EQ(manager->TakeLastError(), QStringLiteral("Image number out of range (4)"));

    ASSERT_TRUE(manager->LoadImage(0, Image(QStringLiteral("0.bmp"))));
    ASSERT_TRUE(manager->LoadImage(1, Image(QStringLiteral("1.png"))));
    manager->SetImageType(3);
    // The BMP and the PNG already differ in type, but the missing calibration is reported first.
    EXPECT_FALSE(manager->CheckConfig());
    EXPECT_EQ(manager->TakeLastError(), QStringLiteral("Cal file not loaded"));
    manager->SetCalLoaded(true);
    EXPECT_FALSE(manager->CheckConfig());
    EXPECT_EQ(manager->TakeLastError(), QStringLiteral("The imageType of each image should be consistent, please reselect\n"
                                                       "Image0 ImageType:bmp\nImage1 ImageType:png\n"));
    // Both images are PNG files now, so the check gets as far as the sizes, where 300 differs from
    // 260.
    ASSERT_TRUE(manager->LoadImage(0, Image(QStringLiteral("0.png"), 320, 300)));
    EXPECT_FALSE(manager->CheckConfig());
    EXPECT_EQ(manager->TakeLastError(), QStringLiteral("The width and height of each image should be consistent, please reselect\n"
                                                       "Image0 Width:320 Height:300\nImage1 Width:320 Height:260\n"));
    ASSERT_TRUE(manager->LoadImage(0, Image(QStringLiteral("0b.png"))));
    EXPECT_TRUE(manager->CheckConfig());
    manager->SetCameraCount(3);
    EXPECT_FALSE(manager->CheckConfig());
    EXPECT_EQ(manager->TakeLastError(), QStringLiteral("Image2 not loaded"));
    manager->SetCameraCount(5);
    EXPECT_FALSE(manager->CheckConfig());
    EXPECT_EQ(manager->TakeLastError(), QStringLiteral("Camera 5 out of range[2~4]"));

    // A calibration slot out of range is refused without a text, unlike an image slot, so a caller
    // has to look at the return value.
    EXPECT_FALSE(manager->LoadCal(4, Image(QStringLiteral("x.png"))));
    EXPECT_EQ(manager->TakeLastError(), QString());
}

TEST_F(StitchRunManagers, TheExportForcesTheEndsOfTheOutput)
{
    EXPECT_EQ(TbxStitchTuningManager::LutRowsBytes(2000, 1000), 64512u);
    TbxStitchTuningManager *manager = TbxStitchTuningManager::GetInstance();
    manager->SetCameraCount(3);
    // Both values are wrong on purpose: the first camera must start at 0 and the last one must end
    // at the output width, here 2000. StartExport() has to overwrite them before it returns, since
    // they are read right after the call.
    manager->SetLeftPointX(0, 40);
    manager->SetRightPointX(2, 1500);
    manager->SetLutFolder(dir.path());
    ThreadSignalSpy finished(manager, SIGNAL(MessageAvsExportFinish(bool)));
    manager->StartExport();
    EXPECT_EQ(manager->GetLeftPointX(0), 0);
    EXPECT_EQ(manager->GetRightPointX(2), 2000);
    // No calibration was copied: the library says so.
    EXPECT_FALSE(Finished(finished));
    EXPECT_FALSE(manager->TakeLastError().isEmpty());

    manager->SetCameraCount(1);
    // A new spy starts counting at zero, so Finished() sees only the second run. The refused count
    // also arrives through the finish signal, which lets callers handle each failed export in the
    // same place.
    ThreadSignalSpy refused(manager, SIGNAL(MessageAvsExportFinish(bool)));
    manager->StartExport();
    EXPECT_FALSE(Finished(refused));
    EXPECT_EQ(manager->TakeLastError(), QStringLiteral("Camera 1 out of range[2~4]"));
}

} // namespace
