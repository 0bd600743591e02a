#include "ccm/CCMCalibManager.h"

#include "boardmap/TbxCalibBoardApply.h"
#include "ccm/CCMCalibUnit.h"
#include "ccm/CcmRegisterNames.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"

#include "ColorPatchSampler.h"

#include "model/CommProxy.h"
#include "model/TbxRegItem.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxAtomicWriter.h"
#include "util/TbxBoundedRead.h"
#include "util/TbxLogger.h"

#include <tinyxml2.h>

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QString kName = QStringLiteral("CCM");
const char kCurRawId[] = "CurRawID";
const char kPatchWeight[] = "PatchWeight";

const QString kSourceImageFailed = QStringLiteral("Failed to save the source image bitmap.");
const QString kCorrectedImageFailed = QStringLiteral("Failed to save the correction image bitmap.");
const QString kTextOpenFailed = QStringLiteral("Failed to open the target file for writing.");
const QString kAllTextFailed = QStringLiteral("Failed to write the CCM text file!");
const QString kSetCountRefused = QStringLiteral("In order to apply CCM, you can only select 0~7 sets of result.");
const QString kSameGroup = QStringLiteral("Group number cann't be same.");
const QString kTemperatureOrder = QStringLiteral("Color temperature is not right.");

// Upper bounds of the project's choices, compared as unsigned so that negatives take them.
constexpr quint32 kMaxIspGamma = 3;
constexpr quint32 kMaxTargetGamma = 2;
constexpr quint32 kMaxLabReference = 1;

qint32 ClampUnsigned(qint32 value, quint32 low, quint32 high)
{
    const quint32 v = static_cast<quint32>(value);
    return static_cast<qint32>(v > high ? high : (v < low ? low : v));
}

QString DoubleText(double value)
{
    return QString::asprintf("%.3f", value);
}

QString HexText(qint32 value)
{
    return QStringLiteral("0x%1").arg(QString::number(quint32(value) & 0xFFFFu, 16).rightJustified(4, QLatin1Char('0')));
}

QString MatrixText(const double m[9])
{
    QString text;
    for (int r = 0; r < 3; ++r)
        text += QStringLiteral("%1,  %2,  %3,\n").arg(DoubleText(m[3 * r]), DoubleText(m[3 * r + 1]), DoubleText(m[3 * r + 2]));
    return text;
}

QString MatrixText(const qint32 m[9], bool hex)
{
    QString text;
    for (int r = 0; r < 3; ++r) {
        QString cells[3];
        for (int j = 0; j < 3; ++j)
            cells[j] = hex ? HexText(m[3 * r + j]) : QString::number(m[3 * r + j]);
        text += QStringLiteral("%1,  %2,  %3,\n").arg(cells[0], cells[1], cells[2]);
    }
    return text;
}

QString ManualText(const CCMCalibParam &p)
{
    return QStringLiteral("\n/*Manual double CCM */\n") + MatrixText(p.manualCcm)
           + QStringLiteral("\n/*Manual Fix CCM (Decimal) */\n") + MatrixText(p.manualCcmFixed, false)
           + QStringLiteral("\n/*Manual Fix CCM (Hex-decimal) */\n") + MatrixText(p.manualCcmFixedHex, true);
}

QString FixedSections(const CCMCalibParam &p)
{
    return QStringLiteral("\n/*Fix CCM (Decimal) */\n") + MatrixText(p.ccmFixed, false)
           + QStringLiteral("\n/*Fix CCM (Hex-decimal) */\n") + MatrixText(p.ccmFixedHex, true);
}

// Text mode on disk: every line ends with CR LF.
QByteArray TextModeBytes(const QString &text)
{
    QString crlf = text;
    crlf.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return crlf.toUtf8();
}

QString Stamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
}

QImage ImageOf(TbxCalibRGBBuffer &buffer)
{
    if (!buffer.GetData() || buffer.GetBits() != 32)
        return QImage();
    return QImage(buffer.GetData(), buffer.GetWidth(), buffer.GetHeight(), QImage::Format_RGB32);
}

} // namespace

