/*
 * Defines the constructor of TbxCore, which has no work to do.
 */
#include "toolkit/TbxCore.h"

TbxCore::TbxCore() = default;
