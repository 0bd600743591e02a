/*
 * Holds the mesh shading units, their settings and the table read from the board, and runs
 * calibration and correction as tasks. FillConfig gathers the RAW options and limited settings
 * into m_cfg; StartCalibration copies it for the task, which leaves a configuration and a gain
 * table in each unit. Correction, board writes and text exports then work from those tables.
 * Failures leave their text in m_lastError, and the tasks report by signal after setting it.
 * GridError guards the paths that use the grid size to index gain arrays.
 */
#include "shading/TbxMLSCCalibManager.h"

#include "boardmap/TbxCalibBoardApply.h"
#include "modules/TbxCalibModuleOrders.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "shading/MlscRegisterNames.h"
#include "shading/ShadingTextExport.h"

#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "names/TbxNameTables.h"
#include "xml/TbxXmlMacroDef.h"
#include "util/TbxAtomicWriter.h"
#include "util/TbxWholeNumber.h"

#include <QFile>
#include <QWidget>

#include <tinyxml2.h>

#include <algorithm>
#include <optional>
#include <new>

namespace {

const QString kAlreadyImported = QStringLiteral("'%1' is already imported.");
const QString kCalibrationFailed = QStringLiteral(
    "Failed to generate correction matrix. Please check your RAW option and input parameters, then try to calibrate "
    "again.");
const QString kNoPreview = QStringLiteral("Failed to create RGB buffer sets on new RAW instance.");
const QString kNotCalibrated = QStringLiteral("No calibration actions taken on RAW data '%1'. Please run calibration first.");
const QString kOpenFailed = QStringLiteral("Failed to open the target file for writing.");
const QString kCorrectedFile = QStringLiteral("./mlsc_calibed.raw");

// Lower limits of the fisheye centre and both limits of the radius. The upper limits of the centre
// depend on the RAW size and are worked out in the setters.
constexpr qint32 kMinCenterX = 480;
constexpr qint32 kMinCenterY = 240;
constexpr qint32 kMinRadius = 480;
constexpr qint32 kMaxRadius = 4608;
constexpr qint32 kMaxMeshScale = 8;

// Items of the mesh shading resolution, in its order.
enum ResolvedItem { ITEM_SCALE, ITEM_X, ITEM_Y, ITEM_LUT0, ITEM_LUT1 = ITEM_LUT0 + 4, ITEM_BNR = ITEM_LUT1 + 4 };

TbxCalibManager *Raws()
{
    return TbxCalibManager::GetInstance();
}

// Widened to 64 bits so that doubling a large side cannot wrap. The result is rounded down: 1920
// gives 1280 and 1000 gives 666.
qint32 TwoThirds(quint32 side)
{
    return qint32(quint64(side) * 2u / 3u);
}

// The upper limit is applied first so that the lower one wins when they cross. A 640 pixel wide
// RAW has an upper limit of 426, so 320 first stays 320 and then becomes 480. std::clamp may not
// be used with crossed limits.
qint32 ClampCenter(qint64 value, qint32 upper, qint32 lower)
{
    value = std::min<qint64>(value, upper);
    return qint32(std::max<qint64>(value, lower));
}

// Channel order is R, Gr, Gb, B, as in the export names and the register items. The channel must
// be 0 to 3, and the pointer is valid as long as the table is.
const quint16 *Gains(const mlsc_calib_table &table, int channel)
{
    const quint16 *gains[4] = {table.r_gain, table.gr_gain, table.gb_gain, table.b_gain};
    return gains[channel];
}

const quint16 *BnrGains(const mlsc_calib_table &table, int channel)
{
    const quint16 *gains[4] = {table.bnr_r_gain, table.bnr_gr_gain, table.bnr_gb_gain, table.bnr_b_gain};
    return gains[channel];
}

// Sets up to count elements of an item (no change signals); nothing for a missing item.
void SetElements(TbxRegItem *item, const quint16 *values, int count)
{
    if (!item)
        return;
    // The shorter side decides: a register item with fewer elements than the table takes the
    // leading values and the rest are left out.
    const int n = std::min<int>(count, int(item->GetElementCount()));
    for (int i = 0; i < n; ++i)
        item->SetValue(values[i], i, false);
}

// A missing item, or elements beyond the item's count, leave the target values as they were.
// ReadBoardLut relies on this for items a chip does not have.
void ReadElements(const TbxRegItem *item, quint16 *values, int count)
{
    if (!item)
        return;
    const int n = std::min<int>(count, int(item->GetElementCount()));
    for (int i = 0; i < n; ++i)
        values[i] = quint16(TbxWholeNumber::TruncWide(item->GetValue(quint32(i))));
}

QString Spaces(int n)
{
    return QString(n, QLatin1Char(' '));
}

} // namespace

