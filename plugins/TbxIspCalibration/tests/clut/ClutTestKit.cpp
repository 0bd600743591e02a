/*
 * Builds the state that the colour LUT tests start from and puts it back afterwards. LoadTable
 * writes a register table into the caller's folder and loads it from there. PrepareChart renders a
 * chart capture, reads its RAW into the RAW list and hands the calibration manager the RAW, the
 * patch regions and a target image. The managers and the proxy are singletons, so what one test
 * sets stays visible to the next until ResetClut clears it. The remaining helpers supply cubes and
 * curves as input and decode words, signed values and text files.
 */
#include "ClutTestKit.h"

#include "clut/CLUTCalibManager.h"
#include "clut/ClutCubeConverter.h"
#include "clut/ClutGammaTable.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"

#include "IspCalibTestSupport.h"

#include "FixtureTable.h"
#include "TableFile.h"
#include "TestWait.h"

#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "toolkit/GammaUtils.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace clutkit {

bool LoadTable(const QString &folder, const TableSpec &spec)
{
    const bool lower = spec.platform == 1;
    // Picks the spelling of a struct or member name: the first for the chip SDK, the second for
    // the lower-case platform.
    const auto n = [lower](const char *sdk, const char *low) { return QString::fromLatin1(lower ? low : sdk); };
    FixtureTable table(spec.codeName, lower ? QStringLiteral("V8") : QString());
    const QString attr = n("ISP_CLUT_ATTR_S", "isp_clut_attr");
    const QString lut = n("ISP_CLUT_LUT_S", "isp_clut_lut");
    const QString u32 = QStringLiteral("OSAL_U32");
    table.Struct(attr, QStringLiteral("0x%1").arg(kAttrAddress, 0, 16),
                 {{n("bEnable", "en"), u32}, {n("u32GainR", "gain_r"), u32}, {n("u32GainG", "gain_g"), u32},
                  {n("u32GainB", "gain_b"), u32}});
    std::vector<FixtureTable::Member> lutMembers = {{n("u32Reserved", "reserved"), u32}};
    // With zero elements the struct still holds its reserved word, so the CLUT page can list it in
    // either case.
    if (spec.lutElements > 0)
        lutMembers.push_back({n("au32lut", "lut"), u32, {quint32(spec.lutElements)}});
    table.Struct(lut, QStringLiteral("0x%1").arg(kLutAddress, 0, 16), lutMembers);
    table.Page({QStringLiteral("CLUT"), QString(), {attr, lut}, {}});
    // The gamma struct has one spelling only, so the platform does not change it.
    if (spec.gammaGroup) {
        table.Struct(QStringLiteral("isp_gamma_attr"), QStringLiteral("0x%1").arg(kGammaAddress, 0, 16),
                     {{QStringLiteral("table"), QStringLiteral("OSAL_U16"), {quint32(kGammaEntries)}}});
        table.Page({QStringLiteral("Gamma"), QString(), {QStringLiteral("isp_gamma_attr")}, {}});
    }
    const QString path = QDir(folder).filePath(QStringLiteral("clut_table.xml"));
    if (!table.Write(path))
        return false;
    return LoadTableFile(path);
}

quint32 Word32(const QByteArray &bytes, int index)
{
    const int at = 4 * index;
    // A word counts as present only if its four bytes are. With 10 bytes, index 2 would need bytes
    // 8 to 11 and gives all ones. Stored data can hold that value too, so check the size where it
    // matters. The index must not be negative.
    if (at + 3 >= bytes.size())
        return 0xFFFFFFFFu;
    quint32 word = 0;
    // Starts at the highest byte, so the bytes 01 02 00 00 give 0x0201. The quint8 cast keeps a
    // byte above 0x7F from being sign-extended into the word.
    for (int b = 3; b >= 0; --b)
        word = (word << 8) | quint8(bytes[at + b]);
    return word;
}

