/*
 * Turns flat-field RAWs into radial shading tables: it holds the settings, runs the calibration
 * library over the units and hands the results to text files or board registers. FillConfig
 * gathers the settings and the RAW options into one library configuration, which StartCalibration
 * copies for a background task; that task leaves each unit its own configuration and table. The
 * exports and ApplyToBoard read those tables afterwards. RAW options and black levels come from
 * TbxCalibManager, so that object has to exist before a setting is limited or a run is started. A
 * failed load is explained in m_loadError, other refusals in m_lastError.
 */
#include "shading/TbxRLSCCalibManager.h"

#include "boardmap/TbxCalibBoardApply.h"
#include "modules/TbxCalibModuleOrders.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "shading/RlscRegisterNames.h"
#include "shading/ShadingTextExport.h"

#include "model/CommProxy.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"

#include <tinyxml2.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <new>

namespace {

const QString kCalibrationFailed = QStringLiteral(
    "Failed to generate correction matrix.Please check your RAW option and input parameters, then try to calibrate "
    "again.");

// These limits serve both the setters and LimitLoadedSettings, so that an edited value and a
// loaded one end in the same range.
constexpr quint32 kMaxGainScale = 13;
constexpr quint32 kMaxGain = 4095;
// This order also indexes the gain tables and is added to the register indexes in ApplyToBoard, so
// it has to match both.
const char *const kChannels[RLSC_CHANNELS] = {"R", "Gr", "Gb", "B"};

// Dereferences the RAW manager without a test, so it may be called only while that object exists;
// the constructor is the one caller that checks first.
const RAW_OPTIONS_S &Options()
{
    return TbxCalibManager::GetInstance()->m_rawOptions;
}

// Holds the centre in the middle quarter of a side, with both bounds rounded down: for a side of
// 1920 the range is 720 to 1200, so 100 gives 720 and 1500 gives 1200.
qint32 ClampBegin(quint32 value, quint32 side)
{
    const quint32 upper = side * 5u / 8u;
    const quint32 lower = side * 3u / 8u;
    return qint32(std::max(std::min(value, upper), lower));
}

qint32 AtMost(quint32 value, quint32 upper)
{
    return qint32(std::min(value, upper));
}

} // namespace

TbxRLSCCalibManager::TbxRLSCCalibManager()
    : QObject(nullptr)
{
    m_name = TbxCalibModuleOrders::RLSC;
    if (TbxCalibManager::GetInstance()) {
        m_beginX = qint32(Options().width / 2u);
        m_beginY = qint32(Options().height / 2u);
    }
    AddItem(QStringLiteral("ManualEnable"), m_manualEnable);
    AddItem(QStringLiteral("BeginX"), m_beginX);
    AddItem(QStringLiteral("BeginY"), m_beginY);
    AddItem(QStringLiteral("EndX"), m_endX);
    AddItem(QStringLiteral("EndY"), m_endY);
    AddItem(QStringLiteral("GainScale"), m_gainScale);
    AddItem(QStringLiteral("GainB"), m_gainB);
    AddItem(QStringLiteral("GainR"), m_gainR);
}

TbxRLSCCalibManager::~TbxRLSCCalibManager()
{
    // The task uses this object and raw unit pointers, so it has to be idle before the members are
    // destroyed.
    m_tasks.WaitIdle(TbxCalibTaskGroup::DestroyWaitMs);
}

bool TbxRLSCCalibManager::SetPage(QWidget *page)
{
    m_page = page;
    return page != nullptr;
}

void TbxRLSCCalibManager::SetBeginX(quint32 value)
{
    m_beginX = ClampBegin(value, Options().width);
}

void TbxRLSCCalibManager::SetBeginY(quint32 value)
{
    m_beginY = ClampBegin(value, Options().height);
}

void TbxRLSCCalibManager::SetEndX(quint32 value)
{
    m_endX = AtMost(value, Options().width);
}

void TbxRLSCCalibManager::SetEndY(quint32 value)
{
    m_endY = AtMost(value, Options().height);
}

void TbxRLSCCalibManager::SetGainScale(quint32 value)
{
    m_gainScale = AtMost(value, kMaxGainScale);
}

void TbxRLSCCalibManager::SetGainR(quint32 value)
{
    m_gainR = AtMost(value, kMaxGain);
}

void TbxRLSCCalibManager::SetGainB(quint32 value)
{
    m_gainB = AtMost(value, kMaxGain);
}

void TbxRLSCCalibManager::ResetParams()
{
    m_endX = 0;
    m_endY = 0;
    m_gainScale = 3;
    m_gainB = 0;
    m_gainR = 0;
    m_beginX = qint32(Options().width / 2u);
    m_beginY = qint32(Options().height / 2u);
}

