#pragma once

// A main for Google Benchmark executables that set our cases against a peer's: after the usual
// console table it prints one line per pair, "<work>: ours <t> ms, <peer> <t> ms, ratio <r>",
// with r = peer time / ours (above 1: ours is faster), from the mean real time per iteration.
// A case with arguments pairs with the peer case of the same arguments where there is one,
// otherwise with the peer's first run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

// Both sides timed inside one case and reported as its counters (the same unit on both sides).
struct BenchCounterPair {
    const char *work;
    const char *bench;       // benchmark name (without arguments)
    const char *oursCounter;
    const char *peerName;
    const char *peerCounter;
    const char *unit;
};

struct BenchPair {
    const char *work;
    const char *ours;     // benchmark name (without arguments)
    const char *peerName; // printed name of the peer
    const char *peer;     // the peer's benchmark name
};

class BenchPairReporter : public benchmark::ConsoleReporter
{
public:
    // Colours only on a terminal, so that logs hold plain lines.
    BenchPairReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
                const std::string name = run.benchmark_name();
                if (m_ms.count(name) == 0)
                    m_order.push_back(name);
                m_ms[name] = 1000.0 * run.real_accumulated_time / double(run.iterations);
                for (const auto &counter : run.counters)
                    m_counters[name][counter.first] = counter.second.value;
            }
        ConsoleReporter::ReportRuns(runs);
    }

    // Mean real time per iteration of the named run (with its arguments), or a negative value.
    double MeanMs(const std::string &name) const
    {
        const auto found = m_ms.find(name);
        return found == m_ms.end() ? -1.0 : found->second;
    }

    // Returns the number of pairs with a result on both sides.
    int PrintRatios(const std::vector<BenchPair> &pairs) const
    {
        int printed = 0;
        for (const BenchPair &pair : pairs) {
            const std::string ours = pair.ours;
            const std::string peer = pair.peer;
            for (const std::string &name : m_order) {
                if (name.compare(0, ours.size(), ours) != 0 || (name.size() > ours.size() && name[ours.size()] != '/'))
                    continue;
                const std::string suffix = name.substr(ours.size());
                const auto match = m_ms.find(peer + suffix);
                const double *peerMs = match != m_ms.end() ? &match->second : FirstOf(peer);
                if (peerMs == nullptr)
                    continue;
                const double oursMs = m_ms.at(name);
                std::printf("%s%s: ours %.3f ms, %s %.3f ms, ratio %.2f\n", pair.work, Arguments(suffix).c_str(), oursMs,
                            pair.peerName, *peerMs, *peerMs / oursMs);
                ++printed;
            }
        }
        std::fflush(stdout);
        return printed;
    }

    // Ratio lines of cases that time both sides themselves; returns the number printed.
    int PrintCounterRatios(const std::vector<BenchCounterPair> &pairs) const
    {
        int printed = 0;
        for (const BenchCounterPair &pair : pairs) {
            const std::string base = pair.bench;
            for (const std::string &name : m_order) {
                if (name.compare(0, base.size(), base) != 0 || (name.size() > base.size() && name[base.size()] != '/'))
                    continue;
                const auto counters = m_counters.find(name);
                if (counters == m_counters.end())
                    continue;
                const auto ours = counters->second.find(pair.oursCounter);
                const auto peer = counters->second.find(pair.peerCounter);
                if (ours == counters->second.end() || peer == counters->second.end() || !(ours->second > 0))
                    continue;
                std::printf("%s%s: ours %.3f %s, %s %.3f %s, ratio %.2f\n", pair.work, Arguments(name.substr(base.size())).c_str(),
                            ours->second, pair.unit, pair.peerName, peer->second, pair.unit, peer->second / ours->second);
                ++printed;
            }
        }
        std::fflush(stdout);
        return printed;
    }

private:
    // The case's arguments from a run-name suffix, without the timing options.
    static std::string Arguments(const std::string &suffix)
    {
        static const char *const options[] = {"real_time", "process_time", "manual_time", "iterations:", "min_time:", "repeats:"};
        std::string kept;
        size_t at = 0;
        while (at < suffix.size()) {
            const size_t next = std::min(suffix.find('/', at + 1), suffix.size());
            const std::string part = suffix.substr(at + 1, next - at - 1);
            bool option = false;
            for (const char *o : options)
                option = option || part.compare(0, std::strlen(o), o) == 0;
            if (!option)
                kept += "/" + part;
            at = next;
        }
        return kept;
    }

    const double *FirstOf(const std::string &base) const
    {
        for (const std::string &name : m_order)
            if (name.compare(0, base.size(), base) == 0 && (name.size() == base.size() || name[base.size()] == '/'))
                return &m_ms.at(name);
        return nullptr;
    }

    std::map<std::string, double> m_ms;
    std::map<std::string, std::map<std::string, double>> m_counters;
    std::vector<std::string> m_order;
};

// Runs the registered cases into reporter (Google Benchmark's flags apply, --help too); false
// when an argument is not one of its flags or check, run after the flags and before the cases
// (the result check of the benchmark), returns false.
inline bool RunBenchmarksInto(int argc, char **argv, BenchPairReporter &reporter,
                              const std::function<bool()> &check = {})
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return false;
    if (check && !check())
        return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}

// The body of main: runs the registered cases and prints the pairs' ratio lines.
inline int RunBenchmarksWithRatios(int argc, char **argv, const std::vector<BenchPair> &pairs,
                                   const std::vector<BenchCounterPair> &counterPairs = {},
                                   const std::function<bool()> &check = {})
{
    BenchPairReporter reporter;
    if (!RunBenchmarksInto(argc, argv, reporter, check))
        return 1;
    reporter.PrintRatios(pairs);
    reporter.PrintCounterRatios(counterPairs);
    return 0;
}
