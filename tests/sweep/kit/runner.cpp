#include "kit_internal.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace sweep {

namespace {

// Words that mark a printed line as an error report.
const char *const kErrorWords[] = {"error", "fail", "illegal", "invalid", "wrong", "too few", "cannot", "can't"};

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WriteFile(const std::string &path, const std::string &content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    return bool(out);
}

bool Exists(const std::string &path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

std::string Tail(const std::string &text, std::size_t length = 1500)
{
    return text.size() <= length ? text : "..." + text.substr(text.size() - length);
}

/* The summary line a sanitizer prints when it ends the process (on a signal it caught too). */
std::string SanitizerSummary(const std::string &printed)
{
    for (std::size_t at = printed.find("SUMMARY: "); at != std::string::npos; at = printed.find("SUMMARY: ", at + 1)) {
        const std::string line = printed.substr(at, printed.find('\n', at) - at);
        if (line.find("Sanitizer") != std::string::npos)
            return line;
    }
    return std::string();
}

int ThreadCount()
{
    int count = 0;
    if (DIR *tasks = ::opendir("/proc/self/task")) {
        while (const dirent *entry = ::readdir(tasks))
            if (entry->d_name[0] != '.')
                ++count;
        ::closedir(tasks);
    }
    return count;
}

/* The child leaves with _exit, which skips LeakSanitizer's check at the end: the memory the call
   left unreachable is looked for once it has returned (sanitizer builds); empty when none is. */
std::string Leaks(const std::string &printedPath)
{
#if defined(__SANITIZE_ADDRESS__)
    if (__lsan_do_recoverable_leak_check() == 0)
        return std::string();
    std::fflush(stderr);
    const std::string printed = ReadFile(printedPath);
    const std::size_t report = printed.rfind("ERROR: LeakSanitizer");
    return "leaks memory: " + printed.substr(report == std::string::npos ? 0 : report, 4000);
#else
    (void)printedPath;
    return std::string();
#endif
}

// The build's factor for a sanitizer's slower calls (tests/sweep/CMakeLists.txt).
double DeadlineScale()
{
    return SWEEP_DEADLINE_SCALE;
}

// Puts at path what a file's form asks for: its content, a pipe without a writer, a device, a
// sparse file one byte beyond the reader's bound, or a folder.
void Place(const Value &value, const std::string &path, long long bound)
{
    switch (value.form) {
    case FileForm::Written:
        WriteFile(path, value.content);
        break;
    case FileForm::Missing:
        break;
    case FileForm::Pipe:
        ::mkfifo(path.c_str(), 0600);
        break;
    case FileForm::Zero: case FileForm::Urandom:
        if (::symlink(value.form == FileForm::Zero ? "/dev/zero" : "/dev/urandom", path.c_str()) != 0)
            std::perror(path.c_str());
        break;
    case FileForm::Large: {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || ::ftruncate(fd, off_t(bound) + 1) != 0)
            std::perror(path.c_str());
        if (fd >= 0)
            ::close(fd);
        break;
    }
    case FileForm::Folder:
        ::mkdir(path.c_str(), 0700);
        break;
    }
}

Args ArgsOf(const Row &row, const Case &call, const std::string &folder, const std::string &prepared)
{
    Args args = PlainArgs(row, call);
    args.prepared = prepared;
    for (auto &entry : args.values) {
        const Param &param = *ParamOf(row, entry.first);
        Value &value = entry.second;
        if (param.kind == Kind::TextFile) {
            value.text = folder + "/" + param.valid.text;
            Place(value, value.text, param.readBound);
        } else if (param.kind == Kind::FilePath && value.form != FileForm::Written) {
            Place(value, value.text, param.readBound);
        }
    }
    return args;
}

std::string BaseName(const std::string &path) { return path.substr(path.find_last_of('/') + 1); }

// The words of which a refusal must name one: the parameter's, or every member's of a group, and those of
// the parameters on either side of a bound the call's values leave.
std::vector<std::string> WordsOf(const Row &row, const Case &call)
{
    std::vector<std::string> names = call.group ? call.group->members : std::vector<std::string>{call.param};
    for (const auto &member : call.members)
        names.push_back(member.first);
    for (const std::string &dependent : call.dependents) {
        names.push_back(dependent);
        if (const Param *param = ParamOf(row, dependent))
            for (const Dependence &dependence : param->dependences)
                names.insert(names.end(), dependence.on.begin(), dependence.on.end());
    }
    std::vector<std::string> words;
    for (const std::string &name : names)
        if (const Param *param = ParamOf(row, name)) {
            if (param->words.empty())
                words.push_back(param->name);
            words.insert(words.end(), param->words.begin(), param->words.end());
        }
    return words;
}

// The file a refusal must name: a text file's name, or the path given for a file that is none.
std::string FileToName(const Param *param, const Value &value)
{
    if (!param)
        return std::string();
    if (param->kind == Kind::TextFile && value.form != FileForm::Missing)
        return BaseName(param->valid.text);
    if (param->kind == Kind::FilePath && value.form != FileForm::Written)
        return BaseName(value.text);
    return std::string();
}

std::string DomainText(const Domain &domain)
{
    std::ostringstream text;
    if (domain.shape == Domain::Shape::Range) {
        text << "[" << domain.lo << ", " << domain.hi << "]";
    } else if (domain.shape == Domain::Shape::Codes) {
        text << "codes";
        for (long long code : domain.codes)
            text << " " << code;
    } else if (domain.shape == Domain::Shape::Names) {
        text << "names";
        for (const std::string &name : domain.names)
            text << " \"" << name << "\"";
    }
    return text.str();
}

// The ways a note may write a number.
std::vector<std::string> NumberTexts(double value)
{
    std::vector<std::string> texts;
    char buffer[64];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
        texts.push_back(buffer);
        if (std::strtod(buffer, nullptr) == value)
            break;
    }
    if (std::fabs(value) < 1e18 && value == std::floor(value)) {
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
        texts.push_back(buffer);
    }
    return texts;
}

