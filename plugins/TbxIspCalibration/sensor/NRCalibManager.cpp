/*
 * Groups flat-field RAWs into bright and dark rows by ISO, turns those rows into the noise
 * library's configuration, and keeps the fitted curve, the noise profile and the scores made from
 * it. AddRaw and LoadFromXml only fill the unit lists, so BuildPairs has to follow before there
 * are rows to show or calibrate. StartCalibrate then queues CalibrateTask, which reads the rows
 * through PrepareConfig and reports its end with CalibFinished. The task shares the units, rows,
 * configuration and last error with the other methods without a lock, so they must not be changed
 * until it has finished.
 */
#include "sensor/NRCalibManager.h"

#include "boardmap/TbxCalibBoardApply.h"
#include "modules/TbxCalibModuleOrders.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "sensor/ExposureRegisterNames.h"
#include "sensor/NrUnitData.h"

#include "model/TbxDebugManager.h"
#include "model/TbxRegItem.h"
#include "util/TbxAtomicWriter.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxWholeNumber.h"

#include <QFile>

#include <tinyxml2.h>

#include <algorithm>
#include <vector>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

const QString AlreadyImportedText = QStringLiteral("'%1' is already imported.");
const QString TooFewFramesText = QStringLiteral("'%1' has too few frames.");
const QString OverlapText = QStringLiteral("The ROI contains overlapped ranges. Please check and try again.");
const QString TooFewSetsText = QStringLiteral("Must have 2sets at least!");
const QString TooManySetsText = QStringLiteral("At most %1 ISO sets can be calibrated; %2 rows have a bright RAW.");
const QString PathCopyText = QStringLiteral("An exception occurred[memcpy_s]");
const QString DarkPathCopyText = QStringLiteral("An exception occurred[CMemUtils::SafeMemCpy_s]");
const QString NoMemoryText = QStringLiteral("Memory overflow.");

// The ISO bucket of the pairing rule: ISOs pair within one bucket and less than 50 apart.
constexpr qint32 kIsoBucket = 50;

// The ISO a RAW name carries after "iso" (case-sensitive), 0 without one or when what follows
// is no positive whole number.
qint32 IsoFromName(const QString &name)
{
    // Only the first "iso" counts, and the number must end at an underscore or at the end of the
    // name: "a_iso800_b" is cut to "iso800" and gives 800.
    const int at = name.indexOf(QStringLiteral("iso"));
    if (at < 0)
        return 0;
    QString rest = name.mid(at);
    const int cut = rest.indexOf(QLatin1Char('_'));
    if (cut >= 0)
        rest = rest.left(cut);
    int iso = 0;
    TbxFiniteNumber::ReadInt(rest.mid(3), 1, INT_MAX, iso);
    return iso;
}

// Copies a path in the local encoding into a library field; false when it does not fit.
bool CopyPath(char (&field)[NR_PATH_LEN], const QString &path)
{
    const QByteArray bytes = QFile::encodeName(path);
    // A path of exactly NR_PATH_LEN bytes is refused too, because the field needs one byte for the
    // terminating zero. The size is taken after encoding, as one character can need several bytes.
    if (bytes.size() >= NR_PATH_LEN)
        return false;
    std::memset(field, 0, sizeof field);
    std::memcpy(field, bytes.constData(), size_t(bytes.size()));
    return true;
}

} // namespace

NRCalibManager::NRCalibManager()
    : QObject(nullptr)
    , m_curve(std::make_unique<NRCalibCurve>())
    , m_cfg(std::make_unique<nr_calibration>())
    , m_result(std::make_unique<nr_calibration_res>())
    , m_convIn(std::make_unique<nr_calibration_convin>())
    , m_convOut(std::make_unique<nr_calibration_convout>())
{
    m_name = TbxCalibModuleOrders::NR;
    // These names are also the keys LoadFromXml looks up, so renaming one would lose that setting
    // from projects already saved.
    AddItem(QStringLiteral("SizeX"), m_patchSizeX);
    AddItem(QStringLiteral("SizeY"), m_patchSizeY);
    AddItem(QStringLiteral("Selected"), m_selected);
}

NRCalibManager::~NRCalibManager()
{
    // The task works through this object's rows and units, so the wait has to come before they are
    // deleted.
    m_tasks.WaitIdle(TbxCalibTaskGroup::DestroyWaitMs);
    ClearUnits();
}

