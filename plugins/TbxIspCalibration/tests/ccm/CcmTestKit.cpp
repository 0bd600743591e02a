/*
 * Swaps the colour matrix entry points of the shared bridge for fixture solvers and prepares the
 * data the tests calibrate on. While a FixtureSolvers object lives, the solvers record their
 * arguments in the test's SolverScript and answer from it, so a test fills the script before an
 * operation and reads it afterwards. Other helpers write and load a small register table, add
 * matrix sets and render a 24-patch chart raw with known patch positions. All of them act on
 * process-wide singletons, so ResetCcm has to run between tests.
 */
#include "CcmTestKit.h"

#include "ccm/CCMCalibManager.h"
#include "ccm/CCMCalibUnit.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"

#include "IspCalibTestSupport.h"

#include "FixtureTable.h"
#include "TableFile.h"

#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "toolkit/CCMCalibrate.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace ccmkit {

namespace {

// The entry points are plain functions without a context argument, so they find the script through
// this pointer. They use it unchecked: it is set only while a FixtureSolvers object lives, and two
// such objects must not overlap, because the first one destroyed clears it.
SolverScript *g_script = nullptr;

// The result is filled in even when the scripted status is a failure, so a refusal in that case
// comes from the status and not from an empty matrix.
int32_t FixtureCalc(const double *patches, const ccm_user_data *options, ccm_user_res *result)
{
    SolverScript &s = *g_script;
    ++s.calls;
    // The patches arrive as one flat array, three values each: channel 1 of patch 3 is at index
    // 10.
    for (int k = 0; k < 24; ++k) {
        for (int c = 0; c < 3; ++c)
            s.patches[size_t(k)][size_t(c)] = patches[3 * k + c];
    }
    // The struct copy holds color_error_criterion as a pointer, so the texts are also copied into
    // byte arrays that remain readable after the call.
    s.options = *options;
    s.colorSpace = options->color_space;
    // A null criterion needs its own flag, because a null QByteArray compares equal to an empty
    // one.
    s.criterionNull = options->color_error_criterion == nullptr;
    s.criterion = s.criterionNull ? QByteArray() : QByteArray(options->color_error_criterion);
    s.metric = options->color_error_metric;
    // The script's flat matrix is in row order, so entry 7 goes to row 2, column 1.
    for (int k = 0; k < 9; ++k)
        result->ccm[k / 3][k % 3] = s.ccm[k];
    result->wb_gain[0] = s.wbGain[0];
    result->wb_gain[1] = s.wbGain[1];
    result->hue = result->saturation = result->aux = 1.0;
    return s.status;
}

void FixtureInitialize(const char *) {}
void FixtureFinalize() {}

// Scales each entry by the saturation and merely records the hue, which keeps expected values easy
// to work out. There is no status to return, so a refusal shows only in out being left as the
// caller prepared it.
void FixtureAdjust(const double *in, double *out, double hue, double saturation)
{
    g_script->adjustHue = hue;
    g_script->adjustSaturation = saturation;
    if (g_script->refuseAdjust)
        return;
    for (int k = 0; k < 9; ++k)
        out[k] = in[k] * saturation;
}

// Keeps the first Lab component and takes the other two from the point. A refusal leaves out
// untouched, as in FixtureAdjust.
void FixturePoint(const double *lab, double *out, const int32_t *point)
{
    if (g_script->refusePoint)
        return;
    out[0] = lab[0];
    out[1] = point[0];
    out[2] = point[1];
}

// The call is counted before the script can suppress the file, and the name is returned either
// way, so a caller has to check that the file exists.
std::string FixtureImage(const double *, const std::string &)
{
    ++g_script->labImages;
    if (!g_script->writeLabImage)
        return "lab_result.bmp";
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::gray);
    image.save(QStringLiteral("lab_result.bmp"));
    return "lab_result.bmp";
}

} // namespace

// The constructor fills this by position, so the member order must match the list there.
struct FixtureSolvers::Saved
{
    calc_ccm_fn calc;
    ccm_initialize_fn initialize;
    ccm_finalize_fn finalize;
    manual_adjust_in_fn adjust;
    ccm_point2lab_fn point;
    ccm_lab2img_fn image;
};

