#include "model/CommProxy.h"

#include "comm/CommRequest.h"
#include "comm/CommWakeup.h"
#include "comm/Communicator.h"
#include "comm/TbxProtocol.h"
#include "model/TbxDebugManager.h"
#include "model/TbxRegGroup.h"
#include "model/TbxRegItem.h"
#include "model/TbxRegPage.h"
#include "util/TbxLogger.h"
#include "xml/TbxBitCodec.h"

#include <QElapsedTimer>
#include <chrono>

#include <algorithm>
#include <vector>

using namespace TbxProtocol;

namespace {

// The longest sleep while the serial line is busy; its release wakes the wait at once.
constexpr std::chrono::milliseconds SERIAL_BUSY_POLL(1);

bool IsSerialPlatform()
{
    return TbxDebugManager::getInstance()->GetDevicePlatform() == TbxProtocol::PLATFORM_SERIAL;
}

QString GroupDescription(const TbxRegGroup &group)
{
    const TbxRegPage *page = group.GetPage();
    return QStringLiteral("%1/%2").arg(page ? page->GetID() : QString(), group.GetName());
}

QString ItemDescription(const TbxRegItem &item)
{
    const TbxRegGroup *group = item.GetGroup();
    return QStringLiteral("%1/%2").arg(group ? group->GetID() : QString(), item.GetName());
}

void PutWord32(unsigned char *bytes, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

template <typename Entry, typename Key>
bool Contains(const std::vector<Entry> &entries, const Key *key)
{
    return std::any_of(entries.begin(), entries.end(), [key](const Entry &entry) { return entry.first == key; });
}

template <typename Entry>
void RemoveRequest(std::vector<Entry> &entries, const CommRequest *request)
{
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [request](const Entry &entry) { return entry.second == request; }),
                  entries.end());
}

std::vector<double> ValuesOf(const TbxRegItem &item)
{
    std::vector<double> values(item.GetValueNum());
    for (quint32 i = 0; i < values.size(); ++i)
        values[i] = item.GetValue(i);
    return values;
}

void Restore(TbxRegItem &item, const std::vector<double> &values)
{
    if (values.size() == item.GetValueNum())
        item.FromRecord(values.data());
}

// A request of the proxy's own: the proxy deletes it once it has finished or was refused.
CommRequest *NewRequest(CommRequest::Type type, bool notify)
{
    auto *request = new CommRequest(type, nullptr, true, notify);
    request->SetProxyCreate(true);
    return request;
}

// Sets a request up for a transfer of the group (or the item) with the command code: its
// address (and the item's address type), its description and the loaded table's framing.
void Address(CommRequest &request, unsigned code, const TbxRegGroup *group, const TbxRegItem *item)
{
    request.SetCmdCode(code);
    if (group) {
        request.SetAddress(code == CMD_READ_GROUP ? group->GetReadAddr() : group->GetWriteAddr());
        request.SetDescription(GroupDescription(*group));
    } else if (item) {
        request.SetAddress(item->GetAddress());
        request.SetAddressType(static_cast<char>(item->GetAddressType()));
        request.SetDescription(ItemDescription(*item));
    }
    if (IsSerialPlatform())
        request.SetPktType(CommRequest::PKT_SERIAL);
}

} // namespace

CommProxy CommProxy::instance;

CommProxy *CommProxy::getInstance()
{
    return &instance;
}

CommProxy::CommProxy()
{
    Communicator::SetCompletionReceiver(this);
}

CommProxy::~CommProxy()
{
    Communicator::SetCompletionReceiver(nullptr);
}

void CommProxy::OnRequestFinished(CommRequest *request)
{
    NotifyFinish(request);
}

bool CommProxy::IsCommReady() const
{
    return Communicator::GetInstance()->GetState() == Communicator::STATE_CONNECTED;
}

bool CommProxy::IsGroupPending(const TbxRegGroup *group) const
{
    return Contains(m_groups, group);
}

bool CommProxy::IsItemPending(const TbxRegItem *item) const
{
    return Contains(m_items, item);
}

