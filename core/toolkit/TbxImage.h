#pragma once

#include "TbxCoreExport.h"

// Image helpers.
class TBXCORE_EXPORT TbxImage
{
public:
    // A computed channel rounded to a byte value; -1 (255 when stored in a byte) from 255 up.
    static int Double2RGB(double x);
};
