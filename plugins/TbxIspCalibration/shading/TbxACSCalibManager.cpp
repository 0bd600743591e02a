/*
 * Keeps the flat-field units and one calibration configuration, passes snapshots of that
 * configuration to library calls in background tasks, and renders the result as C source. A caller
 * adds units, fills the common part and then the colour or the luminance part, and starts the
 * matching run last, because starting copies the configuration as it stands. Both fills write to
 * the same path slots. A run works on a copy of the current result, stores it back only on success
 * and then emits its finish signal. Saving and loading keep the units as parallel comma lists next
 * to the model settings.
 */
#include "shading/TbxACSCalibManager.h"

#include "modules/TbxCalibModuleOrders.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "shading/ShadingTextExport.h"
#include "shading/ShadingUnitData.h"

#include "util/PathManager.h"

#include <QFile>
#include <QStringList>

#include <tinyxml2.h>

#include <algorithm>
#include <cstring>

namespace {

float Clamp(float value, float low, float high)
{
    return std::min(std::max(value, low), high);
}

// Every value is followed by a comma, the last one too: light types 2 and 3 give "2,3,". SaveToXml
// calls this over the same unit list for each attribute, so position i means the same unit in all
// of them.
QString Entries(const QList<ACSCalibUnit *> &units, const std::function<int(const ACSCalibUnit *)> &value)
{
    QString text;
    for (const ACSCalibUnit *unit : units)
        text += QString::number(value(unit)) + QLatin1Char(',');
    return text;
}

} // namespace

TbxACSCalibManager::TbxACSCalibManager()
    : QObject(nullptr)
    , m_cfg(std::make_unique<isp_acs_calibration_cfg>())
    , m_result(std::make_unique<isp_cmos_acs>())
{
    m_name = TbxCalibModuleOrders::ACS;
    *m_cfg = isp_acs_calibration_cfg{};
    *m_result = isp_cmos_acs{};
    m_cfg->grid_num_x = ACS_GRID_NUM;
    m_cfg->grid_num_y = ACS_GRID_NUM;
    m_cfg->model_ar_min = -0.5;
    m_cfg->model_ar_step = 0.1;
    m_cfg->model_ab_min = 0.0;
    m_cfg->model_ab_step = 0.15;
    // These key names are repeated in LoadFromXml, so both places must change together.
    AddItem(QStringLiteral("RMin"), m_cfg->model_ar_min);
    AddItem(QStringLiteral("RStep"), m_cfg->model_ar_step);
    AddItem(QStringLiteral("BMin"), m_cfg->model_ab_min);
    AddItem(QStringLiteral("BStep"), m_cfg->model_ab_step);
}

TbxACSCalibManager::~TbxACSCalibManager()
{
    // The tasks use this object through a captured pointer, so the wait has to come before the
    // members go away.
    m_tasks.WaitIdle(TbxCalibTaskGroup::DestroyWaitMs);
    ClearUnits();
}

void TbxACSCalibManager::ClearUnits()
{
    qDeleteAll(m_units);
    m_units.clear();
}

ACSCalibUnit *TbxACSCalibManager::AddUnit(TbxCalibRaw *raw)
{
    // Runs ahead of the checks, so even a refused RAW refreshes the black levels and the image
    // size.
    FillCommonConfig();
    if (!raw)
        return nullptr;
    for (const ACSCalibUnit *unit : m_units) {
        if (unit->GetRaw() == raw) {
            m_lastError = QStringLiteral("'%1' is already imported.").arg(raw->GetName());
            return nullptr;
        }
    }
    auto *unit = new ACSCalibUnit(raw);
    // A name without a known suffix gets 10, which SortUnits places behind the real lights.
    unit->SetLightType(ShadingUnitData::AcsLightIndex(raw->GetName()));
    m_units.append(unit);
    return unit;
}

int TbxACSCalibManager::RemoveUnit(ACSCalibUnit *unit)
{
    // The pointer is deleted only when the list held it, so a null or an already removed unit does
    // nothing here.
    if (m_units.removeOne(unit))
        delete unit;
    return 0;
}

void TbxACSCalibManager::SortUnits()
{
    std::stable_sort(m_units.begin(), m_units.end(), [](const ACSCalibUnit *a, const ACSCalibUnit *b) {
        return a->GetLightType() < b->GetLightType();
    });
}

// Only announces the index of the RAW's unit; nothing is deleted here, and taking the unit out is
// left to a receiver of the signal. The search can stop at the first match because AddUnit allows
// one unit per RAW.
void TbxACSCalibManager::RemoveRaw(TbxCalibRaw *raw)
{
    for (int i = 0; i < m_units.size(); ++i) {
        if (m_units.at(i)->GetRaw() == raw) {
            emit RemoveUnitSignal(i);
            return;
        }
    }
}