bool CommProxy::Queue(CommRequest *request)
{
    Communicator *comm = Communicator::GetInstance();
    // A serial line refuses requests while a transfer runs: reads and writes wait for it, up to
    // their own time limit, so that every page read and every value set reaches the board.
    QElapsedTimer waiting;
    waiting.start();
    const int limit = request->TimeLimitMs();
    for (;;) {
        for (;;) {
            const quint64 seen = CommWakeup::Generation();
            if (!comm->IsSerialBusy() || waiting.elapsed() >= limit)
                break;
            CommWakeup::WaitAfter(seen, SERIAL_BUSY_POLL);
        }
        if (comm->IsSerialBusy()) {
            TbxLogger::getInstance()->AddLog(
                ORB_LOG_ERROR, QStringLiteral("%1: the serial line stayed busy for %2 ms; the request was not sent.\n")
                                   .arg(request->GetDescription())
                                   .arg(limit));
            break;
        }
        if (comm->AddRequest(request))
            return true;
        // Refused because a transfer started in between: wait for that one as well.
        if (!comm->IsSerialBusy() || waiting.elapsed() >= limit)
            break;
    }
    Discard(request);
    return false;
}

bool CommProxy::Track(CommRequest *request, TbxRegGroup *group, TbxRegItem *item)
{
    if (group)
        m_groups.emplace_back(group, request);
    if (item)
        m_items.emplace_back(item, request);
    SetResult(group, item, TRANSFER_PENDING);
    if (Queue(request))
        return true;
    SetResult(group, item, TRANSFER_REFUSED);
    return false;
}

void CommProxy::SetResult(const TbxRegGroup *group, const TbxRegItem *item, TransferResult result)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (group)
        m_groupResults[group] = result;
    if (item)
        m_itemResults[item] = result;
}

CommProxy::TransferResult CommProxy::GetLastResult(const TbxRegGroup &group) const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const auto it = m_groupResults.find(&group);
    return it == m_groupResults.end() ? TRANSFER_NONE : it->second;
}

CommProxy::TransferResult CommProxy::GetLastResult(const TbxRegItem &item) const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const auto it = m_itemResults.find(&item);
    return it == m_itemResults.end() ? TRANSFER_NONE : it->second;
}

void CommProxy::Discard(CommRequest *request)
{
    RemoveRequest(m_groups, request);
    RemoveRequest(m_items, request);
    if (request->IsProxyCreate())
        delete request;
}

void CommProxy::ReadDataGroup(TbxRegGroup &group, bool notify)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (IsGroupPending(&group))
        return;
    CommRequest *request = NewRequest(CommRequest::TYPE_READ, notify);
    Address(*request, CMD_READ_GROUP, &group, nullptr);
    request->SetValidateLength(group.GetByteSize());
    if (IsSerialPlatform()) {
        const OrbBuffer<unsigned char> *readInfo = group.GetReadInfo();
        if (readInfo->data && readInfo->count)
            request->SetReadInfo(readInfo->data, readInfo->count);
    }
    Track(request, &group, nullptr);
}

bool CommProxy::WriteDataGroup(TbxRegGroup &group, CommRequest *request)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (IsGroupPending(&group))
        return false;
    // A request of its creator that is still queued or running is left alone.
    if (request && request->GetState() != CommRequest::STATE_IDLE)
        return false;
    if (!request)
        request = NewRequest(CommRequest::TYPE_WRITE, true);
    Address(*request, CMD_WRITE_GROUP, &group, nullptr);
    if (!request->SetSendLength(group.GetByteSize())) {
        if (request->IsProxyCreate())
            delete request;
        return false;
    }
    group.ToBuffer(request->GetSendBuffer(), request->GetSendLength());
    return Track(request, &group, nullptr);
}

CommRequest *CommProxy::NewItemRead(TbxRegItem &item, bool notify)
{
    const quint32 bytes = item.GetDataBytes();
    CommRequest *request = NewRequest(CommRequest::TYPE_READ, notify);
    Address(*request, item.GetValueNum() > 1 ? CMD_READ_ARRAY : CMD_READ_ITEM, nullptr, &item);
    request->SetValidateLength(bytes);
    request->AddRecvPackage(bytes);
    return request;
}

void CommProxy::ReadDataItem(TbxRegItem &item, bool notify)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (IsItemPending(&item))
        return;
    Track(NewItemRead(item, notify), nullptr, &item);
}

