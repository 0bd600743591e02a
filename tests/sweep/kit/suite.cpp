// The tests of the rows, shared by the sweep's programs: one test per row ("Sweep_<library>.<entry>")
// and one per set of siblings ("SweepSiblings.<name>"), and the counts of --sweep-counts.

#include "kit_internal.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>

namespace sweep {

namespace {

// One row's tallies from RunRow, or a library's total when PrintCounts adds its rows together. A
// new tally needs its line in add() too, or it stays 0 in the printed table.
struct Counts {
    int rows = 0, params = 0, domains = 0, groups = 0, siblings = 0, calls = 0, refusals = 0, checked = 0,
        pending = 0, failed = 0;

    void add(const Counts &other)
    {
        rows += other.rows;
        params += other.params;
        domains += other.domains;
        groups += other.groups;
        siblings += other.siblings;
        calls += other.calls;
        refusals += other.refusals;
        checked += other.checked;
        pending += other.pending;
        failed += other.failed;
    }
};

// Names a call in a failure text. An empty param is the plain valid call; a group's label already
// spells out its members' values, so it follows a colon, while a single parameter reads as "[gain
// = NaN]".
std::string Describe(const Row &row, const Case &call)
{
    if (call.param.empty())
        return row.library + " " + row.entry + " [valid call]";
    if (call.group)
        return row.library + " " + row.entry + " [" + call.param + ": " + call.value.label + "]";
    return row.library + " " + row.entry + " [" + call.param + " = " + call.value.label + "]";
}

// Does the work for both the tests and the count table. With report false no gtest failure is
// raised, so it can run outside a test and only the tallies tell of problems.
Counts RunRow(const Row &row, bool report)
{
    Counts counts;
    counts.rows = 1;
    counts.params = int(row.params.size());
    counts.domains = counts.params - int(MissingDomains(row).size());
    counts.groups = int(row.groups.size());
    // Each row of a sibling set adds 1, so a library's total is the number of its rows that belong
    // to a set, not the number of sets.
    counts.siblings = row.siblings.empty() ? 0 : 1;
    for (const std::string &problem : RowProblems(row)) {
        ++counts.failed;
        if (report)
            ADD_FAILURE_AT(row.file.c_str(), row.line) << row.library << " " << row.entry << ": " << problem;
    }
    // A row that cannot be called has still had its description checked above; it returns with no
    // calls counted.
    if (!row.notCalled.empty())
        return counts;
    if (!row.call) {
        if (report)
            ADD_FAILURE_AT(row.file.c_str(), row.line) << row.entry << ": the row has no call";
        return counts;
    }
    int insideRefused = 0;
    for (const Case &call : Cases(row)) {
        const Verdict verdict = RunCase(row, call);
        ++counts.calls;
        insideRefused += verdict.insideRefused ? 1 : 0;
        // A refused value from inside a domain is pending only while the row states a reason in
        // insidePending.
        counts.pending += verdict.insideRefused && !row.insidePending.empty() ? 1 : 0;
        counts.refusals += verdict.refused ? 1 : 0;
        counts.pending += verdict.pending ? 1 : 0;
        counts.checked += !verdict.refused && verdict.checks > 0 ? 1 : 0;
        // A success that nothing looked at would prove nothing, so it is reported, unless the call
        // already has problems of its own or the entry takes no user data.
        if (!verdict.refused && verdict.checks == 0 && verdict.problems.empty() && row.noUserData.empty() && report)
            ADD_FAILURE_AT(row.file.c_str(), row.line) << Describe(row, call) << ": succeeded, and the row checks nothing of its result";
        for (const std::string &problem : verdict.problems) {
            ++counts.failed;
            if (report)
                ADD_FAILURE_AT(row.file.c_str(), row.line) << Describe(row, call) << ": " << problem;
        }
    }
    // The mark has to earn its place: once none of the calls is refused inside its domains, the
    // row fails until the mark is removed.
    if (!row.insidePending.empty() && insideRefused == 0) {
        ++counts.failed;
        if (report)
            ADD_FAILURE_AT(row.file.c_str(), row.line) << row.entry << ": refuses no value its domains declare any more ("
                                                       << row.insidePending << "): remove row.insidePending";
    }
    if (report)
        std::printf("[sweep] %s %s: %d calls, %d refusals, %d results checked, %d pending on known faults\n",
                    row.library.c_str(), row.entry.c_str(), counts.calls, counts.refusals, counts.checked, counts.pending);
    return counts;
}

// Keeps a pointer into Rows(), whose vector is static and const, so the row is still there when
// gtest runs the test after registration.
class RowTest : public testing::Test
{
public:
    explicit RowTest(const Row *row) : row_(row) {}
    void TestBody() override { RunRow(*row_, true); }

private:
    const Row *row_;
};

class SiblingTest : public testing::Test
{
public:
    // The set must not be empty, since failures are placed at its first row. RegisterRowTests
    // creates a set only by adding a row to it.
    explicit SiblingTest(std::vector<const Row *> rows) : rows_(std::move(rows)) {}
    void TestBody() override
    {
        for (const std::string &problem : SiblingProblems(rows_))
            ADD_FAILURE_AT(rows_.front()->file.c_str(), rows_.front()->line) << rows_.front()->siblings << ": " << problem;
    }

private:
    std::vector<const Row *> rows_;
};

} // namespace

// Turns an entry's symbol into a name of letters, digits and underscores: "Foo::Bar(int)" becomes
// "Foo__Bar_int_" and then, without the trailing underscore, "Foo__Bar_int".
std::string TestName(const std::string &entry)
{
    std::string name;
    for (char c : entry)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    return name;
}

void RegisterRowTests()
{
    std::map<std::string, int> taken;
    for (const Row &row : Rows()) {
        std::string name = TestName(row.entry);
        // Overloads can shorten to the same name. The first keeps it; for the second the count has
        // already risen to 2, so it becomes "name_2".
        if (taken[row.library + "." + name]++ > 0)
            name += "_" + std::to_string(taken[row.library + "." + name]);
        const Row *pointer = &row;
        // gtest calls the factory when the test is due and deletes the object it returns. The
        // lambda holds a copy of the pointer, not a reference to the loop's variable.
        testing::RegisterTest(("Sweep_" + row.library).c_str(), name.c_str(), nullptr, nullptr, row.file.c_str(),
                              row.line, [pointer]() -> testing::Test * { return new RowTest(pointer); });
    }
    std::map<std::string, std::vector<const Row *>> siblings;
    for (const Row &row : Rows())
        if (!row.siblings.empty())
            siblings[row.siblings].push_back(&row);
    for (const auto &set : siblings) {
        const std::vector<const Row *> rows = set.second;
        testing::RegisterTest("SweepSiblings", TestName(set.first).c_str(), nullptr, nullptr, rows.front()->file.c_str(),
                              rows.front()->line, [rows]() -> testing::Test * { return new SiblingTest(rows); });
    }
}

// Runs the calls of all rows, so it takes as long as the sweep itself, and returns 0 whatever the
// tallies say.
int PrintCounts(const std::vector<std::string> &libraries)
{
    std::map<std::string, Counts> totals;
    // Creates the entry, so that a library without rows still gets a line of zeros.
    for (const std::string &library : libraries)
        totals[library];
    for (const Row &row : Rows()) {
        totals[row.library].add(RunRow(row, false));
    }
    std::printf("%-24s %5s %6s %7s %6s %8s %7s %8s %7s %7s %8s\n", "library", "rows", "params", "domains", "groups",
                "siblings", "calls", "refusals", "checked", "pending", "problems");
    for (const auto &entry : totals) {
        const Counts &c = entry.second;
        std::printf("%-24s %5d %6d %7d %6d %8d %7d %8d %7d %7d %8d\n", entry.first.c_str(), c.rows, c.params, c.domains,
                    c.groups, c.siblings, c.calls, c.refusals, c.checked, c.pending, c.failed);
    }
    return 0;
}

// Checks only the descriptions and calls no entry point. The result is meant as an exit code: 1
// when a problem was printed, otherwise 0.
int PrintRowProblems()
{
    int problems = 0;
    for (const Row &row : Rows())
        for (const std::string &problem : RowProblems(row)) {
            std::printf("%s:%d: %s %s: %s\n", row.file.c_str(), row.line, row.library.c_str(), row.entry.c_str(),
                        problem.c_str());
            ++problems;
        }
    return problems > 0 ? 1 : 0;
}

} // namespace sweep