// Writes the encoded path and its terminator into a field of ACS_PATH_LEN bytes. A path that does
// not fit leaves the field empty instead of cut short, since a cut path could name a different
// file.
bool TbxACSCalibManager::CopyPath(char *field, const QString &path)
{
    const QByteArray bytes = QFile::encodeName(path);
    // The length is taken after encoding, as one character can need several bytes. A path of
    // exactly ACS_PATH_LEN bytes is refused too, because the terminator needs a place.
    if (bytes.size() >= ACS_PATH_LEN) {
        m_lastError = QStringLiteral("The path '%1' is longer than the %2 bytes its field takes.").arg(path).arg(ACS_PATH_LEN - 1);
        field[0] = '\0';
        return false;
    }
    std::memcpy(field, bytes.constData(), size_t(bytes.size()));
    field[bytes.size()] = '\0';
    return true;
}

bool TbxACSCalibManager::FillCommonConfig()
{
    const TbxCalibManager *raws = TbxCalibManager::GetInstance();
    for (int channel = 0; channel < 4; ++channel)
        m_cfg->black_level[channel] = raws->GetBlackLevel(channel);
    const RAW_OPTIONS_S &options = raws->m_rawOptions;
    m_cfg->bayer = options.bayer;
    m_cfg->img_width = qint32(options.width);
    m_cfg->img_height = qint32(options.height);
    m_cfg->raw_bit = TbxCalibRawFormat::BitDepth(options.bits);
    // Comes last, so when the path does not fit, the sizes and black levels above have still been
    // updated.
    return CopyPath(m_cfg->tmp_path, PathManager::GetInstance()->GetTmpPath());
}

bool TbxACSCalibManager::FillColorShadingConfig()
{
    // Clears what an earlier fill left, otherwise units that have since been removed or unmarked
    // would still take part.
    for (int slot = 0; slot < ACS_LIGHT_NUM; ++slot) {
        m_cfg->raw_path[slot][0] = '\0';
        m_cfg->light_valid[slot] = 0;
    }
    for (const ACSCalibUnit *unit : m_units) {
        // The light type serves directly as the array index, so a type outside the slots must be
        // skipped even on a marked unit. When two marked units share a light, the path of the
        // later one remains.
        const int slot = unit->GetLightType();
        if (!unit->IsColorSelected() || slot < 0 || slot >= ACS_LIGHT_NUM)
            continue;
        m_cfg->light_valid[slot] = 1;
        if (!CopyPath(m_cfg->raw_path[slot], unit->GetRaw()->GetRawPath()))
            return false;
    }
    return true;
}

bool TbxACSCalibManager::FillYShadingConfig()
{
    bool first = true;
    for (const ACSCalibUnit *unit : m_units) {
        if (!unit->IsYSelected())
            continue;
        const QString name = unit->GetRaw()->GetName();
        for (int slot = 0; slot < ACS_LIGHT_NUM; ++slot) {
            if (!name.contains(ShadingUnitData::AcsLightSourceSuffixes[slot]))
                continue;
            if (!CopyPath(m_cfg->raw_path[slot], unit->GetRaw()->GetRawPath()))
                return false;
            // The first match goes to entry 0 and a following one to entry 1: "flat_A" and then
            // "flat_D50" give y_light_type {1, 2}.
            m_cfg->y_light_type[first ? 0 : 1] = slot;
            first = false;
        }
    }
    return true;
}

void TbxACSCalibManager::StartColorShadingCalib()
{
    // The task owns this copy through the captured pointer, so settings changed or slots refilled
    // during the run do not reach the library.
    auto cfg = std::make_shared<isp_acs_calibration_cfg>(*m_cfg);
    m_tasks.Start([this, cfg]() { RunColorShadingCalib(cfg); });
}

void TbxACSCalibManager::StartYShadingCalib()
{
    auto cfg = std::make_shared<isp_acs_calibration_cfg>(*m_cfg);
    m_tasks.Start([this, cfg]() { RunYShadingCalib(cfg); });
}

void TbxACSCalibManager::RunColorShadingCalib(std::shared_ptr<isp_acs_calibration_cfg> cfg)
{
    // The library works on a copy of the current result, so an error code leaves the stored one as
    // it was.
    auto result = std::make_unique<isp_cmos_acs>(*m_result);
    isp_acs_light_coordinate coordinate{};
    const int code = mpi_isp_acs_calibration(cfg.get(), result.get(), &coordinate);
    if (code != 0) {
        m_lastError = QStringLiteral("mpi_isp_acs_calibration error(%1)!").arg(code);
        emit SigAcsCalibFinished(false);
        return;
    }
    *m_result = *result;
    // Result and coordinate are both stored before the signal, so a receiver that reads them finds
    // values of the same run.
    m_coordinate = coordinate;
    emit SigAcsCalibFinished(true);
}

