/*
 * Deletes an idle request at once; any other is cancelled first and its state polled every
 * millisecond until it is idle or the deadline passes.
 */
#include "dialogs/TbxRequestRelease.h"

#include "comm/CommRequest.h"
#include "util/TbxLogger.h"

#include <QElapsedTimer>
#include <QThread>

void TbxRequestRelease::Release(CommRequest *request)
{
    if (!request)
        return;
    if (request->GetState() != CommRequest::STATE_IDLE) {
        request->SetCanceled(true);
        QElapsedTimer clock;
        clock.start();
        while (request->GetState() != CommRequest::STATE_IDLE) {
            if (clock.elapsed() >= DEADLINE_MS) {
                TbxLogger::getInstance()->AddLog(
                    ORB_LOG_ERROR, QStringLiteral("The request \"%1\" did not end within %2 ms and is left to the "
                                                  "communicator.\n")
                                       .arg(request->GetDescription())
                                       .arg(DEADLINE_MS));
                // The communicator may still be using the object, so deleting it here would leave
                // a dangling pointer.
                return;
            }
            // The wait blocks the calling thread and handles no events, so the state has to change
            // on another thread.
            QThread::msleep(1);
        }
    }
    delete request;
}
