#pragma once

#include "OrbExport.h"

#include <QtGlobal>

// One 64-bit value.
class ORB_FRAMEWORK_EXPORT OrbVariant
{
public:
    OrbVariant();
    virtual ~OrbVariant();

    quint64 value = 0;
};