void TbxACSCalibManager::RunYShadingCalib(std::shared_ptr<isp_acs_calibration_cfg> cfg)
{
    auto result = std::make_unique<isp_cmos_acs>(*m_result);
    // Unlike the colour run this one yields no light coordinate; m_coordinate keeps the values of
    // the last successful colour run.
    const int code = mpi_isp_y_shading_calibration(cfg.get(), result.get());
    if (code != 0) {
        m_lastError = QStringLiteral("mpi_isp_y_shading_calibration error(%1)!").arg(code);
        emit SigAcsYCalibFinished(false);
        return;
    }
    *m_result = *result;
    emit SigAcsYCalibFinished(true);
}

void TbxACSCalibManager::SetModelArMin(float value)
{
    m_cfg->model_ar_min = Clamp(value, -1.0f, 1.0f);
}

void TbxACSCalibManager::SetModelArStep(float value)
{
    // 1.5 is stored as 1.0 and -0.2 as 0.0, so a negative step cannot get in this way.
    m_cfg->model_ar_step = Clamp(value, 0.0f, 1.0f);
}

void TbxACSCalibManager::SetModelAbMin(float value)
{
    m_cfg->model_ab_min = Clamp(value, -1.0f, 1.0f);
}

void TbxACSCalibManager::SetModelAbStep(float value)
{
    m_cfg->model_ab_step = Clamp(value, 0.0f, 1.0f);
}

// Builds the initialiser of one constant structure. The values are positional and the field names
// appear only as C comments, so the order of the appends below must follow the order of the
// structure's members.
QString TbxACSCalibManager::HeadFileText() const
{
    const isp_cmos_acs &acs = *m_result;
    const isp_acs_calib_param &param = acs.acs_calib_param;
    const QString indent(12, QLatin1Char(' '));
    const auto item = [](const char *name, const QString &value, bool comma = true) {
        return QStringLiteral("        /* %1 */\n        %2%3\n").arg(QLatin1String(name), value,
                                                                        comma ? QStringLiteral(",") : QString());
    };
    // QString::number writes a decimal point whatever the locale, as C source requires; 0.15
    // becomes "0.1500f".
    const auto decimals = [](double value) { return QString::number(value, 'f', 4) + QLatin1Char('f'); };
    // Shared by the integer gain tables and the float maps, with the cell format passed in. The
    // comma after the last cell is valid in a C initialiser list.
    const auto grid = [&indent](const auto &rows, const auto &format) {
        QString text;
        for (int i = 0; i < ACS_GRID_NUM; ++i) {
            text += indent;
            for (int j = 0; j < ACS_GRID_NUM; ++j)
                text += format(rows[i][j]) + QStringLiteral(", ");
            text += QLatin1Char('\n');
        }
        return text;
    };
    // Pads to four columns to keep the table aligned: 7 gets three blanks in front, while longer
    // numbers are not cut.
    const auto gain = [](quint16 v) { return QStringLiteral("%1").arg(v, 4); };
    const auto ratio = [](float v) { return QString::number(double(v), 'f', 9); };

    QString text = QStringLiteral("static const kz_isp_cmos_acs g_cmos_acs = {\n    /* acs_attr */\n    {\n");
    text += item("en", QString::number(acs.acs_attr.en));
    text += item("y_strength", QString::number(acs.acs_attr.y_strength));
    text += item("run_interval", QString::number(acs.acs_attr.run_interval));
    text += item("lock_en", QString::number(acs.acs_attr.lock_en));
    text += QStringLiteral("    },\n    /* acs_calib_param */\n    {\n        /* light_index */\n        {\n");
    // The 64 entries are split into two lines of 32, so index 33 is the second number of the lower
    // line.
    for (int row = 0; row < 2; ++row) {
        text += indent;
        for (int i = 0; i < 32; ++i)
            text += QString::number(param.light_index[row * 32 + i]) + QStringLiteral(", ");
        text += QLatin1Char('\n');
    }
    text += QStringLiteral("        },\n");
    text += item("model_ar_min", decimals(double(param.model_ar_min)));
    text += item("model_ar_step", decimals(double(param.model_ar_step)));
    text += item("model_ab_min", decimals(double(param.model_ab_min)));
    text += item("model_ab_step", decimals(double(param.model_ab_step)));
    text += item("light_type_g_high", QString::number(param.light_type_g_high));
    text += item("light_type_g_low", QString::number(param.light_type_g_low), false);
    text += QStringLiteral("    },\n\n");
    text += QStringLiteral("    /* acs_y_shading_lut */\n    {\n        /* g_param_high_ct */\n        {\n");
    text += grid(acs.acs_y_shading_lut.g_param_high_ct, gain);
    text += QStringLiteral("        },\n        /* g_param_low_ct */\n        {\n");
    text += grid(acs.acs_y_shading_lut.g_param_low_ct, gain);
    text += QStringLiteral("        },\n    },\n    /* acs_color_shading_lut */\n    {\n");
    const isp_acs_color_shading_lut &colour = acs.acs_color_shading_lut;
    // The order of these pairs decides which member a table initialises; the name is only printed.
    const std::pair<const char *, const float(*)[ACS_GRID_NUM]> maps[4] = {
        {"avg_rg_map", colour.avg_rg_map},
        {"avg_bg_map", colour.avg_bg_map},
        {"prof_rg_map", colour.prof_rg_map},
        {"prof_bg_map", colour.prof_bg_map},
    };
    for (int m = 0; m < 4; ++m) {
        text += QStringLiteral("        /* %1 */\n        {\n").arg(QLatin1String(maps[m].first));
        text += grid(maps[m].second, ratio);
        text += m < 3 ? QStringLiteral("        },\n") : QStringLiteral("        }\n");
    }
    text += QStringLiteral("    }\n};\n");
    return text;
}