void NRCalibManager::ClearUnits()
{
    // The rows borrow their units from the two lists, so they go first and never point at deleted
    // units.
    m_pairs.clear();
    qDeleteAll(m_flatUnits);
    m_flatUnits.clear();
    qDeleteAll(m_blackUnits);
    m_blackUnits.clear();
}

// Returns the units, the curve and the stored settings to their starting state. The ISO ranges,
// the noise profile, the score and the last run's configuration and result stay as they are.
void NRCalibManager::ClearAll()
{
    ClearUnits();
    m_curve->Clear();
    m_selected = 1;
    m_patchSizeX = 0;
    m_patchSizeY = 0;
}

// Takes a RAW in as a new unit owned by this manager, with its ISO read from the name. The rows
// are not rebuilt here, so several RAWs can be added before one call of BuildPairs. Null comes
// back on refusal, with the reason in the last error except for a null RAW.
NRCalibUnit *NRCalibManager::AddRaw(TbxCalibRaw *raw, qint32 kind)
{
    if (!raw)
        return nullptr;
    // Both lists are searched, so a RAW imported as a flat field cannot be imported again as a
    // black one.
    for (const QList<NRCalibUnit *> *list : {&m_flatUnits, &m_blackUnits}) {
        for (const NRCalibUnit *unit : *list) {
            if (unit->GetRaw() == raw) {
                m_lastError = AlreadyImportedText.arg(raw->GetName());
                return nullptr;
            }
        }
    }
    if (raw->GetFrameCount() < NRCalibUnit::MinFrames) {
        m_lastError = TooFewFramesText.arg(raw->GetName());
        return nullptr;
    }
    auto *unit = new NRCalibUnit(raw, kind);
    (kind == NRCalibUnit::Black ? m_blackUnits : m_flatUnits).append(unit);
    unit->SetISO(IsoFromName(raw->GetName()));
    return unit;
}

// For a black unit the row is a position in the black list, while for bright and dark it is a
// position in the paired rows, not in the flat list. Null therefore means either a row out of
// range or a row whose other half is missing.
NRCalibUnit *NRCalibManager::GetUnit(int row, qint32 kind) const
{
    if (kind == NRCalibUnit::Black)
        return row >= 0 && row < m_blackUnits.size() ? m_blackUnits.at(row) : nullptr;
    if (row < 0 || row >= m_pairs.size())
        return nullptr;
    return kind == NRCalibUnit::Bright ? m_pairs.at(row).bright : m_pairs.at(row).dark;
}

void NRCalibManager::RemoveUnit(int row, qint32 kind)
{
    NRCalibUnit *unit = GetUnit(row, kind);
    if (!unit)
        return;
    if (kind == NRCalibUnit::Black)
        m_blackUnits.removeAt(row);
    else
        m_flatUnits.removeOne(unit);
    delete unit;
    // The rows borrowed the unit.
    BuildPairs();
}

// Drops the first unit made from this RAW and does nothing when there is none. The rows are
// rebuilt before the signal, so a receiver already sees the new ones. The index sent is the
// position in the list that held the unit, and it does not tell which list that was.
void NRCalibManager::RemoveRaw(TbxCalibRaw *raw)
{
    for (QList<NRCalibUnit *> *list : {&m_flatUnits, &m_blackUnits}) {
        for (int i = 0; i < list->size(); ++i) {
            if (list->at(i)->GetRaw() != raw)
                continue;
            delete list->takeAt(i);
            BuildPairs();
            emit RemoveUnitSignal(i);
            return;
        }
    }
}

NRCalibUnit *NRCalibManager::FirstUnpaired() const
{
    const auto found = std::find_if(m_flatUnits.begin(), m_flatUnits.end(),
                                    [](const NRCalibUnit *unit) { return !unit->IsPaired(); });
    return found == m_flatUnits.end() ? nullptr : *found;
}

