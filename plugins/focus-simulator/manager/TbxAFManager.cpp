#include "TbxAFManager.h"

#include "af_calib.h"

#include "comm/CommRequest.h"
#include "model/CommProxy.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "util/TbxLogger.h"
#include "util/TbxMessageBox.h"
#include "widgets/TbxWindowWork.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <vector>

namespace {

const QString AF_PAGE_ID = QStringLiteral("StatisticsConfig");
const char *const AF_HORIZONTAL_GROUP_IDS[2] = {"ISP_AF_H0_PARAM_S", "ISP_AF_H1_PARAM_S"};
const char *const AF_VERTICAL_GROUP_IDS[2] = {"ISP_AF_V0_PARAM_S", "ISP_AF_V1_PARAM_S"};
const char *const AF_ITEM_NAMES[TbxAFManager::ITEM_KINDS][2] = {
    {"bNarrowBand", "narrow_band_en"}, {"as16IIRGain", "iir_gain"}, {"au16IIRShift", "iir_shift_lut"},
    {"abIIREn", "iir_en"},             {"u8IIRShift", "iir_shift"}, {"as16FIRH", "fir_gain"},
};

const QString ALGORITHM_ERROR = QStringLiteral("Algorithm error");
const QString APPLY_FAILED = QStringLiteral("Failed to apply the AFIIR parameters to the board!");
const QString APPLIED = QStringLiteral("Successfully applied AFIIR parameters to the board");
const QString READ_FAILED = QStringLiteral("Failed to read the AF filter group from the board!");
const QString WRITE_PENDING = QStringLiteral("The AF filter parameters are still being applied to the board.");
constexpr unsigned long READ_POLL_US = 2000;
// How long the library's unload waits for calculations still running.
constexpr int UNLOAD_WAIT_MS = 5000;

TbxAFManager instance;

} // namespace

// One calculation: the parameters it was given and what it handed back.
struct TbxAFManager::Result
{
    bool horizontal = true;
    quint64 generation = 0;
    int status = 1;
    std::array<double, AF_RESPONSE_POINTS> response{};
    int shift = 0;
};

TbxAFManager *TbxAFManager::GetInstance()
{
    return &instance;
}

TbxAFManager::TbxAFManager() = default;

TbxAFManager::~TbxAFManager()
{
    // A task still running posts to this object: let it end first.
    QElapsedTimer timer;
    timer.start();
    while (m_running.load() > 0 && timer.elapsed() < UNLOAD_WAIT_MS)
        QThread::msleep(2);
    if (m_request) {
        // A write whose completion was not handled is still the register proxy's: it is left
        // to it rather than deleted under it.
        disconnect(m_request, nullptr, this, nullptr);
        TbxLogger::getInstance()->AddLog(ORB_LOG_ERROR,
                                         QStringLiteral("An AF filter write was still pending at unload; it is left "
                                                        "to the link.\n"));
    }
}

QString TbxAFManager::PageId()
{
    return AF_PAGE_ID;
}

QString TbxAFManager::HorizontalGroupId(int channel)
{
    return channel == 0 || channel == 1 ? QLatin1String(AF_HORIZONTAL_GROUP_IDS[channel]) : QString();
}

QString TbxAFManager::VerticalGroupId(int channel)
{
    return channel == 0 || channel == 1 ? QLatin1String(AF_VERTICAL_GROUP_IDS[channel]) : QString();
}

QString TbxAFManager::ItemName(ItemKind kind, int platform)
{
    if (kind < 0 || kind >= ITEM_KINDS || (platform != 0 && platform != 1))
        return QString();
    return QLatin1String(AF_ITEM_NAMES[kind][platform]);
}

TbxAFIIRFilter *TbxAFManager::GetIIRRef(int index) const
{
    return index >= 0 && size_t(index) < m_iirRefs.size() ? m_iirRefs[size_t(index)].get() : nullptr;
}

TbxAFFIRFilter *TbxAFManager::GetFIRRef(int index) const
{
    return index >= 0 && size_t(index) < m_firRefs.size() ? m_firRefs[size_t(index)].get() : nullptr;
}

TbxAFIIRFilter *TbxAFManager::AddIIRRef()
{
    m_iirRefs.push_back(std::make_unique<TbxAFIIRFilter>(m_iir));
    m_iirRefs.back()->SetIIRShift(m_iir.GetIIRShift());
    return m_iirRefs.back().get();
}

TbxAFFIRFilter *TbxAFManager::AddFIRRef()
{
    m_firRefs.push_back(std::make_unique<TbxAFFIRFilter>(m_fir));
    return m_firRefs.back().get();
}

void TbxAFManager::ClearIIRRefs()
{
    m_iirRefs.clear();
}

void TbxAFManager::ClearFIRRefs()
{
    m_firRefs.clear();
}

void TbxAFManager::CalcHorRes()
{
    Calculate(true);
}

void TbxAFManager::CalcVerRes()
{
    Calculate(false);
}

