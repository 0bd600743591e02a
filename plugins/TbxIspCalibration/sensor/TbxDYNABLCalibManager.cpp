/*
 * Calibrates the dynamic black level from black RAWs: per ISO slot it finds the mean of an
 * optical-black window and how far that lies from the mean of the rows below it. MakeRunInput
 * copies the settings and units, Run picks one unit per slot and has StatUnit read its file,
 * InterpolateSlots moves the results to the nominal ISOs, and Store takes over the finished
 * tables. Export and the board writes work from those stored tables. Run walks the units in list
 * order and its slot only moves upwards, so SortUnits has to come before a run. Failures leave
 * their text in m_lastError.
 */
#include "sensor/TbxDYNABLCalibManager.h"

#include "boardmap/TbxCalibBoardApply.h"
#include "modules/TbxCalibModuleOrders.h"
#include "rawlist/TbxCalibManager.h"
#include "rawlist/TbxCalibRaw.h"
#include "rawlist/TbxCalibRawOptions.h"
#include "sensor/DYNABLCCalibUnit.h"
#include "shading/ShadingTextExport.h"

#include "model/CommProxy.h"
#include "model/TbxRegItem.h"
#include "util/TbxFiniteNumber.h"
#include "util/TbxBoundedRead.h"

#include <QFile>
#include <QtEndian>

#include <tinyxml2.h>

#include <algorithm>
#include <new>
#include <limits>

namespace {

const QString ObRectErrorText = QStringLiteral("Input OB rect parameters error.");
const QString FileOpenErrorText = QStringLiteral("File open fail.");
const QString RawImageErrorText = QStringLiteral("Raw image error.");
const QString NoMemoryText = QStringLiteral("Allocate memory fail.");
const QString StatisticsErrorText = QStringLiteral("BLC Statistc error.");
const QString FramesMissingText = QStringLiteral("The RAW file %1 holds %2 frames, fewer than the %3 to use.");
const QString FrameReadErrorText = QStringLiteral("Failed to read frame %1 of the RAW file %2.");
const QString ThresholdText = QStringLiteral("%1 %2 is not within 0 to %3.");
const QString ThresholdOrderText = QStringLiteral("ThrLow %1 is not below ThrHigh %2.");
const QString ExportOpenErrorText = QStringLiteral("Failed to open the target file for writing.");
const QString ClippedText = QStringLiteral("The black frames of %1 are clipped: %2 % of the samples of its %3 lie at "
                                           "0 or at the white %4 (at most 5 % are taken).");
const QString AlreadyImportedText = QStringLiteral("'%1' is already imported.");

// The nominal ISO of a slot: 100 x 2^slot.
quint32 SlotIso(int slot)
{
    // Slot 0 is ISO 100, slot 1 is 200, slot 3 is 800.
    return 100u << slot;
}

// A table on the 14-bit scale from the bit depth of the tool's RAW options.
qint32 ToFourteenBits(qint32 value, qint32 bitsIndex)
{
    // The index selects a depth, it is not the depth itself. An offset of 6 at index 0 becomes 96
    // and at index 1 becomes 24. The shift at index 2 rounds down, so -5 becomes -2 and not -1.
    // Any other index leaves the value as it is.
    switch (bitsIndex) {
    case 0:
        return value * 16;
    case 1:
        return value * 4;
    case 2:
        return value >> 2;
    default:
        return value;
    }
}

// Sums of the samples that lie strictly between the thresholds; and of all samples, how many
// lie at 0 or at the white of the bit depth, counted in the same pass.
struct Sum
{
    quint64 total = 0;
    quint64 count = 0;
    quint64 seen = 0;
    quint64 clipped = 0;

