/*
 * Exercises a calibration RAW from loading to preview: the checks on options and file size, the
 * samples and their black levels, the region rectangles and the grey, Bayer and colour previews.
 * Rendered scenes supply the truth: a test writes a scene to disk, loads it back and compares
 * samples or colours with the capture kept in memory. The process-wide TbxCalibManager is shared
 * state, holding black levels and RAW options that tests set and do not restore. A test that
 * depends on them therefore has to set them before it loads or previews.
 */
#include "IspCalibTestSupport.h"

#include "buffers/TbxCalibRGBBuffer.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "rawlist/TbxCalibRawImporter.h"

#include "OrbFrameworkDefs.h"
#include "OrbPathManager.h"
#include "WorkFolder.h"

#include "isp_minsys_fw.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace synthcap;

namespace {

// GoogleTest builds a new fixture object for each test, so every test gets its own WorkFolder
// object. The manager singleton lies outside the fixture and carries its values from one test to
// the next.
class CalibRawTest : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs on a folder that
    // could not be made.
    void SetUp() override { ASSERT_TRUE(work.IsValid()); }

    // Writes bytes as a file of the work folder; its path.
    QString WriteFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = work.FilePath(name);
        QFile file(path);
        // ASSERT_TRUE would not compile here because it returns without a value. The QFile
        // destructor closes the file on return, so the bytes are flushed before a caller loads the
        // path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    WorkFolder work;
};

// The 8-bit value the colour preview gives a linear level (0..1) through the BT.709 curve.
double PreviewOf(double linear)
{
    // The level is clamped first so that the result stays within 0 to 255. By the BT.709 formula a
    // level of 0.5 gives about 0.705, so about 180. The result is not rounded; the comparison's
    // tolerance has to cover that.
    return 255.0 * BT709(static_cast<float>(std::min(std::max(linear, 0.0), 1.0)));
}

} // namespace

