#pragma once

// The sweep: every published entry point of every calculation library called with impossible
// input. A row describes one entry point: its parameters, each of a kind with one valid value,
// and how to call it and check its result. The kit derives the impossible values of each kind,
// runs every call in a child process with a deadline, and checks that the call either refuses
// (naming the field, every output untouched) or returns a result that passes its checks.

#include <cstddef>
#include <cstdint>
#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace sweep {

// What a parameter is; the kind decides the impossible values derived for it and the member of
// Value that carries them.
enum class Kind {
    // Value::real
    Real,        // any real number
    Ratio,       // a positive proportion
    Angle,       // degrees or radians
    Gain,        // a multiplier
    Temperature, // kelvin
    // Value::whole
    Whole,       // any whole number
    Count,       // how many
    Coordinate,  // a pixel position
    BitDepth,    // bits of a sample
    Choice,      // one of a set of codes (Param::highest is the largest valid code)
    Flag,        // off or on: the codes 0 and 1
    Buffer,      // the length of a caller's buffer
    // Value::extent
    Size,        // width x height
    // Value::rect
    Rectangle,   // left, top, right, bottom (right and bottom exclusive)
    // Value::fill (the row builds the samples with Samples())
    Frame,
    // Value::text
    Text,        // a name or free text
    FilePath,    // a path the call opens or creates
    TextFile,    // the path of a text file the kit writes from Param::content
};

struct Extent {
    long long width = 0;
    long long height = 0;
};

struct Rect {
    long long left = 0, top = 0, right = 0, bottom = 0;
};

// The sample content of a frame.
enum class Fill { Valid, Zero, Saturated, Grey, Noise, AboveDepth };

// What stands at the path of a text file or a file path: the written content, nothing, or a
// file that is not one a reader may take (a pipe without a writer, a device, a file beyond the
// reader's bound, a folder).
enum class FileForm { Written, Missing, Pipe, Zero, Urandom, Large, Folder };

// The values a quantity can have in a camera: a closed range (of a number, of each side of a
// size, of each edge of a rectangle), the list of its choices, or any value (with the reason).
struct Domain {
    enum class Shape { None, Range, Codes, Names, Any };
    Shape shape = Shape::None;
    double lo = 0, hi = 0;
    std::vector<long long> codes;
    std::vector<std::string> names;
    std::string reason; // Any: why every value is one; a range of a C type's: why each value means something
};

// One value of a parameter. The valid value has the label "valid".
struct Value {
    std::string label = "valid";
    double real = 0;
    long long whole = 0;
    Extent extent;
    Rect rect;
    Fill fill = Fill::Valid;
    std::string text;    // a text, a path, or for a TextFile the path of the written file
    std::string content; // a TextFile's content (written by the kit), absent when missing
    FileForm form = FileForm::Written; // a TextFile's (or a FilePath's) file
    bool mustRefuse = false; // no result can be right: the call must refuse
    bool mustAccept = false; // a form the call must take (a text file with CR LF lines)
    bool outside = false;    // outside the parameter's domain: refused, or limited with a note
    bool notScene = false;   // a frame of no scene given where a scene is measured
    std::string knownFault;  // the demand is not enforced yet: the library fault it names
    std::string bound;       // the bound from other parameters it lies against, as text (empty: its domain)
    bool declaredInside = false; // a bound, code or name of the domain (taken, or pending on Row::insidePending)
};

class Args;

// The closed range a parameter's value may take given the values of the others (a black level below
// 2^bit_depth, a count at most the lines given, a maximum above the minimum).
struct Bounds {
    double lo = 0, hi = 0;
};

// A bound of a parameter from other parameters (Param::within): the parameters it names, what it says,
// and the range it gives for a call's values.
struct Dependence {
    std::vector<std::string> on;
    std::string what; // "below 2^bit_depth", "at most the allocation", "above min"
    std::function<Bounds(const Args &)> bounds;
};

struct Param {
    std::string name;
    Kind kind = Kind::Real;
    Value valid;
    std::vector<std::string> words; // a refusal's message names one of them (default: name)
    int bits = 0;          // width of the field the value goes into (numbers), or bit depth (frames)
    long long highest = 0; // Choice: the largest valid code
    std::vector<std::string> skip; // labels not derived
    std::string skipReason;        // the property of the API that leaves them out
    std::vector<std::string> refuse; // further labels the call must refuse
    Domain allowed;
    bool limits = false;        // the entry limits a value outside the domain (and notes it)
    bool takesInside = false;   // the entry takes every value inside the domain
    bool scene = false;         // a frame the entry measures as a scene (a chart, a dark frame)
    std::string noneReason;     // a FilePath that may open no file: why the call then goes on without it
    long long readBound = 1LL << 30; // a file reader's bound, in bytes
    long long allocated = 0; // a size a caller's buffer was made for (Param::allocation), or 0
    std::vector<std::pair<std::string, std::string>> faults; // label, the known fault
    std::vector<Dependence> dependences; // bounds from other parameters

