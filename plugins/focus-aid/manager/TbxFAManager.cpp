/*
 * Polls the board's AF statistics, turns them into focus values and averages, and writes the AF
 * configuration, through two long-lived requests. Init has to run first: without its requests
 * GrabAfStatistics and ApplyAfConfig just return false. A queued request reports back by a signal;
 * its slot ignores every state but idle, checks the result and emits FocusDataFinish or
 * FocusAfCfgFinish. A block that decodes raises the maxima in m_zones and appends one average per
 * set to m_recent, and ResetFv clears both. Release ends the two requests, after which Init can
 * prepare them again.
 */
#include "manager/TbxFAManager.h"

#include "request/TbxFARequestEnd.h"
#include "config/TbxFAConfigManager.h"

#include "boundscheck.h"
#include "comm/CommRequest.h"
#include "comm/Communicator.h"
#include "model/TbxDebugManager.h"

#include <cstring>

namespace {

constexpr unsigned CMD_READ = 10;
constexpr unsigned CMD_WRITE = 11;
constexpr unsigned MIN_INTERVAL_MS = 50;
constexpr unsigned MAX_INTERVAL_MS = 1000;
constexpr unsigned DEFAULT_INTERVAL_MS = 100;
// The chip feature that names the first zone array for mode word 0.
constexpr int FEATURE_FIRST_ZONE_ARRAY = 15;
const QString NOT_READY = QStringLiteral("Communication is not ready.");

// Built during static initialization, whose order against the statics of other source files is not
// defined; the constructor touches no other singleton, and the requests are made in Init.
TbxFAManager instance;

bool Connected() { return Communicator::GetInstance()->GetState() == Communicator::STATE_CONNECTED; }

} // namespace

TbxFAManager *TbxFAManager::GetInstance() { return &instance; }

TbxFAManager::TbxFAManager() = default;

TbxFAManager::~TbxFAManager() { Release(); }

bool TbxFAManager::Init()
{
    m_interval = DEFAULT_INTERVAL_MS;
    std::memset(&m_statistics, 0, sizeof(m_statistics));
    m_statistics.columns = FA_ZONE_COLUMNS;
    m_statistics.rows = FA_ZONE_ROWS;
    std::memset(&m_zones, 0, sizeof(m_zones));
    // Made once and kept, so a second Init does not connect the slot twice. If Release had to give
    // a stuck request away, the pointer is null and a new one is made.
    if (!m_statisticsRequest) {
        m_statisticsRequest = std::make_unique<CommRequest>(CommRequest::TYPE_READ, nullptr, false, true);
        connect(m_statisticsRequest.get(), SIGNAL(requestStateChanged()), this, SLOT(OnAfCommunicationEnd()));
    }
    m_statisticsRequest->SetDescription(QStringLiteral("AF Statistics"));
    m_statisticsRequest->SetCmdCode(CMD_READ);
    m_statisticsRequest->SetAddress(ADDRESS);
    m_statisticsRequest->SetValidateLength(TbxFAStatistics::SIZE);
    if (!m_configRequest) {
        m_configRequest = std::make_unique<CommRequest>(CommRequest::TYPE_WRITE, nullptr, false, true);
        connect(m_configRequest.get(), SIGNAL(requestStateChanged()), this, SLOT(OnCfgCommunicationEnd()));
    }
    m_configRequest->SetDescription(QStringLiteral("Set AF Config"));
    m_configRequest->SetCmdCode(CMD_WRITE);
    m_configRequest->SetAddress(ADDRESS);
    m_configRequest->SetAutoChannel(false);
    if (!m_configRequest->SetSendLength(TbxFAConfig::SIZE))
        return false;
    return m_configRequest->GetSendBuffer() != nullptr;
}

void TbxFAManager::SetInterval(unsigned ms)
{
    m_interval = ms > MAX_INTERVAL_MS ? MAX_INTERVAL_MS : ms < MIN_INTERVAL_MS ? MIN_INTERVAL_MS : ms;
}

void TbxFAManager::SetFvSet(int set) { m_zones.fvSet = set; }

void TbxFAManager::SelectAllZones()
{
    // All 255 flags are set whatever grid the board reports; UpdateAverages visits just the
    // reported rows and columns, so a flag outside them has no effect.
    for (qint32 &flag : m_zones.selected)
        flag = 1;
}

void TbxFAManager::ClearZoneSelection()
{
    for (qint32 &flag : m_zones.selected)
        flag = 0;
}

void TbxFAManager::ResetFv()
{
    m_recent[0].clear();
    m_recent[1].clear();
    // The loop variable is a pointer, so the size is spelled out from FA_ZONES; sizeof(values)
    // would give the width of a pointer. The selection and fvSet are kept.
    for (quint32 *values : {m_zones.fv1, m_zones.fv2, m_zones.max1, m_zones.max2})
        std::memset(values, 0, sizeof(quint32) * FA_ZONES);
    m_zones.average1 = 0;
    m_zones.average2 = 0;
}

int TbxFAManager::GetRecentCount(int set) const { return set == 0 || set == 1 ? m_recent[set].size() : 0; }

unsigned TbxFAManager::GetRecentValue(int set, unsigned index) const
{
    if (set != 0 && set != 1)
        return 0;
    return index < unsigned(m_recent[set].size()) ? m_recent[set].at(int(index)) : 0;
}

bool TbxFAManager::Queue(CommRequest &request)
{
    if (!Connected()) {
        m_lastError = NOT_READY;
        return false;
    }
    // A request still queued or running is refused by the communicator: the poll is skipped.
    Communicator::GetInstance()->AddRequest(&request);
    return true;
}

