// The model built with optimisation (this program) and without it (the repro program) writes
// the same bytes for the same run.

#include "ModelTestSupport.h"
#include "ReproRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

TEST(ModelOptimisation, TheUnoptimisedBuildWritesTheSameBytes)
{
    modeltest::TempFolder folder;
    const std::string path = folder.file("unoptimised.bin");
    // The single quotes keep a path with spaces together as one shell argument.
    const std::string command = std::string("'") + STITCH_MODEL_REPRO_O0 + "' '" + path + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(path, std::ios::binary);
    const std::string unoptimised((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string optimised = modeltest::repro_run_bytes();
    // A size floor, so that two empty or cut-off outputs cannot pass as equal.
    ASSERT_GT(optimised.size(), std::size_t(1000000));
    int result = -1;
    // The output starts with the run's int status, which must be 0: two runs failing alike would
    // match as well.
    std::memcpy(&result, optimised.data(), sizeof result);
    EXPECT_EQ(result, 0);
    // Equal sizes must be settled first, because the loop below indexes both strings with one
    // bound.
    ASSERT_EQ(unoptimised.size(), optimised.size());
    std::size_t first_difference = 0;
    while (first_difference < optimised.size() && optimised[first_difference] == unoptimised[first_difference])
        ++first_difference;
    EXPECT_EQ(first_difference, optimised.size()) << "the builds differ from byte " << first_difference;
}