bool NotesNumber(const std::string &note, double value)
{
    for (const std::string &text : NumberTexts(value))
        if (note.find(text) != std::string::npos)
            return true;
    return false;
}

bool IsNumber(Kind kind)
{
    return kind != Kind::Size && kind != Kind::Rectangle && kind != Kind::Frame && kind != Kind::Text &&
           kind != Kind::FilePath && kind != Kind::TextFile;
}

double GivenNumber(const Param &param, const Value &value)
{
    return param.kind == Kind::Real || param.kind == Kind::Ratio || param.kind == Kind::Angle ||
                   param.kind == Kind::Gain || param.kind == Kind::Temperature
               ? value.real
               : double(value.whole);
}

// A value inside its domain that the call took is the value it used: a reported value that differs
// is a loader that kept another (a default) in its place. Checked for every parameter of the valid
// call and for the parameter a derived call replaces (the others may depend on it, or lie in a file
// it replaced). A float field holds the value to its precision.
void JudgeUsedInside(const Row &row, const Case &call, const Call &context, std::vector<std::string> &problems)
{
    if (call.group)
        return;
    const Args given = PlainArgs(row, call);
    for (const auto &used : context.usedValues) {
        const Param *param = ParamOf(row, used.first);
        if (!param || !IsNumber(param->kind) || param->allowed.shape == Domain::Shape::None ||
            (!call.param.empty() && call.param != param->name))
            continue;
        const Value &value = given[param->name];
        const double number = GivenNumber(*param, value);
        if (Outside(*param, value) || call.value.outside || !std::isfinite(number))
            continue;
        if (!(std::fabs(used.second - number) <= 1e-6 * std::max(1.0, std::fabs(number))))
            problems.push_back("took " + param->name + " = " + value.label + " (" + NumberTexts(number).back() +
                               ", inside " + DomainText(param->allowed) + ") but used " +
                               NumberTexts(used.second).back());
    }
}

