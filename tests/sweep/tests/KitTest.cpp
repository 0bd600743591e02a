// The kit's own checks: each kind of fault it must catch, on rows written to have it.
#include "kit_internal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

namespace {

using sweep::Case;
using sweep::Kind;
using sweep::Row;

Row Gain(std::function<sweep::Outcome(const sweep::Args &, sweep::Call &)> call)
{
    Row row;
    row.library = "kit";
    row.entry = "gain";
    row.real("gain", Kind::Gain, 2.0).field({"gain"});
    row.call = std::move(call);
    row.deadlineSeconds = 2;
    return row;
}

Case Valued(const Row &row, const std::string &label)
{
    for (const Case &call : sweep::Cases(row))
        if (call.value.label == label)
            return call;
    ADD_FAILURE() << "no case " << label;
    return {};
}

std::string Problems(const sweep::Verdict &verdict)
{
    std::string text;
    for (const std::string &problem : verdict.problems)
        text += problem + "\n";
    return text;
}

TEST(SweepKit, FaultsOfACall)
{
    struct Fault {
        const char *what;
        const char *label;
        std::function<sweep::Outcome(const sweep::Args &, sweep::Call &)> call;
        const char *problem;
    };
    const Fault faults[] = {
        {"a hang", "+inf",
         [](const sweep::Args &a, sweep::Call &c) {
             for (double g = a.real("gain"); g > 1; g -= 0.01)
                 std::this_thread::sleep_for(std::chrono::milliseconds(1));
             return c.accepted();
         },
         "hangs"},
        {"a crash", "0",
         [](const sweep::Args &a, sweep::Call &c) {
             if (a.real("gain") == 0)
                 std::raise(SIGSEGV);
             return c.accepted();
         },
         "crashes"},
        {"a refusal that writes", "-1",
         [](const sweep::Args &a, sweep::Call &c) {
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
             c.expect(true, "something");
             return c.accepted();
         },
         "no result can be right"},
        {"a NaN result", "1e308",
         [](const sweep::Args &a, sweep::Call &c) {
             c.finite(a.real("gain") * 1e308, "gain squared");
             return c.accepted();
         },
         "gain squared is finite"},
        {"an error printed on success", "0",
         [](const sweep::Args &, sweep::Call &c) {
             std::printf("Too few feature point matches\n");
             c.expect(true, "something");
             return c.accepted();
         },
         "printed an error"},
        {"an escaped exception", "0",
         [](const sweep::Args &, sweep::Call &) -> sweep::Outcome { throw std::invalid_argument("gain"); },
         "an exception left"},
    };
    for (const Fault &fault : faults) {
        const Row row = Gain(fault.call);
        const sweep::Verdict verdict = sweep::RunCase(row, Valued(row, fault.label));
        EXPECT_NE(Problems(verdict).find(fault.problem), std::string::npos) << fault.what << ":\n" << Problems(verdict);
    }
}

TEST(SweepKit, SoundCallsPass)
{
    const Row row = Gain([](const sweep::Args &a, sweep::Call &c) {
        double out[2] = {1, 2};
        c.output(out, "out");
        const double gain = a.real("gain");
        if (!(gain > 0 && gain < 100))
            return c.refused("gain outside (0, 100)");
        out[0] = gain;
        c.within(out[0], 0, 100, "gain");
        return c.accepted();
    });
    for (const Case &call : sweep::Cases(row))
        EXPECT_TRUE(sweep::RunCase(row, call).problems.empty()) << call.value.label << ":\n" << Problems(sweep::RunCase(row, call));
}

TEST(SweepKit, TextFileForms)
{
    Row row;
    row.textFile("table", "table.txt", "width 800\nratio 0.01\n");
    std::vector<std::string> contents;
    for (const sweep::Value &value : sweep::Derived(row.params.front()))
        contents.push_back(value.label + ": " + value.content);
    const std::string all = [&] {
        std::string text;
        for (const std::string &c : contents)
            text += c + "|";
        return text;
    }();
    for (const char *expected : {"width 800abc\nratio 0.01", "ratio 0.01xyz", "width 8e2", "width 0x40", "width 1,400.5",
                                 "\xEF\xBB\xBFwidth 800", "width 800\r\nratio 0.01\r\n"})
        EXPECT_NE(all.find(expected), std::string::npos) << expected;
}

// Prepared inputs are made once per process, in a child (its threads stay out of the sweep's
// process), and every call finds them; a preparation that fails fails every call.
bool PrepareWithThread(const std::string &folder)
{
    std::thread([&folder] {
        std::FILE *f = std::fopen((folder + "/input.txt").c_str(), "a");
        std::fputs("made\n", f);
        std::fclose(f);
    }).join();
    std::thread idle([] { std::this_thread::sleep_for(std::chrono::milliseconds(200)); });
    idle.detach(); // a thread still running when the preparation ends
    return true;
}

bool PrepareNothing(const std::string &)
{
    std::puts("no renderer here");
    return false;
}

TEST(SweepKit, PreparedInputs)
{
    Row row = Gain([](const sweep::Args &a, sweep::Call &c) {
        std::FILE *f = std::fopen((a.prepared + "/input.txt").c_str(), "r");
        char line[16] = {};
        const bool read = f != nullptr && std::fgets(line, sizeof line, f) != nullptr;
        const bool once = read && std::fgets(line, sizeof line, f) == nullptr;
        if (f != nullptr)
            std::fclose(f);
        c.expect(read && once, "the input made once");
        if (!(a.real("gain") > 0))
            return c.refused("gain");
        return c.accepted();
    });
    row.prepare = PrepareWithThread;
    for (const char *label : {"valid", "0", "NaN"})
        EXPECT_TRUE(sweep::RunCase(row, Valued(row, label)).problems.empty()) << label;
    row.prepare = PrepareNothing;
    const sweep::Verdict verdict = sweep::RunCase(row, Valued(row, "valid"));
    ASSERT_EQ(verdict.problems.size(), 1u);
    EXPECT_NE(verdict.problems[0].find("could not be prepared: no renderer here"), std::string::npos)
        << verdict.problems[0];
}

TEST(SweepKit, RowNamesOverloadsBySignature)
{
    const std::vector<std::string> all = {"ns::add(double, double)", "ns::add(std::vector<double, std::allocator<double> > const&)",
                                          "ns::one(int)", "ns::T::~T()", "ns::Text[abi:cxx11](int)"};
    EXPECT_FALSE(sweep::RowNames("ns::add", all[0], all));
    EXPECT_TRUE(sweep::RowNames("ns::add(double,double)", all[0], all));
    EXPECT_TRUE(sweep::RowNames("ns::add(std::vector<double> const&)", all[1], all));
    EXPECT_TRUE(sweep::RowNames("ns::one", all[2], all));
    EXPECT_TRUE(sweep::RowNames("ns::T::~T", all[3], all));
    EXPECT_FALSE(sweep::RowNames("ns::on", all[2], all));
    EXPECT_TRUE(sweep::RowNames("ns::Text", all[4], all));
}

} // namespace
