/*
 * Turns a list of measured light sources into white balance gains, a white point curve and CbCr
 * limits, and writes them to the board or the project. The units' ratios, temperatures and weights
 * go to the fitting library; its checked result becomes the gains and curve parameters, which then
 * place the units on the curve. The limits are computed separately, from their own ratios, gain
 * and slope. Calculations run as tasks that walk the unit list, so clearing the list waits for
 * them first. The manager owns its units, while the RAWs they point to belong elsewhere.
 */
#include "wbca/AWBCalibManager.h"

#include "boardmap/TbxCalibBoardApply.h"
#include "modules/TbxCalibModuleOrders.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "wbca/AWBCalibUnit.h"
#include "wbca/AwbRegisterNames.h"

#include "model/CommProxy.h"
#include "model/TbxRegItem.h"
#include "util/TbxLogger.h"
#include "util/TbxWholeNumber.h"

#include <tinyxml2.h>

#include <exception>
#include <limits>
#include <memory>
#include <vector>

namespace {

const QString AlreadyImportedText = QStringLiteral("'%1' is already imported.");
const QString LibraryErrorText = QStringLiteral("awb_auto_calibrate error");
const QString MissingItemText = QStringLiteral("Can not find %1.");
const char *const kUnitElement = "AWBCalibUnit";

// The grey patches between the white and the black patch of the 24-patch chart.
constexpr int kFirstGreyPatch = 19;
constexpr int kGreyPatchCount = 4;

} // namespace

AWBCalibManager::AWBCalibManager()
    : QObject(nullptr)
{
    m_name = TbxCalibModuleOrders::AWB;
    AddItem(QStringLiteral("Mode"), m_mode);
    AddItem(QStringLiteral("RGain"), m_rGain);
    AddItem(QStringLiteral("BGain"), m_bGain);
    AddItem(QStringLiteral("ShowDecimal"), m_showDecimal);
}

AWBCalibManager::~AWBCalibManager()
{
    // The tasks capture this and use its members, so they are waited for before destruction goes
    // on.
    m_tasks.WaitIdle(TbxCalibTaskGroup::DestroyWaitMs);
    ClearUnits();
}

AWBCalibUnit *AWBCalibManager::GetUnit(int index) const
{
    return index >= 0 && index < m_units.size() ? m_units.at(index) : nullptr;
}

AWBCalibUnit *AWBCalibManager::AddRaw(TbxCalibRaw *raw)
{
    if (!raw)
        return nullptr;
    // RAWs are compared by pointer, before anything is allocated, so a refused RAW leaves the list
    // as it was.
    for (const AWBCalibUnit *unit : m_units) {
        if (unit->GetRaw() == raw) {
            m_lastError = AlreadyImportedText.arg(raw->GetName());
            return nullptr;
        }
    }
    auto *unit = new AWBCalibUnit(raw);
    m_units.append(unit);
    const CALIB_ROI_S &roi = raw->GetRoi();
    // A RAW of another scene, or one whose region is not set, still becomes a unit, but without
    // zones; its ratios read 0 until zones are added.
    if (raw->GetScene() == TbxCalibRaw::SCENE_CHART24 && roi.set) {
        for (int patch = kFirstGreyPatch; patch < kFirstGreyPatch + kGreyPatchCount; ++patch) {
            // The region's rectangles include their last row and column.
            const QRect &rect = roi.rect[patch];
            AWBWhiteZone zone;
            // Zones exclude their right and bottom edge. A rectangle over columns 10 to 19 has
            // right() = 19 and gives the zone 10 to 20, which MeasureZone walks as ten columns.
            zone.left = rect.left();
            zone.top = rect.top();
            zone.right = rect.right() + 1;
            zone.bottom = rect.bottom() + 1;
            // Measured before AddZone, because the unit stores a copy. When the measurement stops
            // early, the zone keeps its initial ratios.
            unit->MeasureZone(zone, zone.rg, zone.bg);
            unit->AddZone(zone);
        }
    }
    unit->SetInputTemperature(raw->GetTemperature());
    return unit;
}

void AWBCalibManager::RemoveRaw(TbxCalibRaw *raw)
{
    if (!raw)
        return;
    for (int i = 0; i < m_units.size(); ++i) {
        if (m_units.at(i)->GetRaw() == raw) {
            // A directly connected handler may shorten m_units during the emit, so the search
            // returns at once instead of going on with a stale index.
            emit RemoveUnit(i);
            return;
        }
    }
}

bool AWBCalibManager::DeleteUnit(int index)
{
    if (index < 0 || index >= m_units.size())
        return false;
    // takeAt takes the pointer out of the list before the unit is freed, so the list holds no
    // dangling entry.
    delete m_units.takeAt(index);
    return true;
}

