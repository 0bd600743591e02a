#pragma once

#include "TbxCoreExport.h"

#include <vector>

class CommInterface;

// The connection back-ends found in the "components" folder beside the executable.
class TBXCORE_EXPORT CommInterfaceManager
{
public:
    CommInterfaceManager();
    virtual ~CommInterfaceManager();

    static CommInterfaceManager *GetInstance();

    // Rebuilds the list from every library in the folder that exports all nine
    // back-end functions, in file name order.
    void ScanInterfaces();
    unsigned GetInterfaceCount() const;
    CommInterface *GetInterface(unsigned index) const;

private:
    CommInterfaceManager(const CommInterfaceManager &) = delete;
    CommInterfaceManager &operator=(const CommInterfaceManager &) = delete;

    std::vector<CommInterface *> m_interfaces;
    // Entries of earlier scans: no longer listed, still valid for whoever holds them.
    std::vector<CommInterface *> m_retired;
};