bool TbxFAManager::GrabAfStatistics() { return m_statisticsRequest && Queue(*m_statisticsRequest); }

bool TbxFAManager::ApplyAfConfig()
{
    if (!m_configRequest)
        return false;
    if (!Connected()) {
        m_lastError = NOT_READY;
        return false;
    }
    // The send buffer is refilled only while the request is idle, so a write still queued or
    // running goes out with the bytes it started with.
    if (m_configRequest->GetState() == CommRequest::STATE_IDLE)
        TbxFAConfigManager::GetInstance()->GetConfig(m_configRequest->GetSendBuffer());
    return Queue(*m_configRequest);
}

void TbxFAManager::OnAfCommunicationEnd()
{
    if (!m_statisticsRequest || m_statisticsRequest->GetState() != CommRequest::STATE_IDLE)
        return;
    emit FocusDataFinish(Decode());
}

bool TbxFAManager::Decode()
{
    CommRequest &request = *m_statisticsRequest;
    if (request.GetLastResult() == CommRequest::RESULT_FAILED) {
        m_lastError = QStringLiteral("Failed to grab AF statistics!");
        return false;
    }
    if (request.GetRecvPackageCount() != 1) {
        m_lastError = QStringLiteral("AF statistics data: failure in GetRecvPackageCount!");
        return false;
    }
    const OrbBuffer<unsigned char> *package = request.GetRecvPackage(0);
    if (!package || !package->data) {
        m_lastError = QStringLiteral("AF statistics data: failure in GetRecvPackage!");
        return false;
    }
    if (package->count < unsigned(TbxFAStatistics::SIZE)) {
        m_lastError = QStringLiteral("AF statistics data: failure in GetAllocSize!");
        return false;
    }
    if (memcpy_s(&m_statistics, sizeof(m_statistics), package->data, TbxFAStatistics::SIZE) != 0) {
        m_lastError = QStringLiteral("The AF statistics data is incorrect!");
        return false;
    }
    // The indexing of m_zones rests on these bounds, as it has room for 15 x 17 zones: a 16th row
    // would start at element 255, one past the last.
    if (m_statistics.rows > FA_ZONE_ROWS || m_statistics.columns > FA_ZONE_COLUMNS) {
        m_lastError = QStringLiteral("The AF statistics data is incorrect, row: %1, col: %2!")
                          .arg(m_statistics.rows)
                          .arg(m_statistics.columns);
        return false;
    }
    UpdateAverages();
    return true;
}

void TbxFAManager::UpdateAverages()
{
    quint32 sums[2] = {0, 0};
    quint32 count = 0;
    const unsigned columns = m_statistics.columns;
    const unsigned zones = unsigned(m_statistics.rows) * columns;
    // With 0 columns zones is 0 as well, so the loop does not run and nothing is divided by zero.
    // Both averages are then 0 and are still appended.
    for (unsigned j = 0; j < zones; ++j) {
        const unsigned row = j / columns;
        const unsigned column = j % columns;
        ComputeZoneFv(row, column);
        const unsigned at = row * FA_ZONE_COLUMNS + column;
        if (m_zones.selected[at] != 0) {
            // The sums fit 32 bits: a focus value is at most 65535, and 255 of them make 16711425.
            sums[0] += m_zones.fv1[at];
            sums[1] += m_zones.fv2[at];
            ++count;
        }
    }
    quint32 *averages[2] = {&m_zones.average1, &m_zones.average2};
    for (int set = 0; set < 2; ++set) {
        *averages[set] = count ? sums[set] / count : 0;
        m_recent[set].append(*averages[set]);
        if (m_recent[set].size() > RECENT)
            m_recent[set].removeFirst();
    }
}

bool TbxFAManager::ComputeZoneFv(unsigned row, unsigned column)
{
    if (row >= m_statistics.rows || column >= m_statistics.columns)
        return false;
    const bool first = m_statistics.mode == 0 &&
                       TbxDebugManager::getInstance()->IsSupport(TbxComm::TbxSupportUiTypeE(FEATURE_FIRST_ZONE_ARRAY));
    const TbxFAZoneMetrics *zones = first ? m_statistics.first : m_statistics.second;
    // The board packs its records by the columns it reports, while m_zones has fixed rows of 17:
    // with 10 columns, row 1 column 2 is record 12 here and element 19 there.
    const TbxFAZoneMetrics &zone = zones[row * m_statistics.columns + column];
    const quint32 fv1 = zone.h1;
    // A weighted mean whose weights 54 and 10 add up to 64, which the shift divides by: h2 = 100
    // and v2 = 50 give (5400 + 500) >> 6 = 92, rounded down.
    const quint32 fv2 = (quint32(zone.h2) * 54u + quint32(zone.v2) * 10u) >> 6;
    const unsigned at = row * FA_ZONE_COLUMNS + column;
    m_zones.fv1[at] = fv1;
    m_zones.fv2[at] = fv2;
    m_zones.max1[at] = qMax(m_zones.max1[at], fv1);
    m_zones.max2[at] = qMax(m_zones.max2[at], fv2);
    return true;
}

void TbxFAManager::OnCfgCommunicationEnd()
{
    if (!m_configRequest || m_configRequest->GetState() != CommRequest::STATE_IDLE)
        return;
    const bool ok = m_configRequest->GetLastResult() != CommRequest::RESULT_FAILED;
    if (!ok)
        m_lastError = QStringLiteral("Failed to apply AF config to the device!");
    emit FocusAfCfgFinish(ok);
}

void TbxFAManager::Release()
{
    TbxFocusAid::EndRequest(m_statisticsRequest, this);
    TbxFocusAid::EndRequest(m_configRequest, this);
}