CCMCalibManager::CCMCalibManager()
{
    m_name = kName;
    RegisterSettings();
}

CCMCalibManager::~CCMCalibManager()
{
    m_tasks.WaitIdle(TbxCalibTaskGroup::DestroyWaitMs);
}

void CCMCalibManager::RegisterSettings()
{
    CCMCalibParam &p = m_calibData.GetParam();
    AddItem(QStringLiteral("ISPGamma"), m_ispGamma);
    AddItem(QStringLiteral("CustomISPGammaPath"), m_customISPGammaPath);
    AddItem(QStringLiteral("CustomTargetGammaPath"), m_customTargetGammaPath);
    AddItem(QStringLiteral("TargetGamma"), m_targetGamma);
    AddItem(QStringLiteral("LabReference"), m_labReference);
    AddItem(new TextDataItem(QStringLiteral("lab_refData"), TEXT_DATA_DOUBLE_ARRAY, &p.refLab[0][0],
                             qint32(sizeof p.refLab)));
    AddItem(QStringLiteral("CustomLabReference"), m_customLabReferencePath);
    AddItem(QStringLiteral("HueCorr"), p.hueCorr);
    AddItem(QStringLiteral("SatCorr"), p.satCorr);
    AddItem(QStringLiteral("AutoGain"), p.autoGain);
    AddItem(QStringLiteral("BT2020"), p.bt2020);
    AddItem(QStringLiteral("ErrCrit"), p.errCriterion);
    AddItem(QStringLiteral("ErrMtx"), p.errMetric);
    AddItem(QStringLiteral("AutoWbGain"), p.autoWbGain);
    AddItem(QStringLiteral("RGain"), m_savedRGain);
    AddItem(QStringLiteral("BGain"), m_savedBGain);
    AddItem(QStringLiteral("DGain"), p.dGain);
    AddItem(QStringLiteral("ManualCCMDouble"), p.manualCcm[0]);
}

void CCMCalibManager::SetRGain(int gain)
{
    m_rGain = ClampUnsigned(gain, 128, 4095);
    m_calibData.GetParam().rGain = m_rGain;
}

void CCMCalibManager::SetBGain(int gain)
{
    m_bGain = ClampUnsigned(gain, 128, 4095);
    m_calibData.GetParam().bGain = m_bGain;
}

void CCMCalibManager::SetDGain(int gain)
{
    m_dGain = ClampUnsigned(gain, 64, 8192);
    m_calibData.GetParam().dGain = m_dGain;
}

CCMCalibUnit *CCMCalibManager::GetUnit(int index) const
{
    return index >= 0 && index < UnitCount() ? m_units[size_t(index)].get() : nullptr;
}

void CCMCalibManager::AddUnit(CCMCalibUnit *unit)
{
    if (unit)
        m_units.emplace_back(unit);
}

bool CCMCalibManager::SetUnitSelected(int index, bool selected)
{
    if (CCMCalibUnit *unit = GetUnit(index))
        unit->SetSelected(selected);
    return true;
}

void CCMCalibManager::RemoveUnit(int index)
{
    if (GetUnit(index))
        m_units.erase(m_units.begin() + index);
}

void CCMCalibManager::ClearUnits()
{
    m_units.clear();
}

void CCMCalibManager::ResetAll()
{
    ClearUnits();
    m_labReference = m_ispGamma = m_targetGamma = 0;
    m_rGain = m_bGain = 128;
    m_dGain = 1024;
}

void CCMCalibManager::LoadUnitData(const CCMCalibUnit *unit)
{
    if (unit)
        m_calibData.GetParam() = unit->GetData();
}

QImage *CCMCalibManager::LoadImage(const QString &path)
{
    if (!TbxBoundedRead::LoadImage(path, m_labImage)) {
        m_labImage = QImage();
        m_lastError = path;
        return nullptr;
    }
    return &m_labImage;
}