// An equal ISO wins at once; otherwise the smallest difference within the bucket wins, and the
// earlier candidate on a tie. Buckets have fixed borders: 100 and 149 both give 2 and can match,
// but 149 and 150 give 2 and 3 and do not, although they are 1 apart. RAWs without an ISO in the
// name all have 0 and so match each other.
NRCalibUnit *NRCalibManager::Nearest(const QList<NRCalibUnit *> &candidates, qint32 iso,
                                     const std::function<bool(const NRCalibUnit *)> &usable)
{
    NRCalibUnit *best = nullptr;
    qint32 bestDifference = kIsoBucket;
    for (NRCalibUnit *candidate : candidates) {
        if (!usable(candidate))
            continue;
        if (candidate->GetISO() == iso)
            return candidate;
        const qint32 difference = std::abs(candidate->GetISO() - iso);
        if (candidate->GetISO() / kIsoBucket == iso / kIsoBucket && difference < bestDifference) {
            best = candidate;
            bestDifference = difference;
        }
    }
    return best;
}

// The flat list mixes bright and dark units, so asking for a different type gives the opposite
// half. Units already placed in a row are left out.
NRCalibUnit *NRCalibManager::FindPartner(const NRCalibUnit *unit) const
{
    return Nearest(m_flatUnits, unit->GetISO(), [unit](const NRCalibUnit *candidate) {
        return !candidate->IsPaired() && candidate->GetType() != unit->GetType();
    });
}

// Rebuilds all rows from the flat units. A pair is made only when both units are each other's best
// partner, so the result does not simply follow import order. With bright 100, bright 120 and dark
// 125, the search starts at 100 and finds 125, whose own best is 120, and 120 points back to 125.
// That makes the row 120/125, and 100 is picked up by a later round and gets a row alone.
void NRCalibManager::BuildPairs()
{
    m_pairs.clear();
    for (NRCalibUnit *unit : m_flatUnits)
        unit->SetPaired(false);
    while (NRCalibUnit *s = FirstUnpaired()) {
        NRCalibUnit *p = FindPartner(s);
        if (p) {
            // Follow the best partners until they point back.
            NRCalibUnit *q = FindPartner(p);
            // Both ends move one step along the chain, so the unit the search began with may drop
            // out. It stays unpaired and FirstUnpaired returns it again later.
            while (q && q != s) {
                s = p;
                p = q;
                q = FindPartner(p);
            }
            p->SetPaired(true);
        }
        s->SetPaired(true);
        NRCalibPair pair;
        // After following the chain, s can be of either type, so the type decides which side it
        // takes. A missing partner leaves the other side null.
        if (s->GetType() == NRCalibUnit::Dark) {
            pair.bright = p;
            pair.dark = s;
        } else {
            pair.bright = s;
            pair.dark = p;
        }
        m_pairs.append(pair);
    }
    // A full row sorts by its lower ISO, the same value FillIsoRecord writes for it. A row always
    // has at least one unit, so the second return never meets a null pointer.
    const auto key = [](const NRCalibPair &pair) {
        if (pair.bright && pair.dark)
            return std::min(pair.bright->GetISO(), pair.dark->GetISO());
        return (pair.bright ? pair.bright : pair.dark)->GetISO();
    };
    std::stable_sort(m_pairs.begin(), m_pairs.end(),
                     [&key](const NRCalibPair &a, const NRCalibPair &b) { return key(a) < key(b); });
}

// Refuses to start when the ROI of any flat RAW overlaps; black RAWs are not checked. A refusal is
// told only by the return value and the last error, as CalibFinished is emitted by the task alone.
bool NRCalibManager::StartCalibrate()
{
    for (const NRCalibUnit *unit : m_flatUnits) {
        if (unit->GetRaw()->IsRoiOverlapped(true)) {
            m_lastError = OverlapText;
            return false;
        }
    }
    // Cleared before the task is queued, so a run that fails leaves an empty curve and not the
    // previous one.
    m_curve->Clear();
    m_tasks.Start([this]() { CalibrateTask(); });
    return true;
}