bool CommProxy::WriteDataItem(TbxRegItem &item)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (IsItemPending(&item))
        return false;
    const quint32 lsb = item.GetLSB();
    const quint32 msb = item.GetMSB();
    CommRequest *request = NewRequest(CommRequest::TYPE_WRITE, true);
    Address(*request, item.GetValueNum() > 1 ? CMD_WRITE_ARRAY : CMD_WRITE_ITEM, nullptr, &item);
    if (!request->SetSendLength(item.GetDataBytes())) {
        delete request;
        return false;
    }
    // The item's bytes start at its byte offset in its group image; the payload holds them alone.
    const quint32 offset = item.GetByteOffset();
    std::vector<unsigned char> image(size_t(offset) + request->GetSendLength(), 0);
    item.ToBytes(image.data(), image.size());
    std::copy(image.begin() + offset, image.end(), request->GetSendBuffer());
    unsigned char placement[8];
    PutWord32(placement, lsb);
    PutWord32(placement + 4, msb);
    request->SetParameter(0, placement, sizeof(placement));
    if (IsSerialPlatform()) {
        const bool field = msb >= lsb && msb - lsb + 1 <= 31;
        // The serial port's body carries no field placement: the whole word goes out, read from
        // the board first so that every bit outside the field keeps the board's value.
        if (field && !Communicator::GetInstance()->IsSerialLink())
            ReadDataItem(item, false);
        if (field && Communicator::GetInstance()->IsSerialLink()) {
            CommRequest *read = NewItemRead(item, false);
            m_mergedWrites.push_back(MergedWrite{&item, read, request});
            if (!Track(read, nullptr, &item)) {
                m_mergedWrites.pop_back();
                delete request;
                return false;
            }
            return true;
        }
    }
    return Track(request, nullptr, &item);
}

bool CommProxy::FinishMergedRead(CommRequest *request)
{
    const auto merged = std::find_if(m_mergedWrites.begin(), m_mergedWrites.end(),
                                     [request](const MergedWrite &entry) { return entry.read == request; });
    if (merged == m_mergedWrites.end())
        return false;
    const MergedWrite entry = *merged;
    m_mergedWrites.erase(merged);
    const bool tracked = std::any_of(m_items.begin(), m_items.end(),
                                     [request](const ItemEntry &item) { return item.second == request; });
    RemoveRequest(m_items, request);
    const OrbBuffer<unsigned char> *package = request->GetRecvPackageCount() ? request->GetRecvPackage(0) : nullptr;
    const quint32 bytes = entry.write->GetSendLength();
    const bool read = request->GetLastResult() == CommRequest::RESULT_SUCCESS && package && package->data
                      && package->count == bytes;
    if (!tracked || !read || !IsCommReady()) {
        if (tracked && !IsItemPending(entry.item))
            SetResult(nullptr, entry.item, TRANSFER_FAILED);
        if (tracked)
            TbxLogger::getInstance()->AddLog(
                ORB_LOG_ERROR, QStringLiteral("%1: the register could not be read before the write; nothing was written.\n")
                                   .arg(request->GetDescription()));
        delete entry.write;
        return true;
    }
    const quint32 offset = entry.item->GetByteOffset();
    std::vector<unsigned char> image(size_t(offset) + bytes, 0);
    std::copy(package->data, package->data + bytes, image.begin() + offset);
    entry.item->ToBytes(image.data(), image.size());
    std::copy(image.begin() + offset, image.end(), entry.write->GetSendBuffer());
    Track(entry.write, nullptr, entry.item);
    return true;
}

void CommProxy::WriteDataGroupWhenFree(TbxRegGroup &group)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!IsGroupPending(&group)) {
        WriteDataGroup(group, nullptr);
        return;
    }
    GroupRewrite rewrite;
    rewrite.group = &group;
    for (const TbxRegItem *item : group.GetItems())
        rewrite.values.push_back(ValuesOf(*item));
    const auto it = std::find_if(m_groupRewrites.begin(), m_groupRewrites.end(),
                                 [&group](const GroupRewrite &entry) { return entry.group == &group; });
    if (it == m_groupRewrites.end())
        m_groupRewrites.push_back(std::move(rewrite));
    else
        *it = std::move(rewrite);
}

void CommProxy::WriteDataItemWhenFree(TbxRegItem &item)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!IsItemPending(&item)) {
        WriteDataItem(item);
        return;
    }
    ItemRewrite rewrite{&item, ValuesOf(item)};
    const auto it = std::find_if(m_itemRewrites.begin(), m_itemRewrites.end(),
                                 [&item](const ItemRewrite &entry) { return entry.item == &item; });
    if (it == m_itemRewrites.end())
        m_itemRewrites.push_back(std::move(rewrite));
    else
        *it = std::move(rewrite);
}

