#include "comm/CommRetiredRequests.h"

#include "comm/CommRequest.h"

#include <algorithm>

namespace {

bool Held(const CommRequest *request) { return request->GetState() != CommRequest::STATE_IDLE; }

} // namespace

CommRetiredRequests::~CommRetiredRequests() { Abandon(); }

void CommRetiredRequests::Take(CommRequest *request)
{
    if (!request)
        return;
    m_requests.push_back(request);
    connect(request, SIGNAL(requestStateChanged()), this, SLOT(DeleteEnded()));
    // It may have ended before it was connected here.
    DeleteEnded();
}

bool CommRetiredRequests::AnyHeld() const { return std::any_of(m_requests.begin(), m_requests.end(), Held); }

void CommRetiredRequests::Abandon()
{
    DeleteEnded();
    for (CommRequest *request : m_requests)
        disconnect(request, nullptr, this, nullptr);
    m_requests.clear();
}

void CommRetiredRequests::DeleteEnded()
{
    const auto ended = std::stable_partition(m_requests.begin(), m_requests.end(), Held);
    for (auto it = ended; it != m_requests.end(); ++it)
        delete *it;
    m_requests.erase(ended, m_requests.end());
}