// Sets what all records share, taken from the first bright RAW only. The size, bit depth and Bayer
// pattern of the other rows are not compared with it.
void NRCalibManager::FillCommonConfig(const NRCalibUnit &bright)
{
    const TbxCalibRaw &raw = *bright.GetRaw();
    nr_calibration &cfg = *m_cfg;
    cfg.reserved = 1;
    for (int i = 0; i < NR_MAX_BLOCK; ++i) {
        const QRect &r = raw.GetRoi().rect[i];
        cfg.block_rect[i] = {int16_t(r.left()), int16_t(r.top()), int16_t(r.right() - r.left()),
                             int16_t(r.bottom() - r.top())};
    }
    cfg.block_num = NR_MAX_BLOCK;
    const TbxCalibRawBuffer &buffer = raw.GetRawBuffer();
    cfg.width = buffer.GetWidth();
    cfg.height = buffer.GetHeight();
    cfg.bit_depth = buffer.GetBits();
    cfg.bayer_pattern = raw.GetRawOptions().bayer;
    // Rounds the bits up to whole bytes: 8 bits give 7 / 8 + 1 = 1, and 10 bits give 9 / 8 + 1 =
    // 2.
    cfg.raw_byte = (cfg.bit_depth - 1) / 8 + 1;
    cfg.fit_degree = 1;
    cfg.iso_ext_enable = 1;
    cfg.again_max = m_againMax;
    cfg.dcg_level = m_dcgLevel;
}

bool NRCalibManager::FillIsoRecord(const NRCalibPair &pair, int index, QString &error)
{
    nr_iso_info &record = m_cfg->iso_info[index];
    const QString brightPath = pair.bright->GetRawPath();
    if (brightPath.isEmpty()) {
        error = QStringLiteral("Bright raw PathName is empty");
        return false;
    }
    if (!CopyPath(record.bright_path, brightPath)) {
        error = PathCopyText;
        return false;
    }
    if (!pair.dark) {
        // Without a dark RAW the bright file serves as both. The result needs no check, because
        // the same path has just fitted a field of the same length.
        CopyPath(record.dark_path, brightPath);
        record.frame_num = pair.bright->GetFrameNum();
        record.iso = pair.bright->GetISO();
        return true;
    }
    const QString darkPath = pair.dark->GetRawPath();
    if (darkPath.isEmpty()) {
        error = QStringLiteral("dark raw PathName is empty");
        return false;
    }
    if (!CopyPath(record.dark_path, darkPath)) {
        error = DarkPathCopyText;
        return false;
    }
    // The lower values hold for both files: 8 and 6 frames give 6, and ISO 120 with 125 gives 120.
    record.frame_num = std::min(pair.bright->GetFrameNum(), pair.dark->GetFrameNum());
    record.iso = std::min(pair.bright->GetISO(), pair.dark->GetISO());
    return true;
}

// Adds the four black levels and, when one matches the bright ISO, a black RAW. The black RAW is
// optional: without a match, or with a path that is too long, the path stays empty and the run
// goes on.
void NRCalibManager::FillBlackRecord(const NRCalibPair &pair, int index)
{
    nr_iso_info &record = m_cfg->iso_info[index];
    for (int c = 0; c < 4; ++c)
        record.blc[c] = TbxCalibManager::GetInstance()->GetBlackLevel(c);
    NRCalibUnit *black = Nearest(m_blackUnits, pair.bright->GetISO(),
                                 [](const NRCalibUnit *candidate) { return !candidate->IsPaired(); });
    if (!black)
        return;
    // Marks the black RAW as used, so it serves one row only. Rows come in ascending ISO, so the
    // lower one chooses first.
    black->SetPaired(true);
    if (!CopyPath(record.black_path, black->GetRawPath()))
        std::memset(record.black_path, 0, sizeof record.black_path);
}

int NRCalibManager::PrepareConfig(QString &error)
{
    // Starts from zero so that no record or path of an earlier run remains when this one has fewer
    // rows.
    std::memset(static_cast<void *>(m_cfg.get()), 0, sizeof(nr_calibration));
    *m_result = nr_calibration_res();
    // The marks set by FillBlackRecord last from run to run; without this reset a second run would
    // find no free black RAW.
    for (NRCalibUnit *unit : m_blackUnits)
        unit->SetPaired(false);
    const int rows = int(std::count_if(m_pairs.begin(), m_pairs.end(), [](const NRCalibPair &p) { return p.bright; }));
    // The configuration has room for NR_MAX_ISO records.
    if (rows > NR_MAX_ISO) {
        error = TooManySetsText.arg(NR_MAX_ISO).arg(rows);
        return -1;
    }
    int i = 0;
    for (const NRCalibPair &pair : m_pairs) {
        // Rows with only a dark RAW get no record, and i moves only for filled ones, so the
        // records stay without gaps.
        if (!pair.bright)
            continue;
        if (i == 0)
            FillCommonConfig(*pair.bright);
        if (!FillIsoRecord(pair, i, error))
            return -1;
        FillBlackRecord(pair, i);
        ++i;
    }
    return i;
}

