/*
 * Stops one request for its owner: an idle one is left alone, another is cancelled and waited for,
 * and one that outlasts the wait leaves the unique_ptr undeleted.
 */
#include "request/TbxFARequestEnd.h"

#include "comm/CommRequest.h"
#include "util/TbxLogger.h"

#include <QObject>

namespace TbxFocusAid {

void EndRequest(std::unique_ptr<CommRequest> &request, QObject *receiver)
{
    if (!request || request->GetState() == CommRequest::STATE_IDLE)
        return;
    request->SetCanceled(true);
    if (request->WaitIdle())
        return;
    TbxLogger::getInstance()->AddLog(
        ORB_LOG_ERROR,
        QStringLiteral("The request \"%1\" did not end in time; it is left to the link.\n").arg(request->GetDescription()));
    // Has to come before release(), after which request.get() is null.
    QObject::disconnect(request.get(), nullptr, receiver, nullptr);
    request.release();
}

} // namespace TbxFocusAid
