// The mini ISP demo's command line and files: the configuration file, the RAW frames it reads and
// the two outputs it writes, each value of its parameter table given with -p Name=Value.

#include "sweep.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kDemoSeconds = 8;
constexpr int kRawFrames = 2; // the frames of the RAW file a call writes

// The defaults describe a run that never started. After a run, finished is true only if the demo
// exited by itself in time, and exitCode stays -1 when a signal ended it. printed mixes standard
// output and standard error in the order they arrived.
struct DemoRun {
    bool finished = false;
    int exitCode = -1;
    std::string printed;
};

// Runs the demo with the arguments, its output read through a pipe until it ends or the deadline.
DemoRun RunDemo(const std::vector<std::string> &args)
{
    DemoRun run;
    int channel[2];
    if (::pipe(channel) != 0)
        return run;
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(channel[1], STDOUT_FILENO);
        ::dup2(channel[1], STDERR_FILENO);
        ::close(channel[0]);
        ::close(channel[1]);
        // The strings of args outlive the call to execv, so pointers into them suffice; execv
        // needs the null pointer at the end.
        std::vector<char *> argv{const_cast<char *>(SWEEP_MINI_ISP_DEMO)};
        for (const std::string &arg : args)
            argv.push_back(const_cast<char *>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(SWEEP_MINI_ISP_DEMO, argv.data());
        ::_exit(127);
    }
    ::close(channel[1]);
    // One deadline covers the whole run, on a clock that changes of the system time do not move.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kDemoSeconds);
    char buffer[4096];
    for (;;) {
        // The time left is worked out anew in each round, so a demo that keeps printing cannot
        // stretch its run. Less than a millisecond left rounds down to 0 and ends the loop.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd wait = {channel[0], POLLIN, 0};
        if (::poll(&wait, 1, static_cast<int>(left.count())) <= 0)
            break;
        const ssize_t got = ::read(channel[0], buffer, sizeof buffer);
        // The read gives 0 once no process holds the write end any more, which is why the parent
        // closes its own copy before the loop. Without that close the end of the output would
        // never show.
        if (got <= 0) {
            run.finished = true;
            break;
        }
        run.printed.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    // The kill has to come before waitpid, which would otherwise wait for a demo that is still
    // running.
    if (!run.finished)
        ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    run.finished = run.finished && WIFEXITED(status);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// What the demo printed without the listing of its parameter table, which names every field.
std::string WithoutListing(const std::string &printed)
{
    // A refusal is matched by the fields it names, so the listing would make any message seem to
    // name them all. Only lines that start with "Parameter " go; the word further along a line
    // keeps it.
    std::istringstream lines(printed);
    std::string kept, line;
    while (std::getline(lines, line))
        if (line.rfind("Parameter ", 0) != 0)
            kept += line + "\n";
    return kept;
}

// Limits the files this row writes or watches itself to names in the working directory: "in.raw"
// passes, "sub/in.raw" and an empty path do not.
bool IsPlainName(const std::string &path)
{
    return !path.empty() && path != "." && path.size() < 255 && path.find('/') == std::string::npos;
}

// frames Bayer frames of the size, an RGGB mosaic of one colour scaled to the bit depth.
void WriteRaw(const std::string &path, long long width, long long height, long long bits, int frames)
{
    // Width, height and depth fall back together, so that an out-of-range case still has a small
    // well-formed file. The limit is 4194304 samples a frame: 2048 x 2048 is written as asked,
    // 16384 x 16384 becomes 8 x 6 at 12 bits.
    if (width < 1 || height < 1 || width * height > (1LL << 22) || bits < 1 || bits > 16)
        width = 8, height = 6, bits = 12;
    std::string frame;
    for (long long y = 0; y < height; ++y)
        for (long long x = 0; x < width; ++x) {
            // Even column and even row give 0, the red sample; odd and odd give 3, the blue one; 1
            // and 2 are the greens.
            const int position = int(x & 1) + 2 * int(y & 1);
            const unsigned v12 = position == 0 ? 3000 : position == 3 ? 1000 : 2000;
            // Red 3000 becomes 48000 at 16 bits (shifted left by 4) and 750 at 10 bits (shifted
            // right by 2). Each sample takes two bytes, low byte first, whatever the depth.
            const unsigned v = bits >= 12 ? v12 << (bits - 12) : v12 >> (12 - bits);
            frame += static_cast<char>(v & 0xFF);
            frame += static_cast<char>(v >> 8);
        }
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < frames; ++i)
        out << frame;
}

// A file that cannot be opened reads as empty, so a missing output shows up as a wrong size in
// CheckOutputs.
std::string ReadAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Arguments fetches these parameters by name, so a parameter added or renamed here must change
// there too.
void AddTable(sweep::Row &row)
{
    row.size("frame", 8, 6).domain(3, 16384).field({"Width", "Height"});
    row.whole("BitDepthIn", sweep::Kind::BitDepth, 12).domain(9, 16);
    row.whole("BitDepthOut", sweep::Kind::BitDepth, 12).codes({8, 10, 12});
    row.whole("BitDepthPrc", sweep::Kind::BitDepth, 12).codes({12});
    // The parameter takes up to 4096, but a run can only use the frames WriteRaw put into the
    // file, so the bound follows kRawFrames.
    row.whole("FrmNum", sweep::Kind::Count, 2).domain(0, 4096)
        .within({"InFile"}, "at most the frames InFile holds", [](const sweep::Args &) {
            return sweep::Bounds{0, double(kRawFrames)};
        });
    row.whole("StartFrm", sweep::Kind::Choice, 1).codes({1});
    row.whole("RawFormat", sweep::Kind::Choice, 1).codes({0, 1});
    row.whole("RawArr", sweep::Kind::Choice, 0).codes(0, 3);
    // 16384 / 3 is 5461 in whole numbers: a row of 5461 pixels takes 16383 bytes and fits, one of
    // 5462 takes 16386 and does not.
    row.flag("bBmpEnable", 1).within({"frame"}, "off for a frame wider than a bitmap row of 16384 bytes holds", [](const sweep::Args &a) {
        return sweep::Bounds{0, a.extent("frame").width <= 16384 / 3 ? 1.0 : 0.0};
    });
    // The offsets are the black level subtracted: one given asks for the subtraction.
    row.flag("bBLCEnable", 1)
        .within({"OffsetR", "OffsetGr", "OffsetGb", "OffsetB"}, "on while an offset is given", [](const sweep::Args &a) {
            // One offset other than 0 pins the flag to 1. As the offsets default to 200, the flag
            // may be 0 only in a case that sets all four to 0.
            for (const char *offset : {"OffsetR", "OffsetGr", "OffsetGb", "OffsetB"})
                if (a.whole(offset) != 0)
                    return sweep::Bounds{1, 1};
            return sweep::Bounds{0, 1};
        });
    row.whole("GammaEn", sweep::Kind::Choice, 1).codes({0, 1});
    row.whole("GammaMode", sweep::Kind::Choice, 1).codes(0, 2);
    for (const char *offset : {"OffsetR", "OffsetGr", "OffsetGb", "OffsetB"})
        row.whole(offset, sweep::Kind::Whole, 200).domain(0, 2047);
}

// Each setting is two arguments, "-p" and "Name=Value". They reach the demo without a shell, so a
// path with spaces needs no quoting.
std::vector<std::string> Arguments(const sweep::Args &a)
{
    std::vector<std::string> args{"-f", a.text("config")};
    auto set = [&](const std::string &name, const std::string &value) {
        args.push_back("-p");
        args.push_back(name + "=" + value);
    };
    set("InFile", a.text("InFile"));
    set("Outfiledm", a.text("Outfiledm"));
    set("BmpOutfiledm", a.text("BmpOutfiledm"));
    set("Width", std::to_string(a.extent("frame").width));
    set("Height", std::to_string(a.extent("frame").height));
    for (const char *name : {"BitDepthIn", "BitDepthOut", "BitDepthPrc", "FrmNum", "StartFrm", "RawFormat", "RawArr",
                             "bBmpEnable", "bBLCEnable", "GammaEn", "GammaMode", "OffsetR", "OffsetGr", "OffsetGb",
                             "OffsetB"})
        set(name, std::to_string(a.whole(name)));
    return args;
}

// The frame file holds FrmNum frames of Width x Height samples (the first plane of each), every
// sample within BitDepthOut; the bitmap a 24-bit picture of the first frame.
void CheckOutputs(const sweep::Args &a, sweep::Call &c)
{
    // Called only after exit code 0. With the default values the frame file must hold 2 * 8 * 6 *
    // 2 = 192 bytes; at 8 bits out a sample is one byte and the size halves.
    const long long width = a.extent("frame").width, height = a.extent("frame").height;
    const long long sampleBytes = a.whole("BitDepthOut") > 8 ? 2 : 1;
    const std::string frames = ReadAll(a.text("Outfiledm"));
    c.expect(static_cast<long long>(frames.size()) == a.whole("FrmNum") * width * height * sampleBytes,
             "the frame file holds FrmNum frames of Width x Height samples");
    double largest = 0;
    // The bound leaves out an odd last byte, so the two-byte read stays inside the string.
    for (std::size_t i = 0; i + sampleBytes <= frames.size(); i += sampleBytes) {
        const unsigned low = static_cast<unsigned char>(frames[i]);
        const unsigned v = sampleBytes == 2 ? low | static_cast<unsigned char>(frames[i + 1]) << 8 : low;
        largest = v > largest ? v : largest;
    }
    c.inField(largest, int(a.whole("BitDepthOut")), "the largest output sample");
    if (a.whole("bBmpEnable") == 1 && a.whole("FrmNum") > 0) {
        // Bitmap rows are padded to a multiple of 4 bytes: 5 pixels are 15 bytes, stored as 16.
        // The 54 bytes are the file header of 14 and the info header of 40.
        const long long rowBytes = (width * 3 + 3) / 4 * 4;
        c.expect(static_cast<long long>(ReadAll(a.text("BmpOutfiledm")).size()) == 54 + rowBytes * height,
                 "the bitmap holds Width x Height pixels of 24 bits");
    }
}

} // namespace