void TbxAFManager::Calculate(bool horizontal)
{
    // The task works on a copy of the parameters; the filter is touched only in this thread.
    af_calib_params params{};
    if (horizontal)
        std::copy(m_iir.GetParams(), m_iir.GetParams() + AF_PARAM_COUNT, params.param);
    else
        std::copy(m_fir.GetParams(), m_fir.GetParams() + TbxAFFIRFilter::TAPS, params.param);
    const quint64 generation = horizontal ? ++m_horizontalGeneration : ++m_verticalGeneration;
    emit CalcResHorStart();
    ++m_running;
    QThreadPool::globalInstance()->start([this, horizontal, generation, params]() {
        auto result = std::make_shared<Result>();
        result->horizontal = horizontal;
        result->generation = generation;
        const af_calib_config config{horizontal ? 0 : 1};
        result->status = AF_calibration(&config, &params, result->response.data(), &result->shift);
        QMetaObject::invokeMethod(this, [this, result]() { ApplyResult(*result); }, Qt::QueuedConnection);
        --m_running;
    });
}

void TbxAFManager::ApplyResult(const Result &result)
{
    const quint64 newest = result.horizontal ? m_horizontalGeneration : m_verticalGeneration;
    if (result.generation != newest)
        return;
    const bool ok = result.status == 0;
    if (!ok)
        m_lastError = ALGORITHM_ERROR;
    if (result.horizontal) {
        if (ok) {
            std::copy(result.response.begin(), result.response.end(), m_iir.response.begin());
            m_iir.SetIIRShift(result.shift);
        }
        emit CalcResHorFinish(ok);
    } else {
        if (ok)
            std::copy(result.response.begin(), result.response.end(), m_fir.response.begin());
        emit CalcResVerFinish(ok);
    }
}

TbxRegGroup *TbxAFManager::ReadGroup(const QString &groupId)
{
    TbxRegGroup *group = TbxDebugManager::getInstance()->QueryGroup(AF_PAGE_ID, groupId);
    if (!group)
        return nullptr;
    if (m_request) {
        TbxMessageBox::Warning(QStringLiteral("Warning"), WRITE_PENDING);
        return nullptr;
    }
    CommProxy *proxy = CommProxy::getInstance();
    if (!proxy->IsCommReady())
        return group;
    group->ReadGroup(false);
    if (!proxy->WaitFinish(*group, READ_POLL_US, m_readDeadlineMs) ||
        proxy->GetLastResult(*group) != CommProxy::TRANSFER_DONE) {
        TbxLogger::getInstance()->AddLog(ORB_LOG_ERROR, READ_FAILED + QLatin1Char('\n'));
        TbxMessageBox::Error(QStringLiteral("Error"), READ_FAILED);
        return nullptr;
    }
    return group;
}

void TbxAFManager::SetItem(TbxRegGroup &group, ItemKind kind, const int *values, int count)
{
    TbxRegItem *item = group.QueryItem(ItemName(kind, m_platform));
    if (!item)
        return;
    for (int i = 0; i < count; ++i)
        item->SetValue(double(values[i]), i, false);
}

void TbxAFManager::ApplyIIRToBoard(int reference, int channel)
{
    const TbxAFIIRFilter *snapshot = GetIIRRef(reference);
    TbxRegGroup *group = snapshot ? ReadGroup(HorizontalGroupId(channel)) : nullptr;
    if (!group)
        return;
    const int narrow = snapshot->IsWideBand() ? 0 : 1;
    const int shift = snapshot->GetIIRShift();
    SetItem(*group, NARROW_BAND, &narrow, 1);
    SetItem(*group, IIR_GAIN, snapshot->GetParams(), 7);
    SetItem(*group, IIR_SHIFT_LUT, snapshot->GetParams() + 7, 4);
    SetItem(*group, IIR_ENABLE, snapshot->GetParams() + 11, 3);
    SetItem(*group, IIR_SHIFT, &shift, 1);
    WriteToBoard(*group);
}

void TbxAFManager::ApplyFIRToBoard(int reference, int channel)
{
    const TbxAFFIRFilter *snapshot = GetFIRRef(reference);
    TbxRegGroup *group = snapshot ? ReadGroup(VerticalGroupId(channel)) : nullptr;
    if (!group)
        return;
    SetItem(*group, FIR_TAPS, snapshot->GetParams(), TbxAFFIRFilter::TAPS);
    WriteToBoard(*group);
}

void TbxAFManager::WriteToBoard(TbxRegGroup &group)
{
    if (m_request) {
        TbxMessageBox::Warning(QStringLiteral("Warning"), WRITE_PENDING);
        return;
    }
    m_request = new CommRequest(CommRequest::TYPE_WRITE, nullptr, true, true);
    connect(m_request, SIGNAL(requestStateChanged()), this, SLOT(OnCommunicationFinish()));
    if (!group.WriteGroup(m_request)) {
        // Not queued: the request is still ours alone.
        delete m_request;
        m_request = nullptr;
        TbxMessageBox::Error(QStringLiteral("Error"), APPLY_FAILED);
    }
}

void TbxAFManager::OnCommunicationFinish()
{
    if (!m_request || m_request->GetState() != CommRequest::STATE_IDLE)
        return;
    CommRequest *finished = m_request;
    m_request = nullptr;
    // The window the apply came from, once closed, hears nothing of it.
    const bool told = !TbxWindowWork::IsWindowClosed(m_window);
    if (told && finished->GetLastResult() == CommRequest::RESULT_FAILED)
        TbxMessageBox::Error(QStringLiteral("Error"), APPLY_FAILED);
    else if (told)
        TbxMessageBox::Information(QStringLiteral("Information"), APPLIED);
    // The worker may still be returning from the signal: the request goes with the event loop.
    finished->deleteLater();
}