    // The samples are those of a whole frame and first is an index into it, so a window is added
    // row by row. Sums run on over all frames of a unit.
    void Add(const quint16 *samples, qint64 first, qint64 count_, qint32 low, qint32 high, qint32 white)
    {
        for (qint64 i = first; i < first + count_; ++i) {
            const qint32 v = samples[i];
            // Counted before the threshold test, because thresholds that leave out 0 and the white
            // would otherwise hide the clipping.
            clipped += v == 0 || v == white;
            if (low < v && v < high) {
                total += quint64(v);
                ++count;
            }
        }
        seen += quint64(count_);
    }
    // Black frames hold their level clear of both ends of the range: a read noise of half the
    // pedestal puts 2.3 % of the samples at 0. Beyond 5 % the noise is cut there and the level
    // of the samples between the thresholds is no black level.
    bool Clipped() const { return clipped * 20 > seen; }
    // Gives 0 when no sample was added, which avoids a division by zero.
    double ClippedPercent() const { return seen > 0 ? 100.0 * double(clipped) / double(seen) : 0.0; }
};

// The white of the RAW options' bit depth; the largest 16-bit word for an unknown one.
qint32 WhiteOf(qint32 bitsIndex)
{
    // A depth of 10 bits gives 1023, one of 12 bits 4095.
    const int bits = TbxCalibRawFormat::BitDepth(bitsIndex);
    return bits > 0 ? (qint32(1) << bits) - 1 : 65535;
}

// Joins one value per unit in list order, with a comma after the last one too. Lists made from the
// same units therefore match index by index, which LoadFromXml relies on.
template <typename Units, typename Value>
QString Entries(const Units &units, Value value)
{
    QString text;
    for (const DYNABLCCalibUnit *unit : units)
        text += QString::number(value(unit)) + QLatin1Char(',');
    return text;
}

} // namespace

TbxDYNABLCalibManager::TbxDYNABLCalibManager()
    : QObject(nullptr)
{
    m_name = TbxCalibModuleOrders::DYNABLC;
    RegisterSettings();
}

// The wait comes first because a running task holds this and posts its result to it.
TbxDYNABLCalibManager::~TbxDYNABLCalibManager()
{
    m_tasks.WaitIdle(TbxCalibTaskGroup::DestroyWaitMs);
    ClearUnits();
}

// LoadFromXml checks OBWidth and OBHeight under these same names, so a name changed here has to
// change there as well.
void TbxDYNABLCalibManager::RegisterSettings()
{
    AddItem(QStringLiteral("OBx"), m_obX);
    AddItem(QStringLiteral("OBy"), m_obY);
    AddItem(QStringLiteral("OBWidth"), m_obWidth);
    AddItem(QStringLiteral("OBHeight"), m_obHeight);
    AddItem(QStringLiteral("ThrLow"), m_thrLow);
    AddItem(QStringLiteral("ThrHigh"), m_thrHigh);
}

DYNABLCCalibUnit *TbxDYNABLCalibManager::GetUnit(int index) const
{
    // The unsigned comparison also turns away negative indexes, since -1 becomes 4294967295. The
    // manager keeps ownership of the unit returned.
    return quint32(index) < quint32(m_units.size()) ? m_units.at(index) : nullptr;
}

// Takes the text from the first "ISO" in the name, in either case, up to the next underscore:
// "black_iso400_30" gives "ISO400" and then 400. A name without "ISO", or with a text after it
// that is not accepted as a number, leaves the unit's ISO as it was.
void TbxDYNABLCalibManager::SetIsoFromName(DYNABLCCalibUnit &unit) const
{
    const QString name = unit.GetRaw()->GetName().toUpper();
    const int at = name.indexOf(QStringLiteral("ISO"));
    if (at < 0)
        return;
    QString rest = name.mid(at);
    const int cut = rest.indexOf(QLatin1Char('_'));
    if (cut >= 0)
        rest = rest.left(cut);
    int iso = 0;
    QString unused;
    if (TbxFiniteNumber::ReadIntIn(rest.mid(3), std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), {}, iso,
                                   unused))
        unit.SetISO(iso);
}

