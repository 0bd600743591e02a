// A fuzz target as a test: its entry is fed each of its seeds and each input that once failed,
// one after the other; an oracle that fails ends the process, which fails the test and, from
// the line printed before, names the input.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

std::vector<std::filesystem::path> InputsIn(const std::filesystem::path &folder)
{
    std::vector<std::filesystem::path> inputs;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file())
            inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

void Replay(const std::filesystem::path &folder)
{
    const std::vector<std::filesystem::path> inputs = InputsIn(folder);
    ASSERT_FALSE(inputs.empty()) << "no inputs in " << folder;
    for (const std::filesystem::path &input : inputs) {
        std::ifstream file(input, std::ios::binary);
        ASSERT_TRUE(file) << input;
        const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        std::cout << "replaying " << input.string() << " (" << bytes.size() << " bytes)" << std::endl;
        EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size()), 0) << input;
    }
}

} // namespace

TEST(FuzzReplay, Seeds)
{
    Replay(FUZZ_SEEDS);
}

TEST(FuzzReplay, FailedInputs)
{
    if (!std::filesystem::is_directory(FUZZ_FAILED_INPUTS))
        GTEST_SKIP() << "no input of this target has failed: " << FUZZ_FAILED_INPUTS;
    Replay(FUZZ_FAILED_INPUTS);
}
