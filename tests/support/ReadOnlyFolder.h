#pragma once

#include "SeededFolder.h"

// A folder in which no file can be created, replaced or removed once Lock() ran (through paths
// taken after it: a current folder entered before stays writable): as root (who
// passes every permission check) a read-only bind mount of the folder onto itself, elsewhere
// the folder's write permission taken away. The folder is writable again on destruction.
class ReadOnlyFolder : public SeededFolder
{
public:
    ReadOnlyFolder() = default;
    ~ReadOnlyFolder() override;

    bool Lock() override;

private:
    void Unlock();

    bool m_mounted = false;
    bool m_protected = false;
};