void CCMCalibManager::RemoveRaw(TbxCalibRaw *raw)
{
    if (!raw)
        return;
    if (raw == m_calibData.GetCurRaw()) {
        emit SignalCcmDropRaw();
        m_calibData.ClearCurRaw();
        m_calibData.SetCorrected(false);
    }
    for (;;) {
        const auto found = std::find_if(m_units.begin(), m_units.end(),
                                        [raw](const std::unique_ptr<CCMCalibUnit> &u) { return u->GetRaw() == raw; });
        if (found == m_units.end())
            return;
        const CCMCalibUnit *unit = found->get();
        emit SignalCcmRemoveUnit(int(found - m_units.begin()));
        // Without a page (or when it kept the set) the manager removes it itself.
        const auto still = std::find_if(m_units.begin(), m_units.end(),
                                        [unit](const std::unique_ptr<CCMCalibUnit> &u) { return u.get() == unit; });
        if (still != m_units.end())
            m_units.erase(still);
    }
}

void CCMCalibManager::StartCorrectImage()
{
    m_tasks.Start([this]() {
        const bool done = m_calibData.MakeCorrectedImage();
        emit CorrImageFinished(done);
    });
}

void CCMCalibManager::StartColorSample(COLOR_SAMPLE_UNIT_S *record)
{
    if (!record)
        return;
    m_tasks.Start([this, record]() {
        RunColorSample(record);
        emit ColorSampleFinished(*record);
    });
}

void CCMCalibManager::RunColorSample(COLOR_SAMPLE_UNIT_S *record)
{
    if (record)
        ColorPatchSampler(ColorPixelOrder::Bgr).SampleChart(*record, ColorPatchSampler::MiddleGreyPatch);
}

QString CCMCalibManager::CCMText() const
{
    const CCMCalibParam &p = m_calibData.GetParam();
    QString text = QStringLiteral("/*double CCM */\n") + MatrixText(p.ccm) + FixedSections(p);
    if (p.useManualCcm)
        text += ManualText(p);
    return text;
}

QString CCMCalibManager::AllUnitsText() const
{
    const CCMCalibParam &current = m_calibData.GetParam();
    QString text;
    for (const std::unique_ptr<CCMCalibUnit> &unit : m_units) {
        const CCMCalibParam &p = unit->GetData();
        text += QStringLiteral("/* Double CCM */\n") + MatrixText(p.ccm) + FixedSections(p);
        if (current.useManualCcm)
            text += ManualText(current);
        text += QStringLiteral("\n\n");
    }
    return text;
}

void CCMCalibManager::WriteCCMText(QIODevice *device)
{
    if (device)
        device->write(TextModeBytes(CCMText()));
}

void CCMCalibManager::WriteManualCCMText(QTextStream &stream)
{
    stream << ManualText(m_calibData.GetParam());
}

QString CCMCalibManager::SourceImagePath(const QString &folder, const QString &stamp)
{
    return QDir(folder).filePath(QStringLiteral("CCMCalib_Src_%1.bmp").arg(stamp));
}

QString CCMCalibManager::CorrectedImagePath(const QString &folder, const QString &stamp)
{
    return QDir(folder).filePath(QStringLiteral("CCMCalib_Cor_%1.bmp").arg(stamp));
}

QString CCMCalibManager::CorrectedTextPath(const QString &folder, const QString &stamp)
{
    return QDir(folder).filePath(QStringLiteral("CCMCalib_Cor_%1.txt").arg(stamp));
}

bool CCMCalibManager::SaveBitmaps(const QString &folder, const QString &stamp, bool checked)
{
    const bool source = TbxAtomicWriter::WriteImage(SourceImagePath(folder, stamp), ImageOf(TbxCalibManager::GetInstance()->m_preview));
    if (checked && !source) {
        m_lastError = kSourceImageFailed;
        return false;
    }
    const bool corrected = TbxAtomicWriter::WriteImage(CorrectedImagePath(folder, stamp), ImageOf(m_calibData.GetCorrectedBuffer()));
    if (checked && !corrected) {
        m_lastError = kCorrectedImageFailed;
        return false;
    }
    return true;
}

