// Capture files, truth files, scene descriptions and the program.

#include "SynthCapTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace synthcap;
using synthcap::testing::Clean;

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file. Callers compare
// the bytes with expected content, so a missing file shows up as a mismatch there.
QByteArray ReadAll(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The function must return void because the ASSERT macros leave it with a plain return. A failure
// is recorded, but the calling test carries on. The file is closed on return, so readers see the
// complete content.
void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

} // namespace

// Three scenes are written and read back, chosen to differ in sample width, size, frame count,
// mosaic, gain, aberration and target, so that each part of the truth file carries values other
// than its defaults at least once.
TEST(SynthCapFiles, RawFilesHoldEveryFrameAndTruthFilesReadBackEqual)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SceneSpec chart = BasicScene(SceneKind::Chart24, "files");
    ChangeBits(chart, 8);
    chart.format.frames = 3;
    chart.target.enabled = true;
    chart.target.format = "jpg";
    // More than 8 bits means two bytes per sample, which the 8-bit chart above does not exercise.
    SceneSpec flat = BasicScene(SceneKind::Flat, "files");
    ChangeBits(flat, 10);
    flat.format.width = 320;
    flat.format.height = 240;
    flat.format.frames = 2;
    // The shading is built for 320 x 240, matching the frame size set just above.
    flat.gain = LightShading(4000, 320, 240);
    // The two coefficient lists have different lengths, so the truth file has to keep the length
    // of each list as well as its values.
    flat.aberration = {true, 150.0, 130.0, 0.0, {0.5, 0.1}, {-0.5}};
    flat.black.obRows = 8;
    SceneSpec rgbir = BasicScene(SceneKind::Chart140, "files");
    rgbir.format.mosaic = Mosaic::RgbIr;
    rgbir.format.irPattern = 6;
    // The colour temperature stands alone here with no named light, so the light part of the
    // capture name is turned off too.
    rgbir.light.clear();
    rgbir.cct = 3100;
    rgbir.nameParts.light = false;
    for (const SceneSpec &scene : {chart, flat, rgbir}) {
        const Capture capture = MustRender(scene);
        WrittenFiles files;
        std::string error;
        ASSERT_TRUE(WriteCapture(capture, dir.path().toStdString(), files, error)) << error;
        const SensorFormat &f = scene.format;
        // The RAW file has no header, so its size is exactly the samples. The flat scene gives 320
        // x 240 x 2 bytes x 2 frames = 307200. The leading qint64 makes the whole product 64-bit.
        EXPECT_EQ(QFileInfo(QString::fromStdString(files.raw)).size(),
                  qint64(f.width) * f.height * (f.bits <= 8 ? 1 : 2) * f.frames);
        EXPECT_EQ(QFileInfo(QString::fromStdString(files.raw)).fileName().toStdString(), capture.name + ".raw");
        std::vector<std::vector<std::uint16_t>> frames;
        // Nothing in the RAW file tells its layout, so the reader needs the scene's format to
        // split the bytes into samples and frames.
        ASSERT_TRUE(ReadRawFile(files.raw, f, frames, error)) << error;
        EXPECT_EQ(frames, capture.frames);

        CaptureTruth truth;
        ASSERT_TRUE(ReadTruthFile(files.truth, truth, error)) << error;
        EXPECT_TRUE(truth == capture.truth) << capture.name;
        EXPECT_EQ(QFileInfo(QString::fromStdString(files.truth)).fileName().toStdString(),
                  capture.name + ".truth.json");
        // Comparing the JSON text as well covers anything that is written to the file but not
        // looked at by the equality operator.
        EXPECT_EQ(TruthToJson(truth), TruthToJson(capture.truth));
        // An empty path is how WriteCapture reports that no target file was written.
        EXPECT_EQ(files.target.empty(), !scene.target.enabled);
        if (!files.target.empty()) {
            EXPECT_EQ(ReadAll(files.target).toStdString(),
                      std::string(capture.targetFile.begin(), capture.targetFile.end()));
        }
    }
}