    Param &field(std::vector<std::string> names) { words = std::move(names); return *this; }
    Param &width(int fieldBits) { bits = fieldBits; return *this; }
    Param &upTo(long long code) { highest = code; return *this; }
    // Labels not derived, for a property of the API (never for the time a call takes).
    Param &without(std::vector<std::string> labels, std::string reason = {})
    {
        skip = std::move(labels);
        skipReason = std::move(reason);
        return *this;
    }
    Param &mustRefuse(std::vector<std::string> labels) { refuse = std::move(labels); return *this; }
    // The domain: a closed range, the codes or names of the choices, or any value with its reason.
    Param &domain(double lo, double hi);
    Param &codes(std::vector<long long> list);
    Param &codes(long long lowest, long long highest);
    Param &names(std::vector<std::string> list);
    Param &anyValue(std::string reason);
    // Why every value of a range as wide as its C type's (or a flag's other values) means something.
    Param &because(std::string reason) { allowed.reason = std::move(reason); return *this; }
    // A bound from other parameters, besides the domain: for each value the others can have alone the
    // kit derives the values just inside (to be taken) and just outside (to be refused) the range
    // bounds(args) gives, and every other call whose values leave it must be refused.
    Param &within(std::vector<std::string> others, std::string what, std::function<Bounds(const Args &)> bounds)
    {
        dependences.push_back({std::move(others), std::move(what), std::move(bounds)});
        return *this;
    }
    // A value outside the domain may be limited to it: the call then reports the value it used
    // (Call::used) and notes field, given value and used value (printed or Call::note).
    Param &limited() { limits = true; return *this; }
    // Every value inside the domain must be taken (a count the input it counts holds, say).
    Param &taken() { takesInside = true; return *this; }
    Param &measuredAsScene() { scene = true; return *this; }
    // A path that may name no readable file (an optional input): every path that opens none, and
    // every file that is none a reader may take, is taken as no file, for the reason given.
    Param &mayOpenNone(std::string reason) { noneReason = std::move(reason); return *this; }
    Param &bound(long long bytes) { readBound = bytes; return *this; }
    // A size read from a record or a file that a buffer of the call was made for (rows of a frame,
    // samples of a count): the buffer holds `size`, and the values past it (one past, twice, 64
    // times) must be refused. Give the buffer as a GuardedBuffer, so that a read or write past it
    // ends the call in every build.
    Param &allocation(long long size) { allocated = size; return *this; }
    // A derived value whose demand is not enforced yet, naming the library's fault.
    Param &knownFault(std::vector<std::string> labels, const std::string &fault);
};

// Parameters each valid alone that must agree (plane sizes, source and destination, a count and
// the buffer it counts, min and max): agree(args) tells whether they do.
struct Group {
    std::string name;
    std::vector<std::string> members;
    std::function<bool(const Args &)> agree;
    bool inPlace = false; // the API allows the same buffer as input and output
    std::vector<std::pair<std::string, std::string>> faults; // label, the known fault

    Group &sameBuffer() { inPlace = true; return *this; }
    Group &knownFault(std::vector<std::string> labels, const std::string &fault);
};

// The values of one call, by parameter name.
class Args
{
public:
    const Value &operator[](const std::string &name) const;
    double real(const std::string &name) const { return (*this)[name].real; }
    long long whole(const std::string &name) const { return (*this)[name].whole; }
    const std::string &text(const std::string &name) const { return (*this)[name].text; }
    Extent extent(const std::string &name) const { return (*this)[name].extent; }
    Rect rect(const std::string &name) const { return (*this)[name].rect; }
    Fill fill(const std::string &name) const { return (*this)[name].fill; }

    std::vector<std::pair<std::string, Value>> values;
    std::string prepared; // the folder of the row's prepared inputs (Row::prepare), or empty
    bool sameBuffer = false; // the call passes its input buffer as its output (Group::sameBuffer)
};

// How a call ended, as the row reads it from the entry point's failure result.
struct Outcome {  // return c.refused(...) or c.accepted()
    bool refused = false;
    std::string message; // the failure text the entry point gave; empty: its printed output
};

// The context of one call in the child process: outputs registered before the call (their
// bytes are compared after a refusal) and the checks of the result.
class Call
{
public:
    // Records the bytes of an output now; a refusal must leave them as they are.
    void output(const void *data, std::size_t size, const std::string &what);
    template <typename T>
    void output(const T &object, const std::string &what) { output(&object, sizeof object, what); }
    // Records a file the call may write (seeded with a line of text when missing).
    void outputFile(const std::string &path, const std::string &what);
    // Records the state of an object that is no plain bytes (a model, a Qt container) as its dump
    // gives it now; a refusal must leave the dump as it is.
    void outputState(std::function<std::string()> dump, const std::string &what);