bool CCMCalibManager::WriteText(const QString &path, const QString &text, const QString &failure)
{
    if (TbxAtomicWriter::Save(path, TextModeBytes(text)) != TbxAtomicWriter::WRITTEN) {
        m_lastError = failure;
        return false;
    }
    return true;
}

bool CCMCalibManager::ExportCurrent(const QString &folder)
{
    const QString stamp = Stamp();
    return SaveBitmaps(folder, stamp, true) && WriteText(CorrectedTextPath(folder, stamp), CCMText(), kTextOpenFailed);
}

bool CCMCalibManager::ExportAll(const QString &folder)
{
    const QString stamp = Stamp();
    SaveBitmaps(folder, stamp, false);
    return ExportAllText(folder, stamp);
}

bool CCMCalibManager::ExportAllText(const QString &folder, const QString &stamp)
{
    return WriteText(CorrectedTextPath(folder, stamp), AllUnitsText(), kAllTextFailed);
}

bool CCMCalibManager::CheckUnits(const std::vector<CCMCalibUnit *> &sorted)
{
    for (size_t i = 1; i < sorted.size(); ++i) {
        const CCMCalibUnit *current = sorted[i - 1];
        const CCMCalibUnit *next = sorted[i];
        if (current->GetGroup() == next->GetGroup()) {
            m_lastError = kSameGroup;
            return false;
        }
        if (!(next->GetColorTemp() * 106.25 < current->GetColorTemp() * 93.75)) {
            m_lastError = kTemperatureOrder;
            return false;
        }
    }
    return true;
}

void CCMCalibManager::WriteUnitsToGroup(const std::vector<CCMCalibUnit *> &sorted, int tableCount,
                                        const std::vector<TbxRegItem *> &items)
{
    // items: the table count, then the colour temperature and the matrix of each set.
    if (TbxRegItem *count = items.empty() ? nullptr : items[0])
        count->SetValue(tableCount, 0, false);
    for (size_t i = 0; i < sorted.size(); ++i) {
        const size_t at = 1 + 2 * i;
        if (at >= items.size())
            break;
        if (TbxRegItem *temperature = items[at])
            temperature->SetValue(sorted[i]->GetColorTemp(), 0, false);
        if (TbxRegItem *matrix = at + 1 < items.size() ? items[at + 1] : nullptr) {
            for (int k = 0; k < 9; ++k)
                matrix->SetValue(sorted[i]->GetData().ccmFixedHex[k], k, false);
        }
    }
}

bool CCMCalibManager::ApplyToBoard(int tableCount, CommRequest *request)
{
    if (!CommProxy::getInstance()->IsCommReady()) {
        m_lastError = TbxCalibBoardApply::NotReadyText;
        return false;
    }
    std::vector<CCMCalibUnit *> sorted;
    for (const std::unique_ptr<CCMCalibUnit> &unit : m_units) {
        if (unit->IsSelected())
            sorted.push_back(unit.get());
    }
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CCMCalibUnit *a, const CCMCalibUnit *b) { return a->GetGroup() < b->GetGroup(); });
    if (sorted.empty() || sorted.size() > size_t(MaxBoardSets)) {
        m_lastError = kSetCountRefused;
        return false;
    }
    if (!CheckUnits(sorted))
        return false;
    std::vector<int> entries;
    for (const CCMCalibUnit *unit : sorted)
        entries.push_back(unit->GetGroup());
    const RegisterResolution resolution = CcmRegisterNames::Resolve(m_platformIndex, entries);
    if (!resolution.Found()) {
        m_lastError = resolution.error;
        return false;
    }
    const auto fill = [&](TbxRegGroup &, QString &) {
        WriteUnitsToGroup(sorted, tableCount, resolution.items);
        return true;
    };
    return TbxCalibBoardApply::Apply(*resolution.groups.front(), request, fill, m_lastError, m_boardWaitMs);
}