// Blue runs fastest, then green, then red, and the three outputs of a sample lie side by side.
// With 64 levels, sample (0, 1, 2) starts at 3 * (64 + 2) = 198. The map's results must fit into
// 16 signed bits.
std::vector<qint16> MakeCube(CubeMap map)
{
    using ClutCubeConverter::CellLevel;
    std::vector<qint16> cube;
    cube.reserve(size_t(ClutCubeConverter::CubeValues));
    for (int r = 0; r < ClutCubeConverter::CubeSide; ++r)
        for (int g = 0; g < ClutCubeConverter::CubeSide; ++g)
            for (int b = 0; b < ClutCubeConverter::CubeSide; ++b) {
                const std::array<int, 3> out = map(CellLevel(r), CellLevel(g), CellLevel(b));
                for (int v : out)
                    cube.push_back(qint16(v));
            }
    return cube;
}

std::vector<double> IdentityCurve()
{
    // The loop fills entries 0 to 1024, which already ends at 1.0; entry 1025 keeps the initial
    // 1.0 and so repeats the end of the curve.
    std::vector<double> curve(1026, 1.0);
    for (int i = 0; i < 1025; ++i)
        curve[size_t(i)] = i / 1024.0;
    return curve;
}

// Cuts the value to its field and extends the sign from the field's top bit. With 10 bits, 0x3FF
// becomes 1023 - 1024 = -1 and 0x1FF stays 511. The shifts need bits between 1 and 30.
int Signed(int32_t value, int bits)
{
    const int32_t mask = (1 << bits) - 1;
    int32_t v = value & mask;
    if (v & (1 << (bits - 1)))
        v -= 1 << bits;
    return v;
}

std::string ReadText(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads like an empty one. Without the Text flag the line ends
    // arrive as they were written.
    if (!file.open(QIODevice::ReadOnly))
        return std::string();
    return file.readAll().toStdString();
}

namespace {

// The chart as the sensor saw it: each patch filled with its RAW mean (black removed, to
// full scale, greens averaged) through the sRGB curve; grey around the patches.
QString WriteRawTarget(const synthcap::Capture &capture, const QString &folder)
{
    const synthcap::CaptureTruth &truth = capture.truth;
    QImage image(truth.format.width, truth.format.height, QImage::Format_RGB32);
    image.fill(QColor(128, 128, 128));
    const double *curve = ClutGammaPresets::SrgbTable().values;
    const auto encode = [curve](double v) {
        return std::clamp(int(std::lround(TUNEBENCH::GammaProcess(std::clamp(v, 0.0, 1.0), curve) * 255.0)), 0, 255);
    };
    for (const synthcap::PatchTruth &patch : truth.patches) {
        const synthcap::Vec4 &m = patch.means;
        const synthcap::Vec4 &black = truth.black.levels;
        const double r = (m[0] - black[0]) / truth.fullScale;
        // Each green has its own black level removed before averaging. With means 1100 and 1300,
        // blacks of 100 and a full scale of 4000 this gives 1100 / 4000 = 0.275.
        const double g = ((m[1] - black[1]) + (m[2] - black[2])) / 2.0 / truth.fullScale;
        const double b = (m[3] - black[3]) / truth.fullScale;
        const synthcap::Rect &p = patch.patch;
        // The patch edges are inclusive, hence the <= in both loops.
        for (int y = p.top; y <= p.bottom; ++y)
            for (int x = p.left; x <= p.right; ++x)
                image.setPixel(x, y, qRgb(encode(r), encode(g), encode(b)));
    }
    const QString path = QDir(folder).filePath(QStringLiteral("raw_target.bmp"));
    return image.save(path, "BMP") ? path : QString();
}

} // namespace

