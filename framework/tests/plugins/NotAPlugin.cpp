// A plain shared library without Qt plug-in metadata.
extern "C" __attribute__((visibility("default"))) int orbTestNotAPlugin()
{
    return 42;
}