// Keeps only the address of the script, which therefore has to outlive this object.
FixtureSolvers::FixtureSolvers(SolverScript &script)
    : m_saved(std::make_unique<Saved>())
{
    g_script = &script;
    CCMCalibrate *bridge = CCMCalibrate::GetInstance();
    *m_saved = {bridge->calc_ccm, bridge->ccm_initialize, bridge->ccm_finalize,
                bridge->manual_adjust_in, bridge->ccm_point2lab, bridge->ccm_lab2img};
    // Overwriting starts only after all six old pointers are saved; otherwise the destructor would
    // put a fixture back.
    bridge->calc_ccm = &FixtureCalc;
    bridge->ccm_initialize = &FixtureInitialize;
    bridge->ccm_finalize = &FixtureFinalize;
    bridge->manual_adjust_in = &FixtureAdjust;
    bridge->ccm_point2lab = &FixturePoint;
    bridge->ccm_lab2img = &FixtureImage;
}

FixtureSolvers::~FixtureSolvers()
{
    CCMCalibrate *bridge = CCMCalibrate::GetInstance();
    bridge->calc_ccm = m_saved->calc;
    bridge->ccm_initialize = m_saved->initialize;
    bridge->ccm_finalize = m_saved->finalize;
    bridge->manual_adjust_in = m_saved->adjust;
    bridge->ccm_point2lab = m_saved->point;
    bridge->ccm_lab2img = m_saved->image;
    g_script = nullptr;
}

// V8 names its structs and fields in lower case, other platforms in the SDK style. The three
// structs nest from the attribute through the auto part to the array of tabs, and only the
// outermost carries the address, in hexadecimal. Returns false if the file cannot be written or
// loaded.
bool LoadCcmTable(const QString &folder, quint32 address, const QString &platform)
{
    const bool lower = platform == QStringLiteral("V8");
    const auto n = [lower](const char *sdk, const char *low) { return QString::fromLatin1(lower ? low : sdk); };
    FixtureTable table(QStringLiteral("KV530"), platform);
    table.Struct(n("ISP_COLORMATRIX_TAB_S", "isp_color_matrix_tab"), QString(),
                 {{n("u16ColorTemp", "color_temp"), QStringLiteral("OSAL_U16")},
                  {n("au16CCM", "ccm"), QStringLiteral("OSAL_U16"), {9}}});
    table.Struct(n("ISP_COLORMATRIX_AUTO_S", "isp_color_matrix_auto"), QString(),
                 {{n("u16CCMTabNum", "ccm_tab_num"), QStringLiteral("OSAL_U16")},
                  {n("astCCMTab", "ccm_tab"), n("ISP_COLORMATRIX_TAB_S", "isp_color_matrix_tab"), {kBoardEntries}}});
    table.Struct(n("ISP_COLORMATRIX_ATTR_S", "isp_color_matrix_attr"), QStringLiteral("0x%1").arg(address, 0, 16),
                 {{n("stAuto", "auto_attr"), n("ISP_COLORMATRIX_AUTO_S", "isp_color_matrix_auto")}});
    table.Page({QStringLiteral("CCM"), QString(), {n("ISP_COLORMATRIX_ATTR_S", "isp_color_matrix_attr")}, {}});
    const QString path = QDir(folder).filePath(QStringLiteral("ccm_table.xml"));
    if (!table.Write(path))
        return false;
    return LoadTableFile(path);
}

// Reads a little-endian word: bytes 0x34, 0x12 give 0x1234. The quint8 casts stop bytes from 0x80
// up from being sign-extended. If either byte lies past the end the result is 0xFFFF, which a
// stored word can also hold.
quint16 Word(const QByteArray &bytes, quint32 offset)
{
    if (int(offset) + 1 >= bytes.size())
        return 0xFFFF;
    return quint16(quint8(bytes[int(offset)]) | (quint8(bytes[int(offset) + 1]) << 8));
}