TbxMLSCCalibManager::TbxMLSCCalibManager()
    : QObject(nullptr)
{
    m_name = TbxCalibModuleOrders::MLSC;
}

// Tasks use this object, its error text and its signals, so they are waited for before the members
// are destroyed.
TbxMLSCCalibManager::~TbxMLSCCalibManager()
{
    m_tasks.WaitIdle(TbxCalibTaskGroup::DestroyWaitMs);
}

bool TbxMLSCCalibManager::Init(QWidget *page)
{
    const TbxDebugManager *table = TbxDebugManager::getInstance();
    const TbxXmlMacroDef *columns = table->QueryMacroDef(QStringLiteral("ISP_LSC_GRID_COL"));
    const TbxXmlMacroDef *rows = table->QueryMacroDef(QStringLiteral("ISP_LSC_GRID_ROW"));
    // A missing macro gives the default grid, while a macro whose value cannot be read gives 0,
    // which GridError turns down later.
    m_gridX = columns ? TbxWholeNumber::TruncOr(columns->GetValue(), 0) : DefaultGrid;
    m_gridY = rows ? TbxWholeNumber::TruncOr(rows->GetValue(), 0) : DefaultGrid;
    // The grid size is taken before this check, so a call without a page still updates it although
    // it returns false.
    if (!page)
        return false;
    m_page = page;
    // Init may be called again to read the grid anew; the flag keeps the settings from being
    // registered twice. MeshScale, CenterX, CenterY and Radius are looked up under the same names
    // in LimitLoadedSettings, so both places must change together.
    if (!m_registered) {
        AddItem(QStringLiteral("ShowGrid"), m_showGrid);
        AddItem(QStringLiteral("MeshScale"), m_meshScale);
        AddItem(QStringLiteral("FishEyeEn"), m_fishEyeEn);
        AddItem(QStringLiteral("CenterX"), m_centerX);
        AddItem(QStringLiteral("CenterY"), m_centerY);
        AddItem(QStringLiteral("Radius"), m_radius);
        m_registered = true;
    }
    return true;
}

// One RAW makes one unit. A second import of it returns null with a message in m_lastError,
// whereas a null RAW returns null without touching the message. Loading a project restores its
// units through here as well.
MLSCCalibUnit *TbxMLSCCalibManager::AddUnit(TbxCalibRaw *raw)
{
    FillConfig();
    if (!raw)
        return nullptr;
    if (m_units.IndexOf(raw) >= 0) {
        m_lastError = kAlreadyImported.arg(raw->GetName());
        return nullptr;
    }
    return m_units.Append(std::make_unique<MLSCCalibUnit>(raw));
}

void TbxMLSCCalibManager::RemoveUnit(int index)
{
    m_units.Remove(index);
}

// Asks for the removal instead of doing it: the page's slot answers the signal by removing the row
// along with the unit, which keeps row numbers and unit indexes equal. A RAW without a unit is
// ignored.
void TbxMLSCCalibManager::RemoveRaw(TbxCalibRaw *raw)
{
    const int index = m_units.IndexOf(raw);
    if (index >= 0)
        emit MessageMlscRemoveUnit(index);
}

MLSCCalibUnit *TbxMLSCCalibManager::GetUnitOf(const TbxCalibRaw *raw) const
{
    return m_units.At(m_units.IndexOf(raw));
}

// An unknown RAW yields a null unit from GetUnitOf and therefore false.
bool TbxMLSCCalibManager::HasCalibratedUnit(const TbxCalibRaw *raw) const
{
    const MLSCCalibUnit *unit = GetUnitOf(raw);
    return unit && unit->IsCalibrated();
}