bool CommProxy::IsFinish(TbxRegGroup &group)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return !IsGroupPending(&group);
}

bool CommProxy::IsFinish(TbxRegItem &item)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return !IsItemPending(&item);
}

int CommProxy::PendingTimeLimit(const TbxRegGroup *group, const TbxRegItem *item) const
{
    int limit = 0;
    for (const GroupEntry &entry : m_groups) {
        if (group && entry.first == group)
            limit = std::max(limit, entry.second->CompletionLimitMs());
    }
    for (const ItemEntry &entry : m_items) {
        if (item && entry.first == item)
            limit = std::max(limit, entry.second->CompletionLimitMs());
    }
    return limit;
}

bool CommProxy::Wait(TbxRegGroup *group, TbxRegItem *item, unsigned long microseconds, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    int limit = timeoutMs;
    for (;;) {
        const quint64 seen = CommWakeup::Generation();
        {
            std::lock_guard<std::recursive_mutex> lock(m_lock);
            const bool pending = group ? IsGroupPending(group) : IsItemPending(item);
            if (!pending)
                return true;
            if (limit <= 0)
                limit = PendingTimeLimit(group, item);
        }
        if (timer.elapsed() >= limit) {
            const QString name = group ? GroupDescription(*group) : ItemDescription(*item);
            const QString text = QStringLiteral("Timed out waiting for %1 to finish.").arg(name);
            SetLastError(text);
            TbxLogger::getInstance()->AddLog(ORB_LOG_ERROR, text + QLatin1Char('\n'));
            CancelPending(group, item);
            return false;
        }
        CommWakeup::WaitAfter(seen, std::chrono::microseconds(microseconds));
    }
}

bool CommProxy::WaitFinish(TbxRegGroup &group, unsigned long microseconds, int timeoutMs)
{
    return Wait(&group, nullptr, microseconds, timeoutMs);
}

bool CommProxy::WaitFinish(TbxRegItem &item, unsigned long microseconds, int timeoutMs)
{
    return Wait(nullptr, &item, microseconds, timeoutMs);
}

void CommProxy::NotifyFinish(CommRequest *request)
{
    if (!request)
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (FinishMergedRead(request)) {
            delete request;
            return;
        }
        const bool success = request->GetLastResult() == CommRequest::RESULT_SUCCESS;
        const unsigned code = request->GetCmdCode();
        const bool isRead = code == CMD_READ_GROUP || code == CMD_READ_ITEM || code == CMD_READ_ARRAY;
        const OrbBuffer<unsigned char> *package = request->GetRecvPackageCount() ? request->GetRecvPackage(0) : nullptr;

        TbxRegGroup *group = nullptr;
        bool groupDecoded = false;
        const auto groupEntry = std::find_if(m_groups.begin(), m_groups.end(),
                                             [request](const GroupEntry &entry) { return entry.second == request; });
        if (groupEntry != m_groups.end()) {
            group = groupEntry->first;
            if (group && code == CMD_READ_GROUP && success && package && package->data) {
                if (package->count == group->GetByteSize()) {
                    group->FromBuffer(package->data, package->count, request->IsNotify());
                    groupDecoded = true;
                } else
                    TbxLogger::getInstance()->AddLog(
                        ORB_LOG_ERROR, QStringLiteral("%1: received %2 bytes, expected %3.\n")
                                           .arg(request->GetDescription())
                                           .arg(package->count)
                                           .arg(group->GetByteSize()));
            }
            RemoveRequest(m_groups, request);
        }

        TbxRegItem *item = nullptr;
        bool itemDecoded = false;
        const auto itemEntry = std::find_if(m_items.begin(), m_items.end(),
                                            [request](const ItemEntry &entry) { return entry.second == request; });
        if (itemEntry != m_items.end()) {
            item = itemEntry->first;
            if (item && success && (code == CMD_READ_ITEM || code == CMD_READ_ARRAY) && package && package->data) {
                if (package->count == item->GetDataBytes()) {
                    item->FromBytes(package->data, package->count, request->IsNotify());
                    itemDecoded = true;
                } else
                    TbxLogger::getInstance()->AddLog(
                        ORB_LOG_ERROR, QStringLiteral("%1: received %2 bytes, expected %3.\n")
                                           .arg(request->GetDescription())
                                           .arg(package->count)
                                           .arg(item->GetDataBytes()));
            }
            RemoveRequest(m_items, request);
        }

        if (group && !IsGroupPending(group))
            SetResult(group, nullptr, (isRead ? groupDecoded : success) ? TRANSFER_DONE : TRANSFER_FAILED);
        if (item && !IsItemPending(item))
            SetResult(nullptr, item, (isRead ? itemDecoded : success) ? TRANSFER_DONE : TRANSFER_FAILED);

        // A write that waited for this transfer goes out now, with the values it was asked to write.
        if (group && !IsGroupPending(group))
            SendRewrite(group, nullptr, groupDecoded);
        if (item && !IsItemPending(item))
            SendRewrite(nullptr, item, itemDecoded);
    }
    CommWakeup::Notify();
    if (request->IsProxyCreate())
        delete request;
    else
        emit request->requestStateChanged();
}

