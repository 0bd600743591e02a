#pragma once

/* The vector paths of the project's kernels, picked at run time. A kernel offers the scalar path
 * and some of SSE2, SSSE3, AVX2 (with FMA) and AVX-512 (F); it takes the widest the processor
 * has, no wider than the environment variable TUNEBENCH_SIMD allows ("scalar", "sse2", "ssse3",
 * "avx2" or "avx512"; read once per library, at the first pick). Every path of a kernel gives
 * the same result; the tests run each one the processor has against the scalar path. */

#include <initializer_list>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>

namespace tb_simd {

/* The paths from the narrowest; each one's processors have the ones before it. */
enum class Path : int { Scalar, Sse2, Ssse3, Avx2, Avx512 };

constexpr Path kAllPaths[] = {Path::Scalar, Path::Sse2, Path::Ssse3, Path::Avx2, Path::Avx512};

/* The path's name as TUNEBENCH_SIMD spells it. */
inline const char *Name(Path path)
{
    switch (path) {
    case Path::Scalar:
        return "scalar";
    case Path::Sse2:
        return "sse2";
    case Path::Ssse3:
        return "ssse3";
    case Path::Avx2:
        return "avx2";
    case Path::Avx512:
        return "avx512";
    }
    return "scalar";
}

/* The path a name spells (exactly, in lower case); false for any other text. */
inline bool Parse(const char *text, Path *path)
{
    for (Path candidate : kAllPaths) {
        if (text && strcmp(text, Name(candidate)) == 0) {
            *path = candidate;
            return true;
        }
    }
    return false;
}

/* Whether the processor runs the path (cpuid). */
inline bool CpuHas(Path path)
{
#if defined(__x86_64__) || defined(__i386__)
    switch (path) {
    case Path::Scalar:
        return true;
    case Path::Sse2:
        return __builtin_cpu_supports("sse2");
    case Path::Ssse3:
        return __builtin_cpu_supports("sse2") && __builtin_cpu_supports("ssse3");
    case Path::Avx2:
        return __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case Path::Avx512:
        return CpuHas(Path::Avx2) && __builtin_cpu_supports("avx512f");
    }
    return false;
#else
    return path == Path::Scalar;
#endif
}

/* The widest path TUNEBENCH_SIMD allows: AVX-512 when it is unset or empty; a value that names
 * no path is reported on stderr once and sets no limit. */
inline Path LimitOf(const char *setting)
{
    Path limit = Path::Avx512;
    if (setting && *setting && !Parse(setting, &limit)) {
        fprintf(stderr, "TUNEBENCH_SIMD=%s names no path (scalar, sse2, ssse3, avx2, avx512): ignored\n", setting);
        limit = Path::Avx512;
    }
    return limit;
}

inline Path Limit()
{
    static const Path limit = LimitOf(getenv("TUNEBENCH_SIMD"));
    return limit;
}

/* The widest of the offered paths that the processor has and that is no wider than ceiling and
 * the setting; the scalar path when there is none. */
inline Path Pick(std::initializer_list<Path> offered, Path ceiling = Path::Avx512)
{
    Path best = Path::Scalar;
    for (Path path : offered) {
        if (path > best && path <= ceiling && path <= Limit() && CpuHas(path))
            best = path;
    }
    return best;
}

/* For the tests' notes: the offered paths the processor lacks, by name ("" when none). */
inline std::string Missing(std::initializer_list<Path> offered)
{
    std::string names;
    for (Path path : offered) {
        if (!CpuHas(path))
            names += (names.empty() ? "" : ", ") + std::string(Name(path));
    }
    return names;
}

} // namespace tb_simd