// A value outside the domain that the call took: limited to the domain with a note naming the
// field, the value given and the value used.
void JudgeLimited(const Param &param, const Value &value, const Call &context, const std::string &printed,
                  std::vector<std::string> &problems)
{
    const std::string note = context.notes + printed;
    bool named = false;
    for (const std::string &word : param.words.empty() ? std::vector<std::string>{param.name} : param.words)
        named = named || Mentions(note, word);
    std::string missing = named ? "" : " the field";
    if (IsNumber(param.kind)) {
        const double given = GivenNumber(param, value);
        const auto used = std::find_if(context.usedValues.begin(), context.usedValues.end(),
                                       [&](const std::pair<std::string, double> &u) { return u.first == param.name; });
        if (used == context.usedValues.end()) {
            problems.push_back("took " + param.name + " = " + value.label + " (outside " + DomainText(param.allowed) +
                               ") without reporting the value it used");
            return;
        }
        Value usedValue = value;
        usedValue.real = used->second;
        usedValue.whole = (long long)used->second;
        if (Outside(param, usedValue))
            problems.push_back("limited " + param.name + " to a value outside its domain " + DomainText(param.allowed));
        if (!NotesNumber(note, given))
            missing += " the value given";
        if (!NotesNumber(note, used->second))
            missing += " the value used";
    }
    if (!missing.empty())
        problems.push_back("limited " + param.name + " = " + value.label + " with a note that names not" + missing +
                           ": " + Tail(note, 400));
}

void JudgeRefusal(const Row &row, const Case &call, const Outcome &outcome, const Call &context,
                  const std::string &printed, std::vector<std::string> &problems)
{
    const std::string message = outcome.message.empty() ? printed : outcome.message;
    if (call.param.empty()) {
        problems.push_back("refuses the valid call: " + Tail(message));
        return;
    }
    if (call.value.mustAccept && !(call.value.declaredInside && !row.insidePending.empty()))
        problems.push_back("refuses a value it must take: " + Tail(message, 400));
    problems.insert(problems.end(), context.writtenOutputs.begin(), context.writtenOutputs.end());
    if (message.find_first_not_of(" \t\r\n") == std::string::npos) {
        problems.push_back("refused without a message");
        return;
    }
    bool named = false;
    for (const std::string &word : WordsOf(row, call))
        named = named || Mentions(message, word);
    if (!named)
        problems.push_back("refused with a message that names no field (" + call.param + "): " + Tail(message, 400));
    const std::string file = FileToName(call.group ? nullptr : ParamOf(row, call.param), call.value);
    if (!file.empty() && !Mentions(message, file))
        problems.push_back("refused with a message that names no file (" + file + "): " + Tail(message, 400));
}

void JudgeAcceptance(const Row &row, const Case &call, const Call &context, const std::string &printed,
                     std::vector<std::string> &problems)
{
    const Param *param = call.group ? nullptr : ParamOf(row, call.param);
    if (call.value.mustRefuse)
        problems.push_back(call.group ? "accepted parameters that disagree (" + call.group->name + ")"
                                      : "accepted input no result can be right");
    else if (call.value.outside && param && param->limits)
        JudgeLimited(*param, call.value, context, printed, problems);
    else if (call.value.outside && param)
        problems.push_back("accepted a value outside its " +
                           (call.value.bound.empty() ? "domain " + DomainText(param->allowed) : "bound " + call.value.bound));
    JudgeUsedInside(row, call, context, problems);
    std::string figures;
    for (const std::string &figure : context.fitErrors)
        figures += (figures.empty() ? "" : "; ") + figure;
    if (call.value.notScene && !context.fitShowsNoScene)
        problems.push_back("measured a frame of no scene (" + call.value.label + ") as a scene, and no figure shows it" +
                           (figures.empty() ? std::string() : ": " + figures));
    if (call.param.empty() && context.fitShowsNoScene)
        problems.push_back("the fit of the valid scene has an error beyond its limit: " + figures);
    problems.insert(problems.end(), context.problems.begin(), context.problems.end());
    std::string reported = printed;
    for (const std::string &text : row.successTexts)
        for (std::size_t at; !text.empty() && (at = reported.find(text)) != std::string::npos;)
            reported.erase(at, text.size());
    for (const char *word : kErrorWords)
        if (Mentions(reported, word)) {
            problems.push_back(std::string("succeeded but printed an error (\"") + word + "\"): " + Tail(reported, 400));
            break;
        }
}