// Keeps at most one unit per RAW. Returns null both for a null RAW and for a duplicate, but only
// the duplicate sets m_lastError. A new unit goes to the end of the list, whatever its ISO, and
// starts out using all frames of its RAW.
DYNABLCCalibUnit *TbxDYNABLCalibManager::AddUnit(TbxCalibRaw *raw)
{
    if (!raw)
        return nullptr;
    for (const DYNABLCCalibUnit *unit : m_units) {
        if (unit->GetRaw() == raw) {
            m_lastError = AlreadyImportedText.arg(raw->GetName());
            return nullptr;
        }
    }
    auto *unit = new DYNABLCCalibUnit(raw);
    SetIsoFromName(*unit);
    unit->SetFrameTotalNum(raw->GetFrameCount());
    unit->SetFrameUseNum(raw->GetFrameCount());
    m_units.append(unit);
    return unit;
}

void TbxDYNABLCalibManager::RemoveUnit(DYNABLCCalibUnit *unit)
{
    // The unit is deleted only if it was in the list, so a pointer this manager does not hold is
    // left alone.
    if (m_units.removeOne(unit))
        delete unit;
}

void TbxDYNABLCalibManager::ClearUnits()
{
    qDeleteAll(m_units);
    m_units.clear();
}

// Only announces the index; the unit stays in the list until RemoveUnit is called for it. The loop
// ends right after the signal because a receiver may have changed the list by then.
void TbxDYNABLCalibManager::RemoveRaw(TbxCalibRaw *raw)
{
    for (int i = 0; i < m_units.size(); ++i) {
        if (m_units.at(i)->GetRaw() == raw) {
            emit RemoveUnitSignal(i);
            return;
        }
    }
}

// An insertion sort by rising ISO. Each unit goes before the first one with a greater ISO, so
// equal ISOs keep their order: 400, 50, 100 becomes 50, 100, 400.
void TbxDYNABLCalibManager::SortUnits()
{
    QList<DYNABLCCalibUnit *> sorted;
    for (DYNABLCCalibUnit *unit : m_units) {
        const quint32 iso = quint32(unit->GetISO());
        // ISOs below 100 gather at the front, the last one met coming first. Their order does not
        // matter to the result because Run skips them.
        if (iso <= 99) {
            sorted.prepend(unit);
            continue;
        }
        const auto greater = std::find_if(sorted.begin(), sorted.end(), [iso](const DYNABLCCalibUnit *other) {
            return quint32(other->GetISO()) > iso;
        });
        sorted.insert(greater, unit);
    }
    m_units = sorted;
}

// Everything is copied by value, so a run in the background does not see later edits to the units
// or settings and needs no lock for them.
TbxDYNABLCalibManager::RunInput TbxDYNABLCalibManager::MakeRunInput() const
{
    RunInput input;
    for (const DYNABLCCalibUnit *unit : m_units) {
        const RAW_OPTIONS_S &options = unit->GetRaw()->GetRawOptions();
        input.units.push_back(
            {unit->GetRaw()->GetRawPath(), options.width, options.height, unit->GetISO(), unit->GetFrameUseNum()});
    }
    input.obX = m_obX;
    input.obY = m_obY;
    input.obWidth = m_obWidth;
    input.obHeight = m_obHeight;
    input.thrLow = m_thrLow;
    input.thrHigh = m_thrHigh;
    // The bit depth comes from the options common to all RAWs, whereas width and height are each
    // RAW's own.
    input.bitsIndex = TbxCalibManager::GetInstance()->m_rawOptions.bits;
    return input;
}

