// Writes the bytes of the fixed model run to the file named by the first argument.

#include "ReproRun.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    const std::string bytes = modeltest::repro_run_bytes();
    std::FILE *out = std::fopen(argv[1], "wb");
    if (out == nullptr)
        return 1;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && written ? 0 : 1;
}