    // The call refused: the recorded outputs are compared now, while they still exist.
    Outcome refused(std::string message = {});
    Outcome accepted() const { return {false, {}}; }

    // Result checks after a successful call; each failed one becomes a problem of the call.
    void expect(bool ok, const std::string &what);
    void finite(const double *values, std::size_t count, const std::string &what);
    void finite(const float *values, std::size_t count, const std::string &what);
    void finite(double value, const std::string &what) { finite(&value, 1, what); }
    void within(double value, double lo, double hi, const std::string &what);
    // A colour matrix (row major 3 x 3, output = M * input): finite, not sending every colour to
    // black or to one colour.
    void colourMatrix(const double *m, const std::string &what);
    // A 2-D map of width x height (x, y) pairs into a frame of frameWidth x frameHeight: finite,
    // within the frame (with the margin), and spanning more than one row and one column.
    void coversFrame(const double *xy, std::size_t points, double frameWidth, double frameHeight,
                     double margin, const std::string &what);
    // A value written into a field of the given bits: from 0 to its largest value.
    void inField(double value, int bits, const std::string &what);
    // The error of a fit (a residual): within limit on a scene; a frame of no scene must be
    // refused or give an error beyond the limit, the figure that shows no scene was there.
    void fitError(double error, double limit, const std::string &what);
    // The value a call used for a parameter it limited, and the note it gave.
    void used(const std::string &param, double value);
    void note(const std::string &text) { notes += text + "\n"; }

    // Bookkeeping of the kit.
    struct Snapshot {
        std::string what;
        const void *data = nullptr;
        std::vector<unsigned char> bytes;
        std::string path;
        bool existed = false;
        std::function<std::string()> dump;
    };
    std::vector<Snapshot> snapshots;
    std::vector<std::string> problems;        // of the result checks
    std::vector<std::string> writtenOutputs;  // outputs a refusal changed
    std::vector<std::pair<std::string, double>> usedValues;
    std::string notes;
    std::vector<std::string> fitErrors; // "what = error (limit)"
    bool fitShowsNoScene = false;       // an error beyond its limit was reported
    int checks = 0;
    bool escaped = false; // an exception left the row's call
};

struct Row {
    std::string library;
    std::string entry; // the exported symbol as nm demangles it (or its name before "(")
    std::string file;
    int line = 0;
    std::vector<Param> params;
    std::string noUserData; // the reason, when the entry point takes no user data
    std::string notCalled;  // the reason, when the sweep cannot call it at all
    std::function<Outcome(const Args &, Call &)> call;
    double deadlineSeconds = 10;
    // Inputs the row's calls share, made once per process before its first call (rendered images,
    // say): prepare(folder) writes them into a fresh folder, in a forked child so that the sweep's
    // process stays single-threaded, and returns false when it cannot. Rows with the same function
    // share the folder (Args::prepared), which is removed when the process ends.
    bool (*prepare)(const std::string &folder) = nullptr;
    double prepareSeconds = 120;
    // Texts the entry point prints on success by design (a result's "average error"), left out of
    // the check for printed errors.
    std::vector<std::string> successTexts;
    // Entry points that read the same input share a siblings name: given the same inputs, one may
    // not accept what another refuses.
    std::string siblings;
    std::vector<Group> groups;
    // A reader's row (tests/sweep/readers): the source files, from the source tree's root, whose
    // reads of a user's file it sweeps.
    std::vector<std::string> reads;
    bool domainsPending = false; // the library is on TB_SWEEP_DOMAINS_PENDING
    // The fault by which the entry refuses bounds, codes or names its domains declare (checks of the
    // data the domains do not express yet, or a search or fit whose outcome decides, which no closed
    // bound states: then the row's own reason says which): such refusals are pending, and the row
    // fails once it refuses none, so that the mark is taken off.
    std::string insidePending;
    // The fields of the records the entry takes that are no parameter of the row, each with its
    // reason (SweepFields): a field the entry does not read, an output it fills. A field is named by
    // its path in its record ("stFOV.u32FOVX", indices left out) or a last part of it ("u32FOVX"); a
    // reason's name covers the fields below it too ("stFOV"), and a record's name all of its fields
    // ("nr_calibration_res", an output record). A parameter names the field its name or one of its
    // field words names (without its index: "gain[0]" names "gain"); a last part that two fields of
    // one record end with names neither ("s32Yaw" of stRotation and stORIRotation). A rectangle
    // names the four edges (left, top, right, bottom) of the record it names.
    std::vector<std::pair<std::string, std::string>> otherFields; // field, reason