TEST_F(CalibRawTest, LoadResultsByFileSize)
{
    RAW_OPTIONS_S options;
    options.width = 120;
    options.height = 120;
    // This is an index from 0 to 2 into the supported depths, not a number of bits. Samples take
    // two bytes each, so a frame is 120 * 120 * 2 = 28800 bytes.
    options.bits = 1;
    const int frame = 120 * 120 * 2;
    const struct {
        int bytes;
        int result;
        int frames;
    } cases[] = {
        {3 * frame, TbxCalibRaw::LOAD_OK, 3},
        {3 * frame + 1, TbxCalibRaw::LOAD_PARTIAL_FRAME, 0},
        {frame - 1, TbxCalibRaw::LOAD_TOO_SMALL, 0},
        {0, TbxCalibRaw::LOAD_TOO_SMALL, 0},
    };
    // The byte count goes into the file name, so the checks below can reopen f86400.raw and
    // f86401.raw. A file of 28799 bytes is no whole number of frames either, but it must be
    // reported as too small: that result covers anything shorter than one frame.
    for (const auto &c : cases) {
        const QString path = WriteFile(QStringLiteral("f%1.raw").arg(c.bytes), QByteArray(c.bytes, '\x01'));
        TbxCalibRaw raw;
        raw.SetScene(TbxCalibRaw::SCENE_FLAT);
        EXPECT_EQ(raw.LoadFromFile(path, options), c.result) << c.bytes;
        EXPECT_EQ(raw.GetFrameCount(), c.frames) << c.bytes;
    }
    // The refusal of a file with a partial frame names both sizes.
    const QString partial = work.FilePath(QStringLiteral("f%1.raw").arg(3 * frame + 1));
    // Only the end of the message is compared, as the text before it is not the subject here. The
    // sizes follow from the table: 3 * 28800 + 1 = 86401.
    EXPECT_TRUE(TbxCalibRawImporter::LoadErrorMessage(TbxCalibRaw::LOAD_PARTIAL_FRAME, partial, options)
                    .endsWith(QStringLiteral("The size of the input file is no whole number of frames of the RAW options: "
                                             "it holds 86401 bytes, a frame takes 28800 bytes.")));
    TbxCalibRaw missing;
    EXPECT_EQ(missing.LoadFromFile(work.FilePath(QStringLiteral("none.raw")), options), TbxCalibRaw::LOAD_UNREADABLE);
    EXPECT_EQ(missing.LoadFromFile(QString(), options), TbxCalibRaw::LOAD_UNREADABLE);
    RAW_OPTIONS_S noDepth = options;
    // The file loaded with this depth exists and holds three whole frames, so the refusal can only
    // come from the options.
    noDepth.bits = 5;
    EXPECT_EQ(missing.LoadFromFile(work.FilePath(QStringLiteral("f%1.raw").arg(3 * frame)), noDepth),
              TbxCalibRaw::LOAD_BAD_OPTIONS);
    // Options no RAW file can have are refused before the file is read, naming the field.
    const std::pair<std::function<void(RAW_OPTIONS_S &)>, const char *> bad[] = {
        {[](RAW_OPTIONS_S &o) { o.width = 119; }, "The RAW option Width 119 is not within 120 to 8192."},
        {[](RAW_OPTIONS_S &o) { o.height = 8193; }, "The RAW option Height 8193 is not within 120 to 8192."},
        {[](RAW_OPTIONS_S &o) { o.bits = -1; }, "The RAW option Bits -1 is not within 0 to 2."},
        {[](RAW_OPTIONS_S &o) { o.bayer = 4; }, "The RAW option Bayer 4 is not within 0 to 3."},
        {[](RAW_OPTIONS_S &o) { o.irPattern = 8; }, "The RAW option IRPattern 8 is not within -1 to 7."},
    };
    // Each case moves one field a single step outside its range, for example width 119 where 120
    // is the least. The change is made on a fresh copy of the valid options, so an earlier bad
    // field cannot cause a later message.
    for (const auto &[change, message] : bad) {
        RAW_OPTIONS_S wrong = options;
        change(wrong);
        EXPECT_EQ(TbxCalibRawFormat::OptionsError(wrong), QString::fromLatin1(message));
        const QString path = work.FilePath(QStringLiteral("f%1.raw").arg(3 * frame));
        EXPECT_EQ(missing.LoadFromFile(path, wrong), TbxCalibRaw::LOAD_BAD_OPTIONS);
        // An import with them names the file and the field.
        const TbxCalibImportResult imported =
            TbxCalibRawImporter::Run({wrong, {path}, {TbxCalibRaw::SCENE_FLAT}, {1}}, std::atomic<bool>(false), nullptr);
        // The import must report the refused file as exactly one error and deliver no RAW for it.
        EXPECT_TRUE(imported.raws.empty());
        EXPECT_EQ(imported.errors,
                  QStringList(QStringLiteral("Failed to import Raw file '%1':\r\n%2").arg(path, QLatin1String(message))));
    }
}

TEST_F(CalibRawTest, RenderedFrameIsReadAsLittleEndianWordsWithItsName)
{
    // The dot inside the name matters: only the last extension may be dropped. Cutting at the
    // first dot would give "scene1".
    SceneSpec scene = SmallScene(SceneKind::Chart24, "scene1.12bit");
    scene.format.frames = 2;
    Capture capture;
    const QString path = WriteRaw(scene, work.Path(), &capture);
    TbxCalibRaw raw;
    // A flat scene is loaded with black levels of 0, so GetPixel returns the stored samples even
    // if another test left levels in the manager.
    raw.SetScene(TbxCalibRaw::SCENE_FLAT);
    ASSERT_EQ(raw.LoadFromFile(path, OptionsOf(scene.format)), TbxCalibRaw::LOAD_OK);
    EXPECT_EQ(raw.GetName(), QStringLiteral("scene1.12bit"));
    EXPECT_EQ(raw.GetFrameCount(), 2);
    const TbxCalibRawBuffer &buffer = raw.GetRawBuffer();
    ASSERT_EQ(buffer.GetWidth(), 160);
    ASSERT_EQ(buffer.GetHeight(), 120);
    // The file holds two frames, but the buffer holds one: 160 * 120 * 2 = 38400 bytes. The
    // samples below are compared with frame 0.
    EXPECT_EQ(buffer.GetSize(), 160 * 120 * 2);
    // Two corners of the first row, an inner point and the last sample are read. For (37, 61) the
    // index is 61 * 160 + 37 = 9797; a swapped byte order or a wrong row length would show here.
    for (const auto &xy : {std::make_pair(0, 0), std::make_pair(159, 0), std::make_pair(37, 61), std::make_pair(159, 119)})
        EXPECT_EQ(buffer.GetPixel(xy.first, xy.second), capture.frames[0][xy.second * 160 + xy.first]);
    EXPECT_EQ(raw.GetRawOptions().width, 160u);
    EXPECT_EQ(buffer.bayer, 0);

    // A file without an extension keeps its whole name.
    const QString bare = work.FilePath(QStringLiteral("noext"));
    ASSERT_TRUE(QFile::copy(path, bare));
    TbxCalibRaw plain;
    ASSERT_EQ(plain.LoadFromFile(bare, OptionsOf(scene.format)), TbxCalibRaw::LOAD_OK);
    EXPECT_EQ(plain.GetName(), QStringLiteral("noext"));
}

