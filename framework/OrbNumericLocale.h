#pragma once

#include "OrbExport.h"

// The C library's number format of the whole process.
class ORB_FRAMEWORK_EXPORT OrbNumericLocale
{
public:
    // Sets LC_NUMERIC back to "C". Constructing a QCoreApplication sets every category of the C
    // library's locale from the environment, and under a comma-decimal locale the printf family,
    // std::to_string and strtod of our code and of every library in the process would then write
    // and read "1,5": files written here would read differently elsewhere, or not at all. Call it
    // right after the application object is constructed, before any other thread runs. The
    // widgets' numbers (QLocale) still follow the user's locale.
    static void KeepC();
};
