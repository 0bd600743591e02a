// Rows of calcSimd: the run-time pick of the vector paths. Its only user input is the text of
// TUNEBENCH_SIMD, which LimitOf and Parse read.
#include "sweep.h"

#include "tb_simd.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char *kEnumPath = "the parameter is the enum Path: a code outside its five paths is the row's own cast";
// Labels of swept values, not numbers: without() takes them as text in the Name and CpuHas rows,
// with kEnumPath as the reason.
const std::vector<std::string> kBeyondPaths{"-1", "INT_MIN", "INT_MAX", "UINT_MAX", "highest + 1", "unknown code -1",
                                            "unknown code 5"};

// Compares against the library's own kAllPaths, so a path added there is accepted here unedited;
// the literal 0 to 4 in the Name and CpuHas rows would still need changing by hand.
bool Known(tb_simd::Path path)
{
    for (tb_simd::Path known : tb_simd::kAllPaths)
        if (path == known)
            return true;
    return false;
}

} // namespace

SWEEP_ROW(calcSimd, "tb_simd::Parse")
{
    row.text("setting", sweep::Kind::Text, "avx2").names({"scalar", "sse2", "ssse3", "avx2", "avx512"});
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        // Starting from a listed path keeps the later check meaningful: if Parse returned true for
        // "avx2" without writing, Name would give "sse2" and the comparison would fail.
        tb_simd::Path path = tb_simd::Path::Sse2;
        c.output(path, "path");
        if (!tb_simd::Parse(a.text("setting").c_str(), &path))
            return c.refused("the setting names no path");
        // A round trip: the path Parse wrote must give back the exact text, case included. Known
        // comes first, so Name is asked only about a listed path.
        c.expect(Known(path) && std::strcmp(tb_simd::Name(path), a.text("setting").c_str()) == 0, "the named path");
        return c.accepted();
    };
}

SWEEP_ROW(calcSimd, "tb_simd::LimitOf")
{
    // Unset or empty: no limit; another text is reported on standard error and ignored.
    row.text("setting", sweep::Kind::Text, "sse2").field({"TUNEBENCH_SIMD"})
        .names({"", "scalar", "sse2", "ssse3", "avx2", "avx512"}).limited();
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        // LimitOf returns a path and no status, so this row has no refusal: empty and unknown
        // texts must pass the same check as a name.
        c.expect(Known(tb_simd::LimitOf(a.text("setting").c_str())), "a known path (an unknown setting sets no limit)");
        return c.accepted();
    };
}

SWEEP_ROW(calcSimd, "tb_simd::Name")
{
    row.whole("path", sweep::Kind::Choice, 3).upTo(4).codes(0, 4).without(kBeyondPaths, kEnumPath);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const char *name = tb_simd::Name(static_cast<tb_simd::Path>(int(a.whole("path"))));
        // The null test must stay first, as strlen needs a valid string.
        c.expect(name != nullptr && std::strlen(name) > 0, "a name, also for a code outside the paths");
        return c.accepted();
    };
}

SWEEP_ROW(calcSimd, "tb_simd::CpuHas")
{
    row.whole("path", sweep::Kind::Choice, 1).upTo(4).codes(0, 4).without(kBeyondPaths, kEnumPath);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const long long code = a.whole("path");
        const bool has = tb_simd::CpuHas(static_cast<tb_simd::Path>(int(code)));
        // Whether a listed path is present depends on the processor, so codes 0 to 4 pass with
        // either answer; a code such as 5 passes only when CpuHas returns false.
        c.expect(code >= 0 && code <= 4 ? true : !has, "no processor has a path outside the list");
        return c.accepted();
    };
}

SWEEP_ROW(calcSimd, "tb_simd::Limit")
{
    row.noUserData = "reads TUNEBENCH_SIMD once";
    row.call = [](const sweep::Args &, sweep::Call &c) {
        c.expect(Known(tb_simd::Limit()), "a known path");
        return c.accepted();
    };
}

SWEEP_ROW(calcSimd, "tb_simd::Pick")
{
    row.noUserData = "a kernel's own list of the paths it offers";
    row.call = [](const sweep::Args &, sweep::Call &c) {
        const tb_simd::Path path = tb_simd::Pick({tb_simd::Path::Scalar, tb_simd::Path::Sse2});
        // Either offered path is right, since the choice may differ between machines.
        c.expect(path == tb_simd::Path::Scalar || path == tb_simd::Path::Sse2, "one of the offered paths");
        // With scalar as both the sole offer and the second argument, the result is the same on
        // every machine.
        c.expect(tb_simd::Pick({tb_simd::Path::Scalar}, tb_simd::Path::Scalar) == tb_simd::Path::Scalar, "the scalar path");
        return c.accepted();
    };
}

SWEEP_ROW(calcSimd, "tb_simd::Missing")
{
    row.noUserData = "a test's own list of the paths it wants";
    row.call = [](const sweep::Args &, sweep::Call &c) {
        c.expect(tb_simd::Missing({tb_simd::Path::Scalar}).empty(), "every processor has the scalar path");
        return c.accepted();
    };
}