TbxCalibRaw *PrepareChart(const QString &folder, bool chart24, synthcap::Capture &capture, bool targetFromRaw)
{
    const std::string name = chart24 ? "clut_chart24" : "clut_chart140";
    synthcap::SceneSpec scene = chart24 ? SmallScene(synthcap::SceneKind::Chart24, name, 240, 160)
                                        : SmallScene(synthcap::SceneKind::Chart140, name, 448, 320);
    // Patch colours spread over the whole range: the LUT fit then has data wherever it looks.
    if (targetFromRaw)
        scene.exposure = 3.0;
    scene.target.enabled = true;
    scene.target.format = "bmp";
    std::string error;
    if (!synthcap::Render(scene, capture, error)) {
        ADD_FAILURE() << "render: " << error;
        return nullptr;
    }
    synthcap::WrittenFiles files;
    if (!synthcap::WriteCapture(capture, folder.toStdString(), files, error)) {
        ADD_FAILURE() << "write: " << error;
        return nullptr;
    }
    // Has to come before the load, which is given the RAW manager's options.
    UseCaptureRawSettings(scene.format, capture);
    TbxCalibManager *raws = TbxCalibManager::GetInstance();
    auto *raw = new TbxCalibRaw();
    raw->SetScene(chart24 ? TbxCalibRaw::SCENE_CHART24 : TbxCalibRaw::SCENE_CHART140);
    if (raw->LoadFromFile(QString::fromStdString(files.raw), raws->m_rawOptions) != TbxCalibRaw::LOAD_OK) {
        ADD_FAILURE() << "the rendered RAW does not load";
        // The RAW is not in the list yet, so it is freed here. After AddRaw no path of this method
        // deletes it.
        delete raw;
        return nullptr;
    }
    raw->SetSelected(true);
    raws->AddRaw(raw);

    CLUTCalibManager *clut = CLUTCalibManager::GetInstance();
    clut->GetCalibData().SetRaw(raw);
    CALIB_ROI_S &source = *clut->GetCalibData().GetRoi(chart24);
    CALIB_ROI_S &target = clut->GetRoi(chart24);
    const float width = float(scene.format.width), height = float(scene.format.height);
    for (size_t i = 0; i < capture.truth.patches.size() && i < size_t(CALIB_ROI_PATCH_COUNT); ++i) {
        const synthcap::Rect &r = capture.truth.patches[i].rect;
        source.rect[i] = target.rect[i] = QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom));
        source.enabled[i] = target.enabled[i] = true;
        // Right and bottom are inclusive, so the middle needs the + 1: columns 10 to 19 have their
        // centre at 15, which is 0.0625 of a width of 240.
        source.centre[i] = target.centre[i] = {(r.left + r.right + 1) / 2.0f / width,
                                               (r.top + r.bottom + 1) / 2.0f / height};
        // The sampled patch covers 80 % of the region in each direction, again as a fraction of
        // the image.
        source.patchSizes[i] = target.patchSizes[i] = {0.8f * float(r.Width()) / width,
                                                       0.8f * float(r.Height()) / height};
    }
    source.patchSize = target.patchSize = source.patchSizes[0];
    source.set = target.set = true;
    const QString image = targetFromRaw ? WriteRawTarget(capture, folder) : QString::fromStdString(files.target);
    if (!clut->LoadTargetImage(image)) {
        ADD_FAILURE() << clut->GetLastError().toStdString();
        return nullptr;
    }
    return raw;
}

bool WaitForFinish(const QSignalSpy &spy, int count)
{
    // A guard against a hang only: a 27-node fit on a loaded machine takes minutes.
    EXPECT_TRUE(CLUTCalibManager::GetInstance()->WaitIdle(kTaskWaitMs));
    EXPECT_TRUE(WaitUntil([&spy, count]() { return spy.count() >= count; }));
    // The count covers all signals since the spy was made: for a second run on the same spy pass
    // 2, and the signal at index 1 decides. The count is tested first because at() needs an
    // existing entry.
    return spy.count() >= count && spy.at(count - 1).at(0).toBool();
}

void ResetClut()
{
    CLUTCalibManager *clut = CLUTCalibManager::GetInstance();
    // Comes first so that a running task does not work on the images and LUTs while they are
    // cleared.
    clut->WaitIdle(kTaskWaitMs);
    clut->Reset();
    clut->SetDevicePlatform(0);
    clut->SetBoardWaitMs(0);
    clut->GetSourceImage() = QImage();
    clut->GetTargetImage() = QImage();
    std::memset(&clut->GetLut17(), 0, sizeof(clut_calibrate_17v1));
    std::memset(&clut->GetLut27(), 0, sizeof(clut_calibrate_27v1));
    TbxCalibManager *raws = TbxCalibManager::GetInstance();
    while (raws->GetBusyCount() > 0)
        raws->DecreaseBusy();
    raws->Reset();
    TbxDebugManager::getInstance()->Reset();
    CommProxy::getInstance()->Reset();
}

} // namespace clutkit