// Runs one calibration from start to end. Each return is preceded by CalibFinished, with 0 for
// failure and 1 for success, so a listener waiting for the end hears of it once. The new curve is
// built aside and moved into place only after the library succeeds.
void NRCalibManager::CalibrateTask()
{
    m_lastError.clear();
    m_calibrated = false;
    std::unique_ptr<NRCalibCurve> curve(new (std::nothrow) NRCalibCurve());
    if (!curve) {
        m_lastError = NoMemoryText;
        emit CalibFinished(0);
        return;
    }
    QString error;
    const int n = PrepareConfig(error);
    if (n < 0) {
        m_lastError = error;
        emit CalibFinished(0);
        return;
    }
    m_cfg->iso_num = n;
    if (n < 2) {
        m_lastError = TooFewSetsText;
        emit CalibFinished(0);
        return;
    }
    emit BeginProgressDialog(n);
    const int code = NrCalibMainCall2Raw_wrap(m_cfg.get(), m_result.get());
    if (code != 0) {
        m_lastError = QStringLiteral("NrCalib error(%1) !\n").arg(code);
        // The length is bounded by the buffer, so the text is read correctly even if it fills the
        // buffer without a terminating zero.
        if (m_result->msg_num > 0)
            m_lastError += QString::fromUtf8(m_result->msg, int(qstrnlen(m_result->msg, NR_MSG_LEN)));
        emit CalibFinished(0);
        return;
    }
    // The library's count is limited before it is used as an index into the result arrays.
    const int count = std::clamp(m_result->iso_num, 0, NR_MAX_ISO);
    for (int i = 0; i < count; ++i) {
        curve->iso[i] = m_result->iso_value[i];
        curve->k[i] = float(m_result->kb[i].kb[0].k);
        curve->b[i] = float(m_result->kb[i].kb[0].b);
    }
    curve->count = count;
    curve->plotPoints = m_result->plot_points;
    *m_curve = std::move(*curve);
    // After a success this holds the library's message, so a text here does not by itself mean
    // failure; IsCalibrated tells the two apart.
    m_lastError = QString::fromUtf8(m_result->msg, int(qstrnlen(m_result->msg, NR_MSG_LEN)));
    SortCurve();
    // The curve order and the profile are finished before the flag and the signal, so a receiver
    // finds them complete.
    UpdateNoiseProfile(m_result->coef_calib);
    m_calibrated = true;
    emit CalibFinished(1);
}

// Replaces the profile the scores are computed from. The stored score does not follow until
// UpdateScore is called.
void NRCalibManager::UpdateNoiseProfile(const double (&coef)[NR_COEF_NUM])
{
    std::vector<float> values;
    for (double value : coef)
        values.push_back(float(value));
    m_profile = parse_noise_profile(values);
}

// Writes value only on success and leaves the manager's own setting alone; the caller passes it to
// SetAgainMax for it to reach the next configuration.
bool NRCalibManager::QueryAgainMax(bool read, quint32 &value)
{
    const RegisterResolution resolution =
        ExposureRegisterNames::Resolve(TbxDebugManager::getInstance()->GetDevicePlatform());
    if (!resolution.Found()) {
        m_lastError = resolution.error;
        return false;
    }
    if (read && !TbxCalibBoardApply::ReadGroup(*resolution.groups.front(), m_lastError, m_boardWaitMs))
        return false;
    value = quint32(TbxWholeNumber::TruncWide(resolution.items.front()->GetValue(0)));
    return true;
}

int NRCalibManager::SensorType() const
{
    return NrUnitData::ModelNumber(m_binIndex, TbxDebugManager::getInstance()->GetDeviceCodeName());
}

// Stores the score for GetScore. Changing the ISO range or the bin does not refresh it, so this
// has to be called afterwards.
void NRCalibManager::UpdateScore()
{
    m_score = CalcScore();
}

float NRCalibManager::CalcScore() const
{
    return get_score_from_sensor(m_isoMin, m_isoMax, m_profile, SensorType());
}

