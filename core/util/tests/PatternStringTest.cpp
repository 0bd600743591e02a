/*
 * Tests the regular expression wrapper, the factory that caches compiled expressions, and the
 * string helpers. Tables of cases hold the expected results, and single checks cover state that
 * outlives a call: the expression kept after a failed Init, cached pointers, and output lists left
 * alone on failure. Patterns must match the whole text, so finding a match inside a longer text is
 * not enough.
 */
#include "util/QRegexEx.h"
#include "util/QRegexFactory.h"
#include "util/QStringUtils.h"

#include <gtest/gtest.h>

namespace {

const QString kInteger = QStringLiteral("-?[0-9]+");

TEST(QRegexEx, WholeTextMatchCases)
{
    struct Case {
        const char *pattern;
        const char *text;
        bool matched;
    };
    // The last three patterns can't be used: an empty one, an unclosed bracket, and a repeat count
    // whose lower bound 2 exceeds its upper bound 1. They must yield no match and no crash.
    const Case cases[] = {
        {"-?[0-9]+", "12", true},
        {"-?[0-9]+", "-7", true},
        {"-?[0-9]+", "12a", false},
        {"-?[0-9]+", "a12", false},
        {"-?[0-9]+", "", false},
        {"-?[0-9]*\\.?[0-9]+", "3.25", true},
        {"", "12", false},
        {"([", "12", false},
        {"a{2,1}", "aa", false},
    };
    for (const Case &c : cases) {
        const QString pattern = QString::fromUtf8(c.pattern);
        const QString text = QString::fromUtf8(c.text);
        // The one-off call and the compiled object must agree on every case, including patterns
        // that don't compile.
        EXPECT_EQ(QRegexEx::QuickMatch(pattern, text), c.matched) << c.pattern << " / " << c.text;
        QRegexEx regex;
        const bool compiled = regex.Init(pattern);
        EXPECT_EQ(regex.Match(text), c.matched) << c.pattern << " / " << c.text;
        if (!compiled) {
            EXPECT_FALSE(regex.Match(QStringLiteral("12")));
        }
    }

    // This one object is used for all the checks below, whose order matters: first no expression,
    // then a valid one, then a failed Init that must not discard it.
    QRegexEx regex;
    EXPECT_FALSE(regex.Match(QStringLiteral("12"))); // nothing compiled
    ASSERT_TRUE(regex.Init(kInteger));
    EXPECT_FALSE(regex.Init(QStringLiteral("([")));
    EXPECT_TRUE(regex.Match(QStringLiteral("12"))); // a failed Init keeps the earlier expression
    EXPECT_FALSE(regex.Match(QStringLiteral("1\u0100"))); // not Latin-1: becomes '?'
    EXPECT_TRUE(regex.Match(QStringLiteral("12\u0000abc"))); // cut at the first NUL
}

TEST(QRegexEx, LongTextsDoNotExhaustTheStack)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer cannot follow recursion this deep on a worker thread";
#endif
    QRegexEx regex;
    // A repeated group is the demanding case, since a matcher that recurses goes one level deeper
    // for each repetition, here up to 200000 times.
    ASSERT_TRUE(regex.Init(QStringLiteral("(1|2)*")));
    EXPECT_TRUE(regex.Match(QString(200000, QLatin1Char('1'))));
    // The wrong last character makes the match fail only after the whole run was accepted, so
    // backing out of that depth is tested too.
    EXPECT_FALSE(regex.Match(QString(200000, QLatin1Char('1')) + QLatin1Char('3')));
    // All 307200 characters would fit the pattern, yet the answer is false: texts of this length
    // are refused, while 200000 characters are still accepted.
    EXPECT_FALSE(regex.Match(QString(300 * 1024, QLatin1Char('1'))));
    EXPECT_TRUE(QRegexEx::QuickMatch(kInteger, QString(100000, QLatin1Char('9'))));
}

