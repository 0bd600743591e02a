/*
 * Turns the registered row builders into rows, and each row into the list of calls the sweep
 * makes. Rows() runs the builders once, on first use; Cases() then derives values from each
 * parameter's kind and domain, and adds the edges of bounds between parameters and the disagreeing
 * pairs of groups. Each value carries its demand (must refuse, must accept, outside), and later
 * steps tighten or clear what earlier ones set, so their order matters. PlainArgs() lays a case
 * over the row's valid values, both to evaluate bounds and groups and to give a call its
 * arguments. The guarded buffer and the frame samples that row code uses are made here too.
 */
#include "kit_internal.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>
#include <random>
#include <regex>
#include <stdexcept>

#include <sys/mman.h>
#include <unistd.h>

namespace sweep {

namespace {

// What SWEEP_ROW leaves behind until Rows() builds the row. The texts are kept as pointers and not
// copied, so they must live as long as the program; the macro passes literals.
struct Registration {
    const char *library;
    const char *entry;
    const char *file;
    int line;
    RowBuilder build;
};

// A static inside a function, because rows register from static initialisers of other source
// files, whose order is not fixed. The vector is constructed by whichever registration comes
// first.
std::vector<Registration> &Registrations()
{
    static std::vector<Registration> registrations;
    return registrations;
}

bool Listed(const std::vector<std::string> &labels, const std::string &label)
{
    return std::find(labels.begin(), labels.end(), label) != labels.end();
}

// Starts a derived value as a copy of the valid one, so the members a kind does not touch (a path,
// a content, a file form) stay usable. The demands and marks are reset, so none is inherited from
// the base.
Value Named(const Value &base, const std::string &label, bool mustRefuse = false)
{
    Value value = base;
    value.label = label;
    value.mustRefuse = mustRefuse;
    value.mustAccept = false;
    value.outside = false;
    value.notScene = false;
    value.knownFault.clear();
    value.bound.clear();
    value.declaredInside = false;
    return value;
}

// Decides whether a number lives in Value::real or Value::whole; NumberOf and WithNumber rely on
// it, so a new real kind must be added here too.
bool IsRealKind(Kind kind)
{
    return kind == Kind::Real || kind == Kind::Ratio || kind == Kind::Angle || kind == Kind::Gain ||
           kind == Kind::Temperature;
}

// The values a domain declares inside it: its bounds, its codes and names. Each must be taken.
bool DeclaredInside(const std::string &label)
{
    // These texts must match the labels given by RealValues, AddWholeBounds and SizeValues letter
    // for letter; a label changed in one place only would silently lose its demand to be taken.
    static const char *const bounds[] = {"low bound", "high bound", "width at low bound", "width at high bound",
                                         "height at low bound", "height at high bound"};
    for (const char *bound : bounds)
        if (label == bound)
            return true;
    // Tests for a prefix, so "code 3" counts and "unknown code 3" does not.
    return label.rfind("code ", 0) == 0 || label.rfind("name ", 0) == 0;
}

bool HasRange(const Param &param) { return param.allowed.shape == Domain::Shape::Range; }

// A whole one past a bound, or none when the bound is the end of long long.
bool Beyond(long long bound, int direction, long long &next)
{
    // Stepping past the end of long long would be signed overflow, so the caller is told that
    // there is no such value.
    if ((direction < 0 && bound == LLONG_MIN) || (direction > 0 && bound == LLONG_MAX))
        return false;
    next = bound + direction;
    return true;
}

// Converts a domain's bound, kept as a double, to a whole without an undefined cast. The
// conditions are negated so that NaN also takes a branch and gives LLONG_MIN. double(LLONG_MAX)
// rounds up to 2^63, which does not fit, hence the strict comparison. A fraction is cut towards
// zero: 2.9 gives 2.
long long Whole(double bound)
{
    if (!(bound > double(LLONG_MIN)))
        return LLONG_MIN;
    if (!(bound < double(LLONG_MAX)))
        return LLONG_MAX;
    return (long long)bound;
}

// Only NaN and the infinities must be refused whatever the domain; for the other numbers Derived()
// decides from the domain whether they lie outside.
std::vector<Value> RealValues(const Param &param)
{
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<Value> values;
    auto add = [&](const std::string &label, double real, bool mustRefuse) {
        Value value = Named(param.valid, label, mustRefuse);
        value.real = real;
        values.push_back(value);
    };
    add("NaN", std::numeric_limits<double>::quiet_NaN(), true);
    add("+inf", inf, true);
    add("-inf", -inf, true);
    add("0", 0.0, false);
    add("-1", -1.0, false);
    add("1e308", 1e308, false);
    add("-1e308", -1e308, false);
    // Below the smallest normal double, its reciprocal 1e308 in range: a divisor that overflows
    // whatever it meets next.
    add("1e-308", 1e-308, false);
    // The first whole number an unsigned field of that width cannot hold, such as 256 for 8 bits.
    if (param.bits > 0 && param.bits < 64)
        add("2^" + std::to_string(param.bits), std::ldexp(1.0, param.bits), false);
    if (HasRange(param)) {
        const double lo = param.allowed.lo, hi = param.allowed.hi;
        add("low bound", lo, false);
        add("high bound", hi, false);
        // The nearest double on the far side of the bound, so that a comparison which wrongly
        // includes or excludes the bound itself shows up.
        add("below low bound", std::nextafter(lo, -inf), false);
        add("above high bound", std::nextafter(hi, inf), false);
    }
    return values;
}

// The bounds of a whole range and the wholes just outside them.
void AddWholeBounds(const Param &param, const std::function<void(const std::string &, long long)> &add)
{
    // A range of 1 to 100 gives 1, 100, 0 and 101. A range that ends where long long ends has no
    // value beyond that end, and the case is left out.
    const long long lo = Whole(param.allowed.lo), hi = Whole(param.allowed.hi);
    add("low bound", lo);
    add("high bound", hi);
    long long next = 0;
    if (Beyond(lo, -1, next))
        add("below low bound", next);
    if (Beyond(hi, 1, next))
        add("above high bound", next);
}

// Each code and the unknown ones next to them: below the lowest, above the highest, and
// the first gap.
void AddCodes(const Param &param, const std::function<void(const std::string &, long long)> &add)
{
    // Sorted in a copy, since a row may list its codes in any order and the neighbours below need
    // the lowest and the highest. Codes 0, 1 and 4 give themselves, then the unknown codes -1, 5
    // and 2.
    std::vector<long long> codes = param.allowed.codes;
    std::sort(codes.begin(), codes.end());
    for (long long code : codes)
        add("code " + std::to_string(code), code);
    // front() and back() need at least one code.
    if (codes.empty())
        return;
    long long next = 0;
    if (Beyond(codes.front(), -1, next))
        add("unknown code " + std::to_string(next), next);
    if (Beyond(codes.back(), 1, next))
        add("unknown code " + std::to_string(next), next);
    for (std::size_t i = 1; i < codes.size(); ++i)
        if (codes[i] - codes[i - 1] > 1) {
            // The first code missing from the list; one gap is enough, so the search stops here.
            add("unknown code " + std::to_string(codes[i - 1] + 1), codes[i - 1] + 1);
            break;
        }
}

// None of these values carries a demand yet, except the ones around an allocation. The numbers are
// long long, so UINT_MAX stays 4294967295 and is a different case from -1; how it is narrowed is
// up to the row's call.
std::vector<Value> WholeValues(const Param &param)
{
    std::vector<Value> values;
    auto add = [&](const std::string &label, long long whole) {
        Value value = Named(param.valid, label);
        value.whole = whole;
        values.push_back(value);
    };
    add("0", 0);
    add("-1", -1);
    add("INT_MIN", INT_MIN);
    add("INT_MAX", INT_MAX);
    add("UINT_MAX", UINT_MAX);
    // The limit of 63 keeps the shift within the positive values of long long.
    if (param.bits > 0 && param.bits < 63)
        add("2^" + std::to_string(param.bits), 1LL << param.bits);
    if (param.kind == Kind::BitDepth)
        for (long long bits : {1LL, 17LL, 33LL, 64LL})
            add(std::to_string(bits) + " bits", bits);
    // The first code past the largest valid one. For a flag made by Row::flag that is 2.
    if (param.kind == Kind::Choice || param.kind == Kind::Flag)
        add("highest + 1", param.highest + 1);
    if (param.kind == Kind::Buffer || param.kind == Kind::Count)
        add("1", 1);
    // With an allocation of 100, the sizes 101, 200 and 6400 must be refused and 100 must be
    // taken, so an entry cannot pass by refusing everything.
    if (param.allocated > 0) { // sizes past the caller's buffer: no result can be right
        add("one past the allocation", param.allocated + 1);
        add("twice the allocation", 2 * param.allocated);
        add("64 times the allocation", 64 * param.allocated);
        // Marks the last three values by position, so it must directly follow the three add()
        // calls for the oversized values, before anything else is added.
        for (std::size_t k = values.size() - 3; k < values.size(); ++k)
            values[k].mustRefuse = true;
        add("at the allocation", param.allocated); // the nearest size the buffer holds
        values.back().mustAccept = true;
    }
    if (HasRange(param))
        AddWholeBounds(param, add);
    if (param.allowed.shape == Domain::Shape::Codes)
        AddCodes(param, add);
    return values;
}

// A side of zero or below must be refused in any row. The large sizes carry no demand here, since
// only the domain can tell whether an entry may take them.
std::vector<Value> SizeValues(const Param &param)
{
    const Extent valid = param.valid.extent;
    std::vector<Value> values;
    auto add = [&](const std::string &label, long long width, long long height, bool mustRefuse) {
        Value value = Named(param.valid, label, mustRefuse);
        value.extent = {width, height};
        values.push_back(value);
    };
    add("0 x 0", 0, 0, true);
    add("0 wide", 0, valid.height, true);
    add("0 high", valid.width, 0, true);
    add("1 x 1", 1, 1, false);
    // Setting the lowest bit makes an even side odd, 640 to 641, and leaves an odd one as it is.
    add("odd", valid.width | 1, valid.height | 1, false);
    add("-1 x -1", -1, -1, true);
    add("2^20 wide", 1LL << 20, 2, false);
    add("2^20 high", 2, 1LL << 20, false);
    // Each side fits an int, but their product overflows 32-bit arithmetic.
    add("INT_MAX x INT_MAX", INT_MAX, INT_MAX, false);
    if (HasRange(param)) {
        const long long lo = Whole(param.allowed.lo), hi = Whole(param.allowed.hi);
        // One side moves while the other keeps its valid value, so a refusal can be traced to the
        // side that the label names.
        add("width at low bound", lo, valid.height, false);
        add("width at high bound", hi, valid.height, false);
        add("height at low bound", valid.width, lo, false);
        add("height at high bound", valid.width, hi, false);
        add("width below low bound", lo - 1, valid.height, false);
        add("width above high bound", hi + 1, valid.height, false);
        add("height below low bound", valid.width, lo - 1, false);
        add("height above high bound", valid.width, hi + 1, false);
    }
    return values;
}

// No rectangle is marked as one that must be refused here; Derived() marks those with an edge
// outside the domain. From a valid {10, 20, 110, 220} come, for instance, the inverted {110, 220,
// 10, 20} and the negative {-110, -220, -10, -20}, which is still in the right order.
std::vector<Value> RectValues(const Param &param)
{
    const Rect valid = param.valid.rect;
    std::vector<Value> values;
    auto add = [&](const std::string &label, Rect rect) {
        Value value = Named(param.valid, label);
        value.rect = rect;
        values.push_back(value);
    };
    add("inverted", {valid.right, valid.bottom, valid.left, valid.top});
    // Right and bottom are exclusive, so equal edges enclose no pixel.
    add("empty", {valid.left, valid.top, valid.left, valid.top});
    add("outside the frame", {valid.left + 1000000, valid.top + 1000000, valid.right + 1000000, valid.bottom + 1000000});
    add("negative", {-valid.right, -valid.bottom, -valid.left, -valid.top});
    add("all equal", {valid.left, valid.left, valid.left, valid.left});
    if (HasRange(param)) {
        const long long lo = Whole(param.allowed.lo), hi = Whole(param.allowed.hi);
        add("the whole range", {lo, lo, hi, hi});
        add("left below low bound", {lo - 1, valid.top, valid.right, valid.bottom});
        add("bottom above high bound", {valid.left, valid.top, valid.right, hi + 1});
    }
    return values;
}

// A frame value carries only the name of its content; the numbers are made later by Samples(),
// when the row's call asks for them.
std::vector<Value> FrameValues(const Param &param)
{
    std::vector<Value> values;
    auto add = [&](const std::string &label, Fill fill) {
        Value value = Named(param.valid, label);
        value.fill = fill;
        values.push_back(value);
    };
    add("all 0", Fill::Zero);
    add("all saturated", Fill::Saturated);
    add("uniform grey", Fill::Grey);
    add("random noise", Fill::Noise);
    add("above the bit depth", Fill::AboveDepth);
    return values;
}

// A path gets only values that can open no regular file, each of which must be refused, and
// returns early. Other texts carry no demand yet: a declared list of names decides later which are
// outside.
std::vector<Value> TextValues(const Param &param)
{
    std::vector<Value> values;
    auto add = [&](const std::string &label, std::string text, bool mustRefuse) {
        Value value = Named(param.valid, label, mustRefuse);
        value.text = std::move(text);
        values.push_back(value);
    };
    if (param.kind == Kind::FilePath) {
        add("empty path", "", true);
        add("missing file", "no-such-folder/no-such-file", true);
        add("a folder", ".", true);
        // Longer than the 4096 bytes Linux allows for a path.
        add("path beyond PATH_MAX", std::string(5000, 'p'), true);
        return values;
    }
    add("empty text", "", false);
    add("unknown name", "no-such-name", false);
    add("5000 characters", std::string(5000, 'x'), false);
    add("invalid UTF-8", "\xff\xfe\xc3", false);
    for (const std::string &name : param.allowed.names)
        add("name " + name, name, false);
    if (!param.allowed.names.empty())
        add("unknown name bogus", "bogus", false);
    return values;
}

// The files that are not files a reader may take, each refused at once with the file named.
std::vector<Value> FileFormValues(const Param &param)
{
    std::vector<Value> values;
    // The file name without its folders: "in/table.txt" gives "table.txt", and so
    // "pipe-table.txt". Without a slash find_last_of returns npos, and adding 1 wraps to 0, which
    // keeps the whole text.
    const std::string base = param.valid.text.substr(param.valid.text.find_last_of('/') + 1);
    auto add = [&](const std::string &label, FileForm form, const std::string &path) {
        Value value = Named(param.valid, label, true);
        value.form = form;
        // Only a FilePath is given the new name. A TextFile keeps its valid path, and the form
        // alone says what is to stand there.
        if (param.kind == Kind::FilePath)
            value.text = path;
        values.push_back(value);
    };
    add("named pipe", FileForm::Pipe, "pipe-" + base);
    // A device is given as a link to it in the working folder, never as its own path: a writer that
    // renames its output onto the path then replaces the link, not the machine's device.
    add("device /dev/zero", FileForm::Zero, "zero-" + base);
    add("device /dev/urandom", FileForm::Urandom, "urandom-" + base);
    // A reader without a whole-file bound (a frame file read a frame at a time) has no file beyond it.
    if (param.readBound < kLargestSparseFile)
        add("beyond the read bound", FileForm::Large, "large-" + base);
    // A FilePath already has its folder case from TextValues, so only a TextFile gets one here.
    if (param.kind == Kind::TextFile)
        add("a folder", FileForm::Folder, "");
    return values;
}

// The content with the first (or last) number replaced.
std::string ReplaceNumber(const std::string &content, bool last, const std::function<std::string(const std::string &)> &with)
{
    // Static, because building a regex is costly and the pattern does not change.
    static const std::regex number("-?[0-9]+(\\.[0-9]+)?");
    std::smatch match;
    std::sregex_iterator it(content.begin(), content.end(), number), end;
    if (it == end)
        return {};
    // The iterator only moves forward, so the last match is found by keeping a copy of each one
    // passed. When the loop ends, "it" itself no longer points to a match.
    std::sregex_iterator chosen = it;
    if (last)
        for (; it != end; ++it)
            chosen = it;
    const std::size_t at = chosen->position(0);
    const std::size_t length = chosen->length(0);
    return content.substr(0, at) + with(chosen->str(0)) + content.substr(at + length);
}

// Each case damages the row's own valid content in one way, so the rest of the file still reads as
// the entry expects.
std::vector<Value> TextFileValues(const Param &param)
{
    const std::string &content = param.valid.content;
    std::vector<Value> values;
    auto add = [&](const std::string &label, std::string text, bool mustRefuse) {
        Value value = Named(param.valid, label, mustRefuse);
        value.content = std::move(text);
        values.push_back(value);
    };
    // Built without add(), because it changes the file's form and not its content.
    Value missing = Named(param.valid, "missing file", true);
    missing.form = FileForm::Missing;
    values.push_back(missing);
    add("empty file", "", true);
    // Half a file may still be a complete shorter one, so nothing is demanded of it.
    add("truncated", content.substr(0, content.size() / 2), false);
    // The fixed seed makes the same bytes in each run, so a failure can be repeated.
    std::mt19937 random(103);
    // At least 64 bytes, so that a very short content still gives real noise.
    std::string noise(std::max<std::size_t>(content.size(), 64), '\0');
    for (char &byte : noise)
        byte = static_cast<char>(random() & 0xFF);
    add("random bytes", noise, true);
    auto addNumber = [&](const std::string &label, bool last, bool mustRefuse,
                         const std::function<std::string(const std::string &)> &with) {
        const std::string changed = ReplaceNumber(content, last, with);
        if (!changed.empty())
            add(label, changed, mustRefuse);
    };
    addNumber("number followed by junk (800abc)", false, true, [](const std::string &n) { return n + "abc"; });
    addNumber("number followed by junk (0.01xyz)", true, true, [](const std::string &n) { return n + "xyz"; });
    // Notations that one reader may understand and another refuse; either is allowed, so they
    // carry no demand.
    addNumber("number as 8e2", false, false, [](const std::string &) { return std::string("8e2"); });
    addNumber("number as 0x40", false, false, [](const std::string &) { return std::string("0x40"); });
    addNumber("number as 1,400.5", false, false, [](const std::string &) { return std::string("1,400.5"); });
    add("byte-order mark", "\xEF\xBB\xBF" + content, false);
    std::string crlf;
    for (char c : content) {
        // Adds a carriage return only where none stands before the line feed, so lines that
        // already end in CR LF are not doubled.
        if (c == '\n' && (crlf.empty() || crlf.back() != '\r'))
            crlf += '\r';
        crlf += c;
    }
    // A content without line feeds, or with CR LF throughout, comes out unchanged, and the case
    // would only repeat the valid call.
    if (crlf != content) {
        add("CR LF lines", crlf, false);
        values.back().mustAccept = true;
    }
    return values;
}

} // namespace

// Rounds the size up to whole pages, adds one page without access, and places the data so that it
// ends where that page begins. With pages of 4096 bytes, 5000 bytes take two pages plus the guard:
// the guard starts at 8192 and the data at 3192. The start is therefore aligned for a type only if
// the size is a multiple of that type's alignment.
GuardedBuffer::GuardedBuffer(std::size_t bytes, unsigned char fill) : size_(bytes)
{
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    const std::size_t pages = (bytes + page - 1) / page;
    mapped_ = (pages + 1) * page;
    mapping_ = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping_ == MAP_FAILED)
        throw std::bad_alloc();
    unsigned char *guard = static_cast<unsigned char *>(mapping_) + pages * page;
    if (mprotect(guard, page, PROT_NONE) != 0) {
        // The destructor does not run when a constructor throws, so the mapping has to be released
        // here.
        munmap(mapping_, mapped_);
        throw std::bad_alloc();
    }
    data_ = guard - bytes;
    // A buffer of 0 bytes maps only the guard page, so data() points straight at it and the first
    // access faults.
    if (fill != 0) // fresh pages are zero
        std::memset(data_, fill, bytes);
}

