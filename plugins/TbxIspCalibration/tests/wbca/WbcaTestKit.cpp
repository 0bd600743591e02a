/*
 * Builds what the white balance and chromatic aberration tests run on. A scene spec from
 * ChartScene goes to AddChartRaw, which renders it into the RAW list and hands back the capture
 * whose truth TruthRg and TruthBg turn into expected ratios. Separately, LoadAwbTable and
 * LoadCacTable describe register groups at a caller's address and load them through sensorkit, and
 * Word and Long decode bytes as little-endian numbers. The RAW manager is a singleton, so the
 * black levels AddChartRaw sets there are shared state.
 */
#include "WbcaTestKit.h"

#include "IspCalibTestSupport.h"
#include "SensorTestKit.h"

#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"

#include "FixtureTable.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>

namespace wbcakit {

synthcap::SceneSpec ChartScene(const std::string &light, int bits, int width, int height)
{
    synthcap::SceneSpec scene = SmallScene(synthcap::SceneKind::Chart24, "awb_" + light, width, height);
    scene.light = light;
    synthcap::ChangeBits(scene, bits);
    scene.black.bowl = 0.0;
    scene.black.obRows = 0;
    // Rounded after ChangeBits so that its result is what gets rounded. Whole levels pass the
    // qint32 cast in AddChartRaw unchanged: 240.6 becomes 241 here, while the cast alone would cut
    // it to 240.
    for (int c = 0; c < 4; ++c)
        scene.black.levels[c] = std::round(scene.black.levels[c]);
    return scene;
}

TbxCalibRaw *AddChartRaw(const synthcap::SceneSpec &scene, const QString &folder, synthcap::Capture *capture)
{
    TbxCalibManager *raws = TbxCalibManager::GetInstance();
    // These levels stay in the manager after the call, even when rendering fails and null is
    // returned.
    for (int c = 0; c < 4; ++c)
        raws->SetBlackLevel(c, qint32(scene.black.levels[c]));
    synthcap::Capture rendered;
    TbxCalibRaw *raw = sensorkit::AddRenderedRaw(scene, folder, TbxCalibRaw::SCENE_CHART24, &rendered);
    if (!raw)
        return nullptr;
    CALIB_ROI_S &roi = raw->GetRoi();
    for (const synthcap::PatchTruth &patch : rendered.truth.patches) {
        const synthcap::Rect &r = patch.rect;
        // The region slot comes from patch.index, not from the loop order. A QRect made from two
        // points includes both corners, so left 10 and right 19 give a width of 10.
        roi.rect[patch.index] = QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom));
    }
    roi.set = true;
    raw->SetTemperature(qint32(std::lround(rendered.truth.light.cct)));
    // Moved out last, because the patches and the light's temperature are read from it above.
    if (capture)
        *capture = std::move(rendered);
    return raw;
}

namespace {

// The patch is a position in truth.patches and is not range-checked.
double Signal(const synthcap::CaptureTruth &truth, int patch, int channel)
{
    return truth.patches[size_t(patch)].means[size_t(channel)] - truth.black.levels[size_t(channel)];
}

} // namespace

// Channel 0 over the mean of channels 1 and 2. With black removed, 1000 over greens of 2000 and
// 2200 gives 1000 / 2100, about 0.476.
double TruthRg(const synthcap::CaptureTruth &truth, int patch)
{
    return Signal(truth, patch, 0) / ((Signal(truth, patch, 1) + Signal(truth, patch, 2)) / 2.0);
}

double TruthBg(const synthcap::CaptureTruth &truth, int patch)
{
    return Signal(truth, patch, 3) / ((Signal(truth, patch, 1) + Signal(truth, patch, 2)) / 2.0);
}

namespace {

// Matches the whole id, case included, and keeps the order of the rest. A dropped name must use
// the platform's own spelling, "static_wb" for V8 and "au16StaticWB" otherwise; a name that
// matches nothing is ignored.
std::vector<FixtureTable::Member> Kept(const std::vector<FixtureTable::Member> &members, const QStringList &dropped)
{
    std::vector<FixtureTable::Member> kept;
    for (const FixtureTable::Member &member : members) {
        if (!dropped.contains(member.id))
            kept.push_back(member);
    }
    return kept;
}

} // namespace