// Measures one unit over all its frames to use. On failure error is set and the means in stat are
// not written.
bool TbxDYNABLCalibManager::StatUnit(const RunInput &in, const RunUnit &unit, DYNABLC_ISO_STAT_S &stat,
                                     QString &error)
{
    // Widened to 64 bits so that the sums and products below, such as the bytes of a frame, do not
    // overflow 32 bits.
    const qint64 width = unit.width;
    const qint64 height = unit.height;
    // The OB rows lie in the frame above at least one active row.
    if (in.obWidth < 1 || in.obHeight < 1 || in.obX < 0 || in.obY < 0 || qint64(in.obX) + in.obWidth > width ||
        qint64(in.obY) + in.obHeight >= height) {
        error = ObRectErrorText;
        return false;
    }
    QFile file(unit.path);
    QString reason;
    if (unit.path.isEmpty()
        || TbxBoundedRead::Open(file, TbxBoundedRead::ANY_SIZE, QIODevice::ReadOnly, &reason) != TbxBoundedRead::READ) {
        error = TbxBoundedRead::Explain(QStringLiteral("%1 (%2)").arg(FileOpenErrorText, unit.path), unit.path, reason);
        return false;
    }
    const qint64 samples = width * height;
    // A sample count above zero also keeps the division by frameBytes below valid.
    if (samples <= 0 || unit.frames <= 0) {
        error = RawImageErrorText;
        return false;
    }
    // Every frame to use is in the file: a missing one would count as a black frame.
    const qint64 frameBytes = samples * 2;
    // The division drops a partial frame: a file of two and a half frames holds 2.
    if (file.size() / frameBytes < unit.frames) {
        error = FramesMissingText.arg(unit.path).arg(file.size() / frameBytes).arg(unit.frames);
        return false;
    }
    std::vector<quint16> frame;
    try {
        // One buffer of a single frame serves all frames, so memory does not grow with the frame
        // count.
        frame.resize(size_t(samples));
    } catch (const std::bad_alloc &) {
        error = NoMemoryText;
        return false;
    }
    const qint64 activeStart = qint64(in.obY) + in.obHeight;
    const qint32 white = WhiteOf(in.bitsIndex);
    Sum ob;
    Sum active;
    for (qint32 f = 0; f < unit.frames; ++f) {
        char *bytes = reinterpret_cast<char *>(frame.data());
        qint64 got = 0;
        while (got < frameBytes) {
            // A read may return fewer bytes than asked for, hence the loop until the frame is
            // full. Zero or a negative result ends it.
            const qint64 n = file.read(bytes + got, frameBytes - got);
            if (n <= 0)
                break;
            got += n;
        }
        // A file that shrank or failed to read since its size was taken counts no frame it lacks.
        if (got < frameBytes) {
            error = FrameReadErrorText.arg(f + 1).arg(unit.path);
            return false;
        }
        // The file holds 16-bit little-endian words; they are converted in place to the byte order
        // of the host.
        qFromLittleEndian<quint16>(frame.data(), samples, frame.data());
        // The window takes only its own columns, the active area below it takes full rows. Rows
        // above the window and the columns beside it count for neither.
        for (qint64 y = in.obY; y < activeStart; ++y)
            ob.Add(frame.data(), y * width + in.obX, in.obWidth, in.thrLow, in.thrHigh, white);
        for (qint64 y = activeStart; y < height; ++y)
            active.Add(frame.data(), y * width, width, in.thrLow, in.thrHigh, white);
    }
    // No sample between the thresholds in the OB window or the active rows: no level to take.
    if (ob.count == 0 || active.count == 0) {
        error = StatisticsErrorText;
        return false;
    }
    // Both regions have to pass. With 100 samples, 5 clipped ones are still taken (5 x 20 is not
    // above 100) and 6 are refused.
    for (const auto &[region, sum] : {std::make_pair("optical-black window", &ob), std::make_pair("active rows", &active)}) {
        if (sum->Clipped()) {
            error = ClippedText.arg(unit.path)
                        .arg(sum->ClippedPercent(), 0, 'f', 2)
                        .arg(QLatin1String(region))
                        .arg(white);
            return false;
        }
    }
    // The means are cut to whole numbers before they are subtracted: 64.5 and 66.9 become 64 and
    // 66, and the difference is -2. It is negative when the active rows are the brighter region.
    stat.obMean = qint32(ob.total / ob.count);
    stat.activeMean = qint32(active.total / active.count);
    stat.obDiff = stat.obMean - stat.activeMean;
    return true;
}