GuardedBuffer::GuardedBuffer(GuardedBuffer &&other) noexcept
    : mapping_(other.mapping_), mapped_(other.mapped_), data_(other.data_), size_(other.size_)
{
    // The mapping has one owner: with its pointer cleared, the moved-from buffer's destructor
    // unmaps nothing.
    other.mapping_ = nullptr;
    other.data_ = nullptr;
    other.size_ = other.mapped_ = 0;
}

GuardedBuffer::~GuardedBuffer()
{
    if (mapping_ != nullptr)
        munmap(mapping_, mapped_);
}

// An unknown name throws instead of giving a default value, so a misspelt name in a row's call
// cannot pass unnoticed. The reference is valid only as long as these Args are unchanged.
const Value &Args::operator[](const std::string &name) const
{
    for (const auto &entry : values)
        if (entry.first == name)
            return entry.second;
    throw std::logic_error("the row has no parameter " + name);
}

// The other parameter builders end here. The reference returned points into the params vector and
// may dangle once another parameter is added, so settings are chained directly onto it.
Param &Row::param(const std::string &name, Kind kind, Value valid)
{
    Param param;
    param.name = name;
    param.kind = kind;
    param.valid = std::move(valid);
    // Set whatever the caller passed, since AddGroupCases recognises an unchanged value by this
    // label.
    param.valid.label = "valid";
    params.push_back(param);
    return params.back();
}