SWEEP_ROW(ReadersMiniIspDemo, "calcMiniIspDemo")
{
    // The file asks for one frame and the table for two. CheckOutputs counts by the table, so it
    // also shows that a value given with -p wins over the file.
    row.textFile("config", "demo.cfg", "# mini ISP demo run\nWidth = 8\nHeight = 6\nBitDepthIn = 12\nFrmNum = 1\n")
        .bound(150000);
    row.text("InFile", sweep::Kind::FilePath, "in.raw")
        .without({"beyond the read bound"}, "the RAW frames are read one by one, only the FrmNum frames a run asks "
                                            "for: a RAW file of any size is one");
    for (const char *output : {"Outfiledm", "BmpOutfiledm"})
        row.text(output, sweep::Kind::FilePath, std::string(output) == "Outfiledm" ? "out.yuv" : "out.bmp")
            .without({"beyond the read bound"}, "an output, never read: a large file there is replaced");
    AddTable(row);
    // The three paths must differ pairwise, or an output would replace the input or the other
    // output.
    row.group("files", {"InFile", "Outfiledm", "BmpOutfiledm"}, [](const sweep::Args &a) {
        return a.text("InFile") != a.text("Outfiledm") && a.text("InFile") != a.text("BmpOutfiledm") &&
               a.text("Outfiledm") != a.text("BmpOutfiledm");
    });
    // With GammaEn 0 only GammaMode 0 is valid; with GammaEn 1 each of the modes 0 to 2 is.
    row.group("curve", {"GammaEn", "GammaMode"}, [](const sweep::Args &a) {
        return a.whole("GammaEn") == 1 || a.whole("GammaMode") == 0;
    });
    // The row's limit of 12 s lies above the demo's 8 s, so RunDemo can stop a hanging demo and
    // report it first.
    row.deadlineSeconds = kDemoSeconds + 4;
    row.call = [](const sweep::Args &a, sweep::Call &c) {
        const std::string raw = a.text("InFile");
        if (a["InFile"].form == sweep::FileForm::Written && IsPlainName(raw))
            WriteRaw(raw, a.extent("frame").width, a.extent("frame").height, a.whole("BitDepthIn"), kRawFrames);
        for (const char *file : {"InFile", "Outfiledm", "BmpOutfiledm"})
            if (a[file].form == sweep::FileForm::Written && IsPlainName(a.text(file)))
                c.outputFile(a.text(file), file);
        const DemoRun run = RunDemo(Arguments(a));
        std::fputs(run.printed.c_str(), stdout);
        if (!run.finished)
            c.expect(false, "the demo ends within " + std::to_string(int(kDemoSeconds)) + " s");
        // A demo stopped at the deadline has exit code -1 and comes through here too, after the
        // failed expectation above; its outputs are not checked.
        if (run.exitCode != 0)
            return c.refused(WithoutListing(run.printed));
        CheckOutputs(a, c);
        return c.accepted();
    };
}