void TbxMLSCCalibManager::SetMeshScale(qint32 value)
{
    m_meshScale = std::clamp(value, 0, kMaxMeshScale);
}

// The limit follows the RAW width at the time of the call, so a later change of the RAW options
// does not move a centre already stored. For a width of 1920 the range is 480 to 1280.
void TbxMLSCCalibManager::SetCenterX(quint32 value)
{
    m_centerX = ClampCenter(value, TwoThirds(Raws()->m_rawOptions.width), kMinCenterX);
}

void TbxMLSCCalibManager::SetCenterY(quint32 value)
{
    m_centerY = ClampCenter(value, TwoThirds(Raws()->m_rawOptions.height), kMinCenterY);
}

void TbxMLSCCalibManager::SetRadius(quint32 value)
{
    m_radius = ClampCenter(value, kMaxRadius, kMinRadius);
}

void TbxMLSCCalibManager::LimitLoadedSettings(const tinyxml2::XMLElement *element)
{
    // As the setters limit them; an upper bound below the lower one gives the lower.
    const RAW_OPTIONS_S &options = Raws()->m_rawOptions;
    // Raising the upper limit to at least the lower one keeps the range valid. A width of 600
    // would give 400, below 480, so the range becomes 480 to 480.
    m_centerX = LimitedSetting(element, "CenterX", m_centerX, kMinCenterX, std::max(TwoThirds(options.width), kMinCenterX));
    m_centerY =
        LimitedSetting(element, "CenterY", m_centerY, kMinCenterY, std::max(TwoThirds(options.height), kMinCenterY));
    m_radius = LimitedSetting(element, "Radius", m_radius, kMinRadius, kMaxRadius);
    m_meshScale = LimitedSetting(element, "MeshScale", m_meshScale, 0, kMaxMeshScale);
}

// Maps the chip's code name to the number the calibration library takes in its configuration.
// Names not listed fall to 0, which ChipGrid treats as a chip with the full mesh.
quint32 TbxMLSCCalibManager::ChipType(const QString &codeName)
{
    if (codeName == TBX_CHIP_CHIP3 || codeName == TBX_CHIP_CHIP4 || codeName == TBX_CHIP_CHIP5
        || codeName == TBX_CHIP_KV530 || codeName == TBX_CHIP_CHIP14)
        return 2;
    return codeName == TBX_CHIP_CHIP7 ? 3 : 0;
}

qint32 TbxMLSCCalibManager::ChipGrid(quint32 chipType)
{
    return chipType == 3 || chipType == 5 ? 17 : MLSC_MAX_GRID;
}

bool TbxMLSCCalibManager::HasBnrTable()
{
    return MlscRegisterNames::HasBnrTable(TbxDebugManager::getInstance()->GetDeviceCodeName());
}

// An empty text means the grid fits. Both sides have to equal the chip's mesh: on chip type 3, 17
// x 17 passes and 17 x 33 does not. The exports step through the gain arrays by these sizes, so
// they must not go on after an error.
QString TbxMLSCCalibManager::GridError() const
{
    const qint32 grid = ChipGrid(ChipType(TbxDebugManager::getInstance()->GetDeviceCodeName()));
    if (m_gridX == grid && m_gridY == grid)
        return QString();
    return QStringLiteral("The mesh grid %1 x %2 of the register table does not fit the chip's %3 x %3 mesh.")
        .arg(m_gridX)
        .arg(m_gridY)
        .arg(grid);
}