bool TbxACSCalibManager::ExportHeadFile(const QString &path)
{
    return ShadingTextExport::Save(path, HeadFileText(), QStringLiteral("Failed to open the target file for writing."),
                                   m_lastError);
}

void TbxACSCalibManager::SaveToXml(tinyxml2::XMLElement *element)
{
    if (!element)
        return;
    CTextDataStorage::SaveToXml(element);
    const auto set = [element](const char *name, const QString &text) {
        element->SetAttribute(name, text.toUtf8().constData());
    };
    set("RawIDs", Entries(m_units, [](const ACSCalibUnit *u) { return u->GetRaw()->GetRawID(); }));
    set("CSel", Entries(m_units, [](const ACSCalibUnit *u) { return u->IsColorSelected() ? 1 : 0; }));
    set("YSel", Entries(m_units, [](const ACSCalibUnit *u) { return u->IsYSelected() ? 1 : 0; }));
    set("LType", Entries(m_units, [](const ACSCalibUnit *u) { return u->GetLightType(); }));
}

bool TbxACSCalibManager::LoadFromXml(const tinyxml2::XMLElement *element)
{
    if (!element)
        return false;
    // The unit lists are read before any setting is taken: a load that fails changes nothing.
    const bool listed = element->Attribute("RawIDs");
    std::vector<int> ids;
    std::vector<int> colour;
    std::vector<int> luminance;
    std::vector<int> types;
    // Without RawIDs the other three lists are not looked at and the present units stay. With it,
    // one failed read rejects the whole load.
    if (listed && (!ReadIntListAttribute(element, "RawIDs", ids) || !ReadIntListAttribute(element, "CSel", colour) ||
                   !ReadIntListAttribute(element, "YSel", luminance) || !ReadIntListAttribute(element, "LType", types)))
        return false;
    if (!CTextDataStorage::LoadFromXml(element))
        return false;
    // Going through the setters keeps project values in the same ranges as values set by a caller.
    SetModelArMin(float(LimitedSetting(element, "RMin", m_cfg->model_ar_min, -1.0, 1.0)));
    SetModelArStep(float(LimitedSetting(element, "RStep", m_cfg->model_ar_step, 0.0, 1.0)));
    SetModelAbMin(float(LimitedSetting(element, "BMin", m_cfg->model_ab_min, -1.0, 1.0)));
    SetModelAbStep(float(LimitedSetting(element, "BStep", m_cfg->model_ab_step, 0.0, 1.0)));
    if (listed) {
        // The old units must go first, because AddUnit refuses a RAW that still has one.
        ClearUnits();
        for (size_t i = 0; i < ids.size(); ++i) {
            TbxCalibRaw *raw = TbxCalibManager::GetInstance()->GetRawByID(ids[i]);
            ACSCalibUnit *unit = raw ? AddUnit(raw) : nullptr;
            // A RAW that is not found or is listed twice is skipped, but i still advances, so the
            // lists stay aligned: with IDs 4,7,9 and no RAW 7, the unit of 9 still reads entry 2
            // of each list.
            if (!unit)
                continue;
            // Entries missing from a shorter list keep the unit's defaults.
            if (i < colour.size())
                unit->SetColorSelected(colour.at(i) != 0);
            if (i < luminance.size())
                unit->SetYSelected(luminance.at(i) != 0);
            // A number outside 0 to NoLight is ignored, which leaves the type that AddUnit derived
            // from the RAW's name.
            if (i < types.size() && types.at(i) >= 0 && types.at(i) <= ACSCalibUnit::NoLight)
                unit->SetLightType(types.at(i));
        }
    }
    // Emitted once settings and units are in place, also when the project had no unit list.
    emit LoadXmlConfigFinish();
    return true;
}
