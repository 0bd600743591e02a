#pragma once

// Whether the processor runs SSSE3 code (always false off x86).
inline bool HasSsse3()
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool available = __builtin_cpu_supports("ssse3");
    return available;
#else
    return false;
#endif
}