TEST(QRegexFactory, CachesOneObjectPerValidPattern)
{
    QRegexFactory *factory = QRegexFactory::getInstance();
    ASSERT_EQ(factory, &QRegexFactory::instance);
    QRegexEx *first = factory->GetRegexObject(kInteger);
    ASSERT_NE(first, nullptr);
    // The same pointer must come back, so callers asking for one pattern share one object, and any
    // Init on it would change it for all of them.
    EXPECT_EQ(factory->GetRegexObject(kInteger), first);
    EXPECT_TRUE(first->Match(QStringLiteral("42")));
    EXPECT_NE(factory->GetRegexObject(QStringLiteral("[0-9]+")), first);

    EXPECT_EQ(factory->GetRegexObject(QString()), nullptr);
    EXPECT_EQ(factory->GetRegexObject(QStringLiteral("([")), nullptr);
    // Asking again for a broken pattern must give null again; the first failure may not leave an
    // unusable object in the cache.
    EXPECT_EQ(factory->GetRegexObject(QStringLiteral("([")), nullptr);
}

TEST(QStringUtils, PrefixSuffixCases)
{
    struct Case {
        const char *text;
        const char *affix;
        bool prefixed;
        bool suffixed;
    };
    // An empty affix fits any text, even an empty one; an affix longer than the text never fits;
    // and AB does not match abc because case counts.
    const Case cases[] = {
        {"abab", "ab", true, true},   {"a", "ab", false, false}, {"abc", "", true, true},
        {"", "", true, true},         {"abc", "bc", false, true}, {"abc", "AB", false, false},
        {"xab", "ab", false, true},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QString affix = QString::fromUtf8(c.affix);
        EXPECT_EQ(QStringUtils::StringPrefixed(text, affix), c.prefixed) << c.text << " / " << c.affix;
        EXPECT_EQ(QStringUtils::StringSuffixed(text, affix), c.suffixed) << c.text << " / " << c.affix;
    }
    EXPECT_TRUE(QStringUtils::StringPrefixed(QString(), QString()));
    EXPECT_TRUE(QStringUtils::StringSuffixed(QString(), QString()));
}

TEST(QStringUtils, SplitAndFloatFormat)
{
    // The list starts with an entry so the failed calls can be seen to leave it alone, and the
    // successful ones to replace it instead of adding to it.
    std::vector<QString> pieces = {QStringLiteral("old")};
    EXPECT_FALSE(QStringUtils::StringSplit(QStringLiteral("a;;b"), QString(), pieces));
    EXPECT_FALSE(QStringUtils::StringSplit(QString(), QStringLiteral(";"), pieces));
    EXPECT_EQ(pieces, std::vector<QString>{QStringLiteral("old")});
    EXPECT_TRUE(QStringUtils::StringSplit(QStringLiteral("a;;b"), QStringLiteral(";"), pieces));
    // The empty piece between the two separators is dropped, so a;;b gives two entries, not three.
    EXPECT_EQ(pieces, (std::vector<QString>{QStringLiteral("a"), QStringLiteral("b")}));
    // The separator may be longer than one character, and empty pieces at either end are dropped
    // as well.
    EXPECT_TRUE(QStringUtils::StringSplit(QStringLiteral("::x::Y::"), QStringLiteral("::"), pieces));
    EXPECT_EQ(pieces, (std::vector<QString>{QStringLiteral("x"), QStringLiteral("Y")}));

    // The format always has six decimals, which rounds away the error of the float 0.1.
    EXPECT_EQ(QStringUtils::GetPureFloatString(0.1f), QStringLiteral("0.100000"));
    EXPECT_EQ(QStringUtils::GetPureFloatString(1.5f), QStringLiteral("1.500000"));
    EXPECT_EQ(QStringUtils::GetPureFloatString(-2.0f), QStringLiteral("-2.000000"));
    // Large values are written out in full, without an exponent; a float holds 1e10 exactly, so
    // all the digits are certain.
    EXPECT_EQ(QStringUtils::GetPureFloatString(1e10f), QStringLiteral("10000000000.000000"));
}

} // namespace