// The file is compared line by line with text built from the truth's patch rectangles, so patch
// order, number order, spacing and line ends are all fixed by this test.
TEST(SynthCapFiles, RoiFileNamesAndLinesFollowTheRoiTextFormat)
{
    QTemporaryDir dir;
    const Capture capture = MustRender(Clean(SceneKind::Chart140));
    WrittenFiles files;
    std::string error;
    ASSERT_TRUE(WriteCapture(capture, dir.path().toStdString(), files, error)) << error;
    const QString name = QFileInfo(QString::fromStdString(files.roi)).fileName();
    EXPECT_TRUE(name.startsWith("640x480")) << name.toStdString();
    EXPECT_TRUE(name.contains("COARSE"));
    // ReadAll opens the file without text mode, so the CR stays at the end of each piece. The LF
    // after the last line yields one more, empty piece.
    const QList<QByteArray> lines = ReadAll(files.roi).split('\n');
    ASSERT_EQ(lines.size(), 141); // 140 lines ending in CR LF
    EXPECT_TRUE(lines.back().isEmpty());
    for (int i = 0; i < 140; ++i) {
        const Rect &r = capture.truth.patches[i].rect;
        // The order is left, top, right, bottom: a patch from (10, 20) to (29, 39) is expected as
        // "[10, 20, 29, 39]" plus CR.
        const QByteArray expected = QString("[%1, %2, %3, %4]\r").arg(r.left).arg(r.top).arg(r.right).arg(r.bottom).toLatin1();
        EXPECT_EQ(lines[i], expected) << i;
    }
    // Flat scenes have no chart, so no ROI file.
    ASSERT_TRUE(WriteCapture(MustRender(Clean(SceneKind::Flat)), dir.path().toStdString(), files, error));
    // The same WrittenFiles object still held the chart's ROI path before this call, so
    // WriteCapture has to clear the entry and not merely leave it alone.
    EXPECT_TRUE(files.roi.empty());
}

// One valid capture is written first and each bad file is made from it by a single kind of damage,
// so a refusal can be put down to that damage. The error text must also contain the expected
// reason.
TEST(SynthCapFiles, BadFilesAreRefusedWithAReason)
{
    QTemporaryDir dir;
    const Capture capture = MustRender(Clean(SceneKind::Chart24));
    WrittenFiles files;
    std::string error;
    ASSERT_TRUE(WriteCapture(capture, dir.path().toStdString(), files, error)) << error;

    // A truncated RAW file.
    QByteArray raw = ReadAll(files.raw);
    // Three bytes short no longer makes a whole number of frames, which is what the message must
    // say.
    WriteAll(dir.filePath("short.raw"), raw.left(raw.size() - 3));
    std::vector<std::vector<std::uint16_t>> frames;
    EXPECT_FALSE(ReadRawFile(dir.filePath("short.raw").toStdString(), capture.format, frames, error));
    EXPECT_NE(error.find("whole number"), std::string::npos) << error;
    EXPECT_FALSE(ReadRawFile(dir.filePath("missing.raw").toStdString(), capture.format, frames, error));

    // Broken, truncated or inconsistent truth files.
    const QByteArray truth = ReadAll(files.truth);
    // Each entry pairs a damaged text with words its error must contain. QByteArray::replace
    // changes the array in place, so every entry starts from its own copy. If a searched text were
    // not in the file, the copy would stay valid and the refusal check below would fail, which
    // ties this table to the spacing and key names of the JSON writer.
    const std::pair<QByteArray, const char *> broken[] = {
        {truth.left(truth.size() / 2), "JSON error"},
        {QByteArray("[1, 2]"), "one object"},
        {QByteArray(truth).replace("\"iso\": 100", "\"iso\": \"many\""), "iso"},
        {QByteArray(truth).replace("\"name\": \"", "\"nmae\": \""), "unknown key"},
        {QByteArray(truth).replace("\"mapCols\": 0", "\"mapCols\": 3").replace("\"kind\": \"none\"", "\"kind\": \"map\""),
         "gain map"},
        {QByteArray(truth).replace("\"width\": 640", "\"width\": 641"), "multiple of 8"},
    };
    for (const auto &[text, reason] : broken) {
        WriteAll(dir.filePath("bad.truth.json"), text);
        CaptureTruth read;
        EXPECT_FALSE(ReadTruthFile(dir.filePath("bad.truth.json").toStdString(), read, error)) << reason;
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }

    // A folder that cannot be made.
    WriteAll(dir.filePath("plainfile"), "x");
    // A folder cannot be created beneath a plain file, so this fails without relying on access
    // rights.
    EXPECT_FALSE(WriteCapture(capture, dir.filePath("plainfile/sub").toStdString(), files, error));
    EXPECT_FALSE(error.empty());
}

