#pragma once

#include <sched.h>

// Narrows the process's CPU mask to the first processor of the mask it has; false when the mask
// cannot be read or set. Tests call it in a process of their own (a death test's child).
inline bool KeepOneProcessor()
{
    cpu_set_t mask;
    CPU_ZERO(&mask);
    if (sched_getaffinity(0, sizeof(mask), &mask) != 0 || CPU_COUNT(&mask) == 0)
        return false;
    int first = 0;
    while (!CPU_ISSET(first, &mask))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    return sched_setaffinity(0, sizeof(one), &one) == 0;
}
