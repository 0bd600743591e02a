/*
 * Tests the configuration reader from its parts up to the whole command line. A Table joins a
 * Params record to the map that names, types and limits its fields; Parse sends one text through
 * ParseContent, and Run sends an argument list through Configure, both capturing what is printed.
 * Parse leaves the fields at their initial values, while Run sets the map's defaults first, so an
 * untouched width is -1 after one and 1920 after the other. The main rule checked is all or
 * nothing: a text with one bad statement changes no field.
 */
#include "AlgLibTestSupport.h"

#include <string.h>

#include <vector>

using namespace algtest;

namespace {

// The initial values differ from the map's defaults and from what the tests write, so a field that
// was not touched can be recognised. The name holds 7 characters and its terminating zero.
struct Params {
    int width = -1;
    int height = -1;
    char name[8] = "old";
    double gain = 0.0;
    short level = 0;
    float ratio = 0.0f;
};

// The map points into this object's own p. A copied Table would still write to the original's
// fields, so each test builds its own.
struct Table {
    Params p;
    std::vector<CFG_MAP_S> map;
    Table()
    {
        // After the name, place and type come the default, the kind of limit, the minimum, the
        // maximum and the size of a text field. Kind 0 has no limits, 1 checks both ends, 2 only
        // the minimum, and 3 both ends with the minimum lowered by an offset. The 0.0 maximum of
        // Height is therefore not applied. The entry with a null name ends the map.
        map = {
            {"Width", &p.width, CFG_TYPE_INT, 1920.9, 1, 0.0, 4096.0, 0},
            {"Height", &p.height, CFG_TYPE_INT, 1080.0, 2, 16.0, 0.0, 0},
            {"Name", p.name, CFG_TYPE_STRING, 0.0, 0, 0.0, 0.0, sizeof(p.name)},
            {"Gain", &p.gain, CFG_TYPE_DOUBLE, 1.5, 1, 1.0, 8.0, 0},
            {"Level", &p.level, CFG_TYPE_SHORT, 3.7, 3, 0.0, 100.0, 0},
            {"Ratio", &p.ratio, CFG_TYPE_FLOAT, 0.1, 2, 0.0, 0.0, 0},
            {nullptr, nullptr, 0, 0.0, 0, 0.0, 0.0, 0},
        };
    }
    int Parse(const char *text, std::string *out = nullptr)
    {
        // ParseContent takes a writable buffer, so the text is copied; the copy and its size
        // include the terminating zero.
        std::vector<char> buf(text, text + strlen(text) + 1);
        int ret = 0;
        const std::string printed = CaptureStdout(
            [&] { ret = ParseContent(&p, map.data(), buf.data(), static_cast<uint32_t>(buf.size())); });
        if (out != nullptr)
            *out = printed;
        return ret;
    }
    int Run(std::vector<std::string> args, std::string *out = nullptr)
    {
        // The program name takes the place of argv[0]. It must go in before the pointers are
        // collected, because an insertion moves the strings.
        args.insert(args.begin(), "program");
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(&a[0]);
        // Ends the list with a null pointer as main receives it; the count passed to Configure
        // leaves it out.
        argv.push_back(nullptr);
        int ret = 0;
        const std::string printed = CaptureStdout(
            [&] { ret = Configure(&p, map.data(), static_cast<int>(args.size()), argv.data()); });
        if (out != nullptr)
            *out = printed;
        return ret;
    }
};

const char kNotRecognized[] = "not recognized";

} // namespace

