/*
 * Checks reading and writing INI text through INIAgent, and turning text into numbers and lists
 * through ConvertUtils. The INI tests each work in a temporary folder of their own: a file is put
 * there by hand or by the agent, then read back through the agent or as raw bytes. The conversion
 * tests touch no files and mostly run tables of input and expected result. They set two families
 * apart: the lenient conversions put 0 in place of bad text, while the checked Read forms return
 * false and leave the caller's output alone.
 */
#include "util/ConvertUtils.h"
#include "util/INIAgent.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Writes the bytes unchanged, since the file is opened without text mode and "\r\n" stays as
// given. The QFile destructor closes and flushes on return, so the content is on disk before the
// caller reads it. A failed ASSERT in here ends this helper, not the calling test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened and an empty file both give an empty array, so callers have to look
// for expected content.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(INIAgent, ReadIniCases)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath(QStringLiteral("a.ini"));
    writeFile(ini, "[G]\r\nk=v\r\nempty=\r\n");
    const QString absent = dir.filePath(QStringLiteral("absent.ini"));

    struct Case {
        const char *key;
        int enable;
        bool existingFile;
        const char *expected;
    };
    // Among these rows the stored value comes back just for enable 1 with a key that has text.
    // Both 0 and -1 give the default, and so does "empty=", where the key exists but has no value.
    const Case cases[] = {
        {"k", 1, true, "v"},
        {"k", 0, true, "def"},
        {"k", -1, true, "def"},
        {"missing", 1, true, "def"},
        {"empty", 1, true, "def"},
        {"k", 1, false, "def"},
        {"k", 0, false, "def"},
    };
    for (const Case &c : cases) {
        const QString file = c.existingFile ? ini : absent;
        EXPECT_EQ(INIAgent::ReadIni(QStringLiteral("G"), QString::fromUtf8(c.key), QStringLiteral("def"),
                                    c.enable, file),
                  QString::fromUtf8(c.expected))
            << c.key << " enable " << c.enable;
    }
    // Reading a file that does not exist must not create it as a side effect.
    EXPECT_FALSE(QFileInfo::exists(absent));

    // The same rules hold for settings the caller has already opened: enable 1 reads "v" and 0
    // gives the default. A null settings pointer also gives the default.
    const QSettings settings(ini, QSettings::IniFormat);
    EXPECT_EQ(INIAgent::ReadIniFromQSettings(QStringLiteral("G"), QStringLiteral("k"), QStringLiteral("def"), 1,
                                             &settings),
              QStringLiteral("v"));
    EXPECT_EQ(INIAgent::ReadIniFromQSettings(QStringLiteral("G"), QStringLiteral("k"), QStringLiteral("def"), 0,
                                             &settings),
              QStringLiteral("def"));
    EXPECT_EQ(INIAgent::ReadIniFromQSettings(QStringLiteral("G"), QStringLiteral("k"), QStringLiteral("def"), 1,
                                             nullptr),
              QStringLiteral("def"));
}

// QSettings parses an unquoted comma as a list separator, and a list of several items turned into
// a string comes out empty. These cases pin that the agent still returns the text as one string,
// with its commas and inner spaces.
TEST(INIAgent, ValuesWithCommasAndQuotesReadAsTheyStand)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath(QStringLiteral("text.ini"));
    // Written by hand, and written and read again through the agent.
    writeFile(ini, "[H]\r\nlist=x, y\r\n[G]\r\nlist=a, b\r\nspaced=a ,  b,c\r\nquoted=\"a, b\"\r\n"
                   "noted=a, \"b\" ;comment\r\n[My%20Group]\r\na%20key=c, d\n");
    struct Typed {
        const char *group, *key, *expected;
    };
    // The group H holds the same key with "x, y", so the first row also shows that the group is
    // respected. Quotes around a whole value are dropped, while quotes around a part stay and the
    // trailing ";comment" goes. The last row finds "My Group" and "a key" through their %20
    // escapes.
    const Typed typed[] = {{"G", "list", "a, b"},
                           {"G", "spaced", "a ,  b,c"},
                           {"G", "quoted", "a, b"},
                           {"G", "noted", "a, \"b\""},
                           {"My Group", "a key", "c, d"}};
    for (const Typed &t : typed)
        EXPECT_EQ(INIAgent::ReadIni(QString::fromUtf8(t.group), QString::fromUtf8(t.key), QString(), 1, ini),
                  QString::fromUtf8(t.expected))
            << t.key;
    const QSettings settings(ini, QSettings::IniFormat);
    EXPECT_EQ(INIAgent::ReadIniFromQSettings(QStringLiteral("G"), QStringLiteral("list"), QString(), 1, &settings),
              QStringLiteral("a, b"));

    // Each value has to survive a write and a read unchanged. The set covers what a reader could
    // strip: outer quotes that belong to the text, blanks at both ends, and quotes in the middle
    // of a list. Each pass overwrites the same key, so a stale value would show up as a mismatch.
    const char *const written[] = {"a, b", "\"a, b\"", "\"quoted\"", " a,b ", "a,\"b\", c"};
    for (const char *value : written) {
        ASSERT_TRUE(INIAgent::WriteIni(QStringLiteral("W"), QStringLiteral("k"), QString::fromUtf8(value), ini));
        EXPECT_EQ(INIAgent::ReadIni(QStringLiteral("W"), QStringLiteral("k"), QString(), 1, ini),
                  QString::fromUtf8(value));
    }
}