void ResetCcm()
{
    CCMCalibManager *ccm = CCMCalibManager::GetInstance();
    // Work still running could use the data cleared below, so it is given time to end first.
    ccm->WaitIdle(10000);
    ccm->ResetAll();
    ccm->GetCalibData().ClearCurRaw();
    ccm->GetCalibData().SetCorrected(false);
    ccm->GetCalibData().GetParam() = CCMCalibParam{};
    ccm->GetCalibData().GetParam().autoGain = 1;
    ccm->SetDevicePlatform(0);
    ccm->SetBoardWaitMs(0);
    TbxCalibManager *raws = TbxCalibManager::GetInstance();
    // A test may finish with the busy count raised, so it is brought down to zero before the
    // reset.
    while (raws->GetBusyCount() > 0)
        raws->DecreaseBusy();
    raws->Reset();
    TbxDebugManager::getInstance()->Reset();
    CommProxy::getInstance()->Reset();
}

CCMCalibUnit *AddSet(TbxCalibRaw *raw, int group, int kelvin, bool selected)
{
    CCMCalibManager *ccm = CCMCalibManager::GetInstance();
    auto *unit = new CCMCalibUnit(raw, ccm->GetCalibData().GetParam(), 0, 0, 0);
    unit->SetGroup(group);
    unit->SetColorTemp(kelvin);
    unit->SetSelected(selected);
    // Added last, so the manager receives the set with its group, temperature and selection in
    // place.
    ccm->AddUnit(unit);
    return unit;
}

// Renders a noisy chart, loads it as a raw and places the 24 patch regions from the rendered
// truth, which the caller also gets in capture. Returns null if the raw file cannot be written.
TbxCalibRaw *AddChartRaw(const QString &folder, const synthcap::Mat3 &sensor, synthcap::Capture &capture)
{
    synthcap::SceneSpec scene = SmallScene(synthcap::SceneKind::Chart24, "ccm_chart", 320, 240);
    scene.noise.enabled = true;
    scene.exposure = 0.85;
    // The inverse takes XYZ back to linear sRGB and sensor is applied after it, so sensor
    // describes how the camera sees linear sRGB.
    scene.cameraMatrix = synthcap::Mul(sensor, synthcap::Inverse(synthcap::SrgbToXyzMatrix()));
    const QString path = WriteRaw(scene, folder, &capture);
    if (path.isEmpty())
        return nullptr;
    UseCaptureRawSettings(scene.format, capture);
    TbxCalibManager *raws = TbxCalibManager::GetInstance();
    auto *raw = new TbxCalibRaw();
    raw->SetScene(TbxCalibRaw::SCENE_CHART24);
    // ASSERT_EQ cannot be used in a function that returns a value, so a failed load is recorded
    // and the code goes on.
    EXPECT_EQ(raw->LoadFromFile(path, raws->m_rawOptions), TbxCalibRaw::LOAD_OK);
    raw->SetSelected(true);
    raw->SetTemperature(6500);
    CALIB_ROI_S &roi = raw->GetRoi();
    const double width = scene.format.width, height = scene.format.height;
    for (int i = 0; i < 24; ++i) {
        const synthcap::Rect &r = capture.truth.patches[size_t(i)].rect;
        // The rectangle bounds are inclusive, hence the + 1: left 10 and right 19 have their
        // centre at 15, which is 0.046875 of a width of 320.
        roi.centre[i] = {float((r.left + r.right + 1) / 2.0 / width), float((r.top + r.bottom + 1) / 2.0 / height)};
        roi.enabled[i] = true;
    }
    const synthcap::Rect &first = capture.truth.patches[0].rect;
    // One size serves all patches, 0.8 of the first, which keeps the sampled area off the patch
    // edges. A patch 10 pixels wide gives 8.
    roi.patchSize = {float(0.8 * (first.right - first.left + 1) / width),
                     float(0.8 * (first.bottom - first.top + 1) / height)};
    roi.adjustMode = 0;
    roi.set = true;
    raws->AddRaw(raw);
    return raw;
}

} // namespace ccmkit