// Fills each slot's value at its nominal ISO from the measured groups on either side. It may work
// in place because it reads only the group fields and writes only the slot fields. Slots from
// count on are left untouched.
void TbxDYNABLCalibManager::InterpolateSlots(DYNABLC_ISO_STAT_S (&stats)[IsoSlotCount], int count)
{
    for (int s = 0; s < count && s < IsoSlotCount; ++s) {
        const quint32 b = SlotIso(s);
        // The last group is the fallback when no earlier one reaches the nominal ISO, so the
        // search leaves it out.
        int i = count - 1;
        for (int g = 0; g + 1 < count; ++g) {
            if (quint32(stats[g].groupIso) >= b) {
                i = g;
                break;
            }
        }
        const DYNABLC_ISO_STAT_S &upper = stats[i];
        const DYNABLC_ISO_STAT_S &lower = stats[i > 0 ? i - 1 : 0];
        const quint32 lowIso = quint32(lower.groupIso);
        const quint32 highIso = quint32(upper.groupIso);
        const qint16 lowDiff = qint16(lower.obDiff);
        const qint16 highDiff = qint16(upper.obDiff);
        qint32 offset;
        qint32 level;
        // Outside the measured range the nearest group's value is held, not extrapolated. For the
        // first group lower and upper are the same entry, and one of these two cases takes it, so
        // the span below is never zero.
        if (lowIso >= b) {
            offset = lowDiff;
            level = lower.obMean;
        } else if (highIso <= b) {
            offset = highDiff;
            level = upper.obMean;
        } else {
            // With differences of 2 at ISO 100 and 8 at ISO 250, the slot of ISO 200 has along 100
            // and span 150, which gives 2 + 6 x 100 / 150 = 6.
            const qint64 along = qint64(b) - lowIso;
            const qint64 span = qint64(highIso) - lowIso;
            offset = qint16(lowDiff + qint64(highDiff - lowDiff) * along / span);
            level = qint32(lower.obMean + qint64(upper.obMean - lower.obMean) * along / span);
        }
        stats[s].slotOffset = offset;
        stats[s].slotObBlc = level;
    }
}

bool TbxDYNABLCalibManager::CheckThresholds(const RunInput &input, QString &error)
{
    // Samples strictly between the thresholds count: 0 to the largest 16-bit word plus one.
    const qint32 top = qint32(1) << 16;
    for (const auto &[name, value] : {std::make_pair("ThrLow", input.thrLow), std::make_pair("ThrHigh", input.thrHigh)}) {
        if (value < 0 || value > top) {
            error = ThresholdText.arg(QLatin1String(name)).arg(value).arg(top);
            return false;
        }
    }
    // Equal thresholds are refused since nothing lies strictly between them. Neighbours such as 10
    // and 11 pass here, but then no sample counts and StatUnit reports the statistics error.
    if (input.thrLow >= input.thrHigh) {
        error = ThresholdOrderText.arg(input.thrLow).arg(input.thrHigh);
        return false;
    }
    return true;
}

