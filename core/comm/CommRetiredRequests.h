#pragma once

#include "TbxCoreExport.h"

#include <QObject>

#include <vector>

class CommRequest;

// Requests their owner has given up (a cancelled stream) while the communicator still holds
// them: each is deleted once it is idle again, so that the owner can go on with a fresh request
// instead of waiting for the board to let the old one go. Lives in the owner's thread.
class TBXCORE_EXPORT CommRetiredRequests : public QObject
{
    Q_OBJECT

public:
    CommRetiredRequests() = default;
    // Those still held stay alive: the worker may still use them.
    ~CommRetiredRequests() override;

    // Takes request over; its owner has disconnected itself from it.
    void Take(CommRequest *request);
    // Whether one of them is still held.
    bool AnyHeld() const;
    // Forgets those still held (they stay alive) after deleting those that ended.
    void Abandon();

private slots:
    void DeleteEnded();

private:
    std::vector<CommRequest *> m_requests;
};
