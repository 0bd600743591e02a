/*
 * Fixes the order in which file names are sorted and the way a quoted value is taken from a
 * settings line, including what happens to the outputs when the line is malformed.
 */
#include "interface/file_names.h"
#include "interface/quoted_value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace panocalib;

TEST(PanoFileNames, OrderTable)
{
    struct Case {
        const char *x, *y;
        bool less;
    };
    // The table pins an order that ignores case and puts letters before digits and the underscore
    // before both digits and end-of-name ties: a prefix sorts before the longer name. Digits are
    // compared one by one, not as numbers, so "x10" comes before "x9" because 1 is less than 9.
    const Case cases[] = {
        {"A1", "a2", true},    {"a2", "A1", false},   {"a_1", "a1", true},   {"a1", "a_1", false},
        {"IMG", "img0", true}, {"img0", "IMG", false}, {"b", "1", true},     {"1", "b", false},
        {"x10", "x9", true},   {"x9", "x10", false},  {"abc", "ABC", false}, {"ABC", "abc", false},
        {"", "", false},       {"", "a", true},       {"a", "", false},      {"frame_2", "frame_2.png", true},
        {"cam1_07", "cam1_7", true}, {"z", "a", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(file_name_less(c.x, c.y), c.less) << '"' << c.x << "\" < \"" << c.y << '"';

    // No two of these names differ by case alone; such names compare as equal, and std::sort would
    // leave their order open.
    std::vector<std::string> names = {"img_10.jpg", "img_9.jpg", "IMG_1.jpg", "img_.jpg", "a.jpg"};
    std::sort(names.begin(), names.end(), file_name_less);
    EXPECT_EQ(names, (std::vector<std::string>{"a.jpg", "img_.jpg", "IMG_1.jpg", "img_10.jpg", "img_9.jpg"}));
}

TEST(PanoQuotedValue, TextBetweenTheFirstTwoQuotes)
{
    std::string value = "kept";
    std::size_t length = 99;
    // Quotes after the second are ignored, so 'note' has no effect. Blanks inside the quotes count
    // towards the length of 16.
    EXPECT_EQ(parse_quoted_value("base_directory: 'C:/frames/set 1/' # 'note'", value, length), 0);
    EXPECT_EQ(value, "C:/frames/set 1/");
    EXPECT_EQ(length, 16u);
    EXPECT_EQ(parse_quoted_value("name: ''", value, length), 0);
    EXPECT_EQ(value, "");
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(parse_quoted_value("'a'", value), 0);
    EXPECT_EQ(value, "a");
}

TEST(PanoQuotedValue, FewerThanTwoQuotesIsMalformed)
{
    // One quote, none, and an empty line. Each must return 5 and print the line, with value and
    // length left as they were.
    for (const char *line : {"output_filename: 'out.txt", "output_filename: out.txt", ""}) {
        std::string value = "kept";
        std::size_t length = 4;
        testing::internal::CaptureStdout();
        EXPECT_EQ(parse_quoted_value(line, value, length), 5);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("Badly formed line: ") + line + "\n");
        EXPECT_EQ(value, "kept");
        EXPECT_EQ(length, 4u);
        // The overload without a length prints too; capturing it keeps the message out of the test
        // log. A capture has to be fetched before the next one starts.
        testing::internal::CaptureStdout();
        EXPECT_EQ(parse_quoted_value(line, value), 5);
        testing::internal::GetCapturedStdout();
    }
}
