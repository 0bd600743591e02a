/*
 * Checks the bounds-checked functions through their return status and through what they leave in
 * the destination. Many buffers are prefilled with a marker such as 'q' or -7, so a test can tell
 * cleared, untouched and written memory apart. The cases sit close to the limits, where a text
 * fits exactly or misses by its terminator. Each test uses its own local buffers and depends on no
 * other test.
 */
#include "boundscheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(BoundsCheckMemory, CopiesWithinTheDestination)
{
    char dest[8] = {};
    EXPECT_EQ(memcpy_s(dest, sizeof dest, "abcdefg", 8), EOK);
    EXPECT_STREQ(dest, "abcdefg");
    // Source and destination share bytes here: "abc" moves one place to the right over "bcd",
    // giving "aabcefg". memcpy_s would refuse the same ranges.
    EXPECT_EQ(memmove_s(dest + 1, sizeof dest - 1, dest, 3), EOK);
    EXPECT_STREQ(dest, "aabcefg");
    EXPECT_EQ(memset_s(dest, sizeof dest, 'x', 2), EOK);
    EXPECT_EQ(std::string(dest, 3), "xxb");
}

// Separates two kinds of refusal: with a usable size all four bytes become zero, but with size 0
// or one above BOUNDS_MAX_SIZE the 'q' bytes must survive.
TEST(BoundsCheckMemory, RefusalsZeroTheDestination)
{
    struct Case {
        const char *name;
        size_t destMax;
        bool nullSrc;
        size_t count;
        int expected;
    };
    const Case cases[] = {
        {"too small", 4, false, 5, ERANGE},
        {"null source", 4, true, 1, EINVAL},
        {"oversized destination size", BOUNDS_MAX_SIZE + 1, false, 1, EINVAL},
        {"zero destination size", 0, false, 0, EINVAL},
    };
    for (const Case &c : cases) {
        char dest[4] = {'q', 'q', 'q', 'q'};
        const char src[8] = "1234567";
        EXPECT_EQ(memcpy_s(dest, c.destMax, c.nullSrc ? nullptr : src, c.count), c.expected) << c.name;
        // Only a destMax within the real array can have led to clearing, so the other cases look
        // for the marker.
        if (c.destMax > 0 && c.destMax <= sizeof dest)
            EXPECT_EQ(std::string(dest, 4), std::string(4, '\0')) << c.name;
        else
            EXPECT_EQ(dest[0], 'q') << c.name << ": a destination without a valid size is not touched";
    }
    EXPECT_EQ(memcpy_s(nullptr, 4, "a", 1), EINVAL);
    EXPECT_EQ(memmove_s(nullptr, 4, "a", 1), EINVAL);
    char small[2] = {'q', 'q'};
    EXPECT_EQ(memset_s(small, sizeof small, 0, 3), ERANGE);
}

TEST(BoundsCheckMemory, OverlappingCopyIsRefused)
{
    char buf[8] = "abcdefg";
    // Three bytes from index 0 and three from index 1 share indices 1 and 2.
    EXPECT_EQ(memcpy_s(buf + 1, 7, buf, 3), BOUNDS_EOVERLAP);
    EXPECT_EQ(buf[1], '\0');
}

TEST(BoundsCheckString, CopyAndConcatenate)
{
    char dest[6];
    EXPECT_EQ(strcpy_s(dest, sizeof dest, "abc"), EOK);
    // "abc" plus "de" plus the terminator fills the 6 bytes exactly.
    EXPECT_EQ(strcat_s(dest, sizeof dest, "de"), EOK);
    EXPECT_STREQ(dest, "abcde");
    EXPECT_EQ(strncpy_s(dest, sizeof dest, "123456789", 3), EOK);
    EXPECT_STREQ(dest, "123");
}

TEST(BoundsCheckString, RefusalsLeaveAnEmptyString)
{
    char dest[4];
    strcpy_s(dest, sizeof dest, "ab");
    EXPECT_EQ(strcpy_s(dest, sizeof dest, "abcd"), ERANGE) << "the terminator must fit too";
    EXPECT_STREQ(dest, "");

    strcpy_s(dest, sizeof dest, "ab");
    // "ab" leaves room 2, which must also hold the terminator, so "cd" is one byte too long.
    EXPECT_EQ(strcat_s(dest, sizeof dest, "cd"), ERANGE);
    EXPECT_STREQ(dest, "");

    strcpy_s(dest, sizeof dest, "ab");
    // A count equal to the buffer size does not truncate: four characters are found and the
    // terminator no longer fits.
    EXPECT_EQ(strncpy_s(dest, sizeof dest, "abcdef", 4), ERANGE);
    EXPECT_STREQ(dest, "");

    strcpy_s(dest, sizeof dest, "ab");
    EXPECT_EQ(strcpy_s(dest, sizeof dest, nullptr), EINVAL);
    EXPECT_STREQ(dest, "");

    char unterminated[3] = {'a', 'b', 'c'};
    // No zero lies within the three bytes, so strcat_s cannot find the end of the text and refuses
    // before it looks at the source.
    EXPECT_EQ(strcat_s(unterminated, sizeof unterminated, "x"), EINVAL);
    EXPECT_EQ(unterminated[0], '\0');

    char overlap[8] = "abc";
    EXPECT_EQ(strcpy_s(overlap + 1, 7, overlap), BOUNDS_EOVERLAP);
}