Param &Row::real(const std::string &name, Kind kind, double valid)
{
    Value value;
    value.real = valid;
    return param(name, kind, value);
}

Param &Row::whole(const std::string &name, Kind kind, long long valid)
{
    Value value;
    value.whole = valid;
    return param(name, kind, value);
}

// The two codes make -1 and 2 the unknown neighbours, and upTo(1) also derives 2 as "highest + 1".
Param &Row::flag(const std::string &name, long long valid)
{
    return whole(name, Kind::Flag, valid).upTo(1).codes({0, 1});
}

Param &Row::size(const std::string &name, long long width, long long height)
{
    Value value;
    value.extent = {width, height};
    return param(name, Kind::Size, value);
}

Param &Row::rect(const std::string &name, Rect valid)
{
    Value value;
    value.rect = valid;
    return param(name, Kind::Rectangle, value);
}

Param &Row::frame(const std::string &name, int bits)
{
    Param &added = param(name, Kind::Frame, Value());
    added.bits = bits; // its domain: the samples its bit depth holds
    return added;
}

// As with param(), the reference lasts only until the next group is added.
Group &Row::group(const std::string &name, std::vector<std::string> members, std::function<bool(const Args &)> agree)
{
    Group added;
    added.name = name;
    added.members = std::move(members);
    added.agree = std::move(agree);
    groups.push_back(std::move(added));
    return groups.back();
}

