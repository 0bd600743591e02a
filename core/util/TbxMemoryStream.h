#pragma once

#include "TbxCoreExport.h"

#include <QByteArray>

#include <cstdio>
#include <functional>

// The bytes a writer of C streams prints, caught in memory, so that they can go to a file
// through TbxAtomicWriter as a whole.
class TBXCORE_EXPORT TbxMemoryStream
{
public:
    // Runs print on a memory stream; bytes receives what it printed when print returns true
    // and the stream closed cleanly. False otherwise (bytes as it was).
    static bool Capture(const std::function<bool(std::FILE *)> &print, QByteArray &bytes);
};