TEST(BoundsCheckFormat, CountBoundsTheOutput)
{
    char dest[8];
    EXPECT_EQ(snprintf_s(dest, sizeof dest, 3, "%d", 12345), -1) << "truncation is reported";
    EXPECT_STREQ(dest, "123");
    EXPECT_EQ(snprintf_s(dest, sizeof dest, 7, "%s", "abc"), 3);
    EXPECT_STREQ(dest, "abc");
    // A count equal to the size selects the mode that empties the buffer; compare count 3 above,
    // which keeps "123".
    EXPECT_EQ(snprintf_s(dest, sizeof dest, sizeof dest, "%s", "12345678"), -1);
    EXPECT_STREQ(dest, "") << "output that does not fit the destination leaves it empty";
    EXPECT_EQ(sprintf_s(dest, sizeof dest, "%c%d", 'v', 42), 3);
    EXPECT_STREQ(dest, "v42");
    EXPECT_EQ(sprintf_s(dest, sizeof dest, "%s", "far too long"), -1);
    EXPECT_STREQ(dest, "");
    EXPECT_EQ(sprintf_s(nullptr, 4, "x"), -1);
}

TEST(BoundsCheckScan, ReadsNumbersAndSizedTexts)
{
    int a = 0;
    unsigned b = 0;
    double d = 0;
    char word[8] = {};
    char c = 0;
    // Each text argument is followed by its size, including the single char. The result counts
    // conversions, not arguments, hence 5.
    EXPECT_EQ(sscanf_s("12 0x1f 2.5 hello Z", "%d %x %lf %s %c", &a, &b, &d, word, sizeof word, &c, sizeof c), 5);
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, 0x1fu);
    EXPECT_DOUBLE_EQ(d, 2.5);
    EXPECT_STREQ(word, "hello");
    EXPECT_EQ(c, 'Z');

    char set[8] = {};
    int n = -1;
    // "%*[^;]" takes no argument and adds nothing to the result, and "%n" is not counted either.
    // "key=value;" is 10 characters long, which is the position stored in n.
    EXPECT_EQ(sscanf_s("key=value;rest", "%[^=]=%*[^;];%n", set, sizeof set, &n), 1);
    EXPECT_STREQ(set, "key");
    EXPECT_EQ(n, 10);

    int x = 0, y = 0;
    EXPECT_EQ(sscanf_s("(3,4)", "(%d,%d)", &x, &y), 2);
    EXPECT_EQ(x * 10 + y, 34);
    // The trailing "%%" has no conversion after it, so the scan ends there without comparing it
    // with the input.
    EXPECT_EQ(sscanf_s("100%", "%d%%", &x), 1);
}

TEST(BoundsCheckScan, RefusesTextLongerThanItsBuffer)
{
    int a = 0;
    char word[4] = {'q', 'q', 'q', 'q'};
    int after = -7;
    // "abcd" needs five bytes. The scan stops at it with one item assigned, so after keeps its
    // marker.
    EXPECT_EQ(sscanf_s("5 abcd 9", "%d %s %d", &a, word, sizeof word, &after), 1);
    EXPECT_EQ(word[0], '\0');
    EXPECT_EQ(after, -7);

    char exact[4];
    EXPECT_EQ(sscanf_s("abc", "%s", exact, sizeof exact), 1);
    EXPECT_STREQ(exact, "abc");

    char two[2];
    // The width is compared with the buffer size before input is read, so no item is assigned.
    EXPECT_EQ(sscanf_s("abc", "%3c", two, sizeof two), 0) << "a %c width larger than the buffer";

    // Wide conversions would store wchar_t into byte buffers.
    for (const char *format : {"%d %ls", "%d %lc", "%d %l[a-z]"}) {
        char text[8] = {'q', 0};
        // The number is assigned first; the scan then stops before it takes the text argument, so
        // the buffer keeps "q".
        EXPECT_EQ(sscanf_s("5 abc", format, &a, text, sizeof text), 1) << format;
        EXPECT_STREQ(text, "q") << format;
    }
}

TEST(BoundsCheckScan, MatchingAndInputFailures)
{
    int a = 0;
    // Empty input before the first assignment gives -1, whereas input of the wrong kind gives the
    // number of items so far, 0 or 1 below.
    EXPECT_EQ(sscanf_s("", "%d", &a), -1);
    EXPECT_EQ(sscanf_s("x", "%d", &a), 0);
    EXPECT_EQ(sscanf_s("7 x", "%d %d", &a, &a), 1);
    EXPECT_EQ(sscanf_s(nullptr, "%d", &a), -1);
}

TEST(BoundsCheckFile, OpensAndRefuses)
{
    // A non-null start value proves that a failed open resets the pointer. It is never
    // dereferenced.
    FILE *f = reinterpret_cast<FILE *>(1);
    EXPECT_NE(fopen_s(&f, "/nonexistent-folder/file", "rb"), EOK);
    EXPECT_EQ(f, nullptr);
    EXPECT_EQ(fopen_s(nullptr, "x", "rb"), EINVAL);
    ASSERT_EQ(fopen_s(&f, "/dev/null", "rb"), EOK);
    fclose(f);
}

} // namespace