Param &Param::domain(double lo, double hi)
{
    // Starting from a fresh Domain drops an earlier shape and its reason, so a row must call
    // because() after domain(), not before. The codes, names and anyValue setters do the same.
    allowed = Domain();
    allowed.shape = Domain::Shape::Range;
    allowed.lo = lo;
    allowed.hi = hi;
    return *this;
}

Param &Param::codes(std::vector<long long> list)
{
    allowed = Domain();
    allowed.shape = Domain::Shape::Codes;
    allowed.codes = std::move(list);
    return *this;
}

Param &Param::codes(long long lowest, long long highestCode)
{
    std::vector<long long> list;
    // Lists at most 4096 codes, which keeps a wide span from becoming as many calls. A lowest
    // above the highest gives an empty list.
    for (long long code = lowest; code <= highestCode && code - lowest < 4096; ++code)
        list.push_back(code);
    return codes(std::move(list));
}

Param &Param::names(std::vector<std::string> list)
{
    allowed = Domain();
    allowed.shape = Domain::Shape::Names;
    allowed.names = std::move(list);
    return *this;
}

Param &Param::anyValue(std::string reason)
{
    allowed = Domain();
    allowed.shape = Domain::Shape::Any;
    allowed.reason = std::move(reason);
    return *this;
}