void TbxMLSCCalibManager::FillConfig()
{
    const RAW_OPTIONS_S &options = Raws()->m_rawOptions;
    // Checked before the first assignment, so an unusable Bayer order leaves the whole previous
    // configuration in place instead of a half updated one.
    if (options.bayer < 0 || options.bayer > 3)
        return;
    m_cfg.bayer = quint32(options.bayer);
    m_cfg.chip_type = ChipType(TbxDebugManager::getInstance()->GetDeviceCodeName());
    m_cfg.raw_bit = quint32(TbxCalibRawFormat::BitDepth(options.bits));
    m_cfg.mesh_scale = quint32(m_meshScale);
    m_cfg.img_height = quint16(options.height);
    m_cfg.img_width = quint16(options.width);
    for (int channel = 0; channel < 4; ++channel)
        m_cfg.black_level[channel] = quint16(Raws()->GetBlackLevel(channel));
    m_cfg.fish_eye_flag = m_fishEyeEn ? 1u : 0u;
    m_cfg.center_x = quint16(m_centerX);
    m_cfg.center_y = quint16(m_centerY);
    m_cfg.radius = quint16(m_radius);
}

// Returns false only before a task is started, with the reason in m_lastError; after true, the
// result comes through MessageMlscCalibFinish. The caller depends on this to know who releases its
// busy count.
bool TbxMLSCCalibManager::StartCalibration()
{
    FillConfig();
    m_lastError = GridError();
    if (!m_lastError.isEmpty())
        return false;
    const RAW_OPTIONS_S &options = Raws()->m_rawOptions;
    // All RAWs are compared with the RAW options before any work starts, so one RAW of the wrong
    // size stops the run while the units still have their former results.
    for (const MLSCCalibUnit *unit : m_units.Units()) {
        m_lastError = ShadingFrames::GeometryError(*unit->GetRaw(), options);
        if (!m_lastError.isEmpty())
            return false;
    }
    // The task gets its own configuration because the page may call FillConfig during the run. The
    // unit list is copied too, but its pointers still refer to the manager's units, which must
    // stay alive until the run ends.
    const mlsc_calib_cfg cfg = m_cfg;
    const std::vector<MLSCCalibUnit *> units = m_units.Units();
    m_tasks.Start([this, cfg, units]() { RunCalibration(cfg, units); });
    return true;
}

void TbxMLSCCalibManager::RunCalibration(mlsc_calib_cfg cfg, std::vector<MLSCCalibUnit *> units)
{
    const bool calibrated = ShadingFrames::ForEachUnit(
        units, cfg.img_width, cfg.img_height, m_lastError,
        [this, &cfg](MLSCCalibUnit &unit, std::vector<quint16> &input, std::vector<quint16> &output) {
            return CalibrateUnit(unit, cfg, input, output);
        });
    // Sent last, when m_lastError already holds the reason for a failure, because the receiving
    // slot reads it.
    emit MessageMlscCalibFinish(calibrated);
}

// Computes the unit's gain table from the input and applies it to the same input, which gives the
// corrected image shown as output. The input and output vectors come from ForEachUnit and serve as
// work space for both steps.
bool TbxMLSCCalibManager::CalibrateUnit(MLSCCalibUnit &unit, const mlsc_calib_cfg &cfg, std::vector<quint16> &input,
                                        std::vector<quint16> &output)
{
    // The unit keeps the configuration it was calibrated with. Correct uses it later, so changed
    // page settings do not mix with an older table.
    unit.GetConfig() = cfg;
    const ShadingFrames::CalibrationSteps steps{
        [&unit](const quint16 *in) { return mpi_isp_mlsc_calibration(in, &unit.GetConfig(), &unit.GetTable()); },
        [&unit](const quint16 *in, quint16 *out) {
            return mpi_isp_mlsc_correction(in, out, &unit.GetConfig(), &unit.GetTable());
        },
        kCalibrationFailed};
    if (!ShadingFrames::CalibrateUnit(unit, cfg.img_width, cfg.img_height, input, output, steps, m_lastError))
        return false;
    // A working copy for inspection, whole or not at all; nothing reads it back, so a failure
    // is ignored.
    QByteArray bytes;
    bytes.reserve(int(output.size() * 2));
    // Written byte by byte, low byte first, so the file does not depend on the machine's byte
    // order: sample 0x1234 becomes 34 12.
    for (quint16 sample : output) {
        bytes.append(char(sample & 0xFF));
        bytes.append(char(sample >> 8));
    }
    TbxAtomicWriter::Write(kCorrectedFile, bytes);
    return true;
}