bool TbxRLSCCalibManager::CheckLoadedSettings(const tinyxml2::XMLElement *element)
{
    // Every setting is a position, a flag or a gain: none is negative.
    for (const char *name : {"ManualEnable", "BeginX", "BeginY", "EndX", "EndY", "GainScale", "GainB", "GainR"}) {
        // A setting the project lacks passes. The upper bound only asks for a value that fits
        // qint32; the real limits are applied after loading by LimitLoadedSettings, which lowers a
        // value where this check would refuse it.
        if (!CheckWholeSetting(element, name, 0, INT_MAX))
            return false;
    }
    return true;
}

// Works on the members already loaded, so it has to run after CTextDataStorage::LoadFromXml. The
// bounds repeat those of the setters in signed form; going through LimitedSetting instead of the
// setters is what gets a change logged.
void TbxRLSCCalibManager::LimitLoadedSettings(const tinyxml2::XMLElement *element)
{
    const qint32 width = qint32(Options().width);
    const qint32 height = qint32(Options().height);
    m_beginX = LimitedSetting(element, "BeginX", m_beginX, width * 3 / 8, width * 5 / 8);
    m_beginY = LimitedSetting(element, "BeginY", m_beginY, height * 3 / 8, height * 5 / 8);
    m_manualEnable = LimitedSetting(element, "ManualEnable", m_manualEnable, 0, 1);
    m_endX = LimitedSetting(element, "EndX", m_endX, 0, width);
    m_endY = LimitedSetting(element, "EndY", m_endY, 0, height);
    m_gainScale = LimitedSetting(element, "GainScale", m_gainScale, 0, qint32(kMaxGainScale));
    m_gainB = LimitedSetting(element, "GainB", m_gainB, 0, qint32(kMaxGain));
    m_gainR = LimitedSetting(element, "GainR", m_gainR, 0, qint32(kMaxGain));
}

void TbxRLSCCalibManager::FillConfig()
{
    const RAW_OPTIONS_S &options = Options();
    // The RAW size may have changed since the centre was set, so it is limited again before it is
    // copied. A centre of 960 set at width 1920 is raised to 1500 once the width is 4000.
    SetBeginX(quint32(m_beginX));
    SetBeginY(quint32(m_beginY));
    m_cfg.bayer = quint32(std::max(options.bayer, 0));
    m_cfg.raw_bit = quint32(TbxCalibRawFormat::BitDepth(options.bits));
    m_cfg.img_height = quint16(options.height);
    m_cfg.img_width = quint16(options.width);
    m_cfg.manual_enable = m_manualEnable != 0 ? 1u : 0u;
    m_cfg.center_x = quint16(m_beginX);
    m_cfg.center_y = quint16(m_beginY);
    m_cfg.end_x = quint16(m_endX);
    m_cfg.end_y = quint16(m_endY);
    m_cfg.radial_scale = quint16(m_gainScale);
    for (int channel = 0; channel < 4; ++channel)
        m_cfg.blc_offset[channel] = quint16(TbxCalibManager::GetInstance()->GetBlackLevel(channel));
}

RLSCCalibUnit *TbxRLSCCalibManager::AddUnit(TbxCalibRaw *raw)
{
    FillConfig();
    if (!raw)
        return nullptr;
    // One RAW has at most one unit; a repeat is refused and leaves the current unit as it was. A
    // null RAW has already returned without an error text.
    if (m_units.IndexOf(raw) >= 0) {
        m_lastError = QStringLiteral("'%1' is already imported.").arg(raw->GetName());
        return nullptr;
    }
    RLSCCalibUnit *unit = m_units.Append(std::make_unique<RLSCCalibUnit>(raw));
    m_units.SetCurrent(unit);
    return unit;
}

void TbxRLSCCalibManager::RemoveUnit(int index)
{
    m_units.Remove(index);
}

void TbxRLSCCalibManager::RemoveRaw(TbxCalibRaw *raw)
{
    // Only announces the index and leaves the list untouched; the unit goes when RemoveUnit is
    // called with that index, which holds only until the list changes.
    const int index = m_units.IndexOf(raw);
    if (index >= 0)
        emit MessageRlscRemoveUnit(index);
}