// One text describes three scenes that cover the ways to start: a numbered preset scene, a flat
// kind and a chart kind. The checks look at overridden values and at values that follow from them.
TEST(SynthCapFiles, SceneDescriptionsStartFromPresetsOrKindsAndOverrideParts)
{
    std::vector<SceneSpec> scenes;
    std::string error;
    const std::string text = R"([
        {"preset": "nr", "presetScene": 1, "iso": 800, "format": {"bits": 10}},
        {"kind": "flat", "cct": 3300, "flatReflectance": 0.5, "name": "custom",
         "gain": {"kind": "radial", "radial": {"coeffs": [-0.2]}},
         "black": {"levels": [60, 61, 62, 63], "obRows": 8, "obLevels": 70},
         "target": {"format": "bmp", "gamma": 2.2},
         "patches": []},
        {"kind": "chart24", "patches": [)" +
                             [] {
                                 // The lambda is called on the spot and builds 24 equal patches,
                                 // one for each patch of the chart. A comma goes before every
                                 // entry except the first, as JSON allows no trailing comma.
                                 std::string p;
                                 for (int i = 0; i < 24; ++i)
                                     p += std::string(i ? "," : "") + "{\"lab\": [50, 0, 0]}";
                                 return p;
                             }() +
                             R"(], "format": {"irPattern": "IGBGR"}, "aberration": {"red": [0.5]}}
    ])";
    ASSERT_TRUE(ScenesFromJson(text, scenes, error)) << error;
    ASSERT_EQ(scenes.size(), 3u);
    // The preset supplies the prefix and the role, while the overridden ISO appears in the name.
    EXPECT_EQ(CaptureName(scenes[0]), "nr_iso800_dark");
    EXPECT_EQ(scenes[0].format.bits, 10);
    EXPECT_DOUBLE_EQ(scenes[0].black.levels[0], 64.0); // 256 at 12 bits
    EXPECT_DOUBLE_EQ(scenes[0].noise.low.kSlope, 0.001);
    // Giving only a colour temperature leaves the scene with no named light.
    EXPECT_TRUE(scenes[1].light.empty());
    EXPECT_EQ(scenes[1].cct, 3300);
    EXPECT_EQ(scenes[1].gain.kind, GainModel::Kind::Radial);
    // The description gives one radial object, not a list, and it applies to all channels, so the
    // last one is checked. In the same way the single obLevels number 70 fills every channel.
    EXPECT_EQ(scenes[1].gain.radial[3].coeffs, std::vector<double>{-0.2});
    EXPECT_EQ(scenes[1].black.obLevels[2], 70);
    // The description never says "enabled". Giving a target object is enough to turn it on, and
    // the aberration object of the third scene works the same way.
    EXPECT_TRUE(scenes[1].target.enabled);
    // A gamma given as a number becomes a table. Entry 512 stands for 0.5, and 0.5^(1 / 2.2) is
    // about 0.73.
    EXPECT_NEAR(scenes[1].target.gamma[512], std::pow(0.5, 1 / 2.2), 1e-12);
    // Naming an IR layout also switches the mosaic to RGB-IR; the description does not set it
    // separately.
    EXPECT_EQ(scenes[2].format.mosaic, Mosaic::RgbIr);
    EXPECT_EQ(scenes[2].format.irPattern, 7);
    EXPECT_TRUE(scenes[2].aberration.enabled);
    // Lab L = 50 corresponds to Y = ((50 + 16) / 116)^3 = 0.18419 relative to a white of 1.
    EXPECT_NEAR(scenes[2].patches[5].xyz[1], 0.18419, 1e-4);
    for (const SceneSpec &scene : scenes)
        EXPECT_EQ(ValidateScene(scene), "");

    // The full form reads back to the same captures.
    std::vector<SceneSpec> again;
    ASSERT_TRUE(ScenesFromJson(ScenesToJson(scenes), again, error)) << error;
    ASSERT_EQ(again.size(), scenes.size());
    for (size_t i = 0; i < scenes.size(); ++i) {
        const Capture a = MustRender(scenes[i]);
        const Capture b = MustRender(again[i]);
        // Equal frames require every setting that affects a sample to survive the trip through
        // JSON, including those of the noise.
        EXPECT_EQ(a.frames, b.frames) << i;
        EXPECT_TRUE(a.truth == b.truth) << i;
    }

    // The messages must name the key by its path, such as format.width, or the position in the
    // list, such as [0]. Most entries are a bare object, which is accepted as a single scene
    // without an enclosing array.
    const std::pair<const char *, const char *> bad[] = {
        {"{\"kind\": \"flat\", \"exposre\": 1}", "unknown key 'exposre'"},
        {"{\"kind\": \"nosuch\"}", "kind"},
        {"{\"preset\": \"nosuch\"}", "unknown preset"},
        {"{\"preset\": \"cc24\", \"presetScene\": 3}", "presetScene"},
        {"{\"format\": {\"bayer\": \"RGBG\"}}", "format.bayer"},
        {"{\"format\": {\"width\": 64.5}}", "format.width"},
        {"{\"black\": {\"levels\": [1, 2, 3]}}", "black.levels"},
        {"{\"seed\": -1}", "seed"},
        {"{\"target\": {\"gamma\": \"pq\"}}", "target.gamma"},
        {"{\"kind\": \"flat\", ", "JSON error"},
        {"[]", "no scene"},
        {"[1]", "[0]"},
    };
    for (const auto &[json, reason] : bad) {
        EXPECT_FALSE(ScenesFromJson(json, scenes, error)) << json;
        EXPECT_NE(error.find(reason), std::string::npos) << json << " -> " << error;
    }
}