// The checks of a finished call, in the child. A value of a known fault is pending: its problems
// are not reported, and its fault's being gone is.
void Judge(const Row &row, const Case &call, const Outcome &outcome, const Call &context,
           const std::string &printed, Verdict &verdict)
{
    verdict.refused = outcome.refused;
    verdict.checks = context.checks;
    verdict.insideRefused = outcome.refused && call.value.mustAccept && call.value.declaredInside;
    if (context.escaped) {
        verdict.problems = context.problems;
        return;
    }
    std::vector<std::string> problems;
    if (outcome.refused)
        JudgeRefusal(row, call, outcome, context, printed, problems);
    else
        JudgeAcceptance(row, call, context, printed, problems);
    if (!call.value.knownFault.empty()) {
        verdict.pending = !problems.empty();
        problems.clear();
        if (!verdict.pending)
            problems.push_back("the known fault is no longer seen (" + call.value.knownFault + "): remove its .knownFault");
    }
    verdict.problems = problems;
}

void WriteVerdict(int fd, const Verdict &verdict)
{
    std::string text(3 + sizeof verdict.checks, '\0');
    text[0] = verdict.refused ? '1' : '0';
    text[1] = verdict.pending ? '1' : '0';
    text[2] = verdict.insideRefused ? '1' : '0';
    std::memcpy(&text[3], &verdict.checks, sizeof verdict.checks);
    for (const std::string &problem : verdict.problems) {
        std::string line = problem;
        for (char &c : line)
            if (c == '\n' || c == '\0')
                c = ' ';
        text += line + "\n";
    }
    const char *data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written <= 0)
            break;
        data += written;
        left -= std::size_t(written);
    }
}

Verdict ReadVerdict(const std::string &text)
{
    Verdict verdict;
    if (text.size() < 3 + sizeof verdict.checks) {
        verdict.problems.push_back("the call left no verdict");
        return verdict;
    }
    verdict.returned = true;
    verdict.refused = text[0] == '1';
    verdict.pending = text[1] == '1';
    verdict.insideRefused = text[2] == '1';
    std::memcpy(&verdict.checks, &text[3], sizeof verdict.checks);
    std::istringstream in(text.substr(3 + sizeof verdict.checks));
    std::string line;
    while (std::getline(in, line))
        if (!line.empty())
            verdict.problems.push_back(line);
    return verdict;
}