void AWBCalibManager::ClearUnits()
{
    // A zone refresh may still walk the units.
    m_tasks.WaitIdle(TbxCalibTaskGroup::DestroyWaitMs);
    qDeleteAll(m_units);
    m_units.clear();
}

void AWBCalibManager::FindKeyIlluminants()
{
    int found = 0;
    for (int i = 0; i < m_units.size() && found < 3; ++i) {
        // Units are numbered from 1 for the library: marks on list entries 0 and 2 give 1 and 3.
        // The search ends after three marks, so later ones have no effect.
        if (m_units.at(i)->IsKeyIlluminant())
            m_source.key_light[found++] = i + 1;
    }
}

bool AWBCalibManager::CalibrateCurve()
{
    // m_source lives on between runs, so the lists are emptied before they are refilled. The same
    // index in all three must mean the same unit, and the key light numbers refer to this order
    // too.
    m_source.light_temp.clear();
    m_source.light_ratio.clear();
    m_source.light_weight.clear();
    m_source.key_light[0] = 0;
    for (AWBCalibUnit *unit : m_units) {
        m_source.light_temp.push_back(unit->GetInputTemperature());
        m_source.light_ratio.push_back({double(unit->GetRG()), double(unit->GetBG())});
        m_source.light_weight.push_back(unit->GetWeight());
    }
    FindKeyIlluminants();
    m_source.gain_mode = m_userGain ? 1 : 0;
    // Without user gains the library gets 0 for both, whatever an earlier fit left in m_rGain and
    // m_bGain.
    m_source.fixed_r_gain = m_userGain ? m_rGain : 0;
    m_source.fixed_b_gain = m_userGain ? m_bGain : 0;
    // Exceptions are turned into an error text here, because this runs in a pool task and the page
    // learns of a failure through the finishing signal's state.
    try {
        awb_auto_calibrate(&m_source, &m_result);
    } catch (const std::exception &e) {
        m_lastError = LibraryErrorText + QStringLiteral(": ") + QString::fromLocal8Bit(e.what());
        return false;
    } catch (...) {
        m_lastError = LibraryErrorText;
        return false;
    }
    // All eight results are checked before one is stored, so a rejected fit leaves the previous
    // gains and curve whole. Converting a double that does not fit an int would be undefined.
    bool fits =
        TbxWholeNumber::TruncFitsInt(m_result.static_r_gain) && TbxWholeNumber::TruncFitsInt(m_result.static_b_gain);
    for (int i = 0; i < 6; ++i)
        fits = fits && TbxWholeNumber::TruncFitsInt(m_result.curve_para[i]);
    if (!fits) {
        m_lastError = LibraryErrorText + QStringLiteral(": the fitted gains or curve are out of range");
        return false;
    }
    // The fraction is cut off, 271.9 to 271. Gains the user entered are replaced as well, by those
    // the library returns.
    m_rGain = quint16(qint32(m_result.static_r_gain));
    m_bGain = quint16(qint32(m_result.static_b_gain));
    for (int i = 0; i < 6; ++i)
        m_curvePara[i] = qint32(m_result.curve_para[i]);
    return true;
}

// The calculations' signals reach the GUI thread queued, after the results are complete.
void AWBCalibManager::StartCurveCalibration()
{
    m_tasks.Start([this]() {
        // Placing the units needs the new gains and curve, so it follows only a successful fit.
        // After a failure the old curve samples and unit temperatures stay.
        const bool state = CalibrateCurve();
        if (state)
            EstimateUnitTemperatures();
        QMetaObject::invokeMethod(this, [this, state]() { emit AWBCalibFinished(state); }, Qt::QueuedConnection);
    });
}

void AWBCalibManager::StartCrCbCalibration()
{
    m_tasks.Start([this]() {
        CalibrateCrCb();
        QMetaObject::invokeMethod(this, [this]() { emit AWBCalibCrCbFinished(true); }, Qt::QueuedConnection);
    });
}

void AWBCalibManager::StartWhiteZoneRefresh()
{
    m_tasks.Start([this]() {
        for (AWBCalibUnit *unit : m_units) {
            // A unit without a RAW has no pixels to measure and keeps the ratios it was given.
            if (unit->GetRaw())
                unit->RefreshZones();
        }
        QMetaObject::invokeMethod(this, [this]() { emit RefreshWhiteZoneFinished(); }, Qt::QueuedConnection);
    });
}

