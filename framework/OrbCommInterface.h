#pragma once

#include "OrbExport.h"

#include <QString>

class OrbCommRequest;

// A pluggable communication channel driven by OrbCommManager.
class ORB_FRAMEWORK_EXPORT OrbCommInterface
{
public:
    OrbCommInterface();
    virtual ~OrbCommInterface();

    // Asked before registration; only an interface answering true is added.
    virtual bool CanRegister() = 0;
    // Asked before a start is handed to the worker thread.
    virtual bool Prepare() = 0;
    // Opens the channel (worker thread); true means running.
    virtual bool Open() = 0;
    virtual void Execute(OrbCommRequest *request) = 0;
    // Closes the channel (worker thread).
    virtual void Close() = 0;
    // Cancels what the channel is doing; not called by the manager.
    virtual void Cancel() = 0;

    // Interfaces are told apart by this name.
    QString name;
};