TEST(AlgLibCfg, ParsesStatements)
{
    struct Case {
        const char *text;
        int result;
        int width;
        const char *name;
        size_t notRecognized;
    };
    // Names match without regard to case, and a comment runs to the end of its line. A leading
    // UTF-8 byte order mark is skipped. A text parameter may end without a value and becomes
    // empty, while a number may not. Wrapping would be hard to notice: 4294967297 cut to 32 bits
    // is 1, which lies within the limits of Width.
    const Case cases[] = {
        {"Width = 1920\n", CFG_OK, 1920, "old", 0},
        // An unknown name (here "Width=1920", one token) refuses the whole text.
        {"Width=1920\nName = b\n", CFG_STOP_ERROR, -1, "old", 1},
        {"width = 640", CFG_OK, 640, "old", 0},
        {"Name = \"a b\"\n", CFG_OK, -1, "a b", 0},
        {"Foo = 3\nWidth = 640\n", CFG_STOP_ERROR, -1, "old", 1},
        {"Width = 640\nFoo = 3\n", CFG_STOP_ERROR, -1, "old", 1},
        {"\xEF\xBB\xBFWidth = 9\n", CFG_OK, 9, "old", 0},
        {"Width = 640\r\nName = abc\r\n", CFG_OK, 640, "abc", 0},
        {"# comment = 5\nWidth = 7 # trailing\n", CFG_OK, 7, "old", 0},
        {"Name = abcdefghij\n", CFG_STOP_ERROR, -1, "old", 0},
        {"Width = 5\nName = abcdefghij\n", CFG_STOP_ERROR, -1, "old", 0},
        {"Width = 12\nName =", CFG_OK, 12, "", 0},
        {"Width = abc\n", CFG_STOP_ERROR, -1, "old", 0},
        {"Width : 5\n", CFG_STOP_ERROR, -1, "old", 0},
        // Nothing is stored from a refused text.
        {"Name = x\nWidth =", CFG_STOP_ERROR, -1, "old", 0},
        {"Name = x\nWidth", CFG_STOP_ERROR, -1, "old", 0},
        {"Name = x\nWidth = 800abc\n", CFG_STOP_ERROR, -1, "old", 0},
        {"Width = 0x40\n", CFG_STOP_ERROR, -1, "old", 0},
        {"Width = 8e2\n", CFG_STOP_ERROR, -1, "old", 0},
        {"Width = 5\nGain = 0.01xyz\n", CFG_STOP_ERROR, -1, "old", 0},
        // Numbers are read at full width: no wrapping into the type.
        {"Width = 4294967297\n", CFG_STOP_ERROR, -1, "old", 0},
        {"Width = -2147483649\n", CFG_STOP_ERROR, -1, "old", 0},
        {"Width = 99999999999999999999\n", CFG_STOP_ERROR, -1, "old", 0},
        // Read whole, then refused for the limits of Width, [0, 4096].
        {"Width = 2147483647\n", CFG_STOP_ERROR, -1, "old", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Table t;
        std::string out;
        EXPECT_EQ(c.result, t.Parse(c.text, &out));
        EXPECT_EQ(c.width, t.p.width);
        EXPECT_STREQ(c.name, t.p.name);
        EXPECT_EQ(c.notRecognized, Count(out, kNotRecognized));
    }
    // This record is kept through the rest of the test, so later checks rely on values stored
    // earlier, such as "abcdefg", 2.25 and -4.
    Table t;
    std::string out;
    // A text longer than its field is refused, naming the parameter, and the field keeps its text.
    EXPECT_EQ(CFG_OK, t.Parse("Name = abcdefg\n", &out));
    EXPECT_STREQ("abcdefg", t.p.name);
    EXPECT_EQ(CFG_STOP_ERROR, t.Parse("Name = abcdefghij\n", &out));
    EXPECT_EQ(1u, Count(out, "Error in input parameter Name. Check configuration file. Its value has 10 characters, "
                             "more than the 7 its field holds."));
    EXPECT_STREQ("abcdefg", t.p.name);
    EXPECT_EQ(CFG_OK, t.Parse("Gain = 2.25\nLevel = -4\nRatio = 0.5\n", &out));
    EXPECT_DOUBLE_EQ(2.25, t.p.gain);
    // -4 is below the minimum of 0, yet the parser takes it: the minimum of kind 3 depends on an
    // offset that only TestParams receives.
    EXPECT_EQ(-4, t.p.level);
    EXPECT_FLOAT_EQ(0.5f, t.p.ratio);
    // Three accepted statements print three full stops in all. A warning written as a sentence
    // would raise the count.
    EXPECT_EQ(3u, Count(out, "."));

    // Shorts, doubles and floats refuse what they cannot hold, NaN and infinities.
    for (const char *text : {"Level = 65537", "Level = 32768", "Level = -32769", "Gain = nan", "Gain = NAN",
                             "Gain = inf", "Gain = -infinity", "Gain = 1e400", "Ratio = nan", "Ratio = 1e39",
                             "Ratio = -inf"}) {
        SCOPED_TRACE(text);
        Table refused;
        std::string refusal;
        EXPECT_EQ(CFG_STOP_ERROR, refused.Parse(text, &refusal));
        EXPECT_NE(std::string::npos, refusal.find("Parsing error: Expected numerical value for Parameter of"))
            << refusal;
    }
    // Values each type holds, beyond their entries' limits, are refused for the limits.
    EXPECT_EQ(CFG_STOP_ERROR, t.Parse("Level = 32767\n", &out));
    EXPECT_NE(std::string::npos, out.find("Value 32767 should not be larger than 100.")) << out;
    EXPECT_EQ(CFG_STOP_ERROR, t.Parse("Gain = 1e308\n", &out));
    EXPECT_NE(std::string::npos, out.find("Value 1e308 should be in [1, 8] range.")) << out;
    EXPECT_EQ(-4, t.p.level);
    EXPECT_DOUBLE_EQ(2.25, t.p.gain);
    // Ratio has a minimum only, so the type sets its upper end: 3.4e38 is just below the largest
    // float.
    EXPECT_EQ(CFG_OK, t.Parse("Ratio = 3.4e38\n"));
    EXPECT_FLOAT_EQ(3.4e38f, t.p.ratio);

    EXPECT_EQ(CFG_OK, t.Parse("Gain = 15e-1\n"));
    EXPECT_DOUBLE_EQ(1.5, t.p.gain);

    // Text above 10000 bytes is refused, not ignored.
    const std::string longText = "Width = 5\n" + std::string(10000, ' ');
    EXPECT_EQ(CFG_STOP_ERROR, t.Parse(longText.c_str(), &out));
    EXPECT_NE(std::string::npos, out.find("exceeds 10000 bytes"));
    EXPECT_EQ(-1, t.p.width);
}

TEST(AlgLibCfg, ConfigureAppliesFilesAndArguments)
{
    QTemporaryDir dir;
    const QString cfg = dir.filePath("a.cfg");
    ASSERT_TRUE(WriteAll(cfg, "Width = 800\r\nName = \"x y\"\r\n"));
    const std::string cfgPath = QFile::encodeName(cfg).toStdString();

    Table t;
    std::string out;
    // The three sources work in order: defaults, then the file, then the argument. Width goes from
    // 1920 to 800, and Height from 1080 to 480.
    EXPECT_EQ(CFG_OK, t.Run({"-f", cfgPath, "-p", "Height=480"}, &out));
    EXPECT_EQ(800, t.p.width);
    EXPECT_EQ(480, t.p.height);
    EXPECT_STREQ("x y", t.p.name);
    EXPECT_NE(std::string::npos, out.find("Setting Default Parameters...\n"));
    EXPECT_NE(std::string::npos, out.find("Parsing Configfile " + cfgPath));
    EXPECT_NE(std::string::npos, out.find("Parameter Width = 800\n"));

    // The arguments after one -p are joined with a blank between them, so each sets its parameter.
    Table joined;
    EXPECT_EQ(CFG_OK, joined.Run({"-p", "Width=640", "Height=480"}, &out));
    // Configure puts blanks around each "=" before parsing. That is why "Width=640" works as an
    // argument, while the same form in a text is one unknown token.
    EXPECT_NE(std::string::npos, out.find("'Width = 640 Height = 480'"));
    EXPECT_EQ(640, joined.p.width);
    EXPECT_EQ(480, joined.p.height);
    // A number followed by other text in its token is refused and changes nothing.
    Table junk;
    EXPECT_EQ(CFG_STOP_ERROR, junk.Run({"-p", "Width=640abc"}, &out));
    EXPECT_NE(std::string::npos, out.find("Expected numerical value for Parameter of Width, found '640abc'"));
    // The defaults are set before the arguments are read, so a refusal leaves 1920 and not the
    // initial -1.
    EXPECT_EQ(1920, junk.p.width); // the default
    Table separate;
    EXPECT_EQ(CFG_OK, separate.Run({"-p", "Width=640", "-P", "Height=480"}));
    EXPECT_EQ(480, separate.p.height);

    // A file above 10000 bytes, an empty one, one of control bytes and a missing one stop
    // the walk with an error and change nothing.
    const QString big = dir.filePath("big.cfg");
    // All the filling is comment, so the file would parse if its size were not refused.
    ASSERT_TRUE(WriteAll(big, QByteArray("Width = 5\n") + QByteArray(10000, '#')));
    const QString empty = dir.filePath("empty.cfg");
    ASSERT_TRUE(WriteAll(empty, QByteArray()));
    const QString binary = dir.filePath("binary.cfg");
    // The explicit length counts the 10 characters of the statement and the two control bytes.
    ASSERT_TRUE(WriteAll(binary, QByteArray("Width = 5\n\x01\x02", 12)));
    for (const QString &bad : {big, empty, binary}) {
        SCOPED_TRACE(bad.toStdString());
        Table refused;
        const std::string path = QFile::encodeName(bad).toStdString();
        // The -p after the bad file is valid on its own. Width staying at 1920 shows that the walk
        // ended at the file.
        EXPECT_EQ(CFG_STOP_ERROR, refused.Run({"-f", path, "-p", "Width=1"}, &out));
        EXPECT_EQ(1920, refused.p.width);
        // The oversized file is refused with a different message from the other two.
        if (bad != big) {
            EXPECT_NE(std::string::npos, out.find("Configuration file " + path + " is")) << out;
        }
    }
    Table missing;
    EXPECT_EQ(CFG_STOP_ERROR, missing.Run({"-f", "/nonexistent/x.cfg", "-p", "Width=1"}, &out));
    EXPECT_NE(std::string::npos, out.find("Cannot open configuration file /nonexistent/x.cfg."));
    EXPECT_EQ(1920, missing.p.width);
}

TEST(AlgLibCfg, ConfigureStopRequests)
{
    struct Case {
        std::vector<std::string> args;
        int result;
        int exitCode;
    };
    // Each result has its own exit code: 0 after the version, -1 after the help, 300 after an
    // error. The help request is also honoured after a valid -p, and an -f with no file name
    // behind it is an error.
    const Case cases[] = {
        {{"-v"}, CFG_STOP_VERSION, 0},
        {{"-h"}, CFG_STOP_HELP, -1},
        {{"-p", "Width=1", "-help"}, CFG_STOP_HELP, -1},
        {{"-x"}, CFG_STOP_ERROR, 300},
        {{"-p", "Width=1", "-f"}, CFG_STOP_ERROR, 300},
        {{"-p", "Width=abc"}, CFG_STOP_ERROR, 300},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.front());
        Table t;
        std::string out;
        // Run captures only standard output, so standard error, where the help goes, needs its own
        // capture. It has to be fetched in each round, as gtest does not allow a second capture of
        // the same stream while one is open.
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.result, t.Run(c.args, &out));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.exitCode, CFG_ExitCode(c.result));
        if (c.result == CFG_STOP_VERSION) {
            // Even the line about setting defaults must be missing, so that standard output stays
            // free for the version request.
            EXPECT_TRUE(out.empty());
        }
        EXPECT_EQ(c.result == CFG_STOP_HELP, err.find("## Options") != std::string::npos);
    }
    // With null pointers the call must return before it reads any of the three arguments it was
    // told of.
    EXPECT_EQ(CFG_OK, Configure(nullptr, nullptr, 3, nullptr));
}

