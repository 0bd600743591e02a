#pragma once

#include "SeededFolder.h"

// A folder whose disk is full. As root it is a small tmpfs of its own, filled to the last
// byte; elsewhere the process's file-size limit drops to zero, so every write of a byte
// fails as it does on a full disk (EFBIG in place of ENOSPC). Files placed before Fill()
// keep their bytes; the limit comes back and the mount goes on destruction.
class FullDisk : public SeededFolder
{
public:
    FullDisk();
    ~FullDisk() override;

    // From now on no write finds room.
    bool Fill();
    bool Lock() override { return Fill(); }
    // Room again (the limit restored, the filler removed).
    void Release();
    // The names in the folder, apart from the filler.
    QStringList Entries() const override;

private:
    bool m_mounted = false;
    bool m_limited = false;
    unsigned long long m_savedLimit[2] = {0, 0};
};