TEST_F(CalibRawTest, BlackLevelsComeFromTheManagerExceptForBlackAndFlatScenes)
{
    TbxCalibManager *manager = TbxCalibManager::GetInstance();
    // Four different values, so that a level given to the wrong channel fails the comparison.
    const qint32 levels[4] = {64, 100, 70, 80};
    for (int channel = 0; channel < 4; ++channel)
        manager->SetBlackLevel(channel, levels[channel]);
    const SceneSpec scene = SmallScene(SceneKind::Flat, "levels");
    Capture capture;
    const QString path = WriteRaw(scene, work.Path(), &capture);
    for (const int sceneIndex : {0, 1, 2, 3}) {
        TbxCalibRaw raw;
        raw.SetScene(sceneIndex);
        ASSERT_EQ(raw.LoadFromFile(path, OptionsOf(scene.format)), TbxCalibRaw::LOAD_OK);
        // Scenes 0 and 1 take the manager's levels; scenes 2 and 3 must keep 0 although the
        // manager holds others.
        const bool unlit = sceneIndex >= 2;
        for (int channel = 0; channel < 4; ++channel)
            EXPECT_EQ(raw.GetRawBuffer().blackLevels[channel], unlit ? 0u : quint32(levels[channel])) << sceneIndex;
    }
}

TEST(CalibRawBuffer, PixelsAreCorrectedByTheirChannelsBlackLevel)
{
    TbxCalibRawBuffer buffer;
    ASSERT_TRUE(buffer.Create(4, 2, 12));
    buffer.bayer = 0; // RGGB: (1, 0) is Gr
    buffer.blackLevels[1] = 100;
    buffer.SetPixel(1, 0, 64);
    buffer.SetPixel(3, 0, 300);
    // The difference stops at zero: 64 - 100 gives 0 and not a wrapped unsigned number, while 300
    // - 100 gives 200.
    EXPECT_EQ(buffer.GetPixel(1, 0), 0u);
    EXPECT_EQ(buffer.GetPixel(3, 0), 200u);
    // Each point lies one step beyond one edge of the 4 x 2 buffer. The value returned for them
    // cannot be mistaken for a 12-bit sample.
    for (const auto &xy : {std::make_pair(-1, 0), std::make_pair(4, 0), std::make_pair(0, 2), std::make_pair(0, -1)})
        EXPECT_EQ(buffer.GetPixel(xy.first, xy.second), 0xFFFFFFFFu);

    // Rows are Bayer orders; columns are the positions (0, 0), (1, 0), (0, 1) and (1, 1). Each
    // entry equals the order XOR the column: order 2 at column 1 gives 3.
    const int expected[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {2, 3, 0, 1}, {3, 2, 1, 0}};
    for (int bayer = 0; bayer < 4; ++bayer) {
        buffer.bayer = bayer;
        EXPECT_EQ(buffer.GetChannel(0, 0), expected[bayer][0]);
        EXPECT_EQ(buffer.GetChannel(1, 0), expected[bayer][1]);
        EXPECT_EQ(buffer.GetChannel(0, 1), expected[bayer][2]);
        EXPECT_EQ(buffer.GetChannel(1, 1), expected[bayer][3]);
    }
    buffer.bayer = -1;
    EXPECT_EQ(buffer.GetChannel(0, 0), -1);

    TbxCalibRGBBuffer rgb;
    EXPECT_FALSE(rgb.Create(0, 10, 32));
    // At four bytes a pixel this would need 40,000,000,000 bytes.
    EXPECT_FALSE(rgb.Create(100000, 100000, 32)); // beyond the 32-bit size
    EXPECT_FALSE(rgb.Create(4, 4, 20));           // 17 to 24 bits are not supported
    ASSERT_TRUE(rgb.Create(2, 2, 32));
    EXPECT_EQ(rgb.GetSize(), 16);
    rgb.SetPixel(1, 1, 0x00112233u);
    EXPECT_EQ(rgb.GetPixel(1, 1), 0x00112233u);
    EXPECT_EQ(rgb.GetPixel(2, 0), 0xFFFFFFFFu);
}