    // Fields the entry does not read, or fills: no parameter, for the reason given.
    void unsweptFields(const std::vector<std::string> &fields, const std::string &reason);
    // Fields the entry writes and reads nothing from (a record's outputs).
    void outputFields(const std::vector<std::string> &fields);

    Group &group(const std::string &name, std::vector<std::string> members, std::function<bool(const Args &)> agree);
    Param &param(const std::string &name, Kind kind, Value valid);
    Param &real(const std::string &name, Kind kind, double valid);
    Param &whole(const std::string &name, Kind kind, long long valid);
    // A flag: off (0) or on (1).
    Param &flag(const std::string &name, long long valid);
    Param &size(const std::string &name, long long width, long long height);
    Param &rect(const std::string &name, Rect valid);
    Param &frame(const std::string &name, int bits);
    Param &text(const std::string &name, Kind kind, std::string valid);
    Param &textFile(const std::string &name, std::string fileName, std::string content);
};

// A caller's buffer whose end lies against an inaccessible page: the first byte read or written
// past it ends the call with SIGSEGV, in the normal build as in the sanitizer build. Filled with
// `fill`; moves, no copies.
class GuardedBuffer
{
public:
    explicit GuardedBuffer(std::size_t bytes, unsigned char fill = 0);
    GuardedBuffer(GuardedBuffer &&other) noexcept;
    GuardedBuffer(const GuardedBuffer &) = delete;
    GuardedBuffer &operator=(const GuardedBuffer &) = delete;
    ~GuardedBuffer();
    unsigned char *data() { return data_; }
    const unsigned char *data() const { return data_; }
    template <typename T>
    T *as() { return reinterpret_cast<T *>(data_); }
    std::size_t size() const { return size_; }

private:
    void *mapping_ = nullptr;
    std::size_t mapped_ = 0;
    unsigned char *data_ = nullptr;
    std::size_t size_ = 0;
};

// The mark of a row whose entry refuses bounds, codes or names its domains declare: the checks of the
// data behind those refusals (a size against the frame, a code against the bit depth, a coefficient
// against the others) are still to be written as the parameters' bounds from others (Param::within), or
// the domains narrowed to the values the entry takes.
constexpr const char *kInsideRefused =
    "refuses values inside its declared domains by checks of its data that no bound from other parameters states yet";

// The reasons of fields that are no parameter (Row::unsweptFields).
constexpr const char *kFieldOutput = "an output: the entry writes it and reads nothing from it";
constexpr const char *kFieldNotRead = "the entry does not read it";
constexpr const char *kFieldReserved = "reserved: the entry reads nothing from it";

using RowBuilder = void (*)(Row &);

// The row of an entry point that takes no user data and writes its fixed version text into a
// caller's buffer of bufferSize bytes: 0 and the text expected.
template <typename Result>
void VersionRow(Row &row, Result (*version)(char *), std::size_t bufferSize, std::string expected)
{
    row.noUserData = "writes its fixed version text into a caller's buffer of " + std::to_string(bufferSize) + " bytes";
    row.call = [version, bufferSize, expected](const Args &, Call &c) {
        std::vector<char> buffer(bufferSize, 'x');
        if (version(buffer.data()) != 0)
            return c.refused("version");
        c.expect(std::string(buffer.data(), strnlen(buffer.data(), bufferSize)) == expected,
                 "the version text " + expected);
        return c.accepted();
    };
}
bool Register(const char *library, const char *entry, const char *file, int line, RowBuilder build);
const std::vector<Row> &Rows();

// Samples of a frame of count samples at the given bit depth: the valid content from valid(i),
// or the fill's (all 0, all saturated, uniform grey, seeded noise, above the bit depth).
std::vector<double> Samples(Fill fill, std::size_t count, int bits, const std::function<double(std::size_t)> &valid);
template <typename T>
std::vector<T> SamplesAs(Fill fill, std::size_t count, int bits, const std::function<double(std::size_t)> &valid)
{
    const std::vector<double> samples = Samples(fill, count, bits, valid);
    return std::vector<T>(samples.begin(), samples.end());
}

} // namespace sweep

#define SWEEP_CAT2(a, b) a##b
#define SWEEP_CAT(a, b) SWEEP_CAT2(a, b)
// SWEEP_ROW(library, "entry") { row.real(...); row.call = [](const sweep::Args &a, sweep::Call &c) {...}; }
#define SWEEP_ROW(library, entry)                                                                        \
    static void SWEEP_CAT(sweepRow_, __LINE__)(::sweep::Row & row);                                        \
    static const bool SWEEP_CAT(sweepRowRegistered_, __LINE__) [[maybe_unused]] =                          \
        ::sweep::Register(#library, entry, __FILE__, __LINE__, &SWEEP_CAT(sweepRow_, __LINE__));           \
    static void SWEEP_CAT(sweepRow_, __LINE__)([[maybe_unused]] ::sweep::Row & row)