TEST(AlgLibCfg, DefaultsLimitsAndListing)
{
    Table t;
    // InitParams and TestParams report success as -1. The text field has no default in the map and
    // keeps "old".
    EXPECT_EQ(-1, InitParams(t.map.data()));
    EXPECT_EQ(1920, t.p.width); // truncated toward zero
    EXPECT_EQ(3, t.p.level);
    EXPECT_FLOAT_EQ(0.1f, t.p.ratio);
    EXPECT_STREQ("old", t.p.name);
    EXPECT_EQ(-1, TestParams(t.map.data(), nullptr));

    // Values within the limits TestParams checks are taken by the parser; those beyond them (but the
    // lowered minimum of kind 3, which needs the offset) are refused where they are read.
    struct Case {
        const char *text;
        int offset;
        int result;
    };
    const Case cases[] = {
        {"Width = 4096", 0, -1},             // kind 1: [0, 4096]
        {"Width = 0", 0, -1},
        {"Height = 16", 0, -1},              // kind 2: at least 16
        {"Gain = 8", 0, -1},                 // kind 1 on a double
        {"Level = -3", 0, CFG_STOP_ERROR},   // kind 3: [0 - offset, 100]
        {"Level = -3", 3, -1},
        {"Level = 100", 3, -1},
        {"Ratio = 0", 0, -1},                // kind 2 on a float
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Table v;
        InitParams(v.map.data());
        // Parsing succeeds for all cases, also for Level = -3. TestParams then compares it with 0
        // - offset: with offset 0 the minimum is 0 and -3 is refused, with offset 3 the minimum is
        // -3 and it passes.
        ASSERT_EQ(CFG_OK, v.Parse(c.text));
        std::string out = CaptureStdout([&] { EXPECT_EQ(c.result, TestParams(v.map.data(), &c.offset)); });
        EXPECT_EQ(c.result == CFG_STOP_ERROR, out.find("Error in input parameter") != std::string::npos);
    }
    struct Refused {
        const char *text;
        const char *printed;
    };
    // The wording follows the kind: a range for kind 1, the minimum for kind 2, the maximum for
    // kind 3. 8.000001 must be printed in full, since a rounded "Value 8" would seem to lie within
    // [1, 8].
    const Refused refused[] = {
        {"Width = 4097", "Error in input parameter Width. Check configuration file. Value 4097 should be in [0, 4096] range."},
        {"Width = -1", "Value -1 should be in [0, 4096] range."},
        {"Height = 15", "Error in input parameter Height. Check configuration file. Value 15 should not be smaller than 16."},
        {"Gain = 0.5", "Value 0.5 should be in [1, 8] range."},
        {"Gain = 8.000001", "Value 8.000001 should be in [1, 8] range."},
        {"Level = 101", "Error in input parameter Level. Check configuration file. Value 101 should not be larger than 100."},
        {"Ratio = -1", "Value -1 should not be smaller than 0."},
    };
    for (const Refused &c : refused) {
        SCOPED_TRACE(c.text);
        Table v;
        InitParams(v.map.data());
        std::string out;
        // A valid statement goes first, to show that it is not stored when the one after it is
        // refused.
        EXPECT_EQ(CFG_STOP_ERROR, v.Parse((std::string("Width = 100\n") + c.text).c_str(), &out));
        EXPECT_NE(std::string::npos, out.find(c.printed)) << out;
        EXPECT_EQ(1920, v.p.width) << "a refused text changes no parameter";
    }
    {
        Table v;
        InitParams(v.map.data());
        std::string out;
        // The same limit has to hold for a value given as an argument.
        EXPECT_EQ(CFG_STOP_ERROR, v.Run({"-p", "Width=4097"}, &out));
        EXPECT_NE(std::string::npos, out.find("Value 4097 should be in [0, 4096] range.")) << out;
    }

    // A range of [0, 0] accepts only 0.
    int value = 0;
    // Equal limits of 0 are a real range for kind 1 and do not mean that the value is unlimited.
    CFG_MAP_S zero[] = {{"Z", &value, CFG_TYPE_INT, 0.0, 1, 0.0, 0.0, 0}, {nullptr, nullptr, 0, 0.0, 0, 0.0, 0.0, 0}};
    EXPECT_EQ(-1, TestParams(zero, nullptr));
    value = 1;
    CaptureStdout([&] { EXPECT_EQ(CFG_STOP_ERROR, TestParams(zero, nullptr)); });

    // The result is the number of parameters listed, without the end entry. Doubles are printed
    // with ten decimals and floats with two.
    std::string out = CaptureStdout([&] { EXPECT_EQ(6, DisplayParams(t.map.data(), "Title")); });
    EXPECT_NE(std::string::npos, out.find(std::string(54, '*') + "\n*Title*\n"));
    EXPECT_NE(std::string::npos, out.find("Parameter Gain = 1.5000000000\n"));
    EXPECT_NE(std::string::npos, out.find("Parameter Ratio = 0.10\n"));
    // Entry 3 is Gain. One parameter without a place turns the result into -1, the same as a null
    // map.
    t.map[3].pPlace = nullptr;
    CaptureStdout([&] { EXPECT_EQ(-1, DisplayParams(t.map.data(), "")); });
    EXPECT_EQ(-1, DisplayParams(nullptr, ""));
}