void CommProxy::SendRewrite(TbxRegGroup *group, TbxRegItem *item, bool decoded)
{
    if (group) {
        const auto it = std::find_if(m_groupRewrites.begin(), m_groupRewrites.end(),
                                     [group](const GroupRewrite &entry) { return entry.group == group; });
        if (it == m_groupRewrites.end())
            return;
        const GroupRewrite rewrite = std::move(*it);
        m_groupRewrites.erase(it);
        if (decoded && rewrite.values.size() == group->GetItems().size()) {
            for (size_t i = 0; i < rewrite.values.size(); ++i)
                Restore(*group->GetItems()[i], rewrite.values[i]);
            group->NotifyChange();
        }
        if (IsCommReady())
            WriteDataGroup(*group, nullptr);
        return;
    }
    const auto it = std::find_if(m_itemRewrites.begin(), m_itemRewrites.end(),
                                 [item](const ItemRewrite &entry) { return entry.item == item; });
    if (it == m_itemRewrites.end())
        return;
    const ItemRewrite rewrite = std::move(*it);
    m_itemRewrites.erase(it);
    if (decoded)
        Restore(*item, rewrite.values);
    if (IsCommReady())
        WriteDataItem(*item);
}

void CommProxy::CancelPending(TbxRegGroup *group, TbxRegItem *item)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // The requests stay with the communicator until their units end; their completion then finds
    // no entry and decodes nothing.
    for (const GroupEntry &entry : m_groups) {
        if (group && entry.first == group)
            entry.second->SetCanceled(true);
    }
    for (const ItemEntry &entry : m_items) {
        if (item && entry.first == item)
            entry.second->SetCanceled(true);
    }
    m_groups.erase(std::remove_if(m_groups.begin(), m_groups.end(),
                                  [group](const GroupEntry &entry) { return group && entry.first == group; }),
                   m_groups.end());
    m_items.erase(std::remove_if(m_items.begin(), m_items.end(),
                                 [item](const ItemEntry &entry) { return item && entry.first == item; }),
                  m_items.end());
    SetResult(group, item, TRANSFER_FAILED);
    SendRewrite(group, item, false);
}

void CommProxy::Reset()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_groups.clear();
    m_items.clear();
    m_groupRewrites.clear();
    m_itemRewrites.clear();
    m_groupResults.clear();
    m_itemResults.clear();
    // The reads stay with the communicator and are deleted as they complete; their writes never go out.
    for (const MergedWrite &entry : m_mergedWrites)
        delete entry.write;
    m_mergedWrites.clear();
}

bool CommProxy::WriteOnlyCmd(int address)
{
    // Not tracked as pending; the proxy deletes it when it completes.
    CommRequest *request = NewRequest(CommRequest::TYPE_WRITE, true);
    request->SetCmdCode(CMD_WRITE_GROUP);
    request->SetAddress(static_cast<unsigned>(address));
    request->SetPktType(CommRequest::PKT_SERIAL);
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return Queue(request);
}

bool CommProxy::SetValToBuffer(double value, const TbxComm::RegData &placement, unsigned char *buffer)
{
    if (placement.type >= TbxComm::TBX_TYPE_STRING || placement.type < TbxComm::TBX_TYPE_BOOL)
        return false;
    return TbxBitCodec::SetValToBuffer(value, placement, buffer, TbxBitCodec::GetByteCount(placement.type));
}

QString CommProxy::GetLastError() const
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_lastError;
}

void CommProxy::SetLastError(const QString &text)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_lastError = text;
}
