#pragma once

#include "TbxCoreExport.h"

// The library's own class: it holds nothing and its constructor does nothing.
class TBXCORE_EXPORT TbxCore
{
public:
    TbxCore();
};