// Adds to the faults already given. A label must equal the derived one exactly, and where a label
// is listed twice the later fault wins, since Derived() goes through them all.
Param &Param::knownFault(std::vector<std::string> labels, const std::string &fault)
{
    for (std::string &label : labels)
        faults.emplace_back(std::move(label), fault);
    return *this;
}

Group &Group::knownFault(std::vector<std::string> labels, const std::string &fault)
{
    for (std::string &label : labels)
        faults.emplace_back(std::move(label), fault);
    return *this;
}

Param &Row::text(const std::string &name, Kind kind, std::string valid)
{
    Value value;
    value.text = std::move(valid);
    return param(name, kind, value);
}

Param &Row::textFile(const std::string &name, std::string fileName, std::string content)
{
    Value value;
    value.text = std::move(fileName);
    value.content = std::move(content);
    return param(name, Kind::TextFile, value);
}

// The constant result exists so that SWEEP_ROW can run this as the initialiser of a static
// variable, before main.
bool Register(const char *library, const char *entry, const char *file, int line, RowBuilder build)
{
    Registrations().push_back({library, entry, file, line, build});
    return true;
}

// Built once, at the first call; a registration made later would not appear. Tests and cases hold
// pointers into this vector, which works because it is never changed afterwards.
const std::vector<Row> &Rows()
{
    static const std::vector<Row> rows = [] {
        std::vector<Row> built;
        for (const Registration &registration : Registrations()) {
            Row row;
            row.library = registration.library;
            row.entry = registration.entry;
            row.file = registration.file;
            row.line = registration.line;
            // Set before the builder runs, together with the names and the place, so that the
            // builder finds the row's identity filled in.
            row.domainsPending = DomainsPending(row.library);
            registration.build(row);
            built.push_back(std::move(row));
        }
        return built;
    }();
    return rows;
}

// Null for a name the row does not have; the callers in this file then skip that member or bound.
const Param *ParamOf(const Row &row, const std::string &name)
{
    for (const Param &param : row.params)
        if (param.name == name)
            return &param;
    return nullptr;
}