// Works on its input and local data and leaves the stored tables to Store, which lets it run
// outside the GUI thread.
TbxDYNABLCalibManager::RunResult TbxDYNABLCalibManager::Run(const RunInput &input)
{
    RunResult result;
    // Without units the thresholds are not checked; the run succeeds with a count of 1 and tables
    // of zeros.
    if (!input.units.empty() && !CheckThresholds(input, result.error))
        return result;
    DYNABLC_ISO_STAT_S stats[IsoSlotCount] = {};
    int group = 0;
    quint32 nominal = 100;
    for (const RunUnit &unit : input.units) {
        const quint32 iso = quint32(unit.iso);
        if (iso <= 99)
            continue;
        // A unit opens the next slot once its ISO is more than one and a half times the nominal
        // one. From 100, ISO 150 stays in slot 0 while 200 moves to slot 1, whose own limit is
        // then 300. One unit moves on by one slot at most.
        if (iso > nominal + nominal / 2) {
            // Once the last slot has been used, the units that follow are ignored and the run goes
            // on with what it has.
            if (++group == IsoSlotCount) {
                group = IsoSlotCount - 1;
                break;
            }
            nominal *= 2;
        }
        DYNABLC_ISO_STAT_S &stat = stats[group];
        // The distances are unsigned, so an ISO below the nominal one wraps to a huge distance and
        // gives way to one at or above it. At nominal 200, a held 160 is replaced by 200, and a
        // later 250 does not replace that (0 against 50). On a tie the later unit wins.
        if (stat.groupIso == 0 || quint32(stat.groupIso) - nominal >= iso - nominal) {
            stat.frameNum = unit.frames;
            stat.groupIso = unit.iso;
            // A unit is measured as soon as it takes the slot, even if a later one replaces it,
            // and its failure ends the whole run.
            if (!StatUnit(input, unit, stat, result.error))
                return result;
        }
    }
    result.count = group + 1;
    InterpolateSlots(stats, result.count);
    // Covers all slots, also those without a group, which stay 0.
    for (int s = 0; s < IsoSlotCount; ++s) {
        result.offsets[size_t(s)] = ToFourteenBits(stats[s].slotOffset, input.bitsIndex);
        result.obBlcs[size_t(s)] = ToFourteenBits(stats[s].slotObBlc, input.bitsIndex);
    }
    result.ok = true;
    return result;
}

void TbxDYNABLCalibManager::Store(const RunResult &result)
{
    // A failed run changes only the error text; the tables of the last successful one remain.
    if (!result.ok) {
        m_lastError = result.error;
        return;
    }
    m_resultCount = result.count;
    m_offsets = result.offsets;
    m_obBlcs = result.obBlcs;
}

// Runs in the calling thread and returns when the files have been read, unlike StartCalibrate.
bool TbxDYNABLCalibManager::Calibrate()
{
    const RunResult result = Run(MakeRunInput());
    Store(result);
    return result.ok;
}

void TbxDYNABLCalibManager::StartCalibrate()
{
    // The input is gathered here, before the task starts, because the units belong to the calling
    // side.
    RunInput input = MakeRunInput();
    m_tasks.Start([this, input = std::move(input)]() {
        const RunResult result = Run(input);
        // The results are taken over in the GUI thread, where the page reads them.
        QMetaObject::invokeMethod(
            this,
            [this, result]() {
                // Stored before the signal, so a receiver already finds the new tables or the
                // error text.
                Store(result);
                emit CalibFinished(result.ok);
            },
            Qt::QueuedConnection);
    });
}

// Two headed lines with every slot's value, each followed by a comma, the last one included. The
// values are on the 14-bit scale, and no line break ends the text.
QByteArray TbxDYNABLCalibManager::ExportText() const
{
    QByteArray text("Offset:\r\n");
    for (qint32 value : m_offsets)
        text += QByteArray::number(value) + ',';
    text += "\r\nObBlc:\r\n";
    for (qint32 value : m_obBlcs)
        text += QByteArray::number(value) + ',';
    return text;
}

bool TbxDYNABLCalibManager::ExportResult(const QString &path)
{
    return ShadingTextExport::Save(path, QString::fromLatin1(ExportText()), ExportOpenErrorText, m_lastError);
}

// Checks the connection first, then looks up the register for the current platform, and writes
// only when both succeed. Otherwise it returns false with the reason in m_lastError.
bool TbxDYNABLCalibManager::Apply(BlackLevelRegisterNames::Member member, const Table &values, CommRequest *request)
{
    if (!CommProxy::getInstance()->IsCommReady()) {
        m_lastError = TbxCalibBoardApply::NotReadyText;
        return false;
    }
    const RegisterResolution resolution = BlackLevelRegisterNames::Resolve(m_devicePlatform, member);
    if (!resolution.Found()) {
        m_lastError = resolution.error;
        return false;
    }
    TbxRegItem *item = resolution.items.front();
    const auto fill = [item, &values](TbxRegGroup &, QString &) {
        // The smaller of the two sizes keeps the loop inside both the table and the register;
        // elements beyond the table keep their values.
        const int n = std::min<int>(IsoSlotCount, int(item->GetElementCount()));
        for (int i = 0; i < n; ++i)
            item->SetValue(values[size_t(i)], i, false);
        return true;
    };
    return TbxCalibBoardApply::Apply(*resolution.groups.front(), request, fill, m_lastError, m_boardWaitMs);
}

