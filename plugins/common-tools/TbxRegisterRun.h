#pragma once

#include <QMetaObject>

#include <cstddef>
#include <functional>

class CommRequest;
class QObject;

namespace TbxBusEdit {

// One read or write run of a register editor: one board request per register, in list order.
// Over the network every request is queued at once; a serial link takes one request at a time
// and refuses the next while one runs, so there each request is queued from the completion of
// the one before. A refusal ends the issuing; the run is over once every accepted request has
// completed. GUI thread only.
class TbxRegisterRun
{
public:
    // Prepares and queues the request of register index; false when the communicator refused it.
    using Issue = std::function<bool(std::size_t index)>;

    // Starts a run over count registers; one by one on a serial link.
    void Start(std::size_t count, bool oneByOne, Issue issue);
    // A request of this run has completed; on a serial link the next one is queued.
    void OnCompleted();
    // Ends the run without issuing more (the registers are about to go).
    void Abandon();
    // Forgets the run: its registers are gone, completions still to come no longer count.
    void Reset();

    // True while registers remain to be queued or queued requests have not completed.
    bool IsRunning() const;
    // True while registers remain to be queued (on a serial link: from a completion to come).
    bool IsIssuing() const { return m_issuing; }
    std::size_t Accepted() const { return m_accepted; }
    std::size_t Completed() const { return m_completed; }

private:
    void IssueNext();

    Issue m_issue;
    std::size_t m_count = 0;
    std::size_t m_next = 0;
    std::size_t m_accepted = 0;
    std::size_t m_completed = 0;
    bool m_oneByOne = false;
    bool m_issuing = false;
};

// Waits, without running events, until busy() is false or limitMs have passed; false (with a log
// line naming what) when requests were still queued or running at the deadline.
bool WaitRequestsIdle(const std::function<bool()> &busy, int limitMs, const char *what);

// Delivers the next completion of request to done in receiver's thread (queued from the worker),
// once: the connection goes at the first call. The request is handed over as a key only: it may be
// gone by the time a completion arrives. Unlike a slot that asks for its sender, the cost does not
// grow with the number of requests connected to receiver. Disconnect the result when the request
// is not queued after all.
QMetaObject::Connection ConnectCompletion(CommRequest *request, QObject *receiver,
                                          const std::function<void(CommRequest *)> &done);

// True when the communicator's link is the serial port.
bool IsSerialLink();

} // namespace TbxBusEdit