// The request stays in m_correction because the finish slot fetches the destination and save path
// from there. The task gets copies of request and table, so reading the board table again or
// recalibrating does not alter a running correction.
void TbxMLSCCalibManager::StartCorrection(TbxCalibRaw *source, TbxCalibRaw *destination, MLSCCalibUnit *unit,
                                          const QString &savePath)
{
    m_correction = CorrectionRequest{source, destination, unit, savePath};
    // Without a unit the board table is picked just to avoid a null pointer; Correct then refuses
    // the request.
    const mlsc_calib_table table = m_useBoardLut || !unit ? m_boardTable : unit->GetTable();
    const CorrectionRequest request = m_correction;
    m_tasks.Start([this, request, table]() { RunCorrection(request, table); });
}

void TbxMLSCCalibManager::RunCorrection(CorrectionRequest request, mlsc_calib_table table)
{
    emit MessageMlscCorrectFinish(Correct(request, table));
}

bool TbxMLSCCalibManager::Correct(const CorrectionRequest &request, const mlsc_calib_table &table)
{
    // A calibrated unit is required even when the board table is used, since the image size and
    // the other parameters come from the unit's configuration.
    if (!request.source || !request.destination || !request.unit || !request.unit->IsCalibrated()) {
        m_lastError = QStringLiteral("Failed to correct specified RAW data: no calibrated unit.");
        return false;
    }
    const mlsc_calib_cfg &cfg = request.unit->GetConfig();
    const TbxCalibRawBuffer &source = request.source->GetRawBuffer();
    TbxCalibRawBuffer &destination = request.destination->GetRawBuffer();
    // Source and destination must both have the configured size, because the loops below address
    // them with one sample count.
    m_lastError = ShadingFrames::GeometryError(request.source->GetName(), source, cfg.img_width, cfg.img_height);
    if (m_lastError.isEmpty())
        m_lastError = ShadingFrames::GeometryError(request.destination->GetName(), destination, cfg.img_width,
                                                   cfg.img_height);
    if (!m_lastError.isEmpty())
        return false;
    // Widened before multiplying, as the product of two 16-bit sides can exceed an int.
    const qint64 count = qint64(cfg.img_width) * cfg.img_height;
    std::vector<quint16> input;
    std::vector<quint16> output;
    try {
        input.resize(size_t(count));
        output.assign(size_t(count), 0);
    } catch (const std::bad_alloc &) {
        m_lastError = ShadingFrames::NoMemoryText;
        return false;
    }
    for (qint64 i = 0; i < count; ++i)
        input[size_t(i)] = quint16(source.GetSampleAt(i));
    // The library works on plain 16-bit samples, hence the copies in and out of the RAW buffers. A
    // result other than 0 means failure.
    if (mpi_isp_mlsc_correction(input.data(), output.data(), &cfg, &table) != 0) {
        m_lastError = ShadingFrames::CorrectionFailed;
        return false;
    }
    // Turns the running index into column and row: at a width of 1920, index 4000 is column 160 in
    // row 2.
    for (qint64 i = 0; i < count; ++i)
        destination.SetPixel(int(i % cfg.img_width), int(i / cfg.img_width), output[size_t(i)]);
    std::copy(source.blackLevels, source.blackLevels + 4, destination.blackLevels);
    // Flat-field copies get a grey preview, other scenes a colour one. A failed preview fails the
    // whole correction, although the samples are already written, and the page then deletes the
    // copy.
    const bool preview = request.destination->GetScene() == TbxCalibRaw::SCENE_FLAT
                             ? request.destination->MakeGreyPreview()
                             : request.destination->MakeColorPreview(Raws()->m_preview);
    if (!preview) {
        m_lastError = kNoPreview;
        return false;
    }
    request.destination->GetRoi() = request.source->GetRoi();
    request.destination->SetTemperature(request.source->GetTemperature());
    return true;
}

// The result and the message are one: success is an empty m_lastError. The resolution may be used
// only after true, as callers take its first group and index its items without further checks.
bool TbxMLSCCalibManager::FindBoardTable(bool withBnr, RegisterResolution &resolution)
{
    resolution = MlscRegisterNames::Resolve(m_devicePlatform, withBnr);
    m_lastError = resolution.Found() ? GridError() : resolution.error;
    return m_lastError.isEmpty();
}