// Tells whether a value leaves the parameter's own domain, regardless of the other parameters. A
// missing domain and one that allows any value put nothing outside.
bool Outside(const Param &param, const Value &value)
{
    const Domain &domain = param.allowed;
    // Written as "not inside", so that NaN, for which both comparisons are false, counts as
    // outside.
    auto out = [&](double v) { return !(v >= domain.lo && v <= domain.hi); };
    // At 16 bits the largest sample is 65535, the same as the cap in Samples(), so such a frame
    // holds nothing above its depth.
    if (param.kind == Kind::Frame) // the kit's samples stop at 65535: above the depth only below 16 bits
        return value.fill == Fill::AboveDepth && param.bits > 0 && param.bits < 16;
    switch (domain.shape) {
    case Domain::Shape::Codes:
        return std::find(domain.codes.begin(), domain.codes.end(), value.whole) == domain.codes.end();
    case Domain::Shape::Names:
        return !Listed(domain.names, value.text);
    case Domain::Shape::Range:
        break;
    default:
        return false;
    }
    switch (param.kind) {
    case Kind::Real: case Kind::Ratio: case Kind::Angle: case Kind::Gain: case Kind::Temperature:
        return out(value.real);
    case Kind::Size:
        // One side outside the range is enough, as is one edge of a rectangle below.
        return out(double(value.extent.width)) || out(double(value.extent.height));
    case Kind::Rectangle:
        return out(double(value.rect.left)) || out(double(value.rect.top)) || out(double(value.rect.right)) ||
               out(double(value.rect.bottom));
    case Kind::Frame: case Kind::Text: case Kind::FilePath: case Kind::TextFile:
        return false;
    default:
        return out(double(value.whole));
    }
}

// Collects the values of the kind and then settles what each call must do. With strict false, as
// for a library whose domains are pending, the special file forms are left out and no frame is
// marked as outside.
std::vector<Value> Derived(const Param &param, bool strict)
{
    std::vector<Value> values;
    switch (param.kind) {
    case Kind::Real: case Kind::Ratio: case Kind::Angle: case Kind::Gain: case Kind::Temperature:
        values = RealValues(param);
        break;
    case Kind::Whole: case Kind::Count: case Kind::Coordinate: case Kind::BitDepth: case Kind::Choice:
    case Kind::Flag: case Kind::Buffer:
        values = WholeValues(param);
        break;
    case Kind::Size:
        values = SizeValues(param);
        break;
    case Kind::Rectangle:
        values = RectValues(param);
        break;
    case Kind::Frame:
        values = FrameValues(param);
        break;
    case Kind::Text: case Kind::FilePath:
        values = TextValues(param);
        break;
    case Kind::TextFile:
        values = TextFileValues(param);
        break;
    }
    if (strict && (param.kind == Kind::FilePath || param.kind == Kind::TextFile)) {
        const std::vector<Value> forms = FileFormValues(param);
        values.insert(values.end(), forms.begin(), forms.end());
    }
    std::vector<Value> kept;
    for (Value &value : values) {
        // Skipped labels go first, so neither a refuse label nor a known fault can bring them
        // back.
        if (Listed(param.skip, value.label))
            continue;
        if (Listed(param.refuse, value.label))
            value.mustRefuse = true;
        value.outside = (strict || param.kind != Kind::Frame) && Outside(param, value);
        // The caller's buffer ends the domain: a declared bound past it overruns the buffer.
        if (param.allocated > 0 && value.whole > param.allocated && DeclaredInside(value.label))
            value.mustRefuse = true;
        // Comes after the outside and must-refuse marks, which it relies on. Where the row
        // promises taken(), declaredInside stays false, which sets a refusal there apart from one
        // of a merely declared bound.
        if ((param.takesInside || DeclaredInside(value.label)) && !value.outside && !value.mustRefuse) {
            value.mustAccept = true;
            value.declaredInside = !param.takesInside;
        }
        // An optional file's path that opens no file is taken as none.
        if (!param.noneReason.empty() && value.label != "valid") {
            // Overrides the refusals demanded above, so it must stay behind them.
            value.mustRefuse = false;
            value.mustAccept = true;
        }
        // Zero, saturated, grey and noise frames show no scene; samples above the depth are
        // another matter and are judged as outside.
        value.notScene = param.scene && param.kind == Kind::Frame && value.fill != Fill::Valid &&
                         value.fill != Fill::AboveDepth;
        for (const auto &fault : param.faults)
            if (fault.first == value.label)
                value.knownFault = fault.second;
        kept.push_back(value);
    }
    return kept;
}