bool TbxRLSCCalibManager::StartCalibration()
{
    // The distance matters only for a manual run. From 960,540 to 1300,690 it is 340 * 340 + 150 *
    // 150 = 138100 and is refused; with an end Y of 700 it is 141200 and passes.
    if (m_manualEnable != 0) {
        const qint64 dx = qint64(m_endX) - m_beginX;
        const qint64 dy = qint64(m_endY) - m_beginY;
        if (dx * dx + dy * dy < MinSquaredDistance) {
            m_lastError = QStringLiteral("The distance between begin point and end point is too short!");
            return false;
        }
    }
    for (const RLSCCalibUnit *unit : m_units.Units()) {
        m_lastError = ShadingFrames::GeometryError(*unit->GetRaw(), Options());
        if (!m_lastError.isEmpty())
            return false;
    }
    FillConfig();
    // The task gets its own copies of the configuration and of the pointer list, so a setting or
    // list changed meanwhile does not alter this run. The units themselves are shared and have to
    // outlive it.
    const rlsc_calib_cfg cfg = m_cfg;
    const std::vector<RLSCCalibUnit *> units = m_units.Units();
    m_tasks.Start([this, cfg, units]() { RunCalibration(cfg, units); });
    return true;
}

void TbxRLSCCalibManager::RunCalibration(rlsc_calib_cfg cfg, std::vector<RLSCCalibUnit *> units)
{
    const bool calibrated = ShadingFrames::ForEachUnit(
        units, cfg.img_width, cfg.img_height, m_lastError,
        [this, &cfg](RLSCCalibUnit &unit, std::vector<quint16> &input, std::vector<quint16> &output) {
            // Both steps read the configuration through the unit, so it is set before they run; it
            // also stays with the unit as the one its table was made from.
            unit.GetConfig() = cfg;
            const ShadingFrames::CalibrationSteps steps{
                [&unit](const quint16 *in) { return mpi_isp_rlsc_calibration(in, &unit.GetConfig(), &unit.GetTable()); },
                [&unit](const quint16 *in, quint16 *out) {
                    return mpi_isp_rlsc_correction(in, out, &unit.GetConfig(), &unit.GetTable());
                },
                kCalibrationFailed};
            return ShadingFrames::CalibrateUnit(unit, cfg.img_width, cfg.img_height, input, output, steps, m_lastError);
        });
    emit MessageRlscCalibFinish(calibrated);
}

QString TbxRLSCCalibManager::HeadFileText() const
{
    QString text = QStringLiteral("#ifndef __RADIAL_SHADING_CALIB_INFO_H__\n#define __RADIAL_SHADING_CALIB_INFO_H__\n\n"
                                  "#define ISP_RLSC_LIGHT_NUM %1\n\n")
                       .arg(m_units.Count());
    text += QStringLiteral("static ISP_CMOS_RADIAL_SHADING_S g_stIspRadialShading[ISP_RLSC_LIGHT_NUM] = \n{\n");
    int k = 0;
    for (const RLSCCalibUnit *unit : m_units.Units()) {
        if (!unit->IsCalibrated())
            continue;
        const rlsc_calib_table &table = unit->GetTable();
        text += QStringLiteral("    /* Radial shading %1 */\n").arg(++k);
        text += QStringLiteral("    RADIALLSC_OFF_CENTER_S u32RadialScale =\n    {\n        %1,\n    },\n")
                    .arg(table.radial_scale);
        text += QStringLiteral("    RADIALLSC_OFF_CENTER_S stOffCenter =\n    {\n");
        for (int i = 0; i < 4; ++i)
            text += QStringLiteral("        %1,\n").arg(table.off_center);
        text += QStringLiteral("    },\n    RADIALLSC_CALI_CENTER_POSI_S stCaliCenterCoor =\n    {\n");
        for (const char *channel : kChannels)
            text += QStringLiteral("        %1,%2,    //Center%3\n")
                        .arg(table.center_x)
                        .arg(table.center_y)
                        .arg(QLatin1String(channel));
        text += QStringLiteral("    },\n    RADIALLSC_CALI_GAIN_S rlsc_gain_lut =\n    {\n");
        for (int channel = 0; channel < RLSC_CHANNELS; ++channel) {
            text += QStringLiteral("        //%1Gain\n        {").arg(QLatin1String(kChannels[channel]));
            for (int i = 0; i < RLSC_NODES; ++i) {
                text += QString::number(table.gain[channel][i]) + QStringLiteral(",   ");
                // Ten gains go on a line, broken after the indexes 9, 19 and so on; the second
                // test avoids an empty line when the last gain fills its line.
                if ((i + 1) % 10 == 0 && i + 1 < RLSC_NODES)
                    text += QStringLiteral("\n        ");
            }
            text += QStringLiteral("\n        },\n");
        }
        text += QStringLiteral("    },\n");
    }
    text += QStringLiteral("};\n\n#endif // __RADIAL_SHADING_CALIB_INFO_H__\n");
    return text;
}