float NRCalibManager::CalcSuggestScore() const
{
    return get_score_from_sensor(m_suggestedIsoMin, m_suggestedIsoMax, m_profile, SensorType());
}

qint32 NRCalibManager::GetMaxRangeIso() const
{
    return get_kb_maxrange_iso(m_isoMin, m_isoMax, m_profile);
}

void NRCalibManager::SaveToXml(tinyxml2::XMLElement *element)
{
    if (!element)
        return;
    CTextDataStorage::SaveToXml(element);
    for (const QList<NRCalibUnit *> *list : {&m_flatUnits, &m_blackUnits}) {
        for (const NRCalibUnit *unit : *list) {
            tinyxml2::XMLElement *child = element->GetDocument()->NewElement("CalibUnit");
            child->SetAttribute("rawid", unit->GetRaw()->GetRawID());
            // A bright unit is stored as false in both flags, and a black one has only IsBlack
            // true.
            child->SetAttribute("IsDark", unit->GetType() == NRCalibUnit::Dark ? "true" : "false");
            child->SetAttribute("IsBlack", unit->GetType() == NRCalibUnit::Black ? "true" : "false");
            child->SetAttribute("iso", unit->GetISO());
            child->SetAttribute("frame", unit->GetFrameNum());
            element->InsertEndChild(child);
        }
    }
}

// Restores the settings and units in two passes: first every number is read and checked, then the
// old units are replaced. The RAWs must already be in TbxCalibManager, as units are tied to them
// by ID. Rows are left empty until BuildPairs is called.
bool NRCalibManager::LoadFromXml(const tinyxml2::XMLElement *element)
{
    if (!element)
        return false;
    // The units' numbers are read before anything is taken: a load that fails changes nothing.
    struct Entry
    {
        qint64 rawId, frame, iso;
        qint32 kind;
    };
    std::vector<Entry> entries;
    const auto isTrue = [](const char *text) { return text && QString::fromUtf8(text).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; };
    for (const tinyxml2::XMLElement *child = element->FirstChildElement(); child;
         child = child->NextSiblingElement()) {
        const char *dark = child->Attribute("IsDark");
        // A child without these four attributes is not taken for a unit and is skipped, whereas
        // one that has them with a bad number fails the whole load. IsBlack may be absent and then
        // counts as false.
        if (!child->Attribute("rawid") || !dark || !child->Attribute("iso") || !child->Attribute("frame"))
            continue;
        Entry entry{0, 0, 0, NRCalibUnit::Bright};
        if (!ReadWholeAttribute(child, "rawid", INT_MIN, INT_MAX, entry.rawId) ||
            !ReadWholeAttribute(child, "frame", INT_MIN, INT_MAX, entry.frame) ||
            !ReadWholeAttribute(child, "iso", INT_MIN, INT_MAX, entry.iso))
            return false;
        entry.kind = isTrue(child->Attribute("IsBlack")) ? NRCalibUnit::Black
                     : isTrue(dark)                      ? NRCalibUnit::Dark
                                                         : NRCalibUnit::Bright;
        entries.push_back(entry);
    }
    // The coarse-adjust flag is stored as 0 or 1; another value is no flag.
    if (!CheckWholeSetting(element, "Selected", 0, 1) || !CTextDataStorage::LoadFromXml(element))
        return false;
    m_patchSizeX = LimitedSetting(element, "SizeX", m_patchSizeX, 10, 150);
    m_patchSizeY = LimitedSetting(element, "SizeY", m_patchSizeY, 10, 200);
    ClearUnits();
    for (const Entry &entry : entries) {
        if (entry.rawId == 0)
            continue;
        TbxCalibRaw *raw = TbxCalibManager::GetInstance()->GetRawByID(qint32(entry.rawId));
        if (!raw)
            break;
        auto *unit = new NRCalibUnit(raw, entry.kind);
        unit->SetFrameNum(qint32(entry.frame));
        // The saved ISO is used and not the one in the RAW's name, so a value changed after import
        // is kept.
        unit->SetISO(qint32(entry.iso));
        (entry.kind == NRCalibUnit::Black ? m_blackUnits : m_flatUnits).append(unit);
    }
    emit LoadXmlConfigFinish();
    return true;
}