bool TbxDYNABLCalibManager::ApplyOffset(CommRequest *request)
{
    return Apply(BlackLevelRegisterNames::DynamicOffset, m_offsets, request);
}

bool TbxDYNABLCalibManager::ApplyObBlc(CommRequest *request)
{
    return Apply(BlackLevelRegisterNames::DynamicObBlc, m_obBlcs, request);
}

// Stores the units as four parallel lists beside the settings. A unit is tied to its RAW by the
// RAW's ID alone, not by its path.
void TbxDYNABLCalibManager::SaveToXml(tinyxml2::XMLElement *element)
{
    if (!element)
        return;
    CTextDataStorage::SaveToXml(element);
    const auto set = [element](const char *name, const QString &text) {
        element->SetAttribute(name, text.toUtf8().constData());
    };
    set("RawIDs", Entries(m_units, [](const DYNABLCCalibUnit *u) { return u->GetRaw()->GetRawID(); }));
    set("ISO", Entries(m_units, [](const DYNABLCCalibUnit *u) { return u->GetISO(); }));
    set("FrameUseNum", Entries(m_units, [](const DYNABLCCalibUnit *u) { return u->GetFrameUseNum(); }));
    set("FrameTotalNum", Entries(m_units, [](const DYNABLCCalibUnit *u) { return u->GetFrameTotalNum(); }));
}

bool TbxDYNABLCalibManager::LoadFromXml(const tinyxml2::XMLElement *element)
{
    if (!element)
        return false;
    // The unit lists are read before any setting is taken: a load that fails changes nothing.
    std::vector<int> ids;
    std::vector<int> isos;
    std::vector<int> used;
    std::vector<int> totals;
    if (!ReadIntListAttribute(element, "RawIDs", ids) || !ReadIntListAttribute(element, "ISO", isos) ||
        !ReadIntListAttribute(element, "FrameUseNum", used) || !ReadIntListAttribute(element, "FrameTotalNum", totals))
        return false;
    // The page keeps the OB window's sides within the frame.
    using TbxCalibRawFormat::MaxFrameSide;
    // The order matters: the base class takes the settings only after both sides have passed their
    // check.
    if (!CheckWholeSetting(element, "OBWidth", 0, MaxFrameSide) ||
        !CheckWholeSetting(element, "OBHeight", 0, MaxFrameSide) || !CTextDataStorage::LoadFromXml(element))
        return false;
    ClearUnits();
    // The IDs are looked up among the RAWs the manager holds now, so these have to be loaded
    // earlier. An ID without a RAW is dropped, and the other entries keep their index into the
    // lists.
    const QList<TbxCalibRaw *> &raws = TbxCalibManager::GetInstance()->m_raws;
    for (size_t i = 0; i < ids.size(); ++i) {
        for (TbxCalibRaw *raw : raws) {
            if (raw->GetRawID() != ids[i])
                continue;
            // AddUnit sets the ISO from the name and the frame counts from the RAW; the saved
            // values then replace them. A repeated ID gets no second unit.
            DYNABLCCalibUnit *unit = AddUnit(raw);
            if (!unit)
                continue;
            // An entry missing from a shorter list keeps what the RAW gave the unit.
            if (i < isos.size())
                unit->SetISO(isos[i]);
            // Not compared with the file here; StatUnit refuses a count the file cannot supply.
            if (i < used.size())
                unit->SetFrameUseNum(used[i]);
            if (i < totals.size())
                unit->SetFrameTotalNum(totals[i]);
            break;
        }
    }
    // Sent once the list is complete, so a receiver can read all units.
    emit LoadXmlConfigFinish();
    return true;
}