void CCMCalibManager::SaveToXml(tinyxml2::XMLElement *element)
{
    if (!element)
        return;
    if (const TbxCalibRaw *raw = m_calibData.GetCurRaw())
        element->SetAttribute(kCurRawId, raw->GetRawID());
    m_savedRGain = m_savedBGain = 0;
    CTextDataStorage::SaveToXml(element);
    QStringList weights;
    for (double weight : m_calibData.GetParam().patchWeight)
        weights << QString::asprintf("%.6f", weight);
    element->SetAttribute(kPatchWeight, weights.join(QLatin1Char(',')).toUtf8().constData());
}

bool CCMCalibManager::LoadFromXml(const tinyxml2::XMLElement *element)
{
    if (!element)
        return false;
    // The manager's own numbers are read before any setting is taken: a load that fails
    // changes nothing.
    qint64 rawId = -1;
    const bool hasRawId = element->Attribute(kCurRawId);
    if (hasRawId
        && !ReadWholeAttribute(element, kCurRawId, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), rawId))
        return false;
    std::vector<double> weights;
    QStringList notes;
    if (!ReadPatchWeights(element, weights, notes) || !CheckCorrections(element))
        return false;
    if (!CTextDataStorage::LoadFromXml(element))
        return false;
    CCMCalibParam &p = m_calibData.GetParam();
    m_ispGamma = LimitedChoice(element, "ISPGamma", m_ispGamma, qint32(kMaxIspGamma));
    m_targetGamma = LimitedChoice(element, "TargetGamma", m_targetGamma, qint32(kMaxTargetGamma));
    m_labReference = LimitedChoice(element, "LabReference", m_labReference, qint32(kMaxLabReference));
    p.errCriterion = LimitedSetting(element, "ErrCrit", p.errCriterion, 0, 2);
    p.errMetric = LimitedSetting(element, "ErrMtx", p.errMetric, 0, 1);
    for (double &weight : p.patchWeight)
        weight = std::isnan(weight) ? 1.0 : std::clamp(weight, 1.0, 16.0);
    if (TbxCalibRaw *raw = hasRawId ? TbxCalibManager::GetInstance()->GetRawByID(int(rawId)) : nullptr)
        m_calibData.SetCurRaw(raw);
    std::copy(weights.cbegin(), weights.cend(), p.patchWeight);
    for (const QString &note : notes)
        TbxLogger::getInstance()->AddLog(ORB_LOG_WARNING, note);
    emit LoadXmlConfigFinish();
    return true;
}

bool CCMCalibManager::CheckCorrections(const tinyxml2::XMLElement *element)
{
    const struct {
        const char *attribute;
        double low, high;
    } corrections[] = {{"HueCorr", -1.0, 1.0}, {"SatCorr", 0.0, 4.0}};
    for (const auto &correction : corrections) {
        if (!CheckSetting(element, correction.attribute, correction.low, correction.high))
            return false;
    }
    return true;
}

bool CCMCalibManager::ReadPatchWeights(const tinyxml2::XMLElement *element, std::vector<double> &weights,
                                       QStringList &notes)
{
    const char *text = element->Attribute(kPatchWeight);
    if (!text || !*text)
        return true;
    const QStringList parts = QString::fromUtf8(text).split(QLatin1Char(','));
    const QString name = QStringLiteral("%1/%2").arg(QString::fromUtf8(element->Name()), QLatin1String(kPatchWeight));
    for (int i = 0; i < parts.size() && i < CCM_PATCHES; ++i) {
        double value = 0.0;
        if (!TbxFiniteNumber::ReadDoubleIn(parts[i], std::numeric_limits<double>::lowest(),
                                           std::numeric_limits<double>::max(),
                                           TbxFiniteNumber::Field(QStringLiteral("%1[%2]").arg(name).arg(i)), value,
                                           m_loadError))
            return false;
        weights.push_back(std::clamp(value, 0.0, 16.0));
        if (weights.back() != value)
            notes << QStringLiteral("The project's %1[%2] %3 is limited to %4.\n")
                         .arg(name)
                         .arg(i)
                         .arg(QString::number(value, 'g', QLocale::FloatingPointShortest),
                              QString::number(weights.back(), 'g', QLocale::FloatingPointShortest));
    }
    return true;
}