bool LoadAwbTable(const QString &folder, quint32 address, const QString &platform, const QStringList &dropped)
{
    const bool lower = platform == QStringLiteral("V8");
    // Only "V8" selects the second spelling; any other platform, the empty one included, gets the
    // first.
    const auto n = [lower](const char *sdk, const char *low) { return QString::fromLatin1(lower ? low : sdk); };
    const QString u16 = QStringLiteral("OSAL_U16");
    FixtureTable table(QStringLiteral("KV530"), platform);
    // The track has no address of its own: the attribute struct below refers to it by this type
    // name, so the two names must stay equal.
    table.Struct(n("ISP_CBCR_TRACK_S", "isp_cb_cr_track"), QString(),
                 Kept({{n("au16CrMax", "cr_max"), u16, {16}},
                       {n("au16CrMin", "cr_min"), u16, {16}},
                       {n("au16CbMax", "cb_max"), u16, {16}},
                       {n("au16CbMin", "cb_min"), u16, {16}}},
                      dropped));
    // The address is written in hexadecimal, so 4096 becomes "0x1000".
    table.Struct(n("ISP_AWB_ATTR_S", "isp_awb_attr"), QStringLiteral("0x%1").arg(address, 0, 16),
                 Kept({{n("au16StaticWB", "static_wb"), u16, {4}},
                       {n("as32CurvePara", "curve_para"), QStringLiteral("OSAL_S32"), {6}},
                       {n("stCbCrTrack", "cb_cr_track"), n("ISP_CBCR_TRACK_S", "isp_cb_cr_track")}},
                      dropped));
    table.Page({QStringLiteral("WB Attr"), QString(), {n("ISP_AWB_ATTR_S", "isp_awb_attr")}, {}});
    return sensorkit::LoadTable(table, folder, QStringLiteral("awb_table.xml"));
}

bool LoadCacTable(const QString &folder, quint32 address, const QStringList &dropped)
{
    const QString u16 = QStringLiteral("OSAL_U16");
    const QString s16 = QStringLiteral("OSAL_S16");
    const QString u8 = QStringLiteral("OSAL_U8");
    FixtureTable table(QStringLiteral("KV530"));
    table.Struct(QStringLiteral("ISP_GLOBAL_CAC_ATTR_S"), QStringLiteral("0x%1").arg(address, 0, 16),
                 Kept({{QStringLiteral("u16VerCoordinate"), u16},
                       {QStringLiteral("u16HorCoordinate"), u16},
                       {QStringLiteral("s16ParamRedA"), s16},
                       {QStringLiteral("s16ParamRedB"), s16},
                       {QStringLiteral("s16ParamRedC"), s16},
                       {QStringLiteral("s16ParamBlueA"), s16},
                       {QStringLiteral("s16ParamBlueB"), s16},
                       {QStringLiteral("s16ParamBlueC"), s16},
                       {QStringLiteral("u8VerNormShift"), u8},
                       {QStringLiteral("u8VerNormFactor"), u8},
                       {QStringLiteral("u8HorNormShift"), u8},
                       {QStringLiteral("u8HorNormFactor"), u8}},
                      dropped));
    table.Page({QStringLiteral("CAC"), QString(), {QStringLiteral("ISP_GLOBAL_CAC_ATTR_S")}, {}});
    return sensorkit::LoadTable(table, folder, QStringLiteral("cac_table.xml"));
}

quint16 Word(const QByteArray &bytes, int offset)
{
    // Both bytes must lie inside the array, otherwise the result is 0xFFFF, which a stored word
    // can also hold. A negative offset is not caught.
    if (offset + 1 >= bytes.size())
        return 0xFFFF;
    // The quint8 casts keep a byte of 0x80 or more from being sign-extended into the other bits.
    // Bytes 34 12 give 0x1234.
    return quint16(quint8(bytes[offset]) | (quint8(bytes[offset + 1]) << 8));
}

qint32 Long(const QByteArray &bytes, int offset)
{
    // Checked here for all four bytes, so a short array gives 0 instead of a value mixed with
    // Word's 0xFFFF.
    if (offset + 3 >= bytes.size())
        return 0;
    // The high word is widened before the shift to keep it unsigned. Bytes FE FF FF FF give
    // 0xFFFFFFFE, which is -2.
    return qint32(quint32(Word(bytes, offset)) | (quint32(Word(bytes, offset + 2)) << 16));
}

} // namespace wbcakit