// Brings the registers up to date from the board first and then copies them into m_boardTable,
// which StartCorrection uses when the board table is chosen. The BNR items are not asked for, so
// those gains stay as they were.
bool TbxMLSCCalibManager::ReadBoardLut()
{
    if (!CommProxy::getInstance()->IsCommReady()) {
        m_lastError = TbxCalibBoardApply::NotReadyText;
        return false;
    }
    RegisterResolution resolution;
    if (!FindBoardTable(false, resolution))
        return false;
    TbxRegGroup *group = resolution.groups.front();
    if (!TbxCalibBoardApply::ReadGroup(*group, m_lastError, m_boardWaitMs))
        return false;
    const std::vector<TbxRegItem *> &items = resolution.items;
    if (const TbxRegItem *scale = items[ITEM_SCALE])
        m_boardTable.mesh_scale = quint8(TbxWholeNumber::TruncWide(scale->GetValue(0)));
    ReadElements(items[ITEM_X], m_boardTable.x_grid_width, HalfWidthsX());
    ReadElements(items[ITEM_Y], m_boardTable.y_grid_width, HalfWidthsY());
    // Both tables are read into the same four gain arrays, so values of the second replace those
    // of the first where its items exist. The item indexes are 3 to 6 for the first table and 7 to
    // 10 for the second.
    for (int lut : {ITEM_LUT0, ITEM_LUT1}) {
        quint16 *gains[4] = {m_boardTable.r_gain, m_boardTable.gr_gain, m_boardTable.gb_gain, m_boardTable.b_gain};
        for (int channel = 0; channel < 4; ++channel)
            ReadElements(items[size_t(lut + channel)], gains[channel], Nodes());
    }
    m_lastError.clear();
    return true;
}

bool TbxMLSCCalibManager::ApplyToBoard(int unitIndex, CommRequest *request)
{
    if (!CommProxy::getInstance()->IsCommReady()) {
        m_lastError = TbxCalibBoardApply::NotReadyText;
        return false;
    }
    const MLSCCalibUnit *unit = m_units.At(unitIndex);
    if (!unit) {
        m_lastError = QStringLiteral("Unknown error.");
        return false;
    }
    // Asked once and used for both the lookup and the fill, so the BNR items at indexes 11 to 14
    // are touched only if they were resolved.
    const bool bnr = HasBnrTable();
    RegisterResolution resolution;
    if (!FindBoardTable(bnr, resolution))
        return false;
    const mlsc_calib_table &table = unit->GetTable();
    const auto fill = [&](TbxRegGroup &, QString &) {
        const std::vector<TbxRegItem *> &items = resolution.items;
        // Values are set without change signals, as in SetElements; sending them to the board is
        // left to Apply.
        if (TbxRegItem *scale = items[ITEM_SCALE])
            scale->SetValue(table.mesh_scale, 0, false);
        SetElements(items[ITEM_X], table.x_grid_width, HalfWidthsX());
        SetElements(items[ITEM_Y], table.y_grid_width, HalfWidthsY());
        // The unit has one set of gains, which goes to both register tables.
        for (int lut : {ITEM_LUT0, ITEM_LUT1}) {
            for (int channel = 0; channel < 4; ++channel)
                SetElements(items[size_t(lut + channel)], Gains(table, channel), Nodes());
        }
        if (bnr) {
            for (int channel = 0; channel < 4; ++channel)
                SetElements(items[size_t(ITEM_BNR + channel)], BnrGains(table, channel), MLSC_RADIAL_NODES);
        }
        return true;
    };
    return TbxCalibBoardApply::Apply(*resolution.groups.front(), request, fill, m_lastError, m_boardWaitMs);
}

