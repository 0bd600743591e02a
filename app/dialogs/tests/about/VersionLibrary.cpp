// A stand-in calculation library with nothing but its version function.

#include <cstring>

// C linkage keeps the plain function name for a lookup by symbol, and default visibility exports
// it even under hidden-by-default builds.
#define VERSION_EXPORT extern "C" __attribute__((visibility("default")))

#if VERSION_KIND == 1
VERSION_EXPORT int VERSION_FUNCTION(char *buffer)
{
    std::strcpy(buffer, "V4.6.1");
    return 0;
}
#elif VERSION_KIND == 2
VERSION_EXPORT int VERSION_FUNCTION(char *buffer, unsigned int size)
{
    // Fills the buffer completely and leaves no terminating zero.
    std::memset(buffer, 'R', size);
    return 0;
}
#elif VERSION_KIND == 3
VERSION_EXPORT int VERSION_FUNCTION(char *buffer, unsigned int size)
{
    // Six characters plus the terminating zero.
    if (size < 7)
        return -1;
    std::strcpy(buffer, "V1.4.1");
    return 0;
}
#else
VERSION_EXPORT int library_without_version(void)
{
    return 0;
}
#endif