namespace {

// The values a member of a group can take alone: its valid one, its derived ones inside its
// domain, and the valid value of the other member when it is of the same kind.
std::vector<Value> AloneValid(const Param &param, const Param &other, bool strict)
{
    std::vector<Value> values{param.valid};
    for (const Value &value : Derived(param, strict))
        if (!value.mustRefuse && !value.outside && value.form == FileForm::Written && value.knownFault.empty())
            values.push_back(value);
    if (other.kind == param.kind) {
        // Two sizes or counts with different valid values are most simply made to disagree by
        // giving one the other's value. The new label keeps the pair from being taken for the
        // valid call.
        Value swapped = other.valid;
        swapped.label = other.name + "'s valid value";
        values.push_back(swapped);
    }
    return values;
}

// Limits the calls per pair of members, not per group: three members form three pairs and so at
// most 36 cases.
constexpr std::size_t kCasesPerPair = 12;

// Tries the members two at a time, with all other parameters valid, and keeps only the
// combinations that the group's agree() rejects. Those must be refused.
void AddGroupCases(const Row &row, const Group &group, std::vector<Case> &cases)
{
    const bool strict = !row.domainsPending;
    for (std::size_t i = 0; i < group.members.size(); ++i)
        for (std::size_t j = i + 1; j < group.members.size(); ++j) {
            const Param *p = ParamOf(row, group.members[i]);
            const Param *q = ParamOf(row, group.members[j]);
            if (!p || !q)
                continue;
            std::size_t added = 0;
            for (const Value &vp : AloneValid(*p, *q, strict))
                for (const Value &vq : AloneValid(*q, *p, strict)) {
                    // The pair of two valid values is the plain valid call, which Cases() already
                    // has.
                    if (added == kCasesPerPair || (vp.label == "valid" && vq.label == "valid"))
                        continue;
                    Case call;
                    call.param = group.name;
                    // Points into the row's groups, so a case must not outlive its row.
                    call.group = &group;
                    call.members = {{p->name, vp}, {q->name, vq}};
                    call.value.label = p->name + " = " + vp.label + ", " + q->name + " = " + vq.label;
                    call.value.mustRefuse = true;
                    // Combinations that agree are dropped without counting towards the limit.
                    if (group.agree(PlainArgs(row, call)))
                        continue;
                    // The label "disagreeing" stands for all the pairs of the group; otherwise the
                    // full text of the pair must match.
                    for (const auto &fault : group.faults)
                        if (fault.first == call.value.label || fault.first == "disagreeing")
                            call.value.knownFault = fault.second;
                    cases.push_back(call);
                    ++added;
                }
        }
    // Sharing the buffer is allowed here, so the case does not demand a refusal, and the members
    // keep their valid values.
    if (group.inPlace) {
        Case call;
        call.param = group.name;
        call.group = &group;
        call.sameBuffer = true;
        call.value.label = "same buffer as input and output";
        for (const auto &fault : group.faults)
            if (fault.first == call.value.label)
                call.value.knownFault = fault.second;
        cases.push_back(call);
    }
}

// The number a value of the parameter gives a bound.
double NumberOf(const Param &param, const Value &value)
{
    return IsRealKind(param.kind) ? value.real : double(value.whole);
}

Value WithNumber(const Param &param, Value value, double number)
{
    if (IsRealKind(param.kind))
        value.real = number;
    else
        value.whole = (long long)number;
    return value;
}

std::string BoundText(const Dependence &dependence, const Bounds &bounds, const std::string &at)
{
    char text[160];
    // 17 significant digits show a double exactly enough to tell it from its neighbours, which
    // matters for edges one step apart.
    std::snprintf(text, sizeof text, "[%.17g, %.17g]", bounds.lo, bounds.hi);
    return std::string(text) + " (" + dependence.what + (at.empty() ? "" : " at " + at) + ")";
}

// The parameters whose bounds from others the call's values leave; each is named in the refusal.
void MarkBoundsLeft(const Row &row, Case &call)
{
    const Args args = PlainArgs(row, call);
    for (const Param &param : row.params)
        for (const Dependence &dependence : param.dependences) {
            const Bounds bounds = dependence.bounds(args);
            const double number = NumberOf(param, args[param.name]);
            // NaN fails both comparisons and therefore counts as having left the bound.
            if (number >= bounds.lo && number <= bounds.hi)
                continue;
            // Keeps the first explanation: once the value is outside, by its domain, its own edge
            // or an earlier bound, the text is not replaced.
            if (!call.value.mustRefuse && !call.value.outside)
                call.value.bound = param.name + " = " + std::to_string(number) + " outside " + BoundText(dependence, bounds, "");
            call.value.outside = true;
            call.value.mustAccept = false;
            call.value.declaredInside = false;
            // Added for each bound left, even when the text above was kept, so the list can name
            // several parameters.
            call.dependents.push_back(param.name);
        }
}

// A value inside its domain that disagrees with the valid value of another member of its group is the
// group's to judge: it need not be taken.
void ClearTakingWhereGroupsDisagree(const Row &row, Case &call)
{
    if (!call.value.mustAccept)
        return;
    const Args args = PlainArgs(row, call);
    for (const Group &group : row.groups)
        if (std::find(group.members.begin(), group.members.end(), call.param) != group.members.end() && group.agree &&
            !group.agree(args)) {
            call.value.mustAccept = false;
            return;
        }
}

constexpr std::size_t kOthersPerBound = 8;

// For each value the other parameters can have alone (their valid values, and each one's derived values
// inside its domain), the values just inside and just outside the parameter's bound.
void AddBoundCases(const Row &row, const Param &param, const Dependence &dependence, std::vector<Case> &cases)
{
    const bool strict = !row.domainsPending;
    // Starts with one empty setting, in which all the others keep their valid values. Each further
    // setting changes a single other parameter, so two of them give at most 1 + 2 * 8 settings and
    // not their product.
    std::vector<std::vector<std::pair<std::string, Value>>> settings{{}};
    for (const std::string &name : dependence.on) {
        const Param *other = ParamOf(row, name);
        if (!other)
            continue;
        std::size_t added = 0;
        for (const Value &value : Derived(*other, strict))
            // A frame of no scene where one is measured is refused whatever the bound says.
            if (!value.mustRefuse && !value.outside && !value.notScene && value.form == FileForm::Written &&
                value.knownFault.empty() && added < kOthersPerBound) {
                settings.push_back({{name, value}});
                ++added;
            }
    }
    const double inf = std::numeric_limits<double>::infinity();
    for (const auto &setting : settings) {
        Case base;
        base.members = setting;
        // True for the empty setting, since all_of holds for no elements.
        const bool settled = std::all_of(setting.begin(), setting.end(),
                                         [](const std::pair<std::string, Value> &member) { return member.second.mustAccept; });
        const Bounds bounds = dependence.bounds(PlainArgs(row, base));
        std::string at;
        for (const auto &member : setting)
            at += (at.empty() ? "" : ", ") + member.first + " = " + member.second.label;
        const bool real = IsRealKind(param.kind);
        const struct {
            const char *side;
            double number;
            bool inside;
            bool low;
        } edges[] = {{"at the low end", bounds.lo, true, true},
                     {"at the high end", bounds.hi, true, false},
                     {"below the low end", real ? std::nextafter(bounds.lo, -inf) : std::floor(bounds.lo) - 1, false, true},
                     {"above the high end", real ? std::nextafter(bounds.hi, inf) : std::ceil(bounds.hi) + 1, false, false}};
        const bool ranged = param.allowed.shape == Domain::Shape::Range;
        for (const auto &edge : edges) {
            // An end that is the domain's own is derived as the domain's (with its exclusions).
            if (!std::isfinite(edge.number) ||
                (ranged && (edge.low ? bounds.lo == param.allowed.lo : bounds.hi == param.allowed.hi)))
                continue;
            Case call = base;
            call.param = param.name;
            call.value = WithNumber(param, Named(param.valid, std::string(edge.side) + " of " + dependence.what +
                                                                 (at.empty() ? "" : " (" + at + ")")),
                                    edge.number);
            call.value.bound = BoundText(dependence, bounds, at);
            Value alone = call.value;
            alone.label = "valid";
            const bool staticallyOutside = Outside(param, call.value);
            // For a domain of 0 to 100 and a bound of up to 255, the edge 255 is already outside
            // the domain and cannot be demanded as a value to take.
            if (edge.inside && staticallyOutside)
                continue; // the domain's own edge is nearer: it is derived as the domain's
            call.value.outside = !edge.inside;
            // Taken where the others' values are ones the call must take alone (their valid values,
            // bounds, codes and names); other values of theirs may be refused for themselves.
            call.value.mustAccept = edge.inside && settled;
            for (const auto &fault : param.faults)
                if (fault.first == call.value.label)
                    call.value.knownFault = fault.second;
            // The others' values may leave a bound of a third parameter (cx's edge at a height that leaves cy).
            MarkBoundsLeft(row, call);
            cases.push_back(call);
        }
    }
}

} // namespace