bool TbxRLSCCalibManager::ExportHeadFile(const QString &path)
{
    return ShadingTextExport::Save(path, HeadFileText(), QStringLiteral("Failed to open the target file for writing."),
                                   m_lastError);
}

bool TbxRLSCCalibManager::ExportDataFiles(const QString &folder)
{
    for (const RLSCCalibUnit *unit : m_units.Units()) {
        // For a RAW named flat the files are RLSC_flat_R.txt, RLSC_flat_Gr.txt, RLSC_flat_Gb.txt
        // and RLSC_flat_B.txt. The first failed write ends the export, and files written before it
        // stay.
        for (int channel = 0; channel < RLSC_CHANNELS; ++channel) {
            const QString name = QStringLiteral("RLSC_%1_%2.txt").arg(unit->GetRawName(), QLatin1String(kChannels[channel]));
            const QString values = ShadingTextExport::Join(unit->GetTable().gain[channel], RLSC_NODES, QStringLiteral(","));
            const QString error =
                QStringLiteral("Cannot create file to save RLSC %1gain!").arg(QLatin1String(kChannels[channel]));
            if (!ShadingTextExport::Save(ShadingTextExport::InFolder(folder, name), values, error, m_lastError))
                return false;
        }
    }
    return true;
}

bool TbxRLSCCalibManager::ApplyToBoard(int unitIndex, CommRequest *request)
{
    if (!CommProxy::getInstance()->IsCommReady()) {
        m_lastError = TbxCalibBoardApply::NotReadyText;
        return false;
    }
    const RLSCCalibUnit *unit = m_units.At(unitIndex);
    if (!unit) {
        m_lastError = QStringLiteral("Unknown error.");
        return false;
    }
    const RegisterResolution resolution = RlscRegisterNames::Resolve(unit->GetGroup());
    if (!resolution.Found()) {
        m_lastError = resolution.error;
        return false;
    }
    const rlsc_calib_table &table = unit->GetTable();
    const int group = unit->GetGroup();
    // Captures locals by reference, so it may be used only while this call runs.
    const auto fill = [&](TbxRegGroup &, QString &) {
        using namespace RlscRegisterNames;
        const auto set = [&](int index, double value) {
            if (TbxRegItem *item = resolution.items[size_t(index)])
                item->SetValue(value, 0, false);
        };
        set(LightMode, 1);
        set(LightType1, group);
        set(LightType2, group);
        set(RadialScale, table.radial_scale);
        // The channel is added to the index of the R register, so the four registers of a kind
        // have to be numbered in the order R, Gr, Gb, B.
        for (int channel = 0; channel < RLSC_CHANNELS; ++channel) {
            set(CenterRX + channel, table.center_x);
            set(CenterRY + channel, table.center_y);
            set(OffCenterR + channel, table.off_center);
            // The gain arrays follow the single registers in items, one for each channel. The
            // number written is the smaller of the table's length and the register's, so neither
            // is overrun.
            if (TbxRegItem *gains = resolution.items[size_t(RlscMemberCount + channel)]) {
                const int n = std::min<int>(RLSC_NODES, int(gains->GetElementCount()));
                for (int i = 0; i < n; ++i)
                    gains->SetValue(table.gain[channel][i], i, false);
            }
        }
        return true;
    };
    return TbxCalibBoardApply::Apply(*resolution.groups.front(), request, fill, m_lastError, m_boardWaitMs);
}

void TbxRLSCCalibManager::SaveToXml(tinyxml2::XMLElement *element)
{
    if (!element)
        return;
    CTextDataStorage::SaveToXml(element);
    ShadingProject::SaveRawIds(*element, m_units.RawIdsText());
}

bool TbxRLSCCalibManager::LoadFromXml(const tinyxml2::XMLElement *element)
{
    if (!element)
        return false;
    // The RawIDs are read before any setting is taken: a load that fails changes nothing.
    std::optional<ShadingProject::RawIds> ids;
    if (!ShadingProject::ReadRawIds(*element, ids, m_loadError))
        return false;
    // The range check comes before the base class stores anything; a refusal after that would
    // leave the project's values in place.
    if (!CheckLoadedSettings(element) || !CTextDataStorage::LoadFromXml(element))
        return false;
    LimitLoadedSettings(element);
    // Units are restored after the settings, since AddUnit fills the configuration from them.
    if (ids) {
        ShadingProject::RestoreUnits(*ids, m_units, [this](TbxCalibRaw *raw) { return AddUnit(raw); });
        m_units.SetCurrent(m_units.At(m_units.Count() - 1)); // the last unit restored
    }
    emit LoadXmlConfigFinish();
    return true;
}
