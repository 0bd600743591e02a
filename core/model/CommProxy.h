#pragma once

#include "TbxCoreExport.h"
#include "comm/CommCompletionReceiver.h"
#include "xml/TbxCommTypes.h"

#include <QString>

#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

class CommRequest;
class TbxRegGroup;
class TbxRegItem;

// Turns the register model's reads and writes into board requests, keeps the groups and items
// whose request is in flight, and decodes completed reads into them. The communicator hands it
// the completed requests that carry the proxy flag.
class TBXCORE_EXPORT CommProxy : public CommCompletionReceiver
{
public:
    static CommProxy *getInstance();

    // How the last read or write of a group (item) through the proxy ended.
    enum TransferResult {
        TRANSFER_NONE,    // none since the last Reset
        TRANSFER_PENDING, // queued or running
        TRANSFER_DONE,    // a read decoded into it, or a write the board accepted
        TRANSFER_FAILED,  // the board or the link failed it, the reply did not fit, or it was given up
        TRANSFER_REFUSED, // the communicator did not take it
    };

    CommProxy();
    ~CommProxy() override;
    CommProxy(const CommProxy &) = delete;
    CommProxy &operator=(const CommProxy &) = delete;

    bool IsCommReady() const;

    void ReadDataGroup(TbxRegGroup &group, bool notify);
    // request may be null; a request handed in stays its creator's and is never deleted here.
    // True when the write was queued; false when a transfer of the group is pending, the
    // request is not idle or the communicator refused it.
    bool WriteDataGroup(TbxRegGroup &group, CommRequest *request);
    void ReadDataItem(TbxRegItem &item, bool notify);
    // True when the write (or the read that a serial field write starts with) was queued.
    bool WriteDataItem(TbxRegItem &item);
    // Write now, or as soon as the pending transfer of the group (item) has completed. The values
    // the group (item) holds now are the ones written: a read completing meanwhile does not replace them.
    void WriteDataGroupWhenFree(TbxRegGroup &group);
    void WriteDataItemWhenFree(TbxRegItem &item);

    bool IsFinish(TbxRegGroup &group);
    bool IsFinish(TbxRegItem &item);
    // Waits until no request of the group (item) is pending, checking after every sleep of
    // microseconds. Gives up after timeoutMs, or when it is 0 after the longest the pending
    // request can take; false then, with the last error set and a log line, and the request is
    // cancelled: its late reply is not decoded, and a write asked for meanwhile goes out. Never
    // call it on the communication worker.
    bool WaitFinish(TbxRegGroup &group, unsigned long microseconds, int timeoutMs = 0);
    bool WaitFinish(TbxRegItem &item, unsigned long microseconds, int timeoutMs = 0);

    // The end of the group's (item's) last transfer; kept until Reset.
    TransferResult GetLastResult(const TbxRegGroup &group) const;
    TransferResult GetLastResult(const TbxRegItem &item) const;

    // Completion of a request issued by the proxy (on the communication worker).
    void NotifyFinish(CommRequest *request);
    // Forgets every pending group and item without touching their requests.
    void Reset();
    bool WriteOnlyCmd(int address);

    static bool SetValToBuffer(double value, const TbxComm::RegData &placement, unsigned char *buffer);

    QString GetLastError() const;

    static CommProxy instance;

private:
    using GroupEntry = std::pair<TbxRegGroup *, CommRequest *>;
    using ItemEntry = std::pair<TbxRegItem *, CommRequest *>;
    // A write waiting for a pending transfer, with the values to write (one list per item).
    struct GroupRewrite {
        TbxRegGroup *group = nullptr;
        std::vector<std::vector<double>> values;
    };
    struct ItemRewrite {
        TbxRegItem *item = nullptr;
        std::vector<double> values;
    };
    // A serial bit-field write waiting for the board's word: the read, then the write that
    // carries the word with the field's bits replaced.
    struct MergedWrite {
        TbxRegItem *item = nullptr;
        CommRequest *read = nullptr;
        CommRequest *write = nullptr;
    };

    void OnRequestFinished(CommRequest *request) override;
    bool IsGroupPending(const TbxRegGroup *group) const;
    bool IsItemPending(const TbxRegItem *item) const;
    // Longest completion limit of the group's (item's) pending requests, in milliseconds.
    int PendingTimeLimit(const TbxRegGroup *group, const TbxRegItem *item) const;
    // Forgets the group's (item's) pending requests and sends a write that waited for them.
    void CancelPending(TbxRegGroup *group, TbxRegItem *item);
    void SendRewrite(TbxRegGroup *group, TbxRegItem *item, bool decoded);
    bool Wait(TbxRegGroup *group, TbxRegItem *item, unsigned long microseconds, int timeoutMs);
    // Hands a request to the communicator; on refusal removes its entry and deletes it when the proxy made it.
    bool Queue(CommRequest *request);
    void Discard(CommRequest *request);
    void SetLastError(const QString &text);
    CommRequest *NewItemRead(TbxRegItem &item, bool notify);
    // The way every transfer of a group (item) goes out: records request as the group's
    // (item's) pending one and queues it; on refusal the entry goes and the transfer is
    // recorded as refused.
    bool Track(CommRequest *request, TbxRegGroup *group, TbxRegItem *item);
    void SetResult(const TbxRegGroup *group, const TbxRegItem *item, TransferResult result);
    // Completes a merged write's read; false when the request is not one.
    bool FinishMergedRead(CommRequest *request);

    std::vector<GroupEntry> m_groups;
    std::vector<ItemEntry> m_items;
    std::vector<GroupRewrite> m_groupRewrites;
    std::vector<ItemRewrite> m_itemRewrites;
    std::vector<MergedWrite> m_mergedWrites;
    std::unordered_map<const TbxRegGroup *, TransferResult> m_groupResults;
    std::unordered_map<const TbxRegItem *, TransferResult> m_itemResults;
    // Recursive: a slot connected directly to a decoded item may ask the proxy again.
    mutable std::recursive_mutex m_lock;
    QString m_lastError;
};
