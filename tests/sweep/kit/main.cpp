// The sweep's test program for the calculation libraries: the tests of the rows (suite.cpp) and
// one export-list test per calculation library ("SweepExports.<library>") and one test of the fields
// of the records its entry points take ("SweepFields.<library>"). With --sweep-counts it runs every row and prints, per library, its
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

// What is left of a library's rows (one line each): on its pending list, the test is skipped with the
// list while something is left and fails once nothing is, so that the list only shrinks; off it,
// anything left fails. True when skipped.
bool Pending(bool pending, const std::string &left, const std::string &done, const std::string &skipped,
             const std::string &failed)
{
    if (pending && left.empty()) {
        ADD_FAILURE() << done;
        return false;
    }
    if (pending) {
        [&] { GTEST_SKIP() << skipped << left; }();
        return true;
    }
    EXPECT_TRUE(left.empty()) << failed << left;
    return false;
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
    if (Pending(PendingLibraries().count(library.name) > 0, missing,
                library.name + " has a row for every entry point: take it off TB_SWEEP_ROWS_PENDING in "
                               "tests/sweep/CMakeLists.txt",
                library.name + ": rows still to be written in tests/sweep/rows/" + library.name + ".cpp:",
                library.name + ": entry points without a row in tests/sweep/rows/" + library.name + ".cpp:"))
        return;
    for (const Row *row : rows)
        EXPECT_TRUE(used.count(row)) << row->file << ":" << row->line << ": " << library.name
                                     << " publishes no entry point \"" << row->entry << "\" (or the name is overloaded: give the signature)";
}

// The libraries whose rows still leave fields of their records unnamed: their field test lists them
// and is skipped, and fails once none is left.
const std::set<std::string> &FieldsPendingLibraries()
{
    static const std::set<std::string> pending = ListOf(SWEEP_FIELDS_PENDING);
    return pending;
}

// Every field of every record an entry point with a row takes is a parameter of the row or named
// with its reason.
void CheckFields(const Library &library)
{
    std::string error;
    const std::vector<std::string> entryPoints = EntryPoints(library, error);
    ASSERT_TRUE(error.empty()) << error;
    FieldSources sources{SWEEP_PYTHON, SWEEP_FIELDS_TOOL, SWEEP_COMPILE_COMMANDS,
                         std::string(SWEEP_SOURCE_DIR) + "/calc/" + library.name, SWEEP_SOURCE_DIR,
                         {std::string(SWEEP_HEADERS_DIR) + "/" + library.name + ".cpp"}};
    const std::map<std::string, std::vector<RecordField>> fields = RecordFields(sources, error);
    ASSERT_TRUE(error.empty()) << error;
    std::string missing, problems;
    for (const Row &row : Rows()) {
        if (row.library != library.name || !row.notCalled.empty())
            continue;
        std::vector<RecordField> taken;
        for (const std::string &symbol : entryPoints) {
            if (!RowNames(row.entry, symbol, entryPoints))
                continue;
            const auto found = fields.find(symbol);
            if (found == fields.end())
                problems += "\n  " + row.file + ":" + std::to_string(row.line) + ": no declaration of " + symbol +
                            " in the sources of " + library.name;
            else
                taken.insert(taken.end(), found->second.begin(), found->second.end());
        }
        for (const std::string &field : UnnamedFields(row, taken))
            missing += "\n  " + row.file + ":" + std::to_string(row.line) + ": " + row.entry + " reads " + field +
                       ", which is no parameter and not named with its reason";
        for (const std::string &stale : StaleFieldNames(row, taken))
            problems += "\n  " + row.file + ":" + std::to_string(row.line) + ": " + row.entry +
                        " names the field " + stale + ", which none of its records has";
    }
    EXPECT_TRUE(problems.empty()) << library.name << ":" << problems;
    Pending(FieldsPendingLibraries().count(library.name) > 0, missing,
            library.name + ": every field is a parameter or named with its reason: take it off "
                           "TB_SWEEP_FIELDS_PENDING in tests/sweep/CMakeLists.txt",
            library.name + ": fields still to be named in tests/sweep/rows/" + library.name + ".cpp:",
            library.name + ": fields no row names:");
}

// A test of one library: its export list, or the fields of its records.
class LibraryTest : public testing::Test
{
public:
    LibraryTest(const Library *library, void (*check)(const Library &)) : library_(library), check_(check) {}
    void TestBody() override { check_(*library_); }

private:
    const Library *library_;
    void (*check_)(const Library &);
};

void RegisterTests()
{
    RegisterRowTests();
    for (const Library &library : Libraries()) {
        const Library *pointer = &library;
        testing::RegisterTest("SweepExports", library.name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                              [pointer]() -> testing::Test * { return new LibraryTest(pointer, CheckExports); });
        const bool hasRows = std::any_of(Rows().begin(), Rows().end(),
                                         [&library](const Row &row) { return row.library == library.name; });
        if (hasRows)
            testing::RegisterTest("SweepFields", library.name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                                  [pointer]() -> testing::Test * { return new LibraryTest(pointer, CheckFields); });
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
