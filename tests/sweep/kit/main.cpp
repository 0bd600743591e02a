// The sweep's test program for the calculation libraries: the tests of the rows (suite.cpp) and
// one export-list test per calculation library ("SweepExports.<library>"). With --sweep-counts it runs every row and prints, per library, its
// rows, parameters, domains, groups, siblings, calls, refusals and checked results instead.

#include "kit_internal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

namespace sweep {

namespace {

// The libraries whose rows are still being written: their export test lists what is missing and
// is skipped, and fails once nothing is missing, so that the list only shrinks.
const std::set<std::string> &PendingLibraries()
{
    static const std::set<std::string> pending = ListOf(SWEEP_ROWS_PENDING);
    return pending;
}

// A library on TB_SWEEP_DOMAINS_PENDING whose every parameter has its domain is taken off it.
void CheckDomainsPending(const Library &library)
{
    if (!DomainsPending(library.name))
        return;
    for (const Row &row : Rows())
        if (row.library == library.name && !MissingDomains(row).empty())
            return;
    ADD_FAILURE() << library.name << ": every parameter has its domain: take it off TB_SWEEP_DOMAINS_PENDING in "
                  << "tests/sweep/CMakeLists.txt";
}

void CheckExports(const Library &library)
{
    std::string error;
    const std::vector<std::string> entryPoints = EntryPoints(library, error);
    ASSERT_TRUE(error.empty()) << error;
    CheckDomainsPending(library);
    std::vector<const Row *> rows;
    for (const Row &row : Rows())
        if (row.library == library.name)
            rows.push_back(&row);
    std::string missing;
    std::set<const Row *> used;
    for (const std::string &symbol : entryPoints) {
        bool named = false;
        for (const Row *row : rows)
            if (RowNames(row->entry, symbol, entryPoints)) {
                named = true;
                used.insert(row);
            }
        if (!named)
            missing += "\n  " + symbol;
    }
    const bool pending = PendingLibraries().count(library.name) > 0;
    if (pending && missing.empty())
        ADD_FAILURE() << library.name << " has a row for every entry point: take it off TB_SWEEP_ROWS_PENDING in "
                      << "tests/sweep/CMakeLists.txt";
    if (pending && !missing.empty())
        GTEST_SKIP() << library.name << ": rows still to be written in tests/sweep/rows/" << library.name << ".cpp:"
                     << missing;
    EXPECT_TRUE(missing.empty()) << library.name << ": entry points without a row in tests/sweep/rows/" << library.name
                                 << ".cpp:" << missing;
    for (const Row *row : rows)
        EXPECT_TRUE(used.count(row)) << row->file << ":" << row->line << ": " << library.name
                                     << " publishes no entry point \"" << row->entry << "\" (or the name is overloaded: give the signature)";
}

class ExportTest : public testing::Test
{
public:
    explicit ExportTest(const Library *library) : library_(library) {}
    void TestBody() override { CheckExports(*library_); }

private:
    const Library *library_;
};

void RegisterTests()
{
    RegisterRowTests();
    for (const Library &library : Libraries()) {
        const Library *pointer = &library;
        testing::RegisterTest("SweepExports", library.name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                              [pointer]() -> testing::Test * { return new ExportTest(pointer); });
    }
}

std::vector<std::string> LibraryNames()
{
    std::vector<std::string> names;
    for (const Library &library : Libraries())
        names.push_back(library.name);
    return names;
}

} // namespace

} // namespace sweep

int main(int argc, char **argv)
{
    sweep::SetDomainsPending(SWEEP_DOMAINS_PENDING);
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--sweep-counts") == 0)
            return sweep::PrintCounts(sweep::LibraryNames());
        else if (std::strcmp(argv[i], "--sweep-row-problems") == 0)
            return sweep::PrintRowProblems();
    testing::InitGoogleTest(&argc, argv);
    sweep::RegisterTests();
    return RUN_ALL_TESTS();
}