// The built program is run as a separate process, so argument parsing, folder creation and exit
// codes are tested together. One QProcess is reused, and each run must have finished before the
// next start.
TEST(SynthCapFiles, ProgramWritesPresetsAndScenesIntoAFolder)
{
    QTemporaryDir dir;
    QProcess program;
    program.start(SYNTHCAP_PROGRAM, {"--preset", "cc24", "--preset", "rgbir", "--out", dir.path()});
    // False means that the program did not start or did not end within 60 seconds; in both cases
    // the exit code would mean nothing.
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    for (const char *file : {"cc24_D65_6504K.raw", "cc24_D65_6504K.truth.json", "640x480_COARSE_ROI_cc24_D65_6504K.txt",
                             "rgbir_with_ircut.raw", "rgbir_without_ircut.truth.json"})
        EXPECT_TRUE(QFile::exists(dir.filePath(file))) << file;

    WriteAll(dir.filePath("scene.json"), R"({"kind": "grey24", "name": "steps", "format": {"frames": 2}})");
    // The folder "sub" does not exist yet, so the program has to create it.
    program.start(SYNTHCAP_PROGRAM, {"--scene", dir.filePath("scene.json"), "--out", dir.filePath("sub")});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    // 640 x 480 samples of 2 bytes in 2 frames make 1228800 bytes.
    EXPECT_EQ(QFileInfo(dir.filePath("sub/steps.raw")).size(), 640 * 480 * 2 * 2);

    // These arguments are well formed but name an input that cannot be found, which gives exit
    // code 1 and a message on standard error.
    for (const QStringList &args : {QStringList{"--preset", "nosuch", "--out", dir.path()},
                                    QStringList{"--scene", dir.filePath("missing.json"), "--out", dir.path()}}) {
        program.start(SYNTHCAP_PROGRAM, args);
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_EQ(program.exitCode(), 1);
        EXPECT_FALSE(program.readAllStandardError().isEmpty());
    }
    program.start(SYNTHCAP_PROGRAM, {"--bogus"});
    ASSERT_TRUE(program.waitForFinished(60000));
    // An unknown option is a usage error and has its own exit code, so scripts can tell it from a
    // failed run.
    EXPECT_EQ(program.exitCode(), 2);
}