TEST(CalibRaw, TemperatureIsClampedAndRegionsOverlapOnlyWhenTheyShareArea)
{
    TbxCalibRaw raw;
    raw.SetTemperature(500);
    EXPECT_EQ(raw.GetTemperature(), 1000);
    raw.SetTemperature(25000);
    EXPECT_EQ(raw.GetTemperature(), 20000);
    EXPECT_EQ(raw.GetRawID(), -1);
    EXPECT_EQ(raw.GetScene(), -1);
    EXPECT_TRUE(raw.GetRoi().rect[139].isNull());

    CALIB_ROI_S &roi = raw.GetRoi();
    for (int i = 0; i < CALIB_ROI_PATCH_COUNT; ++i)
        roi.rect[i] = QRect(QPoint(i * 20, 0), QPoint(i * 20 + 10, 10)); // 10 wide, 20 apart
    EXPECT_FALSE(raw.IsRoiOverlapped(false));
    // Both rectangles hold x = 10 as a corner, and QRect::intersects would count that as an
    // overlap. The expected result needs the far edge treated as outside: 0 to 10 and 10 to 20
    // share no area.
    roi.rect[1] = QRect(QPoint(10, 0), QPoint(20, 10)); // touches rectangle 0
    EXPECT_FALSE(raw.IsRoiOverlapped(true));
    roi.rect[1] = QRect(QPoint(9, 9), QPoint(20, 20));
    EXPECT_TRUE(raw.IsRoiOverlapped(true));
    // Rectangle 1 returns to its first place, so that 30 and 31 are the only pair left that
    // overlaps. With true only rectangles 0 to 23 are compared, with false the later ones too.
    roi.rect[1] = QRect(QPoint(20, 0), QPoint(30, 10));
    roi.rect[31] = roi.rect[30];
    EXPECT_FALSE(raw.IsRoiOverlapped(true)); // beyond the first 24
    EXPECT_TRUE(raw.IsRoiOverlapped(false));
}

TEST_F(CalibRawTest, GreyAndBayerPreviews)
{
    const struct {
        int bits;
        int bitsIndex;
        quint32 top;
    } depths[] = {{10, 0, 1023}, {16, 2, 65535}};
    for (const auto &depth : depths) {
        RAW_OPTIONS_S options;
        options.width = 4;
        options.height = 4;
        options.bits = depth.bitsIndex;
        options.bayer = 0;
        TbxCalibRaw raw;
        ASSERT_EQ(raw.CreateBuffer(options), TbxCalibRaw::LOAD_OK);
        TbxCalibRawBuffer &buffer = raw.GetRawBuffer();
        // Only this sample is written, so the zeros expected below also rely on CreateBuffer
        // leaving the others at 0.
        buffer.SetPixel(0, 0, depth.top); // R at the corner
        TbxCalibRGBBuffer preview;
        ASSERT_TRUE(raw.MakeGreyPreview(preview));
        // The mask leaves out the top byte. Both 1023 and 65535 must become 255, so the scale has
        // to follow the depth.
        EXPECT_EQ(preview.GetPixel(0, 0) & 0xFFFFFFu, 0xFFFFFFu) << depth.bits;
        EXPECT_EQ(preview.GetPixel(1, 0) & 0xFFFFFFu, 0u);

        ASSERT_TRUE(raw.MakeBayerPreview(preview));
        // The corner averages its four neighbours: one R of full scale gives red 255.
        EXPECT_EQ((preview.GetPixel(0, 0) >> 16) & 0xFF, 255u) << depth.bits;
        EXPECT_EQ(preview.GetPixel(0, 0) & 0xFFFFu, 0u);
        // (1, 1) sees four R samples, one of them at full scale: 63.75 rounds to 64.
        EXPECT_EQ((preview.GetPixel(1, 1) >> 16) & 0xFF, 64u);
        EXPECT_EQ((preview.GetPixel(2, 2) >> 16) & 0xFF, 0u);
    }
    TbxCalibRaw empty;
    TbxCalibRGBBuffer preview;
    EXPECT_FALSE(empty.MakeGreyPreview(preview));
    EXPECT_FALSE(empty.MakeBayerPreview(preview));
}

