#pragma once

#include <QString>
#include <QtGlobal>

// The nine plain functions that every connection back-end exports under these
// names (extern "C"), bound at run time by CommInterface.
namespace CommBackendApi {

using GetNameFn = QString (*)();
using OpenWithParamFn = int (*)(const QString &text, unsigned int number);
using CreateConnectionFn = quint64 (*)(unsigned int allowance);
using ReadFn = int (*)(quint64 handle, unsigned char *buffer, qint64 length);
using WriteFn = qint64 (*)(quint64 handle, const unsigned char *bytes, qint64 length);
using ReleaseConnectionFn = qint64 (*)(quint64 handle);
using CloseFn = int (*)();
using GetConnectionStringFn = QString (*)();
using GetErrorStringFn = QString (*)();

// Resolution order of the binding.
static constexpr const char *ENTRY_NAMES[9] = {
    "GetName",
    "OpenWithParam",
    "GetConnectionString",
    "GetErrorString",
    "CreateConnection",
    "Read",
    "Write",
    "ReleaseConnection",
    "Close",
};

// The time allowance given to CreateConnection is the request's own time
// limit in milliseconds; 0 leaves each back-end's standard waits in force. A
// back-end never waits longer than its standard wait, a shorter allowance
// shortens its waits.
inline int EffectiveWaitMs(unsigned int allowance, int standardMs)
{
    if (allowance == 0 || allowance >= static_cast<unsigned int>(standardMs))
        return standardMs;
    return static_cast<int>(allowance);
}

} // namespace CommBackendApi
