// A sweep program of the readers beyond calc/: the tests of its group's rows (suite.cpp) and
// SweepReaders.<group>, which fails for a file of the group's folders that reads a user's file
// and that no row sweeps, and for a row naming a file that reads none. With --sweep-counts it
// prints the rows' counts instead.

#include "kit_internal.h"
#include "reader_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>

namespace sweep {

namespace {

std::vector<std::string> Folders(const char *semicolonList)
{
    const std::set<std::string> folders = ListOf(semicolonList);
    return {folders.begin(), folders.end()};
}

std::string Lines(const std::vector<std::string> &items)
{
    std::string text;
    for (const std::string &item : items)
        text += "\n  " + item;
    return text;
}

void CheckRowsNameReaders()
{
    const std::vector<std::string> named = readers::NamedNonReaders(SWEEP_SOURCE_ROOT, Rows());
    EXPECT_TRUE(named.empty()) << "rows that name no file of the source tree reading a user's file:" << Lines(named);
}

// A group of no folders sweeps a program, which reads through the calculation libraries' readers:
// its rows run the program.
void CheckProgramRows()
{
    if (SWEEP_READER_PENDING && !Rows().empty())
        ADD_FAILURE() << SWEEP_READER_GROUP << " has its rows: take PENDING off in "
                      << "tests/sweep/readers/<group>/group.cmake";
    if (SWEEP_READER_PENDING && Rows().empty())
        GTEST_SKIP() << SWEEP_READER_GROUP << ": the program's rows are still to be written";
    EXPECT_FALSE(Rows().empty()) << SWEEP_READER_GROUP << ": a program's group without rows";
    for (const Row &row : Rows())
        EXPECT_TRUE(row.reads.empty()) << row.file << ":" << row.line << ": " << row.entry
                                       << ": a program's row names no source file";
}

void CheckEveryReaderHasARow()
{
    const std::string missing = Lines(readers::Unswept(SWEEP_SOURCE_ROOT, Folders(SWEEP_READER_FOLDERS), Rows()));
    if (SWEEP_READER_PENDING && missing.empty())
        ADD_FAILURE() << SWEEP_READER_GROUP << " has a row for every reader: take PENDING off in "
                      << "tests/sweep/readers/<group>/group.cmake";
    if (SWEEP_READER_PENDING && !missing.empty())
        GTEST_SKIP() << SWEEP_READER_GROUP << ": readers still without a row:" << missing;
    EXPECT_TRUE(missing.empty()) << SWEEP_READER_GROUP << ": files that read a user's file and that no row sweeps "
                                 << "(Row::reads):" << missing;
}

#ifdef SWEEP_READER_ALL_FOLDERS
// Every reader outside calc/ lies in the folders of a group.
void CheckEveryReaderHasAGroup()
{
    const std::vector<std::string> outside = readers::Ungrouped(
        SWEEP_SOURCE_ROOT, {"framework", "core", "app", "links", "plugins"}, Folders(SWEEP_READER_ALL_FOLDERS));
    EXPECT_TRUE(outside.empty()) << "files that read a user's file in no reader group of "
                                 << "tests/sweep/readers/*/group.cmake:" << Lines(outside);
}
#endif

class ReaderTest : public testing::Test
{
public:
    void TestBody() override
    {
#ifdef SWEEP_READER_ALL_FOLDERS
        CheckEveryReaderHasAGroup();
#endif
        if (Folders(SWEEP_READER_FOLDERS).empty()) {
            CheckProgramRows();
            return;
        }
        CheckRowsNameReaders();
        CheckEveryReaderHasARow();
    }
};

} // namespace

} // namespace sweep

int main(int argc, char **argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    sweep::SetDomainsPending("");
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--sweep-counts") == 0)
            return sweep::PrintCounts({});
        else if (std::strcmp(argv[i], "--sweep-row-problems") == 0)
            return sweep::PrintRowProblems();
    testing::InitGoogleTest(&argc, argv);
    sweep::RegisterRowTests();
    testing::RegisterTest("SweepReaders", SWEEP_READER_GROUP, nullptr, nullptr, __FILE__, __LINE__,
                          []() -> testing::Test * { return new sweep::ReaderTest; });
    return RUN_ALL_TESTS();
}