TEST_F(CalibRawTest, ColourPreviewOfA24PatchChartFollowsTheBt709CurveInEveryBayerOrder)
{
    TbxCalibManager *manager = TbxCalibManager::GetInstance();
    for (int bayer = 0; bayer < 4; ++bayer) {
        SceneSpec scene = SmallScene(SceneKind::Chart24, "colour" + std::to_string(bayer), 240, 160);
        scene.format.bayer = bayer;
        Capture capture;
        const QString path = WriteRaw(scene, work.Path(), &capture);
        // MakeColorPreview takes no options of its own. The manager's must match the file,
        // including the Bayer order that changes with each pass.
        manager->m_rawOptions = OptionsOf(scene.format);
        TbxCalibRaw raw;
        raw.SetScene(TbxCalibRaw::SCENE_CHART24);
        raw.SetRawPath(path);
        ASSERT_EQ(raw.LoadFromFile(path, manager->m_rawOptions), TbxCalibRaw::LOAD_OK);
        TbxCalibRGBBuffer preview;
        ASSERT_TRUE(raw.MakeColorPreview(preview)) << raw.GetLastError().toStdString();
        ASSERT_TRUE(preview.Fits(240, 160));

        const double fullScale = capture.truth.fullScale;
        for (const PatchTruth &patch : capture.truth.patches) {
            if (patch.clipped)
                continue;
            // Mean of the preview over the patch's inner rectangle, one colour at a time;
            // the preview subtracts no black level.
            double sums[3] = {0, 0, 0};
            int count = 0;
            // The loops leave out the patch's border, where an interpolated colour could take in
            // samples from outside the patch.
            for (int y = patch.rect.top + 1; y < patch.rect.bottom; ++y) {
                for (int x = patch.rect.left + 1; x < patch.rect.right; ++x) {
                    const quint32 pixel = preview.GetPixel(x, y);
                    sums[0] += (pixel >> 16) & 0xFF;
                    sums[1] += (pixel >> 8) & 0xFF;
                    sums[2] += pixel & 0xFF;
                    ++count;
                }
            }
            // Stops the test before the division by count below.
            ASSERT_GT(count, 0);
            // The means are in the order R, Gr, Gb, B, so green is the average of the middle two.
            // A mean of half the full scale is expected at about 180.
            const double expected[3] = {PreviewOf(patch.means[0] / fullScale),
                                        PreviewOf((patch.means[1] + patch.means[2]) / 2 / fullScale),
                                        PreviewOf(patch.means[3] / fullScale)};
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(sums[c] / count, expected[c], 2.0) << "bayer " << bayer << " patch " << patch.index << " colour " << c;
        }
    }
}