// A value in members wins over the case's own value, which wins over the valid one. For a group
// case the own value only carries a label and demands, so it is not applied even if the group is
// named like a parameter.
Args PlainArgs(const Row &row, const Case &call)
{
    Args args;
    args.sameBuffer = call.sameBuffer;
    for (const Param &param : row.params) {
        Value value = param.name == call.param && !call.group ? call.value : param.valid;
        for (const auto &member : call.members)
            if (member.first == param.name)
                value = member.second;
        args.values.emplace_back(param.name, value);
    }
    return args;
}


// The first case is empty and stands for the valid call, so it comes before the impossible ones. A
// row without parameters has just this case.
std::vector<Case> Cases(const Row &row)
{
    std::vector<Case> cases{Case()};
    for (const Param &param : row.params)
        for (const Value &value : Derived(param, !row.domainsPending)) {
            Case call;
            call.param = param.name;
            call.value = value;
            // Runs first, because it may clear the demand to take the value, and the group check
            // then has nothing left to do.
            MarkBoundsLeft(row, call);
            ClearTakingWhereGroupsDisagree(row, call);
            cases.push_back(call);
        }
    for (const Param &param : row.params)
        for (const Dependence &dependence : param.dependences)
            AddBoundCases(row, param, dependence, cases);
    for (const Group &group : row.groups)
        AddGroupCases(row, group, cases);
    return cases;
}

// With 10 bits the largest sample is 1023: saturated gives 1023, grey 511, and above the depth
// runs from 1024 to 1030. Without a usable depth the scale is that of 8 bits, 255. valid is called
// only for Fill::Valid.
std::vector<double> Samples(Fill fill, std::size_t count, int bits, const std::function<double(std::size_t)> &valid)
{
    // Below 53 bits a double still holds the largest sample exactly.
    const double full = bits > 0 && bits < 53 ? std::ldexp(1.0, bits) - 1 : 255.0;
    std::vector<double> samples(count);
    // Seeded anew in each call, so the same arguments give the same noise.
    std::mt19937 random(103);
    std::uniform_real_distribution<double> noise(0.0, full);
    for (std::size_t i = 0; i < count; ++i) {
        switch (fill) {
        case Fill::Valid: samples[i] = valid(i); break;
        case Fill::Zero: samples[i] = 0; break;
        case Fill::Saturated: samples[i] = full; break;
        case Fill::Grey: samples[i] = std::floor(full / 2); break;
        case Fill::Noise: samples[i] = std::floor(noise(random)); break;
        // Repeats seven steps above the largest sample; the cap keeps the values within 16 bits.
        case Fill::AboveDepth: samples[i] = std::min(65535.0, full + 1 + double(i % 7)); break;
        }
    }
    return samples;
}

// Finds the word anywhere, in either case, so "width" is found in "frameWidth".
bool Mentions(const std::string &text, const std::string &word)
{
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return s;
    };
    // An empty word would be found in any text, so it is ruled out first.
    return !word.empty() && lower(text).find(lower(word)) != std::string::npos;
}

} // namespace sweep