// With an empty file name, both WriteIni and ReadIni use Config.ini in the current folder, so the
// test moves the process into its temporary folder first.
TEST(INIAgent, WriteIniWithoutFileNameWritesConfigIniInCurrentFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));

    INIAgent::WriteIni(QStringLiteral("Tuning"), QStringLiteral("AutoRead"), QStringLiteral("1"), QString());
    const QString read = INIAgent::ReadIni(QStringLiteral("Tuning"), QStringLiteral("AutoRead"), QStringLiteral("0"), 1,
                                           QString());
    // The current folder belongs to the whole process, so it is restored before the checks and
    // before the temporary folder is deleted. The checks below use paths built from dir and do not
    // depend on it.
    QDir::setCurrent(previous);

    const QString config = dir.filePath(QStringLiteral("Config.ini"));
    const QByteArray bytes = readFile(config);
    EXPECT_TRUE(bytes.contains("[Tuning]")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("AutoRead=1")) << bytes.constData();
    EXPECT_EQ(read, QStringLiteral("1"));
    // Config.ini has to be the one file listed, so the write may leave no helper file beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Config.ini")});
}

// Three keys with two values are refused as a whole: not even the two complete pairs are written,
// and the file is not created.
TEST(INIAgent, WriteGroupWritesAllKeysOrNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString mismatched = dir.filePath(QStringLiteral("mismatched.ini"));
    INIAgent::WriteGroup(QStringLiteral("G"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                         {QStringLiteral("1"), QStringLiteral("2")}, mismatched);
    EXPECT_FALSE(QFileInfo::exists(mismatched));

    const QString ini = dir.filePath(QStringLiteral("group.ini"));
    // A group that is already in the file has to outlive a later WriteGroup to another group.
    INIAgent::WriteIni(QStringLiteral("Other"), QStringLiteral("x"), QStringLiteral("kept"), ini);
    INIAgent::WriteGroup(QStringLiteral("G"), {QStringLiteral("a"), QStringLiteral("b")},
                         {QStringLiteral("1"), QStringLiteral("2")}, ini);
    EXPECT_EQ(INIAgent::ReadIni(QStringLiteral("G"), QStringLiteral("a"), QString(), 1, ini), QStringLiteral("1"));
    EXPECT_EQ(INIAgent::ReadIni(QStringLiteral("G"), QStringLiteral("b"), QString(), 1, ini), QStringLiteral("2"));
    EXPECT_EQ(INIAgent::ReadIni(QStringLiteral("Other"), QStringLiteral("x"), QString(), 1, ini),
              QStringLiteral("kept"));
}

TEST(ConvertUtils, StrToIntegerCases)
{
    struct Case {
        const char *text;
        quint32 expected;
    };
    // Hexadecimal is accepted with either prefix case: 0x1F is 1 * 16 + 15 = 31. The largest
    // accepted value is 4294967295, and one more gives 0. "-1" gives 0 instead of wrapping to
    // 4294967295, and "1.5" gives 0 instead of being cut to 1.
    const Case cases[] = {
        {"0x1F", 31}, {"0X1f", 31},       {"31", 31},         {"abc", 0},      {"4294967296", 0},
        {"4294967295", 4294967295u},      {"0xFFFFFFFF", 4294967295u},         {"0x100000000", 0},
        {"", 0},      {"-1", 0},          {"1.5", 0},
    };
    for (const Case &c : cases) {
        // The flag makes no difference for these inputs: both calls have to give the same number.
        EXPECT_EQ(ConvertUtils::StrToInteger(QString::fromUtf8(c.text), true), c.expected) << c.text;
        EXPECT_EQ(ConvertUtils::StrToInteger(QString::fromUtf8(c.text), false), c.expected) << c.text;
    }
    EXPECT_DOUBLE_EQ(ConvertUtils::StringToFloat(QStringLiteral("1.25")), 1.25);
    EXPECT_DOUBLE_EQ(ConvertUtils::StringToFloat(QStringLiteral("x")), 0.0);
}

TEST(ConvertUtils, CheckedFormsRefuseWhatIsNoNumberAndKeepTheirOutput)
{
    const char *const bad[] = {"abc", "", "nan", "inf", "1e999", "12abc", "0x", "1,5", "-1", "1.5", "4294967296"};
    for (const char *text : bad) {
        // 77 is a marker: it has to be still there after the refusal, which a result of 0 for bad
        // text would not satisfy.
        quint32 value = 77;
        EXPECT_FALSE(ConvertUtils::ReadInteger(QString::fromUtf8(text), value)) << text;
        EXPECT_EQ(value, 77u) << text;
    }
    quint32 value = 0;
    ASSERT_TRUE(ConvertUtils::ReadInteger(QStringLiteral("0X1f"), value));
    EXPECT_EQ(value, 31u);

    // The bad piece sits between two good ones, as in "1;abc;2". The 1 before it must not reach
    // the vector, which keeps its 7, and the refused piece is handed back for a message.
    for (const char *piece : {"abc", "nan", "inf", "1e999", "12abc", "0x", "1.5"}) {
        std::vector<int> ints = {7};
        QString refused;
        EXPECT_FALSE(ConvertUtils::ReadIntVector(ints, QStringLiteral("1;%1;2").arg(QLatin1String(piece)),
                                                 QStringLiteral(";"), &refused))
            << piece;
        EXPECT_EQ(ints, std::vector<int>{7}) << piece;
        EXPECT_EQ(refused, QLatin1String(piece));
    }
    // Empty pieces are skipped, not refused, and the last argument may be left out. Negative
    // numbers are fine here, although ReadInteger refuses "-1" because its result is unsigned.
    std::vector<int> ints;
    ASSERT_TRUE(ConvertUtils::ReadIntVector(ints, QStringLiteral("1,,-2,3"), QStringLiteral(",")));
    EXPECT_EQ(ints, (std::vector<int>{1, -2, 3}));
}

// The lenient forms replace what the vector held. An unreadable piece keeps its place as 0, so
// later items do not shift, while an empty piece takes no place.
TEST(ConvertUtils, VectorConversionsSkipEmptyPieces)
{
    std::vector<int> ints = {7};
    ConvertUtils::StringToIntVector(ints, QStringLiteral("1,,2,3"), QStringLiteral(","));
    EXPECT_EQ(ints, (std::vector<int>{1, 2, 3}));
    ConvertUtils::StringToIntVector(ints, QStringLiteral("-4;x;5"), QStringLiteral(";"));
    EXPECT_EQ(ints, (std::vector<int>{-4, 0, 5}));

    std::vector<bool> bools;
    // A number other than 0 counts as true, as 2 does here, and the unreadable "x" counts as
    // false.
    ConvertUtils::StringToBoolVector(bools, QStringLiteral("0;2;x"), QStringLiteral(";"));
    EXPECT_EQ(bools, (std::vector<bool>{false, true, false}));

    // The separator is matched as a whole string. Split at "||", the text has the pieces "0.5" and
    // "x|-2", and the second is no number and becomes 0. Split at "|", the next text has three
    // pieces.
    std::vector<float> floats = {9.f};
    ConvertUtils::StringToFloatVector(floats, QStringLiteral("0.5||x|-2"), QStringLiteral("||"));
    EXPECT_EQ(floats, (std::vector<float>{0.5f, 0.f}));
    ConvertUtils::StringToFloatVector(floats, QStringLiteral("0.5|x|-2"), QStringLiteral("|"));
    EXPECT_EQ(floats, (std::vector<float>{0.5f, 0.f, -2.f}));

    std::vector<QString> texts = {QStringLiteral("old")};
    // Text pieces are not trimmed, so " b" keeps its blank. An empty source text clears the vector
    // instead of leaving the old items.
    ConvertUtils::StringToVector(texts, QStringLiteral("a, b,,C"), QStringLiteral(","));
    EXPECT_EQ(texts, (std::vector<QString>{QStringLiteral("a"), QStringLiteral(" b"), QStringLiteral("C")}));
    ConvertUtils::StringToVector(texts, QString(), QStringLiteral(","));
    EXPECT_TRUE(texts.empty());
}

} // namespace
