// The kit's own checks: each kind of fault it must catch, on rows written to have it.
#include "kit_internal.h"
#include "reader_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cfloat>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <thread>

namespace {

using sweep::Case;
using sweep::Kind;
using sweep::Row;

// Builds the row most tests here share. It has one real parameter, "gain", whose valid value is
// 2.0, and a test supplies the behaviour to judge as the call. The cases, such as "0", "-1", "NaN"
// or "1e308", are derived by the kit from that one parameter and picked by label with Valued.
Row Gain(std::function<sweep::Outcome(const sweep::Args &, sweep::Call &)> call)
{
    Row row;
    row.library = "kit";
    row.entry = "gain";
    // The field word is what a refusal has to mention. "gain below 0" names it, while a message
    // without the word is reported as naming no field.
    row.real("gain", Kind::Gain, 2.0).field({"gain"});
    row.call = std::move(call);
    // A call that never returns costs its whole deadline, so the limit is kept at two seconds. The
    // slowest call meant to finish, the countdown from 2.0 in FaultsOfACall, sleeps about 100
    // times for 1 ms.
    row.deadlineSeconds = 2;
    return row;
}

// Finds a derived case by its label and returns a copy. The first match wins, so in a row of
// several parameters a label they share, such as "valid", gives the case that comes first in the
// list.
Case Valued(const Row &row, const std::string &label)
{
    for (const Case &call : sweep::Cases(row))
        if (call.value.label == label)
            return call;
    // A label the kit no longer derives is recorded as a failure without ending the test. The
    // caller goes on with an empty case, so what fails after this message may only follow from it.
    ADD_FAILURE() << "no case " << label;
    return {};
}

// Puts each problem on a line of its own. An empty list gives an empty string, which is why tests
// compare the result with "" to state that a verdict has no problem.
std::string Joined(const std::vector<std::string> &problems)
{
    std::string text;
    for (const std::string &problem : problems)
        text += problem + "\n";
    return text;
}

std::string Problems(const sweep::Verdict &verdict) { return Joined(verdict.problems); }

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

using CallFn = std::function<sweep::Outcome(const sweep::Args &, sweep::Call &)>;

// Runs one deliberately bad call per entry and looks for the kit's wording of that fault in the
// verdict. Only a part of the message is compared, so a verdict may list further problems without
// failing the test.
TEST(SweepKit, FaultsOfACall)
{
    // One planted fault: the name shown on failure, the label of the derived value that sets it
    // off, the call that has it, and a part of the problem text that must appear.
    struct Fault {
        const char *what;
        const char *label;
        std::function<sweep::Outcome(const sweep::Args &, sweep::Call &)> call;
        const char *problem;
    };
    const Fault faults[] = {
        {"a hang", "+inf",
         [](const sweep::Args &a, sweep::Call &c) {
             // Infinity less 0.01 is still infinity, so with "+inf" the loop never ends and the
             // deadline has to stop it. The valid gain of 2.0 comes down to 1 in about 100 steps.
             for (double g = a.real("gain"); g > 1; g -= 0.01)
                 std::this_thread::sleep_for(std::chrono::milliseconds(1));
             return c.accepted();
         },
         "hangs"},
        {"a crash", "0",
         [](const sweep::Args &a, sweep::Call &c) {
             // The signal is raised for a gain of 0 alone. The kit has to turn it into a problem
             // in the verdict, since the loop over the faults must go on to its next entry.
             if (a.real("gain") == 0)
                 std::raise(SIGSEGV);
             return c.accepted();
         },
         "crashes"},
        {"a refusal that writes", "-1",
         [](const sweep::Args &a, sweep::Call &c) {
             // The buffer is registered while it holds 1 and 2, before the call changes it, so
             // that a later change can be told from its first content. With the gain at -1 the
             // second element turns from 2 to -1 and the call then refuses.
             double out[2] = {1, 2};
             c.output(out, "out");
             out[1] = a.real("gain");
             return c.refused("gain below 0");
         },
         "refused but wrote its output out"},
        {"a refusal that names nothing", "-1",
         [](const sweep::Args &, sweep::Call &c) { return c.refused(" 1 Parameter ERROR !"); }, "names no field"},
        {"a silent refusal", "-1", [](const sweep::Args &, sweep::Call &c) { return c.refused(); }, "without a message"},
        {"a NaN taken", "NaN",
         [](const sweep::Args &, sweep::Call &c) {
             // The expectation holds, yet the case must still fail: no result is right for a gain
             // that is not a number, so a passing check cannot excuse having accepted it.
             c.expect(true, "something");
             return c.accepted();
         },
         "no result can be right"},
        {"a NaN result", "1e308",
         [](const sweep::Args &a, sweep::Call &c) {
             // With a gain of 1e308 the product is beyond the largest double and becomes infinity.
             // The text given here is what the problem quotes, as "gain squared is finite".
             c.finite(a.real("gain") * 1e308, "gain squared");
             return c.accepted();
         },
         "gain squared is finite"},
        {"an error printed on success", "0",
         [](const sweep::Args &, sweep::Call &c) {
             // The line holds neither the word "error" nor a field's name, so the kit has to know
             // a message of failure by more than that word. The call then reports success, which
             // contradicts what it printed.
             std::printf("Too few feature point matches\n");
             c.expect(true, "something");
             return c.accepted();
         },
         "printed an error"},
        {"an escaped exception", "0",
         [](const sweep::Args &, sweep::Call &) -> sweep::Outcome { throw std::invalid_argument("gain"); },
         "an exception left"},
    };
    // Each fault gets a row of its own, and the label is looked up among the cases derived from
    // that row. The full verdict is printed on a mismatch, because the wording is what usually has
    // to be compared.
    for (const Fault &fault : faults) {
        const Row row = Gain(fault.call);
        const sweep::Verdict verdict = sweep::RunCase(row, Valued(row, fault.label));
        EXPECT_NE(Problems(verdict).find(fault.problem), std::string::npos) << fault.what << ":\n" << Problems(verdict);
    }
}

#if defined(__SANITIZE_ADDRESS__)
// Memory the call leaves unreachable, allocated in a frame that is gone when the leaks are looked for.
__attribute__((noinline)) void Leak(double gain)
{
    // The pointer is static, so no stack slot of this function keeps the block reachable, and
    // volatile, so the stores to it have to be carried out and the allocation cannot be dropped as
    // unused.
    static double *volatile held;
    held = new double[64];
    held[0] = gain;
    // Clearing the one pointer to the 64 doubles is what makes them a leak. While a static
    // variable still pointed to them, a leak checker would count the block as reachable.
    held = nullptr;
}

// Looks for the leak after an accepted call and after a refused one, since a refusal that returns
// early is a common place to forget a release. Apart from the leak both calls behave as the kit
// asks.
TEST(SweepKit, LeaksOfACallAreReported)
{
    const Row accepting = Gain([](const sweep::Args &a, sweep::Call &c) {
        Leak(a.real("gain"));
        c.expect(true, "something");
        return c.accepted();
    });
    EXPECT_TRUE(Has(Problems(sweep::RunCase(accepting, Valued(accepting, "0"))), "leaks memory"));
    // The refusal names its field and writes no output, so the leak is what the verdict has to
    // report here.
    const Row refusing = Gain([](const sweep::Args &a, sweep::Call &c) {
        Leak(a.real("gain"));
        return c.refused("gain below 0");
    });
    EXPECT_TRUE(Has(Problems(sweep::RunCase(refusing, Valued(refusing, "-1"))), "leaks memory"));
}
#endif

// The counterpart of FaultsOfACall: a call that checks before it writes must pass for every value
// derived from the gain, not just for a chosen one. It guards against a kit that reports faults
// where there are none.
TEST(SweepKit, SoundCallsPass)
{
    const Row row = Gain([](const sweep::Args &a, sweep::Call &c) {
        double out[2] = {1, 2};
        c.output(out, "out");
        const double gain = a.real("gain");
        // Written as a negated range so that NaN is refused too: each comparison with NaN is
        // false, and the negation makes the condition true. The form gain <= 0 || gain >= 100
        // would let NaN through.
        if (!(gain > 0 && gain < 100))
            return c.refused("gain outside (0, 100)");
        // The first write to the registered buffer comes after the last possible refusal. A write
        // above the check would be reported as a refusal that wrote its output.
        out[0] = gain;
        c.within(out[0], 0, 100, "gain");
        return c.accepted();
    });
    // The second RunCase in the message is evaluated only when the expectation fails, so a passing
    // case is run once.
    for (const Case &call : sweep::Cases(row))
        EXPECT_TRUE(sweep::RunCase(row, call).problems.empty()) << call.value.label << ":\n" << Problems(sweep::RunCase(row, call));
}

// A size from a record past the buffer it was made for: a reader that trusts it overruns the
// guarded buffer and crashes, in every build; one that clamps it takes a value no result can
// be right for; one that measures it against its buffer passes.
constexpr long long kRows = 8, kRowBytes = 16;

// Runs three readers over the same row, differing only in what they do with a row count larger
// than the frame holds. Trusting must crash, Clamping must be reported for accepting the count,
// and Measuring must pass.
TEST(SweepKit, SizePastItsBuffer)
{
    // Trusting uses the count as given, Clamping cuts it to the rows that fit, and Measuring
    // refuses it when its bytes exceed the frame.
    enum class Reader { Trusting, Clamping, Measuring };
    auto rowOf = [](Reader reader) {
        Row row;
        row.library = "kit";
        row.entry = "read_rows";
        // The domain reaches 16384 rows while the buffer holds 8, so a count can be legal for the
        // field and still too large for the memory. allocation(8) is what gives the cases named
        // after the allocation: 9 for one past it, 16 for twice, 512 for 64 times.
        row.whole("rows", Kind::Count, kRows).field({"rows"}).domain(1, 16384).allocation(kRows);
        row.call = [reader](const sweep::Args &a, sweep::Call &c) {
            // The frame holds 8 x 16 = 128 bytes. Its guard is what makes the first write beyond
            // them end the call, where an ordinary allocation might take the write without a sign.
            sweep::GuardedBuffer frame(kRows * kRowBytes, 0xEE);
            c.output(frame.data(), frame.size(), "frame");
            const long long rows = a.whole("rows");
            // The range check comes first, so the product is at most 16384 x 16 and cannot
            // overflow. For 9 rows the measuring reader compares 144 bytes with 128 and refuses.
            // The cast keeps the comparison between signed values.
            if (rows < 1 || rows > 16384 || (reader == Reader::Measuring && rows * kRowBytes > (long long)frame.size()))
                return c.refused("rows beyond the frame");
            // For 512 rows the clamping reader stores 8 and stays inside the frame. It reports
            // success all the same, although 504 of the rows asked for were never written.
            const long long stored = reader == Reader::Clamping ? std::min(rows, kRows) : rows;
            for (long long r = 0; r < stored; ++r)
                std::memset(frame.data() + r * kRowBytes, int(r), kRowBytes);
            // Each row is filled with its own number, so the first byte is 0 once row 0 has been
            // stored.
            c.expect(frame.data()[0] == 0, "the first row");
            return c.accepted();
        };
        row.deadlineSeconds = 5;
        return row;
    };
    const Row trusting = rowOf(Reader::Trusting);
    // One row too many is the smallest overrun: row 8 would be written to bytes 128 to 143,
    // directly behind the frame.
    const sweep::Verdict overrun = sweep::RunCase(trusting, Valued(trusting, "one past the allocation"));
    EXPECT_TRUE(Has(Problems(overrun), "crashes")) << Problems(overrun);
    const Row clamping = rowOf(Reader::Clamping);
    const sweep::Verdict clamped = sweep::RunCase(clamping, Valued(clamping, "64 times the allocation"));
    EXPECT_TRUE(Has(Problems(clamped), "no result can be right")) << Problems(clamped);
    const Row measuring = rowOf(Reader::Measuring);
    for (const Case &call : sweep::Cases(measuring))
        EXPECT_TRUE(sweep::RunCase(measuring, call).problems.empty())
            << call.value.label << ":\n" << Problems(sweep::RunCase(measuring, call));
    // The loop above says nothing about which values were derived. Looking this one up by its
    // label makes the test fail if the kit stops deriving a count of twice the allocation.
    EXPECT_TRUE(sweep::RunCase(measuring, Valued(measuring, "twice the allocation")).problems.empty());
}

// Checks which spoiled or unusual forms the kit makes from a small valid text file. No call is
// run; the derived contents are searched as text.
TEST(SweepKit, TextFileForms)
{
    Row row;
    row.textFile("table", "table.txt", "width 800\nratio 0.01\n");
    std::vector<std::string> contents;
    // The first parameter is the only one, so its derived values are all the forms of the table.
    // Each is kept with its label in front, and only parts of the contents are looked for.
    for (const sweep::Value &value : sweep::Derived(row.params.front()))
        contents.push_back(value.label + ": " + value.content);
    // The "|" after each content keeps an expected text from being found across the end of one
    // form and the start of the next.
    const std::string all = [&] {
        std::string text;
        for (const std::string &c : contents)
            text += c + "|";
        return text;
    }();
    // The forms put letters after a number, in the first line and in the last, rewrite a number
    // with an exponent, in hexadecimal and with a thousands comma, and give the file a byte-order
    // mark or CR LF line ends.
    for (const char *expected : {"width 800abc\nratio 0.01", "ratio 0.01xyz", "width 8e2", "width 0x40", "width 1,400.5",
                                 "\xEF\xBB\xBFwidth 800", "width 800\r\nratio 0.01\r\n"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected;
}

// Prepared inputs are made once per process, in a child (its threads stay out of the sweep's
// process), and every call finds them; a preparation that fails fails every call.
bool PrepareWithThread(const std::string &folder)
{
    // The file is opened to append, so a second preparation in the same folder would leave two
    // lines, and the call in PreparedInputs would see it. The join makes sure the line is written
    // and the file closed before the function returns.
    std::thread([&folder] {
        std::FILE *f = std::fopen((folder + "/input.txt").c_str(), "a");
        std::fputs("made\n", f);
        std::fclose(f);
    }).join();
    // The thread captures nothing, so it can outlive this function without touching a variable
    // that is gone.
    std::thread idle([] { std::this_thread::sleep_for(std::chrono::milliseconds(200)); });
    idle.detach(); // a thread still running when the preparation ends
    return true;
}

// A preparation that fails with a reason. The line it prints has to come back in the verdict, so
// that a sweep on a machine without the needed tool says what was lacking.
bool PrepareNothing(const std::string &)
{
    std::puts("no renderer here");
    return false;
}

// Checks that a call finds its prepared folder, that the preparation ran once for several cases,
// and that a failed one is reported as such and not as a fault of the call.
TEST(SweepKit, PreparedInputs)
{
    Row row = Gain([](const sweep::Args &a, sweep::Call &c) {
        std::FILE *f = std::fopen((a.prepared + "/input.txt").c_str(), "r");
        char line[16] = {};
        // A file that could not be opened leaves both flags false and is not closed. The line
        // "made" with its line end fits the 16 bytes, so one fgets takes all of it.
        const bool read = f != nullptr && std::fgets(line, sizeof line, f) != nullptr;
        // The second read must find the end of the file. If it finds another line, the preparation
        // has run more than once.
        const bool once = read && std::fgets(line, sizeof line, f) == nullptr;
        if (f != nullptr)
            std::fclose(f);
        // The check stands before the refusal, so it also counts for "0" and "NaN", the cases in
        // which the call goes on to refuse.
        c.expect(read && once, "the input made once");
        if (!(a.real("gain") > 0))
            return c.refused("gain");
        return c.accepted();
    });
    row.prepare = PrepareWithThread;
    for (const char *label : {"valid", "0", "NaN"})
        EXPECT_TRUE(sweep::RunCase(row, Valued(row, label)).problems.empty()) << label;
    // The row keeps its library and entry and changes only its preparation. The new one must be
    // run and its failure reported; the folder made for the first one must not be used in its
    // place.
    row.prepare = PrepareNothing;
    const sweep::Verdict verdict = sweep::RunCase(row, Valued(row, "valid"));
    // Exactly one problem is expected, the failed preparation. The assertion ends the test
    // otherwise, since the next line reads the first element.
    ASSERT_EQ(verdict.problems.size(), 1u);
    EXPECT_NE(verdict.problems[0].find("could not be prepared: no renderer here"), std::string::npos)
        << verdict.problems[0];
}

// Checks how a row's entry is matched with a demangled symbol. A bare name is enough while one
// function has it; among overloads the row has to give the parameters.
TEST(SweepKit, RowNamesOverloadsBySignature)
{
    // The list has two overloads of ns::add, so the name alone is ambiguous, and one function for
    // each of the other names. A symbol is judged against the whole list because of this.
    const std::vector<std::string> all = {"ns::add(double, double)", "ns::add(std::vector<double, std::allocator<double> > const&)",
                                          "ns::one(int)", "ns::T::~T()", "ns::Text[abi:cxx11](int)"};
    EXPECT_FALSE(sweep::RowNames("ns::add", all[0], all));
    // Differences in how a signature is written must not matter: here the space after the comma,
    // and in the next line the default allocator that the demangled name spells out.
    EXPECT_TRUE(sweep::RowNames("ns::add(double,double)", all[0], all));
    EXPECT_TRUE(sweep::RowNames("ns::add(std::vector<double> const&)", all[1], all));
    EXPECT_TRUE(sweep::RowNames("ns::one", all[2], all));
    EXPECT_TRUE(sweep::RowNames("ns::T::~T", all[3], all));
    // A name that is merely the beginning of another must not match, or a row for one function
    // would pass as a row for a longer-named one.
    EXPECT_FALSE(sweep::RowNames("ns::on", all[2], all));
    // The ABI tag in the symbol is no part of the name a row has to write.
    EXPECT_TRUE(sweep::RowNames("ns::Text", all[4], all));
}

// A symbol is the library's own by its own name, whatever its template arguments.
TEST(SweepKit, ForeignByOwnName)
{
    // These are the hard forms of own functions. A standard type stands first as the return type,
    // inside the arguments, or as the target of a conversion operator, so a search for "std::"
    // anywhere in the symbol would misjudge them.
    for (const char *own : {"void ns::Fill<char, std::char_traits<char> >(std::basic_string<char, std::char_traits<char> > const&)",
                            "ns::Table<std::string>::Get(int) const", "std::vector<int, std::allocator<int> > ns::Make<int>(int)",
                            "ns::operator<<(std::ostream&, ns::X const&)", "ns::X::operator()(std::vector<int> const&)",
                            "(anonymous namespace)::Read(std::string const&)", "ns::X::operator std::string() const"})
        EXPECT_FALSE(sweep::Foreign(own)) << own;
    // Here the scope of the function itself is foreign, even where an own type appears: ns::X is a
    // template argument in std::vector<ns::X>::size(). A leading return type such as void must not
    // hide the scope behind it.
    for (const char *foreign : {"void std::__detail::_Scanner<char>::_M_eat_escape_posix()", "std::vector<ns::X>::size() const",
                                "std::operator<< <std::char_traits<char> >(std::ostream&, char const*)",
                                "cv::Mat::~Mat()", "__gnu_cxx::__stoa<long, int, char, int>(int)", "_init"})
        EXPECT_TRUE(sweep::Foreign(foreign)) << foreign;
}

// A lightness of 0 to 100: clamped without a word, refused, or limited with a note.
Row Lightness(CallFn call, bool limited = false)
{
    Row row;
    row.library = "kit";
    row.entry = "lightness";
    sweep::Param &l = row.real("L", Kind::Real, 50).domain(0, 100);
    // On a limited parameter a call may take a value outside the domain, provided it reports the
    // value it used. Without this, taking such a value is a fault even if the result is in range.
    if (limited)
        l.limited();
    row.call = std::move(call);
    return row;
}

// Judges five ways of treating a lightness at, inside and beyond the ends of 0 to 100. A value
// outside must be refused, or limited with a report where the row allows it; a value inside, the
// ends included, must be taken and used as given.
TEST(SweepKit, DomainsDeriveBoundsAndTheValuesOutside)
{
    // Takes everything without a word: 1e308 becomes 100 and -1 becomes 0. NaN becomes 0 as well,
    // since fmax returns its other argument. The check on the result passes each time, so only the
    // domain can show the fault.
    const CallFn clamps = [](const sweep::Args &a, sweep::Call &c) {
        const double l = std::fmin(std::fmax(a.real("L"), 0), 100);
        c.within(l, 0, 100, "L");
        return c.accepted();
    };
    // The range is stated positively and negated, so NaN is refused with the values outside it.
    // Both ends, 0 and 100, are taken.
    const CallFn refuses = [](const sweep::Args &a, sweep::Call &c) {
        if (!(a.real("L") >= 0 && a.real("L") <= 100))
            return c.refused("L outside 0 to 100");
        c.expect(true, "L");
        return c.accepted();
    };
    // Limits like the clamping call but says so: it prints a note and passes the value it used to
    // the kit. NaN and the infinities are refused first, as limiting NaN would turn it into 0.
    const CallFn notes = [](const sweep::Args &a, sweep::Call &c) {
        if (!std::isfinite(a.real("L")))
            return c.refused("L not finite");
        const double l = std::fmin(std::fmax(a.real("L"), 0), 100);
        // A value inside the domain, such as 100 itself, stays equal after limiting, so nothing is
        // printed for it.
        if (l != a.real("L"))
            std::printf("L %.17g limited to %g\n", a.real("L"), l);
        c.used("L", l);
        c.expect(true, "L");
        return c.accepted();
    };
    // Ignores its argument and works with 25. That lies inside the domain, so the fault can be
    // seen only by comparing the reported value with the one given, such as 25 with a low bound of
    // 0.
    const CallFn keepsDefault = [](const sweep::Args &, sweep::Call &c) {
        c.used("L", 25);
        c.expect(true, "L");
        return c.accepted();
    };
    // Uses < where the domain includes its end, so it refuses exactly 100, a value the row says is
    // valid.
    const CallFn refusesTheBound = [](const sweep::Args &a, sweep::Call &c) {
        if (!(a.real("L") >= 0 && a.real("L") < 100))
            return c.refused("L outside 0 to 100");
        c.expect(true, "L");
        return c.accepted();
    };
    Row mustTake = Lightness(refusesTheBound);
    // taken() is set before the row is copied into the table below. The two entries with this row
    // check that the bound must be taken and that a value below the domain may still be refused.
    mustTake.params.front().taken();
    // One call, the value it is given and the judgement expected. Each entry holds its own copy of
    // the row.
    struct Expectation {
        const char *what;
        Row row;
        const char *label;
        const char *problem; // empty: none
    };
    const Expectation cases[] = {
        {"clamped silently", Lightness(clamps), "above high bound", "outside its domain [0, 100]"},
        {"clamped silently (far)", Lightness(clamps), "1e308", "outside its domain"},
        {"refused", Lightness(refuses), "above high bound", ""},
        {"refused (below)", Lightness(refuses), "below low bound", ""},
        {"limited with a note", Lightness(notes, true), "above high bound", ""},
        {"limited without a note", Lightness(clamps, true), "-1", "without reporting the value it used"},
        {"the bound taken", Lightness(refuses), "high bound", ""},
        {"the bound noted as taken", Lightness(notes, true), "high bound", ""},
        {"a default kept for the bound", Lightness(keepsDefault, true), "low bound", "= low bound (0, inside [0, 100]) but used 25"},
        {"a default kept for the valid value", Lightness(keepsDefault), "valid", "but used 25"},
        {"the bound refused", Lightness(refusesTheBound), "high bound", "refuses a value it must take"},
        {"the bound refused where every value must be taken", mustTake, "high bound", "refuses a value it must take"},
        {"the value below refused where the others must be taken", mustTake, "below low bound", ""},
    };
    for (const Expectation &test : cases) {
        const std::string problems = Problems(sweep::RunCase(test.row, Valued(test.row, test.label)));
        // An empty expectation is compared as a whole, because an empty part is found in every
        // text and Has would be true for any verdict.
        if (*test.problem == '\0')
            EXPECT_EQ(problems, "") << test.what;
        else
            EXPECT_TRUE(Has(problems, test.problem)) << test.what << ":\n" << problems;
    }
}

// Checks that a value outside a listed set of codes or names has to be refused, just as a number
// outside its range has.
TEST(SweepKit, UnknownChoicesMustBeRefused)
{
    Row row;
    row.library = "kit";
    row.entry = "difference";
    // The two parameters fail in different ways: codes give unknown numbers such as 3 and -1,
    // names give an unknown word and the empty text.
    row.whole("mode", Kind::Choice, 1).codes({0, 1, 2});
    row.text("criterion", Kind::Text, "CIEDE2000").names({"CIEDE2000", "CIE76"});
    // Any unknown criterion becomes CIEDE2000; an unknown mode is refused.
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        if (a.whole("mode") < 0 || a.whole("mode") > 2)
            return c.refused("unknown mode");
        c.expect(true, "a difference");
        return c.accepted();
    };
    // The call never looks at the criterion, so both texts are accepted as if they were known.
    // This is the silent fallback to a default that the kit must report.
    for (const char *label : {"unknown name bogus", "empty text"})
        EXPECT_TRUE(Has(Problems(sweep::RunCase(row, Valued(row, label))), "outside its domain names")) << label;
    // The unknown modes are refused and the known values accepted, so the fault in the criterion
    // must not affect how the other cases are judged.
    for (const char *label : {"unknown code 3", "unknown code -1", "code 2", "name CIE76"})
        EXPECT_EQ(Problems(sweep::RunCase(row, Valued(row, label))), "") << label;
}

// A copy of a luma plane and a chroma plane of half its width into an output of both.
Row PlaneCopy(bool checksFirst)
{
    Row row;
    row.library = "kit";
    row.entry = "copy";
    row.whole("luma width", Kind::Count, 16).domain(2, 64).field({"width"});
    row.whole("chroma width", Kind::Count, 8).domain(1, 32).field({"chroma"});
    // The group states what must hold between two values that are each valid alone: 8 x 2 = 16 for
    // the valid pair. From this the kit derives pairs that break the rule while each width stays
    // an ordinary one.
    row.group("plane sizes", {"luma width", "chroma width"},
              [](const sweep::Args &a) { return a.whole("chroma width") * 2 == a.whole("luma width"); });
    row.call = [checksFirst](const sweep::Args &a, sweep::Call &c) {
        // The 96 integers have room for the widest luma row of 64. They start as 7 and the copy
        // writes 1, so an early write shows as a change.
        std::vector<int> out(96, 7);
        c.output(out.data(), out.size() * sizeof(int), "out");
        const bool agree = a.whole("chroma width") * 2 == a.whole("luma width");
        // With checksFirst the pair is judged before anything is written. Without it the same
        // refusal comes only after the luma has been filled in, and the output is already changed
        // by then.
        if (checksFirst && !agree)
            return c.refused("chroma width is not half the luma width");
        std::fill(out.begin(), out.begin() + a.whole("luma width"), 1);
        if (!agree)
            return c.refused("chroma width is not half the luma width");
        c.expect(out[0] == 1, "the luma copied");
        return c.accepted();
    };
    return row;
}

// The same refusal is wrong after a write and right before it. Group cases are run on the row that
// writes first, and all cases on the one that checks first.
TEST(SweepKit, GroupsDeriveDisagreeingPairsThatMustBeRefusedBeforeAWrite)
{
    const Row writesFirst = PlaneCopy(false);
    std::size_t groupCases = 0;
    // Only the group cases are run here, as they are the ones in which the two widths are meant to
    // disagree.
    for (const Case &call : sweep::Cases(writesFirst))
        if (call.group) {
            ++groupCases;
            EXPECT_TRUE(Has(Problems(sweep::RunCase(writesFirst, call)), "refused but wrote its output out")) << call.value.label;
        }
    // Without this count the loop above would pass if no group case were derived at all.
    EXPECT_GT(groupCases, 2u);
    const Row sound = PlaneCopy(true);
    for (const Case &call : sweep::Cases(sound))
        EXPECT_EQ(Problems(sweep::RunCase(sound, call)), "") << call.param << " = " << call.value.label;
}

// Entries that read the same kind of text should agree on what they refuse. The kit compares rows
// with the same siblings text and reports the value on which they part.
TEST(SweepKit, SiblingsMustRefuseAlike)
{
    // Each reader refuses a yaw that is not finite. The flag decides only whether a negative one
    // is refused as well, so -1 is where two readers can differ.
    auto reader = [](const char *entry, bool refusesNegative) {
        Row row;
        row.library = "kit";
        row.entry = entry;
        row.siblings = "panorama texts";
        // Any turn is declared meaningful, so no single row is at fault for taking or refusing -1
        // by a domain. The difference shows only when the rows are compared.
        row.real("yaw", Kind::Angle, 10).anyValue("an angle of any turn").field({"yaw"});
        row.call = [refusesNegative](const sweep::Args &a, sweep::Call &c) {
            if (!std::isfinite(a.real("yaw")) || (refusesNegative && a.real("yaw") < 0))
                return c.refused("yaw");
            c.expect(true, "a LUT");
            return c.accepted();
        };
        return row;
    };
    const Row first = reader("lut_a", true), second = reader("lut_b", false), third = reader("lut_c", true);
    // The message names the reader that accepts, the one that refuses and the value. The first and
    // third row refuse alike, so the next line expects nothing.
    EXPECT_TRUE(Has(Joined(sweep::SiblingProblems({&first, &second})), "lut_b accepts what lut_a refuses: yaw = -1"));
    EXPECT_EQ(Joined(sweep::SiblingProblems({&first, &third})), "");
}

// A text file's reader: one that opens and reads whatever stands at the path, or one that takes
// only a regular file within its bound.
Row Reader(bool checksTheFile)
{
    Row row;
    row.library = "kit";
    row.entry = "read";
    row.deadlineSeconds = 2;
    // The bound tells the kit how large a file the reader takes, and from it comes the case of a
    // file beyond that size. The call below has the same 4096 in its own check.
    row.textFile("table", "table.txt", "800\n").bound(4096);
    row.call = [checksTheFile](const sweep::Args &a, sweep::Call &c) {
        struct stat info;
        // The type is looked up before the file is opened, because opening a named pipe to read
        // waits until something opens it to write. stat is tested first, so info is read only when
        // it has been filled in.
        if (checksTheFile && (::stat(a.text("table").c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > 4096))
            return c.refused("table " + a.text("table") + " is no regular file of at most 4096 bytes");
        std::FILE *f = std::fopen(a.text("table").c_str(), "rb");
        char text[64] = {};
        // At most 63 bytes are read into 64 zeroed ones, so the text stays terminated for strtol.
        const std::size_t read = f ? std::fread(text, 1, sizeof text - 1, f) : 0;
        if (f)
            std::fclose(f);
        char *end = nullptr;
        const long value = std::strtol(text, &end, 10);
        // The number has to stand at the start and end at a line end. "800" followed by LF or CR
        // LF is taken, while "800abc", an empty file or another number is refused.
        if (!f || read == 0 || end == text || (*end != '\n' && *end != '\r') || value != 800)
            return c.refused("table " + a.text("table") + ": no width");
        c.expect(true, "the width");
        return c.accepted();
    };
    return row;
}

// A path may lead to a pipe, a device or a folder. The reader that opens whatever is there waits
// on the pipe until its deadline, and the one that looks first refuses each of them at once.
TEST(SweepKit, FilesThatAreNoFilesAreRefusedAtOnce)
{
    const Row blocks = Reader(false);
    EXPECT_TRUE(Has(Problems(sweep::RunCase(blocks, Valued(blocks, "named pipe"))), "hangs"));
    const Row sound = Reader(true);
    for (const char *label : {"named pipe", "device /dev/zero", "device /dev/urandom", "beyond the read bound", "a folder"})
        EXPECT_EQ(Problems(sweep::RunCase(sound, Valued(sound, label))), "") << label;
}

// A path that may open no file: every form that is none is taken as no file, and a refusal of one
// is a fault.
Row OptionalReader(bool needsTheFile)
{
    Row row;
    row.library = "kit";
    row.entry = "read";
    row.deadlineSeconds = 2;
    // The reason says what the call does without the file. Marking the parameter so turns the
    // usual rule round: a path that opens nothing is then an ordinary value that must be taken.
    row.text("black", Kind::FilePath, "black.raw").mayOpenNone("without a black file the given level is used");
    row.call = [needsTheFile](const sweep::Args &a, sweep::Call &c) {
        struct stat info;
        // stat follows a link, so a device given through one is judged as the device it leads to
        // and is not regular. A missing file fails in stat itself.
        const bool regular = ::stat(a.text("black").c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= 4096;
        if (needsTheFile && !regular)
            return c.refused("black " + a.text("black") + " opens no file");
        c.expect(true, "the level");
        return c.accepted();
    };
    return row;
}

TEST(SweepKit, APathThatMayOpenNoFileIsTakenAsNone)
{
    const Row optional = OptionalReader(false);
    const Row needs = OptionalReader(true);
    // The same five forms go to both rows. The optional reader accepts them all, and the one that
    // needs its file must be reported for each refusal, whatever its message says.
    for (const char *label : {"missing file", "a folder", "empty path", "named pipe", "device /dev/zero"}) {
        EXPECT_EQ(Problems(sweep::RunCase(optional, Valued(optional, label))), "") << label;
        EXPECT_TRUE(Has(Problems(sweep::RunCase(needs, Valued(needs, label))), "refuses a value it must take")) << label;
    }
}

// A call given a device may write its output there by renaming a file onto the path: the path must
// be a link in the working folder, so that the device itself is never replaced.
TEST(SweepKit, DevicesAreGivenAsLinksInTheWorkingFolder)
{
    Row row;
    row.library = "kit";
    row.entry = "writer";
    row.text("out", Kind::FilePath, "out.bin");
    for (const char *label : {"device /dev/zero", "device /dev/urandom"}) {
        // A path with no slash is a plain name in the working folder. If the device were passed as
        // "/dev/zero" the search would find a slash and the test would fail.
        const std::string path = sweep::PlainArgs(row, Valued(row, label)).text("out");
        EXPECT_EQ(path.find('/'), std::string::npos) << label << ": " << path;
    }
}

// Five parameters, four of them declared badly in different ways. RowProblems looks at the
// declarations alone, so the row needs no call.
TEST(SweepKit, RowsNeedDomainsAndExclusionsByTheApi)
{
    Row row;
    row.library = "kit";
    row.entry = "row";
    // The domain is in order, but the value is left out because of the time a call takes, which is
    // not accepted as a reason.
    row.real("k1", Kind::Real, -0.28).domain(-1, 1).without({"-1"}, "takes minutes");
    row.real("k2", Kind::Real, 0.1);
    // An empty reason counts as none, so anyValue("") leaves the parameter without a domain, like
    // k2 above it.
    row.whole("count", Kind::Count, 4).anyValue("");
    // Here the domain has its reason but the exclusion has none. The gain in the next line gives a
    // reason from the interface, and no problem may name it.
    row.whole("length", Kind::Buffer, 4).anyValue("no length is passed with the buffer").without({"-1"});
    row.real("gain", Kind::Gain, 1).domain(0, 16).without({"INT_MAX"}, "no length is passed with the buffer");
    const std::string problems = Joined(sweep::RowProblems(row));
    for (const char *expected : {"k1 leaves values out for the time a call takes", "k2 has no domain",
                                 "count has no domain", "length leaves values out without the reason"})
        EXPECT_TRUE(Has(problems, expected)) << expected << ":\n" << problems;
    EXPECT_FALSE(Has(problems, "gain")) << problems;
    // With the flag set the missing domains and the missing reason are no longer reported. One
    // problem is left, that of k1.
    row.domainsPending = true; // a library still being converted: only the exclusion by time
    EXPECT_EQ(sweep::RowProblems(row).size(), 1u) << Joined(sweep::RowProblems(row));
}

// A domain is the quantity's: one bounded by its C type's range needs the reason every value means
// something; a flag is 0 or 1, a mode one of its codes.
TEST(SweepKit, DomainsOfTheTypeAreRefused)
{
    Row row;
    row.library = "kit";
    row.entry = "row";
    row.whole("threshold", Kind::Whole, 10).domain(0, UINT32_MAX);
    row.whole("offset", Kind::Whole, 10).domain(INT32_MIN, INT32_MAX);
    row.real("scale", Kind::Gain, 1.5).domain(0, FLT_MAX);
    // Codes 0 and 1 are not enough for a parameter with "enable" in its name: it has to be
    // declared as a flag. bEnable below fails in the same way with a domain of 0 to 1.
    row.whole("stage enable", Kind::Whole, 1).codes({0, 1});
    row.whole("bEnable", Kind::Choice, 1).domain(0, 1);
    row.whole("on", Kind::Flag, 1).anyValue("a stage is on only when its flag is 1");
    row.whole("enPeakMode", Kind::Choice, 1).domain(0, 1000);
    // The bound is again the end of a type's range, but because() gives the reason every length
    // means something, so it passes. bNarrowBand shows the same for a flag that takes any non-zero
    // value.
    row.whole("length", Kind::Buffer, 16).domain(7, UINT32_MAX).because("any buffer length: the text is cut to it");
    // The accepted way to declare a flag. It has no codes of its own here; the check at the end of
    // the test shows that it still gets 0, 1, 2 and -1.
    row.flag("bBmpEnable", 1);
    row.whole("bNarrowBand", Kind::Flag, 1).domain(INT32_MIN, INT32_MAX).because("any non-zero value is on");
    row.whole("gain mode", Kind::Choice, 1).codes({0, 1});
    row.real("gain", Kind::Gain, 2).domain(0, 16);
    const std::string problems = Joined(sweep::RowProblems(row));
    for (const char *expected : {"threshold declares a domain bounded by the range of an unsigned whole",
                                 "offset declares a domain bounded", "scale declares a domain bounded by the range of float",
                                 "stage enable is named as a flag", "bEnable is named as a flag", "flag on takes more than 0 and 1",
                                 "mode enPeakMode is one of its listed codes"})
        EXPECT_TRUE(Has(problems, expected)) << expected << ":\n" << problems;
    // The trailing space in "parameter gain " keeps the search to that parameter, since "gain
    // mode" begins with the same word.
    for (const char *sound : {"length", "bBmpEnable", "bNarrowBand", "gain mode", "parameter gain "})
        EXPECT_FALSE(Has(problems, sound)) << sound << ":\n" << problems;
    // Index 8 is bBmpEnable, the ninth parameter added. A parameter put in before it moves the
    // index.
    const std::vector<sweep::Value> flag = sweep::Derived(row.params[8]);
    for (const char *label : {"code 0", "code 1", "unknown code 2", "unknown code -1"})
        EXPECT_TRUE(std::any_of(flag.begin(), flag.end(), [&](const sweep::Value &v) { return v.label == label; })) << label;
}

// A black level below 2^bit_depth, read by a call that checks it against the bound of the given depth,
// only against the widest depth, or one below the bound.
Row BlackLevel(int checkedBits)
{
    Row row;
    row.library = "kit";
    row.entry = "black";
    row.whole("bit_depth", Kind::BitDepth, 12).codes({8, 10, 12});
    // The domain of 0 to 65535 holds for the field at any depth, while within() narrows it by the
    // depth of the call: 2^12 - 1 = 4095 at the valid 12 bits, 255 at 8 bits.
    row.whole("black level", Kind::Whole, 64).domain(0, 65535).within({"bit_depth"}, "below 2^bit_depth",
        [](const sweep::Args &a) { return sweep::Bounds{0, std::ldexp(1.0, int(a.whole("bit_depth"))) - 1}; });
    row.call = [checkedBits](const sweep::Args &a, sweep::Call &c) {
        const long long bits = a.whole("bit_depth");
        // The depth is checked before it is used as a shift count, so an unknown depth cannot lead
        // to an undefined shift.
        if (bits != 8 && bits != 10 && bits != 12)
            return c.refused("bit_depth");
        const long long black = a.whole("black level");
        // checkedBits of 0 gives the right limit, 1023 at 10 bits. 16 gives 65535 at every depth,
        // so levels too high for the depth are taken. -1 gives 1022 at 10 bits, one short, so the
        // highest valid level is refused.
        const long long limit = checkedBits > 0 ? (1LL << checkedBits) - 1 : (1LL << bits) - 1 + checkedBits;
        if (black < 0 || black > limit)
            return c.refused("black level " + std::to_string(black) + " at " + std::to_string(bits) + " bits");
        c.expect(true, "the level");
        return c.accepted();
    };
    return row;
}

// A bound that depends on another parameter has to be tried at each value of that parameter, not
// just at its valid one. Three variants of the call check that a sound one passes and that limits
// too wide and too narrow are both reported.
TEST(SweepKit, BoundsFromOtherParametersAreDerivedForEachValueOfTheOther)
{
    const Row sound = BlackLevel(0);
    EXPECT_EQ(Joined(sweep::RowProblems(sound)), "");
    std::vector<std::string> labels;
    for (const Case &call : sweep::Cases(sound)) {
        // The labels are collected while the sound row runs, so that the test can then ask which
        // bound cases exist.
        labels.push_back(call.value.label);
        EXPECT_EQ(Problems(sweep::RunCase(sound, call)), "") << call.param << " = " << call.value.label;
    }
    // A label with a depth in brackets belongs to a call in which the depth was changed as well.
    // The one without brackets is for the valid 12 bits, where the first level too high is 4096.
    for (const char *label : {"above the high end of below 2^bit_depth (bit_depth = code 8)",
                              "at the high end of below 2^bit_depth (bit_depth = code 10)",
                              "above the high end of below 2^bit_depth"})
        EXPECT_NE(std::find(labels.begin(), labels.end(), label), labels.end()) << label;
    // The bound's low end is the domain's: derived as the domain's ("below low bound") only.
    EXPECT_EQ(std::find(labels.begin(), labels.end(), "below the low end of below 2^bit_depth"), labels.end());
    // Checked against 16 bits only: a level of 256 at 8 bits is taken.
    const Row widest = BlackLevel(16);
    EXPECT_TRUE(Has(Problems(sweep::RunCase(widest, Valued(widest, "above the high end of below 2^bit_depth (bit_depth = code 8)"))),
                    "accepted a value outside its bound [0, 255] (below 2^bit_depth at bit_depth = code 8)"));
    // The domain's high bound, 65535, lies beyond the bound at the valid 12 bits: it must be refused.
    EXPECT_TRUE(Has(Problems(sweep::RunCase(widest, Valued(widest, "high bound"))), "accepted a value outside its bound"));
    // A depth the level does not fit: the call with bit_depth 8 and the valid level 64 is sound, one that
    // refuses the highest level of its depth refuses a value it must take.
    const Row shy = BlackLevel(-1);
    // At 10 bits the highest level is 1023 and this call stops at 1022, so it refuses a value it
    // must take.
    EXPECT_TRUE(Has(Problems(sweep::RunCase(shy, Valued(shy, "at the high end of below 2^bit_depth (bit_depth = code 10)"))),
                    "refuses a value it must take"));
    Row wrong = BlackLevel(0);
    // 5000 lies inside the domain of 0 to 65535 but above 4095, the bound at 12 bits. The row
    // itself is reported before any call is run. Index 1 is the black level, added after the
    // depth.
    wrong.params[1].valid.whole = 5000;
    EXPECT_TRUE(Has(Joined(sweep::RowProblems(wrong)), "black level: its valid value lies outside its bound below 2^bit_depth"));
}

// A point of a frame: x within its width, y within its height, both bounded by the one size.
TEST(SweepKit, ABoundCaseLeavingAThirdParametersBoundIsOutside)
{
    Row row;
    row.library = "kit";
    row.entry = "point";
    // One size bounds both coordinates: at 64 x 48, x goes up to 63 and y up to 47. Changing the
    // frame to test one of them therefore moves the bound of the other.
    row.size("frame", 64, 48).domain(1, 4096);
    row.whole("x", Kind::Coordinate, 10).domain(0, 4095).within({"frame"}, "within the width", [](const sweep::Args &a) {
        return sweep::Bounds{0, double(a.extent("frame").width - 1)};
    });
    row.whole("y", Kind::Coordinate, 10).domain(0, 4095).within({"frame"}, "within the height", [](const sweep::Args &a) {
        return sweep::Bounds{0, double(a.extent("frame").height - 1)};
    });
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const sweep::Extent e = a.extent("frame");
        // The frame is judged before the point, so a refusal for a bad size does not depend on x
        // and y.
        if (e.width < 1 || e.height < 1 || e.width > 4096 || e.height > 4096)
            return c.refused("no frame");
        if (a.whole("x") < 0 || a.whole("x") >= e.width || a.whole("y") < 0 || a.whole("y") >= e.height)
            return c.refused("x, y outside the frame");
        return c.accepted();
    };
    EXPECT_EQ(Joined(sweep::RowProblems(row)), "");
    // x at the end of its bound for a frame 1 high: y = 10 leaves the height, so the call must refuse.
    const Case edge = Valued(row, "at the high end of within the width (frame = height at low bound)");
    // The case is at a valid end for x, so by itself it would have to be taken. It must be marked
    // as outside because of y, which stays at its valid 10 while a frame of height 1 allows only
    // 0.
    EXPECT_FALSE(edge.value.mustAccept);
    EXPECT_TRUE(edge.value.outside);
    for (const Case &call : sweep::Cases(row))
        EXPECT_EQ(Problems(sweep::RunCase(row, call)), "") << call.param << " = " << call.value.label;
}

// Two parameters bound by one other (two fields of view by one projection): at the other's value that
// narrows both, a call at the end of one leaves the other's bound, so it must be refused naming it, not
// taken.
TEST(SweepKit, ABoundCaseLeavingAThirdParametersBoundMustBeRefused)
{
    Row row;
    row.library = "kit";
    row.entry = "views";
    row.whole("mode", Kind::Choice, 0).upTo(1).codes({0, 1});
    // Both views use the same bound, 1 to 100 in mode 0 and 1 to 50 in mode 1. The valid value of
    // 100 for each fits mode 0 alone.
    const auto narrowed = [](const sweep::Args &a) { return sweep::Bounds{1, a.whole("mode") == 1 ? 50.0 : 100.0}; };
    row.whole("fovx", Kind::Whole, 100).domain(1, 100).within({"mode"}, "50 in mode 1", narrowed);
    row.whole("fovy", Kind::Whole, 100).domain(1, 100).within({"mode"}, "50 in mode 1", narrowed);
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        if (a.whole("mode") < 0 || a.whole("mode") > 1)
            return c.refused("mode");
        const double limit = a.whole("mode") == 1 ? 50 : 100;
        // The first view beyond the limit is the one named. With fovx at 50 and fovy still at 100
        // in mode 1, the refusal says "fovy", though the case was derived for fovx.
        for (const char *view : {"fovx", "fovy"})
            if (a.whole(view) < 1 || a.whole(view) > limit)
                return c.refused(view);
        c.expect(true, "the views");
        return c.accepted();
    };
    row.deadlineSeconds = 2;
    const Case call = Valued(row, "at the high end of 50 in mode 1 (mode = code 1)");
    EXPECT_FALSE(call.value.mustAccept);
    // The case has to list fovy among its dependents, so that a refusal naming it counts as naming
    // the right field.
    EXPECT_NE(std::find(call.dependents.begin(), call.dependents.end(), "fovy"), call.dependents.end());
    for (const Case &each : sweep::Cases(row))
        EXPECT_EQ(Problems(sweep::RunCase(row, each)), "") << each.param << " = " << each.value.label;
}

// A bound from a text file: its forms the call may refuse for themselves (a number as 0x40) give
// bound cases that need not be taken; its valid content and CR LF lines give ones that must.
TEST(SweepKit, BoundCasesMustBeTakenOnlyWhereTheOthersMustBe)
{
    Row row;
    row.library = "kit";
    row.entry = "cameras";
    row.textFile("calibration", "rig.cal", "Width:640\nWidth:640\n");
    row.whole("cameras", Kind::Count, 2).domain(1, 8).within({"calibration"}, "the lines of the calibration",
        [](const sweep::Args &a) {
            // The bound is read from the content of the text, not from its path. The valid text
            // has two line ends, so both ends of the bound are 2. CR LF lines keep the count, as
            // only the LF is counted.
            const std::string &text = a["calibration"].content;
            const double lines = double(std::count(text.begin(), text.end(), '\n'));
            return sweep::Bounds{lines, lines};
        });
    std::vector<std::string> taken, free;
    // Keeps the cases of "cameras" that lie at an end of the bound and in which the calibration
    // was changed too. rfind with position 0 tests for the beginning of the label. The
    // calibration's form is sorted by whether the call must take the case.
    for (const Case &call : sweep::Cases(row))
        if (call.param == "cameras" && !call.members.empty() && call.value.label.rfind("at the", 0) == 0)
            (call.value.mustAccept ? taken : free).push_back(call.members[0].second.label);
    EXPECT_NE(std::find(taken.begin(), taken.end(), "CR LF lines"), taken.end()) << Joined(taken);
    EXPECT_NE(std::find(free.begin(), free.end(), "number as 0x40"), free.end()) << Joined(free);
}

// A bound from a frame measured as a scene: its frames of no scene give no values to take.
TEST(SweepKit, BoundsFromAFrameOfNoSceneAreNotDerived)
{
    Row row;
    row.library = "kit";
    row.entry = "chart";
    row.frame("chart", 8).measuredAsScene();
    // The row has no call, since only the derived cases are looked at. The bound is a constant
    // here; what matters is that it is declared to depend on the chart.
    row.whole("bits", Kind::BitDepth, 10).domain(8, 16).within({"chart"}, "at least the chart's", [](const sweep::Args &) {
        return sweep::Bounds{9, 16};
    });
    // members holds the other parameters a case changes. For a bound taken from the chart they
    // must show a valid chart, as a frame of noise has no depth or scene to measure.
    for (const Case &call : sweep::Cases(row))
        for (const auto &member : call.members)
            EXPECT_EQ(member.second.fill, sweep::Fill::Valid) << call.value.label;
}

// A fit may accept a frame that shows no chart if its own error figure makes that plain. A call
// that reports a good figure for noise is at fault; one that reports a bad figure passes.
TEST(SweepKit, FramesOfNoSceneAreRefusedOrShownByTheFit)
{
    auto fit = [](bool reportsTheError) {
        Row row;
        row.library = "kit";
        row.entry = "fit";
        row.frame("patches", 8).measuredAsScene();
        row.call = [reportsTheError](const sweep::Args &a, sweep::Call &c) {
            const bool chart = a.fill("patches") == sweep::Fill::Valid || a.fill("patches") == sweep::Fill::AboveDepth;
            // The limit given is 5. A chart is reported with 0.5, and a frame without one with 40,
            // which is beyond the limit. The silent row gives 0.5 for both, so nothing tells noise
            // from a chart.
            c.fitError(chart || !reportsTheError ? 0.5 : 40, 5, "the fit's mean dE");
            return c.accepted();
        };
        return row;
    };
    const Row silent = fit(false), shown = fit(true);
    EXPECT_TRUE(Has(Problems(sweep::RunCase(silent, Valued(silent, "random noise"))), "no figure shows it"));
    for (const char *label : {"valid", "random noise", "all saturated"})
        EXPECT_EQ(Problems(sweep::RunCase(shown, Valued(shown, label))), "") << label;
}

// A fault that is known can be recorded in its row, so that the sweep stays free of problems until
// it is mended. The record must then be taken out, as a case that no longer shows the fault is a
// problem.
TEST(SweepKit, KnownFaultsArePendingUntilMended)
{
    const CallFn clamps = [](const sweep::Args &, sweep::Call &c) {
        c.expect(true, "L");
        return c.accepted();
    };
    Row faulty = Lightness(clamps);
    faulty.params[0].knownFault({"above high bound"}, "the lightness is clamped without a word");
    const sweep::Verdict pending = sweep::RunCase(faulty, Valued(faulty, "above high bound"));
    // The case is marked as pending and reports no problem, although the call takes a value above
    // 100 without a word.
    EXPECT_TRUE(pending.pending && pending.problems.empty()) << Problems(pending);
    // This call refuses the value, so the fault recorded for it is gone. Keeping the record would
    // hide the fault if it came back.
    Row mended = Lightness([](const sweep::Args &, sweep::Call &c) { return c.refused("L above 100"); });
    mended.params[0].knownFault({"above high bound"}, "the lightness is clamped without a word");
    EXPECT_TRUE(Has(Problems(sweep::RunCase(mended, Valued(mended, "above high bound"))), "no longer seen"));
}

// A planted tree: the scan finds the reader without a row, the row naming a file that reads
// nothing, and the reader outside every group; tests and the bounded read itself are no readers.
TEST(SweepKit, ReadersWithoutARowOrAGroupAreFound)
{
    // mkdtemp writes the name it made over the X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char folder[] = "/tmp/tunebench-sweep-kit-XXXXXX";
    ASSERT_TRUE(::mkdtemp(folder));
    const std::string root = folder;
    // Makes the folders of the path first, so files can be planted at any depth. An assertion in
    // here ends the lambda alone; the test itself runs on and fails at its end.
    const auto write = [&root](const std::string &path, const std::string &text) {
        const std::string command = "mkdir -p \"$(dirname '" + root + "/" + path + "')\"";
        ASSERT_EQ(std::system(command.c_str()), 0);
        FILE *file = std::fopen((root + "/" + path).c_str(), "w");
        ASSERT_TRUE(file);
        std::fputs(text.c_str(), file);
        std::fclose(file);
    };
    const std::string read = "TbxBoundedRead::Read(path, bound, bytes);\n";
    write("core/model/Loader.cpp", read);
    write("core/model/Swept.cpp", "calcfiles::open_regular_file(path, bound);\n");
    write("core/model/Plain.cpp", "int x = 1;\n");
    write("core/tests/LoaderTest.cpp", read);
    write("core/util/TbxBoundedRead.cpp", read);
    write("plugins/tool/Import.inl", read);
    write("plugins/other/Import.cpp", read);
    Row swept;
    swept.entry = "Swept::Load";
    // Plain.cpp reads nothing, so naming it is the mistake that NamedNonReaders must find.
    // Swept.cpp is a proper reader and is covered by this row.
    swept.reads = {"core/model/Swept.cpp", "core/model/Plain.cpp"};
    namespace readers = sweep::readers;
    // Four of the seven planted files are readers. An .inl file counts like a source, and the
    // result is compared in sorted order, not in the order of writing.
    EXPECT_EQ(readers::ReaderFiles(root, {"core", "plugins"}),
              (std::vector<std::string>{"core/model/Loader.cpp", "core/model/Swept.cpp", "plugins/other/Import.cpp",
                                        "plugins/tool/Import.inl"}));
    // Only "core" is searched here, so the plugin files cannot appear. Swept.cpp has its row,
    // which leaves Loader.cpp.
    EXPECT_EQ(readers::Unswept(root, {"core"}, {swept}), std::vector<std::string>{"core/model/Loader.cpp"});
    EXPECT_EQ(readers::NamedNonReaders(root, {swept}), std::vector<std::string>{"Swept::Load: core/model/Plain.cpp"});
    // The groups are given as folders. "core" and "plugins/tool" cover three of the readers, and
    // the one in plugins/other belongs to none.
    EXPECT_EQ(readers::Ungrouped(root, {"core", "plugins"}, {"core", "plugins/tool"}),
              std::vector<std::string>{"plugins/other/Import.cpp"});
    // The expectations above do not end the test when they fail, so the planted tree is removed in
    // that case as well.
    ASSERT_EQ(std::system(("rm -rf '" + root + "'").c_str()), 0);
}

// A record's fields, listed from the sources the build compiles: nested records and arrays of them
// by their path, records held by a template by their own fields. A row that leaves one unnamed
// fails; a parameter names a field by its path or a last part of it (its index left out), a reason
// names it or a record it lies in, and a reason naming no field fails.
TEST(SweepKit, EveryFieldOfARecordIsAParameterOrNamedWithItsReason)
{
    char folder[] = "/tmp/sweep-fields-XXXXXX";
    ASSERT_TRUE(::mkdtemp(folder));
    const std::string root = folder;
    // The write helper below opens files without making folders, so lib has to exist first.
    ASSERT_EQ(::mkdir((root + "/lib").c_str(), 0700), 0);
    auto write = [](const std::string &path, const std::string &text) {
        FILE *file = std::fopen(path.c_str(), "w");
        ASSERT_TRUE(file);
        std::fputs(text.c_str(), file);
        std::fclose(file);
    };
    // The planted declarations cover nested records, an array of records, an array of numbers, a
    // record held by a vector, a function without records, and a class with private state. Outer
    // has no name of its own, only that of its typedef.
    write(root + "/lib/planted.h",
          "#pragma once\n#include <vector>\n"
          "struct Inner { int a; int b; };\n"
          "typedef struct { unsigned width; Inner inner; Inner arr[2]; unsigned gain[4]; int reserved; } Outer;\n"
          "extern \"C\" int planted(const Outer *outer, std::vector<Inner> &list, int plain);\n"
          "int counted(int plain);\n"
          "class Handle { public: int visible = 0; ~Handle(); private: int hidden = 0; };\n"
          "int use(const Handle &handle);\n"
          "struct Box { int left, top, right, bottom; };\n"
          "struct Boxed { Box roi; int level; };\n"
          "int boxed(const Boxed &boxed);\n");
    write(root + "/lib/planted.cpp", "#include \"planted.h\"\nint counted(int plain) { return plain; }\n");
    // The field tool takes its sources and flags from this compile database. The folder in it is
    // the planted one, so the database is written at run time.
    write(root + "/compile_commands.json",
          "[{\"directory\": \"" + root + "/lib\", \"command\": \"/usr/bin/c++ -std=c++17 -Wall -o planted.o -c " + root +
              "/lib/planted.cpp\", \"file\": \"planted.cpp\"}]\n");
    std::string error;
    const auto fields = sweep::RecordFields({SWEEP_PYTHON, SWEEP_FIELDS_TOOL, root + "/compile_commands.json", root + "/lib", root, {}}, error);
    ASSERT_TRUE(error.empty()) << error;
    // A function with C linkage is listed by its bare name, while the C++ functions are listed
    // with their parameter types. at() would throw for a missing key, so each key is asserted
    // first.
    ASSERT_EQ(fields.count("planted"), 1u);
    ASSERT_EQ(fields.count("counted(int)"), 1u);
    // A function that takes only plain numbers is still listed, with no fields. That is different
    // from a function the tool did not find.
    EXPECT_TRUE(fields.at("counted(int)").empty());
    ASSERT_EQ(fields.count("Handle::~Handle()"), 1u);
    ASSERT_EQ(fields.count("use(Handle const&)"), 1u);
    ASSERT_EQ(fields.at("use(Handle const&)").size(), 1u) << "a class's own state is set by its methods";
    EXPECT_EQ(fields.at("use(Handle const&)").front().path, "visible");
    std::vector<std::string> listed;
    for (const sweep::RecordField &field : fields.at("planted"))
        listed.push_back(field.record + "." + field.path);
    // The fields come in the order of the parameters and of their declaration. The two elements of
    // arr give one set of paths without an index, gain is one field for its four numbers, and the
    // vector adds the fields of Inner under their own record.
    EXPECT_EQ(listed, (std::vector<std::string>{"Outer.width", "Outer.inner.a", "Outer.inner.b", "Outer.arr.a", "Outer.arr.b",
                                                "Outer.gain", "Outer.reserved", "Inner.a", "Inner.b"}));

    // Names the fields of planted in each way allowed: by full path, with an index that is left
    // out, by a list of fields, and by a reason that covers the whole of arr.
    Row row;
    row.library = "kit";
    row.entry = "planted";
    row.whole("width", Kind::Whole, 64).domain(1, 8192);
    row.whole("inner.a", Kind::Whole, 1).domain(0, 9);
    row.whole("gain[0]", Kind::Whole, 256).domain(0, 4096);
    row.whole("second", Kind::Whole, 1).field({"inner.b", "b"}).domain(0, 9);
    row.unsweptFields({"arr"}, sweep::kFieldNotRead);
    // Inner.b is named by "b", but no entry fits the plain path "a" of Inner: the parameter
    // "inner.a" belongs to Outer. That field and the reserved one are what remains.
    EXPECT_EQ(sweep::UnnamedFields(row, fields.at("planted")), (std::vector<std::string>{"Outer.reserved", "Inner.a"}));
    row.unsweptFields({"reserved"}, sweep::kFieldReserved);
    // Outer has no field with the path "a", only "inner.a" and "arr.a". The name thus covers
    // nothing, leaves Inner.a open, and is itself reported as stale below.
    row.outputFields({"Outer.a"});
    EXPECT_EQ(sweep::UnnamedFields(row, fields.at("planted")), (std::vector<std::string>{"Inner.a"}))
        << "a field's path begins at its record";
    EXPECT_EQ(sweep::StaleFieldNames(row, fields.at("planted")), std::vector<std::string>{"Outer.a"});
    Row outputs = row;
    outputs.outputFields({"Inner"});
    EXPECT_TRUE(sweep::UnnamedFields(outputs, fields.at("planted")).empty()) << "a reason names a whole record";
    // The last argument tells whether the name may stand for a whole record, as a reason may.
    // Without it a parameter named "inner" cannot count for the fields inside.
    EXPECT_FALSE(sweep::NamesField("inner", "inner.a", false)) << "a parameter names one field, not a record";
    // A last part has to begin at a dot, so the tail of a longer word names nothing, even for a
    // reason.
    EXPECT_FALSE(sweep::NamesField("nner.a", "inner.a", true));
    EXPECT_TRUE(sweep::NamesField("stCamStatus[1].enRotate", "stCamStatus.enRotate", false));
    // In Outer the name "a" fits both inner.a and arr.a and so counts for neither. In Inner it
    // fits one field and names it, which is why Inner.b alone is left of that record.
    Row ambiguous;
    ambiguous.whole("a", Kind::Whole, 1).domain(0, 9);
    ambiguous.whole("arr.b", Kind::Whole, 1).domain(0, 9);
    EXPECT_EQ(sweep::UnnamedFields(ambiguous, fields.at("planted")),
              (std::vector<std::string>{"Outer.width", "Outer.inner.a", "Outer.inner.b", "Outer.arr.a", "Outer.gain",
                                        "Outer.reserved", "Inner.b"}))
        << "a last part two fields of one record end with names neither; another record's field it names";
    Row boxed;
    boxed.rect("patch", {1, 1, 4, 4}).field({"roi"}).domain(0, 8);
    ASSERT_EQ(fields.count("boxed(Boxed const&)"), 1u);
    EXPECT_EQ(sweep::UnnamedFields(boxed, fields.at("boxed(Boxed const&)")), std::vector<std::string>{"Boxed.level"})
        << "a rectangle names the edges of its record";
    // Changing the kind after the row is built shows that it is the rectangle that covers left,
    // top, right and bottom. As a number the parameter covers none of them, and with level that
    // makes five.
    boxed.params.front().kind = Kind::Whole;
    EXPECT_EQ(sweep::UnnamedFields(boxed, fields.at("boxed(Boxed const&)")).size(), 5u) << "a number names no record";
    // An empty reason and a reason of time are each refused for a field, by the same rule that
    // RowProblems has for values left out.
    row.unsweptFields({"width"}, "");
    row.unsweptFields({"b"}, "takes too long");
    const std::string problems = Joined(sweep::RowProblems(row));
    EXPECT_TRUE(Has(problems, "field width is no parameter without the reason")) << problems;
    EXPECT_TRUE(Has(problems, "field b is no parameter for the time a call takes")) << problems;

    write(root + "/lib/broken.cpp", "#include \"missing_header.h\"\n");
    write(root + "/compile_commands.json",
          "[{\"directory\": \"" + root + "/lib\", \"command\": \"/usr/bin/c++ -c broken.cpp\", \"file\": \"broken.cpp\"}]\n");
    // Only the error text matters here, so the returned fields are dropped. The database now lists
    // just the source with the missing header, and a failure to parse must not pass as a list
    // without fields.
    sweep::RecordFields({SWEEP_PYTHON, SWEEP_FIELDS_TOOL, root + "/compile_commands.json", root + "/lib", root, {}}, error);
    EXPECT_TRUE(Has(error, "missing_header.h")) << "a source the tool cannot parse fails: " << error;
    ASSERT_EQ(std::system(("rm -rf '" + root + "'").c_str()), 0);
}

// A file of a reader without a whole-file bound gets every file that is not one but the sparse file
// beyond its bound, which no bound past a file system's largest file can have.
TEST(SweepKit, AReaderWithoutABoundGetsNoFileBeyondIt)
{
    // Tries an ordinary bound, the last one below the largest sparse file, that size itself and
    // the largest value of the type. The middle two show exactly where the case stops being
    // derived.
    for (const long long bound : {1LL << 20, sweep::kLargestSparseFile - 1, sweep::kLargestSparseFile, LLONG_MAX}) {
        Row row;
        row.text("frames", Kind::FilePath, "frames.raw").field({"frames"}).bound(bound).anyValue("a frame file");
        std::vector<std::string> labels;
        for (const sweep::Value &value : sweep::Derived(row.params.front()))
            labels.push_back(value.label);
        const bool beyond = std::find(labels.begin(), labels.end(), "beyond the read bound") != labels.end();
        // A file beyond the bound has to be larger than it. At a bound equal to kLargestSparseFile
        // no such file can be made, so the case is expected only below that size.
        EXPECT_EQ(beyond, bound < sweep::kLargestSparseFile) << bound;
        // The bound concerns only the size of a file, so a pipe has to be among the cases whatever
        // the bound is.
        EXPECT_NE(std::find(labels.begin(), labels.end(), "named pipe"), labels.end()) << bound;
    }
}

} // namespace