// Writes one structure per unit as C source, so commas and braces matter while indentation does
// not. GridError must have passed before, because the gain rows are cut by the grid size.
QString TbxMLSCCalibManager::HeadFileText() const
{
    static const char *const kChannels[4] = {"R", "Gr", "Gb", "B"};
    const bool bnr = HasBnrTable();
    const auto line = [](QString &text, int indent, const QString &content) {
        text += Spaces(indent) + content + QLatin1Char('\n');
    };
    QString text;
    line(text, 0, QStringLiteral("#ifndef __MESH_SHADING_CALIB_INFO_H__"));
    line(text, 0, QStringLiteral("#define __MESH_SHADING_CALIB_INFO_H__"));
    line(text, 0, QString());
    line(text, 0, QStringLiteral("#define ISP_LSC_LIGHT_NUM %1").arg(m_units.Count()));
    line(text, 0, QString());
    line(text, 0, QStringLiteral("static ISP_CMOS_MESH_SHADING_S g_stIspMeshShading[ISP_LSC_LIGHT_NUM] = "));
    line(text, 0, QStringLiteral("{"));
    const QString comma = QStringLiteral(", ");
    int n = 0;
    for (const MLSCCalibUnit *unit : m_units.Units()) {
        const mlsc_calib_table &table = unit->GetTable();
        line(text, 4, QStringLiteral("/* Mesh shading %1 */").arg(++n));
        line(text, 4, QStringLiteral("{"));
        line(text, 8, QStringLiteral("//MeshScale:"));
        line(text, 8, QString::number(table.mesh_scale) + QLatin1Char(','));
        line(text, 8, QStringLiteral("//XGridWidth:"));
        line(text, 8, ShadingTextExport::Join(table.x_grid_width, HalfWidthsX(), comma));
        line(text, 8, QStringLiteral("//YGridWidth:"));
        line(text, 8, ShadingTextExport::Join(table.y_grid_width, HalfWidthsY(), comma));
        line(text, 8, QStringLiteral("//LscGainLut:"));
        line(text, 8, QStringLiteral("{"));
        line(text, 11, QStringLiteral("//LscGainLut[0]:"));
        line(text, 11, QStringLiteral("{"));
        for (int channel = 0; channel < 4; ++channel) {
            line(text, 15, QStringLiteral("//%1Gain:").arg(QLatin1String(kChannels[channel])));
            line(text, 15, QStringLiteral("{"));
            const quint16 *gains = Gains(table, channel);
            // Each text line holds m_gridY gains. With a 17 x 17 mesh, row 2 starts at element 34.
            // Join puts commas between values, so one is added between rows but not after the
            // last.
            for (int row = 0; row < m_gridX; ++row) {
                QString values = ShadingTextExport::Join(gains + row * m_gridY, m_gridY, comma);
                if (row + 1 < m_gridX)
                    values += comma;
                line(text, 17, values);
            }
            line(text, 15, QStringLiteral("},"));
        }
        line(text, 11, QStringLiteral("},"));
        line(text, 8, QStringLiteral("},"));
        if (bnr) {
            line(text, 8, QStringLiteral("/*ISP_BNR_LSC_CALIB_TABLE_S*/"));
            line(text, 8, QStringLiteral("{"));
            for (int channel = 0; channel < 4; ++channel) {
                line(text, 11, QStringLiteral("//%1Gain").arg(QLatin1String(kChannels[channel])));
                line(text, 11, QStringLiteral("{"));
                const quint16 *gains = BnrGains(table, channel);
                QString values = Spaces(11);
                // Breaks the line after ten values. The last gain is added after the loop so that
                // no comma follows it.
                for (int i = 0; i < MLSC_RADIAL_NODES - 1; ++i) {
                    values += QString::number(gains[i]) + comma;
                    if ((i + 1) % 10 == 0)
                        values += QLatin1Char('\n') + Spaces(11);
                }
                values += QString::number(gains[MLSC_RADIAL_NODES - 1]) + QLatin1Char(' ');
                line(text, 0, values);
                line(text, channel == 2 ? 11 : 9, QStringLiteral("},"));
            }
            line(text, 8, QStringLiteral("},"));
        }
        line(text, 4, QStringLiteral("},"));
    }
    line(text, 0, QStringLiteral("};"));
    line(text, 0, QString());
    line(text, 0, QStringLiteral("#endif // __MESH_SHADING_CALIB_INFO_H__"));
    return text;
}