TEST_F(CalibRawTest, ColourPreviewFailuresNameTheStep)
{
    TbxCalibManager *manager = TbxCalibManager::GetInstance();
    // Nothing is loaded in this test, so the manager's options alone describe the frame: 160 * 120
    // samples of two bytes, 38400 bytes.
    manager->m_rawOptions.width = 160;
    manager->m_rawOptions.height = 120;
    manager->m_rawOptions.bits = 1;
    TbxCalibRaw raw;
    raw.SetRawPath(work.FilePath(QStringLiteral("absent.raw")));
    TbxCalibRGBBuffer preview;
    EXPECT_FALSE(raw.MakeColorPreview(preview));
    EXPECT_EQ(raw.GetLastError(), QStringLiteral("ALG_LIB_FOPEN failed"));

    // This file can be opened but holds 100 of the 38400 bytes, so the failure moves on from
    // opening to reading, and the new error must replace the earlier one.
    const QString shortFile = WriteFile(QStringLiteral("short.raw"), QByteArray(100, '\0'));
    raw.SetRawPath(shortFile);
    EXPECT_FALSE(raw.MakeColorPreview(preview));
    EXPECT_EQ(raw.GetLastError(), QStringLiteral("ALG_LIB_ReadOneRawFrameEx failed"));
}

TEST_F(CalibRawTest, RawsMadeInMemoryKeepTheirOwnTemporaryFiles)
{
    TbxCalibManager *manager = TbxCalibManager::GetInstance();
    RAW_OPTIONS_S options;
    options.width = 120;
    options.height = 120;
    options.bits = 1;
    manager->m_rawOptions = options;
    const QString tempFolder = OrbPathManager::getInstance()->getPath(ORB_FOLDER_TEMP);

    // Held by pointer so that each RAW can be destroyed on its own while the test watches the
    // files.
    auto first = std::make_unique<TbxCalibRaw>();
    auto second = std::make_unique<TbxCalibRaw>();
    ASSERT_EQ(first->CreateBuffer(options), TbxCalibRaw::LOAD_OK);
    ASSERT_EQ(second->CreateBuffer(options), TbxCalibRaw::LOAD_OK);
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 120; ++x) {
            first->GetRawBuffer().SetPixel(x, y, 1000);
            second->GetRawBuffer().SetPixel(x, y, 3000);
        }
    }
    TbxCalibRGBBuffer preview;
    ASSERT_TRUE(first->MakeColorPreview(preview));
    const quint32 firstCentre = preview.GetPixel(60, 60);
    ASSERT_TRUE(second->MakeColorPreview(preview));
    const quint32 secondCentre = preview.GetPixel(60, 60);
    EXPECT_NE(firstCentre, secondCentre);

    // The paths are read after the previews, because making a colour preview is what gives a RAW
    // built in memory its file. A shared file name would let one RAW's samples appear in the
    // other's preview.
    const QString firstFile = first->GetRawPath();
    const QString secondFile = second->GetRawPath();
    EXPECT_NE(firstFile, secondFile);
    EXPECT_EQ(QFileInfo(firstFile).absolutePath() + QLatin1Char('/'), tempFolder);
    EXPECT_TRUE(first->HasTemporaryFile());
    EXPECT_EQ(QFileInfo(firstFile).size(), 120 * 120 * 2);

    // The first RAW's preview still shows its own samples, and again without a new file.
    ASSERT_TRUE(first->MakeColorPreview(preview));
    EXPECT_EQ(preview.GetPixel(60, 60), firstCentre);
    EXPECT_EQ(first->GetRawPath(), firstFile);

    // Destroying a RAW must delete its own temporary file and leave the other's in place.
    first.reset();
    EXPECT_FALSE(QFile::exists(firstFile));
    EXPECT_TRUE(QFile::exists(secondFile));
    second.reset();
    EXPECT_FALSE(QFile::exists(secondFile));

    // A RAW read from a file writes nothing.
    TbxCalibRaw fromFile;
    // The path need not exist: CreateTempFile must succeed and leave it unchanged.
    // HasTemporaryFile has to stay false, since a temporary file is deleted with its RAW and this
    // one belongs to the user.
    fromFile.SetRawPath(QStringLiteral("/some/file.raw"));
    QString path = fromFile.GetRawPath();
    EXPECT_TRUE(fromFile.CreateTempFile(path));
    EXPECT_EQ(path, QStringLiteral("/some/file.raw"));
    EXPECT_FALSE(fromFile.HasTemporaryFile());
}