[[noreturn]] void RunChild(const Row &row, const Case &call, const std::string &folder, const std::string &prepared,
                          int verdictFd)
{
    if (::chdir(folder.c_str()) != 0)
        ::_exit(3);
    const std::string printedPath = folder + "/.printed";
    const int printed = ::open(printedPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(printed, STDOUT_FILENO);
    ::dup2(printed, STDERR_FILENO);
    Verdict verdict;
    Call context;
    Outcome outcome;
    try {
        const Args args = ArgsOf(row, call, folder, prepared);
        outcome = row.call(args, context);
    } catch (const std::exception &error) {
        // The outputs the row recorded are gone with its frame: a row of an entry point that
        // throws catches and returns c.refused(error.what()).
        context.escaped = true;
        context.problems.push_back(std::string("an exception left the row's call: ") + error.what());
    } catch (...) {
        context.escaped = true;
        context.problems.push_back("something that is not an exception left the row's call");
    }
    std::fflush(stdout);
    std::fflush(stderr);
    std::cout.flush();
    std::cerr.flush();
    const std::string printedText = ReadFile(printedPath);
    const std::string leaks = Leaks(printedPath);
    Judge(row, call, outcome, context, printedText, verdict);
    if (!leaks.empty())
        verdict.problems.push_back(leaks);
    WriteVerdict(verdictFd, verdict);
    ::_exit(0);
}

// Waits for the child until the deadline; kills it when it has not ended by then (false).
bool WaitOrKill(pid_t child, double seconds, int &status)
{
    const auto limit = std::chrono::duration<double>(seconds);
    const auto start = std::chrono::steady_clock::now();
    while (::waitpid(child, &status, WNOHANG) != child) {
        if (std::chrono::steady_clock::now() - start > limit) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void RemoveTree(const std::string &folder)
{
    const std::string command = "rm -rf '" + folder + "'";
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "could not remove %s\n", folder.c_str());
}

} // namespace

void Call::output(const void *data, std::size_t size, const std::string &what)
{
    Snapshot snapshot;
    snapshot.what = what;
    snapshot.data = data;
    const unsigned char *bytes = static_cast<const unsigned char *>(data);
    snapshot.bytes.assign(bytes, bytes + size);
    snapshots.push_back(std::move(snapshot));
}

void Call::outputFile(const std::string &path, const std::string &what)
{
    if (!Exists(path))
        WriteFile(path, "seeded before the call\n");
    Snapshot snapshot;
    snapshot.what = what + " (" + path + ")";
    snapshot.path = path;
    snapshot.existed = true;
    const std::string content = ReadFile(path);
    snapshot.bytes.assign(content.begin(), content.end());
    snapshots.push_back(std::move(snapshot));
}

void Call::outputState(std::function<std::string()> dump, const std::string &what)
{
    Snapshot snapshot;
    snapshot.what = what;
    const std::string state = dump();
    snapshot.bytes.assign(state.begin(), state.end());
    snapshot.dump = std::move(dump);
    snapshots.push_back(std::move(snapshot));
}

Outcome Call::refused(std::string message)
{
    for (const Snapshot &snapshot : snapshots) {
        if (snapshot.dump) {
            if (snapshot.dump() != std::string(snapshot.bytes.begin(), snapshot.bytes.end()))
                writtenOutputs.push_back("refused but changed " + snapshot.what);
        } else if (!snapshot.path.empty()) {
            if (!Exists(snapshot.path))
                writtenOutputs.push_back("refused but removed its output " + snapshot.what);
            else if (ReadFile(snapshot.path) != std::string(snapshot.bytes.begin(), snapshot.bytes.end()))
                writtenOutputs.push_back("refused but wrote its output file " + snapshot.what);
        } else if (std::memcmp(snapshot.data, snapshot.bytes.data(), snapshot.bytes.size()) != 0) {
            writtenOutputs.push_back("refused but wrote its output " + snapshot.what);
        }
    }
    return {true, std::move(message)};
}

void Call::expect(bool ok, const std::string &what)
{
    ++checks;
    if (!ok)
        problems.push_back("result check failed: " + what);
}

void Call::finite(const double *values, std::size_t count, const std::string &what)
{
    bool ok = true;
    for (std::size_t i = 0; i < count && ok; ++i)
        ok = std::isfinite(values[i]);
    expect(ok, what + " is finite");
}

void Call::finite(const float *values, std::size_t count, const std::string &what)
{
    bool ok = true;
    for (std::size_t i = 0; i < count && ok; ++i)
        ok = std::isfinite(values[i]);
    expect(ok, what + " is finite");
}

void Call::within(double value, double lo, double hi, const std::string &what)
{
    std::ostringstream text;
    text << what << " = " << value << " lies in [" << lo << ", " << hi << "]";
    expect(std::isfinite(value) && value >= lo && value <= hi, text.str());
}

void Call::colourMatrix(const double *m, const std::string &what)
{
    finite(m, 9, what);
    const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
                       m[2] * (m[3] * m[7] - m[4] * m[6]);
    std::ostringstream text;
    text << what << " keeps colours apart (determinant " << det << ")";
    expect(std::isfinite(det) && std::fabs(det) > 1e-3, text.str());
}

void Call::coversFrame(const double *xy, std::size_t points, double frameWidth, double frameHeight, double margin,
                       const std::string &what)
{
    finite(xy, points * 2, what);
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (std::size_t i = 0; i < points; ++i) {
        minX = std::fmin(minX, xy[2 * i]);
        maxX = std::fmax(maxX, xy[2 * i]);
        minY = std::fmin(minY, xy[2 * i + 1]);
        maxY = std::fmax(maxY, xy[2 * i + 1]);
    }
    within(minX, -margin, frameWidth + margin, what + " left edge");
    within(maxX, -margin, frameWidth + margin, what + " right edge");
    within(minY, -margin, frameHeight + margin, what + " top edge");
    within(maxY, -margin, frameHeight + margin, what + " bottom edge");
    expect(maxX - minX >= 1 && maxY - minY >= 1, what + " spans more than one row and one column");
}

void Call::inField(double value, int bits, const std::string &what)
{
    within(value, 0, std::ldexp(1.0, bits) - 1, what + " (a " + std::to_string(bits) + "-bit field)");
}

void Call::fitError(double error, double limit, const std::string &what)
{
    ++checks;
    std::ostringstream text;
    text << what << " = " << error << " (limit " << limit << ")";
    fitErrors.push_back(text.str());
    fitShowsNoScene = fitShowsNoScene || !(error <= limit);
}

void Call::used(const std::string &param, double value) { usedValues.emplace_back(param, value); }

namespace {

// The folders of the prepared inputs of this process, by preparing function; removed at its end
// (the children leave with _exit and remove nothing).
struct PreparedInputs {
    struct Entry {
        std::string folder;
        std::string problem;
    };
    std::map<bool (*)(const std::string &), Entry> entries;
    ~PreparedInputs()
    {
        for (const auto &entry : entries)
            if (!entry.second.folder.empty())
                RemoveTree(entry.second.folder);
    }
};

// Runs the row's preparation in a child with its deadline, once per process.
const PreparedInputs::Entry &Prepared(const Row &row)
{
    static PreparedInputs inputs;
    const auto found = inputs.entries.find(row.prepare);
    if (found != inputs.entries.end())
        return found->second;
    PreparedInputs::Entry &entry = inputs.entries[row.prepare];
    char folderTemplate[] = "/tmp/tunebench-sweep-inputs-XXXXXX";
    if (!::mkdtemp(folderTemplate)) {
        entry.problem = "no folder for the row's prepared inputs";
        return entry;
    }
    entry.folder = folderTemplate;
    const std::string printedPath = entry.folder + "/.printed";
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int printed = ::open(printedPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(printed, STDOUT_FILENO);
        ::dup2(printed, STDERR_FILENO);
        bool made = false;
        try {
            made = row.prepare(entry.folder);
        } catch (const std::exception &error) {
            std::fprintf(stderr, "%s\n", error.what());
        }
        std::fflush(nullptr);
        ::_exit(made ? 0 : 1);
    }
    if (child < 0) {
        entry.problem = "could not fork the row's preparation";
        return entry;
    }
    int status = 0;
    const bool finished = WaitOrKill(child, row.prepareSeconds * DeadlineScale(), status);
    if (!finished || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        entry.problem = std::string("the row's inputs could not be prepared") + (finished ? "" : " within the deadline") +
                        ": " + Tail(ReadFile(printedPath));
    return entry;
}

} // namespace

Verdict RunCase(const Row &row, const Case &call)
{
    Verdict verdict;
    if (ThreadCount() > 1) {
        verdict.problems.push_back("the sweep's own process runs several threads: a child could not be forked safely");
        return verdict;
    }
    std::string prepared;
    if (row.prepare != nullptr) {
        const PreparedInputs::Entry &inputs = Prepared(row);
        if (!inputs.problem.empty()) {
            verdict.problems.push_back(inputs.problem);
            return verdict;
        }
        prepared = inputs.folder;
    }
    char folderTemplate[] = "/tmp/tunebench-sweep-XXXXXX";
    if (!::mkdtemp(folderTemplate)) {
        verdict.problems.push_back("no work folder for the call");
        return verdict;
    }
    const std::string folder = folderTemplate;
    const std::string verdictPath = folder + "/.verdict";
    const int verdictFd = ::open(verdictPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0)
        RunChild(row, call, folder, prepared, verdictFd);
    ::close(verdictFd);
    if (child < 0) {
        verdict.problems.push_back("could not fork the call");
        RemoveTree(folder);
        return verdict;
    }
    const double limit = row.deadlineSeconds * DeadlineScale();
    int status = 0;
    const bool finished = WaitOrKill(child, limit, status);
    const std::string printed = ReadFile(folder + "/.printed");
    if (!finished) {
        std::ostringstream text;
        text << "hangs: no return within " << limit << " s";
        verdict.problems.push_back(text.str());
    } else if (WIFSIGNALED(status)) {
        verdict.problems.push_back(std::string("crashes: ") + strsignal(WTERMSIG(status)) + "; " + Tail(printed));
    } else if (WEXITSTATUS(status) != 0) {
        const std::string summary = SanitizerSummary(printed); // a sanitizer ends the process on what it caught
        const std::string ending = summary.empty() ? "ends the process with code " + std::to_string(WEXITSTATUS(status))
                                                   : "crashes: " + summary;
        verdict.problems.push_back(ending + "; " + Tail(printed));
    } else {
        verdict = ReadVerdict(ReadFile(verdictPath));
    }
    RemoveTree(folder);
    return verdict;
}

} // namespace sweep