// The grid check comes before the path is opened, so a mismatch leaves an existing file untouched.
bool TbxMLSCCalibManager::ExportHeadFile(const QString &path)
{
    m_lastError = GridError();
    if (!m_lastError.isEmpty())
        return false;
    return ShadingTextExport::Save(path, HeadFileText(), kOpenFailed, m_lastError);
}

// Writes one file per channel for each unit, and four more with the BNR gains on chips that have
// them. A unit named D65 gives LSC_D65_Lut_R.txt and so on. The first file that cannot be saved
// ends the export, and files written before it remain.
bool TbxMLSCCalibManager::ExportDataFiles(const QString &folder)
{
    m_lastError = GridError();
    if (!m_lastError.isEmpty())
        return false;
    struct DataFile
    {
        const char *pattern;
        const char *error;
        bool bnr;
        int channel;
    };
    static const DataFile kFiles[] = {
        {"LSC_%1_Lut_R.txt", "Cannot create file to save LSC Rgain!", false, 0},
        {"LSC_%1_Lut_Gr.txt", "Cannot create file to save LSC Grgain!", false, 1},
        {"LSC_%1_Lut_Gb.txt", "Cannot create file to save LSC Gbgain!", false, 2},
        {"LSC_%1_Lut_B.txt", "Cannot create file to save LSC Bgain!", false, 3},
        {"BNR_LSC_Gain_%1_R.txt", "Cannot create file to save BNR LSC Rgain!", true, 0},
        {"BNR_LSC_Gain_%1_Gr.txt", "Cannot create file to save BNR LSC Grgain!", true, 1},
        {"BNR_LSC_Gain_%1_Gb.txt", "Cannot create file to save BNR LSC Gbgain!", true, 2},
        {"BNR_LSC_Gain_%1_B.txt", "Cannot create file to save BNR LSC Bgain!", true, 3},
    };
    const bool bnr = HasBnrTable();
    for (const MLSCCalibUnit *unit : m_units.Units()) {
        const mlsc_calib_table &table = unit->GetTable();
        for (const DataFile &file : kFiles) {
            if (file.bnr && !bnr)
                continue;
            const QString path =
                ShadingTextExport::InFolder(folder, QString::fromLatin1(file.pattern).arg(unit->GetRawName()));
            // Each file is a single line of values separated by bare commas: a 17 x 17 mesh gives
            // 289 gains.
            const QString values = file.bnr
                                       ? ShadingTextExport::Join(BnrGains(table, file.channel), MLSC_RADIAL_NODES,
                                                                 QStringLiteral(","))
                                       : ShadingTextExport::Join(Gains(table, file.channel), Nodes(), QStringLiteral(","));
            if (!ShadingTextExport::Save(path, values, QString::fromLatin1(file.error), m_lastError))
                return false;
        }
    }
    return true;
}

// Stores the registered settings and the IDs of the units' RAWs. Gain tables are not written here,
// so they do not come back with the project.
void TbxMLSCCalibManager::SaveToXml(tinyxml2::XMLElement *element)
{
    if (!element)
        return;
    CTextDataStorage::SaveToXml(element);
    ShadingProject::SaveRawIds(*element, m_units.RawIdsText());
}

bool TbxMLSCCalibManager::LoadFromXml(const tinyxml2::XMLElement *element)
{
    if (!element)
        return false;
    // The RawIDs are read before any setting is taken: a load that fails changes nothing.
    std::optional<ShadingProject::RawIds> ids;
    if (!ShadingProject::ReadRawIds(*element, ids, m_loadError))
        return false;
    if (!CTextDataStorage::LoadFromXml(element))
        return false;
    // The limits are applied before the units are restored, since AddUnit calls FillConfig and
    // would otherwise copy unlimited values into m_cfg.
    LimitLoadedSettings(element);
    // An element without RAW IDs leaves the present units alone; an empty list is a different case
    // and is passed on to RestoreUnits.
    if (ids)
        ShadingProject::RestoreUnits(*ids, m_units, [this](TbxCalibRaw *raw) { return AddUnit(raw); });
    // Sent after settings and units are in place, because the page rebuilds its fields and table
    // from them.
    emit LoadXmlConfigFinish();
    return true;
}