bool AWBCalibManager::Apply(const RegisterResolution &resolution,
                            const std::function<void(const RegisterResolution &resolution)> &fill,
                            CommRequest *request)
{
    if (!CommProxy::getInstance()->IsCommReady()) {
        m_lastError = TbxCalibBoardApply::NotReadyText;
        return false;
    }
    if (!resolution.Found()) {
        m_lastError = resolution.error;
        return false;
    }
    // Every item must be there before anything is read or written.
    for (size_t i = 0; i < resolution.items.size(); ++i) {
        if (!resolution.items[i]) {
            m_lastError = MissingItemText.arg(resolution.itemNames.value(int(i)));
            return false;
        }
    }
    const auto fillGroup = [&](TbxRegGroup &, QString &) {
        fill(resolution);
        return true;
    };
    return TbxCalibBoardApply::Apply(*resolution.groups.front(), request, fillGroup, m_lastError, m_boardWaitMs);
}

bool AWBCalibManager::ApplyCurveToBoard(CommRequest *request)
{
    const auto fill = [this](const RegisterResolution &resolution) {
        TbxRegItem *gains = resolution.items[0];
        // The outer two values are the fitted gains. The middle two are fixed at 256, the scale on
        // which a gain of 512 and a ratio of 0.5 balance to 256.
        const double values[4] = {double(m_rGain), 256.0, 256.0, double(m_bGain)};
        for (int i = 0; i < 4; ++i)
            gains->SetValue(values[i], i, false);
        for (int i = 0; i < 6; ++i)
            resolution.items[1]->SetValue(double(m_curvePara[i]), i, false);
    };
    return Apply(AwbRegisterNames::ResolveStaticGains(m_devicePlatform), fill, request);
}

bool AWBCalibManager::ApplyCrCbToBoard(CommRequest *request)
{
    const auto fill = [this](const RegisterResolution &resolution) {
        // The items must come in the order of CbCrLimit, since the limit's number picks both the
        // table row and the register item.
        for (int limit = 0; limit < CbCrLimitCount; ++limit) {
            for (int i = 0; i < CbCrEntries; ++i)
                resolution.items[size_t(limit)]->SetValue(double(m_cbcr[size_t(limit)][size_t(i)]), i, false);
        }
    };
    return Apply(AwbRegisterNames::ResolveCbCrTrack(m_devicePlatform), fill, request);
}

void AWBCalibManager::SaveToXml(tinyxml2::XMLElement *element)
{
    if (!element)
        return;
    CTextDataStorage::SaveToXml(element);
    for (AWBCalibUnit *unit : m_units)
        unit->SaveToXml(element->InsertNewChildElement(kUnitElement));
}

bool AWBCalibManager::LoadFromXml(const tinyxml2::XMLElement *element)
{
    if (!element)
        return false;
    // The units are read before anything is taken: a load that fails changes nothing.
    if (!CheckWholeSetting(element, "ShowDecimal", 0, 1))
        return false;
    // Held by unique_ptr so that a return on a bad child frees the units read so far.
    std::vector<std::unique_ptr<AWBCalibUnit>> units;
    QStringList notes;
    const TbxCalibManager *raws = TbxCalibManager::GetInstance();
    for (const tinyxml2::XMLElement *child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        qint64 rawId = -1;
        if (child->Attribute("RawID")
            && !ReadWholeAttribute(child, "RawID", std::numeric_limits<qint32>::min(),
                                   std::numeric_limits<qint32>::max(), rawId))
            return false;
        // The RAW is looked up right here, so the RAW list must be loaded before this element. A
        // missing or negative RawID gives a unit without a RAW.
        TbxCalibRaw *raw = rawId >= 0 && raws ? raws->GetRawByID(qint32(rawId)) : nullptr;
        units.push_back(std::make_unique<AWBCalibUnit>(raw));
        if (!units.back()->LoadFromXml(child)) {
            m_loadError = units.back()->GetLoadError();
            return false;
        }
        notes += units.back()->TakeLoadNotes();
    }
    if (!CTextDataStorage::LoadFromXml(element))
        return false;
    // The units' limited values are noted only for a project that is taken.
    for (const QString &note : notes)
        TbxLogger::getInstance()->AddLog(ORB_LOG_WARNING, note);
    m_mode = LimitedSetting(element, "Mode", m_mode, 0, 1);
    m_userGain = m_mode == 1;
    // The old units go only now, after the last check that can fail. ClearUnits also waits for
    // running tasks before the list changes.
    ClearUnits();
    for (std::unique_ptr<AWBCalibUnit> &unit : units)
        m_units.append(unit.release());
    // Emitted last, so that a directly connected slot already sees the new units and mode.
    emit RefreshAllParams();
    return true;
}
